// The questions asked of a series about one date.

#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling/event/scheduled_event.h"

namespace Scheduling {

// ---- modified occurrences ----

void EventSeries::setModifiedOccurrence(const QDate &ruleDate, const Extent &extent)
{
    m_modified.insert_or_assign(ruleDate, extent);
}

void EventSeries::removeModifiedOccurrence(const QDate &ruleDate)
{
    m_modified.erase(ruleDate);
}

std::optional<Extent> EventSeries::findModifiedOccurrence(const QDate &ruleDate) const
{
    const auto it = m_modified.find(ruleDate);
    if (it == m_modified.end())
        return std::nullopt;
    return it->second;
}

void EventSeries::removeModifiedBefore(const QDate &date)
{
    m_modified.erase(m_modified.begin(), m_modified.lower_bound(date));
}

void EventSeries::removeModifiedAfter(const QDate &date)
{
    m_modified.erase(m_modified.upper_bound(date), m_modified.end());
}

bool EventSeries::isModified(const QDate &ruleDate) const
{
    return m_modified.contains(ruleDate);
}

QDate EventSeries::getModifiedStartDate(const QDate &ruleDate) const
{
    const auto it = m_modified.find(ruleDate);
    return it == m_modified.end() ? ruleDate : it->second.getStartDate();
}

bool EventSeries::isExcluded(const QDate &ruleDate) const
{
    return isExceptionDate(getModifiedStartDate(ruleDate));
}

Extent EventSeries::getOccurrenceExtent(const QDate &ruleDate) const
{
    if (const auto modified = findModifiedOccurrence(ruleDate))
        return *modified;
    Extent extent = m_extent;
    extent.moveToDate(ruleDate);
    return extent;
}

Extent EventSeries::getOccurrence(const QDate &ruleDate) const
{
    if (isExcluded(ruleDate))
        return {};
    return getOccurrenceExtent(ruleDate);
}

Extent &EventSeries::getEditableExtent(const QDate &ruleDate)
{
    if (!m_rule.isRecurring())
        return m_extent;
    auto it = m_modified.find(ruleDate);
    if (it == m_modified.end()) {
        Extent extent = m_extent;
        extent.moveToDate(ruleDate);
        it = m_modified.emplace(ruleDate, extent).first;
    }
    return it->second;
}

// ---- the occurrence that starts on a date ----

std::pair<Extent, QDate> EventSeries::findOccurrenceStartingOn(const QDate &date) const
{
    return occurrenceStartingOn(date, nullptr, false, std::nullopt);
}

EventSeries::MovedStarts EventSeries::getMovedStarts() const
{
    MovedStarts starts;
    for (auto it = m_modified.begin(); it != m_modified.end(); ++it)
        starts.try_emplace(it->second.getStartDate(), it);
    return starts;
}

std::pair<Extent, QDate> EventSeries::findOccurrenceStartingOn(const QDate &ruleDate, const MovedStarts &movedStarts,
                                                               std::optional<bool> countAllows) const
{
    return occurrenceStartingOn(ruleDate, &movedStarts, true, countAllows);
}

std::pair<Extent, QDate> EventSeries::occurrenceStartingOn(const QDate &date, const MovedStarts *movedStarts,
                                                           bool ruleGivesDate, std::optional<bool> countAllows) const
{
    if (!date.isValid())
        return {Extent(), QDate()};
    if (date == getStartDate())
        return {m_extent, date};
    const auto movedHere = [&]() -> std::optional<ModifiedOccurrences::const_iterator> {
        if (movedStarts) {
            const auto found = movedStarts->find(date);
            return found == movedStarts->end() ? std::nullopt : std::optional(found->second);
        }
        for (auto it = m_modified.begin(); it != m_modified.end(); ++it) {
            if (it->second.getStartDate() == date)
                return it;
        }
        return std::nullopt;
    }();
    if (movedHere) {
        if (isExceptionDate(date))
            return {Extent(), QDate()};
        return {(*movedHere)->second, (*movedHere)->first};
    }
    if (const auto extent = occurrenceByRule(date, ruleGivesDate, countAllows))
        return {*extent, date};
    return {Extent(), QDate()};
}

// The unmodified occurrence that the rule places on the date, if the series
// has one there.
std::optional<Extent> EventSeries::occurrenceByRule(const QDate &date, bool ruleGivesDate,
                                                    std::optional<bool> countAllows) const
{
    const QDate start = getStartDate();
    if (isExceptionDate(date) || date <= start || (!ruleGivesDate && !m_rule.matches(date, start)))
        return std::nullopt;
    // The occurrence of this date was moved elsewhere.
    if (isModified(date))
        return std::nullopt;
    switch (m_recurrenceEnd.getType()) {
    case RecurrenceEndType::Count: {
        if (m_recurrenceEnd.getCount() <= 0)
            return std::nullopt;
        if (countAllows) {
            if (!*countAllows)
                return std::nullopt;
            break;
        }
        const QDate last = getLastRecurrenceDate();
        if (last.isValid() && last < date)
            return std::nullopt;
        break;
    }
    case RecurrenceEndType::Date: {
        const QDate until = m_recurrenceEnd.getDate();
        if (until.isValid() && until < date)
            return std::nullopt;
        break;
    }
    case RecurrenceEndType::Never: break;
    }

    Extent extent = m_extent;
    extent.moveToDate(date);
    if (m_rule.getType() == RecurrenceType::Yearly && extent.hasEndDate()) {
        // An anniversary keeps the calendar day of its end, which a plain
        // shift by days would lose over a 29 February. An end on 29 February
        // has no such day in a common year: there the shift by days stands,
        // or the end would fall on the 28th, before an evening start.
        const QDate end = m_extent.getEndDate();
        const QDate anniversary = end.addYears(date.year() - start.year());
        if (anniversary.day() == end.day())
            extent.setEndDate(anniversary);
    }
    return extent;
}

// ---- recurrence end ----

namespace {

// The last date of a count end is asked for every occurrence a view
// resolves, and a walk to it costs one step per occurrence. It depends only
// on the rule, the start and the count, so each thread keeps its last answer.
QDate advanceFromStart(const RecurrenceRule &rule, const QDate &start, int steps)
{
    struct Remembered
    {
        bool filled = false;
        RecurrenceRule rule;
        QDate start;
        int steps = 0;
        QDate result;
    };
    thread_local Remembered last;
    if (last.filled && last.steps == steps && last.start == start && last.rule == rule)
        return last.result;
    last = Remembered{true, rule, start, steps, rule.advance(start, start, steps)};
    return last.result;
}

} // namespace

// The occurrences a count end allows are those the expansion counts from the
// start: the start itself when the rule gives it, then the rule's dates.
QDate EventSeries::getLastRecurrenceDate() const
{
    switch (m_recurrenceEnd.getType()) {
    case RecurrenceEndType::Count: {
        const qint32 count = m_recurrenceEnd.getCount();
        if (count <= 0)
            return {};
        const QDate start = getStartDate();
        const int steps = m_rule.matches(start, start) ? count - 1 : count;
        return advanceFromStart(m_rule, start, steps);
    }
    case RecurrenceEndType::Date: return m_recurrenceEnd.getDate();
    case RecurrenceEndType::Never: break;
    }
    return {};
}

bool EventSeries::isRecurrenceEndValid() const
{
    if (m_recurrenceEnd.getType() != RecurrenceEndType::Date)
        return true;
    const QDate until = m_recurrenceEnd.getDate();
    return !until.isValid() || until >= getStartDate();
}

// ---- resolution ----

QDateTime EventSeries::calculateStart(AstronomicalEventCalculator &calculator) const
{
    return Extent::calculateStart(m_extent, calculator);
}

QDateTime EventSeries::calculateEnd(AstronomicalEventCalculator &calculator) const
{
    return Extent::calculateEnd(m_extent, calculator);
}

bool EventSeries::isValid(AstronomicalEventCalculator &calculator) const
{
    return Extent::isValid(m_extent, calculator) && isRecurrenceEndValid();
}

OccurrenceTimes EventSeries::calculateOccurrence(const QDate &ruleDate, AstronomicalEventCalculator &calculator) const
{
    const Extent extent = getOccurrence(ruleDate);
    const QDateTime start = Extent::calculateStart(extent, calculator);
    return {start, Extent::calculateEnd(extent, calculator, start)};
}

QDateTime EventSeries::calculateOccurrenceStart(const QDate &ruleDate, AstronomicalEventCalculator &calculator) const
{
    return Extent::calculateStart(getOccurrence(ruleDate), calculator);
}

QDateTime EventSeries::calculateOccurrenceEnd(const QDate &ruleDate, AstronomicalEventCalculator &calculator) const
{
    return Extent::calculateEnd(getOccurrence(ruleDate), calculator);
}

bool EventSeries::isOccurrenceValid(const QDate &ruleDate, AstronomicalEventCalculator &calculator) const
{
    return Extent::isValid(getOccurrenceExtent(ruleDate), calculator);
}

} // namespace Scheduling
