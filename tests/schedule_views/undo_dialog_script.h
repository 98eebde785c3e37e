#pragma once

#include "edit_commands_widgets/undo_dialog.h"

#include <QApplication>
#include <QObject>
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

} // namespace ScheduleViewsTest
