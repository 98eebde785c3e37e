/*
 * Runs the group repairs against small databases and checks at which format versions each one
 * still applies. A test commits groups, fixtures and models under chosen ids, runs one step, a
 * list of steps or the whole sequence for a version, then reads the objects back by id. Most tests
 * are tables whose rows sit on both sides of a version limit, and each row builds a new database
 * so that no row sees the writes of another. The builders at the top keep the rows to the values
 * that matter. The last test goes through a full project load instead.
 */
#include "repair_test_support.h"
#include "repair_load_support.h"

#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_model.h"
#include "forvane/group/group.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/numbered_name.h"
#include "talvik_core/containers/bit_vector.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace Forvane;
using namespace ProjectRepair;
using RepairTest::RepairDatabase;

namespace {

// The highest quint8 marks a fixture without a class. Zero can't serve for that, because the tests
// below treat class 0 as a real class: a fixture of class 0 is dropped from a group's list and
// gathered into a model's group.
constexpr quint8 kNoClass = 255;

FixOrGroupKey fixtureMember(quint16 id)
{
    return FixOrGroupKey::make(FixOrGroupKey::Fixture, id);
}

FixOrGroupKey groupMember(quint16 id)
{
    return FixOrGroupKey::make(FixOrGroupKey::Group, id);
}

// The class goes into byte 3 after make, which takes only the kind and the id. A fixture 21 stored
// with class 3 is thus expected as classMember(21, 3), so a step that carries over the wrong class
// fails the comparison.
FixOrGroupKey classMember(quint16 fixtureId, quint8 classByte)
{
    FixOrGroupKey key = FixOrGroupKey::make(FixOrGroupKey::DaliFixture, fixtureId);
    key.setByte(3, classByte);
    return key;
}

// The header number is 1 for every group built here; the id a test looks up later is the one given
// to commit.
Group memberGroup(const QString &name, const std::vector<FixOrGroupKey> &members)
{
    Group group;
    group.setHeader(NumberedName(1, name));
    group.setMemberList();
    // Index -1 appends, so the group reads back in the order of the vector. The comparisons with
    // getMembers rely on that order.
    for (const FixOrGroupKey &key : members)
        group.insertItem(key, -1);
    return group;
}

// The number is separate from the id given to commit. Lookups and member keys go by the id, while
// the order inside a model's group goes by the number. modelId has to match the id under which the
// model is committed.
Fixture fixtureOf(quint32 modelId, qint32 number, quint8 classByte)
{
    Fixture fixture;
    fixture.setModelId(modelId);
    fixture.setNumber(number);
    fixture.setDaliColourKind(classByte);
    return fixture;
}

FixtureModel modelOf(qint32 modelClass, const QString &name, FixtureModelKey key, bool legacy = false)
{
    FixtureModel model;
    model.spec.modelClass = modelClass;
    model.spec.name = name;
    model.spec.key = key;
    model.spec.legacy = legacy;
    return model;
}

// Shows whether a step wrote a group: the value is taken before and after the step, and an equal
// value means the group was left alone, even where its members would look the same either way.
quint32 sequenceOf(const RepairDatabase &database, quint32 groupId)
{
    return Archive::getObject(Group::arrayId, groupId, database.id()).getSequence();
}

bool hasGroup(const RepairDatabase &database, quint32 groupId)
{
    return Archive::getObject(Group::arrayId, groupId, database.id()).isObject();
}

// Group 4 of the oldest formats goes when the file still holds it; a file
// without it loads all the same.
TEST(GroupRepairs, RetiredGroup4IsRemovedWhenPresent)
{
    // 26 is the last version that removes the group, and 27 already keeps it. The row with stored
    // false covers a removal that finds nothing to remove.
    struct Case
    {
        uint16_t version;
        bool stored;
        bool remains;
    } cases[] = {{0, true, false}, {26, true, false}, {26, false, false}, {27, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << (c.stored ? " with" : " without") << " group 4");
        RepairDatabase database;
        database.createDefaults();
        if (c.stored)
            database.commit(memberGroup("retired", {}), 4);

        EXPECT_NO_THROW(database.runGuardedStep(c.version, &removeRetiredGroup4));

        EXPECT_EQ(hasGroup(database, 4), c.remains);
        // The removal must take group 4 alone, so a group from createDefaults has to survive in
        // every row.
        EXPECT_TRUE(hasGroup(database, 1));
    }
}

// Model 1 is of class 9, model 2 of another class. Fixture 10 (model 1,
// number 5) was stored without its class and is named by the load's list;
// fixture 11 (model 1, number 2) holds class 1; fixture 12 (model 2) none.
// The list also names a fixture that does not exist.
struct ClassFixtures
{
    explicit ClassFixtures(RepairDatabase &database)
    {
        database.commit(modelOf(FixtureModelSpec::dmxClassDali, "Downlight", FixtureModelKey::make(3, 4, 5)), 1);
        database.commit(modelOf(0, "Spot", FixtureModelKey::make(3, 5, 5)), 2);
        database.commit(fixtureOf(1, 5, kNoClass), 10);
        database.commit(fixtureOf(1, 2, 1), 11);
        database.commit(fixtureOf(2, 7, kNoClass), 12);
        // The load's list is a bit vector indexed by fixture id. Fixture 11 is left out because it
        // already holds its class, and bit 99 has no fixture behind it.
        BitVector::set(database.legacy().daliFixtureIds, 10, true);
        BitVector::set(database.legacy().daliFixtureIds, 99, true);
        // Taken from the model rather than written as a constant, so the expectation follows what
        // the model yields. Model 1 has to be committed before this read.
        refreshedClass = quint8(database.get<FixtureModel>(1)->daliColourKind());
    }
    quint8 refreshedClass = 0;
};

TEST(GroupRepairs, ClassFixturesAreCollectedForTheirFormat)
{
    // Three limits apply to one step: fixtures take the class of their model up to 379, class
    // fixtures are collected up to 500, and the map by model is filled only up to 299.
    struct Case
    {
        uint16_t version;
        bool refreshed;
        bool collected;
        bool mapped;
    } cases[] = {{0, true, true, true},      {299, true, true, true},   {300, true, true, false},
                 {379, true, true, false},   {380, false, true, false}, {500, false, true, false},
                 {501, false, false, false}, {780, false, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        RepairDatabase database;
        ClassFixtures fixtures(database);
        // If the model yielded kNoClass, a refreshed fixture 10 would look the same as an
        // untouched one and the rows could not tell them apart.
        ASSERT_NE(fixtures.refreshedClass, kNoClass);

        EXPECT_NO_THROW(database.runGuardedStep(c.version, &collectClassMembers));

        const quint8 class10 = c.refreshed ? fixtures.refreshedClass : kNoClass;
        EXPECT_EQ(database.get<Fixture>(10)->getDaliColourKind(), class10);
        EXPECT_EQ(database.get<Fixture>(12)->getDaliColourKind(), kNoClass);
        const RepairContext &context = database.lastContext();
        // Fixture 10 counts only once it has received a class. At 380 collecting still runs but
        // the refresh does not, so fixture 10 stays at kNoClass and is passed over, while fixture
        // 11 with its stored class 1 is still collected.
        EXPECT_EQ(context.isClassFixture(10), c.collected && c.refreshed);
        EXPECT_EQ(context.isClassFixture(11), c.collected);
        EXPECT_FALSE(context.isClassFixture(12));
        EXPECT_FALSE(context.isClassFixture(99));
        using Members = std::map<uint32_t, std::map<uint32_t, FixOrGroupKey>>;
        // The outer key is the model id and the inner key the fixture number, not its id. Fixture
        // 11 has number 2 and so comes before fixture 10 with number 5.
        const Members expected =
            c.mapped ? Members{{1, {{2, classMember(11, 1)}, {5, classMember(10, class10)}}}} : Members{};
        EXPECT_EQ(context.classMembers, expected);
    }
}

// Group 5 lists a class fixture, a group, a fixture without class and a
// fixture that is gone; group 6 selects an old model key; group 7 lists only
// members that stay.
TEST(GroupRepairs, FixupGroupConvertsKeysAndDropsFixtureMembers)
{
    // Conversion changes only the third value, from 4 to 64; the first two stay as they are.
    const FixtureModelKey oldKey = FixtureModelKey::make(0, 17, 4);
    const FixtureModelKey newKey = FixtureModelKey::make(0, 17, 64);
    const std::vector<FixOrGroupKey> listed{fixtureMember(11), groupMember(7), fixtureMember(12), fixtureMember(40)};
    // Fixture 11 goes because it has class 0, and fixture 40 because it is never committed. Group
    // 7 and fixture 12, which has no class, stay in their old order.
    const std::vector<FixOrGroupKey> kept{groupMember(7), fixtureMember(12)};
    // The two repairs end at different versions: keys are converted up to 272, members dropped up
    // to 621. At 273 group 5 is therefore pruned while group 6 keeps its old key.
    struct Case
    {
        uint16_t version;
        bool converted;
        bool pruned;
    } cases[] = {{0, true, true}, {272, true, true}, {273, false, true}, {621, false, true}, {622, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        RepairDatabase database;
        database.createDefaults();
        database.commit(fixtureOf(2, 1, 0), 11);
        database.commit(fixtureOf(2, 2, kNoClass), 12);
        database.commit(memberGroup("mixed", listed), 5);
        Group byModel;
        byModel.setFixtureModelKey(oldKey);
        database.commit(byModel, 6);
        database.commit(memberGroup("clean", kept), 7);
        // Has to be read after the last commit of group 7, so that a later difference can only
        // come from the step.
        const quint32 cleanSequence = sequenceOf(database, 7);

        database.runGuardedStep(c.version, &fixupGroup);

        EXPECT_EQ(database.get<Group>(5)->getMembers(), c.pruned ? kept : listed);
        EXPECT_EQ(database.get<Group>(6)->getFixtureModelKey(), c.converted ? newKey : oldKey);
        EXPECT_EQ(database.get<Group>(7)->getMembers(), kept);
        EXPECT_EQ(sequenceOf(database, 7), cleanSequence) << "a group with nothing to drop was written";
    }
}

// A file of format 26 still holding group 4: the group goes before the
// group repair walks the groups as loaded, which must pass it by, whether it
// lists a member that would be dropped or selects a key that would be
// converted. The other groups get their repair all the same.
TEST(GroupRepairs, TheWholeSequenceAtFormat26PassesTheRemovedGroup4By)
{
    const FixtureModelKey oldKey = FixtureModelKey::make(0, 17, 4);
    const FixtureModelKey newKey = FixtureModelKey::make(0, 17, 64);
    // The group repair can touch a group in two ways, through its members or through its model
    // key, so group 4 is set up once for each.
    enum class Group4 { ListsAClassFixture, SelectsAnOldKey };
    for (const Group4 kind : {Group4::ListsAClassFixture, Group4::SelectsAnOldKey}) {
        SCOPED_TRACE(int(kind));
        RepairDatabase database;
        database.createDefaults();
        database.commit(fixtureOf(2, 1, 0), 11);
        database.commit(fixtureOf(2, 2, kNoClass), 12);
        if (kind == Group4::ListsAClassFixture) {
            database.commit(memberGroup("retired", {fixtureMember(11), fixtureMember(12)}), 4);
        } else {
            Group retired;
            retired.setFixtureModelKey(oldKey);
            database.commit(retired, 4);
        }
        database.commit(memberGroup("mixed", {fixtureMember(11), groupMember(6), fixtureMember(12)}), 5);
        Group byModel;
        byModel.setFixtureModelKey(oldKey);
        database.commit(byModel, 6);

        ASSERT_NO_THROW(database.runSequence(26));

        EXPECT_FALSE(hasGroup(database, 4));
        EXPECT_EQ(database.get<Group>(5)->getMembers(), (std::vector{groupMember(6), fixtureMember(12)}));
        EXPECT_EQ(database.get<Group>(6)->getFixtureModelKey(), newKey);
        EXPECT_TRUE(hasGroup(database, 0));
        EXPECT_TRUE(hasGroup(database, 1));
    }
}

// "All Groups" loses its member naming group 3: the early step always, the
// late one only when group 3 is gone.
TEST(GroupRepairs, AllGroupsLosesGroup3)
{
    // removed also says whether group 0 may be written at all: a row that expects no removal
    // expects an unchanged sequence too.
    struct Case
    {
        const char *name;
        RepairStepFunction step;
        uint16_t version;
        bool group3Stored;
        bool memberStored;
        bool removed;
    } cases[] = {
        {"early at 37", &removeGroup3FromAllGroupsEarly, 37, true, true, true},
        {"early at 38", &removeGroup3FromAllGroupsEarly, 38, true, true, false},
        {"late at 306 without group 3", &removeGroup3FromAllGroupsLate, 306, false, true, true},
        {"late at 306 with group 3", &removeGroup3FromAllGroupsLate, 306, true, true, false},
        {"late at 307", &removeGroup3FromAllGroupsLate, 307, false, true, false},
        {"early without the member", &removeGroup3FromAllGroupsEarly, 0, true, false, false},
        {"late without the member", &removeGroup3FromAllGroupsLate, 0, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RepairDatabase database;
        // Member 3 sits between 5 and 6, so the removal has to close the gap and keep the order.
        // Groups 5 and 6 are not stored either, yet their members must stay: only the one naming
        // group 3 is dropped.
        const std::vector<FixOrGroupKey> stored = c.memberStored
                                                      ? std::vector{groupMember(5), groupMember(3), groupMember(6)}
                                                      : std::vector{groupMember(5), groupMember(6)};
        database.commit(memberGroup("All Groups", stored), 0);
        if (c.group3Stored)
            database.commit(memberGroup("three", {}), 3);
        const quint32 sequence = sequenceOf(database, 0);

        database.runGuardedStep(c.version, c.step);

        const std::vector<FixOrGroupKey> expected = c.removed ? std::vector{groupMember(5), groupMember(6)} : stored;
        EXPECT_EQ(database.get<Group>(0)->getMembers(), expected);
        EXPECT_EQ(sequenceOf(database, 0) != sequence, c.removed);
    }
}

// Neither step may create group 0 just to edit it, so the database starts without the default
// groups.
TEST(GroupRepairs, AllGroupsMissingChangesNothing)
{
    RepairDatabase database;
    EXPECT_NO_THROW(database.runGuarded(0, {&removeGroup3FromAllGroupsEarly, &removeGroup3FromAllGroupsLate}));
    EXPECT_FALSE(hasGroup(database, 0));
}

// Without "All Fixtures" the group of a model is made all the same.
TEST(GroupRepairs, PerModelGroupsWithoutAllFixtures)
{
    RepairDatabase database;
    database.commit(modelOf(FixtureModelSpec::dmxClassDali, "Downlight", FixtureModelKey::make(3, 4, 5)), 1);
    database.commit(fixtureOf(1, 5, 0), 20);

    EXPECT_NO_THROW(database.runGuarded(299, {&collectClassMembers, &makePerModelGroups}));

    EXPECT_FALSE(hasGroup(database, 1));
    // With no default groups stored, the new group lands at id 0.
    const auto made = database.get<Group>(0);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getMembers(), std::vector{classMember(20, 0)});
}

// Two class fixtures of one model numbered 5 and 2 give one group of that
// model, listed at the end of "All Fixtures".
TEST(GroupRepairs, PerModelGroupsForClassFixtures)
{
    struct Case
    {
        uint16_t version;
        bool group3Stored;
        bool legacyModel;
        bool made;
    } cases[] = {{299, true, false, true}, {299, false, true, true}, {0, true, false, true}, {300, true, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << (c.group3Stored ? " with" : " without") << " group 3");
        RepairDatabase database;
        database.createDefaults();
        const FixtureModelKey key = FixtureModelKey::make(3, 4, 5);
        database.commit(modelOf(FixtureModelSpec::dmxClassDali, "Downlight", key, c.legacyModel), 1);
        database.commit(fixtureOf(1, 5, 0), 20);
        database.commit(fixtureOf(1, 2, 3), 21);
        // A fixture whose model is gone groups nowhere.
        database.commit(fixtureOf(30, 1, 2), 22);
        if (c.group3Stored)
            database.commit(memberGroup("three", {}), 3);
        // Kept for comparison, since the contents of the default group are not fixed by this test.
        const std::vector<FixOrGroupKey> allFixturesBefore = database.get<Group>(1)->getMembers();

        const auto ran = database.runGuarded(c.version, {&collectClassMembers, &makePerModelGroups});

        // The result holds the steps that ran. At 300 collecting still applies but making the
        // groups does not, which leaves one.
        EXPECT_EQ(ran.size(), c.made ? 2u : 1u);
        // The made group may take the free id 3; the old group 3 is gone.
        const auto three = database.get<Group>(3);
        // The name is compared because finding a group at id 3 proves nothing: a new group may
        // have taken that id.
        EXPECT_EQ(three && three->getHeader().getName() == "three", c.group3Stored && !c.made);
        const std::vector<FixOrGroupKey> allFixtures = database.get<Group>(1)->getMembers();
        if (!c.made) {
            EXPECT_EQ(allFixtures, allFixturesBefore);
            continue;
        }
        // Growth by exactly one also shows that fixture 22 brought no group of its own. The
        // assertion stops the test before back() is used on a list that did not grow as expected.
        ASSERT_EQ(allFixtures.size(), allFixturesBefore.size() + 1);
        const FixOrGroupKey listed = allFixtures.back();
        EXPECT_EQ(listed.kind(), FixOrGroupKey::Group);
        // The number in the member key is the group's id in the database; the number in its header
        // is a different value, checked as 0 below.
        const auto made = database.get<Group>(listed.number());
        ASSERT_TRUE(made);
        EXPECT_EQ(made->getHeader().getNumber(), 0);
        EXPECT_EQ(made->getHeader().getName(), c.legacyModel ? "All Downlight (Legacy)" : "All Downlight");
        EXPECT_EQ(made->getFixtureModelKey(), key);
        // Members follow the fixture numbers: fixture 21 has number 2 and precedes fixture 20 with
        // number 5, although it was stored later.
        EXPECT_EQ(made->getMembers(), (std::vector{classMember(21, 3), classMember(20, 0)}));
    }
}

// An old file that no longer holds groups 3 and 4 loads through every
// repair of its format.
TEST(GroupRepairs, AnOldFileWithoutGroups3And4Loads)
{
    // 26 is the last version at which group 4 is removed and 299 the last at which groups per
    // model are made, so both repairs meet a file without the groups they would delete.
    for (quint16 version : {quint16(26), quint16(299)}) {
        SCOPED_TRACE(version);
        RepairTest::LoadedProject load;
        OrvelloTest::ProjectFileSpec spec;
        spec.everyFileVersion = version;

        const qint32 id = load.load(spec);

        // A negative id means the load failed. It must be ruled out before the casts to quint32
        // below, which would turn it into a large id.
        ASSERT_GE(id, 0) << load.messages().toStdString();
        EXPECT_TRUE(load.messages().isEmpty()) << load.messages().toStdString();
        EXPECT_TRUE(Archive::getObject(Group::arrayId, 1, quint32(id)).isObject());
        EXPECT_FALSE(Archive::getObject(Group::arrayId, 3, quint32(id)).isObject());
        EXPECT_FALSE(Archive::getObject(Group::arrayId, 4, quint32(id)).isObject());
    }
}

} // namespace
