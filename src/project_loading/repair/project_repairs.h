#pragma once

#include "project_loading/project_file_loader.h"
#include "talvik_core/core/prompt.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

class LegacyStreamedData;

namespace ProjectRepair {

struct RepairContext;

using RepairStepFunction = void (*)(RepairContext &);

// One place in the repair sequence: the newest format version the step runs
// for (kEveryLoad for every file) and the step.
struct RepairStep
{
    uint32_t guard;
    RepairStepFunction run;
};

// The repair sequence in the order it runs.
std::span<const RepairStep> repairSequence();

// Brings a freshly loaded imported database into its current form: the
// set-up of the shared values, then every step whose guard the format version
// passes, in order. Runs inside the loader's open edit transaction on the
// database; failures leave as exceptions and no later step runs.
void fixupProject(uint32_t databaseId, uint16_t fileVersion, LegacyStreamedData *legacy, const QString &workingFolder);

// The same on a context the caller made, so that tests can look at the
// values the steps hand on.
void runRepairSequence(RepairContext &context);

} // namespace ProjectRepair

// The default objects and the repair sequence, as the loader runs them once
// installed (ForvaneProjectRepairs::install).
class ImportedProjectRepairs : public ForvaneProjectRepairs
{
public:
    void createDefaultObjects(uint32_t databaseId) override;
    void fixupProject(uint32_t databaseId, uint16_t fileVersion, LegacyStreamedData *legacy,
                      const QString &workingFolder, ProgressHandler *progress) override;
    void showMessagesAfterCommit() override;

private:
    // What the last repair run has to tell the user after the commit.
    std::vector<Talvik::PromptMessage> m_messagesAfterCommit;
};
