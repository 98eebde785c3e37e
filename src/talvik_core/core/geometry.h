#pragma once

#include <QLine>
#include <QLineF>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// Helpers on Qt's geometry types. Integer rectangles follow Qt's convention:
// right and bottom are the last pixel inside (width = right - left + 1).
//
// The polygon helpers take and give QList<QPointF>, the base of QPolygonF, so
// that the engine stays free of QtGui: a QPolygonF passes as it is and a
// result converts back to one implicitly.

// How fitSizeInRect sizes the rectangle before centring it.
enum FitMode : int {
    FitKeepSize = 0,
    FitKeepAspectRatio = 1, // scaled to fit inside the target
    FitKeepAspectRatioByExpanding = 2, // scaled to cover the target
    FitStretch = 3, // becomes the target
};

// Sizes `rect` by the mode (modes 1 and 2 are Qt's aspect-ratio modes of the
// same numbers; other modes keep its size) and centres it on the target.
void fitSizeInRect(const QRectF &target, int mode, QRectF &rect);
void fitSizeInRect(const QRect &target, int mode, QRect &rect);

// The largest integer rectangle inside the given one.
QRect innerRect(const QRectF &rect);
QPoint ceilPoint(const QPointF &point);
QPoint floorPoint(const QPointF &point);
QLine ceilLine(const QLineF &line);
QLine floorLine(const QLineF &line);

// A rectangle of the given size placed in `rect` by the flags (right before
// horizontal centre, vertical centre before bottom; otherwise left and top).
QRect alignedRect(Qt::Alignment alignment, const QSize &size, const QRect &rect);
QRectF alignedRect(Qt::Alignment alignment, const QSizeF &size, const QRectF &rect);

// Corners 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right. Integer
// corners lie on the pixel grid lines (right + 1, bottom + 1); any other
// value gives the top-left.
QPoint rectCorner(int corner, const QRect &rect);
QPointF rectCorner(int corner, const QRectF &rect);
// The alignment flags of a corner; anything but 1-3 gives top-left.
Qt::Alignment cornerAlignment(int corner);

// Whether the point lies on the inner side of the directed edge (or on it).
// The inner side is the one clipPolygon keeps: with Qt's y-down coordinates
// a clip polygon must run counter-clockwise on screen, e.g. (0,0) (0,1)
// (1,1) (1,0).
bool isInsideEdge(const QPointF &point, const QLineF &edge);
// The crossing of the two infinite lines; (0, 0) for parallel lines.
QPointF lineIntersection(const QLineF &a, const QLineF &b);
// The area enclosed, whatever the winding; the closing edge is included.
qreal polygonArea(const QList<QPointF> &polygon);
// The part of the subject inside the convex clip polygon (Sutherland and
// Hodgman). Subjects or clip polygons of fewer than three points come back
// as the subject.
QList<QPointF> clipPolygon(const QList<QPointF> &subject, const QList<QPointF> &clip);

// Euclid's greatest common divisor; gcd(a, 0) is a.
int gcd(int a, int b);
