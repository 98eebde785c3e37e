/*
 * Checks the calendar helpers: translated names, weekday and month numbers, and arithmetic on
 * weekdays, months and year-month pairs. Weekdays count from 0 for Sunday and months from 0 for
 * January, while ISO weekdays and Qt months start at 1, so many cases test the conversion between
 * the two. Input out of range mostly gives a marker value, an empty text or an invalid date. QDate
 * serves as the reference for month lengths.
 */
#include "talvik_core/core/calendar.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

TEST(CalendarTest, NameTables)
{
    EXPECT_EQ(dayName(0), "Sunday");
    EXPECT_EQ(dayName(6), "Saturday");
    EXPECT_EQ(shortDayName(3), "Wed");
    EXPECT_EQ(monthName(0), "January");
    EXPECT_EQ(monthName(11), "December");
    // The ordinals go on after the numbered weeks: 5 is the last week of a month and 6 stands for
    // every week.
    EXPECT_EQ(weekOrdinalName(5), "Last");
    EXPECT_EQ(weekOrdinalName(6), "Every");
    EXPECT_EQ(recurrenceName(3), "Monthly on date");
    EXPECT_EQ(recurrenceName(4), "Monthly on day of week");
    EXPECT_EQ(recurrenceName(7), "Hourly");

    // Outside a table: an empty text.
    EXPECT_TRUE(dayName(7).isEmpty());
    EXPECT_TRUE(monthName(12).isEmpty());
    EXPECT_TRUE(recurrenceName(8).isEmpty());
    EXPECT_TRUE(shortDayName(-1).isEmpty());
    EXPECT_TRUE(weekOrdinalName(7).isEmpty());
}

// Every name, whatever table it comes from, marked so that it shows which
// language gave it.
class MarkingTranslator : public QTranslator
{
public:
    // The base class reports a translator without a loaded file as empty; this one loads none but
    // does provide texts.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // An empty result means no translation, so texts of other contexts stay as they are.
        if (QByteArray(context) != "QObject")
            return {};
        return QStringLiteral("T:") + QString::fromUtf8(sourceText);
    }
};

// Names asked for before a switch of language do not hold the names after
// it in the language before.
TEST(CalendarTest, NamesFollowASwitchOfLanguage)
{
    // Asked for before the translator is installed, so that a name kept from this call would show
    // up below.
    EXPECT_EQ(dayName(6), "Saturday");
    EXPECT_EQ(monthName(0), "January");
    MarkingTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(dayName(6), "T:Saturday");
    EXPECT_EQ(shortDayName(3), "T:Wed");
    EXPECT_EQ(monthName(0), "T:January");
    EXPECT_EQ(weekOrdinalName(5), "T:Last");
    EXPECT_EQ(recurrenceName(7), "T:Hourly");
    // The last check needs the translator gone, and it must not stay installed beyond this
    // function, where it is a local object.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(dayName(6), "Saturday");
}

TEST(CalendarTest, WeekdayNumberings)
{
    struct Case
    {
        std::uint8_t iso;
        Weekday weekday;
    };
    // ISO 7 is Sunday and becomes 0, and 0 itself is taken as Sunday too. From 8 on the result is
    // 7, which is no weekday.
    const Case fromIso[] = {{0, 0}, {1, 1}, {6, 6}, {7, 0}, {8, 7}, {255, 7}};
    for (const Case &c : fromIso)
        EXPECT_EQ(weekdayFromIso(c.iso), c.weekday) << int(c.iso);

    // The fields keep their order, so here the second is the input and the first the result. The
    // weekdays 7 and 9, which are out of range, also give 7, so the result alone does not tell
    // them from Sunday.
    const Case toIso[] = {{7, 0}, {1, 1}, {6, 6}, {7, 7}, {7, 9}};
    for (const Case &c : toIso)
        EXPECT_EQ(weekdayToIso(c.weekday), c.iso) << int(c.weekday);

    EXPECT_EQ(weekdayOfDate(QDate(2024, 3, 3)), 0); // a Sunday
    EXPECT_EQ(weekdayOfDate(QDate(2000, 1, 1)), 6); // a Saturday
    EXPECT_EQ(weekdayOfDate(QDate()), noWeekday);
}

TEST(CalendarTest, AddDaysToWeekday)
{
    struct Case
    {
        Weekday weekday;
        int days;
        Weekday expected;
    };
    // Whole weeks drop out, also for negative counts: -15 is two weeks and one day back, so 3
    // becomes 2, and 700001 is 100000 weeks and one day, so 2 becomes 3. A weekday out of range
    // gives 7 whatever the days.
    const Case cases[] = {{0, -1, 6},  {0, 1, 1},      {6, 1, 0}, {3, 7, 3},
                          {3, -15, 2}, {2, 700001, 3}, {7, 3, 7}, {9, 1, 7}};
    for (const Case &c : cases)
        EXPECT_EQ(addDaysToWeekday(c.weekday, c.days), c.expected) << int(c.weekday) << " + " << c.days;
}

TEST(CalendarTest, NextWeekdayOnOrAfter)
{
    // This date is weekday 3. Asking for 3 gives the date itself, for 4 the next day, for 0 four
    // days later and for 2 six days later.
    const QDate wednesday(2024, 5, 29);
    EXPECT_EQ(nextWeekdayOnOrAfter(3, wednesday), wednesday);
    EXPECT_EQ(nextWeekdayOnOrAfter(4, wednesday), QDate(2024, 5, 30));
    EXPECT_EQ(nextWeekdayOnOrAfter(0, wednesday), QDate(2024, 6, 2)) << "across the month end";
    EXPECT_EQ(nextWeekdayOnOrAfter(2, wednesday), QDate(2024, 6, 4));
    // Without a weekday to look for, the date comes back unchanged; ISO weekday 8 below does the
    // same.
    EXPECT_EQ(nextWeekdayOnOrAfter(noWeekday, wednesday), wednesday);

    EXPECT_EQ(nextIsoWeekdayOnOrAfter(3, wednesday), wednesday);
    EXPECT_EQ(nextIsoWeekdayOnOrAfter(7, wednesday), QDate(2024, 6, 2));
    EXPECT_EQ(nextIsoWeekdayOnOrAfter(1, QDate(2023, 12, 31)), QDate(2024, 1, 1)) << "across the year end";
    EXPECT_EQ(nextIsoWeekdayOnOrAfter(8, wednesday), wednesday);
}

TEST(CalendarTest, WeekOrdinalOfDate)
{
    struct Case
    {
        QDate date;
        bool neverLast;
        WeekOrdinal expected;
    };
    // The ordinal is (day - 1) / 7, so day 7 gives 0 and day 8 gives 1. The last seven days of a
    // month give 5 instead: from the 25th in January, from the 22nd in February 2023 and from the
    // 23rd in February 2024. With neverLast set, the plain count stays, and day 29 gives 4.
    const Case cases[] = {
        {QDate(2024, 1, 1), false, 0},  {QDate(2024, 1, 7), false, 0},  {QDate(2024, 1, 8), false, 1},
        {QDate(2024, 1, 24), false, 3}, {QDate(2024, 1, 25), false, 5}, {QDate(2024, 1, 29), false, 5},
        {QDate(2024, 1, 29), true, 4},  {QDate(2024, 1, 31), true, 4},  {QDate(2023, 2, 22), false, 5},
        {QDate(2023, 2, 21), false, 2}, {QDate(2024, 2, 22), false, 3}, {QDate(2024, 2, 23), false, 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(weekOrdinalOfDate(c.date, c.neverLast), c.expected) << c.date.toString().toStdString();
}

TEST(CalendarTest, MonthLengthsMatchTheGregorianCalendar)
{
    // Month 1 is February here.
    EXPECT_EQ(daysInMonth(1, true), 29);
    EXPECT_EQ(daysInMonth(1, false), 28);
    EXPECT_EQ(daysInMonth(12, false), -1);
    EXPECT_FALSE(QDate::isLeapYear(2100));
    EXPECT_TRUE(QDate::isLeapYear(2000));

    // The range takes in 2100 and 2200, which are divisible by 4 but are not leap years.
    for (int year = 2000; year <= 2254; ++year) {
        const bool leap = QDate::isLeapYear(year);
        for (Month month = 0; month < 12; ++month) {
            // QDate counts months from 1, hence the + 1.
            const int length = QDate(year, month + 1, 1).daysInMonth();
            ASSERT_EQ(daysInMonth(month, leap), length) << year << "-" << month + 1;
            // The length is the last valid day, and the day after it the first invalid one.
            ASSERT_TRUE(isValidDayOfMonth(length, month, leap));
            ASSERT_FALSE(isValidDayOfMonth(length + 1, month, leap));
        }
    }
    EXPECT_FALSE(isValidDayOfMonth(0, 0, false));
    EXPECT_FALSE(isValidDayOfMonth(-3, 0, false));
    EXPECT_FALSE(isValidDayOfMonth(1, 12, false));
}

TEST(CalendarTest, MonthValues)
{
    EXPECT_EQ(monthOfDate(QDate(2024, 12, 5)), 11);
    EXPECT_EQ(monthOfDate(QDate()), noMonth);
    EXPECT_EQ(monthToQt(0), 1);
    EXPECT_EQ(monthToQt(11), 12);
    // Qt has no month 0, so a QDate built from this result is invalid.
    EXPECT_EQ(monthToQt(12), 0);
    EXPECT_TRUE(isValidMonth(11));
    EXPECT_FALSE(isValidMonth(12));

    EXPECT_EQ(firstDayOfMonth(1, 2024), QDate(2024, 2, 1));
    EXPECT_FALSE(firstDayOfMonth(12, 2024).isValid());
    EXPECT_EQ(firstDayOfYearMonth({11, 2030}), QDate(2030, 12, 1));
    EXPECT_FALSE(firstDayOfYearMonth({}).isValid());

    EXPECT_EQ(addMonthsToMonth(0, -1), 11);
    EXPECT_EQ(addMonthsToMonth(11, 1), 0);
    // 5 - 30 is -25, and three years of 12 added make 11. A plain remainder in C++ would be -1.
    EXPECT_EQ(addMonthsToMonth(5, -30), 11);
    EXPECT_EQ(addMonthsToMonth(12, 1), noMonth);
}

TEST(CalendarTest, AddMonthsToYearMonth)
{
    struct Case
    {
        YearMonth value;
        int months;
        YearMonth expected;
    };
    // Going below month 0 takes a year off: 3 - 4 is -1, which is month 11 of 2023, while 3 - 3
    // stays in 2024. Upwards, 5 + 30 is 35, two years and month 11. The month 12, which is out of
    // range, stays 12, but its year still goes up by one, even for 0 months.
    const Case cases[] = {
        {{0, 2024}, -1, {11, 2023}}, {{0, 2024}, -12, {0, 2023}}, {{0, 2024}, -13, {11, 2022}},
        {{11, 2024}, 1, {0, 2025}},  {{5, 2024}, 0, {5, 2024}},   {{5, 2024}, 30, {11, 2026}},
        {{3, 2024}, -4, {11, 2023}}, {{3, 2024}, -3, {0, 2024}},  {{12, 2024}, 0, {12, 2025}},
    };
    for (const Case &c : cases) {
        const YearMonth result = addMonthsToYearMonth(c.value, c.months);
        EXPECT_EQ(result, c.expected) << int(c.value.month) << "/" << c.value.year << " + " << c.months << " gave "
                                      << int(result.month) << "/" << result.year;
    }

    EXPECT_TRUE(isValidYearMonth({0, 2024}));
    EXPECT_FALSE(isValidYearMonth({12, 2024}));
    // Year 0 is refused although the month is valid; a default-made value is invalid as well.
    EXPECT_FALSE(isValidYearMonth({3, 0}));
    EXPECT_FALSE(isValidYearMonth({}));
}

} // namespace
