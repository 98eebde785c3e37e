/*
 * Checks the typed layer over the archive, where the record class is a template argument and
 * records of other classes are passed over. The tags array is filled with committed records, some
 * of a foreign class, and then read or edited inside a transaction through typed pointers, walks
 * and deferred edits. Pending changes show in the current view at once and in the committed view
 * after the commit, so several tests look at both sides of it.
 */
#include "database_test_support.h"

#include "talvik_core/archive/typed_edit.h"

using namespace DatabaseTest;
using Archive::EditTransaction;
using Archive::ObjectPtr;
namespace Error = Archive::Error;

namespace {

class TypedEditTest : public ::testing::Test
{
protected:
    ScopedDatabase database;
    uint32_t db() const { return database.id(); }

    // Leaving out the id lets the archive choose one; a given id is used as it is.
    uint32_t addTag(int value, uint32_t id = Archive::noObjectId) { return addCommitted<Tag>(kTags, value, db(), id); }
    // A record of another class in the tags array.
    uint32_t addStranger(uint32_t id) { return addCommitted<Note>(kTags, -5, db(), id); }
};

TEST_F(TypedEditTest, ARecordOfAnotherClassIsEmptyNotAPlaceholder)
{
    addStranger(4);
    EditTransaction transaction(db());
    const Archive::ConstObjectPtr<Tag> current = Archive::getCurrentConstObject<Tag>(4, db());
    // A record of the wrong class must come back as plain null. The removed marker is a separate
    // state, and callers that test for it would otherwise take the record for a deleted one.
    EXPECT_TRUE(current.isNull());
    EXPECT_FALSE(current.isRemovedMarker());
    const Archive::EditObjectPtr<Tag> edited = Archive::editObject<Tag>(4, db());
    EXPECT_TRUE(edited.isNull());
    EXPECT_FALSE(edited.isRemovedMarker());
}

TEST_F(TypedEditTest, TheSamePendingCopyOnEveryRequestOfATransaction)
{
    const uint32_t id = addTag(1);
    {
        EditTransaction transaction(db());
        Archive::EditObjectPtr<Tag> first = Archive::editObject<Tag>(id, db());
        ASSERT_TRUE(first);
        first->value = 7;
        // The raw pointers are compared, because a second copy would split the edits of one
        // transaction.
        EXPECT_EQ(Archive::editObject<Tag>(id, db()).get(), first.get());
        // Within the transaction the current view gives the pending 7, while the committed view
        // still gives 1.
        EXPECT_EQ(Archive::getCurrentConstObject<Tag>(id, db())->value, 7);
        EXPECT_EQ(Archive::getConstObject<Tag>(id, db())->value, 1) << "committed view until the commit";
        transaction.commit();
    }
    EXPECT_EQ(Archive::getConstObject<Tag>(id, db())->value, 7);
}

TEST_F(TypedEditTest, TypedCallsLetArchiveErrorsPass)
{
    const uint32_t id = addTag(1);
    EXPECT_EQ(errorCodeOf([&] { Archive::editObject<Tag>(id, db()); }), Error::EditTransactionNotStarted);
    // Walking needs no transaction; the error comes when the held record is to be edited.
    Archive::EditArrayIterator<Tag> walk(db());
    ASSERT_TRUE(walk.advance());
    EXPECT_EQ(errorCodeOf([&] { walk.edit(); }), Error::EditTransactionNotStarted);
    // No transaction is open here either, so an unknown database must be reported ahead of that.
    EXPECT_EQ(errorCodeOf([&] { Archive::editObject<Tag>(id, 77); }), Error::DatabaseNotPresent);
}

TEST_F(TypedEditTest, AnEditWalkSkipsOtherClassesAndEditsWhatItHolds)
{
    addTag(10, 1);
    addStranger(2);
    addTag(30, 3);
    EditTransaction transaction(db());
    // The id is passed in as 5 and kept. The record is still uncommitted when the walk reaches it,
    // so the walk covers pending additions too.
    uint32_t added = 5;
    Archive::addObject(kTags, added, ObjectPtr::make<Tag>(50), db());

    Archive::EditArrayIterator<Tag> walk(db());
    EXPECT_FALSE(walk.edit()) << "nothing held before the first step";
    std::vector<uint32_t> seen;
    while (walk.advance()) {
        seen.push_back(walk.objectId());
        // edit can be dereferenced here because advance returned true and the walk holds a Tag.
        // The pending 50 becomes 51 in the same transaction, and the stranger at id 2 is never
        // held.
        walk.edit()->value += 1;
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{1, 3, 5}));
    EXPECT_FALSE(walk.edit());
    ASSERT_TRUE(walk.advance()) << "a finished walk starts over";
    EXPECT_EQ(walk.objectId(), 1u);
    transaction.commit();

    std::vector<int> values;
    for (auto read = Archive::openArray<Tag>(db()); read.advance();)
        values.push_back(read->value);
    EXPECT_EQ(values, (std::vector<int>{11, 31, 51}));
}

TEST_F(TypedEditTest, ADeferredEditAsksOnlyWhenNeededAndAgainWhileEmpty)
{
    const uint32_t kept = addTag(1);
    // The sequence is noted beforehand to show later that the commit did not write this record.
    const quint32 sequenceBefore = Archive::getObject(kTags, kept, db()).getSequence();
    {
        EditTransaction transaction(db());
        // Creating a deferred edit does not touch the record; the first get does. This one is
        // never asked and so must stay unedited.
        Archive::DeferredEdit<Tag> untouched(kept, db());
        Archive::DeferredEdit<Tag> missing(9, db());
        // An empty answer is not remembered. Once id 9 is added below, the same object finds it
        // and from then on returns the same pending copy.
        EXPECT_FALSE(missing.get());
        EXPECT_FALSE(missing.isEdited());

        uint32_t id = 9;
        Archive::addObject(kTags, id, ObjectPtr::make<Tag>(90), db());
        Archive::EditObjectPtr<Tag> found = missing.get();
        ASSERT_TRUE(found) << "an empty deferred edit asks the archive again";
        EXPECT_EQ(missing.get().get(), found.get());
        EXPECT_FALSE(untouched.isEdited());
        transaction.commit();
    }
    EXPECT_EQ(Archive::getObject(kTags, kept, db()).getSequence(), sequenceBefore)
        << "a record no step changed is not edited";
}

} // namespace
