/*
 * Edits a series' rule and skipped dates, and moves scheduled events to and from their stored
 * form. Reading runs outward from the shared part: extent, modified occurrences, rule, end and
 * exceptions come first, then the data object id, then the derived record's extra value. Writing
 * keeps that order but emits a single layout, while reading branches on the stream's version.
 * Where an older stream lacks the modified occurrences or the extra value, they are reset, so a
 * reused object keeps no stale ones.
 */
#include "scheduling/event/scheduled_event.h"

#include "scheduling/event/engine_calendar.h"
#include "talvik_core/archive/stream.h"

ORVELLO_ATTACH_RECORD(Scheduling::Event)
ORVELLO_ATTACH_RECORD(Quorl::SchedulingEvent)

namespace Scheduling {

EventSeries::~EventSeries() = default;

void EventSeries::setRecurrenceRule(const RecurrenceRule &rule)
{
    const auto kind = static_cast<quint8>(rule.getType());
    const bool recurring = kind >= quint8(RecurrenceType::Daily) && kind <= quint8(RecurrenceType::Yearly);
    // Uses the current start date, so the extent has to be set before the rule; with an invalid
    // start the until date stays invalid.
    if (recurring && m_recurrenceEnd.getType() == RecurrenceEndType::Date && !m_recurrenceEnd.getDate().isValid())
        m_recurrenceEnd.setDate(getStartDate().addDays(1));
    m_rule = rule;
}

// ---- exception ranges ----

void EventSeries::addException(const DateRange &range)
{
    // Overlapping ranges are stored side by side, not merged.
    m_exceptions.insert(range);
}

void EventSeries::addException(const QDate &date)
{
    addException(DateRange(date));
}

void EventSeries::removeException(const DateRange &range)
{
    m_exceptions.erase(range);
}

void EventSeries::removeException(const QDate &date)
{
    removeException(DateRange(date));
}

void EventSeries::clearExceptions()
{
    m_exceptions.clear();
}

bool EventSeries::isExceptionDate(const QDate &date) const
{
    for (const DateRange &range : m_exceptions) {
        // Later ranges begin no earlier than this one, so none of them can hold the date either.
        if (range.from > date)
            return false;
        if (range.contains(date))
            return true;
    }
    return false;
}

QList<QDate> EventSeries::getExceptionDates() const
{
    QList<QDate> dates;
    for (const DateRange &range : m_exceptions) {
        if (!range.isValid())
            continue;
        // The ranges are ordered by their first date, so only a range that
        // overlaps the last one listed can repeat dates.
        QDate day = range.from;
        // After 1 to 5 March, a range of 3 to 8 March adds only 6 to 8, and one of 2 to 4 March
        // adds nothing.
        if (!dates.isEmpty() && dates.last() >= day)
            day = dates.last().addDays(1);
        for (; day <= range.to; day = day.addDays(1))
            dates.append(day);
    }
    return dates;
}

// ---- stored form ----

void EventSeries::readSeries(InStream &in)
{
    if (in.since(386)) {
        in.read(m_extent);
        readModified(in);
    } else {
        m_extent.readLegacy(in);
        m_modified.clear();
    }

    if (in.since(584)) {
        in.read(m_rule);
    } else {
        RecurrenceRule rule;
        in.readFramed(RecurrenceRule::legacyTypeCode, [&] { rule.readLegacy(in); });
        setRecurrenceRule(rule);
    }

    // The writer stops here too for such a rule; reading on would consume the data object id as a
    // recurrence end.
    if (!m_rule.isRecurring()) {
        m_recurrenceEnd = RecurrenceEnd();
        m_exceptions.clear();
        return;
    }

    if (in.until(364))
        m_recurrenceEnd.setDate(readEngineDate(in));
    else
        m_recurrenceEnd.read(in);

    if (in.since(387)) {
        in.read(m_exceptions);
    } else {
        in.readSequence(TypeCode::Set, m_exceptions,
                        [](InStream &stream) { return DateRange(readEngineDate(stream)); });
    }
}

// The stream's map form, with each rule date bounded to the engine's years
// as it is read.
void EventSeries::readModified(InStream &in)
{
    in.readFramed(TypeCode::Map, [&] {
        m_modified.clear();
        const quint32 count = in.readCount();
        for (quint32 i = 0; i < count; ++i) {
            // Read in its own statement because argument evaluation order is unspecified, and the
            // date precedes its extent in the stream.
            const QDate ruleDate = readEngineDate(in);
            m_modified.insert_or_assign(ruleDate, in.read<Extent>());
        }
    });
}

void EventSeries::writeSeries(OutStream &out) const
{
    out.write(m_extent);
    out.write(m_modified);
    out.write(m_rule);
    if (!m_rule.isRecurring())
        return;
    m_recurrenceEnd.write(out);
    out.write(m_exceptions);
}

void Event::read(InStream &in)
{
    readSeries(in);
    // The casts keep the bits: -1 is stored as 4294967295 and comes back as -1.
    m_dataObjectId = static_cast<qint32>(in.readUInt32());
}

void Event::write(OutStream &out) const
{
    writeSeries(out);
    out.writeUInt32(static_cast<quint32>(m_dataObjectId));
}

} // namespace Scheduling

namespace Quorl {

void SchedulingEvent::read(InStream &in)
{
    Scheduling::Event::read(in);
    m_extraValue = in.since(378) ? in.readUInt32() : defaultExtraValue;
}

void SchedulingEvent::write(OutStream &out) const
{
    Scheduling::Event::write(out);
    out.writeUInt32(m_extraValue);
}

} // namespace Quorl
