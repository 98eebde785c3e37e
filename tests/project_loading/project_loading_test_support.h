#pragma once

// Setup the project loading tests share: the stored types registered before
// any test reads a file, and the databases registered at a moment, to check
// that a failed load leaves none behind.

#include "record_kit/stored_types.h"
#include "talvik_core/archive/database_registry.h"

#include <cstdint>
#include <set>

namespace ProjectLoadingTest {

inline const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

inline std::set<uint32_t> registeredDatabases()
{
    std::set<uint32_t> ids;
    for (uint32_t id = 1; id < 4096; ++id) {
        if (Archive::hasDatabase(id))
            ids.insert(id);
    }
    return ids;
}

} // namespace ProjectLoadingTest
