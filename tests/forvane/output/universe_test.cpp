/*
 * Checks Universe, whose address kind decides what its number and index mean, which settings it
 * accepts and which fields it stores. The first tests cover round trips, setters, record sets and
 * numbers by kind. A fixture with a default database then checks the keys and numbers that come
 * from referenced records. The last part writes bodies as older versions did, through
 * oldUniverseBody, and reads them with readOldUniverse to pin the version at which each field
 * appears.
 */
#include "../project/record_test_support.h"

#include "forvane/dali/dali_interface.h"
#include "forvane/output/power_supply.h"
#include "forvane/output/universe.h"
#include "forvane/project/remote_device.h"
#include "record_kit/record_stream.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using namespace RecordTest;
using Address = Universe::Address;

class UniverseRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(UniverseRoundTrip, EveryAddressKindWithItsSets)
{
    expectRoundTrip(GetParam(), Universe());
    // Kind 77 is not one of the named kinds; it must still be stored and read back unchanged.
    const Address addresses[] = {
        {Universe::Dmx, 3},       {Universe::Kestrand, 63},   {Universe::ArtNet, 0x7FFF},
        {Universe::Kinet, 9, 4},  {Universe::Sacn, 63999},    {Universe::Dvi, 1},
        {Universe::FeqDmx, 1000}, {Universe::ZuvDmx, 12, 19}, {Universe::ZuvSdi, 0xFFFFFFFFu, 2},
        {Universe::Dali, 70000},  {Universe::Zephra, 15},     {77, 5},
    };
    for (const Address &address : addresses) {
        SCOPED_TRACE(address.getKind());
        Universe universe(4, address);
        // Tried first without any members or records, so that empty sets are covered for each kind
        // too.
        expectRoundTrip(GetParam(), universe);
        universe.memberIds() = {1, 0xFFFFFFFEu};
        universe.addPatchRecord({{}, 7, 300, 2, 3});
        // Differs from the record above in position alone, 1 against 300, which is enough for both
        // to be kept.
        universe.addPatchRecord({{}, 7, 1, 2, 3});
        universe.addHdyPatchRecord({{}, -1, 0xFFFFFFFFull, 1, 9});
        universe.addHdyPatchRecord({{}, 5, 12, 0, 1});
        // The same calls are made for all kinds. A kind that does not use a setting ignores its
        // setter, so the expected copy differs by kind.
        universe.setNetworkMode(2);
        universe.setPriority(150);
        universe.setChannelValue(0, 0);
        universe.setChannelValue(511, 17);
        const auto copy = expectRoundTrip(GetParam(), universe);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->getPatchRecords().size(), 2u);
        EXPECT_EQ(copy->getHdyPatchRecords().size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, UniverseRoundTrip, ::testing::Values(Form::Binary, Form::Text), formName);

TEST(UniverseTest, NewUniversesByKind)
{
    const Universe sacn(1, {Universe::Sacn, 0});
    // A new sACN universe starts with priority 100, mode 3 and all 512 channel values at 255; a
    // new Art-Net one has 0 for both settings.
    EXPECT_EQ(sacn.getPriority(), 100);
    EXPECT_EQ(sacn.getNetworkMode(), 3);
    EXPECT_TRUE(
        std::all_of(sacn.getChannelValues().begin(), sacn.getChannelValues().end(), [](quint8 v) { return v == 255; }));
    const Universe artNet(1, {Universe::ArtNet, 0});
    EXPECT_EQ(artNet.getPriority(), 0);
    EXPECT_EQ(artNet.getNetworkMode(), 0);
    const Universe empty;
    EXPECT_EQ(empty.getKind(), Universe::NoKind);
    EXPECT_EQ(empty.getControllerId(), Archive::noObjectId);
}

TEST(UniverseTest, KindSpecificSettersTouchOnlyTheirKind)
{
    Universe artNet(1, {Universe::ArtNet, 0});
    artNet.setNetworkMode(1);
    // Ignored for Art-Net: the priority read below is 1, the mode just set, and not 9.
    artNet.setPriority(9);
    artNet.setChannelValue(3, 0);
    EXPECT_EQ(artNet.getNetworkMode(), 1);
    EXPECT_EQ(artNet.getPriority(), 1) << "Art-Net keeps the network mode in the priority byte";
    EXPECT_EQ(artNet.getChannelValues()[3], 255);

    Universe dmx(1, {Universe::Dmx, 0});
    dmx.setNetworkMode(2);
    EXPECT_EQ(dmx.getNetworkMode(), 0);

    Universe sacn(1, {Universe::Sacn, 0});
    // Channels run from 0 to 511. The calls with -1 and 512 must change nothing, so after the
    // third call 511 values are still 255.
    sacn.setChannelValue(-1, 0);
    sacn.setChannelValue(512, 0);
    sacn.setChannelValue(511, 4);
    EXPECT_EQ(std::count(sacn.getChannelValues().begin(), sacn.getChannelValues().end(), 255), 511);
    sacn.setNetworkMode(1);
    EXPECT_EQ(sacn.getNetworkMode(), 1);
    // Unlike Art-Net, sACN keeps mode and priority apart, so setting the mode leaves the priority
    // at its default.
    EXPECT_EQ(sacn.getPriority(), 100);
}

TEST(UniverseTest, PatchSetsOrderAndCollapse)
{
    Universe universe(1, {Universe::Dmx, 0});
    universe.addHdyPatchRecord({{}, 3, 10, 0, 5});
    // The span is not part of what identifies such a record: this one equals the one above and is
    // not inserted.
    universe.addHdyPatchRecord({{}, 3, 10, 0, 6});
    ASSERT_EQ(universe.getHdyPatchRecords().size(), 1u);
    EXPECT_EQ(universe.getHdyPatchRecords().begin()->span, 5) << "the first inserted stays";
    // The target orders as unsigned: -1 comes last.
    universe.addHdyPatchRecord({{}, -1, 0, 0, 1});
    EXPECT_EQ(universe.getHdyPatchRecords().rbegin()->targetId, -1);
    // Removal compares in the same way, so a span of 99 still removes the record stored with 5,
    // and the one with target -1 remains.
    universe.removeHdyPatchRecord({{}, 3, 10, 0, 99});
    EXPECT_EQ(universe.getHdyPatchRecords().size(), 1u);

    // Plain records order by target, index, position, span; all four make one.
    universe.addPatchRecord({{}, 2, 50, 1, 1});
    universe.addPatchRecord({{}, 2, 40, 2, 1});
    universe.addPatchRecord({{}, 2, 50, 1, 2});
    // Equal to the line above in all four values, so it adds nothing; the span alone made that one
    // differ from the first.
    universe.addPatchRecord({{}, 2, 50, 1, 2});
    std::vector<quint32> positions;
    for (const PatchRecord &record : universe.getPatchRecords())
        positions.push_back(record.position);
    // The index is compared before the position, so 40 with index 2 comes after both 50s with
    // index 1.
    EXPECT_EQ(positions, (std::vector<quint32>{50, 50, 40}));
    universe.removePatchRecord({{}, 2, 50, 1, 2});
    EXPECT_EQ(universe.getPatchRecords().size(), 2u);
}

TEST(UniverseTest, DisplayNumbersByKind)
{
    struct Case
    {
        Address address;
        quint16 shown;
        quint16 setTo;
        quint32 numberAfter;
        quint16 indexAfter;
    };
    // Dmx, Kestrand and Sacn show the number plus 1, and setting stores n - 1: 7 gives 6, and 0
    // wraps to 0xFFFFFFFF. Kinet and both Zuv kinds do the same with the index, leaving the record
    // id alone, so 0 gives index 0xFFFF. The other kinds here use the number as it is, shown in 16
    // bits: 0x12345 appears as 0x2345.
    const Case cases[] = {
        {{Universe::Dmx, 0}, 1, 1, 0, 0},
        {{Universe::Kestrand, 4}, 5, 0, 0xFFFFFFFFu, 0},
        {{Universe::Sacn, 9}, 10, 7, 6, 0},
        {{Universe::ArtNet, 0x123}, 0x123, 1, 1, 0},
        {{Universe::Dvi, 1}, 1, 0, 0, 0},
        {{Universe::Kinet, 5, 3}, 4, 2, 5, 1},
        {{Universe::ZuvDmx, 5, 0}, 1, 0, 5, 0xFFFF},
        {{Universe::ZuvSdi, 5, 7}, 8, 8, 5, 7},
        {{Universe::FeqDmx, 0x12345}, 0x2345, 9, 9, 0},
        {{Universe::Zephra, 15}, 15, 3, 3, 0},
        // A value of n - 1 above 32767 is sign extended from 16 bits.
        {{Universe::Dmx, 0}, 1, 40000, 0xFFFF9C3Fu, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.address.getKind() << " set " << c.setTo);
        Universe universe(1, c.address);
        EXPECT_EQ(universe.getDisplayNumber(), c.shown);
        universe.setDisplayNumber(c.setTo);
        EXPECT_EQ(universe.getAddress().getNumber(), c.numberAfter);
        EXPECT_EQ(universe.getAddress().getIndex(), c.indexAfter);
    }
}

TEST(UniverseTest, AddressNumbersAndChannelsByKind)
{
    struct Case
    {
        Address address;
        quint16 universeNumber;
        quint32 remoteDeviceId;
        quint16 index;
        int channels;
    };
    // The universe number is the low 16 bits of the number, or the index for the kinds that
    // address an output of a record. Kinet's 8 names a power supply, so it is not reported as a
    // remote device. Dali takes its number from a stored record, and with none set up here it
    // answers 0.
    const Case cases[] = {
        {{Universe::Dmx, 0x10002}, 2, 0, 0, 512}, {{Universe::ArtNet, 0x7FFF}, 0x7FFF, 0, 0, 512},
        {{Universe::Kinet, 8, 3}, 3, 0, 3, 512},  {{Universe::FeqDmx, 8}, 0, 8, 0, 512},
        {{Universe::ZuvDmx, 8, 2}, 2, 8, 2, 512}, {{Universe::ZuvSdi, 8, 1}, 1, 8, 1, 1536},
        {{Universe::Dali, 8}, 0, 0, 0, 64},       {{Universe::Zephra, 15}, 15, 0, 0, 16},
        {{Universe::NoKind, 15}, 0, 0, 0, 512},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.getKind());
        EXPECT_EQ(c.address.getUniverseNumber(), c.universeNumber);
        EXPECT_EQ(c.address.getRemoteDeviceId(), c.remoteDeviceId);
        EXPECT_EQ(c.address.getIndex(), c.index);
        EXPECT_EQ(c.address.channelCount(), c.channels);
    }
}

TEST(UniverseTest, RemoteKindChangesOnlyBetweenTheRemoteOutputs)
{
    Universe remote(1, {Universe::ZuvDmx, 4, 1});
    remote.setRemoteKind(Universe::ZuvSdi);
    EXPECT_EQ(remote.getKind(), Universe::ZuvSdi);
    // Dmx is not a remote output, so the call is ignored and the kind stays ZuvSdi; the reverse
    // direction, from Dmx, is ignored below as well.
    remote.setRemoteKind(Universe::Dmx);
    EXPECT_EQ(remote.getKind(), Universe::ZuvSdi);
    Universe dmx(1, {Universe::Dmx, 4});
    dmx.setRemoteKind(Universe::ZuvSdi);
    EXPECT_EQ(dmx.getKind(), Universe::Dmx);
}

class UniverseLookUpTest : public ::testing::Test
{
protected:
    static const Archive::ArraySchema *schema()
    {
        // Static, since the caller keeps only a pointer. It has an array for each type of record
        // that the addresses in these tests refer to.
        static const Archive::ArraySchema table[] = {
            {0, Archive::kNeverStored, "misc", 4},
            {DaliInterface::arrayId, 0, "dali_interface", 500},
            {RemoteDevice::arrayId, 0, "remote_device", 1024},
            {KinetPowerSupply::arrayId, 0, "kinet_power_supply", 10500},
            {Archive::kSchemaEnd, 0, QString(), 0},
        };
        return table;
    }

    // Becomes the default database because a Universe looks up its records without being told
    // where they are.
    OrvelloTest::ScopedDatabase database{OrvelloTest::projectDatabaseFormat("universes", currentVersion), schema(),
                                         Archive::kChooseDatabaseId, OrvelloTest::ScopedDatabase::Default::Become};
};

TEST_F(UniverseLookUpTest, KeysAndNumbersOfReferencedRecords)
{
    DaliInterface line;
    // Wider than 16 bits on purpose: the display number is cut to 0x2345, while the hardware key
    // keeps 0x12345.
    line.setNumber(0x12345);
    const quint32 lineId = database.commit(DaliInterface::arrayId, line);
    KinetPowerSupply supply;
    supply.setNumber(6);
    const quint32 supplyId = database.commit(KinetPowerSupply::arrayId, supply);
    const quint32 deviceId = database.commit(RemoteDevice::arrayId, RemoteDevice(RDKey(110, 3)));

    const Universe dali(1, {Universe::Dali, lineId});
    EXPECT_EQ(dali.getDisplayNumber(), 0x2345);
    EXPECT_EQ(dali.getHardwareKey(), 0x12345u);
    EXPECT_EQ(dali.getAddress().getUniverseNumber(), 0x2345);
    // The supply's number goes above the 16-bit index: 6 and 2 give 0x60002.
    EXPECT_EQ(Universe(1, {Universe::Kinet, supplyId, 2}).getHardwareKey(), 0x60002u);
    // Type 110 is 0x6E and the device number is 3, which gives 0x6E03. The Zuv kinds shift that up
    // by 16 bits and add the index, so index 5 gives 0x6E030005.
    EXPECT_EQ(Universe(1, {Universe::FeqDmx, deviceId}).getHardwareKey(), 0x6E03u);
    EXPECT_EQ(Universe(1, {Universe::ZuvDmx, deviceId, 5}).getHardwareKey(), 0x6E030005u);
    EXPECT_EQ(Universe(1, {Universe::ZuvSdi, deviceId, 1}).getHardwareKey(), 0x6E030001u);
    EXPECT_EQ(Universe(1, {Universe::Sacn, 0x12345}).getHardwareKey(), 0x2345u);

    // What is missing answers 0, whether the id names nothing or nothing at all.
    for (const quint32 missing : {quint32(900), Archive::noObjectId}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(Universe(1, {Universe::Dali, missing}).getDisplayNumber(), 0);
        EXPECT_EQ(Universe(1, {Universe::Dali, missing}).getHardwareKey(), 0u);
        EXPECT_EQ(Universe(1, {Universe::Kinet, missing, 2}).getHardwareKey(), 0u);
        EXPECT_EQ(Universe(1, {Universe::FeqDmx, missing}).getHardwareKey(), 0u);
        EXPECT_EQ(Universe(1, {Universe::ZuvSdi, missing, 1}).getHardwareKey(), 0u);
    }
}

// Sets up no database, unlike the fixture above, so the arrays themselves are absent and not
// merely the records.
TEST(UniverseLookUpWithoutArraysTest, MissingArraysAnswerZero)
{
    const Address address(Universe::Dali, 1);
    EXPECT_EQ(Universe(1, address).getHardwareKey(), 0u);
    EXPECT_EQ(Universe(1, {Universe::Kinet, 1, 2}).getHardwareKey(), 0u);
}

// ---- older layouts ----

struct OldUniverse
{
    quint16 version;
    Address address;
    // Written for sACN only, from version 25; other kinds leave it out of the body.
    std::vector<quint8> values;
    // The network mode byte, stored by sACN from 254 and by Art-Net from 251. Before 251 Art-Net
    // stores artNetFlag in its place.
    quint8 storedMode = 2;
    bool artNetFlag = true;
};

// Writes the fields in the order in which the reader expects them, each under the version that
// introduced it. That order is not the order of introduction: the patch records of 362 come before
// the HDY records of 62.
QByteArray oldUniverseBody(const OldUniverse &u)
{
    const quint16 v = u.version;
    return oldObjectBody(Form::Binary, TypeCode::Universe, v, [&](OutStream &out) {
        out.writeUInt32(11);
        out.writeRecord(u.address);
        if (u.address.getKind() == Universe::Sacn) {
            out.writeUInt8(120);
            if (v >= 25)
                out.writeSequence(TypeCode::Array, u.values, [](OutStream &s, quint8 b) { s.writeUInt8(b); });
            if (v >= 254)
                out.writeUInt8(u.storedMode);
        } else if (u.address.getKind() == Universe::ArtNet) {
            if (v >= 251)
                out.writeUInt8(u.storedMode);
            else
                out.writeBool(u.artNetFlag);
        }
        if (v >= 251)
            writeIntSet(out, {8, 9});
        // One record, with target 3, position 4, index 5 and span 6; the tests check only that it
        // was read.
        if (v >= 362)
            out.writeFramed(TypeCode::Set, [&] {
                out.writeUInt32(1);
                out.writeRecord(PatchRecord{{}, 3, 4, 5, 6});
            });
        if (v >= 62)
            out.writeFramed(TypeCode::Set, [&] {
                out.writeUInt32(2);
                // Target, position, index and span. Targets 0 and 5 are chosen because versions
                // before 72 count them from 1, which turns them into -1 and 4.
                out.writeFramed(TypeCode::HdyPatchRecord,
                                [&] { out.writeUInt32(0).writeUInt32(7).writeUInt16(0).writeUInt16(1); });
                out.writeFramed(TypeCode::HdyPatchRecord,
                                [&] { out.writeUInt32(5).writeUInt32(0xFFFFFFFFu).writeUInt16(1).writeUInt16(2); });
            });
        // A word present only in versions 700 to 704. The value is never expected anywhere; it
        // must simply not disturb the reading.
        if (v >= 700 && v <= 704)
            out.writeUInt32(0xDEADBEEF);
    });
}

std::unique_ptr<Universe> readOldUniverse(const OldUniverse &u)
{
    return readObjectBody<Universe>(Form::Binary, oldUniverseBody(u), u.version);
}

TEST(UniverseOldLayoutTest, SacnValuesAndNetworkMode)
{
    const std::vector<quint8> stored(512, 7);
    struct Case
    {
        quint16 version;
        quint8 value;
        quint8 mode;
    };
    // Version 20 holds no channel values. At 25 and 27 they are stored but not taken over, so 255
    // is expected in place of 7; from 28 they count. The stored mode 2 replaces the default 3 from
    // 254.
    for (const Case c : {Case{20, 255, 3}, Case{25, 255, 3}, Case{27, 255, 3}, Case{28, 7, 3}, Case{253, 7, 3},
                         Case{254, 7, 2}, Case{780, 7, 2}}) {
        SCOPED_TRACE(c.version);
        const auto universe = readOldUniverse({c.version, {Universe::Sacn, 0}, stored});
        ASSERT_TRUE(universe);
        EXPECT_EQ(universe->getPriority(), 120);
        std::array<quint8, 512> expected;
        expected.fill(c.value);
        EXPECT_EQ(universe->getChannelValues(), expected);
        EXPECT_EQ(universe->getNetworkMode(), c.mode);
    }
}

TEST(UniverseOldLayoutTest, SacnValueCountsAreFittedTo512)
{
    std::vector<quint8> tooMany(600, 9);
    // Marks the last value that fits, so a shift by one place or a wrong cut would show.
    tooMany[511] = 1;
    auto universe = readOldUniverse({780, {Universe::Sacn, 0}, tooMany});
    ASSERT_TRUE(universe);
    EXPECT_EQ(universe->getChannelValues()[511], 1);
    EXPECT_EQ(universe->getNetworkMode(), 2) << "the values past 512 are read and dropped";

    // Too few values are no error: the first three become 0 and the other 509 keep their default
    // of 255.
    universe = readOldUniverse({780, {Universe::Sacn, 0}, std::vector<quint8>(3, 0)});
    ASSERT_TRUE(universe);
    EXPECT_EQ(std::count(universe->getChannelValues().begin(), universe->getChannelValues().end(), 0), 3);
    // Written back, it holds exactly 512 values.
    const QByteArray written = writeObjectBody(Form::Binary, *universe);
    // The expected body has the three zeros filled up with 255 to 512 values, and so differs from
    // the body that was read.
    EXPECT_EQ(written, oldUniverseBody({780, {Universe::Sacn, 0}, [&] {
                                            std::vector<quint8> full(512, 255);
                                            std::fill_n(full.begin(), 3, 0);
                                            return full;
                                        }()}));
}

TEST(UniverseOldLayoutTest, ArtNetModeAndTheSets)
{
    struct Case
    {
        quint16 version;
        quint8 mode;
        std::set<quint32> members;
        size_t patchRecords;
        size_t hdyRecords;
    };
    // The versions bracket each change: HDY records arrive at 62, members and the mode byte at
    // 251, patch records at 362. Before 251 the flag true reads as mode 1. The extra word of 700
    // to 704 leaves the results as they are at 699 and 705.
    const Case cases[] = {
        {61, 1, {}, 0, 0},      {62, 1, {}, 0, 2},      {71, 1, {}, 0, 2},      {72, 1, {}, 0, 2},
        {250, 1, {}, 0, 2},     {251, 2, {8, 9}, 0, 2}, {361, 2, {8, 9}, 0, 2}, {362, 2, {8, 9}, 1, 2},
        {699, 2, {8, 9}, 1, 2}, {700, 2, {8, 9}, 1, 2}, {704, 2, {8, 9}, 1, 2}, {705, 2, {8, 9}, 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const auto universe = readOldUniverse({c.version, {Universe::ArtNet, 0x21}, {}, 2, true});
        ASSERT_TRUE(universe);
        EXPECT_EQ(universe->getAddress().getNumber(), 0x21u);
        EXPECT_EQ(universe->getNetworkMode(), c.mode);
        EXPECT_EQ(universe->getMemberIds(), c.members);
        EXPECT_EQ(universe->getPatchRecords().size(), c.patchRecords);
        ASSERT_EQ(universe->getHdyPatchRecords().size(), c.hdyRecords);
        if (c.hdyRecords == 0)
            continue;
        // Stored targets 5 and 0, counted from 1 before 72; -1 orders last.
        std::vector<std::pair<qint32, quint64>> records;
        for (const HdyPatchRecord &record : universe->getHdyPatchRecords())
            records.emplace_back(record.targetId, record.position);
        if (c.version < 72)
            EXPECT_EQ(records, (std::vector<std::pair<qint32, quint64>>{{4, 0xFFFFFFFFull}, {-1, 7}}));
        else
            EXPECT_EQ(records, (std::vector<std::pair<qint32, quint64>>{{0, 7}, {5, 0xFFFFFFFFull}}));
    }
    // The flag false reads as 0. It is checked through the priority, since Art-Net keeps its mode
    // there.
    const auto off = readOldUniverse({250, {Universe::ArtNet, 1}, {}, 0, false});
    ASSERT_TRUE(off);
    EXPECT_EQ(off->getPriority(), 0);
}

TEST(UniverseOldLayoutTest, AddressFormsByKind)
{
    // A 32-bit kind of which the low 16 bits count; a 16-bit number for the
    // plain kinds.
    const QByteArray body = oldObjectBody(Form::Binary, TypeCode::Universe, 780, [](OutStream &out) {
        out.writeUInt32(2);
        out.writeFramed(TypeCode::UniverseValue, [&] { out.writeUInt32(0x10001).writeUInt16(0xBEEF); });
        // A DMX universe stores nothing of its own between the address and the sets, so the three
        // empty sets follow at once.
        writeIntSet(out, {});
        out.writeFramed(TypeCode::Set, [&] { out.writeUInt32(0); });
        out.writeFramed(TypeCode::Set, [&] { out.writeUInt32(0); });
    });
    const auto universe = readObjectBody<Universe>(Form::Binary, body, 780);
    ASSERT_TRUE(universe);
    EXPECT_EQ(universe->getKind(), Universe::Dmx);
    EXPECT_EQ(universe->getAddress().getNumber(), 0xBEEFu);
}

TEST(UniverseNamingTest, KindNamesAndArtNetPortText)
{
    // The kinds are single bits, and only an exact match has a name: 3, which is 1 and 2 together,
    // gives an empty text, as does 65535.
    const std::pair<quint16, const char *> names[] = {
        {1, "DMX"},       {2, "Kestrand"}, {4, "Art-Net"},           {8, "KiNET"},
        {16, "sACN"},     {32, "DVI"},     {64, "FEQ DMX"},          {128, "ZUV DMX"},
        {256, "ZUV SDI"}, {512, "DALI"},   {1024, "Zephra Rurerov"}, {3, ""},
        {65535, ""},
    };
    for (const auto &[kind, name] : names)
        EXPECT_EQ(universeKindName(kind), QString::fromLatin1(name)) << kind;

    // The port address splits into 7, 4 and 4 bits: 0x1234 gives 0x12, which is 18, then 3 and 4.
    // The top bit is left out of the first part, so 0xFFFF shows 127 there, but the number in
    // brackets is the full 16 bits.
    EXPECT_EQ(formatArtNetPortAddress(0x1234), "18/3/4 (4660)");
    EXPECT_EQ(formatArtNetPortAddress(0), "0/0/0 (0)");
    EXPECT_EQ(formatArtNetPortAddress(0xFFFF), "127/15/15 (65535)");
}

} // namespace
