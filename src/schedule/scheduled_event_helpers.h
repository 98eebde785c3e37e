#pragma once

// What the scheduled-event commands and the schedule views share: the
// capacity check before an event is made, a new event with its defaults, the
// undo data of one event in the location's archive (with the playlist usage
// kept in step), the rule that keeps an end after a moved start, and the
// search for events that are over.
//
// Every date-time here is a site wall-clock value held in a QDateTime whose
// time zone is UTC, like everything the scheduling engine resolves.

#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/containers/bit_vector.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QtGlobal>

#include <array>

class AstronomicalEventCalculator;
class QObject;

namespace Scheduling {

// The location's array of scheduled events and how many it can hold; event
// ids run from 0 to eventCapacity - 1.
inline constexpr quint32 eventArrayId = Event::arrayId;
inline constexpr quint32 eventCapacity = 1000;

// True when one more event fits into the location's schedule. At the limit
// the user is told (a warning through the prompter) and false is returned;
// callers then create nothing. The parent is not used: the engine shows no
// windows of its own.
bool checkEventCapacity(QObject *parent = nullptr);

// A new, not yet stored single event (no id, no playlist) starting at the
// given site wall-clock time and lasting the given number of seconds. The
// handle's sequence word is 0, as addObject expects for a new record.
Archive::ObjectPtr makeEvent(const QDateTime &start, qint64 durationSeconds);

// The occurrence dates of the committed event with that id from `from` to
// before `to`; empty when there is no such event. Without a calculator sun
// times cannot be resolved, so astronomical occurrences are not listed.
QList<QDate> getEventOccurrenceDates(quint32 eventId, const QDate &from, const QDate &to,
                                     AstronomicalEventCalculator *calculator = nullptr);

// The dates an edit of a start pushed aside, kept by the editing operation
// between its apply and its revert: [0] a fixed end date, [1] a recurrence
// until date. Both invalid at first.
using DisplacedEndDates = std::array<QDate, 2>;

// Run after an event's start changed (apply) and again after the old start
// is back (revert): a fixed end or an until date that would fall before the
// start moves to the first day it fits on and its old date is remembered;
// the second call puts the remembered dates back. Durations, astronomical
// ends and open ends are left alone.
void keepEndAfterStart(EventSeries &event, DisplacedEndDates &displaced, AstronomicalEventCalculator &calculator);

// The committed events of the default database with no occurrence left that
// ends after `now`, one bit per event id (eventCapacity bits). With a valid
// `from`, events that start before it are left out. Events that never stop
// recurring, and events whose end cannot be resolved at the calculator's
// site, are never counted as finished.
BitSet findFinishedEvents(const QDate &from, const QDateTime &now, AstronomicalEventCalculator &calculator);

} // namespace Scheduling

// What a scheduled-event command keeps between its redo and its undo: the id
// of its event and the event object itself. Each call belongs inside the
// caller's edit transaction; archive failures surface as
// Archive::archive_exception.
class ScheduledEventUndoData
{
public:
    ScheduledEventUndoData() = default;
    explicit ScheduledEventUndoData(qint32 eventId) : m_eventId(eventId) {}

    qint32 getEventId() const { return m_eventId; }
    const Archive::ConstObjectPtr<Scheduling::Event> &getEvent() const { return m_event; }

    // Stores the event under the kept id (a new id while it is -1, written
    // back here) and marks it as a user of its playlist. The handle must hold
    // a Scheduling::Event.
    void add(const Archive::ObjectPtr &event);
    // Keeps the committed event and removes it, clearing its playlist usage.
    // An id that names no scheduled event raises the archive's
    // removed-invalid-object error and changes nothing.
    void remove();
    // Brings the kept event back under its old id and marks the playlist
    // usage again.
    void restore();

private:
    void setPlaylistUsage(bool used) const;

    qint32 m_eventId = -1;
    Archive::ConstObjectPtr<Scheduling::Event> m_event;
};
