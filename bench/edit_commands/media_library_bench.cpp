// Deleting a folder of 200 media clips that ten playlists play, with two
// media resources per media action: the delete (gathering, removal of clips
// and resources, clearing the playlists' references) and its undo.

#include "edit_commands/object_folder_commands.h"
#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "kiv/content_instance.h"
#include "kiv/media_metadata_source.h"
#include "kiv/operations/edited_record.h"
#include "kiv/operations/folder_operations.h"
#include "kiv/operations/media_clip_operations.h"
#include "kiv/operations/playlist_operations.h"
#include "kiv/panorama.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "kiv/root_objects.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/core/prompt.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <climits>
#include <memory>

namespace {

// Should stay a multiple of playlistCount. Each playlist takes 200 / 10 = 20 clips in a row, so
// every clip is played by exactly one playlist.
constexpr quint32 clipCount = 200;
constexpr quint32 playlistCount = 10;
constexpr quint32 instanceCount = 2;

// Has no data for any clip, which suits the set-up: its clip files hold a line of text, not video.
class NoMetaData : public Kiv::MediaMetaDataSource
{
public:
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
};

// Confirms every question, as the user who deletes clips in use does.
class ConfirmingPrompter : public Talvik::Prompter
{
public:
    void message(const Talvik::PromptMessage &) override {}
    Talvik::PromptButton question(const Talvik::PromptMessage &, Talvik::PromptButtons,
                                  Talvik::PromptButton defaultButton) override
    {
        // The answer is whichever button the caller names as its default, not a fixed yes. The
        // delete therefore goes ahead only as long as its questions default to going ahead.
        return defaultButton;
    }
    QStringList chooseFiles(const Talvik::FileChoice &) override { return {}; }
    QString chooseSaveFile(const Talvik::SaveFileChoice &) override { return {}; }
};

// Runs the edit inside a transaction of its own and commits it. No database id is given, so the
// current database must be set before the first call. If the edit throws, the commit is not
// reached.
template<class Edit>
void commitEdit(Edit edit)
{
    Archive::EditTransaction transaction;
    edit();
    transaction.commit();
}

// A location holding the folder and what uses its clips, made the default
// database for its lifetime.
class BenchLocation
{
public:
    BenchLocation()
    {
        // The library may call a benchmark function several times to settle its iteration count,
        // and each call builds a location. The static keeps the type registration to once per
        // process.
        static const bool registered = [] {
            registerArchiveTypes();
            return true;
        }();
        (void)registered;
        m_id =
            Archive::createDatabase(Archive::makeLocationFormat(INT_MAX, INT_MAX), Archive::locationArrayDefinitions());
        // Must come before the first commitEdit, whose transaction works on the current database.
        Archive::setCurrentDatabaseId(qint32(m_id));
        commitEdit([] { Kiv::ensureRootObjects(); });
        fill();
    }
    // The database goes first; the members follow, and QTemporaryDir then removes the clip files
    // from disk.
    ~BenchLocation() { Archive::destroyDatabase(m_id); }
    BenchLocation(const BenchLocation &) = delete;
    BenchLocation &operator=(const BenchLocation &) = delete;

    quint32 folderId() const { return m_folderId; }

private:
    // The steps build on each other: the clips need the folder's id, and the playlists need the
    // ids of the clips. Each step is committed before the next one reads from it.
    void fill()
    {
        Kiv::Panorama panorama(1, QString());
        quint32 panoramaId = Archive::noObjectId;
        commitEdit([&] {
            // Stores a clone, as the local panorama ends with this method. The id starts as
            // noObjectId and is filled in by addObject, and the instances below refer to it.
            Archive::addObject(Kiv::Panorama::arrayId, panoramaId, Archive::ObjectPtr(panorama.clone()));
            for (quint32 i = 0; i < instanceCount; ++i) {
                Kiv::PanoramaContentInstance instance;
                instance.setPanoramaId(qint32(panoramaId));
                instance.setContentTarget(0);
                quint32 id = Archive::noObjectId;
                Archive::addObject(Kiv::PanoramaContentInstance::arrayId, id, Archive::ObjectPtr(instance.clone()));
            }
        });

        KivOperations::FolderUndoData folder(0);
        commitEdit([&] { KivOperations::createObjectFolder(QStringLiteral("Show"), folder); });
        // The id comes back through the undo data. The clips are created in this folder, and the
        // benchmarks select it for deletion.
        m_folderId = folder.getFolderId();
        std::vector<quint32> clips;
        commitEdit([&] {
            for (quint32 i = 0; i < clipCount; ++i) {
                // Every clip gets a real file whose content is its own path, so no two files are
                // alike. It is closed, and thereby flushed, before createMediaClip is given the
                // path.
                const QString path = m_files.filePath(QStringLiteral("clip%1.mp4").arg(i));
                QFile out(path);
                if (out.open(QIODevice::WriteOnly))
                    out.write(path.toUtf8());
                out.close();
                KivOperations::MediaClipUndoData clip(m_folderId, -1);
                KivOperations::createMediaClip(path, QString(), clip);
                clips.push_back(clip.getClipId());
            }
        });

        // Each playlist plays 20 of the clips.
        commitEdit([&] {
            for (quint32 p = 0; p < playlistCount; ++p) {
                const KivOperations::AddedPlaylist added = KivOperations::createPlaylist(m_metaData, 0);
                auto &playlist =
                    KivOperations::editedRecord<Kiv::Playlist>(Kiv::Playlist::arrayId, quint32(added.playlistId));
                // The usages are taken off before the actions change and added again after the
                // last insert, so they are worked out from the full list of 20 actions.
                KivOperations::removePlaylistUsages(playlist, false);
                for (quint32 i = 0; i < clipCount / playlistCount; ++i) {
                    // Playlist 3 starts at 3 * 20 = 60, so its action 5 plays clips[65].
                    const quint32 clipId = clips[p * (clipCount / playlistCount) + i];
                    // Inserting at the present section size appends, which keeps the actions in
                    // clip order.
                    playlist.insertPlayAction(Kiv::MediaPlayAction(clipId), Kiv::Playlist::Main,
                                              playlist.getSectionSize(Kiv::Playlist::Main));
                }
                KivOperations::addPlaylistUsages(m_metaData, playlist, false);
            }
        });
    }

    quint32 m_id = 0;
    quint32 m_folderId = 0;
    QTemporaryDir m_files;
    NoMetaData m_metaData;
};

// Created on the first call. Its arguments are static because QCoreApplication keeps references to
// them.
QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "media_library_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

void BM_DeleteFolderOf200UsedClips(benchmark::State &state)
{
    application();
    ConfirmingPrompter prompter;
    // Declared after the prompter it points to and so ended before it. The location is declared
    // later still, so the prompter is in place for its whole life.
    Talvik::ScopedPrompter scope(&prompter);
    BenchLocation location;
    // Built once for all iterations, which works because undo brings the folder back under the id
    // it had.
    const std::set<Archive::ObjectTag> selection{
        Archive::ObjectTag(0, Forvane::ObjectFolder::locationArrayId, location.folderId())};
    for (auto _ : state) {
        // Construction, precheck and redo are all timed. The command is freed at the end of the
        // loop body, after ResumeTiming, so freeing it is timed as well.
        auto command = std::make_unique<DeleteObjectFolderCommand>(selection);
        if (!command->precheck())
            state.SkipWithError("the delete was refused");
        command->redo();
        state.PauseTiming();
        if (!command->lastRunSucceeded())
            state.SkipWithError("the delete failed");
        // Restores the folder, the clips and their uses for the next iteration, outside the
        // measured time.
        command->undo();
        // No event loop runs here, so events posted to the application object would pile up from
        // one iteration to the next.
        QCoreApplication::removePostedEvents(&application());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteFolderOf200UsedClips)->Unit(benchmark::kMillisecond);

void BM_UndoDeleteFolderOf200UsedClips(benchmark::State &state)
{
    application();
    ConfirmingPrompter prompter;
    Talvik::ScopedPrompter scope(&prompter);
    BenchLocation location;
    const std::set<Archive::ObjectTag> selection{
        Archive::ObjectTag(0, Forvane::ObjectFolder::locationArrayId, location.folderId())};
    for (auto _ : state) {
        // The reverse of the delete benchmark: the delete is preparation and stays untimed, and
        // only the undo and the freeing of the command are measured.
        state.PauseTiming();
        auto command = std::make_unique<DeleteObjectFolderCommand>(selection);
        command->precheck();
        command->redo();
        QCoreApplication::removePostedEvents(&application());
        state.ResumeTiming();
        command->undo();
        if (!command->lastRunSucceeded())
            state.SkipWithError("the undo failed");
    }
}
BENCHMARK(BM_UndoDeleteFolderOf200UsedClips)->Unit(benchmark::kMillisecond);

} // namespace
