/*
 * Pass-through buses that old files kept inside their controllers must become records of their
 * own, linked to the universes on the controller's ports. The step tests put such buses into the
 * legacy data by controller id and bus number, run repairPassThroughBuses, then read the
 * controller's set of bus ids and the bus records. New ids start at 0 and follow controller order,
 * then bus number, which is how the tests know where to find a bus. The final test writes old
 * controller records into a file and loads it, so reading the old fields and linking the buses are
 * tested together.
 */
#include "repair_load_support.h"
#include "repair_test_support.h"

#include "forvane/output/controller.h"
#include "forvane/output/pass_through_bus.h"
#include "forvane/output/universe.h"
#include "orvello_test/legacy_controller_records.h"
#include "orvello_test/scoped_database.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using namespace ProjectRepair;
using Forvane::Controller;
using Forvane::Universe;
using RepairTest::RepairDatabase;

namespace {

// The members are in the order the brace lists below use: {12, 1, Universe::ArtNet, 0} is universe
// 12 of controller 1 on port 0.
struct StoredUniverse
{
    quint32 id;
    quint32 controllerId;
    quint16 kind;
    quint32 port;
};

void commitUniverse(RepairDatabase &database, const StoredUniverse &stored)
{
    database.commit(Universe(stored.controllerId, Universe::Address(stored.kind, stored.port)), stored.id);
}

// The ids are set without committing buses for them, which gives a controller stale ids.
void commitController(RepairDatabase &database, quint32 id, quint8 kind, std::vector<quint32> busIds = {})
{
    Controller controller;
    controller.setKind(kind);
    for (const quint32 busId : busIds)
        controller.addPassThroughBusId(busId);
    database.commit(controller, id);
}

// The number 999 matches no key used in the tests, so a bus that ends with number 1, 2 or 3 got it
// from its key in the legacy map, not from this value.
std::shared_ptr<TolvPassThroughBus> busValue(quint8 protocol, quint16 universe)
{
    auto bus = std::make_shared<TolvPassThroughBus>();
    bus->setNumber(999);
    bus->setProtocol(protocol);
    bus->setUniverse(universe);
    bus->setSetting(44);
    return bus;
}

std::vector<quint32> busIdsOf(const RepairDatabase &database, quint32 controllerId)
{
    std::vector<quint32> ids;
    // Set bits come out in ascending order, so the list shows which ids the controller holds, not
    // the order they were added in.
    for (const std::size_t id : BitVector::setBits(database.get<Controller>(controllerId)->getPassThroughBusIds()))
        ids.push_back(quint32(id));
    return ids;
}

// Controller 1 of the kind, with universes 10 (port 0) and 11 (port 1) of
// kind 1, universe 12 of another kind on port 0 and universe 13 of another
// controller; the file kept buses numbered 1, 2 and 3 in the controller.
TEST(PassThroughBusesTest, BusesAreLinkedToTheirPortUniverses)
{
    struct Case
    {
        const char *name;
        quint8 kind;
        // Universe ids expected on the buses numbered 1, 2 and 3. With two ports, bus 3 shares the
        // universe of bus 2; with one port, bus 1 takes 11 rather than 10 and the others stay
        // unlinked.
        std::vector<qint32> bus1, bus2, bus3;
    } cases[] = {
        {"two ports", 1, {10}, {11}, {11}},
        {"one port takes the highest universe", 3, {11}, {}, {}},
        {"no ports", 7, {}, {}, {}},
    };
    // The result is the same at the three versions: having legacy buses is what counts here.
    for (const uint16_t version : {uint16_t(0), uint16_t(690), uint16_t(780)}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << version);
            RepairDatabase database;
            // Ids 7 and 300 stand for links from before the repair. They must be replaced by the
            // new ids, not kept beside them.
            commitController(database, 1, c.kind, {7, 300});
            commitController(database, 2, c.kind);
            // Universe 12 shares controller and port with 10, and 13 shares kind and port. Neither
            // is in an expected list, so both the controller and the kind must match.
            for (const StoredUniverse &stored : {StoredUniverse{10, 1, Universe::Dmx, 0},
                                                 {11, 1, Universe::Dmx, 1},
                                                 {12, 1, Universe::ArtNet, 0},
                                                 {13, 2, Universe::Dmx, 0}})
                commitUniverse(database, stored);
            database.legacy().passThroughBuses[1] = {{1, busValue(1, 5)}, {2, busValue(2, 6)}, {3, busValue(3, 7)}};

            database.runStep(version, &repairPassThroughBuses);

            ASSERT_EQ(busIdsOf(database, 1), (std::vector<quint32>{0, 1, 2})) << "earlier ids are dropped";
            const std::vector<qint32> expected[] = {c.bus1, c.bus2, c.bus3};
            for (quint32 number = 1; number <= 3; ++number) {
                // The bus array starts empty, so the bus numbered 1 has id 0, number 2 has id 1
                // and number 3 has id 2.
                const auto bus = database.get<TolvPassThroughBus>(number - 1);
                ASSERT_TRUE(bus);
                EXPECT_EQ(bus->getNumber(), qint32(number));
                EXPECT_EQ(bus->getProtocol(), number);
                // The values were set to 5, 6 and 7 for buses 1 to 3, which is 4 plus the number.
                EXPECT_EQ(bus->getUniverse(), 4 + number);
                EXPECT_EQ(bus->getSetting(), 44);
                EXPECT_EQ(bus->getUniverseIds(), expected[number - 1]) << "bus " << number;
            }
            // Controller 2 has no legacy buses and must not be given those of controller 1.
            EXPECT_TRUE(busIdsOf(database, 2).empty());
        }
    }
}

TEST(PassThroughBusesTest, WithoutLegacyDataNothingChanges)
{
    RepairDatabase database;
    commitController(database, 1, 1, {4});
    // Compared after the step to show that the controller was not even rewritten with equal
    // content.
    const quint32 sequence = database.get<Controller>(1).getSequence();

    database.runStep(780, &repairPassThroughBuses);

    EXPECT_EQ(database.get<Controller>(1).getSequence(), sequence);
    // Id 4 names no bus record, yet it stays: stale ids are dropped just for controllers that have
    // legacy buses.
    EXPECT_EQ(busIdsOf(database, 1), (std::vector<quint32>{4}));
    EXPECT_EQ(Archive::getArrayObjectCount(TolvPassThroughBus::arrayId, database.id()), 0u);
}

// Ids go in controller order, then bus-number order; a controller the file
// lacks gets no buses, and an empty value still makes a bus.
TEST(PassThroughBusesTest, IdsFollowControllersThenBusNumbers)
{
    RepairDatabase database;
    commitController(database, 4, 3);
    commitController(database, 9, 1);
    // Listed as 2 before 1 on purpose; the ids must still go to bus 1 first.
    database.legacy().passThroughBuses[9] = {{2, busValue(1, 1)}, {1, busValue(1, 1)}};
    database.legacy().passThroughBuses[4] = {{1, nullptr}};
    // Controller 6 is not stored. It lies between 4 and 9 but uses up no id, so controller 9's
    // buses get 1 and 2, right after the 0 of controller 4.
    database.legacy().passThroughBuses[6] = {{1, busValue(1, 1)}};

    database.runStep(0, &repairPassThroughBuses);

    EXPECT_EQ(busIdsOf(database, 4), (std::vector<quint32>{0}));
    EXPECT_EQ(busIdsOf(database, 9), (std::vector<quint32>{1, 2}));
    // The legacy value was null, so the number can only come from the key.
    EXPECT_EQ(database.get<TolvPassThroughBus>(0)->getNumber(), 1);
    EXPECT_EQ(database.get<TolvPassThroughBus>(1)->getNumber(), 1);
    EXPECT_EQ(database.get<TolvPassThroughBus>(2)->getNumber(), 2);
    EXPECT_EQ(Archive::getArrayObjectCount(TolvPassThroughBus::arrayId, database.id()), 3u);
    EXPECT_FALSE(database.get<Controller>(6));
}

// Controllers of a file older than bus records: their pass-through settings
// come out of the controller records as buses on the port universes.
TEST(PassThroughBusesTest, OldControllersOfAFileGetBusRecords)
{
    using OrvelloTest::LegacyController;
    using OrvelloTest::LegacyPassThroughPort;
    for (const quint16 version : {quint16(300), quint16(600), quint16(690)}) {
        SCOPED_TRACE(version);
        OrvelloTest::ProjectFileSpec spec;
        spec.fill = [](uint32_t databaseId) {
            for (const StoredUniverse &stored :
                 {StoredUniverse{0, 1, Universe::Dmx, 0}, {1, 1, Universe::Dmx, 1}, {2, 2, Universe::Dmx, 0}}) {
                OrvelloTest::commitRecord(Universe::arrayId,
                                          Universe(stored.controllerId, Universe::Address(stored.kind, stored.port)),
                                          stored.id, databaseId);
            }
        };
        // The port triples are protocol, universe and setting. The second port has setting 0, but
        // its bus is expected to have 7, the setting of the first port.
        const LegacyController twoPorts{1, 512, 1, "Two ports", {{1, 5, 7}, {2, 6, 0}}};
        const LegacyController onePort{3, 512, 2, "One port", {{3, 9, 8}}};
        // The controller file is supplied as ready-made bytes in the layout of the version under
        // test, while the universes come from fill as current records.
        spec.databaseFiles = {
            {"controller.vesk",
             OrvelloTest::legacyArrayFile(
                 version, {{1, TypeCode::Controller, OrvelloTest::legacyControllerFields(version, twoPorts)},
                           {2, TypeCode::Controller, OrvelloTest::legacyControllerFields(version, onePort)}})}};
        RepairTest::LoadedProject project;
        ASSERT_GE(project.load(spec), 0) << project.messages().toStdString();

        struct Expected
        {
            quint32 controllerId;
            qint32 number;
            quint8 protocol;
            quint16 universe, setting;
            std::vector<qint32> universeIds;
        } expected[] = {
            {1, 1, 1, 5, 7, {0}},
            {1, 2, 2, 6, 7, {1}},
            {2, 1, 3, 9, 8, {2}},
        };
        // Indexed by controller id, so place 0 stays unused and three places serve ids 1 and 2.
        std::vector<quint32> busIds[3];
        for (quint32 controllerId = 1; controllerId <= 2; ++controllerId) {
            const auto controller = Archive::getConstObject<Controller>(controllerId, project.id());
            ASSERT_TRUE(controller);
            for (const std::size_t id : BitVector::setBits(controller->getPassThroughBusIds()))
                busIds[controllerId].push_back(quint32(id));
        }
        // The counts are asserted first because the next lines index into the lists.
        ASSERT_EQ(busIds[1].size(), 2u);
        ASSERT_EQ(busIds[2].size(), 1u);
        // The ids are put in the order of the expected table: both buses of controller 1, lower id
        // first, then the one of controller 2.
        const quint32 ids[] = {busIds[1][0], busIds[1][1], busIds[2][0]};
        for (std::size_t i = 0; i < 3; ++i) {
            const auto bus = Archive::getConstObject<TolvPassThroughBus>(ids[i], project.id());
            ASSERT_TRUE(bus);
            EXPECT_EQ(bus->getNumber(), expected[i].number);
            EXPECT_EQ(bus->getProtocol(), expected[i].protocol);
            EXPECT_EQ(bus->getUniverse(), expected[i].universe);
            EXPECT_EQ(bus->getSetting(), expected[i].setting);
            EXPECT_EQ(bus->getUniverseIds(), expected[i].universeIds);
        }
    }
}

} // namespace
