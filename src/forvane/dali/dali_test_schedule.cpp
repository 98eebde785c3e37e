/*
 * Works out the next date of a repeating emergency test and stores and compares the schedules
 * behind it. A schedule is a time of day, a kind and a payload whose bytes mean different things
 * for each kind and mode. nextDate() checks the payload, turns the given times into Boost dates
 * and passes them to one search function per kind, which relies on those checks, above all on an
 * interval other than 0. The payload layout is shared by the make functions, nextDate(), read(),
 * write() and the comparison, so a change to it must reach them all.
 */
#include "forvane/dali/dali_test_schedule.h"

#include "talvik_core/archive/stream.h"

#include <boost/date_time/gregorian/gregorian.hpp>

#include <bit>
#include <optional>

namespace Forvane {

ORVELLO_ATTACH_VALUE(DaliTestSchedule)
ORVELLO_ATTACH_VALUE(DaliTestSettings)

namespace {

namespace greg = boost::gregorian;
using Date = greg::date;

// A schedule that cannot be met stops looking this far ahead rather than
// walking the calendar for ever (a day 31 in February only, for instance).
constexpr int searchYears = 400;
// The seven-byte date holds the years 2000 to 2254.
constexpr int firstStorableYear = 2000;
constexpr int lastStorableYear = 2254;

// Boost rejects a month byte above 11 or a day the month lacks.
Date dateOf(const DateTime &value)
{
    // The stored month and day count from 0 and the year from 2000: 24, 1, 28 is 29 February 2024.
    // Boost reports a bad value by an exception, which passes through nextDate() to its caller.
    return Date(greg::greg_year(firstStorableYear + value.year), greg::greg_month(value.month + 1),
                greg::greg_day(value.day + 1));
}

// C++ gives a remainder the sign of the dividend, so -3 % 7 is -3; this gives 4. The divisor must
// be positive.
long positiveModulo(long value, long divisor)
{
    const long remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

// Rounds down where plain division rounds towards zero: -3 by 7 gives (-3 - 4) / 7 = -1, so the
// days before an anchor fall into week -1 and not into week 0.
long floorDivide(long value, long divisor)
{
    return (value - positiveModulo(value, divisor)) / divisor;
}

// 0 Monday .. 6 Sunday, the bit order of the weekly mask.
int weekdayFromMonday(const Date &date)
{
    // Boost numbers Sunday 0 to Saturday 6; adding 6 modulo 7 turns Monday's 1 into 0 and Sunday's
    // 0 into 6.
    return (date.day_of_week().as_number() + 6) % 7;
}

// The stored weekdays 1 Monday .. 7 Sunday; sundayForNone also takes 0 for
// Sunday, as the yearly test by weekday does.
bool hasWeekday(const Date &date, quint8 weekday, bool sundayForNone = false)
{
    if (weekday == 0 && sundayForNone)
        weekday = 7;
    if (weekday < 1 || weekday > 7)
        return false;
    // The modulo maps the stored Sunday, 7, to Boost's 0 and leaves 1 to 6 as they are.
    return date.day_of_week().as_number() == weekday % 7;
}

int lastDayOf(const Date &date)
{
    return date.end_of_month().day();
}

// The day of the month that an ordinal (and weekday) names; none for an
// ordinal above 6 or an unknown weekday.
std::optional<Date> ordinalDate(int year, int month, quint8 ordinal, quint8 weekday)
{
    if (ordinal > DaliTestSchedule::lastOrdinal || weekday > 7)
        return std::nullopt;
    const Date first(year, month, 1);
    // Without a weekday the ordinal is a plain day of the month: 0 and 1 give the first, 2 to 5
    // that day, and the last ordinal the month's end.
    if (weekday == 0) {
        if (ordinal <= 1)
            return first;
        if (ordinal == DaliTestSchedule::lastOrdinal)
            return first.end_of_month();
        return Date(year, month, ordinal);
    }
    const greg::greg_weekday day(weekday % 7);
    if (ordinal == DaliTestSchedule::lastOrdinal)
        return greg::last_day_of_the_week_in_month(day, month).get_date(year);
    // Boost's n-th weekday falls back to the last one when the month has no
    // fifth.
    const auto week = static_cast<greg::nth_day_of_the_week_in_month::week_num>(ordinal <= 1 ? 1 : ordinal);
    return greg::nth_day_of_the_week_in_month(week, day, month).get_date(year);
}

// The first day after today, still in today's month, that passes the test.
template<class Test>
std::optional<Date> laterDayThisMonth(const Date &today, Test &&test)
{
    // Today is left to the caller, which has to look at the time as well. On the last day of the
    // month the loop does not run and the result is empty.
    const int last = lastDayOf(today);
    for (int day = today.day() + 1; day <= last; ++day) {
        const Date date(today.year(), today.month(), day);
        if (test(date))
            return date;
    }
    return std::nullopt;
}

// The dates and times that a search needs, so that the search functions need not deal with the
// stored date format.
struct Moment
{
    Date today;
    Date reference;
    // Minutes since midnight; seconds do not count.
    int nowMinutes = 0;
    int testMinutes = 0;
    // False in the minute of the test itself: at 10:30 a test set for 10:30 (630 < 630) has no
    // time left today.
    bool timeLeftToday() const { return nowMinutes < testMinutes; }
};

// Counts whole days from the reference. With n = 7, reference 1 March and today 10 March, d is 9,
// 9 % 7 is 2 and f is 5, giving 15 March. A reference still ahead of today gives the day n days
// after it.
std::optional<Date> nextEveryNDays(const Moment &at, quint16 n)
{
    const long d = (at.today - at.reference).days();
    if (d < 0)
        return at.reference + greg::days(n);
    long f = d % n == 0 ? 0 : n - d % n;
    // At the test time itself the test still falls on today.
    if (f == 0 && at.testMinutes < at.nowMinutes)
        f = n;
    return at.today + greg::days(f);
}

// Due weeks lie n weeks apart, in step with the reference's week, and start on Monday. Take n = 3,
// reference 3 January 2024 and today 10 January: the anchor is Monday 22 January, today lies 12
// days before it, so h is -2 and l is 2, and the due week starts on 22 January.
std::optional<Date> nextEveryNWeeks(const Moment &at, quint8 n, quint8 mask)
{
    mask &= 0x7F;
    const Date referenceMonday = at.reference - greg::days(weekdayFromMonday(at.reference));
    const Date anchor = referenceMonday + greg::days(n >= 2 ? 7 * n : 0);
    const long h = floorDivide((at.today - anchor).days(), 7);
    long l = positiveModulo(-h, n);
    if (l == 0) {
        const int todayIndex = weekdayFromMonday(at.today);
        if ((mask & (1u << todayIndex)) && at.timeLeftToday())
            return at.today;
        // Later days of this week need no look at the time, since the whole day is still ahead.
        for (int index = todayIndex + 1; index < 7; ++index) {
            if (mask & (1u << index))
                return at.today + greg::days(index - todayIndex);
        }
        // Nothing is left in this due week, so the search moves on by a full interval.
        l = n;
    }
    const Date monday = anchor + greg::days(7 * (h + l));
    // The lowest set bit is the first chosen weekday: mask 0x14 gives 2, a Wednesday. An empty
    // mask is handled apart, as countr_zero would give 32; it stands for Monday.
    return monday + greg::days(mask == 0 ? 0 : std::countr_zero(unsigned(mask)));
}

std::optional<Date> nextEveryNMonths(const Moment &at, quint8 n, quint8 mode, quint8 ordinal, quint8 weekday,
                                     quint32 dayMask)
{
    // Bit 0 of the mask is day 1, bit 30 is day 31.
    const auto inMask = [&](const Date &date) { return (dayMask >> (date.day() - 1)) & 1u; };
    // Counting from the first of the month keeps Boost's month arithmetic away from the month
    // ends, where it adjusts the day.
    Date anchor(at.reference.year(), at.reference.month(), 1);
    if (n >= 2)
        anchor = anchor + greg::months(n);
    const long b = (long(at.today.year()) - anchor.year()) * 12 + (long(at.today.month()) - anchor.month());
    // Months from now to the next due month, 0 when this month is due. With n = 3, a January
    // reference and today in February of that year, the anchor is April, b is -2 and e is 2.
    long e = positiveModulo(-b, n);
    const Date &today = at.today;

    if (e == 0) {
        if (mode == DaliTestSchedule::MonthlyByDays) {
            if (inMask(today) && at.timeLeftToday())
                return today;
            if (auto later = laterDayThisMonth(today, inMask))
                return later;
        } else {
            const std::optional<Date> ordinalDay = ordinalDate(today.year(), today.month(), ordinal, weekday);
            // Ordinal 0 repeats within the month: every day without a weekday, else every such
            // weekday. An empty ordinalDay does not equal any date, so it cannot qualify.
            const bool qualifies =
                (ordinal == 0 && (weekday == 0 || hasWeekday(today, weekday))) || ordinalDay == today;
            if (qualifies && at.timeLeftToday())
                return today;
            // A numbered ordinal names one day of the month, so that day counts only if it is
            // still to come; ordinal 0 may find another day further on.
            if (ordinal != 0) {
                if (ordinalDay && *ordinalDay > today)
                    return ordinalDay;
            } else if (weekday != 0) {
                if (auto later = laterDayThisMonth(today, [&](const Date &date) { return hasWeekday(date, weekday); }))
                    return later;
            } else if (today.day() != lastDayOf(today)) {
                return today + greg::days(1);
            }
        }
        // This month has no day left, so the next candidate is a full interval away.
        e = n;
    }

    const int lastYear = today.year() + searchYears;
    for (Date start = Date(today.year(), today.month(), 1) + greg::months(e); start.year() <= lastYear;
         start = start + greg::months(n)) {
        if (mode == DaliTestSchedule::MonthlyByDays) {
            const int last = lastDayOf(start);
            // Tests just the days the month has. A mask of day 31 alone finds nothing in April,
            // and with n = 1 the loop goes on to May.
            for (int day = 1; day <= last; ++day) {
                if ((dayMask >> (day - 1)) & 1u)
                    return Date(start.year(), start.month(), day);
            }
        } else if (auto day = ordinalDate(start.year(), start.month(), ordinal, weekday)) {
            return day;
        }
    }
    return std::nullopt;
}

std::optional<Date> nextEveryNYears(const Moment &at, quint8 n, quint16 monthMask, quint8 mode, quint8 day,
                                    quint8 ordinal, quint8 weekday)
{
    const auto inMask = [&](int month) { return (monthMask >> (month - 1)) & 1u; };
    // Empty for a day the month lacks, which lets the loops below go on to another month or year:
    // day 29 in February alone waits for a leap year.
    const auto dayOfMonth = [&](int year, int month) -> std::optional<Date> {
        if (mode == DaliTestSchedule::YearlyByWeekday)
            return ordinalDate(year, month, ordinal, weekday);
        const Date first(year, month, 1);
        if (day < 1 || day > lastDayOf(first))
            return std::nullopt;
        return Date(year, month, day);
    };
    const Date &today = at.today;
    const long a = long(today.year()) - at.reference.year();
    long d = 0;
    if (a % n == 0) {
        if (inMask(today.month())) {
            const bool byWeekday = mode == DaliTestSchedule::YearlyByWeekday;
            // By weekday, ordinal 0 accepts each matching weekday of the month, with weekday 0
            // taken as Sunday; by day, the number alone decides.
            const bool qualifies = byWeekday ? (ordinal == 0 && hasWeekday(today, weekday, true)) ||
                                                   ordinalDate(today.year(), today.month(), ordinal, weekday) == today
                                             : today.day() == day;
            if (qualifies && at.timeLeftToday())
                return today;
            if (byWeekday && ordinal != 0) {
                const std::optional<Date> ordinalDay = ordinalDate(today.year(), today.month(), ordinal, weekday);
                if (ordinalDay && *ordinalDay > today)
                    return ordinalDay;
            } else if (byWeekday) {
                if (auto later =
                        laterDayThisMonth(today, [&](const Date &date) { return hasWeekday(date, weekday, true); }))
                    return later;
            } else if (day > today.day() && day <= lastDayOf(today)) {
                return Date(today.year(), today.month(), day);
            }
        }
        // No chosen day is left in the current month, so the later chosen months of this due year
        // follow in calendar order.
        for (int month = today.month() + 1; month <= 12; ++month) {
            if (!inMask(month))
                continue;
            if (auto date = dayOfMonth(today.year(), month))
                return date;
        }
        d = n;
    } else {
        // Years until the next due one: with n = 4, reference 2020 and today in 2022, a is 2 and d
        // is 2, giving 2024.
        d = positiveModulo(-a, n);
    }

    for (long year = today.year() + d; year <= today.year() + searchYears; year += n) {
        for (int month = 1; month <= 12; ++month) {
            if (!inMask(month))
                continue;
            if (auto date = dayOfMonth(int(year), month))
                return date;
        }
    }
    return std::nullopt;
}

} // namespace

DaliTestSchedule::DaliTestSchedule()
{
    // Byte 0 is the interval, or its low byte for the daily kind, and nextDate() refuses an
    // interval of 0.
    m_payload[0] = 1;
    m_payload[4] = 1;
}

quint16 DaliTestSchedule::payloadWord(int position) const
{
    // Low byte first, whatever the machine's own byte order: bytes 0x34, 0x12 give 0x1234.
    return quint16(m_payload[position] | (m_payload[position + 1] << 8));
}

void DaliTestSchedule::setPayloadWord(int position, quint16 value)
{
    m_payload[position] = quint8(value);
    m_payload[position + 1] = quint8(value >> 8);
}

quint32 DaliTestSchedule::payloadLong(int position) const
{
    return quint32(payloadWord(position)) | (quint32(payloadWord(position + 2)) << 16);
}

void DaliTestSchedule::setPayloadLong(int position, quint32 value)
{
    setPayloadWord(position, quint16(value));
    setPayloadWord(position + 2, quint16(value >> 16));
}

// Gives an interval of 1, like the other make functions. Bit 7 is dropped, as the week needs bits
// 0 (Monday) to 6 (Sunday).
DaliTestSchedule::Payload DaliTestSchedule::makeWeekly(quint8 weekdayMask)
{
    Payload payload{};
    payload[0] = 1;
    payload[1] = weekdayMask & 0x7F;
    return payload;
}

DaliTestSchedule::Payload DaliTestSchedule::makeMonthlyByWeekday(quint8 ordinal, quint8 weekday)
{
    Payload payload{};
    payload[0] = 1;
    payload[1] = MonthlyByWeekday;
    payload[4] = ordinal;
    payload[5] = weekday;
    return payload;
}

DaliTestSchedule::Payload DaliTestSchedule::makeMonthlyByDays(quint32 dayMask)
{
    DaliTestSchedule schedule;
    // Clears the constructor's defaults; the temporary schedule serves to reach the setters for
    // multi-byte values.
    schedule.m_payload = {};
    schedule.m_payload[0] = 1;
    schedule.m_payload[1] = MonthlyByDays;
    schedule.setPayloadLong(4, dayMask);
    return schedule.m_payload;
}

DaliTestSchedule::Payload DaliTestSchedule::makeYearlyByDay(quint8 day, quint16 monthMask)
{
    DaliTestSchedule schedule;
    schedule.m_payload = {};
    schedule.m_payload[0] = 1;
    // Bit 0 is January and bit 11 December, so 0x0021 means January and June.
    schedule.setPayloadWord(2, monthMask & 0x0FFF);
    schedule.m_payload[4] = YearlyByDay;
    schedule.m_payload[5] = day;
    return schedule.m_payload;
}

DaliTestSchedule::Payload DaliTestSchedule::makeYearlyByWeekday(quint8 ordinal, quint8 weekday, quint16 monthMask)
{
    DaliTestSchedule schedule;
    schedule.m_payload = {};
    schedule.m_payload[0] = 1;
    schedule.setPayloadWord(2, monthMask & 0x0FFF);
    schedule.m_payload[4] = YearlyByWeekday;
    schedule.m_payload[5] = ordinal;
    schedule.m_payload[6] = weekday;
    return schedule.m_payload;
}

void DaliTestSchedule::setDaily(quint16 n)
{
    m_kind = EveryNDays;
    m_payload = {};
    setPayloadWord(0, n);
}

void DaliTestSchedule::setWeekly(quint8 n, quint8 weekdayMask)
{
    m_kind = EveryNWeeks;
    m_payload = makeWeekly(weekdayMask);
    // Replaces the interval of 1 that makeWeekly() put there.
    m_payload[0] = n;
}

// The payload brings its own interval, so setInterval() has to come after this call to have an
// effect.
void DaliTestSchedule::setMonthly(const Payload &payload)
{
    m_kind = EveryNMonths;
    m_payload = payload;
}

void DaliTestSchedule::setYearly(const Payload &payload)
{
    m_kind = EveryNYears;
    m_payload = payload;
}

// The kind decides the width, so it must be set first. Outside the daily kind just the low byte is
// kept: 300 becomes 44.
void DaliTestSchedule::setInterval(quint16 n)
{
    if (m_kind == EveryNDays)
        setPayloadWord(0, n);
    else
        m_payload[0] = quint8(n);
}

quint16 DaliTestSchedule::interval() const
{
    return m_kind == EveryNDays ? payloadWord(0) : m_payload[0];
}

// Sets just the year, month and day of out, leaving its time alone; when the result is false, out
// is unchanged.
bool DaliTestSchedule::nextDate(const DaliTestSchedule &schedule, const DateTime &now, const DateTime &reference,
                                DateTime &out)
{
    const Moment at{dateOf(now), dateOf(reference), now.hours * 60 + now.minutes,
                    schedule.m_hour * 60 + schedule.m_minute};
    const Payload &p = schedule.m_payload;
    // The search functions divide by the interval and step their loops by it.
    if (schedule.interval() == 0)
        return false;

    std::optional<Date> result;
    switch (schedule.m_kind) {
    case EveryNDays: result = nextEveryNDays(at, schedule.payloadWord(0)); break;
    case EveryNWeeks: result = nextEveryNWeeks(at, p[0], p[1]); break;
    case EveryNMonths: {
        const quint8 mode = p[1];
        const quint32 dayMask = schedule.payloadLong(4);
        // An unknown mode or an empty day mask is refused here, before a search through centuries
        // that could not find a day.
        if (mode > MonthlyByDays || (mode == MonthlyByDays && dayMask == 0) ||
            (mode == MonthlyByWeekday && p[4] > lastOrdinal))
            return false;
        result = nextEveryNMonths(at, p[0], mode, p[4], p[5], dayMask);
        break;
    }
    case EveryNYears: {
        const quint16 monthMask = schedule.payloadWord(2) & 0x0FFF;
        const quint8 mode = p[4];
        if (monthMask == 0 || mode > YearlyByWeekday || (mode == YearlyByWeekday && p[5] > lastOrdinal))
            return false;
        // Byte 5 is passed twice because it is the day in one mode and the ordinal in the other;
        // the mode picks which one is used.
        result = nextEveryNYears(at, p[0], monthMask, mode, p[5], p[5], p[6]);
        break;
    }
    default: return false;
    }
    // The search may run past the years a stored date can hold, so the result is checked before
    // the year is narrowed to a byte.
    if (!result || result->year() < firstStorableYear || result->year() > lastStorableYear)
        return false;
    out.year = quint8(result->year() - firstStorableYear);
    out.month = quint8(result->month() - 1);
    out.day = quint8(result->day() - 1);
    return true;
}

void DaliTestSchedule::read(InStream &in)
{
    m_hour = in.readUInt8();
    m_minute = in.readUInt8();
    m_kind = in.readUInt8();
    // Cleared first, so that bytes the kind does not use hold zero and not the remains of an
    // earlier schedule.
    m_payload = {};
    switch (m_kind) {
    case EveryNDays: setPayloadWord(0, in.readUInt16()); break;
    case EveryNWeeks:
        m_payload[0] = in.readUInt8();
        m_payload[1] = in.readUInt8();
        break;
    case EveryNMonths:
        m_payload[0] = in.readUInt8();
        m_payload[1] = in.readUInt8();
        // The mode read just before decides how many bytes follow: four for a day mask, two for
        // ordinal and weekday, none for another mode.
        if (m_payload[1] == MonthlyByDays) {
            setPayloadLong(4, in.readUInt32());
        } else if (m_payload[1] == MonthlyByWeekday) {
            m_payload[4] = in.readUInt8();
            m_payload[5] = in.readUInt8();
        }
        break;
    case EveryNYears:
        m_payload[0] = in.readUInt8();
        setPayloadWord(2, in.readUInt16());
        m_payload[4] = in.readUInt8();
        if (m_payload[4] == YearlyByWeekday) {
            m_payload[5] = in.readUInt8();
            m_payload[6] = in.readUInt8();
        } else if (m_payload[4] == YearlyByDay) {
            m_payload[5] = in.readUInt8();
        }
        break;
    // An unknown kind has no payload in the stream, and write() likewise adds nothing for it.
    default: break;
    }
}

void DaliTestSchedule::write(OutStream &out) const
{
    out.writeUInt8(m_hour).writeUInt8(m_minute).writeUInt8(m_kind);
    switch (m_kind) {
    case EveryNDays: out.writeUInt16(payloadWord(0)); break;
    case EveryNWeeks: out.writeUInt8(m_payload[0]).writeUInt8(m_payload[1]); break;
    case EveryNMonths:
        out.writeUInt8(m_payload[0]).writeUInt8(m_payload[1]);
        if (m_payload[1] == MonthlyByDays)
            out.writeUInt32(payloadLong(4));
        else if (m_payload[1] == MonthlyByWeekday)
            out.writeUInt8(m_payload[4]).writeUInt8(m_payload[5]);
        break;
    case EveryNYears:
        out.writeUInt8(m_payload[0]).writeUInt16(payloadWord(2)).writeUInt8(m_payload[4]);
        if (m_payload[4] == YearlyByWeekday)
            out.writeUInt8(m_payload[5]).writeUInt8(m_payload[6]);
        else if (m_payload[4] == YearlyByDay)
            out.writeUInt8(m_payload[5]);
        break;
    default: break;
    }
}

// Compares the same bytes that write() stores, so leftovers in unused payload bytes do not make
// two schedules differ.
bool operator==(const DaliTestSchedule &a, const DaliTestSchedule &b)
{
    if (a.m_kind != b.m_kind || a.m_hour != b.m_hour || a.m_minute != b.m_minute)
        return false;
    const DaliTestSchedule::Payload &p = a.m_payload;
    const DaliTestSchedule::Payload &q = b.m_payload;
    switch (a.m_kind) {
    case DaliTestSchedule::EveryNDays: return a.payloadWord(0) == b.payloadWord(0);
    case DaliTestSchedule::EveryNWeeks: return p[0] == q[0] && p[1] == q[1];
    case DaliTestSchedule::EveryNMonths:
        if (p[0] != q[0] || p[1] != q[1])
            return false;
        if (p[1] == DaliTestSchedule::MonthlyByDays)
            return a.payloadLong(4) == b.payloadLong(4);
        if (p[1] == DaliTestSchedule::MonthlyByWeekday)
            return p[4] == q[4] && p[5] == q[5];
        return true;
    case DaliTestSchedule::EveryNYears:
        if (p[0] != q[0] || a.payloadWord(2) != b.payloadWord(2) || p[4] != q[4])
            return false;
        if (p[4] == DaliTestSchedule::YearlyByWeekday)
            return p[5] == q[5] && p[6] == q[6];
        if (p[4] == DaliTestSchedule::YearlyByDay)
            return p[5] == q[5];
        return true;
    default: return true;
    }
}

void DaliTestSettings::setTestSchedule(qint32 which, const DaliTestSchedule &schedule)
{
    // Also keeps the index within the array, as which comes in as a plain number.
    if (which == FunctionTest || which == DurationTest)
        schedules[std::size_t(which)] = schedule;
}

void DaliTestSettings::read(InStream &in)
{
    // Both flags come before both schedules in the stream; write() keeps the same order.
    testFlags[0] = in.readBool();
    testFlags[1] = in.readBool();
    in.read(schedules[0]);
    in.read(schedules[1]);
}

void DaliTestSettings::write(OutStream &out) const
{
    out.writeBool(testFlags[0]).writeBool(testFlags[1]);
    out.write(schedules[0]);
    out.write(schedules[1]);
}

} // namespace Forvane
