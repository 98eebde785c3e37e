/*
 * Stores and removes scheduled events in the archive, pushes an end past a start that overtook it,
 * and works out which events are over. Ends and starts are brought to the site's wall clock before
 * date-times are compared. An event whose times do not resolve is carried along as an invalid
 * value, which the later steps read as "unknown". An undo data object goes through add or remove
 * before restore, because those two fill in the event it keeps and the id its playlist usage is
 * recorded under.
 */
#include "schedule/scheduled_event_helpers.h"

#include "kiv/usage_tracker.h"
#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling/event/occurrence_expansion.h"
#include "scheduling/event/wall_clock.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"

#include <QCoreApplication>

#include <memory>
#include <optional>
#include <stdexcept>

namespace Scheduling {

namespace {

// Sun times, fixed ends and the caller's "now" may reach us with different
// time specs, so each is brought into the engine's frame before comparing.

// Where the event starts; an astronomical start that does not resolve at the
// site falls back to the start of its day, the earliest it could be.
QDateTime startForComparison(const EventSeries &event, AstronomicalEventCalculator &calculator)
{
    const QDateTime start = toWallClock(event.calculateStart(calculator));
    // With neither a resolved start nor a start date, the invalid start is passed on, and the ends
    // then stay where they are unless a displaced date is waiting to be put back.
    if (start.isValid() || !event.getStartDate().isValid())
        return start;
    return QDateTime(event.getStartDate(), QTime(0, 0), Qt::UTC);
}

void keepFixedEndAfterStart(Extent &extent, QDate &displacedEnd, const QDateTime &start)
{
    if (extent.getEndType() != EventEndType::Time)
        return;
    const QDate endDate = extent.getEndDate();
    const QTime endTime = extent.getEndTime();
    // A kept date marks the call after the old start is back. It is handled before the start is
    // looked at, so the end returns even where the start does not resolve, and it is cleared so
    // that the next call can move the end again.
    if (displacedEnd.isValid()) {
        extent.setEnd(QDateTime(displacedEnd, endTime, Qt::UTC));
        displacedEnd = QDate();
        return;
    }
    if (!start.isValid() || !endDate.isValid() || !endTime.isValid())
        return;
    if (start <= QDateTime(endDate, endTime, Qt::UTC))
        return;
    displacedEnd = endDate;
    // The end keeps its clock time and takes the first date after the start. A start on 10 May at
    // 05:00 with a 06:00 end gives 10 May; a start at 22:00, or at 06:00 exactly, gives 11 May.
    const QDate newEndDate = start.time() < endTime ? start.date() : start.date().addDays(1);
    extent.setEnd(QDateTime(newEndDate, endTime, Qt::UTC));
}

void keepUntilAfterStart(RecurrenceEnd &end, QDate &displacedUntil, const QDateTime &start)
{
    if (end.getType() != RecurrenceEndType::Date || !end.getDate().isValid())
        return;
    if (displacedUntil.isValid()) {
        end.setDate(displacedUntil);
        displacedUntil = QDate();
        return;
    }
    // Compared by date alone, so an until date on the start's own day stays. An until date of 8
    // May with a start on 10 May becomes 11 May.
    if (!start.isValid() || end.getDate() >= start.date())
        return;
    displacedUntil = end.getDate();
    end.setDate(start.date().addDays(1));
}

// An end that does not resolve is not over; an end exactly at `now` is.
bool endsBy(const QDateTime &end, const QDateTime &now)
{
    const QDateTime wallEnd = toWallClock(end);
    return wallEnd.isValid() && wallEnd <= now;
}

// The rule date of the series' last occurrence: nullopt when there is no
// last one (the series never ends, or its occurrences cannot be counted at
// the site), an invalid date when it has no occurrence at all.
// occurrence_expansion_error when a count cannot be reached at the site.
std::optional<QDate> lastOccurrence(const EventSeries &series, AstronomicalEventCalculator &calculator)
{
    const EventAndCalculator pair{series, calculator};
    const RecurrenceEnd &end = series.getRecurrenceEnd();
    switch (end.getType()) {
    case RecurrenceEndType::Never: return std::nullopt;
    case RecurrenceEndType::Date:
        // A stored invalid until date means none: the series runs on.
        if (!end.getDate().isValid())
            return std::nullopt;
        return getLastOccurrenceDate(pair, QDate(), end.getDate());
    case RecurrenceEndType::Count: {
        // A counted series has no stored end date, so its dates are listed and the last taken,
        // which relies on the list being in date order.
        const QList<QDate> dates = getOccurrenceDatesWithStart(pair, QDate(), QDate(), false);
        return dates.isEmpty() ? QDate() : dates.last();
    }
    }
    return std::nullopt;
}

bool isFinished(const EventSeries &series, const QDateTime &now, AstronomicalEventCalculator &calculator)
{
    if (!series.getRecurrenceRule().isRecurring())
        return endsBy(series.calculateEnd(calculator), now);
    // The two empty answers mean opposite things: nullopt is a series without a known last date,
    // so not finished, while an invalid date is a series without occurrences, so finished.
    const std::optional<QDate> last = lastOccurrence(series, calculator);
    if (!last)
        return false;
    if (!last->isValid())
        return true;
    return endsBy(series.calculateOccurrenceEnd(*last, calculator), now);
}

QDate startDateOf(const EventSeries &series, AstronomicalEventCalculator &calculator)
{
    const QDateTime start = series.calculateStart(calculator);
    return start.isValid() ? start.date() : series.getStartDate();
}

} // namespace

bool checkEventCapacity(QObject * /*parent*/)
{
    if (Archive::getArrayObjectCount(eventArrayId) < Archive::getArrayCapacity(eventArrayId))
        return true;
    Talvik::showWarning(QString(), QCoreApplication::translate(
                                       "QObject", "Scheduled event limit reached. This event will not be created."));
    return false;
}

Archive::ObjectPtr makeEvent(const QDateTime &start, qint64 durationSeconds)
{
    auto event = std::make_shared<Event>();
    Extent extent;
    extent.setStartDate(start.date());
    extent.setStartTime(start.time());
    extent.setDuration(durationSeconds);
    event->setExtent(extent);
    event->setRecurrenceRule(RecurrenceRule());
    event->setRecurrenceEnd(RecurrenceEnd());
    // No playlist: setPlaylistUsage passes over negative ids.
    event->setDataObjectId(-1);
    return Archive::ObjectPtr(std::shared_ptr<Archive::ObjectBase>(std::move(event)), 0);
}

QList<QDate> getEventOccurrenceDates(quint32 eventId, const QDate &from, const QDate &to,
                                     AstronomicalEventCalculator *calculator)
{
    const Archive::ConstObjectPtr<Event> event(Archive::getObject(eventArrayId, eventId));
    if (!event)
        return {};
    AstronomicalEventCalculator noSite;
    AstronomicalEventCalculator &resolver = calculator ? *calculator : noSite;
    try {
        return expandOccurrenceDates(EventAndCalculator{*event, resolver}, from, to);
    } catch (const occurrence_expansion_error &error) {
        // The caller gets the same empty list as for a missing event; the log line is what tells
        // the two apart.
        logLine(LogLevel::Warning, "The occurrences of scheduled event %u cannot be listed: %s", eventId, error.what());
        return {};
    }
}

void keepEndAfterStart(EventSeries &event, DisplacedEndDates &displaced, AstronomicalEventCalculator &calculator)
{
    const QDateTime start = startForComparison(event, calculator);

    // Extent and recurrence end are changed as copies and written back. Both use the one start
    // resolved above, so they are judged against the same moment.
    Extent extent = event.getExtent();
    keepFixedEndAfterStart(extent, displaced[0], start);
    event.setExtent(extent);

    RecurrenceEnd end = event.getRecurrenceEnd();
    keepUntilAfterStart(end, displaced[1], start);
    event.setRecurrenceEnd(end);
}

BitSet findFinishedEvents(const QDate &from, const QDateTime &now, AstronomicalEventCalculator &calculator)
{
    BitSet finished(eventCapacity);
    const QDateTime wallNow = toWallClock(now);
    if (!wallNow.isValid())
        return finished;
    for (Archive::ArrayIterator<Event> it(Archive::getArray(eventArrayId)); it.advance();) {
        const quint32 id = it.objectId();
        // The set has bits 0 to 999, so an id of 1000 or more has no bit to set and is logged and
        // skipped.
        if (id >= eventCapacity) {
            logLine(LogLevel::Error, "Scheduled event %u lies beyond the schedule's %u events", id, eventCapacity);
            continue;
        }
        if (from.isValid() && startDateOf(*it, calculator) < from)
            continue;
        try {
            if (isFinished(*it, wallNow, calculator))
                finished.set(id);
        } catch (const occurrence_expansion_error &error) {
            // Its end is unknown, so it must not be removed as over.
            logLine(LogLevel::Warning, "Scheduled event %u is kept as not finished: %s", id, error.what());
        }
    }
    return finished;
}

} // namespace Scheduling

void ScheduledEventUndoData::add(const Archive::ObjectPtr &event)
{
    if (!event.as<Scheduling::Event>())
        throw std::invalid_argument("Only a scheduled event can be added to the schedule");
    // An id of -1 turns into the largest quint32 here. The id is read back after the call, since
    // addObject may have put a new one into it.
    quint32 id = quint32(m_eventId);
    const Archive::ObjectPtr added = Archive::addObject(Scheduling::eventArrayId, id, event);
    m_eventId = qint32(id);
    m_event = Archive::ConstObjectPtr<Scheduling::Event>(added);
    setPlaylistUsage(true);
}

void ScheduledEventUndoData::remove()
{
    // The event is kept before it is removed: restore needs the object and its sequence, and
    // setPlaylistUsage reads the playlist id from it.
    const Archive::ObjectPtr committed = Archive::getObject(Scheduling::eventArrayId, quint32(m_eventId));
    m_event = Archive::ConstObjectPtr<Scheduling::Event>(committed);
    // Removing anything else would lose it: restore only brings back events.
    if (!m_event)
        throw Archive::archive_exception(Archive::Error::RemovedInvalidObject, quint32(m_eventId),
                                         Scheduling::eventArrayId);
    Archive::removeObject(Scheduling::eventArrayId, committed);
    setPlaylistUsage(false);
}

void ScheduledEventUndoData::restore()
{
    Archive::restoreObject(Scheduling::eventArrayId, m_event.toObjectPtr(), m_event.getSequence());
    setPlaylistUsage(true);
}

void ScheduledEventUndoData::setPlaylistUsage(bool used) const
{
    // Usage is recorded as a pair of playlist and event, so there is nothing to record while
    // either id is negative or no event is kept.
    if (!m_event || m_event->getDataObjectId() < 0 || m_eventId < 0)
        return;
    Kiv::UsageTracker::setPlaylistEventUsage(quint32(m_event->getDataObjectId()), quint32(m_eventId), used);
}
