/*
 * Exercises the controller behind a dialog, which edits private copies of a playlist and a
 * scheduled event on an undo stack of its own. Loading, creating or copying places a copy in the
 * controller; commands pushed through it change that copy and leave the stored record alone. An
 * edit count per kind rises with each step and falls with its undo, so zero means nothing to write
 * back. SetFadeCommand is the sample step, and the fixture stores the playlists and events that
 * the tests load.
 */
#include "edit_commands_test_support.h"

#include "edit_commands/dialog/dialog_command.h"
#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/command_ids.h"
#include "kiv/media_metadata_source.h"
#include "kiv/operations/playlist_operations.h"
#include "kiv/panorama.h"
#include "kiv/playlist.h"
#include "kiv/usage_tracker.h"
#include "scheduling/event/scheduled_event.h"

#include <QAction>
#include <QSignalSpy>

namespace {

using namespace EditCommandsTest;
using Kiv::Playlist;

// The id reported for a copy that was made in the dialog and has no stored record yet.
constexpr qint32 newId = DialogUndoController::newObjectId;

// Sets the fade of the playlist copy; mergeable with the next fade step when
// asked.
class SetFadeCommand : public DialogCommand
{
public:
    SetFadeCommand(DialogUndoController &controller, qint32 fade, bool mergeable = false)
        : DialogCommand(controller, Playlist::arrayId, "Set fade"), m_fade(fade), m_mergeable(mergeable)
    {
    }
    // Shared by mergeable and plain steps, so the stack asks mergeWith in both cases and the flag
    // decides there.
    int id() const override { return compressibleCommandId<SetFadeCommand>(); }
    // Has nothing to take over from the newer step. After its own edit m_fade holds the value from
    // before it, and the newer value is already in the copy. With 100 and then 200 merged, undo
    // therefore goes straight back to the loaded fade. Both steps must agree to merge.
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *fade = dynamic_cast<const SetFadeCommand *>(other);
        return fade && m_mergeable && fade->m_mergeable;
    }
    // Refuses the step when there is no playlist copy or when the fade already has the wanted
    // value, which keeps empty steps off the stack.
    bool precheck() override { return controller().editPlaylist() && controller().editPlaylist()->getFade() != m_fade; }

protected:
    // Swaps the fade of the copy with m_fade, so running it again restores the old value. That is
    // why undo can call the same method, and why do and undo must strictly alternate.
    void doDialogEdit() override
    {
        const qint32 old = controller().editPlaylist()->getFade();
        controller().editPlaylist()->setFade(m_fade);
        m_fade = old;
    }
    void undoDialogEdit() override { doDialogEdit(); }

private:
    qint32 m_fade;
    bool m_mergeable;
};

class DialogUndoControllerTest : public LocationTest
{
protected:
    quint32 addPlaylist(quint32 number, const QString &name = QString())
    {
        quint32 id = Archive::noObjectId;
        commitEdit([&] {
            id = KivOperations::addPlaylist(metaData, Playlist(number, name)).playlistId;
            // Storing a playlist is not enough for the number checks: the tracker decides which
            // number is free, so the number is reserved with it in the same edit.
            Kiv::UsageTracker::reserveNumber(Kiv::UsageTracker::playlistNumberKind, number, false);
        });
        return id;
    }

    quint32 addEvent() { return OrvelloTest::commitRecord(Scheduling::Event::arrayId, Scheduling::Event()); }

    // Answers every request with no metadata. Declared before the controller, which gets its
    // address, so it is destroyed after it.
    struct NoMetaData : Kiv::MediaMetaDataSource
    {
        std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
    } metaData;
    DialogUndoController controller{&metaData};
};

TEST_F(DialogUndoControllerTest, AnEditAndItsUndoLeaveTheCountAtZeroAndShowTheCopyTwice)
{
    const quint32 id = addPlaylist(4);
    controller.load(Archive::ObjectTag(0, Playlist::arrayId, id));
    // Attached after the load, so the count of 2 covers just the edit and its undo.
    QSignalSpy changes(&controller, &DialogUndoController::playlistChanged);

    EXPECT_TRUE(controller.push(std::make_unique<SetFadeCommand>(controller, 500)));
    EXPECT_EQ(controller.getPlaylistEditCount(), 1);
    EXPECT_EQ(controller.getPlaylist()->getFade(), 500);
    EXPECT_EQ(committed<Playlist>(id)->getFade(), Playlist().getFade()) << "the stored playlist is untouched";
    controller.undoStack()->undo();

    EXPECT_EQ(controller.getPlaylistEditCount(), 0);
    EXPECT_EQ(controller.getPlaylist()->getFade(), Playlist().getFade());
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes[1][0].value<Archive::ConstObjectPtr<Playlist>>(), controller.getPlaylist());
    EXPECT_EQ(controller.getScheduledEventEditCount(), 0);
}

TEST_F(DialogUndoControllerTest, ARefusedCommandIsNotPushedAndMergedStepsCountAsOne)
{
    controller.load(Archive::ObjectTag(0, Playlist::arrayId, addPlaylist(1)));
    // The copy already has this fade, so precheck refuses: no step and no count.
    EXPECT_FALSE(controller.push(std::make_unique<SetFadeCommand>(controller, Playlist().getFade())));
    EXPECT_EQ(controller.undoStack()->count(), 0);
    EXPECT_EQ(controller.getPlaylistEditCount(), 0);

    ASSERT_TRUE(controller.push(std::make_unique<SetFadeCommand>(controller, 100, true)));
    ASSERT_TRUE(controller.push(std::make_unique<SetFadeCommand>(controller, 200, true)));
    EXPECT_EQ(controller.undoStack()->count(), 1);
    EXPECT_EQ(controller.getPlaylist()->getFade(), 200);
    controller.undoStack()->undo();
    EXPECT_EQ(controller.getPlaylist()->getFade(), Playlist().getFade());
    EXPECT_EQ(controller.getPlaylistEditCount(), 0) << "back at the loaded state, nothing to write back";
    controller.undoStack()->redo();
    EXPECT_EQ(controller.getPlaylist()->getFade(), 200);
    EXPECT_EQ(controller.getPlaylistEditCount(), 1);
}

TEST_F(DialogUndoControllerTest, StepsDroppedAtTheUndoLimitStillCount)
{
    controller.load(Archive::ObjectTag(0, Playlist::arrayId, addPlaylist(1)));
    // Comes before the first push because a QUndoStack accepts a new limit only while it is empty.
    controller.setUndoLimit(2);
    for (qint32 fade : {100, 200, 300})
        ASSERT_TRUE(controller.push(std::make_unique<SetFadeCommand>(controller, fade)));
    EXPECT_EQ(controller.undoStack()->count(), 2);
    EXPECT_EQ(controller.getPlaylistEditCount(), 3);
    // The third push dropped the step to 100, so two undos go from 300 over 200 to 100 and stop
    // there. The count falls from 3 to 1, and the dialog still has a change to write back.
    controller.undoStack()->undo();
    controller.undoStack()->undo();
    EXPECT_EQ(controller.getPlaylist()->getFade(), 100);
    EXPECT_EQ(controller.getPlaylistEditCount(), 1) << "the first edit can no longer be undone";
}

TEST_F(DialogUndoControllerTest, LoadKeepsItsKindApartAndLeavesOtherArraysAlone)
{
    const quint32 playlistId = addPlaylist(3);
    const quint32 eventId = addEvent();
    controller.load(Archive::ObjectTag(0, Playlist::arrayId, playlistId));
    controller.push(std::make_unique<SetFadeCommand>(controller, 100));

    // Array 2 holds panoramas, which is neither of the two kinds edited here, so the load is
    // ignored.
    controller.load(Archive::ObjectTag(0, 2, 0));
    EXPECT_EQ(controller.undoStack()->count(), 1) << "another array clears nothing";
    EXPECT_EQ(controller.getPlaylistEditCount(), 1);

    // Loading the other kind clears the shared undo stack but keeps the playlist copy.
    controller.load(Archive::ObjectTag(0, Scheduling::Event::arrayId, eventId));
    EXPECT_EQ(controller.getScheduledEventId(), qint32(eventId));
    ASSERT_TRUE(controller.getScheduledEvent());
    EXPECT_EQ(controller.getScheduledEvent()->getObjectId(), Archive::noObjectId) << "a clone, not the stored record";
    EXPECT_EQ(controller.undoStack()->count(), 0);
    EXPECT_EQ(controller.getPlaylistId(), qint32(playlistId)) << "the playlist copy stays";

    // An id without a record of the kind gives no copy.
    controller.load(Archive::ObjectTag(0, Playlist::arrayId, 77));
    EXPECT_FALSE(controller.getPlaylist());
    EXPECT_EQ(controller.getPlaylistNumber(), 1) << "the next free number";
}

TEST_F(DialogUndoControllerTest, CreatedAndCopiedPlaylistsAreNewWithTheNextFreeNumber)
{
    const quint32 numbered = addPlaylist(1);
    const quint32 named = addPlaylist(0, "Named");
    QSignalSpy changes(&controller, &DialogUndoController::playlistChanged);

    // Number 1 is taken and the named playlist has 0, meaning none, so the new one shows 2.
    ASSERT_TRUE(controller.createPlaylist());
    EXPECT_EQ(controller.getPlaylistId(), newId);
    EXPECT_EQ(controller.getPlaylistNumber(), 2);
    EXPECT_EQ(controller.getPlaylist()->getNumber(), 2u);
    EXPECT_EQ(controller.getPlaylist()->getSectionSize(Playlist::Main), 1u) << "one media action to start with";
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(Kiv::UsageTracker::peekFreeNumber(Kiv::UsageTracker::playlistNumberKind), 2u) << "not taken yet";

    // Gets 2 as well, because the playlist created before merely showed that number and did not
    // reserve it.
    ASSERT_TRUE(controller.copyPlaylist(qint32(numbered)));
    EXPECT_EQ(controller.getPlaylistId(), newId);
    EXPECT_EQ(controller.getPlaylist()->getNumber(), 2u);
    EXPECT_EQ(controller.getPlaylistNumber(), 2);

    ASSERT_TRUE(controller.copyPlaylist(qint32(named)));
    EXPECT_EQ(controller.getPlaylist()->getNumber(), 0u) << "a copy without a number gets none";
    EXPECT_EQ(controller.getPlaylist()->getUserName(), "Named");
    EXPECT_EQ(changes.count(), 1) << "copies are shown by their dialog";

    EXPECT_FALSE(controller.copyPlaylist(99));
    EXPECT_EQ(controller.getPlaylist()->getUserName(), "Named") << "a failed copy changes nothing";
    EXPECT_TRUE(prompter.prompts().empty());
}

TEST_F(DialogUndoControllerTest, AFullPlaylistArrayRefusesWithItsMessageAndChangesNothing)
{
    const quint32 first = addPlaylist(1);
    commitEdit([] {
        const quint32 capacity = quint32(Archive::getArrayCapacity(Playlist::arrayId));
        // Starts at 1 since one playlist is already stored; the loop fills the remaining places
        // exactly.
        for (quint32 i = 1; i < capacity; ++i) {
            quint32 id = Archive::noObjectId;
            Archive::addObject(Playlist::arrayId, id, Archive::ObjectPtr::make<Playlist>(0u, QString("p")));
        }
    });
    controller.load(Archive::ObjectTag(0, Playlist::arrayId, first));

    EXPECT_FALSE(controller.createPlaylist());
    EXPECT_FALSE(controller.copyPlaylist(qint32(first)));
    // The last argument asks for a new playlist along with the event, so this call fails on the
    // full playlist array too and adds the third message.
    EXPECT_FALSE(controller.newScheduledEvent(QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC), 60, true));
    EXPECT_EQ(controller.getPlaylistId(), qint32(first));
    const QStringList texts = prompter.summaries();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].endsWith("There is insufficient capacity to create these playlists.")) << qPrintable(texts[0]);
    // The refused playlist leaves the new event copy in place.
    ASSERT_TRUE(controller.getScheduledEvent());
    EXPECT_EQ(controller.getScheduledEventId(), -1);
}

TEST_F(DialogUndoControllerTest, ANewEventPlaysTheLowestPlaylistOrANewOne)
{
    const QDateTime start(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
    ASSERT_TRUE(controller.newScheduledEvent(start, 600, false));
    EXPECT_EQ(controller.getScheduledEvent()->getDataObjectId(), -1) << "no playlists, no playlist";
    EXPECT_EQ(controller.getScheduledEventId(), newId);

    addPlaylist(1);
    const quint32 second = addPlaylist(2);
    // Id 0 is the playlist added first. With it gone the lowest remaining one is the second, which
    // the next event must pick up.
    commitEdit([] { Archive::removeObject(Playlist::arrayId, Archive::getObject(Playlist::arrayId, 0)); });
    ASSERT_TRUE(controller.newScheduledEvent(start, 600, false));
    EXPECT_EQ(controller.getScheduledEvent()->getDataObjectId(), qint32(second));

    // With true the event refers to a playlist that exists just as a copy, so both sides carry the
    // id for new objects.
    ASSERT_TRUE(controller.newScheduledEvent(start, 600, true));
    EXPECT_EQ(controller.getScheduledEvent()->getDataObjectId(), newId);
    EXPECT_EQ(controller.getPlaylistId(), newId);

    // Dropping the copy must also clear the event's reference, or the event would point to a
    // playlist that no longer exists.
    controller.dropPlaylist();
    EXPECT_EQ(controller.getScheduledEvent()->getDataObjectId(), -1);
    EXPECT_FALSE(controller.getPlaylist());
    EXPECT_EQ(controller.getPlaylistId(), -1);
    EXPECT_EQ(controller.getScheduledEventId(), newId) << "the event copy stays";
}

TEST_F(DialogUndoControllerTest, CopiedEventsAreNewAndUnknownIdsAreRefused)
{
    const quint32 eventId = addEvent();
    ASSERT_TRUE(controller.copyScheduledEvent(qint32(eventId)));
    EXPECT_EQ(controller.getScheduledEventId(), newId);
    ASSERT_TRUE(controller.getScheduledEvent());
    // No event is stored under this id. The refusal leaves the copy made before in place.
    EXPECT_FALSE(controller.copyScheduledEvent(qint32(eventId) + 5));
    EXPECT_EQ(controller.getScheduledEventId(), newId);
}

TEST_F(DialogUndoControllerTest, TheUndoActionsNameTheNextStep)
{
    controller.load(Archive::ObjectTag(0, Playlist::arrayId, addPlaylist(1)));
    QAction *undo = controller.createUndoAction();
    QAction *redo = controller.createRedoAction();
    ASSERT_TRUE(undo);
    ASSERT_TRUE(redo);
    // A second request returns the same action rather than another one.
    EXPECT_EQ(controller.createUndoAction(), undo);
    EXPECT_FALSE(undo->isEnabled());
    controller.push(std::make_unique<SetFadeCommand>(controller, 100));
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->toolTip(), "Undo Set fade");
    EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(redo->shortcuts().size(), 2);
    // Triggering the action performs the undo itself: the step moves to the redo side, whose tool
    // tip now names it, and the edit count returns to zero.
    undo->trigger();
    EXPECT_EQ(redo->toolTip(), "Redo Set fade");
    EXPECT_EQ(controller.getPlaylistEditCount(), 0);
}

} // namespace
