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

    friend auto operator<=>(const EditKey&, const EditKey&) = default;
    friend bool operator==(const EditKey&, const EditKey&) = default;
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

// A thread's view of one array inside its transaction: object id to the
// object as the thread will see it (a writable copy, an added, restored or
// replacing object, or the removed marker).
using EditArray = std::map<uint32_t, ObjectPtr>;

// Everything one thread has pending on one database.
struct EditContext
{
    EditMap records;
    std::map<uint32_t, EditArray> views;
};

} // namespace Archive
