#pragma once

#include "scheduling/event/astro_time.h"
#include "scheduling/event/location_data.h"
#include "scheduling/event/sun_times.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QTime>

#include <array>
#include <optional>

// The sun events of one site as the site's wall-clock time (a QDateTime whose
// time zone is UTC holding the site's clock). It keeps the events of the
// dates asked lately (a calendar page's, an occurrence's start and end
// dates, the days a search looks at) and the daylight-saving transitions of
// the last years, so asking again computes nothing. Owned by one model, view
// or command and never shared between threads.
class AstronomicalEventCalculator : public QObject
{
    Q_OBJECT

public:
    AstronomicalEventCalculator();
    ~AstronomicalEventCalculator() override;

    // Position and time-zone rule of the site; an unset location gives no
    // events and no rule.
    void setLocation(const LocationData &location);
    // Position only; the time-zone rule stays.
    void setCoordinates(const GeoCoord &latitude, const GeoCoord &longitude);
    void setTimeZoneRule(const SiteTimeZoneRule &rule);
    void clearTimeZoneRule();
    // Back to no site: no events and no rule.
    void clearLocation();

    const Scheduling::SunSite &getSite() const { return m_site; }
    const std::optional<SiteTimeZoneRule> &getTimeZoneRule() const { return m_timeZoneRule; }

    // The event on the date of the given date-time; invalid when the sun does
    // not reach that height that day or no site is set.
    QDateTime getSunrise(const QDateTime &date);
    QDateTime getSunset(const QDateTime &date);
    QDateTime getCivilDawn(const QDateTime &date);
    QDateTime getCivilDusk(const QDateTime &date);
    QDateTime getNauticalDawn(const QDateTime &date);
    QDateTime getNauticalDusk(const QDateTime &date);
    // The event of a kind; invalid for None and unknown kinds.
    QDateTime getSunTime(Scheduling::AstroEventKind kind, const QDateTime &date);
    QDateTime getSunTime(Scheduling::AstroEventKind kind, const QDate &date);

    // Computes the events of the given date unless they are cached.
    void refresh(const QDateTime &date);
    void refresh(const QDate &day);
    // The date whose events are cached; invalid when none.
    QDate getCachedDate() const { return m_cachedDate; }

    // A UTC instant as the site's wall clock, and back. Without a rule the
    // computer's local clock stands in for the site's.
    QDateTime toSiteTime(const QDateTime &utc) const;
    QDateTime fromSiteTime(const QDateTime &siteTime) const;

private:
    // The events of one date as computed, in seconds from its midnight
    // (UTC, in milliseconds since the epoch); each asked event is then
    // brought to the site's clock on its own.
    struct CachedDay
    {
        qint64 julianDay = 0;
        bool filled = false;
        bool placeable = false;
        qint64 midnight = 0;
        Scheduling::SunTimes times;
    };
    // The daylight-saving period of one year in the site's standard time, in
    // milliseconds since the epoch.
    struct DaylightPeriod
    {
        int year = 0;
        bool filled = false;
        bool valid = false;
        qint64 start = 0;
        qint64 end = 0;
        // The year itself: [first, next) in milliseconds.
        qint64 first = 0;
        qint64 next = 0;
    };
    // A calendar page's dates and the days around them: an expansion asks
    // for them event after event, and a smaller cache computes every date
    // again for each event at sunset.
    static constexpr std::size_t cachedDays = 64;
    static constexpr std::size_t cachedYears = 4;

    void invalidateCache();
    QDateTime siteTimeOf(qint64 utcMidnightMSecs, qint32 seconds);
    const DaylightPeriod &daylightPeriod(int year);

    Scheduling::SunSite m_site;
    std::array<CachedDay, cachedDays> m_days;
    std::size_t m_current = 0;
    std::array<DaylightPeriod, cachedYears> m_years;
    const DaylightPeriod *m_lastPeriod = nullptr;
    QDate m_cachedDate;
    std::optional<SiteTimeZoneRule> m_timeZoneRule;
};

namespace Scheduling {

// The astronomical time on a date as site wall-clock time: the sun event plus
// the offset. With a valid notBefore, the first such event later than that
// time of the date (an event exactly at it moves to the next day); the bound
// is compared before the offset is added. Invalid when the event does not
// happen on the day it falls to.
QDateTime resolveAstroTime(AstronomicalEventCalculator &calculator, const AstroTime &astro, const QDate &date,
                           const QTime &notBefore = QTime(), int dayOffset = 0);

} // namespace Scheduling
