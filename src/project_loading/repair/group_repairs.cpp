#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"

namespace ProjectRepair {

void removeRetiredGroup4(RepairContext &)
{
}

void collectClassMembers(RepairContext &)
{
}

void fixupGroup(RepairContext &)
{
}

void removeGroup3FromAllGroupsEarly(RepairContext &)
{
}

void makePerModelGroups(RepairContext &)
{
}

void removeGroup3FromAllGroupsLate(RepairContext &)
{
}

} // namespace ProjectRepair
