#pragma once

#include "kiv/media_metadata_source.h"
#include "talvik_core/archive/array_change.h"
#include "talvik_core/archive/transponder.h"

#include <QIcon>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUuid>

#include <map>
#include <mutex>
#include <optional>

namespace Forvane {
class MediaClip;
}

using MediaMetaData = Kiv::MediaMetaData;

// What each media clip of the location is (codec, rate, length, size, sound
// and picture, a thumbnail), found by decoding its file on worker threads and
// cached twice: per clip in memory, and per media resource on disk in the
// clip-info cache of the working folder, so that a reopened location does not
// decode its media again. One per process; the application points it at a
// location's working folder when the location becomes active and resets it
// when it becomes inactive.
//
// The getters, setCacheFolder, reset and onMediaClipArrayChanged belong to
// the GUI thread; the workers only run executeMetaDataRequest. The mutex
// guards the entries and the cache folder.
class MediaMetaDataProvider : public QObject, public Kiv::MediaMetaDataSource
{
    Q_OBJECT

public:
    struct MetaDataRequest
    {
        Archive::ObjectId mediaClipId = 0;
        QUuid resourceKey;
        QString sourcePath;
    };

    explicit MediaMetaDataProvider(QObject *parent = nullptr);
    // Waits for the workers.
    ~MediaMetaDataProvider() override;

    void setCacheFolder(const QString &workingFolder);
    // The application's name for it when a location becomes active.
    void activate(const QString &workingFolder) { setCacheFolder(workingFolder); }
    QString cacheFolder() const;
    // Waits for the workers, forgets every entry and the cache folder.
    void reset();
    // Waits until no request is queued or running.
    void waitForRequests();

    // The clip's metadata; nothing for the id -1, for an id that is no media
    // clip, and while the clip's file has not been looked into. A first
    // request starts the extraction and, with wait, blocks up to 2 s for it.
    // A clip that cannot be looked into yet (not committed, its file
    // missing) is remembered for nothing: the next request tries again.
    std::optional<MediaMetaData> getMetaData(quint32 mediaClipId, bool wait) override;
    std::optional<QIcon> getThumbnail(quint32 mediaClipId, bool wait);

    // Follows changes of the location's media clips: a clip that names
    // another file is looked into again, and the cache files of a resource
    // that no clip uses any more are deleted.
    void onMediaClipArrayChanged(const Archive::ArrayChange<Forvane::MediaClip> &change);
    // The same, from the media-clip array's raw signal.
    void onMediaClipArrayChanged(const Archive::ArrayChangeSignal &signal);

    // Decodes one clip's file; runs on a worker.
    void executeMetaDataRequest(const MetaDataRequest &request);

    static bool hasAudio(const MediaMetaData &metaData) { return metaData.content & MediaMetaData::Audio; }
    static bool hasVideo(const MediaMetaData &metaData) { return metaData.content & MediaMetaData::Video; }
    // "1920x1080".
    static QString dimensionsText(const MediaMetaData &metaData);
    static bool isStillImage(const MediaMetaData &metaData);
    // Whether a media clip of the default database still names the resource.
    static bool isResourceUsedByClips(const QUuid &resourceKey);
    // The file of a resource key in the location's resource index; empty
    // when there is no index or no entry.
    static QString resourceFilePath(const QUuid &resourceKey);

signals:
    void metaDataChanged(Archive::ObjectId mediaClipId);

private:
    struct Entry
    {
        MediaMetaData metaData;
        QString thumbnailPath; // empty when there is no thumbnail
    };

    std::optional<Entry> getEntry(quint32 mediaClipId, bool wait);
    // Called with the mutex held. False when there was nothing to look
    // into: no committed clip, no resource entry or no file.
    bool loadEntry(Entry &entry, Archive::ObjectId mediaClipId);

    QString m_cacheFolder;
    QThreadPool m_workers;
    mutable std::mutex m_mutex;
    std::map<Archive::ObjectId, Entry> m_entries;
};
