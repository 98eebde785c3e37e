/*
 * Stores a script as its numbered header followed by its text; the byte array that older files
 * append is read past and never written back.
 */
#include "forvane/triggers/trigger_script.h"

#include "forvane/record_header.h"
#include "record_kit/record_stream.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(TriggerScript)

void TriggerScript::read(InStream &in)
{
    RecordHeader::read(in, m_header, RecordHeader::NameFirst);
    m_text = in.readString();
    if (in.until(lastDroppedBytesVersion))
        skipValue<QByteArray>(in);
}

void TriggerScript::write(OutStream &out) const
{
    RecordHeader::write(out, m_header);
    out.writeString(m_text);
}

} // namespace Forvane
