/*
 * Stores and edits the tags a set can offer, and the bit set that records which of them an object
 * carries. Each derived tag reads and writes its Tag part first and then its own fields, so the
 * field order in a read must match its write. Reading checks the format version for fields that
 * came or went, while writing produces one current layout without such checks. The three tags with
 * a single schedule reference store it last, through shared helpers. The other methods work in
 * memory, mostly on packed bytes and bit masks.
 */
#include "forvane/tags.h"

#include "forvane/record_header.h"
#include "record_kit/record_stream.h"
#include "talvik_core/core/calendar.h"

#include <algorithm>

namespace Forvane {

ORVELLO_ATTACH_RECORD(Tag)
ORVELLO_ATTACH_RECORD(AnnualEventTag)
ORVELLO_ATTACH_RECORD(AstroOrActualTimeTag)
ORVELLO_ATTACH_RECORD(DaysOfWeekTag)
ORVELLO_ATTACH_RECORD(ComplexScheduleTag)
ORVELLO_ATTACH_RECORD(TaggableObject)

void Tag::read(InStream &in)
{
    // Tags came after the framed header, so every file frames it.
    in.readFramed(TypeCode::UserObjectId, [&] { m_header.read(in); });
    m_notes = in.readString();
    // Old files hold this word between the notes and the derived tag's fields. Without the skip,
    // an annual event would take its day and month from it.
    if (in.until(lastDroppedWordVersion))
        skipValue<quint32>(in);
}

void Tag::write(OutStream &out) const
{
    RecordHeader::write(out, m_header);
    out.writeString(m_notes);
}

void AutoScheduledObject::readScheduleRef(InStream &in)
{
    // An older file has no bytes for the reference, so nothing is consumed and the member stays as
    // it was. The stored value 4294967295 turns back into -1 through the cast.
    if (in.since(scheduleRefVersion))
        m_scheduleRef = qint32(in.readUInt32());
}

void AutoScheduledObject::writeScheduleRef(OutStream &out) const
{
    out.writeUInt32(quint32(m_scheduleRef));
}

// ---- AnnualEventTag ----

void AnnualEventTag::read(InStream &in)
{
    Tag::read(in);
    m_day = in.readUInt8();
    m_month = in.readUInt8();
    readScheduleRef(in);
}

void AnnualEventTag::write(OutStream &out) const
{
    Tag::write(out);
    out.writeUInt8(m_day);
    out.writeUInt8(m_month);
    writeScheduleRef(out);
}

bool AnnualEventTag::isValid() const
{
    // The month is tested first, because a month of 0 would give index -1 in the call below.
    if (m_month < 1 || m_month > 12)
        return false;
    return isValidDayOfMonth(m_day, Month(monthIndex()), true);
}

int AnnualEventTag::nextLeapYear(int year)
{
    int next = year + 1;
    // Century years make the gap longer than four: from 2096 the loop passes 2100, which is no
    // leap year, and stops at 2104.
    while (!QDate::isLeapYear(next))
        ++next;
    return next;
}

QDate AnnualEventTag::nextOccurrence(const QDate &today) const
{
    if (!isValid())
        return {};
    const int year = today.year();
    // In a year without 29 February the date is invalid, which counts as
    // already past.
    const QDate thisYear(year, m_month, m_day);
    if (thisYear.isValid() && thisYear >= today)
        return thisYear;
    // The date exists in both years here, so one year can simply be added. For 29 February,
    // addYears would settle on 28 February in a common year, hence the search below: from 1 March
    // 2025 it gives 29 February 2028.
    if (!isLeapDay())
        return thisYear.addYears(1);
    return QDate(nextLeapYear(year), 2, 29);
}

// ---- AstroOrActualTimeTag ----

void AstroOrActualTimeTag::read(InStream &in)
{
    Tag::read(in);
    m_kind = in.readUInt8();
    // The kind has to be read first, since it decides whether the next two bytes are an hour and a
    // minute or one signed offset.
    if (m_kind == clockTimeKind) {
        m_time[0] = in.readUInt8();
        m_time[1] = in.readUInt8();
    } else {
        setStoredOffset(in.readInt16());
    }
    readScheduleRef(in);
}

void AstroOrActualTimeTag::write(OutStream &out) const
{
    Tag::write(out);
    out.writeUInt8(m_kind);
    if (m_kind == clockTimeKind) {
        out.writeUInt8(m_time[0]);
        out.writeUInt8(m_time[1]);
    } else {
        out.writeInt16(storedOffset());
    }
    writeScheduleRef(out);
}

// The offset keeps its low byte where a clock time keeps the hour and its
// high byte where it keeps the minute.
qint16 AstroOrActualTimeTag::storedOffset() const
{
    // An offset of -30 is 0xFFE2, held as 0xE2 and 0xFF. Joining the bytes unsigned and casting at
    // the end brings the sign back.
    return qint16(quint16(m_time[0]) | (quint16(m_time[1]) << 8));
}

void AstroOrActualTimeTag::setStoredOffset(qint16 minutes)
{
    m_time[0] = quint8(quint16(minutes));
    m_time[1] = quint8(quint16(minutes) >> 8);
}

void AstroOrActualTimeTag::setAstronomicalKind(quint8 kind)
{
    m_kind = kind;
    // The bytes may still hold a clock time: 07:30 would otherwise read as an offset of 7 + 30 *
    // 256 = 7687 minutes.
    setStoredOffset(0);
}

int AstroOrActualTimeTag::offset() const
{
    return isAstronomical() ? storedOffset() : 0;
}

void AstroOrActualTimeTag::setOffset(int minutes)
{
    if (!isAstronomical() || !isValidOffset(minutes))
        return;
    setStoredOffset(qint16(minutes));
}

QTime AstroOrActualTimeTag::time() const
{
    if (isAstronomical())
        return {};
    return QTime(m_time[0], m_time[1], 0);
}

void AstroOrActualTimeTag::setTime(const QTime &time)
{
    if (!time.isValid())
        return;
    m_kind = clockTimeKind;
    m_time[0] = quint8(time.hour());
    m_time[1] = quint8(time.minute());
}

// ---- DaysOfWeekTag ----

void DaysOfWeekTag::read(InStream &in)
{
    Tag::read(in);
    // Masking drops bit 7, so the equality operator compares weekdays alone.
    in.readFramed(TypeCode::BitSet, [&] { m_days = in.readUInt8() & allDays; });
    readScheduleRef(in);
}

void DaysOfWeekTag::write(OutStream &out) const
{
    Tag::write(out);
    out.writeFramed(TypeCode::BitSet, [&] { out.writeUInt8(m_days & allDays); });
    writeScheduleRef(out);
}

void DaysOfWeekTag::setDay(int day, bool on)
{
    if (day < 0 || day >= noDay)
        return;
    const quint8 bit = quint8(1u << day);
    m_days = on ? quint8(m_days | bit) : quint8(m_days & ~bit);
}

void DaysOfWeekTag::setDays(std::initializer_list<int> days, bool on)
{
    for (int day : days)
        setDay(day, on);
}

bool DaysOfWeekTag::hasDay(int day) const
{
    return day >= 0 && day < noDay && (m_days & (1u << day));
}

quint8 DaysOfWeekTag::firstDay() const
{
    for (int day = 0; day < noDay; ++day) {
        if (hasDay(day))
            return quint8(day);
    }
    return noDay;
}

quint8 DaysOfWeekTag::nextDay(int day) const
{
    // A negative day starts the search at Sunday, so -1 gives the same result as firstDay. With
    // Monday and Friday set (0x22), 1 gives 5 and 5 gives 7.
    for (int next = std::max(day + 1, 0); next < noDay; ++next) {
        if (hasDay(next))
            return quint8(next);
    }
    return noDay;
}

// ---- ComplexScheduleTag ----

void ComplexScheduleTag::read(InStream &in)
{
    Tag::read(in);
    readIntVector(in, m_scheduleRefs);
}

void ComplexScheduleTag::write(OutStream &out) const
{
    Tag::write(out);
    writeIntVector(out, m_scheduleRefs);
}

void ComplexScheduleTag::removeScheduleRef(qint32 ref)
{
    std::erase(m_scheduleRefs, ref);
}

bool ComplexScheduleTag::containsScheduleRef(qint32 ref) const
{
    return std::find(m_scheduleRefs.begin(), m_scheduleRefs.end(), ref) != m_scheduleRefs.end();
}

// ---- TaggableObject ----

void TaggableObject::read(InStream &in)
{
    m_tags = in.readBitVector();
}

void TaggableObject::write(OutStream &out) const
{
    out.writeBitVector(m_tags);
}

bool TaggableObject::hasTag(qint32 id) const
{
    // The cast would turn -1 into index 4294967295, so noTag is ruled out before the bits are
    // consulted.
    return id != noTag && BitVector::test(m_tags, quint32(id));
}

void TaggableObject::setTag(qint32 id, bool on)
{
    if (id != noTag && on) {
        BitVector::set(m_tags, quint32(id), true);
        return;
    }
    // Switching noTag on also ends up here. It is treated as a clear far past the end of the set,
    // so the set doesn't grow.
    BitVector::reset(m_tags, quint32(id));
}

void TaggableObject::toggleTag(qint32 id)
{
    if (id != noTag)
        BitVector::flip(m_tags, quint32(id), true);
}

} // namespace Forvane
