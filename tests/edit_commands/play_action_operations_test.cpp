/*
 * Runs edits of a playlist's actions and sections in the two places where they can happen: on the
 * playlist stored in the archive, whose steps go to undoStack(), and on the copy a dialog works
 * on, whose steps go to the controller's own stack. The usual course is to store a sample
 * playlist, run an operation, read the playlist again, undo and compare with the start. An edit
 * that does not fit must leave no step and no change. The last test sends the same random
 * operations both ways and expects equal playlists after each applied step.
 */
#include "edit_commands_test_support.h"

#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/play_action_operations.h"
#include "kiv/media_metadata_source.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"

#include <QUndoStack>

#include <random>

namespace {

using namespace EditCommandsTest;
using Kiv::Playlist;

constexpr qint32 mainSection = Playlist::Main;
constexpr qint32 startSection = Playlist::Start;
constexpr qint32 endSection = Playlist::End;

// Sets only the mode and leaves the rest as constructed, so two actions made here differ in
// nothing but their mode.
Kiv::TimelinePlayAction timeline(qint32 mode)
{
    Kiv::TimelinePlayAction action;
    action.setMode(mode);
    return action;
}

// Whether the two play the same: flags, sections, and the actions in play
// order (ids aside: a restored action may take another free slot).
::testing::AssertionResult playsTheSame(const Playlist &a, const Playlist &b)
{
    // The frame comes first because equal play-order lengths are what allow the loop below to use
    // a's indexes on b.
    if (a.getFlags() != b.getFlags() || a.getMainBegin() != b.getMainBegin() || a.getMainEnd() != b.getMainEnd() ||
        a.getPlayOrder().size() != b.getPlayOrder().size() || a.getUserName() != b.getUserName() ||
        a.getNumber() != b.getNumber() || a.getPanoramaId() != b.getPanoramaId())
        return ::testing::AssertionFailure() << "the playlists differ in their frame";
    for (std::size_t i = 0; i < a.getPlayOrder().size(); ++i) {
        // Each side finds the action through its own play order, so equal actions under different
        // ids still match.
        if (!Kiv::samePlayAction(*a.getPlayAction(a.getPlayOrder()[i]), *b.getPlayAction(b.getPlayOrder()[i])))
            return ::testing::AssertionFailure() << "the actions at play-order index " << i << " differ";
    }
    return ::testing::AssertionSuccess();
}

// Start: delay 1, delay 2; main: media 10, media 11, delay 3; end: none.
Playlist samplePlaylist()
{
    // The number is 4 and the name is empty, which the rename test relies on. Main needs no
    // addSection, and the end section stays off. With three actions in main, 0 to 2 are positions
    // of actions and 3 is the place behind the last.
    Playlist playlist(4, QString());
    playlist.addSection(startSection);
    playlist.insertPlayAction(Kiv::DelayPlayAction(1), startSection, 0);
    playlist.insertPlayAction(Kiv::DelayPlayAction(2), startSection, 1);
    playlist.insertPlayAction(Kiv::MediaPlayAction(10), mainSection, 0);
    playlist.insertPlayAction(Kiv::MediaPlayAction(11), mainSection, 1);
    playlist.insertPlayAction(Kiv::DelayPlayAction(3), mainSection, 2);
    return playlist;
}

// A test on the archive needs only store() and an id. One on the dialog has to call openInDialog()
// before it pushes a command, since the controller starts without a playlist from the test.
class PlayActionOperationsTest : public LocationTest
{
protected:
    quint32 store(const Playlist &playlist) { return OrvelloTest::commitRecord(Playlist::arrayId, playlist); }
    // Returns a copy, so a playlist read before an operation stays as it was and can be compared
    // with a later read.
    static Playlist stored(quint32 id) { return *committed<Playlist>(id); }
    void openInDialog(quint32 id) { controller.load(Archive::ObjectTag(0, Playlist::arrayId, id)); }

    // Knows no clip, so nothing tested here can rest on a clip's duration. It is declared before
    // the controller, which is given its address, so that it is built first and destroyed last.
    struct NoMetaData : Kiv::MediaMetaDataSource
    {
        std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
    } metaData;
    DialogUndoController controller{&metaData};
};

// For a refused case landsAt is not read and is simply 0.
struct InsertCase
{
    const char *what;
    qint32 section;
    quint64 position;
    bool accepted;
    // Where the new action lands in its section.
    quint64 landsAt;
};

TEST_F(PlayActionOperationsTest, InsertTakesPositionsUpToTheSectionSize)
{
    // Start has two actions, so atEnd comes out as position 2. Main has three, so 3 still fits
    // behind the last one while 4 would leave a gap. A section that is off takes nothing, not even
    // at 0.
    const InsertCase cases[] = {
        {"at the end of the start section", startSection, InsertPlayActionOp::atEnd, true, 2},
        {"at the front of main", mainSection, 0, true, 0},
        {"at the size of main", mainSection, 3, true, 3},
        {"one beyond the size", mainSection, 4, false, 0},
        {"into the end section that is off", endSection, 0, false, 0},
    };
    for (const InsertCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that the count below is 1 or 0 whatever the cases before it
        // left.
        undoStack().clear();
        const quint32 id = store(samplePlaylist());
        // A null controller together with an id selects the stored playlist. The random test
        // passes the controller with noObjectId to select the dialog's copy.
        runOperation<Playlist>(nullptr, id,
                               std::make_unique<InsertPlayActionOp>(Kiv::DelayPlayAction(77), c.section, c.position));
        ASSERT_EQ(undoStack().count(), c.accepted ? 1 : 0);
        if (!c.accepted)
            continue;
        EXPECT_EQ(undoStack().text(0), "Insert play action");
        const Playlist after = stored(id);
        // The delay of 77 occurs nowhere in the sample, so this cannot be satisfied by an action
        // that was there before.
        const auto *inserted = dynamic_cast<const Kiv::DelayPlayAction *>(
            after.getPlayAction(after.getPlayActionIds(c.section)[std::size_t(c.landsAt)]));
        ASSERT_TRUE(inserted);
        EXPECT_EQ(inserted->getDelay(), 77);
        undoStack().undo();
        EXPECT_TRUE(playsTheSame(stored(id), samplePlaylist()));
    }
}

TEST_F(PlayActionOperationsTest, InsertAtTheEndOfAnEmptyStartSectionAndUndo)
{
    Playlist playlist;
    playlist.addSection(startSection);
    const quint32 id = store(playlist);
    // Without a position the action goes to the end, which in an empty section is position 0.
    runOperation<Playlist>(nullptr, id, std::make_unique<InsertPlayActionOp>(Kiv::MediaPlayAction(5), startSection));
    ASSERT_EQ(stored(id).getSectionSize(startSection), 1u);
    undoStack().undo();
    EXPECT_EQ(stored(id).getSectionSize(startSection), 0u);
}

TEST_F(PlayActionOperationsTest, InsertAtTheEndOfALoopingMainGoesBeforeTheLoopJump)
{
    Playlist playlist = samplePlaylist();
    playlist.setLoopEnabled(true);
    const quint32 id = store(playlist);
    runOperation<Playlist>(nullptr, id, std::make_unique<InsertPlayActionOp>(Kiv::DelayPlayAction(9), mainSection));
    const Playlist after = stored(id);
    // The loop jump lies inside main but is not counted in its size: main now plays 10, 11, delay
    // 3, delay 9 and the jump, yet the size is 4.
    ASSERT_EQ(after.getSectionSize(mainSection), 4u);
    const std::vector<quint32> &order = after.getPlayOrder();
    // getMainEnd() is one past main's last action, so the jump is expected one before it and the
    // new delay two before it.
    EXPECT_EQ(after.getPlayAction(order[after.getMainEnd() - 1])->playActionKind(), Kiv::PlayAction::Jump);
    EXPECT_EQ(after.getPlayAction(order[after.getMainEnd() - 2])->playActionKind(), Kiv::PlayAction::Delay);
}

TEST_F(PlayActionOperationsTest, SwapRefusesEqualOrOutsidePositions)
{
    const quint32 id = store(samplePlaylist());
    // The pairs are a move to the same place, a source at the size of main, a target at the size,
    // and both beyond it. Position 3 is valid for an insertion but not here, where both positions
    // must hold an action.
    const std::pair<quint64, quint64> refused[] = {{1, 1}, {3, 0}, {0, 3}, {7, 8}};
    for (const auto &[from, to] : refused)
        runOperation<Playlist>(nullptr, id, std::make_unique<SwapPlayActionsOp>(mainSection, from, to));
    EXPECT_EQ(undoStack().count(), 0);

    // The action is moved, not exchanged with the other: media 10 leaves position 0 and goes in
    // again at position 2, so 10, 11, delay 3 becomes 11, delay 3, 10. Trading places would have
    // put the delay in front.
    runOperation<Playlist>(nullptr, id, std::make_unique<SwapPlayActionsOp>(mainSection, 0, 2));
    const Playlist after = stored(id);
    const std::vector<quint32> ids = after.getPlayActionIds(mainSection);
    EXPECT_EQ(static_cast<const Kiv::MediaPlayAction *>(after.getPlayAction(ids[0]))->getMediaClipId(), 11u);
    EXPECT_EQ(static_cast<const Kiv::MediaPlayAction *>(after.getPlayAction(ids[2]))->getMediaClipId(), 10u);
    undoStack().undo();
    EXPECT_TRUE(playsTheSame(stored(id), samplePlaylist()));
}

TEST_F(PlayActionOperationsTest, SetTypeOfActionsOfThatKindAlreadyIsRefusedWhateverTheTimelineMode)
{
    Playlist playlist;
    playlist.insertPlayAction(timeline(Kiv::TimelinePlayAction::Start), mainSection, 0);
    playlist.insertPlayAction(timeline(Kiv::TimelinePlayAction::Toggle), mainSection, 1);
    const quint32 id = store(playlist);
    // The QVariant is the wanted mode. Start and Toggle are different modes, so at least one
    // action is not in mode 1 yet, but only the kind decides whether there is anything to change.
    runOperation<Playlist>(nullptr, id,
                           std::make_unique<SetPlayActionsTypeOp>(mainSection, std::vector<quint64>{0, 1},
                                                                  Kiv::PlayAction::Timeline, QVariant(1u)));
    EXPECT_EQ(undoStack().count(), 0);
}

TEST_F(PlayActionOperationsTest, SetTypeAndUndoKeepIdsAndSettings)
{
    Playlist playlist = samplePlaylist();
    const quint32 id = store(playlist);
    // One bit for each position in main. Positions 0 and 2 change, and media 11 between them is
    // left out.
    BitSet positions(3);
    positions.set(0);
    positions.set(2);
    runOperation<Playlist>(
        nullptr, id,
        std::make_unique<SetPlayActionsTypeOp>(mainSection, positions, Kiv::PlayAction::Timeline, QVariant(2u)));
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), "Set type of play actions");
    const Playlist after = stored(id);
    // The new actions stand under the ids of those they replace. That is why the undo below can be
    // checked with == and not only with playsTheSame.
    EXPECT_EQ(after.getPlayActionIds(mainSection), playlist.getPlayActionIds(mainSection));
    for (const quint64 position : {0u, 2u}) {
        const auto *action = dynamic_cast<const Kiv::TimelinePlayAction *>(
            after.getPlayAction(after.getPlayActionIds(mainSection)[position]));
        ASSERT_TRUE(action);
        EXPECT_EQ(action->getMode(), 2);
        // The parameter sets the mode alone; no timeline has been chosen, so the id stays empty.
        EXPECT_EQ(action->getTimelineId(), Archive::noObjectId);
    }
    undoStack().undo();
    EXPECT_EQ(stored(id), playlist);
}

TEST_F(PlayActionOperationsTest, SetTypeDefaults)
{
    struct Case
    {
        quint8 kind;
        std::unique_ptr<Kiv::PlayAction> expected;
    };
    // What each kind starts as when no parameter is given: media has no clip, a delay is 0, and a
    // jump holds the largest signed 32-bit number.
    Case cases[] = {
        {Kiv::PlayAction::Media, std::make_unique<Kiv::MediaPlayAction>(Archive::noObjectId)},
        {Kiv::PlayAction::Delay, std::make_unique<Kiv::DelayPlayAction>(0)},
        {Kiv::PlayAction::Jump, std::make_unique<Kiv::JumpPlayAction>(2147483647)},
        {Kiv::PlayAction::Trigger, std::make_unique<Kiv::TriggerPlayAction>()},
        {Kiv::PlayAction::Timeline, std::make_unique<Kiv::TimelinePlayAction>()},
        {Kiv::PlayAction::Intensity, std::make_unique<Kiv::IntensityPlayAction>()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.kind));
        // makeAction() needs no playlist, so the operation is built here without being run.
        SetPlayActionsTypeOp op(mainSection, quint64(0), c.kind);
        EXPECT_TRUE(Kiv::samePlayAction(*op.makeAction(), *c.expected));
    }
    // The loop only shows that makeAction() agrees with a default-constructed action; this pins
    // the default level itself. Index 5 is the intensity entry, so the order of the table matters.
    EXPECT_EQ(static_cast<const Kiv::IntensityPlayAction &>(*cases[5].expected).getLevel(), 100u);
}

TEST_F(PlayActionOperationsTest, RemovingTheStartSectionAndUndoKeepsItsOrder)
{
    Playlist playlist = samplePlaylist();
    // Three different actions make the order visible: delay 1, delay 2, media 12 put back the
    // wrong way round would fail the comparison after the undo.
    playlist.insertPlayAction(Kiv::MediaPlayAction(12), startSection, 2);
    const quint32 id = store(playlist);
    runOperation<Playlist>(nullptr, id, std::make_unique<RemovePlaylistSectionOp>(startSection));
    EXPECT_FALSE(stored(id).hasSection(startSection));
    EXPECT_EQ(undoStack().text(0), "Remove playlist section");
    undoStack().undo();
    EXPECT_TRUE(playsTheSame(stored(id), playlist));
    undoStack().redo();
    EXPECT_FALSE(stored(id).hasSection(startSection));
}

TEST_F(PlayActionOperationsTest, SectionsAddedAndRemovedOnlyWhereTheyCanBe)
{
    const quint32 id = store(samplePlaylist());
    // Main can be neither added nor removed, start is on already and end is off already, so all
    // four are refused without a step.
    runOperation<Playlist>(nullptr, id, std::make_unique<AddPlaylistSectionOp>(mainSection));
    runOperation<Playlist>(nullptr, id, std::make_unique<AddPlaylistSectionOp>(startSection));
    runOperation<Playlist>(nullptr, id, std::make_unique<RemovePlaylistSectionOp>(endSection));
    runOperation<Playlist>(nullptr, id, std::make_unique<RemovePlaylistSectionOp>(mainSection));
    EXPECT_EQ(undoStack().count(), 0);
    runOperation<Playlist>(nullptr, id, std::make_unique<AddPlaylistSectionOp>(endSection));
    EXPECT_TRUE(stored(id).hasSection(endSection));
    EXPECT_EQ(undoStack().text(0), "Add playlist section");
    undoStack().undo();
    EXPECT_FALSE(stored(id).hasSection(endSection));
}

TEST_F(PlayActionOperationsTest, RemovingPositionsZeroAndTwoAndUndo)
{
    const quint32 id = store(samplePlaylist());
    openInDialog(id);
    // Both positions refer to the list before the removal, so 10 and the delay go and 11 stays.
    // Removing 0 first without allowing for the shift would leave the delay at 1 and nothing at 2.
    ASSERT_TRUE(controller.push(std::make_unique<RemovePlayActionsDCommand>(
        controller, mainSection, std::vector<KivOperations::PlayActionPosition>{0, 2})));
    EXPECT_EQ(controller.undoStack()->text(0), "Remove play actions");
    EXPECT_EQ(controller.getPlaylist()->getSectionSize(mainSection), 1u);
    controller.undoStack()->undo();
    EXPECT_TRUE(playsTheSame(*controller.getPlaylist(), samplePlaylist()));
    // The count has to come down again with the undo, or a playlist that is back to its start
    // would still count as edited.
    EXPECT_EQ(controller.getPlaylistEditCount(), 0);
    EXPECT_FALSE(controller.push(
        std::make_unique<RemovePlayActionsDCommand>(controller, mainSection, KivOperations::PlayActionPosition(3))));
}

TEST_F(PlayActionOperationsTest, CommitEditedActionsExchangesAndChecksKinds)
{
    const quint32 id = store(samplePlaylist());
    openInDialog(id);
    // Position 2 holds a delay and cannot be replaced by a media action. Position 0 holds media 10
    // and so accepts media 42.
    EXPECT_FALSE(controller.push(std::make_unique<CommitEditedPlayActionsDCommand>(
        controller, mainSection, KivOperations::PlayActionPosition(2), Kiv::MediaPlayAction(1), false)));
    ASSERT_TRUE(controller.push(std::make_unique<CommitEditedPlayActionsDCommand>(
        controller, mainSection, KivOperations::PlayActionPosition(0), Kiv::MediaPlayAction(42), false)));
    EXPECT_EQ(controller.undoStack()->text(0), "Replace play action");
    const Playlist &copy = *controller.getPlaylist();
    EXPECT_EQ(static_cast<const Kiv::MediaPlayAction *>(copy.getPlayAction(copy.getPlayActionIds(mainSection)[0]))
                  ->getMediaClipId(),
              42u);
    controller.undoStack()->undo();
    // Dialog commands change only the controller's copy, so the stored playlist still shows the
    // state at loading and serves as the expected value.
    EXPECT_EQ(*controller.getPlaylist(), stored(id));
}

TEST_F(PlayActionOperationsTest, RenameHandsTheNumberOverWithTheName)
{
    const quint32 id = store(samplePlaylist());
    openInDialog(id);
    // A playlist carries either a name or a number, so naming number 4 sets the number to 0.
    ASSERT_TRUE(controller.push(std::make_unique<RenamePlaylistDCommand>(controller, "Evening")));
    EXPECT_EQ(controller.getPlaylist()->getUserName(), "Evening");
    EXPECT_EQ(controller.getPlaylist()->getNumber(), 0u);
    EXPECT_EQ(controller.undoStack()->text(0), "Rename playlist");
    ASSERT_TRUE(controller.push(std::make_unique<RenamePlaylistDCommand>(controller, "Night")));
    // The refused rename adds no step, so the first undo below takes back "Night" and the second
    // "Evening". Renames in the dialog do not merge.
    EXPECT_FALSE(controller.push(std::make_unique<RenamePlaylistDCommand>(controller, "Night")));
    controller.undoStack()->undo();
    EXPECT_EQ(controller.getPlaylist()->getUserName(), "Evening");
    controller.undoStack()->undo();
    EXPECT_EQ(controller.getPlaylist()->getUserName(), "");
    EXPECT_EQ(controller.getPlaylist()->getNumber(), 4u);

    // Clearing the name of a playlist loaded with one gives it the number
    // the dialog kept.
    ASSERT_TRUE(controller.push(std::make_unique<RenamePlaylistDCommand>(controller, "Evening")));
    ASSERT_TRUE(controller.push(std::make_unique<RenamePlaylistDCommand>(controller, QString())));
    EXPECT_EQ(controller.getPlaylist()->getNumber(), 4u);
}

TEST_F(PlayActionOperationsTest, SetPanoramaExchangesAndRefusesTheSamePanorama)
{
    Playlist playlist = samplePlaylist();
    playlist.setPanoramaId(2);
    openInDialog(store(playlist));
    // Panorama 2 was set before the playlist was loaded, so asking for it again changes nothing
    // and is refused.
    EXPECT_FALSE(controller.push(std::make_unique<SetPlaylistPanoramaDCommand>(controller, 2)));
    ASSERT_TRUE(controller.push(std::make_unique<SetPlaylistPanoramaDCommand>(controller, 5)));
    EXPECT_EQ(controller.getPlaylist()->getPanoramaId(), 5);
    controller.undoStack()->undo();
    EXPECT_EQ(controller.getPlaylist()->getPanoramaId(), 2);
}

// A random operation on the playlist, often one that does not fit.
std::unique_ptr<AbstractOperation<Playlist>> randomOperation(std::mt19937 &random)
{
    // Gives 0 to n - 1. Every choice draws from the generator passed in, so two generators with
    // the same seed produce the same operations, which the random test builds on.
    auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    const qint32 section = pick(3);
    switch (pick(5)) {
    case 0: {
        std::unique_ptr<Kiv::PlayAction> action;
        if (pick(2))
            action = std::make_unique<Kiv::MediaPlayAction>(quint32(pick(4)));
        else
            action = std::make_unique<Kiv::DelayPlayAction>(pick(100));
        // One time in three the action goes to the end, otherwise to a position from 0 to 4, which
        // may lie beyond a short section.
        return std::make_unique<InsertPlayActionOp>(*action, section,
                                                    pick(3) ? quint64(pick(5)) : InsertPlayActionOp::atEnd);
    }
    case 1: return std::make_unique<SwapPlayActionsOp>(section, quint64(pick(5)), quint64(pick(5)));
    case 2:
        // The two positions can be equal and can lie outside the section, so repeated and unusable
        // positions are tried as well.
        return std::make_unique<SetPlayActionsTypeOp>(section, std::vector<quint64>{quint64(pick(4)), quint64(pick(4))},
                                                      quint8(pick(6)), pick(2) ? QVariant(1u) : QVariant());
    case 3: return std::make_unique<AddPlaylistSectionOp>(section);
    default: return std::make_unique<RemovePlaylistSectionOp>(section);
    }
}

// Every operation, in both settings: apply, revert and apply again give the
// state before and the first apply's result, step after step.
TEST_F(PlayActionOperationsTest, RandomSequencesApplyRevertApplyInBothSettings)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        undoStack().clear();
        Playlist start = samplePlaylist();
        // Even seeds start with a looping main and odd seeds with a plain one.
        start.setLoopEnabled(seed % 2 == 0);
        const quint32 id = store(start);
        openInDialog(id);
        // There are two generators because a shared one would hand the dialog a different
        // operation from the one the archive got.
        std::mt19937 archiveRandom(seed);
        std::mt19937 dialogRandom(seed);
        int applied = 0;
        for (int step = 0; step < 150; ++step) {
            // The application's stack has a limit; an empty one counts
            // every step.
            undoStack().clear();
            const Playlist before = stored(id);
            const int steps = 0;
            runOperation<Playlist>(nullptr, id, randomOperation(archiveRandom));
            runOperation<Playlist>(&controller, Archive::noObjectId, randomOperation(dialogRandom));
            // The stack was emptied just before, so an empty one means that the operation was
            // refused. Then the stored playlist must be untouched, and there is nothing to undo.
            if (undoStack().count() == steps) {
                EXPECT_EQ(stored(id), before);
                continue;
            }
            ++applied;
            const Playlist first = stored(id);
            // Both settings make the same edit of the same playlist.
            ASSERT_EQ(*controller.getPlaylist(), first) << "step " << step;
            undoStack().undo();
            controller.undoStack()->undo();
            // After the undo only the play is compared, as restored actions may have other ids.
            // After the redo the ids must match too, since the next operation has to start from
            // the same playlist on both sides.
            ASSERT_TRUE(playsTheSame(stored(id), before)) << "step " << step;
            ASSERT_TRUE(playsTheSame(*controller.getPlaylist(), before)) << "step " << step;
            undoStack().redo();
            controller.undoStack()->redo();
            ASSERT_EQ(stored(id), first) << "step " << step;
            ASSERT_EQ(*controller.getPlaylist(), first) << "step " << step;
        }
        // Makes sure that enough operations fitted for the checks above to mean something: more
        // than 30 of the 150 steps for each seed.
        EXPECT_GT(applied, 30);
    }
}

} // namespace
