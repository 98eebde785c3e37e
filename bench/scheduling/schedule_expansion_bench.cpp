// Expanding a schedule into its occurrences the way the schedule views do:
// list each event's occurrence dates over the shown range, then resolve the
// start and length of every occurrence at the site. Side by side with the
// peer a user would otherwise pick: the same schedule expanded by a Python
// program with dateutil's rrule and datetime (bench/scheduling/
// dateutil_peer.py, run as a child process that times itself in CPU seconds).
// "ratio" is Orvello's CPU time over the peer's; the target is 0.05 or less.
// The dates-only lines list the occurrence dates alone on both sides (ours
// still check that each occurrence resolves at the site, as listing does).

#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling/event/occurrence_expansion.h"

#include "../../tests/scheduling/mixed_schedule.h"
#include "../../tests/scheduling/scheduling_sites.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <map>
#include <vector>

using namespace Scheduling;

namespace {

const char *ruleKindName(RecurrenceType type)
{
    switch (type) {
    case RecurrenceType::Daily: return "daily";
    case RecurrenceType::Weekly: return "weekly";
    case RecurrenceType::MonthlyByDay: return "monthlyByDay";
    case RecurrenceType::MonthlyByDate: return "monthlyByDate";
    case RecurrenceType::Yearly: return "yearly";
    case RecurrenceType::YearlyByDate: return "yearlyByDate";
    default: return "once";
    }
}

QJsonObject eventJson(const Event &event)
{
    const Extent &extent = event.getExtent();
    QJsonObject json;
    json[QStringLiteral("startDate")] = extent.getStartDate().toString(Qt::ISODate);
    if (extent.isStartAstro()) {
        json[QStringLiteral("astro")] = int(extent.getStartAstro().kind);
        json[QStringLiteral("astroOffset")] = double(extent.getStartAstro().offset);
    } else {
        json[QStringLiteral("startTime")] = extent.getStartTime().toString(Qt::ISODate);
    }
    QJsonObject ending;
    switch (extent.getEndType()) {
    case EventEndType::Duration:
        ending[QStringLiteral("kind")] = QStringLiteral("duration");
        ending[QStringLiteral("seconds")] = double(extent.getDuration());
        break;
    case EventEndType::Time:
        ending[QStringLiteral("kind")] = QStringLiteral("time");
        ending[QStringLiteral("at")] = extent.getEnd().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        break;
    case EventEndType::Astro:
        ending[QStringLiteral("kind")] = QStringLiteral("astro");
        ending[QStringLiteral("date")] = extent.getEndDate().toString(Qt::ISODate);
        ending[QStringLiteral("astro")] = int(extent.getEndAstro().kind);
        break;
    default: ending[QStringLiteral("kind")] = QStringLiteral("none"); break;
    }
    json[QStringLiteral("ending")] = ending;

    const RecurrenceRule &rule = event.getRecurrenceRule();
    QJsonObject ruleJson;
    ruleJson[QStringLiteral("kind")] = QLatin1String(ruleKindName(rule.getType()));
    ruleJson[QStringLiteral("interval")] = rule.getInterval();
    ruleJson[QStringLiteral("weekdays")] = rule.getDayMask();
    ruleJson[QStringLiteral("ordinals")] = rule.getOrdinals();
    ruleJson[QStringLiteral("months")] = rule.getMonthMask();
    ruleJson[QStringLiteral("day")] =
        rule.getType() == RecurrenceType::YearlyByDate ? int(rule.getYearlyByDate() >> 16) : int(rule.getDayOfMonth());
    json[QStringLiteral("rule")] = ruleJson;

    const RecurrenceEnd &end = event.getRecurrenceEnd();
    QJsonObject endJson;
    switch (rule.isRecurring() ? end.getType() : RecurrenceEndType::Count) {
    case RecurrenceEndType::Count:
        endJson[QStringLiteral("kind")] = QStringLiteral("count");
        endJson[QStringLiteral("count")] = rule.isRecurring() ? end.getCount() : 1;
        break;
    case RecurrenceEndType::Date:
        endJson[QStringLiteral("kind")] = QStringLiteral("until");
        endJson[QStringLiteral("until")] = end.getDate().toString(Qt::ISODate);
        break;
    case RecurrenceEndType::Never: endJson[QStringLiteral("kind")] = QStringLiteral("never"); break;
    }
    json[QStringLiteral("end")] = endJson;

    QJsonArray exceptions;
    for (const DateRange &range : event.getExceptionRanges())
        exceptions.append(QJsonArray{range.from.toString(Qt::ISODate), range.to.toString(Qt::ISODate)});
    json[QStringLiteral("exceptions")] = exceptions;
    return json;
}

// The peer's CPU seconds of one expansion of the schedule over the days
// (the best of a few runs), and the instances it found; zero seconds when
// python3 or dateutil is missing.
struct PeerResult
{
    double seconds = 0;
    qint64 instances = 0;
};

PeerResult runPeer(const std::vector<Event> &events, int days, bool datesOnly)
{
    QJsonArray eventArray;
    for (const Event &event : events)
        eventArray.append(eventJson(event));
    QJsonObject schedule;
    schedule[QStringLiteral("site")] = QJsonObject{{QStringLiteral("latitude"), 45.75},
                                                   {QStringLiteral("longitude"), 4.8333},
                                                   {QStringLiteral("zone"), QStringLiteral("Europe/Paris")}};
    schedule[QStringLiteral("first")] = SchedulingTest::mixedScheduleRangeStart.toString(Qt::ISODate);
    schedule[QStringLiteral("days")] = days;
    schedule[QStringLiteral("repeat")] = 3;
    schedule[QStringLiteral("datesOnly")] = datesOnly;
    schedule[QStringLiteral("events")] = eventArray;

    QTemporaryFile input;
    if (!input.open())
        return {};
    input.write(QJsonDocument(schedule).toJson(QJsonDocument::Compact));
    input.flush();
    const QByteArray command = "python3 '" DATEUTIL_PEER_SCRIPT "' < '" + input.fileName().toUtf8() + "'";
    FILE *pipe = popen(command.constData(), "r");
    if (!pipe)
        return {};
    PeerResult best{std::numeric_limits<double>::max(), 0};
    double seconds = 0;
    long long instances = 0;
    while (std::fscanf(pipe, "%lf %lld", &seconds, &instances) == 2) {
        if (seconds < best.seconds)
            best = {seconds, instances};
    }
    if (pclose(pipe) != 0 || best.seconds == std::numeric_limits<double>::max())
        return {};
    return best;
}

const PeerResult &peerResult(const std::vector<Event> &events, int days, bool datesOnly)
{
    static std::map<std::pair<int, bool>, PeerResult> results;
    const auto found = results.find({days, datesOnly});
    if (found != results.end())
        return found->second;
    return results[{days, datesOnly}] = runPeer(events, days, datesOnly);
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The occurrences of every event over [rangeStart, rangeStart + days).
qint64 expandSchedule(const std::vector<Event> &events, AstronomicalEventCalculator &calculator, int days)
{
    const QDate first = SchedulingTest::mixedScheduleRangeStart;
    const QDate last = first.addDays(days - 1);
    qint64 instances = 0;
    for (const Event &event : events)
        SchedulingTest::expandForView(event, calculator, first, last,
                                      [&](const SchedulingTest::ResolvedOccurrence &) { ++instances; });
    return instances;
}

// The occurrence dates alone, as the views list them before resolving.
qint64 expandScheduleDates(const std::vector<Event> &events, AstronomicalEventCalculator &calculator, int days)
{
    const QDate first = SchedulingTest::mixedScheduleRangeStart;
    const QDate last = first.addDays(days - 1);
    qint64 dates = 0;
    for (const Event &event : events)
        dates += getOccurrenceDatesWithStart({event, calculator}, first.addDays(-1), last.addDays(1), false).size();
    return dates;
}

void expandMixedSchedule(benchmark::State &state, bool datesOnly)
{
    const std::vector<Event> events = SchedulingTest::makeMixedSchedule();
    AstronomicalEventCalculator calculator;
    calculator.setLocation(SchedulingTest::lyon());
    const int days = int(state.range(0));
    const PeerResult &peer = peerResult(events, days, datesOnly);
    qint64 instances = 0;
    const double began = threadCpuSeconds();
    for (auto _ : state) {
        instances =
            datesOnly ? expandScheduleDates(events, calculator, days) : expandSchedule(events, calculator, days);
        benchmark::DoNotOptimize(instances);
    }
    const double perExpansion = (threadCpuSeconds() - began) / double(state.iterations());
    state.counters["instances"] = double(instances);
    state.counters["events/s"] =
        benchmark::Counter(double(events.size()), benchmark::Counter::kIsIterationInvariantRate);
    if (peer.seconds > 0) {
        state.counters["peer_ms"] = peer.seconds * 1e3;
        state.counters["ratio"] = perExpansion / peer.seconds;
    } else {
        state.SetLabel("peer missing: python3 with dateutil");
    }
}

void expandMixedScheduleTimes(benchmark::State &state)
{
    expandMixedSchedule(state, false);
}

void expandMixedScheduleDates(benchmark::State &state)
{
    expandMixedSchedule(state, true);
}

// The peer on its own line, timed by its own CPU clock.
void expandMixedScheduleDateutil(benchmark::State &state, bool datesOnly)
{
    const std::vector<Event> events = SchedulingTest::makeMixedSchedule();
    const int days = int(state.range(0));
    const PeerResult &peer = peerResult(events, days, datesOnly);
    if (peer.seconds <= 0) {
        state.SkipWithError("python3 with dateutil is missing");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(peer.seconds);
    state.counters["instances"] = double(peer.instances);
}

void expandMixedScheduleTimesDateutil(benchmark::State &state)
{
    expandMixedScheduleDateutil(state, false);
}

void expandMixedScheduleDatesDateutil(benchmark::State &state)
{
    expandMixedScheduleDateutil(state, true);
}

} // namespace

// Six weeks (the month view) and a whole year.
BENCHMARK(expandMixedScheduleTimes)->Arg(42)->Arg(366)->Unit(benchmark::kMillisecond);
BENCHMARK(expandMixedScheduleDates)->Arg(42)->Arg(366)->Unit(benchmark::kMillisecond);
BENCHMARK(expandMixedScheduleTimesDateutil)
    ->Arg(42)
    ->Arg(366)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(expandMixedScheduleDatesDateutil)
    ->Arg(42)
    ->Arg(366)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
