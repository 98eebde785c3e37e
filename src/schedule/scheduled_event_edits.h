#pragma once

// The pieces of a scheduled event's edits that the undoable operations on
// one event share: the exchange of a start, the site the schedule is
// previewed at, what an edited start does to the ends after it, and the
// until date a new recurrence gets.

#include "schedule/scheduled_event_helpers.h"
#include "scheduling/event/astro_time.h"
#include "scheduling/event/event_extent.h"
#include "scheduling/event/recurrence_rule.h"

#include <QDate>
#include <QTime>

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
// Run when the edit is taken back, after the old start is in place: puts
// back only the dates the edit moved, and clears them. An event whose end
// lay before its start already is left so, as it was before the edit.
void restoreDisplacedEnds(EventSeries &event, DisplacedEndDates &displaced);

// The until date a once event gets when it starts to recur: a week of daily
// occurrences, a month of weekly ones, half a year of monthly ones and five
// years of yearly ones; other kinds end on the start date. Month and year
// steps end on the last day of a shorter month (31 January plus a month is
// the last day of February).
QDate defaultRecurrenceEndDate(RecurrenceType type, const QDate &startDate);

} // namespace Scheduling
