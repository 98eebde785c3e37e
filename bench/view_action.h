#pragma once

// A view's benchmark times what the user waits for: the step itself, then
// everything it leaves to the event loop (posted events, zero timers,
// deferred layout and deletes) and the paint of the shown window into its
// backing store. runUntilIdle() is that second half; PaintCount tells a
// benchmark that the paint it means to time did happen.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>

namespace OrvelloBench {

// Dispatches until the event loop has nothing left to do now (timers not yet
// due stay pending), as an idle loop would before it blocks.
inline void runUntilIdle()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    for (int round = 0; round < 1000; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
}

// Counts the paint events a widget receives; on the application, those of
// every widget.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QObject *watched) { watched->installEventFilter(this); }
    int count() const { return m_count; }
    // True when a paint came since the last call.
    bool takePainted()
    {
        const bool painted = m_count != m_seen;
        m_seen = m_count;
        return painted;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
    int m_seen = 0;
};

// For views that paint from a timer of their own (a Qt Quick widget renders
// on its update timer): the event loop, waiting for timers, until the
// widget painted or the deadline passed, then until idle. False on the
// deadline.
inline bool runUntilPainted(PaintCount &paints, int deadlineMs = 2000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // Wakes the waiting dispatcher at the deadline at the latest.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(deadlineMs);
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    while (!paints.takePainted()) {
        if (elapsed.elapsed() >= deadlineMs)
            return false;
        QCoreApplication::sendPostedEvents();
        dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    runUntilIdle();
    return true;
}

} // namespace OrvelloBench
