/*
 * Tests the pass that makes a timeline consistent: it clears overlaps within a row, puts times on
 * a grid of 10, removes media elements whose clip is gone, empties cuelists and rebuilds the index
 * of points. Tests of a single timeline call repair on an object in memory and look at it
 * directly. Tests of the whole pass commit records to a scoped database, run repairTimelines
 * inside an edit transaction, commit, and fetch the records again. What was altered comes back in
 * two forms, row changes by element id and a set of change keys.
 */
#include "forvane/fix_or_group_key.h"
#include "forvane/programming/cuelist.h"
#include "forvane/timeline/timeline.h"
#include "forvane/timeline/timeline_queries.h"
#include "forvane/timeline/timeline_repair.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"

#include "orvello_test/record_streams.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/system_log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

using namespace Forvane;

namespace {

// Initialised ahead of any test body, so the registration is done before the first record is
// written or read.
const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

const FixOrGroupKey rowA = FixOrGroupKey::make(FixOrGroupKey::Group, 1);
const FixOrGroupKey rowB = FixOrGroupKey::make(FixOrGroupKey::Group, 2);

// Uses zero fades, and by default type -1, which carries no payload. The id is read from the
// result of addElement without a check, so a refused element must not occur here.
quint16 add(Timeline &timeline, qint32 start, qint32 end, std::set<FixOrGroupKey> rows = {rowA}, qint32 type = -1)
{
    TimelineEl preset;
    preset.setPresetType(type);
    preset.linkedRows = std::move(rows);
    auto element = std::make_unique<TimelineFragment>(preset, 3, start, end, 0, 0);
    return *timeline.addElement(element);
}

// The clip is set after adding, through the element the timeline now owns. The payload pointer is
// dereferenced unchecked, which holds because the media type has a payload; type -1 would not do.
quint16 addMedia(Timeline &timeline, qint32 start, qint32 end, quint32 clip, std::set<FixOrGroupKey> rows)
{
    const quint16 id = add(timeline, start, end, std::move(rows), PresetType::media);
    TimelineQueries::getTimelineEl(timeline, id).params.payload()->setNumber("clip", clip);
    return id;
}

// Holds both outputs of one pass. An element that was left alone has no entry in rows at all, so
// tests look ids up with find or contains rather than expecting an empty list.
struct Repaired
{
    ChangeSet changes;
    TimelineRowChanges rows;
};

// Changes the given timeline in place. The outputs start empty on every call, so they describe
// this one pass only.
Repaired repair(Timeline &timeline)
{
    Repaired result;
    TimelineRepair::repair(timeline, 0, result.changes, result.rows);
    return result;
}

// The index as {time, starts, ends} rows, to compare in one go.
struct PointRow
{
    qint32 time;
    std::vector<qint32> starts;
    std::vector<qint32> ends;
    // The defaults mean that nothing of the kind sits at this time, which lets an expected row
    // leave off its trailing fields.
    qint32 flag = -1;
    qint32 waypoint = -1;
    qint32 loopTarget = unsetTime;

    friend bool operator==(const PointRow &, const PointRow &) = default;
};

// Keeps the order of the sequence, which runs by time, so expected lists have to be written in
// ascending time.
std::vector<PointRow> points(const Timeline &timeline)
{
    std::vector<PointRow> rows;
    for (const auto &[time, p] : timeline.sequence())
        rows.push_back({time, p.starts, p.ends, p.flagId, p.waypointCode, p.loopTarget});
    return rows;
}

// GoogleTest finds this overload through argument-dependent lookup, so it must stay in the same
// namespace as PointRow. Without it a failed comparison would print raw bytes.
void PrintTo(const PointRow &row, std::ostream *out)
{
    *out << row.time << " starts " << testing::PrintToString(row.starts) << " ends " << testing::PrintToString(row.ends)
         << " flag " << row.flag << " waypoint " << row.waypoint << " loop " << row.loopTarget;
}

// A database with the three arrays the pass deals with: clips, timelines and cuelists. The test
// without a cuelist array builds its own schema instead.
class ScopedTimelineDatabase : public OrvelloTest::ScopedDatabase
{
public:
    ScopedTimelineDatabase()
        : OrvelloTest::ScopedDatabase(
              OrvelloTest::projectDatabaseFormat("timelines", OrvelloTest::currentFormatVersion), schema(),
              Archive::kChooseDatabaseId, Default::Become)
    {
    }

private:
    // Has to be static: it is called for an argument of the base constructor, at which point no
    // object exists yet to call a member on.
    static const Archive::ArraySchema *schema()
    {
        // Static storage keeps the returned pointer valid after the call. No length is passed
        // along, so the row with kSchemaEnd has to stay last.
        static const Archive::ArraySchema table[] = {
            {7, 0, "media_clip", 100},
            {14, 0, "timeline", 100},
            {15, 0, "cuelist", 100},
            {Archive::kSchemaEnd, 0, QString(), 0},
        };
        return table;
    }
};

Cuelist cuelistOf(int cues)
{
    Cuelist list;
    for (int i = 0; i < cues; ++i)
        list.insertCue(Cuelist::atEnd);
    return list;
}

// Runs the whole pass in one committed transaction; gives what it logged.
std::string repairAll(quint32 databaseId, std::map<quint32, TimelineRowChanges> &rowChanges)
{
    // The captured log spans everything from opening the transaction to its commit. The change
    // keys are dropped, as the callers compare only row changes, records and log text.
    return OrvelloTest::capturedSystemLog([&] {
        std::map<quint32, ChangeSet> changeKeys;
        Archive::EditTransaction transaction(databaseId);
        TimelineRepair::repairTimelines(databaseId, rowChanges, changeKeys);
        transaction.commit();
    });
}

} // namespace

// The first element has id 0 and must come out untouched in each case; the second gives way,
// whichever of the two starts earlier.
TEST(TimelineRepairTest, OverlapsOnARow)
{
    struct Case
    {
        const char *what;
        std::pair<qint32, qint32> first;
        std::pair<qint32, qint32> second;
        std::set<FixOrGroupKey> secondRows;
        // The second element after the pass; (-1, -1) when it was removed.
        std::pair<qint32, qint32> after;
        // Compared only when the second element survives, so the case that removes it leaves this
        // empty.
        std::set<FixOrGroupKey> rowsAfter;
        // A recorded change holds the times from before the pass. An end cut from 10000 to 5000 is
        // listed as 0 to 10000 with EndMoved.
        std::vector<RowChange> changes;
    };
    // What happens depends on how the second element lies to the first. If it starts earlier, its
    // end is cut, and in the first case the part after 6000 is lost too. If it starts within the
    // first but ends later, its start moves. If it lies wholly inside, it leaves that row, and
    // without another row it is removed.
    const Case cases[] = {
        {"the end is cut back to the next element",
         {5000, 6000},
         {0, 10000},
         {rowA},
         {0, 5000},
         {rowA},
         {{rowA, -1, 0, 10000, RowChange::EndMoved}}},
        {"the start moves to the end of the previous one",
         {0, 5000},
         {2000, 8000},
         {rowA},
         {5000, 8000},
         {rowA},
         {{rowA, -1, 2000, 8000, RowChange::StartMoved}}},
        {"the same start moves to the end of the other",
         {0, 5000},
         {0, 8000},
         {rowA},
         {5000, 8000},
         {rowA},
         {{rowA, -1, 0, 8000, RowChange::StartMoved}}},
        {"inside the previous one: removed",
         {0, 5000},
         {1000, 4000},
         {rowA},
         {-1, -1},
         {},
         {{rowA, -1, 1000, 4000, RowChange::TakenOffRow}}},
        {"inside, but also on a free row: stays there",
         {0, 5000},
         {1000, 4000},
         {rowA, rowB},
         {1000, 4000},
         {rowB},
         {{rowA, -1, 1000, 4000, RowChange::TakenOffRow}}},
        {"apart: untouched", {0, 5000}, {5000, 6000}, {rowA}, {5000, 6000}, {rowA}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Timeline timeline;
        add(timeline, c.first.first, c.first.second);
        const quint16 second = add(timeline, c.second.first, c.second.second, c.secondRows);
        const Repaired result = repair(timeline);

        EXPECT_EQ(TimelineQueries::times(timeline, 0), c.first);
        if (c.after.first == -1) {
            EXPECT_FALSE(TimelineQueries::exists(timeline, second));
        } else {
            EXPECT_EQ(TimelineQueries::times(timeline, second), c.after);
            EXPECT_EQ(TimelineQueries::getTimelineEl(timeline, second).linkedRows, c.rowsAfter);
        }
        const auto recorded = result.rows.find(second);
        // An element without changes has no entry, so a missing one is compared as an empty list.
        EXPECT_EQ(recorded == result.rows.end() ? std::vector<RowChange>{} : recorded->second, c.changes);
        EXPECT_FALSE(result.rows.contains(0));
    }
}

TEST(TimelineRepairTest, CuttingTheEndFitsAChaseIntoTheShorterTime)
{
    Timeline timeline;
    add(timeline, 1000, 2000);
    const quint16 chase = add(timeline, 0, 10000, {rowA}, PresetType::chase);
    // The reference is read again after the pass, so the test relies on the payload being edited
    // in place.
    PresetPayload &payload = *TimelineQueries::getTimelineEl(timeline, chase).params.payload();
    payload.colourList("colours").resize(4);
    payload.timing().value = 2000;
    repair(timeline);
    EXPECT_EQ(TimelineQueries::times(timeline, chase), std::make_pair(0, 1000));
    // The cut leaves 1000 for four colours, and 1000 / 4 = 250. The old value of 2000 would need
    // 8000, which fitted only the former length of 10000.
    EXPECT_EQ(payload.timing().value, 250u);
}

// Elements that merely touch do not overlap: at 1000 one point holds the end of element 0 and the
// start of element 1, and no row change is recorded.
TEST(TimelineRepairTest, IndexOfAdjacentElementsAndMarkers)
{
    Timeline timeline;
    add(timeline, 0, 1000);
    add(timeline, 1000, 2000);
    timeline.insertFlag(1500, 4);
    timeline.insertWaypoint(2000, 0x20000);
    const Repaired result = repair(timeline);

    // Fields are given by position, flag before waypoint, so the last row needs an explicit -1 for
    // the flag to reach its waypoint. That waypoint shares the point at 2000 with the end of
    // element 1.
    const std::vector<PointRow> expected{
        {0, {0}, {}},
        {1000, {1}, {0}},
        {1500, {}, {}, 4},
        {2000, {}, {1}, -1, 0x20000},
    };
    EXPECT_EQ(points(timeline), expected);
    EXPECT_EQ(result.changes,
              (ChangeSet{ChangeKey::time(0), ChangeKey::time(1000), ChangeKey::time(1500), ChangeKey::time(2000)}));
    EXPECT_TRUE(result.rows.empty());
}

TEST(TimelineRepairTest, LoopRegionSendsItsGridEndToItsGridStart)
{
    Timeline timeline;
    timeline.setLoopRegion(AbLoopRegion{{}, 1234, 5678});
    const Repaired result = repair(timeline);
    // The only point lies at the region's end, 5678 cut to 5670, and carries the jump target 1230,
    // cut from 1234. The start gets neither a point nor a change key.
    EXPECT_EQ(points(timeline), (std::vector<PointRow>{{5670, {}, {}, -1, -1, 1230}}));
    EXPECT_EQ(result.changes, ChangeSet{ChangeKey::time(5670)});
    // The stored region keeps its times.
    EXPECT_EQ(timeline.getLoopRegion().start, 1234);
}

TEST(TimelineRepairTest, OffGridStoredTimesAreTruncatedToTheGrid)
{
    Timeline timeline;
    add(timeline, 1234, 2345);
    // Truncation goes towards zero, as integer division does: -15 becomes -10, not -20.
    add(timeline, -15, 999, {rowB});
    timeline.insertFlag(1001, 1);
    timeline.insertFlag(1004, 2); // truncates onto the first: takes the next free time
    timeline.insertFlag(1010, 3); // already on the grid: keeps its time
    timeline.insertWaypoint(3007, 0x10000);
    WaypointSection section;
    section.start = 3007;
    section.end = 4000;
    // The section starts where its waypoint lies, at 3007. Both must be cut to 3000, or they would
    // drift apart.
    timeline.waypointSections()[1] = section;
    timeline.insertWaypoint(4000, 0x1FFFF);

    EXPECT_NO_THROW(repair(timeline));
    EXPECT_EQ(TimelineQueries::times(timeline, 0), std::make_pair(1230, 2340));
    EXPECT_EQ(TimelineQueries::times(timeline, 1), std::make_pair(-10, 990));
    EXPECT_EQ(timeline.flags().timeOf(1), 1000);
    EXPECT_EQ(timeline.flags().timeOf(3), 1010);
    // 1004 is cut to 1000, which flag 1 holds; 1010 belongs to flag 3, which was on the grid
    // already; so flag 2 ends at 1020.
    EXPECT_EQ(timeline.flags().timeOf(2), 1020);
    EXPECT_EQ(timeline.waypoints().timeOf(0x10000), 3000);
    EXPECT_EQ(timeline.waypointSections().at(1).start, 3000);
    for (const auto &[time, point] : timeline.sequence())
        EXPECT_EQ(time % 10, 0) << time;
    // The index has the flag at its final time, so it must be built after the times have been
    // settled.
    EXPECT_EQ(TimelineQueries::pointAt(timeline, 1020)->flagId, 2);
}

// Feeds in the extremes a stored timeline could hold: reversed, empty and unset spans, the limits
// of the integer range, and a loop region that ends before it starts. No particular outcome is
// expected for any of them, only that the pass ends without throwing and that index and elements
// agree.
TEST(TimelineRepairTest, CraftedTimelinesAreRepairedToTheEnd)
{
    Timeline timeline;
    add(timeline, 5000, 1000); // ends before it starts
    add(timeline, INT_MAX, INT_MAX); // unset times
    add(timeline, INT_MIN, INT_MAX, {rowA, rowB}); // covers everything
    add(timeline, 0, 0, {}); // no length, no rows
    add(timeline, 3000, 3000);
    add(timeline, 4000, 2000);
    timeline.insertFlag(INT_MAX, 1);
    timeline.insertFlag(INT_MIN + 3, 2);
    timeline.setLoopRegion(AbLoopRegion{{}, 9999, -9999});
    // A second pass rebuilds the index afresh over what the first left.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_NO_THROW(repair(timeline)) << pass;
        // Every element that is left has its one entry at its start and at its end.
        std::size_t entries = 0;
        // Two entries for each element in total, together with the checks by id below, leave no
        // room for an entry of a removed element or for a duplicate.
        for (const auto &[time, point] : timeline.sequence())
            entries += point.starts.size() + point.ends.size();
        EXPECT_EQ(entries, 2 * timeline.elements().size()) << pass;
        for (const TimelineFragment &element : timeline.elements()) {
            const SequencePoint *start = TimelineQueries::pointAt(timeline, element.getStart());
            const SequencePoint *end = TimelineQueries::pointAt(timeline, element.getEnd());
            // Both pointers are dereferenced next, so the test has to stop here if a point is
            // missing.
            ASSERT_TRUE(start && end) << element.getId();
            EXPECT_EQ(std::ranges::count(start->starts, element.getId()), 1) << element.getId();
            EXPECT_EQ(std::ranges::count(end->ends, element.getId()), 1) << element.getId();
        }
    }
}

TEST(TimelineRepairTest, ElementsOfADeletedMediaClipAreRemoved)
{
    ScopedTimelineDatabase database;
    // Any record in the clip array stands for a clip: the pass only asks
    // whether the clip is there.
    const quint32 keptClip = OrvelloTest::commitRecord(7, Timeline(), 4, database.id());
    const quint32 deletedClip = OrvelloTest::commitRecord(7, Timeline(), 5, database.id());

    Timeline timeline;
    const quint16 kept = addMedia(timeline, 0, 1000, keptClip, {rowA});
    // On two rows, so its removal has to be recorded twice, once for each row.
    const quint16 deleted = addMedia(timeline, 1000, 2000, deletedClip, {rowA, rowB});
    // This clip number means that no clip is chosen, so there is nothing to miss and the element
    // stays.
    const quint16 noClip = addMedia(timeline, 2000, 3000, 0xFFFFFFFF, {rowA});
    // Slot 60 fits the array of 100 but was never filled. That counts the same as a deleted clip.
    const quint16 neverThere = addMedia(timeline, 3000, 4000, 60, {rowB});
    const quint32 timelineId = OrvelloTest::commitRecord(Timeline::arrayId, timeline, 9, database.id());
    // An empty timeline: row changes without entries, no change keys.
    OrvelloTest::commitRecord(Timeline::arrayId, Timeline(), 3, database.id());

    std::map<quint32, TimelineRowChanges> rowChanges;
    std::map<quint32, ChangeSet> changeKeys;
    {
        Archive::EditTransaction transaction(database.id());
        // The clip goes in the same transaction, just ahead of the pass, so the pass must see a
        // removal that is not yet committed.
        Archive::removeObject(7, Archive::getCurrentObject(7, deletedClip, database.id()), database.id());
        TimelineRepair::repairTimelines(database.id(), rowChanges, changeKeys);
        transaction.commit();
    }

    const Archive::ConstObjectPtr<Timeline> repaired(Archive::getObject(Timeline::arrayId, timelineId, database.id()));
    ASSERT_TRUE(repaired);
    EXPECT_TRUE(TimelineQueries::exists(*repaired, kept));
    EXPECT_FALSE(TimelineQueries::exists(*repaired, deleted));
    EXPECT_TRUE(TimelineQueries::exists(*repaired, noClip));
    EXPECT_FALSE(TimelineQueries::exists(*repaired, neverThere));

    const TimelineRowChanges expected{
        {deleted,
         {{rowA, PresetType::media, 1000, 2000, RowChange::ClipMissing},
          {rowB, PresetType::media, 1000, 2000, RowChange::ClipMissing}}},
        {neverThere, {{rowB, PresetType::media, 3000, 4000, RowChange::ClipMissing}}},
    };
    EXPECT_EQ(rowChanges.at(timelineId), expected);
    // Every timeline gets its row changes; change keys only where not empty.
    EXPECT_TRUE(rowChanges.at(3).empty());
    EXPECT_FALSE(changeKeys.contains(3));
    // Media elements are rendered ahead: their frame arrays are named too.
    EXPECT_EQ(changeKeys.at(timelineId),
              (ChangeSet{ChangeKey::time(0), ChangeKey::time(1000), ChangeKey::time(2000), ChangeKey::time(3000),
                         ChangeKey::frameArray(3, kept), ChangeKey::frameArray(3, noClip)}));
}

// A lookup that cannot be made is not the same as a clip that is missing: only an existing array
// with an empty slot removes the element.
TEST(TimelineRepairTest, MediaElementsStayWithoutAClipArrayToCheck)
{
    // No database under this id at all: the clip cannot be checked.
    Timeline timeline;
    const quint16 media = addMedia(timeline, 0, 1000, 4, {rowA});
    ChangeSet changes;
    TimelineRowChanges rows;
    EXPECT_NO_THROW(TimelineRepair::repair(timeline, 0xFFF0, changes, rows));
    EXPECT_TRUE(TimelineQueries::exists(timeline, media));
    EXPECT_TRUE(rows.empty());
}

TEST(TimelineRepairTest, EachTimelinesCuelistIsEmptied)
{
    ScopedTimelineDatabase database;
    Timeline withCues;
    add(withCues, 0, 1000);
    const quint32 listed = OrvelloTest::commitRecord(Timeline::arrayId, withCues, 9, database.id());
    // A cuelist belongs to the timeline at the same index of its own array, so it is committed
    // under the timeline's id.
    OrvelloTest::commitRecord(Cuelist::arrayId, cuelistOf(3), listed, database.id());
    // A timeline without its cuelist, overlapping elements to repair.
    Timeline bare;
    add(bare, 0, 5000);
    add(bare, 2000, 8000);
    const quint32 unlisted = OrvelloTest::commitRecord(Timeline::arrayId, bare, 4, database.id());
    // A cuelist whose timeline is gone belongs to no timeline of the pass.
    const quint32 stray = OrvelloTest::commitRecord(Cuelist::arrayId, cuelistOf(2), 20, database.id());
    // Sequences are noted before the pass, so that the checks at the end can tell whether a slot
    // was written.
    const quint32 straySequence = Archive::getObject(Cuelist::arrayId, stray, database.id()).getSequence();
    const quint32 emptySlotSequence = Archive::getObject(Cuelist::arrayId, unlisted, database.id()).getSequence();

    std::map<quint32, TimelineRowChanges> rowChanges;
    const std::string log = repairAll(database.id(), rowChanges);

    const Archive::ConstObjectPtr<Cuelist> emptied(Archive::getObject(Cuelist::arrayId, listed, database.id()));
    ASSERT_TRUE(emptied);
    // The record itself stays in its slot; only its cues are gone.
    EXPECT_EQ(emptied->cueCount(), 0u);

    // The bare timeline is repaired all the same ...
    EXPECT_EQ(rowChanges.at(unlisted).at(1), (std::vector<RowChange>{{rowA, -1, 2000, 8000, RowChange::StartMoved}}));
    const Archive::ConstObjectPtr<Timeline> repaired(Archive::getObject(Timeline::arrayId, unlisted, database.id()));
    ASSERT_TRUE(repaired);
    EXPECT_EQ(TimelineQueries::times(*repaired, 1), std::make_pair(5000, 8000));
    // ... no cuelist appears for it, the stray one keeps its cues untouched,
    // and the missing cuelist is logged for that timeline only.
    const Archive::ObjectPtr slot = Archive::getObject(Cuelist::arrayId, unlisted, database.id());
    EXPECT_FALSE(slot.isObject());
    EXPECT_EQ(slot.getSequence(), emptySlotSequence);
    const Archive::ObjectPtr strayAfter = Archive::getObject(Cuelist::arrayId, stray, database.id());
    ASSERT_NE(strayAfter.as<Cuelist>(), nullptr);
    EXPECT_EQ(strayAfter.as<Cuelist>()->cueCount(), 2u);
    EXPECT_EQ(strayAfter.getSequence(), straySequence);
    // The emptied cuelist and the stray one: none was added for timeline 4 and none removed.
    EXPECT_EQ(Archive::getArrayObjectCount(Cuelist::arrayId, database.id()), 2u);
    // These checks match the wording of the message, so a change to its text has to be made here
    // as well.
    EXPECT_NE(log.find("timeline 4 has no cuelist"), std::string::npos) << log;
    EXPECT_EQ(log.find("timeline 9 has no cuelist"), std::string::npos) << log;
}

TEST(TimelineRepairTest, TimelinesAreRepairedWithoutACuelistArray)
{
    // No cuelist array and no clip array, so the pass has to cope with arrays that do not exist.
    const std::vector<Archive::ArraySchema> schema{
        {Timeline::arrayId, 0, "timeline", 100},
        {Archive::kSchemaEnd, 0, QString(), 0},
    };
    OrvelloTest::ScopedDatabase database(
        OrvelloTest::projectDatabaseFormat("timelines", OrvelloTest::currentFormatVersion), schema);
    Timeline timeline;
    add(timeline, 0, 5000);
    add(timeline, 1000, 4000);
    const quint32 id = OrvelloTest::commitRecord(Timeline::arrayId, timeline, 2, database.id());

    std::map<quint32, TimelineRowChanges> rowChanges;
    std::string log;
    // A missing array is treated like a missing cuelist: the same line is logged and the repair
    // goes on.
    ASSERT_NO_THROW(log = repairAll(database.id(), rowChanges));
    const Archive::ConstObjectPtr<Timeline> repaired(Archive::getObject(Timeline::arrayId, id, database.id()));
    ASSERT_TRUE(repaired);
    // Element 1, from 1000 to 4000, lies inside 0 to 5000 on its only row, so it is removed with
    // one row change.
    EXPECT_FALSE(TimelineQueries::exists(*repaired, 1));
    EXPECT_EQ(rowChanges.at(id).at(1).size(), 1u);
    EXPECT_NE(log.find("timeline 2 has no cuelist"), std::string::npos) << log;
}
