/*
 * Allocation draws on two sources, a counter of fresh ids and a queue of released ones, and the
 * length of the queue decides which comes first. The list keeps the reuse order while the map
 * holds an iterator to each entry, so both have to change together. Nothing here locks.
 */
#include "talvik_core/archive/database_id_allocator.h"

#include <algorithm>

namespace Archive {

IdAllocator::IdAllocator(uint32_t highestId) : m_highestId(std::min(highestId, kLargestId))
{
}

void IdAllocator::setHighestId(uint32_t id)
{
    m_highestId = std::min(id, kLargestId);
}

std::optional<uint32_t> IdAllocator::allocate()
{
    // With the threshold at 100, the 101st waiting id is what sends the oldest one out ahead of a
    // fresh one.
    if (m_free.size() > m_reuseThreshold)
        return popOldest();
    if (m_nextId <= m_highestId)
        return m_nextId++;
    // Fresh ids are used up, so even a short queue is drawn on before giving up.
    if (!m_free.empty())
        return popOldest();
    return std::nullopt;
}

bool IdAllocator::canClaim(uint32_t id) const
{
    if (id > m_highestId)
        return false;
    if (id < m_nextId)
        return isFree(id);
    return true;
}

bool IdAllocator::claim(uint32_t id)
{
    if (!canClaim(id))
        return false;
    if (id < m_nextId) {
        auto found = m_index.find(id);
        m_free.erase(found->second);
        m_index.erase(found);
        return true;
    }
    // With m_nextId at 5, claiming 8 queues 5, 6 and 7 and leaves m_nextId at 9.
    for (uint32_t skipped = m_nextId; skipped < id; ++skipped)
        appendFree(skipped);
    // Cannot wrap to 0, as canClaim has kept id at or below kLargestId.
    m_nextId = id + 1;
    return true;
}

void IdAllocator::release(uint32_t id)
{
    appendFree(id);
}

bool IdAllocator::retire(uint32_t id)
{
    auto found = m_index.find(id);
    if (found == m_index.end())
        return false;
    m_free.erase(found->second);
    m_index.erase(found);
    return true;
}

void IdAllocator::reset()
{
    m_free.clear();
    m_index.clear();
    m_nextId = 0;
}

void IdAllocator::rebuild(uint32_t nextId, const std::vector<uint32_t> &freeIds)
{
    reset();
    m_nextId = nextId;
    for (uint32_t id : freeIds)
        appendFree(id);
}

std::vector<uint32_t> IdAllocator::freeIds() const
{
    return {m_free.begin(), m_free.end()};
}

uint32_t IdAllocator::popOldest()
{
    const uint32_t id = m_free.front();
    m_index.erase(id);
    m_free.pop_front();
    return id;
}

void IdAllocator::appendFree(uint32_t id)
{
    // An id is free at most once; a second release would hand it out twice.
    if (m_index.count(id))
        return;
    m_free.push_back(id);
    m_index.emplace(id, std::prev(m_free.end()));
}

} // namespace Archive
