/*
 * Edits the remembered tabs and per-item plan transforms, and moves both to and from streams. Each
 * read function takes its values in the order its write partner puts them, so the two must change
 * together. The setters for a single zoom or centre create a missing entry from the defaults,
 * while lookup and removal never add one.
 */
#include "forvane/view_state_base.h"

#include "record_kit/record_stream.h"

#include <algorithm>

namespace Forvane {

ORVELLO_ATTACH_VALUE(PlanTransformData)

void PlanTransformData::read(InStream &in)
{
    in.read(zoomLevel).read(centre);
    if (in.since(centreSetVersion))
        in.read(centreSet);
    else
        centreSet = true;
}

void PlanTransformData::write(OutStream &out) const
{
    out.write(zoomLevel).write(centre).write(centreSet);
}

void AbstractTabBarState::insertTab(quint32 index, qint32 tabId)
{
    const std::size_t position = std::min<std::size_t>(index, m_tabIds.size());
    m_tabIds.insert(m_tabIds.begin() + std::ptrdiff_t(position), tabId);
}

void AbstractTabBarState::removeTab(qint32 tabId)
{
    const auto found = std::find(m_tabIds.begin(), m_tabIds.end(), tabId);
    if (found == m_tabIds.end())
        return;
    // Taken before the erase, which invalidates the iterator. Afterwards the same index names the
    // right-hand neighbour: removing current 7 from {4, 7, 9} gives index 1, now 9; removing
    // current 9 from {4, 9} clamps 1 to 0, giving 4.
    const std::size_t position = std::size_t(found - m_tabIds.begin());
    m_tabIds.erase(found);
    if (tabId != m_currentTabId)
        return;
    if (m_tabIds.empty())
        m_currentTabId = -1;
    else
        m_currentTabId = m_tabIds[std::min(position, m_tabIds.size() - 1)];
}

void AbstractTabBarState::readTabBar(InStream &in)
{
    readIntVector(in, m_tabIds);
    m_currentTabId = qint32(in.readUInt32());
}

void AbstractTabBarState::writeTabBar(OutStream &out) const
{
    writeIntVector(out, m_tabIds);
    // The casts carry -1 (no current tab) through the unsigned field as 4294967295 and back.
    out.writeUInt32(quint32(m_currentTabId));
}

std::optional<PlanTransformData> AbstractPlanState::itemState(quint32 itemId) const
{
    const auto found = m_itemTransforms.find(itemId);
    if (found == m_itemTransforms.end())
        return std::nullopt;
    return found->second;
}

void AbstractPlanState::setItemState(quint32 itemId, const PlanTransformData &data)
{
    m_itemTransforms[itemId] = data;
}

void AbstractPlanState::setItemCentre(quint32 itemId, const QPointF &centre)
{
    PlanTransformData &entry = m_itemTransforms[itemId];
    entry.centre = centre;
    entry.centreSet = true;
}

void AbstractPlanState::setItemZoomLevel(quint32 itemId, quint32 percent)
{
    // A new entry keeps centreSet false, so a zoom alone does not claim a centre.
    m_itemTransforms[itemId].zoomLevel = percent;
}

void AbstractPlanState::removeItemState(quint32 itemId)
{
    m_itemTransforms.erase(itemId);
}

void AbstractPlanState::readPlanTransforms(InStream &in)
{
    in.readMap(TypeCode::Map, m_itemTransforms);
}

void AbstractPlanState::writePlanTransforms(OutStream &out) const
{
    out.writeMap(TypeCode::Map, m_itemTransforms);
}

} // namespace Forvane
