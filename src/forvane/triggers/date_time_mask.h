#pragma once

#include "record_kit/record_base.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <bitset>
#include <cstddef>
#include <optional>

class DateTime;

namespace Forvane {

// The calendar instants at which a trigger may fire or a condition holds: for
// each unit, from the second to the year, the set of values allowed. A time
// matches when every one of its seven values is allowed.
//
// Weekday index 0 is Sunday, as everywhere else in the calendar (DateTime,
// the days-of-week tags, the mask texts of the project model); Monday to
// Friday are indexes 1 to 5.
class DateTimeMask : public StoredValue<TypeCode::DateTimeMask>
{
public:
    using Seconds = std::bitset<60>;
    using Minutes = std::bitset<60>;
    using Hours = std::bitset<24>;
    using Weekdays = std::bitset<7>;
    // Bit i: day of the month i + 1.
    using Days = std::bitset<31>;
    // Bit i: month i + 1.
    using Months = std::bitset<12>;
    // Bit i: year 2000 + i.
    using Years = std::bitset<100>;

    // Seven bytes of a time as indexes into the sets: second, minute, hour,
    // weekday (0 Sunday), day of the month minus 1, month minus 1, year minus
    // 2000; the order of DateTime::bytes().
    using TimeIndexes = std::array<quint8, 7>;
    // Seven bytes of a date and time as the trigger records keep them:
    // second, minute, hour, weekday, day of the month 1 to 31 (0 any day),
    // month 1 to 12 (0 any month), year minus 2000.
    using DateRecord = std::array<quint8, 7>;

    static constexpr int everyWeekday = 7;
    static constexpr int anyYear = 1999;
    static constexpr int firstYear = 2000;
    static constexpr quint8 mondayToFriday = 0x3E;

    // Raw bytes, no length prefix, bit i in byte i / 8 at bit i % 8; the
    // spare high bits of each set's last byte are written as 0 and ignored
    // on reading.
    void read(InStream &in);
    void write(OutStream &out) const;

    void clear();
    // No set is empty.
    bool isComplete() const;

    // The value that stands for every value (-1 for all; 7 for weekdays; 0
    // for day and month; 1999 for the year) sets every bit when on and
    // clears every bit when off. Any other value sets or clears its one bit,
    // after clearing the whole set when exclusive. A value outside the
    // unit's range throws std::out_of_range and changes nothing.
    void setSecond(int second, bool on, bool exclusive);
    void setMinute(int minute, bool on, bool exclusive);
    void setHour(int hour, bool on, bool exclusive);
    void setWeekday(int weekday, bool on, bool exclusive);
    void setDay(int day, bool on, bool exclusive);
    void setMonth(int month, bool on, bool exclusive);
    void setYear(int year, bool on, bool exclusive);

    // Each set becomes the one value given, or full for the value that
    // stands for every value.
    void setDate(int year, int month, int day);
    void setTime(int hour, int minute, int second);
    // Years, months and days from the record (a month or day of 0 allows
    // all); then hours, minutes and seconds.
    void setDateFrom(const DateRecord &record);
    void setTimeFrom(const DateRecord &record);

    void setWeekdaysMondayToFriday();
    bool isMondayToFriday() const;
    bool allowsWeekday(int weekday) const { return weekday >= 0 && weekday < 7 && m_weekdays.test(weekday); }

    // Every unit of the time allowed. An index outside its set throws
    // std::out_of_range.
    bool matches(const TimeIndexes &time) const;
    bool matches(const DateTime &time) const;
    // Whether the time lies before the mask's next allowed instant within the
    // first unit, from the year down, that the time does not satisfy.
    // Weekdays count only when every day of the month is allowed.
    bool isBeforeStart(const TimeIndexes &time) const;

    // "(years - months - days - weekdays - hours - minutes - seconds)", each
    // set as "*" (full), "?" (empty) or runs such as "2020-2022,2025".
    QString toString() const;

    // One plus the lowest allowed hour (1 to 24); none when no hour is.
    std::optional<int> firstHour() const
    {
        for (int hour = 0; hour < int(m_hours.size()); ++hour) {
            if (m_hours.test(std::size_t(hour)))
                return hour + 1;
        }
        return std::nullopt;
    }

    const Seconds &getSeconds() const { return m_seconds; }
    const Minutes &getMinutes() const { return m_minutes; }
    const Hours &getHours() const { return m_hours; }
    const Weekdays &getWeekdays() const { return m_weekdays; }
    const Days &getDays() const { return m_days; }
    const Months &getMonths() const { return m_months; }
    const Years &getYears() const { return m_years; }
    void setSeconds(const Seconds &seconds) { m_seconds = seconds; }
    void setMinutes(const Minutes &minutes) { m_minutes = minutes; }
    void setHours(const Hours &hours) { m_hours = hours; }
    void setWeekdays(const Weekdays &weekdays) { m_weekdays = weekdays; }
    void setDays(const Days &days) { m_days = days; }
    void setMonths(const Months &months) { m_months = months; }
    void setYears(const Years &years) { m_years = years; }

    friend bool operator==(const DateTimeMask &, const DateTimeMask &) = default;

private:
    Seconds m_seconds;
    Minutes m_minutes;
    Hours m_hours;
    Weekdays m_weekdays;
    Days m_days;
    Months m_months;
    Years m_years;
};

// The mask's general text, as the project model's texts name it.
inline QString dateTimeMaskText(const DateTimeMask &mask)
{
    return mask.toString();
}

} // namespace Forvane
