/*
 * Checks how committed edits reach listeners on arrays, single objects and directories. A test
 * typically creates its listeners, commits a transaction, and then compares what the callbacks
 * recorded, since delivery happens as part of the commit. The fixture's factories write to one
 * shared log, so that log shows the order between listeners as well as the content. Two later
 * tests call the merging of change sets and the comparison of directory positions directly, with
 * hand-made input.
 */
#include "database_test_support.h"

#include "talvik_core/archive/array_change.h"
#include "talvik_core/archive/transponder.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>
#include <string>
#include <thread>

using namespace DatabaseTest;
using Archive::ArrayTransponder;
using Archive::EditTransaction;
using Archive::ObjectPtr;
using Archive::ObjectTransponder;
namespace Error = Archive::Error;

namespace {

// Callbacks made here capture this and write to log, so a listener must be gone before the fixture
// is. Listeners held as locals of a test body meet that, because the body ends before the fixture
// is destroyed.
class TransponderTest : public ::testing::Test
{
protected:
    ScopedDatabase database;
    std::vector<std::string> log;

    std::unique_ptr<ObjectTransponder> objectListener(uint32_t arrayId, uint32_t objectId)
    {
        auto listener = std::make_unique<ObjectTransponder>(arrayId, objectId);
        // arrayId is captured by value because the parameter is gone by the time a commit runs the
        // callback.
        listener->setCallback([this, arrayId](const Archive::ObjectChangeSignal &change) {
            log.push_back("object " + std::to_string(arrayId) + "/" + std::to_string(change.objectId));
        });
        return listener;
    }

    std::unique_ptr<ArrayTransponder> arrayListener(uint32_t arrayId)
    {
        auto listener = std::make_unique<ArrayTransponder>(arrayId);
        listener->setCallback([this, arrayId](const Archive::ArrayChangeSignal &change) {
            // The number in brackets is the count of changed objects in one delivery. "array 1
            // (2)" is therefore a single call carrying two changes, not two calls.
            log.push_back("array " + std::to_string(arrayId) + " (" + std::to_string(change.changes->size()) + ")");
        });
        return listener;
    }
};

TEST_F(TransponderTest, ObjectListenersHearTheirObjectThenTheArrayListenerHearsAll)
{
    std::vector<uint32_t> ids;
    // Ids are handed out from 0, so ten additions give 0 to 9 and the listened ids 3, 4 and 9
    // exist.
    for (int i = 0; i < 10; ++i)
        ids.push_back(addCommitted(kNotes, i));
    auto on3 = objectListener(kNotes, 3);
    auto on4 = objectListener(kNotes, 4);
    auto on9 = objectListener(kNotes, 9);
    auto onArray = arrayListener(kNotes);

    EditTransaction transaction;
    // Object 9 is edited before object 3, yet 3 is expected first in the log, so delivery does not
    // follow the order of the edits. Object 4 has a listener but no edit and must leave no line.
    Archive::editObject(kNotes, 9).as<Note>()->value = 90;
    Archive::editObject(kNotes, 3).as<Note>()->value = 30;
    transaction.commit();

    EXPECT_EQ(log, (std::vector<std::string>{"object 1/3", "object 1/9", "array 1 (2)"}));
}

TEST_F(TransponderTest, ArraysAreDeliveredWholeInSchemaOrder)
{
    // The array listeners are created before the object listeners, and the tag is added before the
    // note. Neither order matches the expected log, which leaves the array order 1, 2 as what
    // decides. Within an array, the object listener comes before the array listener.
    auto onNotes = arrayListener(kNotes);
    auto onTags = arrayListener(kTags);
    auto onTag0 = objectListener(kTags, 0);
    auto onNote0 = objectListener(kNotes, 0);

    EditTransaction transaction;
    // noObjectId asks for a fresh id, which is written back through the argument. Both arrays are
    // empty, so each new record gets id 0, the id the object listeners were given before such an
    // object existed.
    uint32_t tag = Archive::noObjectId;
    uint32_t note = Archive::noObjectId;
    Archive::addObject(kTags, tag, ObjectPtr::make<Tag>(1));
    Archive::addObject(kNotes, note, ObjectPtr::make<Note>(1));
    transaction.commit();

    EXPECT_EQ(log, (std::vector<std::string>{"object 1/0", "array 1 (1)", "object 2/0", "array 2 (1)"}));
}

TEST_F(TransponderTest, ChangeSetsTellAddedModifiedAndRemoved)
{
    const uint32_t modified = addCommitted(kNotes, 1);
    const uint32_t removed = addCommitted(kNotes, 2);
    // The committed objects are held from before the edit so that the checks below can compare
    // addresses: a change must carry the very object that was replaced or removed, not an equal
    // copy.
    const ObjectPtr oldModified = Archive::getObject(kNotes, modified);
    const ObjectPtr oldRemoved = Archive::getObject(kNotes, removed);
    std::shared_ptr<const Archive::ArrayChangeSet> delivered;
    ArrayTransponder listener(kNotes);
    // Copying the shared pointer keeps the change set alive after the callback has returned.
    listener.setCallback([&](const Archive::ArrayChangeSignal &change) { delivered = change.changes; });

    EditTransaction transaction;
    Archive::editObject(kNotes, modified).as<Note>()->value = 10;
    Archive::removeObject(kNotes, oldRemoved);
    uint32_t added = Archive::noObjectId;
    Archive::addObject(kNotes, added, ObjectPtr::make<Note>(3));
    transaction.commit();

    ASSERT_TRUE(delivered);
    ASSERT_EQ(delivered->size(), 3u);
    // The changes come in ascending object id: the modified record was added first, the removed
    // one second, and the new one gets a later id.
    auto change = delivered->begin();
    EXPECT_TRUE(change->isModified());
    EXPECT_EQ(change->oldObject.object(), oldModified.object());
    EXPECT_EQ(valueOf(change->newObject), 10);
    ++change;
    EXPECT_TRUE(change->isRemoved());
    EXPECT_EQ(change->oldObject.object(), oldRemoved.object());
    ++change;
    EXPECT_TRUE(change->isAdded());
    EXPECT_EQ(change->objectId, added);
    EXPECT_EQ(valueOf(change->newObject), 3);
}

TEST_F(TransponderTest, ATypedChangeKeepsOnlyItsRecordType)
{
    const uint32_t note = addCommitted<Note>(kNotes, 1);
    // A Tag is stored in the notes array on purpose, so one change set holds records of two
    // classes.
    const uint32_t tag = addCommitted<Tag>(kNotes, 2);
    std::unique_ptr<Archive::ArrayChange<Note>> notes;
    std::unique_ptr<Archive::ArrayChange<Tag>> tags;
    ArrayTransponder listener(kNotes);
    listener.setCallback([&](const Archive::ArrayChangeSignal &change) {
        // Both typed views are built from the same signal, and each must leave out the other's
        // records. The pointers stay null if no delivery happens, which the first assertion after
        // the commit catches.
        notes = std::make_unique<Archive::ArrayChange<Note>>(change);
        tags = std::make_unique<Archive::ArrayChange<Tag>>(change);
    });

    EditTransaction transaction;
    Archive::editObject(kNotes, note).as<Note>()->value = 10;
    Archive::removeObject(kNotes, Archive::getObject(kNotes, tag));
    uint32_t added = Archive::noObjectId;
    Archive::addObject(kNotes, added, ObjectPtr::make<Note>(3));
    uint32_t addedTag = Archive::noObjectId;
    Archive::addObject(kNotes, addedTag, ObjectPtr::make<Tag>(4));
    transaction.commit();

    ASSERT_TRUE(notes && tags);
    EXPECT_EQ(notes->arrayId(), kNotes);
    EXPECT_EQ(notes->databaseId(), database.id());
    ASSERT_EQ(notes->added().size(), 1u);
    EXPECT_EQ(notes->added()[0]->value, 3);
    EXPECT_TRUE(notes->removed().empty());
    ASSERT_EQ(notes->modified().size(), 1u);
    // A modified entry is a pair with the old record first and the new one second, here 1 and then
    // 10.
    EXPECT_EQ(notes->modified()[0].first->value, 1);
    EXPECT_EQ(notes->modified()[0].second->value, 10);

    ASSERT_EQ(tags->added().size(), 1u);
    EXPECT_EQ(tags->added()[0]->value, 4);
    ASSERT_EQ(tags->removed().size(), 1u);
    EXPECT_EQ(tags->removed()[0]->value, 2);
    EXPECT_TRUE(tags->modified().empty());
}

TEST_F(TransponderTest, ListenersMayReadButNotEdit)
{
    const uint32_t id = addCommitted(kNotes, 1);
    std::vector<int> codes;
    int valueSeen = 0;
    bool wasTransponderThread = false;
    ArrayTransponder listener(kNotes);
    listener.setCallback([&](const Archive::ArrayChangeSignal &) {
        wasTransponderThread = Archive::isTransponderThread();
        // The read must give 2, the value being committed, which shows that listeners run once the
        // new state is already visible.
        valueSeen = valueOf(Archive::getObject(kNotes, id));
        EXPECT_FALSE(Archive::isEditing());
        // errorCodeOf turns the exception into a code, so it does not escape from the callback
        // into the commit that is running.
        codes.push_back(errorCodeOf([&] { Archive::editObject(kNotes, id); }));
        codes.push_back(errorCodeOf([&] { EditTransaction nested; }));
        codes.push_back(errorCodeOf([&] { Archive::editArray(kNotes); }));
        // runTransaction reports refusal through its result instead of throwing. The expected code
        // is therefore pushed by hand on false, and -1 on success would break the comparison with
        // four equal codes.
        codes.push_back(Archive::runTransaction([] {}) ? -1 : Error::EditTransactionCallingTransponders);
        // Walking the committed objects is allowed.
        Archive::ArrayHandle walk = Archive::getCurrentArray(kNotes);
        EXPECT_TRUE(walk.next());
    });
    setValueCommitted(kNotes, id, 2);

    EXPECT_TRUE(wasTransponderThread);
    // The mark belongs to the delivery and must be cleared once the commit has returned.
    EXPECT_FALSE(Archive::isTransponderThread());
    EXPECT_EQ(valueSeen, 2);
    EXPECT_EQ(codes, std::vector<int>(4, Error::EditTransactionCallingTransponders));
}

TEST_F(TransponderTest, QtSignalsCarryTheChangeAlsoAcrossThreads)
{
    const uint32_t id = addCommitted(kNotes, 1);
    ArrayTransponder arrays(kNotes);
    ObjectTransponder object(kNotes, id);
    // The receiver lives in the test's thread, so the queued slot runs there, and not before that
    // thread processes its events.
    QObject receiver;
    std::vector<uint32_t> queued;
    int direct = 0;
    QObject::connect(
        &arrays, &ArrayTransponder::arrayChanged, &receiver,
        [&](const Archive::ArrayChangeSignal &change) {
            for (const auto &c : *change.changes)
                queued.push_back(c.objectId);
        },
        Qt::QueuedConnection);
    // Without a receiver object the lambda runs directly in the emitting thread, here the worker
    // that commits.
    QObject::connect(&object, &ObjectTransponder::objectChanged, [&](const Archive::ObjectChangeSignal &change) {
        EXPECT_EQ(change.objectId, id);
        EXPECT_EQ(valueOf(change.newObject), 5);
        EXPECT_EQ(valueOf(change.oldObject), 1);
        ++direct;
    });

    // Joining at once orders the worker's write to direct before the checks, so a plain int is
    // enough. At that point the direct slot has run, while the queued one still waits for
    // processEvents.
    std::thread([&] { setValueCommitted(kNotes, id, 5); }).join();
    EXPECT_EQ(direct, 1);
    EXPECT_TRUE(queued.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(queued, (std::vector<uint32_t>{id}));
}

TEST_F(TransponderTest, ADefaultDatabaseListenerStaysWithThatDatabase)
{
    // Database id 0 is resolved to the current database in the constructor. Changing the current
    // database later must not move the listener.
    ArrayTransponder listener(kNotes, 0);
    EXPECT_EQ(listener.databaseId(), database.id());
    int deliveries = 0;
    listener.setCallback([&](const Archive::ArrayChangeSignal &) { ++deliveries; });

    ScopedDatabase other;
    Archive::setCurrentDatabaseId(int32_t(other.id()));
    addCommitted(kNotes, 1, other.id());
    EXPECT_EQ(deliveries, 0);
    addCommitted(kNotes, 1, database.id());
    EXPECT_EQ(deliveries, 1);
    // The current database is a setting outside this test's objects, so it is put back before
    // other is destroyed.
    Archive::setCurrentDatabaseId(int32_t(database.id()));
}

TEST_F(TransponderTest, UnknownArraysAndDatabasesRefuseListeners)
{
    // The constructor itself throws, so no listener comes into being. 99 is no array of the schema
    // and 42 no open database.
    EXPECT_EQ(errorCodeOf([] { ArrayTransponder listener(99); }), Error::ArrayNotPresent);
    EXPECT_EQ(errorCodeOf([] { ObjectTransponder listener(99, 1); }), Error::ArrayNotPresent);
    EXPECT_EQ(errorCodeOf([] { ArrayTransponder listener(kNotes, 42); }), Error::DatabaseNotPresent);
}

TEST_F(TransponderTest, DestroyedListenersHearNothing)
{
    auto listener = arrayListener(kNotes);
    addCommitted(kNotes, 1);
    listener.reset();
    addCommitted(kNotes, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"array 1 (1)"}));
}

TEST_F(TransponderTest, ListenersMayOutliveTheirDatabase)
{
    auto other = std::make_unique<ScopedDatabase>();
    auto listener = std::make_unique<ArrayTransponder>(kNotes, other->id());
    // The order is the point of the test: the database goes first, and the listener's destructor
    // then has to cope with an array that no longer exists.
    other.reset();
    listener.reset(); // must not touch the freed array
    SUCCEED();
}

// The id is set by hand because these records never pass through addObject, which would assign
// one.
ObjectPtr note(uint32_t id, int value)
{
    ObjectPtr object = ObjectPtr::make<Note>(value);
    object->setObjectId(id);
    return object;
}

TEST(ChangeSetMerge, FoldsALaterCommitIntoAnEarlierOne)
{
    using Archive::ArrayChangeSet;
    using Archive::ArrayObjectChange;
    const ObjectPtr none;
    // An entry is object id, new object, old object. A null old object means added, a null new
    // object means removed.
    ArrayChangeSet target{
        {1, note(1, 11), none}, // added
        {2, note(2, 22), note(2, 20)}, // modified
        {3, note(3, 33), note(3, 30)}, // modified
    };
    const ArrayChangeSet later{
        {1, none, note(1, 11)}, // removed again: drops out
        {2, note(2, 23), note(2, 22)}, // modified again
        {3, none, note(3, 33)}, // removed
        {4, note(4, 44), none}, // new
        {5, none, none}, // nothing at all
    };
    // Merging keeps the old object of the earlier commit and takes the new object of the later
    // one. Object 2 went from 20 to 22 and then to 23, so it ends as 20 to 23. Object 1 was added
    // and removed again, which leaves null on both sides, and it drops out like object 5.
    Archive::mergeChangeSets(target, later);

    ASSERT_EQ(target.size(), 3u);
    auto c = target.begin();
    EXPECT_EQ(c->objectId, 2u);
    EXPECT_EQ(valueOf(c->oldObject), 20);
    EXPECT_EQ(valueOf(c->newObject), 23);
    ++c;
    EXPECT_EQ(c->objectId, 3u);
    EXPECT_EQ(valueOf(c->oldObject), 30);
    EXPECT_TRUE(c->newObject.isNull());
    ++c;
    EXPECT_EQ(c->objectId, 4u);
    EXPECT_TRUE(c->isAdded());

    ArrayChangeSet empty;
    Archive::mergeChangeSets(empty, later);
    // With an empty target there is nothing to fold, so the later set comes over whole. Its five
    // entries include the one for object 5 that the merge above left out.
    EXPECT_EQ(empty.size(), later.size());
}

TEST(DirectoryChanges, ReportsMovesAddsAndRemovesByObjectId)
{
    const double absent = std::numeric_limits<double>::infinity();
    // The maps go from position to object id, while the result is keyed by object id. Object 20
    // moves from 2.0 to 5.0 and object 30 from 3.0 to 2.0. Objects 10 and 40 keep their positions
    // and are not reported. Object 50 is new, so its old position is infinity.
    const DirectoryBase::PositionMap before{{1.0, 10}, {2.0, 20}, {3.0, 30}, {4.0, 40}};
    const DirectoryBase::PositionMap after{{1.0, 10}, {2.0, 30}, {3.5, 50}, {4.0, 40}, {5.0, 20}};
    const auto changes = Archive::directoryChanges(before, after);

    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes.at(20).newPosition, 5.0);
    EXPECT_EQ(changes.at(20).oldPosition, 2.0);
    EXPECT_EQ(changes.at(30).newPosition, 2.0);
    EXPECT_EQ(changes.at(30).oldPosition, 3.0);
    EXPECT_EQ(changes.at(50).newPosition, 3.5);
    EXPECT_EQ(changes.at(50).oldPosition, absent);

    ScopedDatabase database;
    const uint32_t directoryId = addCommitted(kNotes, 0);
    Archive::DirectoryTransponderBase transponder(kNotes, directoryId);
    std::vector<uint32_t> emitted;
    // objectChanged is overloaded, so the signature has to be spelled out to pick the signal with
    // the two positions.
    QObject::connect(&transponder,
                     qOverload<Archive::ArrayId, Archive::ObjectId, double, double>(
                         &Archive::DirectoryTransponderBase::objectChanged),
                     [&](Archive::ArrayId arrayId, Archive::ObjectId objectId, double, double) {
                         EXPECT_EQ(arrayId, kNotes);
                         emitted.push_back(objectId);
                     });
    // An empty second map means that each of the four objects was removed, and each must be
    // emitted once.
    transponder.emitDirectoryChanges(kNotes, before, {});
    EXPECT_EQ(emitted, (std::vector<uint32_t>{10, 20, 30, 40}));
}

} // namespace
