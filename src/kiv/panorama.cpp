/*
 * Stores a canvas and names it for display. read follows write's field order, while the name
 * lookup finds the canvas in the archive by id and falls back from the user's name to a number.
 */
#include "kiv/panorama.h"

#include "forvane/record_header.h"

#include <QCoreApplication>

ORVELLO_ATTACH_RECORD(Kiv::Panorama)

namespace Kiv {

void Panorama::write(OutStream &out) const
{
    Forvane::RecordHeader::write(out, m_header);
    out.write(m_size).write(m_backgroundColour).write(m_backgroundImageResourceKey).write(m_backgroundImagePath);
    out.writeAs<quint8>(m_scaleMode).write(m_gridVisible);
    out.write(m_gridColour).write(m_gridSpacing).write(m_gridSubdivisions);
}

void Panorama::read(InStream &in)
{
    Forvane::RecordHeader::read(in, m_header, Forvane::RecordHeader::NameFirst);
    in.read(m_size).read(m_backgroundColour).read(m_backgroundImageResourceKey).read(m_backgroundImagePath);
    in.readAs<quint8>(m_scaleMode).read(m_gridVisible);
    in.read(m_gridColour).read(m_gridSpacing).read(m_gridSubdivisions);
    // The editor divides by the spacing.
    if (m_gridSpacing == 0)
        m_gridSpacing = 1;
}

} // namespace Kiv

QString getPanoramaDisplayName(qint32 panoramaId)
{
    // -1 stands for no panorama; cast to quint32 it would become 4294967295 and be looked up as an
    // id.
    if (panoramaId == -1)
        return QString();
    const Archive::ConstObjectPtr<Kiv::Panorama> panorama = Archive::getConstObject<Kiv::Panorama>(quint32(panoramaId));
    if (!panorama)
        return QString();
    if (!panorama->getUserName().isEmpty())
        return panorama->getUserName();
    // Without a user name, number 3 gives "Panorama 3"; only the word is translated.
    return QCoreApplication::translate("QObject", "Panorama") + u' ' + QString::number(panorama->getNumber());
}
