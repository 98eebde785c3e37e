/*
 * Stores the id, then the point; -1 travels as 0xFFFFFFFF and comes back as -1.
 */
#include "forvane/space_location.h"

namespace Forvane {

ORVELLO_ATTACH_VALUE(SpaceLocation)

void SpaceLocation::read(InStream &in)
{
    spaceId = qint32(in.readUInt32());
    position = in.readPointF();
}

void SpaceLocation::write(OutStream &out) const
{
    out.writeUInt32(quint32(spaceId));
    out.writePointF(position);
}

} // namespace Forvane
