#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

// The identity of the RDM devices that controllers find behind their outputs.
namespace Rdm {

// One RDM device: its manufacturer, its DMX start address (0 = none) and its
// device number.
struct DeviceId
{
    quint16 manufacturer = 0;
    quint16 dmxAddress = 0;
    quint32 device = 0;

    static constexpr DeviceId make(quint16 manufacturer, quint16 dmxAddress, quint32 device)
    {
        return DeviceId{manufacturer, dmxAddress, device};
    }

    // "1234:000abcde", with ":17" added for a DMX address.
    QString toString() const;
    // Finds "mmmm:dddddddd" with an optional ":address" (0 to 512) anywhere
    // in the text; an address the pattern cannot take whole is read as far
    // as it goes ("513" gives 51).
    static std::optional<DeviceId> fromString(const QString &text);

    friend constexpr auto operator<=>(const DeviceId &, const DeviceId &) = default;
    friend constexpr bool operator==(const DeviceId &, const DeviceId &) = default;
};

// The key of one parameter description of a device: the device, the
// parameter number and an optional sub-index. The sub-index is kept packed,
// its value in the low byte and bit 8 set when present, so that a key
// without one orders before every key with one.
struct DescriptionKey
{
    DeviceId device;
    quint32 parameter = 0;
    quint16 packedSubIndex = 0;

    static constexpr DescriptionKey make(DeviceId device, quint32 parameter, std::optional<quint8> subIndex = {})
    {
        return DescriptionKey{device, parameter, quint16(subIndex ? 0x100 | *subIndex : 0)};
    }

    constexpr bool hasSubIndex() const { return packedSubIndex & 0x100; }
    constexpr std::optional<quint8> subIndex() const
    {
        return hasSubIndex() ? std::optional<quint8>(quint8(packedSubIndex)) : std::nullopt;
    }

    friend constexpr auto operator<=>(const DescriptionKey &, const DescriptionKey &) = default;
    friend constexpr bool operator==(const DescriptionKey &, const DescriptionKey &) = default;
};

// What a controller reports of a device it found: the identifier and the
// device-information fields in the order the message carries them.
struct DeviceInfo
{
    DeviceId id;
    quint16 field1 = 0;
    quint8 field2 = 0;
    quint8 field3 = 0;
    quint16 field4 = 0;
    quint16 field5 = 0;
    quint16 field6 = 0;
    quint32 field7 = 0;

    friend bool operator==(const DeviceInfo &, const DeviceInfo &) = default;
};

} // namespace Rdm

Q_DECLARE_METATYPE(Rdm::DeviceId)
Q_DECLARE_METATYPE(Rdm::DescriptionKey)
Q_DECLARE_METATYPE(Rdm::DeviceInfo)
