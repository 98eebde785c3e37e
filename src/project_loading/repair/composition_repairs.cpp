#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"

namespace ProjectRepair {

void makeControllerCompositions(RepairContext &)
{
}

void makeLegacyAdjustments(RepairContext &)
{
}

void refreshAdjustments(RepairContext &)
{
}

} // namespace ProjectRepair
