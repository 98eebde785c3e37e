/*
 * Checks how recurring events expand into dates, against results worked out by hand. A test builds
 * an event with series(), changes its exceptions, moves or extent, and passes it with a calculator
 * to an expansion, count or lookup. Two dates must be kept apart throughout: the rule date, where
 * the rule puts an occurrence, and the date on which it starts after a move. Several tests alter
 * one event in steps, so their statements depend on their order.
 */
#include "scheduling/event/occurrence_expansion.h"

#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling/event/recurrence_date.h"
#include "scheduling_sites.h"

#include <gtest/gtest.h>

using namespace Scheduling;
using SchedulingTest::d;
using SchedulingTest::wallClock;

namespace {

// One bit per weekday, Monday in bit 0, so a rule's days are joined with |.
constexpr quint8 monday = 0x01;
constexpr quint8 tuesday = 0x02;
constexpr quint8 wednesday = 0x04;
constexpr quint8 friday = 0x10;

// Two calls with the same date give extents that compare equal, which the tests use to check a
// looked-up extent against a fresh one.
Extent eveningShow(const QDate &date)
{
    Extent extent;
    extent.setStartDate(date);
    extent.setStartTime(QTime(20, 0));
    extent.setDuration(3600);
    return extent;
}

// Without an end the series never stops, and a default RecurrenceRule makes a single event. The
// rule need not match the start: several tests start a Monday rule on a Friday.
Event series(const QDate &start, const RecurrenceRule &rule, const RecurrenceEnd &end = RecurrenceEnd())
{
    Event event;
    event.setExtent(eveningShow(start));
    event.setRecurrenceEnd(end);
    event.setRecurrenceRule(rule);
    return event;
}

// Takes the rule by value, so one fresh from a factory can be changed and passed on in a single
// expression.
RecurrenceRule withInterval(RecurrenceRule rule, quint16 interval)
{
    rule.setInterval(interval);
    return rule;
}

class Occurrences : public ::testing::Test
{
protected:
    void SetUp() override { calculator.setLocation(SchedulingTest::lyon()); }

    // Passes the fixture's calculator, so a test for another site has to build the pair itself.
    EventAndCalculator pair(const Event &event) { return {event, calculator}; }

    AstronomicalEventCalculator calculator;
};

} // namespace

// Each series expanded over its whole life (or the bounds given), against
// dates written out by hand.
TEST_F(Occurrences, ExpansionTable)
{
    // A null from or to leaves that side open, so the event's own end must then stop the
    // expansion. A given to is exclusive, and dates holds rule dates, not moved starts.
    struct Case
    {
        const char *name;
        Event event;
        QDate from;
        QDate to;
        QList<QDate> dates;
    };
    // An excluded date still uses up one of the count: five daily dates are 3 to 7 June, and
    // dropping 5 June leaves four, with no 8 June in its place.
    Event countWithException = series(d(2024, 6, 3), RecurrenceRule::makeDaily(1), RecurrenceEnd::makeCount(5));
    countWithException.addException(d(2024, 6, 5));
    // Both ends of the range are excluded and the until date is included, which leaves 3, 4, 8 and
    // 9 June.
    Event untilWithRange = series(d(2024, 6, 3), RecurrenceRule::makeDaily(1), RecurrenceEnd::makeDate(d(2024, 6, 9)));
    untilWithRange.addException(DateRange(d(2024, 6, 5), d(2024, 6, 7)));
    // The count covers 1 to 5 June, so 10 June is no rule date. Moving the occurrence of 3 June
    // there puts it under the exception, and rule date 3 June must drop out.
    Event movedIntoException = series(d(2024, 6, 1), RecurrenceRule::makeDaily(1), RecurrenceEnd::makeCount(5));
    movedIntoException.setModifiedOccurrence(d(2024, 6, 3), eveningShow(d(2024, 6, 10)));
    movedIntoException.addException(d(2024, 6, 10));

    // Weeks are counted from the start's weekday. Every 3 weeks from Thursday 6 June, Tuesday 11
    // June still lies in the first week; steps of 21 days then give 2 July, 23 July and 13 August,
    // and 3 September is past the until date. Months without the wanted day are skipped and do not
    // use up a count. The start is listed just where the rule matches it, so a single event gives
    // an empty list, as does a series with neither end nor bound.
    const Case cases[] = {
        {"daily every 3, counted",
         series(d(2024, 6, 3), RecurrenceRule::makeDaily(3), RecurrenceEnd::makeCount(4)),
         {},
         {},
         {d(2024, 6, 3), d(2024, 6, 6), d(2024, 6, 9), d(2024, 6, 12)}},
        {"daily every 3 from four days on",
         series(d(2024, 6, 3), RecurrenceRule::makeDaily(3)),
         d(2024, 6, 7),
         d(2024, 6, 20),
         {d(2024, 6, 9), d(2024, 6, 12), d(2024, 6, 15), d(2024, 6, 18)}},
        {"weekly Mon Wed Fri",
         series(d(2024, 6, 5), RecurrenceRule::makeWeekly(monday | wednesday | friday), RecurrenceEnd::makeCount(5)),
         {},
         {},
         {d(2024, 6, 5), d(2024, 6, 7), d(2024, 6, 10), d(2024, 6, 12), d(2024, 6, 14)}},
        {"weekly every 2 weeks, counted",
         series(d(2024, 6, 3), withInterval(RecurrenceRule::makeWeekly(monday | wednesday), 2),
                RecurrenceEnd::makeCount(5)),
         {},
         {},
         {d(2024, 6, 3), d(2024, 6, 5), d(2024, 6, 17), d(2024, 6, 19), d(2024, 7, 1)}},
        {"weekly every 3 weeks, until",
         series(d(2024, 6, 6), withInterval(RecurrenceRule::makeWeekly(tuesday), 3),
                RecurrenceEnd::makeDate(d(2024, 8, 20))),
         {},
         {},
         {d(2024, 6, 11), d(2024, 7, 2), d(2024, 7, 23), d(2024, 8, 13)}},
        {"weekly Mondays from a Friday",
         series(d(2024, 6, 7), RecurrenceRule::makeWeekly(monday), RecurrenceEnd::makeCount(3)),
         {},
         {},
         {d(2024, 6, 10), d(2024, 6, 17), d(2024, 6, 24)}},
        {"weekly, until date included",
         series(d(2024, 6, 3), RecurrenceRule::makeWeekly(monday), RecurrenceEnd::makeDate(d(2024, 6, 17))),
         {},
         {},
         {d(2024, 6, 3), d(2024, 6, 10), d(2024, 6, 17)}},
        {"monthly on the 31st",
         series(d(2024, 1, 31), RecurrenceRule::makeMonthlyByDate(31), RecurrenceEnd::makeDate(d(2024, 8, 31))),
         {},
         {},
         {d(2024, 1, 31), d(2024, 3, 31), d(2024, 5, 31), d(2024, 7, 31), d(2024, 8, 31)}},
        {"monthly on the 31st from the 15th",
         series(d(2024, 1, 15), RecurrenceRule::makeMonthlyByDate(31), RecurrenceEnd::makeCount(3)),
         {},
         {},
         {d(2024, 1, 31), d(2024, 3, 31), d(2024, 5, 31)}},
        {"monthly on the 29th over February",
         series(d(2023, 1, 29), RecurrenceRule::makeMonthlyByDate(29), RecurrenceEnd::makeCount(3)),
         {},
         {},
         {d(2023, 1, 29), d(2023, 3, 29), d(2023, 4, 29)}},
        {"every 5 months over the year's end",
         series(d(2024, 11, 10), withInterval(RecurrenceRule::makeMonthlyByDate(10), 5), RecurrenceEnd::makeCount(3)),
         {},
         {},
         {d(2024, 11, 10), d(2025, 4, 10), d(2025, 9, 10)}},
        {"last Friday",
         series(d(2024, 1, 1), RecurrenceRule::makeMonthlyByDay(ordinalLast, friday),
                RecurrenceEnd::makeDate(d(2024, 5, 31))),
         {},
         {},
         {d(2024, 1, 26), d(2024, 2, 23), d(2024, 3, 29), d(2024, 4, 26), d(2024, 5, 31)}},
        {"second Tuesday every 2 months",
         series(d(2024, 1, 9), withInterval(RecurrenceRule::makeMonthlyByDay(ordinalSecond, tuesday), 2),
                RecurrenceEnd::makeCount(3)),
         {},
         {},
         {d(2024, 1, 9), d(2024, 3, 12), d(2024, 5, 14)}},
        {"first and last Monday",
         series(d(2024, 6, 1), RecurrenceRule::makeMonthlyByDay(ordinalFirst | ordinalLast, monday),
                RecurrenceEnd::makeCount(4)),
         {},
         {},
         {d(2024, 6, 3), d(2024, 6, 24), d(2024, 7, 1), d(2024, 7, 29)}},
        {"yearly on 29 February",
         series(d(2024, 2, 29), RecurrenceRule::makeYearly(), RecurrenceEnd::makeCount(3)),
         {},
         {},
         {d(2024, 2, 29), d(2028, 2, 29), d(2032, 2, 29)}},
        {"yearly within bounds",
         series(d(2024, 7, 14), RecurrenceRule::makeYearly()),
         d(2026, 1, 1),
         d(2029, 1, 1),
         {d(2026, 7, 14), d(2027, 7, 14), d(2028, 7, 14)}},
        {"yearly by date",
         series(d(2024, 1, 4), RecurrenceRule::makeYearlyByDate(0x041, 4, 1), RecurrenceEnd::makeCount(4)),
         {},
         {},
         {d(2024, 1, 4), d(2024, 7, 4), d(2025, 1, 4), d(2025, 7, 4)}},
        {"yearly by day",
         series(d(2024, 1, 1), RecurrenceRule::makeYearlyByDay(0x400, 0x08, ordinalFourth, 2),
                RecurrenceEnd::makeCount(2)),
         {},
         {},
         {d(2024, 11, 28), d(2026, 11, 26)}},
        {"count of 5 with one excluded",
         countWithException,
         {},
         {},
         {d(2024, 6, 3), d(2024, 6, 4), d(2024, 6, 6), d(2024, 6, 7)}},
        {"until with an excluded range",
         untilWithRange,
         {},
         {},
         {d(2024, 6, 3), d(2024, 6, 4), d(2024, 6, 8), d(2024, 6, 9)}},
        {"counted from the start, listed from `from`",
         series(d(2024, 6, 3), RecurrenceRule::makeDaily(1), RecurrenceEnd::makeCount(5)),
         d(2024, 6, 5),
         {},
         {d(2024, 6, 5), d(2024, 6, 6), d(2024, 6, 7)}},
        {"to is not included",
         series(d(2024, 6, 3), RecurrenceRule::makeDaily(2)),
         {},
         d(2024, 6, 9),
         {d(2024, 6, 3), d(2024, 6, 5), d(2024, 6, 7)}},
        {"moved into an exception",
         movedIntoException,
         {},
         {},
         {d(2024, 6, 1), d(2024, 6, 2), d(2024, 6, 4), d(2024, 6, 5)}},
        {"single event", series(d(2024, 6, 3), RecurrenceRule()), {}, d(2024, 7, 1), {}},
        {"never ending, no bound", series(d(2024, 6, 3), RecurrenceRule::makeDaily(1)), {}, {}, {}},
        {"invalid rule", series(d(2024, 6, 3), RecurrenceRule::makeWeekly(0)), {}, d(2024, 7, 1), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(expandOccurrenceDates(pair(c.event), c.from, c.to), c.dates) << c.name;
}

// A count end allows exactly that many occurrences, whatever the interval;
// the last recurrence date is the last of them.
TEST_F(Occurrences, CountEndsGiveTheirCount)
{
    // The starts make the walks cross awkward places. Every 7 months on the 30th from August 2024
    // comes to February 2028 after 42 months, finds no 30th and goes on to September, so the ninth
    // date is 30 November 2029.
    const struct
    {
        const char *name;
        QDate start;
        RecurrenceRule rule;
    } cases[] = {
        {"daily 4", d(2024, 2, 27), RecurrenceRule::makeDaily(4)},
        {"weekly 2", d(2024, 6, 3), withInterval(RecurrenceRule::makeWeekly(monday | friday), 2)},
        {"weekly 3 from off the mask", d(2024, 6, 5), withInterval(RecurrenceRule::makeWeekly(monday | friday), 3)},
        {"monthly by day 5", d(2024, 11, 4), withInterval(RecurrenceRule::makeMonthlyByDay(ordinalFirst, monday), 5)},
        {"monthly by date 7", d(2024, 8, 30), withInterval(RecurrenceRule::makeMonthlyByDate(30), 7)},
        {"yearly", d(2024, 2, 29), RecurrenceRule::makeYearly()},
    };
    for (const auto &c : cases) {
        const Event event = series(c.start, c.rule, RecurrenceEnd::makeCount(9));
        const QList<QDate> dates = expandOccurrenceDates(pair(event));
        // A wrong size ends the test here, because last() below must not be called on an empty
        // list.
        ASSERT_EQ(dates.size(), 9) << c.name;
        EXPECT_EQ(event.getLastRecurrenceDate(), dates.last()) << c.name;
        for (const QDate &date : dates) {
            EXPECT_TRUE(date == c.start || c.rule.matches(date, c.start))
                << c.name << " " << date.toString().toStdString();
            EXPECT_EQ(event.findOccurrenceStartingOn(date).second, date) << c.name;
        }
        // The rule knows nothing of the count and can name a date after the ninth. The event has
        // to refuse it, so the lookup must apply the count end as the expansion does.
        const QDate afterLast = c.rule.firstMatchOnOrAfter(dates.last().addDays(1), c.start);
        EXPECT_TRUE(event.findOccurrenceStartingOn(afterLast).first.isNull()) << c.name;
    }
}

// The limit caps the number of dates listed. It can stand in for a missing end, and it cuts short
// a series that has one.
TEST_F(Occurrences, Limits)
{
    const Event never = series(d(2024, 6, 3), RecurrenceRule::makeDaily(1));
    EXPECT_EQ(expandOccurrenceDates(pair(never), 3), (QList<QDate>{d(2024, 6, 3), d(2024, 6, 4), d(2024, 6, 5)}));
    // A limit lets a never-ending series run on past `to`.
    EXPECT_EQ(expandOccurrenceDates(pair(never), d(2024, 6, 4), d(2024, 6, 5), 3),
              (QList<QDate>{d(2024, 6, 4), d(2024, 6, 5), d(2024, 6, 6)}));
    EXPECT_TRUE(expandOccurrenceDates(pair(never), 0).isEmpty());

    const Event until = series(d(2024, 6, 3), RecurrenceRule::makeDaily(1), RecurrenceEnd::makeDate(d(2024, 6, 30)));
    EXPECT_EQ(expandOccurrenceDates(pair(until), 2), (QList<QDate>{d(2024, 6, 3), d(2024, 6, 4)}));
    const Event counted = series(d(2024, 6, 3), RecurrenceRule::makeDaily(1), RecurrenceEnd::makeCount(10));
    EXPECT_EQ(expandOccurrenceDates(pair(counted), 2).size(), 2);
}

// This listing adds the start date where the rule misses it, provided the start lies within the
// bounds and is not hidden by an exception. expandOccurrenceDates() gives the rule dates alone, so
// it leaves such a start out.
TEST_F(Occurrences, StartDateIsAddedWhereTheRuleMissesIt)
{
    // The dates run 3, 6, 9, 12 June. A window from 7 June drops the start; one from 1 June lists
    // it once, although it is both start and rule date.
    const Event daily = series(d(2024, 6, 3), RecurrenceRule::makeDaily(3));
    EXPECT_EQ(getOccurrenceDatesWithStart(pair(daily), d(2024, 6, 7), d(2024, 6, 13), false),
              (QList<QDate>{d(2024, 6, 9), d(2024, 6, 12)}));
    EXPECT_EQ(getOccurrenceDatesWithStart(pair(daily), d(2024, 6, 1), d(2024, 6, 7), false),
              (QList<QDate>{d(2024, 6, 3), d(2024, 6, 6)}));

    const Event fromFriday = series(d(2024, 6, 7), RecurrenceRule::makeWeekly(monday));
    EXPECT_EQ(getOccurrenceDatesWithStart(pair(fromFriday), d(2024, 6, 1), d(2024, 6, 18), false),
              (QList<QDate>{d(2024, 6, 7), d(2024, 6, 10), d(2024, 6, 17)}));

    // With false as the last argument the exception hides the start; with true the start is listed
    // in spite of it.
    Event excludedStart = fromFriday;
    excludedStart.addException(d(2024, 6, 7));
    EXPECT_EQ(getOccurrenceDatesWithStart(pair(excludedStart), d(2024, 6, 1), d(2024, 6, 11), false),
              (QList<QDate>{d(2024, 6, 10)}));
    EXPECT_EQ(getOccurrenceDatesWithStart(pair(excludedStart), d(2024, 6, 1), d(2024, 6, 11), true),
              (QList<QDate>{d(2024, 6, 7), d(2024, 6, 10)}));

    // Nothing bounds a never-ending series: only its start is listed.
    EXPECT_EQ(getOccurrenceDatesWithStart(pair(daily), QDate(), QDate(), false), (QList<QDate>{d(2024, 6, 3)}));
    // With a from but no to, the never-ending series gives nothing, not even its start on 3 June.
    EXPECT_TRUE(getOccurrenceDatesWithStart(pair(daily), d(2024, 6, 1), QDate(), false).isEmpty());

    const Event once = series(d(2024, 6, 3), RecurrenceRule());
    EXPECT_EQ(getOccurrenceDatesWithStart(pair(once), d(2024, 6, 1), d(2024, 6, 30), false),
              (QList<QDate>{d(2024, 6, 3)}));
    EXPECT_TRUE(getOccurrenceDatesWithStart(pair(once), d(2024, 6, 4), d(2024, 6, 30), false).isEmpty());
}

// Counts include the start: one that the rule misses comes on top of the count end, and one that
// the rule matches is counted once.
TEST_F(Occurrences, Counting)
{
    // 7 June and the Mondays 10, 17 and 24 June make four. An integer argument caps the result; a
    // from of 8 June drops the start.
    const Event fromFriday = series(d(2024, 6, 7), RecurrenceRule::makeWeekly(monday), RecurrenceEnd::makeCount(3));
    EXPECT_EQ(countOccurrences(pair(fromFriday)), 4) << "the start and three Mondays";
    EXPECT_EQ(countOccurrences(pair(fromFriday), 2), 2);
    EXPECT_EQ(countOccurrences(pair(fromFriday), 1), 1);
    EXPECT_EQ(countOccurrences(pair(fromFriday), d(2024, 6, 8), QDate()), 3);

    const Event monthly =
        series(d(2024, 6, 7), RecurrenceRule::makeMonthlyByDate(1), RecurrenceEnd::makeDate(d(2024, 9, 30)));
    EXPECT_EQ(countOccurrences(pair(monthly)), 4);
    const Event daily = series(d(2024, 6, 3), RecurrenceRule::makeDaily(1), RecurrenceEnd::makeCount(6));
    EXPECT_EQ(countOccurrences(pair(daily)), 6);
    EXPECT_EQ(countOccurrences(pair(daily), d(2024, 6, 6)), 3);
}

// Moves are stored under the rule date, while findOccurrenceStartingOn() searches by the date an
// occurrence starts on. The exception comes last because it changes the answers checked before it.
TEST_F(Occurrences, MovedOccurrences)
{
    Event event = series(d(2024, 6, 1), RecurrenceRule::makeDaily(1));
    // 5 June already has a daily occurrence of its own. The clash is wanted: the lookup on 5 June
    // must give the moved occurrence, with rule date 3 June.
    Extent moved = eveningShow(d(2024, 6, 5));
    moved.setStartTime(QTime(9, 0));
    event.setModifiedOccurrence(d(2024, 6, 3), moved);

    EXPECT_TRUE(event.isModified(d(2024, 6, 3)));
    EXPECT_EQ(event.getModifiedStartDate(d(2024, 6, 3)), d(2024, 6, 5));
    EXPECT_EQ(event.getModifiedStartDate(d(2024, 6, 4)), d(2024, 6, 4));
    EXPECT_EQ(event.getOccurrenceExtent(d(2024, 6, 3)), moved);
    EXPECT_EQ(event.getOccurrenceExtent(d(2024, 6, 4)), eveningShow(d(2024, 6, 4)));

    const auto [extent, ruleDate] = event.findOccurrenceStartingOn(d(2024, 6, 5));
    EXPECT_EQ(extent, moved);
    EXPECT_EQ(ruleDate, d(2024, 6, 3));
    EXPECT_TRUE(event.findOccurrenceStartingOn(d(2024, 6, 3)).first.isNull()) << "that occurrence moved away";
    EXPECT_EQ(event.findOccurrenceStartingOn(d(2024, 6, 4)).first, eveningShow(d(2024, 6, 4)));
    EXPECT_EQ(event.findOccurrenceStartingOn(d(2024, 6, 1)).first, event.getExtent());
    EXPECT_EQ(event.calculateOccurrenceStart(d(2024, 6, 3), calculator), wallClock(d(2024, 6, 5), 9));

    // An exception covering the moved start excludes the occurrence.
    event.addException(d(2024, 6, 5));
    // Exclusion goes by the start after the move: no exception names 3 June, but its occurrence
    // now starts on 5 June. Asking for it then gives a null extent or an invalid start.
    EXPECT_TRUE(event.isExcluded(d(2024, 6, 3)));
    EXPECT_TRUE(event.getOccurrence(d(2024, 6, 3)).isNull());
    EXPECT_FALSE(event.calculateOccurrence(d(2024, 6, 3), calculator).start.isValid());
    EXPECT_TRUE(event.findOccurrenceStartingOn(d(2024, 6, 5)).first.isNull());
    EXPECT_FALSE(event.isExcluded(d(2024, 6, 4)));
}

// For a recurring event, getEditableExtent() stores a modified occurrence under the date and gives
// access to it; for a single event it gives the event's own extent, whatever the date.
TEST_F(Occurrences, EditableExtents)
{
    Event event = series(d(2024, 6, 1), RecurrenceRule::makeDaily(1));
    event.getEditableExtent(d(2024, 6, 4)).setStartTime(QTime(6, 0));
    event.getEditableExtent(d(2024, 6, 8)).setDuration(60);
    // Asking for the extent is enough to store an entry, even if nothing is changed through it.
    event.getEditableExtent(d(2024, 6, 12));
    ASSERT_EQ(event.getModifiedOccurrences().size(), 3u);
    EXPECT_EQ(event.findModifiedOccurrence(d(2024, 6, 4))->getStartTime(), QTime(6, 0));
    EXPECT_EQ(event.findModifiedOccurrence(d(2024, 6, 4))->getStartDate(), d(2024, 6, 4));
    EXPECT_FALSE(event.findModifiedOccurrence(d(2024, 6, 5)));

    // Both bounds are exclusive: the entries of 4 and 12 June go, and that of 8 June survives both
    // calls.
    event.removeModifiedBefore(d(2024, 6, 8));
    event.removeModifiedAfter(d(2024, 6, 8));
    ASSERT_EQ(event.getModifiedOccurrences().size(), 1u);
    EXPECT_TRUE(event.isModified(d(2024, 6, 8)));

    Event once = series(d(2024, 6, 1), RecurrenceRule());
    once.getEditableExtent(d(2024, 6, 9)).setStartTime(QTime(7, 0));
    EXPECT_TRUE(once.getModifiedOccurrences().empty());
    EXPECT_EQ(once.getExtent().getStartTime(), QTime(7, 0));
}

TEST_F(Occurrences, FindOccurrenceStartingOn)
{
    const Event biweekly = series(d(2024, 6, 3), withInterval(RecurrenceRule::makeWeekly(monday), 2));
    EXPECT_FALSE(biweekly.findOccurrenceStartingOn(d(2024, 6, 17)).first.isNull());
    EXPECT_TRUE(biweekly.findOccurrenceStartingOn(d(2024, 6, 10)).first.isNull()) << "the week between";
    // 20 May is exactly 14 days before the start, so it fits the two-week rhythm and is refused
    // solely for being too early.
    EXPECT_TRUE(biweekly.findOccurrenceStartingOn(d(2024, 5, 20)).first.isNull()) << "before the start";

    const Event until = series(d(2024, 6, 3), RecurrenceRule::makeDaily(1), RecurrenceEnd::makeDate(d(2024, 6, 5)));
    EXPECT_FALSE(until.findOccurrenceStartingOn(d(2024, 6, 5)).first.isNull());
    EXPECT_TRUE(until.findOccurrenceStartingOn(d(2024, 6, 6)).first.isNull());

    const Event yearlyByDay = series(d(2024, 1, 1), RecurrenceRule::makeYearlyByDay(0x400, 0x08, ordinalFourth, 1));
    EXPECT_FALSE(yearlyByDay.findOccurrenceStartingOn(d(2025, 11, 27)).first.isNull());

    // An anniversary over two days keeps the calendar day of its end.
    Event anniversary = series(d(2024, 2, 28), RecurrenceRule::makeYearly());
    // From 28 February to 1 March is two days in 2024 and one in 2025, so the end has to be
    // carried over by month and day, not by its distance.
    Extent overnight = eveningShow(d(2024, 2, 28));
    overnight.setEnd(wallClock(d(2024, 3, 1), 2));
    anniversary.setExtent(overnight);
    const Extent next = anniversary.findOccurrenceStartingOn(d(2025, 2, 28)).first;
    EXPECT_EQ(next.getStartDate(), d(2025, 2, 28));
    EXPECT_EQ(next.getEndDate(), d(2025, 3, 1));

    // An end on 29 February has no anniversary in a common year: the end
    // keeps its distance instead of falling on the 28th, before the start.
    Extent intoLeapDay = eveningShow(d(2024, 2, 28));
    // The end is one day after the start: in 2026 that distance gives 1 March, while 2028 has a 29
    // February again.
    intoLeapDay.setEnd(wallClock(d(2024, 2, 29), 2));
    anniversary.setExtent(intoLeapDay);
    const Extent common = anniversary.findOccurrenceStartingOn(d(2026, 2, 28)).first;
    EXPECT_EQ(common.getEnd(), wallClock(d(2026, 3, 1), 2));
    EXPECT_EQ(anniversary.calculateOccurrence(d(2026, 2, 28), calculator).end, wallClock(d(2026, 3, 1), 2));
    EXPECT_EQ(anniversary.findOccurrenceStartingOn(d(2028, 2, 28)).first.getEnd(), wallClock(d(2028, 2, 29), 2));
}

// The view's resolved occurrences against the same questions asked one date
// at a time.
TEST_F(Occurrences, ResolvedOccurrencesAnswerAsSingleDates)
{
    // The count gives 1 to 20 June, and the exception on 10 June leaves the 19 dates expected
    // below.
    Event event = series(d(2024, 6, 1), RecurrenceRule::makeDaily(1), RecurrenceEnd::makeCount(20));
    Extent moved = eveningShow(d(2024, 6, 5));
    moved.setStartTime(QTime(9, 0));
    event.setModifiedOccurrence(d(2024, 6, 3), moved);
    event.addException(d(2024, 6, 10));
    const QList<ResolvedOccurrence> occurrences =
        getResolvedOccurrences(pair(event), d(2024, 6, 1), d(2024, 6, 30), false);
    const QList<QDate> dates = getOccurrenceDatesWithStart(pair(event), d(2024, 6, 1), d(2024, 6, 30), false);
    ASSERT_EQ(occurrences.size(), dates.size());
    ASSERT_EQ(dates.size(), 19);
    for (qsizetype i = 0; i < dates.size(); ++i) {
        const ResolvedOccurrence &o = occurrences[i];
        EXPECT_EQ(o.date, dates[i]);
        // The stored move has to be asked for first, because a lookup by start on 3 June finds
        // nothing once that occurrence has moved. For 5 June nothing is stored, and the lookup
        // gives the moved extent with rule date 3 June.
        const auto modified = event.findModifiedOccurrence(o.date);
        const auto [extent, ruleDate] =
            modified ? std::pair{*modified, o.date} : event.findOccurrenceStartingOn(o.date);
        EXPECT_EQ(o.extent, extent) << qPrintable(o.date.toString(Qt::ISODate));
        EXPECT_EQ(o.ruleDate, ruleDate) << qPrintable(o.date.toString(Qt::ISODate));
        EXPECT_EQ(o.start, Extent::calculateStart(extent, calculator));
        EXPECT_EQ(o.end, Extent::calculateEnd(extent, calculator));
    }
    // The moved occurrence is listed under its rule date, and shown again
    // on the date it moved to, where it hides that date's own.
    EXPECT_EQ(occurrences[2].start, wallClock(d(2024, 6, 5), 9));
    EXPECT_EQ(occurrences[4].ruleDate, d(2024, 6, 3));
}

// Every 2 days with a count of 3 gives 3, 5 and 7 June. From a Friday, two Mondays are 10 and 17
// June, as a start off the rule does not use up the count. A series without an end gives an
// invalid date.
TEST_F(Occurrences, LastRecurrenceDate)
{
    EXPECT_EQ(series(d(2024, 6, 3), RecurrenceRule::makeDaily(2), RecurrenceEnd::makeCount(3)).getLastRecurrenceDate(),
              d(2024, 6, 7));
    EXPECT_EQ(
        series(d(2024, 6, 7), RecurrenceRule::makeWeekly(monday), RecurrenceEnd::makeCount(2)).getLastRecurrenceDate(),
        d(2024, 6, 17));
    EXPECT_EQ(series(d(2024, 6, 3), RecurrenceRule::makeDaily(2), RecurrenceEnd::makeDate(d(2024, 7, 1)))
                  .getLastRecurrenceDate(),
              d(2024, 7, 1));
    EXPECT_FALSE(series(d(2024, 6, 3), RecurrenceRule::makeDaily(2)).getLastRecurrenceDate().isValid());
}

// Looks for the occurrence that starts last within the window and gives its rule date. Each
// expectation holds for the exceptions and moves made up to that line.
TEST_F(Occurrences, LastOccurrenceDate)
{
    Event daily = series(d(2024, 6, 3), RecurrenceRule::makeDaily(2), RecurrenceEnd::makeDate(d(2024, 6, 20)));
    EXPECT_EQ(getLastOccurrenceDate(pair(daily), d(2024, 6, 1), d(2024, 6, 30)), d(2024, 6, 19));
    EXPECT_EQ(getLastOccurrenceDate(pair(daily), d(2024, 6, 1), d(2024, 6, 10)), d(2024, 6, 9));
    // 19 June is now excluded and the occurrence of 17 June starts on 2 June, so 15 June is the
    // latest start left.
    daily.addException(d(2024, 6, 19));
    daily.setModifiedOccurrence(d(2024, 6, 17), eveningShow(d(2024, 6, 2)));
    EXPECT_EQ(getLastOccurrenceDate(pair(daily), d(2024, 6, 1), d(2024, 6, 30)), d(2024, 6, 15));
    EXPECT_FALSE(getLastOccurrenceDate(pair(daily), d(2024, 6, 1), QDate()).isValid());
    EXPECT_FALSE(getLastOccurrenceDate(pair(daily), d(2024, 6, 22), d(2024, 6, 30)).isValid());

    // The occurrence that starts last gives its rule date, moved or not.
    daily.setModifiedOccurrence(d(2024, 6, 5), eveningShow(d(2024, 6, 14)));
    EXPECT_EQ(getLastOccurrenceDate(pair(daily), d(2024, 6, 1), d(2024, 6, 30)), d(2024, 6, 15));
    // 28 June is past the until date, but that date limits rule dates and not moved starts. The
    // occurrence now starts last in the window, so its rule date, 5 June, is the answer.
    daily.setModifiedOccurrence(d(2024, 6, 5), eveningShow(d(2024, 6, 28)));
    EXPECT_EQ(getLastOccurrenceDate(pair(daily), d(2024, 6, 1), d(2024, 6, 30)), d(2024, 6, 5));

    const Event counted = series(d(2024, 6, 7), RecurrenceRule::makeWeekly(monday), RecurrenceEnd::makeCount(2));
    EXPECT_EQ(getLastOccurrenceDate(pair(counted), d(2024, 6, 1), d(2024, 12, 31)), d(2024, 6, 17));

    const Event once = series(d(2024, 6, 7), RecurrenceRule());
    EXPECT_EQ(getLastOccurrenceDate(pair(once), d(2024, 6, 1), d(2024, 12, 31)), d(2024, 6, 7));
    EXPECT_FALSE(getLastOccurrenceDate(pair(once), d(2024, 6, 8), d(2024, 12, 31)).isValid());
}

// A sun event that does not happen leaves those dates out; counting goes on
// past them.
TEST_F(Occurrences, AstronomicalStartsThroughPolarNight)
{
    // The fixture's calculator is set to another site, so this test needs one of its own and does
    // without pair().
    AstronomicalEventCalculator polar;
    polar.setLocation(SchedulingTest::longyearbyen());
    Event event = series(d(2023, 11, 1), RecurrenceRule::makeWeekly(0x7F), RecurrenceEnd::makeCount(40));
    Extent extent = eveningShow(d(2023, 11, 1));
    extent.setStartAstro({AstroEventKind::Sunset, 0});
    extent.setDuration(600);
    event.setExtent(extent);

    const QList<QDate> dates = expandOccurrenceDates({event, polar});
    // A day without a sunset does not use up the count, unlike a day dropped by an exception, so
    // forty dates are still found.
    ASSERT_EQ(dates.size(), 40);
    EXPECT_GT(d(2023, 11, 1).daysTo(dates.first()), 60) << "the months without a sunset are passed over";
    for (const QDate &date : dates)
        EXPECT_TRUE(resolveAstroTime(polar, {AstroEventKind::Sunset, 0}, date).isValid());
}

// Expansions that nothing bounds end with an error instead of walking on.
TEST_F(Occurrences, UnboundedExpansionsEndWithAnError)
{
    Event neverValid = series(d(2024, 6, 3), RecurrenceRule::makeDaily(1), RecurrenceEnd::makeCount(5));
    // With a date but no start time, no occurrence resolves. The count of five can then never
    // fill, and an expansion without a to has to give up.
    Extent noTime;
    noTime.setStartDate(d(2024, 6, 3));
    neverValid.setExtent(noTime);
    EXPECT_THROW(expandOccurrenceDates(pair(neverValid)), occurrence_expansion_error);
    // A to gives the walk an end, so the same event gives an empty list instead of an error.
    EXPECT_TRUE(expandOccurrenceDates(pair(neverValid), d(2024, 6, 1), d(2030, 1, 1)).isEmpty());

    // Every 12 months from February, the rule comes to February alone, and that month has no 30th.
    const Event noDate =
        series(d(2024, 2, 1), withInterval(RecurrenceRule::makeMonthlyByDate(30), 12), RecurrenceEnd::makeCount(2));
    EXPECT_THROW(expandOccurrenceDates(pair(noDate)), occurrence_expansion_error);
    EXPECT_TRUE(expandOccurrenceDates(pair(noDate), QDate(), d(2100, 1, 1)).isEmpty());

    const Event beyondTheCalendar = series(d(9990, 1, 1), RecurrenceRule::makeYearly(), RecurrenceEnd::makeCount(20));
    EXPECT_THROW(expandOccurrenceDates(pair(beyondTheCalendar)), occurrence_expansion_error);

    // A limit bounds the dates found and not the days walked, so it is no help where no occurrence
    // resolves.
    const Event neverWithLimit = series(d(2024, 6, 3), RecurrenceRule::makeDaily(1));
    Event neverValidWithLimit = neverWithLimit;
    neverValidWithLimit.setExtent(noTime);
    EXPECT_THROW(expandOccurrenceDates(pair(neverValidWithLimit), 3), occurrence_expansion_error);
}
