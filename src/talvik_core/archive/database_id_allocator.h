#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Archive {

// Hands out the object ids of one array. Every id below nextId() is either
// taken (by a record or by a pending add) or waiting in the free list, oldest
// first. Freed ids are reused only once more than the threshold of them have
// piled up or the fresh range is used up, so that a removed id is not handed
// straight to the next add while readers may still hold the old record.
class IdAllocator
{
public:
    static constexpr uint64_t kDefaultReuseThreshold = 100;

    // 0xFFFFFFFF means "no object" throughout the archive, so it is never an id.
    static constexpr uint32_t kLargestId = 0xFFFFFFFEu;

    explicit IdAllocator(uint32_t highestId = 9999);

    std::optional<uint32_t> allocate();
    // Takes exactly this id: a fresh one (the skipped fresh ids join the
    // free list in ascending order) or one from the free list.
    bool claim(uint32_t id);
    bool canClaim(uint32_t id) const;
    void release(uint32_t id);
    // Drops an id from the free list for good; false when it was not there.
    bool retire(uint32_t id);
    void reset();
    // Starts over from a known state: next fresh id and the free ids in the
    // order they are to be reused.
    void rebuild(uint32_t nextId, const std::vector<uint32_t> &freeIds);

    uint32_t nextId() const { return m_nextId; }
    uint32_t highestId() const { return m_highestId; }
    void setHighestId(uint32_t id);
    uint64_t reuseThreshold() const { return m_reuseThreshold; }
    std::size_t freeCount() const { return m_free.size(); }
    bool isFree(uint32_t id) const { return m_index.count(id) != 0; }
    std::vector<uint32_t> freeIds() const;

private:
    uint32_t popOldest();
    void appendFree(uint32_t id);

    uint32_t m_nextId = 0;
    uint32_t m_highestId;
    uint64_t m_reuseThreshold = kDefaultReuseThreshold;
    // The order of the free list with an index on it, so that claiming an id
    // from the middle (a restore under its old id) costs no scan.
    std::list<uint32_t> m_free;
    std::unordered_map<uint32_t, std::list<uint32_t>::iterator> m_index;
};

} // namespace Archive
