#pragma once

#include <QDate>
#include <QDateTime>
#include <QtGlobal>

#include <limits>

namespace Scheduling {

// Whole days an occurrence reaches past its start day. An end at exactly
// 00:00 closes the previous day, so an instance that stops at midnight stays
// on its start day. 0 for invalid or reversed date-times.
qint64 getSpannedDays(const QDateTime &start, const QDateTime &end);

// One occurrence of a scheduled event as the schedule models hold it: the
// event, the rule date it was expanded from, and when it runs (site
// wall-clock, held in UTC like every engine date-time).
class EventInstance
{
public:
    // The id of an event that is not stored: the views' preview copy.
    static constexpr quint32 unstoredEventId = 0xFFFFFFFFu;

    EventInstance() = default;
    // The start is rebuilt in UTC from its date and time of day; an invalid
    // occurrence date takes the start's date.
    EventInstance(quint32 eventId, const QDate &occurrenceDate, const QDateTime &start, qint64 durationSeconds);

    quint32 getEventId() const { return m_eventId; }
    const QDate &getOccurrenceDate() const { return m_occurrenceDate; }
    const QDateTime &getStart() const { return m_start; }
    qint64 getDuration() const { return m_duration; }
    void setDuration(qint64 seconds) { m_duration = seconds; }
    QDateTime getEnd() const { return m_start.addSecs(m_duration); }
    // Start and end in milliseconds since the epoch of the wall clock: the
    // models order and overlap tens of thousands of instances by them.
    qint64 getStartMSecs() const { return m_startMSecs; }
    qint64 getEndMSecs() const
    {
        // Saturated: a length beyond any calendar must not wrap around.
        qint64 end = 0;
        if (__builtin_mul_overflow(m_duration, qint64(1000), &end) || __builtin_add_overflow(end, m_startMSecs, &end))
            return m_duration < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        return end;
    }
    qint64 getSpannedDays() const { return Scheduling::getSpannedDays(m_start, getEnd()); }
    bool getFlag() const { return m_flag; }
    void setFlag(bool flag) { m_flag = flag; }

    // Written out because the flag takes no part: two instances are equal
    // when they are the same occurrence at the same time.
    friend bool operator==(const EventInstance &a, const EventInstance &b);

private:
    quint32 m_eventId = unstoredEventId;
    QDate m_occurrenceDate;
    QDateTime m_start;
    qint64 m_startMSecs = 0;
    qint64 m_duration = 0;
    bool m_flag = false;
};

// The order in which the models list instances: earlier start first, then
// the shorter one, then the lower event id (unsigned, so the preview copy
// comes last). Equal in this order means one instance too many.
struct EventInstanceOrder
{
    bool operator()(const EventInstance &a, const EventInstance &b) const;
};

} // namespace Scheduling
