#include "media_sync/build/playlist_builder.h"

#include "kiv/content_instance.h"
#include "kiv/panorama.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/core/log.h"

namespace PlaylistBuilder {

QString filterString(QSize mediaSize, const Kiv::PanoramaContentInstance &instance, QSize scaleSize)
{
    const auto panorama = Archive::getConstObject<Kiv::Panorama>(quint32(instance.getPanoramaId()));
    if (!panorama)
        return QString();
    const QSize canvas = panorama->getSize();
    if (canvas.width() <= 0 || canvas.height() <= 0)
        return QString();
    // Single precision and truncation after adding a half, as the outputs
    // built so far were cut; other rounding would move every crop by a pixel.
    const float sx = float(mediaSize.width()) / float(canvas.width());
    const float sy = float(mediaSize.height()) / float(canvas.height());
    const auto scaled = [](float value, float factor) { return int(value * factor + 0.5f); };
    QString text = QStringLiteral("crop=%1:%2:%3:%4")
                       .arg(scaled(float(instance.getWidth()), sx))
                       .arg(scaled(float(instance.getHeight()), sy))
                       .arg(scaled(float(instance.getPosition().x()), sx))
                       .arg(scaled(float(instance.getPosition().y()), sy));
    if (scaleSize.width() >= 0 && scaleSize.height() >= 0)
        text += QStringLiteral(",scale=%1:%2").arg(scaleSize.width()).arg(scaleSize.height());
    return text;
}

void buildRendition(const BuildRequest &request, const Kiv::PanoramaContentInstance &, MediaResourceData &)
{
    logLine(LogLevel::Warning, "content build: renditions are not built yet (%s)",
            qUtf8Printable(request.key.toString()));
}

} // namespace PlaylistBuilder
