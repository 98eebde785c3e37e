/*
 * Carries out the edits on a timeline's elements: adding, removing, moving, changing content, rows
 * and fades. An edit looks up the element, limits the wanted time by the grid, the minimum
 * duration and the neighbours on shared rows, then changes the element and its entries in the time
 * index together. The index must therefore be built before any edit that moves an element. What
 * has to be refreshed is collected as keys in the caller's ChangeSet: times, text slots and frame
 * arrays. Several operations take a time by reference and hand back the old or the corrected value
 * in it.
 */
#include "forvane/timeline/timeline_editing.h"

#include "forvane/output/frame_array.h"
#include "forvane/programming/preset_parameter_types.h"
#include "talvik_core/archive/archive_api.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace Forvane {

namespace {

// The first three messages are thrown as runtime errors, for an unknown element or an exhausted
// limit. The others mark broken preconditions and go to TimelineGrid::trap; the code after a trap
// counts on it not returning.
const char *const editNoElement = "element doesn't exist";
const char *const editTooManyElements = "Unable to create any more elements on timeline";
const char *const editTooManyTextElements = "Unable to create any more dynamic text elements on timeline";
const char *const editStartOffGrid = "Trap: 'start % 10' is TRUE";
const char *const editEndOffGrid = "Trap: 'end % 10' is TRUE";
const char *const editNewTimeOffGrid = "Trap: 'newTime % 10' is TRUE";
const char *const editOldPointMissing = "Trap: 'iOldPoint == sequence.end()' is TRUE";
const char *const editEndBeyondLength = "Trap: 'end > properties.getLength()' is TRUE";
const char *const editRequestedIdTaken = "Trap: 'the requested element id is free' is FALSE";
const char *const editNoRow = "Trap: 'fragment.getTimelineEl().linkedRows.empty()' is TRUE";
const char *const editDaliInterfaceRow =
    "Trap: '(*fragment.getTimelineEl().linkedRows.begin()).isDaliInterface()' is TRUE";

constexpr quint16 unclaimedTextSlot = 0xFFFF;
// The value of modeA with which a chase runs through its colours and back again.
constexpr quint8 chaseBounceMode = 2;

bool isTextPreset(const TimelineEl &element)
{
    return element.presetType() == Timeline::textPresetType && element.params.payload();
}

// The slot the preset names. That the element also owns it in m_textSlots is not implied, so
// whoever frees or enters a slot has to check the owner.
quint16 claimedSlotOf(const TimelineEl &element)
{
    return isTextPreset(element) ? quint16(element.params.payload()->number("textSlot")) : unclaimedTextSlot;
}

// Removes the first match and keeps the order of the rest; a missing id is no error.
void eraseElementId(std::vector<qint32> &ids, qint32 id)
{
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found != ids.end())
        ids.erase(found);
}

// Stored elements may lie off the grid. A time off the grid is accepted only where the index
// already has a point, so edits can join such a point but not make a new one.
bool pointAllowed(const TimelineSequence &sequence, qint32 time)
{
    return time % TimelineGrid::step == 0 || sequence.contains(time);
}

} // namespace

// The reference points into the container and is no longer valid once the element is erased.
TimelineFragment &TimelineEditor::element(quint16 elementId)
{
    TimelineFragment *found = m_timeline.m_elements.find(elementId);
    if (!found)
        throw std::runtime_error(editNoElement);
    return *found;
}

// One common row key is enough. An element without rows shares none, so it neither blocks others
// nor is blocked.
bool TimelineEditor::sharesRow(const TimelineFragment &a, const TimelineFragment &b)
{
    const TimelineEl::RowSet &x = a.getTimelineEl().linkedRows;
    const TimelineEl::RowSet &y = b.getTimelineEl().linkedRows;
    return std::any_of(x.begin(), x.end(), [&](const FixOrGroupKey &key) { return y.contains(key); });
}

void TimelineEditor::setEnd(TimelineFragment &element, qint32 end)
{
    element.setEnd(end);
    fitStepTime(element);
}

// A shorter element plays its cycle faster so that one whole cycle still
// fits: Random over its count, Chase over its colours (there and back in
// the bounce mode). Stored times may be anything, so the sums are 64-bit.
void TimelineEditor::fitStepTime(TimelineFragment &element)
{
    TimelineEl &preset = element.getTimelineEl();
    PresetPayload *payload = preset.params.payload();
    if (!payload)
        return;
    quint64 steps = 0;
    switch (preset.presetType()) {
    case randomPresetType: steps = payload->number("count"); break;
    case chasePresetType:
    case chase2DPresetType: {
        const auto colours = quint64(payload->colourList("colours").size());
        // Four colours there and back are 1 2 3 4 3 2, so 2 * 4 - 2 = 6 steps. A single colour
        // would come to 0 steps by that formula and an empty list would wrap below zero, so both
        // use the plain count.
        steps = payload->number("modeA") == chaseBounceMode && colours >= 2 ? 2 * colours - 2 : colours;
        break;
    }
    default: return;
    }
    // The subtraction is done in 64 bits and then cut to 32 unsigned bits, so extreme stored times
    // cannot overflow a signed value.
    const auto duration = quint64(quint32(qint64(element.getEnd()) - qint64(element.getStart())));
    quint32 &stepTime = payload->timing().value;
    // Only ever shortens the step time; lengthening the element again does not bring the old one
    // back. Six steps of 500 need 3000, so a duration of 2000 gives 2000 / 6 = 333. Zero steps are
    // excluded because of the division.
    if (steps != 0 && duration < quint64(stepTime) * steps)
        stepTime = quint32(duration / steps);
}

// The index.

void TimelineEditor::addToIndex(qint32 elementId, qint32 start, qint32 end)
{
    // Enters the element at its two times, which may be one and the same point.
    TimelineSequence &sequence = m_timeline.m_sequence;
    // Both points are checked before either is made.
    if (!pointAllowed(sequence, start))
        TimelineGrid::trap(editStartOffGrid);
    if (!pointAllowed(sequence, end))
        TimelineGrid::trap(editEndOffGrid);
    TimelineGrid::pointAt(sequence, start, editStartOffGrid).starts.push_back(elementId);
    TimelineGrid::pointAt(sequence, end, editEndOffGrid).ends.push_back(elementId);
}

// Tolerates times that have no point, and records both change keys in any case. The element itself
// is not touched.
void TimelineEditor::removeFromIndex(qint32 elementId, qint32 start, qint32 end, ChangeSet &changes)
{
    TimelineSequence &sequence = m_timeline.m_sequence;
    const auto startPoint = sequence.find(start);
    if (startPoint != sequence.end()) {
        eraseElementId(startPoint->second.starts, elementId);
        TimelineGrid::dropIfEmpty(sequence, startPoint);
    }
    // Looked up only now, because dropping the start point may have removed the very point that
    // also held the end.
    const auto endPoint = sequence.find(end);
    if (endPoint != sequence.end()) {
        eraseElementId(endPoint->second.ends, elementId);
        TimelineGrid::dropIfEmpty(sequence, endPoint);
    }
    changes.insert(ChangeKey::time(start));
    changes.insert(ChangeKey::time(end));
}

void TimelineEditor::moveIndexEntry(bool isStart, qint32 elementId, qint32 oldTime, qint32 newTime, ChangeSet &changes)
{
    TimelineSequence &sequence = m_timeline.m_sequence;
    // Taken before the index changes, as applyEndRule compares the last time before and after.
    const qint32 lastBefore = TimelineGrid::lastTime(sequence);
    const auto oldPoint = sequence.find(oldTime);
    if (oldPoint == sequence.end())
        TimelineGrid::trap(editOldPointMissing);
    // Checked before the id leaves its old point; a refusal later on would leave the element
    // without an entry.
    if (!pointAllowed(sequence, newTime))
        TimelineGrid::trap(editNewTimeOffGrid);
    eraseElementId(isStart ? oldPoint->second.starts : oldPoint->second.ends, elementId);
    SequencePoint &newPoint = TimelineGrid::pointAt(sequence, newTime, editNewTimeOffGrid);
    (isStart ? newPoint.starts : newPoint.ends).push_back(elementId);
    // With equal times the id has just gone back into the same point, so there is nothing to drop.
    // Otherwise the old point is looked up afresh, since pointAt may have added one in between.
    if (oldTime != newTime)
        TimelineGrid::dropIfEmpty(sequence, sequence.find(oldTime));
    changes.insert(ChangeKey::time(oldTime));
    changes.insert(ChangeKey::time(newTime));
    applyEndRule(lastBefore, isStart && (oldTime == 0 || newTime == 0), changes);
}

void TimelineEditor::applyEndRule(qint32 lastBefore, bool touchesZero, ChangeSet &changes)
{
    // The rule applies only to timelines with this option bit set; the others need no extra keys.
    if (!(m_timeline.m_options.optionBits & endRuleBit))
        return;
    const qint32 lastAfter = TimelineGrid::lastTime(m_timeline.m_sequence);
    // The earlier of the two last times is marked, whichever way the end moved: going from 8000 to
    // 6000 and from 6000 to 8000 both mark 6000.
    if (lastAfter != lastBefore)
        changes.insert(ChangeKey::time(std::min(lastBefore, lastAfter)));
    // A start at 0 that comes or goes also affects the last point, even where the last time stays
    // the same.
    if (touchesZero)
        changes.insert(ChangeKey::time(lastAfter));
}

// Frame arrays are rendered by the editor that owns the database; the key
// tells it which one to render again, and the new identity tells everyone
// holding the old frames (the controllers among them) that they are stale.
// A timeline edited apart from any database has no frame arrays to renew.
void TimelineEditor::renewFrameArray(const TimelineFragment &element, ChangeSet &changes)
{
    const quint32 frameArrayId = element.getFrameArrayId();
    if (frameArrayId == TimelineFragment::noFrameArray)
        return;
    if (Archive::findArray(FrameArray::arrayId)) {
        // A missing record is passed over, yet the key below is still recorded, so the owner of
        // the database learns that this array has to be rendered.
        if (auto *frames = Archive::editObject(FrameArray::arrayId, frameArrayId).as<FrameArray>())
            frames->renewIdentity(-1);
    }
    changes.insert(ChangeKey::frameArray(frameArrayId, element.getId()));
}

// Finds the lowest free slot without reserving it. The caller has to enter it in m_textSlots and
// clear its bit.
quint16 TimelineEditor::freeTextSlot() const
{
    const auto slot = m_timeline.m_freeTextSlots.find_first();
    if (slot == BitSet::npos)
        throw std::runtime_error(editTooManyTextElements);
    return quint16(slot);
}

// Adding and removing.

quint16 TimelineEditor::addElement(const TimelineEl &preset, qint32 start, qint32 end, qint32 fadeIn, qint32 fadeOut,
                                   qint32 requestedId, quint32 frameArrayId, ChangeSet &changes)
{
    // Everything that can be refused by these rules is checked first, so a trap or exception up to
    // the insertion leaves the timeline as it was.
    if (end > m_timeline.m_properties.getLength())
        TimelineGrid::trap(editEndBeyondLength);
    Timeline::Elements &elements = m_timeline.m_elements;
    if (elements.size() >= Timeline::maxElements)
        throw std::runtime_error(editTooManyElements);
    // A negative id leaves the choice to the container. Otherwise the id must be below the limit
    // and not in use.
    if (requestedId >= 0 && (quint32(requestedId) >= Timeline::maxElements || elements.exists(quint32(requestedId))))
        TimelineGrid::trap(editRequestedIdTaken);
    // addToIndex makes the same two checks, but by then the element would already be in the
    // container.
    if (!pointAllowed(m_timeline.m_sequence, start))
        TimelineGrid::trap(editStartOffGrid);
    if (!pointAllowed(m_timeline.m_sequence, end))
        TimelineGrid::trap(editEndOffGrid);

    // A copy, because a text element gets its own slot number written into the payload. The number
    // the given preset carries is not used.
    TimelineEl content = preset;
    quint16 slot = unclaimedTextSlot;
    if (isTextPreset(content)) {
        slot = freeTextSlot();
        content.params.payload()->setNumber("textSlot", slot);
    }

    const qint32 lastBefore = TimelineGrid::lastTime(m_timeline.m_sequence);
    auto made = std::make_unique<TimelineFragment>(content, frameArrayId, start, end, fadeIn, fadeOut);
    // The slot is entered only after this has succeeded, so a failed insertion does not use one
    // up.
    const quint32 id = elements.insert(made, requestedId);
    if (id == Timeline::Elements::noId)
        throw std::runtime_error(editTooManyElements);
    if (slot != unclaimedTextSlot) {
        m_timeline.m_textSlots[slot] = qint32(id);
        m_timeline.m_freeTextSlots.reset(slot);
        changes.insert(ChangeKey::textSlot(slot));
    }

    addToIndex(qint32(id), start, end);
    changes.insert(ChangeKey::time(start));
    changes.insert(ChangeKey::time(end));
    // The new frames do not exist yet; the key asks for them to be rendered for this id.
    if (content.needsFrameArray())
        changes.insert(ChangeKey::frameArray(frameArrayId, quint16(id)));
    applyEndRule(lastBefore, start == 0, changes);
    return quint16(id);
}

void TimelineEditor::removeElement(quint16 elementId, ChangeSet &changes)
{
    // Refers to the element inside the container, so all that depends on its preset and times is
    // done before eraseElement at the end.
    const TimelineFragment &removed = element(elementId);
    const quint16 slot = claimedSlotOf(removed.getTimelineEl());
    if (slot != unclaimedTextSlot)
        changes.insert(ChangeKey::textSlot(slot));
    const qint32 lastBefore = TimelineGrid::lastTime(m_timeline.m_sequence);
    const qint32 start = removed.getStart();
    removeFromIndex(elementId, start, removed.getEnd(), changes);
    // Runs after the index entries are gone, so that the last time is already the new one.
    applyEndRule(lastBefore, start == 0, changes);
    // Gives back the slot and drops the name.
    m_timeline.eraseElement(elementId);
}

// Constraints.

bool TimelineEditor::startConstraint(const TimelineFragment &moving, qint32 &time, qint32 *blocker) const
{
    // Turns the wanted start into the nearest one allowed and returns whether to carry on with the
    // move. A return of true does not promise a different time: a neighbour ending right at the
    // current start sets the time back to that start.
    const TimelineSequence &sequence = m_timeline.m_sequence;
    auto point = sequence.find(moving.getStart());
    if (point == sequence.end())
        TimelineGrid::trap(editOldPointMissing);
    const qint32 start = moving.getStart();
    const qint32 end = moving.getEnd();
    time = TimelineGrid::truncate(time);
    if (time > TimelineGrid::maxTime)
        time = TimelineGrid::maxTime - (end - start);
    if (time == start)
        return false;
    // Towards the end only the element's own length limits the start. It stops at the minimum
    // duration, and an element already that short cannot be cut further.
    if (time > start) {
        if (end - start == minimumDuration)
            return false;
        time = std::min(time, end - minimumDuration);
        return true;
    }
    // Walks back from the current start over the points later than the wanted time and stops at
    // the first where an element on a shared row ends. With the start at 5000, 2000 wanted and
    // such an end at 3000, the result is 3000. Raising the time to that point also ends the outer
    // loop.
    while (point != sequence.begin() && point->first > time) {
        for (const qint32 id : point->second.ends) {
            const TimelineFragment *other = m_timeline.m_elements.find(quint32(id));
            if (other && other != &moving && sharesRow(*other, moving)) {
                if (blocker)
                    *blocker = id;
                time = point->first;
                break;
            }
        }
        --point;
    }
    return true;
}

bool TimelineEditor::endConstraint(const TimelineFragment &moving, qint32 &time, qint32 *blocker)
{
    // The counterpart of startConstraint for the end. It is not const because a wanted end behind
    // the timeline's length makes the timeline longer.
    const TimelineSequence &sequence = m_timeline.m_sequence;
    auto point = sequence.find(moving.getEnd());
    if (point == sequence.end())
        TimelineGrid::trap(editOldPointMissing);
    const qint32 start = moving.getStart();
    const qint32 end = moving.getEnd();
    time = TimelineGrid::truncate(time);
    // Happens before neighbours are looked at, so the length may grow although a neighbour then
    // stops the end earlier. The new length lies between the minimum duration and the largest
    // time.
    if (time > m_timeline.m_properties.getLength()) {
        const qint32 length = std::max(minimumDuration, std::min(time, TimelineGrid::maxTime));
        m_timeline.m_properties.setLength(length);
        time = length;
    }
    if (time == end)
        return false;
    if (time > end) {
        // Starts at the current end, so a neighbour beginning right there blocks at once. With the
        // end at 5000, 9000 wanted and a neighbour starting at 7000, the result is 7000, and the
        // outer loop stops because the next point is later.
        for (; point != sequence.end() && point->first < time; ++point) {
            for (const qint32 id : point->second.starts) {
                const TimelineFragment *other = m_timeline.m_elements.find(quint32(id));
                if (other && other != &moving && sharesRow(*other, moving)) {
                    if (blocker)
                        *blocker = id;
                    time = point->first;
                    break;
                }
            }
        }
        return true;
    }
    // An element of minimum duration cannot get shorter; a longer one stops at that duration.
    if (start + minimumDuration == end)
        return false;
    time = std::max(time, start + minimumDuration);
    return true;
}

// Moves.

bool TimelineEditor::moveElementStart(quint16 elementId, qint32 &time, ChangeSet &changes)
{
    TimelineFragment &moving = element(elementId);
    // The first row key decides what kind of row the element lies on, so there must be one.
    // Elements on DALI interface rows are not resized from the start.
    const TimelineEl::RowSet &rows = moving.getTimelineEl().linkedRows;
    if (rows.empty())
        TimelineGrid::trap(editNoRow);
    if (rows.begin()->kind() == daliInterfaceRowKind)
        TimelineGrid::trap(editDaliInterfaceRow);
    qint32 wanted = time;
    bool changed = false;
    if (startConstraint(moving, wanted, nullptr)) {
        const qint32 oldStart = moving.getStart();
        moving.setStart(wanted);
        moveIndexEntry(true, elementId, oldStart, wanted, changes);
        // On success the caller gets the old start in exchange for the wanted one; on refusal its
        // value is left alone.
        time = oldStart;
        changed = true;
    }
    // Done even when the start stayed where it was.
    renewFrameArray(moving, changes);
    return changed;
}

// Returns 0 when the end was not moved, endMovedAndFitted for Random and Chase elements, whether
// or not their step time had to change, and 1 for other types. On a move the time comes back as
// the old end.
int TimelineEditor::moveElementEnd(quint16 elementId, qint32 &time, ChangeSet &changes)
{
    TimelineFragment &moving = element(elementId);
    qint32 wanted = time;
    int result = 0;
    if (endConstraint(moving, wanted, nullptr)) {
        const qint32 oldEnd = moving.getEnd();
        setEnd(moving, wanted);
        moveIndexEntry(false, elementId, oldEnd, wanted, changes);
        time = oldEnd;
        // The element's length has changed, so its start point is marked besides the two end
        // times.
        changes.insert(ChangeKey::time(moving.getStart()));
        const qint32 type = moving.getTimelineEl().presetType();
        result = type == randomPresetType || type == chasePresetType ? endMovedAndFitted : 1;
    }
    renewFrameArray(moving, changes);
    return result;
}

bool TimelineEditor::moveElement(quint16 elementId, qint32 &start, ChangeSet &changes)
{
    TimelineFragment &moving = element(elementId);
    const qint32 oldStart = moving.getStart();
    const qint32 oldEnd = moving.getEnd();
    qint32 wanted = start;
    // The leading edge decides: moving earlier the start is checked against neighbours, moving
    // later the end is.
    if (wanted < oldStart) {
        if (!startConstraint(moving, wanted, nullptr))
            return false;
    } else {
        // Cut to the grid so that the start worked back from a grid end lies on the grid too. For
        // an element from 1000 to 3000 with 4000 wanted, the end would be 6000; a neighbour
        // starting at 5000 limits it, and the start becomes 3000.
        const qint32 duration = TimelineGrid::truncate(oldEnd - oldStart);
        qint32 end = wanted + duration;
        if (!endConstraint(moving, end, nullptr))
            return false;
        wanted = end - duration;
    }
    // The exact duration is used here, not the one cut to the grid, so a move never changes the
    // length. That is also why the end is set directly and the step time needs no fitting.
    const qint32 newEnd = wanted + (oldEnd - oldStart);
    moving.setStart(wanted);
    moving.setEnd(newEnd);
    moveIndexEntry(true, elementId, oldStart, wanted, changes);
    moveIndexEntry(false, elementId, oldEnd, newEnd, changes);
    start = oldStart;
    return true;
}

// Asks the question of moveElement without moving anything, and has to choose the direction in the
// same way. Returns -1 when no neighbour is in the way. As it uses endConstraint, it can lengthen
// the timeline.
qint32 TimelineEditor::blockingElement(quint16 elementId, qint32 wantedStart)
{
    const TimelineFragment &moving = element(elementId);
    qint32 blocker = -1;
    qint32 time = wantedStart;
    if (time < moving.getStart()) {
        startConstraint(moving, time, &blocker);
    } else {
        time += TimelineGrid::truncate(moving.getEnd() - moving.getStart());
        endConstraint(moving, time, &blocker);
    }
    return blocker;
}

void TimelineEditor::moveElements(std::map<quint16, qint32> &wanted, std::map<quint16, int> &result,
                                  qint32 &earliestStart, qint32 &latestEnd, ChangeSet &changes)
{
    // These values remain if there is nothing to move. Otherwise they span the handled elements,
    // including those that could not move.
    earliestStart = unsetTime;
    latestEnd = 0;
    std::map<quint16, qint32> oldStarts;
    const auto fold = [&](quint16 elementId) {
        const TimelineFragment &handled = element(elementId);
        earliestStart = std::min(earliestStart, handled.getStart());
        latestEnd = std::max(latestEnd, handled.getEnd());
    };

    while (!wanted.empty()) {
        // Each pass finishes one element, so the loop ends. If 1 and 2 lie end to end and both
        // move later, 1 is blocked by 2; 2 therefore goes first, and 1 finds the way clear in a
        // later pass.
        auto next = wanted.begin();
        // Follow the blockers that are waiting to move themselves; meeting
        // one of the chain again means the moves block each other.
        std::set<quint16> chain{next->first};
        bool circle = false;
        for (;;) {
            const qint32 blocker = blockingElement(next->first, next->second);
            if (blocker < 0)
                break;
            const auto blockerMove = wanted.find(quint16(blocker));
            // A blocker that is not waiting to move will not make room, so the element goes now,
            // as far as it can.
            if (blockerMove == wanted.end() || blockerMove == next)
                break;
            if (!chain.insert(quint16(blocker)).second) {
                circle = true;
                break;
            }
            next = blockerMove;
        }
        // Nothing in the chain is moved, and the whole run stops here: elements still waiting stay
        // where they are. Moves made in earlier passes remain.
        if (circle) {
            for (const quint16 elementId : chain)
                fold(elementId);
            break;
        }

        const quint16 elementId = next->first;
        qint32 start = next->second;
        // The call swaps the wanted start for the old one, which is what is kept in oldStarts. An
        // element that was refused gets no entry in the result.
        if (moveElement(elementId, start, changes)) {
            result[elementId] = 1;
            oldStarts[elementId] = start;
        }
        fold(elementId);
        wanted.erase(next);
    }
    // The caller's map changes its meaning: it came in with wanted starts and goes out with the
    // old starts of the elements that moved.
    wanted = std::move(oldStarts);
}

// Content and rows.

void TimelineEditor::setElementContent(quint16 elementId, const TimelineEl &preset, quint32 frameArrayId,
                                       ChangeSet &changes)
{
    TimelineFragment &changing = element(elementId);
    TimelineEl &current = changing.getTimelineEl();
    // A copy, since the slot number is written into it. The slots are settled first, then type and
    // frame array, and only then does the content replace the old one.
    TimelineEl content = preset;

    const quint16 oldSlot = claimedSlotOf(current);
    const bool wasText = isTextPreset(current);
    const bool becomesText = isTextPreset(content);
    quint16 newSlot = unclaimedTextSlot;
    if (becomesText) {
        // Taken before anything changes: no free slot leaves the element as
        // it is.
        newSlot = wasText && oldSlot != unclaimedTextSlot ? oldSlot : freeTextSlot();
        // An element that stays text keeps its slot; the number in the given preset is overwritten
        // either way.
        content.params.payload()->setNumber("textSlot", newSlot);
    }
    if (wasText && !becomesText && oldSlot != unclaimedTextSlot) {
        const auto claimed = m_timeline.m_textSlots.find(oldSlot);
        // The slot is given back only if this element is the one entered for it, as another may
        // have claimed the same number.
        if (claimed != m_timeline.m_textSlots.end() && claimed->second == elementId) {
            m_timeline.m_textSlots.erase(claimed);
            m_timeline.m_freeTextSlots.set(oldSlot);
        }
        changes.insert(ChangeKey::textSlot(oldSlot));
    }
    if (becomesText) {
        const auto claimed = m_timeline.m_textSlots.find(newSlot);
        const bool ours = claimed != m_timeline.m_textSlots.end() && claimed->second == elementId;
        // A slot number from the file can lie outside the slot set. It stays in the preset but is
        // not entered.
        if (!ours && newSlot < Timeline::textSlotCount) {
            m_timeline.m_textSlots[newSlot] = elementId;
            m_timeline.m_freeTextSlots.reset(newSlot);
        }
        changes.insert(ChangeKey::textSlot(newSlot));
    }

    bool render = false;
    // Has to be compared before apply overwrites the current content. The same type keeps its
    // frame array and renders again only if the frames would differ; a new type takes the given
    // array. Content of the default type leaves both type and array unchanged.
    if (content.presetType() == current.presetType()) {
        render = changing.getFrameArrayId() != TimelineFragment::noFrameArray && current.framesDiffer(content);
    } else if (content.presetType() != PresetParams().getType()) {
        current.setPresetType(content.presetType());
        changing.setFrameArrayId(frameArrayId);
        render = frameArrayId != TimelineFragment::noFrameArray;
    }
    current.apply(content);
    changes.insert(ChangeKey::time(changing.getStart()));
    changes.insert(ChangeKey::time(changing.getEnd()));
    if (render)
        renewFrameArray(changing, changes);
}

void TimelineEditor::setElementComposition(quint16 elementId, qint32 composition)
{
    // Records no change key; the caller has to see to any refresh.
    element(elementId).getTimelineEl().composition = composition;
}

void TimelineEditor::linkElementRow(quint16 elementId, FixOrGroupKey row, ChangeSet &changes)
{
    TimelineFragment &changing = element(elementId);
    // Linking a row the element already has leaves the set as it is, but the keys and the frame
    // array are renewed all the same.
    changing.getTimelineEl().linkedRows.insert(row);
    changes.insert(ChangeKey::time(changing.getStart()));
    changes.insert(ChangeKey::time(changing.getEnd()));
    renewFrameArray(changing, changes);
}

void TimelineEditor::unlinkElementRow(quint16 elementId, FixOrGroupKey row, ChangeSet &changes)
{
    TimelineFragment &changing = element(elementId);
    // A row that is not linked is ignored, with the same keys recorded as for a real removal.
    changing.getTimelineEl().linkedRows.erase(row);
    changes.insert(ChangeKey::time(changing.getStart()));
    changes.insert(ChangeKey::time(changing.getEnd()));
    renewFrameArray(changing, changes);
}

bool TimelineEditor::setFadeInTime(quint16 elementId, qint32 &time, ChangeSet &changes)
{
    TimelineFragment &changing = element(elementId);
    // A time beyond the largest one means no fade; it is not cut to the maximum. The caller sees
    // the 0 in its variable, even when the result is false.
    if (time > TimelineGrid::maxTime)
        time = 0;
    if (time == changing.getFadeIn())
        return false;
    changing.setFadeIn(time);
    changes.insert(ChangeKey::time(changing.getStart()));
    return true;
}

// The time comes back as the fade-out that was applied, which may be shorter than the one asked
// for.
bool TimelineEditor::setFadeOutTime(quint16 elementId, qint32 &time, ChangeSet &changes)
{
    TimelineFragment &changing = element(elementId);
    if (time > TimelineGrid::maxTime)
        time = 0;
    const qint32 end = changing.getEnd();
    const TimelineSequence &sequence = m_timeline.m_sequence;
    // Once set, it ends the outer loop as well and keeps the limit by the timeline's length from
    // being applied. With the end at 5000 and a fade of 4000, a neighbour starting at 7000 leaves
    // 2000; one starting at 5000 leaves 0.
    bool bounded = false;
    // The fade-out runs until the next element on a shared row starts.
    for (auto point = sequence.find(end); point != sequence.end() && point->first < qint64(end) + time && !bounded;
         ++point) {
        for (const qint32 id : point->second.starts) {
            const TimelineFragment *other = m_timeline.m_elements.find(quint32(id));
            if (other && other != &changing && sharesRow(*other, changing)) {
                time = point->first - end;
                bounded = true;
                break;
            }
        }
    }
    // Without a neighbour the fade may last to the end of the timeline: for a length of 8000 and
    // an end at 5000, at most 3000.
    if (!bounded)
        time = std::min(time, m_timeline.m_properties.getLength() - end);
    if (time == changing.getFadeOut())
        return false;
    changing.setFadeOut(time);
    changes.insert(ChangeKey::time(end));
    return true;
}

void TimelineEditor::applyControllerCompositions(const std::map<quint16, qint32> &compositions)
{
    for (TimelineFragment &changing : m_timeline.m_elements) {
        const TimelineEl::RowSet &rows = changing.getTimelineEl().linkedRows;
        // Only the first row key is looked at. Elements on other kinds of rows, and controllers
        // missing from the map, keep their composition.
        if (rows.empty() || rows.begin()->kind() != FixOrGroupKey::Controller)
            continue;
        const auto mapped = compositions.find(rows.begin()->number());
        if (mapped != compositions.end())
            changing.getTimelineEl().composition = mapped->second;
    }
}

} // namespace Forvane
