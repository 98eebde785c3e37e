/*
 * Counts paint events through an event filter and renders widgets into images.
 */
#include "orvello_test/widget_probes.h"

#include <QEvent>
#include <QWidget>

namespace OrvelloTest {

PaintCounter::PaintCounter(QWidget *widget)
{
    widget->installEventFilter(this);
}

bool PaintCounter::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint)
        ++count;
    // False passes the event on, so the widget still paints.
    return false;
}

QImage renderWidget(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels.
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

} // namespace OrvelloTest
