/*
 * Keeps a timeline's flags, waypoint sections and loop region in agreement with the points of its
 * time sequence, and reads and sets its rows, names, look fade, length and options. Flags and
 * waypoints each have an index between time and id, backed by a table of names or sections, while
 * the point at that time carries the id again. Adding fills the index first and records the point
 * only if the index took the entry; removing clears the point first and then the index. A move
 * does both in turn: clear, erase, insert, record. Times whose points change go into the caller's
 * change set, and lookups that find nothing answer with a fixed value instead of failing.
 */
#include "forvane/timeline/timeline_markers.h"

#include "forvane/dali/dali.h"

#include <algorithm>
#include <array>

namespace Forvane {

namespace {

// Both texts name the tested expression and the value that made it fail, so this one means the
// time left a remainder.
const char *const markerOffGrid = "Trap: 'time % 10' is TRUE";
const char *const markerMissing = "Trap: 'the marker's point' is FALSE";

// The frame-rate codes under a timecode source.
constexpr quint8 firstTimecodeTimingSource = 100;
// Both bounds are inclusive in frameRate: sources 100 and 111 still count as timecode, 99 and 112
// do not.
constexpr quint8 lastTimecodeTimingSource = 111;

// The floor that setLength applies, in the same unit as the times.
constexpr qint32 shortestTimelineLength = 100;

} // namespace

// Markers in the time index.

void TimelineMarkers::recordFlag(qint32 time, quint32 flagId, ChangeSet &changes)
{
    // Only the flag field is written, because the same point may also hold a waypoint code and a
    // loop target.
    TimelineGrid::pointAt(m_timeline.m_sequence, time, markerOffGrid).flagId = qint32(flagId);
    changes.insert(ChangeKey::time(time));
}

// Takes the flag off its point but leaves the flag index alone, so the caller must erase the time
// there as well. A missing point traps before anything has changed.
void TimelineMarkers::clearFlagMarker(qint32 time, ChangeSet &changes)
{
    TimelineSequence &sequence = m_timeline.m_sequence;
    const auto point = sequence.find(time);
    if (point == sequence.end())
        TimelineGrid::trap(markerMissing);
    point->second.flagId = -1;
    // Has to follow the reset to -1, since a point that still carries the flag is not empty. The
    // iterator must not be used afterwards, as the point may be gone.
    TimelineGrid::dropIfEmpty(sequence, point);
    changes.insert(ChangeKey::time(time));
}

void TimelineMarkers::recordWaypoint(qint32 time, quint32 code, ChangeSet &changes)
{
    TimelineGrid::pointAt(m_timeline.m_sequence, time, markerOffGrid).waypointCode = qint32(code);
    changes.insert(ChangeKey::time(time));
}

// The waypoint counterpart of clearFlagMarker: it needs an existing point and leaves the waypoint
// index to the caller.
void TimelineMarkers::clearWaypointMarker(qint32 time, ChangeSet &changes)
{
    TimelineSequence &sequence = m_timeline.m_sequence;
    const auto point = sequence.find(time);
    if (point == sequence.end())
        TimelineGrid::trap(markerMissing);
    point->second.waypointCode = -1;
    TimelineGrid::dropIfEmpty(sequence, point);
    changes.insert(ChangeKey::time(time));
}

// The point at the loop's end holds the loop's start as its target. Both times are truncated to
// the grid first, so an off-grid region does not trap here. Without a set region nothing is
// recorded.
void TimelineMarkers::recordLoopTarget(ChangeSet &changes)
{
    const AbLoopRegion &loop = m_timeline.m_loopRegion;
    if (!loop.isSet())
        return;
    const qint32 end = TimelineGrid::truncate(loop.end);
    TimelineGrid::pointAt(m_timeline.m_sequence, end, markerOffGrid).loopTarget = TimelineGrid::truncate(loop.start);
    changes.insert(ChangeKey::time(end));
}

// Flags.

quint32 TimelineMarkers::addFlag(qint32 time, quint32 requestedId, ChangeSet &changes, quint32 number)
{
    time = TimelineGrid::truncate(time);
    TimeMarkers &flags = m_timeline.m_flags;
    // A time holds at most one flag. The length itself is still a valid time; only times beyond it
    // are refused.
    if (flags.idAt(time) || time > m_timeline.m_properties.getLength())
        return none;

    quint32 flagId = requestedId;
    if (flagId == none) {
        flagId = 0;
        // The index runs by time and not by id, so the highest id takes a full pass. Flags with
        // ids 4 and 0 give 5, and no flags give 0.
        for (const auto &[flagTime, id] : flags)
            flagId = std::max(flagId, id + 1);
    }
    // Nothing has been recorded or numbered yet, so a refused insert leaves the timeline as it
    // was.
    if (!flags.insert(time, flagId))
        return none;
    recordFlag(time, flagId, changes);

    IdAllocator &numbers = m_timeline.m_flagNumbers;
    // Zero asks for a number from the allocator; any other number is taken as given and marked
    // used, so that allocate does not hand it out later.
    if (number != 0)
        numbers.markUsed(number, true);
    else
        number = numbers.allocate();
    m_timeline.m_flagNames[flagId] = NumberedName(qint32(number), QString());
    return flagId;
}

bool TimelineMarkers::removeFlag(quint32 flagId, ChangeSet &changes)
{
    TimeMarkers &flags = m_timeline.m_flags;
    const std::optional<qint32> time = flags.timeOf(flagId);
    if (!time)
        return false;
    // Goes first because it traps on a missing point; the index and the name are then still
    // complete.
    clearFlagMarker(*time, changes);
    flags.eraseTime(*time);
    const auto name = m_timeline.m_flagNames.find(flagId);
    if (name != m_timeline.m_flagNames.end()) {
        // The number has to be read from the name entry before that entry is erased, or it could
        // not be released for reuse.
        m_timeline.m_flagNumbers.release(quint32(name->second.getNumber()));
        m_timeline.m_flagNames.erase(name);
    }
    return true;
}

// Only the time changes; id, name and number stay. A move to the same grid time succeeds without
// reporting a change, and a time held by another flag is refused with the old place kept.
bool TimelineMarkers::moveFlag(quint32 flagId, qint32 time, ChangeSet &changes)
{
    TimeMarkers &flags = m_timeline.m_flags;
    const std::optional<qint32> oldTime = flags.timeOf(flagId);
    if (!oldTime)
        return false;
    time = TimelineGrid::truncate(time);
    if (time == *oldTime)
        return true;
    if (flags.idAt(time))
        return false;
    clearFlagMarker(*oldTime, changes);
    // The old entry leaves the index before the same id goes in at the new time, so the id never
    // stands at two times.
    flags.eraseTime(*oldTime);
    flags.insert(time, flagId);
    recordFlag(time, flagId, changes);
    return true;
}

quint32 TimelineMarkers::flagAt(qint32 time) const
{
    return m_timeline.m_flags.idAt(time).value_or(none);
}

qint32 TimelineMarkers::flagTime(quint32 flagId) const
{
    return m_timeline.m_flags.timeOf(flagId).value_or(unsetTime);
}

// An unknown id gives a default NumberedName, and flagNumber then passes on that default's number.
NumberedName TimelineMarkers::flagName(quint32 flagId) const
{
    const auto found = m_timeline.m_flagNames.find(flagId);
    return found == m_timeline.m_flagNames.end() ? NumberedName() : found->second;
}

void TimelineMarkers::setFlagName(quint32 flagId, const QString &name)
{
    const auto found = m_timeline.m_flagNames.find(flagId);
    if (found != m_timeline.m_flagNames.end())
        found->second.setName(name);
}

// Flags with an empty name are left out, so the result may hold fewer entries than there are
// flags.
std::map<quint32, QString> TimelineMarkers::flagNames() const
{
    std::map<quint32, QString> names;
    for (const auto &[flagId, name] : m_timeline.m_flagNames) {
        if (!name.getName().isEmpty())
            names.emplace(flagId, name.getName());
    }
    return names;
}

quint32 TimelineMarkers::flagNumber(quint32 flagId) const
{
    return quint32(flagName(flagId).getNumber());
}

void TimelineMarkers::setFlagNumber(quint32 flagId, quint32 number)
{
    const auto found = m_timeline.m_flagNames.find(flagId);
    IdAllocator &numbers = m_timeline.m_flagNumbers;
    // Tested before the old number is released, so a refused change keeps it. The flag's own
    // current number counts as used, which makes setting it again a no-op.
    if (found == m_timeline.m_flagNames.end() || !numbers.isFree(number))
        return;
    numbers.release(quint32(found->second.getNumber()));
    numbers.markUsed(number, true);
    found->second.setNumber(qint32(number));
}

bool TimelineMarkers::isFlagNumberUsed(quint32 number) const
{
    return !m_timeline.m_flagNumbers.isFree(number);
}

// Names are keyed by flag id, so finding a number means scanning them.
quint32 TimelineMarkers::flagForNumber(quint32 number) const
{
    for (const auto &[flagId, name] : m_timeline.m_flagNames) {
        if (quint32(name.getNumber()) == number)
            return flagId;
    }
    return none;
}

// Waypoints.

quint16 TimelineMarkers::addSection(qint32 start, qint32 end, quint16 sectionId, ChangeSet &changes)
{
    Timeline::Sections &sections = m_timeline.m_sections;
    // Takes the id after the highest one in use: sections 0 and 3 give 4, an empty table gives 0.
    // Gaps are not filled.
    if (sectionId == anySection)
        sectionId = sections.empty() ? 0 : quint16(sections.rbegin()->first + 1);
    // Both bounds are checked before anything changes.
    if (start % TimelineGrid::step != 0 || end % TimelineGrid::step != 0)
        TimelineGrid::trap(markerOffGrid);
    WaypointSection section;
    section.start = start;
    section.end = end;
    sections[sectionId] = section;
    const quint32 startCode = waypointCode(sectionId, sectionStartIndex);
    const quint32 endCode = waypointCode(sectionId, sectionEndIndex);
    // Each bound gets its point only if the index accepted the code, so an occupied time keeps the
    // waypoint it already has.
    if (m_timeline.m_waypoints.insert(start, startCode))
        recordWaypoint(start, startCode, changes);
    if (m_timeline.m_waypoints.insert(end, endCode))
        recordWaypoint(end, endCode, changes);
    return sectionId;
}

// Fills removed with the time of each code that was in the index, which is what restoreSection
// needs to bring the section back. The section's own data is not returned, so a caller who wants
// to undo this must copy it with getSection first.
bool TimelineMarkers::removeSection(quint16 sectionId, CodeTimes &removed, ChangeSet &changes)
{
    Timeline::Sections &sections = m_timeline.m_sections;
    const auto found = sections.find(sectionId);
    if (found == sections.end())
        return false;
    // Inner waypoints come from the section's table; the two bounds have no entry there and are
    // added by their reserved indexes.
    std::vector<quint32> codes;
    for (const auto &[index, waypoint] : found->second.waypoints)
        codes.push_back(waypointCode(sectionId, index));
    codes.push_back(waypointCode(sectionId, sectionStartIndex));
    codes.push_back(waypointCode(sectionId, sectionEndIndex));
    for (const quint32 code : codes) {
        // A code may lack an index entry, for instance when addSection found its time occupied.
        // Such a code is skipped, as there is no point to clear.
        const std::optional<qint32> time = m_timeline.m_waypoints.timeOf(code);
        if (!time)
            continue;
        removed[code] = *time;
        clearWaypointMarker(*time, changes);
        m_timeline.m_waypoints.eraseTime(*time);
    }
    sections.erase(found);
    return true;
}

// Takes the section copy and the code times saved around removeSection. The section is put back in
// any case, but a code whose time has been taken since is skipped.
void TimelineMarkers::restoreSection(quint16 sectionId, const WaypointSection &section, const CodeTimes &codes,
                                     ChangeSet &changes)
{
    m_timeline.m_sections[sectionId] = section;
    for (const auto &[code, time] : codes) {
        if (m_timeline.m_waypoints.insert(time, code))
            recordWaypoint(time, code, changes);
    }
}

quint32 TimelineMarkers::addWaypoint(quint8 value1, qint16 value2, qint32 time, quint16 sectionId, quint16 index,
                                     ChangeSet &changes)
{
    const auto found = m_timeline.m_sections.find(sectionId);
    if (found == m_timeline.m_sections.end())
        return none;
    time = TimelineGrid::truncate(time);
    auto &waypoints = found->second.waypoints;
    // Inner indexes start at 1 and continue after the highest one present: 1, 2 and 5 give 6.
    if (index == anyIndex)
        index = waypoints.empty() ? 1 : quint16(waypoints.rbegin()->first + 1);
    const quint32 code = waypointCode(sectionId, index);
    // A time or code already in the index is the caller's fault; nothing
    // changes then.
    if (!m_timeline.m_waypoints.insert(time, code))
        return none;
    WaypointSection::Waypoint waypoint;
    waypoint.value1 = value1;
    waypoint.value2 = value2;
    // Values already stored under this index are kept, since try_emplace does not overwrite.
    waypoints.try_emplace(index, waypoint);
    recordWaypoint(time, code, changes);
    return code;
}

bool TimelineMarkers::removeWaypoint(quint32 code, ChangeSet &changes)
{
    const std::optional<qint32> time = m_timeline.m_waypoints.timeOf(code);
    if (!time)
        return false;
    clearWaypointMarker(*time, changes);
    m_timeline.m_waypoints.eraseTime(*time);
    const auto section = m_timeline.m_sections.find(sectionOf(code));
    if (section != m_timeline.m_sections.end())
        section->second.waypoints.erase(indexOf(code));
    return true;
}

// Moving a section's bound also changes the section itself. A time held by another waypoint is
// refused before either is touched.
bool TimelineMarkers::moveWaypoint(quint32 code, qint32 time, ChangeSet &changes)
{
    TimeMarkers &index = m_timeline.m_waypoints;
    const std::optional<qint32> oldTime = index.timeOf(code);
    if (!oldTime)
        return false;
    time = TimelineGrid::truncate(time);
    if (time != *oldTime) {
        if (index.idAt(time))
            return false;
        clearWaypointMarker(*oldTime, changes);
        index.eraseTime(*oldTime);
        index.insert(time, code);
        recordWaypoint(time, code, changes);
    }
    // Reached for an unchanged time too, so the section's bound is always set to the truncated
    // time its code has in the index.
    const auto section = m_timeline.m_sections.find(sectionOf(code));
    if (section != m_timeline.m_sections.end()) {
        if (indexOf(code) == sectionStartIndex)
            section->second.start = time;
        else if (indexOf(code) == sectionEndIndex)
            section->second.end = time;
    }
    return true;
}

// Both bounds are exclusive: for a section from 1000 to 2000, time 1010 is inside, while 1000 and
// 2000 are not.
quint16 TimelineMarkers::sectionAt(qint32 time) const
{
    for (const auto &[sectionId, section] : m_timeline.m_sections) {
        if (section.start < time && time < section.end)
            return sectionId;
    }
    return noSection;
}

quint32 TimelineMarkers::waypointAt(qint32 time) const
{
    return m_timeline.m_waypoints.idAt(time).value_or(none);
}

qint32 TimelineMarkers::waypointTime(quint32 code) const
{
    return m_timeline.m_waypoints.timeOf(code).value_or(unsetTime);
}

// Gives the range a waypoint may move in. A section bound is limited by its neighbours in the
// index, an inner waypoint by the bounds of its section. Other inner waypoints do not narrow the
// second range, so moveWaypoint may still refuse an occupied time within it.
bool TimelineMarkers::waypointLimits(quint32 code, qint32 &low, qint32 &high) const
{
    const quint16 index = indexOf(code);
    if (index == sectionStartIndex || index == sectionEndIndex) {
        const TimeMarkers &waypoints = m_timeline.m_waypoints;
        const std::optional<qint32> time = waypoints.timeOf(code);
        if (!time)
            return false;
        // The search cannot miss, because the time came from this same index; the neighbours are
        // then one entry to either side.
        auto at =
            std::find_if(waypoints.begin(), waypoints.end(), [&](const auto &entry) { return entry.first == *time; });
        // Neighbours at 1000 and 3000 with a step of 10 leave 1010 to 2990. Without a neighbour
        // the range reaches 0 or the full length, with no step taken off.
        low = at == waypoints.begin() ? 0 : std::prev(at)->first + TimelineGrid::step;
        const auto next = std::next(at);
        high = next == waypoints.end() ? m_timeline.m_properties.getLength() : next->first - TimelineGrid::step;
        return true;
    }
    const auto section = m_timeline.m_sections.find(sectionOf(code));
    if (section == m_timeline.m_sections.end())
        return false;
    low = section->second.start + TimelineGrid::step;
    high = section->second.end - TimelineGrid::step;
    return true;
}

// Finds the gap between waypoints around a time. The walk relies on the index being in time order:
// low follows each waypoint passed until a later one sets high. With waypoints at 1000 and 2000
// and a step of 10, time 1500 gives 1010 to 1990. Time 1000 gives the same range, which then does
// not contain the time itself.
void TimelineMarkers::freeRangeAt(qint32 time, qint32 &low, qint32 &high) const
{
    low = 0;
    high = m_timeline.m_properties.getLength();
    for (const auto &[at, code] : m_timeline.m_waypoints) {
        if (at > time) {
            high = at - TimelineGrid::step;
            return;
        }
        low = at + TimelineGrid::step;
    }
}

// Expects a to be no later than b. The first waypoint at or after a decides: a section start
// touches only if it is within b, and anything else means a is already in a section. For a section
// from 1000 to 2000, 0 to 990 is free, 1500 to 1600 touches, and so does 2000 to 2100, because its
// end is found first.
bool TimelineMarkers::rangeTouchesSection(qint32 a, qint32 b) const
{
    const TimeMarkers &waypoints = m_timeline.m_waypoints;
    const auto first =
        std::find_if(waypoints.begin(), waypoints.end(), [&](const auto &entry) { return entry.first >= a; });
    if (first == waypoints.end())
        return false;
    // Past a section's inner waypoint or end, a lies inside the section.
    if (indexOf(first->second) != sectionStartIndex)
        return true;
    return first->first <= b;
}

// Hands out a copy, so later changes to the timeline do not show in it. On false the caller's
// section is left as it was.
bool TimelineMarkers::getSection(quint16 sectionId, WaypointSection &section) const
{
    const auto found = m_timeline.m_sections.find(sectionId);
    if (found == m_timeline.m_sections.end())
        return false;
    section = found->second;
    return true;
}

bool TimelineMarkers::hasWaypointValues(quint8 value1, qint16 value2) const
{
    for (const auto &[sectionId, section] : m_timeline.m_sections) {
        for (const auto &[index, waypoint] : section.waypoints) {
            if (waypoint.value1 == value1 && waypoint.value2 == value2)
                return true;
        }
    }
    return false;
}

namespace {

// Shared by the value getters and setters: the pointer's constness follows the sections passed in.
// It is null for an unknown section or index, and also for the bounds made by addSection, which
// have no values of their own.
template<class Sections>
auto findWaypoint(Sections &sections, quint32 code) -> decltype(&sections.begin()->second.waypoints.begin()->second)
{
    const auto section = sections.find(TimelineMarkers::sectionOf(code));
    if (section == sections.end())
        return nullptr;
    const auto waypoint = section->second.waypoints.find(TimelineMarkers::indexOf(code));
    return waypoint == section->second.waypoints.end() ? nullptr : &waypoint->second;
}

} // namespace

// A code without an inner waypoint gives the absent value, so callers need no separate check for
// existence.
quint8 TimelineMarkers::waypointValue1(quint32 code) const
{
    const auto *waypoint = findWaypoint(m_timeline.m_sections, code);
    return waypoint ? waypoint->value1 : absentValue1;
}

qint16 TimelineMarkers::waypointValue2(quint32 code) const
{
    const auto *waypoint = findWaypoint(m_timeline.m_sections, code);
    return waypoint ? waypoint->value2 : absentValue2;
}

// The values live only in the section's table, so neither the sequence nor the change set is
// involved.
void TimelineMarkers::setWaypointValue1(quint32 code, quint8 value)
{
    if (auto *waypoint = findWaypoint(m_timeline.m_sections, code))
        waypoint->value1 = value;
}

void TimelineMarkers::setWaypointValue2(quint32 code, qint16 value)
{
    if (auto *waypoint = findWaypoint(m_timeline.m_sections, code))
        waypoint->value2 = value;
}

// Replaces all waypoints and sections at once. The caller must pass an index and sections that
// belong together, as they are not compared here.
void TimelineMarkers::setWaypointState(const TimeMarkers &waypoints, const Timeline::Sections &sections,
                                       ChangeSet &changes)
{
    // Off-grid times are refused before anything changes.
    for (const auto &[time, code] : waypoints) {
        if (time % TimelineGrid::step != 0)
            TimelineGrid::trap(markerOffGrid);
    }
    // Has to run before the index is replaced, since the old index is the only list of the points
    // to clear. The contains test matters because clearWaypointMarker traps on a missing point.
    for (const auto &[time, code] : m_timeline.m_waypoints) {
        if (m_timeline.m_sequence.contains(time))
            clearWaypointMarker(time, changes);
    }
    m_timeline.m_waypoints = waypoints;
    m_timeline.m_sections = sections;
    for (const auto &[time, code] : m_timeline.m_waypoints)
        recordWaypoint(time, code, changes);
}

// The loop region.

void TimelineMarkers::setLoopRegion(const AbLoopRegion &region, ChangeSet &changes)
{
    // A copy, because the next line overwrites the region whose end is still needed to find the
    // old point.
    const AbLoopRegion old = m_timeline.m_loopRegion;
    m_timeline.m_loopRegion = region;
    // If only the start changed, the point stays and recordLoopTarget overwrites its target. Ends
    // are compared before truncation, so going from 1234 to 1238 with a step of 10 clears the
    // point at 1230 and then records it again.
    if (region.end != old.end && old.end != unsetTime) {
        const qint32 oldEnd = TimelineGrid::truncate(old.end);
        TimelineSequence &sequence = m_timeline.m_sequence;
        const auto point = sequence.find(oldEnd);
        // Unlike the flag and waypoint markers, a missing point is accepted here and there is
        // simply nothing to clear.
        if (point != sequence.end()) {
            point->second.loopTarget = unsetTime;
            TimelineGrid::dropIfEmpty(sequence, point);
            changes.insert(ChangeKey::time(oldEnd));
        }
    }
    recordLoopTarget(changes);
}

// Rows, names and settings.

void TimelineMarkers::insertRow(quint32 rowId)
{
    std::vector<quint32> &rows = m_timeline.m_rows;
    // A read timeline always has a row; an empty list takes the row as its
    // only one.
    rows.insert(rows.empty() ? rows.end() : std::prev(rows.end()), rowId);
}

void TimelineMarkers::removeRow(quint32 rowId)
{
    std::vector<quint32> &rows = m_timeline.m_rows;
    const auto found = std::find(rows.begin(), rows.end(), rowId);
    if (found != rows.end())
        rows.erase(found);
}

bool TimelineMarkers::isLastRow(quint32 rowId) const
{
    return !m_timeline.m_rows.empty() && m_timeline.m_rows.back() == rowId;
}

quint32 TimelineMarkers::lastRow() const
{
    return m_timeline.m_rows.empty() ? none : m_timeline.m_rows.back();
}

QString TimelineMarkers::elementName(quint32 elementId) const
{
    const auto found = m_timeline.m_elementNames.find(elementId);
    return found == m_timeline.m_elementNames.end() ? QString() : found->second;
}

qint32 TimelineMarkers::elementForSlot(quint16 slot) const
{
    const auto found = m_timeline.m_textSlots.find(slot);
    return found == m_timeline.m_textSlots.end() ? -1 : found->second;
}

// The look counts its fade in grid steps, so with a step of 10 a time of 1234 set earlier reads
// back as 1230.
qint32 TimelineMarkers::lookFadeTime() const
{
    return m_timeline.m_look.fadeTime() * TimelineGrid::step;
}

void TimelineMarkers::setLookFadeTime(qint32 &time, ChangeSet &changes)
{
    // A time above the maximum means no fade rather than the longest one. This is the only case in
    // which the caller's time is written to.
    if (time > TimelineGrid::maxTime)
        time = 0;
    Look &look = m_timeline.m_look;
    // Compared in whole steps, so a difference smaller than a step neither changes the look nor
    // reports anything.
    const qint32 units = time / TimelineGrid::step;
    if (units == look.fadeTime())
        return;
    look.setFadeTime(units);
    look.applyTiming();
    const auto fadeCode = quint8(daliFadeTimeCode(units));
    // Each DALI element stores the fade as its own code, so all of them have to be rewritten
    // whenever the look's fade changes.
    for (const auto &[key, element] : look.daliElements()) {
        DaliEl faded = element;
        faded.setElementByte(fadeCode);
        look.setDaliElement(key, faded);
    }
    // The look is reported under time 0, and only if it contains something that the new fade could
    // affect.
    if (!look.elements().empty() || !look.selections().empty() || !look.fragments().empty() ||
        !look.daliElements().empty())
        changes.insert(ChangeKey::time(0));
}

void TimelineMarkers::setLength(qint32 time)
{
    const qint32 units = time / TimelineGrid::step;
    // Ten steps or fewer, including zero and negative times, give the shortest length. With a step
    // of 10, 1239 becomes 1230 and 50 becomes 100. The maximum is applied last.
    const qint32 length = units <= 10 ? shortestTimelineLength : units * TimelineGrid::step;
    m_timeline.m_properties.setLength(std::min(length, TimelineGrid::maxTime));
}

// Zero means that the timing source is not timecode, so callers must check for it before dividing
// by the result.
int TimelineMarkers::frameRate() const
{
    const quint8 source = m_timeline.m_options.timingSource;
    if (source < firstTimecodeTimingSource || source > lastTimecodeTimingSource)
        return 0;
    switch (m_timeline.m_properties.getFrameRateCode()) {
    case 0: return 24;
    case 1: return 25;
    default: return 30;
    }
}

// The bit may be a mask of several bits; the others keep their state.
void TimelineMarkers::setOptionBit(quint32 bit, bool on)
{
    quint32 &bits = m_timeline.m_options.optionBits;
    bits = on ? bits | bit : bits & ~bit;
}

// Gives milliseconds, counting the minutes from the start that the kind selects: kind 0 with 30
// minutes is 21600000 + 1800000 = 23400000, or 06:30. A kind past the table counts from zero.
qint64 TimelineMarkers::startTimeOfDay(quint8 kind, qint32 minutes)
{
    struct Start
    {
        qint64 base;
        qint32 offset;
    };
    // Morning and evening starts, some of them a day or two away.
    static constexpr std::array<Start, 7> starts{{
        {21600000, 0},
        {64800000, 0},
        {0, 0},
        {21600000, -24},
        {64800000, 24},
        {21600000, -48},
        {64800000, 48},
    }};
    if (kind >= starts.size())
        return qint64(minutes) * 60000;
    // Widened before multiplying, because more than 35791 minutes in milliseconds would overflow
    // 32 bits.
    return (qint64(minutes) + starts[kind].offset) * 60000 + starts[kind].base;
}

} // namespace Forvane
