/*
 * Creates, deletes and renames media library folders as commands that can be undone and redone.
 * What a run needs is checked or gathered from the stored state beforehand; the first run, told by
 * state() being NotRun, does the one-time work and later runs replay what the command kept. The
 * delete collects its folders and items in the constructor, takes them out in a fixed order and
 * swaps the clip ids in the playlists, and its undo puts the records back and swaps again. Events
 * go out after the first run only.
 */
#include "edit_commands/object_folder_commands.h"

#include "edit_commands/edit_access.h"
#include "edit_commands/media_clip_commands.h"
#include "edit_commands/object_created_event.h"
#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "kiv/media_resource.h"
#include "kiv/operations/capacity_checks.h"
#include "kiv/operations/edited_record.h"
#include "kiv/operations/media_command_event.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "kiv/usage_records.h"
#include "kiv/usage_tracker.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"

#include <QCoreApplication>

#include <algorithm>
#include <stdexcept>
#include <utility>

using Forvane::MediaClip;
using Forvane::ObjectFolder;

namespace {

constexpr quint32 folderArrayId = ObjectFolder::locationArrayId;

QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// A negative id gives an empty handle before the cast can turn it into a huge unsigned one: -1
// would become 4294967295.
Archive::ConstObjectPtr<ObjectFolder> storedFolder(qint32 folderId)
{
    if (folderId < 0)
        return {};
    return Archive::ConstObjectPtr<ObjectFolder>(Archive::getObject(folderArrayId, quint32(folderId)));
}

bool isStoredClip(quint32 clipId)
{
    return Archive::ConstObjectPtr<MediaClip>(Archive::getObject(MediaClip::locationArrayId, clipId)).get() != nullptr;
}

// Deleting removes the deepest folders first, so each folder goes in before
// the first listed folder that holds it: whatever order the selection
// names them in, no folder is taken out while a folder inside it is still
// there.
void insertBeforeAncestors(std::vector<quint32> &order, quint32 folderId)
{
    // With folder 5 inside 2 and 2 inside 1, adding 2, 1 and 5 in that order gives 2, then 2 1,
    // then 5 2 1. A folder that no listed one holds goes to the end.
    const auto firstHolder = std::find_if(order.begin(), order.end(), [folderId](quint32 listed) {
        // A damaged tree whose parent chain runs in a circle holds no
        // order to keep; the folders are still deleted one by one.
        try {
            return ObjectFolder::isInside(folderArrayId, listed, folderId);
        } catch (const std::runtime_error &error) {
            logString(LogLevel::Warning,
                      QStringLiteral("Media library folder %1: %2").arg(folderId).arg(QString::fromUtf8(error.what())));
            return false;
        }
    });
    order.insert(firstHolder, folderId);
}

// Takes ownership of the event: Qt's queue gets it, or it is deleted here when no application
// exists.
void post(QEvent *event)
{
    if (QCoreApplication *application = QCoreApplication::instance()) {
        QCoreApplication::postEvent(application, event);
        return;
    }
    logString(LogLevel::Warning, QStringLiteral("No application to tell of a media library edit"));
    delete event;
}

} // namespace

// --- Create -----------------------------------------------------------------

CreateObjectFolderCommand::CreateObjectFolderCommand(qint32 parentFolderId, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "New Folder")), parent),
      m_folder(parentFolderId < 0 ? Archive::noObjectId : quint32(parentFolderId))
{
    setAccessArea(EditAccess::MediaLibraryArea);
}

// Until the first run m_folder carries only the parent id given to the constructor, and a negative
// one was stored there as noObjectId. The parent must exist in the stored state and there must be
// room for one more folder.
bool CreateObjectFolderCommand::precheck()
{
    const quint32 parentId = m_folder.getParentId();
    if (parentId == Archive::noObjectId || !storedFolder(qint32(parentId))) {
        logString(LogLevel::Warning,
                  QStringLiteral("%1 refused: the parent folder is not in the location").arg(text()));
        return false;
    }
    return KivOperations::checkFolderCapacity(1);
}

qint32 CreateObjectFolderCommand::folderId() const
{
    const quint32 id = m_folder.getFolderId();
    return id == Archive::noObjectId ? -1 : qint32(id);
}

void CreateObjectFolderCommand::doArchiveEdit()
{
    // Only the first run makes a new folder, and it leaves the new id in m_folder. A redo puts
    // back the folder that undo removed, so later commands that name its id still find it.
    if (state() == NotRun)
        KivOperations::createObjectFolder(m_folder);
    else
        m_folder.restore();
}

void CreateObjectFolderCommand::undoArchiveEdit()
{
    m_folder.remove();
}

void CreateObjectFolderCommand::afterEdit()
{
    if (state() != NotRun)
        return;
    const quint32 id = m_folder.getFolderId();
    // The set needs one bit more than the id: id 6 takes 7 bits, with bit 6 set.
    BitSet ids(std::size_t(id) + 1);
    ids.set(id);
    postObjectCreated(folderArrayId, std::move(ids));
    postMediaCommandEvent();
}

// --- Delete -----------------------------------------------------------------

DeleteObjectFolderCommand::DeleteObjectFolderCommand(const std::set<Archive::ObjectTag> &selection,
                                                     QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Delete Folder")), parent)
{
    setAccessArea(EditAccess::MediaLibraryArea);
    // Shared by the whole walk, so that a folder reached from two selected tags is still collected
    // once.
    std::set<quint32> seen;
    for (const Archive::ObjectTag &tag : selection) {
        if (tag.databaseId != 0)
            continue;
        if (tag.arrayId == folderArrayId)
            collectFolder(tag.objectId, seen);
        else
            collectItem(tag);
    }
}

DeleteObjectFolderCommand::~DeleteObjectFolderCommand() = default;

// Adds the folder, then everything below it, by calling itself for each subfolder. The folder is
// marked in seen before its children are visited, which also ends the walk in a tree whose
// subfolders lead back to it. Selecting folder 3 with subfolder 7 leaves m_folderOrder as 7, 3.
void DeleteObjectFolderCommand::collectFolder(quint32 folderId, std::set<quint32> &seen)
{
    // A folder met twice (selected along with a folder that holds it, or
    // named twice by a damaged tree) is deleted once.
    if (!seen.insert(folderId).second)
        return;
    const auto folder = storedFolder(qint32(folderId));
    if (!folder)
        return;
    // The media library's root holds everything else; it is never deleted.
    if (folder->parentId == Archive::noObjectId) {
        logString(LogLevel::Warning, QStringLiteral("%1: the root folder %2 stays").arg(text()).arg(folderId));
        return;
    }
    // The order and the undo map get their entries together, so each id in m_folderOrder has undo
    // data and the at() calls in the runs find it.
    insertBeforeAncestors(m_folderOrder, folderId);
    m_folderUndo.emplace(folderId, KivOperations::FolderUndoData::forFolder(folderId));
    for (quint32 subfolderId : folder->subfolders)
        collectFolder(subfolderId, seen);
    for (const Archive::ObjectTag &item : folder->items)
        collectItem(item);
}

void DeleteObjectFolderCommand::collectItem(const Archive::ObjectTag &item)
{
    // A clip selected on its own and also held by a selected folder arrives here twice; the second
    // time it is passed over.
    if (item.databaseId != 0 || m_itemUndo.count(item))
        return;
    if (item.arrayId == MediaClip::locationArrayId && !isStoredClip(item.objectId))
        return;
    // An item for which no undo data can be made is left out of the delete.
    std::unique_ptr<KivOperations::MediaClipUndoData> undoData = KivOperations::makeUndoData(item);
    if (!undoData)
        return;
    if (Kiv::UsageTracker::isMediaClipUsed(item.objectId))
        m_itemsInUse = true;
    m_itemUndo.emplace(item, std::move(undoData));
}

// An empty collection is refused without a message. The question comes up only when m_itemsInUse
// was set while collecting, and any answer but Ok leaves everything as it is.
bool DeleteObjectFolderCommand::precheck()
{
    if (m_folderUndo.empty() && m_itemUndo.empty())
        return false;
    if (!m_itemsInUse)
        return true;
    const Talvik::PromptButton answer =
        Talvik::ask(translated(QT_TRANSLATE_NOOP("QObject", "Items are in use")),
                    translated(QT_TRANSLATE_NOOP("QObject", "Some of the selected items are used in this location.")),
                    Talvik::PromptButton::Ok | Talvik::PromptButton::Cancel, Talvik::PromptButton::Ok,
                    translated(QT_TRANSLATE_NOOP("QObject", "Do you wish to delete these items?")));
    return answer == Talvik::PromptButton::Ok;
}

// Takes out the clips, then the folders from the deepest up, then the media resources, and last
// the playlists' references. The first run also records which resources and playlists are
// affected; a redo works from those lists and does not search again.
void DeleteObjectFolderCommand::doArchiveEdit()
{
    const bool firstRun = state() == NotRun;
    if (firstRun) {
        m_deletedClips = BitSet(std::size_t(Archive::getArrayCapacity(MediaClip::locationArrayId)));
        m_removedResources.clear();
        m_playlistEdits.clear();
    }

    for (auto &[tag, undoData] : m_itemUndo) {
        if (tag.arrayId != MediaClip::locationArrayId)
            continue;
        if (firstRun) {
            // The clip's resources are looked up before the clip is removed, and only noted here;
            // they are removed after the folders.
            const auto resourceUsage = Archive::ConstObjectPtr<Kiv::MediaResourceUsage>(
                Archive::getCurrentObject(Kiv::MediaResourceUsage::arrayId, Kiv::MediaResourceUsage::objectId));
            if (resourceUsage) {
                for (quint32 resourceId : resourceUsage->getResourceIdsForMediaClip(tag.objectId))
                    m_removedResources.emplace_back(resourceId);
            }
            // The set starts at the array's capacity and grows if an id lies beyond it, so that
            // set() stays within range.
            if (tag.objectId >= m_deletedClips.size())
                m_deletedClips.resize(std::size_t(tag.objectId) + 1);
            m_deletedClips.set(tag.objectId);
        }
        undoData->removeClip();
    }
    for (quint32 folderId : m_folderOrder)
        m_folderUndo.at(folderId).remove();
    for (KivOperations::MediaResourceUndoData &resource : m_removedResources)
        resource.removeResource();

    // Each playlist gets one entry with an empty action map, which exchangePlaylistClips fills. If
    // playlist 2 plays the deleted clips 4 and 9, try_emplace adds it for 4 and changes nothing
    // for 9.
    if (firstRun) {
        const auto &clipUsage = KivOperations::editedRecord<Kiv::MediaClipUsage>();
        for (const std::size_t clipId : BitVector::setBits(m_deletedClips)) {
            for (quint32 userId : clipUsage.getUsers(quint32(clipId)))
                m_playlistEdits.try_emplace(userId);
        }
    }
    exchangePlaylistClips();
}

// Swaps the clip id of each recorded action with the one in the map, so the same code serves run,
// undo and redo. For an action playing clip 12, the first run gives it noObjectId and keeps 12;
// undo gives 12 back and keeps noObjectId; redo clears it again.
void DeleteObjectFolderCommand::exchangePlaylistClips()
{
    const bool firstRun = state() == NotRun;
    // Opened for editing at the first action that changes and used for the rest, so a run that
    // changes no action leaves the use counts alone.
    Kiv::MediaClipUsage *clipUsage = nullptr;
    for (auto entry = m_playlistEdits.begin(); entry != m_playlistEdits.end();) {
        const quint32 playlistId = entry->first;
        // An id that is no playlist in the current state loses its entry for good. erase gives the
        // next position, which is why the loop header does not advance.
        if (!Archive::getCurrentObject(Kiv::Playlist::arrayId, playlistId).as<Kiv::Playlist>()) {
            entry = m_playlistEdits.erase(entry);
            continue;
        }
        auto &playlist = KivOperations::editedRecord<Kiv::Playlist>(Kiv::Playlist::arrayId, playlistId);
        std::map<quint32, quint32> &actions = entry->second;
        // Only the first run searches the three sections for actions that play a deleted clip. It
        // has to, as afterEdit hands m_deletedClips away afterwards.
        if (firstRun && actions.empty()) {
            KivOperations::MediaVisitor visitor([this, &actions](quint32 actionId, quint32 clipId) {
                if (clipId < m_deletedClips.size() && m_deletedClips.test(clipId))
                    actions[actionId] = Archive::noObjectId;
            });
            for (const qint32 section : {Kiv::Playlist::Start, Kiv::Playlist::Main, Kiv::Playlist::End})
                playlist.accept(section, visitor);
        }
        for (auto &[actionId, heldClipId] : actions) {
            // An action that is gone or plays no media is skipped, and its map entry stays as it
            // was.
            auto *action = dynamic_cast<Kiv::MediaPlayAction *>(playlist.getPlayAction(actionId));
            if (!action)
                continue;
            const quint32 previous = action->getMediaClipId();
            action->setMediaClipId(heldClipId);
            // The use counts follow the actions, so that they stay what a
            // rebuild from the playlists would give.
            if (!clipUsage)
                clipUsage = &KivOperations::editedRecord<Kiv::MediaClipUsage>();
            // noObjectId stands for no clip and is not counted, so clearing an action only takes a
            // use away and undo only adds one.
            if (previous != Archive::noObjectId)
                Kiv::UsageTracker::adjustUsageCount(*clipUsage, playlistId, previous, false);
            if (heldClipId != Archive::noObjectId)
                Kiv::UsageTracker::adjustUsageCount(*clipUsage, playlistId, heldClipId, true);
            heldClipId = previous;
        }
        ++entry;
    }
}

// Folders come back in reverse order, each holder before what it holds: 7, 3 is restored as 3,
// then 7. The playlists are last, when the clips they are to name again exist.
void DeleteObjectFolderCommand::undoArchiveEdit()
{
    for (auto it = m_folderOrder.rbegin(); it != m_folderOrder.rend(); ++it)
        m_folderUndo.at(*it).restore();
    for (auto it = m_itemUndo.rbegin(); it != m_itemUndo.rend(); ++it) {
        if (it->first.arrayId == MediaClip::locationArrayId)
            it->second->restoreClip();
    }
    for (KivOperations::MediaResourceUndoData &resource : m_removedResources)
        resource.restoreResource();
    exchangePlaylistClips();
}

void DeleteObjectFolderCommand::afterEdit()
{
    if (state() != NotRun)
        return;
    // The event takes the set of deleted clips and leaves an empty one, which no later run reads.
    post(new KivOperations::MediaCommandEvent(std::exchange(m_deletedClips, BitSet())));
}

// --- Rename -----------------------------------------------------------------

RenameObjectFolderCommand::RenameObjectFolderCommand(qint32 folderId, const QString &name, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Set Object Folder Name")), parent),
      m_folderId(folderId),
      m_name(name)
{
    setAccessArea(EditAccess::MediaLibraryArea);
}

// A missing folder is refused with a log line, an unchanged name silently, so no undo step appears
// for it. The lookup also stops a negative id before exchange casts it to unsigned.
bool RenameObjectFolderCommand::precheck()
{
    const auto folder = storedFolder(m_folderId);
    if (!folder) {
        logString(LogLevel::Warning,
                  QStringLiteral("%1 refused: folder %2 is not in the location").arg(text()).arg(m_folderId));
        return false;
    }
    // Compared as the folder would store it.
    ObjectFolder renamed;
    renamed.setName(m_name);
    return folder->getUserName() != renamed.getUserName();
}

// Swaps the stored name with m_name. Renaming A to B leaves A in m_name, so undo writes A and
// keeps B for the redo. The old name must be read before setName overwrites it.
void RenameObjectFolderCommand::exchange()
{
    auto &folder = KivOperations::editedRecord<ObjectFolder>(folderArrayId, quint32(m_folderId));
    QString previous = folder.getUserName();
    folder.setName(m_name);
    m_name = std::move(previous);
}

void RenameObjectFolderCommand::doArchiveEdit()
{
    exchange();
}

void RenameObjectFolderCommand::undoArchiveEdit()
{
    exchange();
}

void RenameObjectFolderCommand::afterEdit()
{
    if (state() == NotRun)
        postMediaCommandEvent();
}
