/*
 * Runs the commands that create, add, remove and restore playlists in a test location and then
 * reads the committed records back. A playlist is tied to a directory number, its events, its clip
 * use counts and its media resources, and the tests check that an edit changes these together or
 * leaves them all as they were. Each edit goes through commitEdit, so an exception inside it must
 * leave no trace; LocationState takes the snapshots for that comparison. PlaylistUndoData carries
 * the removed objects from a removal to the restore after it, and the same object is used again
 * for further rounds.
 */
#include "../known_durations.h"
#include "../usage_test_support.h"

#include "forvane/media_clip.h"
#include "kiv/content_instance.h"
#include "kiv/media_clip_use_counts.h"
#include "kiv/media_metadata_source.h"
#include "kiv/operations/playlist_operations.h"
#include "kiv/panorama.h"
#include "kiv/playlist_directory.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_exception.h"

#include "orvello_test/archive_error_code.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

using Forvane::MediaClip;

namespace {

using namespace KivUsageTest;
using Kiv::Playlist;
using KivTest::KnownDurations;
using KivOperations::PlaylistUndoData;
using OrvelloTest::errorCodeOf;
namespace UsageTracker = Kiv::UsageTracker;

// The handle has to be moved with next() before the first current(). Ids come in the order of the
// array, so comparing two of these lists also compares the order.
std::vector<quint32> idsIn(quint32 arrayId)
{
    std::vector<quint32> ids;
    for (Archive::ArrayHandle array = Archive::getArray(arrayId); array.next();)
        ids.push_back(array.current()->getObjectId());
    return ids;
}

// The directory is one record under a fixed array and object id. This reads it; changes go through
// editObject inside an edit.
Archive::ConstObjectPtr<Kiv::PlaylistDirectory> committedDirectory()
{
    return Archive::ConstObjectPtr<Kiv::PlaylistDirectory>(
        Archive::getObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId));
}

// Gives an empty pointer when no playlist has the id, which is how the tests recognise a removed
// one.
Archive::ConstObjectPtr<Playlist> committedPlaylist(quint32 id)
{
    return Archive::getConstObject<Playlist>(id);
}

// A missing event gives -2, to keep it apart from -1, the value an event holds after its playlist
// was taken away from it.
qint32 eventPlaylist(quint32 eventId)
{
    const Archive::ConstObjectPtr<Scheduling::Event> event(Archive::getObject(Scheduling::Event::arrayId, eventId));
    return event ? event->getDataObjectId() : -2;
}

// What a failed edit must leave as it was.
struct LocationState
{
    // The three lists hold ids only, so they show records that appeared or vanished but not
    // changed contents. Tests that care about contents compare the records themselves.
    std::vector<quint32> playlists;
    std::vector<quint32> events;
    std::vector<quint32> resources;
    DirectoryBase::PositionMap directory;
    std::map<quint32, BitSet> eventSets;
    quint32 usedNumbers = 0;
    std::vector<Kiv::MediaClipUsage::UseCount> useCounts;
    std::size_t resourceEntries = 0;

    // The values are assigned to the fields by position, so their order here must follow the
    // declarations above. A new field needs its value at the same place.
    static LocationState now()
    {
        return {idsIn(Playlist::arrayId),
                idsIn(Scheduling::Event::arrayId),
                idsIn(Kiv::MediaResource::arrayId),
                committedDirectory()->positions(),
                committedUsage<Kiv::PlaylistUsage>()->getEventSets(),
                committedUsage<Kiv::PlaylistUsage>()->getNumberAllocator().getUsedCount(),
                committedUsage<Kiv::MediaClipUsage>()->getUseCounts(),
                committedUsage<Kiv::MediaResourceUsage>()->getEntryCount()};
    }

    // The defaulted operator compares the fields one after the other, so a field added to the
    // struct takes part without further code.
    friend bool operator==(const LocationState &, const LocationState &) = default;
};

class PlaylistOperationsTest : public ::testing::Test
{
protected:
    quint32 add(quint32 arrayId, const Archive::ObjectBase &record)
    {
        return OrvelloTest::commitRecord(arrayId, record);
    }

    quint32 addPanorama() { return add(Kiv::Panorama::arrayId, Kiv::Panorama(1, QString())); }

    // Resources are made for the content instances of a playlist's panorama, so the panorama given
    // here decides which playlists this instance matters to.
    quint32 addContentInstance(quint32 panoramaId)
    {
        Kiv::PanoramaContentInstance instance;
        instance.setPanoramaId(qint32(panoramaId));
        instance.setContentTarget(0);
        return add(Kiv::PanoramaContentInstance::arrayId, instance);
    }

    quint32 addClip() { return add(MediaClip::locationArrayId, MediaClip(1, QString())); }

    // An event that plays the playlist, indexed as the event commands do.
    quint32 addEvent(qint32 playlistId)
    {
        Scheduling::Event event;
        event.setDataObjectId(playlistId);
        quint32 eventId = Archive::noObjectId;
        commitEdit([&] {
            // addObject writes the new id into eventId, so the usage call has to come after it.
            // Both run in one edit, so the event and its place in the playlist's event set are
            // committed together.
            Archive::addObject(Scheduling::Event::arrayId, eventId, Archive::ObjectPtr::make<Scheduling::Event>(event));
            UsageTracker::setPlaylistEventUsage(quint32(playlistId), eventId, true);
        });
        return eventId;
    }

    // The flag gives the new playlist one media action without a clip. The result is assigned
    // through the captured reference, since it has to outlive the edit.
    KivOperations::AddedPlaylist create()
    {
        KivOperations::AddedPlaylist added;
        commitEdit([&] { added = KivOperations::createPlaylist(metaData, KivOperations::withMediaActionFlag); });
        return added;
    }

    // Adds a playlist the test has filled itself. The durations in metaData give the lengths of
    // the resources made for its clips.
    KivOperations::AddedPlaylist addPrepared(const Playlist &playlist)
    {
        KivOperations::AddedPlaylist added;
        commitEdit([&] { added = KivOperations::addPlaylist(metaData, playlist); });
        return added;
    }

    // Fills undoData while removing, so the same object must go to restore later. With
    // deleteEvents the events are removed and kept in the undo data; without it they stay in the
    // location and play no playlist.
    void remove(PlaylistUndoData &undoData, bool deleteEvents)
    {
        commitEdit([&] { KivOperations::removePlaylist(undoData, deleteEvents); });
    }

    // Puts back what an earlier remove left in undoData and, when it succeeds, empties the kept
    // objects out of it.
    void restore(PlaylistUndoData &undoData)
    {
        commitEdit([&] { KivOperations::restorePlaylist(metaData, undoData); });
    }

    // The id and the directory number are all a removal needs to find the playlist. The other
    // fields are filled by the removal.
    static PlaylistUndoData undoDataOf(const KivOperations::AddedPlaylist &added)
    {
        PlaylistUndoData undoData;
        undoData.playlistId = added.playlistId;
        undoData.directoryNumber = added.directoryNumber;
        return undoData;
    }

    // GoogleTest builds a new fixture for each test, so every test starts with its own location
    // and without known durations. A test adds the durations it needs to metaData.
    UsageLocation location;
    KnownDurations metaData;
};

// A new playlist goes behind the highest stored number, at the next whole one: 1, 2, 5 gives 6 and
// leaves the gap at 3 alone, 2.5 gives 3, 0.25 gives 1, and an empty directory starts at 1.
TEST_F(PlaylistOperationsTest, NewPlaylistsTakeTheNextWholeDirectoryNumber)
{
    struct Case
    {
        std::vector<double> stored;
        double expected;
    };
    const Case cases[] = {
        {{}, 1.0},
        {{1.0, 2.0, 5.0}, 6.0},
        {{2.5}, 3.0},
        {{0.25}, 1.0},
    };
    for (const Case &c : cases) {
        // Each case gets a location of its own, so the numbers stored by the case before do not
        // count.
        UsageLocation caseLocation;
        commitEdit([&] {
            auto *directory = Archive::editObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId)
                                  .as<Kiv::PlaylistDirectory>();
            for (double number : c.stored) {
                quint32 id = Archive::noObjectId;
                EXPECT_EQ(directory->addObject(Archive::ObjectPtr::make<Playlist>(), id, 0, number), number);
            }
        });
        const KivOperations::AddedPlaylist added = create();
        EXPECT_EQ(added.directoryNumber, c.expected) << "after " << c.stored.size() << " stored";
        EXPECT_EQ(committedDirectory()->objectIdAt(c.expected), quint32(added.playlistId));
        EXPECT_TRUE(committedPlaylist(quint32(added.playlistId)));
    }
}

// The directory's own add behaves differently from createPlaylist: asked for any position with 1
// and 3 stored, it fills the gap at 2 and does not go on to 4.
TEST_F(PlaylistOperationsTest, DirectoryRefusesTakenNumbersAndFillsTheFirstGap)
{
    commitEdit([] {
        auto *directory = Archive::editObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId)
                              .as<Kiv::PlaylistDirectory>();
        quint32 id = Archive::noObjectId;
        directory->addObject(Archive::ObjectPtr::make<Playlist>(), id, 0, 1.0);
        // The call before wrote the id of its playlist into this variable. It is set back so that
        // the next playlist gets an id of its own.
        id = Archive::noObjectId;
        directory->addObject(Archive::ObjectPtr::make<Playlist>(), id, 0, 3.0);
        id = Archive::noObjectId;
        EXPECT_EQ(
            directory->addObject(Archive::ObjectPtr::make<Playlist>(), id, 0, Kiv::PlaylistDirectory::anyPosition),
            2.0);
        EXPECT_EQ(directory->objectIdAt(2.0), id);
    });

    // Taken after the three successful adds, so that the refused one can be measured against it.
    const LocationState before = LocationState::now();
    const int code = errorCodeOf([] {
        commitEdit([] {
            auto *directory = Archive::editObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId)
                                  .as<Kiv::PlaylistDirectory>();
            quint32 id = Archive::noObjectId;
            // Number 3 is taken, so this throws out of commitEdit. The playlist passed in must not
            // stay behind in the array either, which the comparison of the id lists shows.
            directory->addObject(Archive::ObjectPtr::make<Playlist>(), id, 0, 3.0);
        });
    });
    EXPECT_EQ(code, Archive::Error::DirectoryNumberAlreadyUsed);
    EXPECT_EQ(LocationState::now(), before);

    // Nothing at the number: nothing to take out.
    commitEdit([] {
        // This edit does commit, but neither call may change anything. Taking out at a free number
        // gives a null pointer, and restoring a null object is an error that errorCodeOf catches
        // inside the edit, so the edit itself goes on.
        auto *directory = Archive::editObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId)
                              .as<Kiv::PlaylistDirectory>();
        EXPECT_TRUE(directory->removeObject(0, 7.0).isNull());
        EXPECT_EQ(errorCodeOf([&] { directory->restoreObject(Archive::ObjectPtr(), Archive::noObjectId, 0, 7.0); }),
                  Archive::Error::DirectoryRestoredInvalidObject);
    });
    EXPECT_EQ(LocationState::now(), before);
}

TEST_F(PlaylistOperationsTest, NewPlaylistIsAssignedToTheOnlyPanorama)
{
    const quint32 panorama = addPanorama();
    addContentInstance(panorama);

    const KivOperations::AddedPlaylist first = create();
    // With a single panorama in the location there is no choice to make, so the new playlist gets
    // it without being told.
    const Archive::ConstObjectPtr<Playlist> playlist = committedPlaylist(quint32(first.playlistId));
    ASSERT_TRUE(playlist);
    EXPECT_EQ(playlist->getPanoramaId(), qint32(panorama));
    EXPECT_EQ(playlist->getNumber(), 1u);
    ASSERT_EQ(playlist->getSectionSize(Playlist::Main), 1u);
    // The single action comes from the flag in create(). The cast checks its kind, and the clip id
    // shows that no clip has been picked yet.
    const auto *action = dynamic_cast<const Kiv::MediaPlayAction *>(
        playlist->getPlayAction(playlist->getPlayActionIds(Playlist::Main).front()));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->getMediaClipId(), Archive::noObjectId);
    // A media action without clip needs no rendition.
    EXPECT_TRUE(idsIn(Kiv::MediaResource::arrayId).empty());

    // With two panoramas the choice is open, so the playlist keeps -1. Its number still goes on
    // from 1 to 2.
    addPanorama();
    const KivOperations::AddedPlaylist second = create();
    EXPECT_EQ(committedPlaylist(quint32(second.playlistId))->getPanoramaId(), -1);
    EXPECT_EQ(committedPlaylist(quint32(second.playlistId))->getNumber(), 2u);

    // Without the flag no media action is put in, and the main section stays empty.
    commitEdit([] { EXPECT_EQ(KivOperations::makeNewPlaylist(0)->getSectionSize(Playlist::Main), 0u); });
}

TEST_F(PlaylistOperationsTest, UsagesMakeOneResourcePerMediaActionAndContentInstance)
{
    const quint32 panorama = addPanorama();
    const quint32 instanceA = addContentInstance(panorama);
    const quint32 instanceB = addContentInstance(panorama);
    // An instance of a second panorama, which the playlist does not use. It must get no resources,
    // or the count below would be 9 and not 6.
    addContentInstance(addPanorama());
    const quint32 knownClip = addClip();
    const quint32 unknownClip = addClip();
    // Only this clip has a known duration. The other one stands for a clip whose length cannot be
    // told yet.
    metaData.durations[knownClip] = 5000;

    Playlist prepared = playlistPlaying(7, {knownClip, unknownClip}, {knownClip});
    // A fourth media action, without a clip. It adds neither a use count nor a resource.
    prepared.insertPlayAction(Kiv::MediaPlayAction(), Playlist::Main, 0xFFFFFFFFu);
    prepared.setPanoramaId(qint32(panorama));
    const KivOperations::AddedPlaylist added = addPrepared(prepared);
    const quint32 playlistId = quint32(added.playlistId);

    const auto counts = committedUsage<Kiv::MediaClipUsage>();
    // Uses are counted per clip and playlist over both lists given above: the known clip appears
    // in each of them, the unknown one once.
    EXPECT_EQ(counts->getUseCount(knownClip, playlistId), 2);
    EXPECT_EQ(counts->getUseCount(unknownClip, playlistId), 1);

    // Three media actions with a clip on two instances of the panorama.
    const std::vector<quint32> resources = idsIn(Kiv::MediaResource::arrayId);
    ASSERT_EQ(resources.size(), 6u);
    const auto resourceUsage = committedUsage<Kiv::MediaResourceUsage>();
    // Six resources alone could hide one pair made twice and another left out. Six different pairs
    // of action and instance rule that out.
    std::set<std::tuple<quint32, quint32>> actionsAndInstances;
    for (quint32 resourceId : resources) {
        const auto resource = Archive::getConstObject<Kiv::MediaResource>(resourceId);
        const Kiv::MediaResourceKey &key = resource->getKey();
        EXPECT_EQ(key.playlistId, playlistId);
        EXPECT_TRUE(key.contentInstanceId == instanceA || key.contentInstanceId == instanceB);
        // The usage record has to lead from the key back to the same resource, since the key is
        // what a later edit has at hand.
        EXPECT_EQ(resourceUsage->getResourceId(key), resourceId);
        actionsAndInstances.emplace(key.actionId, key.contentInstanceId);
        // A resource keeps a tenth of the clip's milliseconds; a clip not
        // looked into yet gives 0.
        EXPECT_EQ(resource->getLength(), resource->getMediaClipId() == knownClip ? 500u : 0u);
    }
    EXPECT_EQ(actionsAndInstances.size(), 6u);

    // With true only the resources and their entries go, while the clip counts stay at 2.
    commitEdit([&] { KivOperations::removePlaylistUsages(*committedPlaylist(playlistId), true); });
    EXPECT_TRUE(idsIn(Kiv::MediaResource::arrayId).empty());
    EXPECT_EQ(committedUsage<Kiv::MediaResourceUsage>()->getEntryCount(), 0u);
    EXPECT_EQ(committedUsage<Kiv::MediaClipUsage>()->getUseCount(knownClip, playlistId), 2);

    // With false the clip counts go as well. The resources are already gone by now, so the call
    // must also cope with finding none.
    commitEdit([&] { KivOperations::removePlaylistUsages(*committedPlaylist(playlistId), false); });
    EXPECT_EQ(committedUsage<Kiv::MediaClipUsage>()->getEntryCount(), 0u);
}

TEST_F(PlaylistOperationsTest, PlaylistWithoutPanoramaCountsItsClipsButMakesNoResources)
{
    // An instance exists, but the playlist below is not tied to its panorama. Counting clips needs
    // only the playlist, so the clip still reaches 2, while resources need a panorama and none are
    // made.
    addContentInstance(addPanorama());
    addPanorama();
    const quint32 clip = addClip();
    const KivOperations::AddedPlaylist added = addPrepared(playlistPlaying(3, {clip, clip}));

    EXPECT_EQ(committedUsage<Kiv::MediaClipUsage>()->getUseCount(clip, quint32(added.playlistId)), 2);
    EXPECT_TRUE(idsIn(Kiv::MediaResource::arrayId).empty());
}

// The whole round of delete and undo, run twice with the same undo data.
TEST_F(PlaylistOperationsTest, DeletingRemovesTheEventsAndUndoBringsEverythingBack)
{
    const quint32 panorama = addPanorama();
    addContentInstance(panorama);
    const quint32 clip = addClip();
    Playlist prepared = playlistPlaying(0, {clip});
    prepared.setNumber(41);
    prepared.setPanoramaId(qint32(panorama));
    // The prepared playlist brings its number along, so the test reserves 41 itself. The removal
    // is expected to free it and the restore to take it again.
    commitEdit([] { UsageTracker::reserveNumber(UsageTracker::playlistNumberKind, 41, false); });
    // A second playlist with its own event, which has to come through the removal untouched.
    const KivOperations::AddedPlaylist other = create();
    const KivOperations::AddedPlaylist added = addPrepared(prepared);
    const std::vector<quint32> events = {addEvent(added.playlistId), addEvent(added.playlistId),
                                         addEvent(added.playlistId)};
    const quint32 otherEvent = addEvent(other.playlistId);
    const LocationState before = LocationState::now();
    // This pointer is held across the removal, so the restored playlist can be compared with the
    // contents it had before.
    const Archive::ConstObjectPtr<Playlist> original = committedPlaylist(quint32(added.playlistId));

    PlaylistUndoData undoData = undoDataOf(added);
    // The second round stands for redo and another undo. It works only if the first restore left
    // nothing stale in the undo data.
    for (int round = 0; round < 2; ++round) {
        remove(undoData, true);
        EXPECT_FALSE(committedPlaylist(quint32(added.playlistId)));
        EXPECT_EQ(idsIn(Scheduling::Event::arrayId), std::vector<quint32>{otherEvent});
        // The events are kept as objects, so they can come back under their old ids, and their ids
        // are also noted as a set.
        EXPECT_EQ(undoData.keptEvents.size(), 3u);
        EXPECT_EQ(undoData.eventIds.count(), 3u);
        // The playlist's entry in the event sets has to disappear, not just become an empty set.
        EXPECT_EQ(committedUsage<Kiv::PlaylistUsage>()->getEventSets().count(quint32(added.playlistId)), 0u);
        EXPECT_TRUE(UsageTracker::getNumberAllocator(UsageTracker::playlistNumberKind)->isFree(41));
        EXPECT_EQ(committedDirectory()->objectIdAt(added.directoryNumber), Archive::noObjectId);
        EXPECT_TRUE(idsIn(Kiv::MediaResource::arrayId).empty());
        EXPECT_EQ(committedUsage<Kiv::MediaClipUsage>()->getUseCount(clip, quint32(added.playlistId)), 0);

        restore(undoData);
        // The fields are compared one by one because the resource ids are left out: only the
        // number of resource entries has to match after the restore.
        EXPECT_EQ(LocationState::now().events, before.events);
        EXPECT_EQ(LocationState::now().playlists, before.playlists);
        EXPECT_EQ(LocationState::now().directory, before.directory);
        EXPECT_EQ(LocationState::now().eventSets, before.eventSets);
        EXPECT_EQ(LocationState::now().usedNumbers, before.usedNumbers);
        EXPECT_EQ(LocationState::now().useCounts, before.useCounts);
        EXPECT_EQ(LocationState::now().resourceEntries, before.resourceEntries);
        EXPECT_EQ(*committedPlaylist(quint32(added.playlistId)), *original);
        for (quint32 event : events)
            EXPECT_EQ(eventPlaylist(event), added.playlistId);
        // The kept objects have gone back to the location, so the undo data is ready to be filled
        // by the next removal.
        EXPECT_TRUE(undoData.keptPlaylist.isNull());
        EXPECT_TRUE(undoData.keptEvents.empty());
    }
}

// Undoing a creation removes the playlist with deleteEvents off: the events stay and get -1 in
// place of its id, and the restore has to connect them again.
TEST_F(PlaylistOperationsTest, UndoingCreationLeavesTheEventsPlayingNoPlaylist)
{
    const KivOperations::AddedPlaylist added = create();
    // Read now, because the playlist that holds the number is gone after the removal.
    const quint32 number = committedPlaylist(quint32(added.playlistId))->getNumber();
    const std::vector<quint32> events = {addEvent(added.playlistId), addEvent(added.playlistId)};
    PlaylistUndoData undoData = undoDataOf(added);

    remove(undoData, false);
    EXPECT_EQ(idsIn(Scheduling::Event::arrayId), events);
    for (quint32 event : events)
        EXPECT_EQ(eventPlaylist(event), -1);
    // No event was removed, so there is none to keep. The restore has to work on the events still
    // in the location.
    EXPECT_TRUE(undoData.keptEvents.empty());
    EXPECT_TRUE(committedDirectory()->isEmpty());

    restore(undoData);
    for (quint32 event : events)
        EXPECT_EQ(eventPlaylist(event), added.playlistId);
    // Both directions must agree again: the events name the playlist, and its event set holds both
    // of them.
    const BitSet eventSet = UsageTracker::getPlaylistEventUsage(quint32(added.playlistId));
    EXPECT_EQ(eventSet.count(), 2u);
    EXPECT_FALSE(UsageTracker::getNumberAllocator(UsageTracker::playlistNumberKind)->isFree(number));
    EXPECT_EQ(committedDirectory()->objectIdAt(added.directoryNumber), quint32(added.playlistId));
}

TEST_F(PlaylistOperationsTest, RestoreAtATakenNumberFailsAndChangesNothing)
{
    const KivOperations::AddedPlaylist first = create();
    PlaylistUndoData undoData = undoDataOf(first);
    remove(undoData, true);
    // The directory is empty after the removal, so this playlist gets number 1, the very number
    // the first one has to go back to.
    const KivOperations::AddedPlaylist second = create();
    ASSERT_EQ(second.directoryNumber, first.directoryNumber);

    const LocationState before = LocationState::now();
    // The restore fails at the directory. The snapshot shows that nothing done for the playlist up
    // to then, such as usages or a reserved number, remains.
    EXPECT_EQ(errorCodeOf([&] { restore(undoData); }), Archive::Error::DirectoryRestoredInvalidObject);
    EXPECT_EQ(LocationState::now(), before);
    EXPECT_FALSE(committedPlaylist(quint32(first.playlistId)));

    // The undo data still holds the playlist: once the number is free again
    // the restore goes through.
    PlaylistUndoData secondUndo = undoDataOf(second);
    remove(secondUndo, true);
    restore(undoData);
    EXPECT_EQ(committedDirectory()->objectIdAt(first.directoryNumber), quint32(first.playlistId));
}

// The undo data names the id of the first playlist but the directory number of the second. Number
// 2 is in use, yet not by this playlist, so the removal is refused before its event or anything
// else is lost.
TEST_F(PlaylistOperationsTest, RemovingAtANumberOfAnotherPlaylistChangesNothing)
{
    const KivOperations::AddedPlaylist first = create();
    const KivOperations::AddedPlaylist second = create();
    addEvent(first.playlistId);
    PlaylistUndoData undoData = undoDataOf(first);
    undoData.directoryNumber = second.directoryNumber;

    const LocationState before = LocationState::now();
    EXPECT_EQ(errorCodeOf([&] { remove(undoData, true); }), Archive::Error::DirectoryNumberNotUsed);
    EXPECT_EQ(LocationState::now(), before);
}

} // namespace

namespace {

// Fetches the directory for changing. The callers ask for it anew inside each commitEdit and do
// not carry the reference from one edit into the next.
Kiv::PlaylistDirectory &editedDirectory()
{
    return *Archive::editObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId)
                .as<Kiv::PlaylistDirectory>();
}

// The override-order helpers of the dialog write-back: positions as asked,
// the first free whole number for +infinity, code 28 for a taken position.
TEST_F(PlaylistOperationsTest, PlaylistsAddedRemovedAndRestoredAtPositions)
{
    constexpr double any = Kiv::PlaylistDirectory::anyPosition;
    struct Case
    {
        const char *what;
        std::vector<double> stored;
        double wanted;
        double used;
        int errorCode;
    };
    // An error code of -1 means that no error is expected; for the failing case the 0.0 in used is
    // never compared. Any position means the lowest free whole number, so 1 and 3 give 2, and a
    // stored 1.5 does not block 1.
    const Case cases[] = {
        {"empty, any position", {}, any, 1.0, -1},      {"a gap at 2", {1.0, 3.0}, any, 2.0, -1},
        {"a fraction taken", {1.5}, any, 1.0, -1},      {"a free position as asked", {1.0}, 7.25, 7.25, -1},
        {"a taken position", {1.0, 2.0}, 2.0, 0.0, 28},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UsageLocation caseLocation;
        commitEdit([&] {
            for (const double position : c.stored) {
                quint32 id = Archive::noObjectId;
                KivOperations::addPlaylistAt(editedDirectory(), Archive::ObjectPtr::make<Playlist>(), id, position);
            }
        });
        // The ids after the stored playlists went in. A refused add has to leave exactly this
        // list.
        const std::vector<quint32> before = idsIn(Playlist::arrayId);
        quint32 id = Archive::noObjectId;
        double used = 0.0;
        const int code = errorCodeOf([&] {
            commitEdit([&] {
                used =
                    KivOperations::addPlaylistAt(editedDirectory(), Archive::ObjectPtr::make<Playlist>(), id, c.wanted);
            });
        });
        EXPECT_EQ(code, c.errorCode);
        // A refused add leaves no playlist to remove and restore, so the rest of the loop does not
        // apply to this case.
        if (code != -1) {
            EXPECT_EQ(idsIn(Playlist::arrayId), before);
            continue;
        }
        EXPECT_EQ(used, c.used);
        EXPECT_EQ(committedDirectory()->objectIdAt(used), id);

        Archive::ObjectPtr removed;
        // The removed object keeps its id. That is how the restore below can bring it back under
        // the same id, at the position it had.
        commitEdit([&] { removed = KivOperations::removePlaylistAt(editedDirectory(), used); });
        ASSERT_TRUE(removed.isObject());
        EXPECT_EQ(removed->getObjectId(), id);
        EXPECT_FALSE(committedPlaylist(id));
        EXPECT_FALSE(committedDirectory()->contains(id));

        commitEdit([&] { KivOperations::restorePlaylistAt(editedDirectory(), removed, used); });
        EXPECT_TRUE(committedPlaylist(id));
        EXPECT_EQ(committedDirectory()->objectIdAt(used), id);
    }
}

// Removing and restoring treat a bad position differently: a free one gives an empty pointer
// without an error, while a taken one makes the restore fail.
TEST_F(PlaylistOperationsTest, RemovingAtAFreePositionGivesNothingAndRestoringAtATakenOneFails)
{
    Archive::ObjectPtr removed;
    commitEdit([&] { removed = KivOperations::removePlaylistAt(editedDirectory(), 4.0); });
    EXPECT_FALSE(removed.isObject());

    quint32 first = Archive::noObjectId;
    quint32 second = Archive::noObjectId;
    commitEdit([&] {
        KivOperations::addPlaylistAt(editedDirectory(), Archive::ObjectPtr::make<Playlist>(), first, 1.0);
        KivOperations::addPlaylistAt(editedDirectory(), Archive::ObjectPtr::make<Playlist>(), second, 2.0);
    });
    // Now removed holds the first playlist, which was at 1.0. The restore below aims at 2.0 on
    // purpose, where the second one sits.
    commitEdit([&] { removed = KivOperations::removePlaylistAt(editedDirectory(), 1.0); });
    EXPECT_EQ(
        errorCodeOf([&] { commitEdit([&] { KivOperations::restorePlaylistAt(editedDirectory(), removed, 2.0); }); }),
        28);
    // The failed restore neither brought the first playlist back nor pushed the second one out.
    EXPECT_FALSE(committedPlaylist(first));
    EXPECT_EQ(committedDirectory()->objectIdAt(2.0), second);
}

} // namespace
