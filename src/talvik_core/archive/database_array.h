#pragma once

#include "talvik_core/archive/array_change_set.h"
#include "talvik_core/archive/database_id_allocator.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/pending_edits.h"
#include "talvik_core/containers/bit_vector.h"
#include "talvik_core/containers/transponder_list.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Archive {

class Database;

// One numbered array of a database: a table of slots indexed by object id.
// A slot holds at most one record with its sequence word (low 24 bits the
// modification count, high 8 bits the id's re-use count) and modification
// time, and keeps both after its record is removed, so a reused id goes on
// counting and a reader holding an old word can tell that the slot changed.
//
// The slots, the allocator, the dirty marks and the checksum have no lock of
// their own: they are touched only under the owning database's locks.
class Array
{
public:
    static constexpr uint32_t kReuseCountShift = 24;
    static constexpr uint32_t kModificationMask = 0x00FFFFFFu;
    static constexpr uint32_t kMaxReuseCount = 0xFF;

    Array(uint32_t id, int64_t capacity);
    Array(const Array &) = delete;
    Array &operator=(const Array &) = delete;

    uint32_t id() const { return m_id; }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    Database *database() const { return m_database; }
    void setDatabase(Database *database) { m_database = database; }
    uint32_t databaseId() const;

    // Storage flags: bits 0 to 29 the chunk size, bit 31 binary files, bit 30
    // text files.
    uint32_t storageFlags() const { return m_storageFlags; }
    void setStorageFlags(uint32_t flags) { m_storageFlags = flags; }
    uint32_t chunkSize() const;
    // Returns the old size.
    uint32_t setChunkSize(uint32_t size);
    bool isBinary() const;
    // Returns the old binary bit.
    bool setBinary(bool binary);
    // Arrays with the all-ones chunk size are never written and their changes
    // do not make the database modified.
    bool isStored() const;

    // The schema capacity.
    uint64_t capacity() const { return uint64_t(m_allocator.highestId()) + 1; }
    uint32_t slotCount() const { return uint32_t(m_slots.size()); }
    uint32_t liveCount() const { return m_liveCount; }

    // A copy of the slot (the record shared); null with word 0 beyond the end.
    ObjectPtr slot(uint32_t id) const;
    uint32_t sequence(uint32_t id) const;
    bool holdsObject(uint32_t id) const;
    // An empty slot whose re-use count has reached its limit: the id can
    // never be added to again, so it never goes back into the free list.
    bool isRetired(uint32_t id) const;
    // A writable copy of the slot's record with the slot's word and time; null
    // when the slot holds no record or the record cannot be cloned.
    ObjectPtr copyForEdit(uint32_t id) const;

    // Takes an id for an add: 0xFFFFFFFF asks for any free id (written back),
    // another value for exactly that one. False when none can be given.
    bool allocateId(uint32_t &id);
    // Gives an id back; code 10 when its slot holds a record.
    void releaseId(uint32_t id);
    // Puts the id of a slot just emptied into the free list, unless the id is
    // retired.
    void freeId(uint32_t id);
    // Rebuilds the allocator from the slots, for a loader that filled them:
    // the next fresh id follows the highest occupied slot, and every empty
    // slot below it that is not retired joins the free list in id order.
    void rebuildFreeList();
    IdAllocator &allocator() { return m_allocator; }
    const IdAllocator &allocator() const { return m_allocator; }

    void markDirty(uint32_t id);
    const BitSet &dirtyMarks() const { return m_dirtyMarks; }
    void clearDirtyMarks() { m_dirtyMarks.clear(); }

    // CRC-32 over the live count and every slot's index, word and time (not
    // the records' contents), cached until a slot changes.
    uint32_t checksum();
    void markChecksumStale() { m_checksumStale = true; }

    // Drops every slot; the capacity stays.
    void clear();

    // Slot changes made by the commit and the loader.
    void growTo(uint32_t id);
    // Room for count slots in all, so that a loader growing the table slot by
    // slot does not move it again and again.
    void reserveSlots(uint32_t count);
    ObjectPtr &slotRef(uint32_t id) { return m_slots[id]; }
    void setLiveCount(uint32_t count) { m_liveCount = count; }

    // Reading the committed objects and the calling thread's view, both
    // under the database's object lock. 0xFFFFFFFF means from
    // the start or the end; the walks raise code 12 for a start id at or
    // past the slot count.
    ObjectPtr getObject(uint32_t id) const;
    ObjectPtr nextObject(uint32_t id) const;
    ObjectPtr previousObject(uint32_t id) const;
    ObjectPtr findCurrentObject(uint32_t id) const;
    ObjectPtr nextCurrentObject(uint32_t id) const;
    ObjectPtr previousCurrentObject(uint32_t id) const;
    ObjectPtr editObject(uint32_t id);

    TransponderList &objectTransponders() { return m_objectTransponders; }
    TransponderList &arrayTransponders() { return m_arrayTransponders; }
    ArrayChangeSet &changeSet() { return m_changeSet; }

private:
    const EditMap *viewRecords() const;
    ObjectPtr nextObjectUnlocked(uint32_t id) const;
    ObjectPtr previousObjectUnlocked(uint32_t id) const;
    [[noreturn]] void throwError(int code, uint32_t objectId) const;

    uint32_t m_id;
    uint32_t m_storageFlags;
    QString m_name;
    std::vector<ObjectPtr> m_slots;
    uint32_t m_liveCount = 0;
    IdAllocator m_allocator;
    BitSet m_dirtyMarks;
    Database *m_database = nullptr;
    TransponderList m_objectTransponders;
    TransponderList m_arrayTransponders;
    ArrayChangeSet m_changeSet;
    bool m_checksumStale = true;
    uint32_t m_checksum = 0;
};

} // namespace Archive
