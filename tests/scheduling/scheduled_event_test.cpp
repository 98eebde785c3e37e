/*
 * Checks how scheduled events behave in memory and in their stored forms, from an event's start
 * and end up to its recurrence, exceptions and moved occurrences. The plain tests build values
 * through setters and compare them with fixed dates and wall-clock times; where a start or end
 * depends on the sun, a calculator gets its location before it resolves anything. The
 * parameterised tests run in binary and in text: they write a body, through the event's own
 * write() or field by field as a given format version laid it out, and check what read() makes of
 * it. The last tests cover the conversions between the imported model's sun kinds and packed
 * date-times and the types used here.
 */
#include "scheduling/event/scheduled_event.h"

#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling_sites.h"
#include "scheduling_stream_support.h"
#include "orvello_test/time_zone_scope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

using namespace Scheduling;
using SchedulingTest::d;
using SchedulingTest::Form;
using SchedulingTest::wallClock;

namespace {

// Sets no end, so the result keeps the end type None. Tests that need another end add it
// afterwards.
Extent clockExtent(const QDate &date, const QTime &start)
{
    Extent extent;
    extent.setStartDate(date);
    extent.setStartTime(start);
    return extent;
}

// Takes the extent by value, so a const base can be varied without being changed. Setting a
// duration also replaces the end kind the copy came with.
Extent withDuration(Extent extent, qint64 seconds)
{
    extent.setDuration(seconds);
    return extent;
}

// Compares field by field so that a failure names the field that differs. The object id is left
// out because a clone does not carry it over, and the extra value of a Quorl::SchedulingEvent has
// to be checked separately by the caller.
void expectSameEvent(const Event &a, const Event &b)
{
    EXPECT_EQ(a.getExtent(), b.getExtent());
    EXPECT_EQ(a.getRecurrenceRule(), b.getRecurrenceRule());
    EXPECT_EQ(a.getRecurrenceEnd(), b.getRecurrenceEnd());
    EXPECT_EQ(a.getExceptionRanges(), b.getExceptionRanges());
    EXPECT_EQ(a.getModifiedOccurrences(), b.getModifiedOccurrences());
    EXPECT_EQ(a.getDataObjectId(), b.getDataObjectId());
}

using LocalZone = OrvelloTest::TimeZoneScope;

} // namespace

// ---- extents ----

TEST(Extent, NewExtentIsNull)
{
    Extent extent;
    EXPECT_TRUE(extent.isNull());
    EXPECT_EQ(extent.getEndType(), EventEndType::None);
    EXPECT_FALSE(extent.getStartTime().isValid());
    // A start date alone is enough to stop an extent being null, and the last check shows that a
    // start time without a valid date is enough too.
    extent.setStartDate(d(2024, 6, 1));
    EXPECT_FALSE(extent.isNull());
    EXPECT_FALSE(Extent(clockExtent(QDate(), QTime(0, 0))).isNull());
}

TEST(Extent, StartIsEitherClockOrSun)
{
    Extent extent = clockExtent(d(2024, 6, 1), QTime(20, 0));
    EXPECT_EQ(extent.getStartAstro(), AstroTime());
    // Offsets are in seconds, negative meaning before the sun event, so -900 is a quarter of an
    // hour before sunset. Setting either form of start clears the other, which is checked in both
    // directions.
    extent.setStartAstro({AstroEventKind::Sunset, -900});
    EXPECT_TRUE(extent.isStartAstro());
    EXPECT_FALSE(extent.getStartTime().isValid());
    EXPECT_EQ(extent.getStartAstro(), (AstroTime{AstroEventKind::Sunset, -900}));
    extent.setStartTime(QTime(8, 0));
    EXPECT_EQ(extent.getStartTime(), QTime(8, 0));
    EXPECT_EQ(extent.getStartAstro().kind, AstroEventKind::None);
}

TEST(Extent, EndKinds)
{
    // 23:00 plus 7200 seconds passes midnight, so the end reads as 01:00 on 2 June. Both values
    // are worked out on request: no end date is stored, hasEndDate() stays false and getEnd()
    // stays invalid for a duration.
    Extent extent = withDuration(clockExtent(d(2024, 6, 1), QTime(23, 0)), 7200);
    EXPECT_EQ(extent.getDuration(), 7200);
    EXPECT_FALSE(extent.hasEndDate());
    EXPECT_EQ(extent.getEndDate(), d(2024, 6, 2));
    EXPECT_EQ(extent.getEndTime(), QTime(1, 0));
    EXPECT_FALSE(extent.getEnd().isValid());

    // Giving a duration an end date turns it into a fixed end. The time was never set, so it
    // becomes midnight, and the old 7200 seconds no longer show.
    extent.setEndDate(d(2024, 6, 3));
    EXPECT_EQ(extent.getEndType(), EventEndType::Time);
    EXPECT_EQ(extent.getEndTime(), QTime(0, 0));
    EXPECT_EQ(extent.getEnd(), wallClock(d(2024, 6, 3), 0));
    EXPECT_EQ(extent.getDuration(), 0);

    extent.setEndAstro({AstroEventKind::CivilDusk, 60});
    EXPECT_EQ(extent.getEndType(), EventEndType::Astro);
    EXPECT_EQ(extent.getEndDate(), d(2024, 6, 3)) << "an astronomical end keeps its date";
    EXPECT_FALSE(extent.getEndTime().isValid());
    // On an astronomical end this changes only the date. The same call on a duration, as above,
    // changes the kind.
    extent.setEndDate(d(2024, 6, 4));
    EXPECT_EQ(extent.getEndType(), EventEndType::Astro);

    // Sets date, time and kind together and clears the sun event, so nothing of the astronomical
    // end remains visible.
    extent.setEnd(wallClock(d(2024, 6, 5), 6, 30));
    EXPECT_EQ(extent.getEndType(), EventEndType::Time);
    EXPECT_EQ(extent.getEndDate(), d(2024, 6, 5));
    EXPECT_EQ(extent.getEndTime(), QTime(6, 30));
    EXPECT_EQ(extent.getEndAstro(), AstroTime());
}

TEST(Extent, MoveKeepsTheDaysToTheEnd)
{
    // From 30 January to 2 February is three days. Moved to 27 February, the end lands on 1 March,
    // because 2024 has a 29 February; keeping the day of the month or assuming a short February
    // would give another date.
    Extent extent = clockExtent(d(2024, 1, 30), QTime(20, 0));
    extent.setEnd(wallClock(d(2024, 2, 2), 1));
    extent.moveToDate(d(2024, 2, 27));
    EXPECT_EQ(extent.getStartDate(), d(2024, 2, 27));
    EXPECT_EQ(extent.getEndDate(), d(2024, 3, 1));

    // An astronomical end has a stored date as well, so it must move along with the start. Here
    // the one day between them carries over into the next year.
    Extent astro = clockExtent(d(2024, 1, 30), QTime(20, 0));
    astro.setEndDate(d(2024, 1, 31));
    astro.setEndAstro({AstroEventKind::Sunrise, 0});
    astro.moveToDate(d(2024, 12, 31));
    EXPECT_EQ(astro.getEndDate(), d(2025, 1, 1));

    // A duration has no stored end date to shift. The seconds stay as they are and the end date
    // follows from the new start: 20:00 plus one hour is still 1 May.
    Extent duration = withDuration(clockExtent(d(2024, 1, 30), QTime(20, 0)), 3600);
    duration.moveToDate(d(2024, 5, 1));
    EXPECT_EQ(duration.getDuration(), 3600);
    EXPECT_EQ(duration.getEndDate(), d(2024, 5, 1));
}

TEST(Extent, CoversDate)
{
    // With no end set, only the start date is covered.
    const Extent open = clockExtent(d(2024, 6, 10), QTime(9, 0));
    EXPECT_TRUE(open.coversDate(d(2024, 6, 10)));
    EXPECT_FALSE(open.coversDate(d(2024, 6, 11)));

    // Both the first and the last day count. 13 June is covered although the extent ends at 09:00
    // that morning.
    Extent threeDays = open;
    threeDays.setEnd(wallClock(d(2024, 6, 13), 9));
    EXPECT_FALSE(threeDays.coversDate(d(2024, 6, 9)));
    EXPECT_TRUE(threeDays.coversDate(d(2024, 6, 10)));
    EXPECT_TRUE(threeDays.coversDate(d(2024, 6, 13)));
    EXPECT_FALSE(threeDays.coversDate(d(2024, 6, 14)));

    // 23:00 plus three hours ends at 02:00 on 11 June, so the day after the start is covered even
    // though no end date is stored.
    const Extent overnight = withDuration(clockExtent(d(2024, 6, 10), QTime(23, 0)), 3 * 3600);
    EXPECT_TRUE(overnight.coversDate(d(2024, 6, 11)));
    EXPECT_FALSE(overnight.coversDate(d(2024, 6, 12)));
}

// The end of a duration is wall-clock arithmetic at the site: on the night
// the computer's own clock springs forward it still ends exactly the
// duration after the start.
TEST(Extent, DurationEndIgnoresTheComputersZone)
{
    // In Berlin the clocks jump from 02:00 to 03:00 on 31 March 2024, so 02:30 does not exist
    // there. Adding the hour in local time would give 03:30. Wall-clock values are therefore
    // carried as UTC date-times, which have no such gap.
    const LocalZone berlin("Europe/Berlin");
    const Extent extent = withDuration(clockExtent(d(2024, 3, 31), QTime(1, 30)), 3600);
    EXPECT_EQ(extent.getDurationEnd(), wallClock(d(2024, 3, 31), 2, 30));
    EXPECT_EQ(extent.getDurationEnd().timeSpec(), Qt::UTC);
    EXPECT_EQ(extent.getEndTime(), QTime(2, 30));

    // A fixed end inside the same gap must also come back as the 02:30 that was set, not moved to
    // a time that exists in the local zone.
    Extent fixed = clockExtent(d(2024, 3, 31), QTime(1, 30));
    fixed.setEnd(wallClock(d(2024, 3, 31), 2, 30));
    EXPECT_EQ(fixed.getEnd().timeSpec(), Qt::UTC);
    EXPECT_EQ(fixed.getEnd().time(), QTime(2, 30));
}

TEST(Extent, Equality)
{
    const Extent base = withDuration(clockExtent(d(2024, 6, 1), QTime(20, 0)), 600);
    // A twin built on its own, in another order of the setters, is equal.
    Extent twin;
    twin.setDuration(600);
    twin.setStartTime(QTime(20, 0));
    twin.setStartDate(d(2024, 6, 1));
    EXPECT_EQ(base, twin);
    EXPECT_EQ(twin, base);
    // Each of the next comparisons changes a single thing, first the duration, then the start
    // time, then the start date, so that one ignored by the operator would be noticed.
    EXPECT_FALSE(base == withDuration(base, 601));
    EXPECT_FALSE(base == withDuration(clockExtent(d(2024, 6, 1), QTime(20, 1)), 600));
    EXPECT_FALSE(base == withDuration(clockExtent(d(2024, 6, 2), QTime(20, 0)), 600));
    EXPECT_FALSE(base == clockExtent(d(2024, 6, 1), QTime(20, 0))) << "an end kind of its own";

    // A start astro and the clock time it replaced do not both count.
    Extent astroA = base;
    astroA.setStartAstro({AstroEventKind::Sunset, 0});
    // Starts from 07:00 where the other extent had 20:00. They can only be equal if the replaced
    // clock time is left out of the comparison.
    Extent astroB = withDuration(clockExtent(d(2024, 6, 1), QTime(7, 0)), 600);
    astroB.setStartAstro({AstroEventKind::Sunset, 0});
    EXPECT_EQ(astroA, astroB);
    astroB.setStartAstro({AstroEventKind::Sunset, 60});
    EXPECT_FALSE(astroA == astroB);

    // Fields of other end kinds left behind do not count either.
    Extent openA = clockExtent(d(2024, 6, 1), QTime(20, 0));
    // Inherits the 600-second duration from base before it gets an astronomical end, whereas the
    // other extent never had a duration. The first comparison fails only because openA has no end
    // date yet; once the dates match, the old duration must make no difference.
    Extent openB = base;
    openB.setEndDate(d(2024, 7, 1));
    openB.setEndAstro({AstroEventKind::Sunrise, 0});
    openA.setEndAstro({AstroEventKind::Sunrise, 0});
    EXPECT_FALSE(openA == openB) << "astronomical ends compare their dates";
    openA.setEndDate(d(2024, 7, 1));
    EXPECT_EQ(openA, openB);
}

TEST(Extent, ResolvesAtTheSite)
{
    AstronomicalEventCalculator calculator;
    calculator.setLocation(SchedulingTest::lyon());

    // An open end resolves to half an hour after the start, so 21:00 gives 21:30. This makes an
    // extent without an end valid.
    const Extent open = clockExtent(d(2024, 7, 1), QTime(21, 0));
    EXPECT_EQ(Extent::calculateStart(open, calculator), wallClock(d(2024, 7, 1), 21));
    EXPECT_EQ(Extent::calculateEnd(open, calculator), wallClock(d(2024, 7, 1), 21, 30));
    EXPECT_TRUE(Extent::isValid(open, calculator));

    const Extent twoHours = withDuration(open, 7200);
    EXPECT_EQ(Extent::calculateEnd(twoHours, calculator), wallClock(d(2024, 7, 1), 23));
    EXPECT_EQ(Extent::calculateDuration(twoHours, calculator), 7200);

    Extent backwards = open;
    backwards.setEnd(wallClock(d(2024, 7, 1), 20));
    EXPECT_FALSE(Extent::isValid(backwards, calculator));
    backwards.setEnd(wallClock(d(2024, 7, 1), 21));
    EXPECT_FALSE(Extent::isValid(backwards, calculator)) << "an end equal to the start is not after it";

    // Both ends follow the sun here, the start 1800 seconds before sunset and the end at sunrise
    // on the following day. The end date has to be given, since the sun event alone does not say
    // which day is meant.
    Extent sunset = open;
    sunset.setStartAstro({AstroEventKind::Sunset, -1800});
    sunset.setEndDate(d(2024, 7, 2));
    sunset.setEndAstro({AstroEventKind::Sunrise, 0});
    // The expected values come from the same resolver, so this checks that the extent hands over
    // the right kind, offset and date. It does not check the position of the sun.
    const QDateTime start = Extent::calculateStart(sunset, calculator);
    EXPECT_EQ(start, resolveAstroTime(calculator, {AstroEventKind::Sunset, -1800}, d(2024, 7, 1)));
    EXPECT_EQ(start.date(), d(2024, 7, 1));
    EXPECT_EQ(start.timeSpec(), Qt::UTC);
    EXPECT_EQ(Extent::calculateEnd(sunset, calculator),
              resolveAstroTime(calculator, {AstroEventKind::Sunrise, 0}, d(2024, 7, 2)));
    EXPECT_TRUE(Extent::isValid(sunset, calculator));

    // A date with neither a clock time nor a sun event gives no start, and without a start the
    // extent cannot be valid.
    Extent noTime;
    noTime.setStartDate(d(2024, 7, 1));
    EXPECT_FALSE(Extent::calculateStart(noTime, calculator).isValid());
    EXPECT_FALSE(Extent::isValid(noTime, calculator));
    EXPECT_FALSE(Extent::calculateStart(Extent(), calculator).isValid());
}

TEST(Extent, SunEventThatDoesNotHappen)
{
    // Longyearbyen is in polar night on 20 December, with no sunrise or sunset. The clock start at
    // 10:00 can be resolved, so the extent is invalid only because of its end.
    AstronomicalEventCalculator calculator;
    calculator.setLocation(SchedulingTest::longyearbyen());
    Extent extent = clockExtent(d(2023, 12, 20), QTime(10, 0));
    extent.setEndDate(d(2023, 12, 20));
    extent.setEndAstro({AstroEventKind::Sunset, 0});
    EXPECT_FALSE(Extent::calculateEnd(extent, calculator).isValid());
    EXPECT_FALSE(Extent::isValid(extent, calculator));

    // The same for a start: a missing sun event gives an invalid date-time, not a substitute time.
    // Callers have to check isValid() before using the result.
    Extent astroStart;
    astroStart.setStartDate(d(2023, 12, 20));
    astroStart.setStartAstro({AstroEventKind::Sunrise, 0});
    EXPECT_FALSE(Extent::calculateStart(astroStart, calculator).isValid());
}

// ---- date ranges and recurrence ends ----

TEST(DateRange, ValidityOrderAndText)
{
    // The first and the last day both belong to the range.
    const DateRange range(d(2024, 3, 1), d(2024, 3, 5));
    EXPECT_TRUE(range.isValid());
    EXPECT_TRUE(range.contains(d(2024, 3, 1)));
    EXPECT_TRUE(range.contains(d(2024, 3, 5)));
    EXPECT_FALSE(range.contains(d(2024, 3, 6)));
    EXPECT_FALSE(DateRange(d(2024, 3, 5), d(2024, 3, 1)).isValid());
    // 3 March lies between the two dates, but a range that runs backwards contains nothing; the
    // dates are not swapped.
    EXPECT_FALSE(DateRange(d(2024, 3, 5), d(2024, 3, 1)).contains(d(2024, 3, 3)));
    EXPECT_FALSE(DateRange(QDate(), d(2024, 3, 1)).isValid());
    // Ordered by first day and then by last day. The range from 1 to 9 March comes before the one
    // from 2 to 3 March although it ends later.
    EXPECT_TRUE(DateRange(d(2024, 3, 1), d(2024, 3, 9)) < DateRange(d(2024, 3, 2), d(2024, 3, 3)));
    EXPECT_TRUE(DateRange(d(2024, 3, 1), d(2024, 3, 2)) < DateRange(d(2024, 3, 1), d(2024, 3, 3)));

    // The expected text is built with the system locale as well, so the test does not depend on
    // how the machine running it writes dates.
    const QLocale system = QLocale::system();
    EXPECT_EQ(range.toString(QLocale::ShortFormat), system.toString(d(2024, 3, 1), QLocale::ShortFormat) + "-" +
                                                        system.toString(d(2024, 3, 5), QLocale::ShortFormat));
}

TEST(RecurrenceEnd, KindsAndValues)
{
    // A count of -1 means that there is none, which is also what getCount() returns while the end
    // is of another kind.
    RecurrenceEnd end;
    EXPECT_EQ(end.getType(), RecurrenceEndType::Never);
    EXPECT_EQ(end.getCount(), -1);
    EXPECT_TRUE(end.isValid());

    // Changing to a new kind starts without a value, and the end stays invalid until one is set.
    // Code that switches the kind must set the count or date before relying on the end.
    end.setType(RecurrenceEndType::Count);
    EXPECT_EQ(end.getCount(), -1);
    EXPECT_FALSE(end.isValid());
    end.setCount(4);
    EXPECT_TRUE(end.isValid());
    end.setType(RecurrenceEndType::Count);
    EXPECT_EQ(end.getCount(), 4) << "the same kind keeps its value";
    // Zero repetitions are refused just like the unset -1.
    end.setCount(0);
    EXPECT_FALSE(end.isValid());

    // Leaving the Count kind forgets the count, so the 4 set earlier must not reappear as a date
    // or as a count.
    end.setType(RecurrenceEndType::Date);
    EXPECT_FALSE(end.getDate().isValid());
    EXPECT_EQ(end.getCount(), -1);
    EXPECT_FALSE(end.isValid());
    end.setDate(d(2024, 9, 1));
    EXPECT_TRUE(end.isValid());
    EXPECT_EQ(end, RecurrenceEnd::makeDate(d(2024, 9, 1)));
    EXPECT_FALSE(end == RecurrenceEnd::makeDate(d(2024, 9, 2)));
    // After reset() and setNever() the end equals a newly made one, so no earlier date or count
    // takes part in the comparison.
    end.reset();
    EXPECT_FALSE(end.getDate().isValid());
    end.setNever();
    EXPECT_EQ(end, RecurrenceEnd());
    EXPECT_EQ(getRecurrenceEndTypeName(RecurrenceEndType::Count), "Number of times");
    // An end of type None is shown as "Auto", which fits its resolving to a default length.
    EXPECT_EQ(getEndTypeName(EventEndType::None), "Auto");
}

// ---- events ----

TEST(Event, NewEventDefaults)
{
    const Event event;
    EXPECT_EQ(event.getObjectId(), Archive::noObjectId);
    EXPECT_TRUE(event.getExtent().isNull());
    EXPECT_EQ(event.getRecurrenceRule(), RecurrenceRule());
    EXPECT_EQ(event.getRecurrenceEnd(), RecurrenceEnd());
    EXPECT_TRUE(event.getExceptionRanges().empty());
    EXPECT_TRUE(event.getModifiedOccurrences().empty());
    // -1 stands for no data object. Older formats store the same value as an unsigned number with
    // all bits set.
    EXPECT_EQ(event.getDataObjectId(), -1);
    EXPECT_EQ(event.typeCode(), 354u);
    EXPECT_EQ(Quorl::SchedulingEvent().typeCode(), 509u);
    EXPECT_EQ(Quorl::SchedulingEvent().getExtraValue(), 47u);

    // The archive makes both from their codes.
    registerArchiveTypes();
    const auto made = TypeRegistry::createObject(354);
    // Stops the test if the object is missing or of the wrong type, because the next line
    // dereferences the result of the same cast.
    ASSERT_NE(dynamic_cast<const Event *>(made.get()), nullptr);
    EXPECT_EQ(dynamic_cast<const Event *>(made.get())->getDataObjectId(), -1);
    EXPECT_NE(dynamic_cast<const Quorl::SchedulingEvent *>(TypeRegistry::createObject(509).get()), nullptr);
}

TEST(Event, RecurringRuleGetsAnUntilDateAfterTheStart)
{
    // The order of calls matters: the until date is filled in when the rule is set, and it is
    // worked out from the extent's start, so the extent and the end kind must be in place first.
    Event event;
    event.setExtent(clockExtent(d(2024, 6, 3), QTime(9, 0)));
    RecurrenceEnd end;
    end.setType(RecurrenceEndType::Date);
    event.setRecurrenceEnd(end);
    // The end has the Date kind but no date. Setting a recurring rule supplies the day after the
    // start, so 3 June gives 4 June.
    event.setRecurrenceRule(RecurrenceRule::makeWeekly(0x01));
    EXPECT_EQ(event.getRecurrenceEnd().getDate(), d(2024, 6, 4));

    // 1 May is a real date but lies before the start. It is not corrected when the rule is set;
    // instead the event reports its recurrence end as invalid.
    event.setRecurrenceEnd(RecurrenceEnd::makeDate(d(2024, 5, 1)));
    event.setRecurrenceRule(RecurrenceRule::makeDaily(1));
    EXPECT_EQ(event.getRecurrenceEnd().getDate(), d(2024, 5, 1)) << "a valid until date is kept";
    EXPECT_FALSE(event.isRecurrenceEndValid());

    // A yearly rule by date gets no such default, so the until date stays unset and has to be
    // supplied by the caller.
    Event yearlyByDate;
    yearlyByDate.setExtent(clockExtent(d(2024, 6, 3), QTime(9, 0)));
    yearlyByDate.setRecurrenceEnd(end);
    yearlyByDate.setRecurrenceRule(RecurrenceRule::makeYearlyByDate(1, 1, 1));
    EXPECT_FALSE(yearlyByDate.getRecurrenceEnd().getDate().isValid());
}

TEST(Event, ExceptionRanges)
{
    // Four additions leave three ranges. The second 5 June is a duplicate and is dropped, while
    // ranges that merely overlap are kept apart. The list of dates is their union, in order and
    // with each day once.
    Event event;
    event.addException(d(2024, 6, 5));
    event.addException(d(2024, 6, 5));
    event.addException(DateRange(d(2024, 6, 1), d(2024, 6, 3)));
    event.addException(DateRange(d(2024, 6, 2), d(2024, 6, 6)));
    EXPECT_EQ(event.getExceptionRanges().size(), 3u);
    EXPECT_EQ(event.getExceptionDates(),
              (QList<QDate>{d(2024, 6, 1), d(2024, 6, 2), d(2024, 6, 3), d(2024, 6, 4), d(2024, 6, 5), d(2024, 6, 6)}));
    EXPECT_TRUE(event.isExceptionDate(d(2024, 6, 4)));
    EXPECT_FALSE(event.isExceptionDate(d(2024, 6, 7)));

    // Once the single day and the later range are gone, 2 and 3 June are still exceptions, because
    // the range from 1 to 3 June covers them too.
    event.removeException(d(2024, 6, 5));
    event.removeException(DateRange(d(2024, 6, 2), d(2024, 6, 6)));
    EXPECT_EQ(event.getExceptionDates(), (QList<QDate>{d(2024, 6, 1), d(2024, 6, 2), d(2024, 6, 3)}));
    event.clearExceptions();
    EXPECT_TRUE(event.getExceptionDates().isEmpty());
}

TEST(Event, ValidityAtTheSite)
{
    AstronomicalEventCalculator calculator;
    calculator.setLocation(SchedulingTest::lyon());
    Event event;
    event.setExtent(withDuration(clockExtent(d(2024, 6, 3), QTime(9, 0)), 60));
    EXPECT_TRUE(event.isValid(calculator));
    EXPECT_EQ(event.calculateEnd(calculator), wallClock(d(2024, 6, 3), 9, 1));
    // A recurring event needs an until date no earlier than its start: 2 June fails, while 3 June,
    // the day of the start itself, is accepted.
    event.setRecurrenceRule(RecurrenceRule::makeDaily(1));
    event.setRecurrenceEnd(RecurrenceEnd::makeDate(d(2024, 6, 2)));
    EXPECT_FALSE(event.isValid(calculator));
    event.setRecurrenceEnd(RecurrenceEnd::makeDate(d(2024, 6, 3)));
    EXPECT_TRUE(event.isValid(calculator));
}

TEST(Event, CloneCopiesEverythingButTheId)
{
    Quorl::SchedulingEvent event;
    event.setObjectId(12);
    event.setExtent(withDuration(clockExtent(d(2024, 6, 3), QTime(9, 0)), 60));
    event.setRecurrenceRule(RecurrenceRule::makeDaily(2));
    event.setRecurrenceEnd(RecurrenceEnd::makeCount(5));
    event.addException(d(2024, 6, 5));
    // The key is the date the rule gives for the occurrence and the value is the extent used in
    // its place, here one day later.
    event.setModifiedOccurrence(d(2024, 6, 7), clockExtent(d(2024, 6, 8), QTime(10, 0)));
    event.setDataObjectId(4);
    event.setExtraValue(9);

    // Cloned through the derived type and cast back, which shows that the copy is a full
    // Quorl::SchedulingEvent with its extra value and not just an Event.
    const auto copy = event.clone();
    const auto *typed = dynamic_cast<const Quorl::SchedulingEvent *>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->getObjectId(), Archive::noObjectId);
    expectSameEvent(*typed, event);
    EXPECT_EQ(typed->getExtraValue(), 9u);
}

// ---- stored forms ----

class EventStream : public ::testing::TestWithParam<Form>
{
protected:
    // Lets the callback write the body by hand for the given format version and then reads it into
    // a newly made T. A field which that version lacks therefore keeps its default, and tests can
    // rely on this.
    template<class T>
    T readAt(quint16 version, const std::function<void(OutStream &)> &write)
    {
        T event;
        SchedulingTest::readBack(GetParam(), version, write, [&](InStream &in) { event.read(in); });
        return event;
    }

    // Uses the event's own write(), so the body has the current layout. Tests can then read it
    // into an object that already holds other data.
    template<class T>
    QByteArray bodyOf(const T &event)
    {
        return SchedulingTest::writeBody(GetParam(), [&](OutStream &out) { event.write(out); });
    }

    // Gives the event values that differ from the defaults in all the fields the round trip
    // compares, so a field lost in writing or reading shows up. The 21:15:30 start is replaced by
    // the sun start on the next line.
    static Quorl::SchedulingEvent fullEvent()
    {
        Quorl::SchedulingEvent event;
        Extent extent = clockExtent(d(2024, 6, 3), QTime(21, 15, 30));
        extent.setStartAstro({AstroEventKind::CivilDusk, -5400});
        extent.setEndDate(d(2024, 6, 4));
        extent.setEndAstro({AstroEventKind::NauticalDawn, 120});
        event.setExtent(extent);
        RecurrenceRule rule = RecurrenceRule::makeMonthlyByDay(0x11, 0x42);
        rule.setInterval(3);
        event.setRecurrenceRule(rule);
        event.setRecurrenceEnd(RecurrenceEnd::makeDate(d(2025, 12, 31)));
        event.addException(DateRange(d(2024, 7, 1), d(2024, 7, 9)));
        event.addException(d(2024, 8, 2));
        // Moved from 29 to 30 September and given a fixed end on 1 October, so the stored
        // occurrences include an extent that crosses into another month.
        Extent moved = clockExtent(d(2024, 9, 30), QTime(8, 0));
        moved.setEnd(wallClock(d(2024, 10, 1), 2));
        event.setModifiedOccurrence(d(2024, 9, 29), moved);
        event.setModifiedOccurrence(d(2024, 12, 29), withDuration(clockExtent(d(2024, 12, 29), QTime(1, 2)), 99));
        event.setDataObjectId(17);
        event.setExtraValue(123456);
        return event;
    }
};

TEST_P(EventStream, RoundTrips)
{
    registerArchiveTypes();
    const Event fresh;
    const auto freshBack = OrvelloTest::expectRoundTrip(GetParam(), fresh);
    ASSERT_TRUE(freshBack);
    expectSameEvent(*freshBack, fresh);
    EXPECT_EQ(freshBack->getDataObjectId(), -1);

    const Quorl::SchedulingEvent full = fullEvent();
    const auto back = OrvelloTest::expectRoundTrip(GetParam(), full);
    ASSERT_TRUE(back);
    expectSameEvent(*back, full);
    EXPECT_EQ(back->getExtraValue(), 123456u);

    // Completes the set of forms: the new event has an open end that never stops recurring, the
    // full one sun times and an until date, and this one a duration and a count.
    Event counted;
    counted.setExtent(withDuration(clockExtent(d(2024, 1, 1), QTime(0, 0)), 1));
    counted.setRecurrenceRule(RecurrenceRule::makeYearly());
    counted.setRecurrenceEnd(RecurrenceEnd::makeCount(7));
    const auto countedBack = OrvelloTest::expectRoundTrip(GetParam(), counted);
    ASSERT_TRUE(countedBack);
    expectSameEvent(*countedBack, counted);
}

TEST_P(EventStream, SingleEventStoresNoRecurrenceEndOrExceptions)
{
    // The rule is left at its default, which does not recur. The count and the exception exist in
    // memory, but writing leaves them out because they mean nothing without recurrence.
    Event once;
    once.setExtent(withDuration(clockExtent(d(2024, 6, 3), QTime(9, 0)), 60));
    once.setRecurrenceEnd(RecurrenceEnd::makeCount(3));
    once.addException(d(2024, 6, 4));
    const QByteArray body = bodyOf(once);

    // Reads into an event that is already filled. read() must clear the old recurrence end,
    // exceptions and moved occurrences itself, since the body has nothing to overwrite them with.
    Event target = fullEvent();
    const auto in = SchedulingTest::openBody(GetParam(), body);
    target.read(*in);
    EXPECT_EQ(target.getRecurrenceEnd(), RecurrenceEnd());
    EXPECT_TRUE(target.getExceptionRanges().empty());
    EXPECT_TRUE(target.getModifiedOccurrences().empty());
    EXPECT_EQ(target.getExtent(), once.getExtent());
}

TEST_P(EventStream, UnknownRecurrenceEndKindIsRefused)
{
    EXPECT_THROW(readAt<Event>(780,
                               [](OutStream &out) {
                                   Extent extent;
                                   out.write(extent);
                                   out.write(Event::ModifiedOccurrences());
                                   // The rule has to recur. For a single event no recurrence end
                                   // is stored, so the 3 that follows would not be read as its
                                   // kind.
                                   out.write(RecurrenceRule::makeDaily(1));
                                   out.writeUInt8(3);
                               }),
                 std::runtime_error);
}

namespace {

// The extent as events of format 385 and older carried it, unframed: a clock
// start at 20:00 on 3 June 2024 and an end of the given form.
void writeLegacyStart(OutStream &out)
{
    out.writeDate(d(2024, 6, 3));
    // False announces a clock time. True would announce a sun kind and an offset instead, as in
    // the format 299 body below.
    out.writeBool(false);
    out.writeTime(QTime(20, 0));
}

void writeLegacyWeeklyRule(OutStream &out)
{
    // The old rule sits in a frame under its own type code, with a kind and then the 0x05 that is
    // expected back as makeWeekly(0x05).
    out.writeFramed(RecurrenceRule::legacyTypeCode, [&] {
        out.writeUInt8(1); // weekly
        out.writeUInt8(0x05);
    });
}

} // namespace

TEST_P(EventStream, OlderFormsByVersion)
{
    // Format 299: an end of 90 seconds in 32 bits, a sun start offset in
    // minutes, a single until date, exception dates without ranges.
    const Event v299 = readAt<Event>(299, [](OutStream &out) {
        out.writeDate(d(2024, 6, 3));
        out.writeBool(true);
        out.writeUInt8(quint8(AstroEventKind::Sunset));
        // Fifteen minutes before sunset, which must come back as -900 seconds. Newer formats store
        // the offset in seconds.
        out.writeInt32(-15);
        out.writeUInt8(quint8(EventEndType::Duration));
        out.writeUInt32(90);
        writeLegacyWeeklyRule(out);
        out.writeDate(d(2024, 12, 1));
        // A count followed by single dates. Each of them becomes a range of one day.
        out.writeFramed(TypeCode::Set, [&] {
            out.writeUInt32(2);
            out.writeDate(d(2024, 6, 10));
            out.writeDate(d(2024, 6, 17));
        });
        // Read back as a signed number this is -1, meaning no data object.
        out.writeUInt32(0xFFFFFFFFu);
    });
    EXPECT_EQ(v299.getExtent().getStartAstro(), (AstroTime{AstroEventKind::Sunset, -900}));
    EXPECT_EQ(v299.getExtent().getDuration(), 90);
    EXPECT_EQ(v299.getRecurrenceRule(), RecurrenceRule::makeWeekly(0x05));
    EXPECT_EQ(v299.getRecurrenceEnd(), RecurrenceEnd::makeDate(d(2024, 12, 1)));
    EXPECT_EQ(v299.getExceptionRanges(),
              (EventSeries::ExceptionRanges{DateRange(d(2024, 6, 10)), DateRange(d(2024, 6, 17))}));
    EXPECT_EQ(v299.getDataObjectId(), -1);

    // Format 367: a fixed end as one date-time, a sun end that cannot be
    // placed (dropped: the end stays open), the recurrence end with its kind.
    const Event v367time = readAt<Event>(367, [](OutStream &out) {
        writeLegacyStart(out);
        out.writeUInt8(quint8(EventEndType::Time));
        out.writeDateTime(QDateTime(d(2024, 6, 4), QTime(1, 30), Qt::UTC));
        writeLegacyWeeklyRule(out);
        out.writeUInt8(quint8(RecurrenceEndType::Count));
        out.writeUInt32(6);
        // The set is empty but must still be written, because the rule recurs and the reader
        // expects exceptions before the data object id.
        out.writeFramed(TypeCode::Set, [&] { out.writeUInt32(0); });
        out.writeUInt32(3);
    });
    EXPECT_EQ(v367time.getExtent().getEndDate(), d(2024, 6, 4));
    EXPECT_EQ(v367time.getExtent().getEndTime(), QTime(1, 30));
    EXPECT_EQ(v367time.getRecurrenceEnd(), RecurrenceEnd::makeCount(6));
    EXPECT_EQ(v367time.getDataObjectId(), 3);

    // The same layout with and without an end date, which is the difference between formats 367
    // and 368. The rule does not recur, so the data object id follows it directly, with no
    // recurrence end or exceptions between them.
    const auto writeAstroEnd = [](OutStream &out, bool withDate) {
        writeLegacyStart(out);
        out.writeUInt8(quint8(EventEndType::Astro));
        if (withDate)
            out.writeDate(d(2024, 6, 4));
        out.writeUInt8(quint8(AstroEventKind::Sunrise));
        out.writeInt64(600);
        out.writeFramed(RecurrenceRule::legacyTypeCode, [&] { out.writeUInt8(9); }); // once
        out.writeUInt32(1);
    };
    // Without a date the sun end is dropped, but its kind and offset still have to be read past.
    // Otherwise the data object id would not come out as 1.
    const Event v367astro = readAt<Event>(367, [&](OutStream &out) { writeAstroEnd(out, false); });
    EXPECT_EQ(v367astro.getExtent().getEndType(), EventEndType::None);
    EXPECT_EQ(v367astro.getRecurrenceRule(), RecurrenceRule());
    EXPECT_EQ(v367astro.getDataObjectId(), 1);

    const Event v368astro = readAt<Event>(368, [&](OutStream &out) { writeAstroEnd(out, true); });
    EXPECT_EQ(v368astro.getExtent().getEndType(), EventEndType::Astro);
    EXPECT_EQ(v368astro.getExtent().getEndDate(), d(2024, 6, 4));
    EXPECT_EQ(v368astro.getExtent().getEndAstro(), (AstroTime{AstroEventKind::Sunrise, 600}));

    // Format 583: framed extents and modified occurrences, the legacy rule,
    // exception ranges.
    const Event v583 = readAt<Event>(583, [](OutStream &out) {
        out.write(withDuration(clockExtent(d(2024, 6, 3), QTime(20, 0)), 60));
        Event::ModifiedOccurrences modified;
        // The occurrence due on 5 June has been moved to 6 June, so getModifiedStartDate() is
        // asked with the old date and answers with the new one.
        modified.emplace(d(2024, 6, 5), clockExtent(d(2024, 6, 6), QTime(7, 0)));
        out.write(modified);
        writeLegacyWeeklyRule(out);
        // The kind Never has no value after it, so the exception ranges come next.
        out.writeUInt8(quint8(RecurrenceEndType::Never));
        out.write(EventSeries::ExceptionRanges{DateRange(d(2024, 7, 1), d(2024, 7, 3))});
        out.writeUInt32(8);
    });
    EXPECT_EQ(v583.getExtent().getDuration(), 60);
    ASSERT_EQ(v583.getModifiedOccurrences().size(), 1u);
    EXPECT_EQ(v583.getModifiedStartDate(d(2024, 6, 5)), d(2024, 6, 6));
    EXPECT_EQ(v583.getRecurrenceRule(), RecurrenceRule::makeWeekly(0x05));
    EXPECT_EQ(v583.getExceptionDates(), (QList<QDate>{d(2024, 7, 1), d(2024, 7, 2), d(2024, 7, 3)}));
    EXPECT_EQ(v583.getDataObjectId(), 8);
}

TEST_P(EventStream, ExtraValueOfTheImportedEventByVersion)
{
    // Both versions read the same bytes. The 2 is the data object id and the final 5 the extra
    // value, which is read from format 378 on; at 377 it is ignored and the default 47 remains.
    const auto write = [](OutStream &out) {
        writeLegacyStart(out);
        out.writeUInt8(quint8(EventEndType::None));
        out.writeFramed(RecurrenceRule::legacyTypeCode, [&] { out.writeUInt8(5); });
        out.writeUInt32(2);
        out.writeUInt32(5);
    };
    const auto v378 = readAt<Quorl::SchedulingEvent>(378, write);
    EXPECT_EQ(v378.getExtraValue(), 5u);
    EXPECT_EQ(v378.getDataObjectId(), 2);
    EXPECT_EQ(readAt<Quorl::SchedulingEvent>(377, write).getExtraValue(), 47u);
}

// The name of the form becomes part of each test's name, so a failure shows whether it was the
// binary or the text form.
INSTANTIATE_TEST_SUITE_P(Forms, EventStream, ::testing::Values(Form::Binary, Form::Text),
                         [](const auto &info) { return std::string(SchedulingTest::formName(info.param)); });

// ---- the imported model's forms ----

TEST(AstroConversions, Tables)
{
    // The position in the table is the number used by the imported model. Checking both directions
    // in one loop shows that the seven kinds map one to one.
    const AstroEventKind fromImported[] = {
        AstroEventKind::Sunrise,   AstroEventKind::Sunset,       AstroEventKind::None,        AstroEventKind::CivilDawn,
        AstroEventKind::CivilDusk, AstroEventKind::NauticalDawn, AstroEventKind::NauticalDusk};
    for (quint8 kind = 0; kind < 7; ++kind) {
        EXPECT_EQ(fromImportedAstroKind(kind), fromImported[kind]) << int(kind);
        EXPECT_EQ(toImportedAstroKind(fromImported[kind]), kind) << int(kind);
    }
    // Numbers outside the table become None in both directions, and the imported number for None
    // is 2.
    EXPECT_EQ(fromImportedAstroKind(7), AstroEventKind::None);
    EXPECT_EQ(toImportedAstroKind(static_cast<AstroEventKind>(9)), 2);

    // The type of the offset decides its unit: a qint16 is in minutes, so -30 becomes -1800
    // seconds, while std::chrono::seconds is taken as it is.
    EXPECT_EQ(fromImportedAstroTime(1, qint16(-30)), (AstroTime{AstroEventKind::Sunset, -1800}));
    EXPECT_EQ(fromImportedAstroTime(0, std::chrono::seconds(45)), (AstroTime{AstroEventKind::Sunrise, 45}));

    // The position is the numeric value of the kind passed in. Values 0 and 6 both give
    // NauticalDusk, so the shift cannot be undone from its result alone.
    const AstroEventKind shifted[] = {AstroEventKind::NauticalDusk, AstroEventKind::NauticalDawn,
                                      AstroEventKind::CivilDawn,    AstroEventKind::Sunrise,
                                      AstroEventKind::Sunset,       AstroEventKind::CivilDusk,
                                      AstroEventKind::NauticalDusk};
    for (quint8 kind = 0; kind < 7; ++kind)
        EXPECT_EQ(shiftAstroKind(static_cast<AstroEventKind>(kind)), shifted[kind]) << int(kind);
}

TEST(AstroConversions, PackedDateTime)
{
    // Day and month are stored counting from zero, so 10 March becomes day 9 of month 2. The
    // weekday counts from Sunday as 0.
    const DateTime value = makeDateTime(d(2024, 3, 10), QTime(21, 5, 9));
    EXPECT_EQ(value.seconds, 9);
    EXPECT_EQ(value.minutes, 5);
    EXPECT_EQ(value.hours, 21);
    EXPECT_EQ(value.weekday, 0) << "Sunday";
    EXPECT_EQ(value.day, 9);
    EXPECT_EQ(value.month, 2);
    EXPECT_EQ(value.year, 24);
    // The year is kept in one byte as (year + 48) mod 256: 2024 gives 2072 mod 256 = 24. Years 256
    // apart share a value, as 1999 and 2255 do here, so the byte alone does not identify the year.
    EXPECT_EQ(makeDateTime(d(2255, 1, 1), QTime(0, 0)).year, 255);
    EXPECT_EQ(makeDateTime(d(1999, 1, 1), QTime(0, 0)).year, 255) << "(1999 + 48) mod 256";

    // An invalid date or time can still be packed. The result says so through hasDate() and
    // hasTime(), which have to be asked before the fields are used.
    const DateTime unset = makeDateTime(QDate(), QTime());
    EXPECT_FALSE(unset.hasDate());
    EXPECT_FALSE(unset.hasTime());
}
