/*
 * Checks the tab list, the current tab and the per-item plan transforms that view states share,
 * together with their stored form. A small concrete state in this program makes the abstract base
 * usable and does no more than call its read and write helpers in the same order. Tests set up
 * such a state through planState, change it in memory, or send it through a binary or text body.
 * The older layout is written by hand with its version number.
 */
#include "project/record_test_support.h"

#include "forvane/view_state_base.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using namespace RecordTest;

// The bases are abstract; a plan state of this test program stands in for
// the concrete view states, which only add their code.
class TestPlanState : public AbstractPlanState
{
public:
    void read(InStream &in) override
    {
        // The order must match write: first the tab bar, then the transforms. Neither part can be
        // found if the other is not read before it.
        readTabBar(in);
        readPlanTransforms(in);
    }
    void write(OutStream &out) const override
    {
        writeTabBar(out);
        writePlanTransforms(out);
    }
    quint32 typeCode() const override { return 64301; }

    // A defaulted comparison includes the base class, so tabs, current tab and transforms take
    // part in it.
    friend bool operator==(const TestPlanState &, const TestPlanState &) = default;
};

TestPlanState planState(std::vector<qint32> tabs, qint32 current)
{
    TestPlanState state;
    state.setTabIds(std::move(tabs));
    // The current id is set without regard to the list, which lets tests build states whose
    // current tab is not among the tabs.
    state.setCurrentTabId(current);
    return state;
}

TEST(ViewStateBaseTest, NewStateIsEmpty)
{
    const TestPlanState state;
    EXPECT_TRUE(state.getTabIds().empty());
    EXPECT_EQ(state.getCurrentTabId(), -1);
    EXPECT_TRUE(state.getItemTransforms().empty());
    EXPECT_FALSE(state.itemState(0));
    // This class has no clone of its own and gets the base's null, which a caller must expect.
    EXPECT_EQ(state.clone(), nullptr);

    const PlanTransformData data;
    EXPECT_EQ(data.zoomLevel, 100u);
    EXPECT_EQ(data.centre, QPointF(0, 0));
    EXPECT_FALSE(data.centreSet);
}

TEST(ViewStateBaseTest, InsertTab)
{
    // From 4, 7 the list becomes 1, 4, 7, then 1, 4, 9, 7, then 5 is added at the end. Position
    // 100 lies past the end and appends as well, and a second 4 is accepted. The current tab stays
    // 7 because it is kept as an id, not as a position.
    TestPlanState state = planState({4, 7}, 7);
    state.insertTab(0, 1);
    state.insertTab(2, 9);
    state.insertTab(4, 5);
    state.insertTab(100, 4);
    EXPECT_EQ(state.getTabIds(), (std::vector<qint32>{1, 4, 9, 7, 5, 4}));
    EXPECT_EQ(state.getCurrentTabId(), 7);
}

TEST(ViewStateBaseTest, RemoveTabMovesTheCurrentTab)
{
    struct Case
    {
        const char *name;
        std::vector<qint32> tabs;
        qint32 current;
        qint32 removed;
        std::vector<qint32> tabsAfter;
        qint32 currentAfter;
    };
    // When the current tab goes, its right neighbour takes over, or the left one if it was last,
    // or -1 if nothing is left. With equal ids the first one goes. A current id that is not in the
    // list stays as it is.
    const Case cases[] = {
        {"current in the middle: right neighbour", {4, 7, 9}, 7, 7, {4, 9}, 9},
        {"not current: list only", {4, 7, 9}, 7, 9, {4, 7}, 7},
        {"current and last: left neighbour", {4, 7, 9}, 9, 9, {4, 7}, 7},
        {"current and first", {4, 7, 9}, 4, 4, {7, 9}, 7},
        {"only tab", {4}, 4, 4, {}, -1},
        {"first of two equal ids", {3, 5, 3}, 5, 3, {5, 3}, 5},
        {"absent id", {4, 7}, 7, 8, {4, 7}, 7},
        {"current not in the list", {4, 7}, 2, 4, {7}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestPlanState state = planState(c.tabs, c.current);
        state.removeTab(c.removed);
        EXPECT_EQ(state.getTabIds(), c.tabsAfter);
        EXPECT_EQ(state.getCurrentTabId(), c.currentAfter);
    }
}

TEST(ViewStateBaseTest, ItemStates)
{
    TestPlanState state;
    // Setting one property of an unknown item creates its entry with defaults for the rest, here a
    // zoom of 100.
    state.setItemCentre(3, QPointF(10.5, -2));
    const std::optional<PlanTransformData> centred = state.itemState(3);
    ASSERT_TRUE(centred);
    EXPECT_EQ(centred->zoomLevel, 100u);
    EXPECT_EQ(centred->centre, QPointF(10.5, -2));
    EXPECT_TRUE(centred->centreSet);

    state.setItemZoomLevel(4, 250);
    const std::optional<PlanTransformData> zoomed = state.itemState(4);
    ASSERT_TRUE(zoomed);
    EXPECT_EQ(zoomed->zoomLevel, 250u);
    EXPECT_EQ(zoomed->centre, QPointF(0, 0));
    // A zoom alone leaves the centre marked as not set, so its (0, 0) can be told from a chosen
    // centre.
    EXPECT_FALSE(zoomed->centreSet);

    PlanTransformData data;
    data.zoomLevel = 30;
    data.centre = QPointF(1, 2);
    data.centreSet = false;
    // Replaces the whole entry, so even the centre flag goes back to false.
    state.setItemState(3, data);
    EXPECT_EQ(state.itemState(3), data);

    state.removeItemState(3);
    // Removing an item without an entry is allowed and changes nothing.
    state.removeItemState(99);
    EXPECT_FALSE(state.itemState(3));
    EXPECT_EQ(state.getItemTransforms().size(), 1u);
}

TEST(ViewStateBaseTest, RoundTripsInBothForms)
{
    // Negative and repeated ids, and a current tab missing from the list, must pass through
    // storage without being tidied up.
    TestPlanState state = planState({5, -1, 2, 5}, 12);
    state.setItemCentre(0xFFFFFFFEu, QPointF(-1.25, 3e6));
    state.setItemZoomLevel(7, 400);
    for (Form form : {Form::Binary, Form::Text}) {
        SCOPED_TRACE(OrvelloTest::streamFormName(form));
        for (const TestPlanState &original : {TestPlanState(), state}) {
            const auto writeState = [&](const TestPlanState &s) {
                return writeBody(form, [&](OutStream &out) { s.write(out); });
            };
            const QByteArray first = writeState(original);
            // The target already holds a tab and an item, so a read that added to the old content
            // instead of replacing it would fail.
            TestPlanState back = planState({1}, 1);
            back.setItemZoomLevel(99, 1);
            back.read(*openBody(form, first));
            EXPECT_TRUE(back == original);
            EXPECT_EQ(writeState(back), first);
        }
    }
}

TEST(ViewStateBaseTest, StoredLayout)
{
    // A current tab of -1 is stored as 0xFFFFFFFF. The map holds its count, then each item id
    // followed by its framed transform.
    TestPlanState state = planState({4, 7}, -1);
    state.setItemCentre(2, QPointF(1.5, 2.5));
    const QByteArray expected = writeBody(Form::Binary, [](OutStream &out) {
        out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(2).writeUInt32(4).writeUInt32(7); });
        out.writeUInt32(0xFFFFFFFFu);
        out.writeFramed(TypeCode::Map, [&] {
            out.writeUInt32(1).writeUInt32(2);
            out.writeFramed(TypeCode::PlanTransformData,
                            [&] { out.writeUInt32(100).writePointF(QPointF(1.5, 2.5)).writeBool(true); });
        });
    });
    EXPECT_EQ(writeBody(Form::Binary, [&](OutStream &out) { state.write(out); }), expected);
}

TEST(ViewStateBaseTest, OlderPlanTransformsHaveEveryCentreSet)
{
    struct Case
    {
        quint16 version;
        bool storedFlag;
        bool expectedFlag;
    };
    // Version 31 stores no flag, and the reader must supply true; 32 is the first version whose
    // stored flag counts.
    const Case cases[] = {{31, false, true}, {32, false, false}, {32, true, true}, {currentVersion, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const QByteArray body = writeBody(
            Form::Binary,
            [&](OutStream &out) {
                out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(0); });
                out.writeUInt32(3);
                out.writeFramed(TypeCode::Map, [&] {
                    out.writeUInt32(2);
                    // The same item twice: the later values stay.
                    for (quint32 zoom : {40u, 80u}) {
                        out.writeUInt32(6);
                        out.writeFramed(TypeCode::PlanTransformData, [&] {
                            // The centre follows the zoom, 40 giving x = 2 and 80 giving x = 4, so
                            // the expected centre (4, 5) proves that the whole later entry won.
                            out.writeUInt32(zoom).writePointF(QPointF(zoom / 20, 5));
                            if (c.version >= 32)
                                out.writeBool(c.storedFlag);
                        });
                    }
                });
            },
            c.version);
        TestPlanState state;
        // This item must be gone after the read, which together with the repeated item 6 leaves a
        // single entry.
        state.setItemZoomLevel(1, 50);
        state.read(*openBody(Form::Binary, body, c.version));
        EXPECT_EQ(state.getCurrentTabId(), 3);
        ASSERT_EQ(state.getItemTransforms().size(), 1u);
        const std::optional<PlanTransformData> item = state.itemState(6);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->zoomLevel, 80u);
        EXPECT_EQ(item->centre, QPointF(4, 5));
        EXPECT_EQ(item->centreSet, c.expectedFlag);
    }
}

} // namespace
