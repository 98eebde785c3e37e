#pragma once

#include <QMetaObject>

#include <functional>

class QWidget;

namespace Talvik {

// Follows the application's focus for one widget: the handler gets the
// widget that had the focus and the one that has it now, each time it
// moves, on the widget's thread.
//
// A connection with the widget as its context ends only in QObject's
// destructor, but QWidget's destructor still moves the focus after the
// subclass's destructor has run: it takes the focus from the widget's
// children as they go and, for a window, deactivates the window. A handler
// that reads the subclass's members would then read a half-destroyed
// object. So the watch is a member of the widget's class, and the widget
// stops it at the top of its destructor; at the latest it stops with the
// members, which still is before QWidget's destructor.
class FocusWatch
{
public:
    using Handler = std::function<void(QWidget *old, QWidget *now)>;

    FocusWatch() = default;
    ~FocusWatch();
    FocusWatch(const FocusWatch &) = delete;
    FocusWatch &operator=(const FocusWatch &) = delete;

    // Starts following the focus for the widget (a second start replaces
    // the handler). Needs a QApplication.
    void start(QWidget *widget, Handler handler);
    void stop();
    bool isWatching() const { return bool(m_connection); }

private:
    QMetaObject::Connection m_connection;
};

} // namespace Talvik
