#pragma once

#include <QDate>
#include <QtGlobal>

class InStream;

// The calendar the scheduling engine works in: the years 1 to 9999. A date
// outside it cannot be resolved to a site time, and no walk of the engine
// goes there; QDate itself reaches hundreds of millions of years further,
// which a file can carry.
namespace Scheduling {

// Julian days of 1 January 1 and 31 December 9999 (proleptic Gregorian).
inline constexpr qint64 firstEngineJulianDay = 1721426;
inline constexpr qint64 lastEngineJulianDay = 5373484;

inline bool isEngineDate(const QDate &date)
{
    const qint64 day = date.toJulianDay();
    return day >= firstEngineJulianDay && day <= lastEngineJulianDay;
}

inline QDate firstEngineDate()
{
    return QDate::fromJulianDay(firstEngineJulianDay);
}

inline QDate lastEngineDate()
{
    return QDate::fromJulianDay(lastEngineJulianDay);
}

// A stored date: one outside the engine's years reads as unset (and is
// logged), as an unset date does.
QDate readEngineDate(InStream &in);
// The same for a stored date-time.
QDateTime readEngineDateTime(InStream &in);

} // namespace Scheduling
