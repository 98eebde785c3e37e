#pragma once

#include "forvane/fix_or_group_key.h"
#include "forvane/timeline/timeline.h"
#include "forvane/timeline/timeline_sequence.h"
#include "talvik_core/containers/bit_vector.h"

#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace Forvane {

// The read-only questions callers ask of a timeline: about single elements,
// about the time index and about rows. The index questions need the index
// that the repair pass builds. The element questions throw
// std::runtime_error("element doesn't exist") for an id that names no
// element, except findElement.
namespace TimelineQueries {

inline constexpr qint32 noEvent = unsetTime;

std::size_t elementCount(const Timeline &timeline);
bool exists(const Timeline &timeline, quint32 elementId);
// None when the id names no element.
const TimelineFragment *findElement(const Timeline &timeline, quint32 elementId);
const TimelineEl &getTimelineEl(const Timeline &timeline, quint32 elementId);
TimelineEl &getTimelineEl(Timeline &timeline, quint32 elementId);

// {start, end}.
std::pair<qint32, qint32> times(const Timeline &timeline, quint32 elementId);
// {fade-in, fade-out}; a DALI action answers the time of its fade code in
// milliseconds and no fade-out.
std::pair<qint32, qint32> fadeTimes(const Timeline &timeline, quint32 elementId);
qint32 presetType(const Timeline &timeline, quint32 elementId);
quint32 frameArrayId(const Timeline &timeline, quint32 elementId);
qint32 fadeIn(const Timeline &timeline, quint32 elementId);
qint32 fadeOut(const Timeline &timeline, quint32 elementId);

// The index point at exactly that time, or none.
const SequencePoint *pointAt(const Timeline &timeline, qint32 time);
// The time of the last index point; 0, respectively 1000, for an empty
// index.
qint32 lastTime(const Timeline &timeline);
qint32 lastTimeOr1000(const Timeline &timeline);

// Whether an element that starts somewhere links the row.
bool isRowUsed(const Timeline &timeline, FixOrGroupKey row);

// Per time where an element of the row starts or ends: the first such
// starting and ending element, -1 where there is none.
struct RowEvent
{
    qint32 starting = -1;
    qint32 ending = -1;

    friend bool operator==(const RowEvent &, const RowEvent &) = default;
};
using RowEvents = std::map<qint32, RowEvent>;
// Empties the map first.
void rowEvents(const Timeline &timeline, FixOrGroupKey row, RowEvents &events);

// Whether the elements that start where this one ends cover every row of
// it; false when no index point lies at its end, and, when nothing starts
// there, true only for an element without rows.
bool isFollowedOnAllRows(const Timeline &timeline, quint32 elementId);

// A bit per id up to the highest, set for every id of an element that
// starts somewhere.
BitSet usedElementIds(const Timeline &timeline);
// The frame-array ids of the elements rendered ahead; size must exceed
// every such id (a larger id throws std::out_of_range).
BitSet frameArraysInUse(const Timeline &timeline, std::size_t size);

// Every element id by start: points in ascending time, each point's starts
// in order.
void forEachElementByStart(const Timeline &timeline, const std::function<void(qint32)> &callback);

// The filter answers true to ignore an entry: an element id (isMarker
// false) or a flag id or waypoint code (isMarker true).
using EventFilter = std::function<bool(qint32 id, bool isMarker)>;
// {the nearest event time before the first point at or after t (0 when
// none), the nearest event time at or after t (noEvent when none)}.
std::pair<qint32, qint32> neighbourEventTimes(const Timeline &timeline, qint32 time, const EventFilter &ignore);

// The time keys of every point where an element starts whose only row is
// this one.
void changeKeysForRow(const Timeline &timeline, FixOrGroupKey row, ChangeSet &changes);
// The keys of everything the timeline shows: the look, the last time, the
// elements with their frame arrays and text slots, the flags and the
// waypoints.
void allChangeKeys(const Timeline &timeline, ChangeSet &changes);

// The change key that makes an element's content be built again: its frame
// array when it is rendered ahead, else its text slot for a text element;
// none otherwise.
std::optional<quint32> contentKey(const TimelineFragment &element);

} // namespace TimelineQueries

} // namespace Forvane
