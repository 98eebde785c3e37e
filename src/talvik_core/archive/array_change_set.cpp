/*
 * Keeps the changes of an array in a vector sorted by object id, and merges two such sets in one
 * pass. Lookup and insertion use the same binary search, which works only while the order holds
 * and no id occurs twice. Merging relies on that order in both sets and builds its result in the
 * same order.
 */
#include "talvik_core/archive/array_change_set.h"

#include <algorithm>

namespace Archive {

namespace {

bool lessById(const ArrayObjectChange &change, uint32_t objectId)
{
    return change.objectId < objectId;
}

} // namespace

ArrayChangeSet::ArrayChangeSet(std::initializer_list<ArrayObjectChange> changes)
{
    // If the list names an id twice, the first change wins, because insert turns down the second.
    for (const ArrayObjectChange &change : changes)
        insert(change);
}

ArrayChangeSet::const_iterator ArrayChangeSet::find(uint32_t objectId) const
{
    auto found = std::lower_bound(m_changes.begin(), m_changes.end(), objectId, lessById);
    return found != m_changes.end() && found->objectId == objectId ? found : m_changes.end();
}

bool ArrayChangeSet::insert(ArrayObjectChange change)
{
    if (m_changes.empty() || m_changes.back().objectId < change.objectId) {
        m_changes.push_back(std::move(change));
        return true;
    }
    auto position = std::lower_bound(m_changes.begin(), m_changes.end(), change.objectId, lessById);
    if (position != m_changes.end() && position->objectId == change.objectId)
        return false;
    // With ids 2, 5 and 9 in the set, 7 lands before 9. Iterators obtained earlier must not be
    // used after this.
    m_changes.insert(position, std::move(change));
    return true;
}

ArrayChangeSet::const_iterator ArrayChangeSet::erase(const_iterator position)
{
    return m_changes.erase(position);
}

void mergeChangeSets(ArrayChangeSet &target, const ArrayChangeSet &later)
{
    if (target.empty()) {
        target = later;
        return;
    }
    std::vector<ArrayObjectChange> merged;
    merged.reserve(target.size() + later.size());
    auto earlier = target.m_changes.begin();
    for (const ArrayObjectChange &change : later) {
        // Earlier changes with smaller ids go out first: merging {3, 5} into {2, 5} yields 2, then
        // 3, then one joined entry for 5.
        for (; earlier != target.m_changes.end() && earlier->objectId < change.objectId; ++earlier)
            merged.push_back(std::move(*earlier));
        const bool known = earlier != target.m_changes.end() && earlier->objectId == change.objectId;
        if (!known) {
            if (!change.newObject.isNull() || !change.oldObject.isNull())
                merged.push_back(change);
            // The earlier entry stays current here, since its id is larger and may match the next
            // later change.
            continue;
        }
        // Added, then removed again: nothing is left to tell.
        if (!earlier->oldObject.isNull() || !change.newObject.isNull())
            merged.push_back({change.objectId, change.newObject, std::move(earlier->oldObject)});
        ++earlier;
    }
    for (; earlier != target.m_changes.end(); ++earlier)
        merged.push_back(std::move(*earlier));
    target.m_changes = std::move(merged);
}

} // namespace Archive
