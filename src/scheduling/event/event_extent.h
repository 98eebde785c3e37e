#pragma once

#include "record_kit/stored_type_table.h"
#include "scheduling/event/astro_time.h"
#include "talvik_core/core/date_time.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QTime>
#include <QtGlobal>

#include <chrono>
#include <compare>

class AstronomicalEventCalculator;
class InStream;
class OutStream;

// Every date-time the scheduling engine resolves is the site's wall clock
// held in a QDateTime whose time zone is UTC: 20:00 on a date is that date at
// 20:00 UTC whatever the computer's own zone, and sun times are brought into
// the same frame by the site's time-zone rule. Differences and comparisons
// are then plain wall-clock arithmetic, without daylight-saving jumps.
namespace Scheduling {

enum class EventEndType : quint8 {
    Duration = 0,
    Time = 1,
    Astro = 2,
    None = 3,
};

QString getEndTypeName(EventEndType type);

// When one occurrence runs: a start (a date and a clock time or a sun event
// with an offset) and an end (a duration, a date and time, a sun event on a
// date, or none: the playlist's own length).
class Extent
{
public:
    static constexpr quint32 staticTypeCode() { return TypeCode::SchedulingExtent; }
    // How long an occurrence without an end is taken to last when it is
    // resolved alone.
    static constexpr qint64 defaultSeconds = 1800;

    Extent() = default;

    // The state of a new extent: no start date, no start time, no end.
    bool isNull() const;

    QDate getStartDate() const { return m_startDate; }
    void setStartDate(const QDate &date) { m_startDate = date; }
    // Moves the start to the date; a fixed or astronomical end date keeps
    // its distance from the start.
    void moveToDate(const QDate &date);

    bool isStartAstro() const { return m_startIsAstro; }
    // Invalid when the start is astronomical.
    QTime getStartTime() const;
    void setStartTime(const QTime &time);
    // None with offset 0 unless the start is astronomical.
    AstroTime getStartAstro() const;
    void setStartAstro(const AstroTime &astro);

    EventEndType getEndType() const { return m_endType; }
    bool hasEndDate() const;
    // Time and Astro: the stored date; Duration: the date the duration ends
    // on; None: invalid.
    QDate getEndDate() const;
    // A duration or open end becomes an end at 00:00 of the date; an
    // astronomical end keeps its sun event.
    void setEndDate(const QDate &date);
    // Time: the stored time; Duration: the time of day the duration ends
    // at; otherwise invalid.
    QTime getEndTime() const;
    void setEndTime(const QTime &time);
    // Time: the end as a site wall-clock value; otherwise invalid.
    QDateTime getEnd() const;
    void setEnd(const QDateTime &dateTime);
    AstroTime getEndAstro() const;
    // The end date stays as it was.
    void setEndAstro(const AstroTime &astro);
    // Seconds; 0 unless the end is a duration.
    qint64 getDuration() const;
    void setDuration(qint64 seconds);
    // No end: the occurrence lasts as long as its playlist plays.
    void clearEnd() { m_endType = EventEndType::None; }
    // Only for a duration end: the start date at the start clock time (00:00
    // for an astronomical start) plus the duration, as a site wall-clock
    // value.
    QDateTime getDurationEnd() const;

    // Whether the occurrence reaches the date: the start date for an open
    // end, else any date from the start date to the end date.
    bool coversDate(const QDate &date) const;

    // ---- resolution at a site (the calculator set to the site) ----

    // Invalid without a start date or clock time, or when the sun event does
    // not happen on the start date.
    static QDateTime calculateStart(const Extent &extent, AstronomicalEventCalculator &calculator);
    static QDateTime calculateEnd(const Extent &extent, AstronomicalEventCalculator &calculator);
    // With the start already resolved.
    static QDateTime calculateEnd(const Extent &extent, AstronomicalEventCalculator &calculator,
                                  const QDateTime &start);
    // Seconds from start to end; 0 when either is invalid.
    static qint64 calculateDuration(const Extent &extent, AstronomicalEventCalculator &calculator);
    // A start, and an end after it unless the end is open.
    static bool isValid(const Extent &extent, AstronomicalEventCalculator &calculator);

    // The body of the record 516 (the holder frames it).
    void read(InStream &in);
    void write(OutStream &out) const;
    // The unframed form that events of format 385 and older carry.
    void readLegacy(InStream &in);

    friend bool operator==(const Extent &a, const Extent &b);

private:
    static AstroTime readAstro(InStream &in);
    static void writeAstro(OutStream &out, const AstroTime &astro);

    QDate m_startDate;
    bool m_startIsAstro = false;
    QTime m_startTime;
    AstroTime m_startAstro;
    EventEndType m_endType = EventEndType::None;
    qint64 m_duration = 0;
    QDate m_endDate;
    QTime m_endTime;
    AstroTime m_endAstro;
};

// Dates on which a series does not occur, both ends included.
struct DateRange
{
    static constexpr quint32 staticTypeCode() { return TypeCode::SchedulingDateRange; }

    QDate from;
    QDate to;

    DateRange() = default;
    DateRange(const QDate &fromDate, const QDate &toDate) : from(fromDate), to(toDate) {}
    // The one-day range.
    explicit DateRange(const QDate &date) : from(date), to(date) {}

    bool isValid() const { return from.isValid() && to.isValid() && from <= to; }
    bool contains(const QDate &date) const { return isValid() && from <= date && date <= to; }
    // "<from>-<to>" in the system locale's date format of the given length.
    QString toString(QLocale::FormatType format) const;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const DateRange &, const DateRange &) = default;
    friend std::strong_ordering operator<=>(const DateRange &a, const DateRange &b);
};

// ---- the imported model's forms ----

// The imported model numbers its sun events 0 sunrise, 1 sunset, 2 none,
// 3 civil dawn, 4 civil dusk, 5 nautical dawn, 6 nautical dusk.
AstroEventKind fromImportedAstroKind(quint8 kind);
quint8 toImportedAstroKind(AstroEventKind kind);
// The offset in minutes, as the imported model stores it.
AstroTime fromImportedAstroTime(quint8 kind, qint16 offsetMinutes);
AstroTime fromImportedAstroTime(quint8 kind, std::chrono::seconds offset);
// The sun event one step earlier in the day (nautical dawn wraps to nautical
// dusk).
AstroEventKind shiftAstroKind(AstroEventKind kind);

// The seven-byte date and time of the archive streams; fields of an invalid
// date or time stay unset.
DateTime makeDateTime(const QDate &date, const QTime &time);

} // namespace Scheduling

Q_DECLARE_METATYPE(Scheduling::Extent)
Q_DECLARE_METATYPE(Scheduling::DateRange)
