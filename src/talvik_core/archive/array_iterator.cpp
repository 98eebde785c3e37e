// Walking the slots of an array: the committed objects under the object
// lock, or the calling thread's view, in which its pending entries take the
// place of the committed slots and objects added beyond the last slot are
// found too.

#include "talvik_core/archive/array_iterator.h"

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/database.h"

#include <algorithm>
#include <iterator>

namespace Archive {

ObjectPtr Array::getObject(uint32_t id) const
{
    DatabaseLockGuard object(m_database->objectLock());
    if (id == noObjectId)
        return {};
    return slot(id);
}

ObjectPtr Array::nextObject(uint32_t id) const
{
    DatabaseLockGuard object(m_database->objectLock());
    return nextObjectUnlocked(id);
}

ObjectPtr Array::nextObjectUnlocked(uint32_t id) const
{
    if (id != noObjectId && id >= m_slots.size())
        throwError(Error::FindError, id);
    for (std::size_t n = id == noObjectId ? 0 : std::size_t(id) + 1; n < m_slots.size(); ++n) {
        if (m_slots[n].isObject())
            return m_slots[n];
    }
    return {};
}

ObjectPtr Array::previousObject(uint32_t id) const
{
    DatabaseLockGuard object(m_database->objectLock());
    return previousObjectUnlocked(id);
}

ObjectPtr Array::previousObjectUnlocked(uint32_t id) const
{
    if (id != noObjectId && id >= m_slots.size())
        throwError(Error::FindError, id);
    for (std::size_t n = id == noObjectId ? m_slots.size() : id; n > 0; --n) {
        if (m_slots[n - 1].isObject())
            return m_slots[n - 1];
    }
    return {};
}

// The calling thread's pending records, unless it is delivering this
// database's changes: a listener sees committed objects only. Reading the
// slots beside them needs only the object lock, which a commit holds while
// it applies, so a walk never sees half a commit and never waits for a lock
// that a committing thread holds while it waits for the delivery to end.
const EditMap *Array::viewRecords() const
{
    if (m_database->isTransponderThread())
        return nullptr;
    return m_database->pendingRecords();
}

ObjectPtr Array::findCurrentObject(uint32_t id) const
{
    if (id == noObjectId)
        return {};
    if (const EditMap *records = viewRecords()) {
        auto record = records->find(EditKey{m_id, id});
        if (record != records->end()) {
            ObjectPtr entry = pendingEntry(record->second);
            return entry.isRemovedMarker() ? ObjectPtr() : entry;
        }
    }
    DatabaseLockGuard object(m_database->objectLock());
    return slot(id);
}

// The thread's pending entries of this array and the committed slots take
// turns: an entry decides for its id (a real object is returned, the
// removed marker skipped), a slot without an entry counts as it is. The walk
// goes on past the last slot while entries remain, so that objects added in
// the transaction are found.
ObjectPtr Array::nextCurrentObject(uint32_t id) const
{
    const EditMap *records = viewRecords();
    if (!records)
        return nextObject(id);
    const auto first = firstObjectRecord(*records, m_id);
    const auto last = endOfObjectRecords(*records, m_id);
    if (first == last)
        return nextObject(id);

    DatabaseLockGuard object(m_database->objectLock());
    const uint64_t slotCount = m_slots.size();
    if (id != noObjectId && id >= slotCount && records->lower_bound(EditKey{m_id, id}) == last)
        throwError(Error::FindError, id);

    uint64_t n = id == noObjectId ? 0 : uint64_t(id) + 1;
    auto pending = n >= noObjectId ? last : records->lower_bound(EditKey{m_id, uint32_t(n)});
    for (;;) {
        const uint64_t limit = pending == last ? slotCount : std::min<uint64_t>(slotCount, pending->first.objectId);
        for (; n < limit; ++n) {
            if (m_slots[n].isObject())
                return m_slots[n];
        }
        if (pending == last)
            return {};
        ObjectPtr entry = pendingEntry(pending->second);
        if (entry.isObject())
            return entry;
        n = uint64_t(pending->first.objectId) + 1;
        ++pending;
    }
}

ObjectPtr Array::previousCurrentObject(uint32_t id) const
{
    const EditMap *records = viewRecords();
    if (!records)
        return previousObject(id);
    const auto first = firstObjectRecord(*records, m_id);
    const auto last = endOfObjectRecords(*records, m_id);
    if (first == last)
        return previousObject(id);

    DatabaseLockGuard object(m_database->objectLock());
    const uint64_t slotCount = m_slots.size();
    if (id != noObjectId && id >= slotCount && records->lower_bound(EditKey{m_id, id}) == last)
        throwError(Error::FindError, id);

    // n is one above the next id to look at; entries below n are visited
    // from the highest down.
    uint64_t n =
        id == noObjectId ? std::max<uint64_t>(slotCount, uint64_t(std::prev(last)->first.objectId) + 1) : uint64_t(id);
    auto pending = id == noObjectId ? last : records->lower_bound(EditKey{m_id, id});
    for (;;) {
        const bool entriesLeft = pending != first;
        const uint64_t floor = entriesLeft ? uint64_t(std::prev(pending)->first.objectId) + 1 : 0;
        for (; n > floor; --n) {
            if (n - 1 < slotCount && m_slots[n - 1].isObject())
                return m_slots[n - 1];
        }
        if (!entriesLeft)
            return {};
        --pending;
        ObjectPtr entry = pendingEntry(pending->second);
        if (entry.isObject())
            return entry;
        n = pending->first.objectId;
    }
}

ObjectPtr Array::editObject(uint32_t id)
{
    return m_database->editObject(m_id, id);
}

ObjectPtr Database::getObject(uint32_t arrayId, uint32_t objectId) const
{
    return array(arrayId).getObject(objectId);
}

ArrayHandle::ArrayHandle(std::shared_ptr<Database> database, uint32_t arrayId, bool currentView)
    : m_database(std::move(database)), m_currentView(currentView)
{
    m_array = &m_database->array(arrayId);
}

uint32_t ArrayHandle::arrayId() const
{
    return m_array ? m_array->id() : noObjectId;
}

uint32_t ArrayHandle::currentId() const
{
    return m_current.isObject() ? m_current->getObjectId() : noObjectId;
}

bool ArrayHandle::next()
{
    const uint32_t from = currentId();
    m_current = m_currentView ? m_array->nextCurrentObject(from) : m_array->nextObject(from);
    return m_current.isObject();
}

bool ArrayHandle::previous()
{
    const uint32_t from = currentId();
    m_current = m_currentView ? m_array->previousCurrentObject(from) : m_array->previousObject(from);
    return m_current.isObject();
}

bool ArrayHandle::seek(uint32_t objectId)
{
    m_current = find(objectId);
    return m_current.isObject();
}

ObjectPtr ArrayHandle::find(uint32_t objectId) const
{
    ObjectPtr found = m_currentView ? m_array->findCurrentObject(objectId) : m_array->getObject(objectId);
    return found.isObject() ? found : ObjectPtr();
}

ObjectPtr ArrayHandle::editObject(uint32_t objectId) const
{
    return m_array->editObject(objectId);
}

} // namespace Archive
