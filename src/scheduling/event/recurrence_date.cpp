/*
 * Converts calendar dates to weekday, ordinal and month bit masks and back to days, indexes and
 * display names. The predicates turn a date into masks and intersect them with the masks of a
 * rule, so an invalid date, whose masks are 0, matches nothing. In the other direction
 * getMatchingDaysOfMonth splits its masks into single bits and lets getNthWeekdayOfMonth place
 * each pair in the month. The functions share no state and can be called in any order.
 */
#include "scheduling/event/recurrence_date.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <bit>

namespace Scheduling {

namespace {

constexpr int lastOrdinalNumber = 4;

// Needs a valid date: an invalid one has day 0 and month length 0, and 0 > -7 would count as the
// last week. In a 30-day month days 24 to 30 pass.
bool isInLastWeekOfMonth(const QDate &date)
{
    return date.day() > date.daysInMonth() - 7;
}

// For an empty mask this gives 32, which is no usable bit number, so callers rule out 0 first.
int lowestBit(quint32 mask)
{
    return std::countr_zero(mask);
}

} // namespace

quint8 getWeekdayMask(const QDate &date)
{
    // The weekday of an invalid date is 0, which would make the shift count -1.
    if (!date.isValid())
        return 0;
    return static_cast<quint8>(1u << (date.dayOfWeek() - 1));
}

quint8 getOrdinalMask(const QDate &date)
{
    if (!date.isValid())
        return 0;
    quint8 mask = 0;
    // Zero-based week: day 7 gives 0, day 8 gives 1, day 29 gives 4 and so gets no bit from First
    // to Fourth.
    const int week = (date.day() - 1) / 7;
    if (week < lastOrdinalNumber)
        mask |= static_cast<quint8>(1u << week);
    // Tested separately because a day can be both Fourth and Last: day 25 of a 30-day month gives
    // 0x08 | 0x10 = 0x18.
    if (isInLastWeekOfMonth(date))
        mask |= ordinalLast;
    return mask;
}

quint16 getMonthMask(const QDate &date)
{
    if (!date.isValid())
        return 0;
    return static_cast<quint16>(1u << (date.month() - 1));
}

quint8 dayIndexToMask(int index)
{
    // Sunday comes first in the index but last in the mask, so it can't use the shift below.
    if (index == 0)
        return 0x40;
    if (index >= 1 && index <= 6)
        return static_cast<quint8>(1u << (index - 1));
    if (index == 7)
        return everyWeekday;
    return 0;
}

int maskToDayIndex(quint32 mask)
{
    // Without this case the 32 from lowestBit would come out as (32 + 1) % 7 = 5, a real weekday.
    if (mask == 0)
        return 7;
    // Bit 6 (Sunday) wraps to 0, while bit 0 (Monday) gives 1. With several bits set the lowest
    // one decides.
    return (lowestBit(mask) + 1) % 7;
}

// The result follows bit order, so Sunday comes after the other days: mask 0x41 gives 1, 0.
QList<int> maskToDayIndexes(quint32 mask)
{
    QList<int> indexes;
    for (int bit = 0; bit < 32; ++bit) {
        if (mask & (1u << bit))
            indexes.append((bit + 1) % 7);
    }
    return indexes;
}

int maskToNumber(quint32 mask)
{
    return mask == 0 ? 0 : 32 - std::countl_zero(mask);
}

int maskToIndex(quint32 mask)
{
    return maskToNumber(mask) - 1;
}

std::optional<int> daysBetweenWeekdays(quint8 a, quint8 b)
{
    if (a == 0 || b == 0)
        return std::nullopt;
    // Adding 7 keeps the remainder from going negative. From Saturday (bit 5) to Tuesday (bit 1)
    // this is (1 - 5 + 7) % 7 = 3.
    const int days = (lowestBit(b) - lowestBit(a) + 7) % 7;
    return days == 0 ? 7 : days;
}

std::optional<int> getNthWeekdayOfMonth(quint8 ordinalMask, quint8 weekdayMask, int year, int month)
{
    // Unused high bits are dropped first, so that a mask holding nothing else counts as empty.
    const quint8 ordinals = ordinalMask & 0x1F;
    const quint8 weekdays = weekdayMask & everyWeekday;
    const QDate first(year, month, 1);
    if (ordinals == 0 || weekdays == 0 || !first.isValid())
        return std::nullopt;
    const int isoWeekday = lowestBit(weekdays) + 1;
    // The first day of the month with the wanted weekday, 1 to 7. March 2024 starts on a Friday
    // (5), so for Monday this is 1 + (1 - 5 + 7) % 7 = 4.
    const int firstMatch = 1 + (isoWeekday - first.dayOfWeek() + 7) % 7;
    const int day = firstMatch + 7 * lowestBit(ordinals);
    // First to Fourth reach day 28 at most and always fit; the step back concerns Last, which aims
    // at a fifth week. Last Monday of March 2024 is 4 + 28 = 32, beyond 31, so 25.
    return day > first.daysInMonth() ? day - 7 : day;
}

QList<int> getMatchingDaysOfMonth(quint8 weekdayMask, quint8 ordinalMask, int monthIndex, int year)
{
    QList<int> days;
    for (int ordinal = 0; ordinal <= lastOrdinalNumber; ++ordinal) {
        if (!(ordinalMask & (1u << ordinal)))
            continue;
        for (int weekday = 0; weekday < 7; ++weekday) {
            if (!(weekdayMask & (1u << weekday)))
                continue;
            // The callee takes the masks in the opposite order and counts months from 1.
            const auto day = getNthWeekdayOfMonth(quint8(1u << ordinal), quint8(1u << weekday), year, monthIndex + 1);
            // Fourth and Last can name the same day, for example when a weekday occurs four times
            // in the month.
            if (day && !days.contains(*day))
                days.append(*day);
        }
    }
    std::sort(days.begin(), days.end());
    return days;
}

QString getDayName(quint32 mask)
{
    // Bit number plus 1 is the numbering QLocale uses, 1 for Monday to 7 for Sunday. If several
    // bits are set, the highest one is named.
    const int number = maskToNumber(mask);
    if (number == 0)
        return {};
    return QLocale().dayName(number, QLocale::LongFormat);
}

QString getMonthName(quint32 mask, QLocale::FormatType format)
{
    const int number = maskToNumber(mask);
    if (number == 0)
        return {};
    return QLocale().monthName(number, format);
}

QString getOrdinalName(quint32 ordinalBit)
{
    static constexpr std::array<const char *, 5> names = {
        QT_TRANSLATE_NOOP("Scheduling", "First"), QT_TRANSLATE_NOOP("Scheduling", "Second"),
        QT_TRANSLATE_NOOP("Scheduling", "Third"), QT_TRANSLATE_NOOP("Scheduling", "Fourth"),
        QT_TRANSLATE_NOOP("Scheduling", "Last"),
    };
    // Also refuses 0, which has no single bit. The upper bound keeps the bit number within the
    // five names.
    if (!std::has_single_bit(ordinalBit) || ordinalBit > ordinalLast)
        return {};
    return QCoreApplication::translate("Scheduling", names[std::size_t(lowestBit(ordinalBit))]);
}

QString getRecurrenceTypeName(RecurrenceType type)
{
    static constexpr std::array<const char *, recurrenceTypeCount> names = {
        QT_TRANSLATE_NOOP("Scheduling", "Once"),
        QT_TRANSLATE_NOOP("Scheduling", "Daily"),
        QT_TRANSLATE_NOOP("Scheduling", "Weekly"),
        QT_TRANSLATE_NOOP("Scheduling", "Monthly (by day)"),
        QT_TRANSLATE_NOOP("Scheduling", "Monthly (by date)"),
        QT_TRANSLATE_NOOP("Scheduling", "Yearly"),
        QT_TRANSLATE_NOOP("Scheduling", "Yearly (by date)"),
        QT_TRANSLATE_NOOP("Scheduling", "Yearly (by day)"),
    };
    const auto index = static_cast<std::size_t>(type);
    // Kinds read from files can lie outside the enumerators, so the index is checked before the
    // table is used.
    if (index >= names.size())
        return {};
    return QCoreApplication::translate("Scheduling", names[index]);
}

bool isWeekdayInMask(const QDate &date, quint8 weekdayMask)
{
    return (getWeekdayMask(date) & weekdayMask) != 0;
}

bool matchesMonthlyDay(const QDate &date, quint8 weekdayMask, quint8 ordinalMask)
{
    return isWeekdayInMask(date, weekdayMask) && (getOrdinalMask(date) & ordinalMask) != 0;
}

bool isDayOfMonth(const QDate &date, int day)
{
    return date.isValid() && date.day() == day;
}

bool isSameDayAndMonth(const QDate &date, const QDate &other)
{
    return date.isValid() && other.isValid() && date.day() == other.day() && date.month() == other.month();
}

bool isDayMultiple(const QDate &start, const QDate &date, int n)
{
    if (n == 0 || !start.isValid() || !date.isValid())
        return false;
    // Works on both sides of start, since a negative multiple also leaves remainder 0: 6 days
    // before start with n = 3 is a match.
    return start.daysTo(date) % n == 0;
}

} // namespace Scheduling
