/*
 * Reads and writes the partner settings as two byte arrays, a label and three groups of id sets,
 * in one fixed order that both directions must share.
 */
#include "forvane/output/partner_settings.h"

#include "record_kit/record_stream.h"
#include "talvik_core/archive/type_registry.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(MarrickConfigData)

namespace {

// A key stored twice keeps the set stored last.
void readGroups(InStream &in, MarrickConfigData::Groups &groups)
{
    in.readFramed(TypeCode::Map, [&] {
        groups.clear();
        // The count comes first because the loop has no other sign of where the entries end.
        const quint32 count = in.readCount();
        for (quint32 i = 0; i < count; ++i) {
            const QString key = in.readString();
            readIntSet(in, groups[key]);
        }
    });
}

void writeGroups(OutStream &out, const MarrickConfigData::Groups &groups)
{
    out.writeFramed(TypeCode::Map, [&] {
        out.writeUInt32(quint32(groups.size()));
        for (const auto &[key, ids] : groups) {
            out.writeString(key);
            writeIntSet(out, ids);
        }
    });
}

} // namespace

void MarrickConfigData::read(InStream &in)
{
    in.read(blobA);
    in.read(blobB);
    // Formats before 354 have no label. Clearing it keeps an object that is read into again from
    // holding on to its earlier label.
    if (in.since(354))
        in.read(label);
    else
        label.clear();
    readGroups(in, groupsA);
    readGroups(in, groupsB);
    readGroups(in, groupsC);
}

void MarrickConfigData::write(OutStream &out) const
{
    out.writeByteArray(blobA).writeByteArray(blobB).writeString(label);
    writeGroups(out, groupsA);
    writeGroups(out, groupsB);
    writeGroups(out, groupsC);
}

} // namespace Forvane
