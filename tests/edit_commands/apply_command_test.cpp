/*
 * Checks that applying a dialog's edits writes playlists and events to the store as one undoable
 * step, and that the usage records derived from them (clip use counts, events per playlist, media
 * resources) stay what a rebuild would give. The fixture stores panoramas, playlists and events
 * directly, outside the undo history. A DialogUndoController then loads or creates working copies,
 * collects edits on its own undo stack, and apply() turns them into a step on the location's
 * stack. These are two different stacks: controller.undoStack() belongs to the dialog, undoStack()
 * to the location. After applies, undos and redos, usagesAsRebuilt() compares the stored records
 * with a rebuild made in a transaction that is rolled back.
 */
#include "edit_commands_test_support.h"

#include "edit_commands/dialog/apply_command.h"
#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/dialog/relay_media_command.h"
#include "edit_commands/edit_hooks.h"
#include "edit_commands/play_action_operations.h"
#include "edit_commands/playlist_commands.h"
#include "edit_commands/scheduled_event_commands.h"
#include "kiv/content_instance.h"
#include "kiv/media_clip_use_counts.h"
#include "kiv/media_metadata_source.h"
#include "kiv/media_resource.h"
#include "kiv/operations/edited_record.h"
#include "kiv/operations/media_command_event.h"
#include "kiv/operations/playlist_operations.h"
#include "kiv/panorama.h"
#include "kiv/playlist.h"
#include "kiv/playlist_directory.h"
#include "kiv/usage_records.h"
#include "kiv/usage_tracker.h"
#include "scheduling/event/scheduled_event.h"

#include <QUndoStack>

#include <map>
#include <random>
#include <set>
#include <tuple>

namespace {

using namespace EditCommandsTest;
using Kiv::Playlist;
using Scheduling::Event;

// The id the controller reports for a playlist that is not written yet. apply() replaces it with
// the stored id, which the tests recognise by its being 0 or more.
constexpr qint32 newId = DialogUndoController::newObjectId;

// Clip n lasts n seconds; clip 0 has no metadata yet.
struct ClipLengths : Kiv::MediaMetaDataSource
{
    // Lengths differ from clip to clip, so a resource that took a new clip but kept the old length
    // is noticed. The flag is ignored, as there is no file to look at.
    std::optional<Kiv::MediaMetaData> getMetaData(quint32 clipId, bool) override
    {
        // Stands for a clip that is in use while its length is still unknown; the random test
        // picks it too.
        if (clipId == 0)
            return std::nullopt;
        Kiv::MediaMetaData data;
        // In milliseconds: clip 3 gives 3000. The id is widened first, so the product cannot
        // overflow 32 bits.
        data.duration = qint64(clipId) * 1000;
        return data;
    }
};

using ResourceEntry = std::tuple<quint32, quint32, quint32, quint32>; // playlist, action, instance, clip

// What the location's usage records say, and what a rebuild from the
// playlists and events says they should.
struct UsageSnapshot
{
    // Compared element by element, so the order of the counts matters as well.
    std::vector<Kiv::MediaClipUsage::UseCount> useCounts;
    // Playlist id to the ids of the events that play it. Playlists without events are left out.
    std::map<quint32, std::vector<std::size_t>> eventSets;
    // A set, so the order in which resources were stored makes no difference.
    std::set<ResourceEntry> resources;

    friend bool operator==(const UsageSnapshot &, const UsageSnapshot &) = default;
};

// Drops empty sets, so that a playlist whose last event was taken away compares equal to one that
// never had an event.
std::map<quint32, std::vector<std::size_t>> nonEmptyEventSets(const Kiv::PlaylistUsage &usage)
{
    std::map<quint32, std::vector<std::size_t>> sets;
    // Bit n of a playlist's set stands for the event with id n.
    for (const auto &[playlistId, events] : usage.getEventSets()) {
        std::vector<std::size_t> ids;
        for (const std::size_t id : BitVector::setBits(events))
            ids.push_back(id);
        if (!ids.empty())
            sets[playlistId] = ids;
    }
    return sets;
}

// The resources in array 9, each checked against the usage record's entry.
std::set<ResourceEntry> storedResources()
{
    std::set<ResourceEntry> resources;
    const auto usage = committedSingleton<Kiv::MediaResourceUsage>();
    // advance() is called before the first access and tells when the array is at its end, which is
    // why the loop has no third part.
    for (Archive::ArrayIterator<Kiv::MediaResource> it(Archive::getArray(Kiv::MediaResource::arrayId)); it.advance();) {
        const Kiv::MediaResourceKey &key = it->getKey();
        // The lookup by key must lead back to this very object. Two resources stored under one key
        // would fail here for at least one of them.
        EXPECT_EQ(usage->getResourceId(key), it.objectId());
        resources.emplace(key.playlistId, key.actionId, key.contentInstanceId, it->getMediaClipId());
    }
    // Covers the other direction: an entry whose resource is gone passes the loop unnoticed but
    // makes the record larger than the array.
    EXPECT_EQ(usage->getEntryCount(), resources.size());
    return resources;
}

// One resource per media action with a clip and content instance of the
// playlist's panorama.
std::set<ResourceEntry> expectedResources()
{
    // Worked out from playlists and panoramas alone, without the usage tracker, so it is an
    // independent answer. Two media actions with clips on a panorama with three instances give 2 x
    // 3 = 6 entries.
    std::set<ResourceEntry> resources;
    for (Archive::ArrayIterator<Playlist> playlist(Archive::getArray(Playlist::arrayId)); playlist.advance();) {
        // -1 means the playlist has no panorama, and so no resources.
        if (playlist->getPanoramaId() == -1)
            continue;
        // All sections count, not just Main.
        for (const quint32 actionId : playlist->getPlayActionIds(Playlist::All)) {
            // The cast gives null for other kinds of action, such as delays. A media action whose
            // clip was taken away has noObjectId and needs no resource either.
            const auto *media = dynamic_cast<const Kiv::MediaPlayAction *>(playlist->getPlayAction(actionId));
            if (!media || media->getMediaClipId() == Archive::noObjectId)
                continue;
            for (Archive::ArrayIterator<Kiv::PanoramaContentInstance> instance(
                     Archive::getArray(Kiv::PanoramaContentInstance::arrayId));
                 instance.advance();) {
                if (instance->getPanoramaId() == playlist->getPanoramaId())
                    resources.emplace(playlist.objectId(), actionId, instance.objectId(), media->getMediaClipId());
            }
        }
    }
    return resources;
}

// Reads committed state, so it belongs after an edit, not inside one. Because it goes through
// storedResources(), taking a snapshot also checks the resource lookup.
UsageSnapshot currentUsages()
{
    return {committedSingleton<Kiv::MediaClipUsage>()->getUseCounts(),
            nonEmptyEventSets(*committedSingleton<Kiv::PlaylistUsage>()), storedResources()};
}

// Lets the tracker rebuild its records from scratch, takes copies of the result and throws the
// rebuild away.
UsageSnapshot rebuiltUsages()
{
    Archive::EditTransaction transaction;
    Kiv::UsageTracker::activateProjectInternal();
    // Read as edited records, since the rebuilt values exist just inside the open transaction; the
    // committed ones are still those under test.
    UsageSnapshot rebuilt{KivOperations::editedRecord<Kiv::MediaClipUsage>().getUseCounts(),
                          nonEmptyEventSets(KivOperations::editedRecord<Kiv::PlaylistUsage>()), expectedResources()};
    // Without the rollback the rebuild would overwrite the records being checked, and later
    // comparisons would hide an error.
    transaction.rollback();
    return rebuilt;
}

::testing::AssertionResult usagesAsRebuilt()
{
    // The parts are compared one at a time so that a failure names the first one that differs.
    const UsageSnapshot current = currentUsages();
    const UsageSnapshot rebuilt = rebuiltUsages();
    if (current.useCounts != rebuilt.useCounts)
        return ::testing::AssertionFailure() << "the clip use counts differ";
    if (current.eventSets != rebuilt.eventSets)
        return ::testing::AssertionFailure() << "the playlist event sets differ";
    if (current.resources != rebuilt.resources)
        return ::testing::AssertionFailure() << "the media resources differ: " << current.resources.size()
                                             << " stored, " << rebuilt.resources.size() << " expected";
    return ::testing::AssertionSuccess();
}

// Gives tests short ways to fill the store and to read the usage records back. The setup helpers
// leave no step on the location's undo stack, so a test's first undo() takes back its own apply
// and not the setup.
class ApplyCommandTest : public LocationTest
{
protected:
    // The commands outside the dialog find clip lengths through this global pointer, while the
    // controller gets the same source directly.
    ApplyCommandTest() { EditCommands::setMediaMetaDataSource(&clips); }
    // Cleared while clips still exists; otherwise the global pointer would outlive the object it
    // points to.
    ~ApplyCommandTest() override { EditCommands::setMediaMetaDataSource(nullptr); }

    // The number of instances sets how many resources a media action on this panorama needs.
    quint32 addPanorama(int instances)
    {
        const quint32 panoramaId = OrvelloTest::commitRecord(Kiv::Panorama::arrayId, Kiv::Panorama());
        for (int i = 0; i < instances; ++i) {
            Kiv::PanoramaContentInstance instance;
            // Instances refer to the panorama by id, which is known once the panorama has been
            // committed.
            instance.setPanoramaId(qint32(panoramaId));
            OrvelloTest::commitRecord(Kiv::PanoramaContentInstance::arrayId, instance);
        }
        return panoramaId;
    }

    // A stored playlist with a media action per clip, registered as the
    // playlist commands register one.
    quint32 addPlaylist(qint32 panoramaId, const std::vector<quint32> &clipIds, quint32 number = 1)
    {
        Playlist playlist(number, QString());
        playlist.setPanoramaId(panoramaId);
        // The position notFound appends, so the actions end up in the order of clipIds.
        for (const quint32 clip : clipIds)
            playlist.insertPlayAction(Kiv::MediaPlayAction(clip), Playlist::Main, Playlist::notFound);
        // Filled inside the edit, because the id is not known before the playlist is added.
        quint32 id = Archive::noObjectId;
        commitEdit([&] {
            id = quint32(KivOperations::addPlaylist(clips, playlist).playlistId);
            // Done in the same edit as the playlist. Without it the allocator would still treat
            // the number as free.
            Kiv::UsageTracker::reserveNumber(Kiv::UsageTracker::playlistNumberKind, number, false);
        });
        return id;
    }

    // The event is committed first because its id is the bit to set in the playlist's event set.
    // Between the two edits the set lags behind, so usages should be compared after this returns.
    quint32 addEvent(qint32 playlistId)
    {
        Event event;
        event.setDataObjectId(playlistId);
        const quint32 id = OrvelloTest::commitRecord(Event::arrayId, event);
        commitEdit([&] { Kiv::UsageTracker::setPlaylistEventUsage(quint32(playlistId), id, true); });
        return id;
    }

    static bool numberIsFree(quint32 number)
    {
        return Kiv::UsageTracker::getNumberAllocator(Kiv::UsageTracker::playlistNumberKind)->isFree(number);
    }

    // The ids come from the set's bits, so an event can appear once at most.
    static std::vector<std::size_t> eventsOf(quint32 playlistId)
    {
        std::vector<std::size_t> ids;
        const BitSet events = Kiv::UsageTracker::getPlaylistEventUsage(playlistId);
        for (const std::size_t id : BitVector::setBits(events))
            ids.push_back(id);
        return ids;
    }

    // Counts are kept per playlist, so the same clip in another playlist does not show here. A
    // missing entry reads as 0, which lets a test ask about a clip that is no longer used.
    static qint32 clipCount(quint32 playlistId, quint32 clipId)
    {
        for (const auto &count : committedSingleton<Kiv::MediaClipUsage>()->getUseCounts()) {
            if (count.userId == playlistId && count.mediaClipId == clipId)
                return count.count;
        }
        return 0;
    }

    // Runs an operation on the dialog's working copy: with a controller given, noObjectId stands
    // in for a stored id. Tests that pass nullptr and an id work on the stored playlist instead.
    void edit(std::unique_ptr<AbstractOperation<Playlist>> operation)
    {
        const int before = controller.undoStack()->count();
        runOperation<Playlist>(&controller, Archive::noObjectId, std::move(operation));
        // Catches an operation that did nothing, which would leave the rest of the test without a
        // meaning. A failed ASSERT leaves this helper but not the calling test.
        ASSERT_EQ(controller.undoStack()->count(), before + 1);
    }

    // Declared before the controller, which takes its address, so it is built first and destroyed
    // last.
    ClipLengths clips;
    DialogUndoController controller{&clips};
};

// Both records are new, so the event has to be given the playlist's real id in the step that
// creates them, and undo and redo must carry the pair together.
TEST_F(ApplyCommandTest, ANewPlaylistWithANewEvent)
{
    addPanorama(2);
    ASSERT_TRUE(controller.newScheduledEvent(QDateTime(QDate(2026, 5, 1), QTime(20, 0)), 3600, true));
    ASSERT_EQ(controller.getPlaylistId(), newId);
    // A new playlist starts with one action. Making it a delay leaves clip 3, inserted next, as
    // the clip to count.
    edit(std::make_unique<SetPlayActionsTypeOp>(Playlist::Main, quint64(0), Kiv::PlayAction::Delay));
    edit(std::make_unique<InsertPlayActionOp>(Kiv::MediaPlayAction(3), Playlist::Main));
    // Remembered now so that the allocator can be asked about it after the apply and again after
    // the undo.
    const quint32 number = controller.getPlaylistNumber();

    ASSERT_TRUE(controller.apply());
    const qint32 playlistId = controller.getPlaylistId();
    const qint32 eventId = controller.getScheduledEventId();
    ASSERT_GE(playlistId, 0);
    ASSERT_GE(eventId, 0);
    // Once written, nothing is pending: the dialog's history starts afresh, and going back is left
    // to the location's stack.
    EXPECT_EQ(controller.getPlaylistEditCount(), 0);
    EXPECT_EQ(controller.undoStack()->count(), 0);
    EXPECT_EQ(committed<Event>(quint32(eventId))->getDataObjectId(), playlistId);
    EXPECT_EQ(eventsOf(quint32(playlistId)), std::vector<std::size_t>{std::size_t(eventId)});
    const auto directory = Archive::ConstObjectPtr<Kiv::PlaylistDirectory>(
        Archive::getObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId));
    // The directory maps page positions to playlists; the first playlist goes to 1.0.
    EXPECT_EQ(directory->objectIdAt(1.0), quint32(playlistId));
    EXPECT_FALSE(numberIsFree(number));
    EXPECT_EQ(clipCount(quint32(playlistId), 3), 1u);
    EXPECT_TRUE(usagesAsRebuilt());

    // One undo removes the playlist and the event, which shows they were written as a single step.
    // The number becomes free again with them.
    undoStack().undo();
    EXPECT_FALSE(committed<Playlist>(quint32(playlistId)));
    EXPECT_FALSE(committed<Event>(quint32(eventId)));
    EXPECT_TRUE(eventsOf(quint32(playlistId)).empty());
    EXPECT_TRUE(numberIsFree(number));
    EXPECT_TRUE(usagesAsRebuilt());

    // Redo has to bring both back under their old ids, because the event refers to the playlist by
    // id.
    undoStack().redo();
    EXPECT_TRUE(committed<Playlist>(quint32(playlistId)));
    EXPECT_EQ(committed<Event>(quint32(eventId))->getDataObjectId(), playlistId);
    EXPECT_EQ(Archive::ConstObjectPtr<Kiv::PlaylistDirectory>(
                  Archive::getObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId))
                  ->objectIdAt(1.0),
              quint32(playlistId));
    EXPECT_TRUE(usagesAsRebuilt());
}

// Moved in the override page order after it was written, the new playlist
// is still the one its undo takes out, and redo puts it back where it was
// moved to.
TEST_F(ApplyCommandTest, UndoTakesOutTheCreatedPlaylistWhereverItWasMoved)
{
    // The playlist is created at 1.0, moved to 5.0, and another one takes its old place. An undo
    // that went by the remembered position would take out the wrong playlist.
    ASSERT_TRUE(controller.createPlaylist());
    ASSERT_TRUE(controller.apply());
    const quint32 created = quint32(controller.getPlaylistId());
    quint32 other = Archive::noObjectId;
    commitEdit([&] {
        auto &directory = *Archive::editObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId)
                               .as<Kiv::PlaylistDirectory>();
        directory.remove(created);
        directory.insert(created, 5.0);
        // Stores the new playlist's id in other, which is why that was declared outside the edit.
        KivOperations::addPlaylistAt(directory, Archive::ObjectPtr::make<Playlist>(), other, 1.0);
    });
    // The move was made outside the undo stack, so this takes back the apply.
    undoStack().undo();
    EXPECT_FALSE(committed<Playlist>(created));
    EXPECT_TRUE(committed<Playlist>(other));
    // A function, so that the directory is fetched again for each check.
    const auto directory = [] {
        return Archive::ConstObjectPtr<Kiv::PlaylistDirectory>(
            Archive::getObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId));
    };
    EXPECT_EQ(directory()->objectIdAt(1.0), other);
    undoStack().redo();
    EXPECT_EQ(directory()->objectIdAt(5.0), created);
    EXPECT_TRUE(usagesAsRebuilt());
}

// Loading the stored playlist gives the dialog its id, so the next apply writes over that record
// instead of adding a second one.
TEST_F(ApplyCommandTest, ASecondApplyReplacesThePlaylistItCreated)
{
    ASSERT_TRUE(controller.createPlaylist());
    ASSERT_TRUE(controller.apply());
    const qint32 playlistId = controller.getPlaylistId();
    controller.load(Archive::ObjectTag(0, Playlist::arrayId, quint32(playlistId)));
    edit(std::make_unique<InsertPlayActionOp>(Kiv::DelayPlayAction(5), Playlist::Main));
    ASSERT_TRUE(controller.apply());
    EXPECT_EQ(controller.getPlaylistId(), playlistId);
    EXPECT_EQ(idsIn(Playlist::arrayId), std::vector<quint32>{quint32(playlistId)});
    // The action the playlist was created with plus the inserted delay.
    EXPECT_EQ(committed<Playlist>(quint32(playlistId))->getSectionSize(Playlist::Main), 2u);
}

// Changed clips on the same panorama: counts follow one by one, resources
// of changed actions take the new clip and length, those of removed actions
// go, those of added actions come.
TEST_F(ApplyCommandTest, ChangedClipsOnTheSamePanorama)
{
    // Three instances and clips 1, 2, 2 give nine resources. After the edits the clips are 5, 2,
    // 7, again nine, so a total alone would show nothing and the entries themselves have to be
    // compared.
    const quint32 panorama = addPanorama(3);
    const quint32 id = addPlaylist(qint32(panorama), {1, 2, 2});
    ASSERT_TRUE(usagesAsRebuilt());
    controller.load(Archive::ObjectTag(0, Playlist::arrayId, id));
    ASSERT_TRUE(controller.push(std::make_unique<CommitEditedPlayActionsDCommand>(
        controller, Playlist::Main, KivOperations::PlayActionPosition(0), Kiv::MediaPlayAction(5), false)));
    // Takes out one of the two uses of clip 2, so its count must drop to 1 and not vanish.
    ASSERT_TRUE(controller.push(
        std::make_unique<RemovePlayActionsDCommand>(controller, Playlist::Main, KivOperations::PlayActionPosition(1))));
    edit(std::make_unique<InsertPlayActionOp>(Kiv::MediaPlayAction(7), Playlist::Main));
    ASSERT_TRUE(controller.apply());

    EXPECT_EQ(clipCount(id, 1), 0);
    EXPECT_EQ(clipCount(id, 2), 1);
    EXPECT_EQ(clipCount(id, 5), 1);
    EXPECT_EQ(clipCount(id, 7), 1);
    EXPECT_TRUE(usagesAsRebuilt());
    // The expected length comes from a resource built afresh from the clip's duration, such as
    // 5000 for clip 5, so the test does not repeat how the class converts lengths.
    for (Archive::ArrayIterator<Kiv::MediaResource> it(Archive::getArray(Kiv::MediaResource::arrayId)); it.advance();)
        EXPECT_EQ(it->getLength(),
                  Kiv::MediaResource(it->getKey(), it->getMediaClipId(), 0, it->getMediaClipId() * 1000).getLength());

    // All three edits were applied as one step, so one undo restores the counts for clips 1 and 2.
    undoStack().undo();
    EXPECT_EQ(clipCount(id, 1), 1);
    EXPECT_EQ(clipCount(id, 2), 2);
    EXPECT_TRUE(usagesAsRebuilt());
    undoStack().redo();
    EXPECT_TRUE(usagesAsRebuilt());
}

// Clip counts do not depend on the panorama, so they stay at 1 while the resources are replaced: 2
// actions x 3 instances = 6 before, 2 x 2 = 4 after.
TEST_F(ApplyCommandTest, AChangedPanoramaMovesTheResources)
{
    const quint32 first = addPanorama(3);
    const quint32 second = addPanorama(2);
    const quint32 id = addPlaylist(qint32(first), {1, 2});
    controller.load(Archive::ObjectTag(0, Playlist::arrayId, id));
    ASSERT_TRUE(controller.push(std::make_unique<SetPlaylistPanoramaDCommand>(controller, qint32(second))));
    ASSERT_TRUE(controller.apply());
    EXPECT_EQ(clipCount(id, 1), 1);
    EXPECT_EQ(clipCount(id, 2), 1);
    EXPECT_EQ(storedResources().size(), 4u);
    EXPECT_TRUE(usagesAsRebuilt());
    undoStack().undo();
    EXPECT_EQ(storedResources().size(), 6u);
    EXPECT_TRUE(usagesAsRebuilt());
}

// The panorama and the clips changed together: the counts follow the clips.
TEST_F(ApplyCommandTest, AChangedPanoramaWithChangedClipsKeepsTheCountsRight)
{
    // Each panorama has one instance, so the number of resources stays at one and what changes is
    // its instance and its clip. The count must move from clip 1 to clip 4 although the resources
    // are replaced as well.
    const quint32 first = addPanorama(1);
    const quint32 second = addPanorama(1);
    const quint32 id = addPlaylist(qint32(first), {1});
    controller.load(Archive::ObjectTag(0, Playlist::arrayId, id));
    ASSERT_TRUE(controller.push(std::make_unique<SetPlaylistPanoramaDCommand>(controller, qint32(second))));
    ASSERT_TRUE(controller.push(std::make_unique<CommitEditedPlayActionsDCommand>(
        controller, Playlist::Main, KivOperations::PlayActionPosition(0), Kiv::MediaPlayAction(4), false)));
    ASSERT_TRUE(controller.apply());
    EXPECT_EQ(clipCount(id, 1), 0);
    EXPECT_EQ(clipCount(id, 4), 1);
    EXPECT_TRUE(usagesAsRebuilt());
    undoStack().undo();
    EXPECT_EQ(clipCount(id, 1), 1);
    EXPECT_TRUE(usagesAsRebuilt());
}

// The playlists have neither panorama nor clips, leaving the event sets as the usages at stake.
TEST_F(ApplyCommandTest, AnEventMovedToAnotherPlaylistMovesBetweenTheirSets)
{
    const quint32 a = addPlaylist(-1, {}, 1);
    const quint32 b = addPlaylist(-1, {}, 2);
    const quint32 eventId = addEvent(qint32(a));
    controller.load(Archive::ObjectTag(0, Event::arrayId, eventId));
    controller.editScheduledEvent()->setDataObjectId(qint32(b));
    // The event was changed through a plain pointer, past the dialog's undo stack, so the
    // controller has to be told of it.
    controller.notifyEdited(Event::arrayId, false);
    ASSERT_TRUE(controller.apply());
    // Leaving one set and joining the other belong to the same step; the undo below has to reverse
    // both.
    EXPECT_TRUE(eventsOf(a).empty());
    EXPECT_EQ(eventsOf(b), std::vector<std::size_t>{eventId});
    undoStack().undo();
    EXPECT_EQ(eventsOf(a), std::vector<std::size_t>{eventId});
    EXPECT_TRUE(eventsOf(b).empty());
    EXPECT_EQ(committed<Event>(eventId)->getDataObjectId(), qint32(a));
}

// An operation on a stored playlist keeps its clip use counts and media
// resources in the same step, as the write-back does.
TEST_F(ApplyCommandTest, OperationsOnAStoredPlaylistKeepItsUsages)
{
    const quint32 panorama = addPanorama(3);
    const quint32 id = addPlaylist(qint32(panorama), {1, 2});
    // Cases hold a function and not an operation, because running an operation uses it up.
    struct Case
    {
        const char *what;
        std::function<std::unique_ptr<AbstractOperation<Playlist>>()> make;
    };
    const Case cases[] = {
        {"insert with a clip", [] { return std::make_unique<InsertPlayActionOp>(Kiv::MediaPlayAction(4), 0); }},
        {"retype a media action",
         [] { return std::make_unique<SetPlayActionsTypeOp>(Playlist::Main, quint64(0), Kiv::PlayAction::Delay); }},
        {"remove a section with a clip", [] { return std::make_unique<RemovePlaylistSectionOp>(Playlist::Start); }},
    };
    // Gives the last case a Start section with a clip in it to remove. These two runs stay in
    // place under all the cases.
    runOperation<Playlist>(nullptr, id, std::make_unique<AddPlaylistSectionOp>(Playlist::Start));
    runOperation<Playlist>(nullptr, id, std::make_unique<InsertPlayActionOp>(Kiv::MediaPlayAction(3), Playlist::Start));
    ASSERT_EQ(clipCount(id, 3), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const UsageSnapshot before = currentUsages();
        // The index is compared, not the count: after the previous case's undo its step is still
        // there to redo, and a push replaces it, so the count would not grow.
        const int steps = undoStack().index();
        runOperation<Playlist>(nullptr, id, c.make());
        ASSERT_EQ(undoStack().index(), steps + 1);
        EXPECT_TRUE(usagesAsRebuilt());
        // Makes sure the operation changed some usage; otherwise the comparison with a rebuild
        // would prove nothing.
        EXPECT_NE(currentUsages(), before);
        undoStack().undo();
        EXPECT_EQ(currentUsages(), before);
        undoStack().redo();
        EXPECT_TRUE(usagesAsRebuilt());
        // Leaves the playlist as it was before the case, so the next one starts from the same
        // state.
        undoStack().undo();
    }
}

// A stored event edited together with a new playlist: an event that names
// the new playlist plays its new id; one the user pointed at a stored
// playlist keeps that choice.
TEST_F(ApplyCommandTest, AStoredEventWithANewPlaylist)
{
    struct Case
    {
        const char *what;
        bool pointsAtNewPlaylist;
    };
    for (const Case c : {Case{"names the new playlist", true}, Case{"names a stored playlist", false}}) {
        SCOPED_TRACE(c.what);
        // The previous round ends with an edit made outside the stack, after which its steps no
        // longer fit the store.
        undoStack().clear();
        const quint32 old = addPlaylist(-1, {}, 1);
        const quint32 other = addPlaylist(-1, {}, 2);
        const quint32 eventId = addEvent(qint32(old));
        controller.load(Archive::ObjectTag(0, Event::arrayId, eventId));
        // The dialog now holds a stored event and an unwritten playlist side by side.
        ASSERT_TRUE(controller.createPlaylist());
        // newId has to be replaced by the created id when writing; any other id has to be left as
        // it is.
        controller.editScheduledEvent()->setDataObjectId(c.pointsAtNewPlaylist ? newId : qint32(other));
        controller.notifyEdited(Event::arrayId, false);
        ASSERT_TRUE(controller.apply());
        const qint32 created = controller.getPlaylistId();
        ASSERT_GE(created, 0);
        const qint32 expected = c.pointsAtNewPlaylist ? created : qint32(other);
        EXPECT_EQ(committed<Event>(eventId)->getDataObjectId(), expected);
        EXPECT_EQ(eventsOf(quint32(expected)), std::vector<std::size_t>{eventId});
        // The event leaves its old playlist's set in both cases.
        EXPECT_TRUE(eventsOf(old).empty());
        EXPECT_TRUE(usagesAsRebuilt());
        undoStack().undo();
        EXPECT_EQ(committed<Event>(eventId)->getDataObjectId(), qint32(old));
        EXPECT_EQ(eventsOf(old), std::vector<std::size_t>{eventId});
        EXPECT_FALSE(committed<Playlist>(quint32(created)));
        EXPECT_TRUE(usagesAsRebuilt());
        undoStack().redo();
        EXPECT_EQ(committed<Event>(eventId)->getDataObjectId(), expected);
        EXPECT_TRUE(usagesAsRebuilt());
        // Removes this round's event by hand. Its bit is cleared in the same edit, or the
        // playlist's set would go on naming an event that is gone.
        commitEdit([&] {
            Archive::removeObject(Event::arrayId, Archive::editObject(Event::arrayId, eventId));
            Kiv::UsageTracker::setPlaylistEventUsage(quint32(expected), eventId, false);
        });
    }
}

// An apply without edits counts as a success, so the dialog can go on, but adds no step that would
// undo nothing.
TEST_F(ApplyCommandTest, NothingToWriteLeavesNoStep)
{
    const quint32 id = addPlaylist(-1, {1});
    controller.load(Archive::ObjectTag(0, Playlist::arrayId, id));
    EXPECT_TRUE(controller.apply());
    EXPECT_EQ(undoStack().count(), 0);
    // The command itself declines when it is given nothing to write.
    ApplyCommand empty(&clips, nullptr);
    EXPECT_FALSE(empty.precheck());
}

// The stored playlist went away behind the dialog's back: the write fails,
// is reported, and the dialog keeps everything it had.
TEST_F(ApplyCommandTest, AFailingApplyKeepsTheDialogsEdits)
{
    const quint32 id = addPlaylist(-1, {1});
    controller.load(Archive::ObjectTag(0, Playlist::arrayId, id));
    edit(std::make_unique<InsertPlayActionOp>(Kiv::DelayPlayAction(5), Playlist::Main));
    // Made outside the undo stack and without telling the controller, so the dialog finds out when
    // it tries to write.
    commitEdit([&] { Archive::removeObject(Playlist::arrayId, Archive::editObject(Playlist::arrayId, id)); });

    EXPECT_FALSE(controller.save());
    EXPECT_TRUE(controller.getPlaylist());
    // The media action that was loaded and the delay inserted in the dialog.
    EXPECT_EQ(controller.getPlaylist()->getSectionSize(Playlist::Main), 2u);
    EXPECT_EQ(controller.getPlaylistEditCount(), 1);
    EXPECT_EQ(controller.undoStack()->count(), 1);
    // The failed write must not leave a half-done step in the location's history either.
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_EQ(prompter.count(), 1u);
}

// If the store held the dialog's own object, later edits in the dialog would change the stored
// playlist without an apply or an undo step.
TEST_F(ApplyCommandTest, TheDialogsCopiesAreNeverStored)
{
    ASSERT_TRUE(controller.createPlaylist());
    ASSERT_TRUE(controller.apply());
    const Playlist *copy = controller.getPlaylist().get();
    ASSERT_TRUE(copy);
    EXPECT_NE(committed<Playlist>(quint32(controller.getPlaylistId())).get(), copy);
}

// A media deletion relayed into the dialog: the actions lose the clip, and
// undo in the dialog undoes the media command and gives the clip back.
TEST_F(ApplyCommandTest, ARelayedMediaDeletionIsUndoneInTheDialog)
{
    // Edits nothing and just counts: runs is 1 while the command is in effect and 0 when undone,
    // so the test can see whether the dialog's undo and redo reach it.
    struct DeleteClipsCommand : ArchiveCommand
    {
        DeleteClipsCommand() : ArchiveCommand(QStringLiteral("Delete media")) {}
        void doArchiveEdit() override { ++runs; }
        void undoArchiveEdit() override { --runs; }
        int runs = 0;
    };
    const quint32 id = addPlaylist(-1, {1, 2, 1});
    controller.load(Archive::ObjectTag(0, Playlist::arrayId, id));
    // The pointer is kept to read runs after push() has handed the command over.
    auto *media = new DeleteClipsCommand;
    UndoController::instance()->push(media);
    // Three bits cover clip ids 0 to 2; setting bit 1 marks clip 1 as deleted.
    BitSet deleted(3);
    deleted.set(1);
    KivOperations::MediaCommandEvent event(deleted);
    controller.relayMedia(event);
    EXPECT_TRUE(event.isAccepted());

    auto clipsOfCopy = [&] {
        std::vector<quint32> clipIds;
        const Playlist &copy = *controller.getPlaylist();
        // The plain cast is enough, as the playlist was built from media actions alone.
        for (const quint32 action : copy.getPlayActionIds(Playlist::Main))
            clipIds.push_back(static_cast<const Kiv::MediaPlayAction *>(copy.getPlayAction(action))->getMediaClipId());
        return clipIds;
    };
    // Both actions that used clip 1 stay in place without a clip, and clip 2 is untouched.
    EXPECT_EQ(clipsOfCopy(), (std::vector<quint32>{Archive::noObjectId, 2, Archive::noObjectId}));
    // Two actions changed, but the deletion is one edit in the dialog.
    EXPECT_EQ(controller.getPlaylistEditCount(), 1);
    EXPECT_EQ(media->runs, 1);
    // The dialog's step carries the media command along, so this one undo reverses both.
    controller.undoStack()->undo();
    EXPECT_EQ(media->runs, 0);
    EXPECT_EQ(clipsOfCopy(), (std::vector<quint32>{1, 2, 1}));
    EXPECT_EQ(controller.getPlaylistEditCount(), 0);
    controller.undoStack()->redo();
    EXPECT_EQ(media->runs, 1);
    EXPECT_EQ(clipsOfCopy(), (std::vector<quint32>{Archive::noObjectId, 2, Archive::noObjectId}));
}

// Operations on stored playlists, write-backs from the dialog, the
// schedule's event commands, playlist deletes, and undo and redo in random
// order keep every usage record as a rebuild
// would make it.
TEST_F(ApplyCommandTest, RandomSequencesKeepTheUsagesAsRebuilt)
{
    // Two panoramas of different size and one playlist without any, so that moving between them
    // changes the number of resources. Clip 2 is in two playlists, whose counts must stay
    // separate.
    const quint32 panoramas[] = {addPanorama(2), addPanorama(3)};
    std::vector<quint32> playlists = {addPlaylist(qint32(panoramas[0]), {1, 2}, 1),
                                      addPlaylist(qint32(panoramas[1]), {2, 3}, 2), addPlaylist(-1, {4}, 3)};
    std::vector<quint32> events = {addEvent(qint32(playlists[0])), addEvent(qint32(playlists[1]))};
    // A fixed seed makes a build repeat the same sequence, so the step number in a failure message
    // can be reached again.
    std::mt19937 random(7);
    auto pick = [&random](std::size_t n) { return std::size_t(random() % n); };
    auto randomPlayAction = [&]() -> std::unique_ptr<Kiv::PlayAction> {
        // One action in four is a delay. Of the media actions one in five has no clip; the others
        // use clips 0 to 5, where 0 has no metadata.
        if (pick(4) == 0)
            return std::make_unique<Kiv::DelayPlayAction>(10);
        return std::make_unique<Kiv::MediaPlayAction>(pick(5) == 0 ? Archive::noObjectId : quint32(pick(6)));
    };
    auto randomOperation = [&]() -> std::unique_ptr<AbstractOperation<Playlist>> {
        switch (pick(4)) {
        // The section may not exist in the chosen playlist, so operations with nothing to act on
        // are part of the mix.
        case 0: return std::make_unique<InsertPlayActionOp>(*randomPlayAction(), qint32(pick(3)));
        case 1: return std::make_unique<SetPlayActionsTypeOp>(qint32(pick(3)), quint64(pick(3)), quint8(pick(2)));
        // Adding and removing use sections 1 and 2 and leave 0 alone.
        case 2: return std::make_unique<RemovePlaylistSectionOp>(qint32(1 + pick(2)));
        default: return std::make_unique<AddPlaylistSectionOp>(qint32(1 + pick(2)));
        }
    };

    for (int step = 0; step < 300; ++step) {
        // Of the eight outcomes two are undo and one is redo, so the history is walked back often
        // and new steps are also made from the middle of it.
        switch (pick(8)) {
        case 0:
        case 1: runOperation<Playlist>(nullptr, playlists[pick(playlists.size())], randomOperation()); break;
        case 2: {
            // Some edits in the dialog, then the write-back.
            if (pick(4) == 0) {
                ASSERT_TRUE(controller.createPlaylist());
            } else {
                controller.load(Archive::ObjectTag(0, Playlist::arrayId, playlists[pick(playlists.size())]));
                // A playlist that was deleted or undone away stays in the list, and loading it
                // leaves the dialog without one. The break leaves the switch, so the usages are
                // still checked for this step.
                if (!controller.getPlaylist())
                    break;
            }
            // Between none and three edits, so an apply without changes occurs as well.
            for (std::size_t i = pick(4); i > 0; --i)
                runOperation<Playlist>(&controller, Archive::noObjectId, randomOperation());
            if (pick(3) == 0) {
                controller.push(std::make_unique<SetPlaylistPanoramaDCommand>(
                    controller, pick(3) == 0 ? -1 : qint32(panoramas[pick(2)])));
            }
            // Position 0 must exist for this command, so an empty Main section is passed over.
            if (pick(3) == 0 && controller.getPlaylist()->getSectionSize(Playlist::Main) > 0) {
                controller.push(std::make_unique<CommitEditedPlayActionsDCommand>(
                    controller, Playlist::Main, KivOperations::PlayActionPosition(0), *randomPlayAction(), true));
            }
            // Asked before the apply, which replaces newId with the stored id.
            const bool created = controller.getPlaylistId() == newId;
            ASSERT_TRUE(controller.apply());
            if (created)
                playlists.push_back(quint32(controller.getPlaylistId()));
            break;
        }
        case 3: {
            const quint32 eventId = events[pick(events.size())];
            controller.load(Archive::ObjectTag(0, Event::arrayId, eventId));
            // The event may have been deleted or undone away by an earlier step.
            if (!controller.getScheduledEvent())
                break;
            controller.editScheduledEvent()->setDataObjectId(qint32(playlists[pick(playlists.size())]));
            controller.notifyEdited(Event::arrayId, false);
            ASSERT_TRUE(controller.apply());
            break;
        }
        case 4: {
            // The schedule's own commands on the same events.
            const qint32 playlist = pick(4) == 0 ? -1 : qint32(playlists[pick(playlists.size())]);
            switch (pick(4)) {
            case 0: {
                auto *create = new CreateScheduledEventCommand(QDateTime(QDate(2026, 6, 1), QTime(8, 0)), 60, playlist);
                // The id is asked for once the push has succeeded, so the order of the two
                // conditions matters.
                if (pushChecked(create) && create->eventId() >= 0)
                    events.push_back(quint32(create->eventId()));
                break;
            }
            // The deleted event's id stays in the list, so later steps also meet events that are
            // gone, or that an undo has brought back.
            case 1: pushChecked(new DeleteScheduledEventCommand(qint32(events[pick(events.size())]))); break;
            case 2: pushChecked(new SetSchedulePlaylistCommand(qint32(events[pick(events.size())]), playlist)); break;
            // Deleted playlists stay in the list for the same reason.
            default: pushChecked(new DeletePlaylistCommand(clips, qint32(playlists[pick(playlists.size())]))); break;
            }
            break;
        }
        case 5:
        // With nothing left to undo this does nothing, and likewise for redo below.
        case 6: undoStack().undo(); break;
        default: undoStack().redo(); break;
        }
        // Playlists a write-back created may be undone away.
        ASSERT_TRUE(usagesAsRebuilt()) << "step " << step;
    }
}

} // namespace
