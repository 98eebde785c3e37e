#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"

namespace ProjectRepair {

void addDaliUniverses(RepairContext &)
{
}

void convertElementPatches(RepairContext &)
{
}

void validateUniversePatches(RepairContext &)
{
}

} // namespace ProjectRepair
