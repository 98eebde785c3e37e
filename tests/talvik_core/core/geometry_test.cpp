/*
 * Checks the plane geometry helpers with small figures whose results can be worked out by hand.
 * Clipped polygons are compared as cycles of corners, with the area as a second check, because the
 * clip may start its result at any corner. The y axis points down as on a screen, which decides
 * what clockwise and inside mean here. The rectangle helpers come in integer and floating-point
 * forms, and both are held to the same layout rules.
 */
#include "talvik_core/core/geometry.h"

#include <gtest/gtest.h>

namespace {

// A polygon's points as the same cycle, whatever point it starts at.
bool sameCycle(const QList<QPointF> &a, const QList<QPointF> &b)
{
    if (a.size() != b.size())
        return false;
    // Two empty lists have to be matched here, since the loop below would make no pass and report
    // false.
    if (a.isEmpty())
        return true;
    // Tries each point of b as the partner of the first point of a. The direction has to agree as
    // well, so a triangle listed the other way round matches at no shift.
    for (qsizetype shift = 0; shift < a.size(); ++shift) {
        bool equal = true;
        for (qsizetype i = 0; i < a.size() && equal; ++i)
            equal = a[i] == b[(i + shift) % b.size()];
        if (equal)
            return true;
    }
    return false;
}

QString describe(const QList<QPointF> &polygon)
{
    QString text;
    for (const QPointF &p : polygon)
        text += QStringLiteral("(%1, %2) ").arg(p.x()).arg(p.y());
    return text;
}

// Inside is on the side isInsideEdge accepts: counter-clockwise on screen.
const QList<QPointF> unitClip = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

} // namespace

TEST(Geometry, ClipPolygonTable)
{
    struct Case
    {
        const char *name;
        QList<QPointF> subject;
        QList<QPointF> clip;
        QList<QPointF> expected;
        qreal area;
    };
    // The slanted side of the cut triangle runs from (2, 0) to (0, 2) and passes exactly through
    // (1, 1), so the whole unit square remains. With fewer than three points in either polygon the
    // subject comes back unchanged, even where it lies outside the clip.
    const Case cases[] = {
        {"square over the clip corner",
         {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}},
         unitClip,
         {{0.5, 0.5}, {1, 0.5}, {1, 1}, {0.5, 1}},
         0.25},
        {"wholly inside",
         {{0.25, 0.25}, {0.75, 0.25}, {0.5, 0.75}},
         unitClip,
         {{0.25, 0.25}, {0.75, 0.25}, {0.5, 0.75}},
         0.125},
        {"wholly outside", {{2, 2}, {3, 2}, {3, 3}}, unitClip, {}, 0},
        {"covering the clip", {{-1, -1}, {2, -1}, {2, 2}, {-1, 2}}, unitClip, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
        {"triangle cut by a half plane", {{0, 0}, {2, 0}, {0, 2}}, unitClip, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
        {"two-point subject is returned", {{5, 5}, {6, 6}}, unitClip, {{5, 5}, {6, 6}}, 0},
        {"two-point clip returns the subject", {{0, 0}, {2, 0}, {0, 2}}, {{0, 0}, {1, 1}}, {{0, 0}, {2, 0}, {0, 2}}, 2},
    };
    for (const Case &c : cases) {
        const QList<QPointF> clipped = clipPolygon(c.subject, c.clip);
        EXPECT_TRUE(sameCycle(clipped, c.expected)) << c.name << ": " << describe(clipped).toStdString();
        EXPECT_DOUBLE_EQ(polygonArea(clipped), c.area) << c.name;
    }
}

TEST(Geometry, ClipPolygonDropsRepeatedCorners)
{
    // The subject shares the clip's corner (1, 1); it must appear once.
    const QList<QPointF> subject = {{0.5, 0.5}, {1, 0.5}, {1, 1}, {0.5, 1}};
    const QList<QPointF> clipped = clipPolygon(subject, unitClip);
    for (qsizetype i = 1; i < clipped.size(); ++i)
        EXPECT_FALSE(clipped[i] == clipped[i - 1]) << describe(clipped).toStdString();
    EXPECT_DOUBLE_EQ(polygonArea(clipped), 0.25);
}

TEST(Geometry, EdgesAndIntersections)
{
    // This edge runs down the screen along x = 0, and inside is the side where x is positive. The
    // line is taken as endless, so (0, 3) counts although it lies past the end of the edge.
    const QLineF edge({0, 0}, {0, 1});
    EXPECT_TRUE(isInsideEdge({0.5, 0.5}, edge));
    EXPECT_TRUE(isInsideEdge({0, 3}, edge)); // on the line counts as inside
    EXPECT_FALSE(isInsideEdge({-0.5, 0.5}, edge));

    EXPECT_EQ(lineIntersection(QLineF(0, 0, 2, 2), QLineF(0, 2, 2, 0)), QPointF(1, 1));
    EXPECT_EQ(lineIntersection(QLineF(0, 0, 1, 0), QLineF(5, -1, 5, 1)), QPointF(5, 0)); // lines, not segments
    // Parallel lines give the origin, the same value as a true crossing there.
    EXPECT_EQ(lineIntersection(QLineF(0, 0, 1, 1), QLineF(0, 1, 1, 2)), QPointF(0, 0)); // parallel
}

TEST(Geometry, PolygonArea)
{
    const QList<QPointF> clockwise = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_DOUBLE_EQ(polygonArea(clockwise), 1);
    // Listed in the other direction, the square still has a positive area.
    EXPECT_DOUBLE_EQ(polygonArea(unitClip), 1);
    EXPECT_DOUBLE_EQ(polygonArea({{0, 0}, {4, 0}, {0, 3}}), 6);
    EXPECT_DOUBLE_EQ(polygonArea({{1, 1}}), 0);
}

TEST(Geometry, FitSizeInRectByMode)
{
    struct Case
    {
        int mode;
        QRectF expected;
    };
    // The box is twice as wide and four times as high as the 100 by 50 rectangle. Keeping the
    // ratio takes the smaller factor, 2, for 200 by 100; expanding takes 4, for 400 by 200, which
    // sticks out by 100 on each side.
    const Case cases[] = {
        {FitKeepSize, QRectF(50, 75, 100, 50)},
        {FitKeepAspectRatio, QRectF(0, 50, 200, 100)},
        {FitKeepAspectRatioByExpanding, QRectF(-100, 0, 400, 200)},
        {FitStretch, QRectF(0, 0, 200, 200)},
    };
    for (const Case &c : cases) {
        // The starting position 7, 9 must leave no trace: each mode centres the result in the box.
        QRectF r(7, 9, 100, 50);
        fitSizeInRect(QRectF(0, 0, 200, 200), c.mode, r);
        EXPECT_EQ(r, c.expected) << "mode " << c.mode;

        QRect ri(7, 9, 100, 50);
        fitSizeInRect(QRect(0, 0, 200, 200), c.mode, ri);
        EXPECT_EQ(ri, c.expected.toRect()) << "integer mode " << c.mode;
    }
}

TEST(Geometry, RoundingHelpers)
{
    // A QRect built from two points includes the second one. The right edge at 10.5 rounds down to
    // 10, so the last whole column is 9; the bottom at 6.2 makes the last row 5.
    EXPECT_EQ(innerRect(QRectF(0.5, 1.2, 10, 5)), QRect(QPoint(1, 2), QPoint(9, 5)));
    EXPECT_EQ(innerRect(QRectF(-1.5, 0, 3, 2)), QRect(QPoint(-1, 0), QPoint(0, 1)));
    EXPECT_EQ(ceilPoint({1.1, -1.1}), QPoint(2, -1));
    // Floor goes toward minus infinity, so -1.1 becomes -2, where a cast to int would give -1.
    EXPECT_EQ(floorPoint({1.9, -1.1}), QPoint(1, -2));
    EXPECT_EQ(ceilLine(QLineF(0.1, 0.9, -0.5, 2.0)), QLine(1, 1, 0, 2));
    EXPECT_EQ(floorLine(QLineF(0.1, 0.9, -0.5, 2.0)), QLine(0, 0, -1, 2));
}

TEST(Geometry, AlignedRectAndCorners)
{
    const QRect area(10, 20, 100, 50);
    EXPECT_EQ(alignedRect(Qt::AlignRight | Qt::AlignBottom, QSize(30, 10), area), QRect(80, 60, 30, 10));
    EXPECT_EQ(alignedRect(Qt::AlignCenter, QSize(30, 10), area), QRect(45, 40, 30, 10));
    EXPECT_EQ(alignedRect(Qt::AlignRight | Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignBottom, QSize(30, 10), area),
              QRect(80, 40, 30, 10)); // right wins over centre, centre over bottom
    EXPECT_EQ(alignedRect(Qt::Alignment(), QSize(30, 10), area), QRect(10, 20, 30, 10));
    // The floating-point form keeps the half: (100 - 31) / 2 = 34.5, added to 10.
    EXPECT_EQ(alignedRect(Qt::AlignCenter, QSizeF(31, 11), QRectF(area)), QRectF(44.5, 39.5, 31, 11));
    EXPECT_EQ(alignedRect(Qt::AlignRight | Qt::AlignBottom, QSizeF(30, 10), QRectF(area)), QRectF(80, 60, 30, 10));

    EXPECT_EQ(rectCorner(0, area), QPoint(10, 20));
    // The right side is left plus width, 110, while QRect::right() would give 109.
    EXPECT_EQ(rectCorner(1, area), QPoint(110, 20));
    EXPECT_EQ(rectCorner(2, area), QPoint(10, 70));
    EXPECT_EQ(rectCorner(3, area), QPoint(110, 70));
    // An unknown corner number falls back to the top left.
    EXPECT_EQ(rectCorner(9, area), QPoint(10, 20));
    EXPECT_EQ(rectCorner(3, QRectF(area)), QPointF(110, 70));
    EXPECT_EQ(rectCorner(1, QRectF(area)), QPointF(110, 20));

    // The sums follow the Qt flags: left 1, right 2, top 32, bottom 64.
    EXPECT_EQ(int(cornerAlignment(0)), 33);
    EXPECT_EQ(int(cornerAlignment(1)), 34);
    EXPECT_EQ(int(cornerAlignment(2)), 65);
    EXPECT_EQ(int(cornerAlignment(3)), 66);
}

TEST(Geometry, GreatestCommonDivisor)
{
    EXPECT_EQ(gcd(1920, 1080), 120);
    EXPECT_EQ(gcd(7, 0), 7);
    EXPECT_EQ(gcd(0, 7), 7);
    EXPECT_EQ(gcd(13, 7), 1);
    EXPECT_EQ(gcd(-12, 18), 6);
    EXPECT_EQ(gcd(INT32_MIN, -1), -1); // must not trap on the overflowing remainder
}
