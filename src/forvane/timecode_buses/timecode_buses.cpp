/*
 * Keeps the state of the timecode buses in a vector of slots and moves it to and from a record
 * stream. Every access by index checks the range first and then goes straight into the vector,
 * which relies on there being at least twelve slots. The constructor and the end of read both
 * ensure that size.
 */
#include "forvane/timecode_buses/timecode_buses.h"

#include "record_kit/record_stream.h"
#include "talvik_core/core/debug.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(TimecodeBuses)
ORVELLO_ATTACH_VALUE(TimecodeBuses::Slot)

namespace {
constexpr quint32 vectorKind = 6;
} // namespace

void TimecodeBuses::Slot::read(InStream &in)
{
    isUsed = in.readBool();
    valueA = in.readUInt16();
    valueB = in.readUInt16();
}

void TimecodeBuses::Slot::write(OutStream &out) const
{
    out.writeBool(isUsed).writeUInt16(valueA).writeUInt16(valueB);
}

void TimecodeBuses::write(OutStream &out) const
{
    out.beginRecord(vectorKind).writeUInt32(quint32(m_settings.size()));
    for (const Slot &entry : m_settings)
        out.writeRecord(entry);
    out.endRecord(vectorKind);
}

// A file with eight slots ends up with twelve, the last four free with both values 0, not the 5
// that reset gives. A file with fourteen keeps all fourteen.
void TimecodeBuses::read(InStream &in)
{
    in.readFramed(vectorKind, [&] {
        m_settings.clear();
        const quint32 count = in.readCount();
        m_settings.reserve(count);
        for (quint32 i = 0; i < count; ++i)
            in.readRecord(m_settings.emplace_back());
    });
    // Every operation addresses twelve buses, whatever an older file held.
    if (m_settings.size() < busCount)
        m_settings.resize(busCount);
}

bool TimecodeBuses::isUsed(int index) const
{
    // The range test must come first: it answers true for a bad index before slot can reach
    // outside the vector.
    return !inRange(index) || slot(index).isUsed;
}

quint16 TimecodeBuses::getValueA(int index) const
{
    return inRange(index) ? slot(index).valueA : 0;
}

quint16 TimecodeBuses::getValueB(int index) const
{
    return inRange(index) ? slot(index).valueB : 0;
}

void TimecodeBuses::setValueA(int index, quint16 value)
{
    if (inRange(index))
        slot(index).valueA = value;
}

void TimecodeBuses::setValueB(int index, quint16 value)
{
    if (inRange(index))
        slot(index).valueB = value;
}

void TimecodeBuses::markUsed(int index)
{
    if (!inRange(index))
        return;
    if (slot(index).isUsed)
        TALVIK_REPORT("Logic error: 'settings[index].isUsed' is TRUE");
    slot(index).isUsed = true;
}

void TimecodeBuses::release(int index)
{
    if (!inRange(index))
        return;
    if (!slot(index).isUsed)
        TALVIK_REPORT("Logic error: 'settings[index].isUsed' is FALSE");
    slot(index).isUsed = false;
}

void TimecodeBuses::reset()
{
    // Stops at busCount, so extra slots read from a file keep their contents through a reset.
    for (int i = 0; i < busCount; ++i)
        slot(i) = Slot(false, 5, 5);
}

} // namespace Forvane
