/*
 * Paints popovers into transparent images and compares pairs of them, so that the close button and
 * the arrow are found from the pixels that differ rather than from known colours. The button's
 * reported rectangle is held against its drawn pixels, while the content margins are checked as
 * plain numbers. The arrow edge is set on the delegate for its geometry and passed separately to
 * paint.
 */
#include "application_framework/gui/style/tamsel_popover_delegate.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using Tamsel::TamselPopoverWidgetDelegate;

namespace {

QImage paintPopover(const TamselPopoverWidgetDelegate &delegate, QSize size, Qt::Edge edge, int offset, bool closable,
                    bool hovered = false)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    delegate.paint(&painter, QRect(QPoint(0, 0), size), edge, offset, closable, hovered);
    return image;
}

// The bounding rectangle of the pixels in which two images differ.
QRect difference(const QImage &a, const QImage &b)
{
    // Starts null, and uniting a null rectangle with a pixel gives that pixel; equal images leave
    // it null. Both images need the same size, since the first one's bounds index the second.
    QRect bounds;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

TEST(TamselPopoverDelegateTest, marginsWithAndWithoutCloseButton)
{
    TamselPopoverWidgetDelegate delegate;
    EXPECT_EQ(delegate.contentsMargins(false), QMargins(13, 13, 13, 13));
    const std::pair<Qt::Edge, QMargins> rows[] = {
        {Qt::LeftEdge, QMargins(23, 13, 13, 13)},
        {Qt::TopEdge, QMargins(13, 23, 13, 13)},
        {Qt::RightEdge, QMargins(13, 13, 23, 13)},
        {Qt::BottomEdge, QMargins(13, 13, 13, 23)},
    };
    // The arrow adds 10 to the 13 on its own edge and the close button 12 at the top, so an arrow
    // on top with a button gives 13 + 10 + 12 = 35.
    for (const auto &[edge, margins] : rows) {
        delegate.setArrowEdge(edge);
        EXPECT_EQ(delegate.contentsMargins(false), margins) << "edge " << edge;
        EXPECT_EQ(delegate.contentsMargins(true), margins + QMargins(0, 12, 0, 0)) << "edge " << edge;
    }
    delegate.setArrowEdge(Qt::Edge(0));
    EXPECT_EQ(delegate.contentsMargins(true), QMargins(13, 25, 13, 13));
}

TEST(TamselPopoverDelegateTest, closeButtonIsHitWhereItIsDrawn)
{
    const QSize size(200, 120);
    for (Qt::Edge edge : {Qt::TopEdge, Qt::RightEdge, Qt::Edge(0)}) {
        SCOPED_TRACE(testing::Message() << "edge " << edge);
        TamselPopoverWidgetDelegate delegate;
        delegate.setArrowEdge(edge);
        const QRect button = delegate.closeButtonRect(QRect(QPoint(0, 0), size));
        EXPECT_EQ(button.size(), QSize(12, 12));

        const QImage without = paintPopover(delegate, size, edge, 0, false);
        const QImage with = paintPopover(delegate, size, edge, 0, true);
        const QImage hovered = paintPopover(delegate, size, edge, 0, true, true);
        const QRect drawn = difference(without, with);
        ASSERT_FALSE(drawn.isEmpty());
        EXPECT_TRUE(button.contains(drawn))
            << "drawn " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
        // QRect::contains is false for a null rectangle, so this also demands that hovering
        // changes at least one pixel.
        EXPECT_TRUE(button.contains(difference(with, hovered)));

        const QRect popover(QPoint(0, 0), size);
        EXPECT_TRUE(delegate.closeButtonContains(popover, button.topLeft()));
        // bottomRight() is the last pixel inside, so both corners hit and one pixel further
        // misses.
        EXPECT_TRUE(delegate.closeButtonContains(popover, button.bottomRight()));
        EXPECT_FALSE(delegate.closeButtonContains(popover, button.topLeft() - QPoint(1, 0)));
        EXPECT_FALSE(delegate.closeButtonContains(popover, button.bottomRight() + QPoint(0, 1)));
    }
}

TEST(TamselPopoverDelegateTest, arrowCentredAndMovedByItsOffset)
{
    TamselPopoverWidgetDelegate delegate;
    delegate.setArrowEdge(Qt::TopEdge);
    // Columns 0 to 200 have 100 as their exact middle; an even width would have none.
    const QSize size(201, 100);
    const QImage centred = paintPopover(delegate, size, Qt::TopEdge, 0, false);
    const QImage moved = paintPopover(delegate, size, Qt::TopEdge, 30, false);
    // The arrow's tip, in the top rows, sits over the middle column.
    const QRect tip = difference(centred, paintPopover(delegate, size, Qt::Edge(0), 0, false)) & QRect(0, 0, 201, 9);
    ASSERT_FALSE(tip.isEmpty());
    EXPECT_EQ(tip.center().x(), 100);
    const QRect movedTip = difference(moved, paintPopover(delegate, size, Qt::Edge(0), 0, false)) & QRect(0, 0, 201, 9);
    EXPECT_EQ(movedTip.center().x(), 130);
}

} // namespace
