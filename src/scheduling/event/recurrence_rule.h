#pragma once

#include "record_kit/stored_type_table.h"

#include <QDate>
#include <QMetaType>
#include <QtGlobal>

#include <array>

class InStream;
class OutStream;

namespace Scheduling {

// The stored kind numbers of a recurrence rule. Files may carry other values
// (8 to 255); such rules are not valid and never match.
enum class RecurrenceType : quint8 {
    Once = 0,
    Daily = 1,
    Weekly = 2,
    MonthlyByDay = 3,
    MonthlyByDate = 4,
    Yearly = 5,
    YearlyByDate = 6,
    YearlyByDay = 7,
};

inline constexpr int recurrenceTypeCount = 8;

// How a scheduled event repeats: a kind, an interval (every n-th day, week,
// month or year) and four bytes whose meaning depends on the kind.
//
// Masks: weekday bit 0 Monday to bit 6 Sunday; ordinal bit 0 First to bit 3
// Fourth and bit 4 Last (the last seven days of the month); month bit 0
// January to bit 11 December.
class RecurrenceRule
{
public:
    static constexpr quint32 staticTypeCode() { return TypeCode::SchedulingRecurrenceRule; }
    // The stored form of files up to format 583.
    static constexpr quint32 legacyTypeCode = TypeCode::SchedulingRecurrenceRuleUntil583;

    RecurrenceRule() = default;

    static RecurrenceRule makeDaily(quint16 interval);
    static RecurrenceRule makeWeekly(quint8 weekdayMask);
    static RecurrenceRule makeMonthlyByDay(quint8 ordinalMask, quint8 weekdayMask);
    static RecurrenceRule makeMonthlyByDate(quint8 day);
    static RecurrenceRule makeYearly();
    static RecurrenceRule makeYearlyByDate(quint16 monthMask, quint8 day, quint16 interval);
    static RecurrenceRule makeYearlyByDay(quint16 monthMask, quint8 weekdayMask, quint8 ordinalMask, quint16 interval);

    RecurrenceType getType() const { return m_type; }
    // A new kind starts with empty data and interval 1; the same kind keeps
    // both.
    void setType(RecurrenceType type);
    void resetData();

    quint16 getInterval() const { return m_interval; }
    void setInterval(quint16 interval) { m_interval = interval; }
    void setDaily(quint16 interval);

    // These switch the kind and keep the interval.
    void setWeekDays(quint8 weekdayMask);
    void setMonthlyDay(quint8 weekdayMask, quint8 ordinalMask);
    void setDayOfMonth(quint8 day);
    // These switch to their kind with interval 1 when the kind differs.
    void setYearlyByDate(quint16 monthMask, quint8 day);
    void setYearlyByDay(quint16 monthMask, quint8 weekdayMask, quint8 ordinalMask);

    // Bit editors of the recurrence editor (bit numbers, not masks). A rule
    // of another kind first becomes a rule of their kind with empty masks
    // and interval 1.
    void setWeekDay(int bit, bool on);
    void setMonthlyWeekDay(int bit, bool on);
    void setMonthlyOrdinal(int bit, bool on);
    // The weekday mask of a weekly or monthly-by-day rule; other kinds are
    // left alone.
    void setDayMask(quint8 weekdayMask);
    // Makes a monthly-by-day rule with these ordinals, keeping the weekday
    // mask of a rule that already is one.
    void setOrdinals(quint8 ordinalMask);

    // Each getter gives 0 for a rule of another kind.
    quint8 getWeekDays() const;
    // Weekday mask in the low byte, ordinal mask in the high byte.
    quint16 getMonthlyDay() const;
    quint8 getDayOfMonth() const;
    // The four data bytes, byte 0 lowest: month mask (bytes 0-1), then the
    // day (by date) or the weekday and ordinal masks (by day).
    quint32 getYearlyByDate() const;
    quint32 getYearlyByDay() const;
    quint8 getDayMask() const;
    quint8 getOrdinals() const;
    quint16 getMonthMask() const;

    bool isValid() const;
    bool isRecurring() const { return m_type != RecurrenceType::Once; }
    // Whether the dates depend on the series start, not only on the rule.
    bool dependsOnStartDate() const;

    static RecurrenceType fromLegacyKind(quint8 legacyKind);
    void setLegacyKind(quint8 legacyKind);

    // The body of the record 652 (the stream frames it).
    void read(InStream &in);
    void write(OutStream &out) const;
    // The body of the record 364 of older files.
    void readLegacy(InStream &in);
    void writeLegacy(OutStream &out) const;

    // ---- date arithmetic (recurrence_walk.cpp) ----

    // Whether a date is an occurrence of a series that starts on start.
    // Never for an invalid rule or start.
    bool matches(const QDate &date, const QDate &start) const;
    // The occurrence count occurrences away from anchor (the anchor itself
    // not counted); count 0 gives the anchor when it is an occurrence.
    // Invalid when there is none before the end of the calendar the engine
    // walks (see firstMatchOnOrAfter).
    QDate advance(const QDate &anchor, const QDate &start, int count) const;

    // The first occurrence on or after date, or the last on or before it,
    // never walking past limit (an invalid limit: the engine's whole
    // calendar, years 1 to 9999). Invalid when there is none.
    QDate firstMatchOnOrAfter(const QDate &date, const QDate &start, const QDate &limit = QDate()) const;
    QDate lastMatchOnOrBefore(const QDate &date, const QDate &start, const QDate &limit = QDate()) const;
    // How many occurrences of a series that starts on start lie in [from, to)
    // (none before the start or outside the engine's calendar), by
    // arithmetic for daily and weekly rules and month by month otherwise,
    // never day by day.
    qint64 countMatches(const QDate &from, const QDate &to, const QDate &start) const;

    // Whole weeks between the start's week and the week of date (weeks begin
    // on the start's weekday), modulo the interval.
    int weekPhase(const QDate &date, const QDate &start) const;
    // Days from the start's weekday forward to date's weekday, 0 to 6.
    static int weekdayOffset(const QDate &date, const QDate &start);
    // Days from date to start modulo the interval.
    int dayPhase(const QDate &date, const QDate &start) const;
    bool isIntervalMultiple(qint64 a, qint64 b) const;

    friend bool operator==(const RecurrenceRule &a, const RecurrenceRule &b);

private:
    // How many data bytes the kind reads.
    static int dataSize(RecurrenceType type);
    void setTypeKeepingInterval(RecurrenceType type);
    void setMonthMask(quint16 mask);
    quint32 dataWord() const;

    RecurrenceType m_type = RecurrenceType::Once;
    quint16 m_interval = 1;
    std::array<quint8, 4> m_data{};
};

// The occurrences of a series' rule in ascending order: first() gives what
// firstMatchOnOrAfter gives, and each next() what it gives from the day after
// the date found last, with the pattern of that date's week or month worked
// out once rather than again for each date. The rule must outlive the walk.
class RecurrenceWalk
{
public:
    RecurrenceWalk(const RecurrenceRule &rule, const QDate &start, const QDate &limit = QDate());

    // The first occurrence on or after date, never past the limit; invalid
    // when there is none.
    QDate first(const QDate &date);
    // The occurrence after the one found last; invalid when there is none,
    // and from then on.
    QDate next();

private:
    QDate found(const QDate &date);
    QDate nextInWeek();
    QDate nextInMonth();
    void loadMonth(qint64 month);

    const RecurrenceRule &m_rule;
    QDate m_start;
    QDate m_limit;
    QDate m_last;
    // Weekly: the days of the mask as offsets from the start's weekday,
    // bit 0 the start's own weekday.
    quint8 m_weekOffsets = 0;
    // Rules by month: the listed days of the month of the date found last
    // (-1: not yet worked out), and which of them comes next.
    qint64 m_month = -1;
    qint64 m_lastMonth = 0;
    std::array<quint8, 31> m_days{};
    int m_dayCount = 0;
    int m_nextDay = 0;
};

} // namespace Scheduling

Q_DECLARE_METATYPE(Scheduling::RecurrenceRule)
