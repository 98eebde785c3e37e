/*
 * Runs the commands that create, copy, delete, rename and otherwise change whole playlists, and
 * checks what hangs on a playlist along with its record: its place in the directory, its number in
 * the allocator, its scheduled events, its media resources and its image references. pushChecked()
 * either runs a command and puts it on the undo stack or refuses it and leaves the stack alone.
 * The checks then read the committed state after the push, the undo and the redo. Undo has to
 * bring all the dependent records back together with the playlist, not just the playlist itself.
 */
#include "edit_commands_test_support.h"

#include "edit_commands/object_created_event.h"
#include "edit_commands/playlist_commands.h"
#include "kiv/content_instance.h"
#include "kiv/media_metadata_source.h"
#include "kiv/media_resource.h"
#include "kiv/panorama.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "kiv/playlist_directory.h"
#include "kiv/resource_manager.h"
#include "kiv/usage_records.h"
#include "kiv/usage_tracker.h"
#include "scheduling/event/scheduled_event.h"

#include "orvello_test/temp_dir.h"

#include <optional>
#include <set>

namespace {

using namespace EditCommandsTest;
using Kiv::Playlist;
namespace UsageTracker = Kiv::UsageTracker;

// Knows no clip, so the commands have to manage without a duration.
class NoMetaData : public Kiv::MediaMetaDataSource
{
public:
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
};

// One playlist as the views see it.
struct Shown
{
    // Comparing two lists of these with the defaulted == checks a whole undo or redo at once, ids,
    // numbers and places included.
    quint32 id;
    QString name;
    quint32 number;
    qint32 panorama;
    std::size_t actions;
    // The place in the directory, or -1 for a playlist that is not in it.
    double position;
    friend bool operator==(const Shown &, const Shown &) = default;
};

// Helpers that push a command leave an undo step, while those that use commitRecord or commitEdit
// leave none. A test that counts steps or undoes them has to keep the two apart.
class PlaylistCommandsTest : public LocationTest
{
protected:
    quint32 addPanorama() { return OrvelloTest::commitRecord(Kiv::Panorama::arrayId, Kiv::Panorama(1, QString())); }

    quint32 addContentInstance(quint32 panoramaId)
    {
        // Only stores the record and adds no media resources for it. These come about when a
        // playlist with a clip is added or moved to the panorama, so tests add their instances
        // first.
        Kiv::PanoramaContentInstance instance;
        instance.setPanoramaId(qint32(panoramaId));
        instance.setContentTarget(0);
        return OrvelloTest::commitRecord(Kiv::PanoramaContentInstance::arrayId, instance);
    }

    qint32 create()
    {
        auto *command = new CreatePlaylistCommand(metaData);
        // EXPECT is used because a failed ASSERT returns without a value, which a function with a
        // result does not allow. The id is read after the push, when the command has run.
        EXPECT_TRUE(pushChecked(command));
        return command->playlistId();
    }

    // A playlist with a clip, stored as the create command stores one.
    qint32 createPlaying(quint32 clipId)
    {
        const qint32 id = create();
        commitEdit([&] {
            Playlist &playlist = *Archive::editObject(Playlist::arrayId, quint32(id)).as<Playlist>();
            // The usages are removed while the playlist still has its old clip and added once it
            // has the new one. Both calls work from the playlist they are given, so changing the
            // clip first would make the removal look for the wrong usages.
            KivOperations::removePlaylistUsages(playlist, false);
            // A new playlist has a single action, a media action, which is what front() and the
            // cast below count on.
            const quint32 actionId = playlist.getPlayActionIds(Playlist::Main).front();
            static_cast<Kiv::MediaPlayAction *>(playlist.getPlayAction(actionId))->setMediaClipId(clipId);
            KivOperations::addPlaylistUsages(metaData, playlist, false);
        });
        return id;
    }

    // A failed ASSERT leaves only this helper, and the calling test goes on.
    void rename(qint32 id, const QString &name) { ASSERT_TRUE(pushChecked(new RenamePlaylistCommand(id, name))); }

    quint32 addEvent(qint32 playlistId)
    {
        Scheduling::Event event;
        event.setDataObjectId(playlistId);
        quint32 eventId = Archive::noObjectId;
        commitEdit([&] {
            Archive::addObject(Scheduling::Event::arrayId, eventId, Archive::ObjectPtr::make<Scheduling::Event>(event));
            // The event names its playlist, and the usage record leads from the playlist back to
            // the event. Both are written in one edit so that they cannot disagree.
            UsageTracker::setPlaylistEventUsage(quint32(playlistId), eventId, true);
        });
        return eventId;
    }

    std::vector<Shown> shown()
    {
        const auto directory = Archive::ConstObjectPtr<Kiv::PlaylistDirectory>(
            Archive::getObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId));
        std::vector<Shown> all;
        for (quint32 id : idsIn(Playlist::arrayId)) {
            const auto playlist = committed<Playlist>(id);
            all.push_back({id, playlist->getUserName(), playlist->getNumber(), playlist->getPanoramaId(),
                           playlist->getPlayActionIds(Playlist::All).size(), directory->positionOf(id).value_or(-1)});
        }
        return all;
    }

    Shown shownOf(qint32 id)
    {
        for (const Shown &one : shown()) {
            if (one.id == quint32(id))
                return one;
        }
        // Marks the test as failed but lets it go on with an empty value, which then fails the
        // caller's comparison as well.
        ADD_FAILURE() << "no playlist " << id;
        return {};
    }

    // The numbers the allocator holds taken must be exactly those a fresh
    // rebuild of the usage records from the playlists finds.
    void expectNumbersAsRebuilt()
    {
        // Read before the transaction begins, so that this is the allocator as the commands left
        // it and not the rebuilt one.
        const auto taken = UsageTracker::getNumberAllocator(UsageTracker::playlistNumberKind);
        Archive::EditTransaction transaction;
        UsageTracker::activateProjectInternal();
        const Forvane::IdAllocator *rebuilt = UsageTracker::editNumberAllocator(UsageTracker::playlistNumberKind);
        EXPECT_EQ(taken->getFreeIds(), rebuilt->getFreeIds());
        EXPECT_EQ(taken->getUsedCount(), rebuilt->getUsedCount());
        // The rebuild is only for comparison. If it were kept, it would replace the records under
        // test, and later checks would compare one rebuild with another.
        transaction.rollback();
    }

    // One entry for each pair of a media action with a clip and a content instance on the
    // playlist's panorama.
    std::size_t resourceEntries() { return committedSingleton<Kiv::MediaResourceUsage>()->getEntryCount(); }

    NoMetaData metaData;
};

TEST_F(PlaylistCommandsTest, ANewPlaylistShowsTheOnlyPanorama)
{
    struct Case
    {
        int panoramas;
        bool takesIt;
    };
    // Only a single panorama leaves no choice to be made. With none or with two the playlist
    // starts without one, as -1.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.panoramas);
        std::vector<quint32> panoramas;
        for (int i = 0; i < c.panoramas; ++i)
            panoramas.push_back(addPanorama());
        const qint32 id = create();
        EXPECT_EQ(shownOf(id).panorama, c.takesIt ? qint32(panoramas.front()) : -1);
        EXPECT_EQ(shownOf(id).actions, 1u);
        // The next case counts on finding no panoramas left over. The playlists may stay, as they
        // play no part in the choice.
        commitEdit([&] {
            for (quint32 panorama : panoramas)
                Archive::removeObject(Kiv::Panorama::arrayId, Archive::getObject(Kiv::Panorama::arrayId, panorama));
        });
    }
}

TEST_F(PlaylistCommandsTest, UndoAndRedoOfACreateKeepIdNumberAndPlaceAndTellOnce)
{
    // With one playlist there already, the tested one gets number 2. The undo must then take away
    // that one alone, and the redo must give it number 2 again and not the next one.
    create();
    auto *command = new CreatePlaylistCommand(metaData);
    ASSERT_TRUE(pushChecked(command));
    const std::vector<Shown> created = shown();
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[1].number, 2u);

    undoStack().undo();
    EXPECT_EQ(shown(), std::vector<Shown>{created[0]});
    expectNumbersAsRebuilt();
    undoStack().redo();
    EXPECT_EQ(shown(), created);
    expectNumbersAsRebuilt();

    // Taken after the undo and the redo, so an event posted by the redo would make three.
    const auto events = takePostedEvents<ObjectCreatedEvent>();
    ASSERT_EQ(events.size(), 2u) << "one for each create, none for the redo";
    EXPECT_EQ(events[1]->arrayId, Playlist::arrayId);
    EXPECT_EQ(events[1]->singleObjectId(), quint32(command->playlistId()));
}

TEST_F(PlaylistCommandsTest, TheTwoHundredthPlaylistIsTheLast)
{
    // Adds bare records without the create command, which is quick and leaves no undo steps. The
    // create below then makes the 200th playlist, the last one allowed.
    commitEdit([] {
        for (int i = 0; i < 199; ++i) {
            quint32 id = Archive::noObjectId;
            Archive::addObject(Playlist::arrayId, id, Archive::ObjectPtr::make<Playlist>());
        }
    });
    const qint32 last = create();
    EXPECT_TRUE(prompter.prompts().empty());
    EXPECT_FALSE(pushChecked(new CreatePlaylistCommand(metaData)));
    // A copy needs a free place just as a new playlist does, so it is refused with the same
    // message.
    EXPECT_FALSE(pushChecked(new DuplicatePlaylistCommand(metaData, last)));
    ASSERT_EQ(prompter.prompts().size(), 2u);
    for (const auto &prompt : prompter.prompts()) {
        EXPECT_EQ(prompt.message.text, "There is insufficient capacity to create these playlists.");
        EXPECT_EQ(prompt.message.informativeText, "You can only create 0 more playlists in this location file.");
    }
    EXPECT_EQ(undoStack().count(), 1);
}

TEST_F(PlaylistCommandsTest, ADeleteTakesTheEventsAlongAndUndoPutsAllBackInPlace)
{
    const qint32 first = create();
    const qint32 middle = create();
    create();
    // The deleted playlist has neighbours on both sides and three events, and a fourth event
    // belongs to another playlist. This shows whether the place is restored and whether only the
    // right events go.
    const std::vector<quint32> events = {addEvent(middle), addEvent(middle), addEvent(middle)};
    const quint32 otherEvent = addEvent(first);
    const std::vector<Shown> before = shown();

    ASSERT_TRUE(pushChecked(new DeletePlaylistCommand(metaData, middle)));
    EXPECT_EQ(shown().size(), 2u);
    EXPECT_EQ(idsIn(Scheduling::Event::arrayId), std::vector<quint32>{otherEvent});
    expectNumbersAsRebuilt();
    // These refused commands must leave the stack alone, or the undo below would not take back the
    // real delete.
    EXPECT_FALSE(pushChecked(new DeletePlaylistCommand(metaData, middle))) << "gone already";
    EXPECT_FALSE(pushChecked(new DeletePlaylistCommand(metaData, 150))) << "never there";
    EXPECT_FALSE(pushChecked(new DeletePlaylistCommand(metaData, -1)));

    undoStack().undo();
    EXPECT_EQ(shown(), before);
    // idsIn() gives ids in ascending order, as a std::set does, so the test need not assume that
    // the events got theirs in order of creation.
    std::set<quint32> allEvents(events.begin(), events.end());
    allEvents.insert(otherEvent);
    EXPECT_EQ(idsIn(Scheduling::Event::arrayId), std::vector<quint32>(allEvents.begin(), allEvents.end()));
    for (quint32 event : events)
        EXPECT_EQ(committed<Scheduling::Event>(event)->getDataObjectId(), middle);
    // The usage record has to be restored as well as the events, or the playlist would no longer
    // lead to them.
    EXPECT_EQ(UsageTracker::getPlaylistEventUsage(quint32(middle)).count(), 3u);
    expectNumbersAsRebuilt();

    undoStack().redo();
    EXPECT_EQ(shown().size(), 2u);
    expectNumbersAsRebuilt();
}

TEST_F(PlaylistCommandsTest, ADeleteInsideAGroupRunsBackWithIt)
{
    const qint32 a = create();
    const qint32 b = create();
    const std::vector<Shown> before = shown();
    auto *group = new CompoundCommand("Delete playlists");
    // The last argument makes each command a child of the group, so neither is pushed on its own.
    new DeletePlaylistCommand(metaData, a, group);
    new DeletePlaylistCommand(metaData, b, group);
    // The group does not go through pushChecked(), so its children have to be prepared here before
    // the push runs them.
    ASSERT_TRUE(group->prepareChildren());
    UndoController::instance()->push(group);
    EXPECT_TRUE(shown().empty());
    undoStack().undo();
    // Ids, numbers and places must all match, although both playlists were gone at once.
    EXPECT_EQ(shown(), before);
}

TEST_F(PlaylistCommandsTest, ACopyOfAnUnnamedPlaylistGetsANewNumberAndTheSameActions)
{
    // The new playlist takes this panorama because it is the only one. One action with clip 3 and
    // one instance make one resource.
    const quint32 panorama = addPanorama();
    addContentInstance(panorama);
    const qint32 source = createPlaying(3);
    addEvent(source);
    const std::size_t resources = resourceEntries();
    ASSERT_EQ(resources, 1u);

    auto *command = new DuplicatePlaylistCommand(metaData, source);
    ASSERT_TRUE(pushChecked(command));
    const Shown copy = shownOf(command->playlistId());
    EXPECT_NE(copy.id, quint32(source));
    EXPECT_EQ(copy.number, 2u);
    EXPECT_EQ(copy.actions, 1u);
    EXPECT_EQ(copy.panorama, qint32(panorama));
    // The copy is listed behind its source.
    EXPECT_GT(copy.position, shownOf(source).position);
    EXPECT_EQ(resourceEntries(), 2u) << "the copy's action has a resource of its own";
    EXPECT_EQ(idsIn(Scheduling::Event::arrayId).size(), 1u) << "events are not copied";
    EXPECT_EQ(UsageTracker::getPlaylistEventUsage(copy.id).count(), 0u);
    const std::vector<Shown> after = shown();

    undoStack().undo();
    EXPECT_EQ(shown().size(), 1u);
    EXPECT_EQ(resourceEntries(), 1u);
    undoStack().redo();
    // The redo has to give the copy the same id, number and place as the first run, not fresh
    // ones.
    EXPECT_EQ(shown(), after);
    expectNumbersAsRebuilt();
    EXPECT_EQ(takePostedEvents<ObjectCreatedEvent>().size(), 1u) << "the create tells, the copy does not";
    EXPECT_FALSE(pushChecked(new DuplicatePlaylistCommand(metaData, 77)));
}

TEST_F(PlaylistCommandsTest, ACopyOfANamedPlaylistGetsTheNextFreeBracketedName)
{
    struct Case
    {
        QStringList names;
        QString copied;
        QString expected;
    };
    // The copy takes the highest bracketed number of its base name plus one, or 2 if there is
    // none. "Show (4)" leads to 5, although 2 is free. Copying "Show (3)" drops its own bracket
    // first, so "Show (7)" leads to 8. "MyShow (9)" is another name and is not counted. The dot
    // and the square brackets are plain characters, so "aXb [x] (6)" is passed over and the
    // existing 2 leads to 3.
    const Case cases[] = {
        {{"Show"}, "Show", "Show (2)"},
        {{"Show", "Show (4)"}, "Show", "Show (5)"},
        {{"Show (3)", "Show (7)"}, "Show (3)", "Show (8)"},
        {{"Show", "MyShow (9)"}, "Show", "Show (2)"},
        {{"a.b [x]", "a.b [x] (2)", "aXb [x] (6)"}, "a.b [x]", "a.b [x] (3)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.copied.toStdString());
        std::map<QString, qint32> ids;
        for (const QString &name : c.names) {
            ids[name] = create();
            rename(ids[name], name);
        }
        auto *command = new DuplicatePlaylistCommand(metaData, ids.at(c.copied));
        ASSERT_TRUE(pushChecked(command));
        const Shown copy = shownOf(command->playlistId());
        EXPECT_EQ(copy.name, c.expected);
        // A named playlist holds no number, and that goes for its copy too.
        EXPECT_EQ(copy.number, 0u);
        expectNumbersAsRebuilt();
        // The clean-up below is not undoable and removes playlists that the steps on the stack
        // refer to, so the stack is emptied first.
        undoStack().clear();
        commitEdit([] {
            for (quint32 id : idsIn(Playlist::arrayId)) {
                // removePlaylist() gets the playlist's id and place through this record. The place
                // is looked up just before each removal, after the earlier ones in the loop have
                // been made.
                KivOperations::PlaylistUndoData record;
                record.playlistId = qint32(id);
                record.directoryNumber =
                    Archive::ConstObjectPtr<Kiv::PlaylistDirectory>(
                        Archive::getObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId))
                        ->positionOf(id)
                        .value();
                KivOperations::removePlaylist(record, true);
            }
        });
    }
}

TEST_F(PlaylistCommandsTest, MergedRenamesAreOneStepThatGivesTheNumberBack)
{
    const qint32 other = create();
    const qint32 id = create();
    const Shown unnamed = shownOf(id);
    ASSERT_EQ(unnamed.number, 2u);

    rename(id, "First");
    EXPECT_EQ(shownOf(id).number, 0u) << "a named playlist gives its number back";
    expectNumbersAsRebuilt();
    rename(id, "Second\nline");
    // Two creates and one rename make three steps. The line break in the new name becomes a space.
    EXPECT_EQ(undoStack().count(), 3) << "the second rename merged into the first";
    EXPECT_EQ(shownOf(id).name, "Second line");

    // One undo goes past "First" straight back to the unnamed playlist, which must have its old
    // number 2 again.
    undoStack().undo();
    EXPECT_EQ(shownOf(id), unnamed);
    expectNumbersAsRebuilt();
    undoStack().redo();
    EXPECT_EQ(shownOf(id).name, "Second line");
    expectNumbersAsRebuilt();

    // Only renames of the same playlist merge, so this one adds a fourth step.
    rename(other, "Other");
    EXPECT_EQ(undoStack().count(), 4) << "another playlist's rename is a step of its own";
    EXPECT_FALSE(pushChecked(new RenamePlaylistCommand(id, "Second line"))) << "nothing changes";
    EXPECT_FALSE(pushChecked(new RenamePlaylistCommand(99, "Ghost")));
}

TEST_F(PlaylistCommandsTest, ClearingTheNameOfAPlaylistThatNeverHadANumberGivesANewOne)
{
    const qint32 id = create();
    rename(id, "Named");
    // With the stack empty, the next rename has no step to merge into and starts from a named
    // playlist with number 0. There is then no earlier number to give back, and the allocator has
    // to supply one.
    undoStack().clear();
    ASSERT_EQ(shownOf(id).number, 0u);

    rename(id, "");
    EXPECT_NE(shownOf(id).number, 0u);
    expectNumbersAsRebuilt();
    undoStack().undo();
    EXPECT_EQ(shownOf(id).name, "Named");
    // The undo returns the new number to the allocator as well, which the rebuild below confirms.
    EXPECT_EQ(shownOf(id).number, 0u);
    expectNumbersAsRebuilt();
}

TEST_F(PlaylistCommandsTest, AMergedRenameEndingUnnamedLeavesNoNumberTaken)
{
    create();
    const qint32 id = create();
    const Shown unnamed = shownOf(id);
    rename(id, "Brief");
    rename(id, "");
    ASSERT_EQ(undoStack().count(), 3);
    // The number goes from 2 to 0 for "Brief" and then to a new one for the empty name, all within
    // one merged step.
    const quint32 interim = shownOf(id).number;
    ASSERT_NE(interim, 0u);
    ASSERT_NE(interim, unnamed.number) << "the allocator moved on; the case needs two numbers";
    expectNumbersAsRebuilt();

    // The undo has to release the interim number and take 2 again. If the interim one stayed
    // taken, the allocator would hold one number more than the rebuild finds.
    undoStack().undo();
    EXPECT_EQ(shownOf(id), unnamed);
    expectNumbersAsRebuilt();
    undoStack().redo();
    EXPECT_EQ(shownOf(id).name, "");
    EXPECT_NE(shownOf(id).number, 0u);
    expectNumbersAsRebuilt();
}

TEST_F(PlaylistCommandsTest, APanoramaChangeMovesTheMediaResources)
{
    // With two panoramas a new playlist takes neither, so it starts at -1 and without resources.
    const quint32 first = addPanorama();
    const quint32 second = addPanorama();
    addContentInstance(second);
    addContentInstance(second);
    const qint32 id = createPlaying(5);
    ASSERT_EQ(shownOf(id).panorama, -1);
    EXPECT_FALSE(pushChecked(new SetPlaylistPanoramaCommand(metaData, id, -1))) << "the same panorama";
    EXPECT_FALSE(pushChecked(new SetPlaylistPanoramaCommand(metaData, 60, qint32(first)))) << "no such playlist";

    // The second panorama has two instances, so the one action with a clip needs two resources,
    // both as records and in the usage index.
    ASSERT_TRUE(pushChecked(new SetPlaylistPanoramaCommand(metaData, id, qint32(second))));
    EXPECT_EQ(shownOf(id).panorama, qint32(second));
    EXPECT_EQ(resourceEntries(), 2u);
    EXPECT_EQ(idsIn(Kiv::MediaResource::arrayId).size(), 2u);
    // The first panorama has no instances, so the move there removes both resources and the undo
    // has to create them again.
    ASSERT_TRUE(pushChecked(new SetPlaylistPanoramaCommand(metaData, id, qint32(first))));
    EXPECT_EQ(resourceEntries(), 0u);
    undoStack().undo();
    EXPECT_EQ(resourceEntries(), 2u);
    undoStack().undo();
    EXPECT_EQ(shownOf(id).panorama, -1);
    EXPECT_EQ(resourceEntries(), 0u);
    // The clip belongs to the playlist wherever it is shown, so moving back and forth must neither
    // drop its use nor add another clip.
    EXPECT_TRUE(committedSingleton<Kiv::MediaClipUsage>()->getUseCounts().size() == 1u)
        << "the clip stays counted once";
}

TEST_F(PlaylistCommandsTest, ButtonImagesChangeWhereThereIsSomethingToChange)
{
    OrvelloTest::TempDir dir;
    // The content does not have to be a readable picture, as the commands deal with the file and
    // its key.
    const QString image = dir.writeFile("button.png", "not really a picture");
    const qint32 a = create();
    const qint32 b = create();
    const qint32 plain = create();
    // One bit for each possible playlist id, of which there can be 200.
    BitSet twoOfThem(200);
    twoOfThem.set(std::size_t(a));
    twoOfThem.set(std::size_t(b));
    ASSERT_TRUE(pushChecked(new SetPlaylistBackgroundImagePathCommand(twoOfThem, image)));
    const QUuid key = committed<Playlist>(quint32(a))->getBackgroundImageResourceKey();
    ASSERT_FALSE(key.isNull());
    EXPECT_EQ(committed<Playlist>(quint32(b))->getBackgroundImageResourceKey(), key) << "one file, one key";
    // Fetched anew for each check, so that it shows the state after the latest command or undo.
    const auto resources = [] { return committedSingleton<Kiv::ResourceManager>(); };
    EXPECT_TRUE(resources()->hasReferences(key, ::ResourceManager::PlaylistBackground));

    BitSet onlyPlain(200);
    onlyPlain.set(std::size_t(plain));
    EXPECT_FALSE(pushChecked(new SetPlaylistBackgroundImagePathCommand(onlyPlain, QString())))
        << "clearing what has no image changes nothing";
    // The set also holds a playlist without an image and an id that does not exist. The command is
    // still accepted, because a and b have an image to clear.
    BitSet all = twoOfThem;
    all.set(std::size_t(plain));
    all.set(150);
    ASSERT_TRUE(pushChecked(new SetPlaylistBackgroundImagePathCommand(all, QString())));
    for (qint32 id : {a, b, plain}) {
        EXPECT_TRUE(committed<Playlist>(quint32(id))->getBackgroundImageResourceKey().isNull());
        EXPECT_TRUE(committed<Playlist>(quint32(id))->getBackgroundImagePath().isEmpty());
    }
    // The key loses its reference only because both playlists that shared it were cleared.
    EXPECT_FALSE(resources()->hasReferences(key, ::ResourceManager::PlaylistBackground));

    // Each playlist gets back what it had before: a and b their shared image, and the plain one
    // still none.
    undoStack().undo();
    EXPECT_EQ(committed<Playlist>(quint32(a))->getBackgroundImagePath(), image);
    EXPECT_EQ(committed<Playlist>(quint32(b))->getBackgroundImageResourceKey(), key);
    EXPECT_TRUE(committed<Playlist>(quint32(plain))->getBackgroundImagePath().isEmpty());
    EXPECT_TRUE(resources()->hasReferences(key, ::ResourceManager::PlaylistBackground));
    // This takes back the first command, so the reference goes too. The redo must then use the
    // same key again and not make a new one for the file.
    undoStack().undo();
    EXPECT_FALSE(resources()->hasReferences(key, ::ResourceManager::PlaylistBackground));
    undoStack().redo();
    EXPECT_EQ(committed<Playlist>(quint32(a))->getBackgroundImageResourceKey(), key) << "the key is reused";
}

} // namespace
