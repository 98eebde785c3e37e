#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"

namespace ProjectRepair {

void repairPageSwitchers(RepairContext &)
{
}

void repairThemes(RepairContext &)
{
}

void repairFonts(RepairContext &)
{
}

} // namespace ProjectRepair
