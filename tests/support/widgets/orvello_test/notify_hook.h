#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <Qt>

#include <functional>
#include <utility>

namespace OrvelloTest {

// The application object filters every event at the start of its notify (the
// popovers' dismissal, for one). Test programs run a plain QApplication, so
// the same filter runs here through Qt's event-notify callback, which comes
// once per delivery, before notify and before any event filter; true from the
// filter swallows the event. Events sent with QTest's window-level functions
// (and its mouse functions under QTEST_QPA_MOUSE_HANDLING) and with
// QCoreApplication::sendEvent pass it; QTest's widget-level key functions
// call notify directly and do not. One hook at a time.
class NotifyHook
{
public:
    using Filter = std::function<bool(QObject *receiver, QEvent *event)>;

    explicit NotifyHook(Filter filter)
    {
        filterSlot() = std::move(filter);
        QInternal::registerCallback(QInternal::EventNotifyCallback, &NotifyHook::callback);
    }
    ~NotifyHook()
    {
        QInternal::unregisterCallback(QInternal::EventNotifyCallback, &NotifyHook::callback);
        filterSlot() = nullptr;
    }
    NotifyHook(const NotifyHook &) = delete;
    NotifyHook &operator=(const NotifyHook &) = delete;

private:
    static Filter &filterSlot()
    {
        static Filter filter;
        return filter;
    }

    static bool callback(void **data)
    {
        const Filter &filter = filterSlot();
        if (!filter || !filter(static_cast<QObject *>(data[0]), static_cast<QEvent *>(data[1])))
            return false;
        *static_cast<bool *>(data[2]) = true;
        return true;
    }
};

} // namespace OrvelloTest
