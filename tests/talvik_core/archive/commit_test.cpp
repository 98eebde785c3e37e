/*
 * Commits edits to in-memory test arrays and checks what reaches the slots, the ids, the listeners
 * and the modified mark. An edit works on a private copy inside an EditTransaction, and the commit
 * compares each touched slot's sequence with the one the edit saw before it applies anything.
 * Conflicts are staged by letting another thread commit while a transaction is open, with joins or
 * barriers fixing the order. The later tests drive remote edits, the edit listener, the slow
 * delivery warning and parallel commits through the same database.
 */
#include "database_test_support.h"

#include "os/system_log.h"
#include "talvik_core/archive/transponder.h"

#include <barrier>
#include <chrono>
#include <string>
#include <thread>

using namespace DatabaseTest;
using Archive::EditTransaction;
using Archive::ObjectPtr;
namespace Error = Archive::Error;

namespace {

class CommitTest : public ::testing::Test
{
protected:
    ScopedDatabase database;
};

// A sequence word holds two counters. The low 24 bits go up with each commit on the slot, and the
// top byte goes up when an emptied slot is filled again. Add, modify, remove and add on one id
// therefore give 0x01000001, 0x01000002, 0x01000003 and 0x02000004.
TEST_F(CommitTest, SequenceWordsCountModificationsAndReuses)
{
    const uint32_t id = addCommitted(kNotes, 1);
    EXPECT_EQ(Archive::getObject(kNotes, id).getSequence(), 0x01000001u);
    setValueCommitted(kNotes, id, 2);
    EXPECT_EQ(Archive::getObject(kNotes, id).getSequence(), 0x01000002u);
    removeCommitted(kNotes, id);
    // The emptied slot still carries a sequence, so a handle taken before the remove cannot match
    // whatever fills the slot later.
    const ObjectPtr emptySlot = Archive::getObject(kNotes, id);
    EXPECT_FALSE(emptySlot.isObject());
    EXPECT_EQ(emptySlot.getSequence(), 0x01000003u);
    // Passing the old id asks for the same slot, which is what makes this add a reuse.
    addCommitted(kNotes, 3, 0, id);
    EXPECT_EQ(Archive::getObject(kNotes, id).getSequence(), 0x02000004u);
    EXPECT_NE(Archive::getObject(kNotes, id).getTime(), 0u);
}

TEST_F(CommitTest, TheSecondOfTwoConflictingCommitsFails)
{
    const uint32_t id = addCommitted(kNotes, 1);
    // Both threads must hold their edit of the same sequence before either commits. If the second
    // edited after the first commit, it would start from the new sequence and there would be no
    // conflict.
    std::barrier bothEdited(2);
    // Holds the second commit back until the first has finished, so it is known which of the two
    // must lose.
    std::barrier firstCommitted(2);
    int secondCode = -1;

    std::thread first([&] {
        EditTransaction transaction;
        Archive::editObject(kNotes, id).as<Note>()->value = 10;
        bothEdited.arrive_and_wait();
        transaction.commit();
        firstCommitted.arrive_and_wait();
    });
    std::thread second([&] {
        EditTransaction transaction;
        Archive::editObject(kNotes, id).as<Note>()->value = 20;
        bothEdited.arrive_and_wait();
        firstCommitted.arrive_and_wait();
        secondCode = errorCodeOf([&] { transaction.commit(); });
        EXPECT_FALSE(Archive::isEditing()) << "a failed commit closes the transaction";
    });
    first.join();
    second.join();

    // Read after both joins, so the plain int needs no lock.
    EXPECT_EQ(secondCode, Error::CommitFailure);
    EXPECT_EQ(valueOf(Archive::getObject(kNotes, id)), 10);
    // One step past the 0x01000001 of the add: the losing commit did not count as a modification.
    EXPECT_EQ(Archive::getObject(kNotes, id).getSequence(), 0x01000002u);
}

TEST_F(CommitTest, AFailedCheckAppliesNothingAtAll)
{
    const uint32_t stale = addCommitted(kNotes, 1);
    const uint32_t untouched = addCommitted(kNotes, 2);
    // Taken before the other thread's change, so the remove below carries a sequence that is out
    // of date by the time of the commit.
    const ObjectPtr staleHandle = Archive::getObject(kNotes, stale);
    const uint32_t checksum = database->array(kNotes).checksum();
    int deliveries = 0;
    Archive::ArrayTransponder listener(kNotes);
    listener.setCallback([&](const Archive::ArrayChangeSignal &) { ++deliveries; });

    // Both adds start from noObjectId and get their ids back through these variables, which the
    // checks after the failure need.
    uint32_t added = Archive::noObjectId;
    uint32_t addedTag = Archive::noObjectId;
    {
        EditTransaction transaction;
        // Records before and after the failing one in key order.
        Archive::addObject(kNotes, added, ObjectPtr::make<Note>(3));
        Archive::editObject(kNotes, untouched).as<Note>()->value = 20;
        Archive::removeObject(kNotes, staleHandle);
        Archive::addObject(kTags, addedTag, ObjectPtr::make<Tag>(4));
        // Another thread changes the object the remove saw.
        std::thread([&] { setValueCommitted(kNotes, stale, 5); }).join();
        // Caught by hand instead of through errorCodeOf because the exception's database id is
        // checked as well.
        try {
            transaction.commit();
            FAIL() << "the commit must fail";
        } catch (const Archive::archive_exception &error) {
            EXPECT_EQ(error.code(), Error::CommitFailure);
            EXPECT_EQ(error.databaseId(), database.id());
        }
    }
    deliveries = 0; // the other thread's commit was delivered

    EXPECT_EQ(valueOf(Archive::getObject(kNotes, untouched)), 2);
    EXPECT_EQ(valueOf(Archive::getObject(kNotes, stale)), 5);
    EXPECT_FALSE(Archive::getObject(kNotes, added).isObject());
    EXPECT_FALSE(Archive::getObject(kTags, addedTag).isObject());
    // The ids were claimed by addObject, before the commit, so a failed commit has to hand them
    // back or they would stay taken with no object behind them.
    EXPECT_TRUE(database->array(kNotes).allocator().isFree(added));
    EXPECT_TRUE(database->array(kTags).allocator().isFree(addedTag));
    // The two objects from the setup: neither the remove nor the add took effect.
    EXPECT_EQ(Archive::getArrayObjectCount(kNotes), 2u);
    EXPECT_NE(database->array(kNotes).checksum(), checksum) << "only by the other thread's modify";
    EXPECT_EQ(deliveries, 0);
}

TEST_F(CommitTest, AnAddIntoASlotFilledMeanwhileFails)
{
    // Both threads ask for exactly id 8 in turn: the second claim is refused
    // at once, so the conflict never reaches the commit.
    uint32_t first = 8;
    EditTransaction transaction;
    Archive::addObject(kNotes, first, ObjectPtr::make<Note>(1));
    int code = -1;
    std::thread([&] {
        // The transaction is opened inside the lambda, so the exception unwinds it on the thread
        // that owns it, and the outer transaction stays open and can still commit.
        code = errorCodeOf([] {
            EditTransaction other;
            uint32_t second = 8;
            Archive::addObject(kNotes, second, ObjectPtr::make<Note>(2));
        });
    }).join();
    EXPECT_EQ(code, Error::IdAllocationFailedOnAdd);
    transaction.commit();
    EXPECT_EQ(valueOf(Archive::getObject(kNotes, 8)), 1);
}

TEST_F(CommitTest, AGuardFailsWhenAnotherCommitChangedTheArray)
{
    const uint32_t id = addCommitted(kTags, 1);
    EditTransaction transaction;
    // The guard is this transaction's only tie to kTags. The add into kNotes conflicts with
    // nothing, so the failure can only come from the guard.
    Archive::guardArray(kTags);
    uint32_t added = Archive::noObjectId;
    Archive::addObject(kNotes, added, ObjectPtr::make<Note>(2));
    std::thread([&] { removeCommitted(kTags, id); }).join();
    EXPECT_EQ(errorCodeOf([&] { transaction.commit(); }), Error::CommitFailure);
    EXPECT_FALSE(Archive::getObject(kNotes, added).isObject());
}

TEST_F(CommitTest, AGuardOnAnUnchangedArrayNeitherNotifiesNorModifies)
{
    addCommitted(kTags, 1);
    // The add above marked the database modified. Without this reset the isModified check below
    // would fail whatever the guard did.
    database->clearModified();
    int deliveries = 0;
    Archive::ArrayTransponder listener(kTags);
    listener.setCallback([&](const Archive::ArrayChangeSignal &) { ++deliveries; });
    int hookCalls = 0;
    Archive::DatabaseHooks hooks;
    hooks.postCommit = [&](uint32_t) { ++hookCalls; };
    database->setHooks(hooks);

    EditTransaction transaction;
    // Guarding the same array twice in one transaction is allowed and still makes a single commit.
    Archive::guardArray(kTags);
    Archive::guardArray(kTags);
    transaction.commit();
    EXPECT_EQ(deliveries, 0);
    EXPECT_FALSE(database->isModified());
    // The hook runs once per commit, even for one that changes no object.
    EXPECT_EQ(hookCalls, 1);
}

TEST_F(CommitTest, NeverStoredArraysDoNotMarkTheDatabaseModified)
{
    database->clearModified();
    int requests = 0;
    // Connected without a receiver object, so the lambda runs directly in the thread that emits
    // the signal, and the plain counter is up to date when addCommitted returns.
    QObject::connect(&*database, &Archive::Database::requestAutoSaveTimer, [&] { ++requests; });
    addCommitted(kScratch, 1);
    EXPECT_FALSE(database->isModified());
    EXPECT_EQ(requests, 0);

    // The same kind of commit on a stored array is the counterpart: it marks the database and asks
    // for the auto save timer once.
    addCommitted(kNotes, 1);
    EXPECT_TRUE(database->isModified());
    EXPECT_EQ(requests, 1);
}

// The low 24 bits are full at 0x01FFFFFF. One more modification would carry into the reuse byte
// and give 0x02000000, which would read as a refilled slot, so the commit is refused.
TEST_F(CommitTest, AModificationCountAtItsLimitCannotGoFurther)
{
    const uint32_t id = addCommitted(kNotes, 1);
    {
        // The sequence is written straight into the slot, past the commit path, so the edit lock
        // is taken here. It is released before the transaction starts.
        Archive::DatabaseLockGuard edit(database->editLock());
        database->array(kNotes).slotRef(id).setSequence(0x01FFFFFF);
    }
    EditTransaction transaction;
    // The edit begins after the sequence was raised and so matches the slot. What fails is the
    // count, not a conflict.
    Archive::editObject(kNotes, id).as<Note>()->value = 2;
    EXPECT_EQ(errorCodeOf([&] { transaction.commit(); }), Error::CommitFailure);
    EXPECT_EQ(valueOf(Archive::getObject(kNotes, id)), 1);
}

TEST_F(CommitTest, CommittingWithoutATransactionIsRefused)
{
    EXPECT_EQ(errorCodeOf([&] { database->commitContext(); }), Error::EditTransactionNotStarted);
}

// Writes down each callback in the order it arrives, as the call's name and, where there is one,
// the array and object id.
struct ListenerLog : Archive::EditListener
{
    std::vector<std::string> calls;
    void beginCommit(uint32_t) override { calls.push_back("begin"); }
    void commitSucceeded() override { calls.push_back("succeeded"); }
    void commitFailed() override { calls.push_back("failed"); }
    void idAllocated(uint32_t a, uint32_t o) override { calls.push_back(note("allocated", a, o)); }
    void idReleased(uint32_t a, uint32_t o) override { calls.push_back(note("released", a, o)); }
    void objectModified(uint32_t a, const ObjectPtr &p) override
    {
        calls.push_back(note("modified", a, p->getObjectId()));
    }
    void objectAdded(uint32_t a, const ObjectPtr &p) override { calls.push_back(note("added", a, p->getObjectId())); }
    void objectRemoved(uint32_t a, uint32_t o, uint32_t) override { calls.push_back(note("removed", a, o)); }
    // For example, note("allocated", 2, 5) gives "allocated 2/5".
    static std::string note(const char *what, uint32_t a, uint32_t o)
    {
        return std::string(what) + " " + std::to_string(a) + "/" + std::to_string(o);
    }
};

TEST_F(CommitTest, TheEditListenerHearsEveryStep)
{
    const uint32_t kept = addCommitted(kNotes, 1);
    const uint32_t gone = addCommitted(kNotes, 2);
    ListenerLog log;
    // Set after the two setup commits, so their calls do not appear in the log.
    database->setEditListener(&log);

    {
        EditTransaction empty;
        empty.commit();
    }
    EXPECT_TRUE(log.calls.empty()) << "an empty transaction calls nothing";

    {
        EditTransaction transaction;
        Archive::editObject(kNotes, kept);
        Archive::removeObject(kNotes, Archive::getObject(kNotes, gone));
        uint32_t added = 5;
        Archive::addObject(kTags, added, ObjectPtr::make<Tag>(3));
        transaction.commit();
    }
    {
        // Leaves its scope without a commit. The id claimed by addObject is released then, and
        // neither "begin" nor "failed" is heard.
        EditTransaction rolledBack;
        uint32_t added = 6;
        Archive::addObject(kTags, added, ObjectPtr::make<Tag>(3));
    }
    {
        EditTransaction failing;
        Archive::removeObject(kNotes, Archive::getObject(kNotes, kept));
        // Changes the slot after the remove has noted its sequence, which makes the commit fail on
        // one thread without a second one.
        database->array(kNotes).slotRef(kept).setSequence(0x07000007);
        EXPECT_EQ(errorCodeOf([&] { failing.commit(); }), Error::CommitFailure);
    }
    // The log is a local object, so it must be detached before it is destroyed.
    database->setEditListener(nullptr);

    // "allocated" comes before "begin" because addObject claims the id at once. Inside the commit
    // the records follow key order, array first and then object: 1/0, 1/1, 2/5.
    const std::vector<std::string> expected = {
        "allocated 2/5", "begin",         "modified 1/0", "removed 1/1", "added 2/5",
        "succeeded",     "allocated 2/6", "released 2/6", "begin",       "failed",
    };
    EXPECT_EQ(log.calls, expected);
}

TEST_F(CommitTest, RemoteEditsApplyAndNotify)
{
    const uint32_t id = addCommitted(kNotes, 1);
    std::vector<uint32_t> changedIds;
    Archive::ArrayTransponder listener(kNotes);
    listener.setCallback([&](const Archive::ArrayChangeSignal &signal) {
        for (const auto &change : *signal.changes)
            changedIds.push_back(change.objectId);
    });

    Archive::EditMap edits;
    // This record brings its own time, 1234, and keeps it. The add below names none and gets the
    // 999 passed to handleRemoteEdit.
    edits[{kNotes, id}] = Archive::EditRecord{Archive::EditKind::Modify, ObjectPtr::make<Note>(10), 0, 1234};
    ObjectPtr added = ObjectPtr::make<Note>(11);
    // The added object brings its id and sequence along, as no addObject call assigns them here.
    added->setObjectId(40);
    added.setSequence(0x01000001);
    edits[{kNotes, 40}] = Archive::EditRecord{Archive::EditKind::Add, added};
    EXPECT_TRUE(database->handleRemoteEdit(edits, 999));

    EXPECT_EQ(valueOf(Archive::getObject(kNotes, id)), 10);
    EXPECT_EQ(Archive::getObject(kNotes, id).getTime(), 1234u);
    EXPECT_EQ(Archive::getObject(kNotes, 40).getTime(), 999u);
    EXPECT_FALSE(database->array(kNotes).allocator().isFree(40));
    // One list in key order: the modified id first, then 40.
    EXPECT_EQ(changedIds, (std::vector<uint32_t>{id, 40}));

    // A remote edit that does not fit is refused whole.
    Archive::EditMap bad;
    bad[{kNotes, 41}] = Archive::EditRecord{Archive::EditKind::Add, ObjectPtr::make<Note>(12)};
    bad[{kNotes, 42}] = Archive::EditRecord{Archive::EditKind::Add, ObjectPtr::make<Note>(13)};
    // Gives the record for 41 the same first sequence that let 40 in above, while 42 stays without
    // one. The check on 41 then shows that a record is not applied when another in the same edit
    // is refused.
    bad.begin()->second.object.setSequence(0x01000001);
    EXPECT_FALSE(database->handleRemoteEdit(bad, 999));
    EXPECT_FALSE(Archive::getObject(kNotes, 41).isObject());
}

TEST_F(CommitTest, ASlowDeliveryIsReported)
{
    // Captured stderr is not a terminal, so the default WhenTerminal would write nothing there.
    // The default is put back before the check.
    Os::SystemLog::setStderrCopy(Os::SystemLog::StderrCopy::Always);
    Archive::ArrayTransponder slow(kNotes);
    // The callback runs within the commit, so its 6 ms sleep counts towards the delivery time that
    // the warning reports.
    slow.setCallback(
        [](const Archive::ArrayChangeSignal &) { std::this_thread::sleep_for(std::chrono::milliseconds(6)); });
    testing::internal::CaptureStderr();
    addCommitted(kNotes, 1);
    const std::string output = testing::internal::GetCapturedStderr();
    Os::SystemLog::setStderrCopy(Os::SystemLog::StderrCopy::WhenTerminal);
    EXPECT_NE(output.find("WARNING - Database::commitContext() transponders took "), std::string::npos) << output;
}

TEST_F(CommitTest, ArrayChecksumsComeInArrayListOrder)
{
    addCommitted(kTags, 1);
    // Each entry packs two values: the array id in the low 32 bits and the checksum in the high
    // 32. Array 2 with checksum 0xABCD would be 0x0000ABCD00000002.
    const std::vector<uint64_t> checksums = database->getArrayChecksums();
    ASSERT_EQ(checksums.size(), 4u);
    const uint32_t order[] = {kNotes, kTags, kScratch, kSmall};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(uint32_t(checksums[i]), order[i]);
        EXPECT_EQ(uint32_t(checksums[i] >> 32), database->array(order[i]).checksum());
    }
}

TEST_F(CommitTest, ConcurrentCommitsOfDisjointObjectsAllLand)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 50;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run. The vector and
        // the failure counter outlive the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                const uint32_t id = addCommitted(kNotes, t * 1000 + i);
                // Each thread edits only the object it has just added, so no two commits touch the
                // same slot and a false return counts as a failure.
                if (!Archive::runTransaction([&] { Archive::editObject(kNotes, id).as<Note>()->value += 1; }))
                    ++failures;
                // Readers of committed objects run beside the commits.
                Archive::ArrayHandle walk = Archive::getArray(kNotes);
                while (walk.next()) {}
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Archive::getArrayObjectCount(kNotes), uint32_t(kThreads * kPerThread));
    // Every record got its own increment.
    for (Archive::ArrayIterator<Note> it(Archive::getArray(kNotes)); it.advance();) {
        // Values end as t * 1000 + i + 1. Thread 2 with i = 49 gives 2050 and a remainder of 50,
        // the upper end; i = 0 gives 1, the lower end.
        EXPECT_GE(it->value % 1000, 1);
        EXPECT_LE(it->value % 1000, kPerThread);
    }
}

} // namespace
