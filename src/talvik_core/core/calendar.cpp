/*
 * Converts between dates and the zero-based weekday, month and week-ordinal bytes, does wrapping
 * arithmetic on them and gives their translated names. The name functions share one bounds-checked
 * lookup, and the arithmetic rests on a floor division and a non-negative modulo, so steps
 * backwards work like steps forwards. Values outside a range mostly come back as the reserved
 * "none" value or a null date instead of raising an error.
 */
#include "talvik_core/core/calendar.h"

#include <QCoreApplication>

#include <array>
#include <cstddef>

namespace {

// Translated on every call: a switch of language reaches the next text
// shown, which names kept from the first call would not.
template<std::size_t N>
QString lookup(const std::array<const char *, N> &sources, int index)
{
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (index < 0 || static_cast<std::size_t>(index) >= N)
        return QString();
    return QCoreApplication::translate("QObject", sources[static_cast<std::size_t>(index)]);
}

// The macro only marks the text for extraction and leaves the pointer untranslated; its context
// must equal the one lookup passes to translate, or no translation is found.
constexpr std::array<const char *, 7> dayNameSources = {
    QT_TRANSLATE_NOOP("QObject", "Sunday"),   QT_TRANSLATE_NOOP("QObject", "Monday"),
    QT_TRANSLATE_NOOP("QObject", "Tuesday"),  QT_TRANSLATE_NOOP("QObject", "Wednesday"),
    QT_TRANSLATE_NOOP("QObject", "Thursday"), QT_TRANSLATE_NOOP("QObject", "Friday"),
    QT_TRANSLATE_NOOP("QObject", "Saturday"),
};

constexpr std::array<const char *, 7> shortDayNameSources = {
    QT_TRANSLATE_NOOP("QObject", "Sun"), QT_TRANSLATE_NOOP("QObject", "Mon"), QT_TRANSLATE_NOOP("QObject", "Tue"),
    QT_TRANSLATE_NOOP("QObject", "Wed"), QT_TRANSLATE_NOOP("QObject", "Thu"), QT_TRANSLATE_NOOP("QObject", "Fri"),
    QT_TRANSLATE_NOOP("QObject", "Sat"),
};

constexpr std::array<const char *, 12> monthNameSources = {
    QT_TRANSLATE_NOOP("QObject", "January"),   QT_TRANSLATE_NOOP("QObject", "February"),
    QT_TRANSLATE_NOOP("QObject", "March"),     QT_TRANSLATE_NOOP("QObject", "April"),
    QT_TRANSLATE_NOOP("QObject", "May"),       QT_TRANSLATE_NOOP("QObject", "June"),
    QT_TRANSLATE_NOOP("QObject", "July"),      QT_TRANSLATE_NOOP("QObject", "August"),
    QT_TRANSLATE_NOOP("QObject", "September"), QT_TRANSLATE_NOOP("QObject", "October"),
    QT_TRANSLATE_NOOP("QObject", "November"),  QT_TRANSLATE_NOOP("QObject", "December"),
};

// The position is the stored ordinal: "Last" and "Every" must stay at 5 and 6, the values of
// lastWeekOrdinal and everyWeekOrdinal.
constexpr std::array<const char *, 7> weekOrdinalSources = {
    QT_TRANSLATE_NOOP("QObject", "First"), QT_TRANSLATE_NOOP("QObject", "Second"),
    QT_TRANSLATE_NOOP("QObject", "Third"), QT_TRANSLATE_NOOP("QObject", "Fourth"),
    QT_TRANSLATE_NOOP("QObject", "Fifth"), QT_TRANSLATE_NOOP("QObject", "Last"),
    QT_TRANSLATE_NOOP("QObject", "Every"),
};

constexpr std::array<const char *, 8> recurrenceSources = {
    QT_TRANSLATE_NOOP("QObject", "None"),
    QT_TRANSLATE_NOOP("QObject", "Daily"),
    QT_TRANSLATE_NOOP("QObject", "Weekly"),
    QT_TRANSLATE_NOOP("QObject", "Monthly on date"),
    QT_TRANSLATE_NOOP("QObject", "Monthly on day of week"),
    QT_TRANSLATE_NOOP("QObject", "Yearly"),
    QT_TRANSLATE_NOOP("QObject", "Custom"),
    QT_TRANSLATE_NOOP("QObject", "Hourly"),
};

// Floor division and a modulo that stays in [0, divisor) for negative values.
int floorDiv(int value, int divisor)
{
    const int quotient = value / divisor;
    // C++ division truncates towards zero, so a negative value with a remainder needs one less: -1
    // / 12 is 0 and becomes -1, while -12 / 12 stays -1. The divisor must be positive.
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

int positiveMod(int value, int divisor)
{
    // The first remainder may be negative; adding the divisor lifts it and the second modulo trims
    // the rest: -1 with 12 gives -1, then 11.
    return ((value % divisor) + divisor) % divisor;
}

} // namespace

QString dayName(int weekday)
{
    return lookup(dayNameSources, weekday);
}

QString shortDayName(int weekday)
{
    return lookup(shortDayNameSources, weekday);
}

QString monthName(int month)
{
    return lookup(monthNameSources, month);
}

QString weekOrdinalName(int ordinal)
{
    return lookup(weekOrdinalSources, ordinal);
}

QString recurrenceName(int kind)
{
    return lookup(recurrenceSources, kind);
}

Weekday weekdayOfDate(const QDate &date)
{
    if (!date.isValid())
        return noWeekday;
    return weekdayFromIso(static_cast<std::uint8_t>(date.dayOfWeek()));
}

Weekday weekdayFromIso(std::uint8_t isoWeekday)
{
    // Only Sunday differs between the numberings; 1 to 6 pass through unchanged, and so does 0,
    // which is again Sunday.
    if (isoWeekday == 7)
        return 0;
    if (isoWeekday > 7)
        return noWeekday;
    return isoWeekday;
}

std::uint8_t weekdayToIso(Weekday weekday)
{
    if (weekday >= 1 && weekday <= 6)
        return weekday;
    // Reached by 0 and by anything above 6, so noWeekday also turns into ISO Sunday.
    return 7;
}

Weekday addDaysToWeekday(Weekday weekday, int days)
{
    if (weekday >= noWeekday)
        return noWeekday;
    // Reducing the days first keeps the sum small, so a large count cannot overflow it. Monday
    // less three days: -3 becomes 4, 1 + 4 is 5, Friday.
    return static_cast<Weekday>(positiveMod(weekday + positiveMod(days, 7), 7));
}

QDate nextWeekdayOnOrAfter(Weekday weekday, const QDate &date)
{
    if (weekday >= noWeekday || !date.isValid())
        return date;
    // Sunday is 0 here but 7 in dayOfWeek; modulo 7 makes them equal. From a Monday, Sunday gives
    // 0 - 1 + 7 = 6 days; from a Sunday it gives 0, the date itself.
    return date.addDays(positiveMod(weekday - date.dayOfWeek() + 7, 7));
}

QDate nextIsoWeekdayOnOrAfter(std::uint8_t isoWeekday, const QDate &date)
{
    if (isoWeekday > 7 || !date.isValid())
        return date;
    return date.addDays(positiveMod(isoWeekday - date.dayOfWeek() + 7, 7));
}

WeekOrdinal weekOrdinalOfDate(const QDate &date, bool neverLast)
{
    if (!date.isValid())
        return 0;
    const int day = date.day();
    // In a 31-day month this takes days 25 to 31. In a 28-day month it takes 22 to 28, so Fourth
    // appears there only with neverLast.
    if (!neverLast && day > date.daysInMonth() - 7)
        return lastWeekOrdinal;
    return static_cast<WeekOrdinal>((day - 1) / 7);
}

Month monthOfDate(const QDate &date)
{
    if (!date.isValid())
        return noMonth;
    return static_cast<Month>(date.month() - 1);
}

int monthToQt(Month month)
{
    return isValidMonth(month) ? month + 1 : 0;
}

bool isValidMonth(Month month)
{
    return month < noMonth;
}

int daysInMonth(Month month, bool leapYear)
{
    static constexpr std::array<int, 12> lengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The -1 is below every positive day, which is how isValidDayOfMonth rejects an invalid month
    // without a check of its own.
    if (!isValidMonth(month))
        return -1;
    if (month == 1 && leapYear)
        return 29;
    return lengths[month];
}

bool isValidDayOfMonth(int day, Month month, bool leapYear)
{
    if (day <= 0)
        return false;
    return daysInMonth(month, leapYear) >= day;
}

QDate firstDayOfMonth(Month month, int year)
{
    if (!isValidMonth(month))
        return {};
    return QDate(year, month + 1, 1);
}

QDate firstDayOfYearMonth(const YearMonth &value)
{
    return firstDayOfMonth(value.month, value.year);
}

Month addMonthsToMonth(Month month, int months)
{
    if (!isValidMonth(month))
        return noMonth;
    return static_cast<Month>(positiveMod(month + positiveMod(months, 12), 12));
}

YearMonth addMonthsToYearMonth(const YearMonth &value, int months)
{
    const int sum = value.month + months;
    YearMonth result;
    result.month = isValidMonth(value.month) ? static_cast<Month>(positiveMod(sum, 12)) : noMonth;
    // The year follows the same sum as the month: January 2024 less one month has sum -1, giving
    // month 11 and year 2024 - 1 = 2023.
    result.year = value.year + floorDiv(sum, 12);
    return result;
}

bool isValidYearMonth(const YearMonth &value)
{
    // Year 0 is the default of an unset YearMonth, and QDate has no such year either.
    return isValidMonth(value.month) && value.year != 0;
}
