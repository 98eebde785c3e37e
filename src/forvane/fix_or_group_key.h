#pragma once

#include "record_kit/record_base.h"

#include <QMetaType>
#include <QtGlobal>

namespace Forvane {

// The 64-bit key by which groups name their members, timeline elements their
// rows and looks their targets. Byte 0 (the least significant) is the kind;
// bytes 1 and 2 hold a 16-bit object number, byte 1 the high half; the
// higher bytes carry kind-specific data or zero. Keys order as the plain
// unsigned number, so a set of keys sorts by kind first and then by the
// number's high byte.
//
// Stored framed by its code as one uint64.
struct FixOrGroupKey : StoredValue<TypeCode::FixOrGroupKey>
{
    enum Kind : quint8 {
        None = 0,
        Fixture = 1,
        // The element's number in bytes 3 and 4.
        FixtureElement = 2,
        Group = 3,
        PixelMatrix = 4,
        // A fixture with its DALI colour kind in byte 3 (older files kept a
        // 16-bit value in bytes 3 and 4).
        DaliFixture = 7,
        Controller = 10,
        // The content target index in byte 3.
        ContentTarget = 13,
        ControllerAudioOutput = 19,
        Space = 22,
    };
    // The number of the audio output of the simulation, under kind 19.
    static constexpr quint16 simulationAudioOutput = 40;

    quint64 value = 0;

    constexpr FixOrGroupKey() = default;
    explicit constexpr FixOrGroupKey(quint64 stored) : value(stored) {}
    // A key of the kind and number, every other byte zero.
    static constexpr FixOrGroupKey make(quint8 kind, quint16 number)
    {
        FixOrGroupKey key;
        key.setByte(0, kind);
        key.setNumber(number);
        return key;
    }

    // Byte index 0 to 7, counted from the least significant byte.
    constexpr quint8 byte(int index) const { return quint8(value >> (8 * index)); }
    constexpr void setByte(int index, quint8 byteValue)
    {
        const int shift = 8 * index;
        value = (value & ~(quint64(0xFF) << shift)) | (quint64(byteValue) << shift);
    }

    constexpr quint8 kind() const { return byte(0); }
    constexpr bool isNull() const { return value == 0; }

    // Bytes 1 and 2, big-endian.
    constexpr quint16 number() const { return quint16((quint16(byte(1)) << 8) | byte(2)); }
    constexpr void setNumber(quint16 number)
    {
        setByte(1, quint8(number >> 8));
        setByte(2, quint8(number));
    }
    // Bytes 3 and 4, big-endian: a second number (the element of kind 2).
    constexpr quint16 secondNumber() const { return quint16((quint16(byte(3)) << 8) | byte(4)); }
    constexpr void setSecondNumber(quint16 number)
    {
        setByte(3, quint8(number >> 8));
        setByte(4, quint8(number));
    }
    // Bytes 3 to 5, big-endian: a 24-bit index (a pixture's place).
    constexpr quint32 index24() const { return (quint32(byte(3)) << 16) | (quint32(byte(4)) << 8) | quint32(byte(5)); }
    constexpr void setIndex24(quint32 index)
    {
        setByte(3, quint8(index >> 16));
        setByte(4, quint8(index >> 8));
        setByte(5, quint8(index));
    }

    void read(InStream &in);
    void write(OutStream &out) const;

    friend constexpr bool operator==(const FixOrGroupKey &, const FixOrGroupKey &) = default;
    friend constexpr std::strong_ordering operator<=>(const FixOrGroupKey &, const FixOrGroupKey &) = default;
};

} // namespace Forvane

Q_DECLARE_METATYPE(Forvane::FixOrGroupKey)
