#include "../edit_commands/scheduled_event_test_support.h"
#include "undo_dialog_script.h"

#include "controllers_views/playlist_archive_model.h"
#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "schedule_views/date_list_widget.h"
#include "schedule_views/duration_widget.h"
#include "schedule_views/recurrence_widget.h"
#include "schedule_views/schedule_item_editor.h"
#include "schedule_views/schedule_view_widget.h"
#include "schedule_views/scheduled_event_edit_widget.h"
#include "shell_views_kit/object_edit_request_event.h"
#include "kiv/operations/media_command_event.h"
#include "talvik_widgets/wheel_focus.h"

#include <QScopeGuard>
#include <QUndoStack>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QWheelEvent>
#include <QListWidget>
#include <QToolButton>

#include <algorithm>
#include <initializer_list>

#include <functional>

namespace {

using namespace EditCommandsTest;
using ScheduleViewsTest::cancelOnLeaving;
using ScheduleViewsTest::whenDialogOpens;
using ScheduleViewsTest::whenEventEditorOpens;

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

// The whole of a widget lies inside the scroll area's viewport.
bool inView(QScrollArea *area, QWidget *widget)
{
    const QRect rect(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
    return area->viewport()->rect().contains(rect);
}

// The top of a widget that got the focus is in view: a list taller than the
// room left below it shows its first rows.
bool topInView(QScrollArea *area, QWidget *widget)
{
    const QRect rect(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
    const QRect shown = rect & area->viewport()->rect();
    return shown.top() == rect.top() && shown.height() >= std::min(rect.height(), 2 * widget->fontMetrics().height());
}

// At the dialog's first size a weekly event's panel is taller than the room
// it has: every control below the fold is still reached, by tabbing to it
// and by scrolling to the end; so too when the user makes the event weekly
// in the open dialog and the panel grows.
TEST_F(ScheduleViewEventEditor, EveryFieldIsReachedAtTheFirstSize)
{
    const qint32 playlist = addPlaylist();
    Scheduling::Event weekly = storedEvent(storeEvent(wallClock(2026, 3, 13, 12), 3600, playlist));
    weekly.setRecurrenceRule(Scheduling::RecurrenceRule::makeWeekly(0x10));
    weekly.setRecurrenceEndDate(QDate(2026, 6, 30));
    weekly.addException(QDate(2026, 4, 3));
    const struct
    {
        const char *name;
        quint32 event;
        bool pickWeekly;
    } cases[] = {
        {"made weekly in the dialog", storeEvent(wallClock(2026, 3, 13, 12), 3600, playlist), true},
        {"stored weekly, after a dialog of a one-off event", storeEvent(weekly), false},
        {"a new event made weekly", Archive::noObjectId, true},
    };
    // With the playlist list, so that the dialog's right side holds the
    // playlist picker and editor as in the application.
    PlaylistArchiveModel playlists;
    ScheduleViewWidget view(nullptr, &playlists);

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Closing a changed or new event asks whether to drop it.
        prompter.clear();
        prompter.answer(Talvik::PromptButton::Discard);
        bool checked = false;
        whenDialogOpens([&](UndoDialog &dialog) {
            const auto close = cancelOnLeaving(dialog);
            auto *item = qobject_cast<ScheduleItemEditor *>(dialog.contentWidget());
            ASSERT_TRUE(item);
            // The default size, grown only where the content needs more and
            // the screen has room; the same in every process, whichever tests
            // ran before.
            const QSize first = UndoDialog::defaultGeometry().size().expandedTo(dialog.minimumSizeHint());
            EXPECT_EQ(dialog.width(), first.width());
            EXPECT_GE(dialog.height(), first.height());
            EXPECT_LE(dialog.height(), dialog.screen()->availableGeometry().height());
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            ScheduleEditWidget *editor = item->editWidget();
            auto *area = qobject_cast<QScrollArea *>(editor->parentWidget()->parentWidget());
            ASSERT_TRUE(area);
            const Ui::ScheduleEditWidget &form = editor->form();
            if (c.pickWeekly) {
                QComboBox *kind = form.recurrenceWidget->kindBox();
                kind->setFocus();
                for (int i = 0; i < kind->count() && kind->currentText() != "Weekly"; ++i)
                    QTest::keyClick(kind, Qt::Key_Down);
                ASSERT_EQ(kind->currentText(), "Weekly");
                ASSERT_TRUE(QTest::qWaitFor([&] { return editor->exceptionList()->isVisible(); }, 5000));
            }
            QWidget *sunday = form.recurrenceWidget->weeklyPicker()->boxes().back().first;
            const std::vector<QWidget *> targets{sunday, form.recurrenceEndEdit, editor->exceptionList()};
            ASSERT_TRUE(QTest::qWaitFor([area] { return area->verticalScrollBar()->maximum() > 0; }, 5000));
            area->verticalScrollBar()->setValue(0);
            EXPECT_FALSE(inView(area, editor->exceptionList())) << "the panel fits: the test shows nothing";

            // Tab from the start date until each target has the focus.
            for (QWidget *target : targets) {
                SCOPED_TRACE(target->objectName().toStdString());
                area->verticalScrollBar()->setValue(0);
                form.startDateEdit->setFocus();
                for (int i = 0; i < 60 && QApplication::focusWidget() && QApplication::focusWidget() != target &&
                                !target->isAncestorOf(QApplication::focusWidget());
                     ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget *focus = QApplication::focusWidget();
                ASSERT_TRUE(focus);
                ASSERT_TRUE(focus == target || target->isAncestorOf(focus));
                EXPECT_TRUE(topInView(area, focus))
                    << focus->metaObject()->className() << " " << focus->objectName().toStdString() << " at "
                    << focus->mapTo(area->viewport(), QPoint(0, 0)).y() << " height " << focus->height() << " in "
                    << area->viewport()->height();
            }

            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            EXPECT_TRUE(inView(area, form.recurrenceEndEdit));
            EXPECT_TRUE(inView(area, editor->exceptionList()));
            checked = true;
        });
        if (c.event == Archive::noObjectId)
            view.createEvent(wallClock(2026, 3, 20, 9), 3600, false);
        else
            view.editScheduledEvent(int(c.event));
        EXPECT_TRUE(checked);
    }
}

// Tab walks the editor as it reads: down the event's side from the start
// date to the exceptions (never from the series' end back to the top), then
// the playlist side, then the dialog's buttons, and round again.
TEST_F(ScheduleViewEventEditor, TabWalksTheEditorAsItReads)
{
    const qint32 playlist = addPlaylist();
    Scheduling::Event weekly = storedEvent(storeEvent(wallClock(2026, 3, 13, 12), 3600, playlist));
    weekly.setRecurrenceRule(Scheduling::RecurrenceRule::makeWeekly(0x10));
    weekly.setRecurrenceEndDate(QDate(2026, 6, 30));
    weekly.addException(QDate(2026, 4, 3));
    const quint32 id = storeEvent(weekly);
    PlaylistArchiveModel playlists;
    ScheduleViewWidget view(nullptr, &playlists);
    bool checked = false;
    whenEventEditorOpens([&](UndoDialog &dialog, ScheduleEditWidget &panel) {
        ScheduleEditWidget *editor = &panel;
        const Ui::ScheduleEditWidget &form = editor->form();
        form.startDateEdit->setFocus();
        QStringList chain;
        std::vector<QWidget *> stops;
        bool left = false;
        for (int i = 0; i < 120; ++i) {
            QWidget *focus = QApplication::focusWidget();
            ASSERT_TRUE(focus);
            if (focus != form.startDateEdit)
                left = true;
            else if (left)
                break;
            if (!stops.empty() && stops.back() == focus) {
                QTest::keyClick(focus, Qt::Key_Tab);
                continue;
            }
            stops.push_back(focus);
            chain << QStringLiteral("%1 %2 y %3")
                         .arg(QString::fromLatin1(focus->metaObject()->className()), focus->objectName())
                         .arg(focus->mapTo(&dialog, QPoint(0, 0)).y());
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        SCOPED_TRACE(chain.join(QLatin1Char('\n')).toStdString());
        // The event's side, down the panel: each stop at or below the one
        // before it, its last one the exception list.
        const auto stop = [&](const QWidget *widget) {
            return std::find(stops.begin(), stops.end(), widget) - stops.begin();
        };
        const std::ptrdiff_t last = stop(editor->exceptionList()->list());
        ASSERT_LT(last, std::ptrdiff_t(stops.size()));
        for (const QWidget *control : std::initializer_list<const QWidget *>{
                 form.startDateEdit, form.startTypeEdit, editor->startTimeEdit(), form.endTypeEdit,
                 editor->durationEdit()->daysBox(), form.recurrenceWidget->kindBox(), form.recurrenceEndEdit,
                 editor->exceptionList()->addButton()})
            EXPECT_LT(stop(control), last) << control->objectName().toStdString();
        EXPECT_EQ(stop(editor->exceptionList()->addButton()) + 1, last) << "Tab from the add button";
        EXPECT_EQ(stop(form.recurrenceEndEdit) + 1, stop(editor->exceptionList()->addButton()))
            << "Tab from the series' end goes on to the exceptions";
        int previousY = -1;
        for (std::ptrdiff_t i = 0; i <= last; ++i) {
            const int y = stops[std::size_t(i)]->mapTo(editor, QPoint(0, 0)).y();
            EXPECT_GE(y, previousY) << stops[std::size_t(i)]->objectName().toStdString();
            previousY = std::max(previousY, y);
        }
        // Then the playlist's side.
        ASSERT_GT(std::ptrdiff_t(stops.size()), last + 1);
        EXPECT_FALSE(editor->isAncestorOf(stops[std::size_t(last + 1)]));
        checked = true;
    });
    view.editScheduledEvent(int(id));
    EXPECT_TRUE(checked);
}

// The wheel turned over the editor to scroll it down must not change the
// fields that pass under the pointer (a duration of three hours became
// none); a field the user has clicked into takes the wheel as before.
TEST_F(ScheduleViewEventEditor, TheWheelScrollsPastFieldsWithoutTheFocus)
{
    WheelFocus::install(*qApp);
    const qint32 playlist = addPlaylist();
    const quint32 id = storeEvent(wallClock(2026, 3, 13, 12), 3 * 3600, playlist);
    PlaylistArchiveModel playlists;
    ScheduleViewWidget view(nullptr, &playlists);
    prompter.clear();
    prompter.answer(Talvik::PromptButton::Discard);

    bool checked = false;
    whenEventEditorOpens([&](UndoDialog &dialog, ScheduleEditWidget &panel) {
        ScheduleEditWidget *editor = &panel;
        auto *area = qobject_cast<QScrollArea *>(editor->parentWidget()->parentWidget());
        ASSERT_TRUE(area);
        const Ui::ScheduleEditWidget &form = editor->form();
        // Weekly, so that the form is taller than the dialog.
        QComboBox *kind = form.recurrenceWidget->kindBox();
        kind->setFocus();
        for (int i = 0; i < kind->count() && kind->currentText() != "Weekly"; ++i)
            QTest::keyClick(kind, Qt::Key_Down);
        ASSERT_EQ(kind->currentText(), "Weekly");
        ASSERT_TRUE(QTest::qWaitFor([area] { return area->verticalScrollBar()->maximum() > 0; }, 5000));
        area->verticalScrollBar()->setValue(0);
        form.startDateEdit->setFocus();

        // One notch down over the field, handed as the application hands
        // a wheel from the window system: to the widget under the pointer,
        // then to each parent until one takes it (a wheel sent from a test is
        // not passed on).
        const auto turnDownOver = [](QWidget *field) {
            const QPoint centre = field->rect().center();
            QWidget *under = field->childAt(centre) ? field->childAt(centre) : field;
            const QPoint global = field->mapToGlobal(centre);
            for (QWidget *w = under; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
                const QPointF local = w->mapFromGlobal(global);
                QWheelEvent wheel(local, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                wheel.setAccepted(false);
                if (QApplication::sendEvent(w, &wheel) && wheel.isAccepted())
                    return;
            }
        };
        QTimeEdit *hours = editor->durationEdit()->timeBox();
        QSpinBox *days = editor->durationEdit()->daysBox();
        ASSERT_EQ(hours->time(), QTime(3, 0));
        const struct
        {
            const char *name;
            QWidget *field;
        } fields[] = {{"duration time", hours}, {"duration days", days}, {"recurrence kind", kind}};
        for (const auto &f : fields) {
            SCOPED_TRACE(f.name);
            ASSERT_FALSE(f.field->hasFocus());
            EXPECT_EQ(f.field->focusPolicy(), Qt::StrongFocus);
            const int scrolled = area->verticalScrollBar()->value();
            turnDownOver(f.field);
            EXPECT_GT(area->verticalScrollBar()->value(), scrolled) << "the form scrolls";
            area->verticalScrollBar()->setValue(0);
        }
        EXPECT_EQ(hours->time(), QTime(3, 0));
        EXPECT_EQ(days->value(), 0);
        EXPECT_EQ(kind->currentText(), "Weekly");

        // Clicked into, the field takes the wheel.
        QTest::mouseClick(hours, Qt::LeftButton, {}, QPoint(4, hours->height() / 2));
        ASSERT_TRUE(hours->hasFocus());
        const int scrolled = area->verticalScrollBar()->value();
        turnDownOver(hours);
        EXPECT_LT(hours->time(), QTime(3, 0));
        EXPECT_EQ(area->verticalScrollBar()->value(), scrolled);
        checked = true;
    });
    view.editScheduledEvent(int(id));
    EXPECT_TRUE(checked);
}

} // namespace
