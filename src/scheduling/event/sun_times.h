#pragma once

#include <QDate>
#include <QtGlobal>

struct GeoCoord;

// The scheduling engine's sun computation: the six daily sun events of a site
// in whole minutes, by integer arithmetic in 16.16 fixed point from a solar
// table (one row per day slot) and an arc-cosine table. Controllers run the
// same computation, so schedules resolve to the same minute on both.
namespace Scheduling {

// A sun time or site input that is absent.
inline constexpr qint32 noSunTime = 2147483647;

// The site in the computation's own form.
struct SunSite
{
    qint32 cosLatitude = noSunTime; // 16.16
    qint32 tanLatitude = noSunTime; // 16.16, negative in the south
    qint32 longitude = noSunTime; // 16.16 degrees, east positive

    bool isSet() const { return cosLatitude != noSunTime && tanLatitude != noSunTime && longitude != noSunTime; }

    // From stored coordinates; unset when either is unset. The latitude's
    // cosine and tangent go through single precision, as the controllers
    // compute them.
    static SunSite fromCoordinates(const GeoCoord &latitude, const GeoCoord &longitude);

    friend bool operator==(const SunSite &, const SunSite &) = default;
};

// Seconds after 00:00 UTC of the date (possibly negative or beyond a day), or
// noSunTime when the sun does not reach that height that day.
struct SunTimes
{
    qint32 sunrise = noSunTime;
    qint32 sunset = noSunTime;
    qint32 civilDawn = noSunTime;
    qint32 civilDusk = noSunTime;
    qint32 nauticalDawn = noSunTime;
    qint32 nauticalDusk = noSunTime;

    friend bool operator==(const SunTimes &, const SunTimes &) = default;
};

// The events of the date, from the table slot of its month and day of month.
// An invalid date or an unset site gives no events; so does a site at a pole,
// whose hour angle is undefined.
SunTimes computeSunTimes(const SunSite &site, const QDate &date);

// The arc cosine in degrees (16.16) of a 16.16 value in [-65536, 65536],
// interpolated in the table. Values outside are clamped.
qint32 fixedAcosDegrees(qint32 x);

// The solar table slot of month index 0-11 and day index 0-35 (16.16). Day
// indexes past a month's end continue into the next month; 31 to 35 and
// indexes out of range give 0.
qint32 getSunTableEquationOfTime(int month, int day);
qint32 getSunTableCosDeclination(int month, int day);
qint32 getSunTableTanDeclination(int month, int day);

} // namespace Scheduling
