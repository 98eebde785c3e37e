#pragma once

#include "record_kit/record_base.h"
#include "talvik_core/archive/object_base.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <compare>
#include <set>
#include <tuple>

class InStream;
class OutStream;

namespace Forvane {

// One patch entry of a universe: what is sent where. Ordered by target,
// index, position and span; records equal in all four are one.
struct PatchRecord : StoredValue<TypeCode::PatchRecord>
{
    quint32 targetId = Archive::noObjectId;
    quint32 position = 256;
    quint16 index = 0;
    quint16 span = 1;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const PatchRecord &, const PatchRecord &) = default;
    friend std::strong_ordering operator<=>(const PatchRecord &a, const PatchRecord &b)
    {
        return std::tie(a.targetId, a.index, a.position, a.span) <=> std::tie(b.targetId, b.index, b.position, b.span);
    }
};

// The patch entry of the older HDY form. The set orders it by target
// (unsigned), index and position only: two entries that differ in their span
// alone are one element, and the set keeps the first inserted.
struct HdyPatchRecord : StoredValue<TypeCode::HdyPatchRecord>
{
    qint32 targetId = -1;
    // Stored in 32 bits.
    quint64 position = 256;
    quint16 index = 0;
    quint16 span = 1;

    void read(InStream &in);
    void write(OutStream &out) const;

    // All four fields: a universe's copy keeps the span it was given.
    friend bool operator==(const HdyPatchRecord &, const HdyPatchRecord &) = default;

    struct SetOrder
    {
        bool operator()(const HdyPatchRecord &a, const HdyPatchRecord &b) const
        {
            return std::make_tuple(quint32(a.targetId), a.index, a.position) <
                   std::make_tuple(quint32(b.targetId), b.index, b.position);
        }
    };
};

// One output of a project: a block of channels that a controller sends on a
// port, a network universe, a KiNET supply's port, a DALI line or a remote
// device's output, with the patch of what goes out on it.
class Universe : public StoredRecord<Universe, TypeCode::Universe>
{
public:
    static constexpr quint32 arrayId = 30;
    static constexpr int channelValueCount = 512;

    // The address kinds: one bit each.
    enum Kind : quint16 {
        Dmx = 1,
        Kestrand = 2,
        ArtNet = 4,
        Kinet = 8,
        Sacn = 16,
        Dvi = 32,
        FeqDmx = 64,
        ZuvDmx = 128,
        ZuvSdi = 256,
        Dali = 512,
        Zephra = 1024,
        NoKind = 65535,
    };

    // Where a universe goes: a kind and one or two numbers, whose meaning
    // depends on the kind (an output or universe number, the id of a power
    // supply, remote device or DALI interface, a port index).
    class Address : public StoredValue<TypeCode::UniverseValue>
    {
    public:
        Address() = default;
        Address(quint16 kind, quint32 number, quint16 index = 0) : m_kind(kind), m_number(number), m_index(index) {}

        void read(InStream &in);
        void write(OutStream &out) const;

        quint16 getKind() const { return m_kind; }
        quint32 getNumber() const { return m_number; }
        // For kinds 64, 128 and 256, else 0.
        quint32 getRemoteDeviceId() const;
        // For kinds 8, 128 and 256, else 0.
        quint16 getIndex() const;
        // The number the address has within its kind; the DALI line's number
        // for kind 512 (0 when the line is missing).
        quint16 getUniverseNumber() const;
        int channelCount() const;

        static bool hasIndex(quint16 kind) { return kind == Kinet || kind == ZuvDmx || kind == ZuvSdi; }

        friend bool operator==(const Address &, const Address &) = default;

    private:
        friend class Universe;

        quint16 m_kind = NoKind;
        quint32 m_number = 0;
        quint16 m_index = 0;
    };

    using PatchRecords = std::set<PatchRecord>;
    using HdyPatchRecords = std::set<HdyPatchRecord, HdyPatchRecord::SetOrder>;

    Universe() = default;
    Universe(quint32 controllerId, const Address &address);

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    quint32 getControllerId() const { return m_controllerId; }
    void setControllerId(quint32 id) { m_controllerId = id; }
    const Address &getAddress() const { return m_address; }
    quint16 getKind() const { return m_address.m_kind; }

    // The number shown for the universe: from 1 for the kinds counted from
    // 0, the DALI line's number for kind 512. A power supply, remote device
    // or DALI line that is missing from the current database gives 0.
    quint16 getDisplayNumber() const;
    // The inverse for the kinds counted from 0 (n - 1, in 16 bits and sign
    // extended, so 0 gives all ones); the number itself for the others.
    void setDisplayNumber(quint16 n);
    void setNumber(quint32 number) { m_address.m_number = number; }
    // Only between kinds 128 and 256.
    void setRemoteKind(quint16 kind);
    // The key the hardware knows the universe by (see the .cpp); 0 when
    // the referenced object is missing from the current database.
    quint32 getHardwareKey() const;

    // sACN: the network mode; Art-Net keeps it in the priority byte.
    quint8 getNetworkMode() const;
    void setNetworkMode(quint8 mode);
    quint8 getPriority() const { return m_priority; }
    // sACN only.
    void setPriority(quint8 priority);
    const std::array<quint8, channelValueCount> &getChannelValues() const { return m_channelValues; }
    // sACN only.
    void setChannelValues(const std::array<quint8, channelValueCount> &values);
    void setChannelValue(int position, quint8 value);

    const std::set<quint32> &getMemberIds() const { return m_memberIds; }
    std::set<quint32> &memberIds() { return m_memberIds; }
    bool containsMember(quint32 id) const { return m_memberIds.count(id) != 0; }

    const PatchRecords &getPatchRecords() const { return m_patchRecords; }
    void addPatchRecord(const PatchRecord &record) { m_patchRecords.insert(record); }
    void removePatchRecord(const PatchRecord &record) { m_patchRecords.erase(record); }
    const HdyPatchRecords &getHdyPatchRecords() const { return m_hdyPatchRecords; }
    void addHdyPatchRecord(const HdyPatchRecord &record) { m_hdyPatchRecords.insert(record); }
    void removeHdyPatchRecord(const HdyPatchRecord &record) { m_hdyPatchRecords.erase(record); }

    friend bool operator==(const Universe &, const Universe &) = default;

private:
    void readSacnValues(InStream &in);

    quint32 m_controllerId = Archive::noObjectId;
    Address m_address;
    quint8 m_priority = 0;
    std::array<quint8, channelValueCount> m_channelValues = filledValues();
    quint8 m_networkMode = 3;
    std::set<quint32> m_memberIds;
    PatchRecords m_patchRecords;
    HdyPatchRecords m_hdyPatchRecords;

    static std::array<quint8, channelValueCount> filledValues()
    {
        std::array<quint8, channelValueCount> values;
        values.fill(255);
        return values;
    }
};

// The display name of an address kind ("DMX", "Art-Net", ...); empty for a
// value that is not a kind.
QString universeKindName(quint16 kind);

// An Art-Net port address as net/sub-net/universe with the address itself:
// 0x1234 gives "18/3/4 (4660)".
QString formatArtNetPortAddress(quint16 portAddress);

} // namespace Forvane
