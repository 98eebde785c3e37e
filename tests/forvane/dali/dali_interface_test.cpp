/*
 * Checks a DALI line that holds a number, a name, groups by kind and index, device tables by kind,
 * a flag and test schedules. Some tests edit the line through its setters and compare what the
 * getters return, and the round trips write it in both stream forms and read it back. The
 * older-layout tests assemble the bytes of a given version from shared helpers and read them with
 * that version number, so the order of fields in each body is the layout under test. A new line
 * starts with 32 groups of kind 24, which several expected counts include.
 */
#include "forvane/dali/dali_interface.h"

#include "record_kit/legacy_streamed_data.h"
#include "record_kit/stored_types.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

DaliGroup group(const QString &name, std::initializer_list<int> addresses)
{
    // Addresses are bit numbers in the members set, which is stored in eight bytes, so they must
    // lie between 0 and 63.
    DaliGroup g;
    g.setName(name);
    for (int address : addresses)
        g.members.set(std::size_t(address));
    return g;
}

DaliInterface filledInterface()
{
    DaliInterface line;
    line.setNumber(7);
    // setName turns the newline into a space, so the name that is stored and compared is "Line
    // seven".
    line.setName(QStringLiteral("Line\nseven"));
    line.setGroup(24, 3, group(QStringLiteral("Stairs"), {0, 63}));
    line.setGroup(16, 0, group(QStringLiteral("Old"), {5}));
    line.addGroup(25, DaliInterface::anyIndex);
    // The type of kind 2 has to be set before its devices, because setting a type empties that
    // kind's table.
    line.setDeviceMapType({2, 0}, 9);
    line.setDeviceByte1({2, 4}, 1);
    line.setDeviceFlag({2, 4}, false);
    line.setDeviceByte2({2, 4}, 0x1234);
    line.setDeviceInt({2, 4}, -5);
    line.setDeviceByte3({2, 5}, 3);
    line.setDeviceBits({7, 1}, 0xABCDEF);
    line.setInterfaceFlag(true);
    DaliTestSchedule weekly;
    weekly.setWeekly(2, 0x10);
    line.setTestSchedule(1, weekly);
    return line;
}

class DaliInterfaceRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(DaliInterfaceRoundTrip, NewAndFilledLines)
{
    OrvelloTest::expectRoundTrip(GetParam(), DaliInterface());
    OrvelloTest::expectRoundTrip(GetParam(), filledInterface());
    OrvelloTest::expectRoundTrip(GetParam(), group(QStringLiteral("G"), {1, 2, 62}));
}

INSTANTIATE_TEST_SUITE_P(Forms, DaliInterfaceRoundTrip, OrvelloTest::bothStreamForms(),
                         OrvelloTest::streamFormParamName);

TEST(DaliInterfaceTest, CloneIsADeepCopyWithoutId)
{
    DaliInterface line = filledInterface();
    line.setObjectId(12);
    std::unique_ptr<Archive::ObjectBase> copy = line.clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getObjectId(), Archive::noObjectId);
    EXPECT_TRUE(static_cast<DaliInterface &>(*copy) == line);
    EXPECT_EQ(line.getName(), QStringLiteral("Line seven"));
}

TEST(DaliInterfaceTest, NewLineHoldsTheFixedGroupsOnly)
{
    DaliInterface line;
    ASSERT_EQ(line.groupTable().size(), 1u);
    EXPECT_EQ(line.groupCount(24), 32u);
    for (const auto &[index, g] : line.groups(24))
        EXPECT_EQ(g, DaliGroup()) << index;
    // All 32 places of kind 24 are taken from the start, so there is no free index to choose, and
    // 40 is past the capacity.
    EXPECT_FALSE(line.canAddGroup(24, DaliInterface::anyIndex));
    EXPECT_FALSE(line.canAddGroup(24, 40));
    EXPECT_EQ(line.addGroup(24, DaliInterface::anyIndex), -1);
    EXPECT_TRUE(line.groups(16).empty());
    EXPECT_TRUE(line.deviceTables().empty());
}

TEST(DaliInterfaceTest, CapacitiesAndTheIndexThatAddGroupChooses)
{
    EXPECT_EQ(DaliInterface::groupCapacity(16), 16u);
    EXPECT_EQ(DaliInterface::groupCapacity(24), 32u);
    EXPECT_EQ(DaliInterface::groupCapacity(25), 16u);
    EXPECT_EQ(DaliInterface::groupCapacity(7), 0u);

    DaliInterface line;
    // Valid indexes end one below the capacity, so 16 is refused for kind 16. Kind 7 has capacity
    // 0 and gets no group through addGroup.
    EXPECT_FALSE(line.canAddGroup(16, 16));
    EXPECT_FALSE(line.canAddGroup(7, DaliInterface::anyIndex));
    EXPECT_EQ(line.addGroup(7, 0), -1);
    EXPECT_EQ(line.groupTable().count(7), 0u) << "a refused add makes no kind";

    // Indexes 0, 1 and 3 leave a gap at 2. With anyIndex the lowest free index is taken, so the
    // next calls give 2, then 4, then 5 to 15 until the kind is full.
    for (quint32 index : {0u, 1u, 3u})
        EXPECT_EQ(line.addGroup(16, index), qint32(index));
    EXPECT_EQ(line.addGroup(16, 1), -1) << "index in use";
    EXPECT_EQ(line.addGroup(16, DaliInterface::anyIndex), 2);
    EXPECT_EQ(line.addGroup(16, DaliInterface::anyIndex), 4);
    for (int i = 5; i < 16; ++i)
        EXPECT_EQ(line.addGroup(16, DaliInterface::anyIndex), i);
    EXPECT_EQ(line.groupCount(16), 16u);
    EXPECT_EQ(line.addGroup(16, DaliInterface::anyIndex), -1);
    EXPECT_FALSE(line.canAddGroup(16, DaliInterface::anyIndex));

    // An explicit index need not follow on from those in use: 15 is taken first, and anyIndex then
    // still starts at 0.
    EXPECT_EQ(line.addGroup(25, 15), 15);
    EXPECT_EQ(line.addGroup(25, 16), -1);
    EXPECT_EQ(line.addGroup(25, DaliInterface::anyIndex), 0);
}

TEST(DaliInterfaceTest, AddGroupResetsAndTakeGroupRemoves)
{
    DaliInterface line;
    line.setGroup(16, 2, group(QStringLiteral("A\nB"), {1, 2}));
    EXPECT_TRUE(line.hasGroup(16, 2));
    EXPECT_EQ(line.groups(16).at(2).name, QStringLiteral("A B"));
    // The group is returned and removed in one call, so taking the same index again yields a
    // default group.
    const DaliGroup taken = line.takeGroup(16, 2);
    EXPECT_EQ(taken, group(QStringLiteral("A B"), {1, 2}));
    EXPECT_FALSE(line.hasGroup(16, 2));
    EXPECT_EQ(line.takeGroup(16, 2), DaliGroup());
    EXPECT_EQ(line.takeGroup(30, 0), DaliGroup());
    EXPECT_EQ(line.groupTable().count(30), 1u) << "taking from an absent kind creates it empty";
}

TEST(DaliInterfaceTest, GroupKindsStopAt255SoTheirCountFitsItsByte)
{
    DaliInterface line;
    // setGroup accepts kinds that addGroup refuses, such as 7 with its capacity of 0. Kind 24
    // exists already, so kinds 0 to 254 fill the table to 255 and the request for kind 255 is
    // ignored.
    for (int kind = 0; kind < 256; ++kind)
        line.setGroup(quint8(kind), 0, group(QStringLiteral("k"), {}));
    EXPECT_EQ(line.groupTable().size(), 255u);
    // The one kind left out is the last one asked for.
    EXPECT_EQ(line.groupTable().count(255), 0u);
    // A count of 256 would wrap to 0 in its byte; 255 is the largest table that survives the round
    // trip.
    const std::unique_ptr<DaliInterface> copy = OrvelloTest::expectRoundTrip(StreamForm::Binary, line);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->groupTable().size(), 255u);
}

TEST(DaliInterfaceTest, DeviceTables)
{
    DaliInterface line;
    const DaliDeviceAddress absent{3, 9};
    EXPECT_EQ(line.deviceMapType(absent), 0);
    EXPECT_FALSE(line.deviceMapFlag(absent));
    EXPECT_EQ(line.deviceInstance(absent), DaliDeviceInstance());
    const DaliDeviceInstance defaults = line.deviceInstance(absent);
    EXPECT_EQ(defaults.instanceByte1, 255);
    EXPECT_TRUE(defaults.instanceFlag);
    EXPECT_EQ(defaults.instanceByte2, 255);
    EXPECT_EQ(defaults.instanceInt, 0);
    EXPECT_EQ(defaults.instanceByte3, 4);
    EXPECT_EQ(defaults.instanceBits, 0u);

    // The first set on a device creates its instance from the defaults, so the other fields still
    // read as default. Of the word only the high byte, 0x7F, is kept.
    line.setDeviceByte2({3, 9}, 0x7F01);
    EXPECT_EQ(line.deviceInstance({3, 9}).instanceByte2, 0x7F);
    EXPECT_EQ(line.deviceInstance({3, 9}).instanceByte1, 255);
    EXPECT_EQ(line.deviceInstance({3, 8}), DaliDeviceInstance());
    // The type belongs to the kind and not to a device, so setting it through device 0 shows at
    // device 1.
    line.setDeviceMapType({3, 0}, 5);
    EXPECT_EQ(line.deviceMapType({3, 1}), 5);
    EXPECT_TRUE(line.deviceMap({3, 0}).getInstances().empty()) << "a new type empties the table";

    // setDeviceMap takes flag and instances but keeps the kind's type.
    DaliDeviceInstanceMap map;
    map.setLineSetting(77);
    map.setLineFlag(true);
    // The id holds the device in its high byte, so 4 << 8 addresses device 4.
    map.setInstanceInt(quint16(4 << 8), 42);
    line.setDeviceMap({3, 0}, map);
    EXPECT_EQ(line.deviceMapType({3, 0}), 5);
    EXPECT_TRUE(line.deviceMapFlag({3, 0}));
    EXPECT_EQ(line.deviceInstance({3, 4}).instanceInt, 42);

    // A move from an absent kind fails and reports false. A move to an absent kind takes the table
    // along with its type, so kind 3 is gone afterwards.
    EXPECT_FALSE(line.moveDeviceMap({8, 0}, {3, 0}));
    EXPECT_TRUE(line.moveDeviceMap({3, 0}, {6, 0}));
    EXPECT_EQ(line.deviceTables().count(3), 0u);
    EXPECT_EQ(line.deviceMapType({6, 0}), 5);
    line.setDeviceMapType({1, 0}, 2);
    EXPECT_TRUE(line.moveDeviceMap({1, 0}, {6, 0}));
    EXPECT_EQ(line.deviceMapType({1, 0}), 5) << "both existed: swapped";
    EXPECT_EQ(line.deviceMapType({6, 0}), 2);
}

TEST(DaliInterfaceTest, TestSchedulesByWhich)
{
    DaliInterface line;
    DaliTestSchedule daily;
    daily.setDaily(3);
    // Index 2 is ignored, which leaves both schedules at their default. Index 0, used further
    // down, is the schedule that testSchedule(false) returns.
    line.setTestSchedule(2, daily);
    EXPECT_EQ(line.testSchedule(false), DaliTestSchedule());
    EXPECT_EQ(line.testSchedule(true), DaliTestSchedule());
    line.setTestSchedule(0, daily);
    EXPECT_EQ(line.testSchedule(false), daily);
    EXPECT_EQ(line.testSchedule(true), DaliTestSchedule());
}

// ---- older layouts ----

RawBody headerFramed()
{
    // From version 300 the number and name sit behind a UserObjectId tag; bodies for earlier
    // versions write them bare.
    return RawBody().tag(TypeCode::UserObjectId).put(qint32(4)).put(QStringLiteral("L"));
}

void appendGroupMap(RawBody &body, quint32 index, const QString &name, quint64 members)
{
    body.tag(TypeCode::Map).put(quint32(1)).put(index).tag(TypeCode::DaliGroup).put(name).tag(19);
    // The 64 member bits go out as eight bytes, lowest first: 1 << 40 puts a 1 in the sixth byte
    // and zeros in the others.
    for (int k = 0; k < 8; ++k)
        body.put(quint8(members >> (8 * k)));
}

// The flag and the test settings that end every layout.
QByteArray tail(const RawBody &fields)
{
    // The stream writer itself produces the test settings, so only the fields ahead of them are
    // spelled out by hand.
    const QByteArray settings =
        OrvelloTest::writeStreamBody(StreamForm::Binary, [](OutStream &out) { out.write(DaliTestSettings()); });
    return fields.bytes() + RawBody().put(true).bytes() + settings;
}

std::unique_ptr<DaliInterface> readAt(quint16 version, const QByteArray &fields, LegacyStreamedDataPtr legacy = {},
                                      quint32 objectId = 0)
{
    // The read context carries values under numbers: 0 holds the object id and 2 the store for
    // legacy data, which is added only if the caller passes one.
    OrvelloTest::StreamContext context{{0, objectId}};
    if (legacy)
        context.emplace_back(2, QVariant::fromValue(legacy));
    const QByteArray body = RawBody().tag(TypeCode::DaliInterface).bytes() + fields;
    return OrvelloTest::readObjectBody<DaliInterface>(StreamForm::Binary, body, version, context);
}

TEST(DaliInterfaceOldLayouts, HeaderBefore300IsBareNumberThenName)
{
    RawBody fields = RawBody().put(quint32(5)).put(QStringLiteral("Old\nline"));
    // At 299 the legacy device list stands between the header and the groups. It is empty here,
    // but its tag and count must be present or the group map would be read from the wrong place.
    fields.tag(TypeCode::Vector).put(quint32(0));
    appendGroupMap(fields, 1, QStringLiteral("G"), 0x3);
    const auto line = readAt(299, tail(fields));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->getNumber(), 5);
    EXPECT_EQ(line->getName(), QStringLiteral("Old line"));
    EXPECT_EQ(line->groups(16).at(1), group(QStringLiteral("G"), {0, 1}));
}

TEST(DaliInterfaceOldLayouts, LegacyDeviceListGoesToTheLoadsPatches)
{
    struct Case
    {
        quint16 version;
        bool framed;
    };
    // Version 165 stores the list as bare numbers and 166 as tagged pairs. 300 brings the framed
    // header as well, and 363 is the latest version tried with a list.
    for (const Case c : {Case{165, false}, Case{166, true}, Case{300, true}, Case{363, true}}) {
        SCOPED_TRACE(c.version);
        // Before 300 the header is the bare number and name.
        RawBody fields = c.version < 300 ? RawBody().put(quint32(4)).put(QStringLiteral("L")) : headerFramed();
        if (c.framed) {
            fields.tag(TypeCode::Vector).put(quint32(2));
            fields.tag(TypeCode::LegacyStreamedDataValue400).put(quint32(11)).put(quint32(300));
            fields.tag(TypeCode::LegacyStreamedDataValue400).put(quint32(0xFFFFFFFF)).put(quint32(256));
        } else {
            fields.tag(TypeCode::Vector).put(quint32(2)).put(quint32(11)).put(quint32(12));
        }
        appendGroupMap(fields, 0, QString(), 0);
        auto legacy = std::make_shared<LegacyStreamedData>();
        // 42 is passed as the line's object id, and the patches are filed under it.
        const auto line = readAt(c.version, tail(fields), legacy, 42);
        ASSERT_TRUE(line);
        ASSERT_EQ(legacy->daliPatches.count(42), 1u);
        // A bare list has no second value, so 1 is filled in: 11 becomes {11, 1}.
        const std::vector<LegacyStreamedData::Value400> expected =
            c.framed ? std::vector<LegacyStreamedData::Value400>{{11, 300}, {0xFFFFFFFF, 256}}
                     : std::vector<LegacyStreamedData::Value400>{{11, 1}, {12, 1}};
        EXPECT_EQ(legacy->daliPatches.at(42), expected);
        EXPECT_EQ(line->groupCount(16), 1u);

        // Without a load's store the list is read and dropped.
        EXPECT_TRUE(readAt(c.version, tail(fields)));
    }
}

TEST(DaliInterfaceOldLayouts, BeforeGroupTablesOneKind16MapAndNoDevices)
{
    RawBody fields = headerFramed();
    // The body for 610 has neither a device list nor a count of kinds, and its single map belongs
    // to kind 16. Bit 40 stands for address 40.
    appendGroupMap(fields, 3, QStringLiteral("Hall"), 1ull << 40);
    const auto line = readAt(610, tail(fields));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->groupTable().size(), 2u);
    EXPECT_EQ(line->groups(16).at(3), group(QStringLiteral("Hall"), {40}));
    EXPECT_EQ(line->groupCount(24), 32u) << "kind 24 stays from the constructor";
    EXPECT_TRUE(line->deviceTables().empty());
    EXPECT_TRUE(line->getInterfaceFlag());
}

TEST(DaliInterfaceOldLayouts, From611TheGroupTableAndDeviceMaps)
{
    RawBody fields = headerFramed();
    // The number of kinds comes first, then each kind byte followed by its own map of groups.
    fields.put(quint8(2)).put(quint8(24));
    appendGroupMap(fields, 1, QStringLiteral("Only"), 0);
    fields.put(quint8(25));
    appendGroupMap(fields, 0, QStringLiteral("X"), 0);
    // One device table of kind 6: type 3 and device 2; before 689 a table
    // stored no flag.
    const QByteArray deviceBytes = RawBody()
                                       .tag(TypeCode::Map)
                                       .put(quint32(1))
                                       .put(quint8(6))
                                       .tag(TypeCode::DaliDeviceInstanceMap)
                                       .put(quint8(3))
                                       .tag(TypeCode::Map)
                                       .put(quint32(1))
                                       .put(quint8(2))
                                       .tag(TypeCode::DaliDeviceInstance)
                                       .put(quint8(255))
                                       .put(true)
                                       .put(quint8(255))
                                       .put(qint32(8))
                                       .put(quint8(4))
                                       .put(quint32(0))
                                       .bytes();
    const QByteArray settings =
        OrvelloTest::writeStreamBody(StreamForm::Binary, [](OutStream &out) { out.write(DaliTestSettings()); });
    // The device maps stand between the groups and the flag, and the test settings come last.
    const auto line = readAt(611, fields.bytes() + deviceBytes + RawBody().put(false).bytes() + settings);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->groupCount(24), 1u) << "a kind the file holds replaces the constructor's groups";
    EXPECT_EQ(line->groups(24).at(1).name, QStringLiteral("Only"));
    EXPECT_EQ(line->groupCount(25), 1u);
    EXPECT_EQ(line->deviceMapType({6, 0}), 3);
    EXPECT_EQ(line->deviceInstance({6, 2}).instanceInt, 8);
}

TEST(DaliInterfaceTest, WrittenLayoutOfANewLine)
{
    const QByteArray body = OrvelloTest::writeObjectBody(StreamForm::Binary, DaliInterface());
    // A new line has number 0 and an empty name, and its 32 default groups of kind 24 are written
    // out in full.
    RawBody expected = RawBody().tag(TypeCode::DaliInterface).tag(TypeCode::UserObjectId).put(qint32(0)).put(QString());
    expected.put(quint8(1)).put(quint8(24)).tag(TypeCode::Map).put(quint32(32));
    for (quint32 i = 0; i < 32; ++i) {
        expected.put(i).tag(TypeCode::DaliGroup).put(QString()).tag(19);
        for (int k = 0; k < 8; ++k)
            expected.put(quint8(0));
    }
    expected.tag(TypeCode::Map).put(quint32(0)).put(false);
    const QByteArray settings =
        OrvelloTest::writeStreamBody(StreamForm::Binary, [](OutStream &out) { out.write(DaliTestSettings()); });
    EXPECT_EQ(body, expected.bytes() + settings);
}

TEST(DaliInterfaceOldLayouts, A256thKindFromAFileIsDropped)
{
    // 255 kinds other than 24, beside the constructor's kind 24.
    RawBody fields = headerFramed();
    fields.put(quint8(255));
    // Kinds are written in rising order, so with the constructor's kind 24 the table is full after
    // 254 and kind 255 is the one dropped. Its bytes must still be read, or the device maps and
    // flag behind it would be misread.
    for (int kind = 0; kind < 256; ++kind) {
        if (kind == 24)
            continue;
        fields.put(quint8(kind));
        appendGroupMap(fields, 0, QStringLiteral("k"), 0);
    }
    const QByteArray deviceMaps = RawBody().tag(TypeCode::Map).put(quint32(0)).bytes();
    const QByteArray settings =
        OrvelloTest::writeStreamBody(StreamForm::Binary, [](OutStream &out) { out.write(DaliTestSettings()); });
    const auto line = readAt(780, fields.bytes() + deviceMaps + RawBody().put(false).bytes() + settings);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->groupTable().size(), 255u);
    EXPECT_EQ(line->groupTable().count(255), 0u);
    // The limited table fits the one-byte count again, so it can be written and read back.
    EXPECT_TRUE(OrvelloTest::expectRoundTrip(StreamForm::Binary, *line));
}

} // namespace
