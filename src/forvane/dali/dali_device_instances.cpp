/*
 * Keeps the instance settings of a line's devices in a map, beside a setting and a flag for the
 * line as a whole. Each instance setter changes one field of what instanceFor returns, while
 * getInstance looks the device up under the key from keyOf and hands out a copy. The line setting
 * has to be set before the instances, because setting it empties the map.
 */
#include "forvane/dali/dali_device_instances.h"

#include "talvik_core/archive/stream.h"

namespace Forvane {

ORVELLO_ATTACH_VALUE(DaliDeviceInstance)
ORVELLO_ATTACH_VALUE(DaliDeviceInstanceMap)

void DaliDeviceInstance::read(InStream &in)
{
    // The order and widths here must match write, field by field.
    instanceByte1 = in.readUInt8();
    instanceFlag = in.readBool();
    instanceByte2 = in.readUInt8();
    instanceInt = in.readInt32();
    instanceByte3 = in.readUInt8();
    instanceBits = in.readUInt32();
}

void DaliDeviceInstance::write(OutStream &out) const
{
    out.writeUInt8(instanceByte1)
        .writeBool(instanceFlag)
        .writeUInt8(instanceByte2)
        .writeInt32(instanceInt)
        .writeUInt8(instanceByte3)
        .writeUInt32(instanceBits);
}

// The instances are dropped even when the setting is the one already held; the line flag stays.
void DaliDeviceInstanceMap::setLineSetting(quint8 setting)
{
    m_lineSetting = setting;
    m_instances.clear();
}

// A device without an entry gives a default instance, and the lookup adds nothing to the map.
DaliDeviceInstance DaliDeviceInstanceMap::getInstance(quint16 deviceId) const
{
    const auto instance = m_instances.find(keyOf(deviceId));
    return instance == m_instances.end() ? DaliDeviceInstance() : instance->second;
}

void DaliDeviceInstanceMap::setInstanceByte1(quint16 deviceId, quint8 value)
{
    instanceFor(deviceId).instanceByte1 = value;
}

void DaliDeviceInstanceMap::setInstanceFlag(quint16 deviceId, bool value)
{
    instanceFor(deviceId).instanceFlag = value;
}

void DaliDeviceInstanceMap::setInstanceByte2(quint16 deviceId, quint16 value)
{
    // The value is a 16-bit word but the field is stored as one byte; setByte2FromWord does the
    // conversion.
    instanceFor(deviceId).setByte2FromWord(value);
}

void DaliDeviceInstanceMap::setInstanceInt(quint16 deviceId, qint32 value)
{
    instanceFor(deviceId).instanceInt = value;
}

void DaliDeviceInstanceMap::setInstanceByte3(quint16 deviceId, quint8 value)
{
    instanceFor(deviceId).instanceByte3 = value;
}

void DaliDeviceInstanceMap::setInstanceBits(quint16 deviceId, quint32 value)
{
    instanceFor(deviceId).instanceBits = value;
}

void DaliDeviceInstanceMap::read(InStream &in)
{
    m_lineSetting = in.readUInt8();
    // Emptied first; a key stored twice keeps the instance read last.
    in.readMap(TypeCode::Map, m_instances);
    // Without this test an older stream, which has no flag byte here, would lose a byte of
    // whatever follows. The 0 replaces a flag left from earlier use of the object.
    if (in.since(689))
        m_lineFlag = in.readUInt8();
    else
        m_lineFlag = 0;
}

void DaliDeviceInstanceMap::write(OutStream &out) const
{
    out.writeUInt8(m_lineSetting);
    out.writeMap(TypeCode::Map, m_instances);
    out.writeUInt8(m_lineFlag);
}

std::strong_ordering operator<=>(const DaliDeviceInstanceMap &a, const DaliDeviceInstanceMap &b)
{
    if (const auto order = a.m_lineSetting <=> b.m_lineSetting; order != 0)
        return order;
    if (const auto order = a.m_lineFlag <=> b.m_lineFlag; order != 0)
        return order;
    // Sizes are compared before keys, so a map of two instances orders before one of three
    // whatever their keys. Equal sizes also let the loop below test only ia for the end.
    if (const auto order = a.m_instances.size() <=> b.m_instances.size(); order != 0)
        return order;
    // Both maps walked in key order: a line whose keys have gaps compares
    // like any other.
    for (auto ia = a.m_instances.begin(), ib = b.m_instances.begin(); ia != a.m_instances.end(); ++ia, ++ib) {
        if (const auto order = ia->first <=> ib->first; order != 0)
            return order;
        if (const auto order = ia->second <=> ib->second; order != 0)
            return order;
    }
    return std::strong_ordering::equal;
}

} // namespace Forvane
