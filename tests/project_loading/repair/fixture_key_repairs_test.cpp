#include "guarded_step.h"
#include "repair_test_support.h"

#include "forvane/fix_or_group_key.h"
#include "forvane/fixtures/fixture.h"
#include "forvane/group/group.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ProjectRepair;
using Forvane::FixOrGroupKey;
using RepairTest::RepairDatabase;
using RepairTest::runGuarded;

namespace {

// A key from its eight bytes, byte 0 (the kind) first.
FixOrGroupKey keyOf(std::initializer_list<quint8> bytes)
{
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
    for (FixOrGroupKey member : members)
        group.insertItem(member, -1);
    database.commit(group, id);
}

TEST(ClassMemberKeyTest, GroupMembersTakeTheClassByteOfTheirFixture)
{
    const FixOrGroupKey fixture300 = keyOf({7, 0x01, 0x2C, 0, 0, 0, 0, 0});
    const FixOrGroupKey converted300 = keyOf({7, 0x01, 0x2C, 2, 0, 0, 0, 0});
    const FixOrGroupKey missing = keyOf({7, 0x02, 0x00, 0, 0, 0, 0, 0});
    const FixOrGroupKey missingConverted = keyOf({7, 0x02, 0x00, 255, 0, 0, 0, 0});
    // Older files kept a 16-bit value in bytes 3 and 4.
    const FixOrGroupKey oldWide = keyOf({7, 0x00, 0x05, 1, 7, 0, 0, 0});
    const FixOrGroupKey oldWideConverted = keyOf({7, 0x00, 0x05, 255, 0, 0, 0, 0});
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
        runGuarded(database, c.version, &repairClassMemberKeys);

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
        Archive::editObject<Forvane::Fixture>(300, context.databaseId)->setDaliColourKind(1);
        repairClassMemberKeys(context);
    });
    EXPECT_EQ(database.get<Forvane::Group>(20)->getMembers(),
              std::vector<FixOrGroupKey>{keyOf({7, 0x01, 0x2C, 1, 0, 0, 0, 0})});
}

} // namespace
