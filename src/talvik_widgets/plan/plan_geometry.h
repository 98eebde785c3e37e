#pragma once

#include <QRectF>
#include <QtGlobal>

namespace Talvik {

// Whether two rectangles of a plan are the same up to rounding. qFuzzyCompare
// fails for values around 0, where the rectangles of a plan start; comparing
// with 1 added keeps the relative test meaningful there.
inline bool fuzzyEqualPlanRects(const QRectF &a, const QRectF &b)
{
    return qFuzzyCompare(1 + a.x(), 1 + b.x()) && qFuzzyCompare(1 + a.y(), 1 + b.y()) &&
           qFuzzyCompare(1 + a.width(), 1 + b.width()) && qFuzzyCompare(1 + a.height(), 1 + b.height());
}

} // namespace Talvik
