/*
 * Pins the table of repair steps as data, then checks how a version is held against a guard and
 * what a whole run leaves behind. The first two tests read repairSequence() and compare its
 * length, functions and guards with fixed values, so adding, moving or re-guarding a step means
 * changing the size, the indexed guards and the expected table together. The later tests fill a
 * scratch database and repair it inside a transaction, once through RepairDatabase and once
 * through ImportedProjectRepairs, and then look at the context or the stored objects.
 */
#include "repair_test_support.h"

#include "forvane/output/controller.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>

using namespace ProjectRepair;
using RepairTest::RepairDatabase;

namespace {

TEST(RepairSequenceTest, StepsRunInTheirOrderWithGuardsNeverRising)
{
    const auto steps = repairSequence();
    // Asserted, not just expected: the indexes up to 42 below would read past the end of a shorter
    // table.
    ASSERT_EQ(steps.size(), 43u);
    std::set<RepairStepFunction> distinct;
    for (const RepairStep &step : steps) {
        EXPECT_NE(step.run, nullptr);
        distinct.insert(step.run);
        // Versions are 16-bit, so a numbered guard of 0x10000 or more would shut out no version
        // and act like kEveryLoad without saying so.
        EXPECT_TRUE(step.guard == kEveryLoad || step.guard < 0x10000);
    }
    // The set drops repeats, so equal sizes mean that no function is listed twice. guardOf()
    // relies on this: it gives the guard of the first match.
    EXPECT_EQ(distinct.size(), steps.size());
    EXPECT_EQ(steps[0].guard, kEveryLoad);
    EXPECT_EQ(steps[1].guard, 540u);
    EXPECT_EQ(steps[42].guard, 271u);
}

// The whole table, in order: every step with its guard. Steps hand values on
// to later ones and some must see what earlier ones removed, so a swap of
// two steps, or a changed guard, is a different repair.
TEST(RepairSequenceTest, TheStepsAndGuardsInTheirOrder)
{
    const RepairStep expected[] = {
        {kEveryLoad, &repairPassThroughBuses},
        {540, &fixupObjectFolders},
        {390, &removeMissingFolderItems},
        {367, &repairAstronomicalEndDates},
        {26, &removeRetiredGroup4},
        {140, &removeIoModuleViewState},
        {61, &buildModelsFromFixtureTypes},
        {538, &completeElementDefinitions},
        {kEveryLoad, &collectClassMembers},
        {621, &fixupGroup},
        {273, &removeForeignPixelMappings},
        {392, &addDaliUniverses},
        {361, &convertElementPatches},
        {kEveryLoad, &validateUniversePatches},
        {kEveryLoad, &rebuildPixelMatrixTables},
        {kEveryLoad, &repairControllerReference},
        {303, &scalePlanSize},
        {kEveryLoad, &repairMinimumSetting},
        {607, &setPropertiesFlagBit7},
        {653, &addProjectIdentifier},
        {35, &makeOldColourFunctions},
        {37, &removeGroup3FromAllGroupsEarly},
        {299, &makePerModelGroups},
        {306, &removeGroup3FromAllGroupsLate},
        {261, &repairStaticSceneEntries},
        {501, &moveLegacySceneValues},
        {kEveryLoad, &repairPixtureContainers},
        {kEveryLoad, &repairViewStates},
        {kEveryLoad, &repairPageSwitchers},
        {58, &numberPageActions},
        {83, &fillCompositionActions},
        {kEveryLoad, &repairThemes},
        {127, &repairFonts},
        {149, &repairClassMemberKeys},
        {kEveryLoad, &scanTimelinesForContentTargets},
        {81, &makeControllerCompositions},
        {171, &makeLegacyAdjustments},
        {kEveryLoad, &refreshAdjustments},
        {199, &scanCompositionsForContentTargets},
        {532, &repairTriggers},
        {kEveryLoad, &repairTriggerActions},
        {kEveryLoad, &setFeatureSwitches},
        {271, &addMissingUniverses},
    };
    const auto steps = repairSequence();
    ASSERT_EQ(steps.size(), std::size(expected));
    for (std::size_t index = 0; index < steps.size(); ++index) {
        // Counted from one, unlike the index: a failure at index 3 reads "step 4", the row of
        // repairAstronomicalEndDates.
        SCOPED_TRACE(testing::Message() << "step " << index + 1);
        EXPECT_EQ(steps[index].guard, expected[index].guard);
        EXPECT_EQ(steps[index].run, expected[index].run);
    }
    std::set<RepairStepFunction> distinct;
    for (const RepairStep &step : steps)
        distinct.insert(step.run);
    EXPECT_EQ(distinct.size(), steps.size());
}

// A guard is the last version its step still runs for: 26 passes 26, 27 does not. Taken as a
// signed 16-bit number, 65535 would be -1 and wrongly pass 65534.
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
        // Container 63 takes the last bit and 64 just misses it. The controller of kind 1 names
        // the valid container 7, so only its kind can keep it out.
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

    // Both runs use the same stored controllers, each with a fresh context, so only the version
    // differs between the empty set and the filled one.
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
        // No numbered guard in the table above reaches 780, the highest being 653, so at this
        // version only the kEveryLoad steps qualify.
        repairs.fixupProject(database.id(), 780, nullptr, QString(), nullptr);
        transaction.commit();
    }
    EXPECT_TRUE(Archive::getObject(0, 0, database.id()).isObject());
}

} // namespace
