/*
 * Drives the schedule page through its playlists panel, event dialog, range popover, locale dialog
 * and saved settings. The editing tests store their objects, act on the page, and then compare the
 * committed archive with the undo stack; an undo must bring the earlier state back. Where a test
 * counts steps after its own setup, it clears the stack first. Dialogs run inside the call that
 * opens them, so the code that answers them is installed beforehand, either with whenDialogOpens
 * or with a polling timer. A playlist model, where one is used, is loaded after the playlists are
 * stored and before the page is built.
 */
#include "../edit_commands/scheduled_event_test_support.h"
#include "../scheduling/scheduling_sites.h"
#include "undo_dialog_script.h"

#include "controllers_views/playlist_archive_model.h"
#include "controllers_views/playlist_sort_model.h"
#include "edit_commands/dialog/apply_command.h"
#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/property_commands.h"
#include "kiv/view_states.h"
#include "application_framework/gui/views/splitter_geometry_manager.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "media_library_views/media_library_widget.h"
#include "playlist_views/playlist_editor_widget.h"
#include "playlist_views/playlist_list_delegate.h"
#include "playlist_views/playlist_list_view.h"
#include "playlist_views/playlist_picker_widget.h"
#include "schedule_views/remove_schedule_range_widget.h"
#include "schedule_views/schedule_item_editor.h"
#include "schedule_views/schedule_view_widget.h"
#include "scheduling/geo/city_model.h"
#include "scheduling/geo/time_zone_model.h"
#include "scheduling_widgets/location_widget.h"

#include "talvik_widgets/popover/popover_widget_action.h"

#include "application_framework/settings/versioned_settings.h"
#include "orvello_test/settings_scope.h"
#include "talvik_widgets/input/segmented_control.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDataStream>
#include <QDropEvent>
#include <QMimeData>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include <functional>
#include <optional>

namespace {

using namespace EditCommandsTest;
using ScheduleViewsTest::whenDialogOpens;
using Kiv::Playlist;
using Talvik::PromptButton;

// The id a dialog shows for an object that has no stored id yet; comparing with it tells a new
// object from an existing one.
constexpr qint32 newId = DialogUndoController::newObjectId;

// Counts ids in the archive instead of rows in a list, so the result is right even when a test's
// playlist model has not been reloaded.
std::size_t playlistCount()
{
    return idsIn(Playlist::arrayId).size();
}

// Reads the archive afresh on each call, which lets a test compare the count before and after a
// removal or an undo.
std::size_t eventCount()
{
    return idsIn(Scheduling::Event::arrayId).size();
}

class SchedulePage : public ScheduledEventTest
{
protected:
    // Used by the tests of the range popover, the media libraries and the minimum width; the other
    // tests work on a page that was never activated. The progress handler lives just for the call.
    void activate(ScheduleViewWidget &view)
    {
        ProgressHandler progress;
        static_cast<OrvelloView &>(view).activate(progress);
    }
};

// New, Duplicate and Remove of the panel each leave one step on the
// application's stack, and undo takes each back.
TEST_F(SchedulePage, PanelNewDuplicateAndRemoveAreOneUndoStepEach)
{
    const qint32 first = addPlaylist();
    // From here the stack holds the panel's steps alone, so indexes 0 to 2 below match the three
    // actions.
    undoStack().clear();
    // Without a playlist model the list has no rows to select, but the three operations still
    // work, because they act on the archive by id.
    ScheduleViewWidget view(nullptr, nullptr);
    PlaylistView *list = view.playlistPanel()->view();

    list->newPlaylist();
    EXPECT_EQ(playlistCount(), 2u);
    list->duplicatePlaylist(first);
    EXPECT_EQ(playlistCount(), 3u);
    // Removes the original, not the copy: the count goes 1, 2, 3 and back to 2, and the duplicate
    // outlives its source.
    list->removePlaylist(first);
    EXPECT_EQ(playlistCount(), 2u);
    EXPECT_FALSE(committed<Playlist>(quint32(first)));
    EXPECT_EQ(prompter.count(), 0u) << "a playlist without events goes without a question";
    ASSERT_EQ(undoStack().count(), 3);
    EXPECT_EQ(undoStack().text(0), "Create new playlist");
    EXPECT_EQ(undoStack().text(1), "Duplicate playlist");
    EXPECT_EQ(undoStack().text(2), "Delete playlist");

    // Undo runs backwards: the removed playlist returns (3), the duplicate goes (2), then the new
    // one goes (1).
    const std::size_t expected[] = {3, 2, 1};
    for (const std::size_t count : expected) {
        undoStack().undo();
        EXPECT_EQ(playlistCount(), count);
    }
    EXPECT_TRUE(committed<Playlist>(quint32(first)));
}

// A scheduled playlist is removed only after the user agreed, told how many
// events go with it; both the menu entry and the row's delete button ask.
TEST_F(SchedulePage, RemovingAScheduledPlaylistAsksNamingItsEvents)
{
    // The path picks the way the removal is started, the answer is what the user replies, and
    // removed is the outcome expected from that answer.
    struct Case
    {
        const char *path;
        PromptButton answer;
        bool removed;
    };
    const Case cases[] = {
        {"menu", PromptButton::Cancel, false},
        {"menu", PromptButton::Yes, true},
        {"delete button", PromptButton::Cancel, false},
        {"delete button", PromptButton::Yes, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " answered " << int(c.answer));
        // Playlists and events of earlier passes stay in the archive, since a removal is either
        // cancelled or undone. Each pass therefore adds its own and compares with counts taken
        // just before the action.
        const qint32 scheduled = addPlaylist();
        for (int day = 1; day <= 3; ++day)
            storeEvent(wallClock(2026, 5, day, 20), 3600, scheduled);
        const std::size_t events = eventCount();
        const std::size_t playlists = playlistCount();
        // Drops the steps and prompts of the setup and of earlier passes, so the exact counts
        // below belong to this removal.
        undoStack().clear();
        prompter.clear();
        PlaylistArchiveModel model;
        model.loadPlaylists();
        ScheduleViewWidget view(nullptr, &model);

        // The question is asked within the removal call, so the answer has to be waiting before
        // it.
        prompter.answer(c.answer);
        if (QByteArray(c.path) == "menu") {
            view.playlistPanel()->view()->removePlaylist(scheduled);
        } else {
            // The row is found by object id, because the list also holds playlists of earlier
            // passes and its sorting decides where this one stands.
            const QAbstractItemModel &rows = *view.playlistSortModel();
            QModelIndex row;
            for (int r = 0; r < rows.rowCount(); ++r) {
                if (rows.index(r, 0).data(PlaylistItemDelegate::ObjectIdRole).toInt() == scheduled)
                    row = rows.index(r, 0);
            }
            ASSERT_TRUE(row.isValid());
            // Calls the button's handler directly with the row, so no mouse position has to hit
            // the painted button.
            view.playlistPanel()->delegate()->deleteDecoration()->editorEvent(nullptr, row);
        }

        ASSERT_EQ(prompter.count(), 1u);
        const auto prompt = prompter.prompts().front();
        EXPECT_EQ(prompt.message.severity, Talvik::PromptSeverity::Question);
        // The text is matched without a plural ending; the 3 is the number of events stored for
        // this playlist above.
        EXPECT_TRUE(prompt.message.text.contains("3 scheduled event"))
            << prompt.message.text.toStdString() << "/" << prompt.message.informativeText.toStdString();
        // Cancel is the default, so confirming the question without choosing a button keeps the
        // playlist.
        EXPECT_EQ(prompt.defaultButton, PromptButton::Cancel);
        EXPECT_EQ(bool(committed<Playlist>(quint32(scheduled))), !c.removed);
        EXPECT_EQ(eventCount(), c.removed ? events - 3 : events);
        EXPECT_EQ(playlistCount(), c.removed ? playlists - 1 : playlists);
        // A refusal must leave no step at all. After Yes, one step holds the playlist and its
        // three events, which is why the single undo below restores both.
        ASSERT_EQ(undoStack().count(), c.removed ? 1 : 0);
        if (!c.removed)
            continue;
        undoStack().undo();
        EXPECT_TRUE(committed<Playlist>(quint32(scheduled)));
        EXPECT_EQ(eventCount(), events);
    }
}

// The menu offers New alone on empty space, and the row's entries over a
// row; its entries run the same steps.
TEST_F(SchedulePage, ContextMenuOffersTheRowsEntries)
{
    const qint32 first = addPlaylist();
    undoStack().clear();
    PlaylistArchiveModel model;
    model.loadPlaylists();
    ScheduleViewWidget view(nullptr, &model);
    view.resize(900, 600);
    view.show();
    // The menu is chosen by position, so the list has to be on screen and laid out before row
    // rectangles mean anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    PlaylistView *list = view.playlistPanel()->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(list->visualRect(list->model()->index(0, 0)).isValid()); }, 10000))
        << "waiting for: list->visualRect(list->model()->index(0, 0)).isValid()";

    const auto texts = [](QMenu &menu) {
        QStringList names;
        for (QAction *action : menu.actions())
            names << action->text();
        return names;
    };
    // Two pixels above the bottom edge lies below the only row, so this position hits no playlist.
    const auto empty = list->createContextMenu(QPoint(5, list->viewport()->height() - 2));
    EXPECT_EQ(texts(*empty), QStringList{"New playlist"});
    const auto onRow = list->createContextMenu(list->visualRect(list->model()->index(0, 0)).center());
    EXPECT_EQ(texts(*onRow),
              (QStringList{"New playlist", "Edit playlist...", "Duplicate playlist", "Remove playlist"}));
    // Index 2 is "Duplicate playlist" in the order just checked; triggering it must act on the row
    // under the menu and leave that playlist in place.
    onRow->actions().at(2)->trigger();
    EXPECT_EQ(playlistCount(), 2u);
    EXPECT_EQ(undoStack().count(), 1);
    EXPECT_TRUE(committed<Playlist>(quint32(first)));

    // Read-only: no dialog, no selection, the action and delete buttons off.
    view.setAccessLevel(2);
    EXPECT_FALSE(view.playlistPanel()->newAction()->isEnabled());
    EXPECT_FALSE(view.playlistPanel()->delegate()->deleteDecoration()->isEnabled());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::NoSelection);
    // No dialog answer is installed here: the call has to return false without opening anything.
    EXPECT_FALSE(list->editPlaylist(first));
}

// The keyboard does what the menu offers for the selected row: Delete and
// Backspace remove it as one step, Return opens it in the dialog; without a
// selection, or read-only, the keys do nothing.
TEST_F(SchedulePage, KeysRemoveAndOpenTheSelectedPlaylist)
{
    const qint32 first = addPlaylist();
    const qint32 second = addPlaylist();
    undoStack().clear();
    PlaylistArchiveModel model;
    model.loadPlaylists();
    ScheduleViewWidget view(nullptr, &model);
    view.resize(900, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    PlaylistView *list = view.playlistPanel()->view();
    ASSERT_EQ(list->model()->rowCount(), 2);
    // Finds a row by playlist id, since sorting and reloading can move rows. An id that is not in
    // the list gives an invalid index, which is how the removal is checked after the reload.
    const auto rowOf = [list](qint32 id) {
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            const QModelIndex index = list->model()->index(r, 0);
            if (index.data(PlaylistItemDelegate::ObjectIdRole).toInt() == id)
                return index;
        }
        return QModelIndex();
    };
    list->setFocus();

    // Focus alone selects nothing, so this key press must leave both playlists.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(playlistCount(), 2u) << "nothing selected";

    qint32 shown = -1;
    // Return opens the dialog inside keyClick, so the answer is installed first. It notes which
    // playlist is shown and cancels, which leaves no step on the stack.
    whenDialogOpens([&](UndoDialog &dialog) {
        auto *page = qobject_cast<PlaylistEditorWidget *>(dialog.contentWidget());
        ASSERT_TRUE(page);
        shown = page->playlistId();
        dialog.cancelButton()->click();
    });
    list->setCurrentIndex(rowOf(second));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(shown, second);

    // The second playlist is still current after the cancelled dialog, so Delete acts on it
    // without selecting it again.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(playlistCount(), 1u);
    EXPECT_FALSE(committed<Playlist>(quint32(second)));
    // One step in all: the ignored key press and the cancelled dialog added none.
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), "Delete playlist");

    // The test has no forwarder of archive changes to the list's model.
    model.loadPlaylists();
    ASSERT_TRUE(rowOf(first).isValid());
    ASSERT_FALSE(rowOf(second).isValid());
    view.setAccessLevel(2);
    // The row is made current again after each change of access level, because read-only mode
    // turns selection off in the list.
    list->setCurrentIndex(rowOf(first));
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_TRUE(committed<Playlist>(quint32(first))) << "read-only";
    view.setAccessLevel(0);
    list->setCurrentIndex(rowOf(first));
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_FALSE(committed<Playlist>(quint32(first)));
    // The refused Backspace added nothing; the two steps are the two removals.
    EXPECT_EQ(undoStack().count(), 2);
}

// A playlist dropped on the list moves in the override page order as one
// step; data from another process (another clipboard id) is refused.
TEST_F(SchedulePage, DroppedPlaylistMovesInTheOrder)
{
    const qint32 first = addPlaylist();
    addPlaylist();
    undoStack().clear();
    // Stands for the clipboard id of this process; the model gets it through the source function
    // and the loop sends it as one of the two origins.
    const QUuid own = QUuid::createUuid();
    PlaylistArchiveModel model;
    model.setClipboardIdSource([own] { return own; });
    model.loadPlaylists();
    ScheduleViewWidget view(nullptr, &model);
    view.resize(900, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    PlaylistView *list = view.playlistPanel()->view();
    // The foreign id goes first and the own id second, so the single step found after the loop
    // also shows that the refused drop changed nothing.
    for (const QUuid &source : {QUuid::createUuid(), own}) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // The payload is the sender's clipboard id followed by the playlist id. The playlist
            // id is the same in both passes, so the clipboard id alone decides whether the drop is
            // taken.
            out << source << first;
        }
        QMimeData data;
        data.setData(QStringLiteral("application/x-com-quentacontrols-orvelloplaylist"), bytes);
        // Below every row: to the end of the order.
        const QPointF point(5, list->viewport()->height() - 2);
        // The application hands a drop only to the widget that took the
        // drag's entry.
        QDragEnterEvent enter(point.toPoint(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QDropEvent drop(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &drop);
        // Acceptance is read from the event itself, which tells the drag's sender whether the drop
        // was taken.
        EXPECT_EQ(drop.isAccepted(), source == own);
    }
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_TRUE(undoStack().text(0).startsWith("Move ")) << undoStack().text(0).toStdString();
}

// "New unscheduled playlist..." and Edit open the playlist dialog; what
// Save writes is one step.
TEST_F(SchedulePage, PanelDialogSavesNewAndEditedPlaylistsAsOneStep)
{
    const qint32 first = addPlaylist();
    undoStack().clear();
    ScheduleViewWidget view(nullptr, nullptr);

    qint32 shown = -1;
    // The answer runs while the dialog is open: it notes the playlist shown, toggles the loop
    // button so that there is a change to store, and saves.
    whenDialogOpens([&](UndoDialog &dialog) {
        auto *page = qobject_cast<PlaylistEditorWidget *>(dialog.contentWidget());
        ASSERT_TRUE(page);
        shown = page->playlistId();
        page->loopButton()->click();
        dialog.saveButton()->click();
    });
    view.playlistPanel()->newAction()->trigger();
    // The dialog edited a playlist without a stored id; the count of 2 on the next line shows that
    // Save gave it a place in the archive.
    EXPECT_EQ(shown, newId);
    EXPECT_EQ(playlistCount(), 2u);
    ASSERT_EQ(undoStack().count(), 1);
    // Save must push the dialog's own apply command, which gathers what was done inside the dialog
    // into one step.
    EXPECT_TRUE(dynamic_cast<const ApplyCommand *>(undoStack().command(0)));

    whenDialogOpens([&](UndoDialog &dialog) {
        auto *page = qobject_cast<PlaylistEditorWidget *>(dialog.contentWidget());
        ASSERT_TRUE(page);
        shown = page->playlistId();
        page->loopButton()->click();
        dialog.saveButton()->click();
    });
    EXPECT_TRUE(view.playlistPanel()->view()->editPlaylist(first));
    EXPECT_EQ(shown, first);
    EXPECT_TRUE(committed<Playlist>(quint32(first))->isLoopEnabled());
    EXPECT_EQ(undoStack().count(), 2);
    // The first undo takes back the loop flag of the edited playlist, the second removes the
    // playlist the first dialog created, leaving one.
    undoStack().undo();
    undoStack().undo();
    EXPECT_EQ(playlistCount(), 1u);
    EXPECT_FALSE(committed<Playlist>(quint32(first))->isLoopEnabled());
}

// The event dialog's picker and playlist editor are the real ones: New,
// Duplicate and Edit show the playlist in the editor, Back returns to the
// picker, and Save stores the event and its playlist as one step.
TEST_F(SchedulePage, EventDialogPicksAndEditsItsPlaylist)
{
    enum Path { New, Duplicate, Edit };
    // The playlists added are counted against the archive before the dialog: New and Duplicate
    // each store one more, while Edit changes the playlist that is already there.
    struct Case
    {
        Path path;
        std::size_t playlistsAdded;
    };
    const Case cases[] = {{New, 1}, {Duplicate, 1}, {Edit, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.path));
        const qint32 first = addPlaylist();
        addPlaylist();
        const std::size_t playlists = playlistCount();
        // The event plays the first of the playlists added in this pass, so the picker has to
        // start on the event's own playlist and not on just any entry.
        const quint32 eventId = storeEvent(wallClock(2026, 3, 10, 12), 3600, first);
        undoStack().clear();
        ScheduleViewWidget view(nullptr, nullptr);

        bool sawPicker = false;
        qint32 editedId = -1;
        bool backWorked = false;
        // Runs inside editScheduledEvent below and passes its findings out through the captured
        // variables, which are checked once the dialog has closed.
        whenDialogOpens([&](UndoDialog &dialog) {
            auto *item = qobject_cast<ScheduleItemEditor *>(dialog.contentWidget());
            ASSERT_TRUE(item);
            PlaylistPickerWidget *picker = view.playlistPicker();
            sawPicker =
                picker->currentPlaylist() == first && item->pages()->currentIndex() == ScheduleItemEditor::PickerPage;
            // Back from a plain look at the stored playlist first.
            picker->form().editButton->click();
            // Both the page index and the id in the editor are compared, so an editor page that
            // shows another playlist also fails.
            backWorked = item->pages()->currentIndex() == ScheduleItemEditor::PlaylistEditorPage &&
                         view.eventPlaylistEditor()->playlistId() == first;
            item->backButton()->click();
            backWorked = backWorked && item->pages()->currentIndex() == ScheduleItemEditor::PickerPage;
            QAbstractButton *button = c.path == New         ? picker->form().newButton
                                      : c.path == Duplicate ? picker->form().duplicateButton
                                                            : picker->form().editButton;
            button->click();
            // Read before Save, while a new or duplicated playlist still has the id for unsaved
            // objects; for Edit it is the stored id.
            editedId = view.eventPlaylistEditor()->playlistId();
            // The loop flag marks the playlist that was edited, so the checks after Save can tell
            // that this change reached the archive.
            view.eventPlaylistEditor()->loopButton()->click();
            dialog.saveButton()->click();
        });
        EXPECT_EQ(view.editScheduledEvent(int(eventId)), QDialog::Accepted);
        EXPECT_TRUE(sawPicker);
        EXPECT_TRUE(backWorked);
        EXPECT_EQ(editedId, c.path == Edit ? first : newId);
        EXPECT_EQ(playlistCount(), playlists + c.playlistsAdded);
        ASSERT_EQ(undoStack().count(), 1);
        // For New and Duplicate the event must now point at the added playlist under its stored
        // id; the lookup below would fail if the event had kept an id that is not in the archive.
        const qint32 played = storedEvent(eventId).getDataObjectId();
        if (c.path == Edit)
            EXPECT_EQ(played, first);
        else
            EXPECT_NE(played, first);
        ASSERT_TRUE(committed<Playlist>(quint32(played)));
        EXPECT_TRUE(committed<Playlist>(quint32(played))->isLoopEnabled());
        // One undo has to take back the event's link, the added playlist and the loop flag
        // together, or the archive would be left half restored.
        undoStack().undo();
        EXPECT_EQ(playlistCount(), playlists);
        EXPECT_EQ(storedEvent(eventId).getDataObjectId(), first);
        EXPECT_FALSE(committed<Playlist>(quint32(first))->isLoopEnabled());
    }
}

// A new event from the calendar opens the dialog on the new copy; Save
// stores it as one step.
TEST_F(SchedulePage, CreatedEventIsStoredOnSave)
{
    // The only playlist in the archive; the new event ends up playing it although the test picks
    // nothing in the dialog.
    const qint32 first = addPlaylist();
    undoStack().clear();
    ScheduleViewWidget view(nullptr, nullptr);
    int shownEvent = 0;
    whenDialogOpens([&](UndoDialog &dialog) {
        // Read while the dialog is open, because the event gets its stored id on Save.
        shownEvent = view.eventEditor()->eventId();
        dialog.saveButton()->click();
    });
    // 10800 seconds from 09:00, so the proposed event lasts until 12:00.
    view.createEvent(wallClock(2026, 4, 2, 9), 10800, false);
    EXPECT_EQ(shownEvent, newId);
    ASSERT_EQ(eventCount(), 1u);
    EXPECT_EQ(storedEvent(idsIn(Scheduling::Event::arrayId).front()).getDataObjectId(), first);
    EXPECT_EQ(undoStack().count(), 1);
}

// The range popover counts the events finished by the end of the To date
// and removes them as one step; it and the locale dialog need a location.
TEST_F(SchedulePage, RemoveRangeCountsAndRemovesFinishedEvents)
{
    const qint32 playlist = addPlaylist();
    // The popover's default dates follow the current day, so the events are placed relative to it
    // as well.
    const QDate today = QDate::currentDate();
    const QDateTime yesterdayNoon(today.addDays(-1), QTime(12, 0), Qt::UTC);
    // Three days before yesterday: noon to 13:00 four days ago, well inside the default range.
    const quint32 past = storeEvent(yesterdayNoon.addDays(-3), 3600, playlist);
    // Ends exactly at today 00:00: counted.
    const quint32 edge = storeEvent(QDateTime(today.addDays(-1), QTime(23, 0), Qt::UTC), 3600, playlist);
    // A copy of the past event with a daily rule and no end. Its first occurrence is over but the
    // series never finishes, so it must be neither counted nor removed.
    Scheduling::Event daily = storedEvent(past);
    daily.setRecurrenceRule(Scheduling::RecurrenceRule::makeDaily(1));
    const quint32 endless = storeEvent(daily);
    // Noon four days from now, which is after the To date.
    const quint32 future = storeEvent(yesterdayNoon.addDays(5), 3600, playlist);
    undoStack().clear();

    ScheduleViewWidget view(nullptr, nullptr);
    activate(view);
    EXPECT_TRUE(view.rangeAction()->isEnabled());
    RemoveScheduleRangeWidget *range = view.rangeWidget();
    range->show();
    EXPECT_FALSE(range->fromCheckBox()->isChecked());
    EXPECT_FALSE(range->fromEdit()->isEnabled());
    // With the box unchecked the From field is disabled and shows an early date, so the range is
    // open towards the past.
    EXPECT_EQ(range->fromEdit()->date(), QDate(2000, 1, 1));
    EXPECT_EQ(range->toEdit()->date(), today.addDays(-1));
    // The past event and the one ending at midnight; the endless series and the future event stay
    // out.
    EXPECT_EQ(range->countLabel()->text(), "2");
    EXPECT_TRUE(range->removeButton()->isEnabled());

    range->fromCheckBox()->setChecked(true);
    // Checking the box proposes a start eight days back, which is seven days before the To date.
    EXPECT_EQ(range->fromEdit()->date(), today.addDays(-8));
    // From is now today and To is still yesterday, so the range is empty and removal has to be
    // disabled.
    range->fromEdit()->setDate(today);
    EXPECT_EQ(range->countLabel()->text(), "0") << "From after To";
    EXPECT_FALSE(range->removeButton()->isEnabled());
    range->fromCheckBox()->setChecked(false);
    EXPECT_EQ(range->countLabel()->text(), "2");

    range->removeButton()->click();
    // The label is refreshed after the removal, so the button cannot be used again on events that
    // are gone.
    EXPECT_EQ(range->countLabel()->text(), "0");
    EXPECT_FALSE(range->removeButton()->isEnabled());
    // Comparing ids, not just their number, shows that exactly the two counted events went.
    EXPECT_EQ(idsIn(Scheduling::Event::arrayId), (std::vector<quint32>{endless, future}));
    ASSERT_EQ(undoStack().count(), 1);
    undoStack().undo();
    // The undone events return under their old ids, so the whole list equals the one before the
    // removal.
    EXPECT_EQ(idsIn(Scheduling::Event::arrayId), (std::vector<quint32>{past, edge, endless, future}));

    view.setAccessLevel(2);
    EXPECT_FALSE(view.rangeAction()->isEnabled());
    view.setAccessLevel(0);
    EXPECT_TRUE(view.rangeAction()->isEnabled());
    // Deactivating the page disables the action too, even though the access level allows it again.
    static_cast<OrvelloView &>(view).deactivate();
    EXPECT_FALSE(view.rangeAction()->isEnabled());
}

// The playlists panel keeps the width the user dragged it to: the page's
// splitter is restored from and saved to "ScheduleView/LayoutSplitterWidth"
// when the application restores and saves its splitters.
TEST_F(SchedulePage, ThePlaylistsPanelKeepsItsWidth)
{
    OrvelloTest::SettingsScope settings;
    const QString key = QStringLiteral("ScheduleView/LayoutSplitterWidth");
    // Stored before the page is built, as if an earlier run had left this width.
    settings.store().setValue(key, 260);
    ScheduleViewWidget view(nullptr, nullptr);
    view.resize(1000, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto *splitter = view.findChild<QSplitter *>(QStringLiteral("scheduleSplitter"));
    ASSERT_TRUE(splitter);
    // The saved width is applied by this call, made once the page is shown at its full width of
    // 1000 pixels.
    SplitterGeometryManager::instance()->restoreSizes();
    EXPECT_EQ(splitter->sizes().value(0), 260);

    // The handle is dragged 60 px to the right.
    QSplitterHandle *handle = splitter->handle(1);
    // The handle follows the pointer, so the pointer's path is on the screen.
    const QPoint grip = handle->mapToGlobal(handle->rect().center());
    // The local position is worked out anew for each event, because the handle has moved since the
    // last one; a position kept from the press would no longer fit the global one.
    const auto send = [handle](QEvent::Type type, const QPoint &global, Qt::MouseButton button,
                               Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(handle->mapFromGlobal(global)), QPointF(global), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    // Six moves of 10 pixels with the left button held: a move event names no button of its own,
    // and the held one is passed separately. The panel grows from 260 to 320.
    for (int dx = 10; dx <= 60; dx += 10)
        send(QEvent::MouseMove, grip + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, grip + QPoint(60, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(splitter->sizes().value(0), 320);
    // The dragged width reaches the settings through this call, so the stored value is read after
    // it.
    SplitterGeometryManager::instance()->saveSizes();
    EXPECT_EQ(settings.store().value(key).toInt(), 320);
}

// The page's media libraries (the event dialog's and the playlist dialog's)
// are read-only for an Override user who logs in after the page was built,
// and editable again for a later Admin.
TEST_F(SchedulePage, TheMediaLibrariesFollowEachLogin)
{
    ScheduleViewWidget view(nullptr, nullptr);
    activate(view);
    QList<MediaLibraryWidget *> libraries{view.mediaLibrary()};
    // The playlist dialog's library is found inside the dialog's editor, which already exists
    // before the dialog is first opened.
    libraries += view.playlistPanel()->view()->dialogEditor()->findChildren<MediaLibraryWidget *>();
    ASSERT_EQ(libraries.size(), 2);
    // Level 2 is entered from 0 and from 1 and left for 0 and for 255, so both directions are
    // checked on the same page; among these values just 2 makes the libraries read-only.
    for (const int level : {0, 2, 0, 1, 2, 255}) {
        view.setAccessLevel(level);
        for (MediaLibraryWidget *library : libraries) {
            EXPECT_EQ(library->isReadOnly(), level == 2) << level;
            auto *remove = library->findChild<QWidget *>(QStringLiteral("deleteButton"));
            ASSERT_TRUE(remove);
            // The page is never shown, so isVisible would be false at every level; isHidden tells
            // whether the button itself was hidden.
            EXPECT_EQ(remove->isHidden(), level == 2) << level;
        }
    }
}

// The list or grid the user picks in either of the page's media libraries
// is where both start in the next run.
TEST_F(SchedulePage, TheMediaLibrariesKeepTheListOrGridForTheNextRun)
{
    OrvelloTest::SettingsScope settings;
    // The event dialog's library comes first and the playlist dialog's last, so back() below is
    // the one in the playlist dialog.
    const auto librariesOf = [](ScheduleViewWidget &view) {
        QList<MediaLibraryWidget *> libraries{view.mediaLibrary()};
        libraries += view.playlistPanel()->view()->dialogEditor()->findChildren<MediaLibraryWidget *>();
        return libraries;
    };
    // The second pass starts with the 1 stored by the first, so choosing 0 has to overwrite a
    // saved value.
    for (const int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        {
            // This page lives in its own block and is gone before the restart, so the next page
            // can learn the mode from the settings alone.
            ScheduleViewWidget view(nullptr, nullptr);
            activate(view);
            const QList<MediaLibraryWidget *> libraries = librariesOf(view);
            ASSERT_EQ(libraries.size(), 2);
            auto *picker = libraries.back()->findChild<Talvik::SegmentedControl *>(QStringLiteral("viewEdit"));
            ASSERT_NE(picker, nullptr);
            picker->clickSegment(mode);
            ASSERT_EQ(libraries.back()->currentViewMode(), mode);
        }
        // Pending values are written out before the restart, which stands for the next run of the
        // application.
        VersionedSettings::syncAll();
        settings.restart(SoftwareVersion());
        // The mode was picked in one library, but both libraries of the new page must start in it,
        // so they share the stored choice.
        ScheduleViewWidget next(nullptr, nullptr);
        activate(next);
        for (MediaLibraryWidget *library : librariesOf(next))
            EXPECT_EQ(library->currentViewMode(), mode);
    }
}

// A chosen city becomes the preview site as one step; choosing the stored
// site again puts nothing on the stack.
TEST_F(SchedulePage, CalendarLocaleDialogSetsThePreviewSite)
{
    CityModel cities(QStringLiteral(":/geo"));
    TimeZoneModel zones(QStringLiteral(":/geo"));
    // Kept for the end of the test, where one undo must bring back exactly this site.
    const LocationData original = committedSingleton<Kiv::ScheduleViewState>()->getPreviewLocation();
    const int before = ScheduleViewWidget::calendarLocaleDialogCount();
    // The first pass stores Sydney; the second accepts the dialog untouched, with Sydney already
    // stored. The order matters, because the second pass needs the site set by the first.
    for (const bool pickSydney : {true, false}) {
        SCOPED_TRACE(pickSydney);
        QString title;
        QTimer answer;
        // The dialog is opened by a static call that does not hand it out, so the timer looks for
        // the active modal window every 10 ms. A tick that comes before the dialog is up returns
        // and leaves the timer running.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped as soon as the dialog is found, so it is answered just once.
            answer.stop();
            title = dialog->windowTitle();
            auto *location = dialog->findChild<LocationWidget *>();
            ASSERT_TRUE(location);
            if (pickSydney) {
                QComboBox *city = location->form().cityNameEdit;
                city->setCurrentIndex(city->findText("Sydney, Australia"));
            }
            dialog->accept();
        });
        answer.start(10);
        ScheduleViewWidget::showCalendarLocaleDialog(&cities, &zones);
        EXPECT_EQ(title, QStringLiteral("Calendar Locale"));
        // The same number holds in both passes: Sydney adds the one step, and accepting the
        // unchanged site adds none.
        EXPECT_EQ(undoStack().count(), 1);
    }
    // The counter rises by one for each dialog shown, whether or not the site changed.
    EXPECT_EQ(ScheduleViewWidget::calendarLocaleDialogCount(), before + 2);
    EXPECT_EQ(undoStack().text(0), "Set Preview Locale");
    const LocationData site = committedSingleton<Kiv::ScheduleViewState>()->getPreviewLocation();
    // Sydney is south of the equator, yet the degrees are a positive 33: the hemisphere is kept
    // apart from the number.
    EXPECT_EQ(site.latitude.degrees, 33);
    undoStack().undo();
    EXPECT_EQ(committedSingleton<Kiv::ScheduleViewState>()->getPreviewLocation(), original);
}

// The dialog shows the hemispheres of the stored site before any city is
// chosen: N and E for a site not set yet (0 degrees), S and W for Sydney's
// latitude with a western longitude.
TEST_F(SchedulePage, CalendarLocaleDialogShowsTheHemispheresOfTheStoredSite)
{
    CityModel cities(QStringLiteral(":/geo"));
    TimeZoneModel zones(QStringLiteral(":/geo"));
    LocationData south;
    // The leading 1 selects S for the latitude and W for the longitude, as the table below
    // expects; 33 and 70 are the degrees.
    south.latitude = GeoCoord{1, 33, 52, 4};
    south.longitude = GeoCoord{1, 70, 40, 0};
    struct Case
    {
        const char *what;
        std::optional<LocationData> stored;
        QString northSouth;
        QString eastWest;
    };
    // The case without a site comes first, because the second case stores one and it stays stored.
    const Case cases[] = {{"no site yet", std::nullopt, QStringLiteral("N"), QStringLiteral("E")},
                          {"south and west", south, QStringLiteral("S"), QStringLiteral("W")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // An empty optional means that nothing is written and the dialog opens on the site the
        // fixture left.
        if (c.stored) {
            ASSERT_TRUE(pushPropertyCommand<Kiv::ScheduleViewState>(
                nullptr, Kiv::ScheduleViewState::objectId, *c.stored, &Kiv::ScheduleViewState::getPreviewLocation,
                &Kiv::ScheduleViewState::setPreviewLocation, QString(), false));
        }
        // Both stay empty if the dialog has no location widget, so the comparisons below fail
        // instead of passing unnoticed.
        QString northSouth;
        QString eastWest;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            answer.stop();
            if (auto *location = dialog->findChild<LocationWidget *>()) {
                northSouth = location->form().headingFromEquatorEdit->currentText();
                eastWest = location->form().headingFromPrimeMeridianEdit->currentText();
            }
            // Rejecting closes the dialog without changing the stored site, as the test just reads
            // what it shows.
            dialog->reject();
        });
        answer.start(10);
        ScheduleViewWidget::showCalendarLocaleDialog(&cities, &zones);
        EXPECT_EQ(northSouth, c.northSouth);
        EXPECT_EQ(eastWest, c.eastWest);
    }
}

} // namespace

// The page fits beside the view tabs on a 1024-pixel-wide screen: the
// calendar's title gives way before the window grows past the screen.
TEST_F(SchedulePage, FitsASmallScreen)
{
    ScheduleViewWidget view(nullptr, nullptr);
    activate(view);
    // The limit of 900 leaves 124 of the 1024 pixels for the view tabs. The minimum size hint is
    // what counts, since a layout does not normally shrink the page below it and the window would
    // have to grow.
    EXPECT_LE(view.minimumSizeHint().width(), 900);
}
