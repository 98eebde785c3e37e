#pragma once

// Runs repair steps as the sequence would at a format version: in one
// transaction and one context, each only when its place in the sequence lets
// the version through, so that a case table at a guard and one past it tests
// the sequence's guard together with the step.

#include "repair_test_support.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace RepairTest {

// The steps that ran, in the order given (the order of the sequence).
inline std::vector<ProjectRepair::RepairStepFunction>
runGuardedSteps(RepairDatabase &database, uint16_t version,
                std::initializer_list<ProjectRepair::RepairStepFunction> steps)
{
    std::vector<ProjectRepair::RepairStepFunction> ran;
    database.run(version, [&](ProjectRepair::RepairContext &context) {
        for (ProjectRepair::RepairStepFunction step : steps) {
            bool found = false;
            for (const ProjectRepair::RepairStep &entry : ProjectRepair::repairSequence()) {
                if (entry.run != step)
                    continue;
                found = true;
                if (context.upTo(entry.guard)) {
                    step(context);
                    ran.push_back(step);
                }
            }
            EXPECT_TRUE(found) << "a step that the sequence does not hold";
        }
    });
    return ran;
}

inline bool runGuardedStep(RepairDatabase &database, uint16_t version, ProjectRepair::RepairStepFunction step)
{
    return !runGuardedSteps(database, version, {step}).empty();
}

} // namespace RepairTest
