/*
 * Checks that an operation can run either on a stored object or on a dialog's working copy. The
 * first argument of runOperation decides: with a null controller the object with the given id is
 * changed in the archive and the step goes on the main undo stack; with a controller the working
 * copy changes, and the step and an edit count stay with the dialog. Two small operations, one on
 * playlists and one on events, serve as examples. They are validated before they are applied, and
 * a refused one leaves no step.
 */
#include "edit_commands_test_support.h"

#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/operation_commands.h"
#include "kiv/media_metadata_source.h"
#include "kiv/playlist.h"
#include "scheduling/event/scheduled_event.h"

#include <QUndoStack>

namespace {

using namespace EditCommandsTest;
using Kiv::Playlist;
using Scheduling::Event;

// Adds to a playlist's fade; refuses a result below 0. Mergeable ones add up.
class AddFadeOp : public AbstractOperation<Playlist>
{
public:
    AddFadeOp(qint32 delta, bool mergeable) : AbstractOperation<Playlist>(mergeable), m_delta(delta) {}
    QString text() const override { return QStringLiteral("Add fade"); }
    // The result may be exactly 0: a fade of 3 accepts a delta of -3, while -4 would give -1 and
    // is refused.
    bool validate(const Playlist &playlist) override { return playlist.getFade() + m_delta >= 0; }
    void apply(Playlist &playlist) override { playlist.setFade(playlist.getFade() + m_delta); }
    // Subtracts the delta instead of restoring a saved value, so it gives the old fade back only
    // if the fade is still the one apply left.
    void revert(Playlist &playlist) override { playlist.setFade(playlist.getFade() - m_delta); }
    bool mergeWith(const AbstractOperation<Playlist> *later) override
    {
        // The cast yields null for a null pointer or another kind of operation, and both then
        // refuse the merge.
        const auto *fade = dynamic_cast<const AddFadeOp *>(later);
        if (!fade)
            return false;
        // The sum lets one revert take back both operations: 5 merged with 7 holds 12. The
        // playlist is not touched here.
        m_delta += fade->m_delta;
        return true;
    }

private:
    qint32 m_delta;
};

// Points an event at a playlist.
class SetEventPlaylistOp : public AbstractOperation<Event>
{
public:
    explicit SetEventPlaylistOp(qint32 playlistId) : m_playlistId(playlistId) {}
    QString text() const override { return QStringLiteral("Set event playlist"); }
    // Refuses an event that already points at this playlist, as the exchange would change nothing.
    bool validate(const Event &event) override { return event.getDataObjectId() != m_playlistId; }
    void apply(Event &event) override { exchange(event); }
    void revert(Event &event) override { exchange(event); }

private:
    // Swaps the event's id with the one held here, so the same code serves apply and revert,
    // provided they alternate. With an event at -1 and an operation holding 4, apply leaves the
    // event at 4 and the operation at -1; revert swaps them back.
    void exchange(Event &event)
    {
        const qint32 old = event.getDataObjectId();
        event.setDataObjectId(m_playlistId);
        m_playlistId = old;
    }
    qint32 m_playlistId;
};

class OperationCommandsTest : public LocationTest
{
protected:
    quint32 addPlaylist(qint32 fade)
    {
        Playlist playlist(1, QString());
        playlist.setFade(fade);
        return OrvelloTest::commitRecord(Playlist::arrayId, playlist);
    }
    // Reads the committed record, not a dialog's working copy. The result is dereferenced
    // unchecked, so the id must belong to an existing playlist.
    static qint32 storedFade(quint32 id) { return committed<Playlist>(id)->getFade(); }

    struct NoMetaData : Kiv::MediaMetaDataSource
    {
        std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
    } metaData;
    // Declared after metaData because it is given that object's address: members are built in
    // declaration order and destroyed in reverse, so the source outlives the controller.
    DialogUndoController controller{&metaData};
};

TEST_F(OperationCommandsTest, WithoutDialogOrObjectNothingHappens)
{
    const quint32 id = addPlaylist(100);
    // With neither a controller nor an object id the operation has no target, and both undo stacks
    // stay empty.
    runOperation<Playlist>(nullptr, Archive::noObjectId, std::make_unique<AddFadeOp>(5, false));
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_EQ(controller.undoStack()->count(), 0);
    EXPECT_EQ(storedFade(id), 100);
}

TEST_F(OperationCommandsTest, StoredObjectRedoUndoRedoGivesTheFirstResult)
{
    const quint32 id = addPlaylist(100);
    runOperation<Playlist>(nullptr, id, std::make_unique<AddFadeOp>(5, false));
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), "Add fade");
    EXPECT_EQ(storedFade(id), 105);
    undoStack().undo();
    EXPECT_EQ(storedFade(id), 100);
    undoStack().redo();
    EXPECT_EQ(storedFade(id), 105);
}

TEST_F(OperationCommandsTest, RefusedOperationsLeaveNoStep)
{
    const quint32 id = addPlaylist(3);
    const quint32 eventId = OrvelloTest::commitRecord(Event::arrayId, Event());
    struct Case
    {
        const char *what;
        quint32 objectId;
        qint32 delta;
    };
    // The first case fails in validate, since 3 - 4 is below 0. The second names an id at which no
    // playlist was stored.
    const Case cases[] = {
        {"validate fails", id, -4},
        {"no such object", id + 7, 1},
        {"an object of another type", eventId + 100, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        runOperation<Playlist>(nullptr, c.objectId, std::make_unique<AddFadeOp>(c.delta, false));
        EXPECT_EQ(undoStack().count(), 0);
        EXPECT_EQ(storedFade(id), 3);
    }
}

TEST_F(OperationCommandsTest, PlaylistDeletedSinceReadIsDroppedSilently)
{
    const quint32 id = addPlaylist(3);
    // Removes the playlist while the test still holds its id, as when an object disappears between
    // being read and being changed. The operation is then dropped without a prompt.
    commitEdit([&] { Archive::removeObject(Playlist::arrayId, Archive::editObject(Playlist::arrayId, id)); });
    runOperation<Playlist>(nullptr, id, std::make_unique<AddFadeOp>(1, false));
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_EQ(prompter.count(), 0u);
}

TEST_F(OperationCommandsTest, WithDialogTheWorkingCopyChangesAndTheIdIsIgnored)
{
    const quint32 id = addPlaylist(10);
    controller.load(Archive::ObjectTag(0, Playlist::arrayId, id));
    // No id, the right id and a foreign id all reach the working copy, so its fade goes from 10 to
    // 13 while the stored one stays at 10.
    for (const quint32 objectId : {Archive::noObjectId, id, id + 3}) {
        runOperation<Playlist>(&controller, objectId, std::make_unique<AddFadeOp>(1, false));
    }
    EXPECT_EQ(controller.getPlaylist()->getFade(), 13);
    EXPECT_EQ(controller.getPlaylistEditCount(), 3);
    EXPECT_EQ(controller.undoStack()->count(), 3);
    EXPECT_EQ(controller.undoStack()->text(0), "Add fade");
    EXPECT_EQ(storedFade(id), 10);
    EXPECT_EQ(undoStack().count(), 0);
    controller.undoStack()->undo();
    EXPECT_EQ(controller.getPlaylist()->getFade(), 12);
    // Undo lowers the edit count along with the fade, so the count follows the steps in effect.
    EXPECT_EQ(controller.getPlaylistEditCount(), 2);
}

TEST_F(OperationCommandsTest, DialogWithoutWorkingCopyRefuses)
{
    const quint32 id = addPlaylist(10);
    // Nothing was loaded into the controller. The valid id does not make the operation fall back
    // to the stored playlist.
    runOperation<Playlist>(&controller, id, std::make_unique<AddFadeOp>(1, false));
    runOperation<Event>(&controller, Archive::noObjectId, std::make_unique<SetEventPlaylistOp>(3));
    EXPECT_EQ(controller.undoStack()->count(), 0);
    EXPECT_EQ(controller.getPlaylistEditCount(), 0);
}

TEST_F(OperationCommandsTest, EventOperationRunsInBothSettings)
{
    const quint32 eventId = OrvelloTest::commitRecord(Event::arrayId, Event());
    runOperation<Event>(nullptr, eventId, std::make_unique<SetEventPlaylistOp>(4));
    EXPECT_EQ(committed<Event>(eventId)->getDataObjectId(), 4);
    EXPECT_EQ(undoStack().text(0), "Set event playlist");

    // Loaded after the stored change, so the working copy starts at 4. Setting it to 9 leaves the
    // stored event at 4.
    controller.load(Archive::ObjectTag(0, Event::arrayId, eventId));
    runOperation<Event>(&controller, Archive::noObjectId, std::make_unique<SetEventPlaylistOp>(9));
    EXPECT_EQ(controller.getScheduledEvent()->getDataObjectId(), 9);
    EXPECT_EQ(controller.getScheduledEventEditCount(), 1);
    EXPECT_EQ(committed<Event>(eventId)->getDataObjectId(), 4);
    // The main stack knows only the stored step, so this undo swaps 4 for the initial -1 whatever
    // the dialog holds.
    undoStack().undo();
    EXPECT_EQ(committed<Event>(eventId)->getDataObjectId(), -1);
}

// Mergeable operations on the same object become one step in both settings;
// a non-mergeable one or one on another object stays a step of its own.
TEST_F(OperationCommandsTest, MergeableOperationsMerge)
{
    struct Case
    {
        const char *what;
        bool firstMergeable;
        bool sameObject;
        int steps;
    };
    const Case cases[] = {
        {"mergeable, same object", true, true, 1},
        {"not mergeable", false, true, 2},
        {"another object", true, false, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the stack so that the step count of each case starts from 0.
        undoStack().clear();
        const quint32 a = addPlaylist(0);
        const quint32 b = addPlaylist(0);
        runOperation<Playlist>(nullptr, a, std::make_unique<AddFadeOp>(5, c.firstMergeable));
        // The second operation is mergeable in each case; what varies is the first one's flag and
        // the target object.
        runOperation<Playlist>(nullptr, c.sameObject ? a : b, std::make_unique<AddFadeOp>(7, true));
        EXPECT_EQ(undoStack().count(), c.steps);
        undoStack().undo();
        // A merged step goes back to 0 and forward to 5 + 7 = 12 in one move. In the other cases
        // the undo took back only the second operation.
        if (c.steps == 1) {
            EXPECT_EQ(storedFade(a), 0);
            undoStack().redo();
            EXPECT_EQ(storedFade(a), 12);
        }

        // The working copy starts from the stored fade of a, which is 12 after a merge and 5
        // otherwise.
        controller.load(Archive::ObjectTag(0, Playlist::arrayId, a));
        runOperation<Playlist>(&controller, a, std::make_unique<AddFadeOp>(5, c.firstMergeable));
        runOperation<Playlist>(&controller, a, std::make_unique<AddFadeOp>(7, true));
        // The dialog has a single playlist copy, so sameObject plays no part here and the first
        // operation's flag alone decides between one step and two.
        const int dialogSteps = c.firstMergeable ? 1 : 2;
        EXPECT_EQ(controller.undoStack()->count(), dialogSteps);
        EXPECT_EQ(controller.getPlaylistEditCount(), dialogSteps);
        // Undoing each step must bring the edit count to 0 and the copy back to the stored fade,
        // merged or not.
        while (controller.undoStack()->canUndo())
            controller.undoStack()->undo();
        EXPECT_EQ(controller.getPlaylistEditCount(), 0);
        EXPECT_EQ(controller.getPlaylist()->getFade(), storedFade(a));
    }
}

// Only operation commands of the same target type are offered each other.
TEST_F(OperationCommandsTest, TheTwoTargetTypesHaveTheirOwnCommandIds)
{
    const quint32 id = addPlaylist(0);
    const quint32 eventId = OrvelloTest::commitRecord(Event::arrayId, Event());
    ArchiveOperationCommand<Playlist> playlistCommand(id, std::make_unique<AddFadeOp>(1, true));
    ArchiveOperationCommand<Event> eventCommand(eventId, std::make_unique<SetEventPlaylistOp>(1));
    DialogOperationCommand<Playlist> dialogCommand(controller, std::make_unique<AddFadeOp>(1, true));
    // QUndoStack tries to merge only commands with equal ids other than -1, so a mergeable command
    // needs a real id, and different target types need different ones.
    EXPECT_NE(playlistCommand.id(), -1);
    EXPECT_NE(playlistCommand.id(), eventCommand.id());
    EXPECT_NE(playlistCommand.id(), dialogCommand.id());
    // The command also has to refuse by itself when it is handed another target type or null
    // directly.
    EXPECT_FALSE(playlistCommand.mergeWith(&eventCommand));
    EXPECT_FALSE(playlistCommand.mergeWith(nullptr));
}

} // namespace
