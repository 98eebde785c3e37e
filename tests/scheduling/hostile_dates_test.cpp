// Dates far outside the calendar the engine works in (years 1 to 9999), as a
// damaged or crafted file carries them: they read as unset, and no
// expansion, count or resolution walks from them toward the range asked. A
// hang shows as CTest's timeout, so the tests only check results.

#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling/event/occurrence_expansion.h"
#include "scheduling_sites.h"
#include "scheduling_stream_support.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Scheduling;
using SchedulingTest::d;
using SchedulingTest::Form;

namespace {

// QDate's own first and last day (private in QDate), the attack's Julian
// days and the first days outside the engine's years.
constexpr qint64 qdateFirstDay = -784350574879;
constexpr qint64 qdateLastDay = 784354017364;

const qint64 hostileDays[] = {
    qdateFirstDay, -1000000000, -100000000, QDate(0, 12, 31).toJulianDay(), QDate(10000, 1, 1).toJulianDay(),
    qdateLastDay,
};

QDate hostile(qint64 julianDay)
{
    return QDate::fromJulianDay(julianDay);
}

Extent clockExtent(const QDate &start, const QTime &time = QTime(20, 0))
{
    Extent extent;
    extent.setStartDate(start);
    extent.setStartTime(time);
    extent.setDuration(3600);
    return extent;
}

Extent sunsetExtent(const QDate &start)
{
    Extent extent;
    extent.setStartDate(start);
    extent.setStartAstro({AstroEventKind::Sunset, -600});
    extent.setEndDate(start.addDays(1));
    extent.setEndAstro({AstroEventKind::Sunrise, 0});
    return extent;
}

Event dailyFrom(const Extent &extent, const RecurrenceEnd &end)
{
    Event event;
    event.setExtent(extent);
    event.setRecurrenceEnd(end);
    event.setRecurrenceRule(RecurrenceRule::makeDaily(1));
    return event;
}

// Every date slot of an event filled with the date: start, fixed end,
// until date, exception range, moved occurrence (its key and its start).
Event eventWithEveryDate(const QDate &date)
{
    Event event;
    Extent extent = clockExtent(date);
    extent.setEnd(QDateTime(date, QTime(22, 0), Qt::UTC));
    event.setExtent(extent);
    event.setRecurrenceEnd(RecurrenceEnd::makeDate(date));
    event.setRecurrenceRule(RecurrenceRule::makeWeekly(0x7F));
    event.addException(DateRange(date, date));
    Extent moved = sunsetExtent(date);
    moved.setEndDate(date);
    event.setModifiedOccurrence(date, moved);
    return event;
}

class HostileDateStream : public ::testing::TestWithParam<Form>
{
protected:
    Event readBack(const Event &event)
    {
        Event back;
        SchedulingTest::readBack(
            GetParam(), SchedulingTest::currentVersion, [&](OutStream &out) { event.write(out); },
            [&](InStream &in) { back.read(in); });
        return back;
    }
};

} // namespace

// Out-of-range dates read as unset wherever an event keeps a date; the rest
// of the record reads on.
TEST_P(HostileDateStream, DatesOutsideTheEnginesYearsReadAsUnset)
{
    for (const qint64 day : hostileDays) {
        SCOPED_TRACE(day);
        Event event = eventWithEveryDate(hostile(day));
        event.setDataObjectId(42);
        const Event back = readBack(event);
        EXPECT_FALSE(back.getExtent().getStartDate().isValid());
        EXPECT_FALSE(back.getExtent().getEnd().isValid());
        EXPECT_EQ(back.getRecurrenceEnd().getType(), RecurrenceEndType::Date);
        EXPECT_FALSE(back.getRecurrenceEnd().getDate().isValid());
        ASSERT_EQ(back.getExceptionRanges().size(), 1u);
        EXPECT_FALSE(back.getExceptionRanges().begin()->from.isValid());
        EXPECT_FALSE(back.getExceptionRanges().begin()->to.isValid());
        ASSERT_EQ(back.getModifiedOccurrences().size(), 1u);
        EXPECT_FALSE(back.getModifiedOccurrences().begin()->first.isValid());
        EXPECT_FALSE(back.getModifiedOccurrences().begin()->second.getStartDate().isValid());
        EXPECT_FALSE(back.getModifiedOccurrences().begin()->second.getEndDate().isValid());
        EXPECT_EQ(back.getDataObjectId(), 42);
    }
}

// The engine's first and last days are kept as they are.
TEST_P(HostileDateStream, FirstAndLastDayOfTheEnginesYearsReadUnchanged)
{
    for (const QDate &date : {d(1, 1, 1), d(9999, 12, 31)}) {
        SCOPED_TRACE(qPrintable(date.toString(Qt::ISODate)));
        const Event event = eventWithEveryDate(date);
        const Event back = readBack(event);
        EXPECT_EQ(back.getExtent(), event.getExtent());
        EXPECT_EQ(back.getRecurrenceEnd(), event.getRecurrenceEnd());
        EXPECT_EQ(back.getExceptionRanges(), event.getExceptionRanges());
        EXPECT_EQ(back.getModifiedOccurrences(), event.getModifiedOccurrences());
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, HostileDateStream, ::testing::Values(Form::Binary, Form::Text),
                         [](const auto &info) { return std::string(SchedulingTest::formName(info.param)); });

namespace {

class HostileDateExpansion : public ::testing::Test
{
protected:
    void SetUp() override { calculator.setLocation(SchedulingTest::lyon()); }

    EventAndCalculator pair(const Event &event) { return {event, calculator}; }

    AstronomicalEventCalculator calculator;
};

QList<QDate> weekOf2026()
{
    QList<QDate> dates;
    for (int day = 5; day <= 11; ++day)
        dates.append(d(2026, 1, day));
    return dates;
}

} // namespace

// A start the engine cannot place resolves to nothing at once, for a clock
// and for a sun start, with or without a bound to pass.
TEST_F(HostileDateExpansion, ExtentsOutsideTheCalendarResolveToNothing)
{
    for (const qint64 day : hostileDays) {
        SCOPED_TRACE(day);
        for (const Extent &extent : {clockExtent(hostile(day)), sunsetExtent(hostile(day))}) {
            EXPECT_FALSE(Extent::isValid(extent, calculator));
            EXPECT_FALSE(Extent::calculateStart(extent, calculator).isValid());
            EXPECT_EQ(Extent::calculateDuration(extent, calculator), 0);
        }
        EXPECT_FALSE(resolveAstroTime(calculator, {AstroEventKind::Sunrise, 0}, hostile(day), QTime(12, 0)).isValid());
        EXPECT_FALSE(resolveAstroTime(calculator, {AstroEventKind::Sunset, 0}, hostile(day)).isValid());
    }
}

// A series that starts before the calendar: its occurrences inside the range
// asked are found by arithmetic, whatever the end; counted ends count from
// the calendar's first day, since no occurrence before it can be placed.
TEST_F(HostileDateExpansion, SeriesStartingBeforeTheCalendarExpandOverAWeek)
{
    const QDate from = d(2026, 1, 5);
    const QDate to = d(2026, 1, 12);
    struct Case
    {
        const char *name;
        RecurrenceEnd end;
        QList<QDate> dates;
    };
    const Case cases[] = {
        {"never", RecurrenceEnd(), weekOf2026()},
        {"until", RecurrenceEnd::makeDate(d(2026, 1, 7)), weekOf2026().mid(0, 3)},
        {"count used up long ago", RecurrenceEnd::makeCount(5), {}},
        {"count without end", RecurrenceEnd::makeCount(std::numeric_limits<qint32>::max()), weekOf2026()},
    };
    for (const qint64 day : {qint64(-1000000000), qint64(-100000000), qdateFirstDay}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << day << " " << c.name);
            const Event event = dailyFrom(clockExtent(hostile(day)), c.end);
            EXPECT_EQ(expandOccurrenceDates(pair(event), from, to), c.dates);
            EXPECT_EQ(getOccurrenceDatesWithStart(pair(event), from, to, false), c.dates);
            EXPECT_EQ(countOccurrences(pair(event), from, to), c.dates.size());
            const QDate last = getLastOccurrenceDate(pair(event), from, d(2026, 1, 11));
            EXPECT_EQ(last.isValid(), !c.dates.isEmpty());
            if (last.isValid()) {
                EXPECT_TRUE(c.dates.contains(last));
            }
            // A sun start jumps there as well unless the end counts: a count
            // of sun-placed occurrences needs each resolved at the site.
            if (c.end.getType() != RecurrenceEndType::Count) {
                const Event sunset = dailyFrom(sunsetExtent(hostile(day)), c.end);
                EXPECT_EQ(expandOccurrenceDates(pair(sunset), from, to), c.dates);
            }
        }
    }
}

// The same with a start on the calendar's first day: the week in 2026 is
// reached by arithmetic, not by a walk over two thousand years.
TEST_F(HostileDateExpansion, SeriesFromYearOneExpandOverAWeek)
{
    const QDate from = d(2026, 1, 5);
    const QDate to = d(2026, 1, 12);
    const qint64 daysBefore = d(1, 1, 1).daysTo(from);
    struct Case
    {
        const char *name;
        RecurrenceEnd end;
        QList<QDate> dates;
    };
    const Case cases[] = {
        {"never", RecurrenceEnd(), weekOf2026()},
        {"count ending inside the week", RecurrenceEnd::makeCount(qint32(daysBefore + 3)), weekOf2026().mid(0, 3)},
        {"count used up the day before", RecurrenceEnd::makeCount(qint32(daysBefore)), {}},
        {"count without end", RecurrenceEnd::makeCount(std::numeric_limits<qint32>::max()), weekOf2026()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Event event = dailyFrom(clockExtent(d(1, 1, 1)), c.end);
        EXPECT_EQ(expandOccurrenceDates(pair(event), from, to), c.dates);
        EXPECT_EQ(countOccurrences(pair(event), from, to), c.dates.size());
    }

    // Exceptions and a moved occurrence before the range use up the count
    // (or, moved to a day without a valid time, do not), as a walk would.
    Event counted = dailyFrom(clockExtent(d(1, 1, 1)), RecurrenceEnd::makeCount(qint32(daysBefore + 3)));
    counted.addException(DateRange(d(1000, 1, 1), d(1000, 1, 10)));
    counted.addException(DateRange(d(1000, 1, 5), d(1000, 1, 20)));
    Extent invalidMove = clockExtent(d(1500, 1, 1));
    invalidMove.setDuration(0);
    counted.setModifiedOccurrence(d(1500, 1, 1), invalidMove);
    counted.setModifiedOccurrence(d(1600, 1, 1), clockExtent(d(1000, 1, 3)));
    // 20 excluded days use up the count like occurrences; the invalid one
    // does not, so one more day of the week is left.
    EXPECT_EQ(expandOccurrenceDates(pair(counted), from, to), weekOf2026().mid(0, 4));
}
