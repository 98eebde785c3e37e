#pragma once

#include "forvane/programming/id_allocator.h"
#include "forvane/programming/look.h"
#include "forvane/programming/timeline_element.h"
#include "forvane/timeline/timeline_sequence.h"
#include "forvane/timeline/timeline_values.h"
#include "record_kit/numbered_name_header.h"
#include "record_kit/record_base.h"
#include "talvik_core/containers/bit_vector.h"
#include "talvik_core/containers/sortvector.h"

#include <QString>
#include <QtGlobal>

#include <map>
#include <optional>
#include <vector>

namespace Forvane {

// One element of a timeline: a preset that plays on its rows from its start
// to its end. Its id is its slot in the timeline's element container and is
// not stored.
class TimelineFragment : public sortvector_el
{
public:
    static constexpr quint32 noFrameArray = 0xFFFFFFFF;

    TimelineFragment() = default;
    TimelineFragment(const TimelineEl &element, quint32 frameArrayId, qint32 start, qint32 end, qint32 fadeIn,
                     qint32 fadeOut);
    TimelineFragment(const TimelineFragment &) = default;

    // Elements go in ascending id order.
    bool lessThan(const sortvector_el &other) const override { return getId() < other.getId(); }
    sortvector_el *clone() const override { return new TimelineFragment(*this); }

    qint32 getStart() const { return m_start; }
    void setStart(qint32 start) { m_start = start; }
    qint32 getEnd() const { return m_end; }
    void setEnd(qint32 end) { m_end = end; }
    qint32 getFadeIn() const { return m_fadeIn; }
    void setFadeIn(qint32 time) { m_fadeIn = time; }
    qint32 getFadeOut() const { return m_fadeOut; }
    void setFadeOut(qint32 time) { m_fadeOut = time; }
    const TimelineEl &getTimelineEl() const { return m_element; }
    TimelineEl &getTimelineEl() { return m_element; }
    quint32 getFrameArrayId() const { return m_frameArrayId; }
    void setFrameArrayId(quint32 id) { m_frameArrayId = id; }
    quint32 getValue() const { return m_value; }
    void setValue(quint32 value) { m_value = value; }

    // The fields, framed by the element's code by the caller.
    void read(InStream &in);
    void write(OutStream &out) const;

    // The id and every field.
    friend bool operator==(const TimelineFragment &a, const TimelineFragment &b);

private:
    qint32 m_start = unsetTime;
    qint32 m_end = unsetTime;
    qint32 m_fadeIn = unsetTime;
    qint32 m_fadeOut = unsetTime;
    TimelineEl m_element;
    quint32 m_frameArrayId = noFrameArray;
    quint32 m_value = 30;
};

// Markers at times, each under an id of its own: unique by time and unique
// by id, iterated by ascending time (the flags and the waypoints).
class TimeMarkers
{
public:
    using ByTime = std::map<qint32, quint32>;

    // False, changing nothing, when the time or the id is taken.
    bool insert(qint32 time, quint32 id);
    bool eraseTime(qint32 time);
    std::optional<quint32> idAt(qint32 time) const;
    std::optional<qint32> timeOf(quint32 id) const;
    bool containsId(quint32 id) const { return m_byId.contains(id); }

    std::size_t size() const { return m_byTime.size(); }
    bool empty() const { return m_byTime.empty(); }
    ByTime::const_iterator begin() const { return m_byTime.begin(); }
    ByTime::const_iterator end() const { return m_byTime.end(); }

    friend bool operator==(const TimeMarkers &a, const TimeMarkers &b) { return a.m_byTime == b.m_byTime; }

private:
    ByTime m_byTime;
    std::map<quint32, qint32> m_byId;
};

// A time-based show program: elements on rows of a time axis in
// milliseconds, numbered flags, waypoint sections, an A-B loop, element
// names, the row order and a look. Timelines live in array 14; every one has
// its cuelist under the same id in array 15.
class Timeline : public StoredRecord<Timeline, TypeCode::Timeline>, public NumberedNameHeader
{
public:
    static constexpr quint32 arrayId = 14;
    static constexpr quint32 elementStep = 256;
    static constexpr quint32 maxElements = 0x4000;
    static constexpr quint32 textSlotCount = 100;
    static constexpr quint32 maxRows = 1024;
    static constexpr quint32 maxOldFlags = 99999;
    static constexpr qint32 textPresetType = 208;
    static constexpr qint32 scenePresetType = 100;

    using Elements = sortvector<TimelineFragment>;
    using FlagNames = std::map<quint32, NumberedName>;
    using Sections = std::map<quint16, WaypointSection>;

    Timeline();

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    quint32 getAuxiliaryId() const { return m_auxiliaryId; }
    void setAuxiliaryId(quint32 id) { m_auxiliaryId = id; }
    const TimelineProperties &getProperties() const { return m_properties; }
    TimelineProperties &properties() { return m_properties; }
    const TimelineOptions &getOptions() const { return m_options; }
    TimelineOptions &options() { return m_options; }
    bool getSetting() const { return m_setting; }
    void setSetting(bool setting) { m_setting = setting; }
    const Look &getLook() const { return m_look; }
    Look &look() { return m_look; }

    const Elements &elements() const { return m_elements; }
    // The id taken, or none when the container is full (the caller keeps
    // the element then). Text elements claim their slot.
    std::optional<quint16> addElement(std::unique_ptr<TimelineFragment> &element);
    // Deletes the element, gives back its text slot and drops its name;
    // false when the id names no element.
    bool eraseElement(quint16 elementId);

    const std::map<quint32, QString> &elementNames() const { return m_elementNames; }
    void setElementName(quint32 elementId, const QString &name);

    const TimeMarkers &flags() const { return m_flags; }
    bool insertFlag(qint32 time, quint32 flagId) { return m_flags.insert(time, flagId); }
    const FlagNames &flagNames() const { return m_flagNames; }
    // Marks the name's number used in the flag numbers.
    void setFlagName(quint32 flagId, const NumberedName &name);
    const IdAllocator &flagNumbers() const { return m_flagNumbers; }

    const TimeMarkers &waypoints() const { return m_waypoints; }
    bool insertWaypoint(qint32 time, quint32 code) { return m_waypoints.insert(time, code); }
    const Sections &waypointSections() const { return m_sections; }
    Sections &waypointSections() { return m_sections; }

    const AbLoopRegion &getLoopRegion() const { return m_loopRegion; }
    void setLoopRegion(const AbLoopRegion &region) { m_loopRegion = region; }

    const std::vector<quint32> &rows() const { return m_rows; }
    // The last row id plus 1 (0 for no rows); -1 (nothing added) when that
    // reaches the row limit.
    qint32 appendRow();

    // Which text element shows which dynamic-text slot, and the free slots.
    const std::map<quint16, qint32> &textSlots() const { return m_textSlots; }
    const BitSet &freeTextSlots() const { return m_freeTextSlots; }

    // The time index of the elements and markers: not stored, built by the
    // repair pass and kept current by the editing and marker operations.
    const TimelineSequence &sequence() const { return m_sequence; }
    TimelineSequence &sequence() { return m_sequence; }

    // Every stored member; the flag numbers are rebuilt from the names on
    // reading and are not compared.
    friend bool operator==(const Timeline &a, const Timeline &b);

private:
    friend class TimelineMarkers;
    friend class TimelineEditor;

    void readElements(InStream &in);
    void readFlagNames(InStream &in);
    void numberFlagsByTime();
    void buildRowsFromScenes();
    void claimTextSlot(const TimelineFragment &element);

    quint32 m_auxiliaryId = 0xFFFFFFFF;
    TimelineProperties m_properties;
    TimelineOptions m_options;
    bool m_setting = false;
    Look m_look;
    Elements m_elements{elementStep, maxElements};
    std::map<quint32, QString> m_elementNames;
    TimeMarkers m_flags;
    IdAllocator m_flagNumbers{IdAllocator::defaultCapacity};
    FlagNames m_flagNames;
    TimeMarkers m_waypoints;
    Sections m_sections;
    AbLoopRegion m_loopRegion;
    std::vector<quint32> m_rows;
    std::map<quint16, qint32> m_textSlots;
    BitSet m_freeTextSlots;
    TimelineSequence m_sequence;
};

} // namespace Forvane
