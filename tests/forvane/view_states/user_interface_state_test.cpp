/*
 * Checks how the stored user interface state is read and written across format versions. stateBody
 * writes a binary body by hand, part by part in the order the reader expects, so a test can choose
 * the version and leave out the parts that version lacks. sampleState fills a state with other
 * values, which serves the round trips and also shows whether a read replaces what the object held
 * before. The last test asks the type registry for the view states by their codes.
 */
#include "../project/record_test_support.h"

#include "forvane/view_states/interface_manager_state.h"
#include "forvane/view_states/user_interface_state.h"
#include "record_kit/record_stream.h"

#include <gtest/gtest.h>

#include <any>
#include <typeinfo>

using namespace Forvane;

namespace {

using namespace RecordTest;

// A current id of -1 means that no tab is current, whether or not the bar has tabs.
UserInterfaceState::TabBar tabBar(std::vector<qint32> tabs, qint32 current)
{
    return {std::move(tabs), current};
}

// The values differ from those stateBody writes, so a member that read leaves untouched shows up
// in PartsByFormat.
UserInterfaceState sampleState()
{
    UserInterfaceState state;
    state.idListA = {1, -2};
    state.idListB = {3};
    // The first key comes again with the other flag. The list holds ordered pairs and is no map,
    // so both entries have to survive a round trip in their places.
    state.keyFlags = {{0x0000001234000007ull, true}, {0x03, false}, {0x0000001234000007ull, false}};
    state.planTabsA = tabBar({4, 5}, 5);
    state.planTransformsA[4].zoomLevel = 50;
    state.tabBarA = tabBar({6}, 6);
    state.planTabsB = tabBar({}, -1);
    // Tab 7 is not in planTabsB, so the transforms have to be stored independently of the open
    // tabs.
    state.planTransformsB[7].centre = QPointF(1, 2);
    state.tabBarB = tabBar({8}, -1);
    state.timelineTabs = tabBar({9}, 9);
    state.timelineTransforms[9] = {1, 2};
    state.valueListTabs = tabBar({10}, 10);
    state.valueList = {-5, 5};
    state.tabBarC = tabBar({11, 12}, 12);
    state.reportTables = {{{1, {2, 3}}}, {}};
    state.exportTextSets = {{2, {"a", "b"}}};
    return state;
}

// The stored parts in order, each written only when `parts` holds it.
QByteArray stateBody(quint16 version, std::set<int> parts, quint64 key = 0x0000001234000007ull)
{
    return writeBody(
        Form::Binary,
        [&](OutStream &out) {
            // One open tab that is also the current one: a framed vector with a count of 1 and the
            // id, then the current id outside the frame. tabs(4) reads back as tabBar({4}, 4).
            const auto tabs = [&](quint32 id) {
                out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(1).writeUInt32(id); });
                out.writeUInt32(id);
            };
            const auto emptyMap = [&] { out.writeFramed(TypeCode::Map, [&] { out.writeUInt32(0); }); };
            writeIntVector(out, {1});
            writeIntVector(out, {2});
            out.writeFramed(TypeCode::List, [&] {
                out.writeUInt32(2);
                // The first key is the caller's. The second ends in 03 and is a neighbour of
                // another kind, which must not change.
                for (quint64 value : {key, quint64(0x0000001234000003ull)}) {
                    out.writeFramed(TypeCode::Pair, [&] {
                        out.writeFramed(TypeCode::FixOrGroupKey, [&] { out.writeUInt64(value); });
                        out.writeBool(true);
                    });
                }
            });
            tabs(4);
            emptyMap();
            tabs(5);
            tabs(6);
            emptyMap();
            // Sits in the middle of the body, so a wrong version limit in the reader would shift
            // the parts after it as well.
            if (parts.contains(7))
                tabs(7);
            tabs(8);
            emptyMap();
            tabs(9);
            out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(1).writeInt32(-9); });
            tabs(10);
            if (parts.contains(11))
                writeReportTables(out, {{{1, {2, 3}}}});
            if (parts.contains(12))
                writeExportTextSets(out, {{4, {"x"}}});
        },
        version);
}

TEST(UserInterfaceStateTest, NewStateIsEmptyAndRoundTrips)
{
    const UserInterfaceState state;
    EXPECT_EQ(state.typeCode(), 103u);
    for (const UserInterfaceState::TabBar *bar : {&state.planTabsA, &state.tabBarA, &state.planTabsB, &state.tabBarB,
                                                  &state.timelineTabs, &state.valueListTabs, &state.tabBarC}) {
        EXPECT_TRUE(bar->tabIds.empty());
        EXPECT_EQ(bar->currentTabId, -1);
    }
    expectRoundTrip(state);
    expectRoundTrip(sampleState());
    expectRoundTrip(*sampleState().clone());
}

// The cases stand on both sides of the version limits: part 11 is present from version 2, part 12
// from 18 and part 7 from 62. When a part is absent, its member must end up at the default and not
// keep the value from sampleState.
TEST(UserInterfaceStateTest, PartsByFormat)
{
    struct Case
    {
        quint16 version;
        std::set<int> parts;
    };
    const Case cases[] = {
        {1, {}},
        {2, {11}},
        {17, {11}},
        {18, {11, 12}},
        {61, {11, 12}},
        {62, {7, 11, 12}},
        {currentVersion, {7, 11, 12}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        UserInterfaceState state = sampleState();
        state.read(*openBody(Form::Binary, stateBody(c.version, c.parts), c.version));
        EXPECT_EQ(state.idListA, std::vector<qint32>{1});
        EXPECT_EQ(state.idListB, std::vector<qint32>{2});
        // Just the count is compared, because reading version 36 or lower also rewrites the first
        // key.
        EXPECT_EQ(state.keyFlags.size(), 2u);
        EXPECT_EQ(state.planTabsA, tabBar({4}, 4));
        EXPECT_TRUE(state.planTransformsA.empty());
        EXPECT_EQ(state.tabBarA, tabBar({5}, 5));
        EXPECT_EQ(state.planTabsB, tabBar({6}, 6));
        // At version 61 the bar goes from {8} to no tabs; at version 62 it becomes {7} with 7
        // current.
        EXPECT_EQ(state.tabBarB, c.parts.contains(7) ? tabBar({7}, 7) : tabBar({}, -1));
        EXPECT_EQ(state.timelineTabs, tabBar({8}, 8));
        EXPECT_TRUE(state.timelineTransforms.empty());
        EXPECT_EQ(state.valueListTabs, tabBar({9}, 9));
        EXPECT_EQ(state.valueList, std::vector<qint32>{-9});
        EXPECT_EQ(state.tabBarC, tabBar({10}, 10));
        const std::vector<ReportTable> tables =
            c.parts.contains(11) ? std::vector<ReportTable>{{{1, {2, 3}}}} : std::vector<ReportTable>{};
        EXPECT_EQ(state.reportTables, tables);
        const ExportTextSets textSets = c.parts.contains(12) ? ExportTextSets{{4, {"x"}}} : ExportTextSets{};
        EXPECT_EQ(state.exportTextSets, textSets);
    }
}

// Up to version 36 a key with low byte 7 has its 16-bit value in bits 24 to 39, and reading moves
// it to bits 8 to 23. In 0xAB00001234000007 the value 0x1234 moves down by 16 bits, giving
// 0xAB00000000123407 with the top byte kept. The case full of FF shows that bits 40 to 47 stay
// too, while bits 24 to 39 are cleared. Version 37 and low byte 2 are left as stored.
TEST(UserInterfaceStateTest, OldDaliFixtureKeysMoveTheirValue)
{
    struct Case
    {
        quint16 version;
        quint64 stored;
        quint64 expected;
    };
    const Case cases[] = {
        {36, 0xAB00001234000007ull, 0xAB00000000123407ull}, {20, 0x0000000000000007ull, 0x0000000000000007ull},
        {36, 0x0000FFFFFFFFFF07ull, 0x0000FF0000FFFF07ull}, {37, 0x0000001234000007ull, 0x0000001234000007ull},
        {36, 0x0000001234000002ull, 0x0000001234000002ull},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << std::hex << c.stored);
        UserInterfaceState state;
        state.read(*openBody(Form::Binary, stateBody(c.version, {11, 12}, c.stored), c.version));
        ASSERT_EQ(state.keyFlags.size(), 2u);
        EXPECT_EQ(state.keyFlags[0].first, c.expected);
        EXPECT_TRUE(state.keyFlags[0].second);
        // Keys of other kinds stay as stored.
        EXPECT_EQ(state.keyFlags[1].first, 0x0000001234000003ull);
    }
}

TEST(UserInterfaceStateTest, TheRegistryMakesEveryViewState)
{
    struct Case
    {
        quint32 code;
        const std::type_info &type;
    };
    const Case cases[] = {
        {103, typeid(UserInterfaceState)}, {259, typeid(ColourDataState)},       {260, typeid(BrowserState)},
        {261, typeid(LayoutManagerState)}, {262, typeid(InterfaceManagerState)}, {263, typeid(ReportWidgetState)},
        {264, typeid(ExportWizardState)},  {265, typeid(PixelMatrixViewState)},  {266, typeid(DaliViewState)},
        {267, typeid(TimelineViewState)},  {268, typeid(TriggerViewState)},      {330, typeid(IoMManagerState)},
        {334, typeid(PatchViewState)},     {514, typeid(ScheduleViewState)},     {520, typeid(PlanItemMaskState)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const std::unique_ptr<Archive::ObjectBase> object = TypeRegistry::createObject(c.code);
        // Ends the test on a null object, since the next line dereferences it.
        ASSERT_TRUE(object);
        // typeid of the dereferenced object gives its dynamic type, so this compares the class
        // really made and not ObjectBase.
        EXPECT_EQ(typeid(*object), c.type);
        EXPECT_EQ(object->typeCode(), c.code);
    }
    // any_cast throws std::bad_any_cast when the registry returns another type, so these lines
    // check the type as well as the default value.
    EXPECT_EQ(std::any_cast<TimelineTransformData>(TypeRegistry::createValue(192)), TimelineTransformData());
    EXPECT_EQ(std::any_cast<SourceCodeEditorData>(TypeRegistry::createValue(285)), SourceCodeEditorData());
    EXPECT_EQ(std::any_cast<BrowserModelPath>(TypeRegistry::createValue(269)), BrowserModelPath());
}

} // namespace
