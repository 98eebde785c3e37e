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
    return getSunTime(kind, date.date());
}

QDateTime AstronomicalEventCalculator::getSunTime(Scheduling::AstroEventKind kind, const QDate &date)
{
    using Scheduling::AstroEventKind;
    if (static_cast<quint8>(kind) >= static_cast<quint8>(AstroEventKind::None))
        return {};
    refresh(date);
    CachedDay &cached = m_days[m_current];
    if (!cached.placeable)
        return {};
    const auto index = static_cast<std::size_t>(kind);
    const quint8 bit = quint8(1u << index);
    // The site's own rule gives the same wall clock every time; the
    // computer's clock, which stands in without one, may change under us.
    if (m_timeZoneRule && (cached.converted & bit))
        return cached.siteTimes[index];
    const Scheduling::SunTimes &times = cached.times;
    qint32 seconds = Scheduling::noSunTime;
    switch (kind) {
    case AstroEventKind::NauticalDawn: seconds = times.nauticalDawn; break;
    case AstroEventKind::CivilDawn: seconds = times.civilDawn; break;
    case AstroEventKind::Sunrise: seconds = times.sunrise; break;
    case AstroEventKind::Sunset: seconds = times.sunset; break;
    case AstroEventKind::CivilDusk: seconds = times.civilDusk; break;
    case AstroEventKind::NauticalDusk: seconds = times.nauticalDusk; break;
    default: return {};
    }
    QDateTime siteTime = siteTimeOf(cached.midnight, seconds);
    if (m_timeZoneRule) {
        cached.siteTimes[index] = siteTime;
        cached.converted |= bit;
    }
    return siteTime;
}

void AstronomicalEventCalculator::refresh(const QDateTime &date)
{
    refresh(date.date());
}

void AstronomicalEventCalculator::refresh(const QDate &day)
{
    if (day == m_cachedDate && m_cachedDate.isValid())
        return;
    const qint64 julianDay = day.toJulianDay();
    // Consecutive days land in different slots, so an occurrence's start and
    // end days and a search over a few days stay cached together.
    if (m_days.empty())
        m_days.resize(fewDays);
    std::size_t slot = static_cast<std::size_t>(julianDay) % m_days.size();
    if (m_days[slot].filled && m_days[slot].julianDay != julianDay && m_days.size() < manyDays &&
        ++m_replacedDays > replacedDaysBeforeGrowing) {
        m_days.assign(manyDays, CachedDay());
        slot = static_cast<std::size_t>(julianDay) % manyDays;
    }
    CachedDay &cached = m_days[slot];
    m_current = slot;
    m_cachedDate = day.isValid() ? day : QDate();
    if (cached.filled && cached.julianDay == julianDay && day.isValid())
        return;
    const QDateTime midnight(day, QTime(0, 0), Qt::UTC);
    cached.julianDay = julianDay;
    cached.filled = day.isValid();
    cached.converted = 0;
    cached.placeable = day.isValid() && midnight.isValid();
    cached.midnight = cached.placeable ? midnight.toMSecsSinceEpoch() : 0;
    // The controllers read the table row of the following day for a date;
    // the engine must match them to the minute.
    cached.times = cached.placeable ? Scheduling::computeSunTimes(m_site, day.addDays(1)) : Scheduling::SunTimes();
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
    m_current = 0;
    m_days.clear();
    m_replacedDays = 0;
    m_years.fill(DaylightPeriod());
    m_lastPeriod = nullptr;
}

const AstronomicalEventCalculator::DaylightPeriod &AstronomicalEventCalculator::daylightPeriod(int year)
{
    DaylightPeriod &period = m_years[static_cast<std::size_t>(year) % cachedYears];
    if (period.filled && period.year == year)
        return period;
    const QDateTime start = m_timeZoneRule->daylightStart(year);
    const QDateTime end = m_timeZoneRule->daylightEnd(year);
    period = DaylightPeriod{year, true, start.isValid() && end.isValid(), 0, 0, 0, 0};
    period.first = QDateTime(QDate(year, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    period.next = QDateTime(QDate(year + 1, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    if (period.valid) {
        period.start = start.toMSecsSinceEpoch();
        period.end = end.toMSecsSinceEpoch();
    }
    return period;
}

// SiteTimeZoneRule::toSiteTime in milliseconds, with the year's transitions
// computed once: every sun event of a year goes through here.
QDateTime AstronomicalEventCalculator::siteTimeOf(qint64 utcMidnightMSecs, qint32 seconds)
{
    if (seconds == Scheduling::noSunTime)
        return {};
    constexpr qint64 msecsPerSecond = 1000;
    const qint64 utc = utcMidnightMSecs + qint64(seconds) * msecsPerSecond;
    if (!m_timeZoneRule)
        return toSiteTime(QDateTime::fromMSecsSinceEpoch(utc, Qt::UTC));
    const qint64 standard = utc + qint64(m_timeZoneRule->getOffset()) * 60 * msecsPerSecond;
    if (!m_timeZoneRule->hasDaylightSaving())
        return QDateTime::fromMSecsSinceEpoch(standard, Qt::UTC);
    // The events of one date nearly always fall in the year of the last one.
    if (!m_lastPeriod || standard < m_lastPeriod->first || standard >= m_lastPeriod->next) {
        const QDateTime standardTime = QDateTime::fromMSecsSinceEpoch(standard, Qt::UTC);
        m_lastPeriod = &daylightPeriod(standardTime.date().year());
    }
    const DaylightPeriod &period = *m_lastPeriod;
    bool daylight = false;
    if (period.valid) {
        // A southern period runs across the new year.
        daylight = period.start < period.end ? period.start <= standard && standard < period.end
                                             : standard < period.end || standard >= period.start;
    }
    return QDateTime::fromMSecsSinceEpoch(daylight ? standard + 3600 * msecsPerSecond : standard, Qt::UTC);
}

namespace Scheduling {

QDateTime resolveAstroTime(AstronomicalEventCalculator &calculator, const AstroTime &astro, const QDate &date,
                           const QTime &notBefore, int dayOffset)
{
    if (!isEngineDate(date))
        return {};
    // Without a bound the date's own event is the one, as in the search.
    if (!notBefore.isValid() && dayOffset == 0) {
        const QDateTime sunTime = calculator.getSunTime(astro.kind, date);
        return sunTime.isValid() ? sunTime.addSecs(astro.offset) : QDateTime();
    }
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
        const QDateTime sunTime = calculator.getSunTime(astro.kind, day);
        if (!sunTime.isValid())
            return {};
        if (!bound.isValid() || sunTime > bound)
            return sunTime.addSecs(astro.offset);
    }
    return {};
}

} // namespace Scheduling
