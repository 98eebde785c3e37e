/*
 * Manages one array of records: a table of slots indexed by object id, an allocator for free ids,
 * dirty marks for saving and a cached checksum. A slot without an object still has a sequence
 * word, whose upper bits count reuses; at the maximum the id is retired and no longer handed out.
 * Taking and releasing ids is reported to the database's edit listener, while freeId and
 * rebuildFreeList work silently. The code takes no lock itself and leaves that to its callers.
 */
#include "talvik_core/archive/database_array.h"

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/database.h"
#include "talvik_core/core/crc32.h"

#include <algorithm>
#include <array>

namespace Archive {

namespace {

// A capacity of 1000 gives 999. The limit is applied in 64 bits, so a huge capacity is capped
// before the cast instead of wrapping.
uint32_t highestIdFor(int64_t capacity)
{
    if (capacity <= 0)
        return 0;
    return uint32_t(std::min<int64_t>(capacity - 1, IdAllocator::kLargestId));
}

uint32_t reuseCount(uint32_t sequence)
{
    return sequence >> Array::kReuseCountShift;
}

} // namespace

Array::Array(uint32_t id, int64_t capacity)
    : m_id(id), m_storageFlags(kBinaryFilesFlag), m_allocator(highestIdFor(capacity))
{
}

uint32_t Array::databaseId() const
{
    return m_database ? m_database->id() : noObjectId;
}

uint32_t Array::chunkSize() const
{
    return m_storageFlags & kChunkSizeMask;
}

uint32_t Array::setChunkSize(uint32_t size)
{
    const uint32_t old = chunkSize();
    // Bits of the size outside the mask are dropped, so they cannot spill into the file flags in
    // the same word.
    m_storageFlags = (m_storageFlags & ~kChunkSizeMask) | (size & kChunkSizeMask);
    return old;
}

bool Array::isBinary() const
{
    return (m_storageFlags & kBinaryFilesFlag) != 0;
}

bool Array::setBinary(bool binary)
{
    const bool old = isBinary();
    // Both flags are cleared first, so that exactly one of the two modes is set afterwards.
    m_storageFlags &= ~(kBinaryFilesFlag | kTextFilesFlag);
    m_storageFlags |= binary ? kBinaryFilesFlag : kTextFilesFlag;
    return old;
}

bool Array::isStored() const
{
    return chunkSize() != kNeverStored;
}

ObjectPtr Array::slot(uint32_t id) const
{
    return id < m_slots.size() ? m_slots[id] : ObjectPtr();
}

uint32_t Array::sequence(uint32_t id) const
{
    return id < m_slots.size() ? m_slots[id].getSequence() : 0;
}

bool Array::holdsObject(uint32_t id) const
{
    return id < m_slots.size() && m_slots[id].isObject();
}

// An object living in a slot at the maximum count does not make it retired; the id counts as used
// up once the slot is empty.
bool Array::isRetired(uint32_t id) const
{
    return id < m_slots.size() && !m_slots[id].isObject() && reuseCount(m_slots[id].getSequence()) == kMaxReuseCount;
}

ObjectPtr Array::copyForEdit(uint32_t id) const
{
    if (!holdsObject(id))
        return {};
    const ObjectPtr &committed = m_slots[id];
    std::unique_ptr<ObjectBase> copy = committed->clone();
    if (!copy)
        return {};
    copy->setObjectId(id);
    // The copy carries the committed sequence and time, so it still shows which state it was taken
    // from.
    return ObjectPtr(std::move(copy), committed.getSequence(), committed.getTime());
}

bool Array::allocateId(uint32_t &id)
{
    if (id == noObjectId) {
        for (;;) {
            std::optional<uint32_t> candidate = m_allocator.allocate();
            if (!candidate)
                return false;
            // A fresh id can lie over a retired slot (one left empty behind
            // the last record by a load); it is used up, not handed out.
            if (isRetired(*candidate) || holdsObject(*candidate))
                continue;
            id = *candidate;
            break;
        }
    } else {
        // The order matters: an occupied or retired id is refused before claim touches the
        // allocator, so there is nothing to give back.
        if (holdsObject(id) || isRetired(id) || !m_allocator.claim(id))
            return false;
    }
    // The listener is read once into a local, so that another thread resetting it cannot turn it
    // null between the test and the call.
    if (EditListener *listener = m_database ? m_database->editListener() : nullptr)
        listener->idAllocated(m_id, id);
    return true;
}

void Array::releaseId(uint32_t id)
{
    // Releasing the id of a live object would let the allocator hand it out a second time.
    if (holdsObject(id))
        throwError(Error::RecoverIdFailed, id);
    if (isRetired(id))
        return;
    m_allocator.release(id);
    if (EditListener *listener = m_database ? m_database->editListener() : nullptr)
        listener->idReleased(m_id, id);
}

// Unlike releaseId, this tells no listener and does not check for a live object, so the slot must
// already be empty.
void Array::freeId(uint32_t id)
{
    if (!isRetired(id))
        m_allocator.release(id);
}

void Array::rebuildFreeList()
{
    // Finds the end of the used part. With objects at 1 and 3 in six slots, next is 4 and the free
    // ids are 0 and 2, less any retired one; slots 4 and 5 lie beyond next and are not listed.
    uint32_t next = 0;
    for (uint32_t id = slotCount(); id > 0; --id) {
        if (m_slots[id - 1].isObject()) {
            next = id;
            break;
        }
    }
    std::vector<uint32_t> freeIds;
    for (uint32_t id = 0; id < next; ++id) {
        if (!m_slots[id].isObject() && !isRetired(id))
            freeIds.push_back(id);
    }
    m_allocator.rebuild(next, freeIds);
}

void Array::markDirty(uint32_t id)
{
    // An array that is never stored needs no marks for a save, but its checksum still has to
    // follow the change.
    if (isStored())
        BitVector::set(m_dirtyMarks, id, true);
    m_checksumStale = true;
}

uint32_t Array::checksum()
{
    if (!m_checksumStale)
        return m_checksum;

    // Big-endian words, fed to the CRC a block of slots at a time.
    constexpr std::size_t kSlotsPerBlock = 256;
    std::array<unsigned char, kSlotsPerBlock * 12> buffer;
    std::size_t used = 0;
    auto put = [&](uint32_t value) {
        buffer[used++] = static_cast<unsigned char>(value >> 24);
        buffer[used++] = static_cast<unsigned char>(value >> 16);
        buffer[used++] = static_cast<unsigned char>(value >> 8);
        buffer[used++] = static_cast<unsigned char>(value);
    };

    // The count is hashed on its own so that the slots start on an empty buffer. Left in, its 4
    // bytes would keep the 12-byte steps from ever meeting the buffer's 3072 bytes exactly, and
    // the writes would run past the end.
    put(m_liveCount);
    uint32_t crc = crc32Update(buffer.data(), used, 0);
    used = 0;
    for (uint32_t id = 0; id < m_slots.size(); ++id) {
        put(id);
        put(m_slots[id].getSequence());
        put(m_slots[id].getTime());
        if (used == buffer.size()) {
            crc = crc32Update(buffer.data(), used, crc);
            used = 0;
        }
    }
    // The rest of the last block: 300 slots leave 44 here, or 528 bytes.
    crc = crc32Update(buffer.data(), used, crc);

    m_checksum = crc;
    m_checksumStale = false;
    return crc;
}

void Array::clear()
{
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_liveCount = 0;
    m_allocator.reset();
    m_dirtyMarks.clear();
    m_changeSet.clear();
    m_checksumStale = true;
}

void Array::growTo(uint32_t id)
{
    if (id >= m_slots.size()) {
        m_slots.resize(std::size_t(id) + 1);
        // Empty slots are hashed too, so a longer table alone changes the checksum.
        m_checksumStale = true;
    }
}

// Changes only the capacity, not the slots in use: with room for 1000, asking for 1001 reserves
// 1500 and asking for 4000 reserves 4000.
void Array::reserveSlots(uint32_t count)
{
    // Growing by at least half keeps many small reservations (an array in
    // many chunk files) from copying the table each time.
    if (count > m_slots.capacity())
        m_slots.reserve(std::max<std::size_t>(count, m_slots.capacity() + m_slots.capacity() / 2));
}

void Array::throwError(int code, uint32_t objectId) const
{
    throw archive_exception(code, objectId, m_id, databaseId());
}

} // namespace Archive
