/*
 * Renders SVG resources to pixmaps at a screen's pixel ratio and keeps them in Qt's pixmap cache,
 * registering the resources before the first lookup.
 */
#include "application_framework/gui/tabs/tab_art.h"

#include "application_framework/gui/style/look_resources.h"
#include "talvik_core/core/log.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSet>
#include <QSvgRenderer>

#include <cmath>

// Resources compiled into a static library are registered only when something
// names their initialiser, which has to happen outside any namespace.
static void registerTabArt()
{
    Q_INIT_RESOURCE(tab_art);
}

namespace Tamsel {

void initialiseTabArt()
{
    // The static's initialiser runs once, however often this is called.
    static const bool registered = (registerTabArt(), true);
    (void)registered;
    initialiseLookResources();
}

QPixmap tabArtPixmap(const QString &path, QSize size, qreal devicePixelRatio)
{
    initialiseTabArt();
    const QString key =
        QStringLiteral("tab_art:%1:%2x%3@%4").arg(path).arg(size.width()).arg(size.height()).arg(devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;

    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        // Failures are not cached and painting asks again each time, so the log gets one line per
        // path.
        static QSet<QString> reported;
        if (!reported.contains(path)) {
            reported.insert(path);
            logLine(LogLevel::Error, "Tab picture %s cannot be read", qPrintable(path));
        }
        return {};
    }
    // Rounded up so that no part is cut off: 48 x 90 at a ratio of 1.25 becomes 60 x 113 pixels.
    const QSize pixels(int(std::ceil(size.width() * devicePixelRatio)),
                       int(std::ceil(size.height() * devicePixelRatio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, pixels.width(), pixels.height()));
    }
    pixmap = QPixmap::fromImage(image);
    // Makes the pixmap draw at its logical size instead of its pixel size.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace Tamsel
