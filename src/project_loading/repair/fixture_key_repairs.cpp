#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"

namespace ProjectRepair {

void repairClassMemberKeys(RepairContext &)
{
}

} // namespace ProjectRepair
