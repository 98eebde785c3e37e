/*
 * Checks the repairs that bring the fixture models of older projects up to date: building shared
 * models from types once kept per fixture, completing element definitions, and adding colour
 * functions with a message to the user. The step tests fill a RepairDatabase, run one step for a
 * given version and read the records back. Two further tests load whole project files made from
 * legacy slots, so that reading and repairing work together. Messages raised by a repair wait
 * until the transaction is committed, and a prompter in the tests shows when they arrive.
 */
#include "repair_test_support.h"
#include "repair_load_support.h"

#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_element.h"
#include "forvane/fixtures/fixture_model.h"
#include "forvane/fixtures/parameter_function.h"
#include "orvello_test/scripted_prompter.h"
#include "talvik_core/archive/archive_api.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace Forvane;
using namespace ProjectRepair;
using RepairTest::RepairDatabase;

namespace {

FixtureModelSpec specOf(FixtureModelKey key, const QString &name, qint32 modelClass = 0)
{
    FixtureModelSpec spec;
    spec.key = key;
    spec.name = name;
    spec.modelClass = modelClass;
    return spec;
}

// wordA is the element's index within its model; some tests store a wrong value here to see the
// repair number the elements again.
FixtureModelElement elementNamed(const QString &name, quint16 index)
{
    FixtureModelElement element;
    element.name = name;
    element.wordA = index;
    return element;
}

// The order of elementIds matters: an element's place in this list is the index the repair gives
// it.
Fixture fixtureWithElements(qint32 number, const std::vector<quint32> &elementIds)
{
    Fixture fixture;
    fixture.setNumber(number);
    fixture.setElementIds(elementIds, elementIds);
    return fixture;
}

// The index given here is what getModelElementIndex returns until a repair changes it.
FixtureElement elementOf(quint32 fixtureId, quint16 index)
{
    FixtureElement element;
    element.setOwner(fixtureId, index);
    return element;
}

std::vector<quint32> modelIds(const RepairDatabase &database)
{
    std::vector<quint32> ids;
    for (auto models = Archive::openArray<FixtureModel>(database.id()); models.advance();)
        ids.push_back(models.objectId());
    return ids;
}

// Fixtures 3 and 5 carried the same type (key A), fixture 7 another (key B);
// each element carried its definition, stored under a wrong index.
struct OldFixtureTypes
{
    static constexpr FixtureModelKey keyA = FixtureModelKey::make(12, 40, 1);
    static constexpr FixtureModelKey keyB = FixtureModelKey::make(12, 41, 0);

    // Writes everything in the constructor and keeps no state of its own, so it has to be made
    // before the step runs and is not needed afterwards.
    explicit OldFixtureTypes(RepairDatabase &database)
    {
        database.commit(fixtureWithElements(1, {100, 101}), 3);
        database.commit(fixtureWithElements(2, {110}), 5);
        database.commit(fixtureWithElements(3, {120}), 7);
        // Index 9 fits none of these elements, as no fixture here has more than two, so a number
        // that the repair failed to write stands out.
        for (auto [elementId, fixtureId] : {std::pair{100u, 3u}, {101u, 3u}, {110u, 5u}, {120u, 7u}})
            database.commit(elementOf(fixtureId, 9), elementId);

        LegacyStreamedData &legacy = database.legacy();
        // Types are keyed by fixture id and definitions by element id. Fixtures 3 and 5 share a
        // key but not a name, so the model's name tells whose type was used.
        legacy.fixtureModelSpecs[3] = std::make_shared<FixtureModelSpec>(specOf(keyA, "Wash"));
        legacy.fixtureModelSpecs[5] = std::make_shared<FixtureModelSpec>(specOf(keyA, "Wash, second"));
        legacy.fixtureModelSpecs[7] = std::make_shared<FixtureModelSpec>(specOf(keyB, "Spot"));
        legacy.elementDefinitions[100] = std::make_shared<FixtureModelElement>(elementNamed("cell 1", 7));
        legacy.elementDefinitions[101] = std::make_shared<FixtureModelElement>(elementNamed("cell 2", 7));
        legacy.elementDefinitions[110] = std::make_shared<FixtureModelElement>(elementNamed("other", 7));
        // Element 120 carried no definition.
        legacy.patchPointNames[3] = {{0, "Main"}, {1, "Aux"}};
        legacy.patchPointNames[7] = {{0, "Head"}};
    }
};

TEST(FixtureModelRepairs, OldFixtureTypesBecomeOneModelPerKey)
{
    // 61 is the last version that the step handles; 62 checks that models, fixtures and elements
    // are left as they were.
    for (uint16_t version : {uint16_t(0), uint16_t(61), uint16_t(62)}) {
        SCOPED_TRACE(version);
        RepairDatabase database;
        OldFixtureTypes types(database);

        // The result tells whether the step ran for this version; the records checked below
        // confirm it.
        const bool ran = database.runGuardedStep(version, &buildModelsFromFixtureTypes);

        EXPECT_EQ(ran, version <= 61);
        if (!ran) {
            EXPECT_TRUE(modelIds(database).empty());
            EXPECT_EQ(database.get<Fixture>(3)->getModelId(), Archive::noObjectId);
            EXPECT_EQ(database.get<FixtureElement>(100)->getModelElementIndex(), 9);
            continue;
        }
        const std::vector<quint32> models = modelIds(database);
        ASSERT_EQ(models.size(), 2u);
        const quint32 wash = database.get<Fixture>(3)->getModelId();
        EXPECT_EQ(database.get<Fixture>(5)->getModelId(), wash);
        const quint32 spot = database.get<Fixture>(7)->getModelId();
        EXPECT_NE(spot, wash);

        // The lower fixture id gave the shared model its definitions.
        const auto washModel = database.get<FixtureModel>(wash);
        ASSERT_TRUE(washModel);
        EXPECT_EQ(washModel->spec.name, "Wash");
        // Both come from fixture 3; the definition "other" belongs to element 110 of fixture 5,
        // which joins the finished model, and is not added.
        ASSERT_EQ(washModel->elements.size(), 2u);
        EXPECT_EQ(washModel->elements[0].name, "cell 1");
        EXPECT_EQ(washModel->elements[0].wordA, 0);
        EXPECT_EQ(washModel->elements[1].name, "cell 2");
        EXPECT_EQ(washModel->elements[1].wordA, 1);
        EXPECT_EQ(washModel->patchPointNames, (std::map<quint32, QString>{{0, "Main"}, {1, "Aux"}}));

        const auto spotModel = database.get<FixtureModel>(spot);
        ASSERT_TRUE(spotModel);
        EXPECT_EQ(spotModel->spec.key, OldFixtureTypes::keyB);
        // Element 120 had no definition, so this model has none, yet the element is still numbered
        // 0 below.
        EXPECT_TRUE(spotModel->elements.empty());
        EXPECT_EQ(spotModel->patchPointNames, (std::map<quint32, QString>{{0, "Head"}}));

        // Every element is numbered by its place in its fixture, even past
        // the definitions of the model it shares.
        for (auto [elementId, index] : {std::pair{100u, 0}, {101u, 1}, {110u, 0}, {120u, 0}})
            EXPECT_EQ(database.get<FixtureElement>(elementId)->getModelElementIndex(), index) << elementId;
    }
}

// A type kept for a fixture the file no longer holds, or an element id
// without its record, is passed over and the load goes on.
TEST(FixtureModelRepairs, OldFixtureTypesOfMissingRecordsArePassedOver)
{
    RepairDatabase database;
    // Two ids are listed, but 200 alone has a record; 201 has a definition without one.
    database.commit(fixtureWithElements(1, {200, 201}), 4);
    database.commit(elementOf(4, 0), 200);
    LegacyStreamedData &legacy = database.legacy();
    legacy.fixtureModelSpecs[2] = std::make_shared<FixtureModelSpec>(specOf(FixtureModelKey::make(1, 1, 1), "Gone"));
    legacy.fixtureModelSpecs[4] = std::make_shared<FixtureModelSpec>(specOf(FixtureModelKey::make(1, 2, 1), "Kept"));
    // An empty pointer in the map must be passed over, just like the type of the missing fixture
    // 2.
    legacy.fixtureModelSpecs[6] = nullptr;
    legacy.elementDefinitions[201] = std::make_shared<FixtureModelElement>(elementNamed("orphan", 3));

    EXPECT_NO_THROW(database.runGuardedStep(61, &buildModelsFromFixtureTypes));

    ASSERT_EQ(modelIds(database).size(), 1u);
    const auto model = database.get<FixtureModel>(database.get<Fixture>(4)->getModelId());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->spec.name, "Kept");
    // Element 200 carried no definition, so the orphan's is the model's
    // first and takes its index from there.
    ASSERT_EQ(model->elements.size(), 1u);
    EXPECT_EQ(model->elements[0].name, "orphan");
    EXPECT_EQ(model->elements[0].wordA, 0);
    EXPECT_EQ(database.get<FixtureElement>(200)->getModelElementIndex(), 0);
}

// The offset 7 is a marker: a parameter whose offset the step leaves alone still shows 7
// afterwards.
Parameter parameter(bool isVirtual, quint16 offset = 7)
{
    Parameter value;
    value.type = 0;
    value.isVirtual = isVirtual;
    value.patchOffset = offset;
    return value;
}

struct DefinitionCase
{
    const char *name;
    uint16_t version;
    qint32 modelClass;
    FixtureModelKey key;
    bool virtualIntensity;
    // Function ids of the model's hue tables; up to version 299 a parameter with one of these
    // numbers is to be marked, provided that parameter 0 is virtual.
    std::vector<qint32> hueTables;
    // Whether the record must have a new sequence number after the step; a model that needs
    // nothing may not be written again.
    bool edited;
    // Parameters 1, 2 and 5 after the step.
    std::vector<bool> following;
    std::vector<quint16> offsets;
    // Whether the element ends with LegacyWhitesFlag and one channel per patch point.
    bool daliForm;
};

class ElementDefinitions : public testing::TestWithParam<DefinitionCase>
{};

// One element: a parameter 0 (virtual or not), parameters 1 and 2 with
// channels and a virtual parameter 5; two patch points of 3 and 2 channels.
TEST_P(ElementDefinitions, AreCompletedForTheirFormatAndClass)
{
    const DefinitionCase &c = GetParam();
    RepairDatabase database;
    FixtureModel model;
    model.spec = specOf(c.key, "Model", c.modelClass);
    FixtureModelElement element = elementNamed("cell", 0);
    element.parameters[0] = parameter(c.virtualIntensity, 0);
    element.parameters[1] = parameter(false);
    element.parameters[2] = parameter(false);
    element.parameters[5] = parameter(true);
    element.patchPoints = {PatchPointData(0, 3), PatchPointData(1, 2)};
    // With two equal elements the step has to complete each of them, and the offsets start again
    // from 0 in the second.
    model.elements = {element, element};
    for (qint32 function : c.hueTables) {
        HueTable table;
        table.functionId = function;
        model.hueTables.push_back(table);
    }
    database.commit(model, 11);
    const quint32 sequence = Archive::getObject(FixtureModel::arrayId, 11, database.id()).getSequence();

    database.runGuardedStep(c.version, &completeElementDefinitions);

    const Archive::ObjectPtr stored = Archive::getObject(FixtureModel::arrayId, 11, database.id());
    EXPECT_EQ(stored.getSequence() != sequence, c.edited);
    const auto repaired = database.get<FixtureModel>(11);
    ASSERT_TRUE(repaired);
    for (const FixtureModelElement &after : repaired->elements) {
        std::vector<bool> following;
        std::vector<quint16> offsets;
        // Parameter 5 is virtual and takes no channel, so its offset stays 7 in every case, though
        // it can still be marked.
        for (qint32 number : {1, 2, 5}) {
            following.push_back(after.parameters.at(number).followsVirtualIntensity);
            offsets.push_back(after.parameters.at(number).patchOffset);
        }
        EXPECT_EQ(following, c.following);
        EXPECT_EQ(offsets, c.offsets);
        EXPECT_EQ(after.hasFlag(FixtureModelElement::LegacyWhitesFlag), c.daliForm);
        // In the DALI form each patch point shrinks to one channel, from 3 and 2, while its first
        // value stays.
        const std::vector<PatchPointData> patchPoints = c.daliForm
                                                            ? std::vector{PatchPointData(0, 1), PatchPointData(1, 1)}
                                                            : std::vector{PatchPointData(0, 3), PatchPointData(1, 2)};
        EXPECT_EQ(after.patchPoints, patchPoints);
    }
}

// The key decides between running offsets and zeros: first part 0 with 164 or 169 gives running
// offsets, while 0 with 165, or 1 with 164, gives zeros.
constexpr FixtureModelKey kKey164 = FixtureModelKey::make(0, 164, 0);
constexpr FixtureModelKey kKey169 = FixtureModelKey::make(0, 169, 3);
constexpr FixtureModelKey kOther = FixtureModelKey::make(0, 165, 0);
constexpr FixtureModelKey kMaker1 = FixtureModelKey::make(1, 164, 0);
// Marks and offsets are listed for parameters 1, 2 and 5, in that order.
const std::vector<bool> kNone{false, false, false};
const std::vector<bool> kMarked12{true, true, false};
const std::vector<bool> kMarked2And5{false, true, true};
const std::vector<quint16> kStored{7, 7, 7};

// Running offsets count real parameters in number order. With a real parameter 0, which takes
// offset 0, parameters 1 and 2 get 1 and 2; in dali_marked_and_completed it is virtual and takes
// none, so they get 0 and 1. In marked_only_listed the table for 40 matches no parameter and is
// passed over. Marks end at version 299 and the DALI form at 538, so a model of version 299 can
// need both.
INSTANTIATE_TEST_SUITE_P(
    FixtureModelRepairs, ElementDefinitions,
    testing::Values(
        // Marks for models with hue tables and a virtual parameter 0.
        DefinitionCase{"marked_at_299", 299, 0, kOther, true, {1, 2}, true, kMarked12, kStored, false},
        DefinitionCase{"marked_only_listed", 299, 0, kOther, true, {2, 5, 40}, true, kMarked2And5, kStored, false},
        DefinitionCase{"not_marked_at_300", 300, 0, kOther, true, {1, 2}, false, kNone, kStored, false},
        DefinitionCase{"not_marked_with_real_intensity", 299, 0, kOther, false, {1, 2}, false, kNone, kStored, false},
        DefinitionCase{"not_marked_without_hue_tables", 299, 0, kOther, true, {}, false, kNone, kStored, false},
        // DALI models (class 9).
        DefinitionCase{"dali_164_consecutive", 538, 9, kKey164, false, {}, true, kNone, {1, 2, 7}, true},
        DefinitionCase{"dali_169_consecutive", 538, 9, kKey169, false, {}, true, kNone, {1, 2, 7}, true},
        DefinitionCase{"dali_other_model_all_zero", 538, 9, kOther, false, {}, true, kNone, {0, 0, 7}, true},
        DefinitionCase{"dali_other_maker_all_zero", 538, 9, kMaker1, false, {}, true, kNone, {0, 0, 7}, true},
        DefinitionCase{"dali_at_539_untouched", 539, 9, kKey164, false, {}, false, kNone, kStored, false},
        DefinitionCase{
            "dali_marked_and_completed", 299, 9, kKey164, true, {2}, true, {false, true, false}, {0, 1, 7}, true},
        DefinitionCase{"other_class_untouched", 538, 8, kKey164, false, {}, false, kNone, kStored, false}),
    [](const testing::TestParamInfo<DefinitionCase> &info) { return std::string(info.param.name); });

// A DALI model whose parameter 0 is real counts it among the offsets.
TEST(FixtureModelRepairs, DaliOffsetsCountEveryRealParameterInNumberOrder)
{
    RepairDatabase database;
    FixtureModel model;
    model.spec = specOf(kKey164, "DALI", FixtureModelSpec::dmxClassDali);
    FixtureModelElement element = elementNamed("cell", 0);
    // Filled out of number order, with 3 virtual: 0, 4 and 9 get the offsets 0, 1 and 2, while 3
    // is skipped and keeps 7.
    for (qint32 number : {9, 0, 4, 3})
        element.parameters[number] = parameter(number == 3);
    model.elements = {element};
    database.commit(model, 0);

    database.runGuardedStep(0, &completeElementDefinitions);

    const auto repaired = database.get<FixtureModel>(0);
    const auto &parameters = repaired->elements[0].parameters;
    EXPECT_EQ(parameters.at(0).patchOffset, 0);
    EXPECT_EQ(parameters.at(3).patchOffset, 7);
    EXPECT_EQ(parameters.at(4).patchOffset, 1);
    EXPECT_EQ(parameters.at(9).patchOffset, 2);
}

struct ColourCase
{
    const char *name;
    uint16_t version;
    std::vector<qint32> parameters;
    // Chooses which functions are wanted: 25 to 27 with the flag, 23 and 24 without it.
    bool hueFlag;
    bool functionsStored;
    // A message is expected for old colour parameters even when the functions exist already and
    // none has to be added.
    bool message;
    std::vector<qint32> added;
};

class ColourFunctions : public testing::TestWithParam<ColourCase>
{};

// One fixture of a one-element model; functions 25 to 27 may already be
// stored under names of their own.
TEST_P(ColourFunctions, AreMadeForOldFixtureTypes)
{
    const ColourCase &c = GetParam();
    RepairDatabase database;
    FixtureModel model;
    FixtureModelElement element = elementNamed("cell", 0);
    for (qint32 number : c.parameters)
        element.parameters[number] = parameter(false);
    if (c.hueFlag)
        element.flags |= FixtureModelElement::Flag0002;
    model.elements = {element};
    database.commit(model, 2);
    // The fixture lists no elements, so the step has to find the colour parameters through the
    // model that the fixture names.
    Fixture fixture = fixtureWithElements(1, {});
    fixture.setModelId(2);
    database.commit(fixture, 0);
    // A fixture whose model is gone is passed over.
    Fixture orphan = fixtureWithElements(2, {});
    orphan.setModelId(30);
    database.commit(orphan, 1);
    if (c.functionsStored) {
        // Own names and flags of 0 tell a stored function from an added one, which has a fixed
        // name and addedColourFlag.
        for (qint32 id : {25, 26, 27})
            database.commit(Function(QStringLiteral("Own %1").arg(id), 0), quint32(id));
    }
    // Receives prompts from its construction on, without being passed to anything, so it has to
    // exist before the step runs.
    OrvelloTest::ScriptedPrompter prompter;

    database.runGuardedStep(c.version, &makeOldColourFunctions);

    // Nothing is shown while the transaction is open.
    EXPECT_EQ(prompter.count(), 0u);
    // The step leaves its message in the repair context, for the caller to show after the commit.
    const std::vector<Talvik::PromptMessage> &messages = database.lastContext().messagesAfterCommit;
    ASSERT_EQ(messages.size(), c.message ? 1u : 0u);
    if (c.message) {
        EXPECT_EQ(messages[0].severity, Talvik::PromptSeverity::Error);
        EXPECT_EQ(messages[0].title, "Unsupported fixture types");
        EXPECT_EQ(messages[0].text, "This project contains fixture types that have changed during beta testing and may "
                                    "now not work correctly.\nPlease contact support if you need to continue using "
                                    "this project.");
    }
    const std::map<qint32, QString> names{
        {23, "Warm White"}, {24, "Cool White"}, {25, "Hue"}, {26, "Saturation"}, {27, "Brightness"}};
    for (const auto &[id, name] : names) {
        const auto function = database.get<Function>(quint32(id));
        const bool added = std::find(c.added.begin(), c.added.end(), id) != c.added.end();
        if (added) {
            ASSERT_TRUE(function) << id;
            EXPECT_EQ(function->getName(), name);
            EXPECT_EQ(function->getFlags(), Function::addedColourFlag);
        } else if (c.functionsStored && id >= 25) {
            ASSERT_TRUE(function) << id;
            EXPECT_EQ(function->getName(), QStringLiteral("Own %1").arg(id));
            EXPECT_EQ(function->getFlags(), 0u);
        } else {
            EXPECT_FALSE(function) << id;
        }
    }
}

// Parameters 23, 24, 25 and 26 each raise the message in one of the cases up to version 35, while
// 0, 22 and 27 raise nothing. In the last case functions 25 to 27 are stored already, and the two
// white ones are still added because the hue flag is off.
INSTANTIATE_TEST_SUITE_P(
    FixtureModelRepairs, ColourFunctions,
    testing::Values(ColourCase{"hue_at_35", 35, {0, 24}, true, false, true, {25, 26, 27}},
                    ColourCase{"white_at_35", 35, {26}, false, false, true, {23, 24}},
                    ColourCase{"nothing_at_36", 36, {23, 25}, true, false, false, {}},
                    ColourCase{"no_old_colour_parameters", 35, {0, 22, 27}, true, false, false, {}},
                    ColourCase{"stored_functions_kept", 35, {23}, true, true, true, {}},
                    ColourCase{"stored_hue_functions_whites_added", 0, {25}, false, true, true, {23, 24}}),
    [](const testing::TestParamInfo<ColourCase> &info) { return std::string(info.param.name); });

// The message reaches the user only once the project's edits are committed,
// and the load goes on with the functions in place.
TEST(FixtureModelRepairs, TheUnsupportedTypesMessageWaitsForTheCommit)
{
    RepairDatabase database;
    database.createDefaults();
    FixtureModel model;
    FixtureModelElement element = elementNamed("cell", 0);
    // Parameter 23 without the hue flag leads to the white functions, which is why function 23 is
    // looked for after the commit.
    element.parameters[23] = parameter(false);
    model.elements = {element};
    database.commit(model, 0);
    Fixture fixture = fixtureWithElements(1, {});
    fixture.setModelId(0);
    database.commit(fixture, 0);

    // Stands in for the user, and notes whether the transaction was open.
    class CheckingPrompter : public OrvelloTest::ScriptedPrompter
    {
    public:
        explicit CheckingPrompter(uint32_t databaseId) : m_databaseId(databaseId) {}
        void message(const Talvik::PromptMessage &message) override
        {
            // Notes the transaction's state at the moment of the call; asked after the test's
            // steps, it would say nothing about when the message came.
            openWhenShown.push_back(Archive::isEditing(m_databaseId));
            ScriptedPrompter::message(message);
        }
        std::vector<bool> openWhenShown;

    private:
        uint32_t m_databaseId;
    } prompter(database.id());

    // Lives outside the transaction's scope because it carries the messages from fixupProject past
    // the commit to showMessagesAfterCommit.
    ImportedProjectRepairs repairs;
    {
        Archive::EditTransaction transaction(database.id());
        repairs.fixupProject(database.id(), 35, &database.legacy(), QString(), nullptr);
        EXPECT_EQ(prompter.count(), 0u);
        transaction.commit();
    }
    repairs.showMessagesAfterCommit();
    EXPECT_EQ(prompter.summaries(),
              QStringList{"Unsupported fixture types: This project contains fixture types that have changed during "
                          "beta testing and may now not work correctly.\nPlease contact support if you need to "
                          "continue using this project."});
    EXPECT_EQ(prompter.openWhenShown, std::vector<bool>{false});
    EXPECT_TRUE(database.get<Function>(23));

    // Shown once only.
    repairs.showMessagesAfterCommit();
    EXPECT_EQ(prompter.count(), 1u);

    // A later load of a newer file has nothing to say.
    {
        // The same repairs object is used again, so this also shows that the first load left no
        // message behind.
        Archive::EditTransaction transaction(database.id());
        repairs.fixupProject(database.id(), 36, &database.legacy(), QString(), nullptr);
        transaction.commit();
    }
    repairs.showMessagesAfterCommit();
    EXPECT_EQ(prompter.count(), 1u);
}

// A file of format 61 whose fixtures carried their own types: fixtures 1
// and 4 share a type, fixture 2 has another. The load makes one model per
// type with the first fixture's elements, patch map and names.
TEST(FixtureModelRepairs, AFormat61FileLoadsWithOneModelPerFixtureType)
{
    using OrvelloTest::LegacyFixture61;
    using OrvelloTest::LegacyFixtureElement61;
    // Packs two parts of the model key into one number: 5 * 64 + 2 is 322, from which the load
    // must get back the key (7, 5, 2); 6 * 64 likewise gives (7, 6, 0).
    const quint16 washModel = 5 * 64 + 2;
    // Fixture 4 has a patch name "Other" and an empty patch map; the shared model must show those
    // of fixture 1 instead, which has the lower id.
    const std::vector<LegacyFixture61> fixtures{
        {1, 101, "Wash left", 7, washModel, "Wash 7", 0, {10, 11}, {{0, "Main"}, {1, "Cells"}}, {{0, 0}, {1, 1}}},
        {2, 102, "Spot", 7, 6 * 64, "Spot 6", 0, {20}, {}, {}},
        {4, 104, "Wash right", 7, washModel, "Wash 7", 0, {40, 41}, {{0, "Other"}}, {}},
    };
    const std::vector<LegacyFixtureElement61> elements{
        {10, 1, "Cell A", 4, {{0, 3}}, {}, 0},  {11, 1, "Cell B", 4, {{1, 4}}, {}, 0},
        {20, 2, "Head", 9, {{0, 16}}, {}, 0},   {40, 4, "Right A", 4, {{0, 3}}, {}, 0},
        {41, 4, "Right B", 4, {{1, 4}}, {}, 0},
    };
    std::vector<OrvelloTest::LegacySlot> fixtureSlots;
    for (const LegacyFixture61 &fixture : fixtures)
        fixtureSlots.push_back(OrvelloTest::legacyFixtureSlot61(fixture));
    std::vector<OrvelloTest::LegacySlot> elementSlots;
    for (const LegacyFixtureElement61 &element : elements)
        elementSlots.push_back(OrvelloTest::legacyFixtureElementSlot61(element));
    // The two arrays go in as complete files, and the version 61 set for every file is what brings
    // the model-building step into play during the load.
    OrvelloTest::ProjectFileSpec spec;
    spec.everyFileVersion = 61;
    spec.databaseFiles = {{"fixture.vesk", OrvelloTest::legacyArrayFile(61, fixtureSlots)},
                          {"fixture_element.vesk", OrvelloTest::legacyArrayFile(61, elementSlots)}};
    RepairTest::LoadedProject load;

    const qint32 loaded = load.load(spec);

    // A negative result means that the load failed, so it is checked before the cast to an
    // unsigned database id.
    ASSERT_GE(loaded, 0) << load.messages().toStdString();
    const quint32 id = quint32(loaded);
    std::vector<quint32> models;
    for (auto it = Archive::openArray<FixtureModel>(id); it.advance();)
        models.push_back(it.objectId());
    ASSERT_EQ(models.size(), 2u);
    const auto fixture1 = Archive::getConstObject<Fixture>(1, id);
    const auto fixture2 = Archive::getConstObject<Fixture>(2, id);
    const auto fixture4 = Archive::getConstObject<Fixture>(4, id);
    ASSERT_TRUE(fixture1 && fixture2 && fixture4);
    EXPECT_EQ(fixture1->getNumber(), 101);
    EXPECT_EQ(fixture4->getModelId(), fixture1->getModelId());
    EXPECT_NE(fixture2->getModelId(), fixture1->getModelId());

    const auto wash = Archive::getConstObject<FixtureModel>(fixture1->getModelId(), id);
    ASSERT_TRUE(wash);
    EXPECT_EQ(wash->spec.key, FixtureModelKey::make(7, 5, 2));
    EXPECT_EQ(wash->spec.name, "Wash 7");
    ASSERT_EQ(wash->elements.size(), 2u);
    EXPECT_EQ(wash->elements[0].name, "Cell A");
    EXPECT_EQ(wash->elements[0].wordA, 0);
    EXPECT_EQ(wash->elements[1].name, "Cell B");
    EXPECT_EQ(wash->elements[1].wordA, 1);
    EXPECT_EQ(wash->elements[1].patchPoints, (std::vector{PatchPointData(1, 4)}));
    EXPECT_EQ(wash->patchMap, (std::vector{PatchMapEntry(0, 0), PatchMapEntry(1, 1)}));
    EXPECT_EQ(wash->patchPointNames, (std::map<quint32, QString>{{0, "Main"}, {1, "Cells"}}));

    const auto spot = Archive::getConstObject<FixtureModel>(fixture2->getModelId(), id);
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->spec.key, FixtureModelKey::make(7, 6, 0));
    ASSERT_EQ(spot->elements.size(), 1u);
    EXPECT_EQ(spot->elements[0].name, "Head");
    EXPECT_EQ(spot->elements[0].wordA, 0);

    // Elements 40 and 41 are numbered by their place in fixture 4, although the definitions they
    // now use come from fixture 1.
    for (auto [elementId, index] : {std::pair{10u, 0}, {11u, 1}, {20u, 0}, {40u, 0}, {41u, 1}}) {
        const auto element = Archive::getConstObject<FixtureElement>(elementId, id);
        ASSERT_TRUE(element) << elementId;
        EXPECT_EQ(element->getModelElementIndex(), index) << elementId;
    }
}

// A format-35 file with an old hue fixture type: the load goes on, makes the
// hue functions and tells the user once the project is in.
TEST(FixtureModelRepairs, AFormat35FileWithOldColourTypesLoadsAndTellsTheUser)
{
    OrvelloTest::LegacyFixture61 fixture{3, 1, "Par", 2, 64, "Par 1", 0, {30}, {}, {}};
    // Parameters 24 and 25 together with Flag0002 make this a hue type, so functions 25 to 27 are
    // made and 23 is not.
    OrvelloTest::LegacyFixtureElement61 element{30, 3, "Par", 0, {{0, 4}}, {0, 24, 25}, FixtureModelElement::Flag0002};
    OrvelloTest::ProjectFileSpec spec;
    spec.everyFileVersion = 35;
    spec.databaseFiles = {
        {"fixture.vesk", OrvelloTest::legacyArrayFile(35, {OrvelloTest::legacyFixtureSlot61(fixture, 35)})},
        {"fixture_element.vesk", OrvelloTest::legacyArrayFile(35, {OrvelloTest::legacyFixtureElementSlot61(element)})}};
    RepairTest::LoadedProject load;
    // Has to stand ready before the load, since the message is shown before load returns.
    OrvelloTest::ScriptedPrompter prompter;

    const qint32 loaded = load.load(spec);

    ASSERT_GE(loaded, 0) << load.messages().toStdString();
    // Filtered to errors, so a prompt of another severity during the load would not upset the
    // count.
    const auto errors = prompter.prompts(Talvik::PromptSeverity::Error);
    ASSERT_EQ(errors.size(), 1u) << prompter.summaries().join('\n').toStdString();
    EXPECT_EQ(errors[0].message.title, "Unsupported fixture types");
    for (auto [functionId, name] : {std::pair{25u, "Hue"}, {26u, "Saturation"}, {27u, "Brightness"}}) {
        const auto function = Archive::getConstObject<Function>(functionId, quint32(loaded));
        ASSERT_TRUE(function) << functionId;
        EXPECT_EQ(function->getName(), name);
    }
    EXPECT_FALSE(Archive::getConstObject<Function>(23, quint32(loaded)));
}

} // namespace
