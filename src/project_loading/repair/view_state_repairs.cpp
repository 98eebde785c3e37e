/*
 * Brings the saved state of the views into line with the objects the project holds.
 * repairViewStates opens the per-view records once as ViewStates and passes them through its
 * steps. For formats up to 66 the single combined record is first split over them and then
 * removed. After that, tabs and entries are checked against the arrays they refer to, and values
 * of older formats are converted. The split has to come first, because it brings in ids that are
 * unchecked and layout positions still in the old unit.
 */
#include "forvane/view_states/interface_manager_state.h"
#include "forvane/view_states/other_view_states.h"
#include "forvane/view_states/tab_bar_view_states.h"
#include "forvane/view_states/user_interface_state.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_helpers.h"
#include "project_loading/repair/repair_steps.h"
#include "talvik_core/archive/typed_edit.h"
#include "talvik_core/core/log.h"

#include <algorithm>
#include <vector>

namespace ProjectRepair {

namespace {

// The arrays whose objects the views' tabs and entries name.
constexpr quint32 kLayoutArrayId = 23;
constexpr quint32 kDaliInterfaceArrayId = 12;
constexpr quint32 kPixelMatrixArrayId = 8;
constexpr quint32 kTimelineArrayId = 14;
constexpr quint32 kInterfaceConfigurationArrayId = 22;
constexpr quint32 kTriggerScriptArrayId = 29;

// The code that old timeline views kept for a view that no longer exists.
constexpr quint16 kRetiredTimelineCode = 5;

// The per-view records, opened for editing before the first step in the
// order the loads of old projects always opened them. A record the file
// lacks stays an empty handle and its steps pass over it.
struct ViewStates
{
    explicit ViewStates(uint32_t databaseId)
        : layouts(Archive::editObject<Forvane::LayoutManagerState>(Forvane::LayoutManagerState::objectId, databaseId)),
          dali(Archive::editObject<Forvane::DaliViewState>(Forvane::DaliViewState::objectId, databaseId)),
          patch(Archive::editObject<Forvane::PatchViewState>(Forvane::PatchViewState::objectId, databaseId)),
          pixelMatrices(
              Archive::editObject<Forvane::PixelMatrixViewState>(Forvane::PixelMatrixViewState::objectId, databaseId)),
          timelines(Archive::editObject<Forvane::TimelineViewState>(Forvane::TimelineViewState::objectId, databaseId)),
          interfaces(Archive::editObject<Forvane::InterfaceManagerState>(Forvane::InterfaceManagerState::objectId,
                                                                         databaseId)),
          triggers(Archive::editObject<Forvane::TriggerViewState>(Forvane::TriggerViewState::objectId, databaseId))
    {
    }

    // Members are initialised in the order they are declared here, whatever the order of the
    // constructor's list. Moving one of these lines changes the order in which the records are
    // opened.
    Archive::EditObjectPtr<Forvane::LayoutManagerState> layouts;
    Archive::EditObjectPtr<Forvane::DaliViewState> dali;
    Archive::EditObjectPtr<Forvane::PatchViewState> patch;
    Archive::EditObjectPtr<Forvane::PixelMatrixViewState> pixelMatrices;
    Archive::EditObjectPtr<Forvane::TimelineViewState> timelines;
    Archive::EditObjectPtr<Forvane::InterfaceManagerState> interfaces;
    Archive::EditObjectPtr<Forvane::TriggerViewState> triggers;
};

// Looks the object up by array number and id, without its type, so one function serves layouts,
// pixel matrices and timelines alike.
bool exists(uint32_t databaseId, quint32 arrayId, quint32 objectId)
{
    return Archive::getObject(arrayId, objectId, databaseId).isObject();
}

// Takes the ids over as stored, even those of objects that are gone. repairViewStates runs
// pruneTabList on the same records afterwards.
void copyTabs(Forvane::AbstractTabBarState &target, const Forvane::UserInterfaceState::TabBar &tabs)
{
    target.setTabIds(tabs.tabIds);
    target.setCurrentTabId(tabs.currentTabId);
}

void replacePlanEntries(Forvane::AbstractPlanState &target, const Forvane::UserInterfaceState::PlanTransforms &entries)
{
    // Held as a copy, because the loop removes items from the very state it was read from. The old
    // entries go first so that the result is a replacement and not a merge: an id that only the
    // target knew does not survive.
    const Forvane::AbstractPlanState::ItemTransforms previous = target.getItemTransforms();
    for (const auto &[id, entry] : previous)
        target.removeItemState(id);
    for (const auto &[id, entry] : entries)
        target.setItemState(id, entry);
}

// Files up to format 66 kept every view's state in one record; each view has
// its own since.
void splitCombinedState(const RepairContext &context, const ViewStates &views)
{
    const uint32_t databaseId = context.databaseId;
    const auto combined =
        Archive::getConstObject<Forvane::UserInterfaceState>(Forvane::UserInterfaceState::objectId, databaseId);
    // A missing combined record is not an error. Only the split is left out; the pruning steps in
    // repairViewStates still run.
    if (!combined) {
        // Nothing to split: the views keep what the defaults gave them.
        logString(LogLevel::Notice, QStringLiteral("Project repair: a project of format %1 holds no combined view "
                                                   "state; its views start empty")
                                        .arg(context.version));
        return;
    }

    // These three records are opened here and not in ViewStates, since the split is the only step
    // that touches them. One that cannot be opened is passed over without stopping the others.
    if (auto colours = Archive::editObject<Forvane::ColourDataState>(Forvane::ColourDataState::objectId, databaseId)) {
        colours->firstIdList = combined->idListA;
        colours->secondIdList = combined->idListB;
    }
    if (auto reports =
            Archive::editObject<Forvane::ReportWidgetState>(Forvane::ReportWidgetState::objectId, databaseId))
        reports->tables = combined->reportTables;
    if (auto exports =
            Archive::editObject<Forvane::ExportWizardState>(Forvane::ExportWizardState::objectId, databaseId))
        exports->textSets = combined->exportTextSets;

    if (views.layouts) {
        copyTabs(*views.layouts, combined->planTabsA);
        replacePlanEntries(*views.layouts, combined->planTransformsA);
    }
    if (views.dali)
        copyTabs(*views.dali, combined->tabBarA);
    if (views.pixelMatrices) {
        copyTabs(*views.pixelMatrices, combined->planTabsB);
        replacePlanEntries(*views.pixelMatrices, combined->planTransformsB);
    }
    if (views.timelines) {
        copyTabs(*views.timelines, combined->timelineTabs);
        // A copy for the same reason as in replacePlanEntries: the loop below removes from the
        // state while walking.
        const auto previous = views.timelines->getTimelineTransforms();
        for (const auto &[id, entry] : previous)
            views.timelines->removeTimelineTransform(id);
        for (const auto &[id, entry] : combined->timelineTransforms)
            views.timelines->setTimelineTransform(id, entry);
    }
    if (views.interfaces)
        copyTabs(*views.interfaces, combined->valueListTabs);
    if (views.triggers)
        copyTabs(*views.triggers, combined->tabBarC);

    // Comes last, since the steps above read from the combined record. From here on the per-view
    // records are the only place that holds this state.
    const Archive::ObjectPtr current = Archive::getCurrentObject(Forvane::UserInterfaceState::arrayId,
                                                                 Forvane::UserInterfaceState::objectId, databaseId);
    if (current.isObject())
        Archive::removeObject(Forvane::UserInterfaceState::arrayId, current, databaseId);
}

// Entries of items that are gone leave the plan view. Old files kept layout
// positions in tenths of the current unit, except those of the layouts that
// stood for a controller's pixtures, which were stored in full.
void prunePlanEntries(const RepairContext &context, Forvane::AbstractPlanState &plan, quint32 arrayId, bool rescale)
{
    // A copy, so that items can be removed from the plan or set anew during the walk.
    const Forvane::AbstractPlanState::ItemTransforms entries = plan.getItemTransforms();
    for (const auto &[id, entry] : entries) {
        if (!exists(context.databaseId, arrayId, id)) {
            plan.removeItemState(id);
            // Without this, the code below could set a scaled entry for the item just removed and
            // so bring it back.
            continue;
        }
        // The size is tested before the bit, because an id may lie past the end of the set. Such
        // an id counts as an ordinary layout and is scaled.
        const bool pixtureContainer = id < context.pixtureContainerIds.size() && context.pixtureContainerIds.test(id);
        if (!rescale || pixtureContainer)
            continue;
        Forvane::PlanTransformData scaled = entry;
        // A stored 12.5 becomes 125. Nothing in the entry records that it was scaled, so a second
        // pass would multiply again; only the format check in repairViewStates prevents that.
        scaled.centre *= 10.0;
        scaled.centreSet = true;
        plan.setItemState(id, scaled);
    }
}

} // namespace

void repairViewStates(RepairContext &context)
{
    const uint32_t databaseId = context.databaseId;
    const ViewStates views(databaseId);

    // Must stay ahead of the steps below, so that the tabs and entries it copies are pruned and
    // scaled like those the views held themselves.
    if (context.upTo(66))
        splitCombinedState(context, views);

    if (views.layouts) {
        pruneTabList(databaseId, *views.layouts, kLayoutArrayId);
        // The limit of 299 includes the formats up to 66, so layout entries that just came out of
        // the combined record are scaled here as well.
        prunePlanEntries(context, *views.layouts, kLayoutArrayId, context.upTo(299));
    }

    if (views.dali)
        pruneTabList(databaseId, *views.dali, kDaliInterfaceArrayId);
    if (views.pixelMatrices) {
        pruneTabList(databaseId, *views.pixelMatrices, kPixelMatrixArrayId);
        // Pixel matrix entries are only checked for existence. Their positions stay as stored in
        // every format.
        prunePlanEntries(context, *views.pixelMatrices, kPixelMatrixArrayId, false);
    }
    if (views.timelines) {
        pruneTabList(databaseId, *views.timelines, kTimelineArrayId);
        // The timeline transforms have their own accessors, so prunePlanEntries cannot take them
        // and the same check is written out here, again on a copy.
        const auto entries = views.timelines->getTimelineTransforms();
        for (const auto &[id, entry] : entries) {
            if (!exists(databaseId, kTimelineArrayId, id))
                views.timelines->removeTimelineTransform(id);
        }
        if (context.upTo(199)) {
            std::vector<quint16> codes = views.timelines->getKindList();
            // Removes every occurrence and keeps the order of the rest: 1, 5, 3, 5 becomes 1, 3.
            codes.erase(std::remove(codes.begin(), codes.end(), kRetiredTimelineCode), codes.end());
            views.timelines->setKindList(std::move(codes));
        }
    }

    if (views.interfaces) {
        pruneTabList(databaseId, *views.interfaces, kInterfaceConfigurationArrayId);
        // Old editor settings named page switchers of some interface; a new
        // interface starts without any.
        if (context.upTo(267) && !views.interfaces->interfaceData().pageSwitcherIds.empty()) {
            // The settings are changed as a whole: copied, stripped of the switcher ids and set
            // again, so the other editor settings survive. An empty id list skips the write.
            Forvane::NewInterfaceData settings = views.interfaces->interfaceData();
            settings.pageSwitcherIds.clear();
            views.interfaces->setInterfaceData(settings);
        }
    }

    if (views.triggers)
        pruneTabList(databaseId, *views.triggers, kTriggerScriptArrayId);
}

} // namespace ProjectRepair
