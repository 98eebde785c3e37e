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

void restoreDisplacedEnds(EventSeries &event, DisplacedEndDates &displaced)
{
    if (displaced[0].isValid()) {
        Extent extent = event.getExtent();
        if (extent.getEndType() == EventEndType::Time) {
            extent.setEnd(QDateTime(displaced[0], extent.getEndTime(), Qt::UTC));
            event.setExtent(extent);
        }
        displaced[0] = QDate();
    }
    if (displaced[1].isValid()) {
        RecurrenceEnd end = event.getRecurrenceEnd();
        if (end.getType() == RecurrenceEndType::Date) {
            end.setDate(displaced[1]);
            event.setRecurrenceEnd(end);
        }
        displaced[1] = QDate();
    }
}

QDate defaultRecurrenceEndDate(RecurrenceType type, const QDate &startDate)
{
    switch (type) {
    case RecurrenceType::Daily: return startDate.addDays(7);
    case RecurrenceType::Weekly: return startDate.addMonths(1);
    case RecurrenceType::MonthlyByDay:
    case RecurrenceType::MonthlyByDate: return startDate.addMonths(6);
    case RecurrenceType::Yearly: return startDate.addYears(5);
    default: return startDate;
    }
}

} // namespace Scheduling
