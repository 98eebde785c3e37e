#pragma once

#include "record_kit/record_base.h"

#include <QtGlobal>

#include <map>

// The small values a timeline record is made of.

namespace Forvane {

// Times are signed milliseconds; this value marks a time as unset.
inline constexpr qint32 unsetTime = 0x7FFFFFFF;

// The length and frame rate of a timeline.
class TimelineProperties : public StoredValue<TypeCode::TimelineProperties>
{
public:
    static constexpr quint16 highestFrameRateCode = 4;

    qint32 getLength() const { return m_length; }
    void setLength(qint32 length) { m_length = length; }
    // 0 to 4; a stored code above 4 reads as 4.
    quint16 getFrameRateCode() const { return m_frameRateCode; }
    void setFrameRateCode(quint16 code) { m_frameRateCode = qMin(code, highestFrameRateCode); }
    quint32 getValue() const { return m_value; }
    void setValue(quint32 value) { m_value = value; }
    bool getFlag() const { return m_flag; }
    void setFlag(bool flag) { m_flag = flag; }

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const TimelineProperties &, const TimelineProperties &) = default;

private:
    quint32 m_value = 0xFFFFFFFF;
    bool m_flag = false;
    qint32 m_length = 0;
    quint16 m_frameRateCode = highestFrameRateCode;
};

// Option bits and settings of a timeline. The model reads the option bits
// and the timing source; the other fields are kept as stored.
struct TimelineOptions : StoredValue<TypeCode::TimelineOptions>
{
    quint32 optionBits = 0;
    qint16 value1 = 0;
    qint32 value2 = 200;
    quint16 value3 = 0;
    quint16 value4 = 2;
    bool flag = false;
    quint16 value5 = 120;
    quint8 value6 = 4;
    quint8 value7 = 4;
    quint8 timingSource = 0;
    qint32 value8 = 0;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const TimelineOptions &, const TimelineOptions &) = default;
};

// A run of waypoints between two times, by waypoint index.
struct WaypointSection : StoredValue<TypeCode::WaypointSection>
{
    struct Waypoint : StoredValue<TypeCode::WaypointSectionValue>
    {
        quint8 value1 = 255;
        qint16 value2 = 0;

        void read(InStream &in);
        void write(OutStream &out) const;

        friend bool operator==(const Waypoint &, const Waypoint &) = default;
    };

    qint32 start = unsetTime;
    qint32 end = unsetTime;
    std::map<quint16, Waypoint> waypoints;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const WaypointSection &, const WaypointSection &) = default;
};

// The A-B loop of a timeline; unset when either end is unset.
struct AbLoopRegion : StoredValue<TypeCode::AbLoopRegion>
{
    qint32 start = unsetTime;
    qint32 end = unsetTime;

    bool isSet() const { return start != unsetTime && end != unsetTime; }

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const AbLoopRegion &, const AbLoopRegion &) = default;
};

} // namespace Forvane
