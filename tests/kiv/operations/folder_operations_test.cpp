/*
 * Checks creating, deleting and restoring folders through their undo data, and the ordering used
 * when several nested folders are deleted together. Creation stores the new folder's id in the
 * undo data; removal then keeps the folder and its index in the parent, and restoring uses both.
 * Edits run inside a committed transaction, and the tests read the stored folders afterwards. The
 * parent's list of subfolders and the folder's own parent id are separate records of the same
 * link, and one test sets them at odds on purpose.
 */
#include "../usage_test_support.h"

#include "forvane/object_folder.h"
#include "kiv/operations/folder_operations.h"
#include "talvik_core/archive/archive_exception.h"

#include "orvello_test/archive_error_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

using Forvane::ObjectFolder;

namespace {

using namespace KivUsageTest;
using KivOperations::FolderUndoData;

constexpr quint32 rootFolderId = 0;

// Gives an empty pointer when no folder is stored under the id, which the tests use to see that a
// folder is gone.
Archive::ConstObjectPtr<ObjectFolder> committedFolder(quint32 folderId)
{
    return Archive::ConstObjectPtr<ObjectFolder>(Archive::getObject(ObjectFolder::locationArrayId, folderId));
}

// A missing folder and a folder without subfolders both give an empty list, so a test that must
// tell them apart also has to look at the folder itself.
std::vector<quint32> childrenOf(quint32 folderId)
{
    const auto folder = committedFolder(folderId);
    return folder ? folder->subfolders : std::vector<quint32>();
}

class FolderOperationsTest : public ::testing::Test
{
protected:
    // Creates the folder in a transaction of its own, so it is stored before the next step. The
    // undo data is dropped here, and only the id that creation wrote into it is handed back.
    quint32 create(quint32 parentId, const QString &name)
    {
        FolderUndoData undoData(parentId);
        commitEdit([&] { KivOperations::createObjectFolder(name, undoData); });
        return undoData.getFolderId();
    }

    UsageLocation location;
};

TEST_F(FolderOperationsTest, NewFolderIsNamedAndAppendedToItsParent)
{
    const quint32 first = create(rootFolderId, "Stills");
    FolderUndoData undoData(rootFolderId);
    commitEdit([&] { KivOperations::createObjectFolder(undoData); });
    const quint32 second = undoData.getFolderId();

    ASSERT_NE(second, Archive::noObjectId);
    EXPECT_EQ(childrenOf(rootFolderId), (std::vector{first, second}));
    const auto folder = committedFolder(second);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->getUserName(), "New Folder");
    EXPECT_EQ(folder->parentId, rootFolderId);
    EXPECT_TRUE(folder->items.empty());
    EXPECT_TRUE(folder->subfolders.empty());
    // The position is learnt when the folder is first taken out.
    EXPECT_EQ(undoData.getPosition(), -1);
    EXPECT_FALSE(undoData.isFolderKept());
}

// A line break in the requested name becomes a space.
TEST_F(FolderOperationsTest, NameIsKeptOnOneLine)
{
    const quint32 folderId = create(rootFolderId, "Act one\nscene two");
    EXPECT_EQ(committedFolder(folderId)->getUserName(), "Act one scene two");
}

TEST_F(FolderOperationsTest, UndoAndRedoBringTheFolderBackToItsIndex)
{
    const quint32 before = create(rootFolderId, "Before");
    FolderUndoData undoData(rootFolderId);
    commitEdit([&] { KivOperations::createObjectFolder("Middle", undoData); });
    const quint32 folderId = undoData.getFolderId();
    const quint32 after = create(rootFolderId, "After");
    // Copied by value, since the stored folder is about to be removed and the restored one has to
    // equal its state from before.
    const ObjectFolder created = *committedFolder(folderId);

    // The second round removes a folder that was itself restored, so the undo data has to be fit
    // for use again after each restore.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        commitEdit([&] { undoData.remove(); });
        EXPECT_FALSE(committedFolder(folderId));
        EXPECT_TRUE(undoData.isFolderKept());
        // The folder sits between "Before" at index 0 and "After" at index 2. Restoring has to use
        // index 1 and not append, or the order checked below would change.
        EXPECT_EQ(undoData.getPosition(), 1);
        EXPECT_EQ(childrenOf(rootFolderId), (std::vector{before, after}));

        commitEdit([&] { undoData.restore(); });
        ASSERT_TRUE(committedFolder(folderId));
        EXPECT_TRUE(*committedFolder(folderId) == created);
        EXPECT_EQ(undoData.getFolderId(), folderId);
        EXPECT_FALSE(undoData.isFolderKept());
        EXPECT_EQ(childrenOf(rootFolderId), (std::vector{before, folderId, after}));
    }
}

TEST_F(FolderOperationsTest, FolderItsParentDoesNotListComesBackAtTheEnd)
{
    const quint32 folderId = create(rootFolderId, "Loose");
    const quint32 other = create(rootFolderId, "Other");
    // Takes the folder out of the parent's list but leaves the folder stored. Its own parent id
    // still names the root, which is where forFolder gets the parent from.
    commitEdit([&] {
        Archive::ObjectPtr root = Archive::editObject(ObjectFolder::locationArrayId, rootFolderId);
        root.as<ObjectFolder>()->removeSubfolder(folderId);
    });

    FolderUndoData undoData = FolderUndoData::forFolder(folderId);
    EXPECT_EQ(undoData.getParentId(), rootFolderId);
    commitEdit([&] { undoData.remove(); });
    // With no entry in the parent's list there is no index to remember, so -1 stays and restoring
    // appends the folder after "Other".
    EXPECT_EQ(undoData.getPosition(), -1);
    commitEdit([&] { undoData.restore(); });
    EXPECT_EQ(childrenOf(rootFolderId), (std::vector{other, folderId}));
}

TEST_F(FolderOperationsTest, DeletingNestedFoldersAndUndoingRebuildsTheTree)
{
    const quint32 outer = create(rootFolderId, "Outer");
    const quint32 inner = create(outer, "Inner");
    const quint32 sibling = create(rootFolderId, "Sibling");

    std::vector<quint32> order;
    // The inner folder goes in first on purpose: adding the outer one afterwards has to place it
    // ahead of its descendant, not at the end.
    KivOperations::insertFolderBeforeDescendants(order, inner);
    KivOperations::insertFolderBeforeDescendants(order, outer);
    ASSERT_EQ(order, (std::vector{outer, inner}));

    // Deleted innermost first, put back outermost first, as the delete
    // command does.
    std::vector<FolderUndoData> undoData;
    for (quint32 folderId : order)
        undoData.push_back(FolderUndoData::forFolder(folderId));
    // Walking backwards removes the inner folder while its parent is still stored. The forward
    // walk below puts the outer folder back first, so the inner one has a parent to be listed in
    // again.
    commitEdit([&] {
        for (auto it = undoData.rbegin(); it != undoData.rend(); ++it)
            it->remove();
    });
    EXPECT_EQ(childrenOf(rootFolderId), (std::vector{sibling}));
    EXPECT_FALSE(committedFolder(inner));

    commitEdit([&] {
        for (FolderUndoData &folder : undoData)
            folder.restore();
    });
    EXPECT_EQ(childrenOf(rootFolderId), (std::vector{outer, sibling}));
    EXPECT_EQ(childrenOf(outer), (std::vector{inner}));
}

TEST_F(FolderOperationsTest, FailuresRaiseArchiveErrors)
{
    FolderUndoData underMissingParent(42);
    // The parent 42 does not exist, so the transaction reports failure. The count of one is the
    // root alone: the new folder must not stay behind without a parent.
    EXPECT_FALSE(Archive::runTransaction([&] { KivOperations::createObjectFolder("Lost", underMissingParent); }));
    EXPECT_EQ(Archive::getArrayObjectCount(ObjectFolder::locationArrayId), 1u);

    FolderUndoData neverRemoved(rootFolderId);
    commitEdit([&] { KivOperations::createObjectFolder(neverRemoved); });
    // Creating a folder keeps no copy in the undo data; that happens on removal. Restoring without
    // a removal therefore has nothing to put back and raises an error.
    EXPECT_EQ(OrvelloTest::errorCodeOf([&] { commitEdit([&] { neverRemoved.restore(); }); }),
              Archive::Error::RestoredInvalidObject);
    // An unknown folder is reported as soon as the undo data is made, before any edit is tried.
    EXPECT_EQ(OrvelloTest::errorCodeOf([] { FolderUndoData::forFolder(99); }), Archive::Error::FindError);
}

// Folders: root 0 > A > B > C, and root 0 > D.
class FolderOrderTest : public FolderOperationsTest
{
protected:
    // The base fixture is built first, so the location is ready and folders can be created here.
    // Parents come before children because each call needs its parent's id.
    FolderOrderTest()
    {
        ids['A'] = create(rootFolderId, "A");
        ids['B'] = create(ids['A'], "B");
        ids['C'] = create(ids['B'], "C");
        ids['D'] = create(rootFolderId, "D");
    }

    // Turns a string such as "AB" into the ids of those folders in the same order; a letter
    // without a folder makes at() throw.
    std::vector<quint32> idsOf(const std::string &names)
    {
        std::vector<quint32> list;
        for (char name : names)
            list.push_back(ids.at(name));
        return list;
    }

    std::map<char, quint32> ids;
};

TEST_F(FolderOrderTest, EveryFolderComesBeforeItsDescendants)
{
    // A folder goes in front of the first of its descendants already listed, or at the end when
    // there is none. For "DCAB": D and C are appended, A goes before C to give DAC, and B goes
    // before C to give DABC. Unrelated folders keep their places relative to each other.
    const struct
    {
        const char *inserted;
        const char *expected;
    } cases[] = {
        {"BA", "AB"}, {"AB", "AB"}, {"CBA", "ABC"}, {"CDA", "ACD"}, {"DCAB", "DABC"}, {"BDCA", "ABDC"}, {"A", "A"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.inserted);
        std::vector<quint32> order;
        for (quint32 id : idsOf(row.inserted))
            KivOperations::insertFolderBeforeDescendants(order, id);
        EXPECT_EQ(order, idsOf(row.expected));
    }
}

} // namespace
