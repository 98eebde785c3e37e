/*
 * Exercises the archive's free functions on databases held in memory: reading slots, addressing
 * objects by tag, typed reads, array queries and the refusal of unknown databases. ScopedDatabase
 * supplies the database that calls without an ID work on. The tests draw a line between two kinds
 * of call: array queries answer with null, empty or zero for a missing array or database, while
 * the other calls raise an error code.
 */
#include "database_test_support.h"

using namespace DatabaseTest;
using Archive::ObjectPtr;
namespace Error = Archive::Error;

namespace {

TEST(ArchiveApi, GetObjectReadsSlotsBeyondEmptyAndFull)
{
    ScopedDatabase database;
    const uint32_t id = addCommitted(kNotes, 1);
    removeCommitted(kNotes, id);
    // This object does not take over the freed slot, otherwise reading the old ID below would give
    // it instead of null.
    addCommitted(kNotes, 2);

    const ObjectPtr removed = Archive::getObject(kNotes, id);
    EXPECT_TRUE(removed.isNull());
    EXPECT_EQ(removed.getSequence(), 0x01000002u);
    EXPECT_NE(removed.getTime(), 0u);

    // A slot that was not used yet reads as null with sequence and time zero; the emptied slot
    // above is null too but keeps both non-zero.
    const ObjectPtr beyond = Archive::getObject(kNotes, 500);
    EXPECT_TRUE(beyond.isNull());
    EXPECT_EQ(beyond.getSequence(), 0u);
    EXPECT_EQ(beyond.getTime(), 0u);

    EXPECT_EQ(errorCodeOf([] { Archive::getObject(99, 0); }), Error::ArrayNotPresent);
    EXPECT_EQ(errorCodeOf([] { Archive::getObject(kNotes, 0, 77); }), Error::DatabaseNotPresent);
}

TEST(ArchiveApi, TagsWithDatabaseZeroReadTheDefaultDatabase)
{
    ScopedDatabase first;
    ScopedDatabase second;
    addCommitted(kNotes, 1, first.id());
    addCommitted(kNotes, 2, second.id());
    // Both objects sit in slot 0 of their own database, so the value alone tells which database
    // was read.
    EXPECT_EQ(valueOf(Archive::getObject(Archive::ObjectTag(0, kNotes, 0))), 1);
    EXPECT_EQ(valueOf(Archive::getObject(Archive::ObjectTag(second.id(), kNotes, 0))), 2);
    // Database 0 in a tag is resolved when the call is made: the same tag gives 1 before this
    // switch and 2 after it.
    Archive::setCurrentDatabaseId(int32_t(second.id()));
    EXPECT_EQ(valueOf(Archive::getObject(Archive::ObjectTag(0, kNotes, 0))), 2);
    EXPECT_EQ(valueOf(Archive::getCurrentObject(Archive::ObjectTag(0, kNotes, 0))), 2);
}

TEST(ArchiveApi, EditingThroughTags)
{
    ScopedDatabase database;
    const uint32_t id = addCommitted(kNotes, 1);
    Archive::EditTransaction transaction;
    Archive::editObject(Archive::ObjectTag(0, kNotes, id)).as<Note>()->value = 7;
    transaction.commit();
    EXPECT_EQ(valueOf(Archive::getObject(kNotes, id)), 7);
}

TEST(ArchiveApi, TypedReadsGiveOnlyTheirType)
{
    ScopedDatabase database;
    // A Tag and a Note share this array, so a typed read has to check the object and not just the
    // array.
    const uint32_t tag = addCommitted<Tag>(kTags, 3);
    const uint32_t note = addCommitted<Note>(kTags, 4);
    const Archive::ConstObjectPtr<Tag> found = Archive::getConstObject<Tag>(tag);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->value, 3);
    EXPECT_FALSE(Archive::getConstObject<Tag>(note));
    EXPECT_FALSE(Archive::getConstObject<Tag>(150));
}

TEST(ArchiveApi, ArrayQueriesNeverRaise)
{
    // No database is alive yet, and 77 names none.
    EXPECT_EQ(Archive::findArray(kNotes, 77), nullptr);
    EXPECT_EQ(Archive::getArrayName(kNotes, 77), QString());
    EXPECT_EQ(Archive::getArrayCapacity(kNotes, 77), 0u);

    ScopedDatabase database;
    addCommitted(kTags, 1);
    addCommitted(kTags, 2);
    // Removing ID 1, the second of two slots, leaves the slot count at 2 while the object count
    // falls to 1.
    removeCommitted(kTags, 1);
    EXPECT_NE(Archive::findArray(kTags), nullptr);
    EXPECT_EQ(Archive::findArray(99), nullptr);
    EXPECT_EQ(Archive::getArrayName(kTags), "tags");
    EXPECT_EQ(Archive::getArrayCapacity(kTags), 200u);
    EXPECT_EQ(Archive::getArraySlotCount(kTags), 2u);
    EXPECT_EQ(Archive::getArrayObjectCount(kTags), 1u);
    EXPECT_EQ(Archive::getArraySlotCount(99), 0u);
    EXPECT_EQ(Archive::getArrayObjectCount(99), 0u);
}

TEST(ArchiveApi, EveryFunctionRefusesAnUnknownDatabase)
{
    uint32_t id = Archive::noObjectId;
    const std::vector<std::function<void()>> calls = {
        [] { Archive::clearDatabase(5); },
        [] { Archive::isDatabaseModified(5); },
        [] { Archive::getCurrentObject(kNotes, 0, 5); },
        [] { Archive::getArray(kNotes, 5); },
        [] { Archive::editObject(kNotes, 0, 5); },
        [&] { Archive::addObject(kNotes, id, ObjectPtr::make<Note>(1), 5); },
        [] { Archive::guardArray(kNotes, 5); },
        [] { Archive::isEditing(5); },
        [] { Archive::beginRecordingEdits(5); },
    };
    for (const auto &call : calls)
        EXPECT_EQ(errorCodeOf(call), Error::DatabaseNotPresent);
}

} // namespace
