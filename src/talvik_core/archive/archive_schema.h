#pragma once

#include "talvik_core/archive/database_format.h"

namespace Archive {

// The name under which the two schema tables know a schema entry.
using ArrayDefinition = ArraySchema;

// The fixed array tables of the system's two kinds of database, handed to
// createDatabase. The entries are plain data (id, flags, name, capacity), so
// the archive needs nothing of the record classes that live in them. Each
// table ends with its kSchemaEnd entry; both are built once and never change.

// The database of an imported sibling project: 58 arrays; "cuelist" is never
// stored.
const ArrayDefinition *forvaneArrayDefinitions();
// The location's own database: 12 arrays; "usage_tracker" is never stored.
const ArrayDefinition *locationArrayDefinitions();

// The location database's folder inside the location's working folder, and
// its header file.
inline constexpr char kLocationDatabaseName[] = "archive.dreb";
inline constexpr char kLocationHeaderFileName[] = ".kiv_project";
// What the location database's last save left (see DatabaseFormat); never
// packed into the location file nor unpacked from one.
inline constexpr char kLocationManifestFileName[] = ".kiv_saved";

} // namespace Archive
