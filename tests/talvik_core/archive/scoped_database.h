#pragma once

// A database registered for the length of a scope, for the archive tests that
// each bring their own format and schema.

#include "talvik_core/archive/database.h"
#include "talvik_core/archive/database_registry.h"

#include <memory>
#include <vector>

namespace ArchiveTest {

class ScopedDatabase
{
public:
    ScopedDatabase(const Archive::DatabaseFormat& format, const std::vector<Archive::ArraySchema>& schema,
                   uint32_t id = Archive::kChooseDatabaseId)
        : m_id(Archive::createDatabase(format, schema.data(), id)),
          m_database(Archive::getDatabase(m_id))
    {
    }
    ~ScopedDatabase()
    {
        m_database.reset();
        if (Archive::hasDatabase(m_id))
            Archive::destroyDatabase(m_id);
    }
    ScopedDatabase(const ScopedDatabase&) = delete;
    ScopedDatabase& operator=(const ScopedDatabase&) = delete;

    uint32_t id() const { return m_id; }
    Archive::Database& operator*() const { return *m_database; }
    Archive::Database* operator->() const { return m_database.get(); }

private:
    uint32_t m_id;
    std::shared_ptr<Archive::Database> m_database;
};

} // namespace ArchiveTest
