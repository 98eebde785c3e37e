/*
 * Resolves a database id to a database and hands the work to it. The id is looked up afresh on
 * every call, so with id 0 two calls in a row can reach different databases if the default changes
 * between them. Most functions let the lookup's exception through to the caller; findArray and the
 * four array queries built on queryArray turn it into an empty answer instead.
 */
#include "talvik_core/archive/archive_api.h"

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/database.h"

namespace Archive {

namespace {

// Runs a query that must not raise; an absent database or array gives the
// fallback.
template<class Result, class Query>
Result queryArray(uint32_t arrayId, uint32_t databaseId, Result fallback, Query query)
{
    // Holding the shared pointer here keeps the database alive until the query has returned.
    std::shared_ptr<Database> database;
    // The try block covers the lookup alone, so an exception raised by the query itself would
    // still reach the caller.
    try {
        database = getDatabase(databaseId);
    } catch (const archive_exception &) {
        return fallback;
    }
    const Array *array = database->findArray(arrayId);
    if (!array)
        return fallback;
    // The lock is held while the query runs, and the result is returned by value, so it is
    // complete before the lock is released.
    DatabaseLockGuard object(database->objectLock());
    return query(*array);
}

} // namespace

void clearDatabase(uint32_t databaseId)
{
    getDatabase(databaseId)->clear();
}

bool isDatabaseModified(uint32_t databaseId)
{
    return getDatabase(databaseId)->isModified();
}

QUuid getDatabaseUuid(uint32_t databaseId)
{
    return getDatabase(databaseId)->uuid();
}

QUuid getSaveUuid(uint32_t databaseId)
{
    return getDatabase(databaseId)->saveUuid();
}

void setDatabaseUuid(const QUuid &uuid, uint32_t databaseId)
{
    getDatabase(databaseId)->setUuid(uuid);
}

ObjectPtr getObject(uint32_t arrayId, uint32_t objectId, uint32_t databaseId)
{
    return getDatabase(databaseId)->getObject(arrayId, objectId);
}

ObjectPtr getObject(const ObjectTag &tag)
{
    return getObject(tag.arrayId, tag.objectId, tag.databaseId);
}

ObjectPtr getCurrentObject(uint32_t arrayId, uint32_t objectId, uint32_t databaseId)
{
    return getDatabase(databaseId)->getCurrentObject(arrayId, objectId);
}

ObjectPtr getCurrentObject(const ObjectTag &tag)
{
    return getCurrentObject(tag.arrayId, tag.objectId, tag.databaseId);
}

ArrayHandle getArray(uint32_t arrayId, uint32_t databaseId)
{
    // The last argument picks the view: false walks the committed objects, true the calling
    // thread's own.
    return ArrayHandle(getDatabase(databaseId), arrayId, false);
}

ArrayHandle getCurrentArray(uint32_t arrayId, uint32_t databaseId)
{
    return ArrayHandle(getDatabase(databaseId), arrayId, true);
}

Array *findArray(uint32_t arrayId, uint32_t databaseId)
{
    try {
        // The returned pointer does not keep the database alive. A caller using it must be sure
        // that something else does.
        return getDatabase(databaseId)->findArray(arrayId);
    } catch (const archive_exception &) {
        return nullptr;
    }
}

QString getArrayName(uint32_t arrayId, uint32_t databaseId)
{
    return queryArray(arrayId, databaseId, QString(), [](const Array &array) { return array.name(); });
}

uint64_t getArrayCapacity(uint32_t arrayId, uint32_t databaseId)
{
    // The fallback's type sets the result type of queryArray. A plain 0 would make it int and cut
    // a large capacity short.
    return queryArray(arrayId, databaseId, uint64_t(0), [](const Array &array) { return array.capacity(); });
}

uint32_t getArraySlotCount(uint32_t arrayId, uint32_t databaseId)
{
    return queryArray(arrayId, databaseId, 0u, [](const Array &array) { return array.slotCount(); });
}

uint32_t getArrayObjectCount(uint32_t arrayId, uint32_t databaseId)
{
    return queryArray(arrayId, databaseId, 0u, [](const Array &array) { return array.liveCount(); });
}

ObjectPtr editObject(uint32_t arrayId, uint32_t objectId, uint32_t databaseId)
{
    return getDatabase(databaseId)->editObject(arrayId, objectId);
}

ObjectPtr editObject(const ObjectTag &tag)
{
    return editObject(tag.arrayId, tag.objectId, tag.databaseId);
}

ArrayHandle editArray(uint32_t arrayId, uint32_t databaseId)
{
    std::shared_ptr<Database> database = getDatabase(databaseId);
    // Checked before the lock is taken, so the delivering thread is turned away without waiting
    // for it. The exception carries the database's own id, since databaseId may be just the 0 that
    // stands for the default.
    if (database->isTransponderThread())
        throw archive_exception(Error::EditTransactionCallingTransponders, noObjectId, arrayId, database->id());
    DatabaseLockGuard object(database->objectLock());
    // The guard lasts until the handle is built and ends with this function, so it does not cover
    // the caller's walk. Moving the pointer hands this function's share of the database to the
    // handle.
    return ArrayHandle(std::move(database), arrayId, true);
}

ObjectPtr addObject(uint32_t arrayId, uint32_t &objectId, ObjectPtr object, uint32_t databaseId)
{
    return getDatabase(databaseId)->addObject(arrayId, objectId, std::move(object));
}

void removeObject(uint32_t arrayId, const ObjectPtr &object, uint32_t databaseId)
{
    getDatabase(databaseId)->removeObject(arrayId, object);
}

void guardArray(uint32_t arrayId, uint32_t databaseId)
{
    getDatabase(databaseId)->guardArray(arrayId);
}

void restoreObject(uint32_t arrayId, const ObjectPtr &object, uint32_t priorSequence, uint32_t databaseId)
{
    getDatabase(databaseId)->restoreObject(arrayId, object, priorSequence);
}

void replaceObject(uint32_t arrayId, uint32_t objectId, uint32_t expectedSequence, ObjectPtr object,
                   uint32_t databaseId)
{
    getDatabase(databaseId)->replaceObject(arrayId, objectId, expectedSequence, std::move(object));
}

bool isEditing(uint32_t databaseId)
{
    return getDatabase(databaseId)->isEditing();
}

bool isTransponderThread(uint32_t databaseId)
{
    return getDatabase(databaseId)->isTransponderThread();
}

EditUndoData getEditUndoData(uint32_t databaseId)
{
    return getDatabase(databaseId)->getEditUndoData();
}

void applyEditUndoData(const EditUndoData &undoData, uint32_t databaseId)
{
    getDatabase(databaseId)->applyEditUndoData(undoData);
}

void beginRecordingEdits(uint32_t databaseId)
{
    getDatabase(databaseId)->beginRecordingEdits();
}

EditUndoData endRecordingEdits(uint32_t databaseId)
{
    return getDatabase(databaseId)->endRecordingEdits();
}

// An object counts as added when its before image is empty and a committed record exists now. If
// the images hold 4 (empty), 5 (an object) and 7 (empty), and 7 has been removed again, the result
// is just 4. The undo data has to belong to the current default database, because the ids are
// looked up there.
std::vector<uint32_t> addedSinceUndoData(const EditUndoData &undoData, uint32_t arrayId)
{
    std::vector<uint32_t> added;
    auto images = undoData.find(arrayId);
    // Undo data that never touched the array ends here, before a database is needed.
    if (images == undoData.end())
        return added;
    for (const auto &[objectId, before] : images->second) {
        // A before image with an object means the record already existed, so it was changed or
        // removed rather than added.
        if (before.isObject())
            continue;
        // This reads the committed state, so an object added in a transaction still open does not
        // count yet.
        if (getObject(arrayId, objectId, 0).isObject())
            added.push_back(objectId);
    }
    return added;
}

} // namespace Archive
