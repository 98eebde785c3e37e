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
    if (olderOrder == NameFirst) {
        const QString name = in.readString();
        const quint32 number = in.readUInt32();
        header = NumberedName(qint32(number), name);
        return;
    }
    const quint32 number = in.readUInt32();
    const QString name = in.readString();
    header = NumberedName(qint32(number), name);
}

void write(OutStream &out, const NumberedName &header)
{
    out.writeFramed(TypeCode::UserObjectId, [&] { header.write(out); });
}

} // namespace RecordHeader

} // namespace Forvane
