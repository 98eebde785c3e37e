/*
 * Turns the fixture type data that older files stored with each fixture into shared FixtureModel
 * records, completes the element definitions of models, and adds the functions that old colour
 * parameters refer to. The first step takes its input from context.legacy and sets each fixture's
 * model id. makeOldColourFunctions reaches the models through those ids, so it depends on that
 * step having run. It shows nothing itself but queues its message in context.messagesAfterCommit.
 */
#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_element.h"
#include "forvane/fixtures/fixture_model.h"
#include "forvane/fixtures/parameter_function.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"
#include "record_kit/legacy_streamed_data.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/typed_edit.h"
#include "talvik_core/core/log.h"

#include <QCoreApplication>

#include <algorithm>
#include <map>

using namespace Forvane;

namespace ProjectRepair {

namespace {

// The model made for one fixture's own type: its specification, the element
// definitions its elements carried, its patch map and patch-point names.
FixtureModel modelFromFixtureType(const FixtureModelSpec &spec, const Fixture &fixture, quint32 fixtureId,
                                  const LegacyStreamedData &legacy)
{
    FixtureModel model;
    model.spec = spec;
    // Definitions are copied in the order of the fixture's element ids. An element without one is
    // skipped, so the model can end up with fewer definitions than the fixture has elements.
    for (quint32 elementId : fixture.getElementIds()) {
        const auto definition = legacy.elementDefinitions.find(elementId);
        if (definition != legacy.elementDefinitions.end() && definition->second)
            model.elements.push_back(*definition->second);
    }
    model.patchMap = fixture.getPatchMap();
    if (const auto names = legacy.patchPointNames.find(fixtureId); names != legacy.patchPointNames.end()) {
        for (const auto &[patchPoint, name] : names->second)
            model.patchPointNames[quint32(patchPoint)] = name;
    }
    return model;
}

// Element i of the fixture becomes element i of its model, on both sides.
void numberElements(const Fixture &fixture, quint32 modelId, quint32 databaseId)
{
    // A missing model does not stop the numbering: the fixture's own elements still get their
    // indices.
    const Archive::EditObjectPtr<FixtureModel> model = Archive::editObject<FixtureModel>(modelId, databaseId);
    const std::vector<quint32> &elementIds = fixture.getElementIds();
    for (std::size_t i = 0; i < elementIds.size(); ++i) {
        const quint16 index = quint16(i);
        // The owner's fixture id is passed back unchanged; only the index within the fixture is
        // new.
        if (const auto element = Archive::editObject<FixtureElement>(elementIds[i], databaseId))
            element->setOwner(element->getFixtureId(), index);
        // A model shared with an earlier fixture may hold fewer definitions.
        if (model && i < model->elements.size())
            model->elements[i].wordA = index;
    }
}

// Only the first parameter is looked at, so this holds when number 0 comes first and is virtual.
// An element for which firstParameter() gives null does not qualify.
bool hasVirtualParameterZero(const FixtureModelElement &element)
{
    const auto *first = element.firstParameter();
    return first && first->first == 0 && first->second.isVirtual;
}

// Models that drove colour through hue tables while their intensity was
// virtual: the tables' parameters follow that intensity.
bool needsFollowingParameters(const FixtureModel &model, const std::vector<qint32> &marked)
{
    // Checked on the read-only model, so that models with nothing to mark are not opened for
    // editing.
    return !marked.empty() && std::any_of(model.elements.begin(), model.elements.end(), hasVirtualParameterZero);
}

// The condition is applied again per element, since one model can mix elements with and without a
// virtual parameter 0. Those without it keep their parameters as they are, even where a number is
// in the marked list.
void markFollowingParameters(FixtureModel &model, const std::vector<qint32> &marked)
{
    for (FixtureModelElement &element : model.elements) {
        if (!hasVirtualParameterZero(element))
            continue;
        for (auto &[number, parameter] : element.parameters) {
            if (std::find(marked.begin(), marked.end(), number) != marked.end())
                parameter.followsVirtualIntensity = true;
        }
    }
}

// DALI models: one channel per patch point, and consecutive offsets only for
// the two models that address their parameters one by one.
void completeDaliElements(FixtureModel &model)
{
    const FixtureModelKey key = model.spec.key;
    // With step 1, three non-virtual parameters get the offsets 0, 1 and 2; with step 0 all three
    // get 0. Both the manufacturer id and the model id have to match, as the model id alone does
    // not select the step.
    const bool consecutive = key.manufacturerId() == 0 && (key.modelId() == 164 || key.modelId() == 169);
    const quint16 step = consecutive ? 1 : 0;
    for (FixtureModelElement &element : model.elements) {
        element.flags |= FixtureModelElement::LegacyWhitesFlag;
        for (PatchPointData &patchPoint : element.patchPoints)
            patchPoint.channelCount = 1;
        // Starts again at 0 for each element. A virtual parameter gets no offset and uses none up,
        // so the real ones stay consecutive around it.
        quint16 offset = 0;
        for (auto &[number, parameter] : element.parameters) {
            if (parameter.isVirtual)
                continue;
            parameter.patchOffset = offset;
            offset = quint16(offset + step);
        }
    }
}

// Which sets of colour functions the project needs. Both can be true at once, when different
// elements call for different sets.
struct ColourNotes
{
    bool hue = false;
    bool white = false;
};

// Goes through the fixtures and not the model array, so a model that no fixture uses has no
// influence. Models shared by several fixtures are examined repeatedly, which only sets the same
// notes again.
ColourNotes colourNotes(quint32 databaseId)
{
    ColourNotes notes;
    for (auto fixtures = Archive::openArray<Fixture>(databaseId, true); fixtures.advance();) {
        const auto model = Archive::getCurrentConstObject<FixtureModel>(fixtures->getModelId(), databaseId);
        if (!model)
            continue;
        for (const FixtureModelElement &element : model->elements) {
            // Any parameter numbered 23 to 26 marks the element as old colour, and the flag alone
            // then picks the set. An element with parameter 23 and Flag0002 set therefore notes
            // hue, not white.
            const bool oldColour =
                std::any_of(element.parameters.begin(), element.parameters.end(),
                            [](const auto &entry) { return entry.first >= 23 && entry.first <= 26; });
            if (!oldColour)
                continue;
            if (element.hasFlag(FixtureModelElement::Flag0002))
                notes.hue = true;
            else
                notes.white = true;
        }
    }
    return notes;
}

// A function to add under a fixed id. The name is expected to be a Latin-1 string literal, as only
// the pointer is kept.
struct AddedFunction
{
    qint32 id;
    const char *name;
};

void ensureFunctions(std::initializer_list<AddedFunction> functions, quint32 databaseId)
{
    for (const AddedFunction &function : functions) {
        // A function this load has already put in place counts as present
        // too: adding over it would fail the whole load.
        if (Archive::getObject(Function::arrayId, quint32(function.id), databaseId).isObject() ||
            Archive::getCurrentObject(Function::arrayId, quint32(function.id), databaseId).isObject())
            continue;
        // The id is given in advance, unlike the noObjectId passed for new models, because
        // parameters refer to these functions by fixed numbers.
        quint32 id = quint32(function.id);
        Archive::addObject(
            Function::arrayId, id,
            Archive::ObjectPtr::make<Function>(QString::fromLatin1(function.name), Function::addedColourFlag),
            databaseId);
    }
}

} // namespace

// Gives every fixture that carried its own type a model, with one model per distinct key word. If
// fixtures 5 and 9 carry the same key and 5 is met first, the model is built from 5's elements,
// patch map and names, and 9 only receives its id.
void buildModelsFromFixtureTypes(RepairContext &context)
{
    const LegacyStreamedData &legacy = *context.legacy;
    std::map<quint32, quint32> modelsByKey;
    for (const auto &[fixtureId, spec] : legacy.fixtureModelSpecs) {
        // The model is built from the stored record, while the new model id goes to the editable
        // one. Both are required, and a fixture lacking either is logged and skipped without
        // failing the load.
        const auto stored = Archive::getConstObject<Fixture>(fixtureId, context.databaseId);
        const auto fixture = Archive::editObject<Fixture>(fixtureId, context.databaseId);
        if (!spec || !stored || !fixture) {
            logString(LogLevel::Warning,
                      QStringLiteral("Imported project: no fixture %1 for the fixture type it carried").arg(fixtureId));
            continue;
        }
        const quint32 keyWord = spec->key.word();
        auto known = modelsByKey.find(keyWord);
        if (known == modelsByKey.end()) {
            // addObject replaces this with the id of the new model, which is then remembered for
            // later fixtures with the same key.
            quint32 modelId = Archive::noObjectId;
            Archive::addObject(
                FixtureModel::arrayId, modelId,
                Archive::ObjectPtr::make<FixtureModel>(modelFromFixtureType(*spec, *stored, fixtureId, legacy)),
                context.databaseId);
            known = modelsByKey.emplace(keyWord, modelId).first;
        }
        fixture->setModelId(known->second);
        // Needed for fixtures that reuse a model too, because their own elements still have to be
        // numbered.
        numberElements(*fixture, known->second, context.databaseId);
    }
}

void completeElementDefinitions(RepairContext &context)
{
    for (Archive::EditArrayIterator<FixtureModel> models(context.databaseId); models.advance();) {
        // Only the marking of following parameters depends on the file's version; the DALI
        // completion below applies to files of any version.
        if (context.upTo(299)) {
            const std::vector<qint32> marked = models->hueTableFunctionIds();
            if (needsFollowingParameters(*models, marked))
                markFollowingParameters(*models.edit(), marked);
        }
        if (models->spec.modelClass == FixtureModelSpec::dmxClassDali)
            completeDaliElements(*models.edit());
    }
}

void makeOldColourFunctions(RepairContext &context)
{
    const ColourNotes notes = colourNotes(context.databaseId);
    // Projects without old colour parameters get neither the message nor any added function.
    if (!notes.hue && !notes.white)
        return;

    // Shown once the load has committed: the user may take long to read it,
    // and the project's transaction must not stay open meanwhile.
    Talvik::PromptMessage message;
    message.severity = Talvik::PromptSeverity::Error;
    message.title = QCoreApplication::translate("QObject", "Unsupported fixture types");
    message.text = QCoreApplication::translate(
        "QObject", "This project contains fixture types that have changed during beta testing and may now not work "
                   "correctly.\nPlease contact support if you need to continue using this project.");
    context.messagesAfterCommit.push_back(message);

    // Two independent tests, not alternatives: a project with both kinds of element gets all five
    // functions but just one message.
    if (notes.hue)
        ensureFunctions({{25, "Hue"}, {26, "Saturation"}, {27, "Brightness"}}, context.databaseId);
    if (notes.white)
        ensureFunctions({{23, "Warm White"}, {24, "Cool White"}}, context.databaseId);
}

} // namespace ProjectRepair
