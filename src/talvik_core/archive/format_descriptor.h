#pragma once

#include "talvik_core/archive/database_format.h"

#include <cstdint>

namespace Archive {

// The one version number of the record model: every database and stream
// writer of the system is created with it, and records compare a stream's
// version with their own thresholds to read older layouts.
inline constexpr uint16_t kDataVersion = 780;

// The location's database: folder form with binary streams, header file
// ".kiv_project". The location passes 5000 and 60000 ms.
DatabaseFormat makeLocationFormat(int32_t autoSaveDelay, int32_t autoSaveMaxDelay);

// The framework's project databases, the form in which imported projects are
// kept (header file ".tamsel_project"). The imported-project loader passes
// INT32_MAX for both delays: an imported project is never edited, so
// autosave stays off.
DatabaseFormat makeFrameworkFormat(int32_t autoSaveDelay, int32_t autoSaveMaxDelay);

} // namespace Archive
