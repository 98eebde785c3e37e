/*
 * A single process-wide map ties ids to databases, next to the id of the current one, and one
 * shared mutex guards both. Lookups take it shared and changes take it exclusively. The mutex is
 * not recursive, so code that runs under it must not call back into these functions.
 */
#include "talvik_core/archive/database_registry.h"

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/database.h"

#include <map>
#include <mutex>
#include <shared_mutex>

namespace Archive {

namespace {

struct Registry
{
    std::shared_mutex mutex;
    std::map<uint32_t, std::shared_ptr<Database>> databases;
    int32_t currentId = -1;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

uint32_t resolve(const Registry &r, uint32_t databaseId)
{
    // With no current database, -1 turns into 0xFFFFFFFF; createDatabase reads that value as a
    // request to choose, so it is never a registered id and the lookup fails.
    return databaseId == 0 ? static_cast<uint32_t>(r.currentId) : databaseId;
}

[[noreturn]] void throwNotPresent(uint32_t databaseId)
{
    throw archive_exception(Error::DatabaseNotPresent, noObjectId, noObjectId, databaseId);
}

// The registered database the id names (0 the current one); callers hold the
// registry's lock.
auto findPresent(Registry &r, uint32_t databaseId)
{
    const uint32_t id = resolve(r, databaseId);
    auto found = r.databases.find(id);
    if (found == r.databases.end())
        throwNotPresent(id);
    return found;
}

} // namespace

std::shared_ptr<Database> getDatabase(uint32_t databaseId)
{
    Registry &r = registry();
    std::shared_lock lock(r.mutex);
    // The shared pointer is copied before the lock is released, so a concurrent destroyDatabase
    // cannot free the database in between.
    return findPresent(r, databaseId)->second;
}

int32_t getCurrentDatabaseId()
{
    Registry &r = registry();
    std::shared_lock lock(r.mutex);
    return r.currentId;
}

void setCurrentDatabaseId(int32_t databaseId)
{
    Registry &r = registry();
    std::unique_lock lock(r.mutex);
    if (databaseId != -1 && !r.databases.count(static_cast<uint32_t>(databaseId)))
        throwNotPresent(static_cast<uint32_t>(databaseId));
    r.currentId = databaseId;
}

uint32_t createDatabase(const DatabaseFormat &format, const ArraySchema *schema, uint32_t databaseId)
{
    Registry &r = registry();
    std::unique_lock lock(r.mutex);
    uint32_t id = databaseId;
    if (id == kChooseDatabaseId) {
        id = 1;
        // With 1, 2 and 4 taken, this settles on 3.
        while (r.databases.count(id))
            ++id;
    } else if (r.databases.count(id)) {
        throw archive_exception(Error::DatabaseAlreadyPresent, noObjectId, noObjectId, id);
    }

    auto database = std::make_shared<Database>();
    // Set up before it is registered, so an exception leaves the map and the current id unchanged.
    // The exclusive lock, held throughout, keeps the chosen id free.
    database->setUp(format, schema, id);
    r.databases.emplace(id, std::move(database));
    if (r.currentId == -1)
        r.currentId = static_cast<int32_t>(id);
    return id;
}

void destroyDatabase(uint32_t databaseId)
{
    std::shared_ptr<Database> database;
    {
        Registry &r = registry();
        std::unique_lock lock(r.mutex);
        auto found = findPresent(r, databaseId);
        // Copied because erasing the entry ends the life of its key.
        const uint32_t id = found->first;
        database = std::move(found->second);
        r.databases.erase(found);
        // No other database is promoted; the next one created becomes current.
        if (r.currentId == static_cast<int32_t>(id))
            r.currentId = -1;
    }
    // Outside the registry's lock: tearing down waits for whatever the
    // database is doing, and other lookups need not wait for that.
    database->tearDown();
}

bool hasDatabase(uint32_t databaseId)
{
    Registry &r = registry();
    std::shared_lock lock(r.mutex);
    if (r.databases.empty())
        return false;
    return r.databases.count(resolve(r, databaseId)) != 0;
}

} // namespace Archive
