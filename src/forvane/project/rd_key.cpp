#include "forvane/project/rd_key.h"

namespace Forvane {

ORVELLO_ATTACH_VALUE(RDKey)

namespace {

// The record some files wrap the model type in: a byte, then the type.
constexpr quint32 wrappedTypeTag = 730;

} // namespace

void RDKey::read(InStream &in)
{
    if (in.nextTagIs(wrappedTypeTag)) {
        in.readFramed(wrappedTypeTag, [&] {
            [[maybe_unused]] const quint8 first = in.readUInt8();
            type = in.readUInt8();
        });
    } else {
        type = in.readUInt8();
    }
    address = in.readUInt8();
}

void RDKey::write(OutStream &out) const
{
    writeBytes(out);
}

void RDKey::readBytes(InStream &in)
{
    type = in.readUInt8();
    address = in.readUInt8();
}

void RDKey::writeBytes(OutStream &out) const
{
    out.writeUInt8(type).writeUInt8(address);
}

} // namespace Forvane
