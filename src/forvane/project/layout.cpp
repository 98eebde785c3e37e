#include "forvane/project/layout.h"

#include "talvik_core/archive/numbered_name.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(Layout)

void Layout::write(OutStream &out) const
{
    out.writeRecord(m_header);
    out.writeRecord(m_properties);
    out.writeUInt32(m_referenceId);
}

void Layout::setHeader(const UserObjectId &header)
{
    m_header = UserObjectId(header.number, toSingleLine(header.name));
}

void Layout::read(InStream &in)
{
    m_header.readHeader(in);
    // Names of the unframed header could hold line breaks; names are kept
    // on one line.
    if (in.before(300))
        m_header.name = toSingleLine(m_header.name);
    in.readRecord(m_properties);
    in.readSince(300, m_referenceId);
}

} // namespace Forvane
