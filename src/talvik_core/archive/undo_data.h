#pragma once

#include "talvik_core/archive/object_base.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Archive {

// Before images of records: array id, then object id, to the record as it
// was (a null handle: the object did not exist). Applying it inside a new
// transaction and committing brings those records back.
using EditUndoData = std::map<uint32_t, std::map<uint32_t, ObjectPtr>>;

} // namespace Archive
