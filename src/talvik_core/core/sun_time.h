#pragma once

#include "talvik_core/core/date_time.h"

#include <array>
#include <cstdint>

// The core library's calculator of the six daily sun events at one site:
// sunrise and sunset, civil dawn and dusk (sun 6 degrees below the horizon),
// nautical dawn and dusk (12 degrees). It works in 16.16 fixed point from two
// precomputed tables. The scheduling engine has its own computation; this one
// serves the core's diagnostics.

// A site coordinate as the location records keep it.
struct SiteCoordinate
{
    std::uint8_t hemisphere = 0; // 0 north or east, anything else south or west
    std::uint8_t degrees = 0;
    std::uint8_t minutes = 0;
    std::uint8_t seconds = 0;
};

// Seconds after 00:00 UTC of the day, or noSunEvent when the sun does not
// cross that altitude that day (polar day or night).
inline constexpr std::int32_t noSunEvent = 2147483647;

struct SunTimes
{
    std::int32_t sunrise = noSunEvent;
    std::int32_t sunset = noSunEvent;
    std::int32_t civilDawn = noSunEvent;
    std::int32_t civilDusk = noSunEvent;
    std::int32_t nauticalDawn = noSunEvent;
    std::int32_t nauticalDusk = noSunEvent;
};

// One day of the year: equation of time in minutes, cosine and tangent of the
// sun's declination, all 16.16.
struct SunDayRow
{
    std::int32_t equationOfTime;
    std::int32_t declinationCosine;
    std::int32_t declinationTangent;
};

inline constexpr int sunAcosTableSize = 1023;
// acos(-1 + i / 511) in degrees, 16.16.
extern const std::array<std::int32_t, sunAcosTableSize> sunAcosTable;
// Month-major, 31 slots a month.
extern const std::array<SunDayRow, 12 * 31> sunDayTable;

// The table row of month 0-11 and day of month 0-30.
const SunDayRow &sunDayRow(int month, int day);

// The arc cosine of a 16.16 value in degrees (16.16), interpolated in the
// table; values outside -1..1 are taken as -1 or 1.
std::int32_t acosDegreesFixed(std::int32_t x);

// The six events of month 0-11, day 0-30 at the current site. Days outside
// the table give no events.
SunTimes computeSunTimes(int month, int day);

// The site and the events of the last computed day. Process-wide state
// without a lock: use it from one thread.
namespace SunTimeCache {

// The stored site in 16.16; each holds -1 until a location is set.
struct Site
{
    std::int32_t latitudeCosine = -1;
    std::int32_t latitudeTangent = -1;
    std::int32_t longitude = -1; // degrees, negative west
};

Site site();
// Stores the site, forgets the cached events and computes the date's.
void setLocation(const SiteCoordinate &latitude, const SiteCoordinate &longitude, const DateTime &date);
// Back to the state before any site was set, events cleared.
void forgetLocation();
// Forgets the cached events and computes the date's.
void refresh(const DateTime &date);
// Forgets the cached events.
void clear();
// Computes the events of the date's local day into the cache; a date that
// cannot be read as local time leaves the cache as it is.
void recompute(const DateTime &date);

// The event on the date's day, computed when the cache holds another day; an
// unset DateTime when the event does not happen that day. Events are local
// times and may fall on the day before or after when the site lies far from
// its time zone's meridian.
DateTime sunrise(const DateTime &date);
DateTime sunset(const DateTime &date);
DateTime civilDawn(const DateTime &date);
DateTime civilDusk(const DateTime &date);
DateTime nauticalDawn(const DateTime &date);
DateTime nauticalDusk(const DateTime &date);

} // namespace SunTimeCache
