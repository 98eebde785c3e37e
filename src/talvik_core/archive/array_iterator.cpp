// Walking the slots of an array: the committed objects under the object
// lock, or the calling thread's view, in which its pending entries take the
// place of the committed slots and objects added beyond the last slot are
// found too.

#include "talvik_core/archive/array_iterator.h"

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/database.h"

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

ObjectPtr Array::findCurrentObject(uint32_t id) const
{
    if (id == noObjectId)
        return {};
    if (const EditArray* view = m_database->pendingView(m_id)) {
        auto entry = view->find(id);
        if (entry != view->end())
            return entry->second.isRemovedMarker() ? ObjectPtr() : entry->second;
    }
    DatabaseLockGuard edit(m_database->editLock());
    return slot(id);
}

ObjectPtr Array::nextCurrentObject(uint32_t id) const
{
    const EditArray* view = m_database->pendingView(m_id);
    if (!view)
        return nextObject(id);

    DatabaseLockGuard edit(m_database->editLock());
    const std::size_t slotCount = m_slots.size();
    if (id != noObjectId && id >= slotCount && view->lower_bound(id) == view->end())
        throwError(Error::FindError, id);

    uint64_t n = id == noObjectId ? 0 : uint64_t(id) + 1;
    auto pending = view->lower_bound(uint32_t(std::min<uint64_t>(n, noObjectId)));
    for (;;) {
        const uint64_t limit = pending == view->end() ? slotCount : std::min<uint64_t>(slotCount, pending->first);
        for (; n < limit; ++n) {
            if (m_slots[n].isObject())
                return m_slots[n];
        }
        if (pending == view->end())
            return {};
        if (pending->second.isObject())
            return pending->second;
        n = uint64_t(pending->first) + 1;
        ++pending;
    }
}

ObjectPtr Array::previousCurrentObject(uint32_t id) const
{
    const EditArray* view = m_database->pendingView(m_id);
    if (!view)
        return previousObject(id);

    DatabaseLockGuard edit(m_database->editLock());
    const std::size_t slotCount = m_slots.size();
    if (id != noObjectId && id >= slotCount && view->lower_bound(id) == view->end())
        throwError(Error::FindError, id);

    // Walk downwards from just below id: the highest pending entry below it
    // and the committed slots between take turns.
    uint64_t n = id == noObjectId ? std::max<uint64_t>(slotCount, view->empty() ? 0 : uint64_t(view->rbegin()->first) + 1)
                                  : uint64_t(id);
    auto pending = std::make_reverse_iterator(view->lower_bound(uint32_t(std::min<uint64_t>(n, noObjectId))));
    for (;;) {
        const uint64_t floor = pending == view->rend() ? 0 : uint64_t(pending->first) + 1;
        for (; n > floor; --n) {
            if (n - 1 < slotCount && m_slots[n - 1].isObject())
                return m_slots[n - 1];
        }
        if (pending == view->rend())
            return {};
        if (pending->second.isObject())
            return pending->second;
        n = pending->first;
        ++pending;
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
    : m_database(std::move(database))
    , m_currentView(currentView)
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
