#pragma once

#include "talvik_core/archive/object_base.h"

#include <compare>
#include <cstdint>
#include <map>

namespace Archive {

// What a pending edit record will do to its slot at the commit.
enum class EditKind : int32_t {
    Modify = 0,
    Add = 1,
    Remove = 2,
    ArrayGuard = 3,
    IdRelease = 4,
    Restore = 5,
};

// Records sort by array, then object; the array guard uses object id
// 0xFFFFFFFF and so comes after every object of its array.
struct EditKey
{
    uint32_t arrayId;
    uint32_t objectId;

    friend auto operator<=>(const EditKey &, const EditKey &) = default;
    friend bool operator==(const EditKey &, const EditKey &) = default;
};

struct EditRecord
{
    EditKind kind = EditKind::Modify;
    // The object to store with the sequence word it will be checked by.
    ObjectPtr object;
    // Remove: the sequence word the remover saw. Array guard: the array
    // checksum when the guard was taken. Restore: the word the object had
    // before its removal, or 0xFFFFFFFF for no check.
    uint32_t aux = 0;
    // A modification time carried by the record itself (remote edits only);
    // 0 takes the commit's time.
    uint32_t ownTime = 0;
};

using EditMap = std::map<EditKey, EditRecord>;

// Everything one thread has pending on one database. The records are also
// the thread's view of the objects it touched: the object a record will
// store, or the removed marker (see pendingEntry).
struct EditContext
{
    EditMap records;
};

// The object as the thread that holds the record sees it: the writable copy,
// the added, restored or replacing object, or the removed marker. A guard
// record stands for no object.
inline ObjectPtr pendingEntry(const EditRecord &record)
{
    switch (record.kind) {
    case EditKind::Modify:
    case EditKind::Add:
    case EditKind::Restore: return record.object;
    case EditKind::Remove:
    case EditKind::IdRelease: return ObjectPtr::removedMarker();
    default: return {};
    }
}

// The keys of the object records of one array (array guards excluded).
inline EditMap::const_iterator firstObjectRecord(const EditMap &records, uint32_t arrayId)
{
    return records.lower_bound(EditKey{arrayId, 0});
}

inline EditMap::const_iterator endOfObjectRecords(const EditMap &records, uint32_t arrayId)
{
    return records.lower_bound(EditKey{arrayId, noObjectId});
}

} // namespace Archive
