#include "forvane/project/rd_key.h"

#include "talvik_core/archive/binary_stream.h"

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
    // A binary reader peeks two bytes for the wrapper's tag, so the plain
    // bytes of a key that spell that tag would be taken for it; such a key,
    // and only such a key, goes out wrapped there. The text form names its
    // tags and has no such clash (nor a name for the wrapper).
    if (((quint32(type) << 8) | address) == wrappedTypeTag && dynamic_cast<BinaryOutStream *>(&out)) {
        out.writeFramed(wrappedTypeTag, [&] { out.writeUInt8(0).writeUInt8(type); });
        out.writeUInt8(address);
        return;
    }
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
