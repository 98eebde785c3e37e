// The whole expansion of the benchmark's mixed schedule against reference
// data recorded from the engine before its walks were made faster: every
// occurrence date, resolved start and end, count and last date must stay
// exactly as they were. Each line of the data file holds one event at one site:
// how many values it gave and a hash of their text.
//
// To record the data again (only after a deliberate change of results):
//   ORVELLO_WRITE_REFERENCE=1 scheduling_test --gtest_filter='ExpansionReference.*'

#include "mixed_schedule.h"
#include "scheduling_sites.h"

#include "orvello_test/reference_table.h"

#include <gtest/gtest.h>

#include <map>

using namespace Scheduling;

namespace {

const QString referencePath = QStringLiteral(ORVELLO_TEST_DATA_DIR "/mixed_schedule_expansion.txt");

QString text(const QDate &date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("-");
}

QString text(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(Qt::ISODate) : QStringLiteral("-");
}

// The values one event gives, one per line.
class Record
{
public:
    void add(const QString &line)
    {
        ++m_count;
        for (const char byte : line.toUtf8() + '\n') {
            m_hash ^= quint8(byte);
            m_hash *= 1099511628211ull;
        }
    }

    QString summary() const { return QStringLiteral("%1 %2").arg(m_count).arg(m_hash, 16, 16, QLatin1Char('0')); }

private:
    qint64 m_count = 0;
    quint64 m_hash = 14695981039346656037ull;
};

template<class Expand>
void addGuarded(Record &record, const QString &label, Expand &&expand)
{
    try {
        expand();
    } catch (const occurrence_expansion_error &) {
        record.add(label + QStringLiteral(" cannot end"));
    }
}

QString expandEvent(const Event &event, AstronomicalEventCalculator &calculator)
{
    const QDate first = SchedulingTest::mixedScheduleRangeStart;
    const QDate yearEnd = first.addDays(365);
    const QDate farEnd = first.addDays(730);
    const EventAndCalculator pair{event, calculator};
    Record record;
    SchedulingTest::expandForView(event, calculator, first, yearEnd, [&](const SchedulingTest::ResolvedOccurrence &o) {
        record.add(QStringLiteral("view %1 %2 %3").arg(text(o.ruleDate), text(o.start), text(o.end)));
    });
    SchedulingTest::expandForView(event, calculator, first.addDays(100), first.addDays(141),
                                  [&](const SchedulingTest::ResolvedOccurrence &o) {
                                      record.add(QStringLiteral("weeks %1 %2").arg(text(o.ruleDate), text(o.start)));
                                  });
    addGuarded(record, QStringLiteral("life"), [&] {
        for (const QDate &date : expandOccurrenceDates(pair, farEnd))
            record.add(QStringLiteral("life %1").arg(text(date)));
    });
    addGuarded(record, QStringLiteral("limited"), [&] {
        for (const QDate &date : expandOccurrenceDates(pair, first, QDate(), 25))
            record.add(QStringLiteral("limited %1").arg(text(date)));
    });
    addGuarded(record, QStringLiteral("count"), [&] {
        record.add(QStringLiteral("count %1 %2")
                       .arg(countOccurrences(pair, farEnd))
                       .arg(countOccurrences(pair, first, yearEnd)));
    });
    record.add(QStringLiteral("last %1 %2")
                   .arg(text(getLastOccurrenceDate(pair, QDate(), farEnd)),
                        text(getLastOccurrenceDate(pair, first, yearEnd))));
    record.add(QStringLiteral("end %1").arg(text(event.getLastRecurrenceDate())));
    return record.summary();
}

std::map<QString, QString> expandSchedule()
{
    const std::vector<Event> events = SchedulingTest::makeMixedSchedule();
    const std::pair<const char *, LocationData> sites[] = {
        {"lyon", SchedulingTest::lyon()},
        {"longyearbyen", SchedulingTest::longyearbyen()},
    };
    std::map<QString, QString> lines;
    for (const auto &[name, location] : sites) {
        AstronomicalEventCalculator calculator;
        calculator.setLocation(location);
        for (std::size_t i = 0; i < events.size(); ++i)
            lines[QStringLiteral("%1 %2").arg(i, 4, 10, QLatin1Char('0')).arg(QLatin1String(name))] =
                expandEvent(events[i], calculator);
    }
    return lines;
}

} // namespace

TEST(ExpansionReference, MixedScheduleExpandsAsRecorded)
{
    const std::map<QString, QString> actual = expandSchedule();
    OrvelloTest::expectReferenceTable(referencePath, actual);
}
