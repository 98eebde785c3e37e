/*
 * Fixes an instance's start at construction, both as a date-time and as cached milliseconds. The
 * order compares the cached number, while equality compares the date-time and also the occurrence
 * date.
 */
#include "schedule/event_instance.h"

#include "scheduling/event/wall_clock.h"

#include <QTime>

#include <limits>

namespace Scheduling {

qint64 getSpannedDays(const QDateTime &start, const QDateTime &end)
{
    if (!start.isValid() || !end.isValid() || end <= start)
        return 0;
    // From 22:00 on the 3rd to 00:00 on the 5th daysTo gives 2, and the midnight end takes one
    // off, leaving 1.
    qint64 days = start.date().daysTo(end.date());
    if (end.time() == QTime(0, 0))
        --days;
    return qMax<qint64>(days, 0);
}

EventInstance::EventInstance(quint32 eventId, const QDate &occurrenceDate, const QDateTime &start,
                             qint64 durationSeconds)
    : m_eventId(eventId),
      m_occurrenceDate(occurrenceDate.isValid() ? occurrenceDate : start.date()),
      m_start(toWallClock(start)),
      m_startMSecs(m_start.isValid() ? m_start.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min()),
      m_duration(durationSeconds),
      m_flag(true)
{
}

bool operator==(const EventInstance &a, const EventInstance &b)
{
    return a.m_start == b.m_start && a.m_duration == b.m_duration && a.m_eventId == b.m_eventId &&
           a.m_occurrenceDate == b.m_occurrenceDate;
}

bool EventInstanceOrder::operator()(const EventInstance &a, const EventInstance &b) const
{
    if (a.getStartMSecs() != b.getStartMSecs())
        return a.getStartMSecs() < b.getStartMSecs();
    if (a.getDuration() != b.getDuration())
        return a.getDuration() < b.getDuration();
    // Occurrence dates take no part, so instances that differ only there tie here yet are not
    // equal under operator==.
    return a.getEventId() < b.getEventId();
}

} // namespace Scheduling
