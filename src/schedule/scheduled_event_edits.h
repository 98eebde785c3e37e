#pragma once

// What the undoable operations on one scheduled event share: the exchange
// of a start, the site the schedule is previewed at, what an edited start
// does to the ends after it, and the until date a new recurrence gets.

#include "schedule/scheduled_event_helpers.h"
#include "scheduling/event/astro_time.h"
#include "scheduling/event/event_extent.h"
#include "scheduling/event/recurrence_rule.h"

#include <QDate>
#include <QTime>

#include <optional>

class AstronomicalEventCalculator;

namespace Scheduling {

class EventSeries;

// A start as an edit holds it: a sun event when the kind is not None,
// else the clock time (invalid: none).
struct StartValue
{
    QTime time;
    AstroTime astro;

    friend bool operator==(const StartValue &, const StartValue &) = default;
};

// The extent's start as a StartValue: an astronomical start leaves the time
// invalid, a clock start the sun event None.
StartValue startOf(const Extent &extent);
// Puts the held start into the extent and the extent's previous start into
// the holder, so that a second call takes the change back.
void exchangeStart(Extent &extent, StartValue &held);

// Sets the calculator to the site the schedule views preview (the committed
// schedule view state); no site when there is none.
void setToPreviewSite(AstronomicalEventCalculator &calculator);

// Run after an edit of an event's start, at the preview site: a fixed end
// or until date that the start overtook moves after it, and the dates it
// moved are kept in `displaced` (see keepEndAfterStart).
void followStartChange(EventSeries &event, DisplacedEndDates &displaced);

// The two dates an edit of the start may move: the date of a fixed end and
// the until date; invalid where the event has no end of that kind.
struct EndDates
{
    QDate fixedEnd;
    QDate until;

    friend bool operator==(const EndDates &, const EndDates &) = default;
};

EndDates endDatesOf(const EventSeries &event);
// Only the kinds the event has take a date.
void setEndDates(EventSeries &event, const EndDates &dates);

// What an edit of the start does to the ends after it, kept by the edit
// between its runs. The first apply lets the ends follow the new start and
// notes the dates before and after; a revert puts back the dates before,
// and every later apply the dates after, so that a redo repeats the first
// apply even where the ends lay before the start already.
class StartFollowUp
{
public:
    // After the start changed.
    void afterApply(EventSeries &event);
    // After the old start is back.
    void afterRevert(EventSeries &event) const;
    // A later edit of the start merged into this one: its result is now
    // this edit's result; the dates before stay this edit's own.
    void takeOver(const StartFollowUp &later);

private:
    std::optional<EndDates> m_before;
    std::optional<EndDates> m_after;
};

// The until date a once event gets when it starts to recur: a week of daily
// occurrences, a month of weekly ones, half a year of monthly ones and five
// years of yearly ones; other kinds end on the start date. Month and year
// steps end on the last day of a shorter month (31 January plus a month is
// the last day of February).
QDate defaultRecurrenceEndDate(RecurrenceType type, const QDate &startDate);

} // namespace Scheduling
