/*
 * Paints a colour patch inside a styled frame and turns a mouse release on it into a clicked
 * signal. Both the painting and the click depend on whether m_colour is complete.
 */
#include "talvik_widgets/colour/colour_label.h"

#include "talvik_widgets/colour/rgb_colour.h"

#include <QMouseEvent>
#include <QPainter>

namespace Talvik {

ColourLabel::ColourLabel(QWidget *parent) : ColourLabel(RGBData(), parent)
{
}

ColourLabel::ColourLabel(const RGBData &colour, QWidget *parent) : QFrame(parent), m_colour(colour)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void ColourLabel::setColour(const RGBData &colour)
{
    m_colour = colour;
    update();
}

void ColourLabel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    const int frame = frameWidth();
    // Keeps the fills off the frame that QFrame has just drawn.
    const QRect inside = rect().adjusted(frame, frame, -frame, -frame);
    QPainter painter(this);
    if (!m_colour.isComplete()) {
        painter.fillRect(inside, m_checkerboard.brush());
        return;
    }
    if (m_colour.alpha != 255)
        painter.fillRect(inside, m_checkerboard.brush());
    painter.fillRect(inside, toQColor(m_colour));
}

void ColourLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // The widget that took the press also gets the release when the pointer has moved away, so a
    // release outside is dropped here.
    if (rect().contains(event->position().toPoint()) && m_colour.isComplete())
        emit clicked(m_colour);
}

} // namespace Talvik
