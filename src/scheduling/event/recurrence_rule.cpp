/*
 * Keeps a repetition rule as a kind, an interval and four bytes whose layout depends on the kind,
 * and converts it to and from two stored forms. Setters fix the kind first, since a change of kind
 * clears the data, and then fill the bytes; getters check the kind before they interpret them.
 * Bytes beyond those the kind uses may hold leftovers, which equality and writing therefore skip.
 * Values are stored largely unchecked, so isValid decides whether a rule is usable.
 */
#include "scheduling/event/recurrence_rule.h"

#include "record_kit/record_base.h"
#include "talvik_core/archive/stream.h"

ORVELLO_ATTACH_VALUE(Scheduling::RecurrenceRule)
ORVELLO_ATTACH_VALUE_AS(Scheduling::RecurrenceRule, Scheduling::RecurrenceRule::legacyTypeCode)

namespace Scheduling {

namespace {

constexpr quint8 weekdayBits = 0x7F;
constexpr quint8 ordinalBits = 0x1F;
constexpr quint8 firstMissingDay = 32;

// Turns 32 and above into 0, the value isValid refuses for both by-date kinds. Days 29 to 31 are
// kept even though some months lack them.
quint8 storedDay(quint8 day)
{
    return day >= firstMissingDay ? 0 : day;
}

quint8 withBit(quint8 mask, int bit, bool on)
{
    // A bit number outside the byte leaves the mask as it was, which also avoids a negative shift
    // count.
    if (bit < 0 || bit > 7)
        return mask;
    const auto flag = static_cast<quint8>(1u << bit);
    return on ? static_cast<quint8>(mask | flag) : static_cast<quint8>(mask & ~flag);
}

} // namespace

// ---- makers ----

RecurrenceRule RecurrenceRule::makeDaily(quint16 interval)
{
    RecurrenceRule rule;
    rule.setDaily(interval);
    return rule;
}

RecurrenceRule RecurrenceRule::makeWeekly(quint8 weekdayMask)
{
    RecurrenceRule rule;
    rule.setWeekDays(weekdayMask);
    return rule;
}

RecurrenceRule RecurrenceRule::makeMonthlyByDay(quint8 ordinalMask, quint8 weekdayMask)
{
    RecurrenceRule rule;
    // The arguments swap places here: the maker takes the ordinals first, the setter the weekdays.
    rule.setMonthlyDay(weekdayMask, ordinalMask);
    return rule;
}

RecurrenceRule RecurrenceRule::makeMonthlyByDate(quint8 day)
{
    RecurrenceRule rule;
    rule.setDayOfMonth(day);
    return rule;
}

RecurrenceRule RecurrenceRule::makeYearly()
{
    RecurrenceRule rule;
    rule.setType(RecurrenceType::Yearly);
    return rule;
}

RecurrenceRule RecurrenceRule::makeYearlyByDate(quint16 monthMask, quint8 day, quint16 interval)
{
    RecurrenceRule rule;
    rule.setYearlyByDate(monthMask, day);
    // Has to follow the setter, whose change of kind puts the interval back to 1.
    rule.m_interval = interval;
    return rule;
}

RecurrenceRule RecurrenceRule::makeYearlyByDay(quint16 monthMask, quint8 weekdayMask, quint8 ordinalMask,
                                               quint16 interval)
{
    RecurrenceRule rule;
    rule.setYearlyByDay(monthMask, weekdayMask, ordinalMask);
    rule.m_interval = interval;
    return rule;
}

// ---- kind and data ----

int RecurrenceRule::dataSize(RecurrenceType type)
{
    switch (type) {
    case RecurrenceType::Weekly:
    case RecurrenceType::MonthlyByDate: return 1;
    case RecurrenceType::MonthlyByDay: return 2;
    case RecurrenceType::YearlyByDate: return 3;
    case RecurrenceType::YearlyByDay: return 4;
    default: return 0;
    }
}

void RecurrenceRule::setType(RecurrenceType type)
{
    if (type == m_type)
        return;
    m_type = type;
    resetData();
}

void RecurrenceRule::resetData()
{
    // Clears the bytes of the new kind alone. Going from YearlyByDay to Weekly empties byte 0 and
    // leaves bytes 1 to 3; they are cleared when a kind that uses them is set.
    for (int i = 0; i < dataSize(m_type); ++i)
        m_data[std::size_t(i)] = 0;
    m_interval = 1;
}

void RecurrenceRule::setTypeKeepingInterval(RecurrenceType type)
{
    if (type == m_type)
        return;
    // Saved beforehand because setType resets the interval along with the data.
    const quint16 interval = m_interval;
    setType(type);
    m_interval = interval;
}

void RecurrenceRule::setDaily(quint16 interval)
{
    setType(RecurrenceType::Daily);
    // Assigned after setType, which may have reset it. An interval of 0 is stored as given and
    // makes the rule invalid.
    m_interval = interval;
}

void RecurrenceRule::setWeekDays(quint8 weekdayMask)
{
    setTypeKeepingInterval(RecurrenceType::Weekly);
    m_data[0] = weekdayMask;
}

void RecurrenceRule::setMonthlyDay(quint8 weekdayMask, quint8 ordinalMask)
{
    setTypeKeepingInterval(RecurrenceType::MonthlyByDay);
    m_data[0] = weekdayMask;
    m_data[1] = ordinalMask;
}

void RecurrenceRule::setDayOfMonth(quint8 day)
{
    setTypeKeepingInterval(RecurrenceType::MonthlyByDate);
    m_data[0] = storedDay(day);
}

// Low byte first. March and December, 0x0804, become 0x04 in byte 0 and 0x08 in byte 1.
void RecurrenceRule::setMonthMask(quint16 mask)
{
    m_data[0] = static_cast<quint8>(mask & 0xFF);
    m_data[1] = static_cast<quint8>(mask >> 8);
}

void RecurrenceRule::setYearlyByDate(quint16 monthMask, quint8 day)
{
    setType(RecurrenceType::YearlyByDate);
    setMonthMask(monthMask);
    m_data[2] = storedDay(day);
}

void RecurrenceRule::setYearlyByDay(quint16 monthMask, quint8 weekdayMask, quint8 ordinalMask)
{
    setType(RecurrenceType::YearlyByDay);
    setMonthMask(monthMask);
    m_data[2] = weekdayMask;
    m_data[3] = ordinalMask;
}

// Unlike setWeekDays, this goes through setType, so coming from another kind loses the interval.
// On a weekly rule the other days and the interval stay.
void RecurrenceRule::setWeekDay(int bit, bool on)
{
    setType(RecurrenceType::Weekly);
    m_data[0] = withBit(m_data[0], bit, on);
}

void RecurrenceRule::setMonthlyWeekDay(int bit, bool on)
{
    setType(RecurrenceType::MonthlyByDay);
    m_data[0] = withBit(m_data[0], bit, on);
}

void RecurrenceRule::setMonthlyOrdinal(int bit, bool on)
{
    setType(RecurrenceType::MonthlyByDay);
    m_data[1] = withBit(m_data[1], bit, on);
}

void RecurrenceRule::setDayMask(quint8 weekdayMask)
{
    // YearlyByDay is left out because its byte 0 belongs to the month mask; its weekdays are in
    // byte 2.
    if (m_type == RecurrenceType::Weekly || m_type == RecurrenceType::MonthlyByDay)
        m_data[0] = weekdayMask;
}

void RecurrenceRule::setOrdinals(quint8 ordinalMask)
{
    // Read before the kind changes. Byte 0 of another kind is not carried over, not even the
    // weekdays of a weekly rule, so the result then has no weekday and is invalid until one is
    // set.
    const quint8 weekdays = m_type == RecurrenceType::MonthlyByDay ? m_data[0] : 0;
    setMonthlyDay(weekdays, ordinalMask);
}

// ---- getters ----

quint32 RecurrenceRule::dataWord() const
{
    // Each byte is widened before its shift, so that byte 3 can reach the top bit without
    // overflowing a signed int.
    return quint32(m_data[0]) | quint32(m_data[1]) << 8 | quint32(m_data[2]) << 16 | quint32(m_data[3]) << 24;
}

quint8 RecurrenceRule::getWeekDays() const
{
    return m_type == RecurrenceType::Weekly ? m_data[0] : 0;
}

quint16 RecurrenceRule::getMonthlyDay() const
{
    if (m_type != RecurrenceType::MonthlyByDay)
        return 0;
    // Monday with Last, bytes 0x01 and 0x10, gives 0x1001.
    return static_cast<quint16>(m_data[0] | m_data[1] << 8);
}

quint8 RecurrenceRule::getDayOfMonth() const
{
    return m_type == RecurrenceType::MonthlyByDate ? m_data[0] : 0;
}

quint32 RecurrenceRule::getYearlyByDate() const
{
    // Byte 3 is masked off because it may still hold the ordinals of an earlier YearlyByDay rule.
    // The 15th of March gives 0x0F0004.
    return m_type == RecurrenceType::YearlyByDate ? dataWord() & 0x00FFFFFFu : 0;
}

quint32 RecurrenceRule::getYearlyByDay() const
{
    return m_type == RecurrenceType::YearlyByDay ? dataWord() : 0;
}

quint8 RecurrenceRule::getDayMask() const
{
    switch (m_type) {
    case RecurrenceType::Weekly:
    case RecurrenceType::MonthlyByDay: return m_data[0];
    case RecurrenceType::YearlyByDay: return m_data[2];
    default: return 0;
    }
}

quint8 RecurrenceRule::getOrdinals() const
{
    switch (m_type) {
    case RecurrenceType::MonthlyByDay: return m_data[1];
    case RecurrenceType::YearlyByDay: return m_data[3];
    default: return 0;
    }
}

quint16 RecurrenceRule::getMonthMask() const
{
    // Monthly-by-day rules keep weekdays and ordinals in these same two bytes, which must not be
    // taken for months.
    if (m_type != RecurrenceType::YearlyByDate && m_type != RecurrenceType::YearlyByDay)
        return 0;
    return static_cast<quint16>(m_data[0] | m_data[1] << 8);
}

bool RecurrenceRule::isValid() const
{
    // Applies to every kind, even Once, which has no repetition to space out.
    if (m_interval == 0)
        return false;
    switch (m_type) {
    case RecurrenceType::Once:
    case RecurrenceType::Daily:
    case RecurrenceType::Yearly: return true;
    // Bit 7 names no weekday, so a mask of 0x80 alone counts as empty.
    case RecurrenceType::Weekly: return (m_data[0] & weekdayBits) != 0;
    case RecurrenceType::MonthlyByDay: return (m_data[0] & weekdayBits) != 0 && (m_data[1] & ordinalBits) != 0;
    // The upper bound matters because readLegacy stores the day byte as it comes, without
    // storedDay.
    case RecurrenceType::MonthlyByDate: return m_data[0] >= 1 && m_data[0] <= 31;
    // No upper bound is needed here: the setter and read both pass this day through storedDay, so
    // it is at most 31.
    case RecurrenceType::YearlyByDate: return getMonthMask() != 0 && m_data[2] != 0;
    case RecurrenceType::YearlyByDay:
        return getMonthMask() != 0 && (m_data[2] & weekdayBits) != 0 && (m_data[3] & ordinalBits) != 0;
    }
    // Reached by kind numbers outside the enumerators, which read keeps as they are.
    return false;
}

bool RecurrenceRule::dependsOnStartDate() const
{
    switch (m_type) {
    case RecurrenceType::Daily:
    case RecurrenceType::Yearly:
    case RecurrenceType::YearlyByDate:
    case RecurrenceType::YearlyByDay: return true;
    case RecurrenceType::Weekly:
    case RecurrenceType::MonthlyByDay:
    // With interval 1 the masks or the day settle each date alone. With interval 2 the start
    // decides which weeks or months count.
    case RecurrenceType::MonthlyByDate: return m_interval > 1;
    default: return false;
    }
}

bool operator==(const RecurrenceRule &a, const RecurrenceRule &b)
{
    if (a.m_type != b.m_type || a.m_interval != b.m_interval)
        return false;
    // Leftover bytes of an earlier kind must not make equal rules differ.
    const int used = RecurrenceRule::dataSize(a.m_type);
    for (int i = 0; i < used; ++i) {
        if (a.m_data[std::size_t(i)] != b.m_data[std::size_t(i)])
            return false;
    }
    return true;
}

// ---- legacy kinds ----

RecurrenceType RecurrenceRule::fromLegacyKind(quint8 legacyKind)
{
    // The old numbers 0 to 4 stand one below the present Daily to Yearly, so 2 becomes 3,
    // MonthlyByDay. Any other number becomes Once.
    return legacyKind <= 4 ? static_cast<RecurrenceType>(legacyKind + 1) : RecurrenceType::Once;
}

void RecurrenceRule::setLegacyKind(quint8 legacyKind)
{
    setType(fromLegacyKind(legacyKind));
}

// ---- stored forms ----

void RecurrenceRule::read(InStream &in)
{
    // Assigned directly rather than through setType, since the bytes the kind uses are overwritten
    // below. An unknown number is kept, and write puts it out again.
    m_type = static_cast<RecurrenceType>(in.readUInt8());
    m_interval = 1;
    // Newer files carry an interval for every kind, placed before the data. Older ones have it for
    // Daily alone, so other kinds keep 1.
    if (in.since(685))
        m_interval = in.readUInt16();
    switch (m_type) {
    case RecurrenceType::Daily:
        if (in.until(684)) {
            m_interval = in.readUInt16();
            // In the older form a 0 is taken as every day. In the newer form a 0 is kept and the
            // rule is invalid.
            if (m_interval == 0)
                m_interval = 1;
        }
        break;
    case RecurrenceType::Weekly: m_data[0] = in.readUInt8(); break;
    case RecurrenceType::MonthlyByDay:
        m_data[0] = in.readUInt8();
        m_data[1] = in.readUInt8();
        break;
    case RecurrenceType::MonthlyByDate: m_data[0] = storedDay(in.readUInt8()); break;
    case RecurrenceType::YearlyByDate:
        // The months travel as one 16-bit value, so the byte order in the file is the stream's
        // matter and not tied to the layout of the data bytes.
        setMonthMask(in.readUInt16());
        m_data[2] = storedDay(in.readUInt8());
        break;
    case RecurrenceType::YearlyByDay:
        setMonthMask(in.readUInt16());
        m_data[2] = in.readUInt8();
        m_data[3] = in.readUInt8();
        break;
    default: break;
    }
}

// Writes the newer layout, with the interval after the kind for every rule. The data must follow
// in the order in which read takes it.
void RecurrenceRule::write(OutStream &out) const
{
    out.writeUInt8(static_cast<quint8>(m_type));
    out.writeUInt16(m_interval);
    switch (m_type) {
    case RecurrenceType::Weekly:
    case RecurrenceType::MonthlyByDate: out.writeUInt8(m_data[0]); break;
    case RecurrenceType::MonthlyByDay:
        out.writeUInt8(m_data[0]);
        out.writeUInt8(m_data[1]);
        break;
    case RecurrenceType::YearlyByDate:
        out.writeUInt16(getMonthMask());
        out.writeUInt8(m_data[2]);
        break;
    case RecurrenceType::YearlyByDay:
        out.writeUInt16(getMonthMask());
        out.writeUInt8(m_data[2]);
        out.writeUInt8(m_data[3]);
        break;
    default: break;
    }
}

void RecurrenceRule::readLegacy(InStream &in)
{
    // The kind is converted first, so the cases below use the present kinds. A number that becomes
    // Once has no data read after it.
    m_type = fromLegacyKind(in.readUInt8());
    m_interval = 1;
    switch (m_type) {
    case RecurrenceType::Daily:
        // Stored as read: the old editor never wrote 0 here.
        m_interval = in.readUInt16();
        break;
    case RecurrenceType::Weekly:
    case RecurrenceType::MonthlyByDate: m_data[0] = in.readUInt8(); break;
    case RecurrenceType::MonthlyByDay:
        m_data[0] = in.readUInt8();
        m_data[1] = in.readUInt8();
        break;
    default: break;
    }
}

void RecurrenceRule::writeLegacy(OutStream &out) const
{
    const auto kind = static_cast<quint8>(m_type);
    // Undoes fromLegacyKind: Daily (1) is written as 0 and Yearly (5) as 4. Once and the kinds
    // above 5 are written as 5, which reads back as Once.
    out.writeUInt8(kind >= 1 && kind <= 5 ? quint8(kind - 1) : quint8(5));
    switch (m_type) {
    // This form has room for an interval with Daily alone; for the other kinds it is not written
    // and comes back as 1.
    case RecurrenceType::Daily: out.writeUInt16(m_interval); break;
    case RecurrenceType::Weekly:
    case RecurrenceType::MonthlyByDate: out.writeUInt8(m_data[0]); break;
    case RecurrenceType::MonthlyByDay:
        out.writeUInt8(m_data[0]);
        out.writeUInt8(m_data[1]);
        break;
    default: break;
    }
}

} // namespace Scheduling
