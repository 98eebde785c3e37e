/*
 * Keeps the life cycle and shared settings of a database: setUp builds the arrays from a schema,
 * array and findArray hand them out by id, and tearDown or clear empties them. Arrays lie in a
 * table indexed by id, while a separate list keeps their schema order. A change sets the modified
 * flag and asks by signal for an autosave, since the timers belong to the database's own thread.
 * Emptying first settles an autosave in flight and then holds all four locks.
 */
#include "talvik_core/archive/database.h"

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/database_disk.h"

#include <algorithm>

namespace Archive {

Database::Database(QObject *parent) : QObject(parent)
{
}

Database::~Database()
{
    // The files of an autosave still being completed are its own; what it
    // came to goes with the database.
    if (m_autoSaveThread.joinable())
        m_autoSaveThread.join();
    // Values of other threads are freed when those threads end; only the
    // calling thread's can be dropped here.
    m_editContexts.drop();
    m_undoRecordings.drop();
}

void Database::setUp(const DatabaseFormat &format, const ArraySchema *schema, uint32_t id)
{
    for (const ArraySchema *entry = schema; entry && entry->arrayId != kSchemaEnd; ++entry) {
        auto array = std::make_unique<Array>(entry->arrayId, entry->capacity);
        array->setName(entry->name);
        array->setStorageFlags(entry->storageFlags);
        array->setDatabase(this);
        // The table may have gaps: ids 2 and 5 alone give six places, four of them null, so its
        // users test for null.
        if (m_arrays.size() <= entry->arrayId)
            m_arrays.resize(std::size_t(entry->arrayId) + 1);
        m_arrays[entry->arrayId] = std::move(array);
        // An id that comes twice replaces the earlier array and moves to the later place, so the
        // list names each id once.
        m_arrayList.erase(std::remove(m_arrayList.begin(), m_arrayList.end(), entry->arrayId), m_arrayList.end());
        m_arrayList.push_back(entry->arrayId);
    }

    m_id = id;
    m_name = format.name;
    m_singleFile = format.singleFile;
    m_binary = format.binary;
    m_binaryExtension = format.binaryExtension;
    m_textExtension = format.textExtension;
    m_headerFileName = format.headerFileName;
    m_manifestFileName = format.manifestFileName;
    m_formatVersion = format.formatVersion;
    m_autoSaveDelay = format.autoSaveDelay;
    m_autoSaveMaxDelay = format.autoSaveMaxDelay;
    // The maximum is at least four times the delay: 1000 with a maximum of 3000 gives 4000, while
    // 10000 stays. INT32_MAX as the delay leaves the format's maximum alone.
    if (format.autoSaveDelay != INT32_MAX)
        m_autoSaveMaxDelay = int32_t(std::max<int64_t>(format.autoSaveMaxDelay, int64_t(format.autoSaveDelay) * 4));
    // Commits on worker threads ask for an autosave there; the timers are
    // only ever touched on the database's own thread.
    connect(this, &Database::requestAutoSaveTimer, this, &Database::startAutoSaveTimer, Qt::UniqueConnection);

    // Set last and with release order, so a thread that sees the flag through isSetUp also sees
    // the arrays and settings written above.
    m_setUp.store(true, std::memory_order_release);
}

Database::AllLocks::AllLocks(const Database &database) : m_database(database)
{
    m_database.m_editLock.lock();
    m_database.m_stateLock.lock();
    m_database.m_transponderLock.lock();
    m_database.m_objectLock.lock();
}

Database::AllLocks::~AllLocks()
{
    m_database.m_objectLock.unlock();
    m_database.m_transponderLock.unlock();
    m_database.m_stateLock.unlock();
    m_database.m_editLock.unlock();
}

void Database::tearDown()
{
    finishAutoSave();
    AllLocks locks(*this);
    // Changed only with all locks held, so work that checks the flag under one of them cannot have
    // the database torn down before it lets go.
    m_setUp.store(false, std::memory_order_release);
    for (auto &array : m_arrays) {
        if (array)
            array->clear();
    }
}

// Null when the database is not set up, the id is past the table or its place is a gap; array()
// throws in these cases.
Array *Database::findArray(uint32_t arrayId) const
{
    if (!isSetUp() || arrayId >= m_arrays.size())
        return nullptr;
    return m_arrays[arrayId].get();
}

Array &Database::array(uint32_t arrayId) const
{
    if (!isSetUp())
        throw archive_exception(Error::DatabaseNotPresent, noObjectId, noObjectId, m_id);
    // Not findArray: a tear-down between the two checks would make a present
    // array look unknown. The arrays outlive a tear-down, emptied.
    Array *found = arrayId < m_arrays.size() ? m_arrays[arrayId].get() : nullptr;
    if (!found)
        throw archive_exception(Error::ArrayNotPresent, noObjectId, arrayId, m_id);
    return *found;
}

QUuid Database::uuid() const
{
    // A UUID is too wide to be read in one step; without the lock a reader could see half of
    // another thread's write.
    DatabaseLockGuard state(m_stateLock);
    return m_uuid;
}

QUuid Database::saveUuid() const
{
    DatabaseLockGuard state(m_stateLock);
    return m_saveUuid;
}

void Database::setSaveUuid(const QUuid &uuid)
{
    // Unlike setUuid, this neither marks the database modified nor asks for an autosave.
    DatabaseLockGuard state(m_stateLock);
    m_saveUuid = uuid;
}

void Database::setUuid(const QUuid &uuid)
{
    {
        DatabaseLockGuard state(m_stateLock);
        m_uuid = uuid;
        m_modified = true;
    }
    // Emitted after the lock is released, because on the database's own thread the connected slot
    // runs directly inside this call.
    emit requestAutoSaveTimer();
}

void Database::setModified()
{
    m_modified = true;
    emit requestAutoSaveTimer();
}

void Database::clearModified()
{
    m_modified = false;
}

bool Database::isModified() const
{
    // An autosave whose files are still being completed has not saved yet.
    return m_modified || m_autoSaveUnsettled.load();
}

void Database::setEditListener(EditListener *listener)
{
    DatabaseLockGuard state(m_stateLock);
    m_editListener = listener;
}

void Database::setHooks(const DatabaseHooks &hooks)
{
    DatabaseLockGuard state(m_stateLock);
    m_hooks = hooks;
}

void Database::clear()
{
    finishAutoSave();
    AllLocks locks(*this);
    m_path.clear();
    m_uuid = QUuid();
    for (uint32_t arrayId : m_arrayList)
        array(arrayId).clear();
    m_modified = false;
}

void Database::throwError(int code, uint32_t arrayId, uint32_t objectId) const
{
    throw archive_exception(code, objectId, arrayId, m_id);
}

std::vector<uint64_t> Database::getArrayChecksums()
{
    // Not a pure read: checksum() may recompute and store the array's cached value, so the edit
    // lock is needed.
    DatabaseLockGuard edit(m_editLock);
    std::vector<uint64_t> checksums;
    checksums.reserve(m_arrayList.size());
    // Array 3 with checksum 0x12345678 gives 0x1234567800000003.
    for (uint32_t arrayId : m_arrayList)
        checksums.push_back((uint64_t(array(arrayId).checksum()) << 32) | arrayId);
    return checksums;
}

} // namespace Archive
