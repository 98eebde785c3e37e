/*
 * Keeps a fixed table of four slots in memory and in the stream, where a count byte comes before a
 * used flag and a value for each slot. The indexed methods check their index with inRange before
 * touching the array, so a bad index never reaches it.
 */
#include "forvane/audio_buses/audio_buses.h"

#include "record_kit/record_stream.h"
#include "talvik_core/core/debug.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(AudioBuses)

void AudioBuses::write(OutStream &out) const
{
    out.writeUInt8(busCount);
    for (const Slot &slot : m_settings)
        out.writeBool(slot.isUsed).writeUInt8(slot.value);
}

void AudioBuses::read(InStream &in)
{
    // The count byte was always 4; the slots that follow are fixed.
    skipValue<quint8>(in);
    // The loop runs over the array and not over the count in the stream, so the stream must hold
    // all four slots.
    for (Slot &slot : m_settings) {
        slot.isUsed = in.readBool();
        slot.value = in.readUInt8();
    }
}

bool AudioBuses::isUsed(int index) const
{
    return inRange(index) && m_settings[std::size_t(index)].isUsed;
}

quint8 AudioBuses::getValue(int index) const
{
    return inRange(index) ? m_settings[std::size_t(index)].value : 0;
}

// The used flag is neither checked nor changed, so a free bus can hold a value until release or
// reset clears it.
void AudioBuses::setValue(int index, quint8 value)
{
    if (inRange(index))
        m_settings[std::size_t(index)].value = value;
}

void AudioBuses::markUsed(int index)
{
    if (!inRange(index))
        return;
    Slot &slot = m_settings[std::size_t(index)];
    if (slot.isUsed)
        TALVIK_REPORT("Logic error: 'settings[index].isUsed' is TRUE");
    // Only the flag changes; a value set before the bus was taken stays.
    slot.isUsed = true;
}

void AudioBuses::release(int index)
{
    if (!inRange(index))
        return;
    Slot &slot = m_settings[std::size_t(index)];
    if (!slot.isUsed)
        TALVIK_REPORT("Logic error: 'settings[index].isUsed' is FALSE");
    slot = Slot();
}

void AudioBuses::reset()
{
    m_settings.fill(Slot());
}

} // namespace Forvane
