/*
 * Polls a condition while running the calling thread's pending events, so that queued calls and
 * timers it depends on can arrive.
 */
#include "orvello_test/wait_until.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace OrvelloTest {

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // Checks once more, as the condition may have just come true.
        if (clock.elapsed() > timeoutMs)
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

} // namespace OrvelloTest
