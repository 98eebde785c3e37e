#include "schedule_views/abstract_schedule_view.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <gtest/gtest.h>

namespace {

// What the painter's own stroke gives: a solid two-pixel pen with mitred
// corners around the rectangle.
QImage stroked(const QRect &rect, QSize size, QPoint offset)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(offset);
    QPen pen(QColor(0x2c, 0x68, 0x99), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect));
    return image;
}

QImage outlined(const QRect &rect, QSize size, QPoint offset)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(offset);
    AbstractScheduleView::drawOutline(painter, rect, QColor(0x2c, 0x68, 0x99));
    return image;
}

// The instances' outlines are filled as four bands instead of stroked: the
// pixels must be the stroke's, for boxes of every shape the views make,
// thin lanes and two-pixel minutes among them, and wherever the painter's
// origin lies.
TEST(AbstractScheduleViewTest, OutlineCoversThePixelsOfTheStroke)
{
    const QRect rects[] = {
        {10, 10, 40, 30}, {10, 10, 3, 60}, {10, 10, 2, 2},   {10, 10, 1, 20}, {10, 10, 20, 1},
        {0, 0, 5, 5},     {-3, 20, 8, 8},  {30, -10, 4, 25}, {12, 7, 0, 9},   {5, 5, 57, 2},
    };
    const QSize size(80, 80);
    for (const QPoint offset : {QPoint(0, 0), QPoint(7, 3)}) {
        for (const QRect &rect : rects) {
            SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4 at %5,%6")
                             .arg(rect.x())
                             .arg(rect.y())
                             .arg(rect.width())
                             .arg(rect.height())
                             .arg(offset.x())
                             .arg(offset.y())
                             .toStdString());
            EXPECT_EQ(outlined(rect, size, offset), stroked(rect, size, offset));
        }
    }
}

} // namespace
