#include "../edit_commands/scheduled_event_test_support.h"

#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/property_commands.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "schedule_views/schedule_item_editor.h"
#include "schedule_views/scheduled_event_edit_widget.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace {

using namespace EditCommandsTest;
using Talvik::PromptButton;

// Marks a playlist that so far exists only as the dialog's copy; saving gives it an id of its own.
constexpr qint32 newId = DialogUndoController::newObjectId;

// Stands in for the playlist views' picker and editor: it records what the
// item editor asks of them.
struct StandInPanels
{
    // What the picker reports as chosen, with -1 for none. Setting it directly tells the editor
    // nothing, so a test that plays a user's choice also calls onPickerPlaylistChanged().
    qint32 current = -1;
    QList<qint32> shownInPicker;
    QList<qint32> shownInEditor;
    int firstSelections = 0;
    int summaryRefreshes = 0;
    DialogUndoController *editorController = nullptr;

    // The callbacks keep a pointer to this object, so it must stay where it is and outlive their
    // use. The fixture declares it before the editor, and it is therefore destroyed after it.
    PlaylistPanels make()
    {
        PlaylistPanels panels;
        panels.picker = new QLabel(QStringLiteral("picker"));
        panels.playlistEditor = new QLabel(QStringLiteral("playlist editor"));
        panels.currentPlaylist = [this] { return current; };
        panels.setCurrentPlaylist = [this](qint32 id) {
            current = id;
            shownInPicker << id;
        };
        panels.selectFirstPlaylist = [this] { ++firstSelections; };
        panels.refreshSummary = [this] { ++summaryRefreshes; };
        // Ignored: these tests do not observe whether the picker is read-only.
        panels.setPickerReadOnly = [](bool) {};
        panels.setEditorUndoController = [this](DialogUndoController *c) { editorController = c; };
        panels.showPlaylist = [this](qint32 id) { shownInEditor << id; };
        return panels;
    }
};

class ScheduleItemEditorTest : public ScheduledEventTest
{
protected:
    void SetUp() override
    {
        firstPlaylist = addPlaylist();
        secondPlaylist = addPlaylist();
        eventId = storeEvent(wallClock(2026, 3, 10, 12), 3600, firstPlaylist);
        // Starts the main stack at zero, so that the counts checked after a save cover the
        // dialog's work alone.
        undoStack().clear();
        editor = std::make_unique<ScheduleItemEditor>(nullptr, stand.make());
        editor->attachToDialog(dialog);
        dialog.setContentWidget(editor.get());
        // Comes last because the event is loaded into the controller that the dialog has just
        // supplied.
        editor->setEvent(int(eventId));
    }
    // The dialog is the last member and so the first destroyed; the editor has to drop its pointer
    // to the dialog's controller before that.
    void TearDown() override { editor->setDialogUndoController(nullptr); }

    DialogUndoController &controller() { return dialog.controller(); }
    // Reads the dialog's copy of the event, which can differ from the stored event until Save.
    qint32 workingPlaylistId() { return controller().getScheduledEvent()->getDataObjectId(); }

    // An edit of the playlist copy, as the playlist editor makes them.
    void editPlaylistCopy()
    {
        // With the controller and no object id, the command changes the dialog's copy and leaves
        // the stored playlist alone. A failed ASSERT leaves only this helper, not the test that
        // called it.
        ASSERT_TRUE(pushPropertyCommand<Kiv::Playlist>(&controller(), Archive::noObjectId, 2500,
                                                       &Kiv::Playlist::getFade, &Kiv::Playlist::setFade,
                                                       QStringLiteral("Set playlist fade"), false));
    }

    qint32 firstPlaylist = -1;
    qint32 secondPlaylist = -1;
    quint32 eventId = 0;
    StandInPanels stand;
    // The editor outlives the dialog that borrows it.
    std::unique_ptr<ScheduleItemEditor> editor;
    UndoDialog dialog{&metaData};
};

TEST_F(ScheduleItemEditorTest, LoadsTheEventAndShowsItsPlaylistInThePicker)
{
    EXPECT_EQ(stand.editorController, &controller());
    EXPECT_EQ(editor->editWidget()->dialogUndoController(), &controller());
    EXPECT_TRUE(editor->editWidget()->hasEvent());
    // The list records every call, so this also shows that loading sets the picker just once.
    EXPECT_EQ(stand.shownInPicker, QList<qint32>{firstPlaylist});
    EXPECT_EQ(editor->pages()->currentIndex(), ScheduleItemEditor::PickerPage);
    EXPECT_EQ(editor->windowTitle(), "Scheduled Event Editor");
    // Without a playlist copy the dialog takes the editor's title.
    dialog.updateWindowTitle();
    EXPECT_EQ(dialog.windowTitle(), "Scheduled Event Editor");
    stand.current = firstPlaylist;
    editor->onEditPlaylist();
    dialog.updateWindowTitle();
    // With a playlist copy loaded the dialog no longer uses the editor's title; Back drops the
    // copy and the title returns.
    EXPECT_NE(dialog.windowTitle(), "Scheduled Event Editor");
    editor->onBack();
    dialog.updateWindowTitle();
    EXPECT_EQ(dialog.windowTitle(), "Scheduled Event Editor");
    // -1 stands for no event, and the picker is then set to no playlist.
    editor->setEvent(-1);
    EXPECT_EQ(stand.shownInPicker.last(), -1);
    editor->setEvent(int(eventId) + 40);
    EXPECT_EQ(stand.shownInPicker.last(), -1) << "an event that is gone";
}

TEST_F(ScheduleItemEditorTest, BackButtonIsOnWhileThePlaylistEditorShows)
{
    QPushButton *back = editor->backButton();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text(), "< Back");
    // The picker page has nothing to go back to.
    EXPECT_FALSE(back->isEnabled());
    stand.current = firstPlaylist;
    editor->onEditPlaylist();
    EXPECT_EQ(editor->pages()->currentIndex(), ScheduleItemEditor::PlaylistEditorPage);
    EXPECT_TRUE(back->isEnabled());
    EXPECT_EQ(stand.shownInEditor, QList<qint32>{firstPlaylist});
    back->click();
    EXPECT_EQ(editor->pages()->currentIndex(), ScheduleItemEditor::PickerPage);
    EXPECT_FALSE(back->isEnabled());
}

// A playlist made by New and left untouched goes without a question, and
// the event is left without one: it cannot be saved like that.
TEST_F(ScheduleItemEditorTest, NewThenBackDropsTheNewPlaylist)
{
    editor->onNewPlaylist();
    // New makes the playlist and points the event's copy at it in the same go.
    EXPECT_EQ(controller().getPlaylistId(), newId);
    EXPECT_EQ(workingPlaylistId(), newId);
    EXPECT_EQ(stand.shownInEditor, QList<qint32>{newId});
    editor->backButton()->click();
    EXPECT_EQ(prompter.count(), 0u);
    EXPECT_FALSE(controller().getPlaylist());
    // The event does not return to the playlist it had before New, unlike after Duplicate.
    EXPECT_EQ(workingPlaylistId(), -1);
    EXPECT_EQ(stand.shownInPicker.last(), -1);
    dialog.updateButtons();
    // An event without a playlist cannot be stored, so both ways of saving are off.
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
    EXPECT_FALSE(dialog.applyButton()->isEnabled());
}

TEST_F(ScheduleItemEditorTest, BackAsksBeforeDroppingPlaylistEdits)
{
    stand.current = firstPlaylist;
    editor->onEditPlaylist();
    editPlaylistCopy();
    // The answer is set up before the click, because the question is asked and answered while the
    // click is handled.
    prompter.answer(PromptButton::Cancel);
    editor->backButton()->click();
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.prompts().front().message.text, "Are you sure you want to discard your changes?");
    // Cancel is the default, so a careless Enter keeps the edits.
    EXPECT_EQ(prompter.prompts().front().defaultButton, PromptButton::Cancel);
    EXPECT_EQ(editor->pages()->currentIndex(), ScheduleItemEditor::PlaylistEditorPage);

    // Undone in the dialog, the edit no longer counts.
    controller().undoStack()->undo();
    editor->backButton()->click();
    // Still one prompt: the question depends on whether changes remain, not on whether any were
    // ever made.
    EXPECT_EQ(prompter.count(), 1u);
    EXPECT_EQ(editor->pages()->currentIndex(), ScheduleItemEditor::PickerPage);

    // Loads a fresh copy of the playlist, so the second edit starts from the stored values.
    editor->onEditPlaylist();
    editPlaylistCopy();
    prompter.answer(PromptButton::Discard);
    editor->backButton()->click();
    EXPECT_EQ(prompter.count(), 2u);
    EXPECT_EQ(editor->pages()->currentIndex(), ScheduleItemEditor::PickerPage);
    EXPECT_EQ(stand.shownInPicker.last(), firstPlaylist);
    EXPECT_FALSE(controller().getPlaylist());
    // The stored playlist still has the fade of a newly built one; the discarded 2500 never
    // reached it.
    EXPECT_EQ(committed<Kiv::Playlist>(quint32(firstPlaylist))->getFade(), Kiv::Playlist().getFade());
}

TEST_F(ScheduleItemEditorTest, DuplicateThenBackKeepsTheEventsPlaylist)
{
    stand.current = firstPlaylist;
    editor->onDuplicatePlaylist();
    EXPECT_EQ(workingPlaylistId(), newId);
    editor->backButton()->click();
    EXPECT_FALSE(controller().getPlaylist());
    // The duplicate existed only in the dialog, so dropping it gives the event its former playlist
    // back.
    EXPECT_EQ(workingPlaylistId(), firstPlaylist);
    EXPECT_EQ(stand.shownInPicker.last(), firstPlaylist);
}

// Duplicate and Save: the copy is stored, the event plays it, and one undo
// takes back both.
TEST_F(ScheduleItemEditorTest, DuplicateThenSaveIsOneStep)
{
    // Kept to count the stored playlists after the save and to compare the full list after the
    // undo.
    const std::vector<quint32> before = idsIn(Kiv::Playlist::arrayId);
    stand.current = firstPlaylist;
    editor->onDuplicatePlaylist();
    EXPECT_EQ(controller().getPlaylistId(), newId);
    EXPECT_EQ(stand.shownInEditor, QList<qint32>{newId});
    dialog.updateButtons();
    ASSERT_TRUE(dialog.saveButton()->isEnabled());
    dialog.saveButton()->click();

    const std::vector<quint32> after = idsIn(Kiv::Playlist::arrayId);
    ASSERT_EQ(after.size(), before.size() + 1);
    // The new playlist is taken to be the last id in the list.
    const qint32 copy = qint32(after.back());
    EXPECT_EQ(storedEvent(eventId).getDataObjectId(), copy);
    // Two objects were written, the playlist and the event, yet a single undo must revert both.
    EXPECT_EQ(undoStack().count(), 1);
    undoStack().undo();
    EXPECT_EQ(idsIn(Kiv::Playlist::arrayId), before);
    EXPECT_EQ(storedEvent(eventId).getDataObjectId(), firstPlaylist);
}

// A choice in the picker is a step of the dialog; the same choice again is
// none. Event edits made before Edit stay in the copy.
TEST_F(ScheduleItemEditorTest, PickingAPlaylistIsAnUndoableDialogStep)
{
    stand.current = secondPlaylist;
    editor->onPickerPlaylistChanged();
    EXPECT_EQ(workingPlaylistId(), secondPlaylist);
    EXPECT_EQ(controller().undoStack()->count(), 1);
    editor->onPickerPlaylistChanged();
    // Picking the playlist the event already has adds no step to the dialog's history.
    EXPECT_EQ(controller().undoStack()->count(), 1);
    controller().undoStack()->undo();
    EXPECT_EQ(workingPlaylistId(), firstPlaylist);
    // Brings the second playlist back, since the rest of the test loads and saves that choice.
    controller().undoStack()->redo();

    editor->onEditPlaylist();
    EXPECT_EQ(controller().undoStack()->count(), 0) << "loading a playlist starts a new history";
    // Only the history was emptied; the event's copy keeps the playlist picked before it.
    EXPECT_EQ(workingPlaylistId(), secondPlaylist);
    dialog.saveButton()->click();
    EXPECT_EQ(storedEvent(eventId).getDataObjectId(), secondPlaylist);
    // This is the main stack, where the save appears as one step however many the dialog had.
    EXPECT_EQ(undoStack().count(), 1);
}

TEST_F(ScheduleItemEditorTest, ShowingSelectsTheOnlyPlaylist)
{
    dialog.show();
    // With two playlists there is no obvious choice, so showing the dialog only refreshes the
    // summary.
    EXPECT_EQ(stand.firstSelections, 0);
    EXPECT_EQ(stand.summaryRefreshes, 1) << "two playlists";
    dialog.hide();
    // Removes the playlist the event does not use, which leaves its own as the only one.
    commitEdit([&] {
        Archive::removeObject(Kiv::Playlist::arrayId,
                              Archive::editObject(Kiv::Playlist::arrayId, quint32(secondPlaylist)));
    });
    // The playlists are looked at when the editor is shown, so it has to be hidden and shown again
    // to notice the removal.
    dialog.show();
    EXPECT_EQ(stand.firstSelections, 1);
    EXPECT_EQ(workingPlaylistId(), firstPlaylist) << "showing changes nothing";
    EXPECT_EQ(controller().undoStack()->count(), 0);
}

} // namespace
