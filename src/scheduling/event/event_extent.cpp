/*
 * Holds one occurrence's start and end, resolves them to site wall-clock values and converts them
 * to and from the stored forms. The start flag and the end type decide which fields count: setters
 * switch them, while getters, comparison and writing follow them, so a value left from an earlier
 * choice stays in memory but is neither returned nor saved. Resolution takes the start first,
 * because a duration or open end is measured from it. Date ranges and the imported model's sun
 * events and date fields are converted here too.
 */
#include "scheduling/event/event_extent.h"

#include "record_kit/record_base.h"
#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling/event/engine_calendar.h"
#include "talvik_core/archive/stream.h"
#include "talvik_core/core/debug.h"

#include <QCoreApplication>

#include <array>

ORVELLO_ATTACH_VALUE(Scheduling::Extent)
ORVELLO_ATTACH_VALUE(Scheduling::DateRange)

namespace Scheduling {

namespace {

constexpr qint64 secondsPerMinute = 60;

// An invalid time counts as midnight, so getEnd() still gives a value for an end that has only a
// date, whereas calculateEnd() gives none.
QDateTime siteDateTime(const QDate &date, const QTime &time)
{
    if (!date.isValid())
        return {};
    return QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC);
}

// QDateTime(date, time, Qt::UTC) for a date of the engine's calendar and a
// valid time, by the milliseconds since the epoch: every occurrence of a
// schedule is resolved through here, and Qt's general constructor goes
// through the calendar for each.
QDateTime wallClockAt(const QDate &date, const QTime &time)
{
    // Day 2440588 is 1 January 1970, so 2 January 1970 at 01:00 becomes 1 * 86400000 + 3600000 =
    // 90000000 ms. Callers check both arguments first: an unset date has an extreme Julian day
    // that would overflow the product, and an invalid time would pass as midnight.
    constexpr qint64 unixEpochJulianDay = 2440588;
    constexpr qint64 msecsPerDay = 86400000;
    return QDateTime::fromMSecsSinceEpoch(
        (date.toJulianDay() - unixEpochJulianDay) * msecsPerDay + time.msecsSinceStartOfDay(), Qt::UTC);
}

} // namespace

QString getEndTypeName(EventEndType type)
{
    // Indexed by the numeric value of EventEndType, so the order must follow the enum.
    static constexpr std::array<const char *, 4> names = {
        QT_TRANSLATE_NOOP("Scheduling", "Duration"),
        QT_TRANSLATE_NOOP("Scheduling", "Date and Time"),
        QT_TRANSLATE_NOOP("Scheduling", "Astronomical Event"),
        QT_TRANSLATE_NOOP("Scheduling", "Auto"),
    };
    const auto index = static_cast<std::size_t>(type);
    // read() keeps unknown end types from a file, so the index can lie past the table; the name is
    // then empty.
    if (index >= names.size())
        return {};
    return QCoreApplication::translate("Scheduling", names[index]);
}

// ---- start ----

bool Extent::isNull() const
{
    return !m_startDate.isValid() && !m_startIsAstro && !m_startTime.isValid() && m_endType == EventEndType::None;
}

void Extent::moveToDate(const QDate &date)
{
    // The distance has to be taken before m_startDate changes: 10 to 12 May moved to 1 June ends
    // on 3 June. If either old date is unset, daysTo gives 0 and the end date becomes the new
    // start date. A duration or open end follows the start by itself.
    if (hasEndDate())
        m_endDate = date.addDays(m_startDate.daysTo(m_endDate));
    m_startDate = date;
}

QTime Extent::getStartTime() const
{
    return m_startIsAstro ? QTime() : m_startTime;
}

void Extent::setStartTime(const QTime &time)
{
    m_startIsAstro = false;
    m_startTime = time;
}

AstroTime Extent::getStartAstro() const
{
    return m_startIsAstro ? m_startAstro : AstroTime();
}

void Extent::setStartAstro(const AstroTime &astro)
{
    m_startIsAstro = true;
    m_startAstro = astro;
}

// ---- end ----

bool Extent::hasEndDate() const
{
    return m_endType == EventEndType::Time || m_endType == EventEndType::Astro;
}

QDate Extent::getEndDate() const
{
    switch (m_endType) {
    case EventEndType::Time:
    case EventEndType::Astro: return m_endDate;
    // Can be later than the start date: 7200 seconds from 23:00 on 1 May end on 2 May.
    case EventEndType::Duration: return getDurationEnd().date();
    default: return {};
    }
}

void Extent::setEndDate(const QDate &date)
{
    // m_endTime may still hold a clock time from an earlier Time end; resetting it to midnight
    // keeps that time from coming back.
    if (m_endType == EventEndType::Duration || m_endType == EventEndType::None) {
        m_endType = EventEndType::Time;
        m_endTime = QTime(0, 0);
    }
    m_endDate = date;
}

QTime Extent::getEndTime() const
{
    switch (m_endType) {
    case EventEndType::Time: return m_endTime;
    case EventEndType::Duration: return getDurationEnd().time();
    default: return {};
    }
}

void Extent::setEndTime(const QTime &time)
{
    // m_endDate stays as last stored, possibly unset, so a switch from a duration or open end
    // needs setEndDate() too. Either order works, since setEndDate() keeps the time of a Time end.
    m_endType = EventEndType::Time;
    m_endTime = time;
}

QDateTime Extent::getEnd() const
{
    if (m_endType != EventEndType::Time)
        return {};
    return siteDateTime(m_endDate, m_endTime);
}

void Extent::setEnd(const QDateTime &dateTime)
{
    // The date and time of day are taken as they show; the value's own time zone is dropped
    // without conversion.
    m_endType = EventEndType::Time;
    m_endDate = dateTime.date();
    m_endTime = dateTime.time();
}

AstroTime Extent::getEndAstro() const
{
    return m_endType == EventEndType::Astro ? m_endAstro : AstroTime();
}

void Extent::setEndAstro(const AstroTime &astro)
{
    m_endType = EventEndType::Astro;
    m_endAstro = astro;
}

qint64 Extent::getDuration() const
{
    return m_endType == EventEndType::Duration ? m_duration : 0;
}

void Extent::setDuration(qint64 seconds)
{
    m_endType = EventEndType::Duration;
    m_duration = seconds;
}

// In the site's frame like every other time of an event: built in the
// computer's own zone, the end would move by an hour on the computer's
// daylight-saving days.
QDateTime Extent::getDurationEnd() const
{
    TALVIK_ASSERT(getEndType() == EventEndType::Duration);
    // Without a start date the value is invalid and addSecs leaves it so, which makes getEndDate()
    // and getEndTime() invalid as well.
    return siteDateTime(m_startDate, getStartTime()).addSecs(m_duration);
}

bool Extent::coversDate(const QDate &date) const
{
    // Works on dates alone, without resolving sun events. An end at 00:00 still covers its date:
    // 14400 seconds from 20:00 on 1 May reach 2 May.
    if (m_endType == EventEndType::None)
        return date == m_startDate;
    if (date < m_startDate)
        return false;
    const QDate endDate = getEndDate();
    return endDate.isValid() && endDate >= date;
}

// ---- resolution ----

QDateTime Extent::calculateStart(const Extent &extent, AstronomicalEventCalculator &calculator)
{
    // Setters accept any date, so the range is tested here again. The test also rejects an unset
    // date, whose Julian day lies far below the range, and so meets the precondition of
    // wallClockAt().
    if (!isEngineDate(extent.m_startDate))
        return {};
    if (extent.m_startIsAstro)
        return resolveAstroTime(calculator, extent.m_startAstro, extent.m_startDate);
    if (!extent.m_startTime.isValid())
        return {};
    return wallClockAt(extent.m_startDate, extent.m_startTime);
}

QDateTime Extent::calculateEnd(const Extent &extent, AstronomicalEventCalculator &calculator)
{
    return calculateEnd(extent, calculator, calculateStart(extent, calculator));
}

QDateTime Extent::calculateEnd(const Extent &extent, AstronomicalEventCalculator &calculator, const QDateTime &start)
{
    // Time and Astro ends are resolved without the start, so the end can be valid where the start
    // is not; calculateDuration() and isValid() therefore test both.
    switch (extent.m_endType) {
    case EventEndType::Duration: return start.isValid() ? start.addSecs(extent.m_duration) : QDateTime();
    case EventEndType::Time:
        if (!isEngineDate(extent.m_endDate) || !extent.m_endTime.isValid())
            return {};
        return wallClockAt(extent.m_endDate, extent.m_endTime);
    case EventEndType::Astro: return resolveAstroTime(calculator, extent.m_endAstro, extent.m_endDate);
    // An open end at 20:00 resolves to 20:30 with the default 1800 seconds.
    case EventEndType::None: return start.isValid() ? start.addSecs(defaultSeconds) : QDateTime();
    }
    // Reached by an end type outside the enum, which read() lets through.
    return {};
}

qint64 Extent::calculateDuration(const Extent &extent, AstronomicalEventCalculator &calculator)
{
    const QDateTime start = calculateStart(extent, calculator);
    const QDateTime end = calculateEnd(extent, calculator, start);
    if (!start.isValid() || !end.isValid())
        return 0;
    // Negative when the end lies before the start: 20:00 to 18:00 on one date gives -7200. Callers
    // that need a positive length ask isValid() first.
    return start.secsTo(end);
}

bool Extent::isValid(const Extent &extent, AstronomicalEventCalculator &calculator)
{
    const QDateTime start = calculateStart(extent, calculator);
    if (!start.isValid())
        return false;
    if (extent.m_endType == EventEndType::None)
        return true;
    const QDateTime end = calculateEnd(extent, calculator, start);
    // The comparison is strict, so a duration of 0 seconds is not valid. An end past midnight
    // needs the next day's date: 22:00 to 02:00 with the same date on both sides fails.
    return end.isValid() && start < end;
}

bool operator==(const Extent &a, const Extent &b)
{
    if (a.m_startDate != b.m_startDate || a.m_startIsAstro != b.m_startIsAstro)
        return false;
    // From here on only the fields chosen by the start flag and the end type are compared, so
    // leftovers from earlier settings do not make two extents differ.
    if (a.m_startIsAstro ? a.m_startAstro != b.m_startAstro : a.m_startTime != b.m_startTime)
        return false;
    if (a.m_endType != b.m_endType)
        return false;
    switch (a.m_endType) {
    case EventEndType::Time: return a.m_endDate == b.m_endDate && a.m_endTime == b.m_endTime;
    case EventEndType::Astro: return a.m_endAstro == b.m_endAstro && a.m_endDate == b.m_endDate;
    case EventEndType::Duration: return a.m_duration == b.m_duration;
    default: return true;
    }
}

// ---- stored forms ----

AstroTime Extent::readAstro(InStream &in)
{
    AstroTime astro;
    astro.kind = static_cast<AstroEventKind>(in.readUInt8());
    // The older form counts minutes in 32 bits, the newer one seconds in 64. The value is widened
    // before the multiplication so that the product cannot overflow 32 bits; -30 minutes become
    // -1800 seconds.
    astro.offset = in.since(300) ? in.readInt64() : qint64(in.readInt32()) * secondsPerMinute;
    return astro;
}

void Extent::writeAstro(OutStream &out, const AstroTime &astro)
{
    out.writeUInt8(static_cast<quint8>(astro.kind));
    out.writeInt64(astro.offset);
}

void Extent::read(InStream &in)
{
    *this = Extent();
    // The order of reads from here on has to match write(): a flag or type read out of place would
    // select the wrong fields and shift everything after it.
    m_startDate = readEngineDate(in);
    m_startIsAstro = in.readBool();
    if (m_startIsAstro)
        m_startAstro = readAstro(in);
    else
        m_startTime = in.readTime();
    // Kept as read: an unknown kind resolves to no end and so to no valid
    // occurrence.
    m_endType = static_cast<EventEndType>(in.readUInt8());
    switch (m_endType) {
    case EventEndType::Duration: m_duration = in.readInt64(); break;
    case EventEndType::Time:
        m_endDate = readEngineDate(in);
        m_endTime = in.readTime();
        break;
    case EventEndType::Astro:
        m_endDate = readEngineDate(in);
        m_endAstro = readAstro(in);
        break;
    default: break;
    }
}

void Extent::write(OutStream &out) const
{
    out.writeDate(m_startDate);
    out.writeBool(m_startIsAstro);
    if (m_startIsAstro)
        writeAstro(out, m_startAstro);
    else
        out.writeTime(m_startTime);
    out.writeUInt8(static_cast<quint8>(m_endType));
    // An end type without a case writes nothing after its byte, and read() likewise takes nothing
    // more for it, so an open or unknown end leaves the stream aligned.
    switch (m_endType) {
    case EventEndType::Duration: out.writeInt64(m_duration); break;
    case EventEndType::Time:
        out.writeDate(m_endDate);
        out.writeTime(m_endTime);
        break;
    case EventEndType::Astro:
        out.writeDate(m_endDate);
        writeAstro(out, m_endAstro);
        break;
    default: break;
    }
}

// Expects a fresh extent: unlike read(), it clears nothing first, and an open, unknown or undated
// sun end leaves m_endType as it was.
void Extent::readLegacy(InStream &in)
{
    m_startDate = readEngineDate(in);
    m_startIsAstro = in.readBool();
    if (m_startIsAstro)
        m_startAstro = readAstro(in);
    else
        m_startTime = in.readTime();
    const auto endType = static_cast<EventEndType>(in.readUInt8());
    switch (endType) {
    case EventEndType::Duration:
        m_endType = endType;
        // Both forms count seconds, so only the width differs and no factor is applied, unlike the
        // offset in readAstro().
        m_duration = in.until(299) ? qint64(in.readUInt32()) : in.readInt64();
        break;
    case EventEndType::Time:
        m_endType = endType;
        // The older form is a single date-time. If its date is outside the engine's calendar, both
        // the end date and the end time come out unset.
        if (in.until(367)) {
            const QDateTime end = readEngineDateTime(in);
            m_endDate = end.date();
            m_endTime = end.time();
        } else {
            m_endDate = readEngineDate(in);
            m_endTime = in.readTime();
        }
        break;
    case EventEndType::Astro:
        // The sun event still has to be read although it is discarded, or the next field would
        // start in the middle of it.
        if (in.until(367)) {
            // These files kept a sun event without its date; it cannot be
            // placed, so the end stays open.
            readAstro(in);
        } else {
            m_endType = endType;
            m_endDate = readEngineDate(in);
            m_endAstro = readAstro(in);
        }
        break;
    default: break;
    }
}

// ---- date ranges ----

std::strong_ordering operator<=>(const DateRange &a, const DateRange &b)
{
    // Sorts by first day, then by last: 1-5 May comes before 1-7 May, and both before 2-3 May. An
    // unset date sorts before any valid one.
    if (a.from != b.from)
        return a.from < b.from ? std::strong_ordering::less : std::strong_ordering::greater;
    if (a.to != b.to)
        return a.to < b.to ? std::strong_ordering::less : std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

QString DateRange::toString(QLocale::FormatType format) const
{
    const QLocale locale = QLocale::system();
    return locale.toString(from, format) + QLatin1Char('-') + locale.toString(to, format);
}

void DateRange::read(InStream &in)
{
    // Each bound is checked on its own. One bound outside the calendar becomes unset, which makes
    // the whole range invalid, so contains() then matches no date.
    from = readEngineDate(in);
    to = readEngineDate(in);
}

void DateRange::write(OutStream &out) const
{
    out.writeDate(from);
    out.writeDate(to);
}

// ---- the imported model's forms ----

AstroEventKind fromImportedAstroKind(quint8 kind)
{
    // The position is the imported number: 3 gives CivilDawn. Numbers from 7 up have no entry and
    // become None, like 2.
    static constexpr std::array<AstroEventKind, 7> kinds = {
        AstroEventKind::Sunrise,      AstroEventKind::Sunset,    AstroEventKind::None,
        AstroEventKind::CivilDawn,    AstroEventKind::CivilDusk, AstroEventKind::NauticalDawn,
        AstroEventKind::NauticalDusk,
    };
    return kind < kinds.size() ? kinds[kind] : AstroEventKind::None;
}

quint8 toImportedAstroKind(AstroEventKind kind)
{
    // The reverse of the table above, indexed by the numeric value of AstroEventKind, so a change
    // to that enum's order has to be repeated here. Values past the table become 2, the imported
    // number for none.
    static constexpr std::array<quint8, 6> importedKinds = {5, 3, 0, 1, 4, 6};
    const auto index = static_cast<std::size_t>(kind);
    return index < importedKinds.size() ? importedKinds[index] : 2;
}

AstroTime fromImportedAstroTime(quint8 kind, qint16 offsetMinutes)
{
    // Minutes become the seconds that AstroTime holds: -15 gives -900.
    return {fromImportedAstroKind(kind), qint64(offsetMinutes) * secondsPerMinute};
}

AstroTime fromImportedAstroTime(quint8 kind, std::chrono::seconds offset)
{
    return {fromImportedAstroKind(kind), qint64(offset.count())};
}

AstroEventKind shiftAstroKind(AstroEventKind kind)
{
    // Six calls lead from any of the six sun events back to itself. None has no place in that
    // cycle and enters it at NauticalDusk through the default.
    switch (kind) {
    case AstroEventKind::NauticalDawn: return AstroEventKind::NauticalDusk;
    case AstroEventKind::CivilDawn: return AstroEventKind::NauticalDawn;
    case AstroEventKind::Sunrise: return AstroEventKind::CivilDawn;
    case AstroEventKind::Sunset: return AstroEventKind::Sunrise;
    case AstroEventKind::CivilDusk: return AstroEventKind::Sunset;
    case AstroEventKind::NauticalDusk: return AstroEventKind::CivilDusk;
    default: return AstroEventKind::NauticalDusk;
    }
}

DateTime makeDateTime(const QDate &date, const QTime &time)
{
    DateTime value;
    if (time.isValid()) {
        value.seconds = static_cast<std::uint8_t>(time.second());
        value.minutes = static_cast<std::uint8_t>(time.minute());
        value.hours = static_cast<std::uint8_t>(time.hour());
    }
    if (date.isValid()) {
        // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and leaves the
        // others. Day and month are stored from zero, so 1 January gives 0 and 0.
        value.weekday = static_cast<std::uint8_t>(date.dayOfWeek() % 7);
        value.day = static_cast<std::uint8_t>(date.day() - 1);
        value.month = static_cast<std::uint8_t>(date.month() - 1);
        // One byte holds the year counted from 2000: 2024 gives 2072 % 256 = 24, and 1999 gives
        // 255. Years 256 apart share a value. The second remainder keeps the result non-negative
        // for years below -48, where % alone yields a negative number.
        value.year = static_cast<std::uint8_t>(((date.year() + 48) % 256 + 256) % 256);
    }
    return value;
}

} // namespace Scheduling
