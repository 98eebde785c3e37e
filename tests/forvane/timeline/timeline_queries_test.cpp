/*
 * Tests the read-only questions that can be put to a timeline: fades and times, neighbouring
 * events, following elements, row contents and change keys. Each test builds its own small
 * timelines with add, whose ids count up from 0 in the order of adding. Questions about points in
 * time read the index that the repair pass builds, so index has to run after the last insertion.
 * Times and fades of a single element come from the element itself and need no index.
 */
#include "forvane/fix_or_group_key.h"
#include "forvane/timeline/timeline.h"
#include "forvane/timeline/timeline_queries.h"
#include "forvane/timeline/timeline_repair.h"
#include "record_kit/stored_types.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

using namespace Forvane;
namespace Q = Forvane::TimelineQueries;

namespace {

// The initialiser runs before any test body; the constant exists only to give the call a place to
// run.
const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

const FixOrGroupKey rowA = FixOrGroupKey::make(FixOrGroupKey::Group, 1);
const FixOrGroupKey rowB = FixOrGroupKey::make(FixOrGroupKey::Group, 2);

// The fades are fixed at 100 and 200, so an answer taken from the stored fades can be told from a
// computed one. The result of addElement is dereferenced unchecked: the timeline must have room
// for one more element.
quint16 add(Timeline &timeline, qint32 start, qint32 end, std::set<FixOrGroupKey> rows = {rowA}, qint32 type = -1)
{
    TimelineEl preset;
    preset.setPresetType(type);
    preset.linkedRows = std::move(rows);
    auto element = std::make_unique<TimelineFragment>(preset, 3, start, end, 100, 200);
    return *timeline.addElement(element);
}

// Builds the index the queries read.
void index(Timeline &timeline)
{
    // The pass needs both outputs, but only its effect on the timeline counts here, so they are
    // dropped.
    ChangeSet changes;
    TimelineRowChanges rowChanges;
    TimelineRepair::repair(timeline, 0, changes, rowChanges);
}

// A filter returns true for an event that is to be skipped.
const Q::EventFilter ignoreNothing = [](qint32, bool) { return false; };

} // namespace

TEST(TimelineQueriesTest, DaliActionsAnswerTheTimeOfTheirFadeCode)
{
    struct Case
    {
        qint32 type;
        quint32 code;
        std::pair<qint32, qint32> fades;
    };
    const Case cases[] = {
        {300, 4, {2000, 0}}, // "Set Level"
        {300, 0, {0, 0}}, // no fade
        {301, 1, {700, 0}}, // the shortest fade, 0.7 s
        {302, 15, {90500, 0}}, // the longest
        {303, 16, {0, 0}}, // past the table
        {-1, 4, {100, 200}}, // any other element: the stored fades
    };
    for (const Case &c : cases) {
        Timeline timeline;
        const quint16 id = add(timeline, 0, 1000, {rowA}, c.type);
        // Type -1 has no payload, so its code 4 is stored nowhere and the fades given by add come
        // back.
        if (PresetPayload *payload = Q::getTimelineEl(timeline, id).params.payload())
            payload->setNumber("byteB", c.code);
        EXPECT_EQ(Q::fadeTimes(timeline, id), c.fades) << c.type << " code " << c.code;
    }
}

TEST(TimelineQueriesTest, ElementQueriesOfAMissingIdThrow)
{
    Timeline timeline;
    add(timeline, 0, 1000);
    EXPECT_EQ(Q::findElement(timeline, 5), nullptr);
    EXPECT_FALSE(Q::exists(timeline, 5));
    EXPECT_THROW(Q::times(timeline, 5), std::runtime_error);
    EXPECT_THROW(Q::fadeTimes(timeline, 5), std::runtime_error);
    EXPECT_THROW(Q::isFollowedOnAllRows(timeline, 5), std::runtime_error);
    EXPECT_THROW(Q::getTimelineEl(timeline, 5), std::runtime_error);
    EXPECT_EQ(Q::times(timeline, 0), std::make_pair(0, 1000));
}

TEST(TimelineQueriesTest, NeighbourEventTimes)
{
    Timeline timeline;
    add(timeline, 1000, 2000);
    add(timeline, 3000, 4000);
    timeline.insertFlag(2500, 9);
    index(timeline);

    // The points are 1000, 2000, 2500, 3000 and 4000. The answer pairs the last point strictly
    // before the asked time with the first one at or after it.
    EXPECT_EQ(Q::neighbourEventTimes(timeline, 1500, ignoreNothing), std::make_pair(1000, 2000));
    EXPECT_EQ(Q::neighbourEventTimes(timeline, 5000, ignoreNothing), std::make_pair(4000, Q::noEvent));
    // At a point's own time that point is the next event.
    EXPECT_EQ(Q::neighbourEventTimes(timeline, 2000, ignoreNothing), std::make_pair(1000, 2000));
    // With nothing before the asked time the first value falls back to 0, while a missing next
    // event is answered by noEvent.
    EXPECT_EQ(Q::neighbourEventTimes(timeline, 0, ignoreNothing), std::make_pair(0, 1000));
    EXPECT_EQ(Q::neighbourEventTimes(timeline, 2100, ignoreNothing), std::make_pair(2000, 2500));

    // Ignoring markers skips the flag; ignoring element 0 skips its points.
    const Q::EventFilter noMarkers = [](qint32, bool isMarker) { return isMarker; };
    EXPECT_EQ(Q::neighbourEventTimes(timeline, 2100, noMarkers), std::make_pair(2000, 3000));
    // Elements and markers have separate ids that may coincide, so the filter has to test the kind
    // before the id.
    const Q::EventFilter notFirst = [](qint32 id, bool isMarker) { return !isMarker && id == 0; };
    EXPECT_EQ(Q::neighbourEventTimes(timeline, 1500, notFirst), std::make_pair(0, 2500));
}

// Each row of the element must be taken by some element starting exactly at its end; one element
// may cover several rows.
TEST(TimelineQueriesTest, IsFollowedOnAllRows)
{
    struct Case
    {
        const char *what;
        std::vector<std::set<FixOrGroupKey>> following;
        bool followed;
    };
    const Case cases[] = {
        {"one element on both rows", {{rowA, rowB}}, true},
        {"one element per row", {{rowA}, {rowB}}, true},
        {"only row A", {{rowA}}, false},
        {"another row only", {{FixOrGroupKey::make(FixOrGroupKey::Group, 7)}}, false},
    };
    for (const Case &c : cases) {
        Timeline timeline;
        const quint16 id = add(timeline, 0, 1000, {rowA, rowB});
        for (const auto &rows : c.following)
            add(timeline, 1000, 2000, rows);
        index(timeline);
        EXPECT_EQ(Q::isFollowedOnAllRows(timeline, id), c.followed) << c.what;
    }

    // Nothing starts at the end: only an element without rows is followed.
    Timeline alone;
    const quint16 onRows = add(alone, 0, 1000, {rowA});
    const quint16 noRows = add(alone, 2000, 3000, {});
    // This one runs across 1000 and ends at 3000, so neither of the two end times has a start.
    add(alone, 500, 3000, {rowB});
    index(alone);
    EXPECT_FALSE(Q::isFollowedOnAllRows(alone, onRows));
    EXPECT_TRUE(Q::isFollowedOnAllRows(alone, noRows));
}

// Having no rows is enough for a yes once the point exists, as the previous test shows; here the
// missing point alone turns the answer to no.
TEST(TimelineQueriesTest, IsFollowedOnAllRowsNeedsAPointAtTheEnd)
{
    Timeline timeline;
    const quint16 id = add(timeline, 0, 1000, {});
    // Without the index there is no point at its end.
    EXPECT_FALSE(Q::isFollowedOnAllRows(timeline, id));
}

TEST(TimelineQueriesTest, RowEvents)
{
    Timeline timeline;
    const quint16 first = add(timeline, 0, 1000);
    const quint16 second = add(timeline, 1000, 2000);
    add(timeline, 500, 1500, {rowB});
    index(timeline);

    // The stale entry at 77 must be gone afterwards: rowEvents replaces the contents of the map
    // and does not add to them.
    Q::RowEvents events{{77, {}}};
    Q::rowEvents(timeline, rowA, events);
    // Each time maps to the id starting there and the id ending there, with -1 for neither. At
    // 1000 the second element starts as the first ends.
    const Q::RowEvents expected{
        {0, {first, -1}},
        {1000, {second, first}},
        {2000, {-1, second}},
    };
    EXPECT_EQ(events, expected);

    Q::rowEvents(timeline, FixOrGroupKey::make(FixOrGroupKey::Group, 9), events);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(Q::isRowUsed(timeline, rowB));
    EXPECT_FALSE(Q::isRowUsed(timeline, FixOrGroupKey::make(FixOrGroupKey::Group, 9)));
}

TEST(TimelineQueriesTest, IndexWalksAndKeys)
{
    Timeline timeline;
    EXPECT_EQ(Q::lastTime(timeline), 0);
    EXPECT_EQ(Q::lastTimeOr1000(timeline), 1000);

    // Added out of time order, so that a walk by start differs from a walk by id.
    add(timeline, 2000, 3000); // 0
    add(timeline, 0, 1000); // 1
    add(timeline, 0, 500, {rowA, rowB}); // 2
    timeline.insertWaypoint(4000, 0x10000);
    index(timeline);
    // The waypoint at 4000 lies behind the last element's end at 3000, so markers count towards
    // the last time.
    EXPECT_EQ(Q::lastTime(timeline), 4000);
    EXPECT_EQ(Q::lastTimeOr1000(timeline), 4000);

    std::vector<qint32> byStart;
    Q::forEachElementByStart(timeline, [&](qint32 id) { byStart.push_back(id); });
    EXPECT_EQ(byStart, (std::vector<qint32>{1, 2, 0}));

    const BitSet used = Q::usedElementIds(timeline);
    EXPECT_EQ(used.size(), 3u);
    EXPECT_EQ(used.count(), 3u);

    // Element 2 has two rows, so only the points of 0 and 1 count for A.
    ChangeSet rowKeys;
    Q::changeKeysForRow(timeline, rowA, rowKeys);
    // Only starts are named for a row: 1000 and 3000, where elements 1 and 0 end, appear in
    // allChangeKeys but not here.
    EXPECT_EQ(rowKeys, (ChangeSet{ChangeKey::time(0), ChangeKey::time(2000)}));

    ChangeSet all;
    Q::allChangeKeys(timeline, all);
    EXPECT_EQ(all, (ChangeSet{ChangeKey::time(0), ChangeKey::time(500), ChangeKey::time(1000), ChangeKey::time(2000),
                              ChangeKey::time(3000), ChangeKey::time(4000)}));
}
