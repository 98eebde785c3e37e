/*
 * Drives the media library through seeded random edits on a small tree of folders, clips and
 * playlists. Each step undoes, redoes or pushes what randomCommand() builds from the ids stored at
 * that moment, and expectMatchesRebuild() then compares the derived counts with the records. The
 * generator, file counter and model are shared by the helpers, so an extra random draw anywhere
 * changes the rest of a run.
 */
#include "media_library_test_support.h"

#include "edit_commands/media_clip_commands.h"
#include "edit_commands/object_folder_commands.h"
#include "edit_commands/override_background_command.h"

#include <QStandardItemModel>

#include <random>

namespace {

using namespace EditCommandsTest;
using Forvane::MediaClip;
using Forvane::ObjectFolder;

// Random runs of every media library command with undo and redo between
// them: after each step the derived counts must be what a fresh load of the
// stored records would give, and undoing everything must give the start
// back.
class MediaLibrarySequenceTest : public MediaLibraryTest, public ::testing::WithParamInterface<unsigned>
{
protected:
    // The list must not be empty: size() - 1 would wrap round to the largest size_t and the index
    // would run past the end.
    template<class T>
    T pick(const std::vector<T> &values)
    {
        return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random)];
    }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    QString newFile()
    {
        // The counter keeps names unique, and file() writes the name as content when given none,
        // so only the shared ones have equal content.
        const QString name = QStringLiteral("f%1.mp4").arg(fileCount++);
        // Now and then the same content under another name.
        return file(name, below(5) == 0 ? QByteArray("shared content") : QByteArray());
    }

    static MediaFolderContents snapshot(quint32 folderId)
    {
        const auto stored = folder(folderId);
        MediaFolderContents contents;
        contents.name = stored->getUserName();
        contents.folderId = qint32(folderId);
        // Recurses through the stored subfolders, so the folder tree must be free of cycles.
        for (quint32 child : stored->subfolders)
            contents.folders.push_back(snapshot(child));
        for (const Archive::ObjectTag &tag : stored->items) {
            const auto item = clip(tag.objectId);
            contents.clips.push_back({item->getName(), item->getSourcePath(), qint32(tag.objectId)});
        }
        contents.folderCount = qint32(contents.folders.size());
        contents.clipCount = qint32(contents.clips.size());
        return contents;
    }

    // A command for the step; null for an undo or a redo.
    ArchiveCommand *randomCommand()
    {
        const std::vector<quint32> folders = idsIn(ObjectFolder::locationArrayId);
        const std::vector<quint32> clips = idsIn(MediaClip::locationArrayId);
        // Relies on idsIn() listing the root folder first and on that folder always being there.
        std::vector<quint32> nonRoot(folders.begin() + 1, folders.end());
        switch (below(12)) {
        case 0: {
            QStringList paths;
            // below(3) gives 0 to 2 and the loop runs down to 0, so one to three files are
            // imported.
            for (int i = below(3); i >= 0; --i)
                paths << newFile();
            // About one import in four also carries a file the probe refuses, mixed with files it
            // accepts.
            if (below(4) == 0) {
                paths << file(QStringLiteral("bad%1.txt").arg(fileCount++));
                probe->refusedNames.insert(QFileInfo(paths.back()).fileName());
            }
            // The position runs from -1 to 2, so it can lie beyond the clips the folder holds.
            return new ImportMediaClipCommand(paths, qint32(pick(folders)), below(4) - 1);
        }
        case 1:
            if (nonRoot.empty())
                return nullptr;
            return new PasteMediaClipCommand(snapshot(pick(nonRoot)), qint32(pick(folders)), 0);
        case 2: {
            if (clips.empty())
                return nullptr;
            const quint32 clipId = pick(clips);
            MediaFolderContents contents;
            // Only the id is filled in; the name and path stay null.
            contents.clips.push_back({QString(), QString(), qint32(clipId)});
            contents.clipCount = 1;
            return new MoveMediaClipCommand(contents, qint32(pick(folders)));
        }
        case 3: {
            if (nonRoot.empty())
                return nullptr;
            MediaFolderContents contents;
            contents.folders.push_back(snapshot(pick(nonRoot)));
            contents.folderCount = 1;
            // The target is picked independently of the source, so it can be the moved folder
            // itself or a folder inside it.
            return new MoveMediaClipCommand(contents, qint32(pick(folders)));
        }
        case 4:
            if (clips.empty())
                return nullptr;
            // Some clips lose their file, so that the search has work.
            if (below(3) == 0)
                QFile::remove(clip(pick(clips))->getSourcePath());
            // Must follow the removal above, because the missing flags are read from the disk as
            // the model is filled.
            fillModel();
            return new SetMediaClipPathCommand(&model, qint32(pick(clips)), newFile());
        case 5:
            if (clips.empty())
                return nullptr;
            return new RenameMediaClipCommand(qint32(pick(clips)), QStringLiteral("Clip %1").arg(below(3)));
        case 6: return new CreateObjectFolderCommand(qint32(pick(folders)));
        case 7: {
            // One or two draws go into a set, so a repeated pick counts once; the selection can
            // also stay empty, or hold a folder together with a clip inside it.
            std::set<Archive::ObjectTag> selection;
            for (int i = below(2); i >= 0; --i) {
                if (!nonRoot.empty() && below(2) == 0)
                    selection.insert(Archive::ObjectTag(0, ObjectFolder::locationArrayId, pick(nonRoot)));
                else if (!clips.empty())
                    selection.insert(Archive::ObjectTag(0, MediaClip::locationArrayId, pick(clips)));
            }
            return new DeleteObjectFolderCommand(selection);
        }
        case 8: return new RenameObjectFolderCommand(qint32(pick(folders)), QStringLiteral("Folder %1").arg(below(3)));
        case 9: return new SetOverrideBackgroundImagePathCommand(below(3) == 0 ? QString() : newFile());
        default: return nullptr;
        }
    }

    void fillModel()
    {
        model.clear();
        for (quint32 id : idsIn(MediaClip::locationArrayId)) {
            auto *item = new QStandardItem;
            item->setData(id, SetMediaClipPathCommand::objectIdRole);
            const QString path = resources().findResource(clip(id)->getSourceResourceKey());
            item->setData(!QFileInfo::exists(path), SetMediaClipPathCommand::missingRole);
            // The model takes ownership of the item.
            model.appendRow(item);
        }
    }

    // Seeded from the test parameter, so a failing seed repeats its draws with the same standard
    // library.
    std::mt19937 random{GetParam()};
    int fileCount = 0;
    QStandardItemModel model;
};

TEST_P(MediaLibrarySequenceTest, CountsMatchAFreshRebuildAfterEveryStep)
{
    addPanoramaWithContent();
    const quint32 a = addFolder(0, "A");
    const quint32 b = addFolder(a, "B");
    std::vector<quint32> clips;
    for (quint32 folderId : {0u, a, a, b, b})
        clips.push_back(addClip(folderId, newFile()));
    // clips[2] stays unused, while clips[3] is played once here and twice by the next playlist,
    // which gives use counts of zero, one and more.
    addPlaylistPlaying({clips[0], clips[1], clips[3]}, true);
    addPlaylistPlaying({clips[3], clips[4], clips[3]});
    undoStack().clear();
    // Undoing everything at the end needs every step kept.
    const int limit = undoStack().undoLimit();
    // Zero means no limit. QUndoStack takes a new limit only while it is empty, hence the clear
    // before this.
    UndoController::instance()->setUndoLimit(0);
    const DerivedCounts start = currentCounts();
    const std::vector<quint32> startFolders = idsIn(ObjectFolder::locationArrayId);

    int pushed = 0;
    std::set<QString> kinds;
    for (int step = 0; step < 120 && !HasFailure(); ++step) {
        prompter.clear();
        // Only 10 and 11 matter here; any other value, or an undo or redo that is not possible,
        // falls through to randomCommand(), which draws again for itself.
        const int kind = below(12);
        if (kind == 10 && undoStack().canUndo()) {
            undoStack().undo();
        } else if (kind == 11 && undoStack().canRedo()) {
            undoStack().redo();
        } else if (ArchiveCommand *command = randomCommand()) {
            // Read before the push, since QUndoStack owns a pushed command and may delete it on
            // merging.
            const QString text = command->text();
            if (pushChecked(command)) {
                ++pushed;
                kinds.insert(text);
                ASSERT_TRUE(undoStack().command(undoStack().index() - 1)) << text.toStdString();
            }
        }
        SCOPED_TRACE(::testing::Message() << "step " << step);
        // Also runs after a command that was not pushed, so a refusal must leave the counts right
        // too.
        expectMatchesRebuild();
    }
    // Guards against a run that passes because hardly any command took effect.
    EXPECT_GT(pushed, 20);
    EXPECT_GE(kinds.size(), 8u) << QStringList(kinds.begin(), kinds.end()).join(", ").toStdString();

    while (undoStack().canUndo() && !HasFailure()) {
        undoStack().undo();
        expectMatchesRebuild();
    }
    EXPECT_EQ(idsIn(ObjectFolder::locationArrayId), startFolders);
    // The references are not compared with the start; the loop above checks them against the
    // stored records after each undo.
    const DerivedCounts end = currentCounts();
    EXPECT_EQ(end.useCounts, start.useCounts);
    EXPECT_EQ(end.resourceIndex, start.resourceIndex);
    EXPECT_EQ(end.clipFolders, start.clipFolders);
    // Emptied first so that the old limit can be set again.
    undoStack().clear();
    UndoController::instance()->setUndoLimit(limit);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MediaLibrarySequenceTest, ::testing::Values(1u, 7u, 42u, 2026u, 31337u));

} // namespace
