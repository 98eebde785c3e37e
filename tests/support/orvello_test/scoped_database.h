#pragma once

// A database registered for the length of a scope, with the format and array
// table a test brings; optionally the default database meanwhile, the one
// before coming back afterwards.

#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/database.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/object_base.h"

#include <memory>
#include <vector>

namespace OrvelloTest {

// Commits a copy of the record to the database (0: the current default)
// under the id, or under a new id when none is given; gives the id used.
inline quint32 commitRecord(quint32 arrayId, const Archive::ObjectBase &record, quint32 objectId = Archive::noObjectId,
                            quint32 databaseId = 0)
{
    Archive::EditTransaction transaction(databaseId);
    Archive::addObject(arrayId, objectId, Archive::ObjectPtr(record.clone()), databaseId);
    transaction.commit();
    return objectId;
}

// The format of a test database of imported-project arrays: files named
// after it, stamped with the version given.
inline Archive::DatabaseFormat projectDatabaseFormat(const QString &name, quint16 version)
{
    Archive::DatabaseFormat format;
    format.name = name;
    format.binaryExtension = "vesk";
    format.textExtension = "veskt";
    format.headerFileName = "." + name;
    format.formatVersion = version;
    return format;
}

class ScopedDatabase
{
public:
    enum class Default { Leave, Become };

    ScopedDatabase(const Archive::DatabaseFormat &format, const Archive::ArraySchema *schema,
                   uint32_t id = Archive::kChooseDatabaseId, Default makeDefault = Default::Leave)
        : m_id(Archive::createDatabase(format, schema, id)), m_database(Archive::getDatabase(m_id))
    {
        if (makeDefault == Default::Become) {
            m_previousDefault = Archive::getCurrentDatabaseId();
            Archive::setCurrentDatabaseId(qint32(m_id));
        }
    }
    ScopedDatabase(const Archive::DatabaseFormat &format, const std::vector<Archive::ArraySchema> &schema,
                   uint32_t id = Archive::kChooseDatabaseId)
        : ScopedDatabase(format, schema.data(), id)
    {
    }
    ~ScopedDatabase()
    {
        m_database.reset();
        if (Archive::hasDatabase(m_id))
            Archive::destroyDatabase(m_id);
        if (m_previousDefault >= 0 && Archive::hasDatabase(uint32_t(m_previousDefault)))
            Archive::setCurrentDatabaseId(m_previousDefault);
    }
    ScopedDatabase(const ScopedDatabase &) = delete;
    ScopedDatabase &operator=(const ScopedDatabase &) = delete;

    uint32_t id() const { return m_id; }
    // Commits a copy of the record to this database; gives the id used.
    quint32 commit(quint32 arrayId, const Archive::ObjectBase &record, quint32 objectId = Archive::noObjectId) const
    {
        return commitRecord(arrayId, record, objectId, m_id);
    }
    Archive::Database &operator*() const { return *m_database; }
    Archive::Database *operator->() const { return m_database.get(); }

private:
    uint32_t m_id;
    std::shared_ptr<Archive::Database> m_database;
    qint32 m_previousDefault = -1;
};

} // namespace OrvelloTest
