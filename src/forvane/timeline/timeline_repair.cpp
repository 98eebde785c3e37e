/*
 * Rebuilds a timeline's sequence from its elements, markers and loop region after making them
 * consistent. Times are first brought onto the grid, because the sequence points are made with a
 * trap for times off it. Elements are then placed row by row in container order, where an earlier
 * one keeps its span and a later one is moved, shortened or taken off the row. What survives
 * enters the sequence, followed by flags, waypoints and the loop end. The archive-wide pass does
 * this on an editable copy of each timeline and then empties the cuelist stored under the same id.
 */
#include "forvane/timeline/timeline_repair.h"

#include "forvane/programming/cuelist.h"
#include "forvane/programming/preset_parameter_types.h"
#include "forvane/timeline/timeline_editing.h"
#include "forvane/timeline/timeline_queries.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/core/debug.h"

#include <set>
#include <utility>

namespace Forvane::TimelineRepair {

namespace {

constexpr quint32 mediaClipArray = 7;
// An element with this clip number names no clip, so clipIsMissing never reports it.
constexpr quint32 noClip = 0xFFFFFFFF;
// Both values are compared with the low 16 bits of a waypoint code, whose high 16 bits are the
// section id: 0x0003FFFF is the end of section 3.
constexpr quint32 sectionStartIndex = 0;
constexpr quint32 sectionEndIndex = 0xFFFF;

const char *const movedStartMessage = "Fragment error, moving start time to align with end of previous element\n";
const char *const removalMessage = "Fragment error, need to remove element\n";
const char *const movedEndMessage = "Fragment error, moving end time to align with next element\n";

// Start -> end of the elements already placed on one row.
using Occupancy = std::map<qint32, qint32>;

// Moves every off-grid marker to the first free grid time at or after its
// truncated time; markers on the grid keep theirs. Moved section bounds
// take their sections with them.
void moveMarkersOntoGrid(TimeMarkers &markers, Timeline::Sections *sections)
{
    // Collected first, since the markers can't be erased while the loop is still walking them.
    std::vector<std::pair<qint32, quint32>> offGrid;
    for (const auto &[time, id] : markers) {
        if (time % TimelineGrid::step != 0)
            offGrid.emplace_back(time, id);
    }
    // All off-grid markers are taken out before the first goes back in, so the search for a free
    // time meets only markers on the grid. With markers at 1000, 1003 and 1007, the second goes to
    // 1010, as 1000 is taken, and the third to 1020.
    for (const auto &[time, id] : offGrid)
        markers.eraseTime(time);
    for (const auto &[time, id] : offGrid) {
        qint32 target = TimelineGrid::truncate(time);
        // The bound stops the search before a further step could carry the target past unsetTime.
        while (markers.idAt(target) && target <= unsetTime - TimelineGrid::step)
            target += TimelineGrid::step;
        if (!markers.insert(target, id)) {
            _gDebugPrint("Marker error, dropping marker %u with no free time near %d\n", id, time);
            continue;
        }
        // Flags come without sections, as their ids are plain numbers and not codes that hold a
        // section id.
        if (!sections)
            continue;
        const auto section = sections->find(quint16(id >> 16));
        if (section == sections->end())
            continue;
        // Only the two bounds are copied into the section; waypoints between them have no time
        // stored there.
        if ((id & 0xFFFF) == sectionStartIndex)
            section->second.start = target;
        else if ((id & 0xFFFF) == sectionEndIndex)
            section->second.end = target;
    }
}

void moveElementsOntoGrid(Timeline &timeline)
{
    // Both ends go down, so 1003 to 2017 becomes 1000 to 2010, and an element that lies within one
    // grid step ends up with equal start and end.
    for (TimelineFragment &element : timeline.editElements()) {
        element.setStart(TimelineGrid::truncate(element.getStart()));
        element.setEnd(TimelineGrid::truncate(element.getEnd()));
    }
}

bool clipIsMissing(const TimelineFragment &element, quint32 databaseId)
{
    const TimelineEl &preset = element.getTimelineEl();
    if (preset.presetType() != PresetType::media || !preset.params.payload())
        return false;
    const quint32 clip = preset.params.payload()->number("clip");
    if (clip == noClip)
        return false;
    // Without the clip array there is nothing to check against: the element
    // stays rather than the pass failing.
    if (!Archive::findArray(mediaClipArray, databaseId)) {
        _gDebugPrint("Element error, no media clips to check clip %u against\n", clip);
        return false;
    }
    // Only an existing clip array without an object under this number makes the clip missing.
    return !Archive::getCurrentObject(mediaClipArray, clip, databaseId).isObject();
}

// Copies the times the element has at this moment, so it has to be called before setStart or
// setEnd for the record to show where the element was.
void record(std::vector<RowChange> &changes, FixOrGroupKey row, const TimelineFragment &element, qint32 code)
{
    changes.push_back({row, element.getTimelineEl().presetType(), element.getStart(), element.getEnd(), code});
}

// Places the element on its rows against the elements placed before it;
// answers the rows it must leave.
std::set<FixOrGroupKey> placeOnRows(TimelineFragment &element, std::map<FixOrGroupKey, Occupancy> &rows,
                                    std::vector<RowChange> &changes)
{
    std::set<FixOrGroupKey> leave;
    // An element has one start and one end for all its rows, so each further row is checked with
    // the times the rows before it left.
    for (FixOrGroupKey row : element.getTimelineEl().linkedRows) {
        Occupancy &occupied = rows[row];
        // Found with the start as it is now and kept when the start moves below. With 0 to 1000
        // and 1000 to 1500 occupied, an element from 500 to 2000 first moves to 1000, then meets
        // the second span at its new start and moves on to 1500.
        const auto next = occupied.lower_bound(element.getStart());
        if (next != occupied.begin()) {
            const auto previous = std::prev(next);
            // Elements may touch: a start equal to the previous end is no conflict.
            if (element.getStart() < previous->second) {
                record(changes, row, element,
                       element.getEnd() <= previous->second ? RowChange::TakenOffRow : RowChange::StartMoved);
                // After an element from 0 to 1000, one from 500 to 1500 keeps its tail and starts
                // at 1000, while one from 200 to 800 has nothing left over and must leave the row.
                if (previous->second < element.getEnd()) {
                    _gDebugPrint("%s", movedStartMessage);
                    element.setStart(previous->second);
                } else {
                    _gDebugPrint("%s", removalMessage);
                    leave.insert(row);
                }
            }
        }
        if (next != occupied.end()) {
            // With equal starts the length decides: against a placed 1000 to 1500, an element up
            // to 2000 becomes 1500 to 2000, and one that ends at 1500 or earlier leaves the row.
            if (next->first == element.getStart()) {
                record(changes, row, element,
                       element.getEnd() <= next->second ? RowChange::TakenOffRow : RowChange::StartMoved);
                if (next->second < element.getEnd()) {
                    _gDebugPrint("%s", movedStartMessage);
                    element.setStart(next->second);
                } else {
                    _gDebugPrint("%s", removalMessage);
                    leave.insert(row);
                }
            } else if (next->first < element.getEnd()) {
                record(changes, row, element, RowChange::EndMoved);
                // The element placed earlier keeps its start, so this one gives way: 1000 to 2000
                // before a neighbour at 1800 now ends at 1800.
                TimelineEditor::setEnd(element, next->first);
                _gDebugPrint("%s", movedEndMessage);
            }
        }
        occupied.emplace(element.getStart(), element.getEnd());
    }
    return leave;
}

// Empties the timeline's cuelist so that its cues can be built again from
// the repaired timeline. A timeline without one (no cuelist array, an empty
// slot, or another record under its id) is repaired all the same; nothing
// else is touched.
void emptyCuelist(quint32 timelineId, quint32 databaseId)
{
    if (!Archive::findArray(Cuelist::arrayId, databaseId)) {
        _gDebugPrint("Cuelist error, timeline %u has no cuelist to empty\n", timelineId);
        return;
    }
    // The stored cuelist is only read here; an editable copy is asked for once it is known to hold
    // cues.
    const Archive::ObjectPtr current = Archive::getCurrentObject(Cuelist::arrayId, timelineId, databaseId);
    const Cuelist *stored = current.as<Cuelist>();
    if (!stored) {
        _gDebugPrint("Cuelist error, timeline %u has no cuelist to empty\n", timelineId);
        return;
    }
    // An empty list is left out of the edit: there is nothing to remove.
    if (stored->getCues().empty())
        return;
    const Archive::ObjectPtr copy = Archive::editObject(Cuelist::arrayId, timelineId, databaseId);
    if (Cuelist *cuelist = copy.as<Cuelist>())
        cuelist->getCues().clear();
}

// Ids are appended in the order repair places the elements. The row queries rely on that order
// when they answer the first element of a row at a point.
void addToIndex(TimelineSequence &sequence, const TimelineFragment &element)
{
    const auto id = qint32(element.getId());
    TimelineGrid::pointAt(sequence, element.getStart(), "Trap: 'start % 10' is TRUE").starts.push_back(id);
    TimelineGrid::pointAt(sequence, element.getEnd(), "Trap: 'end % 10' is TRUE").ends.push_back(id);
}

} // namespace

void repair(Timeline &timeline, quint32 databaseId, ChangeSet &changes, TimelineRowChanges &rowChanges)
{
    moveElementsOntoGrid(timeline);
    moveMarkersOntoGrid(timeline.editFlags(), nullptr);
    moveMarkersOntoGrid(timeline.editWaypoints(), &timeline.waypointSections());

    TimelineSequence &sequence = timeline.sequence();
    sequence.clear();

    // The ids are copied because the loop below erases elements, which would disturb a walk over
    // the container itself.
    std::vector<quint16> ids;
    ids.reserve(timeline.elements().size());
    for (const TimelineFragment &element : timeline.elements())
        ids.push_back(element.getId());

    std::map<FixOrGroupKey, Occupancy> rows;
    for (quint16 id : ids) {
        TimelineFragment &element = timeline.editElements().at(id);
        // Checked before placement, so an element that is about to go takes no room on its rows
        // and pushes no other element aside.
        if (clipIsMissing(element, databaseId)) {
            _gDebugPrint("Element error, removing reference to invalid media clip\n");
            std::vector<RowChange> &records = rowChanges[id];
            for (FixOrGroupKey row : element.getTimelineEl().linkedRows)
                record(records, row, element, RowChange::ClipMissing);
            // Erased last, since the records above still read the element.
            timeline.eraseElement(id);
            continue;
        }

        std::vector<RowChange> records;
        const std::set<FixOrGroupKey> leave = placeOnRows(element, rows, records);
        // The entry is made only when there is something to report, so an element that fits as it
        // is leaves no empty list. Records the caller already holds for this id are kept.
        if (!records.empty()) {
            std::vector<RowChange> &kept = rowChanges[id];
            kept.insert(kept.end(), records.begin(), records.end());
        }
        if (!leave.empty()) {
            TimelineEl::RowSet &linked = element.getTimelineEl().linkedRows;
            for (FixOrGroupKey row : leave)
                linked.erase(row);
            // Only an element that has just lost its last row is erased. One that had no rows to
            // begin with has nothing to leave and stays in the timeline.
            if (linked.empty()) {
                timeline.eraseElement(id);
                continue;
            }
        }

        // Entered after placement, so the index and the change keys carry the final times and
        // erased elements appear in neither.
        addToIndex(sequence, element);
        changes.insert(ChangeKey::time(element.getStart()));
        changes.insert(ChangeKey::time(element.getEnd()));
        if (const auto key = TimelineQueries::contentKey(element))
            changes.insert(*key);
    }

    for (const auto &[time, flagId] : timeline.flags()) {
        TimelineGrid::pointAt(sequence, time, "Trap: 'time % 10' is TRUE").flagId = qint32(flagId);
        changes.insert(ChangeKey::time(time));
    }
    for (const auto &[time, code] : timeline.waypoints()) {
        TimelineGrid::pointAt(sequence, time, "Trap: 'time % 10' is TRUE").waypointCode = qint32(code);
        changes.insert(ChangeKey::time(time));
    }
    const AbLoopRegion &loop = timeline.getLoopRegion();
    if (loop.isSet()) {
        const qint32 end = TimelineGrid::truncate(loop.end);
        // The loop is marked at its end only, with the time to go back to: a region from 1003 to
        // 5008 gives the point at 5000 the target 1000. The region itself keeps its values.
        TimelineGrid::pointAt(sequence, end, "Trap: 'time % 10' is TRUE").loopTarget =
            TimelineGrid::truncate(loop.start);
        changes.insert(ChangeKey::time(end));
    }
}

void repairTimelines(quint32 databaseId, std::map<quint32, TimelineRowChanges> &rowChanges,
                     std::map<quint32, ChangeSet> &changeKeys)
{
    Archive::ArrayHandle timelines = Archive::editArray(Timeline::arrayId, databaseId);
    while (timelines.next()) {
        // Tested on the current record first, so no editable copy is requested for a slot that
        // holds no timeline.
        if (!timelines.current().as<Timeline>())
            continue;
        const quint32 timelineId = timelines.current()->getObjectId();
        const Archive::ObjectPtr copy = timelines.editObject(timelineId);
        Timeline *timeline = copy.as<Timeline>();
        if (!timeline)
            continue;
        // Each repaired timeline gets an entry here, even when no row changed, while changeKeys
        // gets one only when there are keys.
        TimelineRowChanges &changesOfRows = rowChanges[timelineId];
        ChangeSet changes;
        repair(*timeline, databaseId, changes, changesOfRows);
        if (!changes.empty())
            changeKeys[timelineId] = std::move(changes);
        // Done whether or not the repair changed anything.
        emptyCuelist(timelineId, databaseId);
    }
}

} // namespace Forvane::TimelineRepair
