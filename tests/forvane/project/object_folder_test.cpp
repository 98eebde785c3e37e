/*
 * Checks ObjectFolder as a stored record, as a pair of lists without duplicates, and as a node in
 * a tree. The tree exists only through parentId: addFolder commits folders to a scoped database,
 * and isInside climbs from a folder to its parents by looking up one record after another. The
 * tests therefore also cover chains that break off, meet a record of another type or run in a
 * circle.
 */
#include "record_test_support.h"

#include "forvane/media_clip.h"
#include "forvane/object_folder.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using namespace RecordTest;
using Archive::ObjectTag;

class ObjectFolderRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(ObjectFolderRoundTrip, DefaultAndFullFolder)
{
    expectRoundTrip(GetParam(), ObjectFolder());

    ObjectFolder folder;
    folder.setName(QStringLiteral("Shows"));
    // An entry names database, array and object. The ids are not in ascending order, and as items
    // is a vector, their order counts in a comparison.
    folder.items = {{0, 3, 5}, {0, 3, 1}, {2, 16, 0xFFFFFFFEu}};
    folder.parentId = 4;
    folder.subfolders = {9, 7, 8};
    expectRoundTrip(GetParam(), folder);
}

INSTANTIATE_TEST_SUITE_P(Forms, ObjectFolderRoundTrip, ::testing::Values(Form::Binary, Form::Text), formName);

TEST(ObjectFolderTest, EmptyListsAreStoredAsTagCountAndEnd)
{
    ObjectFolder folder;
    folder.parentId = 2;
    // The parent id stands between the two lists, so items and subfolders cannot be read as one
    // block.
    const QByteArray expected = oldObjectBody(Form::Binary, TypeCode::ObjectFolder, currentVersion, [](OutStream &out) {
        out.writeString(QString());
        out.writeFramed(TypeCode::QtList, [&] { out.writeUInt32(0); });
        out.writeUInt32(2);
        out.writeFramed(TypeCode::QtList, [&] { out.writeUInt32(0); });
    });
    EXPECT_EQ(writeObjectBody(Form::Binary, folder), expected);
    EXPECT_TRUE(*readObjectBody<ObjectFolder>(Form::Binary, expected) == folder);
}

TEST(ObjectFolderTest, ReadingReplacesTheListsAndRefusesImpossibleCounts)
{
    ObjectFolder stored;
    stored.items = {{0, 3, 1}};
    const QByteArray body = writeObjectBody(Form::Binary, stored);
    // readObjectBody returns a new object, so reading over existing content means opening the
    // stream and entering the frame by hand.
    auto in = openBody(Form::Binary, body);
    ObjectFolder target;
    target.items = {{0, 3, 9}, {0, 3, 10}};
    target.subfolders = {4};
    in->readFramed(TypeCode::ObjectFolder, [&] { target.read(*in); });
    // The stored folder has no subfolders, so an empty list in the stream must also clear the old
    // entry 4.
    EXPECT_TRUE(target == stored);

    // A damaged count far beyond the file's size fails before anything is
    // allocated for it.
    const QByteArray damaged = oldObjectBody(Form::Binary, TypeCode::ObjectFolder, currentVersion, [](OutStream &out) {
        out.writeString(QString());
        out.writeFramed(TypeCode::QtList, [&] { out.writeUInt32(0x7FFFFFFFu); });
    });
    EXPECT_THROW(readObjectBody<ObjectFolder>(Form::Binary, damaged), std::runtime_error);
}

TEST(ObjectFolderTest, ItemsInsertOnceAndRemoveByValue)
{
    ObjectFolder folder;
    const ObjectTag a{0, 3, 1}, b{0, 3, 2}, c{0, 3, 3};
    // insertItem returns the index at which the item now stands. Both -1 and a position past the
    // end, such as 5 with two items, append.
    EXPECT_EQ(folder.insertItem(a, 0), 0);
    EXPECT_EQ(folder.insertItem(b, -1), 1);
    EXPECT_EQ(folder.insertItem(c, 5), 2);
    // c is already at 2, so it stays there and the requested position 0 is ignored.
    EXPECT_EQ(folder.insertItem(c, 0), 2);
    EXPECT_EQ(folder.items, (std::vector<ObjectTag>{a, b, c}));
    // Another database or array is another entry.
    EXPECT_EQ(folder.insertItem({1, 3, 1}, 1), 1);
    EXPECT_EQ(folder.removeItem({1, 3, 1}), 1);

    // The result is the index the item had, or -1 if it was not in the list.
    EXPECT_EQ(folder.removeItem(a), 0);
    EXPECT_EQ(folder.items, (std::vector<ObjectTag>{b, c}));
    EXPECT_EQ(folder.removeItem(a), -1);
    EXPECT_EQ(folder.indexOfItem(c), 1);
    EXPECT_EQ(folder.indexOfItem(a), -1);

    EXPECT_EQ(folder.insertSubfolder(8, 0), 0);
    EXPECT_EQ(folder.insertSubfolder(6, 0), 0);
    // Inserting 6 at the front moved 8 to index 1, and that is what a second insert of 8 reports.
    EXPECT_EQ(folder.insertSubfolder(8, 0), 1);
    EXPECT_EQ(folder.indexOfSubfolder(8), 1);
    EXPECT_EQ(folder.removeSubfolder(6), 0);
    EXPECT_EQ(folder.removeSubfolder(6), -1);

    folder.setName(QStringLiteral("Keep\nme"));
    folder.parentId = 3;
    // Empties the two lists but keeps the name and the parent, so the folder stays where it is in
    // the tree.
    folder.clear();
    EXPECT_TRUE(folder.items.empty());
    EXPECT_TRUE(folder.subfolders.empty());
    EXPECT_EQ(folder.getUserName(), "Keep me");
    EXPECT_EQ(folder.parentId, 3u);
}

class ObjectFolderTreeTest : public ::testing::Test
{
protected:
    static constexpr quint32 array = ObjectFolder::projectArrayId;

    // The parent need not exist when the folder is committed, or at all; the tests of broken and
    // looping chains depend on that.
    void addFolder(quint32 id, quint32 parent)
    {
        ObjectFolder folder;
        folder.parentId = parent;
        database.commit(array, folder, id);
    }

    ScopedProjectDatabase database;
};

TEST_F(ObjectFolderTreeTest, InsideFollowsTheParentChain)
{
    // 0 root, 1 in 0, 2 in 1, 3 in 2; 5 a second root.
    addFolder(0, Archive::noObjectId);
    addFolder(1, 0);
    addFolder(2, 1);
    addFolder(3, 2);
    addFolder(5, Archive::noObjectId);

    EXPECT_TRUE(ObjectFolder::isInside(array, 0, 3));
    EXPECT_TRUE(ObjectFolder::isInside(array, 2, 3));
    // A folder does not count as inside itself.
    EXPECT_FALSE(ObjectFolder::isInside(array, 3, 3));
    EXPECT_FALSE(ObjectFolder::isInside(array, 3, 0));
    EXPECT_FALSE(ObjectFolder::isInside(array, 5, 3));
    // The climb from 3 ends at noObjectId, but that value is not an ancestor.
    EXPECT_FALSE(ObjectFolder::isInside(array, Archive::noObjectId, 3));
    for (quint32 ancestor : {0u, 1u, 5u, 100u})
        EXPECT_FALSE(ObjectFolder::isInside(array, ancestor, 0)) << ancestor;
}

TEST_F(ObjectFolderTreeTest, MissingOrForeignRecordsEndTheWalk)
{
    // No record 40 exists, so the climb from 2 ends after 1.
    addFolder(1, 40);
    addFolder(2, 1);
    // A clip in the folders' array: the climb from 4 meets it at 3 and must stop, not treat it as
    // a folder.
    database.commit(array, MediaClip(), 3);
    addFolder(4, 3);

    EXPECT_FALSE(ObjectFolder::isInside(array, 0, 2));
    EXPECT_FALSE(ObjectFolder::isInside(array, 0, 4));
    EXPECT_FALSE(ObjectFolder::isInside(array, 0, 200));
}

TEST_F(ObjectFolderTreeTest, ALoopingChainRaisesInsteadOfWalkingForever)
{
    // The parents run 1, 3, 2 and back to 1, and folder 4 is its own parent. 9 is on neither loop,
    // so a climb looking for it would have no end.
    addFolder(1, 3);
    addFolder(2, 1);
    addFolder(3, 2);
    addFolder(4, 4);

    EXPECT_THROW(ObjectFolder::isInside(array, 9, 1), std::runtime_error);
    EXPECT_THROW(ObjectFolder::isInside(array, 9, 4), std::runtime_error);
    // An ancestor met on the way still answers before the loop closes.
    EXPECT_TRUE(ObjectFolder::isInside(array, 2, 3));
}

} // namespace
