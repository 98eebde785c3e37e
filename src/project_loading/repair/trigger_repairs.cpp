/*
 * Mends triggers and trigger actions of a loaded project so that the ids, numbers and flags in
 * them agree with the records that exist. Four steps work on the shared RepairContext: two fill
 * action fields from the legacy tables, one walks the triggers, one walks the actions.
 * repairTriggers has to run before repairTriggerActions, because it collects the map from trigger
 * number to object id that the latter uses to rewrite kind 10. The field helpers map an action's
 * kind to its payload slot. Facts about old triggers and content targets are left in the context.
 */
#include "device_types/device_types.h"
#include "forvane/interface/pages/interface_page.h"
#include "forvane/output/composition.h"
#include "forvane/programming/playback_group.h"
#include "forvane/triggers/trigger.h"
#include "forvane/triggers/trigger_action.h"
#include "forvane/triggers/trigger_condition.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"
#include "record_kit/legacy_streamed_data.h"
#include "talvik_core/archive/typed_edit.h"

#include <optional>
#include <vector>

namespace ProjectRepair {

// The helpers live in a named namespace: the library is built in unity
// batches, where the files' anonymous namespaces meet.
namespace TriggerRepair {

using Forvane::TriggerKinds::V;

constexpr qint32 noId = -1;
// Compared with the low 16 bits only, so a stored 0x0001FFFF counts as no parameter too.
constexpr qint32 noParameter = 0xFFFF;

// Ids from the file's legacy tables and id lists may name nothing; a
// negative id never names a record.
template<class T>
Archive::ConstObjectPtr<T> currentRecord(qint32 id, uint32_t databaseId)
{
    // Has to come before the conversion below, which would turn -1 into 4294967295.
    if (id < 0)
        return {};
    return Archive::getCurrentConstObject<T>(quint32(id), databaseId);
}

// Returns a reference into the action's own payload, so an assignment to it changes the record.
// The index is not checked: it must be a slot that one of the field helpers gave for this kind.
qint32 &slot(Forvane::TriggerAction &action, qint8 index)
{
    return action.data().payload().values[std::size_t(index)];
}

qint32 slotValue(const Forvane::TriggerAction &action, qint8 index)
{
    return action.data().payload().values[std::size_t(index)];
}

// Keeps the 16-bit number in the low half of a 32-bit field.
qint32 withLowHalf(qint32 field, qint32 number)
{
    // Field 0x00020005 with number 7 gives 0x00020007. The unsigned casts keep the sign of a
    // negative number out of the high half: -1 only sets the low half to 0xFFFF.
    return qint32((quint32(field) & 0xFFFF0000u) | (quint32(number) & 0xFFFFu));
}

// Three separate spans of formats, so a single upTo() test cannot express them: 622 resets, 623 to
// 649 do not, 650 to 659 do, 660 to 679 do not, 680 to 686 do, and 687 onwards do not.
bool resetsKindParameter(uint16_t version)
{
    return version < 623 || (version >= 650 && version <= 659) || (version >= 680 && version <= 686);
}

bool namesContentTarget3To8(qint32 index)
{
    // The stored index counts from 0, so 2 is target 3 and 7 is target 8.
    return index >= 2 && index <= 7;
}

// The play actions' flags byte: the low two bits say how the action plays
// (0 was never valid: kind 0 gets 1, kind 41 gets 2), bits 2 to 4 a mode of
// which only 0, 1, 2 and 4 exist. Bits 5 to 7 go whenever either part is
// mended.
quint8 mendedPlayFlags(qint32 kind, quint8 flags)
{
    // Kind 41 with 0xE4 has low bits 0 and mode 1: the result is 0x04 | 0x02 = 0x06, with the top
    // three bits gone.
    if ((flags & 0x03) == 0)
        flags = quint8((flags & 0x1C) | (kind == 0 ? 0x01 : 0x02));
    const quint8 mode = (flags >> 2) & 0x07;
    // 0x0D plays as 1 with mode 3, which becomes 0x01 | 0x10 = 0x11. Flags that are valid in both
    // parts, such as 0xE5, come back unchanged with their top bits, and the caller sees from that
    // equality that no edit is needed.
    if (mode == 3 || mode >= 5)
        flags = quint8((flags & 0x03) | (4 << 2));
    return flags;
}

// Checks the trigger's listed ids against their records: a record that
// belongs to another trigger is given to this one, an id without a record
// leaves the list. The trigger's copy is taken on the first removal only.
template<class Member>
void claimListedMembers(const std::vector<qint32> &ids, quint32 triggerId, uint32_t databaseId,
                        Archive::DeferredEdit<Forvane::Trigger> &trigger,
                        void (Forvane::Trigger::*remove)(qint32, int &))
{
    for (const qint32 id : ids) {
        const Archive::ConstObjectPtr<Member> member = currentRecord<Member>(id, databaseId);
        if (!member) {
            if (const Archive::EditObjectPtr<Forvane::Trigger> edited = trigger.get()) {
                // The remove methods demand an output argument; its result is not needed here.
                int position = 0;
                (edited.get()->*remove)(id, position);
            }
            continue;
        }
        // Leaves a record that already names this trigger without opening it for editing.
        if (member->getOwnerTriggerId() == qint32(triggerId))
            continue;
        if (const Archive::EditObjectPtr<Member> edited = Archive::editObject<Member>(quint32(id), databaseId))
            edited->setOwnerTriggerId(qint32(triggerId));
    }
}

// Where the action kinds keep the fields these repairs read and mend.

std::optional<qint8> targetField(qint32 kind)
{
    switch (kind) {
    case 10:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 34:
    case 44:
    case 45: return V(1);
    default: return std::nullopt;
    }
}

std::optional<qint8> controllerField(qint32 kind)
{
    // Since fillCompositionActions needs this slot as well as the target slot, it changes only
    // kinds 44 and 45, although targetField knows more kinds.
    if (kind == 44 || kind == 45)
        return V(2);
    return std::nullopt;
}

std::optional<qint8> contentTargetField(qint32 kind)
{
    switch (kind) {
    case 13:
    case 14:
    case 15: return V(4);
    // The pair that opens these kinds came with content targets 3 to 8.
    case 16:
    // The same slot that targetField gives for these two kinds. Their target type therefore sits
    // in a slot of its own, see targetTypeField, while kinds 13 to 15 have it in the low byte of
    // the target slot.
    case 17: return V(1);
    case 44:
    case 45: return V(3);
    default: return std::nullopt;
    }
}

std::optional<qint8> targetTypeField(qint32 kind)
{
    if (kind == 16 || kind == 17)
        return V(3);
    return std::nullopt;
}

std::optional<qint8> playFlagsField(qint32 kind)
{
    // repairTriggerActions dereferences this result and that of playbackGroupField without a test.
    // A change of kinds here must be made in its branch condition too.
    if (kind == 0 || kind == 41)
        return V(4);
    return std::nullopt;
}

std::optional<qint8> playbackGroupField(qint32 kind)
{
    if (kind == 0 || kind == 41)
        return V(5);
    return std::nullopt;
}

} // namespace TriggerRepair

// Walks the legacy table of action and page ids and writes the page's number into the action's
// target slot. The context's legacy data must be present. A pair whose page or action is gone, or
// whose kind has no target slot, is passed over and the field keeps its value.
void numberPageActions(RepairContext &context)
{
    using namespace TriggerRepair;
    for (const auto &[actionId, pageId] : context.legacy->actionInterfacePageIds) {
        const auto page = currentRecord<Forvane::InterfacePage>(pageId, context.databaseId);
        if (!page)
            continue;
        const auto action = Archive::editObject<Forvane::TriggerAction>(actionId, context.databaseId);
        if (!action)
            continue;
        const auto target = targetField(action->actionKind());
        if (!target)
            continue;
        qint32 &field = slot(*action, *target);
        field = withLowHalf(field, page->getNumber());
    }
}

void fillCompositionActions(RepairContext &context)
{
    using namespace TriggerRepair;
    for (const auto &[actionId, compositionId] : context.legacy->actionCompositionIds) {
        const auto composition = currentRecord<Forvane::Composition>(compositionId, context.databaseId);
        if (!composition)
            continue;
        const auto action = Archive::editObject<Forvane::TriggerAction>(actionId, context.databaseId);
        if (!action)
            continue;
        const qint32 kind = action->actionKind();
        const auto target = targetField(kind);
        const auto controller = controllerField(kind);
        if (!target || !controller)
            continue;
        // The reference id takes the whole slot, whereas the composition's number below replaces
        // only the low half of the target slot.
        slot(*action, *controller) = qint32(composition->getReferenceId());
        qint32 &field = slot(*action, *target);
        field = withLowHalf(field, composition->getNumber());
    }
}

void repairTriggers(RepairContext &context)
{
    using namespace TriggerRepair;
    // Cleared first, so that the result speaks for the triggers of this walk alone.
    context.triggerEventFact = false;
    const uint32_t databaseId = context.databaseId;
    for (auto triggers = Archive::openArray<Forvane::Trigger>(databaseId, true); triggers.advance();) {
        const Forvane::Trigger &trigger = *triggers;
        const quint32 triggerId = triggers.objectId();
        // Filled for every format, ahead of the version checks. Keys are cut to 16 bits, and when
        // two triggers share a number the one walked last stays.
        context.triggerNumbers[quint16(trigger.getNumber())] = triggerId;

        if (context.upTo(155) && trigger.eventKind() == 16) {
            const qint32 subKind = trigger.event().payload().values[std::size_t(V(2))] & 0xFF;
            if (subKind == 3 || subKind == 4)
                context.triggerEventFact = true;
        }

        // Only the ownership check ends at format 153. The event test above runs up to 155 and so
        // has to stand before this exit.
        if (!context.upTo(153))
            continue;
        // The lists are walked as stored; removals go to the copy.
        const std::vector<qint32> conditionIds = trigger.conditionIds();
        const std::vector<qint32> actionIds = trigger.actionIds();
        // Shared by both calls below, so removals from the condition list and the action list land
        // in the same copy of the trigger.
        Archive::DeferredEdit<Forvane::Trigger> edit(triggerId, databaseId);
        claimListedMembers<Forvane::TriggerCondition>(conditionIds, triggerId, databaseId, edit,
                                                      &Forvane::Trigger::removeConditionId);
        claimListedMembers<Forvane::TriggerAction>(actionIds, triggerId, databaseId, edit,
                                                   &Forvane::Trigger::removeActionId);
    }
}

void repairTriggerActions(RepairContext &context)
{
    using namespace TriggerRepair;
    const uint32_t databaseId = context.databaseId;
    for (Archive::EditArrayIterator<Forvane::TriggerAction> actions(databaseId); actions.advance();) {
        const Forvane::TriggerAction &action = *actions;
        const qint32 kind = action.actionKind();

        if (kind == 0 || kind == 41) {
            const quint8 flags = quint8(slotValue(action, *playFlagsField(kind)));
            const quint8 mended = mendedPlayFlags(kind, flags);
            const qint32 group = slotValue(action, *playbackGroupField(kind));
            // -1 is the valid way to say no group. Another negative value, such as -2, finds no
            // record, counts as missing and is replaced by -1.
            const bool groupMissing = group != noId && !currentRecord<Forvane::PlaybackGroup>(group, databaseId);
            if (mended != flags || groupMissing) {
                if (const auto edited = actions.edit()) {
                    slot(*edited, *playFlagsField(kind)) = mended;
                    if (groupMissing)
                        slot(*edited, *playbackGroupField(kind)) = noId;
                }
            }
        } else if (kind == 10) {
            // Up to format 532 the legacy table gives a trigger number for the action, and the
            // slot is to hold the trigger's object id. If the table says 12 and trigger number 12
            // has id 40, the slot becomes 40. Without a table entry or a matching trigger the slot
            // stays as it is.
            if (!context.upTo(532))
                continue;
            const auto old = context.legacy->actionTriggerNumbers.find(actions.objectId());
            if (old == context.legacy->actionTriggerNumbers.end())
                continue;
            const auto trigger = context.triggerNumbers.find(quint16(old->second));
            if (trigger == context.triggerNumbers.end())
                continue;
            if (const auto edited = actions.edit())
                slot(*edited, *targetField(kind)) = qint32(trigger->second);
        } else if (Forvane::TriggerAction::isRemoteNumberKind(kind)) {
            if (!resetsKindParameter(context.version))
                continue;
            const std::optional<qint32> parameter = action.kindParameter();
            // In these cases there is nothing to reset, so the action is not opened for editing.
            if (!parameter || *parameter == noId || (*parameter & 0xFFFF) == noParameter)
                continue;
            // Touch stations keep the number: it names one of their pages.
            if (isTouchStationType(action.data().payload().remoteDevice.type))
                continue;
            if (const auto edited = actions.edit())
                edited->setKindParameter(noParameter);
        } else if (context.upTo(199)) {
            bool namesContentTarget = false;
            if (kind >= 13 && kind <= 15)
                namesContentTarget = (slotValue(action, *targetField(kind)) & 0xFF) == 4;
            else if (kind == 16 || kind == 17)
                namesContentTarget = (slotValue(action, *targetTypeField(kind)) & 0xFF) == 4;
            else if (kind == 44 || kind == 45)
                namesContentTarget = true;
            // The field helper may be dereferenced because namesContentTarget is true only for
            // kinds 13 to 17, 44 and 45, which it covers. A low byte of 2 (target 3) sets the
            // fact, 1 does not.
            if (namesContentTarget && namesContentTarget3To8(slotValue(action, *contentTargetField(kind)) & 0xFF))
                context.contentTargetFact = true;
        }
    }
}

} // namespace ProjectRepair
