/*
 * Loads and saves KiNET power supply records. The reader branches at format 100, where four detail
 * fields replaced a single word that goes to the legacy store under the supply's object id.
 */
#include "forvane/output/power_supply.h"

#include "forvane/record_header.h"
#include "record_kit/legacy_streamed_data.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(KinetPowerSupply)

void KinetPowerSupply::read(InStream &in)
{
    if (in.since(100)) {
        in.read(m_details.detailText);
        in.read(m_details.detailNumber);
        in.read(m_details.detailByte);
        in.read(m_details.detailFlag);
    } else {
        // Older supplies kept one word in place of the details; the repairs
        // after loading make use of it.
        const quint32 value = in.readUInt32();
        handToLegacyData(in, [value](LegacyStreamedData &data, quint32 objectId) {
            data.powerSupplyValues.insert_or_assign(objectId, value);
        });
    }
    in.read(m_networkAddress);
    // The header lies between the address and the description, the same place write() puts it.
    RecordHeader::read(in, m_header, RecordHeader::NumberFirst);
    in.read(m_description);
}

void KinetPowerSupply::write(OutStream &out) const
{
    // Only the current layout is written, so these four fields take the old word's place whatever
    // format was loaded.
    out.writeString(m_details.detailText)
        .writeUInt32(m_details.detailNumber)
        .writeUInt8(m_details.detailByte)
        .writeBool(m_details.detailFlag);
    out.writeUInt32(m_networkAddress);
    RecordHeader::write(out, m_header);
    out.writeString(m_description);
}

void KinetPowerSupply::setDescription(const QString &text)
{
    m_description = toSingleLine(text);
}

} // namespace Forvane
