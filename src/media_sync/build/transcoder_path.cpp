/*
 * Finds the ffmpeg executable to run: a path set through the override, else the file shipped
 * beside the application, else the path compiled in. One mutex guards the override, which may be
 * read and set from different threads.
 */
#include "media_sync/build/playlist_builder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace PlaylistBuilder {

namespace {

QMutex &overrideMutex()
{
    static QMutex mutex;
    return mutex;
}

QString &overridePath()
{
    static QString path;
    return path;
}

} // namespace

QString transcoderPath()
{
    {
        QMutexLocker lock(&overrideMutex());
        if (!overridePath().isEmpty())
            return overridePath();
    }
    const QString shipped = QCoreApplication::applicationDirPath() + QLatin1String("/../lib/ffmpeg");
    if (QFileInfo(shipped).isFile())
        return shipped;
    return QStringLiteral(ORVELLO_FFMPEG_PATH);
}

void setTranscoderPathForTesting(const QString &path)
{
    QMutexLocker lock(&overrideMutex());
    // An empty path ends the override, since transcoderPath() then falls through to the shipped
    // file.
    overridePath() = path;
}

} // namespace PlaylistBuilder
