/*
 * Works out the rectangle a mouse drag gives an item, keeping no state between calls. resizeRect
 * rounds the rectangle to whole pixels, with R and B as the last pixels inside it, then takes one
 * of two paths: a corner under the aspect lock moves in steps from aspectSteps and derives the
 * other side, while other drags put each flagged edge at the pointer. Both paths end in the same
 * bounds check and minimum size.
 */
#include "panorama_views/panorama_resizing.h"

#include <QtGlobal>

#include <cmath>
#include <cstdlib>
#include <numeric>

namespace PanoramaResizing {

namespace {

bool isCorner(int edges)
{
    return edges == (Top | Left) || edges == (Top | Right) || edges == (Bottom | Left) || edges == (Bottom | Right);
}

// Rounds down to a multiple of the step, not towards zero: with a step of 16, 40 gives 32 and -40
// gives -48.
qint64 floorDiv(double value, qint64 step)
{
    return qint64(std::floor(value / double(step))) * step;
}

} // namespace

bool usesExactSteps(int width, int height)
{
    if (width <= 0 || height <= 0)
        return true;
    // 100 by 75 has a gcd of 25, and 4 <= 12 and 3 <= 9 make it exact. The lower limit of 1 lets a
    // 5 by 5 square through, where 5 / 8 is 0.
    const int g = std::gcd(width, height);
    // A step of up to an eighth of the side still lets the corner follow
    // the pointer.
    return width / g <= std::max(1, width / 8) && height / g <= std::max(1, height / 8);
}

QSize aspectSteps(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QSize(1, 1);
    if (!usesExactSteps(width, height))
        return QSize(1, 1);
    const int g = std::gcd(width, height);
    return QSize(width / g, height / g);
}

QRectF resizeRect(const QPointF &target, const QRectF &rect, int edges, bool aspectLock, double aspectRatio,
                  const QSize &panoramaSize)
{
    const qint64 L = qRound64(rect.x());
    const qint64 T = qRound64(rect.y());
    const qint64 W = qRound64((rect.x() - double(L)) / 2 + rect.width());
    const qint64 H = qRound64((rect.y() - double(T)) / 2 + rect.height());
    const qint64 R = L + W - 1;
    const qint64 B = T + H - 1;
    qint64 newL = L;
    qint64 newT = T;
    qint64 newR = R;
    qint64 newB = B;
    const bool top = edges & Top;
    const bool left = edges & Left;

    if (aspectLock && isCorner(edges)) {
        if (aspectRatio == 0)
            return rect;
        const int w = int(rect.width());
        const int h = int(rect.height());
        const bool exact = usesExactSteps(w, h);
        const QSize steps = aspectSteps(w, h);
        const qint64 sx = steps.width();
        const qint64 sy = steps.height();
        const double dx = target.x() - double(left ? L : R);
        const double dy = target.y() - double(top ? T : B);
        // Outward displacements: positive when the corner grows the content.
        const double ox = left ? -dx : dx;
        const double oy = top ? -dy : dy;
        // The larger outward move, measured in widths, governs, so of two inward moves the smaller
        // wins. A tie goes to y unless it points outward.
        const bool xGoverns = ox > oy * aspectRatio || (ox == oy * aspectRatio && ox > 0);
        if (xGoverns) {
            if (std::abs(dx) <= double(sx) / 2)
                return rect;
            // With 160 by 90 and the bottom right corner pulled 40 past R at dy 0, delta is 32,
            // the width 192 and the height 192 * 9 / 16 = 108.
            const qint64 delta = floorDiv(dx, sx);
            if (left)
                newL = std::min(L + delta, L + W - sx);
            else
                newR = std::max(R + delta, L - 1 + sx);
            const qint64 newWidth = newR - newL + 1;
            const qint64 newHeight =
                exact ? newWidth * sy / sx : std::max<qint64>(1, qRound64(double(newWidth) / aspectRatio));
            if (top)
                newT = T + H - newHeight;
            else
                newB = T - 1 + newHeight;
        } else {
            if (std::abs(dy) <= double(sy) / 2)
                return rect;
            const qint64 delta = floorDiv(dy, sy);
            if (top)
                newT = std::min(T + delta, T + H - sy);
            else
                newB = std::max(B + delta, T - 1 + sy);
            const qint64 newHeight = newB - newT + 1;
            const qint64 newWidth =
                exact ? newHeight / sy * sx : std::max<qint64>(1, qRound64(double(newHeight) * aspectRatio));
            if (left)
                newL = L + W - newWidth;
            else
                newR = L - 1 + newWidth;
        }
    } else {
        // The pointer snaps to the nearest pixel boundary, and right and bottom store the pixel
        // before it: 100.3 gives newL 100 but newR 99.
        const double px = target.x();
        const double py = target.y();
        if (top)
            newT = py >= double(T + H) ? B : qint64(std::floor(py + 0.5));
        if (edges & Bottom)
            newB = py > double(T) ? qint64(std::floor(py - 0.5)) : T;
        if (left)
            newL = px >= double(R) ? R : qint64(std::floor(px + 0.5));
        if (edges & Right)
            newR = px <= double(L) ? L : qint64(std::floor(px - 0.5));
    }

    if (newL < 0 || newT < 0 || newR + 1 > panoramaSize.width() || newB + 1 > panoramaSize.height())
        return rect;
    QRectF result(double(newL), double(newT), double(newR - newL + 1), double(newB - newT + 1));
    if (result.width() < 1) {
        result.setWidth(1);
        if (left)
            result.moveLeft(double(newL - 1));
    }
    // A top edge can round to B + 1: with T 0 and H 10, a py of 9.7 gives newT 10 and height 0.
    // Moving back to 9 keeps the bottom in place.
    if (result.height() < 1) {
        result.setHeight(1);
        if (top)
            result.moveTop(double(newT - 1));
    }
    return result;
}

} // namespace PanoramaResizing
