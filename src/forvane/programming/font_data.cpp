/*
 * Reads and writes a font record as a header, a text, a number and two flags followed by the
 * nested bitmap font, in the same fixed order both ways.
 */
#include "forvane/programming/font_data.h"

#include "forvane/record_header.h"
#include "talvik_core/archive/stream.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(FontData)

void FontData::read(InStream &in)
{
    RecordHeader::read(in, m_header, RecordHeader::NameFirst);
    m_text = in.readString();
    m_numberA = in.readUInt32();
    m_flagA = in.readUInt8();
    // Older fonts had no second flag and behaved as if it were set.
    m_flagB = in.since(137) ? in.readUInt8() : quint8(1);
    in.readRecord(m_bitmapFont);
}

void FontData::write(OutStream &out) const
{
    RecordHeader::write(out, m_header);
    out.writeString(m_text).writeUInt32(m_numberA).writeUInt8(m_flagA).writeUInt8(m_flagB);
    out.writeRecord(m_bitmapFont);
}

void FontData::ensureFallbackGlyph()
{
    // try_emplace adds a default glyph only when the code has no entry, so an existing glyph stays
    // untouched.
    m_bitmapFont.glyphs().try_emplace(m_bitmapFont.getFallbackCode());
}

} // namespace Forvane
