/*
 * Brings the groups of older files up to date: groups 3 and 4 are removed, members that no longer
 * qualify are dropped, and one group is made per fixture model. The steps pass data through the
 * context, so collectClassMembers has to fill classMembers before makePerModelGroups reads it.
 * Because a step may find a group already removed by an earlier one, presence is checked against
 * the current state of the database.
 */
#include "forvane/fix_or_group_key.h"
#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_model.h"
#include "forvane/group/group.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_helpers.h"
#include "project_loading/repair/repair_steps.h"
#include "record_kit/legacy_streamed_data.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/numbered_name.h"
#include "talvik_core/archive/typed_edit.h"
#include "talvik_core/core/log.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Forvane;

namespace ProjectRepair {

namespace {

// One bit per object id of the fixture array.
constexpr quint32 kFixtureCapacity = 60000;

// Fixed object ids of two groups that are edited here: the first may list group 3 as a member, the
// second receives the groups made per model.
constexpr quint32 kAllGroups = 0;
constexpr quint32 kAllFixtures = 1;

// Groups 3 and 4 of older formats are gone from current files. A file that
// no longer holds one loads as it is.
void removeGroupIfPresent(quint32 groupId, quint32 databaseId)
{
    const Archive::ObjectPtr group = Archive::getCurrentObject(Group::arrayId, groupId, databaseId);
    if (group.isObject())
        Archive::removeObject(Group::arrayId, group, databaseId);
}

void removeGroup3FromAllGroups(quint32 databaseId)
{
    const FixOrGroupKey group3 = FixOrGroupKey::make(FixOrGroupKey::Group, 3);
    const auto allGroups = Archive::getCurrentConstObject<Group>(kAllGroups, databaseId);
    // Checked on the read-only group first, so it is opened for editing only when there is
    // something to remove. The check also ensures that the group exists, which the unchecked
    // dereference below relies on.
    if (!allGroups || !allGroups->contains(group3))
        return;
    Archive::editObject<Group>(kAllGroups, databaseId)->removeItem(group3);
}

// Packs the fixture id and its class into one key. The id is cut to 16 bits, so it must be in
// range; collectClassMembers passes only ids below 60000.
FixOrGroupKey classMemberKey(quint32 fixtureId, quint8 classByte)
{
    FixOrGroupKey key = FixOrGroupKey::make(FixOrGroupKey::DaliFixture, quint16(fixtureId));
    key.setByte(3, classByte);
    return key;
}

} // namespace

void removeRetiredGroup4(RepairContext &context)
{
    removeGroupIfPresent(4, context.databaseId);
}

void collectClassMembers(RepairContext &context)
{
    // Runs for files of any version, ahead of the version test, and before the walk below reads
    // the class bytes.
    refreshFixtureClasses(context.version, context.databaseId, context.legacy->daliFixtureIds);
    if (!context.upTo(500))
        return;
    // Sized to the full capacity up front, so any id that passes the range check below can be used
    // directly as an index.
    context.classFixtures.assign(kFixtureCapacity, false);
    for (auto fixtures = Archive::openArray<Fixture>(context.databaseId, true); fixtures.advance();) {
        const quint32 fixtureId = fixtures.objectId();
        const quint8 classByte = fixtures->getDaliColourKind();
        // An id past the array's capacity cannot be stored in a member key.
        if (classByte == kNoFixtureClass || fixtureId >= kFixtureCapacity)
            continue;
        context.classFixtures[fixtureId] = true;
        // Members are filed by model id and then by fixture number, so a number counts once per
        // model. If fixtures 12 and 40 both have model 7 and number 3, the one walked last keeps
        // the place.
        if (context.upTo(299))
            context.classMembers[fixtures->getModelId()][quint32(fixtures->getNumber())] =
                classMemberKey(fixtureId, classByte);
    }
}

void fixupGroup(RepairContext &context)
{
    // The test is built once and used for all groups, both to look for members to drop and to drop
    // them.
    const auto removable = groupMemberTest(context.databaseId);
    for (auto groups = Archive::openArray<Group>(context.databaseId); groups.advance();) {
        const quint32 groupId = groups.objectId();
        // The walk sees the groups as loaded; one that an earlier step
        // removed (group 4 of the oldest formats) has nothing left to repair.
        if (!Archive::getCurrentConstObject<Group>(groupId, context.databaseId))
            continue;
        // Reading goes through the walk and writing through this edit, which is asked for the
        // group only where a change is due.
        Archive::DeferredEdit<Group> edit(groupId, context.databaseId);
        if (context.upTo(272)) {
            if (const std::optional<FixtureModelKey> key = groups->getFixtureModelKey()) {
                // Stored only when convertLegacyModelKey reports success; otherwise the group
                // keeps the key it had.
                quint32 converted = 0;
                if (convertLegacyModelKey(key->word(), converted))
                    if (const auto group = edit.get())
                        group->setFixtureModelKey(FixtureModelKey(converted));
            }
        }
        if (!groups->isMemberList())
            continue;
        const std::vector<FixOrGroupKey> &members = groups->getMembers();
        if (std::none_of(members.begin(), members.end(), removable))
            continue;
        if (const auto group = edit.get())
            group->removeItemsIf(removable);
    }
}

// Drops the reference whether or not group 3 still exists, unlike the late variant, which first
// checks that the group is gone.
void removeGroup3FromAllGroupsEarly(RepairContext &context)
{
    removeGroup3FromAllGroups(context.databaseId);
}

// Group 3 goes even when there are no class members, as the removal comes before the early return.
// A model that cannot be found costs only its own group: it is logged and the others are still
// made.
void makePerModelGroups(RepairContext &context)
{
    removeGroupIfPresent(3, context.databaseId);
    if (context.classMembers.empty())
        return;
    // May be null; the new groups are then still created, just not listed in it.
    const auto allFixtures = Archive::editObject<Group>(kAllFixtures, context.databaseId);
    for (const auto &[modelId, members] : context.classMembers) {
        const auto model = Archive::getCurrentConstObject<FixtureModel>(modelId, context.databaseId);
        if (!model) {
            logString(LogLevel::Warning,
                      QStringLiteral("Imported project: no fixture model %1 for a group of its fixtures").arg(modelId));
            continue;
        }
        const FixtureModelSpec spec = model->spec;
        auto made = Archive::ObjectPtr::make<Group>();
        Group &group = static_cast<Group &>(*made.object());
        group.setHeader(NumberedName(0, QCoreApplication::translate("QObject", "All %1").arg(spec.displayName(true))));
        group.setFixtureModelKey(spec.key);
        for (const auto &[number, key] : members)
            group.insertItem(key, -1);
        // The group must be added before it can be listed: its id is known only once addObject has
        // filled it in, and the member key is made from that id.
        quint32 groupId = Archive::noObjectId;
        Archive::addObject(Group::arrayId, groupId, made, context.databaseId);
        if (allFixtures)
            allFixtures->insertItem(FixOrGroupKey::make(FixOrGroupKey::Group, quint16(groupId)), -1);
    }
}

void removeGroup3FromAllGroupsLate(RepairContext &context)
{
    // While a group 3 exists, the reference to it is valid and stays. Only a reference left
    // without its group is removed.
    if (Archive::getCurrentObject(Group::arrayId, 3, context.databaseId).isObject())
        return;
    removeGroup3FromAllGroups(context.databaseId);
}

} // namespace ProjectRepair
