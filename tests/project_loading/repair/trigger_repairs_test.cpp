/*
 * Checks the repairs of triggers and trigger actions. Each case commits a few records to a fresh
 * RepairDatabase, runs one or two repairs for a file version, and then looks at the records again
 * or at the facts the run left in its context. Values that old files kept apart from the actions
 * are supplied through legacy maps keyed by action id. Where the two passes run together their
 * order counts, because the trigger pass builds an index that the action pass reads. Sequence
 * numbers taken before and after a run show whether a record was edited.
 */
#include "repair_test_support.h"

#include "forvane/interface/pages/interface_page.h"
#include "forvane/output/composition.h"
#include "forvane/programming/playback_group.h"
#include "forvane/triggers/trigger.h"
#include "forvane/triggers/trigger_action.h"
#include "forvane/triggers/trigger_condition.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace ProjectRepair;
using Forvane::TriggerKinds::V;
using RepairTest::RepairDatabase;

namespace {

// Slots that are not listed keep the value a new action has; the composition cases rely on this
// being 0 for V(1) and V(2).
Forvane::TriggerAction makeAction(qint32 kind, std::initializer_list<std::pair<qint8, qint32>> values = {})
{
    Forvane::TriggerAction action;
    action.setActionKind(kind);
    for (const auto &[slot, value] : values)
        action.data().payload().values[std::size_t(slot)] = value;
    return action;
}

// A missing action fails the check here and gives -12345, which no case expects, so the caller's
// comparison fails as well and nothing is read through a null pointer.
qint32 slotOf(const RepairDatabase &database, quint32 actionId, qint8 slot)
{
    const auto action = database.get<Forvane::TriggerAction>(actionId);
    EXPECT_TRUE(action);
    return action ? action->data().payload().values[std::size_t(slot)] : -12345;
}

// Position -1 adds each id at the end, so the lists keep the order given. Ids are not checked
// against records, which lets tests list ones that do not exist.
Forvane::Trigger makeTrigger(qint32 number, std::vector<qint32> conditions = {}, std::vector<qint32> actions = {})
{
    Forvane::Trigger trigger;
    trigger.setNumber(number);
    for (const qint32 id : conditions)
        trigger.insertConditionId(id, -1);
    for (const qint32 id : actions)
        trigger.insertActionId(id, -1);
    return trigger;
}

// Old page actions named the page by id; the repair writes the page's number
// into the low half of the target, for files of format 58 or older.
TEST(TriggerRepairsTest, PageActionsTakeThePagesNumber)
{
    // Page 5 has the number 0x12345, of which the low 16 bits reach the slot: 0x2345. In the other
    // rows the slot keeps the 0 it was made with, either because version 59 is past the limit or
    // because the id finds no page.
    struct Case
    {
        uint16_t version;
        qint32 pageId;
        qint32 expected;
    } cases[] = {
        {58, 5, 0x2345},
        {0, 5, 0x2345},
        {59, 5, 0},
        // A page that is gone, and ids from the file that name nothing.
        {58, 6, 0},
        {58, -1, 0},
        {58, 100000, 0},
    };
    for (const Case &c : cases) {
        RepairDatabase database;
        Forvane::InterfacePage page;
        page.setNumber(0x12345);
        database.commit(page, 5);
        database.commit(makeAction(34, {{V(1), 0}}), 1);
        database.legacy().actionInterfacePageIds[1] = c.pageId;
        // An entry whose action is gone is passed over.
        database.legacy().actionInterfacePageIds[77] = 5;
        database.runGuarded(c.version, {&numberPageActions});
        EXPECT_EQ(slotOf(database, 1, V(1)), c.expected) << c.version << " page " << c.pageId;
    }
}

TEST(TriggerRepairsTest, CompositionActionsTakeTheCompositionsNumberAndController)
{
    // Up to version 83, kinds 44 and 45 take the low half of the composition's number into V(1),
    // so 0x70007 gives 7, and its reference id into V(2). When the id finds no composition, both
    // slots stay 0.
    struct Case
    {
        uint16_t version;
        qint32 kind;
        qint32 compositionId;
        qint32 number;
        qint32 controller;
    } cases[] = {
        {83, 44, 3, 7, 2}, {83, 45, 3, 7, 2}, {84, 44, 3, 0, 0}, {83, 44, 4, 0, 0}, {83, 44, -1, 0, 0},
    };
    for (const Case &c : cases) {
        RepairDatabase database;
        Forvane::Composition composition;
        composition.setNumber(0x70007);
        composition.setReferenceId(2);
        database.commit(composition, 3);
        database.commit(makeAction(c.kind), 1);
        database.legacy().actionCompositionIds[1] = c.compositionId;
        // There is no action 50, so the repair has to pass over this entry although its
        // composition exists.
        database.legacy().actionCompositionIds[50] = 3;
        database.runGuarded(c.version, {&fillCompositionActions});
        EXPECT_EQ(slotOf(database, 1, V(1)), c.number) << c.version;
        EXPECT_EQ(slotOf(database, 1, V(2)), c.controller) << c.version;
    }
}

// Kind-10 actions of files up to 532 named their trigger by number; the
// number index the trigger pass builds turns it into the trigger's id.
TEST(TriggerRepairsTest, TriggerReferencesByNumberNameTheLastTriggerWithIt)
{
    // Triggers 2 and 5 both carry number 7 and the higher id wins, so 7 resolves to 5, while 9
    // resolves to 3. A number that no trigger carries, or a version above 532, leaves the slot at
    // -1.
    struct Case
    {
        uint16_t version;
        qint16 oldNumber;
        qint32 expected;
    } cases[] = {
        {500, 7, 5},
        {532, 7, 5},
        {0, 9, 3},
        {533, 7, -1},
        // No trigger carries the number.
        {500, 8, -1},
    };
    for (const Case &c : cases) {
        RepairDatabase database;
        database.commit(makeTrigger(7), 2);
        database.commit(makeTrigger(9), 3);
        database.commit(makeTrigger(7), 5);
        database.commit(makeAction(10, {{V(1), -1}}), 1);
        database.legacy().actionTriggerNumbers[1] = c.oldNumber;
        // The order is essential: repairTriggers fills triggerNumbers, and without it
        // repairTriggerActions would have no index to look the number up in.
        database.runGuarded(c.version, {&repairTriggers, &repairTriggerActions});
        EXPECT_EQ(slotOf(database, 1, V(1)), c.expected) << c.version << " number " << c.oldNumber;
        // For versions above 532 the index must stay empty, as their actions no longer need it.
        EXPECT_EQ(database.lastContext().triggerNumbers.empty(), c.version > 532);
    }
}

TEST(TriggerRepairsTest, TriggerEventFactFromOldEventKind16)
{
    // The fact is set for event kind 16 with 3 or 4 in slot V(2), in files up to version 155. The
    // false rows each miss by one step: 2 and 5 around the values, 17 beside the kind, 156 after
    // the last version.
    struct Case
    {
        uint16_t version;
        qint32 eventKind;
        qint32 subKind;
        bool fact;
    } cases[] = {
        {155, 16, 3, true},  {155, 16, 4, true},  {156, 16, 3, false}, {155, 16, 2, false},
        {155, 16, 5, false}, {155, 17, 3, false}, {0, 16, 4, true},
    };
    for (const Case &c : cases) {
        RepairDatabase database;
        Forvane::Trigger trigger = makeTrigger(1);
        trigger.setEventKind(c.eventKind);
        trigger.event().payload().values[std::size_t(V(2))] = c.subKind;
        database.commit(trigger, 0);
        database.runGuarded(c.version, {&repairTriggers});
        EXPECT_EQ(database.lastContext().triggerEventFact, c.fact) << c.version << " " << c.subKind;
    }
}

// Files up to 153 could list conditions and actions that belong to another
// trigger or exist no longer.
TEST(TriggerRepairsTest, ListedConditionsAndActionsAreClaimedOrDropped)
{
    struct Case
    {
        uint16_t version;
        bool repaired;
    } cases[] = {{153, true}, {0, true}, {154, false}, {532, false}};
    for (const Case &c : cases) {
        RepairDatabase database;
        // Condition 9 and action 30 belong to trigger 4, and there are no records for 20, -5 and
        // 99. The repair claims the first two by making trigger 1 their owner and drops the ids
        // without a record; the remaining ids keep their order.
        database.commit(makeTrigger(1, {9, 20, 10, -5}, {30, 31, 99}), 1);
        // Trigger 4 exists but lists nothing, so the claimed records are held by it through their
        // owner field alone.
        database.commit(makeTrigger(4, {}, {}), 4);
        Forvane::TriggerCondition foreign;
        foreign.setOwnerTriggerId(4);
        database.commit(foreign, 9);
        Forvane::TriggerCondition own;
        own.setOwnerTriggerId(1);
        database.commit(own, 10);
        Forvane::TriggerAction foreignAction = makeAction(7);
        foreignAction.setOwnerTriggerId(4);
        database.commit(foreignAction, 30);
        Forvane::TriggerAction ownAction = makeAction(7);
        ownAction.setOwnerTriggerId(1);
        database.commit(ownAction, 31);

        database.runGuarded(c.version, {&repairTriggers});

        const auto trigger = database.get<Forvane::Trigger>(1);
        ASSERT_TRUE(trigger);
        const std::vector<qint32> conditions =
            c.repaired ? std::vector<qint32>{9, 10} : std::vector<qint32>{9, 20, 10, -5};
        const std::vector<qint32> actions = c.repaired ? std::vector<qint32>{30, 31} : std::vector<qint32>{30, 31, 99};
        EXPECT_EQ(trigger->conditionIds(), conditions) << c.version;
        EXPECT_EQ(trigger->actionIds(), actions) << c.version;
        EXPECT_EQ(database.get<Forvane::TriggerCondition>(9)->getOwnerTriggerId(), c.repaired ? 1 : 4);
        EXPECT_EQ(database.get<Forvane::TriggerAction>(30)->getOwnerTriggerId(), c.repaired ? 1 : 4);
        EXPECT_EQ(database.get<Forvane::TriggerCondition>(10)->getOwnerTriggerId(), 1);
    }
}

// A trigger whose lists are sound is not copied for writing.
TEST(TriggerRepairsTest, SoundTriggerIsLeftUnedited)
{
    RepairDatabase database;
    database.commit(makeTrigger(1, {9}, {}), 1);
    Forvane::TriggerCondition own;
    own.setOwnerTriggerId(1);
    database.commit(own, 9);
    // A needless edit would leave the lists looking the same, so the sequence number has to tell.
    // Version 100 is old enough for the lists to be examined.
    const quint32 before = database.get<Forvane::Trigger>(1).getSequence();
    database.runGuarded(100, {&repairTriggers});
    EXPECT_EQ(database.get<Forvane::Trigger>(1).getSequence(), before);
}

TEST(TriggerRepairsTest, PlayActionFlagsAreMendedAtEveryVersion)
{
    // In these rows a value with neither of the two lowest bits gets 0x01 for kind 0 and 0x02 for
    // kind 41; 0xE0 becomes 0x01, whereas 0xE1 stays. Where bit 0x04 is set, the result has 0x10
    // in place of 0x04 and 0x08: 0x0D becomes 0x11 and 0x1E becomes 0x12. The values 0x11 and 0x09
    // are left as they are.
    struct Case
    {
        qint32 kind;
        quint8 flags;
        quint8 expected;
    } cases[] = {
        {41, 0x00, 0x02}, {41, 0xE1, 0xE1}, {41, 0x0D, 0x11}, {0, 0x00, 0x01}, {0, 0xE0, 0x01},
        {0, 0xFC, 0x11},  {0, 0x11, 0x11},  {41, 0x16, 0x12}, {0, 0x09, 0x09}, {41, 0x1E, 0x12},
    };
    for (const uint16_t version : {uint16_t(0), uint16_t(780)}) {
        for (const Case &c : cases) {
            RepairDatabase database;
            // With -1 in V(5) the action names no playback group, so the group repair of the same
            // pass has nothing to change.
            database.commit(makeAction(c.kind, {{V(4), c.flags}, {V(5), -1}}), 1);
            database.runGuarded(version, {&repairTriggerActions});
            EXPECT_EQ(slotOf(database, 1, V(4)), c.expected) << c.kind << " flags " << int(c.flags);
        }
    }
}

TEST(TriggerRepairsTest, MissingPlaybackGroupBecomesNone)
{
    // Group 4 is the one committed. Ids 5 and 70000 find nothing and become -1, while 4 and an
    // existing -1 stay; this holds at version 100 as well as at 780.
    struct Case
    {
        qint32 kind;
        qint32 group;
        qint32 expected;
    } cases[] = {{0, 5, -1}, {41, 5, -1}, {0, 4, 4}, {0, -1, -1}, {41, 70000, -1}};
    for (const uint16_t version : {uint16_t(100), uint16_t(780)}) {
        for (const Case &c : cases) {
            RepairDatabase database;
            database.commit(Forvane::PlaybackGroup(1, "Group"), 4);
            // Flags of 0x11 need no mending for kind 0, the kind of the rows that expect no edit,
            // so the flag repair cannot disturb the sequence check below.
            database.commit(makeAction(c.kind, {{V(4), 0x11}, {V(5), c.group}}), 1);
            const quint32 before = database.get<Forvane::TriggerAction>(1).getSequence();
            database.runGuarded(version, {&repairTriggerActions});
            EXPECT_EQ(slotOf(database, 1, V(5)), c.expected) << c.group;
            // Sound actions are not copied for writing.
            if (c.expected == c.group) {
                EXPECT_EQ(database.get<Forvane::TriggerAction>(1).getSequence(), before);
            }
        }
    }
}

// The remote number of kinds 31 to 37 and 53 is reset for the formats that
// stored it wrongly, unless the action addresses a touch station.
TEST(TriggerRepairsTest, RemoteNumberResetByVersionBand)
{
    // The reset applies up to version 622, from 650 to 659 and from 680 to 686; the rows take the
    // edges of these bands. Device types 116 to 118 are exempt, with 115 and 119 as the nearest
    // that are not. Within a band the old number does not matter: 12 and 0 both become 0xFFFF.
    struct Case
    {
        uint16_t version;
        quint8 deviceType;
        qint32 parameter;
        qint32 expected;
    } cases[] = {
        {622, 3, 12, 0xFFFF},     {623, 3, 12, 12},     {649, 3, 12, 12},       {650, 3, 12, 0xFFFF},
        {655, 3, 12, 0xFFFF},     {659, 3, 12, 0xFFFF}, {660, 3, 12, 12},       {679, 3, 12, 12},
        {680, 3, 12, 0xFFFF},     {686, 3, 12, 0xFFFF}, {687, 3, 12, 12},       {622, 117, 12, 12},
        {622, 116, 12, 12},       {622, 118, 12, 12},   {622, 115, 12, 0xFFFF}, {622, 119, 12, 0xFFFF},
        {622, 3, 0xFFFF, 0xFFFF}, {622, 3, 0, 0xFFFF},
    };
    for (const Case &c : cases) {
        RepairDatabase database;
        Forvane::TriggerAction action = makeAction(33);
        action.data().payload().remoteDevice.type = c.deviceType;
        ASSERT_TRUE(action.setKindParameter(c.parameter));
        database.commit(action, 1);
        database.runGuarded(c.version, {&repairTriggerActions});
        const auto repaired = database.get<Forvane::TriggerAction>(1);
        ASSERT_TRUE(repaired);
        // Just the low 16 bits are compared. A missing parameter would give -2 & 0xFFFF = 0xFFFE,
        // which no row expects, so it cannot pass for a reset number.
        EXPECT_EQ(repaired->kindParameter().value_or(-2) & 0xFFFF, c.expected)
            << c.version << " device " << int(c.deviceType);
    }
}

TEST(TriggerRepairsTest, EveryRemoteNumberKindIsReset)
{
    // Version 600 lies in the first band and device type 3 is not exempt, so the kind alone
    // decides the outcome here.
    for (const qint32 kind : {31, 32, 33, 34, 35, 36, 37, 53}) {
        RepairDatabase database;
        Forvane::TriggerAction action = makeAction(kind);
        action.data().payload().remoteDevice.type = 3;
        ASSERT_TRUE(action.setKindParameter(12)) << kind;
        database.commit(action, 1);
        database.runGuarded(600, {&repairTriggerActions});
        EXPECT_EQ(database.get<Forvane::TriggerAction>(1)->kindParameter().value_or(-2) & 0xFFFF, 0xFFFF) << kind;
    }
    // Kinds 23, 30 and 57 keep theirs.
    for (const qint32 kind : {23, 30, 57}) {
        RepairDatabase database;
        Forvane::TriggerAction action = makeAction(kind);
        ASSERT_TRUE(action.setKindParameter(12)) << kind;
        database.commit(action, 1);
        database.runGuarded(600, {&repairTriggerActions});
        // Compared whole and without a mask, so a change in the upper half or a lost parameter
        // would show as well.
        EXPECT_EQ(database.get<Forvane::TriggerAction>(1)->kindParameter(), std::optional<qint32>(12)) << kind;
    }
}

TEST(TriggerRepairsTest, ContentTargetFactFromActions)
{
    // The fact is raised up to version 199. For kinds 44 and 45 it depends on V(3), where 2 and 7
    // count but 1 and 8 do not. Kinds 13 and 15 are shown with 4 in V(1), and 0x104, whose low
    // byte is 4, counts too; kinds 16 and 17 are shown with the 4 in V(3). Kind 19 does not raise
    // it even with 4 in each of the four slots.
    struct Case
    {
        uint16_t version;
        qint32 kind;
        std::vector<std::pair<qint8, qint32>> values;
        bool fact;
    } cases[] = {
        {199, 44, {{V(3), 2}}, true},
        {199, 45, {{V(3), 7}}, true},
        {200, 44, {{V(3), 2}}, false},
        {199, 44, {{V(3), 1}}, false},
        {199, 44, {{V(3), 8}}, false},
        {199, 13, {{V(1), 4}, {V(4), 5}}, true},
        {199, 15, {{V(1), 0x104}, {V(4), 5}}, true},
        {199, 14, {{V(1), 3}, {V(4), 5}}, false},
        {199, 16, {{V(3), 4}, {V(1), 2}}, true},
        {199, 17, {{V(3), 1}, {V(1), 2}}, false},
        {0, 17, {{V(3), 4}, {V(1), 6}}, true},
        {199, 19, {{V(1), 4}, {V(2), 4}, {V(3), 4}, {V(4), 4}}, false},
    };
    for (const Case &c : cases) {
        // Each case needs a database and run of its own, so that a fact set by one action cannot
        // be taken for the result of the next.
        RepairDatabase database;
        Forvane::TriggerAction action = makeAction(c.kind);
        for (const auto &[slot, value] : c.values)
            action.data().payload().values[std::size_t(slot)] = value;
        database.commit(action, 1);
        database.runGuarded(c.version, {&repairTriggerActions});
        EXPECT_EQ(database.lastContext().contentTargetFact, c.fact) << c.version << " kind " << c.kind;
    }
}

} // namespace
