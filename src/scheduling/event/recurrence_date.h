#pragma once

#include "scheduling/event/recurrence_rule.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <optional>

// Dates, weekday, ordinal and month masks, and their names, as the recurrence
// rules and the recurrence editor share them. Weekday masks: bit 0 Monday to
// bit 6 Sunday; ordinal masks: bit 0 First to bit 3 Fourth, bit 4 Last; month
// masks: bit 0 January to bit 11 December. Everything here is pure.
namespace Scheduling {

inline constexpr quint8 ordinalFirst = 0x01;
inline constexpr quint8 ordinalSecond = 0x02;
inline constexpr quint8 ordinalThird = 0x04;
inline constexpr quint8 ordinalFourth = 0x08;
inline constexpr quint8 ordinalLast = 0x10;
inline constexpr quint8 everyWeekday = 0x7F;

// ---- masks of a date ----

quint8 getWeekdayMask(const QDate &date);
// The week of the month (days 1-7 First ... 22-28 Fourth) plus Last for the
// month's last seven days; days 29 to 31 are Last only.
quint8 getOrdinalMask(const QDate &date);
quint16 getMonthMask(const QDate &date);

// ---- weekday indexes counted from Sunday (0 Sunday ... 6 Saturday) ----

// 7 gives every day; anything larger nothing.
quint8 dayIndexToMask(int index);
// The index of a one-bit mask's day; 7 for an empty mask.
int maskToDayIndex(quint32 mask);
QList<int> maskToDayIndexes(quint32 mask);

// Bit number + 1 of the highest set bit; 0 for an empty mask.
int maskToNumber(quint32 mask);
// Bit number of the highest set bit; -1 for an empty mask.
int maskToIndex(quint32 mask);

// Days from the lowest weekday of a forward to the lowest weekday of b, 1 to
// 7 (7 for the same day); none when a mask is empty.
std::optional<int> daysBetweenWeekdays(quint8 a, quint8 b);

// The day of the month on which the lowest ordinal of the mask finds the
// lowest weekday of the mask (a Last beyond the month falls back a week);
// none for an empty mask or an invalid month.
std::optional<int> getNthWeekdayOfMonth(quint8 ordinalMask, quint8 weekdayMask, int year, int month);
// Every day of the month that some set ordinal and some set weekday give,
// ascending, each once. monthIndex counts from 0 (January).
QList<int> getMatchingDaysOfMonth(quint8 weekdayMask, quint8 ordinalMask, int monthIndex, int year);

// ---- names ----

QString getDayName(quint32 mask);
QString getMonthName(quint32 mask, QLocale::FormatType format);
// "First" ... "Last" for the one-bit ordinal masks; empty otherwise.
QString getOrdinalName(quint32 ordinalBit);
// "Once" ... "Yearly (by day)"; empty for unknown kinds.
QString getRecurrenceTypeName(RecurrenceType type);

// ---- predicates ----

bool isWeekdayInMask(const QDate &date, quint8 weekdayMask);
bool matchesMonthlyDay(const QDate &date, quint8 weekdayMask, quint8 ordinalMask);
bool isDayOfMonth(const QDate &date, int day);
bool isSameDayAndMonth(const QDate &date, const QDate &other);
// The days from start to date are a multiple of n (n 0: never).
bool isDayMultiple(const QDate &start, const QDate &date, int n);

// Months counted from year 0, so that month differences span year ends.
inline qint64 monthNumber(const QDate &date)
{
    // One conversion of the Julian day instead of two.
    int year = 0;
    int month = 0;
    date.getDate(&year, &month, nullptr);
    return qint64(year) * 12 + month - 1;
}

} // namespace Scheduling
