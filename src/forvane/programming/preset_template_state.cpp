/*
 * Stores the template numbers as one map in the archive and derives the next number from the
 * largest one held.
 */
#include "forvane/programming/preset_template_state.h"

#include "talvik_core/archive/stream.h"

#include <algorithm>

namespace Forvane {

ORVELLO_ATTACH_RECORD(PresetTemplateState)

void PresetTemplateState::read(InStream &in)
{
    in.readMap(TypeCode::Map, m_indices);
}

void PresetTemplateState::write(OutStream &out) const
{
    out.writeMap(TypeCode::Map, m_indices);
}

int PresetTemplateState::nextIndex() const
{
    if (m_indices.empty())
        return 0;
    // Gaps are not refilled: numbers 0, 1 and 5 give 6.
    const auto largest = std::max_element(m_indices.begin(), m_indices.end(),
                                          [](const auto &a, const auto &b) { return a.second < b.second; });
    return int(largest->second) + 1;
}

} // namespace Forvane
