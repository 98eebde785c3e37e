/*
 * Stores a pass-through bus and maintains its list of universe ids. Reading adapts to the age of
 * the format, while writing uses the newest layout throughout.
 */
#include "forvane/output/pass_through_bus.h"

#include "forvane/record_header.h"
#include "record_kit/record_stream.h"
#include "record_kit/stored_types.h"

#include <algorithm>

ORVELLO_ATTACH_RECORD(TolvPassThroughBus)

void TolvPassThroughBus::read(InStream &in)
{
    // Buses were unnumbered until format 700: only the name was stored.
    if (in.since(700))
        in.readFramed(TypeCode::UserObjectId, [&] { m_header.read(in); });
    else
        m_header.setName(in.readString());
    in.read(m_protocol);
    in.read(m_universe);
    // The thresholds are independent: format 698 has this setting, but still a bare name and no
    // universe ids.
    in.readSince(697, m_setting);
    if (in.since(705))
        readIntVector(in, m_universeIds);
}

void TolvPassThroughBus::write(OutStream &out) const
{
    Forvane::RecordHeader::write(out, m_header);
    out.writeUInt8(m_protocol).writeUInt16(m_universe).writeUInt16(m_setting);
    writeIntVector(out, m_universeIds);
}

// Keeps the order in which ids were added; an id already present is not added again.
void TolvPassThroughBus::addUniverseId(qint32 id)
{
    if (!containsUniverseId(id))
        m_universeIds.push_back(id);
}

bool TolvPassThroughBus::containsUniverseId(qint32 id) const
{
    return std::find(m_universeIds.begin(), m_universeIds.end(), id) != m_universeIds.end();
}

void TolvPassThroughBus::removeUniverseId(qint32 id)
{
    // Removes every match, so ids repeated in a file go together.
    std::erase(m_universeIds, id);
}
