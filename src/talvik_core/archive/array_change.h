#pragma once

#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/transponder.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Archive {

// The changes of one commit to the records of type T in one array, sorted
// into added, removed and modified (old, new) objects, each in object-id
// order. Records of other types in the same array are left out.
template<class T>
class ArrayChange
{
public:
    using Pointer = ConstObjectPtr<T>;
    using Modification = std::pair<Pointer, Pointer>;

    explicit ArrayChange(const ArrayChangeSignal &signal) : m_arrayId(signal.arrayId), m_databaseId(signal.databaseId)
    {
        if (!signal.changes)
            return;
        for (const ArrayObjectChange &change : *signal.changes) {
            const Pointer newObject(change.newObject);
            const Pointer oldObject(change.oldObject);
            if (change.oldObject.isNull()) {
                if (newObject)
                    m_added.push_back(newObject);
            } else if (change.newObject.isNull()) {
                if (oldObject)
                    m_removed.push_back(oldObject);
            } else if (newObject && oldObject) {
                m_modified.emplace_back(oldObject, newObject);
            }
        }
    }

    uint32_t arrayId() const { return m_arrayId; }
    uint32_t databaseId() const { return m_databaseId; }
    const std::vector<Pointer> &added() const { return m_added; }
    const std::vector<Pointer> &removed() const { return m_removed; }
    const std::vector<Modification> &modified() const { return m_modified; }
    bool isEmpty() const { return m_added.empty() && m_removed.empty() && m_modified.empty(); }

private:
    uint32_t m_arrayId;
    uint32_t m_databaseId;
    std::vector<Pointer> m_added;
    std::vector<Pointer> m_removed;
    std::vector<Modification> m_modified;
};

} // namespace Archive
