#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

// Calendar values as the stored records keep them: single bytes with a
// reserved "none" value, counted the way the controllers count them.

// 0 Sunday ... 6 Saturday; 7 none. The date library's Monday-first numbering
// (1 Monday ... 7 Sunday) is called ISO here.
using Weekday = std::uint8_t;
inline constexpr Weekday noWeekday = 7;

// 0 January ... 11 December; 12 none.
using Month = std::uint8_t;
inline constexpr Month noMonth = 12;

// 0 First, 1 Second, 2 Third, 3 Fourth, 4 Fifth, 5 Last, 6 Every.
using WeekOrdinal = std::uint8_t;
inline constexpr WeekOrdinal lastWeekOrdinal = 5;
inline constexpr WeekOrdinal everyWeekOrdinal = 6;

struct YearMonth
{
    Month month = noMonth;
    std::int32_t year = 0;

    friend bool operator==(const YearMonth &, const YearMonth &) = default;
};

// Translated names ("QObject" context) in the language installed now. An
// index outside the table gives an empty text.
QString dayName(int weekday);
QString shortDayName(int weekday);
QString monthName(int month);
QString weekOrdinalName(int ordinal);
// Recurrence kinds 0-7: none, daily, weekly, monthly on date, monthly on day
// of week, yearly, custom, hourly.
QString recurrenceName(int kind);

Weekday weekdayOfDate(const QDate &date);
Weekday weekdayFromIso(std::uint8_t isoWeekday);
std::uint8_t weekdayToIso(Weekday weekday);
Weekday addDaysToWeekday(Weekday weekday, int days);
QDate nextWeekdayOnOrAfter(Weekday weekday, const QDate &date);
QDate nextIsoWeekdayOnOrAfter(std::uint8_t isoWeekday, const QDate &date);
// Which week of its month the date lies in; the last seven days of a month
// count as Last unless neverLast is set.
WeekOrdinal weekOrdinalOfDate(const QDate &date, bool neverLast = false);

Month monthOfDate(const QDate &date);
int monthToQt(Month month);
bool isValidMonth(Month month);
int daysInMonth(Month month, bool leapYear);
bool isValidDayOfMonth(int day, Month month, bool leapYear);
QDate firstDayOfMonth(Month month, int year);
QDate firstDayOfYearMonth(const YearMonth &value);
Month addMonthsToMonth(Month month, int months);
YearMonth addMonthsToYearMonth(const YearMonth &value, int months);
bool isValidYearMonth(const YearMonth &value);
