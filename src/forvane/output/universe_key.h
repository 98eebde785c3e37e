#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QtGlobal>

#include <compare>

class QDataStream;

namespace Rdm {

// The universe or output on which a controller found an RDM device: a DMX
// output of the controller, an Art-Net universe, or an output of a remote
// device behind it.
class UniverseKey
{
public:
    enum Kind : quint16 {
        DmxOutput = 1,
        ArtNetUniverse = 4,
        RemoteDeviceOutput = 128,
        NoKind = 65535,
    };

    constexpr UniverseKey() = default;
    constexpr UniverseKey(quint16 kind, quint32 payload) : m_kind(kind), m_payload(payload) {}

    // A remote device's output: its 16-bit device type, its number and the
    // output index from 0 packed into the payload.
    static constexpr UniverseKey remoteDeviceOutput(quint16 deviceType, quint8 number, quint8 output)
    {
        return UniverseKey(RemoteDeviceOutput, quint32(deviceType) | quint32(number) << 16 | quint32(output) << 24);
    }

    constexpr quint16 getKind() const { return m_kind; }
    constexpr quint32 getPayload() const { return m_payload; }
    constexpr quint16 remoteDeviceType() const { return quint16(m_payload); }
    constexpr quint8 remoteDeviceNumber() const { return quint8(m_payload >> 16); }
    constexpr quint8 remoteDeviceOutputIndex() const { return quint8(m_payload >> 24); }

    constexpr bool isValid() const
    {
        return m_kind == DmxOutput || m_kind == ArtNetUniverse || m_kind == RemoteDeviceOutput;
    }
    // The payload of a DMX output or Art-Net universe, the output index of a
    // remote device output, else 0.
    constexpr quint32 getValue() const
    {
        if (m_kind == DmxOutput || m_kind == ArtNetUniverse)
            return m_payload;
        return m_kind == RemoteDeviceOutput ? remoteDeviceOutputIndex() : 0;
    }
    constexpr void reset() { *this = UniverseKey(); }

    // "DMX output 1", "Art-Net universe 3", "ZUV 20 number 2, output 5" or
    // "unknown universe"; never longer than 35 characters. A remote output
    // names the DMX output count of its device type from the installed
    // device model tables (0 before they are installed).
    QByteArray toString() const;

    friend constexpr bool operator==(UniverseKey, UniverseKey) = default;
    friend constexpr std::strong_ordering operator<=>(UniverseKey a, UniverseKey b)
    {
        if (a.m_kind != b.m_kind)
            return a.m_kind <=> b.m_kind;
        return a.m_payload <=> b.m_payload;
    }

private:
    quint16 m_kind = NoKind;
    quint32 m_payload = 0;
};

// The 16-bit kind, then the 32-bit payload (for keys inside QVariants).
QDataStream &operator<<(QDataStream &out, const UniverseKey &key);
QDataStream &operator>>(QDataStream &in, UniverseKey &key);

} // namespace Rdm

Q_DECLARE_METATYPE(Rdm::UniverseKey)
