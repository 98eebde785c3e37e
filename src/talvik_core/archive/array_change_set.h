#pragma once

#include "talvik_core/archive/object_base.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Archive {

// One changed object of an array in one commit. A null newObject means the
// object was removed, a null oldObject that it was added.
struct ArrayObjectChange
{
    uint32_t objectId = noObjectId;
    ObjectPtr newObject;
    ObjectPtr oldObject;

    bool isAdded() const { return oldObject.isNull() && !newObject.isNull(); }
    bool isRemoved() const { return newObject.isNull() && !oldObject.isNull(); }
    bool isModified() const { return !newObject.isNull() && !oldObject.isNull(); }
};

// The changes of one array in one commit: at most one change per object, in
// object-id order. Kept in one sorted block, since a commit produces its
// changes in ascending id order and listeners mostly walk them.
class ArrayChangeSet
{
public:
    using value_type = ArrayObjectChange;
    using const_iterator = std::vector<ArrayObjectChange>::const_iterator;
    using iterator = const_iterator;

    ArrayChangeSet() = default;
    ArrayChangeSet(std::initializer_list<ArrayObjectChange> changes);

    const_iterator begin() const { return m_changes.begin(); }
    const_iterator end() const { return m_changes.end(); }
    std::size_t size() const { return m_changes.size(); }
    bool empty() const { return m_changes.empty(); }
    void clear() { m_changes.clear(); }
    void reserve(std::size_t count) { m_changes.reserve(count); }

    // The change of that object, or end().
    const_iterator find(uint32_t objectId) const;
    // Keeps the id order; when the set already holds a change for the id the
    // new one is dropped and false returned. Appending in ascending order is
    // cheap.
    bool insert(ArrayObjectChange change);
    const_iterator erase(const_iterator position);

private:
    friend void mergeChangeSets(ArrayChangeSet &target, const ArrayChangeSet &later);

    std::vector<ArrayObjectChange> m_changes;
};

// Folds a later change set into an earlier one, so that listeners that batch
// several commits see each object once with its oldest and newest state; an
// object added and removed again in between drops out.
void mergeChangeSets(ArrayChangeSet &target, const ArrayChangeSet &later);

} // namespace Archive
