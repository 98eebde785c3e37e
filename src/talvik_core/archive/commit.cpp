// The commit: every pending record of the thread is checked against the
// committed slots first, and only when all checks pass are they applied, so
// a transaction lands whole or not at all. The changes are then handed to
// the arrays' transponders under the transponder lock alone.

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/database.h"
#include "talvik_core/archive/transponder.h"
#include "talvik_core/core/debug.h"

#include <QDateTime>

#include <chrono>
#include <optional>

namespace Archive {

namespace {

// Commits from the thread's own edit context and edits arriving from a remote side share one path
// here. Both take the edit, state and object locks in that order and call applyEdits, which
// compares the sequence word of a record with the word in its slot to detect that someone else
// committed in between. Applied changes gather in the change set of each array; deliverChanges
// moves them out while the locks are still held and broadcasts them afterwards. A failed attempt
// has to empty those sets, or the next commit would deliver its leftovers.
constexpr uint32_t kModificationMask = Array::kModificationMask;
// The word checkAdd demands for an id beyond the array's slots, where there is no earlier word to
// follow on from.
constexpr uint32_t kFreshAddSequence = 0x01000001u;
// Delivery longer than this many whole microseconds is reported.
constexpr long long kSlowDeliveryMicroseconds = 5000;

uint32_t modificationCount(uint32_t sequence)
{
    return sequence & kModificationMask;
}

uint32_t reuseCount(uint32_t sequence)
{
    return sequence >> Array::kReuseCountShift;
}

// Masking the sum keeps a carry out of the re-use count: a modification count of 5 becomes 6, and
// a full one becomes 0 with the upper bits unchanged.
uint32_t withModificationIncremented(uint32_t sequence)
{
    return (sequence & ~kModificationMask) | ((sequence + 1) & kModificationMask);
}

// The modification count carries on from the old word instead of restarting, so an add over a
// removed object's slot changes both counts.
uint32_t withReuseAndModificationIncremented(uint32_t sequence)
{
    const uint32_t reuse = (sequence & ~kModificationMask) + (1u << Array::kReuseCountShift);
    return reuse | ((sequence + 1) & kModificationMask);
}

// For a local commit applyEdits has already advanced the record's word. A record begun at word 7
// arrives as 8 and passes while the slot holds 7; if another commit moved the slot to 8, the
// difference is 0 and the check fails. A record with its own time skips the comparison but still
// needs an object in the slot.
bool checkModify(const Array &array, uint32_t id, const EditRecord &record)
{
    if (!array.holdsObject(id))
        return false;
    return record.object.getSequence() - array.sequence(id) == 1 || record.ownTime != 0;
}

bool checkAdd(const Array &array, uint32_t id, const EditRecord &record)
{
    const uint32_t word = record.object.getSequence();
    if (!record.object.isObject())
        return false;
    if (id >= array.slotCount())
        return word == kFreshAddSequence || record.ownTime != 0;
    if (array.holdsObject(id))
        return false;
    const uint32_t slotWord = array.sequence(id);
    // A re-use count at its limit would wrap to 0 and repeat the words of
    // the id's first records: such an id is retired, never added to again.
    if (reuseCount(slotWord) == Array::kMaxReuseCount)
        return false;
    // Compared under the mask, so a count that wrapped from its maximum to 0 still counts as the
    // next one. A record's own time excuses a mismatch here, but not in the re-use count below.
    const bool modificationFollows =
        ((modificationCount(word) - modificationCount(slotWord)) & kModificationMask) == 1 || record.ownTime != 0;
    const bool reuseFollows = ((reuseCount(word) - reuseCount(slotWord)) & Array::kMaxReuseCount) == 1;
    return modificationFollows && reuseFollows;
}

// For an ordinary remove, aux is the word the slot must still hold. A record with its own time may
// also name an id without an object, as long as the allocator could claim it.
bool checkRemove(const Array &array, uint32_t id, const EditRecord &record)
{
    if (record.ownTime != 0)
        return array.holdsObject(id) || array.allocator().canClaim(id);
    return array.holdsObject(id) && array.sequence(id) == record.aux;
}

bool checkRestore(const Array &array, uint32_t id, const EditRecord &record)
{
    if (!record.object.isObject() || array.holdsObject(id))
        return false;
    // A remove leaves its aux plus 1 in the slot, so an object removed at word 7 leaves 8, and a
    // restore with aux 7 passes only while nothing has touched the slot since. An aux of
    // noObjectId waives this comparison.
    return record.aux == noObjectId || array.sequence(id) - record.aux == 1;
}

// A change of the edit listener, made once the whole transaction is applied
// so that a listener can never see (or cause) a partly applied commit.
struct ListenerCall
{
    enum Kind { Modified, Added, Removed } kind;
    uint32_t arrayId;
    ObjectPtr object;
    uint32_t objectId;
    // Read for Removed only, where it is the word the object had before removal; the other kinds
    // pass 0.
    uint32_t sequence;
};

void callListener(EditListener &listener, const ListenerCall &call)
{
    switch (call.kind) {
    case ListenerCall::Modified: listener.objectModified(call.arrayId, call.object); break;
    case ListenerCall::Added: listener.objectAdded(call.arrayId, call.object); break;
    case ListenerCall::Removed: listener.objectRemoved(call.arrayId, call.objectId, call.sequence); break;
    }
}

// Object listeners hear of each change before the array listeners get the whole set. An added
// object comes with an empty old object, a removed one with an empty new object.
void deliverArrayChanges(uint32_t databaseId, Array &array, const std::shared_ptr<ArrayChangeSet> &changes)
{
    TransponderList &objectListeners = array.objectTransponders();
    if (!objectListeners.isEmpty()) {
        for (const ArrayObjectChange &change : *changes) {
            const ObjectChangeSignal signal(databaseId, array.id(), change.objectId, change.newObject,
                                            change.oldObject);
            objectListeners.broadcast(signal);
        }
    }
    const ArrayChangeSignal signal(databaseId, array.id(), changes);
    array.arrayTransponders().broadcast(signal);
}

} // namespace

void Database::commitContext()
{
    refuseOnTransponderThread(noObjectId, noObjectId);
    DatabaseUniqueLock edit(m_editLock);
    DatabaseUniqueLock state(m_stateLock);

    // The transaction ends here in every outcome.
    std::unique_ptr<EditContext> context = m_editContexts.take();
    if (!context)
        throwError(Error::EditTransactionNotStarted, noObjectId, noObjectId);
    // An empty transaction ends quietly: the listener hears of no commit and nothing is delivered.
    if (context->records.empty())
        return;

    {
        DatabaseLockGuard object(m_objectLock);
        const auto commitTime = static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch());
        EditListener *const listener = m_editListener;
        if (listener)
            listener->beginCommit(commitTime);

        bool modified = false;
        try {
            modified = applyEdits(context->records, commitTime, false);
        } catch (const archive_exception &) {
            if (listener)
                listener->commitFailed();
            // Runs before the locks are released by the rethrow, so no later commit can pick up a
            // set from this one.
            emptyChangeSets();
            throw;
        }
        // Drops the records, and the object references they hold, before any transponder runs.
        context.reset();
        if (listener)
            listener->commitSucceeded();
        if (modified) {
            m_modified = true;
            emit requestAutoSaveTimer();
        }
    }
    deliverChanges(edit, state, "WARNING - Database::commitContext() transponders took %lldus\n");
}

// The caller holds the edit, state and object locks. Local records have their sequence words
// advanced in place during the checks, so a map that failed is not fit for a second attempt;
// remote records are compared with the words they came with. Returns true when an array that is
// stored was changed, which is what calls for an auto save.
bool Database::applyEdits(EditMap &edits, uint32_t time, bool remote)
{
    // Pass 1: check every record. Nothing is stored and no id moves here,
    // so a failed check leaves the committed state exactly as it was.
    try {
        bool passed = true;
        for (auto &[key, record] : edits) {
            const Array &target = array(key.arrayId);
            const uint32_t id = key.objectId;
            bool ok = false;
            switch (record.kind) {
            case EditKind::Modify:
                if (!remote)
                    record.object.setSequence(withModificationIncremented(record.object.getSequence()));
                ok = checkModify(target, id, record);
                break;
            case EditKind::Add:
                if (!remote)
                    record.object.setSequence(withReuseAndModificationIncremented(record.object.getSequence()));
                ok = checkAdd(target, id, record);
                break;
            case EditKind::Remove: ok = checkRemove(target, id, record); break;
            // A guard makes the commit depend on the whole array: it fails when the checksum
            // differs from the one noted in aux.
            case EditKind::ArrayGuard: ok = const_cast<Array &>(target).checksum() == record.aux; break;
            case EditKind::IdRelease: ok = !target.holdsObject(id); break;
            case EditKind::Restore: ok = checkRestore(target, id, record); break;
            default: throwError(Error::InternalError, key.arrayId, id);
            }
            passed = passed && ok;
        }
        if (!passed)
            throwError(Error::CommitFailure, noObjectId, noObjectId);
    } catch (const archive_exception &) {
        // Local records hold ids claimed before the commit, which must go back. Remote adds claim
        // theirs only in pass 2, so a failed check has nothing to return.
        if (!remote)
            releaseClaimedIds(edits);
        throw;
    }

    // Pass 2: apply. Every record passed its check under the locks held, so
    // nothing here can fail.
    growSlotsFor(edits);
    EditListener *const listener = m_editListener;
    std::vector<ListenerCall> listenerCalls;
    bool modified = false;
    for (auto &[key, record] : edits) {
        Array &target = array(key.arrayId);
        const uint32_t id = key.objectId;
        const uint32_t stamp = record.ownTime != 0 ? record.ownTime : time;
        ArrayChangeSet &changes = target.changeSet();
        ObjectPtr previous;

        switch (record.kind) {
        case EditKind::Modify: {
            // Copied before the slot is overwritten, since both the change set and the undo record
            // need the old object.
            previous = target.slot(id);
            ObjectPtr &slot = target.slotRef(id);
            slot = ObjectPtr(record.object.sharedPointer(), record.object.getSequence(), stamp);
            changes.insert(ArrayObjectChange{id, slot, previous});
            if (listener)
                listenerCalls.push_back({ListenerCall::Modified, key.arrayId, slot, id, 0});
            break;
        }
        case EditKind::Add: {
            // No local edit has claimed a remote record's id, so it is taken from the allocator
            // here.
            if (remote) {
                uint32_t claimed = id;
                target.allocateId(claimed);
            }
            target.growTo(id);
            ObjectPtr &slot = target.slotRef(id);
            slot = ObjectPtr(record.object.sharedPointer(), record.object.getSequence(), stamp);
            target.setLiveCount(target.liveCount() + 1);
            changes.insert(ArrayObjectChange{id, slot, ObjectPtr()});
            if (listener)
                listenerCalls.push_back({ListenerCall::Added, key.arrayId, slot, id, 0});
            break;
        }
        case EditKind::Remove: {
            // Covers the id without an object that checkRemove let through because it could be
            // claimed.
            if (record.ownTime != 0 && !target.holdsObject(id) && target.allocator().claim(id))
                target.allocator().release(id);
            target.growTo(id);
            previous = target.slot(id);
            // The emptied slot keeps a word one above the removed one, which is what later adds
            // and restores are checked against.
            target.slotRef(id) = ObjectPtr(std::shared_ptr<ObjectBase>(), record.aux + 1, stamp);
            target.freeId(id);
            // A remove with its own time can meet an empty slot; the live count and the change set
            // then stay as they are, though the slot is still marked dirty.
            if (previous.isObject()) {
                target.setLiveCount(target.liveCount() - 1);
                changes.insert(ArrayObjectChange{id, ObjectPtr(), previous});
                if (listener)
                    listenerCalls.push_back(
                        {ListenerCall::Removed, key.arrayId, ObjectPtr(), id, previous.getSequence()});
            }
            break;
        }
        case EditKind::Restore: {
            target.growTo(id);
            ObjectPtr &slot = target.slotRef(id);
            // Adding 2 steps over the word the remove left: an object removed at 7 left 8 in the
            // slot and returns as 9, so records that remember either word no longer match. The
            // commit's time is used here, not the record's own.
            slot = ObjectPtr(record.object.sharedPointer(), record.object.getSequence() + 2, time);
            target.setLiveCount(target.liveCount() + 1);
            changes.insert(ArrayObjectChange{id, slot, ObjectPtr()});
            if (listener)
                listenerCalls.push_back({ListenerCall::Added, key.arrayId, slot, id, 0});
            break;
        }
        // Skips the dirty mark, the undo record and the modified flag below, as no slot changes.
        case EditKind::IdRelease: target.releaseId(id); continue;
        default: // array guards: checked, nothing to store
            continue;
        }

        target.markDirty(id);
        // Adds and restores record an empty object, as does a remove that found none.
        recordUndo(key.arrayId, id, previous.isObject() ? previous : ObjectPtr());
        if (target.isStored())
            modified = true;
    }

    if (listener) {
        for (const ListenerCall &call : listenerCalls)
            callListener(*listener, call);
    }
    return modified;
}

void Database::growSlotsFor(const EditMap &edits)
{
    // Records come in id order per array, so the last one that fills a slot
    // names the size the array needs: the slots and the change set each
    // grow once instead of once per record.
    Array *target = nullptr;
    // Empty when the array only has modifies, which need no new slots; a plain 0 could not be told
    // from id 0.
    std::optional<uint32_t> highest;
    std::size_t changes = 0;
    auto grow = [&] {
        if (!target)
            return;
        if (highest)
            target->growTo(*highest);
        target->changeSet().reserve(changes);
    };
    for (const auto &[key, record] : edits) {
        if (record.kind != EditKind::Add && record.kind != EditKind::Restore && record.kind != EditKind::Remove &&
            record.kind != EditKind::Modify) {
            continue;
        }
        // A new array id closes the group before it. With a modify of 2 and adds of 4 and 9, the
        // array grows to 9 and its change set reserves 3.
        if (!target || target->id() != key.arrayId) {
            grow();
            target = &array(key.arrayId);
            highest.reset();
            changes = 0;
        }
        if (record.kind != EditKind::Modify)
            highest = key.objectId;
        ++changes;
    }
    // The last array has no successor to trigger its growth.
    grow();
}

void Database::releaseClaimedIds(const EditMap &edits)
{
    for (const auto &[key, record] : edits) {
        if (record.kind != EditKind::Add && record.kind != EditKind::IdRelease && record.kind != EditKind::Restore)
            continue;
        Array *target = findArray(key.arrayId);
        // An id whose slot holds an object belongs to committed data, so it stays allocated even
        // if a failed add named it.
        if (target && !target->holdsObject(key.objectId))
            target->releaseId(key.objectId);
    }
}

void Database::emptyChangeSets()
{
    for (uint32_t arrayId : m_arrayList) {
        if (Array *target = findArray(arrayId))
            target->changeSet().clear();
    }
}

// The caller must have let go of the object lock; the other two are passed in to be released here.
// The format needs exactly one %lld.
void Database::deliverChanges(DatabaseUniqueLock &edit, DatabaseUniqueLock &state, const char *warningFormat)
{
    std::vector<std::pair<Array *, std::shared_ptr<ArrayChangeSet>>> deliveries;
    for (uint32_t arrayId : m_arrayList) {
        Array *target = findArray(arrayId);
        if (!target || target->changeSet().empty())
            continue;
        deliveries.emplace_back(target, std::make_shared<ArrayChangeSet>(std::move(target->changeSet())));
        // A moved-from container has no guaranteed content, so it is cleared explicitly for the
        // next commit.
        target->changeSet().clear();
    }
    const auto postCommit = m_hooks.postCommit;

    // Taken before the edit and state locks are let go, so that successive
    // commits deliver in the order they committed.
    DatabaseLockGuard transponder(m_transponderLock);
    // From here other threads can edit while the transponders run; only another delivery has to
    // wait.
    state.unlock();
    edit.unlock();

    const auto start = std::chrono::steady_clock::now();
    for (const auto &[target, changes] : deliveries)
        deliverArrayChanges(m_id, *target, changes);
    if (postCommit)
        postCommit(m_id);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
    // The time includes the postCommit hook but not the wait for the transponder lock. Fractions
    // are cut off, so 5000.9 microseconds counts as 5000 and is not reported.
    if (micros > kSlowDeliveryMicroseconds)
        _gDebugPrint(warningFormat, micros);
}

// Unlike commitContext, a refused edit is reported by returning false, not by an exception. An
// empty map succeeds without taking a lock.
bool Database::handleRemoteEdit(EditMap &edits, uint32_t time)
{
    if (edits.empty())
        return true;
    refuseOnTransponderThread(noObjectId, noObjectId);
    DatabaseUniqueLock edit(m_editLock);
    DatabaseUniqueLock state(m_stateLock);

    bool applied = true;
    {
        DatabaseLockGuard object(m_objectLock);
        EditListener *const listener = m_editListener;
        // Detached so that remote edits are not announced to the edit listener as local ones; put
        // back below whether or not they applied.
        m_editListener = nullptr;
        bool modified = false;
        try {
            modified = applyEdits(edits, time, true);
        } catch (const archive_exception &error) {
            emptyChangeSets();
            applied = false;
            _gDebugPrint("%s - unable to apply remote edits\n", error.what());
        }
        m_editListener = listener;
        if (modified) {
            m_modified = true;
            emit requestAutoSaveTimer();
        }
    }
    // After a refusal the change sets are empty, so no transponder is called, but the postCommit
    // hook still runs.
    deliverChanges(edit, state, "WARNING - Database::handleRemoteEdit() transponders took %lldus\n");
    return applied;
}

// Moves only the id, under the edit lock alone; no slot is written and nothing is delivered.
void Database::remoteIdOperation(bool allocate, uint32_t arrayId, uint32_t objectId)
{
    DatabaseLockGuard edit(m_editLock);
    Array &target = array(arrayId);
    EditListener *const listener = m_editListener;
    m_editListener = nullptr;
    // Puts the listener back on every way out, including an exception from the allocation or
    // release below.
    struct Reattach
    {
        Database *database;
        EditListener *listener;
        ~Reattach() { database->m_editListener = listener; }
    } reattach{this, listener};

    if (allocate) {
        uint32_t claimed = objectId;
        target.allocateId(claimed);
    } else {
        target.releaseId(objectId);
    }
}

} // namespace Archive
