#pragma once

#include "talvik_core/archive/database_format.h"

#include <cstdint>
#include <memory>

namespace Archive {

class Database;

// The process-wide registry of open databases. Database id 0 stands for the
// current default database, which is the first one created unless another
// is chosen.
//
// Worker threads look databases up while the GUI thread creates and
// destroys them: the registry is guarded by a shared mutex and hands out
// shared ownership, so a database that is destroyed while another thread
// still works on it stays in memory (torn down, answering code 3) until
// that thread lets go of it.

// Code 3 when the id is not registered.
std::shared_ptr<Database> getDatabase(uint32_t databaseId);
// -1 when there is no default database.
int32_t getCurrentDatabaseId();
// -1 clears the default; any other id must be registered (code 3).
void setCurrentDatabaseId(int32_t databaseId);
// Creates and sets up a database under the id, or under the lowest free id
// from 1 for kChooseDatabaseId. Code 2 when the id is taken.
inline constexpr uint32_t kChooseDatabaseId = 0xFFFFFFFFu;
uint32_t createDatabase(const DatabaseFormat &format, const ArraySchema *schema,
                        uint32_t databaseId = kChooseDatabaseId);
// Unregisters and tears the database down; code 3 when absent.
void destroyDatabase(uint32_t databaseId);
bool hasDatabase(uint32_t databaseId);

} // namespace Archive
