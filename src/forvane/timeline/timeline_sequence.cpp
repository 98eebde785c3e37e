/*
 * Looks up, makes and erases points in a timeline's time index, with trap as the shared way to
 * report and throw when a precondition fails.
 */
#include "forvane/timeline/timeline_sequence.h"

#include "talvik_core/core/debug.h"

#include <stdexcept>

namespace Forvane::TimelineGrid {

void trap(const char *text)
{
    reportError(QByteArray(text), __LINE__, "programming/timeline");
    throw std::logic_error(text);
}

SequencePoint &pointAt(TimelineSequence &sequence, qint32 time, const char *offGridTrap)
{
    const auto found = sequence.find(time);
    if (found != sequence.end())
        return found->second;
    // Only a new key is checked, so a stored off-grid point is still returned; the trap comes
    // before the insert, leaving the map unchanged.
    if (time % step != 0)
        trap(offGridTrap);
    return sequence[time];
}

void dropIfEmpty(TimelineSequence &sequence, TimelineSequence::iterator point)
{
    if (point != sequence.end() && point->second.isEmpty())
        sequence.erase(point);
}

qint32 lastTime(const TimelineSequence &sequence)
{
    return sequence.empty() ? 0 : sequence.rbegin()->first;
}

} // namespace Forvane::TimelineGrid
