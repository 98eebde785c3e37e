// Date arithmetic of the recurrence rules: whether a date is an occurrence,
// and the walks from a date to the nearest occurrence in either direction.
//
// Every walk here agrees with matches(): the expansion of a series into
// occurrences, the count ends and the single-date queries all build on these
// walks, so a date that one of them produces is one that matches() accepts.
// Months are numbered across years, so an interval that does not divide 12
// keeps its phase over the year's end. The walks never go beyond the years 1
// to 9999; a rule that has no occurrence there gives an invalid date rather
// than walking on.

#include "scheduling/event/recurrence_date.h"
#include "scheduling/event/recurrence_rule.h"

#include <algorithm>
#include <cstdlib>

namespace Scheduling {

namespace {

const QDate &earliestDate()
{
    static const QDate date(1, 1, 1);
    return date;
}

const QDate &latestDate()
{
    static const QDate date(9999, 12, 31);
    return date;
}

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

qint64 floorMod(qint64 a, qint64 b)
{
    return a - floorDiv(a, b) * b;
}

qint64 ceilDiv(qint64 a, qint64 b)
{
    return -floorDiv(-a, b);
}

// Direction of a walk: +1 forward in time, -1 backward.
bool isBeyond(const QDate &date, const QDate &limit, int direction)
{
    return direction > 0 ? date > limit : date < limit;
}

QDate effectiveLimit(const QDate &limit, int direction)
{
    if (direction > 0)
        return limit.isValid() && limit < latestDate() ? limit : latestDate();
    return limit.isValid() && limit > earliestDate() ? limit : earliestDate();
}

QDate monthDate(qint64 month, int day)
{
    return QDate(int(floorDiv(month, 12)), int(floorMod(month, 12)) + 1, day);
}

} // namespace

// ---- small helpers ----

int RecurrenceRule::weekdayOffset(const QDate &date, const QDate &start)
{
    return (date.dayOfWeek() - start.dayOfWeek() + 7) % 7;
}

int RecurrenceRule::weekPhase(const QDate &date, const QDate &start) const
{
    if (m_interval == 0)
        return 0;
    const QDate weekStart = date.addDays(-weekdayOffset(date, start));
    const qint64 weeks = std::llabs(weekStart.daysTo(start)) / 7;
    return int(weeks % m_interval);
}

int RecurrenceRule::dayPhase(const QDate &date, const QDate &start) const
{
    if (m_interval == 0)
        return 0;
    return int(date.daysTo(start) % m_interval);
}

bool RecurrenceRule::isIntervalMultiple(qint64 a, qint64 b) const
{
    return m_interval != 0 && (a - b) % m_interval == 0;
}

// ---- matches ----

bool RecurrenceRule::matches(const QDate &date, const QDate &start) const
{
    if (!isValid() || !start.isValid() || !date.isValid())
        return false;
    const quint8 weekdays = getDayMask();
    switch (m_type) {
    case RecurrenceType::Once: return false;
    case RecurrenceType::Daily: return isIntervalMultiple(start.daysTo(date), 0);
    case RecurrenceType::Weekly:
        return isWeekdayInMask(date, weekdays) && (m_interval == 1 || weekPhase(date, start) == 0);
    case RecurrenceType::MonthlyByDay:
        return matchesMonthlyDay(date, weekdays, getOrdinals()) &&
               isIntervalMultiple(monthNumber(date), monthNumber(start));
    case RecurrenceType::MonthlyByDate:
        return date.day() == m_data[0] && isIntervalMultiple(monthNumber(date), monthNumber(start));
    case RecurrenceType::Yearly: return isSameDayAndMonth(date, start);
    case RecurrenceType::YearlyByDate:
        return (getMonthMask() & Scheduling::getMonthMask(date)) && date.day() == m_data[2] &&
               isIntervalMultiple(start.year(), date.year());
    case RecurrenceType::YearlyByDay:
        return (getMonthMask() & Scheduling::getMonthMask(date)) && matchesMonthlyDay(date, weekdays, getOrdinals()) &&
               isIntervalMultiple(start.year(), date.year());
    }
    return false;
}

// ---- walks ----

namespace {

// The walk of one rule and series start in one direction.
class RuleWalk
{
public:
    RuleWalk(const RecurrenceRule &rule, const QDate &start, int direction, const QDate &limit)
        : m_rule(rule), m_start(start), m_direction(direction), m_limit(effectiveLimit(limit, direction))
    {
    }

    // A date before the calendar (forward) or after it (backward) starts
    // the walk at the calendar's edge: no occurrence lies outside it.
    QDate from(const QDate &date) const
    {
        if (isBeyond(date, m_limit, m_direction))
            return {};
        if (m_direction > 0 && date < earliestDate())
            return within(find(earliestDate()));
        if (m_direction < 0 && date > latestDate())
            return within(find(latestDate()));
        return within(find(date));
    }

    // The occurrences in [low, high), both inside the calendar, for the
    // kinds that go by months or years.
    qint64 countWithin(const QDate &low, const QDate &high) const
    {
        const QDate last = high.addDays(-1);
        if (m_rule.getType() == RecurrenceType::Yearly) {
            qint64 count = 0;
            for (int year = low.year(); year <= last.year(); ++year) {
                const QDate candidate(year, m_start.month(), m_start.day());
                if (candidate.isValid() && candidate >= low && candidate <= last)
                    ++count;
            }
            return count;
        }
        const qint64 firstMonth = monthNumber(low);
        const qint64 lastMonth = monthNumber(last);
        qint64 count = 0;
        for (qint64 month = firstMonth; month <= lastMonth; ++month) {
            if (!isMonthInPhase(month))
                continue;
            for (int day : daysOfMonth(month)) {
                if ((month == firstMonth && day < low.day()) || (month == lastMonth && day > last.day()))
                    continue;
                ++count;
            }
        }
        return count;
    }

    // The listed days of a month in phase, ascending; none otherwise.
    QList<int> daysInPhase(qint64 month) const { return isMonthInPhase(month) ? daysOfMonth(month) : QList<int>(); }

private:
    QDate within(const QDate &found) const
    {
        return found.isValid() && !isBeyond(found, m_limit, m_direction) ? found : QDate();
    }

    QDate find(const QDate &date) const
    {
        switch (m_rule.getType()) {
        case RecurrenceType::Daily: return daily(date);
        case RecurrenceType::Weekly: return weekly(date);
        case RecurrenceType::Yearly: return yearly(date);
        case RecurrenceType::MonthlyByDay:
        case RecurrenceType::MonthlyByDate:
        case RecurrenceType::YearlyByDate:
        case RecurrenceType::YearlyByDay: return byMonths(date);
        default: return {};
        }
    }

    qint64 interval() const { return m_rule.getInterval(); }

    QDate daily(const QDate &date) const
    {
        const qint64 offset = m_start.daysTo(date);
        const qint64 steps = m_direction > 0 ? ceilDiv(offset, interval()) : floorDiv(offset, interval());
        return m_start.addDays(steps * interval());
    }

    // Weeks begin on the start's weekday; the weeks in phase are those a
    // whole number of intervals away from the start's own week.
    QDate weekly(const QDate &date) const
    {
        const QDate weekStart = date.addDays(-RecurrenceRule::weekdayOffset(date, m_start));
        const qint64 weeks = m_start.daysTo(weekStart) / 7;
        const qint64 phase = floorMod(weeks, interval());
        if (phase == 0) {
            const QDate inWeek = scanWeek(weekStart, date);
            if (inWeek.isValid())
                return inWeek;
        }
        qint64 nextWeeks = 0;
        if (m_direction > 0)
            nextWeeks = weeks - phase + interval();
        else
            nextWeeks = phase == 0 ? weeks - interval() : weeks - phase;
        const QDate nextWeekStart = m_start.addDays(nextWeeks * 7);
        return scanWeek(nextWeekStart, m_direction > 0 ? nextWeekStart : nextWeekStart.addDays(6));
    }

    // The first day of the mask from `from` toward the end of the week that
    // begins on weekStart, in the walk's direction.
    QDate scanWeek(const QDate &weekStart, const QDate &from) const
    {
        const QDate weekEnd = weekStart.addDays(6);
        for (QDate day = from; day >= weekStart && day <= weekEnd; day = day.addDays(m_direction)) {
            if (isWeekdayInMask(day, m_rule.getDayMask()))
                return day;
        }
        return {};
    }

    // Anniversaries of the start; a 29 February start recurs only on
    // 29 February.
    QDate yearly(const QDate &date) const
    {
        for (int year = date.year();; year += m_direction) {
            if (year < earliestDate().year() || year > latestDate().year())
                return {};
            const QDate candidate(year, m_start.month(), m_start.day());
            if (!candidate.isValid())
                continue;
            if (m_direction > 0 ? candidate >= date : candidate <= date)
                return candidate;
        }
    }

    bool isMonthInPhase(qint64 month) const
    {
        const int year = int(floorDiv(month, 12));
        switch (m_rule.getType()) {
        case RecurrenceType::MonthlyByDay:
        case RecurrenceType::MonthlyByDate: return m_rule.isIntervalMultiple(month, monthNumber(m_start));
        case RecurrenceType::YearlyByDate:
        case RecurrenceType::YearlyByDay:
            return (m_rule.getMonthMask() & (1u << floorMod(month, 12))) &&
                   m_rule.isIntervalMultiple(m_start.year(), year);
        default: return false;
        }
    }

    QList<int> daysOfMonth(qint64 month) const
    {
        const int year = int(floorDiv(month, 12));
        const int monthIndex = int(floorMod(month, 12));
        switch (m_rule.getType()) {
        case RecurrenceType::MonthlyByDay:
        case RecurrenceType::YearlyByDay:
            return getMatchingDaysOfMonth(m_rule.getDayMask(), m_rule.getOrdinals(), monthIndex, year);
        case RecurrenceType::MonthlyByDate: {
            const int day = m_rule.getDayOfMonth();
            return QDate(year, monthIndex + 1, day).isValid() ? QList<int>{day} : QList<int>{};
        }
        case RecurrenceType::YearlyByDate: {
            const int day = int(m_rule.getYearlyByDate() >> 16);
            return QDate(year, monthIndex + 1, day).isValid() ? QList<int>{day} : QList<int>{};
        }
        default: return {};
        }
    }

    QDate byMonths(const QDate &date) const
    {
        const qint64 firstMonth = monthNumber(date);
        const qint64 lastMonth = monthNumber(m_limit);
        for (qint64 month = firstMonth; m_direction > 0 ? month <= lastMonth : month >= lastMonth;
             month += m_direction) {
            if (!isMonthInPhase(month))
                continue;
            const QList<int> days = daysOfMonth(month);
            const QDate found = pickDay(days, month, month == firstMonth ? date.day() : 0);
            if (found.isValid())
                return found;
        }
        return {};
    }

    // The first listed day on or after (forward) or on or before (backward)
    // the given day of the month; 0 means no bound.
    QDate pickDay(const QList<int> &days, qint64 month, int bound) const
    {
        if (m_direction > 0) {
            for (int day : days) {
                if (day >= bound)
                    return monthDate(month, day);
            }
            return {};
        }
        for (auto it = days.rbegin(); it != days.rend(); ++it) {
            if (bound == 0 || *it <= bound)
                return monthDate(month, *it);
        }
        return {};
    }

    const RecurrenceRule &m_rule;
    QDate m_start;
    int m_direction;
    QDate m_limit;
};

bool canWalk(const RecurrenceRule &rule, const QDate &date, const QDate &start)
{
    return rule.isValid() && rule.isRecurring() && date.isValid() && start.isValid();
}

} // namespace

QDate RecurrenceRule::firstMatchOnOrAfter(const QDate &date, const QDate &start, const QDate &limit) const
{
    if (!canWalk(*this, date, start))
        return {};
    return RuleWalk(*this, start, 1, limit).from(date);
}

QDate RecurrenceRule::lastMatchOnOrBefore(const QDate &date, const QDate &start, const QDate &limit) const
{
    if (!canWalk(*this, date, start))
        return {};
    return RuleWalk(*this, start, -1, limit).from(date);
}

// ---- one walk, date after date ----

RecurrenceWalk::RecurrenceWalk(const RecurrenceRule &rule, const QDate &start, const QDate &limit)
    : m_rule(rule), m_start(start), m_limit(effectiveLimit(limit, 1)), m_lastMonth(monthNumber(m_limit))
{
    if (rule.getType() == RecurrenceType::Weekly && start.isValid()) {
        for (int offset = 0; offset < 7; ++offset) {
            if (isWeekdayInMask(start.addDays(offset), rule.getDayMask()))
                m_weekOffsets |= quint8(1u << offset);
        }
    }
}

QDate RecurrenceWalk::first(const QDate &date)
{
    m_month = -1;
    return found(m_rule.firstMatchOnOrAfter(date, m_start, m_limit));
}

QDate RecurrenceWalk::next()
{
    if (!m_last.isValid())
        return {};
    switch (m_rule.getType()) {
    // An occurrence lies a whole number of intervals from the start: the
    // next is one interval on.
    case RecurrenceType::Daily: return found(m_last.addDays(m_rule.getInterval()));
    case RecurrenceType::Weekly: return found(nextInWeek());
    case RecurrenceType::MonthlyByDay:
    case RecurrenceType::MonthlyByDate:
    case RecurrenceType::YearlyByDate:
    case RecurrenceType::YearlyByDay: return found(nextInMonth());
    default: return found(m_rule.firstMatchOnOrAfter(m_last.addDays(1), m_start, m_limit));
    }
}

QDate RecurrenceWalk::found(const QDate &date)
{
    m_last = date.isValid() && date <= m_limit ? date : QDate();
    return m_last;
}

// A later day of the same week when the mask has one, else the first day of
// the mask in the next week in phase.
QDate RecurrenceWalk::nextInWeek()
{
    const int offset = int(floorMod(m_start.daysTo(m_last), 7));
    for (int later = offset + 1; later < 7; ++later) {
        if (m_weekOffsets & (1u << later))
            return m_last.addDays(later - offset);
    }
    for (int first = 0; first < 7; ++first) {
        if (m_weekOffsets & (1u << first))
            return m_last.addDays(qint64(m_rule.getInterval()) * 7 - offset + first);
    }
    return {};
}

// A later listed day of the same month, else the first listed day of the
// next month in phase: what the walk from the day after finds.
QDate RecurrenceWalk::nextInMonth()
{
    if (m_month < 0) {
        loadMonth(monthNumber(m_last));
        const int day = m_last.day();
        m_nextDay = 0;
        while (m_nextDay < m_dayCount && m_days[std::size_t(m_nextDay)] <= day)
            ++m_nextDay;
    }
    if (m_nextDay < m_dayCount)
        return monthDate(m_month, m_days[std::size_t(m_nextDay++)]);
    for (qint64 month = m_month + 1; month <= m_lastMonth; ++month) {
        loadMonth(month);
        if (m_dayCount > 0) {
            m_nextDay = 1;
            return monthDate(month, m_days[0]);
        }
    }
    return {};
}

void RecurrenceWalk::loadMonth(qint64 month)
{
    const QList<int> days = RuleWalk(m_rule, m_start, 1, m_limit).daysInPhase(month);
    m_month = month;
    m_dayCount = 0;
    for (int day : days)
        m_days[std::size_t(m_dayCount++)] = quint8(day);
}

// ---- counting ----

namespace {

// The weekly occurrences from the start up to before date (not before the
// start): whole cycles of weeks, then the part of the week date falls in.
qint64 weeklyMatchesBefore(const RecurrenceRule &rule, const QDate &start, const QDate &date)
{
    const qint64 days = start.daysTo(date);
    const qint64 weeks = days / 7;
    const qint64 rest = days % 7;
    qint64 perWeek = 0;
    qint64 inPart = 0;
    for (int offset = 0; offset < 7; ++offset) {
        if (!isWeekdayInMask(start.addDays(offset), rule.getDayMask()))
            continue;
        ++perWeek;
        if (offset < rest)
            ++inPart;
    }
    const qint64 interval = rule.getInterval();
    return ceilDiv(weeks, interval) * perWeek + (weeks % interval == 0 ? inPart : 0);
}

} // namespace

qint64 RecurrenceRule::countMatches(const QDate &from, const QDate &to, const QDate &start) const
{
    if (!canWalk(*this, from, start) || !to.isValid())
        return 0;
    const QDate low = std::max({from, start, earliestDate()});
    const QDate high = std::min(to, latestDate().addDays(1));
    if (low >= high)
        return 0;
    switch (m_type) {
    case RecurrenceType::Daily: return ceilDiv(start.daysTo(high), m_interval) - ceilDiv(start.daysTo(low), m_interval);
    case RecurrenceType::Weekly:
        return weeklyMatchesBefore(*this, start, high) - weeklyMatchesBefore(*this, start, low);
    default: return RuleWalk(*this, start, 1, QDate()).countWithin(low, high);
    }
}

// ---- advance ----

QDate RecurrenceRule::advance(const QDate &anchor, const QDate &start, int count) const
{
    if (!anchor.isValid() || !isValid())
        return {};
    if (m_type == RecurrenceType::Once)
        return anchor;
    if (count == 0)
        return matches(anchor, start) ? anchor : QDate();

    if (m_type == RecurrenceType::Daily) {
        if (!start.isValid())
            return anchor.addDays(qint64(count) * m_interval);
        const qint64 offset = start.daysTo(anchor);
        const qint64 steps = count > 0 ? floorDiv(offset, m_interval) + count : ceilDiv(offset, m_interval) + count;
        return start.addDays(steps * m_interval);
    }

    // Without a start only a rule of interval 1 has a phase to keep: the
    // anchor's own.
    QDate phaseStart = start;
    if (!phaseStart.isValid()) {
        if (m_interval != 1 || m_type == RecurrenceType::Yearly)
            return {};
        phaseStart = anchor;
    }

    const int direction = count > 0 ? 1 : -1;
    const RuleWalk walk(*this, phaseStart, direction, QDate());
    if (m_type == RecurrenceType::Weekly) {
        // Every week in phase holds the same days, so the rest of the count
        // is whole cycles plus a step within one: no walk through the weeks.
        const QDate first = walk.from(anchor.addDays(direction));
        if (!first.isValid())
            return {};
        QList<int> offsets; // days from the week's first day, ascending
        for (int day = 0; day < 7; ++day) {
            if (isWeekdayInMask(phaseStart.addDays(day), getDayMask()))
                offsets.append(day);
        }
        const int firstOffset = weekdayOffset(first, phaseStart);
        const qint64 position = offsets.indexOf(firstOffset) + direction * (std::llabs(qint64(count)) - 1);
        const qint64 cycles = floorDiv(position, offsets.size());
        const QDate weekStart = first.addDays(-firstOffset);
        const QDate result =
            weekStart.addDays(cycles * 7 * m_interval + offsets[qsizetype(floorMod(position, offsets.size()))]);
        return result >= earliestDate() && result <= latestDate() ? result : QDate();
    }
    QDate date = anchor;
    for (qint64 left = std::llabs(qint64(count)); left > 0; --left) {
        date = walk.from(date.addDays(direction));
        if (!date.isValid())
            return {};
    }
    return date;
}

} // namespace Scheduling
