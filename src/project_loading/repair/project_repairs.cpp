/*
 * Runs the repair steps on a loaded project in one fixed order, each only if its guard admits the
 * file's version. The free fixupProject and the method of ImportedProjectRepairs both build a
 * RepairContext and pass it to runRepairSequence; the steps share data through that context and
 * the archive. The method also keeps the messages gathered on the way, which
 * showMessagesAfterCommit hands to the prompter, so it is to be called after the repairs and once
 * the load is committed.
 */
#include "project_loading/repair/project_repairs.h"

#include "forvane/output/controller.h"
#include "project_loading/default_objects.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"
#include "record_kit/legacy_streamed_data.h"
#include "talvik_core/archive/typed_edit.h"

#include <array>
#include <utility>

namespace ProjectRepair {

namespace {

// The pixture containers of the controllers that drove pixtures through one
// (kinds 4 and 5), as the file stored them.
void collectPixtureContainers(RepairContext &context)
{
    for (auto controllers = Archive::openArray<Forvane::Controller>(context.databaseId); controllers.advance();) {
        const Forvane::Controller &controller = *controllers;
        if (controller.getKind() != 4 && controller.getKind() != 5)
            continue;
        const quint32 id = controller.getPixtureContainerId();
        // An id past the end of the set is ignored, as there is no bit for it.
        if (id < context.pixtureContainerIds.size())
            context.pixtureContainerIds.set(id);
    }
}

} // namespace

std::span<const RepairStep> repairSequence()
{
    // Static because the returned span only points at the array. The order of the entries is the
    // order of execution and does not follow the guards, so do not sort them: folder 3 is moved
    // before dead items are removed, and old patches are converted before the universes are
    // validated.
    static const std::array steps{
        RepairStep{kEveryLoad, &repairPassThroughBuses},
        RepairStep{540, &fixupObjectFolders},
        RepairStep{390, &removeMissingFolderItems},
        RepairStep{367, &repairAstronomicalEndDates},
        RepairStep{26, &removeRetiredGroup4},
        RepairStep{140, &removeIoModuleViewState},
        RepairStep{61, &buildModelsFromFixtureTypes},
        RepairStep{538, &completeElementDefinitions},
        RepairStep{kEveryLoad, &collectClassMembers},
        RepairStep{621, &fixupGroup},
        RepairStep{273, &removeForeignPixelMappings},
        RepairStep{392, &addDaliUniverses},
        RepairStep{361, &convertElementPatches},
        RepairStep{kEveryLoad, &validateUniversePatches},
        RepairStep{kEveryLoad, &rebuildPixelMatrixTables},
        RepairStep{kEveryLoad, &repairControllerReference},
        RepairStep{303, &scalePlanSize},
        RepairStep{kEveryLoad, &repairMinimumSetting},
        RepairStep{607, &setPropertiesFlagBit7},
        RepairStep{653, &addProjectIdentifier},
        RepairStep{35, &makeOldColourFunctions},
        RepairStep{37, &removeGroup3FromAllGroupsEarly},
        RepairStep{299, &makePerModelGroups},
        RepairStep{306, &removeGroup3FromAllGroupsLate},
        RepairStep{261, &repairStaticSceneEntries},
        RepairStep{501, &moveLegacySceneValues},
        RepairStep{kEveryLoad, &repairPixtureContainers},
        RepairStep{kEveryLoad, &repairViewStates},
        RepairStep{kEveryLoad, &repairPageSwitchers},
        RepairStep{58, &numberPageActions},
        RepairStep{83, &fillCompositionActions},
        RepairStep{kEveryLoad, &repairThemes},
        RepairStep{127, &repairFonts},
        RepairStep{149, &repairClassMemberKeys},
        RepairStep{kEveryLoad, &scanTimelinesForContentTargets},
        RepairStep{81, &makeControllerCompositions},
        RepairStep{171, &makeLegacyAdjustments},
        RepairStep{kEveryLoad, &refreshAdjustments},
        RepairStep{199, &scanCompositionsForContentTargets},
        RepairStep{532, &repairTriggers},
        RepairStep{kEveryLoad, &repairTriggerActions},
        RepairStep{kEveryLoad, &setFeatureSwitches},
        RepairStep{271, &addMissingUniverses},
    };
    return steps;
}

void runRepairSequence(RepairContext &context)
{
    // Done before any step runs, so the set shows the controllers as loaded. The bound matches the
    // guard of makePerModelGroups.
    if (context.upTo(299))
        collectPixtureContainers(context);
    for (const RepairStep &step : repairSequence()) {
        if (context.upTo(step.guard))
            step.run(context);
    }
}

void fixupProject(uint32_t databaseId, uint16_t fileVersion, LegacyStreamedData *legacy, const QString &workingFolder)
{
    // A caller without legacy data still gets a sequence that reads none.
    LegacyStreamedData empty;
    // The context is given a pointer to the empty object, which is declared first and so outlives
    // it. Messages the steps leave in this context are discarded with it.
    RepairContext context(databaseId, fileVersion, legacy ? legacy : &empty, workingFolder);
    runRepairSequence(context);
}

} // namespace ProjectRepair

void ImportedProjectRepairs::createDefaultObjects(uint32_t databaseId)
{
    ::createDefaultObjects(databaseId);
}

void ImportedProjectRepairs::fixupProject(uint32_t databaseId, uint16_t fileVersion, LegacyStreamedData *legacy,
                                          const QString &workingFolder, ProgressHandler *)
{
    // Messages of a run that failed, or of an earlier load, are not shown.
    m_messagesAfterCommit.clear();
    LegacyStreamedData empty;
    ProjectRepair::RepairContext context(databaseId, fileVersion, legacy ? legacy : &empty, workingFolder);
    ProjectRepair::runRepairSequence(context);
    // Reached only when the sequence has returned normally, so a run that throws leaves the list
    // empty.
    m_messagesAfterCommit = std::move(context.messagesAfterCommit);
}

void ImportedProjectRepairs::showMessagesAfterCommit()
{
    // The list is emptied before the first message is shown, so a further call does not show the
    // same messages again.
    const std::vector<Talvik::PromptMessage> messages = std::exchange(m_messagesAfterCommit, {});
    for (const Talvik::PromptMessage &message : messages)
        Talvik::prompter().message(message);
}
