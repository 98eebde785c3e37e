/*
 * Drives the resize geometry with tables of pointer targets and compares whole rectangles, first
 * for single edges and corners, then for sizes whose ratio has no small whole-number form. The
 * second test also checks the step sizes by themselves. No state passes from one case to the next,
 * so rows can be added in any order.
 */
#include "panorama_views/panorama_resizing.h"

#include <gtest/gtest.h>

namespace {

using namespace PanoramaResizing;

TEST(PanoramaResizing, EdgesAndCornersFollowThePointerInWholePixels)
{
    struct Case
    {
        const char *what;
        QRectF rect;
        int edges;
        QPointF target;
        bool aspectLock;
        QRectF expected;
    };
    const QSize panorama(1920, 1080);
    // In the first row x implies a width of 179 and y only 94 * 16 / 9, about 167, so x governs:
    // 11 steps of 16 by 9 give 176 by 99. A single edge ignores the lock, and one dragged past its
    // opposite stops a pixel short: bottom 60 leaves top 59. A right edge at 1990 is refused
    // outright, not clamped to 1920.
    const Case cases[] = {
        {"corner with the aspect lock: x governs, steps of 16 by 9",
         {0, 0, 160, 90},
         Bottom | Right,
         {179, 94},
         true,
         {0, 0, 176, 99}},
        {"the same with Shift", {0, 0, 160, 90}, Bottom | Right, {179, 94}, false, {0, 0, 179, 94}},
        {"right edge alone", {0, 0, 160, 90}, Right, {200.3, 40}, true, {0, 0, 200, 90}},
        {"top edge dragged below the bottom", {10, 10, 100, 50}, Top, {50, 200}, true, {10, 59, 100, 1}},
        {"left edge dragged past the right", {10, 10, 100, 50}, Left, {300, 20}, true, {109, 10, 1, 50}},
        {"a step out of the panorama is not taken", {1800, 0, 100, 50}, Right, {1990, 20}, true, {1800, 0, 100, 50}},
        {"a corner drag under half a step changes nothing",
         {0, 0, 160, 90},
         Bottom | Right,
         {166, 92},
         true,
         {0, 0, 160, 90}},
        {"top-left corner moving out: y governs when it implies the larger content",
         {100, 100, 160, 90},
         Top | Left,
         {99, 80},
         true,
         {52, 73, 208, 117}},
        {"bottom-left corner shrinking by x",
         {100, 100, 160, 90},
         Bottom | Left,
         {132, 170},
         true,
         {132, 100, 128, 72}},
        {"bottom-left corner: y governs when it implies the larger content",
         {100, 100, 160, 90},
         Bottom | Left,
         {132, 180},
         true,
         {116, 100, 144, 81}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const double ratio = c.rect.width() / c.rect.height();
        EXPECT_EQ(resizeRect(c.target, c.rect, c.edges, c.aspectLock, ratio, panorama), c.expected);
    }
}

// Sizes whose ratio in lowest terms is the size itself would never move at
// a corner; they move by whole pixels and keep their shape within a pixel.
TEST(PanoramaResizing, AspectStepsStayUsableForEverySize)
{
    struct Case
    {
        QSize size;
        QSize steps;
    };
    // 160 by 90 divides by 10 into 16 by 9, while 1921 and 1080 share no factor and fall back to 1
    // by 1, as does a zero width.
    const Case cases[] = {{{160, 90}, {16, 9}}, {{1920, 1080}, {16, 9}}, {{1921, 1080}, {1, 1}}, {{100, 100}, {1, 1}},
                          {{640, 480}, {4, 3}}, {{4, 3}, {1, 1}},        {{0, 10}, {1, 1}}};
    for (const Case &c : cases)
        EXPECT_EQ(aspectSteps(c.size.width(), c.size.height()), c.steps) << c.size.width() << "x" << c.size.height();

    const QRectF odd(0, 0, 1921, 1080);
    const double ratio = 1921.0 / 1080.0;
    for (int dx = 1; dx <= 40; dx += 3) {
        // Each pass starts from the same rectangle, so rounding can't build up over the loop. The
        // ratio is that of 1921 by 1080, not of 1521 by 856.
        const QRectF result = resizeRect(QPointF(1520 + dx, 855), QRectF(0, 0, 1521, 856), Bottom | Right, true, ratio,
                                         QSize(4000, 4000));
        EXPECT_NEAR(result.height(), result.width() / ratio, 1.0) << dx;
    }
    const QRectF grown = resizeRect(QPointF(1960, 1079), odd, Bottom | Right, true, ratio, QSize(4000, 4000));
    EXPECT_EQ(grown.width(), 1961);
    EXPECT_NEAR(grown.height(), 1961 / ratio, 1.0);
}

} // namespace
