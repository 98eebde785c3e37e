#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_element.h"
#include "forvane/pixel_matrix.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/typed_edit.h"

#include <vector>

using namespace Forvane;

namespace ProjectRepair {

namespace {

// A placement whose fixture is gone, or whose element is gone or belongs to
// another fixture, as the file was loaded.
bool isStalePlacement(const PixmatFixtureKey &key, quint32 databaseId)
{
    if (!Archive::getConstObject<Fixture>(key.fixtureId, databaseId))
        return true;
    if (key.isWholeFixture())
        return false;
    const auto element = Archive::getConstObject<FixtureElement>(key.elementId, databaseId);
    return !element || element->getFixtureId() != key.fixtureId;
}

} // namespace

void removeForeignPixelMappings(RepairContext &context)
{
    for (auto matrices = Archive::openArray<PixelMatrix>(context.databaseId); matrices.advance();) {
        std::vector<PixmatFixtureKey> stale;
        for (const auto &[key, placement] : matrices->getPlacements()) {
            if (isStalePlacement(key, context.databaseId))
                stale.push_back(key);
        }
        if (stale.empty())
            continue;
        // The walk sees the matrices as loaded; skip one an earlier step took out.
        const auto matrix = Archive::editObject<PixelMatrix>(matrices.objectId(), context.databaseId);
        if (!matrix)
            continue;
        for (const PixmatFixtureKey &key : stale)
            matrix->removeFixture(key);
    }
}

void rebuildPixelMatrixTables(RepairContext &context)
{
    PixelMatrix::rebuildAllCells(context.databaseId);
}

} // namespace ProjectRepair
