#pragma once

// The schedule of the schedule model benchmark, shared with the test that
// holds the model's items over it as reference data: 1,000 events, a third
// single, a third daily, a third weekly, one in ten without an end (lasting
// as long as its playlist), playing 20 playlists.

#include "scheduling/event/scheduled_event.h"

#include <QDate>
#include <QTime>

namespace ScheduleTest {

inline constexpr quint32 modelScheduleEventCount = 1000;
inline constexpr quint32 modelSchedulePlaylistCount = 20;
inline const QDate modelScheduleViewStart(2024, 3, 4);

inline Scheduling::Event modelScheduleEvent(quint32 index)
{
    const QDate date = modelScheduleViewStart.addDays(qint64(index % 60) - 10);
    Scheduling::Extent extent;
    extent.setStartDate(date);
    extent.setStartTime(QTime(int(index % 24), int(index * 7 % 60)));
    if (index % 10 != 0)
        extent.setDuration(qint64(600 + index % 5 * 900));
    Scheduling::Event event;
    event.setExtent(extent);
    event.setRecurrenceEnd(Scheduling::RecurrenceEnd());
    switch (index % 3) {
    case 0: break;
    case 1: event.setRecurrenceRule(Scheduling::RecurrenceRule::makeDaily(quint16(1 + index % 4))); break;
    default: event.setRecurrenceRule(Scheduling::RecurrenceRule::makeWeekly(quint8(1u << (index % 7)))); break;
    }
    event.setDataObjectId(qint32(index % modelSchedulePlaylistCount));
    return event;
}

} // namespace ScheduleTest
