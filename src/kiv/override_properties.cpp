/*
 * Puts the override page's look into a record and takes it back; read must follow write's field
 * order, with the format number deciding which fields an older file lacks.
 */
#include "kiv/override_properties.h"

ORVELLO_ATTACH_RECORD(Kiv::OverrideProperties)

namespace Kiv {

void OverrideProperties::write(OutStream &out) const
{
    out.write(m_rowCount).write(m_columnCount).write(m_gridSpacing);
    out.write(m_fontSize).write(m_footerFontSize).write(m_masterStatusVisible);
    out.write(m_backgroundColour).write(m_backgroundImageResourceKey).write(m_backgroundImagePath);
    out.write(m_backgroundTextColour).writeAs<quint8>(m_playlistSort);
}

void OverrideProperties::read(InStream &in)
{
    in.read(m_rowCount).read(m_columnCount);
    in.readSince(170, m_gridSpacing);
    in.read(m_fontSize).read(m_footerFontSize).read(m_masterStatusVisible);
    // The page had no background before format 171.
    if (in.until(170))
        return;
    in.read(m_backgroundColour).read(m_backgroundImageResourceKey).read(m_backgroundImagePath);
    in.readSince(196, m_backgroundTextColour);
    // A field that an older file lacks is not touched here and keeps the value it had before,
    // Alphabetical in a new object.
    if (in.since(187))
        in.readAs<quint8>(m_playlistSort);
}

} // namespace Kiv
