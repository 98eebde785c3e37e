/*
 * Stores a colour as one 32-bit number, formats it as hex text and checks the one-byte tag indexes
 * of older files.
 */
#include "forvane/colour_tag.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(ColourTag)

void ColourTag::read(InStream &in)
{
    m_colour = in.readUInt32();
}

void ColourTag::write(OutStream &out) const
{
    out.writeUInt32(m_colour);
}

QString ColourTag::toHexString() const
{
    // The mask drops alpha and the padding keeps six digits: 0xFF00080F gives "#00080f".
    return QStringLiteral("#%1").arg(m_colour & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

int ColourTag::readLegacyIndex(InStream &in)
{
    return indexFromByte(in.readUInt8());
}

int ColourTag::indexFromByte(quint8 byte)
{
    return byte >= firstLegacyIndex && byte <= lastLegacyIndex ? int(byte) : noIndex;
}

} // namespace Forvane
