#pragma once

#include "record_kit/record_base.h"

#include <QPointF>

#include <map>
#include <optional>
#include <vector>

namespace Forvane {

// How a plan view last showed one item: zoom and the plan point at the
// view's centre.
struct PlanTransformData : StoredValue<TypeCode::PlanTransformData>
{
    // Streams before this format version kept no flag: every stored centre
    // counted as set.
    static constexpr quint16 centreSetVersion = 32;

    quint32 zoomLevel = 100; // percent
    QPointF centre;
    bool centreSet = false;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const PlanTransformData &, const PlanTransformData &) = default;
};

// The memory of a tab bar: the open tabs left to right and the current one.
// A tab id is the object id of whatever the tab shows. The current tab need
// not be in the list; the callers keep the two in step.
class AbstractTabBarState : public Archive::ObjectBase
{
public:
    void read(InStream &in) override = 0;
    void write(OutStream &out) const override = 0;
    quint32 typeCode() const override = 0;

    const std::vector<qint32> &getTabIds() const { return m_tabIds; }
    void setTabIds(std::vector<qint32> tabIds) { m_tabIds = std::move(tabIds); }
    qint32 getCurrentTabId() const { return m_currentTabId; }
    void setCurrentTabId(qint32 tabId) { m_currentTabId = tabId; }

    // Before position min(index, count); duplicates are not refused.
    void insertTab(quint32 index, qint32 tabId);
    // Removes the first occurrence. When it was current, its right-hand
    // neighbour becomes current, or the left-hand one when it was last, or
    // none (-1) when no tab is left. An id not in the list changes nothing.
    void removeTab(qint32 tabId);

    friend bool operator==(const AbstractTabBarState &, const AbstractTabBarState &) = default;

protected:
    AbstractTabBarState() = default;
    AbstractTabBarState(const AbstractTabBarState &) = default;
    AbstractTabBarState &operator=(const AbstractTabBarState &) = default;

    // The tab part that every subclass reads and writes first.
    void readTabBar(InStream &in);
    void writeTabBar(OutStream &out) const;

private:
    std::vector<qint32> m_tabIds;
    qint32 m_currentTabId = -1;
};

// A tab bar whose tabs show 2-D plans, with one transform per plan item.
class AbstractPlanState : public AbstractTabBarState
{
public:
    using ItemTransforms = std::map<quint32, PlanTransformData>;

    // A copy of the item's entry; none when it has no entry (callers then
    // show the plan at zoom 100 centred on the origin).
    std::optional<PlanTransformData> itemState(quint32 itemId) const;
    void setItemState(quint32 itemId, const PlanTransformData &data);
    // Also marks the centre as set.
    void setItemCentre(quint32 itemId, const QPointF &centre);
    void setItemZoomLevel(quint32 itemId, quint32 percent);
    void removeItemState(quint32 itemId);

    const ItemTransforms &getItemTransforms() const { return m_itemTransforms; }

    friend bool operator==(const AbstractPlanState &, const AbstractPlanState &) = default;

protected:
    AbstractPlanState() = default;
    AbstractPlanState(const AbstractPlanState &) = default;
    AbstractPlanState &operator=(const AbstractPlanState &) = default;

    // The plan part, after the tab part. Reading replaces every entry.
    void readPlanTransforms(InStream &in);
    void writePlanTransforms(OutStream &out) const;

private:
    ItemTransforms m_itemTransforms;
};

} // namespace Forvane
