#include "scheduling/event/astronomical_event_calculator.h"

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
    refresh(date);
    return m_sunrise;
}

QDateTime AstronomicalEventCalculator::getSunset(const QDateTime &date)
{
    refresh(date);
    return m_sunset;
}

QDateTime AstronomicalEventCalculator::getCivilDawn(const QDateTime &date)
{
    refresh(date);
    return m_civilDawn;
}

QDateTime AstronomicalEventCalculator::getCivilDusk(const QDateTime &date)
{
    refresh(date);
    return m_civilDusk;
}

QDateTime AstronomicalEventCalculator::getNauticalDawn(const QDateTime &date)
{
    refresh(date);
    return m_nauticalDawn;
}

QDateTime AstronomicalEventCalculator::getNauticalDusk(const QDateTime &date)
{
    refresh(date);
    return m_nauticalDusk;
}

QDateTime AstronomicalEventCalculator::getSunTime(Scheduling::AstroEventKind kind, const QDateTime &date)
{
    using Scheduling::AstroEventKind;
    switch (kind) {
    case AstroEventKind::NauticalDawn:
        return getNauticalDawn(date);
    case AstroEventKind::CivilDawn:
        return getCivilDawn(date);
    case AstroEventKind::Sunrise:
        return getSunrise(date);
    case AstroEventKind::Sunset:
        return getSunset(date);
    case AstroEventKind::CivilDusk:
        return getCivilDusk(date);
    case AstroEventKind::NauticalDusk:
        return getNauticalDusk(date);
    case AstroEventKind::None:
        break;
    }
    return {};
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
    m_sunrise = siteTimeOf(midnight, times.sunrise);
    m_sunset = siteTimeOf(midnight, times.sunset);
    m_civilDawn = siteTimeOf(midnight, times.civilDawn);
    m_civilDusk = siteTimeOf(midnight, times.civilDusk);
    m_nauticalDawn = siteTimeOf(midnight, times.nauticalDawn);
    m_nauticalDusk = siteTimeOf(midnight, times.nauticalDusk);
    m_cachedDate = day;
}

QDateTime AstronomicalEventCalculator::toSiteTime(const QDateTime &utc) const
{
    if (!utc.isValid())
        return {};
    if (m_timeZoneRule)
        return m_timeZoneRule->toSiteTime(utc);
    // Relabelled as UTC so that the value stays in the engine's wall-clock
    // frame, where times compare without conversion.
    const QDateTime local = utc.toLocalTime();
    return QDateTime(local.date(), local.time(), Qt::UTC);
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
    m_sunrise = m_sunset = m_civilDawn = m_civilDusk = m_nauticalDawn = m_nauticalDusk = QDateTime();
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
    if (!date.isValid())
        return {};
    const QDateTime bound = notBefore.isValid() ? QDateTime(date, notBefore, Qt::UTC) : QDateTime();
    // The events of successive days advance by about a day each, so the
    // search passes the bound after a day or two, or ends on a day without
    // the event.
    for (int offset = dayOffset;; ++offset) {
        const QDateTime sunTime =
            calculator.getSunTime(astro.kind, QDateTime(date.addDays(offset), QTime(12, 0), Qt::UTC));
        if (!sunTime.isValid())
            return {};
        if (!bound.isValid() || sunTime > bound)
            return sunTime.addSecs(astro.offset);
    }
}

} // namespace Scheduling
