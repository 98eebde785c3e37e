#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"

namespace ProjectRepair {

void buildModelsFromFixtureTypes(RepairContext &)
{
}

void completeElementDefinitions(RepairContext &)
{
}

void makeOldColourFunctions(RepairContext &)
{
}

} // namespace ProjectRepair
