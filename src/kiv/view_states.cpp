/*
 * Saves and loads the view states of the panorama, project and schedule editors, each as a flat
 * run of fields whose read() must take them in the order write() put them.
 */
#include "kiv/view_states.h"

ORVELLO_ATTACH_RECORD(Kiv::PanoramaViewState)
ORVELLO_ATTACH_RECORD(Kiv::ProjectViewState)
ORVELLO_ATTACH_RECORD(Kiv::ScheduleViewState)

namespace Kiv {

void PanoramaViewState::read(InStream &in)
{
    // The tab bar comes before the plan transforms in the stored record; swapping them here alone
    // would misread existing data.
    readTabBar(in);
    readPlanTransforms(in);
}

void PanoramaViewState::write(OutStream &out) const
{
    writeTabBar(out);
    writePlanTransforms(out);
}

void ProjectViewState::read(InStream &in)
{
    in.readMap(TypeCode::Map, m_columnWidths);
    in.read(m_sortColumn).read(m_sortOrder);
}

void ProjectViewState::write(OutStream &out) const
{
    out.writeMap(TypeCode::Map, m_columnWidths);
    out.write(m_sortColumn).write(m_sortOrder);
}

qint32 ProjectViewState::getColumnWidth(quint16 column) const
{
    const auto found = m_columnWidths.find(column);
    // The lookup leaves the map as it is, so asking for an unsized column adds no entry to the
    // saved state.
    return found == m_columnWidths.end() ? -1 : found->second;
}

void ProjectViewState::setColumnWidth(quint16 column, qint32 width)
{
    m_columnWidths[column] = width;
}

void ScheduleViewState::read(InStream &in)
{
    in.read(m_previewLocation);
}

void ScheduleViewState::write(OutStream &out) const
{
    out.write(m_previewLocation);
}

} // namespace Kiv
