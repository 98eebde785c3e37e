/*
 * Checks what a thread sees and changes through an edit transaction. Edits, adds, removes,
 * restores and replaces stay in the transaction of the calling thread until commit; getObject
 * reads the committed state, while getCurrentObject lays the thread's own pending changes over it.
 * A transaction that ends without commit is rolled back, and the ids it took go back to the free
 * list. An object's sequence word changes when a change to it is committed, and remove and replace
 * compare it to refuse work on an outdated version.
 */
#include "database_test_support.h"

#include <barrier>
#include <thread>

using namespace DatabaseTest;
using Archive::EditTransaction;
using Archive::ObjectPtr;
namespace Error = Archive::Error;

namespace {

class EditTransactionTest : public ::testing::Test
{
protected:
    // Built anew for each test and registered as the default, so calls can leave out the database
    // id.
    ScopedDatabase database;
};

TEST_F(EditTransactionTest, TransactionsDoNotNestButThreadsHaveTheirOwn)
{
    EditTransaction outer;
    EXPECT_TRUE(Archive::isEditing());
    // The refusal comes from the constructor, so no destructor of inner runs that could close the
    // outer transaction.
    EXPECT_EQ(errorCodeOf([] { EditTransaction inner; }), Error::EditTransactionAlreadyStarted);
    EXPECT_TRUE(Archive::isEditing()) << "the refused inner transaction leaves the outer one open";

    bool otherThreadEditing = false;
    std::thread other([&] {
        // Begins while outer is still open in the main thread, which shows that the open
        // transaction is kept per thread.
        EditTransaction own;
        otherThreadEditing = Archive::isEditing();
    });
    other.join();
    EXPECT_TRUE(otherThreadEditing);
}

TEST_F(EditTransactionTest, RecordOperationsNeedATransactionAndAnArray)
{
    const uint32_t id = addCommitted(kNotes, 1);
    uint32_t newId = Archive::noObjectId;
    const std::vector<std::function<void()>> outside = {
        [&] { Archive::editObject(kNotes, id); },
        [&] { Archive::addObject(kNotes, newId, ObjectPtr::make<Note>(2)); },
        [&] { Archive::removeObject(kNotes, Archive::getObject(kNotes, id)); },
        [&] { Archive::guardArray(kNotes); },
        [&] { Archive::replaceObject(kNotes, id, 0, ObjectPtr::make<Note>(3)); },
    };
    for (const auto &operation : outside)
        EXPECT_EQ(errorCodeOf(operation), Error::EditTransactionNotStarted);

    // With a transaction open, such calls get past the first check and fail on the array or the
    // object instead.
    EditTransaction transaction;
    EXPECT_EQ(errorCodeOf([&] { Archive::editObject(99, id); }), Error::ArrayNotPresent);
    EXPECT_EQ(errorCodeOf([&] { Archive::addObject(99, newId, ObjectPtr::make<Note>(2)); }), Error::ArrayNotPresent);
    EXPECT_EQ(errorCodeOf([&] { Archive::removeObject(kNotes, ObjectPtr()); }), Error::RemovedInvalidObject);
    EXPECT_EQ(errorCodeOf([&] { Archive::restoreObject(kNotes, ObjectPtr(), 0); }), Error::RestoredInvalidObject);
}

TEST_F(EditTransactionTest, EditingTwiceGivesTheSameCopyAndLeavesTheCommittedObjectAlone)
{
    const uint32_t id = addCommitted(kNotes, 1);
    const ObjectPtr committed = Archive::getObject(kNotes, id);
    EditTransaction transaction;
    ObjectPtr first = Archive::editObject(kNotes, id);
    ObjectPtr second = Archive::editObject(kNotes, id);
    EXPECT_EQ(first.object(), second.object());
    EXPECT_NE(first.object(), committed.object());
    EXPECT_EQ(first->getObjectId(), id);
    // The copy keeps the committed word; only the commit changes it.
    EXPECT_EQ(first.getSequence(), committed.getSequence());

    first.as<Note>()->value = 5;
    EXPECT_EQ(valueOf(Archive::getCurrentObject(kNotes, id)), 5);
    EXPECT_EQ(valueOf(Archive::getObject(kNotes, id)), 1);
    EXPECT_TRUE(Archive::editObject(kNotes, 500).isNull()) << "an empty slot has nothing to edit";
}

TEST_F(EditTransactionTest, EditThenRemoveRemovesAtCommit)
{
    const uint32_t id = addCommitted(kNotes, 1);
    EditTransaction transaction;
    ObjectPtr copy = Archive::editObject(kNotes, id);
    // The edited copy is accepted because it still carries the committed word.
    Archive::removeObject(kNotes, copy);
    Archive::removeObject(kNotes, copy); // a second remove changes nothing
    EXPECT_TRUE(Archive::getCurrentObject(kNotes, id).isNull());
    EXPECT_TRUE(Archive::editObject(kNotes, id).isNull());
    transaction.commit();
    // The slot loses its object but keeps its sequence word, which a later restore builds on.
    EXPECT_FALSE(Archive::getObject(kNotes, id).isObject());
    EXPECT_EQ(Archive::getArrayObjectCount(kNotes), 0u);
}

TEST_F(EditTransactionTest, AddThenRemoveLeavesTheIdFree)
{
    for (bool commit : {true, false}) {
        Archive::Array &small = database->array(kSmall);
        // One free id is too few for reuse, so each round takes a fresh one, 0 and then 1.
        // Removing the record again puts its id on the free list, which therefore grows by one per
        // round whether the transaction commits or not.
        const std::size_t freeBefore = small.allocator().freeCount();
        uint32_t id = Archive::noObjectId;
        {
            EditTransaction transaction(database.id());
            ObjectPtr added = Archive::addObject(kSmall, id, ObjectPtr::make<Note>(1));
            Archive::removeObject(kSmall, added);
            if (commit)
                transaction.commit();
        }
        EXPECT_FALSE(Archive::getObject(kSmall, id).isObject());
        EXPECT_TRUE(small.allocator().isFree(id)) << (commit ? "commit" : "rollback");
        EXPECT_EQ(small.allocator().freeCount(), freeBefore + 1);
        EXPECT_EQ(small.liveCount(), 0u);
    }
}

TEST_F(EditTransactionTest, RollbackAtScopeEndDiscardsEverything)
{
    const uint32_t kept = addCommitted(kNotes, 1);
    const uint32_t removed = addCommitted(kNotes, 2);
    const uint32_t checksum = database->array(kNotes).checksum();
    uint32_t added = Archive::noObjectId;
    {
        EditTransaction transaction;
        Archive::editObject(kNotes, kept).as<Note>()->value = 10;
        Archive::removeObject(kNotes, Archive::getObject(kNotes, removed));
        Archive::addObject(kNotes, added, ObjectPtr::make<Note>(3));
    }
    EXPECT_FALSE(Archive::isEditing());
    EXPECT_EQ(valueOf(Archive::getObject(kNotes, kept)), 1);
    EXPECT_EQ(valueOf(Archive::getObject(kNotes, removed)), 2);
    EXPECT_FALSE(Archive::getObject(kNotes, added).isObject());
    EXPECT_TRUE(database->array(kNotes).allocator().isFree(added));
    // The id taken by the add is now free instead of fresh, but the checksum covers only slots and
    // the live count, so it is unchanged.
    EXPECT_EQ(database->array(kNotes).checksum(), checksum);

    EditTransaction next; // the thread can begin again
    EXPECT_TRUE(Archive::isEditing());
}

TEST_F(EditTransactionTest, RemovingWithAStaleWordFails)
{
    const uint32_t id = addCommitted(kNotes, 1);
    const ObjectPtr stale = Archive::getObject(kNotes, id);
    // This commit changes the slot's word, so stale is now a version behind.
    setValueCommitted(kNotes, id, 2);

    EditTransaction transaction;
    Archive::editObject(kNotes, id);
    // The word passed in decides, even though the thread has a pending edit of the same object.
    EXPECT_EQ(errorCodeOf([&] { Archive::removeObject(kNotes, stale); }), Error::SequenceMismatchOnRemove);
    EXPECT_EQ(valueOf(Archive::getCurrentObject(kNotes, id)), 2) << "the failed remove left the edit as it was";
}

TEST_F(EditTransactionTest, RestoreAndReplaceRefuseTouchedOrChangedObjects)
{
    const uint32_t id = addCommitted(kNotes, 1);
    const uint32_t other = addCommitted(kNotes, 2);
    const ObjectPtr committed = Archive::getObject(kNotes, id);

    EditTransaction transaction;
    Archive::removeObject(kNotes, committed);
    // committed has the right word here; the pending remove is what blocks the restore.
    EXPECT_EQ(errorCodeOf([&] { Archive::restoreObject(kNotes, committed, committed.getSequence()); }),
              Error::RestoredObjectHasPendingEdits);
    EXPECT_EQ(errorCodeOf([&] { Archive::restoreObject(kNotes, Archive::getObject(kNotes, other), 0); }),
              Error::RestoredObjectAlreadyExists);

    const uint32_t word = Archive::getObject(kNotes, other).getSequence();
    EXPECT_EQ(errorCodeOf([&] { Archive::replaceObject(kNotes, other, word + 1, ObjectPtr::make<Note>(9)); }),
              Error::SequenceMismatchOnReplace);
    EXPECT_EQ(valueOf(Archive::getCurrentObject(kNotes, other)), 2) << "a refused replace records nothing";
    EXPECT_EQ(errorCodeOf([&] { Archive::replaceObject(kNotes, 600, 0, ObjectPtr::make<Note>(9)); }),
              Error::ReplacedInvalidObject);
    // The word must equal the committed one. It still does at the second replace, since the first
    // is only pending, so that refusal comes from the pending edit.
    Archive::replaceObject(kNotes, other, word, ObjectPtr::make<Note>(9));
    EXPECT_EQ(errorCodeOf([&] { Archive::replaceObject(kNotes, other, word, ObjectPtr::make<Note>(10)); }),
              Error::ReplacedObjectHasPendingEdits);
    transaction.commit();
    EXPECT_EQ(valueOf(Archive::getObject(kNotes, other)), 9);
    EXPECT_EQ(Archive::getObject(kNotes, other).getSequence(), word + 1);
}

TEST_F(EditTransactionTest, RemovedObjectsComeBackUnderTheirOldIds)
{
    const uint32_t id = addCommitted(kNotes, 7);
    const ObjectPtr before = Archive::getObject(kNotes, id);
    removeCommitted(kNotes, id);
    const uint32_t removedWord = Archive::getObject(kNotes, id).getSequence();
    // The remove raises the word by one and the restore by one more, which gives the 2 below. A
    // restore leaves the re-use count in the top byte alone, unlike repeated adds under a removed
    // id.
    EXPECT_EQ(removedWord, before.getSequence() + 1);

    EditTransaction transaction;
    Archive::restoreObject(kNotes, before, before.getSequence());
    EXPECT_EQ(valueOf(Archive::getCurrentObject(kNotes, id)), 7);
    transaction.commit();
    const ObjectPtr restored = Archive::getObject(kNotes, id);
    EXPECT_EQ(valueOf(restored), 7);
    EXPECT_EQ(restored.getSequence(), before.getSequence() + 2);
    EXPECT_EQ(Archive::getArrayObjectCount(kNotes), 1u);
}

TEST_F(EditTransactionTest, ARolledBackRestoreGivesItsIdBack)
{
    const uint32_t id = addCommitted(kNotes, 7);
    const ObjectPtr before = Archive::getObject(kNotes, id);
    removeCommitted(kNotes, id);
    {
        EditTransaction transaction;
        // noObjectId is passed in place of a sequence word, and the restore is accepted without
        // one.
        Archive::restoreObject(kNotes, before, Archive::noObjectId);
    }
    EditTransaction again;
    // A restore claims the record's old id, so this one succeeds only if the rollback above
    // returned it.
    Archive::restoreObject(kNotes, before, Archive::noObjectId);
    again.commit();
    EXPECT_EQ(valueOf(Archive::getObject(kNotes, id)), 7);
}

TEST_F(EditTransactionTest, ARestoreRemovedAgainIsDroppedWithItsId)
{
    const uint32_t id = addCommitted(kNotes, 7);
    const ObjectPtr before = Archive::getObject(kNotes, id);
    removeCommitted(kNotes, id);

    EditTransaction transaction;
    Archive::restoreObject(kNotes, before, Archive::noObjectId);
    // The committed slot is still empty, so the object to remove has to come from the thread's own
    // view.
    Archive::removeObject(kNotes, Archive::getCurrentObject(kNotes, id));
    transaction.commit();
    EXPECT_FALSE(Archive::getObject(kNotes, id).isObject());
    EXPECT_TRUE(database->array(kNotes).allocator().isFree(id));
}

TEST_F(EditTransactionTest, PendingEditsStayWithTheirThread)
{
    const uint32_t shared = addCommitted(kNotes, 1);
    const uint32_t doomed = addCommitted(kNotes, 2);

    // Each thread edits, then both look at the other's objects before either
    // commits.
    std::barrier bothEdited(2);
    // Keeps both transactions open until both threads have looked; otherwise one could roll back
    // before the other reads, and a leak between them could go unseen.
    std::barrier bothLooked(2);
    struct Seen
    {
        int ownShared = 0, ownAdded = 0, theirAdded = 0, doomedValue = 0;
    };
    Seen seen[2];
    // Each thread fills its own entry before the first barrier, and the other reads it only after,
    // so the barrier orders the two accesses.
    uint32_t added[2] = {Archive::noObjectId, Archive::noObjectId};

    auto worker = [&](int self) {
        // There is no commit, so both edits of the shared record are dropped when the workers
        // return.
        EditTransaction transaction;
        Archive::editObject(kNotes, shared).as<Note>()->value = 100 + self;
        Archive::addObject(kNotes, added[self], ObjectPtr::make<Note>(200 + self));
        if (self == 0)
            Archive::removeObject(kNotes, Archive::getObject(kNotes, doomed));
        bothEdited.arrive_and_wait();
        seen[self].ownShared = valueOf(Archive::getCurrentObject(kNotes, shared));
        seen[self].ownAdded = valueOf(Archive::getCurrentObject(kNotes, added[self]));
        seen[self].theirAdded = valueOf(Archive::getCurrentObject(kNotes, added[1 - self]));
        seen[self].doomedValue = valueOf(Archive::getCurrentObject(kNotes, doomed));
        bothLooked.arrive_and_wait();
    };
    std::thread first(worker, 0);
    std::thread second(worker, 1);
    first.join();
    second.join();

    for (int self : {0, 1}) {
        EXPECT_EQ(seen[self].ownShared, 100 + self);
        EXPECT_EQ(seen[self].ownAdded, 200 + self);
        EXPECT_EQ(seen[self].theirAdded, -1);
    }
    EXPECT_EQ(seen[0].doomedValue, -1) << "removed in the thread's own view";
    EXPECT_EQ(seen[1].doomedValue, 2) << "still there for the other thread";
    // Ids are handed out at the add, from an allocator both threads share, so two uncommitted adds
    // do not meet on one id.
    EXPECT_NE(added[0], added[1]);
    // Neither committed: nothing changed.
    EXPECT_EQ(valueOf(Archive::getObject(kNotes, shared)), 1);
    EXPECT_EQ(Archive::getArrayObjectCount(kNotes), 2u);
}

TEST_F(EditTransactionTest, RunTransactionCommitsOrReportsFailure)
{
    struct Outcome
    {
        bool result;
        int failures, successes;
    };
    auto run = [](const std::function<void()> &edit) {
        Outcome outcome{false, 0, 0};
        outcome.result = Archive::runTransaction(
            edit, [&] { ++outcome.failures; }, [&] { ++outcome.successes; });
        return outcome;
    };

    uint32_t id = Archive::noObjectId;
    Outcome added = run([&] { Archive::addObject(kNotes, id, ObjectPtr::make<Note>(1)); });
    EXPECT_TRUE(added.result);
    EXPECT_EQ(added.successes, 1);
    EXPECT_EQ(valueOf(Archive::getObject(kNotes, id)), 1);

    Outcome refused = run([&] {
        Archive::editObject(kNotes, id).as<Note>()->value = 2;
        // The exception is absorbed and turned into a false result, and the edit made before it is
        // rolled back.
        throw Archive::archive_exception(Error::EditTransactionNotStarted);
    });
    EXPECT_FALSE(refused.result);
    EXPECT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.successes, 0);
    EXPECT_FALSE(Archive::isEditing());
    EXPECT_EQ(valueOf(Archive::getObject(kNotes, id)), 1);

    // An empty function throws std::bad_function_call when called. That is no archive exception
    // and it reaches the caller, but the transaction is still closed on the way out.
    EXPECT_THROW(Archive::runTransaction(std::function<void()>()), std::bad_function_call);
    EXPECT_FALSE(Archive::isEditing());
}

TEST_F(EditTransactionTest, RunTransactionInsideAnOpenOneLeavesTheOuterOpen)
{
    EditTransaction outer;
    uint32_t id = Archive::noObjectId;
    Archive::addObject(kNotes, id, ObjectPtr::make<Note>(1));
    int failures = 0;
    // The inner call fails at its begin. It reports that through the failure callback and must not
    // end a transaction it did not open.
    EXPECT_FALSE(Archive::runTransaction([] {}, [&] { ++failures; }));
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(Archive::isEditing());
    EXPECT_EQ(valueOf(Archive::getCurrentObject(kNotes, id)), 1);
    outer.commit();
    EXPECT_EQ(valueOf(Archive::getObject(kNotes, id)), 1);
}

TEST_F(EditTransactionTest, AnUnknownDatabaseRefusesATransaction)
{
    EXPECT_EQ(errorCodeOf([] { EditTransaction transaction(77); }), Error::DatabaseNotPresent);
    int failures = 0;
    // A transaction that cannot begin is reported the same way as a failing edit: a false result
    // and one call of the failure callback.
    EXPECT_FALSE(Archive::runTransaction([] {}, [&] { ++failures; }, {}, 77));
    EXPECT_EQ(failures, 1);
}

} // namespace
