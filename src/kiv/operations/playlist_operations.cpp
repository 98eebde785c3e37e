/*
 * Adds, removes and restores playlists together with what depends on them: the directory entry,
 * the playlist number, the scheduled events and the usage records for clips and media resources.
 * createPlaylist numbers a new record and hands it to addPlaylist, which stores a copy and then
 * adds its usages. removePlaylist saves what it takes away in the undo data, from which
 * restorePlaylist puts the playlist back at its directory number. A media resource belongs to one
 * combination of playlist, media play action and panorama content instance, so addPlaylistUsages
 * and removePlaylistUsages must walk the same combinations.
 */
#include "kiv/operations/playlist_operations.h"

#include "kiv/operations/edited_record.h"

#include "kiv/content_instance.h"
#include "kiv/media_clip_use_counts.h"
#include "kiv/media_metadata_source.h"
#include "kiv/media_resource.h"
#include "kiv/panorama.h"
#include "kiv/playlist.h"
#include "kiv/playlist_directory.h"
#include "kiv/usage_records.h"
#include "kiv/usage_tracker.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/core/log.h"

#include <cmath>
#include <optional>

namespace KivOperations {

namespace {

Kiv::PlaylistDirectory &editPlaylistDirectory()
{
    return editedRecord<Kiv::PlaylistDirectory>(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId);
}

// The location's only panorama, when it has exactly one.
std::optional<quint32> onlyPanoramaOfLocation()
{
    std::optional<quint32> found;
    for (Archive::ArrayIterator<Kiv::Panorama> it(Archive::getCurrentArray(Kiv::Panorama::arrayId)); it.advance();) {
        // A second panorama ends the scan with no result: with ids 3 and 7 the answer is nothing,
        // not 3.
        if (found)
            return std::nullopt;
        found = it.objectId();
    }
    return found;
}

// The content instances of the panorama, in array order. A playlist of no
// panorama has none, whatever instances lack a panorama.
std::vector<quint32> contentInstancesOfPanorama(qint32 panoramaId)
{
    std::vector<quint32> instances;
    if (panoramaId == -1)
        return instances;
    for (Archive::ArrayIterator<Kiv::PanoramaContentInstance> it(
             Archive::getCurrentArray(Kiv::PanoramaContentInstance::arrayId));
         it.advance();) {
        if (it->getPanoramaId() == panoramaId)
            instances.push_back(it.objectId());
    }
    return instances;
}

const Kiv::MediaPlayAction *playlistMediaActionOf(const Kiv::Playlist &playlist, quint32 actionId)
{
    const Kiv::PlayAction *action = playlist.getPlayAction(actionId);
    if (!action || action->playActionKind() != Kiv::PlayAction::Media)
        return nullptr;
    // The cast is valid because the kind was tested above; callers also rely on null for actions
    // of other kinds.
    return static_cast<const Kiv::MediaPlayAction *>(action);
}

qint64 playlistClipLength(Kiv::MediaMetaDataSource &metaData, quint32 mediaClipId)
{
    const std::optional<Kiv::MediaMetaData> found = metaData.getMetaData(mediaClipId, true);
    // A clip without metadata gets length 0, so its media resources are still made.
    return found ? found->duration : 0;
}

// Keeps the events of a removed playlist. An id whose event is gone (the
// index outlived it) is left out: it has nothing to give back.
void removePlaylistEvents(PlaylistUndoData &undoData)
{
    for (const std::size_t bit : BitVector::setBits(undoData.eventIds)) {
        const quint32 eventId = quint32(bit);
        const Archive::ObjectPtr event = Archive::getObject(Scheduling::Event::arrayId, eventId);
        if (!event.as<Scheduling::Event>()) {
            logLine(LogLevel::Warning, "Scheduled event %u of playlist %d is missing", eventId, undoData.playlistId);
            continue;
        }
        Archive::removeObject(Scheduling::Event::arrayId, event);
        undoData.keptEvents.push_back(event);
    }
}

// The event usage of the playlist, taken into the undo data; the events
// follow as asked.
void takePlaylistEventUsage(PlaylistUndoData &undoData, bool deleteEvents)
{
    auto &usage = editedRecord<Kiv::PlaylistUsage>();
    const quint32 playlistId = quint32(undoData.playlistId);
    const auto entry = usage.getEventSets().find(playlistId);
    if (entry == usage.getEventSets().end()) {
        // Ids left from an earlier removal are cleared, so that a restore does not attach events
        // the playlist no longer had.
        undoData.eventIds.clear();
        return;
    }
    // The set is copied out because the entry belongs to the usage record, which drops it at the
    // end of this function.
    undoData.eventIds = entry->second;
    if (deleteEvents)
        removePlaylistEvents(undoData);
    else
        setEventsPlaylist(undoData.eventIds, -1);
    usage.removeEventSet(playlistId);
}

void givePlaylistEventUsageBack(const PlaylistUndoData &undoData, quint32 number)
{
    auto &usage = editedRecord<Kiv::PlaylistUsage>();
    // The kept events show which way the removal went. If there are none, the events were merely
    // detached and are pointed at the playlist again; otherwise the deleted records are put back
    // as they were kept. If deletion was asked for but every event was missing, the first branch
    // runs and setEventsPlaylist skips them.
    if (undoData.keptEvents.empty()) {
        setEventsPlaylist(undoData.eventIds, undoData.playlistId);
    } else {
        for (const Archive::ObjectPtr &event : undoData.keptEvents)
            Archive::restoreObject(Scheduling::Event::arrayId, event, Archive::noObjectId);
    }
    // Number 0 is the allocator's own reserved number, not the playlist's.
    if (number != 0)
        usage.getNumberAllocator().markUsed(number, false);
    // When the removal found no entry it left eventIds empty, and then none is made here either.
    if (undoData.eventIds.size() != 0)
        usage.setEventSet(quint32(undoData.playlistId), undoData.eventIds);
}

} // namespace

void addPlaylistMediaResource(Kiv::MediaResourceUsage &resourceUsage, const Kiv::MediaResourceKey &key,
                              quint32 mediaClipId, qint64 length)
{
    quint32 resourceId = Archive::noObjectId;
    // The record is stored first, because the usage entry needs the id that addObject fills in.
    Archive::addObject(Kiv::MediaResource::arrayId, resourceId,
                       Archive::ObjectPtr::make<Kiv::MediaResource>(key, mediaClipId, key.contentInstanceId, length));
    resourceUsage.addUser(key, resourceId, mediaClipId);
}

void removePlaylistMediaResource(Kiv::MediaResourceUsage &resourceUsage, const Kiv::MediaResourceKey &key)
{
    const quint32 resourceId = resourceUsage.getResourceId(key);
    if (resourceId == Archive::noObjectId)
        return;
    const Archive::ObjectPtr resource = Archive::getCurrentObject(Kiv::MediaResource::arrayId, resourceId);
    if (resource.isObject())
        Archive::removeObject(Kiv::MediaResource::arrayId, resource);
    else
        logLine(LogLevel::Warning, "Media resource %u of playlist %u was already gone", resourceId, key.playlistId);
    // The usage entry goes even if the record was already gone, so that no key is left naming a
    // missing resource.
    resourceUsage.removeUser(key);
}

// The record returned is not in the archive and has had no number allocated; createPlaylist sees
// to both.
std::shared_ptr<Kiv::Playlist> makeNewPlaylist(qint32 flags)
{
    auto playlist = std::make_shared<Kiv::Playlist>();
    if (flags & withMediaActionFlag)
        playlist->insertPlayAction(Kiv::MediaPlayAction(), Kiv::Playlist::Main, Kiv::Playlist::notFound);
    if (const std::optional<quint32> panorama = onlyPanoramaOfLocation())
        playlist->setPanoramaId(qint32(*panorama));
    return playlist;
}

AddedPlaylist createPlaylist(Kiv::MediaMetaDataSource &metaData, qint32 flags)
{
    const std::shared_ptr<Kiv::Playlist> playlist = makeNewPlaylist(flags);
    // addPlaylist allocates no number itself and stores the one the record carries. removePlaylist
    // releases it again.
    playlist->setNumber(Kiv::UsageTracker::allocateNumber(Kiv::UsageTracker::playlistNumberKind));
    return addPlaylist(metaData, *playlist);
}

AddedPlaylist addPlaylist(Kiv::MediaMetaDataSource &metaData, const Kiv::Playlist &playlist)
{
    Kiv::PlaylistDirectory &directory = editPlaylistDirectory();
    // The new entry goes to the next whole number above the last one: after 4 comes 5, and after
    // 4.5 also 5, since floor(5.5) is 5. An empty directory has no last position to count from.
    const double wanted =
        directory.isEmpty() ? Kiv::PlaylistDirectory::anyPosition : std::floor(directory.lastPosition() + 1.0);

    // The caller may go on editing its record (the playlist dialog's working
    // copy): the archive gets a copy of its own.
    const Archive::ObjectPtr stored(playlist.clone());
    quint32 playlistId = Archive::noObjectId;
    // The usages are keyed by the id read from the record itself, so they are added after this
    // call and from the stored copy, not from the caller's record.
    const double number = directory.addObject(stored, playlistId, 0, wanted);

    // Clip use counts are kept for every playlist, with or without a
    // panorama, as the usage rebuild counts them; only the media resources
    // need a panorama.
    addPlaylistUsages(metaData, *stored.as<Kiv::Playlist>(), false);
    return {qint32(playlistId), number};
}

void removePlaylist(PlaylistUndoData &undoData, bool deleteEvents)
{
    const quint32 playlistId = quint32(undoData.playlistId);
    const Archive::ObjectPtr kept = Archive::getObject(Kiv::Playlist::arrayId, playlistId);
    const auto *playlist = kept.as<Kiv::Playlist>();
    if (!playlist)
        throw Archive::archive_exception(Archive::Error::FindError, playlistId, Kiv::Playlist::arrayId);

    // The directory entry is checked before anything changes: removing at a
    // number that holds another playlist would take that one out instead.
    Kiv::PlaylistDirectory &directory = editPlaylistDirectory();
    if (directory.objectIdAt(undoData.directoryNumber) != playlistId)
        throw Archive::archive_exception(Archive::Error::DirectoryNumberNotUsed, playlistId, Kiv::Playlist::arrayId);

    // The kept handle holds on to the record after the directory lets go of it; the playlist
    // pointer used below reads through the same record.
    undoData.keptPlaylist = kept;
    // removePlaylistEvents appends to this list, so events from an earlier removal have to go
    // first.
    undoData.keptEvents.clear();
    Kiv::UsageTracker::releaseNumber(Kiv::UsageTracker::playlistNumberKind, playlist->getNumber());
    takePlaylistEventUsage(undoData, deleteEvents);
    removePlaylistUsages(*playlist, false);
    directory.removeObject(0, undoData.directoryNumber);
}

void restorePlaylist(Kiv::MediaMetaDataSource &metaData, PlaylistUndoData &undoData)
{
    // Must follow a removePlaylist, which fills keptPlaylist. The pointer is used up to the last
    // step, so the handle is reset after everything else.
    const auto *playlist = undoData.keptPlaylist.as<Kiv::Playlist>();
    editPlaylistDirectory().restoreObject(undoData.keptPlaylist, Archive::noObjectId, 0, undoData.directoryNumber);
    givePlaylistEventUsageBack(undoData, playlist->getNumber());
    // Media resources are not part of the undo data. They are made anew from the panorama's
    // present content instances, with lengths read again, and their ids may differ from the former
    // ones.
    addPlaylistUsages(metaData, *playlist, false);

    undoData.keptPlaylist.reset();
    undoData.keptEvents.clear();
}

// Clip counts grow once per media action with a clip, media resources once per action and content
// instance. Two actions playing clip 7 in a panorama with three instances give two count
// adjustments and six resources. With skipClipCounts the resources alone are added.
void addPlaylistUsages(Kiv::MediaMetaDataSource &metaData, const Kiv::Playlist &playlist, bool skipClipCounts)
{
    const quint32 playlistId = playlist.getObjectId();
    // The usage records are opened for editing when first needed, so a playlist without clips
    // leaves both untouched. The optional tells "not looked up yet" from "looked up and empty",
    // which keeps the instance scan to one per call.
    Kiv::MediaClipUsage *clipUsage = nullptr;
    Kiv::MediaResourceUsage *resourceUsage = nullptr;
    std::optional<std::vector<quint32>> instances;

    for (quint32 actionId : playlist.getPlayActionIds(Kiv::Playlist::All)) {
        const Kiv::MediaPlayAction *action = playlistMediaActionOf(playlist, actionId);
        if (!action || action->getMediaClipId() == Archive::noObjectId)
            continue;
        const quint32 clipId = action->getMediaClipId();
        if (!skipClipCounts) {
            if (!clipUsage)
                clipUsage = &editedRecord<Kiv::MediaClipUsage>();
            Kiv::UsageTracker::adjustUsageCount(*clipUsage, playlistId, clipId, true);
        }
        if (!instances)
            instances = contentInstancesOfPanorama(playlist.getPanoramaId());
        if (instances->empty())
            continue;
        if (!resourceUsage)
            resourceUsage = &editedRecord<Kiv::MediaResourceUsage>();
        const qint64 length = playlistClipLength(metaData, clipId);
        for (quint32 instanceId : *instances)
            addPlaylistMediaResource(*resourceUsage, Kiv::MediaResourceKey(playlistId, actionId, instanceId), clipId,
                                     length);
    }
}

// The resource keys are rebuilt from the playlist's present actions, panorama and content
// instances. Call this before any of them changes, or the keys will not match those that
// addPlaylistUsages entered.
void removePlaylistUsages(const Kiv::Playlist &playlist, bool keepClipCounts)
{
    const quint32 playlistId = playlist.getObjectId();
    // One call drops the playlist's clip counts as a whole, where adding them went action by
    // action.
    if (!keepClipCounts)
        editedRecord<Kiv::MediaClipUsage>().removeUser(playlistId);

    Kiv::MediaResourceUsage *resourceUsage = nullptr;
    std::optional<std::vector<quint32>> instances;
    for (quint32 actionId : playlist.getPlayActionIds(Kiv::Playlist::All)) {
        const Kiv::MediaPlayAction *action = playlistMediaActionOf(playlist, actionId);
        if (!action)
            continue;
        if (!instances)
            instances = contentInstancesOfPanorama(playlist.getPanoramaId());
        // Actions without a clip are passed over here as they are when adding, since no resource
        // was made for them.
        if (action->getMediaClipId() == Archive::noObjectId || instances->empty())
            continue;
        if (!resourceUsage)
            resourceUsage = &editedRecord<Kiv::MediaResourceUsage>();
        for (quint32 instanceId : *instances)
            removePlaylistMediaResource(*resourceUsage, Kiv::MediaResourceKey(playlistId, actionId, instanceId));
    }
}

// This and the two functions below work on the directory alone: they make no call for usages,
// events or numbers, which are left to the caller. The id is an output, cleared first so that the
// directory assigns a new one.
double addPlaylistAt(Kiv::PlaylistDirectory &directory, const Archive::ObjectPtr &playlist, quint32 &playlistId,
                     double position)
{
    playlistId = Archive::noObjectId;
    return directory.addObject(playlist, playlistId, 0, position);
}

Archive::ObjectPtr removePlaylistAt(Kiv::PlaylistDirectory &directory, double position)
{
    // A free position gives an empty handle instead of an error, so the caller has to test the
    // result.
    if (directory.objectIdAt(position) == Archive::noObjectId)
        return Archive::ObjectPtr();
    return directory.removeObject(0, position);
}

void restorePlaylistAt(Kiv::PlaylistDirectory &directory, const Archive::ObjectPtr &playlist, double position)
{
    // An occupied position is refused before anything is changed. The handle may be empty at this
    // point, so its id is read for the error only after a test.
    if (directory.objectIdAt(position) != Archive::noObjectId)
        throw Archive::archive_exception(Archive::Error::DirectoryNumberAlreadyUsed,
                                         playlist.isObject() ? playlist->getObjectId() : Archive::noObjectId,
                                         Kiv::Playlist::arrayId);
    directory.restoreObject(playlist, playlist.getSequence(), 0, position);
}

// Removal passes -1 to detach the events, and restoring passes the playlist's id to attach them
// again. The playlist's event set in the usage record is not changed here; the callers do that.
void setEventsPlaylist(const BitSet &eventIds, qint32 playlistId)
{
    for (const std::size_t bit : BitVector::setBits(eventIds)) {
        const quint32 eventId = quint32(bit);
        // An index bit may outlive its event; there is nothing to point.
        if (!Archive::getCurrentObject(Scheduling::Event::arrayId, eventId).as<Scheduling::Event>()) {
            logLine(LogLevel::Warning, "Scheduled event %u is missing; it cannot play playlist %d", eventId,
                    playlistId);
            continue;
        }
        editedRecord<Scheduling::Event>(Scheduling::Event::arrayId, eventId).setDataObjectId(playlistId);
    }
}

} // namespace KivOperations
