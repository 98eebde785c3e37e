/*
 * Google Test cases that run the scheduled event commands against a stored schedule and check what
 * is committed after the first run, after undo and after redo. Events name the playlist they play,
 * and a second record keeps, for each playlist, the set of events that play it; the tests guard
 * the agreement of the two by comparing the committed sets with sets rebuilt afresh. A typical
 * test stores playlists and events, hands a new command to pushChecked, which tells whether it
 * went on the undo stack, and then walks the stack back and forth. Hand-written cases come first,
 * and a seeded random mix of all the commands closes the file.
 */
#include "scheduled_event_test_support.h"

#include "edit_commands/object_created_event.h"
#include "edit_commands/playlist_commands.h"
#include "edit_commands/scheduled_event_commands.h"

#include <QUndoStack>

#include <functional>
#include <random>

namespace {

using namespace EditCommandsTest;
using Scheduling::Event;

class ScheduledEventCommandsTest : public ScheduledEventTest
{
protected:
    static std::vector<quint32> events() { return idsIn(Scheduling::eventArrayId); }
    // Dereferences the stored event without a check, so the id must belong to an event that is
    // committed at that moment.
    static qint32 playlistOf(quint32 eventId) { return committed<Event>(eventId)->getDataObjectId(); }
    // A playlist without an entry reads as an empty vector, so tests that need the entry itself to
    // be gone look at the whole of committedEventSets() instead.
    static std::vector<quint32> setOf(qint32 playlistId) { return committedEventSets()[quint32(playlistId)]; }

    // Writes the events straight into the archive in one edit, not through commands, so the undo
    // stack stays empty. It adds exactly eventCapacity events and therefore expects to start from
    // an empty schedule.
    void fillSchedule()
    {
        const Archive::ObjectPtr prototype = Scheduling::makeEvent(wallClock(2024, 6, 1, 8), 600);
        commitEdit([&] {
            for (quint32 i = 0; i < Scheduling::eventCapacity; ++i) {
                // Declared inside the loop so that no add starts with the id that the one before
                // it left here.
                quint32 id = Archive::noObjectId;
                Archive::addObject(Scheduling::eventArrayId, id, Archive::ObjectPtr(prototype->clone()));
            }
        });
    }
};

// Each of the three ways to make an event must be turned down with one warning and leave no trace
// on the stack, in the schedule or among the playlists.
TEST_F(ScheduledEventCommandsTest, AFullScheduleRefusesEveryNewEvent)
{
    fillSchedule();
    const qint32 playlistId = addPlaylist();
    // Factories rather than finished commands, so that each command is built only when its turn to
    // be pushed comes.
    const std::vector<std::function<ArchiveCommand *()>> makers = {
        [] { return new CreateScheduledEventCommand(wallClock(2024, 1, 1, 9), 60, -1); },
        [this] { return new CreateScheduledEventAndPlaylistCommand(metaData, wallClock(2024, 1, 1, 9), 60); },
        [] { return new AddScheduledEventCommand(Scheduling::makeEvent(wallClock(2024, 1, 1, 9), 60)); },
    };
    for (const auto &make : makers) {
        EXPECT_FALSE(pushChecked(make()));
        const auto warnings = prompter.prompts(Talvik::PromptSeverity::Warning);
        ASSERT_FALSE(warnings.empty());
        // Warnings pile up over the loop, so the last one belongs to the command just pushed.
        EXPECT_EQ(warnings.back().message.text,
                  QStringLiteral("Scheduled event limit reached. This event will not be created."));
    }
    // Counts prompts of every severity: three makers, three prompts, so no refusal asks twice.
    EXPECT_EQ(prompter.count(), makers.size());
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_EQ(events().size(), Scheduling::eventCapacity);
    // The command that makes a playlist along with its event must not leave that playlist behind
    // when the event is refused.
    EXPECT_EQ(idsIn(Kiv::Playlist::arrayId), std::vector<quint32>{quint32(playlistId)});
}

TEST_F(ScheduledEventCommandsTest, ACreatedEventPlaysItsPlaylistAndGoesWithIt)
{
    const qint32 playlistId = addPlaylist();
    auto *create = new CreateScheduledEventCommand(wallClock(2024, 3, 5, 21, 15), 5400, playlistId);
    ASSERT_TRUE(pushChecked(create));
    EXPECT_EQ(undoStack().undoText(), QStringLiteral("New Scheduled Event"));
    // The pointer is used only after the push has succeeded; from then on the stack owns the
    // command and keeps it alive.
    const quint32 eventId = quint32(create->eventId());
    ASSERT_EQ(events(), std::vector<quint32>{eventId});

    const Event event = storedEvent(eventId);
    EXPECT_EQ(event.getDataObjectId(), playlistId);
    EXPECT_EQ(event.getStartDate(), QDate(2024, 3, 5));
    EXPECT_EQ(event.getExtent().getStartTime(), QTime(21, 15));
    EXPECT_EQ(event.getExtent().getDuration(), 5400);
    EXPECT_FALSE(event.getRecurrenceRule().isRecurring());
    EXPECT_EQ(setOf(playlistId), std::vector<quint32>{eventId});

    undoStack().undo();
    EXPECT_TRUE(events().empty());
    // The entry for the playlist has to vanish with its last event, not stay behind as an empty
    // set.
    EXPECT_TRUE(committedEventSets().empty());
    undoStack().redo();
    EXPECT_EQ(events(), std::vector<quint32>{eventId});
    EXPECT_EQ(setOf(playlistId), std::vector<quint32>{eventId});

    const auto created = takePostedEvents<ObjectCreatedEvent>();
    ASSERT_EQ(created.size(), 1u) << "the first run tells, the redo does not";
    EXPECT_EQ(created[0]->arrayId, Scheduling::eventArrayId);
    EXPECT_EQ(created[0]->singleObjectId(), eventId);

    // Deleting the playlist also deletes the event that plays it, and a single undo must bring the
    // event back under its old id and into its set.
    ASSERT_TRUE(pushChecked(new DeletePlaylistCommand(metaData, playlistId)));
    EXPECT_TRUE(events().empty());
    undoStack().undo();
    EXPECT_EQ(events(), std::vector<quint32>{eventId});
    EXPECT_EQ(rebuiltEventSets(), committedEventSets());
}

TEST_F(ScheduledEventCommandsTest, AnEventWithItsOwnPlaylistComesAndGoesWithIt)
{
    // A bystander: undoing the command must remove the playlist it made and leave this one alone.
    const qint32 other = addPlaylist();
    auto *create = new CreateScheduledEventAndPlaylistCommand(metaData, wallClock(2024, 7, 1, 20), 3600);
    ASSERT_TRUE(pushChecked(create));
    const qint32 playlistId = create->playlistId();
    const quint32 eventId = quint32(create->eventId());
    ASSERT_NE(playlistId, other);
    EXPECT_EQ(committed<Kiv::Playlist>(quint32(playlistId))->getPlayActionIds(Kiv::Playlist::All).size(), 1u);
    EXPECT_EQ(playlistOf(eventId), playlistId);
    EXPECT_EQ(setOf(playlistId), std::vector<quint32>{eventId});

    // Two rounds, because the second undo works on the state a redo produced, which may differ
    // from what the first run left.
    for (int round = 0; round < 2; ++round) {
        undoStack().undo();
        EXPECT_TRUE(events().empty());
        EXPECT_EQ(idsIn(Kiv::Playlist::arrayId), std::vector<quint32>{quint32(other)});
        EXPECT_EQ(rebuiltEventSets(), committedEventSets());
        undoStack().redo();
        EXPECT_EQ(events(), std::vector<quint32>{eventId});
        EXPECT_EQ(playlistOf(eventId), playlistId);
        EXPECT_EQ(setOf(playlistId), std::vector<quint32>{eventId});
    }
    // One notice in all, although the command makes two objects and is redone twice.
    EXPECT_EQ(takePostedEvents<ObjectCreatedEvent>().size(), 1u);
}

TEST_F(ScheduledEventCommandsTest, AnAddedCopyIsMarkedAndKeepsItsIdThroughUndo)
{
    const qint32 playlistId = addPlaylist();
    const quint32 original = storeEvent(wallClock(2024, 2, 1, 10), 60, playlistId);
    // The clone carries the playlist id of the original, so the copy must join the same set
    // without being told which playlist to play.
    auto *add = new AddScheduledEventCommand(Archive::ObjectPtr(storedEvent(original).clone()));
    ASSERT_TRUE(pushChecked(add));
    EXPECT_EQ(undoStack().undoText(), QStringLiteral("Add New Scheduled Event"));
    const quint32 copy = quint32(add->eventId());
    EXPECT_NE(copy, original);
    EXPECT_EQ(setOf(playlistId), (std::vector<quint32>{original, copy}));
    undoStack().undo();
    EXPECT_EQ(setOf(playlistId), std::vector<quint32>{original});
    undoStack().redo();
    EXPECT_EQ(events(), (std::vector<quint32>{original, copy}));
    EXPECT_EQ(setOf(playlistId), (std::vector<quint32>{original, copy}));
}

TEST_F(ScheduledEventCommandsTest, DeletesNameThemselvesByTheirForm)
{
    struct Case
    {
        std::function<ArchiveCommand *(const std::vector<quint32> &ids)> make;
        QString text;
        // How many of the three events stored for the case remain after the delete.
        std::size_t left;
    };
    const std::vector<Case> cases = {
        {[](const std::vector<quint32> &ids) { return new DeleteScheduledEventCommand(qint32(ids[1])); },
         QStringLiteral("Delete Scheduled Event"), 2},
        {[](const std::vector<quint32> &ids) {
             // A bit set with a single bit still gives the plural text: the wording follows the
             // constructor used, not the number of events.
             BitSet one(Scheduling::eventCapacity);
             one.set(ids[1]);
             return new DeleteScheduledEventCommand(one);
         },
         QStringLiteral("Delete Scheduled Events"), 2},
        {[](const std::vector<quint32> &ids) {
             BitSet all(Scheduling::eventCapacity);
             for (quint32 id : ids)
                 all.set(id);
             return new DeleteScheduledEventCommand(all);
         },
         QStringLiteral("Delete Scheduled Events"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        undoStack().clear();
        // Fresh playlists for each case, so their sets hold this case's events alone, even though
        // events of earlier cases are still stored.
        const qint32 a = addPlaylist();
        const qint32 b = addPlaylist();
        // Each case ends on a redo and leaves its survivors behind. The first starts at 0 and
        // leaves 2, the second starts at 2 and leaves 4, and the third starts at 4 and leaves 4,
        // so sizes are measured from here.
        const std::vector<quint32> before = events();
        const std::vector<quint32> ids = {storeEvent(wallClock(2024, 1, 1, 8), 60, a),
                                          storeEvent(wallClock(2024, 1, 2, 8), 60, b),
                                          storeEvent(wallClock(2024, 1, 3, 8), 60, a)};
        // The middle event is deleted in all three cases; the whole object is compared after undo,
        // not just its id.
        const Event middle = storedEvent(ids[1]);

        ASSERT_TRUE(pushChecked(c.make(ids)));
        EXPECT_EQ(undoStack().undoText(), c.text);
        EXPECT_EQ(events().size(), before.size() + c.left);
        EXPECT_EQ(rebuiltEventSets(), committedEventSets());
        for (int round = 0; round < 2; ++round) {
            undoStack().undo();
            EXPECT_EQ(events().size(), before.size() + ids.size());
            EXPECT_EQ(storedEvent(ids[1]), middle);
            EXPECT_EQ(setOf(a), (std::vector<quint32>{ids[0], ids[2]}));
            EXPECT_EQ(setOf(b), std::vector<quint32>{ids[1]});
            undoStack().redo();
            EXPECT_EQ(events().size(), before.size() + c.left);
            EXPECT_EQ(rebuiltEventSets(), committedEventSets());
        }
    }
    // With no bit set there is nothing to delete, and the command must be refused.
    BitSet none(Scheduling::eventCapacity);
    EXPECT_FALSE(pushChecked(new DeleteScheduledEventCommand(none)));
}

// Another edit may have removed some of the events a view asks to delete:
// the rest go, and with none left nothing is pushed.
TEST_F(ScheduledEventCommandsTest, ADeleteLeavesOutEventsThatAreGone)
{
    const qint32 playlistId = addPlaylist();
    const quint32 kept = storeEvent(wallClock(2024, 1, 1, 8), 60, playlistId);
    const quint32 gone = storeEvent(wallClock(2024, 1, 2, 8), 60, playlistId);
    ASSERT_TRUE(pushChecked(new DeleteScheduledEventCommand(qint32(gone))));
    // Drops the first delete from the stack, so no later undo can bring that event back.
    undoStack().clear();

    BitSet both(Scheduling::eventCapacity);
    both.set(kept);
    both.set(gone);
    ASSERT_TRUE(pushChecked(new DeleteScheduledEventCommand(both)));
    EXPECT_TRUE(events().empty());
    undoStack().undo();
    // Undo restores only what this command removed; the event that was already gone must not
    // reappear.
    EXPECT_EQ(events(), std::vector<quint32>{kept});
    EXPECT_EQ(committedEventSets(), rebuiltEventSets());

    EXPECT_FALSE(pushChecked(new DeleteScheduledEventCommand(qint32(gone))));
    EXPECT_FALSE(pushChecked(new DeleteScheduledEventCommand(-1)));
    // Deletes with nothing to do are refused silently, unlike creates on a full schedule, which
    // warn.
    EXPECT_EQ(prompter.count(), 0u);
}

TEST_F(ScheduledEventCommandsTest, RetargetingMovesTheMarkBackAndForth)
{
    const qint32 a = addPlaylist();
    const qint32 b = addPlaylist();
    const quint32 eventId = storeEvent(wallClock(2024, 4, 4, 12), 60, a);
    struct Step
    {
        qint32 target;
        qint32 playing;
    };
    // -1: the event plays nothing and is in no set.
    for (const Step step : {Step{b, b}, Step{-1, -1}, Step{a, a}}) {
        SCOPED_TRACE(step.target);
        // Each step ends on a redo, so the next one starts from the last target: a to b, b to
        // nothing, nothing to a. The value is read back here because undo must return to it.
        const qint32 before = playlistOf(eventId);
        ASSERT_TRUE(pushChecked(new SetSchedulePlaylistCommand(qint32(eventId), step.target)));
        EXPECT_EQ(undoStack().undoText(), QStringLiteral("Set schedule playlist"));
        EXPECT_EQ(playlistOf(eventId), step.playing);
        EXPECT_EQ(committedEventSets(), rebuiltEventSets());
        undoStack().undo();
        EXPECT_EQ(playlistOf(eventId), before);
        EXPECT_EQ(committedEventSets(), rebuiltEventSets());
        undoStack().redo();
        EXPECT_EQ(playlistOf(eventId), step.playing);
    }
}

TEST_F(ScheduledEventCommandsTest, ANewPlaylistForAnEventIsTakenBackByUndo)
{
    const qint32 old = addPlaylist();
    const quint32 eventId = storeEvent(wallClock(2024, 4, 4, 12), 60, old);
    auto *make = new MakeAndSetPlaylistCommand(metaData, qint32(eventId));
    ASSERT_TRUE(pushChecked(make));
    EXPECT_EQ(undoStack().undoText(), QStringLiteral("Create new playlist"));
    const qint32 made = make->playlistId();
    ASSERT_GE(made, 0);
    EXPECT_NE(made, old);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(playlistOf(eventId), made);
        // Compares the whole map, which also proves that the old playlist has no entry left, not
        // even an empty one.
        EXPECT_EQ(committedEventSets(), (EventSets{{quint32(made), {eventId}}}));
        undoStack().undo();
        EXPECT_EQ(idsIn(Kiv::Playlist::arrayId), std::vector<quint32>{quint32(old)});
        EXPECT_EQ(playlistOf(eventId), old);
        EXPECT_EQ(committedEventSets(), (EventSets{{quint32(old), {eventId}}}));
        // Puts the new playlist back under the same id, ready for the next round and for the check
        // after the loop.
        undoStack().redo();
    }
    EXPECT_EQ(committedEventSets(), rebuiltEventSets());
}

// A view may still show an event another edit removed: the command goes on
// the stack and changes nothing.
TEST_F(ScheduledEventCommandsTest, EditsOfAGoneEventChangeNothing)
{
    const qint32 playlistId = addPlaylist();
    const quint32 gone = storeEvent(wallClock(2024, 4, 4, 12), 60, playlistId);
    ASSERT_TRUE(pushChecked(new DeleteScheduledEventCommand(qint32(gone))));
    undoStack().clear();
    const EventSets sets = committedEventSets();
    const std::vector<std::function<ArchiveCommand *()>> makers = {
        [&] { return new SetSchedulePlaylistCommand(qint32(gone), playlistId); },
        [&] { return new MakeAndSetPlaylistCommand(metaData, qint32(gone)); },
    };
    for (const auto &make : makers) {
        ASSERT_TRUE(pushChecked(make()));
        EXPECT_TRUE(events().empty());
        // A command that makes a playlist for the event must not leave one behind when there is no
        // event to give it to.
        EXPECT_EQ(idsIn(Kiv::Playlist::arrayId), std::vector<quint32>{quint32(playlistId)});
        EXPECT_EQ(committedEventSets(), sets);
        undoStack().undo();
        undoStack().redo();
        EXPECT_EQ(idsIn(Kiv::Playlist::arrayId), std::vector<quint32>{quint32(playlistId)});
        EXPECT_EQ(prompter.count(), 0u);
    }
}

// Whatever the order of creates, copies, deletes, re-targets, new playlists
// and undo or redo, the sets hold exactly the events that play each playlist.
class ScheduledEventCommandSequence : public ScheduledEventCommandsTest, public ::testing::WithParamInterface<unsigned>
{};

TEST_P(ScheduledEventCommandSequence, KeepsTheSetsAsARebuildFindsThem)
{
    // Every step stays on the stack, so that undoing them all must empty
    // the schedule.
    UndoController::instance()->setUndoLimit(0);
    // The seed is the test parameter, so a failing sequence can be run again with the same build.
    std::mt19937 random(GetParam());
    // Yields 0 to count - 1. The count must not be 0, since the subtraction would wrap round;
    // callers check for empty lists first.
    auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    addPlaylist();
    addPlaylist();

    for (int step = 0; step < 150; ++step) {
        const std::vector<quint32> present = events();
        const std::vector<quint32> playlistIds = idsIn(Kiv::Playlist::arrayId);
        auto anyPlaylist = [&]() -> qint32 {
            // One slot more than there are playlists stands for none. With two playlists, 0 and 1
            // pick an id and 2 gives -1; with no playlists the only result is -1.
            const std::size_t i = pick(playlistIds.size() + 1);
            return i == playlistIds.size() ? -1 : qint32(playlistIds[i]);
        };
        auto anyEvent = [&]() { return qint32(present[pick(present.size())]); };
        ArchiveCommand *command = nullptr;
        // Ten equal chances: 0 to 7 build a command, 8 undoes and 9 redoes. When there is nothing
        // to act on, the step changes nothing but the checks below still run.
        switch (pick(10)) {
        case 0:
            command = new CreateScheduledEventCommand(wallClock(2024, 1, 1 + int(pick(28)), 9), 600, anyPlaylist());
            break;
        case 1: command = new CreateScheduledEventAndPlaylistCommand(metaData, wallClock(2024, 2, 1, 9), 600); break;
        case 2:
            if (!present.empty())
                command = new AddScheduledEventCommand(Archive::ObjectPtr(storedEvent(quint32(anyEvent())).clone()));
            break;
        case 3:
            if (!present.empty())
                command = new DeleteScheduledEventCommand(anyEvent());
            break;
        case 4:
            if (!present.empty()) {
                BitSet some(Scheduling::eventCapacity);
                for (quint32 id : present) {
                    // Takes about half of the events; the set may come out empty, and the push is
                    // then refused.
                    if (pick(2))
                        some.set(id);
                }
                command = new DeleteScheduledEventCommand(some);
            }
            break;
        case 5:
            if (!present.empty())
                command = new SetSchedulePlaylistCommand(anyEvent(), anyPlaylist());
            break;
        case 6:
            if (!present.empty())
                command = new MakeAndSetPlaylistCommand(metaData, anyEvent());
            break;
        case 7:
            // The extra one in three draw makes playlist deletes rarer than the other edits, as
            // each also takes the events that play the playlist.
            if (!playlistIds.empty() && pick(3) == 0)
                command = new DeletePlaylistCommand(metaData, qint32(playlistIds[pick(playlistIds.size())]));
            break;
        case 8: undoStack().undo(); break;
        default: undoStack().redo(); break;
        }
        // The result is ignored because a refusal is a valid outcome here. A push after an undo
        // discards the commands that could still be redone.
        if (command)
            pushChecked(command);
        ASSERT_EQ(committedEventSets(), rebuiltEventSets()) << "after step " << step;
        for (quint32 id : events()) {
            const qint32 playlistId = playlistOf(id);
            if (playlistId >= 0) {
                // An event may play nothing, but it must never name a playlist that no longer
                // exists.
                ASSERT_TRUE(committed<Kiv::Playlist>(quint32(playlistId))) << "event " << id << " at " << step;
            }
        }
    }
    while (undoStack().canUndo())
        undoStack().undo();
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(committedEventSets().empty());
    // No prompt at all also means that the sequence never ran into the event limit.
    EXPECT_EQ(prompter.count(), 0u);
    // Qt accepts a new undo limit only while a stack is empty, so the clear has to come before the
    // default is restored for later tests.
    undoStack().clear();
    UndoController::instance()->setUndoLimit(UndoController::DefaultUndoLimit);
}

// Five seeds give five separate tests, each with its own sequence of 150 steps.
INSTANTIATE_TEST_SUITE_P(Seeds, ScheduledEventCommandSequence, ::testing::Values(1u, 2u, 3u, 4u, 5u));

} // namespace
