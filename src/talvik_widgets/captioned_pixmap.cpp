/*
 * Draws a picture at the top left and a caption over it, aligned within the whole widget. The
 * fixed size policy makes sizeHint decide the size in a layout, so changing the picture or the
 * caption also calls updateGeometry.
 */
#include "talvik_widgets/captioned_pixmap.h"

#include <QPainter>

#include <cmath>

namespace Talvik {

CaptionedPixmap::CaptionedPixmap(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CaptionedPixmap::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    updateGeometry();
    update();
}

void CaptionedPixmap::setCaption(const QString &caption)
{
    m_caption = caption;
    updateGeometry();
    update();
}

void CaptionedPixmap::setCaptionAlignment(Qt::Alignment alignment)
{
    m_captionAlignment = alignment;
    update();
}

void CaptionedPixmap::setCaptionColour(const QColor &colour)
{
    QPalette palette = this->palette();
    // The palette's Text role is the colour's only store, and paintEvent reads it back from there.
    palette.setBrush(QPalette::All, QPalette::Text, QBrush(colour));
    setPalette(palette);
    update();
}

QSize CaptionedPixmap::sizeHint() const
{
    QSize hint(-1, -1);
    if (!m_pixmap.isNull()) {
        // Device pixels become logical ones: 400 by 200 at a ratio of 2 asks for 200 by 100.
        const QSizeF logical = QSizeF(m_pixmap.size()) / m_pixmap.devicePixelRatio();
        hint = QSize(int(std::lround(logical.width())), int(std::lround(logical.height())));
    }
    if (!m_caption.isEmpty()) {
        const QRect text = fontMetrics().boundingRect(QRect(), int(m_captionAlignment), m_caption);
        // Takes the larger of each side, so a caption alone replaces the initial −1 values.
        hint = hint.expandedTo(text.size());
    }
    return hint;
}

void CaptionedPixmap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_pixmap.isNull())
        painter.drawPixmap(0, 0, m_pixmap);
    if (m_caption.isEmpty())
        return;
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(rect(), int(m_captionAlignment), m_caption);
}

} // namespace Talvik
