#include "scheduling/event/sun_times.h"

#include "scheduling/event/location_data.h"
#include "scheduling/event/sun_tables.h"

#include <cmath>
#include <limits>

namespace Scheduling {

namespace {

// sin(h0) in 16.16 of the three heights: sunrise and sunset (-0.833 degrees:
// refraction and the sun's radius), civil (-6) and nautical (-12) twilight.
constexpr qint32 sinSunriseHeight = -952;
constexpr qint32 sinCivilHeight = -6850;
constexpr qint32 sinNauticalHeight = -13625;

// 720.5 minutes in 16.16: noon, plus half a minute so that flooring rounds
// to the nearest minute.
constexpr qint64 noonPlusHalfMinute = 47218688;

constexpr qint64 fixedOne = 65536;

const SunTables::Slot *slotOf(int month, int day)
{
    if (month < 0 || month >= 12 || day < 0 || day >= SunTables::daySlots)
        return nullptr;
    return &SunTables::solar[month][day];
}

// Clamps a float product to the 32-bit range before truncating it, so that a
// tangent near the pole cannot overflow the conversion.
qint32 toFixed(float value)
{
    const double scaled = std::trunc(double(value) * fixedOne);
    constexpr double low = std::numeric_limits<qint32>::min();
    constexpr double high = std::numeric_limits<qint32>::max() - 1; // noSunTime is reserved
    if (std::isnan(scaled))
        return 0;
    if (scaled < low)
        return std::numeric_limits<qint32>::min();
    if (scaled > high)
        return qint32(high);
    return qint32(scaled);
}

struct SunPair
{
    qint32 rise = noSunTime;
    qint32 set = noSunTime;
};

// The sunrise equation cos H = sin(h0) / (cos(phi) cos(delta)) - tan(phi)
// tan(delta), with b and c the two products and e the time correction in
// 16.16 minutes. The division truncates toward zero like the controllers'.
SunPair computePair(qint32 sinHeight, qint64 b, qint64 c, qint64 e)
{
    const qint64 x = qint64(sinHeight) * fixedOne / b - c;
    if (x < -fixedOne || x > fixedOne)
        return {};
    const qint64 hourAngle = fixedAcosDegrees(qint32(x));
    const qint64 rise = (noonPlusHalfMinute - (e + 4 * hourAngle)) >> 16;
    const qint64 set = (4 * hourAngle - e + noonPlusHalfMinute) >> 16;
    return {qint32(rise * 60), qint32(set * 60)};
}

} // namespace

SunSite SunSite::fromCoordinates(const GeoCoord &latitude, const GeoCoord &longitude)
{
    // Hemisphere 255 marks a site without a location; its zero degrees must
    // not turn into sun times on the equator.
    if (!latitude.isSet() || !longitude.isSet())
        return {};
    // Single-precision degrees and radians, as the controllers compute them:
    // a double here would move some sun times by a minute.
    const float angle = latitude.toDegrees() * float(M_PI / 180.0);
    SunSite site;
    site.cosLatitude = toFixed(std::cos(angle));
    site.tanLatitude = toFixed(std::tan(angle));
    site.longitude = longitude.toFixed();
    return site;
}

SunTimes computeSunTimes(const SunSite &site, const QDate &date)
{
    if (!date.isValid() || !site.isSet())
        return {};
    int month = 0;
    int day = 0;
    date.getDate(nullptr, &month, &day);
    const SunTables::Slot *slot = slotOf(month - 1, day - 1);
    if (!slot)
        return {};

    // cos(phi) cos(delta) and tan(phi) tan(delta) in 16.16, rounded.
    const qint64 b = ((qint64(slot->cosDeclination) * site.cosLatitude) * fixedOne + (qint64(1) << 31)) >> 32;
    // At a pole (or past one, from a damaged coordinate) the hour angle has no
    // defined value.
    if (b <= 0)
        return {};
    const qint64 c = (qint64(slot->tanDeclination) * site.tanLatitude + 32768) >> 16;
    // Four minutes of time per degree of longitude, plus the equation of time.
    const qint64 e = 4 * qint64(site.longitude) + slot->equationOfTime;

    const SunPair sun = computePair(sinSunriseHeight, b, c, e);
    const SunPair civil = computePair(sinCivilHeight, b, c, e);
    const SunPair nautical = computePair(sinNauticalHeight, b, c, e);
    return {sun.rise, sun.set, civil.rise, civil.set, nautical.rise, nautical.set};
}

qint32 fixedAcosDegrees(qint32 x)
{
    const qint64 clamped = qBound(-fixedOne, qint64(x), fixedOne);
    const qint64 a = clamped * 511;
    const qint64 index = (a + 511 * fixedOne) >> 16;
    const qint64 fraction = a & 0xFFFF;
    const qint64 low = SunTables::acosDegrees[index];
    const qint64 high = SunTables::acosDegrees[index + 1];
    return qint32(low + ((fraction * (high - low) + 32768) >> 16));
}

qint32 getSunTableEquationOfTime(int month, int day)
{
    const SunTables::Slot *slot = slotOf(month, day);
    return slot ? slot->equationOfTime : 0;
}

qint32 getSunTableCosDeclination(int month, int day)
{
    const SunTables::Slot *slot = slotOf(month, day);
    return slot ? slot->cosDeclination : 0;
}

qint32 getSunTableTanDeclination(int month, int day)
{
    const SunTables::Slot *slot = slotOf(month, day);
    return slot ? slot->tanDeclination : 0;
}

} // namespace Scheduling
