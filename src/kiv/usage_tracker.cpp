/*
 * Builds the usage indexes of a location from its archive records and serves them to the rest of
 * the program. Activation runs the rebuild steps inside one transaction, walking projects, clips,
 * folders, panoramas, playlists, events, media resources and users. After that, callers report
 * each change through the functions here, which write through editedRecord, while queries read the
 * stored record. The steps share records, so their order matters: use counts are cleared before
 * the playlists are walked, and the events come after the playlist record was emptied.
 */
#include "kiv/usage_tracker.h"

#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "kiv/media_resource.h"
#include "kiv/operations/edited_record.h"
#include "kiv/panorama.h"
#include "kiv/playlist.h"
#include "kiv/project_database_source.h"
#include "kiv/project_revision.h"
#include "kiv/usage_records.h"
#include "kiv/user.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"

#include <QCoreApplication>

#include <algorithm>
#include <exception>

using Forvane::IdAllocator;
using Forvane::MediaClip;
using Forvane::ObjectFolder;

namespace Kiv::UsageTracker {

namespace {

using KivOperations::editedRecord;

// Turns an empty pointer into a FindError that carries the record's ids, so the readers below can
// dereference the result without a check of their own.
template<class T>
Archive::ConstObjectPtr<T> usageRecordFrom(const Archive::ObjectPtr &handle)
{
    Archive::ConstObjectPtr<T> record(handle);
    if (!record)
        throw Archive::archive_exception(Archive::Error::FindError, T::objectId, T::arrayId);
    return record;
}

template<class T>
Archive::ConstObjectPtr<T> committedUsageRecord()
{
    return usageRecordFrom<T>(Archive::getObject(T::arrayId, T::objectId));
}

// Fetches through getCurrentObject instead of getObject. The folder lookup is its one caller; the
// other queries use committedUsageRecord.
template<class T>
Archive::ConstObjectPtr<T> currentUsageRecord()
{
    return usageRecordFrom<T>(Archive::getCurrentObject(T::arrayId, T::objectId));
}

bool isPlaylistNumberKind(quint32 kind)
{
    return kind == playlistNumberKind;
}

// The records are walked without being changed, but the playlist walk hands
// out writable actions.
void visitPlaylistSection(const Playlist &playlist, qint32 section, PlaylistVisitor &visitor)
{
    const_cast<Playlist &>(playlist).accept(section, visitor);
}

void rebuildProjectUsage()
{
    ProjectUsage &usage = editedRecord<ProjectUsage>();
    // Emptied first because addProject does not overwrite: an entry left from before would win
    // over the new one. When two projects carry the same address, the one walked first keeps it.
    usage.clear();
    for (Archive::ArrayIterator<Project> it(Archive::getArray(Project::arrayId)); it.advance();)
        addProject(*it);
}

// One past the highest number that the array's records carry; 1 for an
// empty array.
template<class T>
quint32 numberAfterHighest(quint32 arrayId)
{
    // Gaps are not refilled: records numbered 3, 7 and 5 give 8.
    quint32 highest = 0;
    for (Archive::ArrayIterator<T> it(Archive::getArray(arrayId)); it.advance();)
        highest = std::max(highest, quint32(it->getNumber()));
    return highest + 1;
}

void rebuildMediaClipNumber(MediaClipUsage &usage)
{
    usage.setNextMediaClipNumber(numberAfterHighest<MediaClip>(MediaClip::locationArrayId));
}

void rebuildObjectFolders()
{
    ObjectFolderUsage &usage = editedRecord<ObjectFolderUsage>();
    usage.clear();
    for (Archive::ArrayIterator<ObjectFolder> it(Archive::getArray(ObjectFolder::locationArrayId)); it.advance();) {
        for (const Archive::ObjectTag &item : it->items) {
            // Folders can list objects of other arrays too, so the array id is checked. If two
            // folders list the same clip, the one walked later wins, as setFolder replaces.
            if (item.arrayId == MediaClip::locationArrayId)
                usage.setFolder(item.objectId, it.objectId());
        }
    }
}

void rebuildPanoramaNumber()
{
    editedRecord<PanoramaUsage>().setNextPanoramaNumber(numberAfterHighest<Panorama>(Panorama::arrayId));
}

// Fills two records in one walk: the playlist record with the numbers in use, and the caller's
// clip record with one count for each action that has a clip. The clip counts must have been
// cleared by the caller, as this adds to them.
void rebuildPlaylists(MediaClipUsage &clipUsage)
{
    PlaylistUsage &usage = editedRecord<PlaylistUsage>();
    usage.clear();
    quint32 visitedPlaylistId = Archive::noObjectId;
    // The visitor reports an action and its clip but not the playlist, so the callback reads the
    // playlist id from a variable captured by reference, which the loop below updates.
    KivOperations::MediaVisitor visitor([&clipUsage, &visitedPlaylistId](quint32, quint32 mediaClipId) {
        if (mediaClipId != Archive::noObjectId)
            adjustUsageCount(clipUsage, visitedPlaylistId, mediaClipId, true);
    });
    for (Archive::ArrayIterator<Playlist> it(Archive::getArray(Playlist::arrayId)); it.advance();) {
        // Playlist numbers start at 1, so 0 takes no place in the allocator. Passing false leaves
        // the allocator's hint where it is.
        if (it->getNumber() != 0)
            usage.getNumberAllocator().markUsed(it->getNumber(), false);
        // Must be set before the sections are visited, or their clips would be counted for the
        // previous playlist.
        visitedPlaylistId = it.objectId();
        for (qint32 section : {Playlist::Start, Playlist::Main, Playlist::End})
            visitPlaylistSection(*it, section, visitor);
    }
}

// Clears nothing itself and relies on rebuildPlaylists having emptied the event sets earlier in
// the same run.
void rebuildEventUsage()
{
    for (Archive::ArrayIterator<Scheduling::Event> it(Archive::getArray(Scheduling::Event::arrayId)); it.advance();) {
        // A data object id of -1 means the event refers to no object; it has to be tested before
        // the cast to unsigned.
        if (it->getDataObjectId() != -1)
            setPlaylistEventUsage(quint32(it->getDataObjectId()), it.objectId(), true);
    }
}

void rebuildMediaResourceUsage()
{
    MediaResourceUsage &usage = editedRecord<MediaResourceUsage>();
    usage.clear();
    for (Archive::ArrayIterator<MediaResource> it(Archive::getArray(MediaResource::arrayId)); it.advance();)
        usage.addUser(it->getKey(), it.objectId(), it->getMediaClipId());
}

void rebuildUserNumber()
{
    editedRecord<UserUsage>().setNextUserNumber(numberAfterHighest<User>(User::arrayId));
}

// Writes the full exception text to the log, then shows a dialog. The cast gives null for
// exceptions from outside the archive, and their own text is shown instead.
void reportFailedRebuild(const std::exception &error)
{
    logLine(LogLevel::Error, "Usage tracking: the rebuild of the location's usage indexes failed: %s", error.what());
    // The archive's own text carries internal ids; people get its reason.
    const auto *archiveError = dynamic_cast<const Archive::archive_exception *>(&error);
    Talvik::showError(QCoreApplication::translate("QObject", "Error"),
                      QCoreApplication::translate("QObject",
                                                  "The location's record of which playlists use which media clips, "
                                                  "and of the playlist numbers in use, could not be built. Media "
                                                  "clips may appear unused and playlist numbers may be given twice."),
                      archiveError ? archiveError->reason() : QString::fromLocal8Bit(error.what()));
}

} // namespace

// Makes the rebuild all or nothing: an exception in one step skips the commit, so the steps before
// it are dropped as well. The dialog appears after the transaction object is gone, and the caller
// gets false instead of the exception.
bool activateProject()
{
    try {
        Archive::EditTransaction transaction;
        activateProjectInternal();
        transaction.commit();
        return true;
    } catch (const std::exception &error) {
        // The transaction is rolled back by now; the indexes stay as the
        // location was opened with them, which is empty.
        reportFailedRebuild(error);
        return false;
    }
}

// Runs the steps without a transaction or error handling of its own: activateProject supplies
// both, and another caller has to deal with exceptions itself.
void activateProjectInternal()
{
    rebuildProjectUsage();
    MediaClipUsage &clipUsage = editedRecord<MediaClipUsage>();
    rebuildMediaClipNumber(clipUsage);
    rebuildObjectFolders();
    rebuildPanoramaNumber();
    // Has to come before rebuildPlaylists, which adds to the counts; otherwise a second activation
    // would count each use again.
    clipUsage.clearUseCounts();
    rebuildPlaylists(clipUsage);
    rebuildEventUsage();
    rebuildMediaResourceUsage();
    rebuildUserNumber();
}

void deactivateProject()
{
}

void addProject(const Project &project)
{
    ProjectUsage &usage = editedRecord<ProjectUsage>();
    // The result is ignored: a project that is already entered keeps its earlier database id. To
    // refresh it, call removeProject first.
    usage.addProjectDatabase(project.getObjectId(), databaseIdForProject(project.getProjectUuid()));
    for (const auto &[key, address] : project.getControllerAddresses())
        usage.addControllerAddress(project.getObjectId(), key, address);
}

void removeProject(const Project &project)
{
    ProjectUsage &usage = editedRecord<ProjectUsage>();
    usage.removeProjectDatabase(project.getObjectId());
    // Only the project's own entries go: an address of the project's map
    // that another project's controller holds in the index stays with it.
    usage.removeControllerAddresses(project.getObjectId());
}

void addControllerAddress(quint32 projectId, const std::pair<quint32, quint32> &controllerKey, const QString &address)
{
    // Returns before editedRecord, so an empty address does not open the record for editing.
    if (address.isEmpty())
        return;
    editedRecord<ProjectUsage>().addControllerAddress(projectId, controllerKey, address);
}

// Removes the entry whichever project's controller holds it, as no owner is compared.
void removeControllerAddress(const QString &address)
{
    if (address.isEmpty())
        return;
    editedRecord<ProjectUsage>().removeControllerAddress(address);
}

quint32 getProjectForDatabase(qint32 databaseId)
{
    return committedUsageRecord<ProjectUsage>()->getProjectForDatabase(databaseId);
}

bool isControllerAddressUsed(const QString &address)
{
    if (address.isEmpty())
        return false;
    return committedUsageRecord<ProjectUsage>()->isControllerAddressUsed(address);
}

ControllerAddressOwner findControllerAddress(const QString &address)
{
    // An empty address and an unknown one both give a default-constructed owner.
    if (address.isEmpty())
        return {};
    const auto found = committedUsageRecord<ProjectUsage>()->findControllerAddress(address);
    if (!found)
        return {};
    // The key's first half is the controller id, the second the replication id.
    return {found->projectId, found->key.first, found->key.second};
}

std::set<QString> getControllerAddresses()
{
    return committedUsageRecord<ProjectUsage>()->getControllerAddresses();
}

quint32 getObjectFolder(quint32 mediaClipId)
{
    return currentUsageRecord<ObjectFolderUsage>()->getFolder(mediaClipId);
}

void setObjectFolder(quint32 mediaClipId, quint32 folderId)
{
    editedRecord<ObjectFolderUsage>().setFolder(mediaClipId, folderId);
}

void clearObjectFolder(quint32 mediaClipId)
{
    editedRecord<ObjectFolderUsage>().clearFolder(mediaClipId);
}

// Hands out the stored number and moves it on by one: with 8 stored, the caller gets 8 and 9 is
// kept. Numbers are not given back, but the next rebuild counts from the highest clip left, so the
// number of a deleted last clip can come up again.
quint32 takeMediaClipNumber()
{
    MediaClipUsage &usage = editedRecord<MediaClipUsage>();
    const quint32 number = usage.getNextMediaClipNumber();
    usage.setNextMediaClipNumber(number + 1);
    return number;
}

quint32 takePanoramaNumber()
{
    PanoramaUsage &usage = editedRecord<PanoramaUsage>();
    const quint32 number = usage.getNextPanoramaNumber();
    usage.setNextPanoramaNumber(number + 1);
    return number;
}

quint32 takeUserNumber()
{
    UserUsage &usage = editedRecord<UserUsage>();
    const quint32 number = usage.getNextUserNumber();
    usage.setNextUserNumber(number + 1);
    return number;
}

// The allocator belongs to the edited playlist record, so changes made through the pointer are
// edits of that record. Other kinds of number have no allocator and give null, which the functions
// below check for.
IdAllocator *editNumberAllocator(quint32 kind)
{
    if (!isPlaylistNumberKind(kind))
        return nullptr;
    return &editedRecord<PlaylistUsage>().getNumberAllocator();
}

std::shared_ptr<const IdAllocator> getNumberAllocator(quint32 kind)
{
    if (!isPlaylistNumberKind(kind))
        return nullptr;
    const Archive::ConstObjectPtr<PlaylistUsage> usage = committedUsageRecord<PlaylistUsage>();
    // Shares ownership of the whole record while pointing at the allocator inside it, so the
    // record stays alive as long as the caller holds the result.
    return std::shared_ptr<const IdAllocator>(usage.sharedPointer(), &usage->getNumberAllocator());
}

// Reserves nothing, so two calls in a row can return the same number; allocateNumber is what takes
// one. 0 stands for a kind without allocator, as playlist numbers start at 1.
quint32 peekFreeNumber(quint32 kind)
{
    const std::shared_ptr<const IdAllocator> allocator = getNumberAllocator(kind);
    return allocator ? allocator->peek() : 0;
}

quint32 allocateNumber(quint32 kind)
{
    IdAllocator *allocator = editNumberAllocator(kind);
    return allocator ? allocator->allocate() : 0;
}

void reserveNumber(quint32 kind, quint32 number, bool moveHint)
{
    if (IdAllocator *allocator = editNumberAllocator(kind))
        allocator->markUsed(number, moveHint);
}

void releaseNumber(quint32 kind, quint32 number)
{
    if (IdAllocator *allocator = editNumberAllocator(kind))
        allocator->release(number);
}

void setPlaylistEventUsage(quint32 playlistId, quint32 eventId, bool used)
{
    editedRecord<PlaylistUsage>().setEventUsage(playlistId, eventId, used);
}

// Returns a copy because the set lives in the record, whose pointer is released when this function
// ends.
BitSet getPlaylistEventUsage(quint32 playlistId)
{
    return committedUsageRecord<PlaylistUsage>()->getEventUsage(playlistId);
}

// Takes the record from the caller, so the playlist walk can fetch it once and reuse it for every
// action.
void adjustUsageCount(MediaClipUsage &usage, quint32 userId, quint32 mediaClipId, bool increment)
{
    usage.adjustUseCount(userId, mediaClipId, increment);
}

bool isMediaClipUsed(quint32 mediaClipId)
{
    return committedUsageRecord<MediaClipUsage>()->isUsed(mediaClipId);
}

} // namespace Kiv::UsageTracker

namespace KivOperations {

MediaVisitor::~MediaVisitor() = default;

void MediaVisitor::visit(Kiv::MediaPlayAction &action)
{
    // Actions without a clip are passed on as well, with noObjectId, so the callback has to filter
    // them as rebuildPlaylists does.
    m_callback(quint32(currentActionId), action.getMediaClipId());
}

} // namespace KivOperations
