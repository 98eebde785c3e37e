#include "media_sync/media/media_metadata_provider.h"

#include "forvane/media_clip.h"
#include "kiv/resource_manager.h"
#include "media_sync/media/audio_reader.h"
#include "media_sync/media/clip_info_cache.h"
#include "media_sync/media/video_reader.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/core/core_thread.h"
#include "talvik_core/core/log.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRunnable>

#include <atomic>
#include <exception>

using Forvane::MediaClip;

namespace {

// Queued on the workers; the pool deletes it after it ran. The pool hands it
// to its thread under Qt's own futex lock, which ThreadSanitizer cannot see;
// the flag, set last here and read first in run(), gives the tool the order
// that lock already gives, so that its fields do not show as a race (the
// load always reads true).
class MediaClipRunnable : public QRunnable
{
public:
    MediaClipRunnable(MediaMetaDataProvider &provider, MediaMetaDataProvider::MetaDataRequest request)
        : m_provider(provider), m_request(std::move(request))
    {
        m_made.store(true, std::memory_order_release);
    }

    void run() override
    {
        static_cast<void>(m_made.load(std::memory_order_acquire));
        m_provider.executeMetaDataRequest(m_request);
    }

private:
    MediaMetaDataProvider &m_provider;
    MediaMetaDataProvider::MetaDataRequest m_request;
    std::atomic<bool> m_made{false};
};

constexpr int waitRounds = 200;
constexpr quint32 waitStepMs = 10;
constexpr int thumbnailSize = 100;
constexpr qint64 thumbnailPictureBudget = qint64(16) << 20;

const Kiv::ResourceManager *resourceIndex(const Archive::ObjectPtr &handle)
{
    return dynamic_cast<const Kiv::ResourceManager *>(handle.object());
}

Archive::ObjectPtr resourceIndexHandle()
{
    return Archive::getObject(Kiv::ResourceManager::arrayId, Kiv::ResourceManager::objectId);
}

void logArchiveFailure(const char *what, const std::exception &error)
{
    logLine(LogLevel::Warning, "Media metadata: %s failed: %s", what, error.what());
}

// A 32-bit RGB copy of a delivered frame, which points into the reader's
// buffers. Format 4 frames are 0xAARRGGBB words as QImage's RGB32 expects.
QImage thumbnailImage(const Image &frame)
{
    if (frame.isNull() || frame.format() != Image::FormatRgb32)
        return {};
    return QImage(frame.constBits(), frame.width(), frame.height(), frame.bytesPerLine(), QImage::Format_RGB32).copy();
}

} // namespace

MediaMetaDataProvider::MediaMetaDataProvider(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<Archive::ObjectId>("Archive::ObjectId");
}

MediaMetaDataProvider::~MediaMetaDataProvider()
{
    m_workers.waitForDone();
    const std::lock_guard lock(m_mutex);
    m_entries.clear();
}

void MediaMetaDataProvider::setCacheFolder(const QString &workingFolder)
{
    const std::lock_guard lock(m_mutex);
    m_cacheFolder = workingFolder;
}

QString MediaMetaDataProvider::cacheFolder() const
{
    const std::lock_guard lock(m_mutex);
    return m_cacheFolder;
}

void MediaMetaDataProvider::reset()
{
    m_workers.waitForDone();
    const std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_cacheFolder.clear();
}

void MediaMetaDataProvider::waitForRequests()
{
    m_workers.waitForDone();
}

std::optional<MediaMetaData> MediaMetaDataProvider::getMetaData(quint32 mediaClipId, bool wait)
{
    const std::optional<Entry> entry = getEntry(mediaClipId, wait);
    if (!entry || entry->metaData.isEmpty())
        return std::nullopt;
    return entry->metaData;
}

std::optional<QIcon> MediaMetaDataProvider::getThumbnail(quint32 mediaClipId, bool wait)
{
    const std::optional<Entry> entry = getEntry(mediaClipId, wait);
    if (!entry || entry->thumbnailPath.isEmpty())
        return std::nullopt;
    // Made here, on the GUI thread, rather than by the worker that saved it.
    QIcon icon(entry->thumbnailPath);
    if (icon.isNull())
        return std::nullopt;
    return icon;
}

std::optional<MediaMetaDataProvider::Entry> MediaMetaDataProvider::getEntry(quint32 mediaClipId, bool wait)
{
    if (mediaClipId == Archive::noObjectId)
        return std::nullopt;
    std::unique_lock lock(m_mutex);
    if (const auto found = m_entries.find(mediaClipId); found != m_entries.end())
        return found->second;
    Entry &entry = m_entries[mediaClipId];
    if (!loadEntry(entry, mediaClipId)) {
        // Nothing to look into yet: the clip is not committed (a command
        // that creates it asks inside its own edit), or its file or its
        // resource entry is not there. An empty entry kept for it would
        // answer "nothing" for the rest of the session; the next request
        // looks again, and there is nothing to wait for.
        m_entries.erase(mediaClipId);
        return std::nullopt;
    }
    if (wait) {
        // A table row asking for the first time gets its values at once
        // when the file decodes quickly; later requests never wait.
        for (int round = 0; round < waitRounds; ++round) {
            const auto found = m_entries.find(mediaClipId);
            if (found == m_entries.end() || !found->second.metaData.isEmpty())
                break;
            lock.unlock();
            sleepMilliseconds(waitStepMs);
            lock.lock();
        }
    }
    const auto found = m_entries.find(mediaClipId);
    if (found == m_entries.end())
        return std::nullopt;
    return found->second;
}

bool MediaMetaDataProvider::loadEntry(Entry &entry, Archive::ObjectId mediaClipId)
{
    QUuid key;
    QString sourcePath;
    try {
        const Archive::ConstObjectPtr<MediaClip> clip(Archive::getObject(MediaClip::locationArrayId, mediaClipId));
        if (!clip)
            return false;
        key = clip->getSourceResourceKey();
        const Archive::ObjectPtr index = resourceIndexHandle();
        if (const Kiv::ResourceManager *resources = resourceIndex(index))
            sourcePath = resources->findResource(key);
        // The key names the first file of its content; a clip of the same
        // content in another file is looked into there once that one went.
        if (!clip->getSourcePath().isEmpty() && (sourcePath.isEmpty() || !QFileInfo::exists(sourcePath)))
            sourcePath = clip->getSourcePath();
    } catch (const std::exception &error) {
        logArchiveFailure("looking up a media clip", error);
        return false;
    }
    if (key.isNull() || sourcePath.isEmpty() || !QFileInfo::exists(sourcePath))
        return false;

    if (!m_cacheFolder.isEmpty()) {
        const QString infoPath = ClipInfoCache::clipInfoPath(m_cacheFolder, key);
        const QString thumbnailPath = ClipInfoCache::thumbnailPath(m_cacheFolder, key);
        if (QFileInfo::exists(infoPath) && QFileInfo::exists(thumbnailPath)) {
            const MediaMetaData cached = ClipInfoCache::readClipInfo(infoPath);
            // A cache written before the bit rate was measured from the file
            // itself states none; such a clip is read again once.
            if (cached.bitrate > 0 || cached.isEmpty()) {
                entry.thumbnailPath = thumbnailPath;
                entry.metaData = cached;
                return true;
            }
        }
    }
    m_workers.start(new MediaClipRunnable(*this, {mediaClipId, key, sourcePath}), 0);
    return true;
}

void MediaMetaDataProvider::executeMetaDataRequest(const MetaDataRequest &request)
{
    QString cacheFolder;
    {
        const std::lock_guard lock(m_mutex);
        cacheFolder = m_cacheFolder;
    }
    const QString infoPath =
        cacheFolder.isEmpty() ? QString() : ClipInfoCache::clipInfoPath(cacheFolder, request.resourceKey);
    MediaMetaData metaData;
    QString savedThumbnail;

    VideoReader video;
    // One frame is wanted, and the requests of several clips run side by
    // side: few pictures of the clip's size in flight (one thread at 4K).
    video.setPictureBudget(thumbnailPictureBudget);
    if (video.open(request.sourcePath)) {
        metaData.format = video.codecName();
        metaData.frameRate = video.frameRate();
        metaData.duration = video.durationMs();
        metaData.bitrate = video.bitRateKbps();
        metaData.width = video.frameSize().width();
        metaData.height = video.frameSize().height();
        metaData.content = MediaMetaData::Video | (video.hasAudio() ? MediaMetaData::Audio : 0);
        if (!infoPath.isEmpty() && !ClipInfoCache::writeClipInfo(infoPath, metaData))
            logLine(LogLevel::Warning, "Media metadata: cannot write %s", qPrintable(infoPath));
        const bool decoded = video.decodeAt(
            metaData.duration / 2, QSize(thumbnailSize, thumbnailSize), [&](int64_t, const Image &frame) {
                if (cacheFolder.isEmpty())
                    return;
                const QString path = ClipInfoCache::thumbnailPath(cacheFolder, request.resourceKey);
                if (thumbnailImage(frame).save(path, "PNG"))
                    savedThumbnail = path;
                else
                    logLine(LogLevel::Warning, "Media metadata: cannot write %s", qPrintable(path));
            });
        if (!decoded)
            logLine(LogLevel::Notice, "Media metadata: no thumbnail frame in %s", qPrintable(request.sourcePath));
    } else {
        AudioReader audio;
        if (audio.open(request.sourcePath)) {
            metaData.format = audio.codecName();
            metaData.duration = audio.durationMs();
            metaData.bitrate = audio.bitRateKbps();
            metaData.sampleRate = audio.sampleRate();
            metaData.content = MediaMetaData::Audio;
            if (!infoPath.isEmpty() && !ClipInfoCache::writeClipInfo(infoPath, metaData))
                logLine(LogLevel::Warning, "Media metadata: cannot write %s", qPrintable(infoPath));
        }
    }
    if (metaData.isEmpty()) {
        logLine(LogLevel::Notice, "Media metadata: %s is no media file that can be read",
                qPrintable(request.sourcePath));
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        Entry &entry = m_entries[request.mediaClipId];
        entry.metaData = metaData;
        entry.thumbnailPath = savedThumbnail;
    }
    // Emitted after the lock is released, so that a receiver connected
    // directly may ask for the values it announces.
    emit metaDataChanged(request.mediaClipId);
}

void MediaMetaDataProvider::onMediaClipArrayChanged(const Archive::ArrayChange<MediaClip> &change)
{
    struct KeyChange
    {
        Archive::ObjectId id;
        QUuid before;
        QUuid after;
    };
    std::vector<KeyChange> changes;
    for (const auto &clip : change.added())
        changes.push_back({clip->getObjectId(), QUuid(), clip->getSourceResourceKey()});
    for (const auto &clip : change.removed())
        changes.push_back({clip->getObjectId(), clip->getSourceResourceKey(), QUuid()});
    for (const auto &[before, after] : change.modified())
        changes.push_back({after->getObjectId(), before->getSourceResourceKey(), after->getSourceResourceKey()});

    Archive::ObjectPtr indexHandle;
    try {
        indexHandle = resourceIndexHandle();
    } catch (const std::exception &error) {
        logArchiveFailure("reading the resource index", error);
    }
    const Kiv::ResourceManager *resources = resourceIndex(indexHandle);
    const QString workingFolder = cacheFolder();

    for (const KeyChange &keys : changes) {
        if (keys.before == keys.after)
            continue;
        if (!keys.before.isNull() &&
            (!resources || !resources->hasReferences(keys.before, ::ResourceManager::MediaClipSource))) {
            if (!workingFolder.isEmpty()) {
                QFile::remove(ClipInfoCache::clipInfoPath(workingFolder, keys.before));
                QFile::remove(ClipInfoCache::thumbnailPath(workingFolder, keys.before));
            }
            const std::lock_guard lock(m_mutex);
            m_entries.erase(keys.id);
        }
        if (!keys.after.isNull()) {
            const std::lock_guard lock(m_mutex);
            const auto found = m_entries.find(keys.id);
            if (found == m_entries.end())
                continue;
            // The values of the clip's previous file must not be shown for
            // the new one while it is looked into.
            found->second = Entry();
            if (!loadEntry(found->second, keys.id))
                m_entries.erase(found);
        }
    }
}

void MediaMetaDataProvider::onMediaClipArrayChanged(const Archive::ArrayChangeSignal &signal)
{
    onMediaClipArrayChanged(Archive::ArrayChange<MediaClip>(signal));
}

QString MediaMetaDataProvider::dimensionsText(const MediaMetaData &metaData)
{
    return QString::number(metaData.width) + QLatin1Char('x') + QString::number(metaData.height);
}

bool MediaMetaDataProvider::isStillImage(const MediaMetaData &metaData)
{
    return (metaData.frameRate < 0.001 && !hasAudio(metaData)) || metaData.duration <= 40;
}

bool MediaMetaDataProvider::isResourceUsedByClips(const QUuid &resourceKey)
{
    try {
        const Archive::ObjectPtr index = resourceIndexHandle();
        const Kiv::ResourceManager *resources = resourceIndex(index);
        return resources && resources->hasReferences(resourceKey, ::ResourceManager::MediaClipSource);
    } catch (const std::exception &error) {
        logArchiveFailure("reading the resource index", error);
        return false;
    }
}

QString MediaMetaDataProvider::resourceFilePath(const QUuid &resourceKey)
{
    try {
        const Archive::ObjectPtr index = resourceIndexHandle();
        const Kiv::ResourceManager *resources = resourceIndex(index);
        return resources ? resources->findResource(resourceKey) : QString();
    } catch (const std::exception &error) {
        logArchiveFailure("reading the resource index", error);
        return {};
    }
}
