/*
 * Reads and writes the small values of a timeline field by field. The fields carry no names here,
 * so each write must put them out in the order its read takes them. Only the reads depend on the
 * stream's version; the writes put out a single layout.
 */
#include "forvane/timeline/timeline_values.h"

ORVELLO_ATTACH_VALUE(Forvane::TimelineProperties)
ORVELLO_ATTACH_VALUE(Forvane::TimelineOptions)
ORVELLO_ATTACH_VALUE(Forvane::WaypointSection)
ORVELLO_ATTACH_VALUE(Forvane::WaypointSection::Waypoint)
ORVELLO_ATTACH_VALUE(Forvane::AbLoopRegion)

namespace Forvane {

void TimelineProperties::read(InStream &in)
{
    in.read(m_value).read(m_length);
    // The setter, unlike a read straight into the field, caps the stored code: 9 becomes 4.
    setFrameRateCode(in.readUInt16());
    in.readSince(586, m_flag);
}

void TimelineProperties::write(OutStream &out) const
{
    out.write(m_value).write(m_length).write(m_frameRateCode).write(m_flag);
}

void TimelineOptions::read(InStream &in)
{
    in.read(optionBits).read(value1).read(value2).read(value3).read(value4).read(flag);
    if (in.since(529))
        in.read(value5).read(value6).read(value7);
    // A setting of a few versions that nothing uses any more.
    if (in.between(529, 535))
        in.readBool();
    // Stored in 32 bits but kept in 8, so only the low byte survives: 258 reads as 2.
    timingSource = quint8(in.readUInt32());
    in.read(value8);
}

void TimelineOptions::write(OutStream &out) const
{
    out.write(optionBits).write(value1).write(value2).write(value3).write(value4).write(flag);
    out.write(value5).write(value6).write(value7);
    out.writeUInt32(timingSource).write(value8);
}

void WaypointSection::Waypoint::read(InStream &in)
{
    in.read(value1).read(value2);
}

void WaypointSection::Waypoint::write(OutStream &out) const
{
    out.write(value1).write(value2);
}

void WaypointSection::read(InStream &in)
{
    in.read(start).read(end);
    in.readMap(TypeCode::Map, waypoints);
}

void WaypointSection::write(OutStream &out) const
{
    out.write(start).write(end);
    out.writeMap(TypeCode::Map, waypoints);
}

void AbLoopRegion::read(InStream &in)
{
    in.read(start).read(end);
}

void AbLoopRegion::write(OutStream &out) const
{
    out.write(start).write(end);
}

} // namespace Forvane
