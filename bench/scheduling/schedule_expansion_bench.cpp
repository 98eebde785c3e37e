// Expanding a schedule into its occurrences the way the schedule views do:
// list each event's occurrence dates over the shown range, then resolve the
// start and length of every occurrence at the site.

#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling/event/occurrence_expansion.h"
#include "scheduling/event/recurrence_date.h"

#include "../../tests/scheduling/scheduling_sites.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace Scheduling;

namespace {

const QDate rangeStart(2024, 5, 6);

RecurrenceRule randomRule(std::mt19937 &random)
{
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> weekdays(1, 0x7F);
    std::uniform_int_distribution<int> interval(1, 3);
    std::uniform_int_distribution<int> day(1, 31);
    RecurrenceRule rule;
    switch (kind(random)) {
    case 0:
        return rule;
    case 1:
    case 2:
        return RecurrenceRule::makeDaily(quint16(interval(random)));
    case 3:
    case 4:
    case 5:
        rule = RecurrenceRule::makeWeekly(quint8(weekdays(random)));
        break;
    case 6:
        rule = RecurrenceRule::makeMonthlyByDay(quint8(1u << (random() % 5)), quint8(weekdays(random)));
        break;
    case 7:
        rule = RecurrenceRule::makeMonthlyByDate(quint8(day(random)));
        break;
    case 8:
        return RecurrenceRule::makeYearly();
    default:
        return RecurrenceRule::makeYearlyByDate(quint16(0xFFF), quint8(day(random) % 28 + 1), 1);
    }
    rule.setInterval(quint16(interval(random)));
    return rule;
}

Extent randomExtent(std::mt19937 &random, const QDate &start, bool astronomical)
{
    Extent extent;
    extent.setStartDate(start);
    if (astronomical) {
        const auto kind = static_cast<AstroEventKind>(random() % 6);
        extent.setStartAstro({kind, qint64(random() % 121) * 60 - 3600});
        if (random() % 2) {
            extent.setEndDate(start.addDays(kind >= AstroEventKind::Sunset ? 1 : 0));
            extent.setEndAstro({AstroEventKind::Sunrise, 0});
            return extent;
        }
    } else {
        extent.setStartTime(QTime(int(random() % 24), int(random() % 4) * 15));
    }
    switch (random() % 3) {
    case 0:
        extent.setDuration(qint64(random() % 240 + 1) * 60);
        break;
    case 1:
        extent.setEnd(QDateTime(start.addDays(1), QTime(2, 0), Qt::UTC));
        break;
    default:
        break; // as long as its playlist
    }
    return extent;
}

std::vector<Event> makeSchedule(int count)
{
    std::mt19937 random(20240506);
    std::vector<Event> events(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Event &event = events[std::size_t(i)];
        const QDate start = rangeStart.addDays(qint64(random() % 730) - 365);
        const bool astronomical = i % 10 < 3;
        event.setExtent(randomExtent(random, start, astronomical));
        switch (random() % 3) {
        case 0:
            event.setRecurrenceEnd(RecurrenceEnd::makeCount(qint32(random() % 200 + 1)));
            break;
        case 1:
            event.setRecurrenceEnd(RecurrenceEnd::makeDate(start.addDays(qint64(random() % 1000))));
            break;
        default:
            break;
        }
        event.setRecurrenceRule(randomRule(random));
        if (random() % 4 == 0) {
            const QDate from = start.addDays(qint64(random() % 300));
            event.addException(DateRange(from, from.addDays(qint64(random() % 10))));
        }
        if (random() % 5 == 0) {
            const QDate ruleDate = start.addDays(qint64(random() % 100));
            Extent moved = event.getExtent();
            moved.moveToDate(ruleDate.addDays(1));
            event.setModifiedOccurrence(ruleDate, moved);
        }
        event.setDataObjectId(i % 50);
    }
    return events;
}

// The occurrences of every event over [rangeStart, rangeStart + days).
qint64 expandSchedule(const std::vector<Event> &events, AstronomicalEventCalculator &calculator, int days)
{
    const QDate last = rangeStart.addDays(days - 1);
    qint64 instances = 0;
    for (const Event &event : events) {
        const EventAndCalculator pair{event, calculator};
        for (const QDate &date : getOccurrenceDatesWithStart(pair, rangeStart.addDays(-1), last.addDays(1), false)) {
            const auto modified = event.findModifiedOccurrence(date);
            const Extent extent = modified ? *modified : event.findOccurrenceStartingOn(date).first;
            if (extent.isNull())
                continue;
            const QDateTime start = Extent::calculateStart(extent, calculator);
            const QDateTime end = Extent::calculateEnd(extent, calculator, start);
            if (start.isValid() && end.isValid() && start < end)
                ++instances;
        }
    }
    return instances;
}

void expandMixedSchedule(benchmark::State &state)
{
    const std::vector<Event> events = makeSchedule(1000);
    AstronomicalEventCalculator calculator;
    calculator.setLocation(SchedulingTest::lyon());
    const int days = int(state.range(0));
    qint64 instances = 0;
    for (auto _ : state) {
        instances = expandSchedule(events, calculator, days);
        benchmark::DoNotOptimize(instances);
    }
    state.counters["instances"] = double(instances);
    state.counters["events/s"] = benchmark::Counter(double(events.size()), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

// Six weeks (the month view) and a whole year.
BENCHMARK(expandMixedSchedule)->Arg(42)->Arg(366)->Unit(benchmark::kMillisecond);
