#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/parameter_function.h"
#include "forvane/programming/scene.h"
#include "project_loading/repair/output_repair_helpers.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"
#include "record_kit/legacy_streamed_data.h"
#include "talvik_core/archive/typed_edit.h"

namespace ProjectRepair {

namespace {

// The flag an old scene entry of an added colour component gets, in the
// element's flags field.
constexpr quint32 addedColourEntryFlag = 0x10;
// Entries of this kind are left as they are.
constexpr quint8 entryKindKept = 1;

bool isAddedColourFunction(quint8 functionId, quint32 databaseId)
{
    const auto function = Archive::getCurrentConstObject<Forvane::Function>(functionId, databaseId);
    return function && (function->getFlags() & Forvane::Function::addedColourFlag) != 0;
}

} // namespace

void repairStaticSceneEntries(RepairContext &context)
{
    const quint32 databaseId = context.databaseId;
    for (Archive::EditArrayIterator<Forvane::StaticScene> scenes(databaseId); scenes.advance();) {
        const Forvane::Look &look = scenes->getLook();
        // Only the entries are rebuilt: the scene's timing, selections and
        // other members stay as the file held them.
        Forvane::Look repaired = look;
        repaired.elements().clear();
        bool changed = false;
        FixtureElementCursor cursor(databaseId);
        bool modelHasHueTables = false;
        for (const Forvane::Lkel &entry : look.elements()) {
            // An entry that names no element refers to something else of the
            // look and is kept as it is.
            if (entry.elementId() == Forvane::Lkel::noElement) {
                repaired.addElement(entry);
                continue;
            }
            if (cursor.moveTo(entry.elementId()))
                modelHasHueTables = cursor.model && !cursor.model->hueTables.empty();
            if (!cursor.element) {
                changed = true;
                continue;
            }
            if (modelHasHueTables && entry.getType() != entryKindKept &&
                isAddedColourFunction(entry.functionId(), databaseId)) {
                Forvane::Lkel marked = entry;
                marked.setField(Forvane::Lkel::Field::Flags,
                                marked.field(Forvane::Lkel::Field::Flags) | addedColourEntryFlag);
                repaired.addElement(marked);
                changed = true;
                continue;
            }
            repaired.addElement(entry);
        }
        if (changed)
            scenes.edit()->setLook(repaired);
    }
}

// Old files kept a scene's DALI values per fixture; a look keeps them per
// element, and only class fixtures take them, on their first element.
void moveLegacySceneValues(RepairContext &context)
{
    const quint32 databaseId = context.databaseId;
    for (const auto &[sceneId, byFixture] : context.legacy->sceneDaliElements) {
        Forvane::Look::DaliElements byElement;
        for (const auto &[fixtureId, value] : byFixture) {
            if (!value || !context.isClassFixture(fixtureId))
                continue;
            const auto fixture = Archive::getConstObject<Forvane::Fixture>(fixtureId, databaseId);
            if (!fixture || fixture->getElementIds().empty())
                continue;
            byElement.insert_or_assign(fixture->getElementIds().front(), *value);
        }
        auto scene = Archive::editObject<Forvane::StaticScene>(sceneId, databaseId);
        if (!scene)
            continue;
        scene->getLook().setDaliElements(std::move(byElement));
    }
}

} // namespace ProjectRepair
