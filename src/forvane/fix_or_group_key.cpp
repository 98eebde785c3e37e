/*
 * Loads and saves the key as one plain 64-bit number, bytes uninterpreted.
 */
#include "forvane/fix_or_group_key.h"

namespace Forvane {

ORVELLO_ATTACH_VALUE(FixOrGroupKey)

void FixOrGroupKey::read(InStream &in)
{
    value = in.readUInt64();
}

void FixOrGroupKey::write(OutStream &out) const
{
    out.writeUInt64(value);
}

} // namespace Forvane
