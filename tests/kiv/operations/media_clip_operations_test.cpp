/*
 * Drives the clip and resource undo data through create, remove and restore, each inside a
 * committed edit, then reads the committed archive back to see what was stored. One undo object
 * carries the state through the whole cycle: creating fills in the clip id and position, removing
 * keeps the object, and restoring puts it back under its old id. The checks cover the object
 * array, the folder's item list and the usage records, since an operation has to change them
 * together. The small readers at the top look at committed data, so they belong after a commit and
 * not inside the edit.
 */
#include "../usage_test_support.h"

#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "kiv/display_names.h"
#include "kiv/media_resource.h"
#include "kiv/operations/media_clip_operations.h"
#include "kiv/resource_manager.h"
#include "talvik_core/archive/archive_exception.h"

#include "orvello_test/archive_error_code.h"
#include "orvello_test/temp_dir.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

using Forvane::MediaClip;
using Forvane::ObjectFolder;

namespace {

using namespace KivUsageTest;
using KivOperations::MediaClipUndoData;
using KivOperations::MediaResourceUndoData;

constexpr quint32 rootFolderId = 0;

// Builds the tag from the id alone, so it also works for ids without a clip object, such as the 90
// and 91 used as fillers.
Archive::ObjectTag clipTag(quint32 clipId)
{
    return Archive::ObjectTag(0, MediaClip::locationArrayId, clipId);
}

// Tests false when the clip is absent, so check the result before dereferencing it wherever the
// clip may have been removed.
Archive::ConstObjectPtr<MediaClip> committedClip(quint32 clipId)
{
    return Archive::ConstObjectPtr<MediaClip>(Archive::getObject(MediaClip::locationArrayId, clipId));
}

// Returns a copy of the list, which later edits do not change. A missing folder also gives an
// empty list, so emptiness alone does not prove that the folder exists.
std::vector<Archive::ObjectTag> folderItems(quint32 folderId)
{
    const Archive::ConstObjectPtr<ObjectFolder> folder(Archive::getObject(ObjectFolder::locationArrayId, folderId));
    return folder ? folder->items : std::vector<Archive::ObjectTag>();
}

// Gives noObjectId for a clip that is in no folder. This record is separate from the folder's own
// item list, so the tests check both.
quint32 committedClipFolder(quint32 clipId)
{
    return committedUsage<Kiv::ObjectFolderUsage>()->getFolder(clipId);
}

// Returns 0 both when the key has no entry and when the entry has no clip references, so a zero
// does not show that the entry itself is gone.
quint32 clipReferences(const QUuid &key)
{
    const auto entry = committedUsage<Kiv::ResourceManager>()->getEntry(key);
    if (!entry)
        return 0;
    // The counts are indexed by bit position, not by flag value: the lowest set bit is what
    // counts, so a flag of 4 would select index 2.
    constexpr int index = std::countr_zero(quint32(::ResourceManager::MediaClipSource));
    return entry->referenceCounts[index];
}

class MediaClipOperationsTest : public ::testing::Test
{
protected:
    // The root folder holds two clips already, so that positions tell.
    MediaClipOperationsTest()
    {
        // Members are constructed before this body runs, so the location is ready to be edited.
        // Only the tags are inserted, with no clip objects behind them, which is why the clip
        // array still counts 0 until a test creates a clip.
        commitEdit([] {
            Archive::ObjectPtr handle = Archive::editObject(ObjectFolder::locationArrayId, rootFolderId);
            auto *root = handle.as<ObjectFolder>();
            root->insertItem(clipTag(90), -1);
            root->insertItem(clipTag(91), -1);
        });
    }

    QString mediaFile(const QString &name, const QByteArray &contents) const { return files.writeFile(name, contents); }

    // The id is known only once the operation has run, and is read back from undoData. The caller
    // keeps that object to remove and restore the same clip later.
    quint32 createClip(const QString &path, const QString &name, MediaClipUndoData &undoData)
    {
        commitEdit([&] { KivOperations::createMediaClip(path, name, undoData); });
        return undoData.getClipId();
    }

    UsageLocation location;
    OrvelloTest::TempDir files;
};

TEST_F(MediaClipOperationsTest, CreatesClipFromFileInFolder)
{
    const QString path = mediaFile("intro.mov", "intro frames");
    MediaClipUndoData undoData(rootFolderId, 1);
    const quint32 clipId = createClip(path, "Intro", undoData);

    ASSERT_NE(clipId, Archive::noObjectId);
    EXPECT_EQ(undoData.getPosition(), 1);
    EXPECT_EQ(folderItems(rootFolderId), (std::vector{clipTag(90), clipTag(clipId), clipTag(91)}));
    EXPECT_EQ(committedClipFolder(clipId), rootFolderId);

    const auto clip = committedClip(clipId);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->getName(), "Intro");
    EXPECT_EQ(clip->getNumber(), 1);
    EXPECT_EQ(clip->getSourcePath(), path);
    EXPECT_FALSE(clip->getSourceResourceKey().isNull());
    EXPECT_EQ(clipReferences(clip->getSourceResourceKey()), 1u);
    EXPECT_EQ(committedUsage<Kiv::MediaClipUsage>()->getNextMediaClipNumber(), 2u);
}

TEST_F(MediaClipOperationsTest, PositionsOutsideTheListAppend)
{
    // -1, one past the last item, well past it.
    for (const qint32 pastEnd : {-1, 0, 50}) {
        // The list grows each round, so the size is read afresh. Starting from two items, the
        // requested positions are -1, 3 and 54, and the resulting ones are 2, 3 and 4.
        const qint32 position = pastEnd < 0 ? -1 : qint32(folderItems(rootFolderId).size()) + pastEnd;
        SCOPED_TRACE(position);
        MediaClipUndoData undoData(rootFolderId, position);
        commitEdit([&] { KivOperations::createMediaSlot(undoData); });
        const std::vector<Archive::ObjectTag> items = folderItems(rootFolderId);
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.back(), clipTag(undoData.getClipId()));
        EXPECT_EQ(undoData.getPosition(), qint32(items.size()) - 1);
    }
}

// A file that cannot be read is not an error: the clip is still made and keeps its path, but it
// gets a null key and adds nothing to the resource index.
TEST_F(MediaClipOperationsTest, UnreadableFileGivesClipWithoutKey)
{
    const QString missing = files.filePath("gone.mov");
    MediaClipUndoData undoData(rootFolderId, -1);
    const quint32 clipId = createClip(missing, QString(), undoData);

    const auto clip = committedClip(clipId);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->getSourceResourceKey().isNull());
    EXPECT_EQ(clip->getSourcePath(), missing);
    EXPECT_EQ(committedUsage<Kiv::ResourceManager>()->size(), 0u);
}

// The stored name stays empty; the file name is derived only for display.
TEST_F(MediaClipOperationsTest, EmptyNameFallsBackToTheFileName)
{
    const QString path = mediaFile("sunset.mp4", "sunset frames");
    MediaClipUndoData undoData(rootFolderId, -1);
    const quint32 clipId = createClip(path, QString(), undoData);

    EXPECT_TRUE(committedClip(clipId)->getName().isEmpty());
    EXPECT_EQ(getMediaClipDisplayName(qint32(clipId)), "sunset.mp4");
}

TEST_F(MediaClipOperationsTest, SlotHasNoSourceButTakesANumber)
{
    MediaClipUndoData first(rootFolderId, -1);
    MediaClipUndoData second(rootFolderId, -1);
    // Both slots are made in one edit, so the second must see the number taken by the first before
    // anything is committed. With neither name nor path, the display name falls back to that
    // number.
    commitEdit([&] {
        KivOperations::createMediaSlot(first);
        KivOperations::createMediaSlot(second);
    });

    const auto clip = committedClip(second.getClipId());
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->getName().isEmpty());
    EXPECT_TRUE(clip->getSourcePath().isEmpty());
    EXPECT_TRUE(clip->getSourceResourceKey().isNull());
    EXPECT_EQ(committedClip(first.getClipId())->getNumber(), 1);
    EXPECT_EQ(clip->getNumber(), 2);
    EXPECT_EQ(getMediaClipDisplayName(qint32(second.getClipId())), "Media 2");
}

TEST_F(MediaClipOperationsTest, UndoAndRedoBringTheSameClipBack)
{
    const QString path = mediaFile("loop.mov", "loop frames");
    MediaClipUndoData undoData(rootFolderId, 1);
    const quint32 clipId = createClip(path, "Loop", undoData);
    // Copied by value, because the archive's object is gone after the removal and the restored
    // clip must still be compared with it.
    const MediaClip created = *committedClip(clipId);
    const QUuid key = created.getSourceResourceKey();
    const std::vector<Archive::ObjectTag> itemsAfterCreate = folderItems(rootFolderId);

    // The second round shows that a restore leaves the undo data ready for another removal. The
    // clip is kept only between removal and restore, and position 1 puts it back between 90 and 91
    // each time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        commitEdit([&] { undoData.removeClip(); });
        EXPECT_FALSE(committedClip(clipId));
        EXPECT_TRUE(undoData.isClipKept());
        EXPECT_EQ(undoData.getPosition(), 1);
        EXPECT_EQ(folderItems(rootFolderId), (std::vector{clipTag(90), clipTag(91)}));
        EXPECT_EQ(committedClipFolder(clipId), Archive::noObjectId);
        EXPECT_EQ(clipReferences(key), 0u);

        commitEdit([&] { undoData.restoreClip(); });
        ASSERT_TRUE(committedClip(clipId));
        EXPECT_TRUE(*committedClip(clipId) == created);
        EXPECT_FALSE(undoData.isClipKept());
        EXPECT_EQ(undoData.getClipId(), clipId);
        EXPECT_EQ(folderItems(rootFolderId), itemsAfterCreate);
        EXPECT_EQ(committedClipFolder(clipId), rootFolderId);
        EXPECT_EQ(clipReferences(key), 1u);
    }
    // Restoring does not count the clip numbers on.
    EXPECT_EQ(committedUsage<Kiv::MediaClipUsage>()->getNextMediaClipNumber(), 2u);
}

// The count follows the clips, not the files: two clips on one path give 2, and removing one
// leaves 1 for the other.
TEST_F(MediaClipOperationsTest, ClipsOfOneFileShareItsKeyAndCount)
{
    const QString path = mediaFile("shared.mov", "shared frames");
    MediaClipUndoData first(rootFolderId, -1);
    MediaClipUndoData second(rootFolderId, -1);
    const QUuid key = committedClip(createClip(path, "A", first))->getSourceResourceKey();
    EXPECT_EQ(committedClip(createClip(path, "B", second))->getSourceResourceKey(), key);
    EXPECT_EQ(clipReferences(key), 2u);

    commitEdit([&] { first.removeClip(); });
    EXPECT_EQ(clipReferences(key), 1u);
}

TEST_F(MediaClipOperationsTest, DeleteUndoDataComesFromTheClipArrayOnly)
{
    const QString path = mediaFile("a.mov", "a frames");
    MediaClipUndoData created(rootFolderId, -1);
    const quint32 clipId = createClip(path, "A", created);

    EXPECT_EQ(KivOperations::makeUndoData(Archive::ObjectTag(0, ObjectFolder::locationArrayId, 1)), nullptr);
    // Uses the id of a real clip with another array, so the refusal must come from the array and
    // not from a failed lookup.
    EXPECT_EQ(KivOperations::makeUndoData(Archive::ObjectTag(0, 5, clipId)), nullptr);

    const std::unique_ptr<MediaClipUndoData> undoData = KivOperations::makeUndoData(clipTag(clipId));
    ASSERT_NE(undoData, nullptr);
    EXPECT_EQ(undoData->getClipId(), clipId);
    EXPECT_EQ(undoData->getFolderId(), rootFolderId);
    // The position stays -1 until the removal finds it. The clip follows 90 and 91, so it becomes
    // 2, and the restore inserts there.
    EXPECT_EQ(undoData->getPosition(), -1);

    commitEdit([&] { undoData->removeClip(); });
    EXPECT_EQ(undoData->getPosition(), 2);
    commitEdit([&] { undoData->restoreClip(); });
    EXPECT_EQ(folderItems(rootFolderId).at(2), clipTag(clipId));
}

TEST_F(MediaClipOperationsTest, ClipInNoFolderCanStillBeDeleted)
{
    quint32 clipId = Archive::noObjectId;
    commitEdit([&] {
        // Added straight to the archive, bypassing the operation that would file it in a folder.
        // Removal then has no list to search, so the position stays -1, and the restore must leave
        // the root folder's two items alone.
        Archive::addObject(MediaClip::locationArrayId, clipId, Archive::ObjectPtr::make<MediaClip>(7, "Stray"));
    });
    const std::unique_ptr<MediaClipUndoData> undoData = KivOperations::makeUndoData(clipTag(clipId));
    ASSERT_EQ(undoData->getFolderId(), Archive::noObjectId);

    commitEdit([&] { undoData->removeClip(); });
    EXPECT_FALSE(committedClip(clipId));
    EXPECT_EQ(undoData->getPosition(), -1);
    commitEdit([&] { undoData->restoreClip(); });
    EXPECT_EQ(committedClip(clipId)->getName(), "Stray");
    EXPECT_EQ(committedClipFolder(clipId), Archive::noObjectId);
    EXPECT_EQ(folderItems(rootFolderId).size(), 2u);
}

TEST_F(MediaClipOperationsTest, FailuresRaiseArchiveErrorsAndRollBack)
{
    const QString path = mediaFile("b.mov", "b frames");
    MediaClipUndoData intoMissingFolder(42, -1);
    // Folder 42 does not exist. The failure comes back as false here, and the clip, its number and
    // its resource entry must all be rolled back, leaving the next number at 1.
    const bool committed =
        Archive::runTransaction([&] { KivOperations::createMediaClip(path, "B", intoMissingFolder); });
    EXPECT_FALSE(committed);
    EXPECT_EQ(Archive::getArrayObjectCount(MediaClip::locationArrayId), 0u);
    EXPECT_EQ(committedUsage<Kiv::MediaClipUsage>()->getNextMediaClipNumber(), 1u);
    EXPECT_EQ(committedUsage<Kiv::ResourceManager>()->size(), 0u);

    MediaClipUndoData neverRemoved(rootFolderId, -1);
    createClip(path, "B", neverRemoved);
    // Nothing is kept before a removal, so a restore has no object to put back and must throw. The
    // edit must also be closed by the exception, or the following edits would start inside it.
    EXPECT_EQ(OrvelloTest::errorCodeOf([&] { commitEdit([&] { neverRemoved.restoreClip(); }); }),
              Archive::Error::RestoredInvalidObject);
    EXPECT_FALSE(Archive::isEditing());

    // Built outside the error check, so undo data for an unknown clip can be constructed; the
    // error is raised only by the removal.
    MediaClipUndoData missingClip(77);
    EXPECT_EQ(OrvelloTest::errorCodeOf([&] { commitEdit([&] { missingClip.removeClip(); }); }),
              Archive::Error::FindError);
}

class MediaResourceUndoDataTest : public ::testing::Test
{
protected:
    UsageLocation location;
};

TEST_F(MediaResourceUndoDataTest, RemoveAndRestoreKeepTheUsageEntry)
{
    const Kiv::MediaResourceKey key(3, 4, 5);
    Kiv::MediaResource resource;
    resource.setKey(key);
    resource.setMediaClipId(8);
    resource.setUuid(QUuid::createUuid());
    quint32 resourceId = Archive::noObjectId;
    // The resource and its usage entry are set up by hand in one edit. addObject has to come first
    // because it fills in the resourceId that addUser records. A clone is stored so that the local
    // resource remains for the comparison after each restore.
    commitEdit([&] {
        Archive::addObject(Kiv::MediaResource::arrayId, resourceId, Archive::ObjectPtr(resource.clone()));
        Archive::ObjectPtr usage =
            Archive::editObject(Kiv::MediaResourceUsage::arrayId, Kiv::MediaResourceUsage::objectId);
        usage.as<Kiv::MediaResourceUsage>()->addUser(key, resourceId, 8);
    });

    MediaResourceUndoData undoData(resourceId);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        commitEdit([&] { undoData.removeResource(); });
        EXPECT_TRUE(undoData.isResourceKept());
        EXPECT_FALSE(Archive::getConstObject<Kiv::MediaResource>(resourceId));
        EXPECT_EQ(committedUsage<Kiv::MediaResourceUsage>()->getResourceId(key), Archive::noObjectId);
        // This resource is the only user recorded for clip 8, so removing it must clear the clip's
        // use as well as the key lookup. Restoring has to bring back both, under the same resource
        // id.
        EXPECT_FALSE(committedUsage<Kiv::MediaResourceUsage>()->usesMediaClip(8));

        commitEdit([&] { undoData.restoreResource(); });
        EXPECT_FALSE(undoData.isResourceKept());
        const auto restored = Archive::getConstObject<Kiv::MediaResource>(resourceId);
        ASSERT_TRUE(restored);
        EXPECT_TRUE(*restored == resource);
        EXPECT_EQ(committedUsage<Kiv::MediaResourceUsage>()->getResourceId(key), resourceId);
        EXPECT_TRUE(committedUsage<Kiv::MediaResourceUsage>()->usesMediaClip(8));
    }
}

} // namespace
