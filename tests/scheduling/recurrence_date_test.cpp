/*
 * Checks the recurrence rules and their mask helpers on bare dates, without events, ends or
 * exceptions. The mask tests fix how weekdays, months and weeks of a month map to bits, and the
 * rules are built from those masks. matches() answers for one date and advance() walks a number of
 * occurrences from an anchor; both take the start of the series, since intervals are counted from
 * it. The closing test holds the two against each other over sixteen years.
 */
#include "scheduling/event/recurrence_date.h"
#include "scheduling/event/recurrence_rule.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Scheduling;

namespace {

constexpr quint8 monday = 0x01;
constexpr quint8 wednesday = 0x04;
constexpr quint8 friday = 0x10;
constexpr quint8 sunday = 0x40;

QDate d(int year, int month, int day)
{
    return QDate(year, month, day);
}

RecurrenceRule withInterval(RecurrenceRule rule, quint16 interval)
{
    rule.setInterval(interval);
    return rule;
}

} // namespace

TEST(RecurrenceMasks, MasksOfADate)
{
    struct Case
    {
        QDate date;
        quint8 ordinals;
    };
    // A date is the last of its weekday when adding 7 days leaves the month. 25 March + 7 is past
    // 31, so it is both fourth and last, while 24 March is just the fourth. From the 29th on there
    // is no fifth bit, only the last. In February the border moves with the leap year, from the
    // 22nd to the 23rd.
    const Case cases[] = {
        {d(2024, 3, 1), ordinalFirst},
        {d(2024, 3, 7), ordinalFirst},
        {d(2024, 3, 8), ordinalSecond},
        {d(2024, 3, 21), ordinalThird},
        {d(2024, 3, 24), ordinalFourth},
        {d(2024, 3, 25), ordinalFourth | ordinalLast},
        {d(2024, 3, 29), ordinalLast},
        {d(2024, 3, 30), ordinalLast},
        {d(2024, 3, 31), ordinalLast},
        {d(2023, 2, 22), ordinalFourth | ordinalLast},
        {d(2023, 2, 21), ordinalThird},
        {d(2024, 2, 22), ordinalFourth},
        {d(2024, 2, 23), ordinalFourth | ordinalLast},
        {QDate(), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(getOrdinalMask(c.date), c.ordinals) << c.date.toString(Qt::ISODate).toStdString();

    EXPECT_EQ(getWeekdayMask(d(2024, 6, 3)), monday);
    EXPECT_EQ(getWeekdayMask(d(2024, 6, 9)), sunday);
    EXPECT_EQ(getWeekdayMask(QDate()), 0);
    EXPECT_EQ(getMonthMask(d(2024, 12, 1)), 0x800);
    EXPECT_EQ(getMonthMask(QDate()), 0);
}

// Day indexes begin with Sunday as 0, whereas the masks begin with Monday in bit 0, so indexes 1
// to 6 map to the bit below their number and 0 to bit 6. Index 7 stands for the whole week.
TEST(RecurrenceMasks, DayIndexes)
{
    EXPECT_EQ(dayIndexToMask(0), sunday);
    EXPECT_EQ(dayIndexToMask(1), monday);
    EXPECT_EQ(dayIndexToMask(6), 0x20);
    EXPECT_EQ(dayIndexToMask(7), 0x7F);
    EXPECT_EQ(dayIndexToMask(8), 0);
    for (int index = 0; index < 7; ++index)
        EXPECT_EQ(maskToDayIndex(dayIndexToMask(index)), index);
    EXPECT_EQ(maskToDayIndex(0), 7);
    // The list follows the bits from Monday on, so Sunday comes last although its index is 0.
    EXPECT_EQ(maskToDayIndexes(monday | friday | sunday), (QList<int>{1, 5, 0}));
    EXPECT_EQ(maskToNumber(0), 0);
    // 0x14 has bits 2 and 4 set. The highest one counts: its index is 4 and its number, counted
    // from 1, is 5.
    EXPECT_EQ(maskToNumber(0x14), 5);
    EXPECT_EQ(maskToIndex(0x14), 4);
}

// Days are counted forward to the next such weekday, so the same day gives 7 and not 0. From a
// mask of several days the lowest bit counts: Monday to Sunday is 6, though Friday is nearer. An
// empty mask gives no value.
TEST(RecurrenceMasks, DaysBetweenWeekdays)
{
    EXPECT_EQ(daysBetweenWeekdays(monday, wednesday), 2);
    EXPECT_EQ(daysBetweenWeekdays(wednesday, monday), 5);
    EXPECT_EQ(daysBetweenWeekdays(friday, friday), 7);
    EXPECT_EQ(daysBetweenWeekdays(monday | friday, sunday), 6);
    EXPECT_FALSE(daysBetweenWeekdays(0, monday));
}

TEST(RecurrenceMasks, NthWeekdayOfMonth)
{
    // June 2024 begins on a Saturday; it has four Mondays (3, 10, 17, 24) and
    // five Saturdays.
    EXPECT_EQ(getNthWeekdayOfMonth(ordinalFirst, monday, 2024, 6), 3);
    EXPECT_EQ(getNthWeekdayOfMonth(ordinalFourth, monday, 2024, 6), 24);
    EXPECT_EQ(getNthWeekdayOfMonth(ordinalLast, monday, 2024, 6), 24);
    EXPECT_EQ(getNthWeekdayOfMonth(ordinalLast, 0x20, 2024, 6), 29);
    // With several bits set the lowest of each mask is used, here the second Monday, 10 June. It
    // is not the earliest match, as the second Sunday is 9 June.
    EXPECT_EQ(getNthWeekdayOfMonth(ordinalSecond | ordinalLast, monday | sunday, 2024, 6), 10);
    EXPECT_FALSE(getNthWeekdayOfMonth(0, monday, 2024, 6));
    EXPECT_FALSE(getNthWeekdayOfMonth(ordinalFirst, 0, 2024, 6));
    EXPECT_FALSE(getNthWeekdayOfMonth(ordinalFirst, monday, 2024, 13));

    // The month counts from 0 here, so 5 is June, whereas getNthWeekdayOfMonth() above takes 6 for
    // it. 24 June is both the fourth and the last Monday and is listed once.
    EXPECT_EQ(getMatchingDaysOfMonth(monday, ordinalFourth | ordinalLast, 5, 2024), (QList<int>{24}));
    EXPECT_EQ(getMatchingDaysOfMonth(monday | friday, ordinalFirst | ordinalLast, 5, 2024), (QList<int>{3, 7, 24, 28}));
}

// A name belongs to a single known bit or value. 3 joins two ordinals, and 0x20 lies beyond the
// last one; both give an empty name.
TEST(RecurrenceMasks, Names)
{
    EXPECT_EQ(getOrdinalName(ordinalFirst), "First");
    EXPECT_EQ(getOrdinalName(ordinalLast), "Last");
    EXPECT_EQ(getOrdinalName(3), "");
    EXPECT_EQ(getOrdinalName(0x20), "");
    EXPECT_EQ(getRecurrenceTypeName(RecurrenceType::MonthlyByDay), "Monthly (by day)");
    EXPECT_EQ(getRecurrenceTypeName(static_cast<RecurrenceType>(8)), "");
    // Compared with QLocale instead of a fixed word, so the test holds in whatever language it
    // runs.
    EXPECT_EQ(getDayName(monday), QLocale().dayName(1));
    EXPECT_EQ(getDayName(0), "");
    EXPECT_EQ(getMonthName(0x800, QLocale::ShortFormat), QLocale().monthName(12, QLocale::ShortFormat));
}

TEST(RecurrenceMatch, DatesWrittenOutByHand)
{
    struct Case
    {
        const char *name;
        RecurrenceRule rule;
        QDate start;
        QDate date;
        bool matches;
    };
    const QDate monday3June = d(2024, 6, 3);
    // matches() checks the rhythm and not whether the date lies after the start: 31 May is three
    // days before 3 June and matches a rule of every 3 days. Callers have to check the start
    // themselves. Months are numbered on across years, so every 7 months from January 2024 reaches
    // March 2025 after 14.
    const Case cases[] = {
        {"once never matches", RecurrenceRule(), monday3June, monday3June, false},
        {"daily 3: +6", RecurrenceRule::makeDaily(3), monday3June, d(2024, 6, 9), true},
        {"daily 3: +7", RecurrenceRule::makeDaily(3), monday3June, d(2024, 6, 10), false},
        {"daily 3: before the start", RecurrenceRule::makeDaily(3), monday3June, d(2024, 5, 31), true},
        {"weekly: a masked day", RecurrenceRule::makeWeekly(wednesday), monday3June, d(2024, 6, 5), true},
        {"weekly: another day", RecurrenceRule::makeWeekly(wednesday), monday3June, d(2024, 6, 6), false},
        {"weekly 2: next week", withInterval(RecurrenceRule::makeWeekly(wednesday), 2), monday3June, d(2024, 6, 12),
         false},
        {"weekly 2: two weeks on", withInterval(RecurrenceRule::makeWeekly(wednesday), 2), monday3June, d(2024, 6, 19),
         true},
        // Weeks begin on the start's weekday: from a Friday start, the next
        // Monday still lies in the start's week.
        {"weekly 2: week from Friday", withInterval(RecurrenceRule::makeWeekly(monday), 2), d(2024, 6, 7),
         d(2024, 6, 10), true},
        {"weekly 2: following week", withInterval(RecurrenceRule::makeWeekly(monday), 2), d(2024, 6, 7), d(2024, 6, 17),
         false},
        {"monthly last Sunday", RecurrenceRule::makeMonthlyByDay(ordinalLast, sunday), d(2024, 1, 1), d(2024, 3, 31),
         true},
        {"monthly fourth Sunday", RecurrenceRule::makeMonthlyByDay(ordinalFourth, sunday), d(2024, 1, 1),
         d(2024, 3, 31), false},
        {"monthly on 15th", RecurrenceRule::makeMonthlyByDate(15), d(2024, 1, 20), d(2024, 7, 15), true},
        // Month numbers run on over the year's end: every 5 months from
        // November is April, not January.
        {"monthly 5 by date: April", withInterval(RecurrenceRule::makeMonthlyByDate(10), 5), d(2024, 11, 10),
         d(2025, 4, 10), true},
        {"monthly 5 by date: January", withInterval(RecurrenceRule::makeMonthlyByDate(10), 5), d(2024, 11, 10),
         d(2025, 1, 10), false},
        {"monthly 5 by day: April", withInterval(RecurrenceRule::makeMonthlyByDay(ordinalFirst, monday), 5),
         d(2024, 11, 4), d(2025, 4, 7), true},
        {"monthly 5 by day: January", withInterval(RecurrenceRule::makeMonthlyByDay(ordinalFirst, monday), 5),
         d(2024, 11, 4), d(2025, 1, 6), false},
        {"monthly 7 over two years", withInterval(RecurrenceRule::makeMonthlyByDate(1), 7), d(2024, 1, 1),
         d(2025, 3, 1), true},
        {"yearly anniversary", RecurrenceRule::makeYearly(), d(2024, 2, 29), d(2028, 2, 29), true},
        {"yearly not 28 Feb", RecurrenceRule::makeYearly(), d(2024, 2, 29), d(2025, 2, 28), false},
        {"yearly by date 2 years", RecurrenceRule::makeYearlyByDate(0x0C0, 4, 2), d(2024, 1, 1), d(2026, 8, 4), true},
        {"yearly by date odd year", RecurrenceRule::makeYearlyByDate(0x0C0, 4, 2), d(2024, 1, 1), d(2025, 8, 4), false},
        {"yearly by day", RecurrenceRule::makeYearlyByDay(0x400, 0x08, ordinalFourth, 1), d(2024, 1, 1),
         d(2024, 11, 28), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.rule.matches(c.date, c.start), c.matches) << c.name;

    // Without a start there is nothing to count from, so even a rule for every day matches no
    // date.
    EXPECT_FALSE(RecurrenceRule::makeDaily(1).matches(d(2024, 1, 1), QDate()));
    EXPECT_FALSE(RecurrenceRule::makeWeekly(0).matches(d(2024, 1, 1), d(2024, 1, 1)));
}

TEST(RecurrenceAdvance, DatesWrittenOutByHand)
{
    struct Case
    {
        const char *name;
        RecurrenceRule rule;
        QDate start;
        int count;
        QDate expected;
    };
    const RecurrenceRule monWed2 = withInterval(RecurrenceRule::makeWeekly(monday | wednesday), 2);
    const QDate monday3June = d(2024, 6, 3);
    // Each count walks from the start itself. Monday and Wednesday every 2 weeks from 3 June gives
    // 5, 17 and 19 June, passing over the week of the 10th. 29 February every 3 years tries 2027,
    // 2030 and 2033 before it finds the leap year 2036. A count of 0 gives the anchor back if the
    // rule matches it, and otherwise a null date.
    const Case cases[] = {
        {"weekly 2, 1", monWed2, monday3June, 1, d(2024, 6, 5)},
        {"weekly 2, 2", monWed2, monday3June, 2, d(2024, 6, 17)},
        {"weekly 2, 3", monWed2, monday3June, 3, d(2024, 6, 19)},
        {"weekly from a Friday", RecurrenceRule::makeWeekly(monday | wednesday), d(2024, 6, 7), 1, d(2024, 6, 10)},
        {"daily 7", RecurrenceRule::makeDaily(7), monday3June, 3, d(2024, 6, 24)},
        {"daily back", RecurrenceRule::makeDaily(2), monday3June, -2, d(2024, 5, 30)},
        {"monthly 31st", RecurrenceRule::makeMonthlyByDate(31), d(2024, 1, 31), 2, d(2024, 5, 31)},
        {"monthly 31st from the 10th", RecurrenceRule::makeMonthlyByDate(31), d(2024, 1, 10), 1, d(2024, 1, 31)},
        {"monthly 30th after February", RecurrenceRule::makeMonthlyByDate(30), d(2024, 2, 10), 1, d(2024, 3, 30)},
        {"monthly 5 from November", withInterval(RecurrenceRule::makeMonthlyByDate(10), 5), d(2024, 11, 10), 1,
         d(2025, 4, 10)},
        {"monthly 5 by day, 2", withInterval(RecurrenceRule::makeMonthlyByDay(ordinalFirst, monday), 5), d(2024, 11, 4),
         2, d(2025, 9, 1)},
        {"monthly last Fri and Sun", RecurrenceRule::makeMonthlyByDay(ordinalLast, friday | sunday), d(2024, 6, 1), 3,
         d(2024, 7, 26)},
        {"yearly 29 Feb", RecurrenceRule::makeYearly(), d(2024, 2, 29), 1, d(2028, 2, 29)},
        {"yearly 29 Feb over 2100", RecurrenceRule::makeYearly(), d(2096, 2, 29), 1, d(2104, 2, 29)},
        {"yearly", RecurrenceRule::makeYearly(), d(2024, 7, 14), 3, d(2027, 7, 14)},
        {"yearly back", RecurrenceRule::makeYearly(), d(2024, 7, 14), -1, d(2023, 7, 14)},
        {"yearly by date", RecurrenceRule::makeYearlyByDate(0x021, 10, 1), d(2024, 3, 1), 1, d(2024, 6, 10)},
        {"yearly by date, 2", RecurrenceRule::makeYearlyByDate(0x021, 10, 1), d(2024, 3, 1), 2, d(2025, 1, 10)},
        {"yearly by date 29 Feb every 3 years", RecurrenceRule::makeYearlyByDate(0x002, 29, 3), d(2024, 2, 29), 1,
         d(2036, 2, 29)},
        {"count 0 on an occurrence", RecurrenceRule::makeDaily(2), monday3June, 0, monday3June},
        {"count 0 off the rule", RecurrenceRule::makeWeekly(friday), monday3June, 0, QDate()},
        {"once", RecurrenceRule(), monday3June, 5, monday3June},
        {"invalid rule", RecurrenceRule::makeWeekly(0), monday3June, 1, QDate()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.rule.advance(c.start, c.start, c.count), c.expected) << c.name;
}

// Steps land on the rhythm of the start, not at the anchor plus 3. Around 10 June the dates are 4,
// 7, 10, 13 and 16 June, so from the 5th the next is the 7th and the one before is the 4th.
// Without a start the anchor takes its place: 5 June plus two steps is 11 June.
TEST(RecurrenceAdvance, DailyAnchorsOffTheRule)
{
    const RecurrenceRule every3 = RecurrenceRule::makeDaily(3);
    const QDate start = d(2024, 6, 10);
    EXPECT_EQ(every3.advance(d(2024, 6, 15), start, 1), d(2024, 6, 16));
    EXPECT_EQ(every3.advance(d(2024, 6, 15), start, -1), d(2024, 6, 13));
    EXPECT_EQ(every3.advance(d(2024, 6, 5), start, 1), d(2024, 6, 7));
    EXPECT_EQ(every3.advance(d(2024, 6, 5), start, -1), d(2024, 6, 4));
    EXPECT_EQ(every3.advance(d(2024, 6, 5), QDate(), 2), d(2024, 6, 11));
}

// A walk that can find no date ends without one instead of running on.
TEST(RecurrenceAdvance, WalksWithoutAnEndStop)
{
    // Every twelfth month from February: never a 30th.
    const RecurrenceRule never = withInterval(RecurrenceRule::makeMonthlyByDate(30), 12);
    // The walk must stop by itself in both directions, as no further step would ever give a date.
    EXPECT_EQ(never.advance(d(2024, 2, 1), d(2024, 2, 1), 1), QDate());
    EXPECT_EQ(never.advance(d(2024, 2, 1), d(2024, 2, 1), -1), QDate());
    EXPECT_EQ(never.firstMatchOnOrAfter(d(2024, 2, 1), d(2024, 2, 1)), QDate());

    // Beyond the calendar's end.
    EXPECT_EQ(RecurrenceRule::makeWeekly(monday).advance(d(2024, 6, 3), d(2024, 6, 3), INT_MAX), QDate());
    // INT_MIN has no positive counterpart in an int, so a walk back cannot simply negate the
    // count.
    EXPECT_EQ(RecurrenceRule::makeMonthlyByDate(1).advance(d(2024, 6, 1), d(2024, 6, 1), INT_MIN), QDate());
}

// The walks and matches() must agree: every date they give is an
// occurrence, and none is skipped. Checked against a plain day-by-day scan.
TEST(RecurrenceAdvance, WalksAgreeWithMatches)
{
    struct Case
    {
        const char *name;
        RecurrenceRule rule;
        QDate start;
    };
    const Case cases[] = {
        {"daily 4", RecurrenceRule::makeDaily(4), d(2023, 12, 30)},
        {"weekly 3 Mon Fri Sun", withInterval(RecurrenceRule::makeWeekly(monday | friday | sunday), 3), d(2024, 2, 28)},
        {"monthly 5 second and last Wed",
         withInterval(RecurrenceRule::makeMonthlyByDay(ordinalSecond | ordinalLast, wednesday), 5), d(2023, 9, 9)},
        {"monthly 7 on 30th", withInterval(RecurrenceRule::makeMonthlyByDate(30), 7), d(2023, 10, 5)},
        {"yearly 29 Feb", RecurrenceRule::makeYearly(), d(2024, 2, 29)},
        {"yearly by date 2", RecurrenceRule::makeYearlyByDate(0x005, 31, 2), d(2023, 5, 1)},
        {"yearly by day 3", RecurrenceRule::makeYearlyByDay(0x842, 0x41, ordinalFirst | ordinalLast, 3), d(2022, 4, 4)},
    };
    for (const Case &c : cases) {
        QList<QDate> scanned;
        // The scan begins on the day after the start because advance() with a count of 1 gives the
        // first match after its anchor. Sixteen years are enough for 29 February to come up four
        // times, from 2028 to 2040.
        for (QDate day = c.start.addDays(1); day <= c.start.addYears(16); day = day.addDays(1)) {
            if (c.rule.matches(day, c.start))
                scanned.append(day);
        }
        // Without enough dates the loops below would compare little or nothing and still pass.
        ASSERT_GE(scanned.size(), 3) << c.name;
        for (int i = 0; i < scanned.size(); ++i)
            ASSERT_EQ(c.rule.advance(c.start, c.start, i + 1), scanned[i]) << c.name << " step " << i + 1;
        const QDate last = scanned.last();
        // The anchor is now the last date, but the start stays the same, since the interval is
        // still counted from it. The loop ends at the first scanned date, as the start may not
        // match the rule.
        for (int i = 1; i < scanned.size(); ++i)
            ASSERT_EQ(c.rule.advance(last, c.start, -i), scanned[scanned.size() - 1 - i]) << c.name << " back " << i;
    }
}
