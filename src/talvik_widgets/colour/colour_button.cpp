#include "talvik_widgets/colour/colour_button.h"

#include "talvik_widgets/checkerboard_brush.h"
#include "talvik_widgets/colour/rgb_colour.h"

#include <QPainter>

namespace Talvik {

ColourButton::ColourButton(QWidget *parent) : TranslatableWidget<QPushButton, Ui::NoForm>(parent)
{
    retranslate();
    update();
}

void ColourButton::retranslate()
{
    setToolTip(rgbTexts(tr("rgb(%1,%2,%3)"), m_colour));
}

void ColourButton::setColour(const RGBData &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    retranslate();
    update();
}

void ColourButton::setInset(int inset)
{
    if (inset == m_inset)
        return;
    m_inset = inset;
    update();
}

void ColourButton::nextCheckState()
{
    emit clicked(m_colour);
    QPushButton::nextCheckState();
}

void ColourButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!m_colour.isComplete())
        return;

    const QRect swatch(m_inset, m_inset, width() - 2 * m_inset, height() - 2 * m_inset);
    QPainter painter(this);
    if (m_colour.alpha != 255) {
        // One brush for all buttons: its texture is shared anyway.
        static const CheckerboardBrush checkerboard(10);
        painter.fillRect(swatch, checkerboard.brush());
    }
    painter.fillRect(swatch, toQColor(m_colour));
    // The swatch covers the frame that the button draws for the keyboard's
    // focus: the focus shows as a ring in the highlight colour round it.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPen ring(palette().color(QPalette::Highlight), 2);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(swatch).adjusted(1, 1, -1, -1));
    }
}

} // namespace Talvik
