// The expansion the schedule views make, pinned over a table of series: each
// kind of recurrence with until dates, counts and no end, exception ranges,
// moved occurrences (also onto another occurrence's date and into an
// exception), clock and sun-time starts at sites in three time zones with
// their daylight-saving changes and one in polar night, yearly anniversaries
// with an end date over 29 February. Each line of the data file is one series
// at one site over one range: how many occurrences it gave, then a hash of
// them all with the first and the last in clear.
//
// To record the data again (only after a deliberate change of results):
//   ORVELLO_WRITE_REFERENCE=1 scheduling_test --gtest_filter='ViewExpansionTable.*'

#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling/event/occurrence_expansion.h"
#include "scheduling_sites.h"

#include "orvello_test/reference_table.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace Scheduling;
using SchedulingTest::d;

namespace {

const QString referencePath = QStringLiteral(ORVELLO_TEST_DATA_DIR "/view_expansion_table.txt");

// One bit for each weekday, starting with Monday, so that days can be joined with |. Monday,
// Wednesday and Friday together are 0x15.
constexpr quint8 monday = 0x01;
constexpr quint8 wednesday = 0x04;
constexpr quint8 friday = 0x10;
constexpr quint8 sunday = 0x40;

// An invalid date becomes a dash and not an empty string, so a missing value stays visible between
// the separators of a line.
QString text(const QDate &date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("-");
}

QString text(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(Qt::ISODate) : QStringLiteral("-");
}

// Reduces a list of lines to one short line: their count, a 64-bit FNV-1a hash of them all in
// order, and the first and last as written. The hash reveals a change anywhere in the list, while
// the count and the two clear lines help to see what kind of change it is. Adding the same lines
// in another order gives another hash.
class Summary
{
public:
    void add(const QString &line)
    {
        // The count is still 0 only for the first line. With a single line, first and last are the
        // same.
        if (m_count++ == 0)
            m_first = line;
        m_last = line;
        // The line break is hashed too. Without it the lines "ab", "c" and "a", "bc" would give
        // the same hash.
        for (const char byte : line.toUtf8() + '\n') {
            // char may be signed. The cast keeps a byte above 0x7F from being sign-extended and
            // flipping the upper bits of the hash, which would make the result depend on the
            // platform.
            m_hash ^= quint8(byte);
            // The product is meant to overflow: unsigned arithmetic keeps the low 64 bits, as
            // FNV-1a requires. The order of XOR first and multiplication second is part of the
            // recorded hashes.
            m_hash *= 1099511628211ull;
        }
    }

    QString text() const
    {
        // The hash is padded to 16 hexadecimal digits. The two lines go in with one call, so a
        // percent sign in the first cannot be taken for the place of the second. An empty list
        // gives "0 cbf29ce484222325,,".
        return QStringLiteral("%1 %2,%3,%4").arg(m_count).arg(m_hash, 16, 16, QLatin1Char('0')).arg(m_first, m_last);
    }

private:
    qint64 m_count = 0;
    // The FNV-1a start value, and so the hash of an empty list.
    quint64 m_hash = 14695981039346656037ull;
    QString m_first;
    QString m_last;
};

// ---- the series ----

Extent clockStart(const QDate &date, int hour, int minute, qint64 seconds)
{
    // The end is given as a length and not as a date and time, the counterpart to overnight below.
    Extent extent;
    extent.setStartDate(date);
    extent.setStartTime(QTime(hour, minute));
    extent.setDuration(seconds);
    return extent;
}

// From the evening into the next morning: an end with its own date.
Extent overnight(const QDate &date)
{
    Extent extent;
    extent.setStartDate(date);
    extent.setStartTime(QTime(23, 0));
    // The end is 01:30 on the following day, two and a half hours later by the clock. Qt::UTC only
    // keeps the wall clock free of the time zone of the machine that runs the test.
    extent.setEnd(QDateTime(date.addDays(1), QTime(1, 30), Qt::UTC));
    return extent;
}

// The start depends on the sun, so one series gives other clock times at each site. At
// longyearbyen there are dates on which the sun does not rise or set at all.
Extent sunStart(const QDate &date, AstroEventKind kind, qint64 offset, qint64 seconds)
{
    Extent extent;
    extent.setStartDate(date);
    extent.setStartAstro({kind, offset});
    extent.setDuration(seconds);
    return extent;
}

// Sunset to the next sunrise.
Extent sunsetToSunrise(const QDate &date)
{
    // Both ends are sun events with their own dates, so the length changes with the season and the
    // site.
    Extent extent;
    extent.setStartDate(date);
    extent.setStartAstro({AstroEventKind::Sunset, 0});
    extent.setEndDate(date.addDays(1));
    extent.setEndAstro({AstroEventKind::Sunrise, 0});
    return extent;
}

Extent openEnd(const QDate &date, int hour)
{
    // Neither a duration nor an end is set.
    Extent extent;
    extent.setStartDate(date);
    extent.setStartTime(QTime(hour, 0));
    return extent;
}

// The rule comes by value, so the shared rules in seriesTable keep their interval of 1 for the
// other rows.
RecurrenceRule withInterval(RecurrenceRule rule, quint16 interval)
{
    rule.setInterval(interval);
    return rule;
}

// Without a third argument the series has no end.
Event series(const Extent &extent, const RecurrenceRule &rule, const RecurrenceEnd &end = RecurrenceEnd())
{
    Event event;
    event.setExtent(extent);
    event.setRecurrenceEnd(end);
    event.setRecurrenceRule(rule);
    return event;
}

// The event is taken and returned by value, so these helpers can be nested to build up one row. A
// single day is a range with equal ends.
Event withException(Event event, const QDate &from, const QDate &to)
{
    event.addException(DateRange(from, to));
    return event;
}

// The occurrence of the rule date moved by days (its times kept).
Event withMoved(Event event, const QDate &ruleDate, int days)
{
    // Asks the event for the occurrence as the rule makes it, so the event must already have its
    // extent and rule, and ruleDate must be a date the rule produces.
    Extent moved = event.getOccurrenceExtent(ruleDate);
    moved.moveToDate(ruleDate.addDays(days));
    // The change is stored under the rule date, not the new one. The weekly occurrence of 6 May
    // 2024 moved by 1 takes place on 7 May but still belongs to 6 May.
    event.setModifiedOccurrence(ruleDate, moved);
    return event;
}

// The occurrence of the rule date given another clock start on its own date.
Event withRetimed(Event event, const QDate &ruleDate, int hour)
{
    Extent changed = event.getOccurrenceExtent(ruleDate);
    // Always a quarter past the hour, so 14 gives 14:15 and stands apart from the 09:00 of the
    // series.
    changed.setStartTime(QTime(hour, 15));
    event.setModifiedOccurrence(ruleDate, changed);
    return event;
}

// The names are part of the keys in the data file and must be unique, since expandTable stores its
// lines under them. A renamed, new or changed row needs the data recorded again.
std::vector<std::pair<QString, Event>> seriesTable()
{
    // A Wednesday, so the weekly rule below already applies on the start date. The row
    // "weekly-start-off-rule" starts on Thursday 4 January with a Monday rule to cover the other
    // case.
    const QDate start = d(2024, 1, 3);
    const RecurrenceRule daily = RecurrenceRule::makeDaily(1);
    const RecurrenceRule weekly = RecurrenceRule::makeWeekly(monday | wednesday | friday);
    // The first value is a mask of weeks in the month: 0x02 is the second and 0x10 the last.
    const RecurrenceRule monthlyByDay = RecurrenceRule::makeMonthlyByDay(0x02, friday);
    const RecurrenceRule lastSunday = RecurrenceRule::makeMonthlyByDay(0x10, sunday);
    const RecurrenceRule yearly = RecurrenceRule::makeYearly();
    // All twelve months, on the 29th. February lacks that day in common years.
    const RecurrenceRule yearlyByDate = RecurrenceRule::makeYearlyByDate(0x0FFF, 29, 1);
    // The months are bits from January on, so 0x0404 is March and November. With week 0x01 this is
    // the first Sunday of each, and the row starts on one, 3 March 2024.
    const RecurrenceRule yearlyByDay = RecurrenceRule::makeYearlyByDay(0x0404, sunday, 0x01, 1);
    // Seven months have a 31st, and the row shows what becomes of the others.
    const RecurrenceRule monthly31 = RecurrenceRule::makeMonthlyByDate(31);
    const RecurrenceRule monthly29 = RecurrenceRule::makeMonthlyByDate(29);

    // The dates are chosen to meet edges. The 02:30 start of "daily-dst-night" meets 31 March
    // 2024, when clocks in Lyon skip from 02:00 to 03:00. Moving 5 January by -2 lands on the
    // series start, 2 April by 7 on the excluded 9 April, and 28 June by 10 on 8 July, past the
    // until date of 30 June. Changing a date may lose the case its row is named for.
    std::vector<std::pair<QString, Event>> table = {
        {"daily-never", series(clockStart(start, 9, 30, 3600), daily)},
        {"daily3-until", series(clockStart(start, 18, 0, 5400), withInterval(daily, 3),
                                RecurrenceEnd::makeDate(d(2024, 8, 20)))},
        {"daily-count", series(clockStart(start, 1, 0, 600), daily, RecurrenceEnd::makeCount(40))},
        {"daily-dst-night", series(clockStart(d(2024, 3, 20), 2, 30, 3600), daily, RecurrenceEnd::makeCount(30))},
        {"daily-overnight", series(overnight(d(2024, 3, 25)), daily, RecurrenceEnd::makeDate(d(2024, 11, 5)))},
        {"daily-open-end", series(openEnd(start, 12), daily, RecurrenceEnd::makeCount(12))},
        {"weekly-never", series(clockStart(start, 20, 0, 7200), weekly)},
        {"weekly2-count", series(clockStart(d(2024, 1, 5), 7, 45, 900), withInterval(weekly, 2),
                                 RecurrenceEnd::makeCount(25))},
        {"weekly-start-off-rule", series(clockStart(d(2024, 1, 4), 10, 0, 3600), RecurrenceRule::makeWeekly(monday),
                                         RecurrenceEnd::makeDate(d(2024, 4, 1)))},
        {"monthly-second-friday", series(clockStart(d(2024, 1, 12), 21, 0, 3600), monthlyByDay)},
        {"monthly-last-sunday-count", series(clockStart(d(2024, 1, 28), 2, 0, 3600), lastSunday,
                                             RecurrenceEnd::makeCount(14))},
        {"monthly-31st", series(clockStart(d(2024, 1, 31), 12, 0, 3600), monthly31,
                                RecurrenceEnd::makeDate(d(2025, 6, 30)))},
        {"monthly-29th-count", series(clockStart(d(2023, 12, 29), 8, 0, 3600), monthly29,
                                      RecurrenceEnd::makeCount(20))},
        {"monthly2-29th", series(clockStart(d(2024, 1, 29), 8, 0, 3600), withInterval(monthly29, 2))},
        {"yearly-never", series(clockStart(d(2023, 6, 21), 22, 0, 3600), yearly)},
        {"yearly-feb29", series(clockStart(d(2024, 2, 29), 10, 0, 3600), yearly, RecurrenceEnd::makeCount(4))},
        {"yearly-feb29-until", series(clockStart(d(2024, 2, 29), 10, 0, 3600), yearly,
                                      RecurrenceEnd::makeDate(d(2032, 3, 1)))},
        {"yearly-anniversary-over-feb29",
         series(overnight(d(2024, 2, 28)), yearly, RecurrenceEnd::makeDate(d(2031, 1, 1)))},
        {"yearly-anniversary-from-feb29", series(overnight(d(2024, 2, 29)), yearly, RecurrenceEnd::makeCount(6))},
        {"yearly-anniversary-to-mar1", [&] {
             // The duration of 0 is only a filler, since the end is set next. From 27 February to
             // 1 March is two days in 2023 but three in 2024, so keeping the end's date and
             // keeping the length give different ends in a leap year.
             Extent extent = clockStart(d(2023, 2, 27), 20, 0, 0);
             extent.setEnd(QDateTime(d(2023, 3, 1), QTime(4, 0), Qt::UTC));
             return series(extent, yearly, RecurrenceEnd::makeDate(d(2030, 12, 31)));
         }()},
        {"yearly-sun-anniversary", series(sunsetToSunrise(d(2024, 2, 28)), yearly, RecurrenceEnd::makeCount(8))},
        {"yearly-by-date-29th", series(clockStart(d(2024, 1, 29), 6, 0, 1800), yearlyByDate,
                                       RecurrenceEnd::makeCount(30))},
        {"yearly-by-day", series(clockStart(d(2024, 3, 3), 11, 0, 3600), yearlyByDay)},
        {"sunrise-daily", series(sunStart(start, AstroEventKind::Sunrise, -1800, 3600), daily)},
        {"sunset-weekly-count", series(sunStart(start, AstroEventKind::Sunset, 600, 7200), weekly,
                                       RecurrenceEnd::makeCount(60))},
        {"dawn-daily-until", series(sunStart(d(2024, 3, 1), AstroEventKind::NauticalDawn, 0, 1800), daily,
                                    RecurrenceEnd::makeDate(d(2024, 10, 31)))},
        {"dusk-to-sunrise-daily", series(sunsetToSunrise(d(2024, 3, 10)), daily, RecurrenceEnd::makeCount(90))},
        {"civil-dusk-monthly", series(sunStart(d(2024, 1, 12), AstroEventKind::CivilDusk, 0, 3600), monthlyByDay)},
        {"exceptions-daily", withException(withException(series(clockStart(start, 9, 0, 3600), daily),
                                                         d(2024, 2, 10), d(2024, 2, 20)),
                                           d(2024, 7, 1), d(2024, 7, 1))},
        {"exception-on-start", withException(series(clockStart(d(2024, 1, 4), 9, 0, 3600),
                                                    RecurrenceRule::makeWeekly(monday), RecurrenceEnd::makeCount(10)),
                                             d(2024, 1, 4), d(2024, 1, 4))},
        {"exception-on-ruled-start", withException(series(clockStart(start, 9, 0, 3600), daily,
                                                          RecurrenceEnd::makeCount(10)),
                                                   start, start.addDays(1))},
        {"exceptions-count", withException(series(clockStart(start, 9, 0, 3600), weekly, RecurrenceEnd::makeCount(30)),
                                           d(2024, 1, 15), d(2024, 2, 2))},
        {"moved-forward", withMoved(series(clockStart(start, 9, 0, 3600), weekly), d(2024, 5, 6), 1)},
        {"moved-onto-next", withMoved(series(clockStart(start, 9, 0, 3600), daily), d(2024, 5, 6), 1)},
        {"moved-onto-start", withMoved(series(clockStart(start, 9, 0, 3600), daily), d(2024, 1, 5), -2)},
        {"moved-into-exception",
         withException(withMoved(series(clockStart(start, 9, 0, 3600), daily, RecurrenceEnd::makeCount(200)),
                                 d(2024, 4, 2), 7),
                       d(2024, 4, 9), d(2024, 4, 10))},
        {"moved-before-range",
         withMoved(series(clockStart(start, 9, 0, 3600), weekly, RecurrenceEnd::makeDate(d(2024, 12, 31))),
                   d(2024, 12, 30), -40)},
        {"moved-out-of-until",
         withMoved(series(clockStart(start, 9, 0, 3600), weekly, RecurrenceEnd::makeDate(d(2024, 6, 30))),
                   d(2024, 6, 28), 10)},
        {"retimed", withRetimed(withRetimed(series(clockStart(start, 9, 0, 3600), monthlyByDay), d(2024, 3, 8), 14),
                                d(2024, 10, 11), 3)},
        {"moved-sun-start",
         withMoved(series(sunStart(start, AstroEventKind::Sunrise, 0, 3600), weekly, RecurrenceEnd::makeCount(80)),
                   d(2024, 6, 21), 3)},
        {"yearly-anniversary-moved", withMoved(series(overnight(d(2024, 2, 28)), yearly), d(2026, 2, 28), 1)},
        {"until-before-start", series(clockStart(start, 9, 0, 3600), daily, RecurrenceEnd::makeDate(d(2023, 12, 1)))},
        {"single", series(clockStart(d(2024, 4, 1), 9, 0, 3600), RecurrenceRule())},
    };
    return table;
}

// ---- the sites and ranges ----

// New York: Eastern Time with the American daylight-saving rules (second
// Sunday of March to the first of November, at 02:00 wall clock).
LocationData newYork()
{
    // A third value of 8 means the first Sunday from the 8th on, which is the second Sunday: 10
    // March in 2024. With 1 it is the first, 3 November. The offset is in minutes, so -300 is five
    // hours behind UTC.
    return SchedulingTest::siteAt({0, 40, 43, 0}, {1, 74, 0, 0}, -300, {3, 7, 8, 0, 120}, {11, 7, 1, 0, 120});
}

// Sydney: summer time from the first Sunday of October to the first of
// April, the southern seasons.
LocationData sydney()
{
    // Summer time begins in a later month than it ends, so it runs across the new year, and the
    // "year" range both starts and finishes in it.
    return SchedulingTest::siteAt({1, 33, 52, 0}, {0, 151, 12, 0}, 600, {10, 7, 1, 1, 120}, {4, 7, 1, 1, 120});
}

// A span of dates to expand. Its name is the last part of the key in the data file.
struct Range
{
    const char *name;
    QDate first;
    QDate last;
    // Passed on to getResolvedOccurrences. The first two ranges have the same dates and differ in
    // this alone, so a difference between their lines comes from it.
    bool includeExcludedStart;
};

// The "march-dst" range holds three clock changes of 2024: New York on 10 March, Lyon on 31 March
// and Sydney on 7 April. The last range includes 29 February 2028 and begins after many of the
// counted and dated series have ended.
const Range ranges[] = {
    {"year", d(2024, 1, 1), d(2024, 12, 31), false},
    {"year-excluded-start", d(2024, 1, 1), d(2024, 12, 31), true},
    {"march-dst", d(2024, 3, 4), d(2024, 4, 14), false},
    {"leap-years", d(2026, 1, 1), d(2029, 12, 31), false},
};

// The expansion as the schedule views make it: the listed dates from the
// day before the range to the day after, and for each its modified
// occurrence, or the occurrence that starts there, resolved at the site.
QString expandForView(const Event &event, AstronomicalEventCalculator &calculator, const Range &range)
{
    // Declared outside the try block, so lines added before an exception still count.
    Summary summary;
    try {
        for (const ResolvedOccurrence &occurrence :
             getResolvedOccurrences(EventAndCalculator{event, calculator}, range.first.addDays(-1),
                                    range.last.addDays(1), range.includeExcludedStart)) {
            // A listed date without an occurrence is recorded as well, so that losing the date
            // altogether changes the result.
            if (occurrence.extent.isNull()) {
                summary.add(QStringLiteral("%1_none").arg(text(occurrence.date)));
                continue;
            }
            // The date and the rule date are written separately, which lets a moved occurrence be
            // told from one at its regular place.
            summary.add(QStringLiteral("%1_%2_%3_%4")
                            .arg(text(occurrence.date), text(occurrence.ruleDate), text(occurrence.start),
                                 text(occurrence.end)));
        }
    } catch (const occurrence_expansion_error &) {
        // An expansion that fails is a result to be recorded like the others, not a failure of the
        // test.
        summary.add(QStringLiteral("cannot-end"));
    }
    return summary.text();
}

// Gives 16 lines for each series, four sites by four ranges.
std::map<QString, QString> expandTable()
{
    const std::pair<const char *, LocationData> sites[] = {
        {"lyon", SchedulingTest::lyon()},
        {"new-york", newYork()},
        {"sydney", sydney()},
        {"longyearbyen", SchedulingTest::longyearbyen()},
    };
    std::map<QString, QString> lines;
    for (const auto &[name, event] : seriesTable()) {
        for (const auto &[site, location] : sites) {
            // A new calculator for each series and site, so nothing it may keep from one can
            // affect another. The four ranges share it.
            AstronomicalEventCalculator calculator;
            calculator.setLocation(location);
            for (const Range &range : ranges) {
                // For example "daily-never/lyon year". A repeated key would replace the earlier
                // line without notice.
                lines[QStringLiteral("%1/%2 %3").arg(name, QLatin1String(site), QLatin1String(range.name))] =
                    expandForView(event, calculator, range);
            }
        }
    }
    return lines;
}

} // namespace

TEST(ViewExpansionTable, ExpandsAsRecorded)
{
    OrvelloTest::expectReferenceTable(referencePath, expandTable());
}
