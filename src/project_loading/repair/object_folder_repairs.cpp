#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"

namespace ProjectRepair {

void fixupObjectFolders(RepairContext &)
{
}

void removeMissingFolderItems(RepairContext &)
{
}

} // namespace ProjectRepair
