/*
 * Checks how databases are registered, looked up and destroyed by id, and how the default one is
 * tracked. Id 0 in a lookup or a destroy stands for the default database, and -1 means there is
 * none; the first database created becomes the default. The registry outlives a single test, so
 * the fixture empties it afterwards, and the tests count on ids starting at 1 again. The last two
 * tests cover callers that still hold or look up a database while it is destroyed.
 */
#include "database_test_support.h"

#include <atomic>
#include <thread>

using namespace DatabaseTest;
namespace Error = Archive::Error;

namespace {

uint32_t create(uint32_t id = Archive::kChooseDatabaseId)
{
    const auto schema = testSchema();
    return Archive::createDatabase(testFormat(), schema.data(), id);
}

// Destroys whatever a test left registered.
class DatabaseRegistryTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The ids the tests use stay below 20; a database under a higher id would leak into the
        // next test.
        for (uint32_t id = 1; id < 20; ++id) {
            if (Archive::hasDatabase(id))
                Archive::destroyDatabase(id);
        }
        Archive::setCurrentDatabaseId(-1);
    }
};

TEST_F(DatabaseRegistryTest, AnEmptyRegistryHasNoDefault)
{
    EXPECT_EQ(Archive::getCurrentDatabaseId(), -1);
    EXPECT_FALSE(Archive::hasDatabase(0));
    try {
        Archive::getDatabase(0);
        FAIL();
    } catch (const Archive::archive_exception &error) {
        EXPECT_EQ(error.code(), Error::DatabaseNotPresent);
        EXPECT_STREQ(error.what(), "Archive error 3 (ObjId 4294967295, ArrayId 4294967295, dbId 4294967295)");
    }
}

TEST_F(DatabaseRegistryTest, IdsAreChosenFromOneUpAndTheFirstBecomesDefault)
{
    EXPECT_EQ(create(), 1u);
    EXPECT_EQ(Archive::getCurrentDatabaseId(), 1);
    EXPECT_EQ(create(), 2u);
    EXPECT_EQ(Archive::getCurrentDatabaseId(), 1);
    // Asking for 4 leaves a gap, so the next choices are 3 and then 5: the lowest id not in use.
    EXPECT_EQ(create(4), 4u);
    EXPECT_EQ(create(), 3u);
    EXPECT_EQ(create(), 5u);
    EXPECT_EQ(Archive::getDatabase(0)->id(), 1u);
    EXPECT_TRUE(Archive::hasDatabase(0));
}

TEST_F(DatabaseRegistryTest, ATakenIdIsRefused)
{
    create(5);
    try {
        create(5);
        FAIL();
    } catch (const Archive::archive_exception &error) {
        EXPECT_EQ(error.code(), Error::DatabaseAlreadyPresent);
        EXPECT_EQ(error.databaseId(), 5u);
    }
    EXPECT_TRUE(Archive::hasDatabase(5));
    EXPECT_FALSE(Archive::hasDatabase(1));
}

TEST_F(DatabaseRegistryTest, DestroyingTheDefaultClearsIt)
{
    create();
    create();
    // 0 resolves to database 1 here. Database 2 is not promoted, so id 0 finds nothing afterwards.
    Archive::destroyDatabase(0);
    EXPECT_EQ(Archive::getCurrentDatabaseId(), -1);
    EXPECT_FALSE(Archive::hasDatabase(1));
    EXPECT_TRUE(Archive::hasDatabase(2));
    EXPECT_EQ(errorCodeOf([] { Archive::getDatabase(0); }), Error::DatabaseNotPresent);
    EXPECT_EQ(errorCodeOf([] { Archive::destroyDatabase(1); }), Error::DatabaseNotPresent);
}

TEST_F(DatabaseRegistryTest, ChoosingTheDefault)
{
    create();
    create();
    Archive::setCurrentDatabaseId(2);
    EXPECT_EQ(Archive::getDatabase(0)->id(), 2u);
    EXPECT_EQ(errorCodeOf([] { Archive::setCurrentDatabaseId(7); }), Error::DatabaseNotPresent);
    EXPECT_EQ(Archive::getCurrentDatabaseId(), 2);
    Archive::setCurrentDatabaseId(-1);
    EXPECT_EQ(Archive::getCurrentDatabaseId(), -1);
}

TEST_F(DatabaseRegistryTest, ADestroyedDatabaseStaysSafeForItsLastUsers)
{
    const uint32_t id = create();
    addCommitted(kNotes, 1, id);
    std::shared_ptr<Archive::Database> held = Archive::getDatabase(id);
    Archive::ArrayHandle walk = Archive::getArray(kNotes, id);
    Archive::destroyDatabase(id);

    // The shared pointer keeps the object itself alive, but it is torn down: edits and reads
    // report the database as gone, while the open walk just ends.
    EXPECT_FALSE(held->isSetUp());
    EXPECT_EQ(errorCodeOf([&] { held->beginEdit(); }), Error::DatabaseNotPresent);
    EXPECT_EQ(errorCodeOf([&] { held->getObject(kNotes, 0); }), Error::DatabaseNotPresent);
    EXPECT_FALSE(walk.next()) << "the arrays were emptied, not freed";
}

TEST_F(DatabaseRegistryTest, LookupsRunWhileDatabasesComeAndGo)
{
    const uint32_t stable = create();
    addCommitted(kNotes, 1, stable);
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!done) {
                EXPECT_EQ(valueOf(Archive::getObject(kNotes, 0, stable)), 1);
                for (uint32_t id = 2; id < 6; ++id) {
                    if (!Archive::hasDatabase(id))
                        continue;
                    try {
                        Archive::getArrayObjectCount(kNotes, id);
                        Archive::getObject(kNotes, 0, id);
                    } catch (const Archive::archive_exception &error) {
                        // A database can go between the check and the reads, so this one error is
                        // expected; a record not added yet must not raise another.
                        EXPECT_EQ(error.code(), Error::DatabaseNotPresent);
                    }
                }
            }
        });
    }
    for (int round = 0; round < 200; ++round) {
        // The stable database has id 1, so every round gets id 2 again, inside the readers' range
        // of 2 to 5.
        const uint32_t id = create();
        addCommitted(kNotes, round, id);
        Archive::destroyDatabase(id);
    }
    done = true;
    for (auto &reader : readers)
        reader.join();
}

} // namespace
