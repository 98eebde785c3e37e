/*
 * Checks how edits to archive objects are recorded as undo data and how that data brings the old
 * state back. A test commits starting values, edits them inside a recording or an open
 * transaction, and compares the captured images with the values from before. An image is the
 * object as it stood before the edit; a null image stands for an object that did not exist yet.
 */
#include "database_test_support.h"

using namespace DatabaseTest;
using Archive::EditTransaction;
using Archive::EditUndoData;
using Archive::ObjectPtr;
namespace Error = Archive::Error;

namespace {

class UndoDataTest : public ::testing::Test
{
protected:
    ScopedDatabase database;
};

TEST_F(UndoDataTest, ARecordingKeepsTheFirstImageOfEachObject)
{
    const uint32_t id = addCommitted(kNotes, 1);
    Archive::beginRecordingEdits();
    setValueCommitted(kNotes, id, 2);
    setValueCommitted(kNotes, id, 3);
    const EditUndoData frame = Archive::endRecordingEdits();
    // The image comes from the first edit, when the value was 1. The later commit from 2 to 3
    // finds an image already there and leaves it.
    EXPECT_EQ(valueOf(frame.at(kNotes).at(id)), 1);
    EXPECT_EQ(frame.size(), 1u);
    EXPECT_EQ(errorCodeOf([] { Archive::endRecordingEdits(); }), Error::NotRecordingEdits);
}

TEST_F(UndoDataTest, NestedRecordingsEachKeepTheirOwnImages)
{
    const uint32_t first = addCommitted(kNotes, 1);
    const uint32_t second = addCommitted(kNotes, 2);
    Archive::beginRecordingEdits();
    setValueCommitted(kNotes, first, 10);
    Archive::beginRecordingEdits();
    setValueCommitted(kNotes, first, 11);
    setValueCommitted(kNotes, second, 20);
    uint32_t added = addCommitted(kTags, 3);
    const EditUndoData inner = Archive::endRecordingEdits();
    EXPECT_TRUE(database->isRecordingEdits());
    const EditUndoData outer = Archive::endRecordingEdits();
    EXPECT_FALSE(database->isRecordingEdits());

    // first was already 10 when the inner recording began, while the outer one saw it at 1.
    EXPECT_EQ(valueOf(inner.at(kNotes).at(first)), 10);
    EXPECT_EQ(valueOf(inner.at(kNotes).at(second)), 2);
    EXPECT_TRUE(inner.at(kTags).at(added).isNull());
    EXPECT_EQ(valueOf(outer.at(kNotes).at(first)), 1);
    // second was edited only during the inner recording, yet the outer one needs its image too, or
    // undoing the outer step would miss that edit.
    EXPECT_EQ(valueOf(outer.at(kNotes).at(second)), 2);
}

TEST_F(UndoDataTest, ApplyingUndoDataBringsTheOldStateBack)
{
    const uint32_t modified = addCommitted(kNotes, 1);
    const uint32_t removed = addCommitted(kNotes, 2);
    const ObjectPtr removedBefore = Archive::getObject(kNotes, removed);

    Archive::beginRecordingEdits();
    uint32_t added = Archive::noObjectId;
    {
        // The block closes the transaction before the recording ends, so one commit carries a
        // change, a removal and an addition.
        EditTransaction transaction;
        Archive::editObject(kNotes, modified).as<Note>()->value = 10;
        Archive::removeObject(kNotes, removedBefore);
        Archive::addObject(kNotes, added, ObjectPtr::make<Note>(3));
        transaction.commit();
    }
    const EditUndoData undo = Archive::endRecordingEdits();
    EXPECT_EQ(Archive::addedSinceUndoData(undo, kNotes), (std::vector<uint32_t>{added}));

    // Undo data is itself applied as edits, so it needs an open transaction and a commit.
    EditTransaction transaction;
    Archive::applyEditUndoData(undo);
    transaction.commit();
    EXPECT_EQ(valueOf(Archive::getObject(kNotes, modified)), 1);
    EXPECT_EQ(valueOf(Archive::getObject(kNotes, removed)), 2);
    EXPECT_FALSE(Archive::getObject(kNotes, added).isObject());
    // Undoing took the added object away again, so nothing counts as added any more.
    EXPECT_TRUE(Archive::addedSinceUndoData(undo, kNotes).empty());
}

TEST_F(UndoDataTest, TheSnapshotOfPendingEditsHoldsTheCommittedImages)
{
    const uint32_t id = addCommitted(kNotes, 1);
    EditTransaction transaction;
    EXPECT_TRUE(Archive::getEditUndoData().empty());
    Archive::editObject(kNotes, id).as<Note>()->value = 5;
    uint32_t added = Archive::noObjectId;
    Archive::addObject(kTags, added, ObjectPtr::make<Tag>(1));
    const EditUndoData snapshot = Archive::getEditUndoData();
    // The pending value is 5, but the snapshot gives the committed 1.
    EXPECT_EQ(valueOf(snapshot.at(kNotes).at(id)), 1);
    EXPECT_TRUE(snapshot.at(kTags).at(added).isNull());
}

TEST_F(UndoDataTest, ApplyingOutsideATransactionFails)
{
    const uint32_t id = addCommitted(kNotes, 1);
    EditUndoData undo;
    undo[kNotes][id] = ObjectPtr();
    EXPECT_EQ(errorCodeOf([&] { Archive::applyEditUndoData(undo); }), Error::EditTransactionNotStarted);
}

} // namespace
