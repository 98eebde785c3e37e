#pragma once

#include "forvane/fix_or_group_key.h"
#include "forvane/timeline/timeline.h"
#include "forvane/timeline/timeline_sequence.h"

#include <QtGlobal>

#include <map>
#include <vector>

namespace Forvane {

// What the repair pass did to an element on one row, with the element's
// times before that step.
struct RowChange
{
    enum Code : qint32 { StartMoved = 0, EndMoved = 1, TakenOffRow = 2, ClipMissing = 3 };

    FixOrGroupKey row;
    qint32 presetType = -1;
    qint32 start = 0;
    qint32 end = 0;
    qint32 change = StartMoved;

    friend bool operator==(const RowChange &, const RowChange &) = default;
};

// Per element id, the changes of one timeline.
using TimelineRowChanges = std::map<quint16, std::vector<RowChange>>;

// Brings timelines into the state the editing operations rely on: elements
// of deleted media clips go, elements that overlap on a row are cut back or
// taken off it (the lower id keeps its times), and the time index is built
// from the elements, flags, waypoints and loop region. Stored times off the
// 10 ms grid are truncated to it first. The pass never fails on what a
// stored timeline holds.
namespace TimelineRepair {

// The pass over one timeline, inside the caller's edit of the database
// whose media clips are looked up.
void repair(Timeline &timeline, quint32 databaseId, ChangeSet &changes, TimelineRowChanges &rowChanges);

// The pass over every timeline of the database, inside the caller's open
// transaction: row changes for every timeline, change sets only where not
// empty. Each timeline's cuelist (same id) is emptied so that its cues can
// be built again; a timeline without one is repaired all the same, and the
// missing cuelist is logged.
void repairTimelines(quint32 databaseId, std::map<quint32, TimelineRowChanges> &rowChanges,
                     std::map<quint32, ChangeSet> &changeKeys);

} // namespace TimelineRepair

} // namespace Forvane
