/*
 * Checks the storage and the setters of TolvPassThroughBus and KinetPowerSupply. Round trips cover
 * the current format in both forms, while bodies written by hand for chosen versions show which
 * fields each older layout held and what the reader puts in place of those it lacked. The power
 * supply tests also follow a word of the oldest layout into the legacy data of the load context,
 * or into nothing when no context is given.
 */
#include "../project/record_test_support.h"

#include "forvane/output/pass_through_bus.h"
#include "forvane/output/power_supply.h"
#include "record_kit/record_stream.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using namespace RecordTest;

class BusAndSupplyRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(BusAndSupplyRoundTrip, DefaultsAndEveryFieldSet)
{
    expectRoundTrip(GetParam(), TolvPassThroughBus());
    TolvPassThroughBus bus;
    bus.setNumber(12);
    bus.setName(QStringLiteral("Stage\nleft"));
    bus.setProtocol(TolvPassThroughBus::Sacn);
    bus.setUniverse(TolvPassThroughBus::noUniverse);
    bus.setSetting(0xBEEF);
    bus.addUniverseId(7);
    // Ids are signed, so -1 must survive as an ordinary entry, and the order 7, -1, 3 must come
    // back unsorted.
    bus.addUniverseId(-1);
    bus.addUniverseId(3);
    expectRoundTrip(GetParam(), bus);

    const KinetPowerSupply fresh;
    EXPECT_EQ(fresh.getNetworkAddress(), 167772160u);
    expectRoundTrip(GetParam(), fresh);
    KinetPowerSupply supply;
    supply.setDetails({QStringLiteral("PDS-480"), 0xFFFFFFF0u, 200, true});
    supply.setNetworkAddress(0xC0A80102u);
    supply.setNumber(5);
    supply.setName(QStringLiteral("Rack"));
    supply.setDescription(QStringLiteral("two\nlines"));
    // The setter turns the line break into a space, so what is written afterwards is already one
    // line.
    EXPECT_EQ(supply.getDescription(), "two lines");
    expectRoundTrip(GetParam(), supply);
}

INSTANTIATE_TEST_SUITE_P(Forms, BusAndSupplyRoundTrip, ::testing::Values(Form::Binary, Form::Text), formName);

TEST(TolvPassThroughBusTest, UniverseIdsStayUniqueThroughTheOperations)
{
    TolvPassThroughBus bus;
    bus.addUniverseId(4);
    bus.addUniverseId(9);
    // The second 4 is ignored and the first keeps its place, giving {4, 9} and not {9, 4}.
    bus.addUniverseId(4);
    EXPECT_EQ(bus.getUniverseIds(), (std::vector<qint32>{4, 9}));
    EXPECT_TRUE(bus.containsUniverseId(9));
    EXPECT_FALSE(bus.containsUniverseId(5));
    // Removing an id that is not in the list changes nothing.
    bus.removeUniverseId(5);
    EXPECT_EQ(bus.getUniverseIds().size(), 2u);
}

TEST(TolvPassThroughBusTest, RemovingAnIdStoredTwiceRemovesBothAndKeepsTheOrder)
{
    // addUniverseId refuses duplicates, so a list holding 5 twice is made here by reading one; the
    // reader keeps it as stored.
    const auto bus = OrvelloTest::readOldObject<TolvPassThroughBus>(Form::Binary, currentVersion, [](OutStream &out) {
        out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(1).writeString("b"); });
        out.writeUInt8(1).writeUInt16(2).writeUInt16(3);
        writeIntVector(out, {5, 8, 5, 2});
    });
    ASSERT_TRUE(bus);
    EXPECT_EQ(bus->getUniverseIds(), (std::vector<qint32>{5, 8, 5, 2}));
    // Both 5s must go, not just the first found: {5, 8, 5, 2} becomes {8, 2}.
    bus->removeUniverseId(5);
    EXPECT_EQ(bus->getUniverseIds(), (std::vector<qint32>{8, 2}));
}

struct OldBusCase
{
    quint16 version;
    qint32 number;
    quint16 setting;
    std::vector<qint32> ids;
};

TEST(TolvPassThroughBusTest, OlderLayouts)
{
    // Each pair of versions brackets a change: the setting arrives at 697, the number at 700 with
    // the framed header, the ids at 705. Before its version a field reads as 0 or empty.
    const OldBusCase cases[] = {
        {690, 0, 0, {}},       {696, 0, 0, {}},       {697, 0, 0x0102, {}},         {699, 0, 0x0102, {}},
        {700, 31, 0x0102, {}}, {704, 31, 0x0102, {}}, {705, 31, 0x0102, {6, 6, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        const auto bus = OrvelloTest::readOldObject<TolvPassThroughBus>(Form::Binary, c.version, [&](OutStream &out) {
            if (c.version >= 700)
                out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(31).writeString("Bus\nA"); });
            else
                out.writeString(QStringLiteral("Bus\nA"));
            out.writeUInt8(TolvPassThroughBus::ArtNet).writeUInt16(0x7FFF);
            if (c.version >= 697)
                out.writeUInt16(0x0102);
            if (c.version >= 705)
                writeIntVector(out, {6, 6, 1});
        });
        ASSERT_TRUE(bus);
        EXPECT_EQ(bus->getNumber(), c.number);
        // The older bare name is made one line; the framed header is kept as stored.
        EXPECT_EQ(bus->getName(), c.version >= 700 ? QStringLiteral("Bus\nA") : QStringLiteral("Bus A"));
        EXPECT_EQ(bus->getProtocol(), TolvPassThroughBus::ArtNet);
        EXPECT_EQ(bus->getUniverse(), 0x7FFF);
        EXPECT_EQ(bus->getSetting(), c.setting);
        EXPECT_EQ(bus->getUniverseIds(), c.ids);
    }
}

TEST(KinetPowerSupplyTest, OlderLayouts)
{
    // Versions 99 and 100 bracket the arrival of the details, 299 and 300 that of the framed
    // header.
    struct Case
    {
        quint16 version;
        bool hasDetails;
        bool framedHeader;
    };
    for (const Case c :
         {Case{99, false, false}, Case{100, true, false}, Case{299, true, false}, Case{300, true, true}}) {
        SCOPED_TRACE(c.version);
        LoadContext context;
        // The legacy map is keyed by this id, which is why the old word is later looked for under
        // 33.
        context.objectId = 33;
        context.arrayId = KinetPowerSupply::arrayId;
        context.legacy = std::make_shared<LegacyStreamedData>();
        const auto supply = OrvelloTest::readOldObject<KinetPowerSupply>(
            Form::Binary, c.version,
            [&](OutStream &out) {
                if (c.hasDetails)
                    out.writeString("PDS").writeUInt32(9).writeUInt8(8).writeBool(true);
                else
                    out.writeUInt32(0xCAFEF00Du);
                // The address follows either form of the first part, so reading it correctly also
                // shows that the right number of bytes was consumed before it.
                out.writeUInt32(0x0A000005u);
                if (c.framedHeader)
                    out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(14).writeString("Rack"); });
                else
                    out.writeUInt32(14).writeString(QStringLiteral("Rack\n2"));
                out.writeString(QStringLiteral("desc"));
            },
            context.values());
        ASSERT_TRUE(supply);
        if (c.hasDetails) {
            EXPECT_EQ(supply->getDetails(), (KinetPowerSupply::Details{QStringLiteral("PDS"), 9, 8, true}));
            EXPECT_TRUE(context.legacy->powerSupplyValues.empty());
        } else {
            // The old word is not turned into details. They keep their defaults, and the word is
            // handed on through the context's legacy data.
            EXPECT_EQ(supply->getDetails(), KinetPowerSupply::Details());
            EXPECT_EQ(context.legacy->powerSupplyValues, (std::map<quint32, quint32>{{33, 0xCAFEF00Du}}));
        }
        EXPECT_EQ(supply->getNetworkAddress(), 0x0A000005u);
        EXPECT_EQ(supply->getNumber(), 14);
        // Only the unframed name of the older layout has its line break made a space: "Rack\n2"
        // reads as "Rack 2".
        EXPECT_EQ(supply->getName(), c.framedHeader ? QStringLiteral("Rack") : QStringLiteral("Rack 2"));
        EXPECT_EQ(supply->getDescription(), "desc");
    }
}

TEST(KinetPowerSupplyTest, OldWordWithoutALoadIsDropped)
{
    const auto supply = OrvelloTest::readOldObject<KinetPowerSupply>(Form::Binary, 99, [](OutStream &out) {
        // The stored 1 is the old word, 2 the address and 3 the number. With no legacy data to
        // receive it, the 1 is read past, and the address must still be 2.
        out.writeUInt32(1).writeUInt32(2).writeUInt32(3).writeString("n").writeString("d");
    });
    ASSERT_TRUE(supply);
    EXPECT_EQ(supply->getNetworkAddress(), 2u);
}

} // namespace
