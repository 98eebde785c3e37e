/*
 * Checks two repairs of stored static scenes: moving values kept per fixture to scene elements,
 * and tidying the scene's entry list. Each test is a table of cases, and each case fills a fresh
 * RepairDatabase with records, runs the repair for one file version and reads the scene back by
 * id. Records have to be committed before the run, because the repair finds fixtures, elements,
 * models and functions by id. Versions on both sides of a limit pin down which files are touched,
 * and bystander values such as the fade time show that the rest of the scene is left alone.
 */
#include "repair_test_support.h"

#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_element.h"
#include "forvane/fixtures/fixture_model.h"
#include "forvane/fixtures/parameter_function.h"
#include "forvane/programming/dali_el.h"
#include "forvane/programming/scene.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using namespace ProjectRepair;
using Forvane::DaliEl;
using Forvane::Lkel;
using Forvane::Look;
using Forvane::StaticScene;
using RepairTest::RepairDatabase;

namespace {

// The order of the list matters: a moved value ends up on the first id, as on 70 for {70, 71}. An
// empty list makes a fixture that has no element to receive one.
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
    // The set is a table of flags indexed by fixture id, so an index must stay below 60000.
    // Fixture 12 is flagged although no record is committed for it, which gives the case of a
    // class fixture that is gone.
    context.classFixtures.assign(60000, false);
    context.classFixtures[7] = true;
    context.classFixtures[8] = true;
    context.classFixtures[12] = true;
}

// Up to version 501 the scene's element table is rebuilt from the legacy values. Element 5 is
// stored beforehand and is absent from the expected table of each 501 row, so the repair replaces
// the table and does not merge into it. A level of 10 for fixture 7 becomes {70: 10}; a null
// value, or a fixture that is gone, has no elements or lies outside the set, adds nothing.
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
        // The flags are filled in by hand inside the run because the repair reads them from the
        // context. The guard is asked there too, so a 501 file gets the repair and a 502 file
        // skips it.
        const uint32_t guard = RepairTest::guardOf(&moveLegacySceneValues);
        database.run(c.version, [guard](RepairContext &context) {
            prepareClassFixtures(context);
            if (context.upTo(guard))
                moveLegacySceneValues(context);
        });

        const auto repaired = database.get<StaticScene>(3);
        ASSERT_TRUE(repaired);
        EXPECT_EQ(repaired->getLook().daliElements(), c.expected);
        EXPECT_EQ(repaired->getLook().fadeTime(), 30);
        // Legacy values that name scene 4 must not bring such a scene into being.
        EXPECT_FALSE(database.get<StaticScene>(4));
    }
}

// Functions 30 (an added colour component) and 31; model 1 mixes colours by
// hue tables, model 2 does not. Fixture 7 (model 1) has elements 70 and 71,
// fixture 8 (model 2) element 80, fixture 9 (a model that is gone) element
// 90; element 60 belongs to a fixture that is gone; element 99 is gone.
void commitSceneProject(RepairDatabase &database)
{
    database.commit(Forvane::Function("Amber", Forvane::Function::addedColourFlag), 30);
    database.commit(Forvane::Function("Pan", 0), 31);
    Forvane::FixtureModel hueModel;
    hueModel.hueTables.resize(1);
    database.commit(hueModel, 1);
    database.commit(Forvane::FixtureModel(), 2);
    // Commits a fixture together with one record per element that points back to it, so that an
    // entry can be followed from element to fixture to model.
    const auto fixture = [&](quint32 id, quint32 model, const std::vector<quint32> &elements) {
        Forvane::Fixture record;
        record.setModelId(model);
        record.setElementIds(elements, elements);
        database.commit(record, id);
        for (quint32 element : elements) {
            Forvane::FixtureElement owned;
            owned.setOwner(id, 0);
            database.commit(owned, element);
        }
    };
    fixture(7, 1, {70, 71});
    fixture(8, 2, {80});
    fixture(9, 5, {90});
    Forvane::FixtureElement orphan;
    orphan.setOwner(6, 0);
    database.commit(orphan, 60);
}

// Calls with the same arguments build equal entries, so the expected lists can be written with the
// same helper as the stored ones.
Lkel sceneEntry(quint16 element, quint8 function, quint8 kind = 0, quint32 flags = 0)
{
    Lkel entry;
    entry.setElementId(element);
    entry.setFunctionId(function);
    entry.setType(kind);
    entry.setField(Lkel::Field::Flags, flags);
    entry.setTime(25);
    return entry;
}

// Works on a copy and adds bit 0x10 to the flags already there, so 0x01 becomes 0x11 and a second
// marking changes nothing.
Lkel marked(Lkel entry)
{
    entry.setField(Lkel::Field::Flags, entry.field(Lkel::Field::Flags) | 0x10);
    return entry;
}

// Up to version 261 an entry is dropped when its element has no record, but stays when just the
// fixture or the model behind the element is missing. It is marked when its function has the added
// colour flag and the model has hue tables; the rows show this for kinds 0 and 2, and kind 1 left
// as it is. A reference entry stays in its place.
TEST(SceneEntryTest, EntriesOfGoneElementsDropAndAddedColoursAreMarked)
{
    const Lkel reference = Lkel::makeReference(3);
    struct Case
    {
        const char *name;
        uint16_t version;
        std::vector<Lkel> stored;
        std::vector<Lkel> expected;
        // The mark counts as a change even where it was set already.
        bool writtenAnyway = false;
    } cases[] = {
        {"newer file", 262, {sceneEntry(99, 30), sceneEntry(70, 30)}, {sceneEntry(99, 30), sceneEntry(70, 30)}},
        {"gone element",
         261,
         {sceneEntry(70, 31), sceneEntry(99, 31), sceneEntry(80, 31)},
         {sceneEntry(70, 31), sceneEntry(80, 31)}},
        {"added colour on a hue model", 261, {sceneEntry(70, 30, 0, 0x01)}, {marked(sceneEntry(70, 30, 0, 0x01))}},
        {"already marked", 261, {sceneEntry(70, 30, 0, 0x10)}, {sceneEntry(70, 30, 0, 0x10)}, true},
        {"entry of kind 1", 261, {sceneEntry(70, 30, 1)}, {sceneEntry(70, 30, 1)}},
        {"function without the flag", 261, {sceneEntry(70, 31)}, {sceneEntry(70, 31)}},
        {"function that is gone", 261, {sceneEntry(70, 40)}, {sceneEntry(70, 40)}},
        {"model without hue tables", 261, {sceneEntry(80, 30)}, {sceneEntry(80, 30)}},
        {"fixture changes between entries",
         0,
         {sceneEntry(70, 30), sceneEntry(80, 30), sceneEntry(71, 30), sceneEntry(71, 30, 2)},
         {marked(sceneEntry(70, 30)), sceneEntry(80, 30), marked(sceneEntry(71, 30)), marked(sceneEntry(71, 30, 2))}},
        {"model that is gone",
         261,
         {sceneEntry(90, 30), sceneEntry(70, 30)},
         {sceneEntry(90, 30), marked(sceneEntry(70, 30))}},
        {"fixture that is gone", 261, {sceneEntry(60, 30), sceneEntry(99, 30)}, {sceneEntry(60, 30)}},
        {"reference", 261, {reference, sceneEntry(99, 30)}, {reference}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RepairDatabase database;
        commitSceneProject(database);
        StaticScene scene;
        for (const Lkel &entry : c.stored)
            scene.getLook().addElement(entry);
        scene.getLook().setFadeTime(40);
        scene.getLook().setDaliElement(70, level(9));
        database.commit(scene, 2);
        // Fetched before the run so that the two objects can be compared by address afterwards: an
        // edited scene comes back as another object, an untouched one as this same object.
        const auto before = database.get<StaticScene>(2);
        database.runGuarded(c.version, {&repairStaticSceneEntries});

        const auto repaired = database.get<StaticScene>(2);
        ASSERT_TRUE(repaired);
        EXPECT_EQ(repaired->getLook().elements(), c.expected);
        // A scene that needs no change is not taken for writing.
        EXPECT_EQ(repaired.get() != before.get(), c.stored != c.expected || c.writtenAnyway);
        EXPECT_EQ(repaired->getLook().fadeTime(), 40);
        EXPECT_EQ(repaired->getLook().daliElements(), (Look::DaliElements{{70, level(9)}}));
    }
}

} // namespace
