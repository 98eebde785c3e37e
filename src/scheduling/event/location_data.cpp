#include "scheduling/event/location_data.h"

#include "record_kit/record_base.h"
#include "scheduling/event/wall_clock.h"
#include "talvik_core/archive/stream.h"

#include <QLocale>

ORVELLO_ATTACH_VALUE(GeoCoord)
ORVELLO_ATTACH_VALUE(DaylightSavingRule)
ORVELLO_ATTACH_VALUE(LocationData)
ORVELLO_ATTACH_VALUE(LocaleData)

namespace {

constexpr qint64 secondsPerMinute = 60;
constexpr qint64 secondsPerHour = 3600;

int sundayIfZero(quint8 weekday)
{
    return weekday == 0 ? 7 : weekday;
}

QDateTime startOfDayUtc(const QDate &date)
{
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

// The transition moment in the site's standard time: the rule's clock time
// read in its own frame, then brought into standard time. Before the start of
// daylight saving the wall clock shows standard time; before its end it shows
// daylight time, an hour ahead.
QDateTime transitionInStandardTime(const DaylightSavingRule &rule, int year, qint32 offsetMinutes,
                                   bool wallClockIsDaylight)
{
    const QDate date = rule.getTransitionDate(year);
    if (!date.isValid())
        return {};
    qint64 minutes = rule.minutes;
    switch (rule.timeKind) {
    case DaylightSavingRule::StandardTime: break;
    case DaylightSavingRule::UniversalTime: minutes += offsetMinutes; break;
    default:
        if (wallClockIsDaylight)
            minutes -= 60;
        break;
    }
    return startOfDayUtc(date).addSecs(minutes * secondsPerMinute);
}

} // namespace

// ---- GeoCoord ----

float GeoCoord::toDegrees() const
{
    // Summed in single precision in this order: the sun computation's inputs
    // depend on the rounding.
    float value = float(degrees) + float(minutes) / 60.0f;
    value += float(seconds) / 3600.0f;
    return isNegative() ? -value : value;
}

qint32 GeoCoord::toFixed() const
{
    const qint32 value = qint32(degrees) * 65536 + (qint32(minutes) * 65536) / 60 + (qint32(seconds) * 65536) / 3600;
    return isNegative() ? -value : value;
}

void GeoCoord::read(InStream &in)
{
    in.read(hemisphere).read(degrees).read(minutes).read(seconds);
}

void GeoCoord::write(OutStream &out) const
{
    out.write(hemisphere).write(degrees).write(minutes).write(seconds);
}

// ---- DaylightSavingRule ----

QDate DaylightSavingRule::getTransitionDate(int year) const
{
    const int wantedWeekday = sundayIfZero(weekday);
    if (wantedWeekday > 7)
        return {};
    if (day != 0) {
        QDate date(year, month, day);
        if (!date.isValid())
            return {};
        return date.addDays((wantedWeekday - date.dayOfWeek() + 7) % 7);
    }
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    const QDate last(year, month, first.daysInMonth());
    return last.addDays(-((last.dayOfWeek() - wantedWeekday + 7) % 7));
}

void DaylightSavingRule::read(InStream &in)
{
    in.read(month).read(weekday).read(day).read(timeKind).read(minutes);
}

void DaylightSavingRule::write(OutStream &out) const
{
    out.write(month).write(weekday).write(day).write(timeKind).write(minutes);
}

// ---- SiteTimeZoneRule ----

SiteTimeZoneRule::SiteTimeZoneRule(qint32 offsetMinutes, const DaylightSavingRule &daylightOn,
                                   const DaylightSavingRule &daylightOff)
    : m_offset(offsetMinutes), m_daylightOn(daylightOn), m_daylightOff(daylightOff)
{
}

QDateTime SiteTimeZoneRule::daylightStart(int year) const
{
    return transitionInStandardTime(m_daylightOn, year, m_offset, false);
}

QDateTime SiteTimeZoneRule::daylightEnd(int year) const
{
    return transitionInStandardTime(m_daylightOff, year, m_offset, true);
}

bool SiteTimeZoneRule::isDaylightTime(const QDateTime &standardTime) const
{
    if (!hasDaylightSaving() || !standardTime.isValid())
        return false;
    const int year = standardTime.date().year();
    const QDateTime on = daylightStart(year);
    const QDateTime off = daylightEnd(year);
    if (!on.isValid() || !off.isValid())
        return false;
    if (on < off)
        return on <= standardTime && standardTime < off;
    // A southern period runs across the new year.
    return standardTime < off || standardTime >= on;
}

QDateTime SiteTimeZoneRule::toSiteTime(const QDateTime &utc) const
{
    if (!utc.isValid())
        return {};
    const QDateTime standardTime = utc.toUTC().addSecs(m_offset * secondsPerMinute);
    return isDaylightTime(standardTime) ? standardTime.addSecs(secondsPerHour) : standardTime;
}

QDateTime SiteTimeZoneRule::toUtc(const QDateTime &siteTime) const
{
    if (!siteTime.isValid())
        return {};
    // The wall clock read as standard time falls inside the daylight period
    // exactly for the daylight-time values, apart from the hour skipped at its
    // start (read as daylight time) and the hour repeated at its end (read as
    // standard time).
    const QDateTime wallClock = Scheduling::toWallClock(siteTime);
    const QDateTime utc = wallClock.addSecs(-m_offset * secondsPerMinute);
    return isDaylightTime(wallClock) ? utc.addSecs(-secondsPerHour) : utc;
}

// ---- LocationData ----

std::optional<SiteTimeZoneRule> LocationData::getTimeZoneRule() const
{
    if (!isSet())
        return std::nullopt;
    return SiteTimeZoneRule(gmtOffset, daylightOn, daylightOff);
}

void LocationData::read(InStream &in)
{
    latitude.read(in);
    longitude.read(in);
    in.read(gmtOffset).read(ruleName);
    daylightOn.read(in);
    daylightOff.read(in);
    in.read(dstEnabled);
}

void LocationData::write(OutStream &out) const
{
    latitude.write(out);
    longitude.write(out);
    out.write(gmtOffset).write(ruleName);
    daylightOn.write(out);
    daylightOff.write(out);
    out.write(dstEnabled);
}

// ---- LocaleData ----

LocaleData LocaleData::fromSystemLocale()
{
    const QLocale locale;
    LocaleData data;
    const bool dayFirst = locale.dateFormat(QLocale::ShortFormat).contains(QLatin1String("D/M"), Qt::CaseInsensitive);
    data.dateFormat = dayFirst ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("MM/dd/yyyy");
    data.use12HourClock = locale.timeFormat(QLocale::ShortFormat).contains(QLatin1String("AP"), Qt::CaseInsensitive);
    return data;
}

void LocaleData::read(InStream &in)
{
    in.read(use12HourClock).read(dateFormat);
}

void LocaleData::write(OutStream &out) const
{
    out.write(use12HourClock).write(dateFormat);
}
