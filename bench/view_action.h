#pragma once

// A view's benchmark times what the user waits for: the step itself, then
// everything it leaves to the event loop (posted events, zero timers,
// deferred layout and deletes) and the paint of the shown window into its
// backing store. runUntilIdle() is that second half; PaintCount tells a
// benchmark that the paint it means to time did happen.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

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

// Counts the paint events a widget receives.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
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

} // namespace OrvelloBench
