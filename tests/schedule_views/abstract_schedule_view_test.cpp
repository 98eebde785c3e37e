#include "schedule_views/abstract_schedule_view.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QStaticText>
#include <QTextOption>

#include <functional>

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

namespace {

QImage textImage(QSize size, const std::function<void(QPainter &)> &draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(0x4d, 0x4d, 0x4d));
    draw(painter);
    return image;
}

// End times are laid out once a paint and drawn from that layout: the
// pixels must be those of QPainter::drawText aligned right and bottom, in
// boxes wider and narrower than the text.
TEST(AbstractScheduleViewTest, EndTimesLandWhereDrawTextPutsThem)
{
    const QSize size(120, 90);
    const QRect boxes[] = {{10, 10, 60, 50}, {10, 10, 3, 50}, {40, 5, 17, 71}, {0, 0, 120, 90}, {33, 12, 1, 31}};
    for (const QString &text : {QStringLiteral("23:45"), QStringLiteral("07:00"), QStringLiteral("11:11")}) {
        for (const QRect &box : boxes) {
            SCOPED_TRACE(QStringLiteral("%1 in %2,%3 %4x%5")
                             .arg(text)
                             .arg(box.x())
                             .arg(box.y())
                             .arg(box.width())
                             .arg(box.height())
                             .toStdString());
            const QImage expected = textImage(
                size, [&](QPainter &painter) { painter.drawText(box, Qt::AlignRight | Qt::AlignBottom, text); });
            const QImage drawn = textImage(size, [&](QPainter &painter) {
                QStaticText laidOut(text);
                laidOut.setTextFormat(Qt::PlainText);
                laidOut.prepare(painter.transform(), painter.font());
                AbstractScheduleView::drawBottomRight(painter, box, laidOut);
            });
            EXPECT_EQ(drawn, expected);
        }
    }
}

// A label's text box narrower than nothing is skipped without being laid
// out: drawText clips to it and shows nothing there either.
TEST(AbstractScheduleViewTest, TextInAnEmptyBoxShowsNothing)
{
    const QImage blank = textImage(QSize(60, 60), [](QPainter &) {});
    for (const QRect &box : {QRect(10, 10, 0, 40), QRect(10, 10, -3, 40)}) {
        EXPECT_EQ(textImage(QSize(60, 60),
                            [&](QPainter &painter) {
                                painter.drawText(box, QStringLiteral("07:00 \nPlaylist 3"), QTextOption());
                            }),
                  blank);
        EXPECT_EQ(textImage(QSize(60, 60),
                            [&](QPainter &painter) {
                                painter.drawText(box, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("08:15"));
                            }),
                  blank);
    }
}

} // namespace
