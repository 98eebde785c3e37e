#pragma once

#include "talvik_core/archive/object_base.h"

#include <cstdint>
#include <memory>

namespace Archive {

class Array;
class Database;

// A walk over one array of a database: either its committed objects or the
// calling thread's view inside its own transaction. The handle keeps the
// database alive while it is held.
class ArrayHandle
{
public:
    ArrayHandle() = default;
    // Code 8 for an array the database lacks.
    ArrayHandle(std::shared_ptr<Database> database, uint32_t arrayId, bool currentView);

    bool isValid() const { return m_array != nullptr; }
    Database *database() const { return m_database.get(); }
    Array *array() const { return m_array; }
    uint32_t arrayId() const;
    bool isCurrentView() const { return m_currentView; }

    // The object held; null at the start and after the end.
    const ObjectPtr &current() const { return m_current; }
    // Moves to the next (previous) object of any type; false at the end.
    bool next();
    bool previous();
    // Holds the object with that id (null when there is none).
    bool seek(uint32_t objectId);
    // Back to the start.
    void reset() { m_current.reset(); }

    // The object with that id in this handle's view, without moving.
    ObjectPtr find(uint32_t objectId) const;
    // A writable copy registered in the calling thread's transaction.
    ObjectPtr editObject(uint32_t objectId) const;

private:
    uint32_t currentId() const;

    std::shared_ptr<Database> m_database;
    Array *m_array = nullptr;
    ObjectPtr m_current;
    bool m_currentView = false;
};

// A walk over the records of type T in one array, in object-id order:
//
//     for (ArrayIterator<Kiv::Playlist> it(getArray(5)); it.advance();)
//         use(*it);
template<class T>
class ArrayIterator
{
public:
    explicit ArrayIterator(ArrayHandle handle) : m_handle(std::move(handle)) {}

    // Moves to the next T; true while one is held. After the end the next
    // call starts over.
    bool advance()
    {
        while (m_handle.next()) {
            ConstObjectPtr<T> typed(m_handle.current());
            if (typed) {
                m_object = std::move(typed);
                return true;
            }
        }
        m_object = {};
        return false;
    }

    // Holds the object with that id when it is a T.
    bool seek(uint32_t objectId)
    {
        m_object = ConstObjectPtr<T>(m_handle.find(objectId));
        if (m_object)
            m_handle.seek(objectId);
        else
            m_handle.reset();
        return bool(m_object);
    }

    const ConstObjectPtr<T> &get() const { return m_object; }
    const T *operator->() const { return m_object.get(); }
    const T &operator*() const { return *m_object; }
    uint32_t objectId() const { return m_object ? m_object->getObjectId() : noObjectId; }
    const ArrayHandle &handle() const { return m_handle; }

private:
    ArrayHandle m_handle;
    ConstObjectPtr<T> m_object;
};

} // namespace Archive
