/*
 * Converts the number-and-name header between its stream forms and a NumberedName. Reading picks
 * the framed form by format version and otherwise goes by the caller's olderOrder; writing uses
 * the frame alone, so an old header is framed once saved.
 */
#include "forvane/record_header.h"

#include "record_kit/stored_type_table.h"
#include "talvik_core/archive/stream.h"

namespace Forvane {

namespace RecordHeader {

void read(InStream &in, NumberedName &header, Order olderOrder)
{
    if (in.since(300)) {
        in.readFramed(TypeCode::UserObjectId, [&] { header.read(in); });
        return;
    }
    switch (olderOrder) {
    case NameFirst: {
        // The local takes the name off the stream first; C++ does not fix the order in which
        // arguments are evaluated.
        const QString name = in.readString();
        header = NumberedName(qint32(in.readUInt32()), name);
        return;
    }
    case NumberFirst: {
        const quint32 number = in.readUInt32();
        header = NumberedName(qint32(number), in.readString());
        return;
    }
    case NameFirstUInt16: {
        const QString name = in.readString();
        // A 16-bit number widens without sign: 65535 stays 65535, while 0xFFFFFFFF in the 32-bit
        // forms becomes -1.
        header = NumberedName(qint32(in.readUInt16()), name);
        return;
    }
    case NumberFirstUInt16: {
        const quint16 number = in.readUInt16();
        header = NumberedName(qint32(number), in.readString());
        return;
    }
    }
}

void write(OutStream &out, const NumberedName &header)
{
    out.writeFramed(TypeCode::UserObjectId, [&] { header.write(out); });
}

} // namespace RecordHeader

} // namespace Forvane
