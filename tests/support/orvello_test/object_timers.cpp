/*
 * Asks the event dispatcher of the object's own thread which timers are registered for the object
 * and compares their intervals; without a dispatcher no timer can run, so the answer is false.
 */
#include "orvello_test/object_timers.h"

#include <QAbstractEventDispatcher>
#include <QObject>

#include <algorithm>

namespace OrvelloTest {

bool hasTimer(QObject &object, int intervalMs)
{
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(object.thread());
    if (!dispatcher)
        return false;
    const QList<QAbstractEventDispatcher::TimerInfo> timers = dispatcher->registeredTimers(&object);
    return std::any_of(timers.cbegin(), timers.cend(),
                       [&](const QAbstractEventDispatcher::TimerInfo &timer) { return timer.interval == intervalMs; });
}

} // namespace OrvelloTest
