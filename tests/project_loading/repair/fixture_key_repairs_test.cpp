/*
 * Checks the repair that writes a fixture's class byte into the keys of kind 7 kept in groups,
 * static scenes and cue lists. Such a key holds a fixture id in bytes 1 and 2; for files up to 149
 * repairClassMemberKeys looks that fixture up, puts its class into byte 3 and clears byte 4. An id
 * without a fixture, or a fixture of no class, gives 255. The look tests share one table of cases,
 * so scenes and cues are held to the same results.
 */
#include "repair_test_support.h"

#include "forvane/fix_or_group_key.h"
#include "forvane/fixtures/fixture.h"
#include "forvane/group/group.h"
#include "forvane/programming/cuelist.h"
#include "forvane/programming/scene.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace ProjectRepair;
using Forvane::FixOrGroupKey;
using RepairTest::RepairDatabase;

namespace {

// A key from its eight bytes, byte 0 (the kind) first.
FixOrGroupKey keyOf(std::initializer_list<quint8> bytes)
{
    // Bytes 1 and 2 hold the id with the high byte first, so 7, 0x01, 0x2C names fixture 0x012C =
    // 300.
    FixOrGroupKey key;
    int index = 0;
    for (quint8 byte : bytes)
        key.setByte(index++, byte);
    return key;
}

void commitFixture(RepairDatabase &database, quint32 id, quint8 classByte)
{
    Forvane::Fixture fixture;
    fixture.setDaliColourKind(classByte);
    database.commit(fixture, id);
}

void commitGroup(RepairDatabase &database, quint32 id, const std::vector<FixOrGroupKey> &members)
{
    Forvane::Group group;
    // Position -1 adds at the end, so the group keeps the order and the repeats of the list, and
    // the repaired members can be compared one by one.
    for (FixOrGroupKey member : members)
        group.insertItem(member, -1);
    database.commit(group, id);
}

TEST(ClassMemberKeyTest, GroupMembersTakeTheClassByteOfTheirFixture)
{
    const FixOrGroupKey fixture300 = keyOf({7, 0x01, 0x2C, 0, 0, 0, 0, 0});
    const FixOrGroupKey converted300 = keyOf({7, 0x01, 0x2C, 2, 0, 0, 0, 0});
    // Id 0x0200 = 512 is not committed in this test, so no class can be read and byte 3 becomes
    // 255.
    const FixOrGroupKey missing = keyOf({7, 0x02, 0x00, 0, 0, 0, 0, 0});
    const FixOrGroupKey missingConverted = keyOf({7, 0x02, 0x00, 255, 0, 0, 0, 0});
    // Older files kept a 16-bit value in bytes 3 and 4.
    const FixOrGroupKey oldWide = keyOf({7, 0x00, 0x05, 1, 7, 0, 0, 0});
    // Both old bytes go: 1 in byte 3 gives way to 255, because fixture 5 is notDali, and 7 in byte
    // 4 gives way to 0.
    const FixOrGroupKey oldWideConverted = keyOf({7, 0x00, 0x05, 255, 0, 0, 0, 0});
    // Same id bytes as fixture300 but kind 1; together with the group key of kind 3 it shows that
    // keys of other kinds are left alone.
    const FixOrGroupKey plainFixture = keyOf({1, 0x01, 0x2C, 0, 0, 0, 0, 0});
    const FixOrGroupKey group = keyOf({3, 0x00, 0x09, 0, 0, 0, 0, 0});

    struct Case
    {
        const char *name;
        uint16_t version;
        std::vector<FixOrGroupKey> stored;
        std::vector<FixOrGroupKey> expected;
    } cases[] = {
        {"newer file", 150, {fixture300, missing}, {fixture300, missing}},
        {"class fixture", 149, {plainFixture, fixture300, group}, {plainFixture, converted300, group}},
        {"fixture that is gone", 149, {missing, fixture300}, {missingConverted, converted300}},
        {"fixture of no class", 149, {oldWide}, {oldWideConverted}},
        {"already converted", 149, {converted300, group}, {converted300, group}},
        {"same key twice", 0, {fixture300, group, fixture300}, {converted300, group, converted300}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RepairDatabase database;
        commitFixture(database, 300, 2);
        commitFixture(database, 5, Forvane::Fixture::notDali);
        commitGroup(database, 20, c.stored);
        database.runGuarded(c.version, {&repairClassMemberKeys});

        const auto repaired = database.get<Forvane::Group>(20);
        ASSERT_TRUE(repaired);
        EXPECT_EQ(repaired->getMembers(), c.expected);
    }
}

// The class byte comes from the fixture as the earlier repairs of the same
// load left it, not as the file held it.
TEST(ClassMemberKeyTest, ClassByteIsReadInTheCurrentView)
{
    RepairDatabase database;
    commitFixture(database, 300, Forvane::Fixture::notDali);
    commitGroup(database, 20, {keyOf({7, 0x01, 0x2C, 0, 0, 0, 0, 0})});
    database.run(149, [](RepairContext &context) {
        // The edit and the repair share one run, so the repair has to look the fixture up with
        // that edit in place; the stored state, notDali, would give 255 instead of 1.
        Archive::editObject<Forvane::Fixture>(300, context.databaseId)->setDaliColourKind(1);
        repairClassMemberKeys(context);
    });
    EXPECT_EQ(database.get<Forvane::Group>(20)->getMembers(),
              std::vector<FixOrGroupKey>{keyOf({7, 0x01, 0x2C, 1, 0, 0, 0, 0})});
}

Forvane::Look lookWith(const std::vector<std::set<FixOrGroupKey>> &fragments)
{
    Forvane::Look look;
    // The fade time is a marker: the scene test reads it back to show that replacing keys leaves
    // it alone.
    look.setFadeTime(12);
    qint32 value = 0;
    for (const std::set<FixOrGroupKey> &keys : fragments) {
        Forvane::LookFragment fragment;
        fragment.value1 = ++value;
        fragment.element.linkedRows = keys;
        look.addFragment(fragment);
    }
    return look;
}

// Scene and cue looks, with fixture 300 (class 2) and a fixture id that names
// nothing.
struct LookCase
{
    const char *name;
    uint16_t version;
    std::vector<std::set<FixOrGroupKey>> stored;
    std::vector<std::set<FixOrGroupKey>> expected;
    // Whether the stored record must have been replaced by a changed copy.
    bool edited;
};

std::vector<LookCase> lookCases()
{
    const FixOrGroupKey fixture300 = keyOf({7, 0x01, 0x2C, 0, 0, 0, 0, 0});
    const FixOrGroupKey converted300 = keyOf({7, 0x01, 0x2C, 2, 0, 0, 0, 0});
    // Id 9 names no fixture here; bytes 3 and 4 start as 3 and 1 and must end as 255 and 0. The
    // group key below has the same number and stays as it is.
    const FixOrGroupKey gone = keyOf({7, 0x00, 0x09, 3, 1, 0, 0, 0});
    const FixOrGroupKey goneConverted = keyOf({7, 0x00, 0x09, 255, 0, 0, 0, 0});
    const FixOrGroupKey group = keyOf({3, 0x00, 0x09, 0, 0, 0, 0, 0});
    return {
        {"newer file", 150, {{fixture300}}, {{fixture300}}, false},
        {"fixture keys", 149, {{fixture300, group}, {gone}}, {{converted300, group}, {goneConverted}}, true},
        {"no fixture keys", 149, {{group}, {}}, {{group}, {}}, false},
        // A look with keys of kind 7 is written even when they were right.
        {"converted already", 149, {{converted300}}, {{converted300}}, true},
    };
}

std::vector<std::set<FixOrGroupKey>> keysOf(const Forvane::Look &look)
{
    std::vector<std::set<FixOrGroupKey>> keys;
    for (const Forvane::LookFragment &fragment : look.fragments())
        keys.push_back(fragment.element.linkedRows);
    return keys;
}

TEST(ClassMemberKeyTest, StaticSceneLooksTakeTheClassBytes)
{
    for (const LookCase &c : lookCases()) {
        SCOPED_TRACE(c.name);
        RepairDatabase database;
        commitFixture(database, 300, 2);
        Forvane::StaticScene scene;
        scene.setLook(lookWith(c.stored));
        scene.setNumber(4);
        database.commit(scene, 0);
        // Holding the old object keeps its address in use, so a different pointer afterwards
        // really means a new copy.
        const auto before = database.get<Forvane::StaticScene>(0);
        database.runGuarded(c.version, {&repairClassMemberKeys});

        const auto repaired = database.get<Forvane::StaticScene>(0);
        ASSERT_TRUE(repaired);
        EXPECT_EQ(keysOf(repaired->getLook()), c.expected);
        EXPECT_EQ(repaired->getLook().fadeTime(), 12);
        EXPECT_EQ(repaired->getNumber(), 4u);
        EXPECT_EQ(repaired.get() != before.get(), c.edited);
    }
}

TEST(ClassMemberKeyTest, CueLooksTakeTheClassBytesInPlace)
{
    for (const LookCase &c : lookCases()) {
        SCOPED_TRACE(c.name);
        RepairDatabase database;
        commitFixture(database, 300, 2);
        Forvane::Cuelist cuelist;
        // The first cue has a key of kind 3 alone, so it must come through equal to its old self
        // even when the second cue is changed.
        cuelist.insertCue(cuelist.getCues().end(), 1)->getLook() = lookWith({{keyOf({3, 0, 1, 0, 0, 0, 0, 0})}});
        cuelist.insertCue(cuelist.getCues().end(), 2)->getLook() = lookWith(c.stored);
        database.commit(cuelist, 3);
        const auto before = database.get<Forvane::Cuelist>(3);
        database.runGuarded(c.version, {&repairClassMemberKeys});

        const auto repaired = database.get<Forvane::Cuelist>(3);
        ASSERT_TRUE(repaired);
        ASSERT_EQ(repaired->getCues().size(), 2u);
        EXPECT_EQ(repaired->getCues()[0], before->getCues()[0]);
        EXPECT_EQ(repaired->getCues()[1].getNumber(), 2);
        EXPECT_EQ(keysOf(repaired->getCues()[1].getLook()), c.expected);
        EXPECT_EQ(repaired.get() != before.get(), c.edited);
    }
}

} // namespace
