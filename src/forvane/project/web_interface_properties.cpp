/*
 * Loads and saves a flag and a text, and steps over the entries that older formats kept in front
 * of them. The format number picks one path: an entry map, an entry list or no entries. Each path
 * must consume exactly its own data, because the text follows directly.
 */
#include "forvane/project/web_interface_properties.h"

#include "record_kit/legacy_streamed_data.h"
#include "record_kit/record_stream.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(WebInterfaceProperties)

namespace {
constexpr quint32 mapKind = 8;
} // namespace

void WebInterfaceProperties::write(OutStream &out) const
{
    out.writeBool(m_flag).writeString(m_text);
}

void WebInterfaceProperties::read(InStream &in)
{
    if (in.since(369)) {
        in.read(m_flag);
    } else {
        if (in.since(300))
            readEntryMap(in);
        else if (in.since(8))
            readEntryList(in);
        // A format 12 file, for instance, has an entry list but no flag.
        in.readSince(21, m_flag);
    }
    in.read(m_text);
    if (in.until(69))
        skipValue<QByteArray>(in);
}

// The entries of the retired web interface are dropped; the repairs of the
// load only ask whether the project had any.
void WebInterfaceProperties::readEntryMap(InStream &in)
{
    // Declared outside the frame because the count is still needed after the map has been read.
    quint32 count = 0;
    in.readFramed(mapKind, [&] {
        count = in.readCount();
        for (quint32 i = 0; i < count; ++i) {
            skipValue<QString>(in);
            LegacyStreamedData::Value456 dropped;
            // Decoded into a throwaway value just to move the stream on to the next entry.
            in.readFramed(TypeCode::LegacyStreamedDataValue456, [&] { readLegacyValue456(dropped, in); });
        }
    });
    skipValue<quint8>(in);
    handToLegacyData(in, [&](LegacyStreamedData &data, quint32) { data.setWebInterfaceHadEntries(count != 0); });
}

void WebInterfaceProperties::readEntryList(InStream &in)
{
    const int count = in.readUInt8();
    handToLegacyData(in, [&](LegacyStreamedData &data, quint32) { data.setWebInterfaceHadEntries(count != 0); });
    for (int i = 0; i < count; ++i) {
        skipValue<QString>(in);
        if (in.since(17))
            skipValue<QByteArray>(in);
        else
            skipValue<QString>(in);
        skipValue<quint8>(in);
    }
}

} // namespace Forvane
