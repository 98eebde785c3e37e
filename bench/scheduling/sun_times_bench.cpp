#include "scheduling/event/astronomical_event_calculator.h"

#include "../../tests/scheduling/scheduling_sites.h"

#include <benchmark/benchmark.h>

// The schedule models resolve every astronomical start and end of every
// shown occurrence; a year of a daily sunset event must stay far below a
// frame's time, both when each date is new and when one date is asked
// again and again.

namespace {

LocationData berlin()
{
    return SchedulingTest::siteAt({0, 52, 31, 0}, {0, 13, 24, 0}, 60, SchedulingTest::europeanSummerTimeOn,
                                  SchedulingTest::europeanSummerTimeOff);
}

} // namespace

static void BM_SunTimesOfAYear(benchmark::State &state)
{
    const Scheduling::SunSite site = Scheduling::SunSite::fromCoordinates(berlin().latitude, berlin().longitude);
    const QDate first(2025, 1, 1);
    for (auto _ : state) {
        for (int day = 0; day < 365; ++day)
            benchmark::DoNotOptimize(Scheduling::computeSunTimes(site, first.addDays(day)));
    }
    state.SetItemsProcessed(state.iterations() * 365);
}
BENCHMARK(BM_SunTimesOfAYear);

static void BM_ResolveDailySunsetOverAYear(benchmark::State &state)
{
    AstronomicalEventCalculator calculator;
    calculator.setLocation(berlin());
    const Scheduling::AstroTime sunset{Scheduling::AstroEventKind::Sunset, -1800};
    const QDate first(2025, 1, 1);
    for (auto _ : state) {
        for (int day = 0; day < 365; ++day)
            benchmark::DoNotOptimize(Scheduling::resolveAstroTime(calculator, sunset, first.addDays(day)));
    }
    state.SetItemsProcessed(state.iterations() * 365);
}
BENCHMARK(BM_ResolveDailySunsetOverAYear);

static void BM_CachedDate(benchmark::State &state)
{
    AstronomicalEventCalculator calculator;
    calculator.setLocation(berlin());
    const QDateTime noon(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
    for (auto _ : state) {
        benchmark::DoNotOptimize(calculator.getSunrise(noon));
        benchmark::DoNotOptimize(calculator.getSunset(noon));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_CachedDate);
