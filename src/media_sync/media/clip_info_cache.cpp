/*
 * Stores what was learnt about a media resource and reads it back. The path functions derive both
 * file names from the resource key and create the folder on the way, so even asking for a path can
 * touch the disk. writeClipInfo() and readClipInfo() must agree on member names and on how an
 * unset tempo is stored, because a member that is not found reads as empty or 0 without an error.
 */
#include "media_sync/media/clip_info_cache.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace ClipInfoCache {

namespace {

QString fileName(const QUuid &resourceKey, const char *suffix)
{
    return resourceKey.toString(QUuid::WithBraces) + QLatin1String(suffix);
}

qint32 integerMember(const QJsonObject &object, const char *name)
{
    const QJsonValue value = object.value(QLatin1String(name));
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // JSON numbers are doubles, so a fraction can turn up where an integer belongs. 12.5 differs
    // from its truncated 12 and reads as 0.
    if (number != double(qint64(number)))
        return 0;
    return value.toInt();
}

} // namespace

QString folderPath(const QString &workingFolder)
{
    const QString folder = QDir(workingFolder).filePath(QLatin1String(folderName));
    // A folder that cannot be made is not reported here; it shows when writeClipInfo() fails to
    // open its file.
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    return folder;
}

QString clipInfoPath(const QString &workingFolder, const QUuid &resourceKey)
{
    return QDir(folderPath(workingFolder)).filePath(fileName(resourceKey, "_clipinfo.json"));
}

QString thumbnailPath(const QString &workingFolder, const QUuid &resourceKey)
{
    return QDir(folderPath(workingFolder)).filePath(fileName(resourceKey, "_thumbnail.png"));
}

bool writeClipInfo(const QString &path, const Kiv::MediaMetaData &metaData)
{
    QJsonObject object;
    object.insert("format", metaData.format);
    object.insert("frameRate", metaData.frameRate);
    object.insert("duration", double(metaData.duration));
    object.insert("bitrate", metaData.bitrate);
    object.insert("width", metaData.width);
    object.insert("height", metaData.height);
    object.insert("content", int(metaData.content));
    // An unset tempo is stored as 0, and readClipInfo() turns 0 back into unset.
    object.insert("beatsPerMinute", metaData.beatsPerMinute.value_or(0));
    object.insert("sampleRate", metaData.sampleRate);
    // Written aside and renamed, so that a reader never finds half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
    // commit() also fails when an earlier write did, so the result of write() needs no check of
    // its own. The previous file then stays in place.
    return file.commit();
}

Kiv::MediaMetaData readClipInfo(const QString &path)
{
    Kiv::MediaMetaData metaData;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return metaData;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return metaData;
    const QJsonObject object = document.object();
    metaData.format = object.value("format").toString();
    metaData.frameRate = object.value("frameRate").toDouble();
    metaData.duration = qint64(object.value("duration").toDouble());
    metaData.bitrate = object.value("bitrate").toDouble();
    metaData.width = integerMember(object, "width");
    metaData.height = integerMember(object, "height");
    metaData.content = quint8(integerMember(object, "content"));
    if (const qint32 tempo = integerMember(object, "beatsPerMinute"); tempo != 0)
        metaData.beatsPerMinute = tempo;
    metaData.sampleRate = integerMember(object, "sampleRate");
    return metaData;
}

} // namespace ClipInfoCache
