#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"

namespace ProjectRepair {

void repairAstronomicalEndDates(RepairContext &)
{
}

void removeIoModuleViewState(RepairContext &)
{
}

void repairControllerReference(RepairContext &)
{
}

void scalePlanSize(RepairContext &)
{
}

void repairMinimumSetting(RepairContext &)
{
}

void setPropertiesFlagBit7(RepairContext &)
{
}

void addProjectIdentifier(RepairContext &)
{
}

} // namespace ProjectRepair
