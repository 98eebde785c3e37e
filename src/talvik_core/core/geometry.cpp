/*
 * Places, rounds, aligns and clips rectangles, points, lines and polygons with plain functions
 * that keep no state. The integer versions allow for right and bottom being the last pixel inside,
 * while the floating-point ones work from position plus size. Clipping runs the whole polygon past
 * one clip edge at a time, and each pass is built from the side test and the line crossing.
 */
#include "talvik_core/core/geometry.h"

#include <cmath>
#include <cstdlib>

void fitSizeInRect(const QRectF &target, int mode, QRectF &rect)
{
    if (mode == FitStretch) {
        rect = target;
    } else if (mode == FitKeepAspectRatio || mode == FitKeepAspectRatioByExpanding) {
        rect.setSize(rect.size().scaled(target.size(), Qt::AspectRatioMode(mode)));
    }
    // A 200x200 rectangle in mode 1 on a 100x50 target at the origin is 50x50 by now and moves to
    // (25, 0).
    rect.moveTopLeft(target.topLeft() + QPointF(target.width() / 2, target.height() / 2) -
                     QPointF(rect.width() / 2, rect.height() / 2));
}

void fitSizeInRect(const QRect &target, int mode, QRect &rect)
{
    if (mode == FitStretch) {
        rect = target;
    } else if (mode == FitKeepAspectRatio || mode == FitKeepAspectRatioByExpanding) {
        rect.setSize(rect.size().scaled(target.size(), Qt::AspectRatioMode(mode)));
    }
    // Integer halves pick a centre pixel, so a span of pixels 0 to 9 has its centre at 4.
    const auto centre = [](const QRect &r) { return QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2); };
    rect.translate(centre(target) - centre(rect));
}

QRect innerRect(const QRectF &rect)
{
    // The second corner is the last pixel inside, hence the - 1. For x = 0.5 and width 3 the left
    // is 1 and the right is 3 - 1 = 2, two whole pixels. A span that holds no whole pixel gives a
    // right edge before the left one, which is an empty QRect.
    return QRect(QPoint(int(std::ceil(rect.x())), int(std::ceil(rect.y()))),
                 QPoint(int(std::floor(rect.x() + rect.width())) - 1, int(std::floor(rect.y() + rect.height())) - 1));
}

QPoint ceilPoint(const QPointF &point)
{
    return QPoint(int(std::ceil(point.x())), int(std::ceil(point.y())));
}

QPoint floorPoint(const QPointF &point)
{
    return QPoint(int(std::floor(point.x())), int(std::floor(point.y())));
}

QLine ceilLine(const QLineF &line)
{
    return QLine(ceilPoint(line.p1()), ceilPoint(line.p2()));
}

QLine floorLine(const QLineF &line)
{
    return QLine(floorPoint(line.p1()), floorPoint(line.p2()));
}

QRect alignedRect(Qt::Alignment alignment, const QSize &size, const QRect &rect)
{
    int left = rect.left();
    // Right is inclusive, hence the + 1 below: width 3 in pixels 0 to 9 starts at 7 and covers 7
    // to 9.
    if (alignment & Qt::AlignRight)
        left = rect.right() - size.width() + 1;
    else if (alignment & Qt::AlignHCenter)
        left += (rect.width() - size.width()) / 2;
    int top = rect.top();
    if (alignment & Qt::AlignVCenter)
        top += (rect.height() - size.height()) / 2;
    else if (alignment & Qt::AlignBottom)
        top = rect.bottom() - size.height() + 1;
    return QRect(QPoint(left, top), size);
}

QRectF alignedRect(Qt::Alignment alignment, const QSizeF &size, const QRectF &rect)
{
    qreal left = rect.x();
    if (alignment & Qt::AlignRight)
        left = rect.x() + rect.width() - size.width();
    else if (alignment & Qt::AlignHCenter)
        left += (rect.width() - size.width()) * 0.5;
    qreal top = rect.y();
    if (alignment & Qt::AlignVCenter)
        top += (rect.height() - size.height()) * 0.5;
    else if (alignment & Qt::AlignBottom)
        top = rect.y() + rect.height() - size.height();
    return QRectF(QPointF(left, top), size);
}

QPoint rectCorner(int corner, const QRect &rect)
{
    switch (corner) {
    case 1: return QPoint(rect.right() + 1, rect.top());
    case 2: return QPoint(rect.left(), rect.bottom() + 1);
    case 3: return QPoint(rect.right() + 1, rect.bottom() + 1);
    default: return rect.topLeft();
    }
}

QPointF rectCorner(int corner, const QRectF &rect)
{
    switch (corner) {
    case 1: return QPointF(rect.x() + rect.width(), rect.y());
    case 2: return QPointF(rect.x(), rect.y() + rect.height());
    case 3: return QPointF(rect.x() + rect.width(), rect.y() + rect.height());
    default: return QPointF(rect.x(), rect.y());
    }
}

Qt::Alignment cornerAlignment(int corner)
{
    switch (corner) {
    case 1: return Qt::AlignRight | Qt::AlignTop;
    case 2: return Qt::AlignLeft | Qt::AlignBottom;
    case 3: return Qt::AlignRight | Qt::AlignBottom;
    default: return Qt::AlignLeft | Qt::AlignTop;
    }
}

bool isInsideEdge(const QPointF &point, const QLineF &edge)
{
    // The sign of the cross product tells the side. For the edge (0,0) to (0,1) the point (0.5,
    // 0.5) gives 0 - 0.5, so it is inside. An edge of no length gives 0 and so keeps every point,
    // which makes a repeated clip corner harmless.
    const QPointF p1 = edge.p1(), p2 = edge.p2();
    return (point.y() - p1.y()) * (p2.x() - p1.x()) - (point.x() - p1.x()) * (p2.y() - p1.y()) <= 0;
}

QPointF lineIntersection(const QLineF &a, const QLineF &b)
{
    const qreal x1 = a.x1(), y1 = a.y1(), x2 = a.x2(), y2 = a.y2();
    const qreal x3 = b.x1(), y3 = b.y1(), x4 = b.x2(), y4 = b.y2();
    const qreal denominator = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
    // The denominator is the cross product of the two directions, so it is also zero when either
    // line has no length.
    if (denominator == 0)
        return QPointF(0, 0);
    const qreal da = x1 * y2 - y1 * x2;
    const qreal db = x3 * y4 - y3 * x4;
    return QPointF((da * (x3 - x4) - (x1 - x2) * db) / denominator, (da * (y3 - y4) - (y1 - y2) * db) / denominator);
}

qreal polygonArea(const QList<QPointF> &polygon)
{
    if (polygon.size() < 2)
        return 0;
    qreal sum = 0;
    // Starting from the last point makes the first step the closing edge. The square (0,0) (0,1)
    // (1,1) (1,0) sums to -2, and halving and dropping the sign gives 1.
    QPointF previous = polygon.last();
    for (const QPointF &point : polygon) {
        sum += previous.x() * point.y() - point.x() * previous.y();
        previous = point;
    }
    return std::abs(sum / 2);
}

namespace {

QList<QPointF> clipByEdge(const QList<QPointF> &input, const QLineF &edge)
{
    QList<QPointF> output;
    // The input must hold at least one point; clipPolygon's loop stops before it would pass an
    // empty list.
    QPointF start = input.last();
    for (const QPointF &end : input) {
        const bool startInside = isInsideEdge(start, edge);
        if (isInsideEdge(end, edge)) {
            // The side enters the kept half here, so the crossing has to go in before the end
            // point to keep the outline in order.
            if (!startInside)
                output.append(lineIntersection(QLineF(start, end), edge));
            output.append(end);
        } else if (startInside) {
            // The side leaves the kept half: the crossing replaces the end point.
            output.append(lineIntersection(QLineF(start, end), edge));
        }
        start = end;
    }
    return output;
}

} // namespace

QList<QPointF> clipPolygon(const QList<QPointF> &subject, const QList<QPointF> &clip)
{
    QList<QPointF> result = subject;
    if (subject.size() < 3 || clip.size() < 3)
        return result;
    for (qsizetype i = 0; i < clip.size() && !result.isEmpty(); ++i) {
        // The remainder closes the clip polygon: with four corners, i = 3 joins corner 3 to corner
        // 0.
        const QLineF edge(clip[i], clip[(i + 1) % clip.size()]);
        result = clipByEdge(result, edge);
    }
    // Corners of the clip polygon that fall on a subject vertex come out
    // twice; QPointF's comparison is fuzzy, so near-duplicates go too.
    QList<QPointF> cleaned;
    cleaned.reserve(result.size());
    for (const QPointF &point : std::as_const(result)) {
        if (cleaned.isEmpty() || !(cleaned.last() == point))
            cleaned.append(point);
    }
    return cleaned;
}

int gcd(int a, int b)
{
    // Each round turns (a, b) into (b, a % b): 12 and 18 go through (18, 12), (12, 6) and (6, 0)
    // to give 6. Signs are kept, so the result can be negative, as gcd(-4, 0) is -4.
    while (b != 0) {
        // INT_MIN % -1 overflows (and traps on x86); any number divides by
        // -1 without remainder.
        const int remainder = b == -1 ? 0 : a % b;
        a = b;
        b = remainder;
    }
    return a;
}
