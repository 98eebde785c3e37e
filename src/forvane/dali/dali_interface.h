#pragma once

#include "forvane/dali/dali_device_instances.h"
#include "forvane/dali/dali_test_schedule.h"
#include "record_kit/numbered_name_header.h"
#include "record_kit/record_base.h"

#include <QString>
#include <QtGlobal>

#include <bitset>
#include <map>

namespace Forvane {

// A named group of DALI short addresses 0 to 63.
struct DaliGroup : StoredValue<TypeCode::DaliGroup>
{
    QString name;
    // Bit n is short address n.
    std::bitset<64> members;

    // Stores the name as one line.
    void setName(const QString &text);

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const DaliGroup &, const DaliGroup &) = default;
};

// Which device of a line: the kind selects the device table, the device
// index the instance inside it.
struct DaliDeviceAddress
{
    quint8 kind = 0;
    quint8 device = 0;
};

// One DALI line of an imported show: its groups of short addresses (under a
// group kind), its device tables (under a device kind), a flag and the
// line's own emergency test settings. Array 12 of the imported database.
class DaliInterface : public StoredRecord<DaliInterface, TypeCode::DaliInterface>, public NumberedNameHeader
{
public:
    using GroupMap = std::map<quint32, DaliGroup>;
    using GroupTable = std::map<quint8, GroupMap>;
    using DeviceTables = std::map<quint8, DaliDeviceInstanceMap>;

    static constexpr quint32 arrayId = 12;
    static constexpr quint32 anyIndex = 0xFFFFFFFFu;

    // Group kind 16 is the only kind of files before format 611; kind 24
    // holds fixed groups 0 to 31 that a new line starts with.
    static constexpr quint8 legacyGroupKind = 16;
    static constexpr quint8 fixedGroupKind = 24;
    static constexpr quint8 extraGroupKind = 25;

    // Kind 24 with indices 0 to 31, each an empty group.
    DaliInterface();

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // How many groups a kind may hold: 16 for kinds 16 and 25, 32 for kind
    // 24, none for the others.
    static quint32 groupCapacity(quint8 kind);

    // Kind 24 is fixed: no group is ever added to it. Index anyIndex asks
    // for the first free one.
    bool canAddGroup(quint8 kind, quint32 index) const;
    // The index used, or -1 when canAddGroup refuses. With anyIndex the
    // lowest index not yet used.
    qint32 addGroup(quint8 kind, quint32 index);
    quint32 groupCount(quint8 kind) const;
    bool hasGroup(quint8 kind, quint32 index) const;
    void setGroup(quint8 kind, quint32 index, const DaliGroup &group);
    // A copy of the group, removed from the line; an empty group when there
    // is none.
    DaliGroup takeGroup(quint8 kind, quint32 index);
    // The kind's groups; an empty map when the kind is absent.
    const GroupMap &groups(quint8 kind) const;
    const GroupTable &groupTable() const { return m_groups; }

    // The duration test's schedule when second is true, else the function
    // test's.
    const DaliTestSchedule &testSchedule(bool second) const { return m_testSettings.testSchedule(second); }
    // 0 the function test, 1 the duration test; other values change nothing.
    void setTestSchedule(qint32 which, const DaliTestSchedule &schedule)
    {
        m_testSettings.setTestSchedule(which, schedule);
    }
    const DaliTestSettings &testSettings() const { return m_testSettings; }
    void setTestSettings(const DaliTestSettings &settings) { m_testSettings = settings; }

    bool getInterfaceFlag() const { return m_interfaceFlag; }
    void setInterfaceFlag(bool flag) { m_interfaceFlag = flag; }

    // ---- device tables, by the kind of the address ----

    bool deviceMapFlag(const DaliDeviceAddress &address) const;
    // The kind's table; an empty one when the kind is absent.
    const DaliDeviceInstanceMap &deviceMap(const DaliDeviceAddress &address) const;
    // Takes the flag and the instances of map; the kind keeps its type.
    void setDeviceMap(const DaliDeviceAddress &address, const DaliDeviceInstanceMap &map);
    // False when from's kind has no table. Otherwise the table moves to to's
    // kind, or the two tables change places when both exist.
    bool moveDeviceMap(const DaliDeviceAddress &from, const DaliDeviceAddress &to);
    // A new type empties the kind's instances.
    void setDeviceMapType(const DaliDeviceAddress &address, quint8 type);
    quint8 deviceMapType(const DaliDeviceAddress &address) const;
    // The device's instance; the defaults when kind or device is absent.
    DaliDeviceInstance deviceInstance(const DaliDeviceAddress &address) const;
    const DeviceTables &deviceTables() const { return m_devices; }

    // Each creates the kind and the device when missing, then sets one value
    // (the third keeps the high byte of its argument).
    void setDeviceByte1(const DaliDeviceAddress &address, quint8 value);
    void setDeviceFlag(const DaliDeviceAddress &address, bool value);
    void setDeviceByte2(const DaliDeviceAddress &address, quint16 value);
    void setDeviceInt(const DaliDeviceAddress &address, qint32 value);
    void setDeviceByte3(const DaliDeviceAddress &address, quint8 value);
    void setDeviceBits(const DaliDeviceAddress &address, quint32 value);

    friend bool operator==(const DaliInterface &, const DaliInterface &) = default;

private:
    // The stored kind count is one byte: a 256th kind is refused (reported)
    // and null returned.
    GroupMap *groupsFor(quint8 kind);
    static quint16 deviceIdOf(const DaliDeviceAddress &address) { return quint16(address.device << 8); }
    // Up to format 363 a line listed the patch of its addresses; the repair
    // of old projects takes that list from the load's legacy data.
    static void readLegacyDevices(InStream &in);

    GroupTable m_groups;
    DeviceTables m_devices;
    bool m_interfaceFlag = false;
    DaliTestSettings m_testSettings;
};

} // namespace Forvane
