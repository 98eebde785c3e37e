#include "guarded_step.h"
#include "repair_test_support.h"

#include "forvane/fixtures/fixture.h"
#include "forvane/programming/dali_el.h"
#include "forvane/programming/scene.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using namespace ProjectRepair;
using Forvane::DaliEl;
using Forvane::Look;
using Forvane::StaticScene;
using RepairTest::RepairDatabase;
using RepairTest::runGuarded;

namespace {

void commitFixture(RepairDatabase &database, quint32 id, const std::vector<quint32> &elements)
{
    Forvane::Fixture fixture;
    fixture.setElementIds(elements, elements);
    database.commit(fixture, id);
}

DaliEl level(quint8 value)
{
    DaliEl element;
    element.setValue(0, value);
    return element;
}

std::shared_ptr<DaliEl> sharedLevel(quint8 value)
{
    return std::make_shared<DaliEl>(level(value));
}

// Fixtures 7 and 8 are class fixtures, 9 is not; 8 has no elements.
void prepareClassFixtures(RepairContext &context)
{
    context.classFixtures.assign(60000, false);
    context.classFixtures[7] = true;
    context.classFixtures[8] = true;
    context.classFixtures[12] = true;
}

TEST(LegacySceneValueTest, PerFixtureValuesMoveToTheFirstElementOfClassFixtures)
{
    struct Case
    {
        const char *name;
        uint16_t version;
        std::map<quint32, std::shared_ptr<DaliEl>> legacy;
        Look::DaliElements expected;
    } cases[] = {
        {"newer file", 502, {{7, sharedLevel(10)}}, {{5, level(1)}}},
        {"class fixture", 501, {{7, sharedLevel(10)}}, {{70, level(10)}}},
        {"fixture outside the set", 501, {{9, sharedLevel(10)}}, {}},
        {"mixed", 501, {{7, sharedLevel(10)}, {9, sharedLevel(20)}}, {{70, level(10)}}},
        {"class fixture without elements", 501, {{8, sharedLevel(10)}}, {}},
        {"class fixture that is gone", 501, {{12, sharedLevel(10)}, {7, sharedLevel(3)}}, {{70, level(3)}}},
        {"empty value", 501, {{7, nullptr}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RepairDatabase database;
        commitFixture(database, 7, {70, 71});
        commitFixture(database, 8, {});
        commitFixture(database, 9, {90});
        StaticScene scene;
        scene.getLook().setDaliElement(5, level(1));
        scene.getLook().setFadeTime(30);
        database.commit(scene, 3);
        database.legacy().sceneDaliElements[3] = c.legacy;
        // A value of a scene the file no longer holds is left alone.
        database.legacy().sceneDaliElements[4] = {{7, sharedLevel(1)}};
        runGuarded(database, c.version, &moveLegacySceneValues, prepareClassFixtures);

        const auto repaired = database.get<StaticScene>(3);
        ASSERT_TRUE(repaired);
        EXPECT_EQ(repaired->getLook().daliElements(), c.expected);
        EXPECT_EQ(repaired->getLook().fadeTime(), 30);
        EXPECT_FALSE(database.get<StaticScene>(4));
    }
}

} // namespace
