/*
 * Loads and stores byte patterns and their wildcards, the bytes first and then the wildcards.
 * Reading also accepts the older wildcard layout, while writing produces only the one with a
 * range.
 */
#include "forvane/triggers/serial_string.h"

#include "record_kit/record_stream.h"

namespace Forvane {

ORVELLO_ATTACH_VALUE(TriggerWildcard)
ORVELLO_ATTACH_VALUE(SerialString)

void TriggerWildcard::read(InStream &in)
{
    *this = TriggerWildcard();
    in.read(type).read(position).read(width);
    if (!in.until(lastVersionWithoutRange))
        in.read(range);
    // This field follows the range, so the version check above must come first to keep the stream
    // aligned.
    in.read(variableIndex);
}

void TriggerWildcard::write(OutStream &out) const
{
    out.write(type).write(position).write(width).write(range).write(variableIndex);
}

void SerialString::clear()
{
    bytes.clear();
    wildcards.clear();
}

void SerialString::read(InStream &in)
{
    readByteVector(in, bytes);
    in.readSequence(TypeCode::Vector, wildcards);
}

void SerialString::write(OutStream &out) const
{
    writeByteVector(out, bytes);
    out.writeSequence(TypeCode::Vector, wildcards);
}

} // namespace Forvane
