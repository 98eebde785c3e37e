/*
 * Two steps of the repair sequence that rewrite object folders are tested here: one makes folder 3
 * a parentless, unnamed folder that holds the recordings, the other drops items whose objects are
 * missing. Some tests commit folders straight to a RepairDatabase and run one step under the guard
 * the sequence gives it; others write a project file and load it whole. The folders are then read
 * back by id. The folder that takes over the user's content gets an id the test does not choose,
 * so it is found by its name or through its parent's list.
 */
#include "repair_load_support.h"
#include "repair_test_support.h"

#include "forvane/fixtures/fixture.h"
#include "forvane/group/group.h"
#include "forvane/object_folder.h"
#include "forvane/timeline/dmx_recording.h"
#include "orvello_test/scoped_database.h"
#include "project_loading/repair/repair_helpers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ProjectRepair;
using Forvane::ObjectFolder;
using RepairTest::RepairDatabase;

namespace {

// Stands both for a folder without a parent and for a search that found nothing.
constexpr quint32 kNone = Archive::noObjectId;

// Array 55 is the one whose items count as recordings in these tests, and array 2 is where the
// fixture of the missing-items test is stored.
Archive::ObjectTag item(quint32 arrayId, quint32 objectId)
{
    return Archive::ObjectTag(0, arrayId, objectId);
}

// Parent and children are stored as given, with no check that they agree or exist, which lets the
// tests build damaged trees.
ObjectFolder folderOf(const QString &name, quint32 parent, std::vector<quint32> children,
                      std::vector<Archive::ObjectTag> items)
{
    ObjectFolder folder;
    folder.setName(name);
    folder.parentId = parent;
    folder.subfolders = std::move(children);
    folder.items = std::move(items);
    return folder;
}

// The pointer is empty when the id holds no folder, so tests assert it before reading where the
// folder may be absent.
Archive::ConstObjectPtr<ObjectFolder> folderAt(uint32_t databaseId, quint32 id)
{
    return Archive::ConstObjectPtr<ObjectFolder>(Archive::getObject(kObjectFolderArray, id, databaseId));
}

// Where the user's folder 3 went: the other folder of its name.
quint32 movedFolderId(uint32_t databaseId)
{
    // Folder 3 is skipped because it still bears the name when the repair did not run. The first
    // match wins, so a test may have just one other folder called "Mine".
    for (Archive::ArrayIterator<ObjectFolder> it(Archive::getArray(kObjectFolderArray, databaseId)); it.advance();) {
        if (it.objectId() != 3 && it->getUserName() == "Mine")
            return it.objectId();
    }
    return kNone;
}

// Runs the step as the driver would at that version: only when the file is
// not newer than the step's guard in the sequence.
void runAsDriver(RepairDatabase &database, uint16_t version, RepairStepFunction step)
{
    // The guard is read from the sequence, not repeated here, so a case table with versions on
    // both sides of it also fails when the guard itself changes.
    for (const RepairStep &entry : repairSequence()) {
        if (entry.run == step) {
            database.run(version, [&](RepairContext &context) {
                // The guard is inclusive: a step guarded at 540 runs for a file of 540 and not for
                // one of 541.
                if (context.upTo(entry.guard))
                    step(context);
            });
            return;
        }
    }
    // FAIL returns from this helper alone; the calling test goes on to its own checks.
    FAIL() << "step not in the sequence";
}

// Folder 1 at the top holds folders 2, 3 and 4; the user's folder 3 holds
// folders 5 and 6 and a mix of items, recordings among them.
struct UserTree
{
    // The argument changes folder 3's own parent id and nothing else: folder 1 lists 3 as a child
    // even when 3 claims to have no parent.
    explicit UserTree(RepairDatabase &database, quint32 folder3Parent = 1)
    {
        database.commit(kObjectFolderArray, folderOf("Top", kNone, {2, 3, 4}, {}), 1);
        database.commit(kObjectFolderArray, folderOf("Two", 1, {}, {}), 2);
        database.commit(kObjectFolderArray,
                        folderOf("Mine", folder3Parent, {5, 6}, {item(2, 7), item(55, 0), item(55, 2), item(5, 1)}), 3);
        database.commit(kObjectFolderArray, folderOf("Four", 1, {}, {}), 4);
        // Recording 0 is listed here as well as in folder 3, so the repair has to clear subfolders
        // too and still list the recording once in the root.
        database.commit(kObjectFolderArray, folderOf("Five", 3, {}, {item(55, 0)}), 5);
        database.commit(kObjectFolderArray, folderOf("Six", 3, {}, {item(6, 1)}), 6);
    }
};

TEST(ObjectFolderRepairsTest, FolderThreeBecomesTheRecordingsRoot)
{
    struct Case
    {
        const char *name;
        uint16_t version;
        quint32 folder3Parent;
        // Whether recording objects exist. The folders hold tags of array 55 either way, so a
        // false value shows that the root is filled from stored recordings, not from the old tags.
        bool recordings;
        bool moved;
    } cases[] = {
        {"540 with a parent", 540, 1, true, true},   {"version 0", 0, 1, true, true},
        {"no recordings", 540, 1, false, true},      {"541 even with a parent", 541, 1, true, false},
        {"already a root", 540, kNone, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RepairDatabase database;
        UserTree tree(database, c.folder3Parent);
        if (c.recordings) {
            // Committed as 2 and then 0, while the root is expected to list 0 before 2: the list
            // follows ids, not the order of storing.
            database.commit(Forvane::DmxRecording(), 2);
            database.commit(Forvane::DmxRecording(), 0);
        }
        // A copy, not the pointer, so that the state before the step can be compared with what the
        // step leaves.
        const ObjectFolder before = *folderAt(database.id(), 3);

        runAsDriver(database, c.version, &fixupObjectFolders);

        const auto root = folderAt(database.id(), 3);
        if (!c.moved) {
            EXPECT_EQ(*root, before);
            // Still the six folders of UserTree, so no new folder was added beside the untouched
            // one.
            EXPECT_EQ(Archive::getArrayObjectCount(kObjectFolderArray, database.id()), 6u);
            continue;
        }
        const quint32 moved = movedFolderId(database.id());
        EXPECT_EQ(root->parentId, kNone);
        EXPECT_TRUE(root->getUserName().isEmpty());
        EXPECT_TRUE(root->subfolders.empty());
        EXPECT_EQ(root->items,
                  c.recordings ? (std::vector{item(55, 0), item(55, 2)}) : std::vector<Archive::ObjectTag>());

        const auto mine = folderAt(database.id(), moved);
        ASSERT_TRUE(mine);
        EXPECT_EQ(mine->getUserName(), "Mine");
        EXPECT_EQ(mine->parentId, 1u);
        EXPECT_EQ(mine->subfolders, (std::vector<quint32>{5, 6}));
        EXPECT_EQ(mine->items, (std::vector{item(2, 7), item(5, 1)}));
        // Folder 1 held {2, 3, 4}. Id 3 is taken out and the new folder's id goes to the end, not
        // into the old place.
        EXPECT_EQ(folderAt(database.id(), 1)->subfolders, (std::vector<quint32>{2, 4, moved}));
        // The children's parent ids must follow the move, or folders 5 and 6 would point at the
        // recordings root while "Mine" lists them.
        EXPECT_EQ(folderAt(database.id(), 5)->parentId, moved);
        EXPECT_TRUE(folderAt(database.id(), 5)->items.empty());
        EXPECT_EQ(folderAt(database.id(), 6)->parentId, moved);
        EXPECT_EQ(folderAt(database.id(), 6)->items, (std::vector{item(6, 1)}));
    }
}

// A damaged tree: folder 3's parent does not exist, one child id names no
// folder, another is folder 3 itself, and folders 5 and 7 hold each other.
TEST(ObjectFolderRepairsTest, DanglingIdsAreDroppedAndCyclesEnd)
{
    RepairDatabase database;
    // Parent 200 and child 99 are never committed, and child 3 is the folder itself. Of {5, 99, 3}
    // just 5 may stay.
    database.commit(kObjectFolderArray, folderOf("Mine", 200, {5, 99, 3}, {item(55, 1)}), 3);
    database.commit(kObjectFolderArray, folderOf("Five", 7, {7}, {item(55, 1)}), 5);
    database.commit(kObjectFolderArray, folderOf("Seven", 5, {5, 3}, {item(55, 1), item(2, 2)}), 7);

    runAsDriver(database, 300, &fixupObjectFolders);

    const auto mine = folderAt(database.id(), movedFolderId(database.id()));
    ASSERT_TRUE(mine);
    // With no folder 200 to hang from, the moved folder ends at the top.
    EXPECT_EQ(mine->parentId, kNone);
    EXPECT_EQ(mine->subfolders, (std::vector<quint32>{5}));
    EXPECT_TRUE(mine->items.empty());
    EXPECT_TRUE(folderAt(database.id(), 5)->items.empty());
    // Reaching folder 7 means the walk went from 3 through 5. Item 2/2 stays although no such
    // object is stored, because this step takes out recordings and does not look for missing
    // objects.
    EXPECT_EQ(folderAt(database.id(), 7)->items, (std::vector{item(2, 2)}));
    // The repair must not create folders for the ids that named none.
    EXPECT_FALSE(folderAt(database.id(), 99));
    EXPECT_FALSE(folderAt(database.id(), 200));
    EXPECT_EQ(folderAt(database.id(), 3)->parentId, kNone);
}

TEST(ObjectFolderRepairsTest, ItemsOfMissingObjectsAreRemovedUpTo390)
{
    struct Case
    {
        uint16_t version;
        // Expected to be true up to the guard: 390 still runs the step, 391 does not.
        bool removed;
    } cases[] = {{390, true}, {0, true}, {391, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        RepairDatabase database;
        Forvane::Fixture fixture;
        database.commit(fixture, 4);
        database.commit(Forvane::DmxRecording(), 1);
        // Only 2/4 and 55/1 name the objects committed above. The others miss by id (55/3, 2/5,
        // 2/70000) or name arrays in which nothing was stored (5 and 999).
        const std::vector<Archive::ObjectTag> mixed = {item(2, 4),  item(55, 3),  item(2, 5),    item(55, 1),
                                                       item(5, 40), item(999, 1), item(2, 70000)};
        // Both tags name stored objects by array and id; the 77 in the first argument of the
        // second does not make it count as missing.
        const std::vector<Archive::ObjectTag> whole = {item(2, 4), Archive::ObjectTag(77, 55, 1)};
        database.commit(kObjectFolderArray, folderOf("Mixed", kNone, {}, mixed), 0);
        database.commit(kObjectFolderArray, folderOf("Whole", kNone, {}, whole), 1);
        // Equal items would not show a folder that was rewritten with the same content, so the
        // record's sequence is kept for comparison as well.
        const quint32 wholeSequence = folderAt(database.id(), 1).getSequence();

        runAsDriver(database, c.version, &removeMissingFolderItems);

        EXPECT_EQ(folderAt(database.id(), 0)->items, c.removed ? (std::vector{item(2, 4), item(55, 1)}) : mixed);
        EXPECT_EQ(folderAt(database.id(), 1)->items, whole);
        EXPECT_EQ(folderAt(database.id(), 1).getSequence(), wholeSequence) << "a whole folder is not edited";
    }
}

// The highest version of the array files is the file's: an object-folder
// file of 540 beside files of 540 is repaired, beside one of 780 it is not.
TEST(ObjectFolderRepairsTest, AnOldFileLoadsWithFolderThreeAsTheRecordingsRoot)
{
    struct Case
    {
        const char *name;
        // Left empty, the other files keep the version the writer gives them, which is the 780 of
        // the second case.
        std::optional<quint16> otherFiles;
        bool repaired;
    } cases[] = {{"every file 540", 540, true}, {"beside a 780 file", std::nullopt, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrvelloTest::ProjectFileSpec spec;
        spec.fill = [](uint32_t databaseId) {
            const auto commit = [&](const ObjectFolder &folder, quint32 id) {
                OrvelloTest::commitRecord(kObjectFolderArray, folder, id, databaseId);
            };
            commit(folderOf("Top", kNone, {3}, {}), 1);
            // The step that drops items of missing objects stops at 390, so at 540 item 5/0
            // survives the load although no object is committed for it.
            commit(folderOf("Mine", 1, {}, {item(5, 0), item(55, 4)}), 3);
            OrvelloTest::commitRecord(kRecordingArray, Forvane::DmxRecording(), 4, databaseId);
        };
        spec.everyFileVersion = c.otherFiles;
        // The folder file is 540 in both cases; what differs is the version of the files beside
        // it.
        spec.fileVersions = {{"object_folder.vesk", 540}};
        RepairTest::LoadedProject project;
        ASSERT_GE(project.load(spec), 0) << project.messages().toStdString();

        const auto root = folderAt(project.id(), 3);
        ASSERT_TRUE(root);
        if (!c.repaired) {
            EXPECT_EQ(root->parentId, 1u);
            EXPECT_EQ(root->getUserName(), "Mine");
            continue;
        }
        EXPECT_EQ(root->parentId, kNone);
        EXPECT_TRUE(root->getUserName().isEmpty());
        EXPECT_EQ(root->items, (std::vector{item(55, 4)}));
        // Folder 1 had the single child 3, which must now be replaced by the new folder. Its id is
        // taken from this list, which tests the link from the parent as well.
        const std::vector<quint32> topChildren = folderAt(project.id(), 1)->subfolders;
        ASSERT_EQ(topChildren.size(), 1u);
        const auto mine = folderAt(project.id(), topChildren[0]);
        ASSERT_TRUE(mine);
        EXPECT_EQ(mine->getUserName(), "Mine");
        EXPECT_EQ(mine->items, (std::vector{item(5, 0)}));
    }
}

// Folders of a damaged file that hold each other, folder 3 among them: the
// load ends and the recordings root is made.
TEST(ObjectFolderRepairsTest, AFolderCycleNeverHangsTheLoad)
{
    OrvelloTest::ProjectFileSpec spec;
    spec.fill = [](uint32_t databaseId) {
        const auto commit = [&](const ObjectFolder &folder, quint32 id) {
            OrvelloTest::commitRecord(kObjectFolderArray, folder, id, databaseId);
        };
        // The parent ids run 3 to 9 to 8 and back to 3, so a walk upward finds no top, and the
        // child lists loop in the same way.
        commit(folderOf("A", 3, {3, 9}, {item(55, 1)}), 8);
        commit(folderOf("B", 8, {8, 9}, {item(55, 1)}), 9);
        commit(folderOf("Mine", 9, {8, 9, 3}, {item(55, 1)}), 3);
    };
    // Version 300 lies below both 390 and 540, so the guards let both folder steps through during
    // this load.
    spec.everyFileVersion = 300;
    RepairTest::LoadedProject project;
    ASSERT_GE(project.load(spec), 0) << project.messages().toStdString();

    const auto root = folderAt(project.id(), 3);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->parentId, kNone);
    // No recording object was committed, so the root has nothing to list, and the old tags must be
    // gone from folders 8 and 9 too.
    EXPECT_TRUE(root->items.empty());
    for (const quint32 id : {8u, 9u})
        EXPECT_TRUE(folderAt(project.id(), id)->items.empty()) << id;
}

} // namespace
