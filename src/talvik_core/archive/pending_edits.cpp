// The record operations of an edit transaction: each thread keeps its own
// edit records and its own view of the objects it touched, so it reads its
// changes while every other thread still sees the committed state.

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/database.h"

#include <optional>

namespace Archive {

namespace {

// An empty optional means the thread has no record for this object and the caller must look at the
// committed slot. A removed marker is an entry too, so callers test for it separately.
std::optional<ObjectPtr> pendingEntryOf(const EditContext &context, uint32_t arrayId, uint32_t objectId)
{
    // The array guard is filed under this id; without the test a lookup could find the guard and
    // pass its empty handle off as an entry.
    if (objectId == noObjectId)
        return std::nullopt;
    auto record = context.records.find(EditKey{arrayId, objectId});
    if (record == context.records.end())
        return std::nullopt;
    return pendingEntry(record->second);
}

} // namespace

// Throws when the calling thread holds the transponder lock. The edit operations call it before
// they take the edit lock, so a refused thread never waits there.
void Database::refuseOnTransponderThread(uint32_t arrayId, uint32_t objectId) const
{
    if (m_transponderLock.isHeldByCurrentThread())
        throwError(Error::EditTransactionCallingTransponders, arrayId, objectId);
}

EditContext &Database::requireContext(uint32_t arrayId) const
{
    EditContext *found = context();
    if (!found)
        throwError(Error::EditTransactionNotStarted, arrayId, noObjectId);
    return *found;
}

const EditMap *Database::pendingRecords() const
{
    const EditContext *found = context();
    return found ? &found->records : nullptr;
}

bool Database::hasPendingObjects(uint32_t arrayId) const
{
    const EditMap *records = pendingRecords();
    // Both bounds are equal when the array has no object records. If array 5 has only its guard,
    // both stop at key (5, 0xFFFFFFFF) and the result is false.
    return records && firstObjectRecord(*records, arrayId) != endOfObjectRecords(*records, arrayId);
}

void Database::beginEdit()
{
    refuseOnTransponderThread(noObjectId, noObjectId);
    DatabaseLockGuard edit(m_editLock);
    if (!isSetUp())
        throwError(Error::DatabaseNotPresent, noObjectId, noObjectId);
    // Transactions do not nest: a thread that already has a context here is refused, and its
    // pending records stay as they are.
    if (context())
        throwError(Error::EditTransactionAlreadyStarted, noObjectId, noObjectId);
    m_editContexts.create();
}

// The first call files a copy of the stored object; later calls in the same transaction return
// that same pending object, so edits add up. An object this transaction removed gives an empty
// handle.
ObjectPtr Database::editObject(uint32_t arrayId, uint32_t objectId)
{
    refuseOnTransponderThread(arrayId, objectId);
    DatabaseLockGuard edit(m_editLock);
    EditContext &context = requireContext(arrayId);
    const Array &target = array(arrayId);

    if (std::optional<ObjectPtr> entry = pendingEntryOf(context, arrayId, objectId))
        return entry->isRemovedMarker() ? ObjectPtr() : *entry;

    ObjectPtr copy = target.copyForEdit(objectId);
    if (copy.isNull())
        return {};
    // The record and the returned handle share one object, so what the caller changes through the
    // handle afterwards is already in the record. Sequence and time are held per handle and are
    // not shared.
    context.records.emplace(EditKey{arrayId, objectId}, EditRecord{EditKind::Modify, copy});
    return copy;
}

// On entry objectId is the id handed to the allocator, on return the id the object got. It is
// written last, so a call that throws leaves the caller's variable alone.
ObjectPtr Database::addObject(uint32_t arrayId, uint32_t &objectId, ObjectPtr object)
{
    refuseOnTransponderThread(arrayId, objectId);
    DatabaseLockGuard edit(m_editLock);
    EditContext &context = requireContext(arrayId);
    Array &target = array(arrayId);

    // An add without a record would count as a live object with nothing in it.
    if (!object.isObject())
        throwError(Error::IdAllocationFailedOnAdd, arrayId, objectId);
    uint32_t id = objectId;
    if (!target.allocateId(id))
        throwError(Error::IdAllocationFailedOnAdd, arrayId, objectId);

    // The id comes from the allocation, which may have changed it, so object, sequence word and
    // record key must all use id, not objectId.
    object->setObjectId(id);
    object.setSequence(target.sequence(id));
    context.records.emplace(EditKey{arrayId, id}, EditRecord{EditKind::Add, object});
    objectId = id;
    return object;
}

void Database::removeObject(uint32_t arrayId, const ObjectPtr &object)
{
    // An object that was never stored has no slot to remove from.
    if (!object.isObject() || object->getObjectId() == noObjectId)
        throwError(Error::RemovedInvalidObject, arrayId, noObjectId);
    refuseOnTransponderThread(arrayId, noObjectId);
    DatabaseLockGuard edit(m_editLock);
    EditContext &context = requireContext(arrayId);
    const Array &target = array(arrayId);

    const uint32_t id = object->getObjectId();
    const std::optional<ObjectPtr> pending = pendingEntryOf(context, arrayId, id);
    // This transaction's own entry comes before the committed slot, so the checks below compare
    // with what this thread sees.
    const ObjectPtr entry = pending ? *pending : target.slot(id);
    // Removing an object twice in one transaction is no error; the second call changes nothing.
    if (entry.isRemovedMarker())
        return;
    // The caller's handle must carry the same sequence word as the entry. A handle with word 7
    // against an entry with word 9 is refused, since it describes another state of the object.
    if (entry.isObject() && entry.getSequence() != object.getSequence())
        throwError(Error::SequenceMismatchOnRemove, arrayId, id);

    const EditKey key{arrayId, id};
    auto found = context.records.find(key);
    if (found == context.records.end()) {
        context.records.emplace(key, EditRecord{EditKind::Remove, ObjectPtr(), object.getSequence()});
    } else {
        EditRecord &record = found->second;
        switch (record.kind) {
        // The record turns from a change into a removal but keeps the edited object. From here on
        // pendingEntry gives the removed marker for it.
        case EditKind::Modify: record = EditRecord{EditKind::Remove, entry, object.getSequence()}; break;
        // An object that this transaction brought in (added or restored)
        // leaves nothing behind: only the id it took is given back.
        case EditKind::Add:
        case EditKind::Restore:
        case EditKind::IdRelease: record = EditRecord{EditKind::IdRelease, ObjectPtr()}; break;
        default: break;
        }
    }
}

void Database::guardArray(uint32_t arrayId)
{
    refuseOnTransponderThread(arrayId, noObjectId);
    DatabaseLockGuard edit(m_editLock);
    EditContext &context = requireContext(arrayId);
    Array &target = array(arrayId);
    // emplace leaves an existing record alone, so with repeated calls the checksum of the first
    // guard in the transaction stands.
    context.records.emplace(EditKey{arrayId, noObjectId},
                            EditRecord{EditKind::ArrayGuard, ObjectPtr(), target.checksum()});
}

void Database::restoreObject(uint32_t arrayId, const ObjectPtr &object, uint32_t priorSequence)
{
    if (!object.isObject())
        throwError(Error::RestoredInvalidObject, arrayId, noObjectId);
    const uint32_t id = object->getObjectId();
    refuseOnTransponderThread(arrayId, id);
    DatabaseLockGuard edit(m_editLock);
    EditContext &context = requireContext(arrayId);
    Array &target = array(arrayId);

    // Any pending record blocks the restore, a removal included, because its removed marker also
    // counts as an entry.
    if (pendingEntryOf(context, arrayId, id))
        throwError(Error::RestoredObjectHasPendingEdits, arrayId, id);
    if (target.holdsObject(id))
        throwError(Error::RestoredObjectAlreadyExists, arrayId, id);
    // The allocator takes its argument by reference, so it gets a copy and id stays the key of the
    // record. Unlike addObject, a restore refuses noObjectId, as the object has to return to its
    // own slot.
    uint32_t claimed = id;
    if (id == noObjectId || !target.allocateId(claimed))
        throwError(Error::IdAllocationFailedOnRestore, arrayId, id);

    context.records.emplace(EditKey{arrayId, id}, EditRecord{EditKind::Restore, object, priorSequence});
}

// Unlike editObject this makes no copy: the given object itself becomes the pending one. It is
// filed as Modify, so the commit sees the same kind of record as for an edit.
void Database::replaceObject(uint32_t arrayId, uint32_t objectId, uint32_t expectedSequence, ObjectPtr object)
{
    refuseOnTransponderThread(arrayId, objectId);
    DatabaseLockGuard edit(m_editLock);
    EditContext &context = requireContext(arrayId);
    const Array &target = array(arrayId);

    if (pendingEntryOf(context, arrayId, objectId))
        throwError(Error::ReplacedObjectHasPendingEdits, arrayId, objectId);
    if (!target.holdsObject(objectId) || !object.isObject())
        throwError(Error::ReplacedInvalidObject, arrayId, objectId);
    if (target.sequence(objectId) != expectedSequence)
        throwError(Error::SequenceMismatchOnReplace, arrayId, objectId);

    // The replacing object may be an earlier committed one that readers
    // still share (undo brings those back): write its id only when it differs.
    if (object->getObjectId() != objectId)
        object->setObjectId(objectId);
    // The handle came by value, so this changes the word in the record but not in the caller's own
    // handle.
    object.setSequence(expectedSequence);
    context.records.emplace(EditKey{arrayId, objectId}, EditRecord{EditKind::Modify, object});
}

ObjectPtr Database::getCurrentObject(uint32_t arrayId, uint32_t objectId) const
{
    const Array &target = array(arrayId);
    // A thread that holds the transponder lock gets the committed state, even if it has a
    // transaction open.
    const EditContext *pending = isTransponderThread() ? nullptr : context();
    if (pending) {
        // A pending removal must return here. Falling through would read the slot, which can still
        // hold the committed object.
        if (std::optional<ObjectPtr> entry = pendingEntryOf(*pending, arrayId, objectId))
            return entry->isRemovedMarker() ? ObjectPtr() : *entry;
    }
    // The object lock covers just the slot read. The returned handle shares ownership, so the
    // object stays alive after the lock is released.
    DatabaseLockGuard object(m_objectLock);
    return target.slot(objectId);
}

bool Database::isEditing() const
{
    return !isTransponderThread() && context() != nullptr;
}

bool Database::isTransponderThread() const
{
    return m_transponderLock.isHeldByCurrentThread();
}

void Database::rollbackContext()
{
    DatabaseLockGuard edit(m_editLock);
    // The context moves into a local owner first, so it is destroyed on leaving even when the
    // error below is thrown.
    std::unique_ptr<EditContext> context = m_editContexts.take();
    if (!context)
        return;

    // Every id is given back even when one of them fails; the first failure
    // is reported afterwards.
    std::optional<archive_exception> firstError;
    for (const auto &[key, record] : context->records) {
        // Only these kinds hold an id taken by allocateId: Add and Restore claimed one, and
        // IdRelease was one of the two before its object was removed. The other kinds vanish with
        // the context.
        if (record.kind != EditKind::Add && record.kind != EditKind::IdRelease && record.kind != EditKind::Restore)
            continue;
        Array *target = findArray(key.arrayId);
        if (!target) {
            // A missing array does not stop the loop; it is kept as the first error, and the ids
            // of other arrays are still released.
            if (!firstError)
                firstError.emplace(Error::InternalError, noObjectId, noObjectId, m_id);
            continue;
        }
        try {
            target->releaseId(key.objectId);
        } catch (const archive_exception &error) {
            if (!firstError)
                firstError = error;
        }
    }
    if (firstError)
        throw *firstError;
}

} // namespace Archive
