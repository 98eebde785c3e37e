#include "forvane/output/controller.h"
#include "forvane/output/universe.h"
#include "project_loading/repair/output_repair_helpers.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"
#include "talvik_core/archive/typed_edit.h"

#include <vector>

namespace ProjectRepair {

void addMissingUniverses(RepairContext &context)
{
    const uint32_t databaseId = context.databaseId;
    // One entry per controller id the controller array can hold. A
    // universe's controller id is a field of the file and may lie past the
    // array: no controller has it, so it is passed over.
    const quint64 capacity = Archive::getArrayCapacity(Forvane::Controller::arrayId, databaseId);
    std::vector<bool> hasDviUniverse(std::size_t(capacity), false);
    for (auto universes = Archive::openArray<Forvane::Universe>(databaseId, true); universes.advance();) {
        const quint32 controllerId = universes->getControllerId();
        if (universes->getKind() == Forvane::Universe::Dvi && controllerId < hasDviUniverse.size())
            hasDviUniverse[controllerId] = true;
    }

    // The set stays as collected while universes are added.
    for (auto controllers = Archive::openArray<Forvane::Controller>(databaseId, true); controllers.advance();) {
        const quint32 controllerId = controllers.objectId();
        if (controllerId >= hasDviUniverse.size() || hasDviUniverse[controllerId])
            continue;
        const Forvane::Controller &controller = *controllers;
        if (context.upTo(152) && controller.getKind() == 2 &&
            controller.getPixelMatrixId() != Forvane::Controller::noId)
            addControllerUniverse(databaseId, controllerId, 0);
        if (controller.getKind() == 5 && controller.hasSecondaryOutput())
            addControllerUniverse(databaseId, controllerId, 1);
    }
}

} // namespace ProjectRepair
