#pragma once

#include "forvane/timeline/timeline.h"
#include "forvane/timeline/timeline_sequence.h"

#include <QString>
#include <QtGlobal>

#include <map>

namespace Forvane {

// The markers and settings of a timeline: numbered flags, waypoint sections
// with their waypoints, the A-B loop, the row order, element names, the
// length, frame rate, look fade time and option bits. The operations keep
// the timeline's time index current for the markers (it must have been
// built) and add what they change to the caller's change set; they run
// inside the caller's edit.
class TimelineMarkers
{
public:
    // The answer of addFlag, addWaypoint, flagAt, waypointAt and
    // flagForNumber when there is no such marker.
    static constexpr quint32 none = 0xFFFFFFFF;
    static constexpr quint16 anySection = 0xFFFF;
    static constexpr quint16 noSection = 0xFFFF;
    static constexpr quint16 anyIndex = 0xFFFF;
    // Waypoint indexes: the section's start and end; the waypoints inside
    // it take the ones between.
    static constexpr quint16 sectionStartIndex = 0;
    static constexpr quint16 sectionEndIndex = 0xFFFF;
    // The waypoint values of a waypoint that is not there.
    static constexpr quint8 absentValue1 = 255;
    static constexpr qint16 absentValue2 = 32767;

    // The option bits with a setter here.
    static constexpr quint32 optionBit2 = 0x2;
    static constexpr quint32 optionBit4 = 0x4;
    static constexpr quint32 optionBit8 = 0x8;

    using CodeTimes = std::map<quint32, qint32>;

    explicit TimelineMarkers(Timeline &timeline) : m_timeline(timeline) {}

    static constexpr quint32 waypointCode(quint16 section, quint16 index) { return (quint32(section) << 16) + index; }
    static constexpr quint16 sectionOf(quint32 code) { return quint16(code >> 16); }
    static constexpr quint16 indexOf(quint32 code) { return quint16(code); }

    // The markers in the time index.
    void recordFlag(qint32 time, quint32 flagId, ChangeSet &changes);
    // The point at the time must exist.
    void clearFlagMarker(qint32 time, ChangeSet &changes);
    void recordWaypoint(qint32 time, quint32 code, ChangeSet &changes);
    void clearWaypointMarker(qint32 time, ChangeSet &changes);
    // Points the end of a set loop region back at its start.
    void recordLoopTarget(ChangeSet &changes);

    // Flags. The time goes down to the grid; a time taken by another flag
    // or beyond the length is refused (none). A requested id must be free;
    // none takes the highest id plus 1. Number 0 takes the next free number.
    quint32 addFlag(qint32 time, quint32 requestedId, ChangeSet &changes, quint32 number = 0);
    bool removeFlag(quint32 flagId, ChangeSet &changes);
    // May go beyond the length.
    bool moveFlag(quint32 flagId, qint32 time, ChangeSet &changes);
    quint32 flagAt(qint32 time) const;
    qint32 flagTime(quint32 flagId) const;
    NumberedName flagName(quint32 flagId) const;
    // Only a flag with a name entry is renamed.
    void setFlagName(quint32 flagId, const QString &name);
    // The flags that have a non-empty name.
    std::map<quint32, QString> flagNames() const;
    quint32 flagNumber(quint32 flagId) const;
    // Only to a number that is free.
    void setFlagNumber(quint32 flagId, quint32 number);
    bool isFlagNumberUsed(quint32 number) const;
    quint32 flagForNumber(quint32 number) const;

    // Waypoint sections and waypoints. The section's start and end must be
    // on the grid; a requested section id must be free.
    quint16 addSection(qint32 start, qint32 end, quint16 sectionId, ChangeSet &changes);
    // Hands out the code -> time pairs it took from the index, for
    // restoreSection.
    bool removeSection(quint16 sectionId, CodeTimes &removed, ChangeSet &changes);
    void restoreSection(quint16 sectionId, const WaypointSection &section, const CodeTimes &codes, ChangeSet &changes);
    // The code, or none when the section does not exist.
    quint32 addWaypoint(quint8 value1, qint16 value2, qint32 time, quint16 sectionId, quint16 index,
                        ChangeSet &changes);
    bool removeWaypoint(quint32 code, ChangeSet &changes);
    bool moveWaypoint(quint32 code, qint32 time, ChangeSet &changes);
    // The first section that holds the time strictly inside, or noSection.
    quint16 sectionAt(qint32 time) const;
    quint32 waypointAt(qint32 time) const;
    qint32 waypointTime(quint32 code) const;
    // Where the marker of the code may go.
    bool waypointLimits(quint32 code, qint32 &low, qint32 &high) const;
    // The span around the time that no waypoint marker takes.
    void freeRangeAt(qint32 time, qint32 &low, qint32 &high) const;
    bool rangeTouchesSection(qint32 a, qint32 b) const;
    bool getSection(quint16 sectionId, WaypointSection &section) const;
    bool hasWaypointValues(quint8 value1, qint16 value2) const;
    quint8 waypointValue1(quint32 code) const;
    qint16 waypointValue2(quint32 code) const;
    void setWaypointValue1(quint32 code, quint8 value);
    void setWaypointValue2(quint32 code, qint16 value);
    void setWaypointState(const TimeMarkers &waypoints, const Timeline::Sections &sections, ChangeSet &changes);

    // The loop region.
    void setLoopRegion(const AbLoopRegion &region, ChangeSet &changes);

    // Rows. A new row id is the last one plus 1, below 1024; none at the
    // limit.
    quint32 appendRow() { return quint32(m_timeline.appendRow()); }
    // Before the last row, which stays last.
    void insertRow(quint32 rowId);
    void removeRow(quint32 rowId);
    bool isLastRow(quint32 rowId) const;
    quint32 lastRow() const;

    QString elementName(quint32 elementId) const;
    void setElementName(quint32 elementId, const QString &name) { m_timeline.setElementName(elementId, name); }
    qint32 elementForSlot(quint16 slot) const;

    // The look's fade time in ms; setting it spreads the timing over the
    // look and gives its DALI elements the matching fade code. A time
    // beyond 24 hours becomes 0, written back.
    qint32 lookFadeTime() const;
    void setLookFadeTime(qint32 &time, ChangeSet &changes);

    // On the grid, at least 100 ms and at most 24 hours.
    void setLength(qint32 time);
    // 24, 25 or 30 frames per second under a timecode source, else 0.
    int frameRate() const;
    void setOption2(bool on) { setOptionBit(optionBit2, on); }
    void setOption4(bool on) { setOptionBit(optionBit4, on); }
    void setOption8(bool on) { setOptionBit(optionBit8, on); }

    // Milliseconds since midnight of a start given in minutes of the kind.
    static qint64 startTimeOfDay(quint8 kind, qint32 minutes);

private:
    void setOptionBit(quint32 bit, bool on);

    Timeline &m_timeline;
};

} // namespace Forvane
