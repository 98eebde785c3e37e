#pragma once

// One step of the repair sequence run as the sequence runs it: only when the
// file's format version passes the guard the step has in the table.

#include "repair_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace RepairTest {

inline uint32_t guardOf(ProjectRepair::RepairStepFunction step)
{
    for (const ProjectRepair::RepairStep &entry : ProjectRepair::repairSequence()) {
        if (entry.run == step)
            return entry.guard;
    }
    ADD_FAILURE() << "the step is not in the repair sequence";
    return 0;
}

// `prepare` fills in the values earlier steps would have handed on.
inline void runGuarded(RepairDatabase &database, uint16_t version, ProjectRepair::RepairStepFunction step,
                       const std::function<void(ProjectRepair::RepairContext &)> &prepare = {})
{
    const uint32_t guard = guardOf(step);
    database.run(version, [&](ProjectRepair::RepairContext &context) {
        if (prepare)
            prepare(context);
        if (context.upTo(guard))
            step(context);
    });
}

} // namespace RepairTest
