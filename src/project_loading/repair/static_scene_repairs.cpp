#include "forvane/fixtures/fixture.h"
#include "forvane/programming/scene.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"
#include "record_kit/legacy_streamed_data.h"
#include "talvik_core/archive/typed_edit.h"

namespace ProjectRepair {

void repairStaticSceneEntries(RepairContext &)
{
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
