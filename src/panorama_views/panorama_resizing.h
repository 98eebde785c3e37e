#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>

// Resizing content on a panorama with the mouse, in whole pixels. Edges are
// flags: 1 top, 2 left, 4 bottom, 8 right; the corners are 3, 9, 6 and 12.
namespace PanoramaResizing {

enum Edge { Top = 1, Left = 2, Bottom = 4, Right = 8 };

// The steps in which a corner drag changes a content of that size while
// keeping its shape. Where the exact ratio in lowest terms is a small part
// of the size (16 by 9 for 160 by 90) those are the steps; where it is not
// (1921 by 1080 has none smaller than itself) the dragged side moves by
// whole pixels and the other follows the ratio to the nearest pixel, as
// exact steps there would make the corner all but immovable.
QSize aspectSteps(int width, int height);
bool usesExactSteps(int width, int height);

// The rectangle dragged towards the target: with the aspect lock at a
// corner in aspect steps, else edge by edge. A result that would leave the
// panorama is not taken: the rectangle comes back unchanged. The aspect
// ratio is the width over the height the content had when the drag began
// (0: nothing changes at a corner with the lock).
QRectF resizeRect(const QPointF &target, const QRectF &rect, int edges, bool aspectLock, double aspectRatio,
                  const QSize &panoramaSize);

} // namespace PanoramaResizing
