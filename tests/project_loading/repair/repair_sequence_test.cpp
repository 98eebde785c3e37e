#include "repair_test_support.h"

#include "forvane/output/controller.h"

#include <gtest/gtest.h>

#include <set>

using namespace ProjectRepair;
using RepairTest::RepairDatabase;

namespace {

TEST(RepairSequenceTest, StepsRunInTheirOrderWithGuardsNeverRising)
{
    const auto steps = repairSequence();
    ASSERT_EQ(steps.size(), 43u);
    std::set<RepairStepFunction> distinct;
    for (const RepairStep &step : steps) {
        EXPECT_NE(step.run, nullptr);
        distinct.insert(step.run);
        EXPECT_TRUE(step.guard == kEveryLoad || step.guard < 0x10000);
    }
    EXPECT_EQ(distinct.size(), steps.size());
    EXPECT_EQ(steps[0].guard, kEveryLoad);
    EXPECT_EQ(steps[1].guard, 540u);
    EXPECT_EQ(steps[42].guard, 271u);
}

TEST(RepairSequenceTest, GuardsCompareUnsigned)
{
    struct Case
    {
        uint16_t version;
        uint32_t guard;
        bool runs;
    } cases[] = {
        {0, 26, true},         {26, 26, true},    {27, 26, false},
        {299, 299, true},      {300, 299, false}, {65535, kEveryLoad, true},
        {65535, 65534, false},
    };
    for (const Case &c : cases) {
        const RepairContext context(1, c.version, nullptr, QString());
        EXPECT_EQ(context.upTo(c.guard), c.runs) << c.version << " against " << c.guard;
    }
}

// The pixture containers of controllers of kinds 4 and 5 are collected for
// files of format 299 or older only; ids past the 64 containers are skipped.
TEST(RepairSequenceTest, PixtureContainerSetOfOldFiles)
{
    RepairDatabase database;
    struct Stored
    {
        quint8 kind;
        quint32 container;
    } controllers[] = {{4, 3}, {5, 63}, {1, 7}, {4, 64}, {5, 1000}};
    quint32 id = 0;
    for (const Stored &stored : controllers) {
        Forvane::Controller controller;
        controller.setKind(stored.kind);
        controller.setPixtureContainerId(stored.container);
        database.commit(controller, id++);
    }

    database.runSequence(300);
    EXPECT_TRUE(database.lastContext().pixtureContainerIds.none());

    database.runSequence(299);
    const std::bitset<64> &ids = database.lastContext().pixtureContainerIds;
    EXPECT_EQ(ids.count(), 2u);
    EXPECT_TRUE(ids.test(3));
    EXPECT_TRUE(ids.test(63));
}

TEST(RepairSequenceTest, InstalledRepairsMakeTheDefaults)
{
    RepairDatabase database;
    ImportedProjectRepairs repairs;
    {
        Archive::EditTransaction transaction(database.id());
        repairs.createDefaultObjects(database.id());
        repairs.fixupProject(database.id(), 780, nullptr, QString(), nullptr);
        transaction.commit();
    }
    EXPECT_TRUE(Archive::getObject(0, 0, database.id()).isObject());
}

} // namespace
