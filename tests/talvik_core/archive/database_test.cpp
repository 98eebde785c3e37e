/*
 * Checks a database and its arrays: set-up from a schema, the modified state and autosave
 * requests, clearing, id allocation, storage flags, dirty marks, checksums and the retiring of
 * worn ids. Some tests commit records through the helpers, others fill an array's slots by hand to
 * get exact words. Calls without a database id go to the default database, which is the scoped one
 * in these tests. Checksum results are compared with a second, independent calculation, so that a
 * mistake in one of them shows.
 */
#include "database_test_support.h"

#include "talvik_core/archive/database_array.h"

using namespace DatabaseTest;
using Archive::Array;
using Archive::ObjectPtr;
using Ids = std::vector<uint32_t>;

namespace {

TEST(Database, SetUpCreatesTheSchemaArraysInOrder)
{
    const std::vector<Archive::ArraySchema> schema = {
        {7, 0, "late", 10},
        {2, Archive::kNeverStored, "early", 20},
        {Archive::kSchemaEnd, 0, QString(), 0},
    };
    Archive::Database database;
    database.setUp(testFormat(), schema.data(), 3);

    EXPECT_EQ(database.arrayList(), (Ids{7, 2}));
    EXPECT_EQ(database.array(7).name(), "late");
    EXPECT_EQ(database.array(7).capacity(), 10u);
    EXPECT_FALSE(database.array(2).isStored());
    // Ids below, between and above the two real ones, plus the largest value, all have to miss.
    for (uint32_t absent : {0u, 3u, 5u, 8u, 0xFFFFFFFFu}) {
        EXPECT_EQ(errorCodeOf([&] { database.array(absent); }), Archive::Error::ArrayNotPresent) << absent;
        EXPECT_EQ(database.findArray(absent), nullptr);
    }
}

TEST(Database, AutosaveMaximumDelayIsAtLeastFourTimesTheDelay)
{
    struct Case
    {
        int32_t delay, maxDelay, expected;
    };
    // Four times 5000 is 20000: a maximum of 60000 stays and 1000 is raised to 20000. Four times
    // INT32_MAX does not fit in 32 bits, and there the given 1234 is kept.
    const Case cases[] = {
        {5000, 60000, 60000},
        {5000, 1000, 20000},
        {INT32_MAX, 1234, 1234},
    };
    const auto schema = testSchema();
    for (const Case &c : cases) {
        Archive::DatabaseFormat format = testFormat();
        format.autoSaveDelay = c.delay;
        format.autoSaveMaxDelay = c.maxDelay;
        Archive::Database database;
        database.setUp(format, schema.data(), 1);
        EXPECT_EQ(database.autoSaveMaxDelay(), c.expected) << c.delay << " " << c.maxDelay;
    }
}

TEST(Database, SetUuidAndSetModifiedAskForAutosave)
{
    ScopedDatabase database;
    int requests = 0;
    QObject::connect(&*database, &Archive::Database::requestAutoSaveTimer, [&] { ++requests; });
    EXPECT_FALSE(database->isModified());

    const QUuid uuid = QUuid::createUuid();
    Archive::setDatabaseUuid(uuid, database.id());
    EXPECT_EQ(Archive::getDatabaseUuid(database.id()), uuid);
    EXPECT_TRUE(Archive::isDatabaseModified(database.id()));
    // Clearing the mark asks for no timer, so the two requests come from the new uuid and from
    // setModified. Without it the check after setModified would pass on the mark the uuid left.
    database->clearModified();
    database->setModified();
    EXPECT_TRUE(database->isModified());
    EXPECT_EQ(requests, 2);
}

TEST(Database, ClearEmptiesArraysAndKeepsTheSaveIdentity)
{
    ScopedDatabase database;
    addCommitted(kNotes, 1);
    addCommitted(kNotes, 2);
    const QUuid saveUuid = QUuid::createUuid();
    database->setSaveUuid(saveUuid);
    database->setHeaderData("header");
    database->setUuid(QUuid::createUuid());

    Archive::clearDatabase();
    EXPECT_EQ(Archive::getArraySlotCount(kNotes), 0u);
    EXPECT_EQ(Archive::getArrayObjectCount(kNotes), 0u);
    EXPECT_TRUE(Archive::getDatabaseUuid().isNull());
    EXPECT_FALSE(Archive::isDatabaseModified());
    EXPECT_EQ(Archive::getSaveUuid(), saveUuid);
    EXPECT_EQ(database->headerData(), "header");
    // Ids start over.
    EXPECT_EQ(addCommitted(kNotes, 3), 0u);
}

TEST(DatabaseArray, AllocatesWithinCapacityAndReusesReleasedIds)
{
    // The second argument is the number of ids, so 5 allows 0 to 4; IdAllocator takes the highest
    // id instead.
    Array array(1, 5);
    for (uint32_t expected = 0; expected < 5; ++expected) {
        // allocateId reads its argument first: noObjectId asks for any id, another value asks for
        // exactly that one. Hence the reset before each call.
        uint32_t id = Archive::noObjectId;
        ASSERT_TRUE(array.allocateId(id));
        EXPECT_EQ(id, expected);
    }
    uint32_t id = Archive::noObjectId;
    EXPECT_FALSE(array.allocateId(id));

    array.releaseId(1);
    array.releaseId(3);
    for (uint32_t expected : {1u, 3u}) {
        id = Archive::noObjectId;
        ASSERT_TRUE(array.allocateId(id));
        EXPECT_EQ(id, expected);
    }
}

TEST(DatabaseArray, RefusesIdsOutsideTheCapacityOrInUse)
{
    ScopedDatabase database;
    const uint32_t used = addCommitted(kSmall, 1);
    Array &array = database->array(kSmall);

    uint32_t tooHigh = 5;
    EXPECT_FALSE(array.allocateId(tooHigh));
    uint32_t occupied = used;
    EXPECT_FALSE(array.allocateId(occupied));

    array.releaseId(3); // nothing there: the id just joins the free list
    // Taken after 3 has joined, so that the comparison below shows the failed release adding
    // nothing.
    const Ids freeBefore = array.allocator().freeIds();
    try {
        array.releaseId(used);
        FAIL() << "releasing an occupied id must fail";
    } catch (const Archive::archive_exception &error) {
        EXPECT_EQ(error.code(), Archive::Error::RecoverIdFailed);
        EXPECT_EQ(error.objectId(), used);
        EXPECT_EQ(error.arrayId(), kSmall);
        EXPECT_EQ(error.databaseId(), database.id());
    }
    EXPECT_EQ(array.allocator().freeIds(), freeBefore);
}

TEST(DatabaseArray, StorageFlagsKeepChunkSizeAndKindApart)
{
    Array array(1, 10);
    EXPECT_TRUE(array.isBinary());
    // Both setters return the previous setting: chunk size 0 here, and below binary true, then
    // false.
    EXPECT_EQ(array.setChunkSize(100), 0u);
    EXPECT_EQ(array.chunkSize(), 100u);
    EXPECT_TRUE(array.setBinary(false));
    EXPECT_EQ(array.storageFlags(), Archive::kTextFilesFlag | 100u);
    EXPECT_FALSE(array.setBinary(true));
    EXPECT_EQ(array.storageFlags(), Archive::kBinaryFilesFlag | 100u);
}

TEST(DatabaseArray, NeverStoredArraysKeepNoDirtyMarks)
{
    ScopedDatabase database;
    Array &scratch = database->array(kScratch);
    Array &notes = database->array(kNotes);
    const uint32_t before = scratch.checksum();
    scratch.growTo(3);
    scratch.markDirty(3);
    EXPECT_EQ(scratch.dirtyMarks().size(), 0u);
    // Growing the slots still changes the checksum, so an array that is not stored has a working
    // checksum without collecting marks.
    EXPECT_NE(scratch.checksum(), before);

    notes.markDirty(70);
    EXPECT_EQ(notes.dirtyMarks().size(), 71u);
    EXPECT_TRUE(notes.dirtyMarks().test(70));
}

// A bit-at-a-time CRC over the big-endian words, written apart from the
// array's table-driven one.
uint32_t referenceChecksum(const std::vector<uint32_t> &words)
{
    // The register starts at 0 and gets no final inversion, so a lone zero word gives 0. For the
    // word 1, three zero bytes change nothing, the last byte enters as 0x01000000, seven shifts
    // make it 0x80000000, and the eighth drops that bit and leaves 0x04C11DB7.
    uint32_t crc = 0;
    for (uint32_t word : words) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            crc ^= ((word >> shift) & 0xFFu) << 24;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    return crc;
}

std::vector<uint32_t> checksumWords(const Array &array)
{
    // Empty slots count too, with three words each after the live count: 700 slots give 2101
    // words.
    std::vector<uint32_t> words{array.liveCount()};
    for (uint32_t id = 0; id < array.slotCount(); ++id) {
        const ObjectPtr slot = array.slot(id);
        words.insert(words.end(), {id, slot.getSequence(), slot.getTime()});
    }
    return words;
}

TEST(DatabaseArray, ChecksumCoversLiveCountAndSlotWordsOnly)
{
    ScopedDatabase database;
    Array &notes = database->array(kNotes);
    EXPECT_EQ(notes.checksum(), referenceChecksum({0}));

    for (int i = 0; i < 700; ++i) // more slots than one block of the CRC feed
        addCommitted(kNotes, i);
    removeCommitted(kNotes, 5);
    setValueCommitted(kNotes, 6, 60);
    const uint32_t settled = notes.checksum();
    EXPECT_EQ(settled, referenceChecksum(checksumWords(notes)));

    // Contents alone do not count.
    Archive::getObject(kNotes, 7).as<Note>()->value = 12345;
    // Writing into the committed object tells the array nothing, so without this call an earlier
    // checksum could simply be compared with itself.
    notes.markChecksumStale();
    EXPECT_EQ(notes.checksum(), settled);

    // A sequence word, a growth of the slots and the live count all do.
    setValueCommitted(kNotes, 7, 1);
    const uint32_t afterModify = notes.checksum();
    EXPECT_NE(afterModify, settled);
    notes.growTo(800);
    EXPECT_NE(notes.checksum(), afterModify);
    EXPECT_EQ(notes.checksum(), referenceChecksum(checksumWords(notes)));
}

TEST(DatabaseArray, ChecksumValueOfAKnownArray)
{
    Array array(1, 10);
    Archive::Database database;
    const auto schema = testSchema();
    database.setUp(testFormat(), schema.data(), 1);
    array.setDatabase(&database);
    // growTo takes the highest slot id, not a count, so 0 makes one slot.
    array.growTo(0);
    array.slotRef(0) = ObjectPtr::make<Note>(1);
    array.slotRef(0).setSequence(0x01000001);
    array.slotRef(0).setTime(0x5F000000);
    // Slots written by hand bypass the commit, so the live count and the stale mark have to be set
    // by hand as well.
    array.setLiveCount(1);
    array.markChecksumStale();
    // Bytes 00000001 00000000 01000001 5F000000.
    EXPECT_EQ(array.checksum(), referenceChecksum({1, 0, 0x01000001, 0x5F000000}));
}

// Adds and removes a record under one id until the id's re-use count
// reaches its limit.
void wearOut(uint32_t databaseId, uint32_t arrayId, uint32_t objectId)
{
    // The top byte of the sequence word goes up by one with each add and remove pair, so 255 pairs
    // bring it to 0xFF. A failed ASSERT here ends only this function, not the calling test.
    for (int cycle = 0; cycle < 255; ++cycle) {
        ASSERT_EQ(addCommitted(arrayId, cycle, databaseId, objectId), objectId) << cycle;
        removeCommitted(arrayId, objectId, databaseId);
    }
}

TEST(DatabaseArray, AnIdWhoseReuseCountIsSpentIsRetired)
{
    const std::vector<Archive::ArraySchema> schema = {{1, 0, "pair", 2}, {Archive::kSchemaEnd, 0, QString(), 0}};
    const uint32_t pairDb = Archive::createDatabase(testFormat(), schema.data());
    Array &pair = Archive::getDatabase(pairDb)->array(1);

    wearOut(pairDb, 1, 0);
    EXPECT_EQ(pair.sequence(0) >> 24, 0xFFu);
    EXPECT_TRUE(pair.isRetired(0));
    EXPECT_FALSE(pair.allocator().isFree(0));
    EXPECT_EQ(errorCodeOf([&] { addCommitted(1, 0, pairDb, 0); }), Archive::Error::IdAllocationFailedOnAdd);

    // The other id carries the array from now on; every add succeeds.
    for (int cycle = 0; cycle < 10; ++cycle) {
        EXPECT_EQ(addCommitted(1, cycle, pairDb), 1u);
        removeCommitted(1, 1, pairDb);
    }
    Archive::destroyDatabase(pairDb);
}

TEST(DatabaseArray, RebuildingTheFreeListSkipsRetiredSlots)
{
    Array array(1, 100);
    Archive::Database database;
    const auto schema = testSchema();
    database.setUp(testFormat(), schema.data(), 1);
    array.setDatabase(&database);

    // Slots as a loader leaves them: records at 1 and 6, removed records at
    // 0, 3 and 8, a retired slot at 4 and one behind the last record at 9.
    array.growTo(9);
    auto put = [&](uint32_t id, bool record, uint32_t sequence) {
        array.slotRef(id) = record ? ObjectPtr::make<Note>(int(id)) : ObjectPtr();
        array.slotRef(id).setSequence(sequence);
    };
    put(0, false, 0x01000002);
    put(1, true, 0x01000001);
    put(3, false, 0x03000005);
    put(4, false, 0xFF000010);
    put(6, true, 0x02000003);
    put(8, false, 0x01000002);
    put(9, false, 0xFF000002);
    array.setLiveCount(2);

    array.rebuildFreeList();
    // One past the last record, 6. The gaps below it become free except the retired 4; 2 and 5
    // were not written and still count as free. 8 and 9 stay out of the list because they lie
    // above the next fresh id.
    EXPECT_EQ(array.allocator().nextId(), 7u);
    EXPECT_EQ(array.allocator().freeIds(), (Ids{0, 2, 3, 5}));

    // Fresh ids go on past the last record, stepping over the retired slot.
    std::vector<uint32_t> handedOut;
    for (int i = 0; i < 3; ++i) {
        uint32_t id = Archive::noObjectId;
        ASSERT_TRUE(array.allocateId(id));
        handedOut.push_back(id);
    }
    // Four free ids are too few for reuse, so fresh ids come first: 7, then 8, whose record was
    // removed but not worn out, then 10 in place of the retired 9.
    EXPECT_EQ(handedOut, (Ids{7, 8, 10}));
    uint32_t retired = 4;
    EXPECT_FALSE(array.allocateId(retired));
}

} // namespace
