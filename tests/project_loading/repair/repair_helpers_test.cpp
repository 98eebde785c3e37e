/*
 * Tests the helper functions that repair steps share, calling them directly instead of through a
 * step. They cover the class byte of fixtures and the keys in looks that repeat it, the choice of
 * group members to remove, the clearing of recordings from folder trees and the pruning of tab
 * lists. Helpers that edit objects are called inside database.run, which supplies the context with
 * version and database id; those that only read take the database id alone. One further test
 * covers the display name of a fixture model.
 */
#include "repair_test_support.h"

#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_model.h"
#include "forvane/object_folder.h"
#include "forvane/programming/look.h"
#include "forvane/programming/scene.h"
#include "forvane/view_states/tab_bar_view_states.h"
#include "project_loading/repair/repair_helpers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ProjectRepair;
using Forvane::FixOrGroupKey;
using RepairTest::RepairDatabase;

namespace {

constexpr quint32 kDaliModel = 1;
constexpr quint32 kPlainModel = 2;

void commitModels(RepairDatabase &database)
{
    Forvane::FixtureModel dali;
    dali.spec.modelClass = Forvane::FixtureModelSpec::dmxClassDali;
    database.commit(dali, kDaliModel);
    database.commit(Forvane::FixtureModel(), kPlainModel);
}

// The class byte is set independently of the model, so a test can store one that the model
// contradicts.
quint32 commitFixture(RepairDatabase &database, quint32 id, quint32 modelId, quint8 classByte)
{
    Forvane::Fixture fixture;
    fixture.setModelId(modelId);
    fixture.setDaliColourKind(classByte);
    return database.commit(fixture, id);
}

// Byte 3 of the key repeats the fixture's class byte. Byte 5 is filled in one case to show that
// rekeying clears it.
FixOrGroupKey fixtureKey(quint16 id, quint8 classByte = 0, quint8 extra = 0)
{
    FixOrGroupKey key = FixOrGroupKey::make(FixOrGroupKey::DaliFixture, id);
    key.setByte(3, classByte);
    key.setByte(5, extra);
    return key;
}

// Fixtures 1 to 4 hold a class byte of 7 that no model gives; the set names
// 1 to 3, and 9 and 70000, which the file lacks.
TEST(RepairHelpersTest, FixtureClassesFollowTheirModelsUpTo379)
{
    // Up to 379 the byte is 0 for a DALI model and 255 otherwise, also when the model doesn't
    // exist, as with 500 for fixture 3. From 380 on the stored 7 stays. Fixture 4 has a DALI model
    // but is not in the set, so it keeps its 7 at any of these versions.
    struct Case
    {
        uint16_t version;
        quint8 daliFixture, plainFixture, modelless, outsideSet;
    } cases[] = {
        {379, 0, 255, 255, 7},
        {0, 0, 255, 255, 7},
        {380, 7, 7, 7, 7},
    };
    for (const Case &c : cases) {
        RepairDatabase database;
        commitModels(database);
        commitFixture(database, 1, kDaliModel, 7);
        commitFixture(database, 2, kPlainModel, 7);
        commitFixture(database, 3, 500, 7);
        commitFixture(database, 4, kDaliModel, 7);
        // 70000 lies past the fixture array.
        BitSet ids(70001);
        ids.set(1).set(2).set(3).set(9).set(70000);

        database.run(c.version,
                     [&](RepairContext &context) { refreshFixtureClasses(context.version, context.databaseId, ids); });

        SCOPED_TRACE(c.version);
        EXPECT_EQ(database.get<Forvane::Fixture>(1)->getDaliColourKind(), c.daliFixture);
        EXPECT_EQ(database.get<Forvane::Fixture>(2)->getDaliColourKind(), c.plainFixture);
        EXPECT_EQ(database.get<Forvane::Fixture>(3)->getDaliColourKind(), c.modelless);
        EXPECT_EQ(database.get<Forvane::Fixture>(4)->getDaliColourKind(), c.outsideSet);
        EXPECT_FALSE(database.get<Forvane::Fixture>(9)) << "a missing fixture is never made";
    }
}

// The value plays no part in rekeying. It marks the fragment, so that a test can see it was
// carried over in its place.
Forvane::LookFragment fragmentWith(std::initializer_list<FixOrGroupKey> keys, qint32 value)
{
    Forvane::LookFragment fragment;
    fragment.value1 = value;
    fragment.element.linkedRows = keys;
    return fragment;
}

TEST(RepairHelpersTest, LooksAreRekeyedWithTheFixturesClassBytes)
{
    RepairDatabase database;
    commitModels(database);
    // The class byte 2 differs from those in the keys below, so a rekeyed key must have taken it
    // from the fixture.
    commitFixture(database, 5, kDaliModel, 2);
    const FixOrGroupKey group = FixOrGroupKey::make(FixOrGroupKey::Group, 3);
    const FixOrGroupKey plain = FixOrGroupKey::make(FixOrGroupKey::Fixture, 5);

    // Only DaliFixture keys are rewritten; the group and the plain fixture key pass unchanged and
    // don't count as met. A key whose fixture is gone gets 255. Keys 5/0 and 5/1 both turn into
    // 5/2, and as the rows are a set one of them remains.
    struct Case
    {
        const char *name;
        std::vector<Forvane::LookFragment> fragments;
        bool metFixtureKey;
        std::vector<Forvane::TimelineEl::RowSet> expected;
    } cases[] = {
        {"no fixture keys", {fragmentWith({group, plain}, 1), fragmentWith({}, 2)}, false, {{group, plain}, {}}},
        {"existing fixture", {fragmentWith({fixtureKey(5, 0, 9), group}, 1)}, true, {{fixtureKey(5, 2), group}}},
        {"deleted fixture", {fragmentWith({fixtureKey(40, 3)}, 1)}, true, {{fixtureKey(40, 255)}}},
        {"two keys become one", {fragmentWith({fixtureKey(5, 0), fixtureKey(5, 1)}, 1)}, true, {{fixtureKey(5, 2)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Forvane::Look source;
        source.setFadeTimeCode(77);
        for (const Forvane::LookFragment &fragment : c.fragments)
            source.addFragment(fragment);

        Forvane::Look destination;
        // Here source and destination are the same object, so the helper must not clear the
        // destination before it has read the source.
        Forvane::Look inPlace = source;
        database.run(700, [&](RepairContext &context) {
            EXPECT_EQ(rekeyLook(context.databaseId, source, destination), c.metFixtureKey);
            EXPECT_EQ(rekeyLook(context.databaseId, inPlace, inPlace), c.metFixtureKey);
        });

        // The destination began empty, so this shows that the whole look is copied and not just
        // its fragments.
        EXPECT_EQ(destination.fadeTimeCode(), 77);
        ASSERT_EQ(destination.fragments().size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(destination.fragments()[i].element.linkedRows, c.expected[i]);
            EXPECT_EQ(destination.fragments()[i].value1, c.fragments[i].value1);
        }
        EXPECT_EQ(inPlace, destination);
        // When no fixture key is met the destination still has to be filled, with an exact copy.
        if (!c.metFixtureKey) {
            EXPECT_EQ(destination, source);
        }
    }
}

TEST(RepairHelpersTest, ReplacedSceneLookIsACopy)
{
    Forvane::StaticScene scene;
    Forvane::Look look;
    look.addFragment(fragmentWith({fixtureKey(1, 0)}, 3));
    replaceSceneLook(scene, look);
    EXPECT_EQ(scene.getLook(), look);
}

// A plain Fixture key is removable when its fixture is gone, like 3, or holds a class byte, like 2
// with byte 0. Fixture 1 holds 255, which means no class, and stays. Group keys and DaliFixture
// keys are never removable in these cases.
TEST(RepairHelpersTest, GroupMemberTest)
{
    RepairDatabase database;
    commitModels(database);
    commitFixture(database, 1, kPlainModel, 255);
    commitFixture(database, 2, kDaliModel, 0);

    struct Case
    {
        FixOrGroupKey key;
        bool removable;
    } cases[] = {
        {FixOrGroupKey::make(FixOrGroupKey::Fixture, 1), false},
        {FixOrGroupKey::make(FixOrGroupKey::Fixture, 2), true},
        {FixOrGroupKey::make(FixOrGroupKey::Fixture, 3), true},
        {FixOrGroupKey::make(FixOrGroupKey::Group, 3), false},
        {fixtureKey(2, 0), false},
    };
    const auto test = groupMemberTest(database.id());
    for (const Case &c : cases)
        EXPECT_EQ(test(c.key), c.removable) << std::hex << c.key.value;

    // The same member after its fixture became a class fixture.
    database.run(700, [](RepairContext &context) {
        // Only the byte changes while the model stays the plain one, so the answer below must come
        // from the fixture and not from its model.
        Archive::editObject<Forvane::Fixture>(1, context.databaseId)->setDaliColourKind(0);
    });
    EXPECT_TRUE(isRemovableGroupMember(database.id(), cases[0].key));
}

Archive::ObjectTag item(quint32 arrayId, quint32 objectId)
{
    return Archive::ObjectTag(0, arrayId, objectId);
}

// Parent and children are stored as given, without making them agree. The damaged tree below
// depends on that.
void commitFolder(RepairDatabase &database, quint32 id, quint32 parent, std::vector<quint32> children,
                  std::vector<Archive::ObjectTag> items)
{
    Forvane::ObjectFolder folder;
    folder.parentId = parent;
    folder.subfolders = std::move(children);
    folder.items = std::move(items);
    database.commit(kObjectFolderArray, folder, id);
}

Archive::ConstObjectPtr<Forvane::ObjectFolder> folderAt(const RepairDatabase &database, quint32 id)
{
    return Archive::ConstObjectPtr<Forvane::ObjectFolder>(Archive::getObject(kObjectFolderArray, id, database.id()));
}

// The helper needs a folder opened for editing, which is why the call runs inside database.run.
void stripFrom(RepairDatabase &database, quint32 folderId)
{
    database.run(700, [&](RepairContext &context) {
        auto folder = Archive::EditObjectPtr<Forvane::ObjectFolder>(
            Archive::editObject(kObjectFolderArray, folderId, context.databaseId));
        ASSERT_TRUE(folder);
        stripRecordingsFromFolders(context.databaseId, *folder);
    });
}

TEST(RepairHelpersTest, RecordingsLeaveEveryLevelOfATree)
{
    RepairDatabase database;
    // Items of array 55 are the recordings. They stand first, last and next to each other in these
    // lists, so a removal that skips the item after an erased one would leave some behind. The
    // remaining items must keep their order.
    commitFolder(database, 10, Archive::noObjectId, {11}, {item(55, 1), item(2, 4), item(55, 2)});
    commitFolder(database, 11, 10, {12}, {item(5, 1), item(55, 3), item(55, 4), item(6, 2)});
    commitFolder(database, 12, 11, {}, {item(55, 5), item(55, 6)});
    // Holds a recording too, but folder 10 doesn't lead to it, so the strip must not reach it.
    commitFolder(database, 13, Archive::noObjectId, {}, {item(55, 7)});

    stripFrom(database, 10);

    EXPECT_EQ(folderAt(database, 10)->items, (std::vector{item(2, 4)}));
    EXPECT_EQ(folderAt(database, 11)->items, (std::vector{item(5, 1), item(6, 2)}));
    EXPECT_TRUE(folderAt(database, 12)->items.empty());
    EXPECT_EQ(folderAt(database, 13)->items, (std::vector{item(55, 7)})) << "outside the tree";
}

// A tree from a damaged file: 20 and 21 name each other as children, 21
// lists 20 twice and names a folder that does not exist.
TEST(RepairHelpersTest, RecordingStripEndsOnACycleAndDropsDanglingChildren)
{
    RepairDatabase database;
    commitFolder(database, 20, 21, {21}, {item(55, 1)});
    commitFolder(database, 21, 20, {20, 99, 20}, {item(55, 2), item(3, 3)});

    // Going down from 20 leads to 21 and back to 20, so the walk has to remember where it has been
    // or it would never end.
    stripFrom(database, 20);

    EXPECT_TRUE(folderAt(database, 20)->items.empty());
    EXPECT_EQ(folderAt(database, 21)->items, (std::vector{item(3, 3)}));
    // Only 99 is dropped. The repeated 20 stays, as a child is judged by whether it exists and not
    // by how often it is listed.
    EXPECT_EQ(folderAt(database, 21)->subfolders, (std::vector<quint32>{20, 20}));
    EXPECT_FALSE(folderAt(database, 99));
}

TEST(RepairHelpersTest, TabListsKeepTheTabsThatStillExist)
{
    // Fixtures 1 to 3 exist. When the current tab 7 is gone the first one left, 2, takes over, and
    // with no tab left it becomes -1. A current tab that exists is kept even if the list doesn't
    // name it, as with 3 beside the list {1}.
    struct Case
    {
        const char *name;
        std::vector<qint32> tabs;
        qint32 current;
        std::vector<qint32> expectedTabs;
        qint32 expectedCurrent;
    } cases[] = {
        {"none exists", {7, 8, -1}, 8, {}, -1},
        {"order kept, current kept", {3, 7, 1, 2}, 1, {3, 1, 2}, 1},
        {"current gone", {7, 2, 3}, 7, {2, 3}, 2},
        {"current not among the tabs", {1}, 3, {1}, 3},
        {"empty", {}, -1, {}, -1},
    };
    RepairDatabase database;
    for (const quint32 id : {1u, 2u, 3u})
        commitFixture(database, id, kPlainModel, 255);

    for (const Case &c : cases) {
        Forvane::DaliViewState state;
        state.setTabIds(c.tabs);
        state.setCurrentTabId(c.current);
        // The array id tells the helper which kind of object the tabs name; fixtures stand in here
        // because they are easy to commit.
        pruneTabList(database.id(), state, Forvane::Fixture::arrayId);
        EXPECT_EQ(state.getTabIds(), c.expectedTabs) << c.name;
        EXPECT_EQ(state.getCurrentTabId(), c.expectedCurrent) << c.name;
    }
}

// The mark appears only if the model is legacy and the caller asks for it; either one alone gives
// the bare name.
TEST(RepairHelpersTest, LegacyMarkInTheDisplayName)
{
    Forvane::FixtureModelSpec spec;
    spec.name = "Spot";
    EXPECT_EQ(spec.displayName(true), "Spot");
    spec.legacy = true;
    EXPECT_EQ(spec.displayName(true), "Spot (Legacy)");
    EXPECT_EQ(spec.displayName(false), "Spot");
}

} // namespace
