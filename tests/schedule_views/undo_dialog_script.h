#pragma once

#include "edit_commands_widgets/undo_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <functional>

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

} // namespace ScheduleViewsTest
