/*
 * Holds one DALI line in memory and converts it from and to the show file: groups by kind and
 * index, device tables by kind, a flag and the emergency test settings. Adding, setting and taking
 * groups go through groupsFor, which finds or creates a kind and keeps the table within the 255
 * kinds its one-byte count can express. The device methods pick a table by the address's kind and
 * pass the device number on in the high byte of a 16-bit identifier. Reading branches on the
 * file's format, while writing has a single layout. Const lookups answer absent kinds with
 * defaults and create nothing.
 */
#include "forvane/dali/dali_interface.h"

#include "forvane/record_header.h"
#include "record_kit/legacy_streamed_data.h"
#include "record_kit/record_stream.h"
#include "talvik_core/archive/numbered_name.h"
#include "talvik_core/archive/stream.h"
#include "talvik_core/core/debug.h"

#include <utility>

namespace Forvane {

ORVELLO_ATTACH_VALUE(DaliGroup)
ORVELLO_ATTACH_RECORD(DaliInterface)

namespace {

// The last format whose lines listed the patch of their addresses.
constexpr quint16 lastLegacyDeviceListVersion = 363;
// From 166 on each address's patch was a framed pair of words.
constexpr quint16 firstFramedDeviceListVersion = 166;
// Before 611 a line had one group map, of kind 16, and no device tables.
constexpr quint16 firstGroupTableVersion = 611;

} // namespace

void DaliGroup::setName(const QString &text)
{
    name = toSingleLine(text);
}

void DaliGroup::read(InStream &in)
{
    in.read(name);
    in.read(members);
}

void DaliGroup::write(OutStream &out) const
{
    out.write(name);
    out.write(members);
}

// A new line owns kind 24 from the start, with empty groups at 0 to 31. canAddGroup refuses that
// kind, so addGroup could not supply them later.
DaliInterface::DaliInterface()
{
    GroupMap &fixed = m_groups[fixedGroupKind];
    for (quint32 index = 0; index < groupCapacity(fixedGroupKind); ++index)
        fixed[index] = DaliGroup();
}

// Collects the patch list in a local vector and hands it to the load's legacy data under the
// line's object id; the line itself stores nothing. Files from 166 on bring framed pairs, older
// ones plain ids, which get 1 as their second word.
void DaliInterface::readLegacyDevices(InStream &in)
{
    std::vector<LegacyStreamedData::Value400> patches;
    if (in.since(firstFramedDeviceListVersion)) {
        in.readFramed(TypeCode::Vector, [&] {
            const quint32 count = in.readCount(8);
            for (quint32 i = 0; i < count; ++i) {
                LegacyStreamedData::Value400 patch{0xFFFFFFFFu, 256};
                in.readFramed(TypeCode::LegacyStreamedDataValue400, [&] { readLegacyValue400(patch, in); });
                patches.push_back(patch);
            }
        });
    } else {
        std::vector<qint32> ids;
        readIntVector(in, ids);
        for (qint32 id : ids)
            patches.push_back({quint32(id), 1});
    }
    handToLegacyData(
        in, [&](LegacyStreamedData &data, quint32 objectId) { data.daliPatches[objectId] = std::move(patches); });
}

void DaliInterface::read(InStream &in)
{
    RecordHeader::read(in, m_header, RecordHeader::NumberFirst);
    if (in.until(lastLegacyDeviceListVersion))
        readLegacyDevices(in);
    if (in.since(firstGroupTableVersion)) {
        const quint8 kinds = in.readUInt8();
        for (quint8 i = 0; i < kinds; ++i) {
            const quint8 kind = in.readUInt8();
            // With the constructor's kind 24 a file could bring a 256th kind,
            // whose count no longer fits its byte: that kind is dropped.
            GroupMap dropped;
            GroupMap *groups = groupsFor(kind);
            // A refused kind is still read, into a map that is thrown away, because more kinds or
            // the device tables follow in the stream.
            in.read(groups ? *groups : dropped);
        }
        in.read(m_devices);
    } else {
        in.read(m_groups[legacyGroupKind]);
    }
    in.read(m_interfaceFlag);
    in.read(m_testSettings);
}

void DaliInterface::write(OutStream &out) const
{
    RecordHeader::write(out, m_header);
    // groupsFor never lets the table grow past 255 kinds.
    out.writeUInt8(quint8(m_groups.size()));
    for (const auto &[kind, groups] : m_groups) {
        out.writeUInt8(kind);
        out.write(groups);
    }
    out.write(m_devices);
    out.write(m_interfaceFlag);
    out.write(m_testSettings);
}

quint32 DaliInterface::groupCapacity(quint8 kind)
{
    switch (kind) {
    case legacyGroupKind:
    case extraGroupKind: return 16;
    case fixedGroupKind: return 32;
    default: return 0;
    }
}

bool DaliInterface::canAddGroup(quint8 kind, quint32 index) const
{
    if (kind == fixedGroupKind)
        return false;
    const quint32 capacity = groupCapacity(kind);
    // A full kind refuses anyIndex too, and a kind without capacity ends here, since its count is
    // never below 0.
    if (groupCount(kind) >= capacity)
        return false;
    if (index == anyIndex)
        return true;
    return index < capacity && !hasGroup(kind, index);
}

qint32 DaliInterface::addGroup(quint8 kind, quint32 index)
{
    if (!canAddGroup(kind, index))
        return -1;
    if (index == anyIndex) {
        const quint32 capacity = groupCapacity(kind);
        index = 0;
        // Keys come in ascending order, so the first one that differs from the counter marks a
        // gap: keys 0, 1 and 3 give 2, an unbroken 0 to 4 gives 5. canAddGroup found fewer groups
        // than the capacity, so the result stays below it.
        for (const auto &entry : groups(kind)) {
            if (entry.first != index || index >= capacity)
                break;
            ++index;
        }
    }
    GroupMap *groups = groupsFor(kind);
    if (!groups)
        return -1;
    (*groups)[index] = DaliGroup();
    return qint32(index);
}

quint32 DaliInterface::groupCount(quint8 kind) const
{
    const auto it = m_groups.find(kind);
    return it == m_groups.end() ? 0 : quint32(it->second.size());
}

bool DaliInterface::hasGroup(quint8 kind, quint32 index) const
{
    const auto it = m_groups.find(kind);
    return it != m_groups.end() && it->second.count(index) != 0;
}

// Inserts a missing group or replaces a present one without asking canAddGroup, so it also works
// on kind 24 and isn't bound by the capacity. The name goes through setName to stay one line,
// which assigning the whole group would bypass.
void DaliInterface::setGroup(quint8 kind, quint32 index, const DaliGroup &group)
{
    if (GroupMap *groups = groupsFor(kind)) {
        DaliGroup &stored = (*groups)[index];
        stored.setName(group.name);
        stored.members = group.members;
    }
}

DaliGroup DaliInterface::takeGroup(quint8 kind, quint32 index)
{
    GroupMap *groups = groupsFor(kind);
    if (!groups)
        return {};
    const auto it = groups->find(index);
    if (it == groups->end())
        return {};
    DaliGroup taken = std::move(it->second);
    groups->erase(it);
    return taken;
}

const DaliInterface::GroupMap &DaliInterface::groups(quint8 kind) const
{
    static const GroupMap none;
    const auto it = m_groups.find(kind);
    return it == m_groups.end() ? none : it->second;
}

DaliInterface::GroupMap *DaliInterface::groupsFor(quint8 kind)
{
    const auto it = m_groups.find(kind);
    if (it != m_groups.end())
        return &it->second;
    // Tested after the search, so existing kinds stay reachable when the table is full.
    if (m_groups.size() >= 255) {
        TALVIK_REPORT("Logic error: 'a DALI line holds at most 255 group kinds' is FALSE");
        return nullptr;
    }
    return &m_groups[kind];
}

bool DaliInterface::deviceMapFlag(const DaliDeviceAddress &address) const
{
    const auto it = m_devices.find(address.kind);
    return it != m_devices.end() && it->second.getLineFlag();
}

const DaliDeviceInstanceMap &DaliInterface::deviceMap(const DaliDeviceAddress &address) const
{
    static const DaliDeviceInstanceMap none;
    const auto it = m_devices.find(address.kind);
    return it == m_devices.end() ? none : it->second;
}

// Replaces the target's instances through its setters and leaves its own type in place. A missing
// target is created with type 0.
void DaliInterface::setDeviceMap(const DaliDeviceAddress &address, const DaliDeviceInstanceMap &map)
{
    DaliDeviceInstanceMap &target = m_devices[address.kind];
    // A new type empties the instances, so set it before copying them.
    target.setLineSetting(target.getLineSetting());
    target.setLineFlag(map.getLineFlag());
    for (const auto &[key, instance] : map.getInstances()) {
        // Rebuilds an identifier that the setters can take apart: key 3 becomes 0x0300, from which
        // keyOf gives 3 again.
        const quint16 deviceId = quint16(key << 8);
        target.setInstanceByte1(deviceId, instance.instanceByte1);
        target.setInstanceFlag(deviceId, instance.instanceFlag);
        // The setter keeps the high byte, so the stored byte is shifted up first: 200 goes in as
        // 51200 and is kept as 200.
        target.setInstanceByte2(deviceId, quint16(instance.instanceByte2 << 8));
        target.setInstanceInt(deviceId, instance.instanceInt);
        target.setInstanceByte3(deviceId, instance.instanceByte3);
        target.setInstanceBits(deviceId, instance.instanceBits);
    }
}

bool DaliInterface::moveDeviceMap(const DaliDeviceAddress &from, const DaliDeviceAddress &to)
{
    const auto source = m_devices.find(from.kind);
    if (source == m_devices.end())
        return false;
    const auto target = m_devices.find(to.kind);
    if (target == m_devices.end()) {
        // Moved out before the erase destroys it, then inserted under the new kind with its type,
        // flag and instances together.
        DaliDeviceInstanceMap moved = std::move(source->second);
        m_devices.erase(source);
        m_devices[to.kind] = std::move(moved);
    } else {
        std::swap(source->second, target->second);
    }
    return true;
}

void DaliInterface::setDeviceMapType(const DaliDeviceAddress &address, quint8 type)
{
    m_devices[address.kind].setLineSetting(type);
}

quint8 DaliInterface::deviceMapType(const DaliDeviceAddress &address) const
{
    const auto it = m_devices.find(address.kind);
    return it == m_devices.end() ? 0 : it->second.getLineSetting();
}

DaliDeviceInstance DaliInterface::deviceInstance(const DaliDeviceAddress &address) const
{
    // Two fallbacks work in a row: deviceMap gives an empty table for an absent kind, and
    // getInstance a default instance for an absent device. Neither inserts anything.
    return deviceMap(address).getInstance(deviceIdOf(address));
}

// operator[] makes the table of an absent kind, with type 0 and the flag off, and the table's
// setter does the same for the device. Device 5 is passed as 0x0500. The setters below work alike.
void DaliInterface::setDeviceByte1(const DaliDeviceAddress &address, quint8 value)
{
    m_devices[address.kind].setInstanceByte1(deviceIdOf(address), value);
}

void DaliInterface::setDeviceFlag(const DaliDeviceAddress &address, bool value)
{
    m_devices[address.kind].setInstanceFlag(deviceIdOf(address), value);
}

void DaliInterface::setDeviceByte2(const DaliDeviceAddress &address, quint16 value)
{
    // The low byte is lost: 0x8123 is kept as 0x81 and reads back through getByte2AsWord as
    // 0x8180.
    m_devices[address.kind].setInstanceByte2(deviceIdOf(address), value);
}

void DaliInterface::setDeviceInt(const DaliDeviceAddress &address, qint32 value)
{
    m_devices[address.kind].setInstanceInt(deviceIdOf(address), value);
}

void DaliInterface::setDeviceByte3(const DaliDeviceAddress &address, quint8 value)
{
    m_devices[address.kind].setInstanceByte3(deviceIdOf(address), value);
}

void DaliInterface::setDeviceBits(const DaliDeviceAddress &address, quint32 value)
{
    m_devices[address.kind].setInstanceBits(deviceIdOf(address), value);
}

} // namespace Forvane
