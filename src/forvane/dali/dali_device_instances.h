#pragma once

#include "record_kit/record_base.h"

#include <QtGlobal>

#include <compare>
#include <map>
#include <utility>

namespace Forvane {

// The stored values of one device on a DALI line.
struct DaliDeviceInstance : StoredValue<TypeCode::DaliDeviceInstance>
{
    // Only the low 24 bits of instanceBits mean anything.
    static constexpr quint32 bitsMask = 0xFFFFFF;

    quint8 instanceByte1 = 255;
    bool instanceFlag = true;
    quint8 instanceByte2 = 255;
    qint32 instanceInt = 0;
    quint8 instanceByte3 = 4;
    quint32 instanceBits = 0;

    // instanceByte2 is the high byte of a 16-bit value; read back it lies in
    // the middle of the range that byte stands for.
    void setByte2FromWord(quint16 value) { instanceByte2 = quint8(value >> 8); }
    quint16 getByte2AsWord() const { return quint16(instanceByte2 * 256 + 128); }
    std::pair<quint8, quint32> getByte1AndBits() const { return {instanceByte1, instanceBits & bitsMask}; }

    void read(InStream &in);
    void write(OutStream &out) const;

    // Field by field in the order above.
    friend std::strong_ordering operator<=>(const DaliDeviceInstance &, const DaliDeviceInstance &) = default;
    friend bool operator==(const DaliDeviceInstance &, const DaliDeviceInstance &) = default;
};

// The device instances of one DALI line, by device key. The line's owner
// speaks of a device by a 16-bit identifier whose high byte is the key.
class DaliDeviceInstanceMap : public StoredValue<TypeCode::DaliDeviceInstanceMap>
{
public:
    using InstanceMap = std::map<quint8, DaliDeviceInstance>;

    static constexpr quint8 keyOf(quint16 deviceId) { return quint8(deviceId >> 8); }

    bool getLineFlag() const { return m_lineFlag & 0x01; }
    void setLineFlag(bool flag) { m_lineFlag = flag ? 1 : 0; }
    quint8 getLineSetting() const { return m_lineSetting; }
    // A new setting starts the line afresh, also when the value is the same.
    void setLineSetting(quint8 setting);

    const InstanceMap &getInstances() const { return m_instances; }
    // The stored instance, or a default one when the key has none.
    DaliDeviceInstance getInstance(quint16 deviceId) const;

    // Each inserts a default instance for a key that has none, then sets the
    // one field.
    void setInstanceByte1(quint16 deviceId, quint8 value);
    void setInstanceFlag(quint16 deviceId, bool value);
    void setInstanceByte2(quint16 deviceId, quint16 value);
    void setInstanceInt(quint16 deviceId, qint32 value);
    void setInstanceByte3(quint16 deviceId, quint8 value);
    void setInstanceBits(quint16 deviceId, quint32 value);

    void read(InStream &in);
    void write(OutStream &out) const;

    // Setting, flag, the number of instances, then the instances pairwise in
    // key order, each key before its instance.
    friend std::strong_ordering operator<=>(const DaliDeviceInstanceMap &a, const DaliDeviceInstanceMap &b);
    friend bool operator==(const DaliDeviceInstanceMap &, const DaliDeviceInstanceMap &) = default;

private:
    DaliDeviceInstance &instanceFor(quint16 deviceId) { return m_instances[keyOf(deviceId)]; }

    // Bit 0 is the flag; the byte is kept as stored.
    quint8 m_lineFlag = 0;
    quint8 m_lineSetting = 0;
    InstanceMap m_instances;
};

} // namespace Forvane
