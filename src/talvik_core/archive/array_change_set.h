#pragma once

#include "talvik_core/archive/object_base.h"

#include <cstdint>
#include <set>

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

// Orders changes by object id alone (also against a bare id), so a set holds
// at most one change per object and can be searched by id.
struct ArrayObjectChangeOrder
{
    using is_transparent = void;

    bool operator()(const ArrayObjectChange& a, const ArrayObjectChange& b) const { return a.objectId < b.objectId; }
    bool operator()(const ArrayObjectChange& a, uint32_t id) const { return a.objectId < id; }
    bool operator()(uint32_t id, const ArrayObjectChange& b) const { return id < b.objectId; }
};

// The changes of one array in one commit, in object-id order.
using ArrayChangeSet = std::set<ArrayObjectChange, ArrayObjectChangeOrder>;

// Folds a later change set into an earlier one, so that listeners that batch
// several commits see each object once with its oldest and newest state; an
// object added and removed again in between drops out.
void mergeChangeSets(ArrayChangeSet& target, const ArrayChangeSet& later);

} // namespace Archive
