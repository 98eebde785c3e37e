#include "forvane/output/adjustment.h"

#include "forvane/record_header.h"
#include "record_kit/legacy_streamed_data.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(Adjustment)

void Adjustment::write(OutStream &out) const
{
    RecordHeader::write(out, m_header);
    out.writeUInt32(m_referenceId).writePointF(m_offset);
    out.writeSize(m_size).writeInt32(m_rotation).writePointF(m_position);
    m_mask.writeFramed(out, m_size);
    for (float factor : m_factors)
        out.writeFloat(factor);
    out.writeBool(m_option);
}

void Adjustment::read(InStream &in)
{
    RecordHeader::read(in, m_header, RecordHeader::NumberFirst);
    m_referenceId = in.readUInt32();
    m_offset = in.readPointF();
    m_size = in.readSize();
    m_rotation = in.readInt32();
    m_position = in.readPointF();
    if (in.until(174))
        moveFromCentredPosition();
    if (in.since(174))
        m_mask.readFramed(in, m_size);
    else
        noteOlderMask(in);
    for (float &factor : m_factors)
        factor = in.readFloat();
    in.readSince(300, m_option);
}

// The older mask form has no bitmap; the repairs after loading make a mask
// for every adjustment that had one.
void Adjustment::noteOlderMask(InStream &in) const
{
    const quint32 first = in.readUInt32();
    const quint32 second = in.readUInt32();
    if (first == 0 && second == 0)
        return;
    handToLegacyData(in, [](LegacyStreamedData &data, quint32 objectId) {
        // Without the id of the record being read there is no bit to set.
        if (objectId != Archive::noObjectId)
            data.markAdjustmentWithOldMask(objectId);
    });
}

} // namespace Forvane
