/*
 * Holds the stop condition of a series as a kind plus the one value that kind uses, and stores it
 * in a stream. The value setters go through setType, which clears both value fields when the kind
 * changes, so no value of an earlier kind survives a switch. Getters, validity, equality and the
 * stored form then look at the field of the present kind alone. Reading uses the same setters, so
 * a loaded end follows the same rules.
 */
#include "scheduling/event/recurrence_end.h"

#include "scheduling/event/engine_calendar.h"
#include "talvik_core/archive/stream.h"

#include <QCoreApplication>

#include <array>
#include <stdexcept>

namespace Scheduling {

// The table order must follow the enumerator values, which serve as indexes. The texts are marked
// for extraction here and translated at each call, so they follow the installed translators.
QString getRecurrenceEndTypeName(RecurrenceEndType type)
{
    static constexpr std::array<const char *, 3> names = {
        QT_TRANSLATE_NOOP("Scheduling", "Date"),
        QT_TRANSLATE_NOOP("Scheduling", "Number of times"),
        QT_TRANSLATE_NOOP("Scheduling", "Recur forever"),
    };
    const auto index = static_cast<std::size_t>(type);
    if (index >= names.size())
        return {};
    return QCoreApplication::translate("Scheduling", names[index]);
}

RecurrenceEnd RecurrenceEnd::makeDate(const QDate &until)
{
    RecurrenceEnd end;
    end.setDate(until);
    return end;
}

RecurrenceEnd RecurrenceEnd::makeCount(qint32 count)
{
    RecurrenceEnd end;
    end.setCount(count);
    return end;
}

// The early return lets a caller repeat the present kind without losing the date or count already
// set.
void RecurrenceEnd::setType(RecurrenceEndType type)
{
    if (type == m_type)
        return;
    m_type = type;
    reset();
}

// Both fields are cleared whatever the kind. Afterwards a Date or Count end is not valid until it
// gets a value; a Never end stays valid.
void RecurrenceEnd::reset()
{
    m_date = QDate();
    m_count = -1;
}

QDate RecurrenceEnd::getDate() const
{
    return m_type == RecurrenceEndType::Date ? m_date : QDate();
}

void RecurrenceEnd::setDate(const QDate &until)
{
    // The kind comes first: a change of kind resets the fields and would wipe a date assigned
    // before it.
    setType(RecurrenceEndType::Date);
    m_date = until;
}

qint32 RecurrenceEnd::getCount() const
{
    return m_type == RecurrenceEndType::Count ? m_count : -1;
}

void RecurrenceEnd::setCount(qint32 count)
{
    setType(RecurrenceEndType::Count);
    m_count = count;
}

void RecurrenceEnd::setNever()
{
    setType(RecurrenceEndType::Never);
}

bool RecurrenceEnd::isValid() const
{
    switch (m_type) {
    case RecurrenceEndType::Date: return m_date.isValid();
    // 0 and -1 are the unusable counts; other negative values pass this test.
    case RecurrenceEndType::Count: return m_count != 0 && m_count != -1;
    case RecurrenceEndType::Never: return true;
    }
    return false;
}

void RecurrenceEnd::read(InStream &in)
{
    const quint8 kind = in.readUInt8();
    switch (static_cast<RecurrenceEndType>(kind)) {
    case RecurrenceEndType::Date: setDate(readEngineDate(in)); return;
    // The count is stored as its unsigned bit pattern, so 0xFFFFFFFF comes back as -1, the unset
    // count.
    case RecurrenceEndType::Count: setCount(static_cast<qint32>(in.readUInt32())); return;
    case RecurrenceEndType::Never: setNever(); return;
    }
    // No setter has run at this point, so the object keeps its former kind and value, though the
    // kind byte has been consumed from the stream.
    throw std::runtime_error(
        QStringLiteral("Unknown recurrence end kind %1 in a scheduled event").arg(kind).toStdString());
}

void RecurrenceEnd::write(OutStream &out) const
{
    // The byte goes out before the value because read needs it to decide what follows. Never has
    // no value after it.
    out.writeUInt8(static_cast<quint8>(m_type));
    switch (m_type) {
    case RecurrenceEndType::Date: out.writeDate(m_date); break;
    case RecurrenceEndType::Count: out.writeUInt32(static_cast<quint32>(m_count)); break;
    case RecurrenceEndType::Never: break;
    }
}

// Compares the value the kind uses, so two Never ends are equal without a look at their fields.
bool operator==(const RecurrenceEnd &a, const RecurrenceEnd &b)
{
    if (a.m_type != b.m_type)
        return false;
    switch (a.m_type) {
    case RecurrenceEndType::Date: return a.m_date == b.m_date;
    case RecurrenceEndType::Count: return a.m_count == b.m_count;
    case RecurrenceEndType::Never: return true;
    }
    return true;
}

} // namespace Scheduling
