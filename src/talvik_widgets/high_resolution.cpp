/*
 * Reports the primary screen's resolution and pixel ratio, and loads and draws images that may
 * have a denser twin beside them. The icon and pixmap loaders choose their files through
 * highResolutionPath, which goes by the device pixel ratio. No result is kept here, so a change of
 * primary screen counts from the next call.
 */
#include "talvik_widgets/high_resolution.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QRect>
#include <QScreen>

#include <cmath>

namespace Talvik {

namespace {

QScreen *primaryScreen()
{
    // Without a QGuiApplication, as in a console program, this gives null and the callers fall
    // back to 96 or to a ratio of 1.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
}

int wholeMultipleOf96(double dpi)
{
    // Rounds to the nearest multiple: 120 / 96 = 1.25 gives 96, while 144 / 96 = 1.5 rounds up to
    // 2 and gives 192.
    return int(std::lround(dpi / 96.0)) * 96;
}

} // namespace

int screenDpi()
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    const QScreen *screen = primaryScreen();
    return screen ? int(std::lround(screen->logicalDotsPerInch())) : 96;
}

int screenDpiX()
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    const QScreen *screen = primaryScreen();
    return screen ? wholeMultipleOf96(screen->logicalDotsPerInchX()) : 96;
}

int screenDpiY()
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    const QScreen *screen = primaryScreen();
    return screen ? wholeMultipleOf96(screen->logicalDotsPerInchY()) : 96;
}

int scaledLength(int length)
{
    return length;
}

double scaledLength(double length)
{
    return length;
}

// Qt 6 keeps the logical resolution near 96 when it scales for a dense
// screen, so the resolution cannot tell a dense screen; the device pixel
// ratio can.
double screenDevicePixelRatio()
{
    const QScreen *screen = primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

QString highResolutionPath(const QString &path, double devicePixelRatio)
{
    if (devicePixelRatio <= 1.5)
        return path;
    // Split as text, so that a search-path prefix ("talvik:/") stays as given.
    const qsizetype slash = path.lastIndexOf('/');
    const QString folder = slash < 0 ? QStringLiteral(".") : path.left(slash);
    const QString name = path.mid(slash + 1);
    const QString candidate = folder + '/' + name.section('.', 0, 0) + "@2x." + name.section('.', 1);
    return QFileInfo::exists(candidate) ? candidate : path;
}

QString highResolutionPath(const QString &path)
{
    return highResolutionPath(path, screenDevicePixelRatio());
}

QIcon iconFromFiles(const QStringList &paths)
{
    QIcon icon;
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        icon.addFile(path, QSize(), QIcon::Normal, QIcon::Off);
        // Without a twin the same path comes back, and the comparison keeps the file from being
        // added twice.
        const QString twin = highResolutionPath(path);
        if (twin != path)
            icon.addFile(twin, QSize(), QIcon::Normal, QIcon::Off);
    }
    return icon;
}

QPixmap pixmapFromPath(const QString &path, int size)
{
    return pixmapFromPath(path, size, size);
}

QPixmap pixmapFromPath(const QString &path, int width, int height)
{
    return iconFromFiles({path}).pixmap(QSize(width, height), QIcon::Normal, QIcon::Off);
}

QPixmap loadPixmap(const QString &path)
{
    return QPixmap(highResolutionPath(path));
}

void drawPixmapAtPixelSize(QPainter &painter, const QPixmap &pixmap, double x, double y)
{
    // The source rectangle counts the pixmap's own pixels and the target repeats those numbers, so
    // a 32 by 32 pixmap of ratio 2 covers 32 painter units, where a plain draw at a point would
    // cover 16.
    painter.drawPixmap(QRectF(x, y, pixmap.width(), pixmap.height()), pixmap, QRectF(pixmap.rect()));
}

void drawPixmapAtPixelSize(QPainter &painter, const QPoint &point, const QPixmap &pixmap)
{
    drawPixmapAtPixelSize(painter, pixmap, point.x(), point.y());
}

void drawPixmap(QPainter &painter, const QRect &target, const QPixmap &pixmap)
{
    painter.drawPixmap(QRectF(target), pixmap, QRectF(pixmap.rect()));
}

} // namespace Talvik
