#pragma once

#include "forvane/fix_or_group_key.h"
#include "forvane/programming/timeline_element.h"
#include "forvane/timeline/timeline.h"
#include "forvane/timeline/timeline_sequence.h"

#include <QtGlobal>

#include <map>

namespace Forvane {

// The operations that place, move, resize and change the elements of a
// timeline, keeping its time index current (it must have been built) and
// adding what they change to the caller's change set. They run inside the
// caller's edit. An id that names no element throws std::runtime_error
// "element doesn't exist" with nothing changed; broken preconditions
// (off-grid new points, a missing point, an end beyond the length) throw
// std::logic_error.
class TimelineEditor
{
public:
    // With this option bit the time keys also follow the timeline's last
    // time.
    static constexpr quint32 endRuleBit = 0x20;
    static constexpr qint32 minimumDuration = 100;
    static constexpr quint8 daliInterfaceRowKind = 6;
    static constexpr qint32 randomPresetType = 2;
    static constexpr qint32 chasePresetType = 6;
    static constexpr qint32 chase2DPresetType = 209;
    // moveElementEnd's answer for the presets whose step time was fitted.
    static constexpr int endMovedAndFitted = 9;

    explicit TimelineEditor(Timeline &timeline) : m_timeline(timeline) {}

    // The index entries of one element.
    void addToIndex(qint32 elementId, qint32 start, qint32 end);
    void removeFromIndex(qint32 elementId, qint32 start, qint32 end, ChangeSet &changes);
    void moveIndexEntry(bool isStart, qint32 elementId, qint32 oldTime, qint32 newTime, ChangeSet &changes);

    // The new element's id. A full timeline or no free dynamic-text slot
    // for a text element throws std::runtime_error, changing nothing.
    quint16 addElement(const TimelineEl &element, qint32 start, qint32 end, qint32 fadeIn, qint32 fadeOut,
                       qint32 requestedId, quint32 frameArrayId, ChangeSet &changes);
    void removeElement(quint16 elementId, ChangeSet &changes);
    // After a change the time holds the old start.
    bool moveElementStart(quint16 elementId, qint32 &time, ChangeSet &changes);
    // 0 unchanged, 1 changed, 9 changed with the step time of a Random or
    // Chase fitted; after a change the time holds the old end.
    int moveElementEnd(quint16 elementId, qint32 &time, ChangeSet &changes);
    // After a move the start holds the old start.
    bool moveElement(quint16 elementId, qint32 &start, ChangeSet &changes);
    // The element that would stop the move, -1 none. May grow the length.
    qint32 blockingElement(quint16 elementId, qint32 wantedStart);
    // Moves each element to its wanted start, blockers that are waiting to
    // move first. The wanted moves become the old starts of the elements
    // that moved. Moves that block each other in a circle end the batch,
    // unmoved.
    void moveElements(std::map<quint16, qint32> &wanted, std::map<quint16, int> &result, qint32 &earliestStart,
                      qint32 &latestEnd, ChangeSet &changes);
    void setElementContent(quint16 elementId, const TimelineEl &element, quint32 frameArrayId, ChangeSet &changes);
    void setElementComposition(quint16 elementId, qint32 composition);
    void linkElementRow(quint16 elementId, FixOrGroupKey row, ChangeSet &changes);
    void unlinkElementRow(quint16 elementId, FixOrGroupKey row, ChangeSet &changes);
    bool setFadeInTime(quint16 elementId, qint32 &time, ChangeSet &changes);
    bool setFadeOutTime(quint16 elementId, qint32 &time, ChangeSet &changes);
    // Elements on a controller row play into the composition mapped to its
    // controller number.
    void applyControllerCompositions(const std::map<quint16, qint32> &compositions);

    // Where the start or end of the element may go for the wanted time,
    // and which element on a shared row stops it. The end constraint
    // grows the length for a time beyond it.
    bool startConstraint(const TimelineFragment &element, qint32 &time, qint32 *blocker) const;
    bool endConstraint(const TimelineFragment &element, qint32 &time, qint32 *blocker);

    static bool sharesRow(const TimelineFragment &a, const TimelineFragment &b);
    // Sets the end and fits the step time of a Random or Chase into the
    // new duration.
    static void setEnd(TimelineFragment &element, qint32 end);
    // Fits the step time of a Random or Chase into the element's duration.
    static void fitStepTime(TimelineFragment &element);

private:
    TimelineFragment &element(quint16 elementId);
    void applyEndRule(qint32 lastBefore, bool touchesZero, ChangeSet &changes);
    void renewFrameArray(const TimelineFragment &element, ChangeSet &changes);
    quint16 freeTextSlot() const;

    Timeline &m_timeline;
};

} // namespace Forvane
