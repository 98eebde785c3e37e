/*
 * Presents media clips and their folders as table rows, and handles their renaming, dragging and
 * dropping. What a row shows comes from three places: the row itself, a cached file state for each
 * clip, and metadata and thumbnails from the provider, which is never waited for. Archive changes,
 * provider signals and a folder watcher keep these up to date and tell the views through
 * dataChanged. Edits and drops go to the strategy, which decides how they are carried out. The
 * cached file state must be set before a clip's row is shown, since icons, tooltips and details
 * are drawn from it.
 */
#include "media_library_views/media_clip_model.h"

#include "edit_commands/media_clip_commands.h"
#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "media_library_views/media_clip_payload.h"
#include "media_sync/media/media_metadata_provider.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/core/duration_text.h"
#include "talvik_core/core/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <exception>

using Forvane::MediaClip;
using Forvane::ObjectFolder;

AbstractMediaClipModelProjectStrategy::~AbstractMediaClipModelProjectStrategy() = default;

namespace {

// Ends the descent in addFolderContents(), so that folders which contain each other cannot recurse
// without end.
constexpr int maxFolderDepth = 256;
constexpr int refreshDelayMs = 200;

// The order must match the column numbers used in data(): 2 is the frame rate, 5 the format.
const char *const headerTexts[MediaClipModel::columns] = {
    QT_TRANSLATE_NOOP("QAbstractListModel", "Name"),       QT_TRANSLATE_NOOP("QAbstractListModel", "Resolution"),
    QT_TRANSLATE_NOOP("QAbstractListModel", "Frame rate"), QT_TRANSLATE_NOOP("QAbstractListModel", "Duration"),
    QT_TRANSLATE_NOOP("QAbstractListModel", "Bitrate"),    QT_TRANSLATE_NOOP("QAbstractListModel", "Format"),
};

QIcon libraryIcon(const char *path)
{
    QIcon icon;
    icon.addFile(QString::fromLatin1(path), QSize(32, 32), QIcon::Normal, QIcon::Off);
    return icon;
}

Archive::ConstObjectPtr<MediaClip> storedClip(quint32 id)
{
    return Archive::ConstObjectPtr<MediaClip>(Archive::getObject(MediaClip::locationArrayId, id));
}

Archive::ConstObjectPtr<ObjectFolder> storedFolder(qint32 id)
{
    // Tested before the cast, because -1 would turn into 4294967295 and be looked up as an
    // ordinary id.
    if (id < 0)
        return {};
    return Archive::ConstObjectPtr<ObjectFolder>(Archive::getObject(ObjectFolder::locationArrayId, quint32(id)));
}

bool hasVideo(const Kiv::MediaMetaData &metaData)
{
    // The content is a set of bits, so one file can have both video and audio.
    return metaData.content & Kiv::MediaMetaData::Video;
}

bool hasAudio(const Kiv::MediaMetaData &metaData)
{
    return metaData.content & Kiv::MediaMetaData::Audio;
}

QString durationText(qint64 milliseconds)
{
    return formatClockDuration(int(milliseconds), 2, false, false);
}

} // namespace

MediaClipModel::MediaClipModel(MediaMetaDataProvider *provider,
                               std::unique_ptr<AbstractMediaClipModelProjectStrategy> strategy, QObject *parent)
    : ObjectFolderModel(0, parent),
      m_provider(provider),
      m_strategy(std::move(strategy)),
      m_audioIcon(libraryIcon("qnta:/icons/media_file_audio.svg")),
      m_videoIcon(libraryIcon("qnta:/icons/media_file_video.svg")),
      m_slotIcon(libraryIcon("qnta:/icons/media_file_slot.svg")),
      m_missingIcon(libraryIcon("qnta:/icons/media_file_missing.svg"))
{
    // The provider may be null; the model then works without metadata and thumbnails.
    if (m_provider)
        connect(m_provider, &MediaMetaDataProvider::metaDataChanged, this, &MediaClipModel::onMetaDataChanged);
    // A folder that went itself (renamed, deleted) is no longer watched by
    // the system; the refresh watches the nearest one above that is left.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString &folder) {
        if (!QFileInfo(folder).isDir()) {
            // The entry has to leave m_watchedFolders as well, or watchFolderOf() would take the
            // folder for watched and skip it once it exists again.
            m_watcher.removePath(folder);
            m_watchedFolders.erase(folder);
        }
        // A busy folder (a home folder above the media) changes often: one
        // look at the files serves a burst of changes.
        if (!m_refreshTimer.isActive())
            m_refreshTimer.start();
    });
    // The timer is not restarted while it runs, so a folder that changes without pause still gets
    // its refresh. Changes at 0, 50 and 190 ms lead to one look at 200 ms.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(refreshDelayMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &MediaClipModel::refreshFileExistence);
}

MediaClipModel::~MediaClipModel() = default;

int MediaClipModel::columnCount(const QModelIndex &parent) const
{
    // Rows have no children in this table, and Qt expects zero columns below a valid parent.
    return parent.isValid() ? 0 : columns;
}

QVariant MediaClipModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns)
        return {};
    return QCoreApplication::translate("QAbstractListModel", headerTexts[section]);
}

const MediaClipModel::ClipFile *MediaClipModel::clipFile(quint32 mediaClipId) const
{
    const auto found = m_clipFiles.find(mediaClipId);
    // The pointer leads into m_clipFiles, so it must not be kept across an erase or
    // clearItemCache().
    return found == m_clipFiles.end() ? nullptr : &found->second;
}

std::optional<Kiv::MediaMetaData> MediaClipModel::metaData(quint32 mediaClipId) const
{
    if (!m_provider)
        return std::nullopt;
    // Never waits: the answer for a clip not yet looked into comes through
    // metaDataChanged.
    return m_provider->getMetaData(mediaClipId, false);
}

std::optional<QIcon> MediaClipModel::thumbnail(quint32 mediaClipId) const
{
    // Only icons that were found are cached. A missing one is asked for again at the next call,
    // and onMetaDataChanged() drops a cached one that may be out of date.
    if (const auto found = m_thumbnails.find(mediaClipId); found != m_thumbnails.end())
        return found->second;
    if (!m_provider)
        return std::nullopt;
    std::optional<QIcon> icon = m_provider->getThumbnail(mediaClipId, false);
    if (icon)
        m_thumbnails.emplace(mediaClipId, *icon);
    return icon;
}

QStringList MediaClipModel::detailLines(const Kiv::MediaMetaData &metaData)
{
    // Video is tested first, so a film with sound is described by its picture and only a file
    // without video by its audio.
    if (hasVideo(metaData)) {
        QStringList lines{MediaMetaDataProvider::dimensionsText(metaData) + QStringLiteral(", ") + metaData.format};
        // A still picture reads as one frame of 40 ms at 25 fps.
        if (!(metaData.frameRate == 25.0 && metaData.duration == 40)) {
            // The division by 1000 turns the stored bitrate into Mbps: 12500 reads as "12.50
            // Mbps".
            lines << durationText(metaData.duration) + QStringLiteral(", ") +
                         QString::number(metaData.frameRate, 'f', 2) + QStringLiteral(" fps, ") +
                         QString::number(metaData.bitrate / 1000.0, 'f', 2) + QStringLiteral(" Mbps");
        }
        return lines;
    }
    if (hasAudio(metaData))
        return {metaData.format, durationText(metaData.duration)};
    return {};
}

QVariant MediaClipModel::data(const QModelIndex &index, int role) const
{
    if (!hasValidRow(index))
        return {};
    const Row &row = *rowAt(index.row());
    const bool clip = row.itemType == MediaClipItem;
    switch (role) {
    case Qt::DisplayRole:
        if (clip && index.column() > 0) {
            if (const auto meta = metaData(row.objectId)) {
                switch (index.column()) {
                case 1: return MediaMetaDataProvider::dimensionsText(*meta);
                case 2: return meta->frameRate;
                // Goes out as a number in seconds, not as text: 90500 ms gives 90.5.
                case 3: return double(meta->duration) / 1000.0;
                case 4: return meta->bitrate;
                case 5: return meta->format;
                default: break;
                }
            }
        }
        return row.name;
    case Qt::DecorationRole: {
        if (index.column() != 0)
            return {};
        if (!clip)
            return ObjectFolderModel::data(index, role);
        // The order of the tests decides the icon: a clip without a media file first, then a
        // missing file, then the thumbnail, and last a general icon by content. The provider is
        // therefore asked only about files that were there at the last look. Until it knows the
        // clip, the cell has no icon.
        const ClipFile *file = clipFile(row.objectId);
        if (!file)
            return {};
        if (file->noMediaFile)
            return m_slotIcon;
        if (!file->fileExists)
            return m_missingIcon;
        if (const auto icon = thumbnail(row.objectId))
            return *icon;
        if (const auto meta = metaData(row.objectId))
            return hasAudio(*meta) && !hasVideo(*meta) ? m_audioIcon : m_videoIcon;
        return {};
    }
    case MediaMissingRole: {
        if (!clip)
            return false;
        const ClipFile *file = clipFile(row.objectId);
        // A clip without a cached file state counts as missing too.
        return !file || !file->fileExists;
    }
    case FilePathRole: {
        if (!clip)
            return {};
        const ClipFile *file = clipFile(row.objectId);
        return file ? QVariant(file->path) : QVariant();
    }
    case DetailsRole: {
        if (!clip)
            return QStringList();
        const ClipFile *file = clipFile(row.objectId);
        if (!file || file->noMediaFile)
            return QStringList();
        // A clip whose file went says so where its details would be, with
        // the file it looks for; the provider is not asked, as it would look
        // for the file again on every paint.
        if (!file->fileExists)
            return QStringList{QCoreApplication::translate("QAbstractListModel", "Source media not found"),
                               QFileInfo(file->path).fileName()};
        const auto meta = metaData(row.objectId);
        return meta ? detailLines(*meta) : QStringList();
    }
    case Qt::ToolTipRole: {
        // Folders get a null file here and so fall through to the base class, together with clips
        // whose file is present or which name none.
        const ClipFile *file = clip ? clipFile(row.objectId) : nullptr;
        if (!file || file->noMediaFile || file->fileExists)
            return ObjectFolderModel::data(index, role);
        return QCoreApplication::translate("QAbstractListModel", "Source media not found: %1")
            .arg(QDir::toNativeSeparators(file->path));
    }
    default: return ObjectFolderModel::data(index, role);
    }
}

Qt::ItemFlags MediaClipModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = ObjectFolderModel::flags(index);
    // Only the name in column 0 can be edited; the other columns are read from the file.
    if (index.isValid() && index.column() > 0)
        flags &= ~Qt::ItemIsEditable;
    return flags;
}

bool MediaClipModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !hasValidRow(index))
        return false;
    // A copy, because a rename may change the rows while it runs and a reference into them could
    // then dangle.
    const Row row = *rowAt(index.row());
    try {
        if (row.itemType == MediaClipItem) {
            if (!storedClip(row.objectId))
                return false;
            return m_strategy->renameMediaClip(qint32(row.objectId), value.toString());
        }
        if (row.itemType == FolderItem) {
            // Without folder renaming in the strategy, the base class handles the edit.
            if (!m_strategy->canRenameFolders())
                return ObjectFolderModel::setData(index, value, role);
            if (!storedFolder(qint32(row.objectId)))
                return false;
            return m_strategy->renameFolder(qint32(row.objectId), value.toString());
        }
    } catch (const std::exception &error) {
        // An exception must not travel up into Qt's event handling; it is logged, and the edit
        // counts as refused.
        logLine(LogLevel::Warning, "Media library: renaming failed: %s", error.what());
    }
    return false;
}

QStringList MediaClipModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list"), QString::fromLatin1(MediaClipPayload::mimeType)};
}

void MediaClipModel::addFolderContents(MediaFolderContents &contents, qint32 folderId, int depth) const
{
    const auto folder = storedFolder(folderId);
    // The dragged folder is depth 0, so contents are read down to depth 256. A folder at depth 257
    // still appears in its parent with id and name, but empty.
    if (!folder || depth > maxFolderDepth)
        return;
    for (quint32 subfolderId : folder->subfolders) {
        MediaFolderContents child;
        child.folderId = qint32(subfolderId);
        // A subfolder whose record is gone is kept in the list without a name, and the call below
        // then adds nothing to it.
        if (const auto sub = storedFolder(qint32(subfolderId)))
            child.name = sub->getUserName();
        addFolderContents(child, qint32(subfolderId), depth + 1);
        contents.folders.push_back(std::move(child));
    }
    for (const Archive::ObjectTag &item : folder->items) {
        // Folders can hold items of other arrays; these are left out of the payload.
        if (item.arrayId != MediaClipItem)
            continue;
        const auto clip = storedClip(item.objectId);
        if (!clip)
            continue;
        contents.clips.push_back({clip->getName(), clipFilePath(*clip), qint32(item.objectId)});
    }
    // The counts are set from the lists after both loops, so skipped items are not counted.
    contents.folderCount = qint32(contents.folders.size());
    contents.clipCount = qint32(contents.clips.size());
}

QMimeData *MediaClipModel::mimeData(const QModelIndexList &indexes) const
{
    MediaFolderContents outer;
    // The dragged items need not share a folder, so they are gathered in an unnamed outer one that
    // carries the root's id.
    outer.folderId = rootFolderId();
    try {
        for (const QModelIndex &index : indexes) {
            // A selected row can supply one index for each column; taking column 0 alone keeps an
            // item from being added several times.
            if (index.column() != 0 || !hasValidRow(index))
                continue;
            const Row &row = *rowAt(index.row());
            if (row.itemType == MediaClipItem) {
                const auto clip = storedClip(row.objectId);
                if (!clip)
                    continue;
                outer.clips.push_back({clip->getName(), clipFilePath(*clip), qint32(row.objectId)});
            } else if (row.itemType == FolderItem) {
                const auto folder = storedFolder(qint32(row.objectId));
                if (!folder)
                    continue;
                MediaFolderContents record;
                record.name = folder->getUserName();
                record.folderId = qint32(row.objectId);
                // A folder takes its whole tree along, read at the time of the drag, so a later
                // paste does not depend on the selection.
                addFolderContents(record, qint32(row.objectId), 0);
                outer.folders.push_back(std::move(record));
            }
        }
    } catch (const std::exception &error) {
        logLine(LogLevel::Warning, "Media library: reading the dragged items failed: %s", error.what());
        // A failure gives up the whole drag rather than handing out part of the selection.
        return nullptr;
    }
    // If no clip or folder could be read, the base class gets to build the data.
    if (outer.folders.empty() && outer.clips.empty())
        return ObjectFolderModel::mimeData(indexes);
    outer.folderCount = qint32(outer.folders.size());
    outer.clipCount = qint32(outer.clips.size());
    auto *data = new QMimeData;
    // The clipboard id goes in with the contents, so that dropIntoFolder() can tell the model's
    // own items from those of another source.
    data->setData(QString::fromLatin1(MediaClipPayload::mimeType),
                  MediaClipPayload::write(m_strategy->getClipboardId(), outer));
    // The preset format names exactly one clip, so it is added only when a single clip and no
    // folder is dragged.
    if (outer.folders.empty() && outer.clips.size() == 1) {
        data->setData(QString::fromLatin1(MediaClipPayload::presetMimeType),
                      MediaClipPayload::writePresetType(qint32(MediaClipItem), outer.clips.front().clipId));
    }
    return data;
}

bool MediaClipModel::dropIntoFolder(const QMimeData *data, qint32 folderId, int row, Qt::DropAction action)
{
    if (!data)
        return false;
    // A file list is looked at first and settles the drop: if it names no local file, the drop is
    // refused even when a library payload is there too.
    if (data->hasFormat(QStringLiteral("text/uri-list"))) {
        const QString text = QString::fromUtf8(data->data(QStringLiteral("text/uri-list")));
        QStringList paths;
        // Entries of a URI list are separated by CR LF; the empty part after the last one is
        // skipped.
        for (const QString &part : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QUrl url(part, QUrl::TolerantMode);
            // Web addresses and other URLs that are not files are passed over, while the local
            // files beside them are still imported.
            if (url.isLocalFile())
                paths << url.toLocalFile();
        }
        if (paths.isEmpty())
            return false;
        return m_strategy->importFiles(paths, folderId, row);
    }
    if (!data->hasFormat(QString::fromLatin1(MediaClipPayload::mimeType)))
        return false;
    const auto payload = MediaClipPayload::read(data->data(QString::fromLatin1(MediaClipPayload::mimeType)));
    if (!payload)
        return false;
    if (action == Qt::MoveAction) {
        // The ids of a payload from another running copy (or an earlier
        // activation) name other records: those items are copied, never
        // moved, so that no unrelated local clip is moved in their place.
        if (payload->clipboardId == m_strategy->getClipboardId() && !payload->clipboardId.isNull())
            return m_strategy->moveContents(payload->contents, folderId);
        return m_strategy->pasteContents(payload->contents, folderId, row);
    }
    if (action == Qt::CopyAction)
        return m_strategy->pasteContents(payload->contents, folderId, row);
    return false;
}

MediaClipModel::Row MediaClipModel::makeItemRow(const Archive::ObjectTag &item, qint32 parentFolder)
{
    // The file state is filled before the row is returned, so it is there when the row is first
    // painted.
    if (const auto clip = storedClip(item.objectId))
        updateClipFile(item.objectId, *clip);
    return Row{MediaClipItem, item.objectId, parentFolder, m_strategy->getMediaClipName(qint32(item.objectId))};
}

// The resource manager knows a file by its content, under the path it first
// saw it at: clips of other files with the same bytes share that key (and
// the media built from it). Each clip's own path is the file it names; a
// clip stored without one has only the key's.
QString MediaClipModel::clipFilePath(const MediaClip &clip) const
{
    if (!clip.getSourcePath().isEmpty())
        return clip.getSourcePath();
    return clip.getSourceResourceKey().isNull() ? QString() : m_strategy->getResourcePath(clip.getSourceResourceKey());
}

void MediaClipModel::updateClipFile(quint32 mediaClipId, const MediaClip &clip)
{
    ClipFile file;
    file.resourceKey = clip.getSourceResourceKey();
    // The resource key alone decides this. A clip with a null key gets no path and no watch, even
    // if its record has a source path.
    file.noMediaFile = file.resourceKey.isNull();
    if (!file.noMediaFile) {
        file.path = clipFilePath(clip);
        // An empty path is tested separately, so a clip whose file cannot be named counts as
        // missing.
        file.fileExists = !file.path.isEmpty() && QFileInfo::exists(file.path);
        watchFolderOf(file.path);
    }
    m_clipFiles[mediaClipId] = file;
}

void MediaClipModel::watchFolderOf(const QString &path)
{
    if (path.isEmpty())
        return;
    QFileInfo folder(QFileInfo(path).absolutePath());
    // Climbs to the nearest folder that exists. If /media/show/a.mp4 is wanted and "show" is gone,
    // the walk stops at /media, and the loop below watches /media and the root. The isRoot() test
    // ends the walk when even the root is absent, such as a drive that was removed.
    while (!folder.isDir() && !folder.isRoot())
        folder.setFile(folder.absolutePath());
    // A folder's own renaming is seen only from the folder above it, so that
    // one is watched too; changes further up are seen when the library next
    // comes into view.
    const QString folderPath = folder.absoluteFilePath();
    for (const QString &watched : {folderPath, QFileInfo(folderPath).absolutePath()}) {
        // Many clips share a folder, so the set saves adding a watch for each of them. It also
        // covers the root, whose parent is the root itself.
        if (m_watchedFolders.count(watched) != 0 || !QFileInfo(watched).isDir())
            continue;
        // Without a watch (the system's limit reached) the files are still
        // looked at whenever the library comes into view; the folder is not
        // tried again for each of its clips.
        m_watchedFolders.insert(watched);
        if (!m_watcher.addPath(watched))
            logLine(LogLevel::Notice, "Media library: cannot watch %s for its media files", qUtf8Printable(watched));
    }
}

void MediaClipModel::clearItemCache()
{
    m_clipFiles.clear();
    m_thumbnails.clear();
    if (!m_watchedFolders.empty())
        m_watcher.removePaths(m_watcher.directories());
    // Must be emptied together with the watcher: watchFolderOf() skips folders listed here, and
    // they would stay unwatched after a reload.
    m_watchedFolders.clear();
}

void MediaClipModel::refreshFileExistence()
{
    for (auto &[id, file] : m_clipFiles) {
        if (file.noMediaFile)
            continue;
        const bool exists = !file.path.isEmpty() && QFileInfo::exists(file.path);
        // Only a change is passed on, so a refresh that finds everything as before causes no
        // repainting.
        if (exists == file.fileExists)
            continue;
        file.fileExists = exists;
        // The folder may have gone with the file, so the nearest one left is watched in order to
        // notice its return.
        if (!exists)
            watchFolderOf(file.path);
        const int row = rowOf(MediaClipItem, id);
        // A clip can have a file state without a row; the signal after this is sent in both cases.
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, columns - 1));
        emit clipFileExistenceChanged(id, exists);
    }
}

void MediaClipModel::onMediaClipArrayChanged(const Archive::ArrayChangeSignal &signal)
{
    if (!signal.changes)
        return;
    for (const Archive::ArrayObjectChange &change : *signal.changes) {
        const Archive::ConstObjectPtr<MediaClip> oldClip(change.oldObject);
        const Archive::ConstObjectPtr<MediaClip> newClip(change.newObject);
        // The guard sits inside the loop, so one change that fails is logged and those after it
        // are still followed.
        try {
            if (!oldClip && newClip) {
                const quint32 id = newClip->getObjectId();
                // Comes before appendRow(), because a view may ask for the icon as soon as the row
                // is inserted.
                updateClipFile(id, *newClip);
                appendRow(Row{MediaClipItem, id, m_strategy->getMediaClipFolder(qint32(id)),
                              m_strategy->getMediaClipName(qint32(id))});
            } else if (oldClip && !newClip) {
                const quint32 id = oldClip->getObjectId();
                // The row goes first and the caches after it, so no visible row is left without
                // its file state.
                removeRowAt(rowOf(MediaClipItem, id));
                m_clipFiles.erase(id);
                m_thumbnails.erase(id);
            } else if (oldClip && newClip) {
                const quint32 id = newClip->getObjectId();
                const int row = rowOf(MediaClipItem, id);
                bool changed = false;
                // A clip that is unnamed before and after counts as renamed when its source path
                // changes, and its shown name is fetched again. For a named clip a new path leaves
                // the name alone.
                if (oldClip->getName() != newClip->getName() ||
                    (oldClip->getName().isEmpty() && newClip->getName().isEmpty() &&
                     oldClip->getSourcePath() != newClip->getSourcePath())) {
                    if (row >= 0)
                        updateRow(row, m_strategy->getMediaClipName(qint32(id)), rowAt(row)->parentFolder);
                    changed = true;
                }
                // Key and path are compared separately, since clips with the same content share a
                // key: pointing a clip at another copy of its file changes only the path. The old
                // thumbnail is dropped in either case.
                if (oldClip->getSourceResourceKey() != newClip->getSourceResourceKey() ||
                    oldClip->getSourcePath() != newClip->getSourcePath()) {
                    updateClipFile(id, *newClip);
                    m_thumbnails.erase(id);
                    changed = true;
                }
                if (changed && row >= 0)
                    emit dataChanged(index(row, 0), index(row, 0));
            }
        } catch (const std::exception &error) {
            logLine(LogLevel::Warning, "Media library: following a media clip change failed: %s", error.what());
        }
    }
}

void MediaClipModel::onMetaDataChanged(quint32 mediaClipId)
{
    // Dropped before dataChanged is sent; otherwise the repaint would take the old picture from
    // the cache.
    m_thumbnails.erase(mediaClipId);
    const int row = rowOf(MediaClipItem, mediaClipId);
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, columns - 1));
}
