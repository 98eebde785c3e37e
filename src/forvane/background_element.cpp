/*
 * Reads and writes the six fields of a background image in one fixed order, which both methods
 * must share for a stored record to load again.
 */
#include "forvane/background_element.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(BackgroundElement)

void BackgroundElement::read(InStream &in)
{
    in.read(m_resourceKey).read(m_imagePath).read(m_scale).read(m_position).read(m_rect).read(m_scaleMode);
}

void BackgroundElement::write(OutStream &out) const
{
    out.write(m_resourceKey).write(m_imagePath).write(m_scale).write(m_position).write(m_rect).write(m_scaleMode);
}

} // namespace Forvane
