#include "forvane/media_clip.h"

#include "forvane/record_header.h"
#include "record_kit/legacy_streamed_data.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(MediaClip)

void MediaClip::write(OutStream &out) const
{
    RecordHeader::write(out, m_header);
    out.writeUuid(m_sourceResourceKey).writeString(m_sourcePath);
}

void MediaClip::read(InStream &in)
{
    RecordHeader::read(in, m_header, RecordHeader::NameFirst);
    if (in.since(62)) {
        m_sourceResourceKey = in.readUuid();
        m_sourcePath = in.readString();
    } else {
        // Before the resource store a clip named its file in other ways;
        // the repairs after loading take what they need from the legacy
        // data.
        m_sourceResourceKey = QUuid();
        m_sourcePath.clear();
        if (in.since(15)) {
            const quint32 value = in.readUInt32();
            if (value != Archive::noObjectId) {
                handToLegacyData(in, [value](LegacyStreamedData &data, quint32 objectId) {
                    data.setMediaClipValue(objectId, value);
                });
            }
        } else {
            in.readString();
        }
    }
    if (in.until(107))
        readRetiredFields(in);
}

// Fields that format versions up to 107 carried and nothing uses any more.
void MediaClip::readRetiredFields(InStream &in)
{
    in.readDouble();
    in.readDouble();
    if (in.since(12)) {
        in.readUInt32();
        in.readUInt32();
    }
    if (in.since(100))
        in.readString();
}

} // namespace Forvane
