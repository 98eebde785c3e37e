/*
 * Moves an event's end dates along when its start changes, in a form that can be reverted and
 * applied again. The first apply records the end dates, lets keepEndAfterStart adjust them for the
 * preview site, and records the result. Later applies and reverts only write the recorded dates
 * back. Separate helpers swap start values and pick a default end for a recurrence.
 */
#include "schedule/scheduled_event_edits.h"

#include "kiv/view_states.h"
#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_api.h"

namespace Scheduling {

StartValue startOf(const Extent &extent)
{
    return {extent.getStartTime(), extent.getStartAstro()};
}

// Swaps rather than sets: held comes back with the previous start, so the same call serves to
// apply and to revert.
void exchangeStart(Extent &extent, StartValue &held)
{
    const StartValue previous = startOf(extent);
    if (held.astro.isNone())
        extent.setStartTime(held.time);
    else
        extent.setStartAstro(held.astro);
    held = previous;
}

void setToPreviewSite(AstronomicalEventCalculator &calculator)
{
    const Archive::ConstObjectPtr<Kiv::ScheduleViewState> state(
        Archive::getObject(Kiv::ScheduleViewState::arrayId, Kiv::ScheduleViewState::objectId));
    if (state)
        calculator.setLocation(state->getPreviewLocation());
    else
        calculator.clearLocation();
}

void followStartChange(EventSeries &event, DisplacedEndDates &displaced)
{
    AstronomicalEventCalculator calculator;
    setToPreviewSite(calculator);
    keepEndAfterStart(event, displaced, calculator);
}

EndDates endDatesOf(const EventSeries &event)
{
    EndDates dates;
    if (event.getExtent().getEndType() == EventEndType::Time)
        dates.fixedEnd = event.getExtent().getEndDate();
    if (event.getRecurrenceEnd().getType() == RecurrenceEndType::Date)
        dates.until = event.getRecurrenceEnd().getDate();
    return dates;
}

// Writes a date only where the event still has that kind of end; otherwise the date is ignored and
// the end type stays.
void setEndDates(EventSeries &event, const EndDates &dates)
{
    Extent extent = event.getExtent();
    if (extent.getEndType() == EventEndType::Time) {
        extent.setEndDate(dates.fixedEnd);
        event.setExtent(extent);
    }
    RecurrenceEnd end = event.getRecurrenceEnd();
    if (end.getType() == RecurrenceEndType::Date) {
        end.setDate(dates.until);
        event.setRecurrenceEnd(end);
    }
}

void StartFollowUp::afterApply(EventSeries &event)
{
    // Replaying the stored dates keeps a repeated apply independent of a preview site changed
    // since.
    if (m_after) {
        setEndDates(event, *m_after);
        return;
    }
    m_before = endDatesOf(event);
    DisplacedEndDates displaced{};
    followStartChange(event, displaced);
    m_after = endDatesOf(event);
}

void StartFollowUp::afterRevert(EventSeries &event) const
{
    if (m_before)
        setEndDates(event, *m_before);
}

// Merges a later edit into this one: m_before stays, so a revert goes back to before the first
// edit.
void StartFollowUp::takeOver(const StartFollowUp &later)
{
    if (later.m_after)
        m_after = later.m_after;
}

QDate defaultRecurrenceEndDate(RecurrenceType type, const QDate &startDate)
{
    switch (type) {
    case RecurrenceType::Daily: return startDate.addDays(7);
    case RecurrenceType::Weekly: return startDate.addMonths(1);
    case RecurrenceType::MonthlyByDay:
    // Qt shortens to the month's last day: 31 August gives 28 or 29 February.
    case RecurrenceType::MonthlyByDate: return startDate.addMonths(6);
    case RecurrenceType::Yearly: return startDate.addYears(5);
    default: return startDate;
    }
}

} // namespace Scheduling
