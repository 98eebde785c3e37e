#pragma once

#include "talvik_widgets/popover/popover.h"

#include <QCoreApplication>
#include <QEvent>
#include <Qt>

// The application object routes every event through the popover filter at
// the start of its notify. Test programs run a plain QApplication, so the
// same happens here through Qt's event-notify callback, which runs once per
// delivery, before notify and before any event filter. Events sent with
// QTest's window-level functions (and mouse functions with
// QTEST_QPA_MOUSE_HANDLING) and with QCoreApplication::sendEvent pass it.
class PopoverNotifyHook
{
public:
    PopoverNotifyHook() { QInternal::registerCallback(QInternal::EventNotifyCallback, &PopoverNotifyHook::callback); }
    ~PopoverNotifyHook()
    {
        QInternal::unregisterCallback(QInternal::EventNotifyCallback, &PopoverNotifyHook::callback);
    }
    PopoverNotifyHook(const PopoverNotifyHook &) = delete;
    PopoverNotifyHook &operator=(const PopoverNotifyHook &) = delete;

private:
    static bool callback(void **data)
    {
        auto *receiver = static_cast<QObject *>(data[0]);
        auto *event = static_cast<QEvent *>(data[1]);
        if (!Talvik::Popover::filterApplicationEvent(receiver, event))
            return false;
        *static_cast<bool *>(data[2]) = true;
        return true;
    }
};
