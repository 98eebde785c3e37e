#include "scheduling/event/astronomical_event_calculator.h"

#include "scheduling/event/engine_calendar.h"
#include "scheduling/event/wall_clock.h"

AstronomicalEventCalculator::AstronomicalEventCalculator() = default;

AstronomicalEventCalculator::~AstronomicalEventCalculator() = default;

void AstronomicalEventCalculator::setLocation(const LocationData &location)
{
    m_site = Scheduling::SunSite::fromCoordinates(location.latitude, location.longitude);
    m_timeZoneRule = location.getTimeZoneRule();
    invalidateCache();
}

void AstronomicalEventCalculator::setCoordinates(const GeoCoord &latitude, const GeoCoord &longitude)
{
    m_site = Scheduling::SunSite::fromCoordinates(latitude, longitude);
    invalidateCache();
}

void AstronomicalEventCalculator::setTimeZoneRule(const SiteTimeZoneRule &rule)
{
    m_timeZoneRule = rule;
    invalidateCache();
}

// The cached times were converted with the rule, so they go with it.
void AstronomicalEventCalculator::clearTimeZoneRule()
{
    m_timeZoneRule.reset();
    invalidateCache();
}

// Cached times of the old site must not outlive it.
void AstronomicalEventCalculator::clearLocation()
{
    m_site = Scheduling::SunSite();
    m_timeZoneRule.reset();
    invalidateCache();
}

QDateTime AstronomicalEventCalculator::getSunrise(const QDateTime &date)
{
    return getSunTime(Scheduling::AstroEventKind::Sunrise, date);
}

QDateTime AstronomicalEventCalculator::getSunset(const QDateTime &date)
{
    return getSunTime(Scheduling::AstroEventKind::Sunset, date);
}

QDateTime AstronomicalEventCalculator::getCivilDawn(const QDateTime &date)
{
    return getSunTime(Scheduling::AstroEventKind::CivilDawn, date);
}

QDateTime AstronomicalEventCalculator::getCivilDusk(const QDateTime &date)
{
    return getSunTime(Scheduling::AstroEventKind::CivilDusk, date);
}

QDateTime AstronomicalEventCalculator::getNauticalDawn(const QDateTime &date)
{
    return getSunTime(Scheduling::AstroEventKind::NauticalDawn, date);
}

QDateTime AstronomicalEventCalculator::getNauticalDusk(const QDateTime &date)
{
    return getSunTime(Scheduling::AstroEventKind::NauticalDusk, date);
}

QDateTime AstronomicalEventCalculator::getSunTime(Scheduling::AstroEventKind kind, const QDateTime &date)
{
    const auto index = static_cast<std::size_t>(kind);
    if (index >= m_sunTimes.size())
        return {};
    refresh(date);
    return m_sunTimes[index];
}

void AstronomicalEventCalculator::refresh(const QDateTime &date)
{
    const QDate day = date.date();
    if (day == m_cachedDate && m_cachedDate.isValid())
        return;
    // The controllers read the table row of the following day for a date;
    // the engine must match them to the minute.
    const Scheduling::SunTimes times = Scheduling::computeSunTimes(m_site, day.addDays(1));
    const QDateTime midnight(day, QTime(0, 0), Qt::UTC);
    using Scheduling::AstroEventKind;
    const auto put = [&](AstroEventKind kind, qint32 seconds) {
        m_sunTimes[static_cast<std::size_t>(kind)] = siteTimeOf(midnight, seconds);
    };
    put(AstroEventKind::NauticalDawn, times.nauticalDawn);
    put(AstroEventKind::CivilDawn, times.civilDawn);
    put(AstroEventKind::Sunrise, times.sunrise);
    put(AstroEventKind::Sunset, times.sunset);
    put(AstroEventKind::CivilDusk, times.civilDusk);
    put(AstroEventKind::NauticalDusk, times.nauticalDusk);
    m_cachedDate = day;
}

QDateTime AstronomicalEventCalculator::toSiteTime(const QDateTime &utc) const
{
    if (!utc.isValid())
        return {};
    if (m_timeZoneRule)
        return m_timeZoneRule->toSiteTime(utc);
    return Scheduling::toWallClock(utc.toLocalTime());
}

QDateTime AstronomicalEventCalculator::fromSiteTime(const QDateTime &siteTime) const
{
    if (!siteTime.isValid())
        return {};
    if (m_timeZoneRule)
        return m_timeZoneRule->toUtc(siteTime);
    return QDateTime(siteTime.date(), siteTime.time(), Qt::LocalTime).toUTC();
}

void AstronomicalEventCalculator::invalidateCache()
{
    m_cachedDate = QDate();
    m_sunTimes.fill(QDateTime());
}

QDateTime AstronomicalEventCalculator::siteTimeOf(const QDateTime &utcMidnight, qint32 seconds) const
{
    if (seconds == Scheduling::noSunTime)
        return {};
    return toSiteTime(utcMidnight.addSecs(seconds));
}

namespace Scheduling {

QDateTime resolveAstroTime(AstronomicalEventCalculator &calculator, const AstroTime &astro, const QDate &date,
                           const QTime &notBefore, int dayOffset)
{
    if (!isEngineDate(date))
        return {};
    const QDateTime bound = notBefore.isValid() ? QDateTime(date, notBefore, Qt::UTC) : QDateTime();
    // The events of successive days advance by about a day each, so the
    // search passes the bound after a day or two, or ends on a day without
    // the event. A few more days cover any offset of the site's clock; the
    // search never runs on past them, nor off the engine's calendar.
    constexpr int searchDays = 4;
    for (int offset = dayOffset; offset <= dayOffset + searchDays; ++offset) {
        const QDate day = date.addDays(offset);
        if (!isEngineDate(day))
            return {};
        const QDateTime sunTime = calculator.getSunTime(astro.kind, QDateTime(day, QTime(12, 0), Qt::UTC));
        if (!sunTime.isValid())
            return {};
        if (!bound.isValid() || sunTime > bound)
            return sunTime.addSecs(astro.offset);
    }
    return {};
}

} // namespace Scheduling
