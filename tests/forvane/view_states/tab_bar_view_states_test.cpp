/*
 * Tests the view states built on AbstractTabBarState, which share a list of tab ids and a current
 * tab. That shared part comes first in the stored bytes, so one helper writes it and each test
 * appends what its state adds. Some states store nothing further, while the timeline and trigger
 * states add maps and lists that came in with later formats. The tests cover defaults, round
 * trips, cloning, the stored bytes by version and the calls that edit single entries.
 */
#include "../project/record_test_support.h"

#include "forvane/view_states/tab_bar_view_states.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using namespace RecordTest;

// Writes a framed count with the ids, and then the current tab outside that frame. The parameters
// are unsigned, so a current tab of -1 is passed as 0xFFFFFFFF.
void writeTabPart(OutStream &out, std::vector<quint32> tabs, quint32 current)
{
    out.writeFramed(TypeCode::Vector, [&] {
        out.writeUInt32(quint32(tabs.size()));
        for (quint32 tab : tabs)
            out.writeUInt32(tab);
    });
    out.writeUInt32(current);
}

// The same version goes to the writer and the reader, and the state starts out new. A list that
// the callback leaves out for an old version should therefore come back empty.
template<class T>
std::unique_ptr<T> readBody(const std::function<void(OutStream &)> &write, quint16 version)
{
    const QByteArray body = writeBody(Form::Binary, write, version);
    auto state = std::make_unique<T>();
    state->read(*openBody(Form::Binary, body, version));
    return state;
}

TEST(TabBarViewStatesTest, NewStatesHaveTheBaseDefaults)
{
    const LayoutManagerState layout;
    const PixelMatrixViewState pixelMatrix;
    const DaliViewState dali;
    const IoMManagerState ioModules;
    const TimelineViewState timeline;
    const TriggerViewState trigger;
    // Going through the base pointer shows that none of the derived states changes the shared
    // starting values.
    for (const AbstractTabBarState *state : std::initializer_list<const AbstractTabBarState *>{
             &layout, &pixelMatrix, &dali, &ioModules, &timeline, &trigger}) {
        SCOPED_TRACE(state->typeCode());
        EXPECT_TRUE(state->getTabIds().empty());
        EXPECT_EQ(state->getCurrentTabId(), -1);
    }
    EXPECT_TRUE(layout.getItemTransforms().empty());
    EXPECT_TRUE(timeline.getTimelineTransforms().empty());
    EXPECT_TRUE(trigger.getEditorData().empty());

    // Each type has its own code and object id. Swapping two of them would go unnoticed in a round
    // trip, so the numbers are fixed here.
    EXPECT_EQ(layout.typeCode(), 261u);
    EXPECT_EQ(pixelMatrix.typeCode(), 265u);
    EXPECT_EQ(dali.typeCode(), 266u);
    EXPECT_EQ(timeline.typeCode(), 267u);
    EXPECT_EQ(trigger.typeCode(), 268u);
    EXPECT_EQ(ioModules.typeCode(), 330u);
    EXPECT_EQ((std::array{LayoutManagerState::objectId, PixelMatrixViewState::objectId, DaliViewState::objectId,
                          TimelineViewState::objectId, TriggerViewState::objectId, IoMManagerState::objectId}),
              (std::array<quint32, 6>{2, 6, 7, 8, 9, 10}));

    const TimelineTransformData transform;
    // Both halves start at the largest qint32, so a transform left at its default cannot be
    // mistaken for one set to 0.
    EXPECT_EQ(transform.first, 2147483647);
    EXPECT_EQ(transform.second, 2147483647);
}

// Negative, zero and very large values are mixed in to show that signs and full widths survive.
TEST(TabBarViewStatesTest, RoundTrips)
{
    LayoutManagerState layout;
    layout.setTabIds({3, 9});
    layout.setCurrentTabId(9);
    layout.setItemZoomLevel(9, 250);
    expectRoundTrip(layout);

    PixelMatrixViewState pixelMatrix;
    pixelMatrix.setItemCentre(4, QPointF(-2.5, 8));
    expectRoundTrip(pixelMatrix);

    DaliViewState dali;
    // As a tab id -1 is stored like the others, although as the current tab it means none. 70000
    // would not fit into 16 bits.
    dali.setTabIds({-1, 0, 70000});
    dali.setCurrentTabId(0);
    expectRoundTrip(dali);

    IoMManagerState ioModules;
    ioModules.setCurrentTabId(12);
    expectRoundTrip(ioModules);

    TimelineViewState timeline;
    timeline.setTabIds({5});
    timeline.setTimelineTransform(5, {-3, 40});
    // This pairs the largest possible key with a default transform, whose halves are the largest
    // qint32.
    timeline.setTimelineTransform(0xFFFFFFFFu, {});
    timeline.setKindList({0, 5, 65535});
    timeline.setIdList({-7, 2});
    expectRoundTrip(timeline);

    TriggerViewState trigger;
    trigger.setValueList({-1, 2147483647, 0});
    trigger.setEditorData(4, {1, 2, 3});
    // Entry 8 does not exist yet. Setting its first value creates it, with the other two at their
    // defaults.
    trigger.setEditorFirst(8, 5);
    expectRoundTrip(trigger);

    for (const Archive::ObjectBase *state : std::initializer_list<const Archive::ObjectBase *>{
             &layout, &pixelMatrix, &dali, &ioModules, &timeline, &trigger})
        expectRoundTrip(*state->clone());
}

TEST(TabBarViewStatesTest, ClonesCopyEveryField)
{
    TimelineViewState timeline;
    // The object id is the one thing the copy must not take over: it comes back as noObjectId
    // while the other fields match.
    timeline.setObjectId(8);
    timeline.setTabIds({1, 2});
    timeline.setTimelineTransform(1, {1, 2});
    timeline.setKindList({3});
    timeline.setIdList({4});
    const std::unique_ptr<Archive::ObjectBase> copy = timeline.clone();
    const auto *typed = dynamic_cast<const TimelineViewState *>(copy.get());
    // Stops the test here if the clone has another type, since the lines below use the pointer.
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->getObjectId(), Archive::noObjectId);
    // Reset so that both sides carry the same id, and the comparison turns on the copied fields
    // alone.
    timeline.setObjectId(Archive::noObjectId);
    EXPECT_TRUE(*typed == timeline);
}

// The order is tabs, transforms, kinds and ids. The last two came with later formats and so lie at
// the end, where an older body simply stops sooner.
TEST(TabBarViewStatesTest, StoredLayoutOfTheTimelineState)
{
    TimelineViewState timeline;
    timeline.setTabIds({4});
    timeline.setCurrentTabId(4);
    timeline.setTimelineTransform(2, {-1, 6});
    timeline.setKindList({7, 5});
    timeline.setIdList({-2});
    const QByteArray expected = writeBody(Form::Binary, [](OutStream &out) {
        writeTabPart(out, {4}, 4);
        out.writeFramed(TypeCode::Map, [&] {
            out.writeUInt32(1).writeUInt32(2);
            out.writeFramed(TypeCode::TimelineTransformData, [&] { out.writeInt32(-1).writeInt32(6); });
        });
        // Kinds take 16 bits each and keep the order they were set in, 7 before 5.
        out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(2).writeUInt16(7).writeUInt16(5); });
        // The id -2 appears as 0xFFFFFFFE, its 32-bit pattern.
        out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(1).writeUInt32(0xFFFFFFFEu); });
    });
    EXPECT_EQ(writeBody(Form::Binary, [&](OutStream &out) { timeline.write(out); }), expected);
}

TEST(TabBarViewStatesTest, TimelineListsByFormat)
{
    struct Case
    {
        quint16 version;
        bool kinds;
        bool ids;
    };
    // The kinds are stored from 106 and the ids from 180. Each limit is tested on both sides, so a
    // check that is off by one version fails.
    const Case cases[] = {
        {105, false, false}, {106, true, false}, {179, true, false}, {180, true, true}, {currentVersion, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const auto state = readBody<TimelineViewState>(
            [&](OutStream &out) {
                writeTabPart(out, {3}, 3);
                out.writeFramed(TypeCode::Map, [&] {
                    // The same id twice: the later values stay.
                    out.writeUInt32(2);
                    // Gives the transforms 10 and 11, then 20 and 21, both under id 3. One entry
                    // must remain, holding 20 and 21.
                    for (qint32 value : {10, 20}) {
                        out.writeUInt32(3);
                        out.writeFramed(TypeCode::TimelineTransformData,
                                        [&] { out.writeInt32(value).writeInt32(value + 1); });
                    }
                });
                if (c.kinds)
                    out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(1).writeUInt16(9); });
                if (c.ids)
                    out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(1).writeUInt32(44); });
            },
            c.version);
        EXPECT_EQ(state->getTabIds(), std::vector<qint32>{3});
        EXPECT_EQ(state->getTimelineTransforms().size(), 1u);
        EXPECT_EQ(state->timelineTransform(3), (TimelineTransformData{20, 21}));
        EXPECT_EQ(state->getKindList(), c.kinds ? std::vector<quint16>{9} : std::vector<quint16>{});
        EXPECT_EQ(state->getIdList(), c.ids ? std::vector<qint32>{44} : std::vector<qint32>{});
    }
}

TEST(TabBarViewStatesTest, TriggerEditorDataByFormat)
{
    // The editor map is stored from 101. At 100 the body ends after the value list, and the map
    // must stay empty.
    for (quint16 version : {quint16(100), quint16(101), currentVersion}) {
        SCOPED_TRACE(version);
        const bool stored = version >= 101;
        const auto state = readBody<TriggerViewState>(
            [&](OutStream &out) {
                // No tabs, and a current tab of -1.
                writeTabPart(out, {}, 0xFFFFFFFFu);
                out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(2).writeInt32(-5).writeInt32(6); });
                if (stored) {
                    out.writeFramed(TypeCode::Map, [&] {
                        out.writeUInt32(2);
                        // Entry 7 is written as 1, 10, -1 and then as 2, 20, -2. The second one
                        // stays.
                        for (qint32 value : {1, 2}) {
                            out.writeUInt32(7);
                            out.writeFramed(TypeCode::SourceCodeEditorData,
                                            [&] { out.writeInt32(value).writeInt32(value * 10).writeInt32(-value); });
                        }
                    });
                }
            },
            version);
        EXPECT_EQ(state->getValueList(), (std::vector<qint32>{-5, 6}));
        EXPECT_EQ(state->getEditorData().size(), stored ? 1u : 0u);
        // Without this check the lookup at version 100 would return the default entry and not
        // match.
        if (stored) {
            EXPECT_EQ(state->editorDataFor(7), (SourceCodeEditorData{2, 20, -2}));
        }
    }
}

TEST(TabBarViewStatesTest, TriggerEditorDataAccessors)
{
    TriggerViewState state;
    // An id without an entry reads as 0, -1, -1, and none of these lookups adds one to the map.
    EXPECT_EQ(state.editorDataFor(3), (SourceCodeEditorData{0, -1, -1}));
    EXPECT_EQ(state.editorFirst(3), 0);
    EXPECT_EQ(state.editorSecond(3), -1);
    EXPECT_TRUE(state.getEditorData().empty());

    state.setEditorFirst(3, 12);
    EXPECT_EQ(state.editorDataFor(3), (SourceCodeEditorData{12, -1, -1}));
    // Changes the second and third values and leaves the 12 in place. For id 9 below there is no
    // entry yet, so its first value is the default 0.
    state.setEditorSecondAndThird(3, 4, 5);
    EXPECT_EQ(state.editorDataFor(3), (SourceCodeEditorData{12, 4, 5}));
    state.setEditorSecondAndThird(9, 1, 2);
    EXPECT_EQ(state.editorDataFor(9), (SourceCodeEditorData{0, 1, 2}));
    // Storing a default entry resets the values but does not remove the entry, so the map still
    // counts 3 and 9.
    state.setEditorData(3, {});
    EXPECT_EQ(state.editorSecond(3), -1);
    EXPECT_EQ(state.getEditorData().size(), 2u);
}

TEST(TabBarViewStatesTest, TimelineAccessors)
{
    TimelineViewState state;
    // The result is empty when there is no transform, so it has to be tested before its value is
    // used.
    EXPECT_FALSE(state.timelineTransform(1));
    state.setTimelineTransform(1, {4, 5});
    EXPECT_EQ(state.timelineTransform(1), (TimelineTransformData{4, 5}));
    state.removeTimelineTransform(1);
    // Removing an id that was never set does nothing.
    state.removeTimelineTransform(2);
    EXPECT_FALSE(state.timelineTransform(1));

    // Each number is cut to its low 16 bits: 65543 becomes 7 and -1 becomes 65535. The order and
    // the repeated 65535 are kept, and reading back as ints gives 65535, not the -1 passed in.
    state.setKindListFromInts({1, 65535, 65536 + 7, -1, 5});
    EXPECT_EQ(state.getKindList(), (std::vector<quint16>{1, 65535, 7, 65535, 5}));
    EXPECT_EQ(state.kindListAsInts(), (std::vector<qint32>{1, 65535, 7, 65535, 5}));
}

// The body is the shared tab part and nothing else, and writing it again must give the same bytes.
// The ids 8 and 2 are out of order on purpose, since the list must not be sorted.
TEST(TabBarViewStatesTest, PlainTabBarStatesKeepOnlyTheirTabs)
{
    const auto state = readBody<IoMManagerState>([](OutStream &out) { writeTabPart(out, {8, 2}, 2); }, currentVersion);
    EXPECT_EQ(state->getTabIds(), (std::vector<qint32>{8, 2}));
    EXPECT_EQ(state->getCurrentTabId(), 2);
    const QByteArray written = writeBody(Form::Binary, [&](OutStream &out) { state->write(out); });
    EXPECT_EQ(written, writeBody(Form::Binary, [](OutStream &out) { writeTabPart(out, {8, 2}, 2); }));
}

} // namespace
