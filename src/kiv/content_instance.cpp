/*
 * Stores a placed output in an archive stream and reads it back. Both methods go through the
 * fields in the same order, so a field added to one needs the same place in the other.
 */
#include "kiv/content_instance.h"

ORVELLO_ATTACH_RECORD(Kiv::PanoramaContentInstance)

namespace Kiv {

void PanoramaContentInstance::write(OutStream &out) const
{
    // The signed ids travel as quint32: an unset -1 goes out as 4294967295.
    out.writeAs<quint32>(m_panoramaId).writeAs<quint32>(m_projectId).write(m_compositionId).write(m_pixelMatrixId);
    out.write(m_projectUuid).write(m_contentTarget).write(m_position);
    out.write(m_width).write(m_height).write(m_nativeWidth).write(m_nativeHeight);
    out.write(m_zOrder).write(m_locked);
}

void PanoramaContentInstance::read(InStream &in)
{
    in.readAs<quint32>(m_panoramaId).readAs<quint32>(m_projectId).read(m_compositionId).read(m_pixelMatrixId);
    in.readSince(152, m_projectUuid);
    in.read(m_contentTarget).read(m_position);
    in.read(m_width).read(m_height).read(m_nativeWidth).read(m_nativeHeight);
    in.read(m_zOrder);
    in.readSince(300, m_locked);
}

} // namespace Kiv
