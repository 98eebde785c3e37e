#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"

namespace ProjectRepair {

void numberPageActions(RepairContext &)
{
}

void fillCompositionActions(RepairContext &)
{
}

void repairTriggers(RepairContext &)
{
}

void repairTriggerActions(RepairContext &)
{
}

} // namespace ProjectRepair
