/*
 * Narrows stored dates and date-times to the engine's calendar as they are read: an unset value
 * passes through silently, while a valid one outside the range is logged by its Julian day and
 * replaced by an unset value.
 */
#include "scheduling/event/engine_calendar.h"

#include "talvik_core/archive/stream.h"
#include "talvik_core/core/log.h"

#include <QDateTime>

namespace Scheduling {

namespace {

void logDateOutside(const QDate &date)
{
    logLine(LogLevel::Warning,
            "A scheduled event holds a date (Julian day %lld) outside the years 1 to 9999; it is read as unset",
            static_cast<long long>(date.toJulianDay()));
}

} // namespace

QDate readEngineDate(InStream &in)
{
    const QDate date = in.readDate();
    if (!date.isValid() || isEngineDate(date))
        return date;
    logDateOutside(date);
    return {};
}

QDateTime readEngineDateTime(InStream &in)
{
    const QDateTime dateTime = in.readDateTime();
    const QDate date = dateTime.date();
    // Only the date part is tested; a rejected date takes its time of day with it.
    if (!date.isValid() || isEngineDate(date))
        return dateTime;
    logDateOutside(date);
    return {};
}

} // namespace Scheduling
