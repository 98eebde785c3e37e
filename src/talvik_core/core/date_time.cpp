/*
 * Converts a local date and time between seconds since 1970, the C library's broken-down time, a
 * seven-byte form and display text. Moments come in through localtime_r and go back through
 * mktime, so results depend on the computer's time zone. Arithmetic is done on the seconds and the
 * fields are then rebuilt, while the formatters first check that the fields they need are set. The
 * last function is separate: it words a daylight-saving rule in the user's language.
 */
#include "talvik_core/core/date_time.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <limits>
#include <optional>
#include <locale.h>

namespace {

// A field outside its range is kept unset rather than wrapped into the byte,
// where it would silently name another value (year 2256 would read as 2000).
std::uint8_t fieldOrUnset(int value, int limit, std::uint8_t unset)
{
    if (value < 0 || value >= limit)
        return unset;
    return static_cast<std::uint8_t>(value);
}

std::uint8_t timeFieldOrZero(std::uint8_t value, std::uint8_t limit)
{
    return value < limit ? value : 0;
}

std::optional<std::tm> localBrokenDown(std::int64_t secondsSinceEpoch)
{
    const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return std::nullopt;
    return local;
}

// The date text is a fixed byte-string form with the C locale's (English)
// month abbreviations. Qt sets the C library's locale from the environment,
// so plain strftime would follow the user's language instead.
locale_t cLocale()
{
    // Created once and kept for the life of the process; a null result is kept too, and
    // formatDate() checks for it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace

const std::chrono::system_clock::time_point &DateTime::earliestTimePoint()
{
    static const std::chrono::system_clock::time_point point{std::chrono::seconds(earliestSeconds)};
    return point;
}

const std::chrono::system_clock::time_point &DateTime::latestTimePoint()
{
    static const std::chrono::system_clock::time_point point{std::chrono::seconds(latestSeconds)};
    return point;
}

DateTime DateTime::fromTimePoint(std::chrono::system_clock::time_point point)
{
    const auto sinceEpoch = std::chrono::floor<std::chrono::seconds>(point.time_since_epoch());
    const std::int64_t seconds = sinceEpoch.count();
    // The fraction is dropped first, so any moment within the last second is still accepted. The
    // limits are UTC moments but the fields are local: west of Greenwich the first hours of the
    // range fall in 1999 and come out with the year unset.
    if (seconds < earliestSeconds || seconds > latestSeconds)
        return {};
    return fromSeconds(seconds);
}

DateTime DateTime::fromSeconds(std::int64_t secondsSinceEpoch)
{
    const auto local = localBrokenDown(secondsSinceEpoch);
    if (!local)
        return {};
    return fromTm(*local);
}

DateTime DateTime::fromTm(const std::tm &local)
{
    DateTime value;
    // A leap second (tm_sec 60) is outside the limit and leaves the seconds unset. hasTime() is
    // then false, while toSeconds() counts the field as zero.
    value.seconds = fieldOrUnset(local.tm_sec, 60, unsetField);
    value.minutes = fieldOrUnset(local.tm_min, 60, unsetField);
    value.hours = fieldOrUnset(local.tm_hour, 24, unsetField);
    value.weekday = fieldOrUnset(local.tm_wday, 7, unsetWeekday);
    value.day = fieldOrUnset(local.tm_mday - 1, 31, unsetField);
    value.month = fieldOrUnset(local.tm_mon, 12, unsetField);
    // tm_year counts from 1900, so 2024 arrives as 124 and is stored as 24. The limit of 255 makes
    // 254 the last real year, because 255 means unset; 1999 gives -1 and is unset as well.
    value.year = fieldOrUnset(local.tm_year - 100, 255, unsetField);
    return value;
}

// Copies the bytes without checking them, so out-of-range values survive a round trip through
// bytes(). The has...() tests and isValid() are what reject them later. The order must stay the
// same as in bytes().
DateTime DateTime::fromBytes(const std::array<std::uint8_t, byteCount> &bytes)
{
    DateTime value;
    value.seconds = bytes[0];
    value.minutes = bytes[1];
    value.hours = bytes[2];
    value.weekday = bytes[3];
    value.day = bytes[4];
    value.month = bytes[5];
    value.year = bytes[6];
    return value;
}

std::array<std::uint8_t, DateTime::byteCount> DateTime::bytes() const
{
    return {seconds, minutes, hours, weekday, day, month, year};
}

std::int64_t DateTime::toSeconds() const
{
    // Unset bytes handed to mktime would be normalised into days or years
    // later; without a date there is no moment at all.
    if (!hasDate())
        return -1;
    std::tm local{};
    local.tm_sec = timeFieldOrZero(seconds, 60);
    local.tm_min = timeFieldOrZero(minutes, 60);
    local.tm_hour = timeFieldOrZero(hours, 24);
    // hasDate() checks each field by itself, so a day the month lacks gets this far. mktime
    // carries it over: 31 February becomes 2 or 3 March.
    local.tm_mday = day + 1;
    local.tm_mon = month;
    local.tm_year = year + 100;
    // A negative value makes mktime work out daylight saving for the date. The zero left by the
    // initialiser would claim standard time and put summer times an hour off.
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

QDateTime DateTime::toQDateTime() const
{
    // The weekday must be set too, although it is not passed on: QDateTime derives its own from
    // the date.
    if (!isValid())
        return {};
    return QDateTime(QDate(year + 2000, month + 1, day + 1), QTime(hours, minutes, seconds, 0), Qt::LocalTime);
}

void DateTime::addMinutes(int delta)
{
    // Without a date toSeconds() gives -1, and adding to that would produce fields from around
    // 1970. Otherwise the sum is in elapsed time, so a step across a daylight-saving change can
    // move the clock reading by an hour more or less than delta. The weekday is worked out anew.
    if (!hasDate()) {
        *this = DateTime();
        return;
    }
    *this = fromSeconds(toSeconds() + std::int64_t(60) * delta);
}

std::int32_t DateTime::secondsTo(const DateTime &other) const
{
    // The range spans 254 years, more than 32 bits of seconds hold; a
    // difference that does not fit keeps its sign.
    const std::int64_t difference = other.toSeconds() - toSeconds();
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    // For example, 100 years are about 3.16 thousand million seconds and come back as 2147483647.
    return static_cast<std::int32_t>(std::clamp(difference, low, high));
}

QByteArray formatTimeOfDay(const DateTime &value, bool withSeconds)
{
    if (!value.hasTime())
        return {};
    char text[16];
    if (withSeconds)
        std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", value.hours, value.minutes, value.seconds);
    else
        std::snprintf(text, sizeof text, "%.2d:%.2d", value.hours, value.minutes);
    return QByteArray(text);
}

QByteArray formatDate(const DateTime &value)
{
    if (!value.hasDate())
        return {};
    std::tm date{};
    date.tm_mday = value.day + 1;
    date.tm_mon = value.month;
    date.tm_year = value.year + 100;
    char text[64];
    const locale_t locale = cLocale();
    // strftime_l keeps the month names English whatever the process locale is. If the C locale
    // could not be created, the plain call still gives a date, with month names from the current
    // locale.
    const std::size_t length = locale ? strftime_l(text, sizeof text, "%d %b %Y", &date, locale)
                                      : std::strftime(text, sizeof text, "%d %b %Y", &date);
    return QByteArray(text, static_cast<qsizetype>(length));
}

int localUtcOffsetAt(std::int64_t secondsSinceEpoch)
{
    const auto local = localBrokenDown(secondsSinceEpoch);
    if (!local)
        return 0;
    // Includes daylight saving in force at that moment, so a zone one hour east gives 3600 in
    // winter and 7200 in summer. A failed conversion returns 0, the same as UTC.
    return static_cast<int>(local->tm_gmtoff);
}

QString describeDstRule(const DstRuleFields &rule)
{
    if (rule.month == 0)
        return {};

    const QLocale locale = QLocale::system();
    // The locale counts Monday 1 ... Sunday 7.
    const int localeWeekday = rule.weekday == 0 ? 7 : rule.weekday;
    const QString weekdayText = locale.dayName(localeWeekday, QLocale::LongFormat);
    const QString monthText = locale.monthName(rule.month, QLocale::LongFormat);
    // Both parts are padded to two digits: 120 minutes become "02:00".
    const QString timeText = QStringLiteral("%1:%2")
                                 .arg(rule.minutes / 60, 2, 10, QLatin1Char('0'))
                                 .arg(rule.minutes % 60, 2, 10, QLatin1Char('0'));

    QString text;
    if (rule.dayOfMonth != 0) {
        // Passing the texts to a single arg() call fills the places in one pass, so a percent sign
        // inside a locale's name is not taken for another place marker.
        text = QCoreApplication::translate("QObject", "First %1 on or after %2 %3 at %4")
                   .arg(weekdayText, monthText, QString::number(rule.dayOfMonth), timeText);
    } else {
        text = QCoreApplication::translate("QObject", "Last %1 of %2 at %3").arg(weekdayText, monthText, timeText);
    }

    // Any other reference value adds no suffix and leaves the time unqualified.
    if (rule.timeReference == 1)
        text += QCoreApplication::translate("QObject", " Local Standard Time");
    else if (rule.timeReference == 2)
        text += QStringLiteral(" UTC");
    return text;
}
