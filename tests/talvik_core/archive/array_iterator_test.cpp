/*
 * Walks one array of a database by object id and compares two views of it: the committed objects,
 * and the current view, which adds what the thread's own open transaction has added, edited or
 * removed. Records go in through the fixture's fill() or addCommitted(), which commit at once, or
 * through an EditTransaction, which leaves them pending while the checks run. The same views are
 * then walked through array handles and typed iterators. The last two tests add a second thread,
 * so there the order in which locks are taken and released matters.
 */
#include "database_test_support.h"

#include "talvik_core/archive/database_array.h"
#include "talvik_core/archive/transponder.h"

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

using namespace DatabaseTest;
using Archive::EditTransaction;
using Archive::ObjectPtr;
namespace Error = Archive::Error;

namespace {

class ArrayIteratorTest : public ::testing::Test
{
protected:
    ScopedDatabase database;
    Archive::Array &notes() { return database->array(kNotes); }

    // Records at the given ids of the notes array, each valued by its id.
    void fill(std::initializer_list<uint32_t> ids)
    {
        for (uint32_t id : ids)
            addCommitted(kNotes, int(id), 0, id);
    }
};

// A pointer without an object gives noObjectId, so a walk that ends too soon fails a comparison
// instead of dereferencing null.
uint32_t idOf(const ObjectPtr &object)
{
    return object.isObject() ? object->getObjectId() : Archive::noObjectId;
}

TEST_F(ArrayIteratorTest, CommittedWalksSkipEmptySlots)
{
    // An empty array answers null here; it is not an error to ask for its first object.
    EXPECT_TRUE(notes().nextObject(Archive::noObjectId).isNull());
    fill({3, 5, 9});
    removeCommitted(kNotes, 5);

    EXPECT_EQ(idOf(notes().nextObject(Archive::noObjectId)), 3u);
    EXPECT_EQ(idOf(notes().nextObject(3)), 9u);
    EXPECT_TRUE(notes().nextObject(9).isNull());
    // 9 is the last id, so starting there is valid and gives null, while 10 lies past the end and
    // raises FindError.
    EXPECT_EQ(errorCodeOf([&] { notes().nextObject(10); }), Error::FindError);

    // noObjectId stands for either end: nextObject() starts before the first object,
    // previousObject() after the last.
    EXPECT_EQ(idOf(notes().previousObject(Archive::noObjectId)), 9u);
    EXPECT_EQ(idOf(notes().previousObject(9)), 3u);
    EXPECT_TRUE(notes().previousObject(3).isNull());
    EXPECT_EQ(errorCodeOf([&] { notes().previousObject(10); }), Error::FindError);
}

TEST_F(ArrayIteratorTest, TheThreadsViewShowsItsOwnAddsAndRemoves)
{
    fill({1, 2, 3, 9});
    EditTransaction transaction;
    // 40 lies well past the last committed id, 9, which leaves a gap of ids that neither view
    // fills.
    uint32_t beyond = 40;
    Archive::addObject(kNotes, beyond, ObjectPtr::make<Note>(40));
    Archive::removeObject(kNotes, Archive::getObject(kNotes, 3));
    Archive::editObject(kNotes, 2).as<Note>()->value = 20;

    EXPECT_EQ(idOf(notes().nextCurrentObject(9)), 40u);
    // From the same start the committed view ends, because 40 is still pending.
    EXPECT_TRUE(notes().nextObject(9).isNull());
    EXPECT_EQ(idOf(notes().nextCurrentObject(2)), 9u) << "the removed 3 is skipped";
    EXPECT_EQ(valueOf(notes().nextCurrentObject(1)), 20) << "the pending copy takes the slot's place";
    EXPECT_TRUE(notes().nextCurrentObject(40).isNull());
    EXPECT_EQ(idOf(notes().nextCurrentObject(20)), 40u) << "past the slots while pending entries remain";
    EXPECT_EQ(errorCodeOf([&] { notes().nextCurrentObject(41); }), Error::FindError);

    EXPECT_EQ(idOf(notes().previousCurrentObject(Archive::noObjectId)), 40u);
    EXPECT_EQ(idOf(notes().previousCurrentObject(40)), 9u);
    EXPECT_EQ(idOf(notes().previousCurrentObject(9)), 2u);
    EXPECT_EQ(valueOf(notes().findCurrentObject(2)), 20);
    EXPECT_TRUE(notes().findCurrentObject(3).isNull());
    EXPECT_EQ(valueOf(notes().findCurrentObject(40)), 40);
}

TEST_F(ArrayIteratorTest, HandlesWalkEitherView)
{
    fill({0, 4});
    EditTransaction transaction;
    uint32_t added = 2;
    Archive::addObject(kNotes, added, ObjectPtr::make<Note>(2));

    // The handle starts before the first object, so next() has to succeed before current() is
    // used.
    auto walk = [](Archive::ArrayHandle handle) {
        std::vector<uint32_t> ids;
        while (handle.next())
            ids.push_back(handle.current()->getObjectId());
        return ids;
    };
    EXPECT_EQ(walk(Archive::getArray(kNotes)), (std::vector<uint32_t>{0, 4}));
    EXPECT_EQ(walk(Archive::getCurrentArray(kNotes)), (std::vector<uint32_t>{0, 2, 4}));

    Archive::ArrayHandle editing = Archive::editArray(kNotes);
    EXPECT_TRUE(editing.isCurrentView());
    // The edit is still pending, yet the same handle must find the changed copy when it seeks 4
    // again.
    editing.editObject(4).as<Note>()->value = 44;
    EXPECT_TRUE(editing.seek(4));
    EXPECT_EQ(valueOf(editing.current()), 44);
    EXPECT_FALSE(editing.seek(3));

    EXPECT_EQ(errorCodeOf([] { Archive::getArray(99); }), Error::ArrayNotPresent);
    EXPECT_EQ(errorCodeOf([] { Archive::editArray(99); }), Error::ArrayNotPresent);
}

TEST_F(ArrayIteratorTest, TypedIteratorsVisitOnlyTheirType)
{
    // No ids are passed, so the objects take 0 to 4 in order and each value equals its id.
    addCommitted<Note>(kNotes, 0);
    addCommitted<Tag>(kNotes, 1);
    addCommitted<Tag>(kNotes, 2);
    addCommitted<Note>(kNotes, 3);
    addCommitted<Tag>(kNotes, 4);

    std::vector<int> notesSeen;
    for (Archive::ArrayIterator<Note> it(Archive::getArray(kNotes)); it.advance();)
        notesSeen.push_back(it->value);
    EXPECT_EQ(notesSeen, (std::vector<int>{0, 3}));

    std::vector<uint32_t> tagIds;
    Archive::ArrayIterator<Tag> tags(Archive::getArray(kNotes));
    while (tags.advance())
        tagIds.push_back(tags.objectId());
    EXPECT_EQ(tagIds, (std::vector<uint32_t>{1, 2, 4}));

    // The loop above ran to the end; seek() puts the same iterator back on 2, and advance() then
    // passes the note at 3 to reach 4.
    EXPECT_TRUE(tags.seek(2));
    EXPECT_EQ(tags->value, 2);
    EXPECT_TRUE(tags.advance());
    EXPECT_EQ(tags->value, 4);
    EXPECT_FALSE(tags.seek(3)) << "3 holds a note";
    // A failed seek leaves the iterator without an object; it does not stay on 4.
    EXPECT_FALSE(tags.get());
}

TEST_F(ArrayIteratorTest, AWalkSeesWholeCommitsOnly)
{
    for (int i = 0; i < 200; ++i)
        addCommitted(kNotes, 0);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int round = 1; round <= 50; ++round) {
            Archive::runTransaction([&] {
                // One transaction gives all 200 objects the same round number, so two different
                // values in one walk would mean a half-applied commit.
                for (uint32_t id = 0; id < 200; ++id)
                    Archive::editObject(kNotes, id).as<Note>()->value = round;
            });
        }
        done = true;
    });
    // Each single read sees one commit's value; a read of all objects under
    // the object lock sees a single commit.
    while (!done) {
        // The guard lasts for one pass, so the lock is free between walks.
        Archive::DatabaseLockGuard object(database->objectLock());
        std::set<int> values;
        for (Archive::ArrayIterator<Note> it(Archive::getArray(kNotes)); it.advance();)
            values.insert(it->value);
        EXPECT_EQ(values.size(), 1u);
    }
    writer.join();
}

TEST_F(ArrayIteratorTest, AListenerWalksWhileTheNextCommitWaitsForIt)
{
    fill({1});
    // Declared outside the callback because the thread outlives it: it waits for the delivery to
    // end, so joining it in there would deadlock.
    std::thread committer;
    std::vector<uint32_t> seen;
    Archive::ArrayTransponder listener(kTags);
    listener.setCallback([&](const Archive::ArrayChangeSignal &) {
        // The next commit takes the edit and state locks and then waits for
        // this delivery; reading the current view here must not wait for it.
        committer = std::thread([] { addCommitted(kNotes, 5, 0, 5); });
        // Once the committer waits for the transponder lock it holds the edit
        // and state locks until this delivery ends.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (database->transponderLock().waitingThreads() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        // A failed assertion leaves only the callback, with nothing in seen; the check after the
        // join then stops the test before front() is called.
        ASSERT_EQ(database->transponderLock().waitingThreads(), 1) << "the next commit never reached the delivery";
        Archive::ArrayHandle walk = Archive::getCurrentArray(kNotes);
        while (walk.next())
            seen.push_back(walk.current()->getObjectId());
        EXPECT_EQ(valueOf(notes().findCurrentObject(1)), 1);
    });
    addCommitted(kTags, 1);
    committer.join();
    ASSERT_FALSE(seen.empty());
    // Only the first id is checked, so the test does not depend on whether the walk also met 5.
    EXPECT_EQ(seen.front(), 1u);
    EXPECT_EQ(valueOf(Archive::getObject(kNotes, 5)), 5);
}

} // namespace
