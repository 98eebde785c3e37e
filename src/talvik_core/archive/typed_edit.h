#pragma once

// Typed writes and current-view reads, beside the typed committed reads of
// archive_api.h and the read walks of array_iterator.h. The array comes from
// the record type (RecordArrayId); a handle holds a T, the removed marker
// (passed through so that a caller can tell a removed id from an empty one)
// or nothing. Archive errors (code 8 absent array, 14 no transaction, 15 on
// the delivering thread) pass to the caller.

#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_iterator.h"
#include "talvik_core/archive/object_base.h"

#include <memory>

namespace Archive {

// The calling thread's pending copy of a record, typed; everything written
// through it is part of the open transaction.
template<class T>
class EditObjectPtr
{
public:
    EditObjectPtr() = default;
    explicit EditObjectPtr(const ObjectPtr &handle) : m_sequence(handle.getSequence()), m_time(handle.getTime())
    {
        if (handle.isRemovedMarker())
            m_object = std::shared_ptr<T>(handle.sharedPointer(), reinterpret_cast<T *>(1));
        else if (T *typed = dynamic_cast<T *>(handle.object()))
            m_object = std::shared_ptr<T>(handle.sharedPointer(), typed);
    }

    quintptr pointerValue() const { return reinterpret_cast<quintptr>(m_object.get()); }
    bool isNull() const { return pointerValue() == 0 || pointerValue() == 2; }
    bool isRemovedMarker() const { return pointerValue() == 1; }
    bool isObject() const { return pointerValue() > 2; }
    explicit operator bool() const { return isObject(); }

    T *get() const { return isObject() ? m_object.get() : nullptr; }
    T *operator->() const { return get(); }
    T &operator*() const { return *get(); }

    quint32 getSequence() const { return m_sequence; }
    quint32 getTime() const { return m_time; }

private:
    std::shared_ptr<T> m_object;
    quint32 m_sequence = 0;
    quint32 m_time = 0;
};

// The T with that id as the calling thread's transaction sees it.
template<class T>
ConstObjectPtr<T> getCurrentConstObject(uint32_t objectId, uint32_t databaseId = 0)
{
    return ConstObjectPtr<T>(getCurrentObject(RecordArrayId<T>::value, objectId, databaseId));
}

// The writable copy of the T with that id (the same copy on every call in
// one transaction). An id without a T gives an empty handle; an id without
// any record registers nothing.
template<class T>
EditObjectPtr<T> editObject(uint32_t objectId, uint32_t databaseId = 0)
{
    return EditObjectPtr<T>(editObject(RecordArrayId<T>::value, objectId, databaseId));
}

// A read walk over the T of their array, committed or in the calling
// thread's view.
template<class T>
ArrayIterator<T> openArray(uint32_t databaseId = 0, bool currentView = false)
{
    const uint32_t arrayId = RecordArrayId<T>::value;
    return ArrayIterator<T>(currentView ? getCurrentArray(arrayId, databaseId) : getArray(arrayId, databaseId));
}

// A walk over the T of their array in the calling thread's view that hands
// out writable copies:
//
//     for (EditArrayIterator<Timeline> it(databaseId); it.advance();)
//         if (needsRepair(*it)) it.edit()->repair();
template<class T>
class EditArrayIterator
{
public:
    explicit EditArrayIterator(uint32_t databaseId = 0) : m_walk(editArray(RecordArrayId<T>::value, databaseId)) {}

    // Moves to the next T; true while one is held. After the end the next
    // call starts over.
    bool advance() { return m_walk.advance(); }

    const ConstObjectPtr<T> &get() const { return m_walk.get(); }
    const T *operator->() const { return m_walk.operator->(); }
    const T &operator*() const { return *m_walk; }
    uint32_t objectId() const { return m_walk.objectId(); }

    // The writable copy of the record held; empty when none is held.
    EditObjectPtr<T> edit() const
    {
        if (!m_walk.get())
            return {};
        return EditObjectPtr<T>(m_walk.handle().editObject(m_walk.objectId()));
    }

private:
    ArrayIterator<T> m_walk;
};

// A writable copy that is only asked for when first needed, so that a
// record nobody changes is never registered as edited. Until a T is held
// every request asks the archive again.
template<class T>
class DeferredEdit
{
public:
    explicit DeferredEdit(uint32_t objectId, uint32_t databaseId = 0) : m_objectId(objectId), m_databaseId(databaseId)
    {
    }

    EditObjectPtr<T> get()
    {
        if (!m_object)
            m_object = editObject<T>(m_objectId, m_databaseId);
        return m_object;
    }
    bool isEdited() const { return bool(m_object); }
    uint32_t objectId() const { return m_objectId; }

private:
    uint32_t m_objectId;
    uint32_t m_databaseId;
    EditObjectPtr<T> m_object;
};

} // namespace Archive
