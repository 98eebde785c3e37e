#pragma once

#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling/event/location_data.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

// Sites and date helpers shared by the scheduling and schedule tests and
// benchmarks.
namespace SchedulingTest {

inline QDate d(int year, int month, int day)
{
    return QDate(year, month, day);
}

inline QDateTime wallClock(const QDate &date, int hour, int minute = 0)
{
    return QDateTime(date, QTime(hour, minute), Qt::UTC);
}

// The European summer time: from the last Sunday of March to the last Sunday
// of October.
inline const DaylightSavingRule europeanSummerTimeOn{3, 7, 0, 2, 60};
inline const DaylightSavingRule europeanSummerTimeOff{10, 7, 0, 2, 60};

inline LocationData siteAt(GeoCoord latitude, GeoCoord longitude, qint16 offsetMinutes,
                           DaylightSavingRule daylightOn = {}, DaylightSavingRule daylightOff = {})
{
    LocationData location;
    location.latitude = latitude;
    location.longitude = longitude;
    location.gmtOffset = offsetMinutes;
    location.daylightOn = daylightOn;
    location.daylightOff = daylightOff;
    return location;
}

// Lyon on Central European Time with the European summer-time rules.
inline LocationData lyon()
{
    return siteAt({0, 45, 45, 0}, {0, 4, 50, 0}, 60, europeanSummerTimeOn, europeanSummerTimeOff);
}

// Far enough north for polar night in December and midnight sun in June.
inline LocationData longyearbyen()
{
    return siteAt({0, 78, 13, 0}, {0, 15, 38, 0}, 60);
}

} // namespace SchedulingTest
