// Expanding a schedule into its occurrences the way the schedule model does:
// each event's occurrences over the shown range, from the day its series
// extent may begin before it, resolved at the site (clock times, sunrise,
// sunset and twilights) through getResolvedOccurrences, which the model
// calls. Side by side with what a user would otherwise write: a Python
// program that builds python-dateutil's rrule of each event and lists its
// dates over the range (bench/scheduling/dateutil_peer.py, a child process
// that times itself in CPU seconds), with no time resolved at all.
// "ratio" is Orvello's CPU time over the peer's; the target is 0.05 or less.
// The dates-only lines list the occurrence dates alone against the same
// listing (ours still check that each occurrence resolves at the site).
// Each iteration runs both sides once, in an order drawn at random, so that
// the load of a busy machine falls on both alike.

#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling/event/occurrence_expansion.h"

#include "../../tests/scheduling/mixed_schedule.h"
#include "../../tests/scheduling/scheduling_sites.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <utility>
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

// What the peer needs of an event to build its rrule: the start, the rule
// and its end.
QJsonObject eventJson(const Event &event)
{
    const Extent &extent = event.getExtent();
    QJsonObject json;
    json[QStringLiteral("startDate")] = extent.getStartDate().toString(Qt::ISODate);
    if (!extent.isStartAstro())
        json[QStringLiteral("startTime")] = extent.getStartTime().toString(Qt::ISODate);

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

    return json;
}

// The peer, alive for one range: the schedule is sent once, then each
// "run" lists it once and answers with its CPU seconds and its dates.
class DateutilPeer
{
public:
    DateutilPeer(const std::vector<Event> &events, int days)
    {
        QJsonArray eventArray;
        for (const Event &event : events)
            eventArray.append(eventJson(event));
        QJsonObject schedule;
        schedule[QStringLiteral("first")] = SchedulingTest::mixedScheduleRangeStart.toString(Qt::ISODate);
        schedule[QStringLiteral("days")] = days;
        schedule[QStringLiteral("events")] = eventArray;
        m_process.setProgram(QStringLiteral("python3"));
        m_process.setArguments({QStringLiteral(DATEUTIL_PEER_SCRIPT)});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted()) {
            m_error = QStringLiteral("python3 could not be started");
            return;
        }
        m_process.write(QJsonDocument(schedule).toJson(QJsonDocument::Compact) + '\n');
    }

    ~DateutilPeer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished())
            m_process.kill();
    }

    DateutilPeer(const DateutilPeer &) = delete;
    DateutilPeer &operator=(const DateutilPeer &) = delete;

    // One listing; false (with the reason in error()) when the peer failed.
    bool run()
    {
        if (!m_error.isEmpty())
            return false;
        m_process.write("run\n");
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(-1)) {
                m_error = QStringLiteral("the peer stopped (python3 with dateutil missing?)");
                return false;
            }
        }
        const QList<QByteArray> fields = m_process.readLine().trimmed().split(' ');
        bool secondsRead = false;
        bool datesRead = false;
        const double seconds = fields.value(0).toDouble(&secondsRead);
        const qint64 dates = fields.value(1).toLongLong(&datesRead);
        if (fields.size() != 2 || !secondsRead || !datesRead) {
            m_error = QStringLiteral("the peer answered something else");
            return false;
        }
        m_seconds += seconds;
        m_dates = dates;
        return true;
    }

    const QString &error() const { return m_error; }
    double seconds() const { return m_seconds; }
    qint64 dates() const { return m_dates; }

private:
    QProcess m_process;
    QString m_error;
    double m_seconds = 0;
    qint64 m_dates = 0;
};

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The dates the schedule model asks an event's occurrences for when it shows
// [first, last]: from as many days before as the series extent spans (an
// occurrence that began earlier reaches into the range), up to the day after
// the range's end, widened to the rule dates of moved occurrences that land
// in it.
std::pair<QDate, QDate> modelBounds(const Event &event, AstronomicalEventCalculator &calculator, const QDate &first,
                                    const QDate &last)
{
    const QDate to = last.addDays(1);
    const QDateTime start = event.calculateStart(calculator);
    const QDateTime end = event.calculateEnd(calculator);
    qint64 span = 0;
    if (start.isValid() && end.isValid() && start < end)
        span = std::max<qint64>(start.date().daysTo(end.date()) - (end.time() == QTime(0, 0) ? 1 : 0), 0);
    QDate low = first.addDays(-span);
    QDate high = to.addDays(1);
    for (const auto &[ruleDate, extent] : event.getModifiedOccurrences()) {
        const QDate lastDate = extent.getEndDate().isValid() ? extent.getEndDate() : extent.getStartDate();
        if (extent.getStartDate() > high || lastDate < low)
            continue;
        low = std::min(low, ruleDate);
        if (ruleDate >= high)
            high = ruleDate.addDays(1);
    }
    return {low, high};
}

// The occurrences of every event the model turns into instances over
// [rangeStart, rangeStart + days).
qint64 expandSchedule(const std::vector<Event> &events, AstronomicalEventCalculator &calculator, int days)
{
    const QDate first = SchedulingTest::mixedScheduleRangeStart;
    const QDate last = first.addDays(days - 1);
    qint64 instances = 0;
    for (const Event &event : events) {
        const auto [low, high] = modelBounds(event, calculator, first, last);
        for (const ResolvedOccurrence &occurrence :
             getResolvedOccurrences(EventAndCalculator{event, calculator}, low, high, false)) {
            if (!occurrence.extent.isNull() && occurrence.start.isValid() && occurrence.end.isValid() &&
                occurrence.start < occurrence.end)
                ++instances;
        }
    }
    return instances;
}

// The occurrence dates alone.
qint64 expandScheduleDates(const std::vector<Event> &events, AstronomicalEventCalculator &calculator, int days)
{
    const QDate first = SchedulingTest::mixedScheduleRangeStart;
    const QDate last = first.addDays(days - 1);
    qint64 dates = 0;
    for (const Event &event : events)
        dates += getOccurrenceDatesWithStart({event, calculator}, first.addDays(-1), last.addDays(2), false).size();
    return dates;
}

void expandMixedSchedule(benchmark::State &state, bool datesOnly)
{
    const std::vector<Event> events = SchedulingTest::makeMixedSchedule();
    AstronomicalEventCalculator calculator;
    calculator.setLocation(SchedulingTest::lyon());
    const int days = int(state.range(0));
    DateutilPeer peer(events, days);
    std::mt19937 random(20240506);
    std::bernoulli_distribution peerFirst(0.5);
    qint64 instances = 0;
    double ours = 0;
    for (auto _ : state) {
        const bool peerBefore = peerFirst(random);
        if (peerBefore && !peer.run()) {
            state.SkipWithError(qPrintable(peer.error()));
            break;
        }
        const double began = threadCpuSeconds();
        instances =
            datesOnly ? expandScheduleDates(events, calculator, days) : expandSchedule(events, calculator, days);
        benchmark::DoNotOptimize(instances);
        ours += threadCpuSeconds() - began;
        if (!peerBefore && !peer.run()) {
            state.SkipWithError(qPrintable(peer.error()));
            break;
        }
    }
    if (!peer.error().isEmpty())
        return;
    const double iterations = double(state.iterations());
    state.counters["instances"] = double(instances);
    state.counters["peer_dates"] = double(peer.dates());
    state.counters["ours_ms"] = ours / iterations * 1e3;
    state.counters["peer_ms"] = peer.seconds() / iterations * 1e3;
    state.counters["ratio"] = ours / peer.seconds();
}

void expandMixedScheduleTimes(benchmark::State &state)
{
    expandMixedSchedule(state, false);
}

void expandMixedScheduleDates(benchmark::State &state)
{
    expandMixedSchedule(state, true);
}

} // namespace

// Six weeks (the month view) and a whole year. The iterations are fixed:
// the benchmark's own clock sees only our side, and the peer's many times
// longer runs would otherwise stretch the run for as many iterations.
BENCHMARK(expandMixedScheduleTimes)->Arg(42)->Arg(366)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(expandMixedScheduleDates)->Arg(42)->Arg(366)->Iterations(20)->Unit(benchmark::kMillisecond);
