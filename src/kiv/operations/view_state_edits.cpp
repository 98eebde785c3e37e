#include "kiv/operations/view_state_edits.h"

#include "forvane/view_state_base.h"
#include "kiv/operations/edited_record.h"
#include "kiv/view_states.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/core/log.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>

using Forvane::AbstractPlanState;
using Forvane::AbstractTabBarState;
using Forvane::PlanTransformData;

namespace {

template<class State>
const char *viewStateKindName()
{
    return std::is_same_v<State, AbstractPlanState> ? "plan" : "tab bar";
}

// The committed state, or null (logged) when the id names no state of that
// kind: the views pass ids of their own records, so this is a caller's error
// that must not take the view down.
template<class State>
std::shared_ptr<const State> committedViewState(quint32 stateId)
{
    try {
        Archive::ConstObjectPtr<State> state(Archive::getObject(Kiv::viewStateArrayId, stateId));
        if (state)
            return state.sharedPointer();
    } catch (const Archive::archive_exception &error) {
        logLine(LogLevel::Error, "Reading view state %u failed: %s", stateId, error.what());
        return nullptr;
    }
    logLine(LogLevel::Error, "View state %u is missing or has no %s state", stateId, viewStateKindName<State>());
    return nullptr;
}

// Edits in a transaction of its own. How the views were left is no change
// of the location: it never marks it modified (opening a location, zooming
// to fit or a user who may not edit anything would be asked to save), and
// it is written with the next save of a real change.
template<class State, class Edit>
void editViewState(quint32 stateId, Edit edit)
{
    Archive::runTransaction([&] { edit(KivOperations::editedRecord<State>(Kiv::viewStateArrayId, stateId)); },
                            [stateId] {
                                logLine(LogLevel::Error, "Changing the %s state %u failed; it stays as it was",
                                        viewStateKindName<State>(), stateId);
                            });
}

bool tabBarHoldsTab(const AbstractTabBarState &state, qint32 tabId)
{
    const std::vector<qint32> &tabs = state.getTabIds();
    return std::find(tabs.begin(), tabs.end(), tabId) != tabs.end();
}

PlanTransformData planItemTransform(const AbstractPlanState &state, quint32 itemId)
{
    return state.itemState(itemId).value_or(PlanTransformData());
}

} // namespace

namespace KivOperations {

void addTab(quint32 stateId, quint32 tabId)
{
    const auto state = committedViewState<AbstractTabBarState>(stateId);
    const qint32 tab = qint32(tabId);
    if (!state || tabBarHoldsTab(*state, tab))
        return;
    const bool wasEmpty = state->getTabIds().empty();
    editViewState<AbstractTabBarState>(stateId, [tab, wasEmpty](AbstractTabBarState &edited) {
        std::vector<qint32> tabs = edited.getTabIds();
        tabs.push_back(tab);
        edited.setTabIds(std::move(tabs));
        if (wasEmpty)
            edited.setCurrentTabId(tab);
    });
}

void insertTab(quint32 stateId, qint32 index, quint32 tabId)
{
    const auto state = committedViewState<AbstractTabBarState>(stateId);
    const qint32 tab = qint32(tabId);
    if (!state || index < 0 || tabBarHoldsTab(*state, tab) || std::size_t(index) > state->getTabIds().size())
        return;
    const bool wasEmpty = state->getTabIds().empty();
    editViewState<AbstractTabBarState>(stateId, [index, tab, wasEmpty](AbstractTabBarState &edited) {
        edited.insertTab(quint32(index), tab);
        if (wasEmpty)
            edited.setCurrentTabId(tab);
    });
}

void removeTab(quint32 stateId, quint32 tabId)
{
    const auto state = committedViewState<AbstractTabBarState>(stateId);
    const qint32 tab = qint32(tabId);
    if (!state || !tabBarHoldsTab(*state, tab))
        return;
    editViewState<AbstractTabBarState>(stateId, [tab](AbstractTabBarState &edited) { edited.removeTab(tab); });
}

void removeTabsExcept(quint32 stateId, quint32 tabId)
{
    const qint32 tab = qint32(tabId);
    editViewState<AbstractTabBarState>(stateId, [tab](AbstractTabBarState &edited) {
        edited.setTabIds({tab});
        edited.setCurrentTabId(tab);
    });
}

void moveTabs(quint32 stateId, quint32 firstPosition, quint32 secondPosition)
{
    const auto state = committedViewState<AbstractTabBarState>(stateId);
    if (!state)
        return;
    const std::size_t count = state->getTabIds().size();
    if (firstPosition >= count || secondPosition >= count)
        return;
    editViewState<AbstractTabBarState>(stateId, [firstPosition, secondPosition](AbstractTabBarState &edited) {
        std::vector<qint32> tabs = edited.getTabIds();
        // The record is this thread's own copy of what was just read, but
        // the positions were checked against the committed one.
        if (firstPosition >= tabs.size() || secondPosition >= tabs.size())
            throw Archive::archive_exception(Archive::Error::InternalError);
        std::swap(tabs[firstPosition], tabs[secondPosition]);
        edited.setTabIds(std::move(tabs));
    });
}

void clearTabs(quint32 stateId)
{
    editViewState<AbstractTabBarState>(stateId, [](AbstractTabBarState &edited) {
        edited.setTabIds({});
        edited.setCurrentTabId(-1);
    });
}

void setCurrentTab(quint32 stateId, quint32 tabId)
{
    const auto state = committedViewState<AbstractTabBarState>(stateId);
    const qint32 tab = qint32(tabId);
    if (!state || state->getCurrentTabId() == tab)
        return;
    editViewState<AbstractTabBarState>(stateId, [tab](AbstractTabBarState &edited) {
        if (!tabBarHoldsTab(edited, tab)) {
            std::vector<qint32> tabs = edited.getTabIds();
            tabs.push_back(tab);
            edited.setTabIds(std::move(tabs));
        }
        edited.setCurrentTabId(tab);
    });
}

void setPlanTransformCentre(quint32 stateId, quint32 itemId, const QPointF &centre)
{
    const auto state = committedViewState<AbstractPlanState>(stateId);
    // QPointF's fuzzy equality: a view that re-reports the centre it was
    // given back must not mark the location modified.
    if (!state || planItemTransform(*state, itemId).centre == centre)
        return;
    editViewState<AbstractPlanState>(
        stateId, [itemId, centre](AbstractPlanState &edited) { edited.setItemCentre(itemId, centre); });
}

void setPlanTransformZoomLevel(quint32 stateId, quint32 itemId, quint32 zoomLevel)
{
    const auto state = committedViewState<AbstractPlanState>(stateId);
    if (!state || planItemTransform(*state, itemId).zoomLevel == zoomLevel)
        return;
    editViewState<AbstractPlanState>(
        stateId, [itemId, zoomLevel](AbstractPlanState &edited) { edited.setItemZoomLevel(itemId, zoomLevel); });
}

} // namespace KivOperations
