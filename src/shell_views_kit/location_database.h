#pragma once

#include "talvik_core/archive/database_registry.h"

#include <cstdint>

// Whether a location's database is the current one: views are called while
// none is open (before the first location, after a close) and then leave
// their records alone.
inline bool locationDatabaseOpen()
{
    const int32_t id = Archive::getCurrentDatabaseId();
    return id >= 0 && Archive::hasDatabase(uint32_t(id));
}
