/*
 * Checks repairViewStates, which brings a project's stored view states in line with its file
 * version and with the objects that still exist. Apart from one whole-file load, the tests commit
 * records into a RepairDatabase, run the step at versions around a limit and read the records
 * back. The steps build on one another: up to version 66 a combined record is split into per-view
 * records, up to 299 layout positions are scaled, and tabs without an object are closed at old and
 * new versions alike. The combined state, the named objects and the expected values therefore have
 * to be changed together.
 */
#include "repair_load_support.h"
#include "repair_test_support.h"

#include "forvane/dali/dali_interface.h"
#include "forvane/interface/configuration/interface_configuration.h"
#include "forvane/pixel_matrix.h"
#include "forvane/project/layout.h"
#include "forvane/timeline/timeline.h"
#include "forvane/triggers/trigger_script.h"
#include "forvane/view_states/interface_manager_state.h"
#include "forvane/view_states/other_view_states.h"
#include "forvane/view_states/tab_bar_view_states.h"
#include "forvane/view_states/user_interface_state.h"

#include <gtest/gtest.h>

using namespace ProjectRepair;
using RepairTest::RepairDatabase;

namespace {

using Forvane::PlanTransformData;
using Tabs = std::vector<qint32>;

// The defaults are those of an entry whose centre has not been marked as set, at zoom level 100,
// so a call spells out only what its case is about.
PlanTransformData entryAt(double x, double y, bool set = false, quint32 zoom = 100)
{
    PlanTransformData entry;
    entry.zoomLevel = zoom;
    entry.centre = QPointF(x, y);
    entry.centreSet = set;
    return entry;
}

// A current tab of -1 goes with an empty tab list and means that no tab is current.
void expectTabs(const Forvane::AbstractTabBarState &state, const Tabs &tabs, qint32 current)
{
    EXPECT_EQ(state.getTabIds(), tabs);
    EXPECT_EQ(state.getCurrentTabId(), current);
}

// The per-view records as the default objects leave them, where the test
// has not committed its own.
void commitEmptyViewStates(const RepairDatabase &database)
{
    // The view states share one array and differ by objectId, so looking up that id tells whether
    // the slot is taken. A test that wants its own record commits it before calling this, as the
    // DaliViewState below shows.
    const auto commitMissing = [&database](auto record) {
        if (!Archive::getObject(Forvane::viewStateArrayId, record.objectId, database.id()).isObject())
            database.commit(record, record.objectId);
    };
    commitMissing(Forvane::ColourDataState());
    commitMissing(Forvane::LayoutManagerState());
    commitMissing(Forvane::InterfaceManagerState());
    commitMissing(Forvane::ReportWidgetState());
    commitMissing(Forvane::ExportWizardState());
    commitMissing(Forvane::PixelMatrixViewState());
    commitMissing(Forvane::DaliViewState());
    commitMissing(Forvane::TimelineViewState());
    commitMissing(Forvane::TriggerViewState());
    commitMissing(Forvane::PatchViewState());
}

// Tabs and transforms deliberately mix ids that commitNamedObjects creates with ids it leaves out,
// so one run shows both the split and the pruning. The ids belong to different types: plan tabs A
// name layouts, plan tabs B pixel matrices, and the timeline tabs timelines.
Forvane::UserInterfaceState combinedState()
{
    Forvane::UserInterfaceState state;
    state.idListA = {1, 2};
    state.idListB = {3};
    state.keyFlags = {{0x0101, true}};
    // Layout 9 was deleted; it was the current one.
    state.planTabsA = {{1, 2, 9}, 9};
    state.planTransformsA = {{1, entryAt(1, 2, true, 150)}, {9, entryAt(5, 5)}};
    state.tabBarA = {{4}, 4};
    // Pixel matrix 6 does not exist, but the current tab 5 does, so here the list shrinks while
    // the current tab stays.
    state.planTabsB = {{5, 6}, 5};
    state.planTransformsB = {{5, entryAt(3, 4)}, {6, entryAt(7, 7)}};
    state.tabBarB = {{77}, 77};
    // Timeline 8 is both missing and current, so tab 7 has to take over and the transform of 8 has
    // to go.
    state.timelineTabs = {{7, 8}, 8};
    state.timelineTransforms = {{7, {1, 2}}, {8, {3, 4}}};
    // Id 0 is an ordinary tab id here; it names the InterfaceConfiguration committed under 0 and
    // must not be mistaken for an empty value.
    state.valueListTabs = {{0}, 0};
    state.valueList = {42};
    state.tabBarC = {{3}, 3};
    state.reportTables = {{{1, {2, 3}}}};
    state.exportTextSets = {{1, {"a", "b"}}};
    return state;
}

// The objects the combined state's tabs name, all but the deleted ones.
void commitNamedObjects(const RepairDatabase &database)
{
    database.commit(Forvane::Layout(), 1);
    database.commit(Forvane::Layout(), 2);
    database.commit(Forvane::DaliInterface(), 4);
    database.commit(Forvane::PixelMatrix(), 5);
    database.commit(Forvane::Timeline(), 7);
    database.commit(Forvane::InterfaceConfiguration(), 0);
    database.commit(Forvane::TriggerScript(), 3);
}

// Version 66 is the last one that is split. At 67 the same combined record has to stay where it
// is, and the per-view records keep their empty defaults.
TEST(ViewStateRepairs, TheCombinedStateOfFilesUpTo66IsSplitAndPruned)
{
    for (const quint16 version : {quint16(66), quint16(67)}) {
        SCOPED_TRACE(version);
        const bool split = version == 66;
        RepairDatabase database;
        commitEmptyViewStates(database);
        commitNamedObjects(database);
        database.commit(combinedState(), Forvane::UserInterfaceState::objectId);

        database.runGuardedStep(version, &repairViewStates);

        // The split also removes the combined record once its contents have been handed out.
        EXPECT_EQ(bool(database.get<Forvane::UserInterfaceState>(Forvane::UserInterfaceState::objectId)), !split);
        const auto colours = database.get<Forvane::ColourDataState>(Forvane::ColourDataState::objectId);
        // The outer parentheses are needed because the preprocessor would take the comma inside
        // the braces for one between macro arguments.
        EXPECT_EQ(colours->firstIdList, (split ? Tabs{1, 2} : Tabs{}));
        EXPECT_EQ(colours->secondIdList, split ? Tabs{3} : Tabs{});

        const auto layouts = database.get<Forvane::LayoutManagerState>(Forvane::LayoutManagerState::objectId);
        // The current layout 9 is gone, so the first remaining tab, 1, becomes current rather than
        // the last one, 2.
        expectTabs(*layouts, split ? Tabs{1, 2} : Tabs{}, split ? 1 : -1);
        // Version 66 is also below the limit for scaling, so positions that come out of the
        // combined record are scaled too: (1, 2) becomes (10, 20), while zoom level 150 stays. The
        // scaling therefore has to follow the split.
        EXPECT_EQ(layouts->getItemTransforms(),
                  (split ? Forvane::AbstractPlanState::ItemTransforms{{1, entryAt(10, 20, true, 150)}}
                         : Forvane::AbstractPlanState::ItemTransforms{}));

        expectTabs(*database.get<Forvane::DaliViewState>(Forvane::DaliViewState::objectId), split ? Tabs{4} : Tabs{},
                   split ? 4 : -1);
        const auto matrices = database.get<Forvane::PixelMatrixViewState>(Forvane::PixelMatrixViewState::objectId);
        expectTabs(*matrices, split ? Tabs{5} : Tabs{}, split ? 5 : -1);
        // Pixel matrix positions are not scaled: (3, 4) comes through unchanged, unlike the layout
        // position above.
        EXPECT_EQ(matrices->getItemTransforms(), (split ? Forvane::AbstractPlanState::ItemTransforms{{5, entryAt(3, 4)}}
                                                        : Forvane::AbstractPlanState::ItemTransforms{}));

        const auto timelines = database.get<Forvane::TimelineViewState>(Forvane::TimelineViewState::objectId);
        expectTabs(*timelines, split ? Tabs{7} : Tabs{}, split ? 7 : -1);
        EXPECT_EQ(timelines->getTimelineTransforms().size(), split ? 1u : 0u);
        EXPECT_EQ(timelines->timelineTransform(7).has_value(), split);

        expectTabs(*database.get<Forvane::InterfaceManagerState>(Forvane::InterfaceManagerState::objectId),
                   split ? Tabs{0} : Tabs{}, split ? 0 : -1);
        expectTabs(*database.get<Forvane::TriggerViewState>(Forvane::TriggerViewState::objectId),
                   split ? Tabs{3} : Tabs{}, split ? 3 : -1);
        EXPECT_EQ(database.get<Forvane::ReportWidgetState>(Forvane::ReportWidgetState::objectId)->tables,
                  split ? combinedState().reportTables : std::vector<Forvane::ReportTable>{});
        EXPECT_EQ(database.get<Forvane::ExportWizardState>(Forvane::ExportWizardState::objectId)->textSets,
                  split ? combinedState().exportTextSets : Forvane::ExportTextSets{});
    }
}

// A file of format 66 or older without the combined record, or with another
// record in its place, keeps its views and loads.
TEST(ViewStateRepairs, AnOldFileWithoutTheCombinedStateSkipsTheSplit)
{
    for (const bool otherRecord : {false, true}) {
        SCOPED_TRACE(otherRecord);
        RepairDatabase database;
        // Committed before commitEmptyViewStates, which then leaves this record alone instead of
        // putting an empty one in its place.
        Forvane::DaliViewState dali;
        dali.setTabIds({4, 12});
        dali.setCurrentTabId(12);
        database.commit(dali, dali.objectId);
        commitEmptyViewStates(database);
        commitNamedObjects(database);
        if (otherRecord)
            database.commit(Forvane::UserInterfaceState::arrayId, Forvane::PlanItemMaskState(),
                            Forvane::UserInterfaceState::objectId);

        EXPECT_NO_THROW(database.runGuardedStep(40, &repairViewStates));

        // Only the split is skipped. Tab 12 names no DaliInterface, so it is still closed and tab
        // 4 becomes current.
        expectTabs(*database.get<Forvane::DaliViewState>(dali.objectId), {4}, 4);
        // A foreign record in the slot stays there, and an empty slot is not filled.
        EXPECT_EQ(Archive::getObject(0, Forvane::UserInterfaceState::objectId, database.id()).isObject(), otherRecord);
    }
}

// A whole file of format 66 that never held the combined record loads with
// the views the defaults give it.
TEST(ViewStateRepairs, AFileOfFormat66WithoutTheCombinedStateLoads)
{
    for (const quint16 version : {quint16(66), quint16(67)}) {
        SCOPED_TRACE(version);
        OrvelloTest::ProjectFileSpec spec;
        spec.everyFileVersion = version;
        RepairTest::LoadedProject project;
        const qint32 id = project.load(spec);
        ASSERT_GE(id, 0) << project.messages().toStdString();
        EXPECT_FALSE(Archive::getObject(0, Forvane::UserInterfaceState::objectId, project.id()).isObject());
        const auto layouts =
            Archive::getConstObject<Forvane::LayoutManagerState>(Forvane::LayoutManagerState::objectId, project.id());
        ASSERT_TRUE(layouts);
        expectTabs(*layouts, {}, -1);
    }
}

// A project whose view states are missing altogether loads too.
TEST(ViewStateRepairs, MissingViewStatesArePassedOver)
{
    // No record is committed at all, so each lookup of a view state comes up empty. Version 10 is
    // old enough for each of the version-bound steps tested here; 780 is past their limits and
    // leaves the closing of tabs.
    RepairDatabase database;
    EXPECT_NO_THROW(database.runGuardedStep(10, &repairViewStates));
    EXPECT_NO_THROW(database.runGuardedStep(780, &repairViewStates));
}

// The factor is ten and applies up to version 299. Layout 2 goes from (1.5, -2) to (15, -20),
// keeps zoom level 80 and has its centre marked as set. Layout 3 is listed as a pixture container
// and keeps both its position and its unset centre. At 300 no position changes.
TEST(ViewStateRepairs, LayoutPositionsOfFilesUpTo299AreScaledExceptPixtureContainers)
{
    struct Case
    {
        quint16 version;
        bool scaled;
    } cases[] = {{299, true}, {300, false}, {0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        RepairDatabase database;
        for (const quint32 id : {2u, 3u, 63u})
            database.commit(Forvane::Layout(), id);
        Forvane::LayoutManagerState layouts;
        layouts.setItemState(2, entryAt(1.5, -2, false, 80));
        layouts.setItemState(3, entryAt(4, 5));
        // There is no layout 70, so this entry is dropped at each of the versions, including 300
        // where nothing is scaled.
        layouts.setItemState(70, entryAt(1, 1));
        layouts.setItemState(63, entryAt(0.25, 8, true));
        database.commit(layouts, layouts.objectId);

        // The container ids live in the RepairContext and have to be set before repairViewStates
        // reads them, so the step is wrapped in a lambda instead of being passed directly.
        database.run(c.version, [](RepairContext &context) {
            context.pixtureContainerIds.set(3);
            repairViewStates(context);
        });

        const Forvane::AbstractPlanState::ItemTransforms expected =
            c.scaled ? Forvane::AbstractPlanState::ItemTransforms{{2, entryAt(15, -20, true, 80)},
                                                                  {3, entryAt(4, 5)},
                                                                  {63, entryAt(2.5, 80, true)}}
                     : Forvane::AbstractPlanState::ItemTransforms{
                           {2, entryAt(1.5, -2, false, 80)}, {3, entryAt(4, 5)}, {63, entryAt(0.25, 8, true)}};
        EXPECT_EQ(database.get<Forvane::LayoutManagerState>(layouts.objectId)->getItemTransforms(), expected);
    }
}

// Two independent limits are checked on one project. Up to version 199 the code 5 is taken out of
// the timeline kind list, and up to 267 the page switcher ids are emptied. Versions 200 and 267
// fall between the two, where the codes stay but the switchers are still cleared.
TEST(ViewStateRepairs, TimelineCodesAndInterfaceSettingsByVersion)
{
    struct Case
    {
        quint16 version;
        std::vector<quint16> codes;
        bool switchersCleared;
    } cases[] = {{199, {1, 2}, true}, {200, {5, 1, 5, 2}, true}, {267, {5, 1, 5, 2}, true}, {268, {5, 1, 5, 2}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        RepairDatabase database;
        database.commit(Forvane::InterfaceConfiguration(), 1);
        Forvane::TimelineViewState timelines;
        // The code 5 appears twice and not side by side, so removing just the first one would
        // fail; the remaining codes must keep their order.
        timelines.setKindList({5, 1, 5, 2});
        database.commit(timelines, timelines.objectId);
        Forvane::InterfaceManagerState interfaces;
        interfaces.setTabIds({1, 6});
        interfaces.setCurrentTabId(6);
        interfaces.interfaceData().name = "Panel";
        interfaces.interfaceData().pageSwitcherIds = {3, 4};
        database.commit(interfaces, interfaces.objectId);

        database.runGuardedStep(c.version, &repairViewStates);

        EXPECT_EQ(database.get<Forvane::TimelineViewState>(timelines.objectId)->getKindList(), c.codes);
        const auto repaired = database.get<Forvane::InterfaceManagerState>(interfaces.objectId);
        expectTabs(*repaired, {1}, 1);
        // Clearing the switchers must not reset the rest of the interface data.
        EXPECT_EQ(repaired->interfaceData().name, "Panel");
        EXPECT_EQ(repaired->interfaceData().pageSwitcherIds,
                  (c.switchersCleared ? std::set<qint32>{} : std::set<qint32>{3, 4}));
    }
}

// Only script 2 exists, and version 780 is past the other limits. A current tab that survives is
// kept, one that does not gives way to the first tab left, and with no tab left it becomes -1. The
// current id need not be among the tabs, as with 2000000, and a negative tab id is closed like
// that of a missing object.
TEST(ViewStateRepairs, TabsOfMissingObjectsAreClosedOnEveryLoad)
{
    struct Case
    {
        Tabs tabs;
        qint32 current;
        Tabs expectedTabs;
        qint32 expectedCurrent;
    } cases[] = {
        {{1, 2, 3}, 3, {2}, 2}, {{1, 2}, 2, {2}, 2}, {{1, 3}, 1, {}, -1}, {{2}, 2000000, {2}, 2}, {{-1, 2}, -1, {2}, 2},
    };
    for (const Case &c : cases) {
        RepairDatabase database;
        database.commit(Forvane::TriggerScript(), 2);
        Forvane::TriggerViewState triggers;
        triggers.setTabIds(c.tabs);
        triggers.setCurrentTabId(c.current);
        database.commit(triggers, triggers.objectId);

        database.runGuardedStep(780, &repairViewStates);

        expectTabs(*database.get<Forvane::TriggerViewState>(triggers.objectId), c.expectedTabs, c.expectedCurrent);
    }
}

} // namespace
