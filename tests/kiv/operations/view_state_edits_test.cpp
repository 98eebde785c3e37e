/*
 * Runs the edits of a panorama's view state, its tabs, current tab and plan transforms, and reads
 * the committed state back. The sequence of the state object tells whether an edit went through a
 * transaction, even when the values end up equal. A counter behind the location's modified hook
 * shows that such edits don't count as changes of the location. The tests set a start state, note
 * the sequence, run one or more edits and compare; the sequence must be noted after the start
 * state is written, since that is a commit too.
 */
#include "../usage_test_support.h"

#include "kiv/location_hooks.h"
#include "kiv/operations/view_state_edits.h"
#include "kiv/view_states.h"
#include "talvik_core/core/log.h"

#include "orvello_test/log_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr quint32 panoramaState = Kiv::PanoramaViewState::objectId;
// The current tab id -1 seen as an unsigned number.
constexpr quint32 noTab = 0xFFFFFFFFu;

class ViewStateEditsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed after the location member is constructed, so setting up the location isn't
        // counted.
        setLocationModifiedHook([this] { ++modifiedCount; });
    }
    // The hook's lambda holds `this`. If it stayed installed, the next modification of a location
    // would count into a fixture that no longer exists.
    void TearDown() override { setLocationModifiedHook({}); }

    // Looks the state up again at each call, so a check after an edit reads what was committed.
    static Archive::ConstObjectPtr<Kiv::PanoramaViewState> committedState()
    {
        return Archive::ConstObjectPtr<Kiv::PanoramaViewState>(
            Archive::getObject(Kiv::viewStateArrayId, panoramaState));
    }

    // Writes the start state directly, bypassing the operations under test. Nothing here checks
    // that the current tab is among the tabs, so callers pass a consistent pair, with -1 for an
    // empty bar.
    static void setTabs(const std::vector<qint32> &tabs, qint32 current)
    {
        KivUsageTest::commitEdit([&] {
            auto *state = Archive::editObject(Kiv::viewStateArrayId, panoramaState).as<Kiv::PanoramaViewState>();
            state->setTabIds(tabs);
            state->setCurrentTabId(current);
        });
    }

    // Moves with a committed edit, so comparing two readings tells an edit that was skipped from
    // one that wrote the same values.
    static quint32 sequence() { return Archive::getObject(Kiv::viewStateArrayId, panoramaState).getSequence(); }

    KivUsageTest::UsageLocation location;
    int modifiedCount = 0;
};

struct TabCase
{
    const char *name;
    std::vector<qint32> tabs;
    qint32 current;
    // Stored as a function because it may run no sooner than the start state of its case has been
    // written.
    std::function<void()> edit;
    std::vector<qint32> expectedTabs;
    // -1 when no tab is left to be current.
    qint32 expectedCurrent;
};

TEST_F(ViewStateEditsTest, TabEditsChangeTheCommittedStateOnlyWhenTheyHaveSomethingToDo)
{
    using namespace KivOperations;
    // The cases fix these rules. The first tab of an empty bar becomes current, later ones don't.
    // An insert position may run from 0 to the count, so with two tabs 2 appends while 3 and -1 do
    // nothing. Removing the current tab hands over to the one that moves into its place, or to the
    // new last one: {4, 7, 9} without 7 gives 9, {4, 9} without 9 gives 4. Keeping or choosing a
    // closed tab opens it. moveTabs swaps two positions and shifts nothing: 0 and 2 turn {4, 7, 9}
    // into {9, 7, 4}.
    const std::vector<TabCase> cases = {
        {"add the first tab", {}, -1, [] { addTab(panoramaState, 4); }, {4}, 4},
        {"add a second tab", {4}, 4, [] { addTab(panoramaState, 7); }, {4, 7}, 4},
        {"add an open tab", {4, 7}, 7, [] { addTab(panoramaState, 4); }, {4, 7}, 7},
        {"insert into an empty bar", {}, -1, [] { insertTab(panoramaState, 0, 5); }, {5}, 5},
        {"insert at the front", {4, 7}, 7, [] { insertTab(panoramaState, 0, 9); }, {9, 4, 7}, 7},
        {"insert at the count appends", {4, 7}, 4, [] { insertTab(panoramaState, 2, 9); }, {4, 7, 9}, 4},
        {"insert at -1", {4, 7}, 4, [] { insertTab(panoramaState, -1, 9); }, {4, 7}, 4},
        {"insert past the count", {4, 7}, 4, [] { insertTab(panoramaState, 3, 9); }, {4, 7}, 4},
        {"insert an open tab", {4, 7}, 4, [] { insertTab(panoramaState, 0, 7); }, {4, 7}, 4},
        {"remove the current tab", {4, 7, 9}, 7, [] { removeTab(panoramaState, 7); }, {4, 9}, 9},
        {"remove the current last tab", {4, 9}, 9, [] { removeTab(panoramaState, 9); }, {4}, 4},
        {"remove the only tab", {4}, 4, [] { removeTab(panoramaState, 4); }, {}, -1},
        {"remove a tab that is not current", {4, 7, 9}, 9, [] { removeTab(panoramaState, 4); }, {7, 9}, 9},
        {"remove a closed tab", {4, 7}, 7, [] { removeTab(panoramaState, 9); }, {4, 7}, 7},
        {"keep one tab", {4, 7, 9}, 4, [] { removeTabsExcept(panoramaState, 9); }, {9}, 9},
        {"keep a closed tab", {4, 7}, 4, [] { removeTabsExcept(panoramaState, 12); }, {12}, 12},
        {"exchange first and last", {4, 7, 9}, 7, [] { moveTabs(panoramaState, 0, 2); }, {9, 7, 4}, 7},
        {"exchange with a position past the end", {4, 7, 9}, 7, [] { moveTabs(panoramaState, 0, 3); }, {4, 7, 9}, 7},
        {"clear", {4, 7}, 7, [] { clearTabs(panoramaState); }, {}, -1},
        {"make a closed tab current", {4, 7}, 4, [] { setCurrentTab(panoramaState, 9); }, {4, 7, 9}, 9},
        {"make an open tab current", {4, 7}, 4, [] { setCurrentTab(panoramaState, 7); }, {4, 7}, 7},
        {"make the current tab current", {4, 7}, 7, [] { setCurrentTab(panoramaState, 7); }, {4, 7}, 7},
    };

    for (const TabCase &test : cases) {
        SCOPED_TRACE(test.name);
        setTabs(test.tabs, test.current);
        // Read after setTabs, which commits and would otherwise look like a transaction of the
        // edit.
        const quint32 before = sequence();
        // Reset for each case, so a count can be traced to the edit of that case.
        modifiedCount = 0;

        test.edit();

        const auto state = committedState();
        ASSERT_TRUE(state);
        EXPECT_EQ(state->getTabIds(), test.expectedTabs);
        EXPECT_EQ(state->getCurrentTabId(), test.expectedCurrent);
        // Derived from the data instead of listed per case. This works because the table has no
        // clear or keep call that changes nothing; those commit regardless, as a separate test
        // shows.
        const bool changed = test.expectedTabs != test.tabs || test.expectedCurrent != test.current;
        EXPECT_EQ(sequence() != before, changed) << "a transaction ran";
        EXPECT_EQ(modifiedCount, 0) << "how the views were left is no change of the location";
    }
}

TEST_F(ViewStateEditsTest, RemovingTabsOneByOneHandsOnTheCurrentTab)
{
    setTabs({4, 7, 9}, 7);
    // Pairs of the tab to remove and the current tab expected afterwards. Out of {4, 7, 9},
    // removing 7 passes on to 9; removing 9, now the last, falls back to 4; removing 4 leaves
    // none.
    const std::vector<std::pair<quint32, qint32>> removals = {{7, 9}, {9, 4}, {4, -1}};
    for (const auto &[tab, current] : removals) {
        KivOperations::removeTab(panoramaState, tab);
        EXPECT_EQ(committedState()->getCurrentTabId(), current) << "after removing " << tab;
    }
    EXPECT_TRUE(committedState()->getTabIds().empty());
    EXPECT_EQ(quint32(committedState()->getCurrentTabId()), noTab);
}

TEST_F(ViewStateEditsTest, ClearAndKeepAlwaysEditEvenWhenNothingDiffers)
{
    // The bar is already empty, so clearing it changes no value, yet the sequence moves. Unlike
    // the other tab edits, clear and keep don't compare first.
    setTabs({}, -1);
    quint32 before = sequence();
    KivOperations::clearTabs(panoramaState);
    EXPECT_NE(sequence(), before);
    setTabs({3}, 3);
    // Has to be read again, because the setTabs call above has moved the sequence too.
    before = sequence();
    KivOperations::removeTabsExcept(panoramaState, 3);
    EXPECT_NE(sequence(), before);
    EXPECT_EQ(modifiedCount, 0);
}

TEST_F(ViewStateEditsTest, PlanTransformsMakeAnEntryOnlyForAChange)
{
    // A plan without an entry counts as centred on (0, 0) with zoom level 100. Setting just these
    // values, or a centre off by 1e-13, is no change and leaves plan 5 without an entry.
    KivOperations::setPlanTransformCentre(panoramaState, 5, QPointF(0, 0));
    KivOperations::setPlanTransformCentre(panoramaState, 5, QPointF(1e-13, -1e-13));
    KivOperations::setPlanTransformZoomLevel(panoramaState, 5, 100);
    EXPECT_FALSE(committedState()->itemState(5).has_value());
    EXPECT_EQ(modifiedCount, 0);

    // The first real difference creates the entry. The centre takes its default, and centreSet
    // stays false to tell this default from a centre that was set.
    KivOperations::setPlanTransformZoomLevel(panoramaState, 5, 250);
    auto item = committedState()->itemState(5);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->zoomLevel, 250u);
    EXPECT_EQ(item->centre, QPointF(0, 0));
    EXPECT_FALSE(item->centreSet);
    EXPECT_EQ(modifiedCount, 0);

    // Changes the centre of the existing entry and keeps the zoom level from the call before.
    KivOperations::setPlanTransformCentre(panoramaState, 5, QPointF(120.5, -40));
    item = committedState()->itemState(5);
    EXPECT_EQ(item->zoomLevel, 250u);
    EXPECT_EQ(item->centre, QPointF(120.5, -40));
    EXPECT_TRUE(item->centreSet);
    EXPECT_EQ(modifiedCount, 0);
}

TEST_F(ViewStateEditsTest, PlanCentresCompareFuzzilyAndValuesAreStoredUnchecked)
{
    // Creates the entry, so the calls below are compared with stored coordinates and not with the
    // default.
    KivOperations::setPlanTransformCentre(panoramaState, 2, QPointF(1000.0, 1.0));
    const quint32 before = sequence();
    // Within the relative tolerance of the stored coordinates: the same centre.
    KivOperations::setPlanTransformCentre(panoramaState, 2, QPointF(1000.0 + 1e-10, 1.0));
    EXPECT_EQ(sequence(), before);

    // Differs from 1000 by a relative 1e-6, whereas the 1e-10 above is a relative 1e-13. The
    // tolerance lies between the two.
    KivOperations::setPlanTransformCentre(panoramaState, 2, QPointF(1000.001, 1.0));
    EXPECT_NE(sequence(), before);
    // Neither call limits its input: a zoom level of 0 and coordinates of a billion come back as
    // given, so any range has to be kept by the caller.
    KivOperations::setPlanTransformZoomLevel(panoramaState, 2, 0);
    KivOperations::setPlanTransformCentre(panoramaState, 2, QPointF(-1e9, 1e9));
    const auto item = committedState()->itemState(2);
    EXPECT_EQ(item->zoomLevel, 0u);
    EXPECT_EQ(item->centre, QPointF(-1e9, 1e9));
    EXPECT_EQ(modifiedCount, 0);
}

TEST_F(ViewStateEditsTest, AStateOfAnotherKindIsRefusedAndLogged)
{
    // Captures from here on, so it has to stand before the refused calls.
    OrvelloTest::LogCapture log;
    const auto projectState = [] {
        return Archive::getObject(Kiv::viewStateArrayId, Kiv::ProjectViewState::objectId).getSequence();
    };
    const quint32 before = projectState();

    // This id names an existing view state of another kind. The edit must be refused before
    // anything is written, which the unchanged sequence of that state confirms.
    KivOperations::addTab(Kiv::ProjectViewState::objectId, 3);
    KivOperations::clearTabs(Kiv::ProjectViewState::objectId);
    KivOperations::setPlanTransformZoomLevel(Kiv::PanoramaViewState::objectId + 40, 1, 200);

    EXPECT_EQ(projectState(), before);
    EXPECT_EQ(modifiedCount, 0);
    // One error for each of the three refused calls, so none of them fails silently.
    EXPECT_EQ(log.textsAtLevel(LogLevel::Error).size(), 3u);
}

// A plain TEST without the fixture: no hook is installed here, and the fixture's TearDown has
// cleared the one of any earlier test. The edit must cope with an empty hook and still commit.
TEST(ViewStateEditsWithoutHook, AnEditWithoutAnInstalledHookStillCommits)
{
    KivUsageTest::UsageLocation location;
    KivOperations::addTab(panoramaState, 8);
    const Archive::ConstObjectPtr<Kiv::PanoramaViewState> state(
        Archive::getObject(Kiv::viewStateArrayId, panoramaState));
    EXPECT_EQ(state->getTabIds(), std::vector<qint32>{8});
}

} // namespace
