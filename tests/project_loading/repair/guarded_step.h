#pragma once

// Runs one step of the repair sequence the way the sequence does: only when
// the file's format version passes the guard the sequence gives the step.

#include "repair_test_support.h"

#include <gtest/gtest.h>

namespace RepairTest {

inline uint32_t guardOf(ProjectRepair::RepairStepFunction step)
{
    for (const ProjectRepair::RepairStep &entry : ProjectRepair::repairSequence()) {
        if (entry.run == step)
            return entry.guard;
    }
    ADD_FAILURE() << "the step is not in the sequence";
    return 0;
}

// Runs the steps in the given order, each under its own guard, in one
// transaction at that version.
inline void runGuarded(RepairDatabase &database, uint16_t version,
                       std::initializer_list<ProjectRepair::RepairStepFunction> steps)
{
    std::vector<std::pair<uint32_t, ProjectRepair::RepairStepFunction>> guarded;
    for (ProjectRepair::RepairStepFunction step : steps)
        guarded.emplace_back(guardOf(step), step);
    database.run(version, [&guarded](ProjectRepair::RepairContext &context) {
        for (const auto &[guard, step] : guarded) {
            if (context.upTo(guard))
                step(context);
        }
    });
}

} // namespace RepairTest
