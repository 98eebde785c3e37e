#pragma once

#include "kiv/media_metadata_source.h"

#include <QString>
#include <QUuid>

// The clip-info cache on disk: per media resource a small JSON file of its
// metadata and a PNG thumbnail, in "media_images" inside the location's
// working folder, named after the resource key with braces. A reopened
// location reads them instead of decoding its media again.
namespace ClipInfoCache {

inline constexpr char folderName[] = "media_images";

// The cache folder of a working folder, made with its parents when missing.
QString folderPath(const QString &workingFolder);
QString clipInfoPath(const QString &workingFolder, const QUuid &resourceKey);
QString thumbnailPath(const QString &workingFolder, const QUuid &resourceKey);

// Indented JSON; false when the file cannot be written.
bool writeClipInfo(const QString &path, const Kiv::MediaMetaData &metaData);
// A file that cannot be read, or a document that is not an object, gives
// empty metadata; missing or mistyped members read as 0.
Kiv::MediaMetaData readClipInfo(const QString &path);

} // namespace ClipInfoCache
