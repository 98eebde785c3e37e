#include "../edit_commands/scheduled_event_test_support.h"

#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "schedule_views/duration_widget.h"
#include "schedule_views/schedule_item_editor.h"
#include "schedule_views/schedule_view_widget.h"
#include "schedule_views/scheduled_event_edit_widget.h"
#include "shell_views_kit/object_edit_request_event.h"
#include "kiv/operations/media_command_event.h"

#include <QUndoStack>

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>

#include <functional>

namespace {

using namespace EditCommandsTest;

// Runs the script on the modal dialog as soon as one is open; modal exec
// cannot be driven from outside its own event loop.
void whenDialogOpens(const std::function<void(UndoDialog &)> &script)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, script] {
        auto *dialog = qobject_cast<UndoDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        script(*dialog);
    });
    timer->start();
}

class ScheduleViewEventEditor : public ScheduledEventTest
{};

// An edit request for a scheduled event opens it in the editor dialog; the
// edits reach the location only on Save, and then as one undo step.
TEST_F(ScheduleViewEventEditor, SaveWritesTheEditsAsOneUndoStep)
{
    const qint32 playlist = addPlaylist();
    const quint32 id = storeEvent(wallClock(2026, 3, 10, 12), 3600, playlist);
    const Scheduling::Event original = storedEvent(id);
    undoStack().clear();
    ScheduleViewWidget view(nullptr, nullptr);

    bool sawEditor = false;
    whenDialogOpens([&](UndoDialog &dialog) {
        auto *item = qobject_cast<ScheduleItemEditor *>(dialog.contentWidget());
        ScheduleEditWidget *editor = item ? item->editWidget() : nullptr;
        if (editor) {
            sawEditor = editor->hasEvent() && editor->eventId() == int(id);
            editor->startTimeEdit()->setTime(QTime(18, 15));
            editor->durationEdit()->daysBox()->setValue(1);
            EXPECT_EQ(undoStack().count(), 0) << "nothing is stored before Save";
        }
        dialog.saveButton()->click();
    });
    ObjectEditRequestEvent request(Scheduling::Event::arrayId, id);
    view.onObjectEditRequest(request);

    EXPECT_TRUE(sawEditor);
    const Scheduling::Event saved = storedEvent(id);
    EXPECT_EQ(saved.getExtent().getStartTime(), QTime(18, 15));
    EXPECT_EQ(saved.getDuration(), 86400 + 3600);
    EXPECT_EQ(undoStack().count(), 1);
    undoStack().undo();
    EXPECT_EQ(storedEvent(id), original);
}

TEST_F(ScheduleViewEventEditor, CancelLeavesTheEventAlone)
{
    const qint32 playlist = addPlaylist();
    const quint32 id = storeEvent(wallClock(2026, 3, 10, 12), 3600, playlist);
    const Scheduling::Event original = storedEvent(id);
    undoStack().clear();
    ScheduleViewWidget view(nullptr, nullptr);

    prompter.answer(Talvik::PromptButton::Discard);
    whenDialogOpens([&](UndoDialog &dialog) {
        if (auto *item = qobject_cast<ScheduleItemEditor *>(dialog.contentWidget()))
            item->editWidget()->startTimeEdit()->setTime(QTime(7, 0));
        dialog.cancelButton()->click();
    });
    EXPECT_EQ(view.editScheduledEvent(int(id)), QDialog::Rejected);
    EXPECT_EQ(storedEvent(id), original);
    EXPECT_EQ(undoStack().count(), 0);
    // No dialog for an event that is not there.
    EXPECT_EQ(view.editScheduledEvent(int(id) + 50), QDialog::Rejected);
}

// A media library command that runs while the dialog is open gets a step
// of the dialog's own history.
TEST_F(ScheduleViewEventEditor, MediaCommandsReachTheOpenDialog)
{
    const qint32 playlist = addPlaylist();
    const quint32 id = storeEvent(wallClock(2026, 3, 10, 12), 3600, playlist);
    ScheduleViewWidget view(nullptr, nullptr);
    int dialogSteps = -1;
    bool accepted = false;
    whenDialogOpens([&](UndoDialog &dialog) {
        KivOperations::MediaCommandEvent media;
        view.onMediaCommand(media);
        accepted = media.isAccepted();
        dialogSteps = dialog.controller().undoStack()->count();
        dialog.cancelButton()->click();
    });
    view.editScheduledEvent(int(id));
    EXPECT_EQ(dialogSteps, 1);
    EXPECT_TRUE(accepted);
    // With no dialog open the view only notes the command.
    KivOperations::MediaCommandEvent later;
    later.ignore();
    view.onMediaCommand(later);
    EXPECT_FALSE(later.isAccepted());
}

} // namespace
