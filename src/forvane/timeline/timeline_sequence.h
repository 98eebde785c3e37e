#pragma once

#include "forvane/timeline/timeline_values.h"

#include <QtGlobal>

#include <map>
#include <set>
#include <vector>

namespace Forvane {

// What happens at one time of a timeline: the elements that start and end
// there and the markers placed on it.
struct SequencePoint
{
    std::vector<qint32> starts;
    std::vector<qint32> ends;
    qint32 flagId = -1;
    qint32 waypointCode = -1;
    qint32 loopTarget = unsetTime;

    // An empty point is removed from the index.
    bool isEmpty() const
    {
        return starts.empty() && ends.empty() && flagId == -1 && waypointCode == -1 && loopTarget == unsetTime;
    }

    friend bool operator==(const SequencePoint &, const SequencePoint &) = default;
};

// The time index of a timeline, by time.
using TimelineSequence = std::map<qint32, SequencePoint>;

// The keys an edit adds to the caller's change set; the top four bits give
// the kind.
using ChangeSet = std::set<quint32>;

namespace ChangeKey {
// The content at this time changed.
constexpr quint32 time(qint32 t)
{
    return 0x20000000u | (quint32(t) & 0x0FFFFFFFu);
}
// This element's frame array must be rendered again.
constexpr quint32 frameArray(quint32 frameArrayId, quint16 elementId)
{
    return 0x30000000u + (frameArrayId << 16) + elementId;
}
// This dynamic-text slot changed.
constexpr quint32 textSlot(quint32 slot)
{
    return 0x40000000u | (slot & 0x0FFFFFFFu);
}
} // namespace ChangeKey

namespace TimelineGrid {
// Every stored time is a multiple of this.
inline constexpr qint32 step = 10;
// No timeline time goes beyond 24 hours.
inline constexpr qint32 maxTime = 86400000;

constexpr qint32 truncate(qint32 time)
{
    return time / step * step;
}

// A broken precondition of the timeline operations: reported to the log,
// then thrown as std::logic_error with the text, so that a damaged project
// cannot take the program down.
[[noreturn]] void trap(const char *text);

// The point at the time, made when there is none; a new point off the grid
// is the trap of that text.
SequencePoint &pointAt(TimelineSequence &sequence, qint32 time, const char *offGridTrap);
// Removes the point when it is empty; nothing for the end iterator.
void dropIfEmpty(TimelineSequence &sequence, TimelineSequence::iterator point);
// The time of the last point, 0 for an empty index.
qint32 lastTime(const TimelineSequence &sequence);
} // namespace TimelineGrid

} // namespace Forvane
