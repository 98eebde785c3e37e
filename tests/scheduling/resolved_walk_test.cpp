// The short ways the resolved expansion takes against the plain answers they
// stand for: getResolvedOccurrences against the occurrences found and
// resolved one date at a time with a calculator that remembers nothing,
// RecurrenceWalk against firstMatchOnOrAfter from each date found, and the
// calculator's cached sun times against a fresh calculator's, around the
// daylight-saving changes of both hemispheres and through polar night.

#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling/event/occurrence_expansion.h"
#include "scheduling/event/recurrence_date.h"
#include "scheduling_sites.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace Scheduling;
using SchedulingTest::d;

namespace {

// One bit for each weekday, from Monday in bit 0 to Sunday in bit 6, so days combine with | and
// 0x7F is the whole week.
constexpr quint8 monday = 0x01;
constexpr quint8 wednesday = 0x04;
constexpr quint8 friday = 0x10;
constexpr quint8 saturday = 0x20;
constexpr quint8 sunday = 0x40;

// Sydney: summer time from the first Sunday of October to the first of
// April.
LocationData sydney()
{
    return SchedulingTest::siteAt({1, 33, 52, 0}, {0, 151, 12, 0}, 600, {10, 7, 1, 1, 120}, {4, 7, 1, 1, 120});
}

struct Site
{
    const char *name;
    LocationData location;
};

// A northern and a southern site change their clocks in opposite directions, and at the polar site
// some sun events do not happen on some days.
const Site sites[] = {
    {"lyon", SchedulingTest::lyon()},
    {"sydney", sydney()},
    {"longyearbyen", SchedulingTest::longyearbyen()},
};

// Gives an unresolved time a text of its own, so two missing times compare as equal and a failure
// is readable. Qt::ISODate leaves out milliseconds, so times compared this way agree to the
// second.
QString text(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(Qt::ISODate) : QStringLiteral("-");
}

// ---- resolved occurrences ----

Extent sunStart(const QDate &date, AstroEventKind kind, qint64 offset)
{
    Extent extent;
    extent.setStartDate(date);
    extent.setStartAstro({kind, offset});
    return extent;
}

Extent withDuration(Extent extent, qint64 seconds)
{
    extent.setDuration(seconds);
    return extent;
}

// Counts days from the start date, which must therefore be set already: 0 ends on the same day, 1
// on the day after.
Extent withSunEnd(Extent extent, int days, AstroEventKind kind)
{
    extent.setEndDate(extent.getStartDate().addDays(days));
    extent.setEndAstro({kind, 0});
    return extent;
}

// The duration may carry the end past midnight: 23:00 with 7200 seconds ends at 01:00 on the next
// day.
Extent clockStart(const QDate &date, int hour, int minute, qint64 seconds)
{
    Extent extent;
    extent.setStartDate(date);
    extent.setStartTime(QTime(hour, minute));
    extent.setDuration(seconds);
    return extent;
}

RecurrenceRule withInterval(RecurrenceRule rule, quint16 interval)
{
    rule.setInterval(interval);
    return rule;
}

Event series(const Extent &extent, const RecurrenceRule &rule, const RecurrenceEnd &end)
{
    Event event;
    event.setExtent(extent);
    event.setRecurrenceEnd(end);
    event.setRecurrenceRule(rule);
    return event;
}

// Stores the moved extent under the date the rule gives, not under the date it moves to. That is
// why a resolved occurrence has both a date and a ruleDate.
Event withMoved(Event event, const QDate &ruleDate, int days)
{
    Extent moved = event.getOccurrenceExtent(ruleDate);
    moved.moveToDate(ruleDate.addDays(days));
    event.setModifiedOccurrence(ruleDate, moved);
    return event;
}

struct Series
{
    const char *name;
    Event event;
};

// TheTableMeetsDaylightSavingAndMissingSunEvents picks entries 2 and 6 by position, so a new
// series belongs at the end, or those indexes must change too.
std::vector<Series> seriesTable()
{
    const QDate start = d(2024, 1, 8);
    Event weekly =
        series(withDuration(sunStart(start, AstroEventKind::Sunset, 600), 7200),
               withInterval(RecurrenceRule::makeWeekly(monday | friday), 2), RecurrenceEnd::makeDate(d(2026, 1, 10)));
    weekly.addException(DateRange(d(2025, 3, 28), d(2025, 4, 4)));
    // Friday 21 March 2025 lies 62 weeks after the week of the start, so the two-week rule does
    // fall on it. Moved by 7 days it lands on 28 March, the first day of the exception range
    // above, so a move and an exception meet.
    weekly = withMoved(withMoved(weekly, d(2025, 10, 20), 4), d(2025, 3, 21), 7);
    // In the first-Saturday series, 15 March 2025 is the third Saturday and is moved to the 16th,
    // the third Sunday, which the rule also matches. Two occurrences then compete for one date.
    // The series on the 31st and on 29 February have months or years without a matching date.
    return {
        {"sunrise-to-sunset-daily3-count",
         series(withSunEnd(sunStart(d(2023, 6, 1), AstroEventKind::Sunrise, -1800), 0, AstroEventKind::Sunset),
                withInterval(RecurrenceRule::makeDaily(1), 3), RecurrenceEnd::makeCount(300))},
        {"sunset-weekly2-moved-excepted", weekly},
        {"last-sunday-night-clock", series(clockStart(d(2024, 1, 28), 2, 30, 3600),
                                           RecurrenceRule::makeMonthlyByDay(ordinalLast, sunday), RecurrenceEnd())},
        {"first-saturday-moved-onto-sunday",
         withMoved(series(clockStart(d(2024, 1, 6), 23, 0, 7200),
                          RecurrenceRule::makeMonthlyByDay(ordinalFirst | ordinalThird, saturday | sunday),
                          RecurrenceEnd::makeCount(80)),
                   d(2025, 3, 15), 1)},
        {"civil-dusk-to-sunrise-31st",
         series(withSunEnd(sunStart(d(2024, 1, 31), AstroEventKind::CivilDusk, 0), 1, AstroEventKind::Sunrise),
                RecurrenceRule::makeMonthlyByDate(31), RecurrenceEnd::makeCount(30))},
        {"feb29-sunset-anniversary",
         series(withSunEnd(sunStart(d(2024, 2, 29), AstroEventKind::Sunset, 0), 1, AstroEventKind::Sunrise),
                RecurrenceRule::makeYearly(), RecurrenceEnd())},
        {"nautical-dawn-daily", series(withDuration(sunStart(start, AstroEventKind::NauticalDawn, 0), 1800),
                                       RecurrenceRule::makeDaily(1), RecurrenceEnd::makeDate(d(2025, 12, 31)))},
        {"wednesday-clock-count", series(clockStart(d(2024, 10, 23), 1, 45, 5400),
                                         RecurrenceRule::makeWeekly(wednesday), RecurrenceEnd::makeCount(120))},
    };
}

struct Range
{
    QDate from;
    QDate to;
    bool includeExcludedStart;
};

// The first range holds the changes of 30 March in Lyon and 6 April in Sydney, the second those of
// 5 and 26 October. The third covers the whole of 2025. The last begins before all but one of the
// series do, and ends before the Wednesday series starts on 23 October 2024.
const Range ranges[] = {
    {d(2025, 3, 20), d(2025, 4, 12), false},
    {d(2025, 9, 28), d(2025, 11, 5), false},
    {d(2024, 12, 31), d(2026, 1, 2), true},
    {d(2023, 12, 1), d(2024, 3, 1), true},
};

// The occurrences one date at a time: the listed dates, then for each its
// modified occurrence or the one that starts there, resolved by a
// calculator that has seen no other date.
std::vector<ResolvedOccurrence> plainOccurrences(const Event &event, const LocationData &location, const Range &range)
{
    // Serves only to list the dates. Its cache fills up as it does so, which is why the times
    // below come from a calculator made anew for each date.
    AstronomicalEventCalculator listing;
    listing.setLocation(location);
    std::vector<ResolvedOccurrence> occurrences;
    for (const QDate &date :
         getOccurrenceDatesWithStart({event, listing}, range.from, range.to, range.includeExcludedStart)) {
        Extent extent;
        QDate ruleDate = date;
        // A modified occurrence is looked up first and keeps the listed date as its rule date.
        // Otherwise the event reports which rule date the occurrence starting on this day belongs
        // to, and that may be another day.
        if (const std::optional<Extent> modified = event.findModifiedOccurrence(date))
            extent = *modified;
        else
            std::tie(extent, ruleDate) = event.findOccurrenceStartingOn(date);
        // A listed date without an extent still gets an entry, with everything but its date empty.
        // Dropping it would shift the later entries and break the comparison by index.
        if (extent.isNull()) {
            occurrences.push_back({date, QDate(), Extent(), QDateTime(), QDateTime()});
            continue;
        }
        AstronomicalEventCalculator fresh;
        fresh.setLocation(location);
        // Start and end share one calculator, and the end is given the start just resolved, so
        // nothing from another date can reach either of them.
        const QDateTime start = Extent::calculateStart(extent, fresh);
        occurrences.push_back({date, ruleDate, extent, start, Extent::calculateEnd(extent, fresh, start)});
    }
    return occurrences;
}

// ---- rule walks ----

struct WalkCase
{
    const char *name;
    RecurrenceRule rule;
    QDate start;
};

// Some starts do not match their own rule, such as Tuesday 2 January 2024 for a Friday rule. In
// the fourth-and-last case, February 2024 has only four Mondays, so the 26th is both and must be
// found once. Every fifth month from November 2023 reaches February 2025, which has no 30th. The
// last two start in 9999, where 80 steps run past the end of the year, so both ways must also
// agree on where to stop.
std::vector<WalkCase> walkTable()
{
    return {
        {"daily", RecurrenceRule::makeDaily(1), d(2024, 1, 31)},
        {"daily7", RecurrenceRule::makeDaily(7), d(2024, 2, 29)},
        {"weekly-weekend", RecurrenceRule::makeWeekly(saturday | sunday), d(2024, 3, 27)},
        {"weekly3-three-days", withInterval(RecurrenceRule::makeWeekly(monday | wednesday | sunday), 3),
         d(2023, 12, 31)},
        {"weekly2-start-off-mask", withInterval(RecurrenceRule::makeWeekly(friday), 2), d(2024, 1, 2)},
        {"monthly-last-sunday", RecurrenceRule::makeMonthlyByDay(ordinalLast, sunday), d(2024, 3, 31)},
        {"monthly-fourth-and-last", RecurrenceRule::makeMonthlyByDay(ordinalFourth | ordinalLast, monday | friday),
         d(2024, 1, 22)},
        {"monthly2-every-weekday-first-week", withInterval(RecurrenceRule::makeMonthlyByDay(ordinalFirst, 0x7F), 2),
         d(2024, 1, 1)},
        {"monthly-31st", RecurrenceRule::makeMonthlyByDate(31), d(2024, 1, 31)},
        {"monthly5-30th", withInterval(RecurrenceRule::makeMonthlyByDate(30), 5), d(2023, 11, 30)},
        {"yearly-feb29", RecurrenceRule::makeYearly(), d(2024, 2, 29)},
        {"yearly-by-date-31st", RecurrenceRule::makeYearlyByDate(0x0FFF, 31, 1), d(2024, 1, 31)},
        {"yearly2-by-day", RecurrenceRule::makeYearlyByDay(0x0404, sunday, ordinalLast, 2), d(2024, 3, 31)},
        {"daily-at-calendar-end", RecurrenceRule::makeDaily(2), d(9999, 11, 20)},
        {"monthly-at-calendar-end", RecurrenceRule::makeMonthlyByDay(ordinalSecond, monday), d(9999, 8, 9)},
    };
}

} // namespace

TEST(ResolvedWalk, ResolvedOccurrencesMatchTheOneDateAtATimeAnswers)
{
    for (const Site &site : sites) {
        AstronomicalEventCalculator calculator;
        calculator.setLocation(site.location);
        // One calculator for the whole table, as a schedule has: its cache
        // carries every series' days into the next.
        for (const Series &entry : seriesTable()) {
            for (const Range &range : ranges) {
                SCOPED_TRACE(
                    QStringLiteral("%1 at %2 from %3")
                        .arg(QLatin1String(entry.name), QLatin1String(site.name), range.from.toString(Qt::ISODate))
                        .toStdString());
                const QList<ResolvedOccurrence> resolved =
                    getResolvedOccurrences({entry.event, calculator}, range.from, range.to, range.includeExcludedStart);
                const std::vector<ResolvedOccurrence> plain = plainOccurrences(entry.event, site.location, range);
                // Has to stop the test on a mismatch, because the loop below uses the index of one
                // list in the other.
                ASSERT_EQ(resolved.size(), qsizetype(plain.size()));
                for (std::size_t i = 0; i < plain.size(); ++i) {
                    const ResolvedOccurrence &fast = resolved[qsizetype(i)];
                    SCOPED_TRACE(plain[i].date.toString(Qt::ISODate).toStdString());
                    EXPECT_EQ(fast.date, plain[i].date);
                    EXPECT_EQ(fast.ruleDate, plain[i].ruleDate);
                    EXPECT_TRUE(fast.extent == plain[i].extent);
                    EXPECT_EQ(text(fast.start), text(plain[i].start));
                    EXPECT_EQ(text(fast.end), text(plain[i].end));
                }
            }
        }
    }
}

TEST(ResolvedWalk, TheTableMeetsDaylightSavingAndMissingSunEvents)
{
    // The comparison above means something only if the table reaches the
    // cases it is about: an occurrence on the night of a change, and a sun
    // start that does not resolve.
    AstronomicalEventCalculator lyon;
    lyon.setLocation(SchedulingTest::lyon());
    const std::vector<Series> table = seriesTable();
    const QList<ResolvedOccurrence> lastSundays =
        getResolvedOccurrences({table[2].event, lyon}, d(2025, 3, 20), d(2025, 4, 12), false);
    ASSERT_FALSE(lastSundays.isEmpty());
    // 30 March 2025 is the last Sunday of the month and the night Lyon goes from 02:00 to 03:00,
    // so the 02:30 start of this series lies in the skipped hour.
    EXPECT_EQ(lastSundays.first().date, d(2025, 3, 30));

    AstronomicalEventCalculator longyearbyen;
    longyearbyen.setLocation(SchedulingTest::longyearbyen());
    const QList<ResolvedOccurrence> dawns =
        getResolvedOccurrences({table[6].event, longyearbyen}, d(2024, 12, 31), d(2026, 1, 2), false);
    const QList<ResolvedOccurrence> dawnsInLyon =
        getResolvedOccurrences({table[6].event, lyon}, d(2024, 12, 31), d(2026, 1, 2), false);
    // Both calls expand the same daily series over the same range, so the shorter list shows that
    // days without a nautical dawn yield no occurrence.
    EXPECT_LT(dawns.size(), dawnsInLyon.size());
}

TEST(ResolvedWalk, RuleWalkFollowsFirstMatchFromEachDateFound)
{
    for (const WalkCase &entry : walkTable()) {
        // The invalid date stands for no limit; the other limit ends the walk 500 days after the
        // start.
        for (const QDate &limit : {QDate(), entry.start.addDays(500)}) {
            // Begins at the start, before it, and 45 days after it, where the walk must find its
            // place in the middle of the rule's interval.
            for (const int lead : {0, -10, 45}) {
                SCOPED_TRACE(QStringLiteral("%1 from %2 days, limit %3")
                                 .arg(QLatin1String(entry.name))
                                 .arg(lead)
                                 .arg(limit.toString(Qt::ISODate))
                                 .toStdString());
                // The walk remembers its position between calls, so each combination needs a new
                // one, and first must come before next.
                RecurrenceWalk walk(entry.rule, entry.start, limit);
                QDate expected = entry.rule.firstMatchOnOrAfter(entry.start.addDays(lead), entry.start, limit);
                QDate found = walk.first(entry.start.addDays(lead));
                for (int step = 0; step < 80; ++step) {
                    ASSERT_EQ(found, expected) << "step " << step;
                    // Checked only after the comparison, so the walk must also report its end at
                    // the same step. It is not asked for more after that.
                    if (!expected.isValid())
                        break;
                    // Restarts the search on the day after the last match, since the search
                    // includes the date it is given and would otherwise find the same one again.
                    expected = entry.rule.firstMatchOnOrAfter(expected.addDays(1), entry.start, limit);
                    found = walk.next();
                }
            }
        }
    }
}

TEST(ResolvedWalk, CachedSunTimesMatchAFreshCalculator)
{
    const AstroEventKind kinds[] = {AstroEventKind::NauticalDawn, AstroEventKind::CivilDawn,
                                    AstroEventKind::Sunrise,      AstroEventKind::Sunset,
                                    AstroEventKind::CivilDusk,    AstroEventKind::NauticalDusk};
    // A season day by day (enough for the cache to grow as it does for a
    // schedule), the nights of the changes in both hemispheres and the days
    // beside them, then the same days 1,024 days on (the same places in the
    // cache), then the first days again.
    QList<QDate> days;
    // These are 1 January to 10 April 2025, so the spring changes come up here and again in the
    // list below. Such repeats are answered from an already filled cache.
    for (int day = 0; day < 100; ++day)
        days.append(d(2025, 1, 1).addDays(day));
    for (const QDate &change : {d(2025, 3, 30), d(2025, 10, 26), d(2025, 4, 6), d(2025, 10, 5), d(2025, 12, 21)}) {
        for (int offset = -1; offset <= 1; ++offset)
            days.append(change.addDays(offset));
    }
    // Taken before the list grows: 100 days and 5 times 3 make 115. Both loops below copy just
    // these, for 345 entries in the end.
    const qsizetype firstDays = days.size();
    // 1 January 2025 becomes 22 October 2027, for example. A cache that looked at the place alone
    // and not at the date would return the wrong day here, and once more when the first days
    // return.
    for (qsizetype i = 0; i < firstDays; ++i)
        days.append(days[i].addDays(1024));
    for (qsizetype i = 0; i < firstDays; ++i)
        days.append(days[i]);

    for (const Site &site : sites) {
        AstronomicalEventCalculator cached;
        cached.setLocation(site.location);
        for (const QDate &day : days) {
            for (const AstroEventKind kind : kinds) {
                // Made anew for each kind and day, so neither an earlier day nor another kind can
                // affect the expected time.
                AstronomicalEventCalculator fresh;
                fresh.setLocation(site.location);
                EXPECT_EQ(text(cached.getSunTime(kind, day)), text(fresh.getSunTime(kind, day)))
                    << site.name << " " << day.toString(Qt::ISODate).toStdString() << " kind " << int(kind);
            }
        }
        // Another rule: the times cached by the old one must not answer.
        const SiteTimeZoneRule summerAllYear(180);
        cached.setTimeZoneRule(summerAllYear);
        // This one calculator serves all days and so fills a cache too, but it has never answered
        // under the site's own rule. A difference therefore points to a time the other one kept
        // from before the change.
        AstronomicalEventCalculator fresh;
        fresh.setLocation(site.location);
        fresh.setTimeZoneRule(summerAllYear);
        for (const QDate &day : days)
            EXPECT_EQ(text(cached.getSunset(QDateTime(day, QTime(12, 0), Qt::UTC))),
                      text(fresh.getSunset(QDateTime(day, QTime(12, 0), Qt::UTC))))
                << site.name << " " << day.toString(Qt::ISODate).toStdString();
    }
}

// Clock times carry the UTC spec merely as a label for the wall clock. So 02:30 on 30 March 2025
// stays a valid time, and no location has to be set on the calculator. The value just before 1970
// is -1 millisecond from the epoch, where a division rounding towards zero would pick the wrong
// day.
TEST(ResolvedWalk, ClockTimesAreTheWallClockQtWouldMake)
{
    const std::pair<QDate, QTime> cases[] = {
        {d(1, 1, 1), QTime(0, 0)},      {d(1969, 12, 31), QTime(23, 59, 59, 999)},
        {d(1970, 1, 1), QTime(0, 0)},   {d(2024, 2, 29), QTime(12, 34, 56, 7)},
        {d(2025, 3, 30), QTime(2, 30)}, {d(9999, 12, 31), QTime(23, 59, 59, 999)},
    };
    for (const auto &[date, time] : cases) {
        const QDateTime expected(date, time, Qt::UTC);
        Extent extent;
        extent.setStartDate(date);
        extent.setStartTime(time);
        extent.setEnd(expected);
        AstronomicalEventCalculator calculator;
        for (const QDateTime &resolved :
             {Extent::calculateStart(extent, calculator), Extent::calculateEnd(extent, calculator)}) {
            EXPECT_EQ(resolved, expected) << date.toString(Qt::ISODate).toStdString();
            // Equality of two QDateTime values compares the instant alone, so spec, date, time and
            // text are checked separately.
            EXPECT_EQ(resolved.timeSpec(), Qt::UTC);
            EXPECT_EQ(resolved.date(), date);
            EXPECT_EQ(resolved.time(), time);
            EXPECT_EQ(resolved.toString(Qt::ISODateWithMs), expected.toString(Qt::ISODateWithMs));
        }
    }
}
