#pragma once

#include "record_kit/record_base.h"
#include "scheduling/event/event_extent.h"
#include "scheduling/event/recurrence_end.h"
#include "scheduling/event/recurrence_rule.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <map>
#include <optional>
#include <set>
#include <utility>

class AstronomicalEventCalculator;

namespace Scheduling {

// The resolved start and end of one occurrence, as site wall-clock values.
struct OccurrenceTimes
{
    QDateTime start;
    QDateTime end;
};

// A series of occurrences: the first as the user set it, how it repeats and
// until when, the dates it skips, and the occurrences the user moved or
// changed one by one (keyed by the date the rule gives them: their rule date).
class EventSeries
{
public:
    using ExceptionRanges = std::set<DateRange>;
    using ModifiedOccurrences = std::map<QDate, Extent>;

    EventSeries() = default;
    EventSeries(const EventSeries &) = default;
    EventSeries &operator=(const EventSeries &) = default;
    virtual ~EventSeries();

    const Extent &getExtent() const { return m_extent; }
    void setExtent(const Extent &extent) { m_extent = extent; }
    QDate getStartDate() const { return m_extent.getStartDate(); }

    const RecurrenceRule &getRecurrenceRule() const { return m_rule; }
    // A recurring rule on a series whose until date is missing first gets
    // the day after the start as its until date.
    void setRecurrenceRule(const RecurrenceRule &rule);

    const RecurrenceEnd &getRecurrenceEnd() const { return m_recurrenceEnd; }
    void setRecurrenceEnd(const RecurrenceEnd &end) { m_recurrenceEnd = end; }

    // The end and the recurrence's until date one value at a time, as the
    // event editor's fields change them (each setter makes the end of its
    // kind; see Extent).
    QDateTime getEnd() const { return m_extent.getEnd(); }
    void setEnd(const QDateTime &end) { m_extent.setEnd(end); }
    qint64 getDuration() const { return m_extent.getDuration(); }
    void setDuration(qint64 seconds) { m_extent.setDuration(seconds); }
    AstroTime getEndAstro() const { return m_extent.getEndAstro(); }
    void setEndAstro(AstroTime astro) { m_extent.setEndAstro(astro); }
    QDate getRecurrenceEndDate() const { return m_recurrenceEnd.getDate(); }
    void setRecurrenceEndDate(QDate until) { m_recurrenceEnd.setDate(until); }

    // ---- exception ranges ----

    const ExceptionRanges &getExceptionRanges() const { return m_exceptions; }
    void addException(const DateRange &range);
    void addException(const QDate &date);
    void removeException(const DateRange &range);
    void removeException(const QDate &date);
    void clearExceptions();
    bool isExceptionDate(const QDate &date) const;
    // Every date of every range, ascending, each once.
    QList<QDate> getExceptionDates() const;

    // ---- modified occurrences and single-date queries ----

    const ModifiedOccurrences &getModifiedOccurrences() const { return m_modified; }
    void setModifiedOccurrence(const QDate &ruleDate, const Extent &extent);
    void removeModifiedOccurrence(const QDate &ruleDate);
    std::optional<Extent> findModifiedOccurrence(const QDate &ruleDate) const;
    void removeModifiedBefore(const QDate &date);
    void removeModifiedAfter(const QDate &date);
    bool isModified(const QDate &ruleDate) const;
    // Where the occurrence of a rule date starts: a moved occurrence's start
    // date, else the date itself.
    QDate getModifiedStartDate(const QDate &ruleDate) const;
    // Whether the occurrence of the rule date falls into an exception range
    // (looked up at its possibly moved start date).
    bool isExcluded(const QDate &ruleDate) const;
    // The modified occurrence, or the series extent moved to the date.
    Extent getOccurrenceExtent(const QDate &ruleDate) const;
    // As getOccurrenceExtent, but a null extent for an excluded date.
    Extent getOccurrence(const QDate &ruleDate) const;
    // The occurrence that starts on the date and its rule date; a null
    // extent and an invalid date when none does.
    std::pair<Extent, QDate> findOccurrenceStartingOn(const QDate &date) const;
    // The moved occurrences by the date they now start on (the earliest rule
    // date where several start on one date).
    using MovedStarts = std::map<QDate, ModifiedOccurrences::const_iterator>;
    MovedStarts getMovedStarts() const;
    // The same question for the dates of a walk over the rule: the moved
    // starts looked up once for every date, and, when the walk knows it,
    // whether a count end still allows the date. The date is one the rule
    // gives or the start date.
    std::pair<Extent, QDate> findOccurrenceStartingOn(const QDate &ruleDate, const MovedStarts &movedStarts,
                                                      std::optional<bool> countAllows) const;
    // The extent to edit for one occurrence: for a recurring series the
    // modified occurrence of the rule date, made from the series extent when
    // absent; for a single event the series extent.
    Extent &getEditableExtent(const QDate &ruleDate);

    // The date of the last occurrence the recurrence end allows: for a count
    // the count-th occurrence of the rule, for an until date that date;
    // invalid when the series never ends (or its count runs beyond the
    // calendar).
    QDate getLastRecurrenceDate() const;
    // False for an until date before the start date.
    bool isRecurrenceEndValid() const;

    // ---- resolution at a site ----

    QDateTime calculateStart(AstronomicalEventCalculator &calculator) const;
    QDateTime calculateEnd(AstronomicalEventCalculator &calculator) const;
    bool isValid(AstronomicalEventCalculator &calculator) const;
    // The times of the occurrence of a rule date; invalid when excluded.
    OccurrenceTimes calculateOccurrence(const QDate &ruleDate, AstronomicalEventCalculator &calculator) const;
    QDateTime calculateOccurrenceStart(const QDate &ruleDate, AstronomicalEventCalculator &calculator) const;
    QDateTime calculateOccurrenceEnd(const QDate &ruleDate, AstronomicalEventCalculator &calculator) const;
    bool isOccurrenceValid(const QDate &ruleDate, AstronomicalEventCalculator &calculator) const;

    friend bool operator==(const EventSeries &, const EventSeries &) = default;

protected:
    // The stored fields of a scheduled event before its playlist id.
    void readSeries(InStream &in);
    void writeSeries(OutStream &out) const;

private:
    std::pair<Extent, QDate> occurrenceStartingOn(const QDate &date, const MovedStarts *movedStarts, bool ruleGivesDate,
                                                  std::optional<bool> countAllows) const;
    std::optional<Extent> occurrenceByRule(const QDate &date, bool ruleGivesDate,
                                           std::optional<bool> countAllows) const;
    void readModified(InStream &in);

    Extent m_extent;
    RecurrenceRule m_rule;
    RecurrenceEnd m_recurrenceEnd;
    ExceptionRanges m_exceptions;
    ModifiedOccurrences m_modified;
};

// A scheduled event of the location: a series that runs a playlist (its
// data object id; -1 when none is set).
class Event : public StoredRecord<Event, TypeCode::SchedulingEvent>, public EventSeries
{
public:
    // The location keeps its scheduled events in this array.
    static constexpr quint32 arrayId = 6;

    qint32 getDataObjectId() const { return m_dataObjectId; }
    void setDataObjectId(qint32 id) { m_dataObjectId = id; }

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    friend bool operator==(const Event &, const Event &) = default;

private:
    qint32 m_dataObjectId = -1;
};

} // namespace Scheduling

namespace Quorl {

// The imported model's scheduled event: the location's event and one more
// value that is only kept and copied.
class SchedulingEvent : public StoredRecord<SchedulingEvent, TypeCode::QuorlSchedulingEvent, Scheduling::Event>
{
public:
    static constexpr quint32 defaultExtraValue = 47;

    quint32 getExtraValue() const { return m_extraValue; }
    void setExtraValue(quint32 value) { m_extraValue = value; }

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    friend bool operator==(const SchedulingEvent &, const SchedulingEvent &) = default;

private:
    quint32 m_extraValue = defaultExtraValue;
};

} // namespace Quorl
