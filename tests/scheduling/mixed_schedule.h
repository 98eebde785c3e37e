#pragma once

// The mixed schedule of the expansion benchmark, shared with the test that
// holds its whole expansion as reference data: 1,000 events of every kind of
// recurrence, three in ten starting at a sun event, some with exception
// ranges and moved occurrences. The generator is seeded, so every build makes
// the same schedule.

#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling/event/occurrence_expansion.h"
#include "scheduling/event/scheduled_event.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <random>
#include <vector>

namespace SchedulingTest {

inline const QDate mixedScheduleRangeStart(2024, 5, 6);
inline constexpr int mixedScheduleEventCount = 1000;

inline Scheduling::RecurrenceRule randomRule(std::mt19937 &random)
{
    using Scheduling::RecurrenceRule;
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> weekdays(1, 0x7F);
    std::uniform_int_distribution<int> interval(1, 3);
    std::uniform_int_distribution<int> day(1, 31);
    RecurrenceRule rule;
    switch (kind(random)) {
    case 0: return rule;
    case 1:
    case 2: return RecurrenceRule::makeDaily(quint16(interval(random)));
    case 3:
    case 4:
    case 5: rule = RecurrenceRule::makeWeekly(quint8(weekdays(random))); break;
    case 6: rule = RecurrenceRule::makeMonthlyByDay(quint8(1u << (random() % 5)), quint8(weekdays(random))); break;
    case 7: rule = RecurrenceRule::makeMonthlyByDate(quint8(day(random))); break;
    case 8: return RecurrenceRule::makeYearly();
    default: return RecurrenceRule::makeYearlyByDate(quint16(0xFFF), quint8(day(random) % 28 + 1), 1);
    }
    rule.setInterval(quint16(interval(random)));
    return rule;
}

inline Scheduling::Extent randomExtent(std::mt19937 &random, const QDate &start, bool astronomical)
{
    using namespace Scheduling;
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
    case 0: extent.setDuration(qint64(random() % 240 + 1) * 60); break;
    case 1: extent.setEnd(QDateTime(start.addDays(1), QTime(2, 0), Qt::UTC)); break;
    default: break; // as long as its playlist
    }
    return extent;
}

inline std::vector<Scheduling::Event> makeMixedSchedule(int count = mixedScheduleEventCount)
{
    using namespace Scheduling;
    std::mt19937 random(20240506);
    std::vector<Event> events(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Event &event = events[std::size_t(i)];
        const QDate start = mixedScheduleRangeStart.addDays(qint64(random() % 730) - 365);
        const bool astronomical = i % 10 < 3;
        event.setExtent(randomExtent(random, start, astronomical));
        switch (random() % 3) {
        case 0: event.setRecurrenceEnd(RecurrenceEnd::makeCount(qint32(random() % 200 + 1))); break;
        case 1: event.setRecurrenceEnd(RecurrenceEnd::makeDate(start.addDays(qint64(random() % 1000)))); break;
        default: break;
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

// One resolved occurrence of the mixed schedule as the schedule views list it.
struct ResolvedOccurrence
{
    QDate ruleDate;
    QDateTime start;
    QDateTime end;
};

// The occurrences of one event over [first, last] the way the schedule views
// expand them: the rule dates from the day before, then each occurrence
// resolved at the site; those that do not resolve to a start before their end
// are left out.
template<class Visit>
void expandForView(const Scheduling::Event &event, AstronomicalEventCalculator &calculator, const QDate &first,
                   const QDate &last, Visit &&visit)
{
    using namespace Scheduling;
    const EventAndCalculator pair{event, calculator};
    for (const Scheduling::ResolvedOccurrence &occurrence :
         getResolvedOccurrences(pair, first.addDays(-1), last.addDays(1), false)) {
        const QDateTime &start = occurrence.start;
        const QDateTime &end = occurrence.end;
        if (start.isValid() && end.isValid() && start < end)
            visit(ResolvedOccurrence{occurrence.date, start, end});
    }
}

} // namespace SchedulingTest
