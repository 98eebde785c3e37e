#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <chrono>
#include <compare>
#include <cstdint>
#include <ctime>

// A local date and time in seven bytes, as the controllers and the stored
// records keep it. Each field can be unset on its own. It is always read as
// the computer's local time.
class DateTime
{
public:
    static constexpr std::uint8_t unsetField = 255;
    static constexpr std::uint8_t unsetWeekday = 7;
    static constexpr int byteCount = 7;

    // 2000-01-01 00:00:00 UTC and 2254-01-01 23:59:59 UTC.
    static constexpr std::int64_t earliestSeconds = 946684800;
    static constexpr std::int64_t latestSeconds = 8962271999;
    static const std::chrono::system_clock::time_point &earliestTimePoint();
    static const std::chrono::system_clock::time_point &latestTimePoint();

    // Byte order of the stream form.
    std::uint8_t seconds = unsetField; // 0-59
    std::uint8_t minutes = unsetField; // 0-59
    std::uint8_t hours = unsetField; // 0-23
    std::uint8_t weekday = unsetWeekday; // 0 Sunday - 6 Saturday
    std::uint8_t day = unsetField; // day of month minus 1, 0-30
    std::uint8_t month = unsetField; // 0-11
    std::uint8_t year = unsetField; // year minus 2000, 0-254

    static DateTime fromTimePoint(std::chrono::system_clock::time_point point);
    static DateTime fromSeconds(std::int64_t secondsSinceEpoch);
    static DateTime fromTm(const std::tm &local);
    static DateTime fromBytes(const std::array<std::uint8_t, byteCount> &bytes);
    std::array<std::uint8_t, byteCount> bytes() const;

    // Seconds since 1970 of the fields read as local time, the system
    // deciding daylight saving; the weekday is ignored. An unset time of day
    // counts as midnight; without a date the result is -1.
    std::int64_t toSeconds() const;
    QDateTime toQDateTime() const;
    void addMinutes(int minutes);
    std::int32_t secondsTo(const DateTime &other) const;

    bool isValid() const { return hasDate() && hasTime() && weekday < unsetWeekday; }
    bool hasDate() const { return day < 31 && month < 12 && year < unsetField; }
    bool hasTime() const { return seconds < 60 && minutes < 60 && hours < 24; }
    bool isSameDate(const DateTime &other) const
    {
        return year == other.year && month == other.month && day == other.day;
    }

    // The weekday follows from the date and takes no part in comparisons. An
    // unset field (255) orders after every set value.
    friend bool operator==(const DateTime &a, const DateTime &b) { return a.orderKey() == b.orderKey(); }
    friend std::strong_ordering operator<=>(const DateTime &a, const DateTime &b)
    {
        return a.orderKey() <=> b.orderKey();
    }

private:
    std::array<std::uint8_t, 6> orderKey() const { return {year, month, day, hours, minutes, seconds}; }
};

// "hh:mm:ss" or "hh:mm" when the time of day is set; else empty.
QByteArray formatTimeOfDay(const DateTime &value, bool withSeconds);
// "dd Mon yyyy" with the English month abbreviations when the date is set;
// else empty.
QByteArray formatDate(const DateTime &value);
// Offset of local time from UTC at that moment, in seconds (east positive).
int localUtcOffsetAt(std::int64_t secondsSinceEpoch);

// The fields of a site's daylight-saving transition as the location records
// store them.
struct DstRuleFields
{
    std::uint8_t month = 0; // 1 January ... 12 December; 0 no rule
    std::uint8_t weekday = 0; // 0 Sunday ... 6 Saturday (7 also Sunday)
    std::uint8_t dayOfMonth = 0; // 0 the last such weekday, else the first on or after
    std::uint8_t timeReference = 0; // 1 local standard time, 2 UTC
    std::uint16_t minutes = 0; // time of day after midnight
};

// The display text of a daylight-saving transition, e.g.
// "First Sunday on or after March 8 at 02:00 UTC"; empty without a month.
QString describeDstRule(const DstRuleFields &rule);
