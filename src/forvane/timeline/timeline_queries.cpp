/*
 * Answers questions about a timeline from two stores. Questions about one element look its id up
 * in the element container, while questions about times and rows walk the sequence, which maps
 * each time to the ids that start and end there and to its flag and waypoint. Row questions
 * combine both: ids come from the sequence, and their rows are then read from the elements.
 * Nothing here updates the sequence, so after an edit the answers are only as current as the
 * caller has kept it.
 */
#include "forvane/timeline/timeline_queries.h"

#include "forvane/dali/dali.h"
#include "forvane/programming/preset_parameter_types.h"

#include <algorithm>
#include <stdexcept>

namespace Forvane::TimelineQueries {

namespace {

// Both bounds are inclusive in fadeTimes: types 300 to 303 take the fade code path, 304 does not.
constexpr qint32 firstDaliAction = 300;
constexpr qint32 lastDaliAction = 303;

const TimelineFragment &element(const Timeline &timeline, quint32 elementId)
{
    const TimelineFragment *found = timeline.elements().find(elementId);
    if (!found)
        throw std::runtime_error("element doesn't exist");
    return *found;
}

// The sequence stores ids as signed numbers. A negative id is sorted out before the cast, which
// would turn -1 into 4294967295, and an id without an element counts as not linking the row.
bool linksRow(const Timeline &timeline, qint32 elementId, FixOrGroupKey row)
{
    const TimelineFragment *found = elementId < 0 ? nullptr : timeline.elements().find(quint32(elementId));
    return found && found->getTimelineEl().linkedRows.contains(row);
}

// The first id of the list whose element links the row, else -1.
qint32 firstOnRow(const Timeline &timeline, const std::vector<qint32> &ids, FixOrGroupKey row)
{
    for (qint32 id : ids) {
        if (linksRow(timeline, id, row))
            return id;
    }
    return -1;
}

// One entry that is not ignored is enough: with starts 4 and 9 and a filter that ignores only 4,
// the point matches through 9. A point without entries never matches.
bool pointMatches(const SequencePoint &point, const EventFilter &ignore)
{
    for (qint32 id : point.starts) {
        if (!ignore(id, false))
            return true;
    }
    for (qint32 id : point.ends) {
        if (!ignore(id, false))
            return true;
    }
    if (point.flagId != -1 && !ignore(point.flagId, true))
        return true;
    // The test is against -1 and not for a negative value, because a waypoint code from section
    // 0x8000 upwards is negative once stored as qint32 and is still a real code.
    return point.waypointCode != -1 && !ignore(point.waypointCode, true);
}

} // namespace

std::size_t elementCount(const Timeline &timeline)
{
    return timeline.elements().size();
}

bool exists(const Timeline &timeline, quint32 elementId)
{
    return timeline.elements().exists(elementId);
}

const TimelineFragment *findElement(const Timeline &timeline, quint32 elementId)
{
    return timeline.elements().find(elementId);
}

const TimelineEl &getTimelineEl(const Timeline &timeline, quint32 elementId)
{
    return element(timeline, elementId).getTimelineEl();
}

// Row questions read linkedRows from the element when they are asked, so rows changed through this
// reference count there at once, without a change to the sequence.
TimelineEl &getTimelineEl(Timeline &timeline, quint32 elementId)
{
    TimelineFragment *found = timeline.editElements().find(elementId);
    if (!found)
        throw std::runtime_error("element doesn't exist");
    return found->getTimelineEl();
}

std::pair<qint32, qint32> times(const Timeline &timeline, quint32 elementId)
{
    const TimelineFragment &found = element(timeline, elementId);
    return {found.getStart(), found.getEnd()};
}

std::pair<qint32, qint32> fadeTimes(const Timeline &timeline, quint32 elementId)
{
    const TimelineFragment &found = element(timeline, elementId);
    const TimelineEl &preset = found.getTimelineEl();
    const qint32 type = preset.presetType();
    // A type in the range but without a payload has no fade code to read and falls back to the
    // stored fades.
    if (type >= firstDaliAction && type <= lastDaliAction && preset.params.payload()) {
        const auto code = qint32(preset.params.payload()->number("byteB"));
        // The product is taken in single precision, as the fade tables are.
        const float milliseconds = daliFadeTimeSeconds(code) * 1000.0f;
        // The cast cuts off the fraction, so precision matters: 0.7f times 1000 rounds to exactly
        // 700 in single precision, while in double precision it stays just below and would give
        // 699.
        return {qint32(milliseconds), 0};
    }
    return {found.getFadeIn(), found.getFadeOut()};
}

qint32 presetType(const Timeline &timeline, quint32 elementId)
{
    return element(timeline, elementId).getTimelineEl().presetType();
}

quint32 frameArrayId(const Timeline &timeline, quint32 elementId)
{
    return element(timeline, elementId).getFrameArrayId();
}

qint32 fadeIn(const Timeline &timeline, quint32 elementId)
{
    return element(timeline, elementId).getFadeIn();
}

qint32 fadeOut(const Timeline &timeline, quint32 elementId)
{
    return element(timeline, elementId).getFadeOut();
}

// The pointer leads into the sequence and must not be kept across a repair, which clears it.
const SequencePoint *pointAt(const Timeline &timeline, qint32 time)
{
    const auto found = timeline.sequence().find(time);
    return found == timeline.sequence().end() ? nullptr : &found->second;
}

qint32 lastTime(const Timeline &timeline)
{
    return TimelineGrid::lastTime(timeline.sequence());
}

// Only an empty index gives 1000; an index whose single point lies at 0 gives 0.
qint32 lastTimeOr1000(const Timeline &timeline)
{
    return timeline.sequence().empty() ? 1000 : lastTime(timeline);
}

bool isRowUsed(const Timeline &timeline, FixOrGroupKey row)
{
    for (const auto &[time, point] : timeline.sequence()) {
        if (firstOnRow(timeline, point.starts, row) != -1)
            return true;
    }
    return false;
}

void rowEvents(const Timeline &timeline, FixOrGroupKey row, RowEvents &events)
{
    events.clear();
    for (const auto &[time, point] : timeline.sequence()) {
        // With element 5 on the row from 0 to 2000 and element 6 from 2000 to 3000, the map gets
        // {5, -1} at 0, {6, 5} at 2000 and {-1, 6} at 3000.
        const RowEvent event{firstOnRow(timeline, point.starts, row), firstOnRow(timeline, point.ends, row)};
        if (event.starting != -1 || event.ending != -1)
            events[time] = event;
    }
}

bool isFollowedOnAllRows(const Timeline &timeline, quint32 elementId)
{
    const TimelineFragment &found = element(timeline, elementId);
    const SequencePoint *point = pointAt(timeline, found.getEnd());
    if (!point)
        return false;
    const TimelineEl::RowSet &rows = found.getTimelineEl().linkedRows;
    if (point->starts.empty())
        return rows.empty();
    // The rows of all followers are pooled, so no single one has to cover everything: an element
    // on rows 1 and 2 is followed by one element on row 1 plus another on row 2, but not by the
    // first alone.
    TimelineEl::RowSet following;
    for (qint32 id : point->starts) {
        if (const TimelineFragment *next = id < 0 ? nullptr : timeline.elements().find(quint32(id)))
            following.insert(next->getTimelineEl().linkedRows.begin(), next->getTimelineEl().linkedRows.end());
    }
    return std::ranges::all_of(rows, [&](FixOrGroupKey row) { return following.contains(row); });
}

BitSet usedElementIds(const Timeline &timeline)
{
    const qint32 highest = timeline.elements().highestId();
    // Ids count from 0, so a highest id of 7 needs 8 bits. The clamp keeps a negative sum from
    // becoming a huge unsigned size.
    BitSet used(std::size_t(std::max(highest + 1, 0)));
    for (const auto &[time, point] : timeline.sequence()) {
        for (qint32 id : point.starts)
            BitVector::set(used, quint32(id), false);
    }
    return used;
}

BitSet frameArraysInUse(const Timeline &timeline, std::size_t size)
{
    BitSet used(size);
    // This goes over the elements themselves, so unlike usedElementIds it needs no index. Ids of
    // elements that need no frame array are not checked against the size.
    for (const TimelineFragment &fragment : timeline.elements()) {
        if (fragment.getTimelineEl().needsFrameArray()) {
            if (fragment.getFrameArrayId() >= size)
                throw std::out_of_range("frame array id beyond the set");
            used.set(fragment.getFrameArrayId());
        }
    }
    return used;
}

// The callback runs while the sequence is being walked, so it must not add or remove points or
// starts. Ids are passed on as stored, without a check that the element exists.
void forEachElementByStart(const Timeline &timeline, const std::function<void(qint32)> &callback)
{
    for (const auto &[time, point] : timeline.sequence()) {
        for (qint32 id : point.starts)
            callback(id);
    }
}

std::pair<qint32, qint32> neighbourEventTimes(const Timeline &timeline, qint32 time, const EventFilter &ignore)
{
    const TimelineSequence &sequence = timeline.sequence();
    // This iterator splits the search: a reverse walk from it begins at the point just before, the
    // forward walk at the point itself. With events at 1000, 2000 and 3000 and time 2000, the
    // answer is {1000, 2000}, as an event exactly at the time counts as the next one.
    const auto atOrAfter = sequence.lower_bound(time);
    qint32 previous = 0;
    for (auto it = std::make_reverse_iterator(atOrAfter); it != sequence.rend(); ++it) {
        if (pointMatches(it->second, ignore)) {
            previous = it->first;
            break;
        }
    }
    qint32 next = noEvent;
    for (auto it = atOrAfter; it != sequence.end(); ++it) {
        if (pointMatches(it->second, ignore)) {
            next = it->first;
            break;
        }
    }
    return {previous, next};
}

void changeKeysForRow(const Timeline &timeline, FixOrGroupKey row, ChangeSet &changes)
{
    for (const auto &[time, point] : timeline.sequence()) {
        const bool onlyThisRow = std::ranges::any_of(point.starts, [&](qint32 id) {
            const TimelineFragment *found = id < 0 ? nullptr : timeline.elements().find(quint32(id));
            if (!found)
                return false;
            const TimelineEl::RowSet &rows = found->getTimelineEl().linkedRows;
            // The size is tested first, so begin() is never dereferenced on an empty row set.
            return rows.size() == 1 && *rows.begin() == row;
        });
        if (onlyThisRow)
            changes.insert(ChangeKey::time(time));
    }
}

std::optional<quint32> contentKey(const TimelineFragment &element)
{
    const TimelineEl &preset = element.getTimelineEl();
    if (preset.needsFrameArray())
        return ChangeKey::frameArray(element.getFrameArrayId(), element.getId());
    if (preset.presetType() == Timeline::textPresetType && preset.params.payload())
        return ChangeKey::textSlot(preset.params.payload()->number("textSlot"));
    return std::nullopt;
}

void allChangeKeys(const Timeline &timeline, ChangeSet &changes)
{
    const Look &look = timeline.getLook();
    if (!look.elements().empty() || !look.selections().empty() || !look.fragments().empty())
        changes.insert(ChangeKey::time(0));
    // The last point can be one that only the end of a loop region put into the sequence, which
    // none of the loops below would reach.
    if (!timeline.sequence().empty())
        changes.insert(ChangeKey::time(lastTime(timeline)));
    for (const TimelineFragment &fragment : timeline.elements()) {
        changes.insert(ChangeKey::time(fragment.getStart()));
        changes.insert(ChangeKey::time(fragment.getEnd()));
        if (const auto key = contentKey(fragment))
            changes.insert(*key);
    }
    for (const auto &[time, id] : timeline.flags())
        changes.insert(ChangeKey::time(time));
    for (const auto &[time, code] : timeline.waypoints())
        changes.insert(ChangeKey::time(time));
}

} // namespace Forvane::TimelineQueries
