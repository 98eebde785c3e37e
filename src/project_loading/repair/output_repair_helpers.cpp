#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"

namespace ProjectRepair {

void repairPixtureContainers(RepairContext &)
{
}

} // namespace ProjectRepair
