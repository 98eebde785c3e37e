/*
 * Decides which entries of the project's GuiFeatures record get a new state on load. Two scans
 * share context.contentTargetFact: the timeline scan resets it and so has to come first, while the
 * composition scan can only turn it on. setFeatureSwitches reads that fact,
 * context.triggerEventFact and the file's version, so it belongs after both scans.
 */
#include "forvane/output/composition.h"
#include "forvane/project/gui_features.h"
#include "forvane/timeline/timeline.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"
#include "talvik_core/archive/typed_edit.h"

namespace ProjectRepair {

namespace FeatureSwitchRepair {

// Content targets 3 to 8 have the indices 2 to 7.
bool isContentTarget3To8(quint32 index)
{
    return index >= 2 && index <= 7;
}

// The kind is tested before byte 3 is read as a target index, because other kinds use that byte
// differently: a DaliFixture key can carry a fixture class there.
bool rowsUseContentTarget3To8(const Forvane::TimelineEl &element)
{
    for (const Forvane::FixOrGroupKey &key : element.linkedRows) {
        if (key.kind() == Forvane::FixOrGroupKey::ContentTarget && isContentTarget3To8(key.byte(3)))
            return true;
    }
    return false;
}

} // namespace FeatureSwitchRepair

void scanTimelinesForContentTargets(RepairContext &context)
{
    using namespace FeatureSwitchRepair;
    // Reset ahead of the version test, so that a newer file leaves with false and not with a
    // leftover value.
    context.contentTargetFact = false;
    // Newer files name content targets 3 to 8 as a matter of course.
    if (!context.upTo(199))
        return;
    for (auto timelines = Archive::openArray<Forvane::Timeline>(context.databaseId, true); timelines.advance();) {
        for (const Forvane::TimelineFragment &fragment : timelines->elements()) {
            if (rowsUseContentTarget3To8(fragment.getTimelineEl())) {
                context.contentTargetFact = true;
                return;
            }
        }
    }
}

void scanCompositionsForContentTargets(RepairContext &context)
{
    using namespace FeatureSwitchRepair;
    // The fact is tested before advance(), so a hit from the timelines skips this walk altogether
    // and a hit here ends it after the current composition.
    for (auto compositions = Archive::openArray<Forvane::Composition>(context.databaseId, true);
         !context.contentTargetFact && compositions.advance();) {
        for (const auto &[index, output] : compositions->getContentTargets()) {
            if (isContentTarget3To8(index)) {
                context.contentTargetFact = true;
                break;
            }
        }
    }
}

void setFeatureSwitches(RepairContext &context)
{
    // A file without the features record has no switches to set.
    Archive::DeferredEdit<Forvane::GuiFeatures> features(Forvane::GuiFeatures::objectId, context.databaseId);
    // Overwrites whatever state is stored; the one switch that respects a stored state, 32, is
    // handled separately below.
    const auto set = [&features](qint32 feature, qint32 state) {
        if (const auto edited = features.get())
            edited->setState(feature, state);
    };

    if (context.triggerEventFact)
        set(34, 2);
    if (context.contentTargetFact)
        set(35, 2);

    const uint16_t version = context.version;
    // Each older range needs the switches of the next one too: version 189 gets 32, 37 and 49,
    // version 190 gets 37 and 49, version 259 gets 49, and version 605 gets none.
    if (version <= 189) {
        if (const auto edited = features.get(); edited && edited->getState(32) == 0)
            edited->setState(32, 1);
        set(37, 1);
        set(49, 2);
    } else if (version <= 258) {
        set(37, 1);
        set(49, 2);
    } else if (version <= 604) {
        set(49, 2);
    }
}

} // namespace ProjectRepair
