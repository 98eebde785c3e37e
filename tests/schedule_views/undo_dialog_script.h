#pragma once

#include "edit_commands_widgets/undo_dialog.h"
#include "schedule_views/scheduled_event_edit_widget.h"
#include "schedule_views/schedule_item_editor.h"

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace ScheduleViewsTest {

// Runs the script on the modal dialog as soon as one is open; modal exec
// cannot be driven from outside its own event loop.
inline void whenDialogOpens(const std::function<void(UndoDialog &)> &script)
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

// Closes the dialog when the guard goes, whatever the checks of a script
// found, or the dialog would never return: Cancel, as the user closes it,
// and done() should the cancel be refused.
inline auto cancelOnLeaving(UndoDialog &dialog)
{
    return qScopeGuard([&dialog] {
        dialog.cancelButton()->click();
        if (dialog.isVisible())
            dialog.done(QDialog::Rejected);
    });
}

// Runs the script on the event editor's panel once its dialog is open and
// the active window, as the user meets it; the dialog is cancelled when the
// script ends.
inline void whenEventEditorOpens(const std::function<void(UndoDialog &, ScheduleEditWidget &)> &script)
{
    whenDialogOpens([script](UndoDialog &dialog) {
        const auto close = cancelOnLeaving(dialog);
        auto *item = qobject_cast<ScheduleItemEditor *>(dialog.contentWidget());
        ASSERT_TRUE(item);
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        script(dialog, *item->editWidget());
    });
}

} // namespace ScheduleViewsTest
