#include "talvik_core/core/sun_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <numbers>

namespace {

// The sine of the sun's altitude at each event pair, times 2^32: -0.8323
// degrees (refraction and the sun's radius) for sunrise and sunset, -6 for
// civil and -12 for nautical twilight.
constexpr std::int64_t kSunriseSine = -62390272;
constexpr std::int64_t kCivilSine = -448921600;
constexpr std::int64_t kNauticalSine = -892928000;
// 720.5 minutes in 16.16: noon, plus half a minute so that the floor of the
// shift rounds to the nearest minute.
constexpr std::int64_t kNoonPlusHalfMinute = 47218688;
constexpr std::int32_t kOne = 65536;

struct CachedEvents
{
    DateTime sunrise;
    DateTime sunset;
    DateTime nauticalDawn;
    DateTime nauticalDusk;
    DateTime civilDawn;
    DateTime civilDusk;
};

SunTimeCache::Site g_site;
CachedEvents g_events;

// Toward zero like a C cast, but a tangent near the poles no longer fits in
// 32 bits and must not wrap into a value of the other sign.
std::int32_t toFixedTruncated(float value)
{
    const double scaled = double(value) * kOne;
    if (std::isnan(scaled))
        return 0;
    if (scaled >= 2147483647.0)
        return 2147483647;
    if (scaled <= -2147483648.0)
        return -2147483647 - 1;
    return std::int32_t(scaled);
}

std::int32_t longitudeFixed(const SiteCoordinate &c)
{
    const std::int32_t value = c.degrees * kOne + c.minutes * kOne / 60 + c.seconds * kOne / 3600;
    return c.hemisphere == 0 ? value : -value;
}

struct EventPair
{
    std::int32_t morning = noSunEvent;
    std::int32_t evening = noSunEvent;
};

EventPair eventPair(std::int64_t altitudeSine, std::int64_t p, std::int64_t q, std::int32_t equationOfTime)
{
    // cos(latitude) x cos(declination) is 0 at the poles (and rounds to 0 a
    // few metres from them): the sun then keeps one altitude all day, so no
    // pair happens there.
    if (p == 0)
        return {};
    const std::int64_t hourAngleCosine = altitudeSine / p - q;
    if (hourAngleCosine < -kOne || hourAngleCosine > kOne)
        return {};
    const std::int64_t hourAngle = acosDegreesFixed(std::int32_t(hourAngleCosine));
    const std::int64_t n = std::int64_t(4) * g_site.longitude + equationOfTime;
    EventPair pair;
    pair.morning = std::int32_t(((kNoonPlusHalfMinute - (4 * hourAngle + n)) >> 16) * 60);
    pair.evening = std::int32_t(((4 * hourAngle - n + kNoonPlusHalfMinute) >> 16) * 60);
    return pair;
}

DateTime eventAt(std::int64_t utcMidnight, std::int32_t secondsAfter)
{
    if (secondsAfter == noSunEvent)
        return {};
    return DateTime::fromSeconds(utcMidnight + secondsAfter);
}

bool sameDay(const DateTime &a, const DateTime &b)
{
    return a.hasDate() && a.day == b.day && a.month == b.month && a.year == b.year;
}

// The cache is asked per event: an event that fell on a neighbouring day (or
// does not happen) makes its own requests recompute, which is cheap.
DateTime cachedEvent(DateTime CachedEvents::*event, const DateTime &date)
{
    if (!sameDay(g_events.*event, date))
        SunTimeCache::recompute(date);
    return g_events.*event;
}

} // namespace

const SunDayRow &sunDayRow(int month, int day)
{
    return sunDayTable[std::size_t(month * 31 + day)];
}

std::int32_t acosDegreesFixed(std::int32_t x)
{
    x = std::clamp(x, -kOne, kOne);
    const std::int32_t y = x * 511;
    const std::int32_t i = (y + 511 * kOne) >> 16;
    // At x = 1 the index is the table's last entry and has no successor to
    // interpolate towards.
    if (i >= sunAcosTableSize - 1)
        return sunAcosTable[sunAcosTableSize - 1];
    const std::int64_t f = y & 0xFFFF;
    const std::int64_t step = sunAcosTable[std::size_t(i) + 1] - sunAcosTable[std::size_t(i)];
    return sunAcosTable[std::size_t(i)] + std::int32_t((f * step + 32768) >> 16);
}

SunTimes computeSunTimes(int month, int day)
{
    if (month < 0 || month > 11 || day < 0 || day > 30)
        return {};
    const SunDayRow &row = sunDayRow(month, day);
    const std::int64_t p = (std::int64_t(g_site.latitudeCosine) * row.declinationCosine + 32768) >> 16;
    const std::int64_t q = (std::int64_t(g_site.latitudeTangent) * row.declinationTangent + 32768) >> 16;
    const EventPair rise = eventPair(kSunriseSine, p, q, row.equationOfTime);
    const EventPair civil = eventPair(kCivilSine, p, q, row.equationOfTime);
    const EventPair nautical = eventPair(kNauticalSine, p, q, row.equationOfTime);
    return {rise.morning, rise.evening, civil.morning, civil.evening, nautical.morning, nautical.evening};
}

namespace SunTimeCache {

Site site()
{
    return g_site;
}

void setLocation(const SiteCoordinate &latitude, const SiteCoordinate &longitude, const DateTime &date)
{
    float degrees = float(latitude.degrees) + float(latitude.minutes) / 60.0f + float(latitude.seconds) / 3600.0f;
    if (latitude.hemisphere != 0)
        degrees = -degrees;
    const float angle = degrees * (std::numbers::pi_v<float> / 180.0f);
    g_site.latitudeCosine = toFixedTruncated(std::cos(angle));
    g_site.latitudeTangent = toFixedTruncated(std::tan(angle));
    g_site.longitude = longitudeFixed(longitude);
    refresh(date);
}

void forgetLocation()
{
    g_site = Site();
    clear();
}

void refresh(const DateTime &date)
{
    clear();
    recompute(date);
}

void clear()
{
    g_events = CachedEvents();
}

void recompute(const DateTime &date)
{
    if (!date.hasDate())
        return;
    const std::time_t t = std::time_t(date.toSeconds());
    std::tm local{};
    if (!localtime_r(&t, &local))
        return;
    const SunTimes times = computeSunTimes(local.tm_mon, local.tm_mday - 1);
    // The table row is the local day's, so the event offsets count from the
    // UTC midnight of that same calendar day. (The UTC day of t itself is a
    // day off whenever the date's time of day lies across midnight UTC.)
    const std::chrono::sys_days day{std::chrono::year(local.tm_year + 1900) / (local.tm_mon + 1) / local.tm_mday};
    const std::int64_t midnight = std::chrono::sys_seconds(day).time_since_epoch().count();
    g_events.sunrise = eventAt(midnight, times.sunrise);
    g_events.sunset = eventAt(midnight, times.sunset);
    g_events.nauticalDawn = eventAt(midnight, times.nauticalDawn);
    g_events.nauticalDusk = eventAt(midnight, times.nauticalDusk);
    g_events.civilDawn = eventAt(midnight, times.civilDawn);
    g_events.civilDusk = eventAt(midnight, times.civilDusk);
}

DateTime sunrise(const DateTime &date)
{
    return cachedEvent(&CachedEvents::sunrise, date);
}
DateTime sunset(const DateTime &date)
{
    return cachedEvent(&CachedEvents::sunset, date);
}
DateTime civilDawn(const DateTime &date)
{
    return cachedEvent(&CachedEvents::civilDawn, date);
}
DateTime civilDusk(const DateTime &date)
{
    return cachedEvent(&CachedEvents::civilDusk, date);
}
DateTime nauticalDawn(const DateTime &date)
{
    return cachedEvent(&CachedEvents::nauticalDawn, date);
}
DateTime nauticalDusk(const DateTime &date)
{
    return cachedEvent(&CachedEvents::nauticalDusk, date);
}

} // namespace SunTimeCache
