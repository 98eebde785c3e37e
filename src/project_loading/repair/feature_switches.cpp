#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"

namespace ProjectRepair {

void scanTimelinesForContentTargets(RepairContext &)
{
}

void scanCompositionsForContentTargets(RepairContext &)
{
}

void setFeatureSwitches(RepairContext &)
{
}

} // namespace ProjectRepair
