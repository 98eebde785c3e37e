#include "scheduling/event/occurrence_expansion.h"

#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling/event/engine_calendar.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <vector>

namespace Scheduling {

namespace {

// Ten years of daily occurrences in a row that are not valid at the site:
// an expansion without a bound gives up rather than walk the calendar on
// resolving sun times that never come (an astronomical start at a site where
// that sun event does not happen).
constexpr int maxInvalidInARow = 3660;

QDate earlierOf(const QDate &a, const QDate &b)
{
    if (!a.isValid())
        return b;
    if (!b.isValid())
        return a;
    return std::min(a, b);
}

// One run of the expansion: the candidates are the rule's dates from the
// iteration start on, in order, and the stop conditions depend on the kind
// of recurrence end.
class Expansion
{
public:
    // What the walk found out about a listed date on the way besides its
    // occurrence, kept when the caller wants the occurrences resolved:
    // whether the date's own occurrence was modified, and whether a count end
    // allows the date.
    struct WalkNote
    {
        bool modified = false;
        std::optional<bool> countAllows;
    };

    Expansion(const EventAndCalculator &pair, const QDate &from, const QDate &to, int limit, bool keepResolved = false)
        : m_series(pair.event), m_calculator(pair.calculator), m_limit(limit), m_keepResolved(keepResolved)
    {
        const QDate start = m_series.getStartDate();
        m_threshold = from.isValid() && from > start ? from : start;
        m_iterationStart = m_threshold;
        m_upper = to;
        m_target = limit;
        const RecurrenceEnd &end = m_series.getRecurrenceEnd();
        m_endType = end.getType();
        switch (m_endType) {
        case RecurrenceEndType::Count:
            // Counting needs every occurrence from the start.
            m_iterationStart = start;
            m_count = end.getCount();
            m_target = limit < 0 ? m_count : std::min<qint64>(limit, m_count);
            if (m_upper.isValid())
                m_walkLimit = m_upper;
            break;
        case RecurrenceEndType::Never:
            if (!hasLimit())
                m_walkLimit = m_upper;
            break;
        case RecurrenceEndType::Date: {
            const QDate until = end.getDate();
            m_upper = earlierOf(to, until.isValid() ? until.addDays(1) : QDate());
            m_walkLimit = m_upper;
            break;
        }
        }
    }

    // Lists the dates, or the occurrences when they are kept resolved.
    void run()
    {
        const RecurrenceRule &rule = m_series.getRecurrenceRule();
        const QDate start = m_series.getStartDate();
        if (m_endType == RecurrenceEndType::Date && !m_upper.isValid())
            return;
        if (m_endType == RecurrenceEndType::Count && m_threshold > m_iterationStart)
            countBeforeThreshold();
        reserve(expectedDates());
        RecurrenceWalk walk(rule, start, m_walkLimit);
        for (QDate date = walk.first(m_iterationStart);; date = walk.next()) {
            if (!date.isValid()) {
                if (!m_walkLimit.isValid() && wantsMore())
                    throw occurrence_expansion_error(
                        "The occurrences of a scheduled event run beyond the end of the calendar");
                break;
            }
            if (shouldStop(date))
                break;
            process(date);
        }
    }

    QList<QDate> takeDates() { return std::move(m_dates); }
    // Each listed date with the occurrence the walk resolved there (its own
    // extent, modified or moved, and its times), when kept.
    QList<ResolvedOccurrence> takeOccurrences() { return std::move(m_occurrences); }
    std::vector<WalkNote> takeNotes() { return std::move(m_notes); }

private:
    bool hasLimit() const { return m_limit != -1; }

    // At most how many dates the walk lists, roughly: so that the list is
    // allocated once rather than grown date by date. Capped for a walk that
    // only a count or a limit ends.
    qsizetype expectedDates() const
    {
        constexpr qint64 most = 4096;
        qint64 dates = most;
        if (m_upper.isValid()) {
            const RecurrenceRule &rule = m_series.getRecurrenceRule();
            const qint64 days = std::max<qint64>(m_threshold.daysTo(m_upper), 0);
            switch (rule.getType()) {
            case RecurrenceType::Daily: dates = days / std::max<qint64>(rule.getInterval(), 1) + 1; break;
            case RecurrenceType::Weekly: dates = (days / 7 + 1) * std::popcount(rule.getDayMask()); break;
            case RecurrenceType::MonthlyByDay:
            case RecurrenceType::YearlyByDay:
                dates = (days / 28 + 1) * std::popcount(rule.getDayMask()) * std::popcount(rule.getOrdinals());
                break;
            default: dates = days / 28 + 1; break;
            }
        }
        if (m_endType == RecurrenceEndType::Count)
            dates = std::min(dates, m_count);
        if (hasLimit())
            dates = std::min<qint64>(dates, m_limit);
        return qsizetype(std::clamp<qint64>(dates, 0, most));
    }

    void reserve(qsizetype dates)
    {
        if (m_keepResolved) {
            m_occurrences.reserve(dates);
            m_notes.reserve(std::size_t(dates));
        } else {
            m_dates.reserve(dates);
        }
    }

    bool wantsMore() const
    {
        if (m_endType == RecurrenceEndType::Count)
            return m_counted < m_target && m_counted + m_excluded < m_count;
        return m_endType == RecurrenceEndType::Never && hasLimit() && m_counted < m_target;
    }

    bool shouldStop(const QDate &date) const
    {
        switch (m_endType) {
        case RecurrenceEndType::Date: return date >= m_upper || (hasLimit() && m_counted >= m_target);
        case RecurrenceEndType::Count:
            return m_target <= 0 || m_counted >= m_target || (m_upper.isValid() && date >= m_upper) ||
                   m_counted + m_excluded >= m_count;
        case RecurrenceEndType::Never:
            if (m_upper.isValid() && date < m_upper)
                return false;
            return !(hasLimit() && m_counted < m_target);
        }
        return true;
    }

    // A count end counts from the start, but the occurrences before the
    // range are needed only as numbers. When the unmoved ones are all valid
    // or all invalid whatever their date (a clock start, an end at a fixed
    // distance), they are counted by arithmetic and only the moved ones one
    // by one: a series from long ago costs what a new one does. The numbers
    // are those the walk would reach, stop conditions included, since the
    // walk checks them in the same order from the range's first date on.
    void countBeforeThreshold()
    {
        const QDate low = std::max(m_iterationStart, firstEngineDate());
        const QDate high = m_threshold;
        const auto &modified = m_series.getModifiedOccurrences();
        // Past that many moved occurrences a run of invalid ones could make
        // the walk give up; only the walk itself says when.
        if (low >= high || modified.size() > std::size_t(maxInvalidInARow))
            return;
        const std::optional<bool> unmovedValid = unmovedValidity(low, high);
        // A series whose occurrences are never valid is left to the walk,
        // which gives up on it when nothing else bounds it.
        if (!unmovedValid || (!*unmovedValid && !m_walkLimit.isValid()))
            return;
        if (!*unmovedValid || low != m_iterationStart)
            m_everyDateCounted = false;
        const RecurrenceRule &rule = m_series.getRecurrenceRule();
        const QDate start = m_series.getStartDate();
        qint64 counted = 0;
        qint64 excluded = 0;
        qint64 moved = 0;
        qint64 movedOnExceptions = 0;
        for (auto it = modified.lower_bound(low); it != modified.end() && it->first < high; ++it) {
            if (!rule.matches(it->first, start))
                continue;
            ++moved;
            if (m_series.isExceptionDate(it->first))
                ++movedOnExceptions;
            if (!Extent::isValid(it->second, m_calculator)) {
                m_everyDateCounted = false;
                continue;
            }
            if (m_series.isExcluded(it->first))
                ++excluded;
            else
                ++counted;
        }
        if (*unmovedValid) {
            const qint64 unmovedExcluded = matchesOnExceptions(low, high) - movedOnExceptions;
            counted += rule.countMatches(low, high, start) - moved - unmovedExcluded;
            excluded += unmovedExcluded;
        }
        m_counted = counted;
        m_excluded = excluded;
        m_iterationStart = high;
    }

    // Whether every unmoved occurrence of [low, high) is valid, when that
    // does not depend on its date.
    std::optional<bool> unmovedValidity(const QDate &low, const QDate &high) const
    {
        const Extent &extent = m_series.getExtent();
        if (extent.isStartAstro() || extent.getEndType() == EventEndType::Astro)
            return std::nullopt;
        if (extent.getEndType() == EventEndType::Time) {
            // The end keeps its distance in days; it must stay in the
            // calendar for every date.
            const qint64 days = extent.getStartDate().daysTo(extent.getEndDate());
            if (!isEngineDate(low.addDays(days)) || !isEngineDate(high.addDays(days - 1)))
                return std::nullopt;
        }
        Extent moved = extent;
        moved.moveToDate(low);
        return Extent::isValid(moved, m_calculator);
    }

    // The rule's dates in [low, high) that some exception range covers, the
    // overlapping ranges merged.
    qint64 matchesOnExceptions(const QDate &low, const QDate &high) const
    {
        const RecurrenceRule &rule = m_series.getRecurrenceRule();
        const QDate start = m_series.getStartDate();
        qint64 count = 0;
        QDate from;
        QDate to;
        const auto flush = [&] {
            if (from.isValid())
                count += rule.countMatches(std::max(from, low), std::min(to.addDays(1), high), start);
        };
        for (const DateRange &range : m_series.getExceptionRanges()) {
            if (!range.isValid())
                continue;
            if (from.isValid() && range.from <= to.addDays(1)) {
                to = std::max(to, range.to);
                continue;
            }
            flush();
            from = range.from;
            to = range.to;
        }
        flush();
        return count;
    }

    void process(const QDate &date)
    {
        // As Extent::isValid, keeping the times it resolves on the way.
        const auto &modified = m_series.getModifiedOccurrences();
        const auto found = modified.empty() ? modified.end() : modified.find(date);
        Extent extent = found != modified.end() ? found->second : m_series.getExtent();
        if (found == modified.end())
            extent.moveToDate(date);
        QDateTime start = Extent::calculateStart(extent, m_calculator);
        QDateTime end;
        if (start.isValid() && (m_keepResolved || extent.getEndType() != EventEndType::None))
            end = Extent::calculateEnd(extent, m_calculator, start);
        const bool valid =
            start.isValid() && (extent.getEndType() == EventEndType::None || (end.isValid() && start < end));
        if (!valid) {
            m_everyDateCounted = false;
            if (!m_walkLimit.isValid() && ++m_invalidInARow > maxInvalidInARow)
                throw occurrence_expansion_error(
                    "The occurrences of a scheduled event are never valid at the site, so they cannot be counted");
            return;
        }
        m_invalidInARow = 0;
        if (m_series.isExcluded(date)) {
            ++m_excluded;
            return;
        }
        if (date >= m_threshold) {
            if (m_keepResolved) {
                m_occurrences.append({date, date, std::move(extent), std::move(start), std::move(end)});
                // Every rule date so far counted towards the count end, so
                // this one is within it.
                m_notes.push_back({found != modified.end(), m_everyDateCounted ? std::optional(true) : std::nullopt});
            } else {
                m_dates.append(date);
            }
        }
        ++m_counted;
    }

    const EventSeries &m_series;
    AstronomicalEventCalculator &m_calculator;
    int m_limit;
    bool m_keepResolved;
    RecurrenceEndType m_endType = RecurrenceEndType::Never;
    QDate m_threshold;
    QDate m_iterationStart;
    QDate m_upper;
    // The last date the walk of the rule needs to look at; invalid when
    // nothing but counting ends it.
    QDate m_walkLimit;
    qint64 m_target = -1;
    qint64 m_count = 0;
    qint64 m_counted = 0;
    qint64 m_excluded = 0;
    int m_invalidInARow = 0;
    // Whether every rule date from the start on was counted or excluded:
    // then the walk's count says how far a count end lets it go.
    bool m_everyDateCounted = true;
    QList<QDate> m_dates;
    QList<ResolvedOccurrence> m_occurrences;
    std::vector<WalkNote> m_notes;
};

bool isBetween(const QDate &date, const QDate &from, const QDate &to)
{
    return (!from.isValid() || from <= date) && (!to.isValid() || date <= to);
}

bool expands(const EventAndCalculator &pair, const QDate &to, int limit);

} // namespace

// ---- expansion ----

QList<QDate> expandOccurrenceDates(const EventAndCalculator &pair, const QDate &from, const QDate &to, int limit)
{
    if (!expands(pair, to, limit))
        return {};
    Expansion expansion(pair, from, to, limit);
    expansion.run();
    return expansion.takeDates();
}

QList<QDate> expandOccurrenceDates(const EventAndCalculator &pair)
{
    return expandOccurrenceDates(pair, QDate(), QDate(), -1);
}

QList<QDate> expandOccurrenceDates(const EventAndCalculator &pair, int limit)
{
    return expandOccurrenceDates(pair, QDate(), QDate(), limit);
}

QList<QDate> expandOccurrenceDates(const EventAndCalculator &pair, const QDate &to)
{
    return expandOccurrenceDates(pair, QDate(), to, -1);
}

QList<QDate> expandOccurrenceDates(const EventAndCalculator &pair, const QDate &from, const QDate &to)
{
    return expandOccurrenceDates(pair, from, to, -1);
}

namespace {

// Whether the series' start date goes in front of the expansion's dates,
// which list it already when startListed.
bool addsStart(const EventSeries &series, bool startListed, const QDate &from, const QDate &to,
               bool includeExcludedStart)
{
    const QDate start = series.getStartDate();
    if (!start.isValid() || startListed)
        return false;
    if (series.isExcluded(start) && !includeExcludedStart)
        return false;
    const bool unbounded = !from.isValid() && !to.isValid();
    return unbounded || (to.isValid() && isBetween(start, from, to));
}

bool expands(const EventAndCalculator &pair, const QDate &to, int limit)
{
    const RecurrenceRule &rule = pair.event.getRecurrenceRule();
    if (limit == 0 || !rule.isValid() || !rule.isRecurring() || !pair.event.getStartDate().isValid())
        return false;
    const RecurrenceEnd &end = pair.event.getRecurrenceEnd();
    return !(end.getType() == RecurrenceEndType::Never && limit == -1 && !to.isValid());
}

ResolvedOccurrence resolve(const QDate &date, const Extent &extent, const QDate &ruleDate,
                           AstronomicalEventCalculator &calculator)
{
    if (extent.isNull())
        return {date, QDate(), Extent(), QDateTime(), QDateTime()};
    const QDateTime start = Extent::calculateStart(extent, calculator);
    return {date, ruleDate, extent, start, Extent::calculateEnd(extent, calculator, start)};
}

} // namespace

QList<QDate> getOccurrenceDatesWithStart(const EventAndCalculator &pair, const QDate &from, const QDate &to,
                                         bool includeExcludedStart)
{
    QList<QDate> dates = expandOccurrenceDates(pair, from, to, -1);
    if (addsStart(pair.event, dates.contains(pair.event.getStartDate()), from, to, includeExcludedStart))
        dates.prepend(pair.event.getStartDate());
    return dates;
}

QList<ResolvedOccurrence> getResolvedOccurrences(const EventAndCalculator &pair, const QDate &from, const QDate &to,
                                                 bool includeExcludedStart)
{
    const EventSeries &series = pair.event;
    QList<ResolvedOccurrence> occurrences;
    std::vector<Expansion::WalkNote> notes;
    if (expands(pair, to, -1)) {
        Expansion expansion(pair, from, to, -1, true);
        expansion.run();
        occurrences = expansion.takeOccurrences();
        notes = expansion.takeNotes();
    }
    const QDate start = series.getStartDate();
    const EventSeries::MovedStarts movedStarts = series.getMovedStarts();
    // The walk's own occurrence of a date it lists is the one that starts
    // there unless another occurrence moved onto the date, the date is the
    // series' start, a count end may not reach it, or an anniversary keeps
    // the calendar day of its end: only those dates are looked up again.
    const RecurrenceEndType endType = series.getRecurrenceEnd().getType();
    const bool anniversaries = series.getRecurrenceRule().getType() == RecurrenceType::Yearly;
    for (qsizetype i = 0; i < occurrences.size(); ++i) {
        ResolvedOccurrence &occurrence = occurrences[i];
        const Expansion::WalkNote &note = notes[std::size_t(i)];
        if (note.modified)
            continue;
        const bool countAllows = endType != RecurrenceEndType::Count || note.countAllows == std::optional(true);
        if (countAllows && !anniversaries && occurrence.date != start && !movedStarts.contains(occurrence.date))
            continue;
        auto [extent, ruleDate] = series.findOccurrenceStartingOn(occurrence.date, movedStarts, note.countAllows);
        // Mostly the occurrence the walk resolved; not where another moved
        // onto the date or an anniversary keeps the day of its end.
        if (extent.isNull() || !(extent == occurrence.extent))
            occurrence = resolve(occurrence.date, extent, ruleDate, pair.calculator);
        else
            occurrence.ruleDate = ruleDate;
    }
    const bool startListed = !occurrences.isEmpty() && occurrences.first().date == start;
    if (addsStart(series, startListed, from, to, includeExcludedStart)) {
        if (const auto modified = series.findModifiedOccurrence(start))
            occurrences.prepend(resolve(start, *modified, start, pair.calculator));
        else
            occurrences.prepend(resolve(start, series.getExtent(), start, pair.calculator));
    }
    return occurrences;
}

// ---- counting ----

int countOccurrences(const EventAndCalculator &pair, const QDate &from, const QDate &to, int limit)
{
    const EventSeries &series = pair.event;
    const RecurrenceRule &rule = series.getRecurrenceRule();
    const QDate start = series.getStartDate();
    // The start date is an occurrence of its own even where the rule would
    // not place one.
    const bool startFromRule = !rule.isRecurring() || rule.matches(start, start);
    const int extra = (!from.isValid() || start >= from) && !series.isExcluded(start) && !startFromRule ? 1 : 0;
    int expansionLimit = -1;
    if (limit != -1)
        expansionLimit = std::max(limit - extra, 0);
    return extra + int(expandOccurrenceDates(pair, from, to, expansionLimit).size());
}

int countOccurrences(const EventAndCalculator &pair)
{
    return countOccurrences(pair, QDate(), QDate(), -1);
}

int countOccurrences(const EventAndCalculator &pair, int limit)
{
    return countOccurrences(pair, QDate(), QDate(), limit);
}

int countOccurrences(const EventAndCalculator &pair, const QDate &to)
{
    return countOccurrences(pair, QDate(), to, -1);
}

int countOccurrences(const EventAndCalculator &pair, const QDate &from, const QDate &to)
{
    return countOccurrences(pair, from, to, -1);
}

// ---- the last occurrence ----

namespace {

// The latest date of the rule in [low, high] whose occurrence is neither
// excluded nor moved; the start date counts as well.
QDate lastPlainOccurrence(const EventSeries &series, const QDate &low, const QDate &high)
{
    const RecurrenceRule &rule = series.getRecurrenceRule();
    const QDate start = series.getStartDate();
    const auto isPlain = [&](const QDate &date) { return !series.isExceptionDate(date) && !series.isModified(date); };
    if (rule.isRecurring()) {
        for (QDate date = rule.lastMatchOnOrBefore(high, start, low); date.isValid();
             date = rule.lastMatchOnOrBefore(date.addDays(-1), start, low)) {
            if (date < start)
                break;
            if (isPlain(date))
                return date;
        }
    }
    if (start >= low && start <= high && isPlain(start))
        return start;
    return {};
}

struct MovedOccurrence
{
    QDate start;
    QDate ruleDate;
};

// The moved occurrence that starts latest within [from, to] and is not
// excluded.
std::optional<MovedOccurrence> lastMovedOccurrence(const EventSeries &series, const QDate &from, const QDate &to)
{
    std::optional<MovedOccurrence> latest;
    for (const auto &[ruleDate, extent] : series.getModifiedOccurrences()) {
        const QDate start = extent.getStartDate();
        if (!start.isValid() || !isBetween(start, from, to) || series.isExceptionDate(start))
            continue;
        if (!latest || start >= latest->start)
            latest = MovedOccurrence{start, ruleDate};
    }
    return latest;
}

} // namespace

QDate getLastOccurrenceDate(const EventAndCalculator &pair, const QDate &from, const QDate &to)
{
    const EventSeries &series = pair.event;
    const QDate start = series.getStartDate();
    const QDate low = from.isValid() && from > start ? from : start;
    QDate high = to;
    if (!high.isValid() || !low.isValid() || high < low)
        return {};

    const RecurrenceEnd &end = series.getRecurrenceEnd();
    if (series.getRecurrenceRule().isRecurring() && end.getType() == RecurrenceEndType::Count) {
        const QList<QDate> dates = getOccurrenceDatesWithStart(pair, from, to, false);
        return dates.isEmpty() ? QDate() : dates.last();
    }
    if (series.getRecurrenceRule().isRecurring() && end.getType() == RecurrenceEndType::Date) {
        high = earlierOf(end.getDate(), to);
        if (from.isValid() && high < from)
            return {};
    }

    // Which occurrence is last goes by where it starts: a moved occurrence
    // is compared by its new start date, not by the date it moved from.
    const QDate plain = high >= low ? lastPlainOccurrence(series, low, high) : QDate();
    const auto moved = lastMovedOccurrence(series, from, to);
    if (!moved)
        return plain;
    if (!plain.isValid() || moved->start > plain)
        return moved->ruleDate;
    return plain;
}

} // namespace Scheduling
