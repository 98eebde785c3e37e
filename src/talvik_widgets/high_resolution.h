#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QPainter;
class QPoint;
class QRect;

// Screen resolution, the length scaling that widget code passes its computed
// pixel sizes through, and images with a high-resolution twin: "icon.png"
// beside "icon@2x.png", the latter used on screens of more than 1.5 device
// pixels per logical pixel.

namespace Talvik {

// Logical dots per inch of the primary screen, rounded; 96 when the
// application asked for 96 or there is no screen.
int screenDpi();
// The primary screen's horizontal and vertical resolution in whole multiples
// of 96 (96, 192, ...).
int screenDpiX();
int screenDpiY();

// Every pixel length that widget code computes goes through these, so that a
// different scaling can be put in one place. They answer their argument.
int scaledLength(int length);
double scaledLength(double length);

// The device pixel ratio of the primary screen (1 without one).
double screenDevicePixelRatio();

// The "@2x" twin of a path when the ratio is above 1.5 and the twin exists,
// else the path. The twin keeps everything after the first dot behind the
// infix: "a/b.tar.gz" has the twin "a/b@2x.tar.gz".
QString highResolutionPath(const QString &path, double devicePixelRatio);
QString highResolutionPath(const QString &path);

// An icon of every path that exists, each with its high-resolution twin; null
// when none exists.
QIcon iconFromFiles(const QStringList &paths);
QPixmap pixmapFromPath(const QString &path, int size);
QPixmap pixmapFromPath(const QString &path, int width, int height);
// The pixmap of the path's high-resolution twin when there is one, without a
// device pixel ratio set on it.
QPixmap loadPixmap(const QString &path);

// Drawing at the pixmap's size in device pixels, whatever its device pixel
// ratio, or stretched into a target rectangle.
void drawPixmapAtPixelSize(QPainter &painter, const QPixmap &pixmap, double x, double y);
void drawPixmapAtPixelSize(QPainter &painter, const QPoint &point, const QPixmap &pixmap);
void drawPixmap(QPainter &painter, const QRect &target, const QPixmap &pixmap);

} // namespace Talvik
