// Redo and undo of the playlist dialog's write-back: a playlist of 100 media
// actions whose clips all changed, on a panorama of many content instances.
// The media resource array (20,000) bounds media actions with a clip times
// content instances, so with 5,000 instances only 4 of the 100 actions have
// a clip (20,000 resources retargeted per run); with 200 instances all 100
// have one.

#include "edit_commands/dialog/apply_command.h"
#include "kiv/content_instance.h"
#include "kiv/media_metadata_source.h"
#include "kiv/operations/playlist_operations.h"
#include "kiv/panorama.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "kiv/root_objects.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/format_descriptor.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <memory>
#include <stdexcept>

namespace {

constexpr quint32 actionCount = 100;
constexpr quint32 resourceCapacity = 20000;

struct ClipLengths : Kiv::MediaMetaDataSource
{
    std::optional<Kiv::MediaMetaData> getMetaData(quint32 clipId, bool) override
    {
        Kiv::MediaMetaData data;
        data.duration = qint64(clipId + 1) * 1000;
        return data;
    }
};

// A location with one panorama of the given content instances and one
// stored playlist of 100 media actions, made the default database for its
// lifetime.
class BenchLocation
{
public:
    explicit BenchLocation(quint32 instances)
    {
        registerArchiveTypes();
        m_id =
            Archive::createDatabase(Archive::makeLocationFormat(INT_MAX, INT_MAX), Archive::locationArrayDefinitions());
        Archive::setCurrentDatabaseId(qint32(m_id));
        Archive::EditTransaction transaction(m_id);
        Kiv::ensureRootObjects();
        quint32 panorama = Archive::noObjectId;
        Archive::addObject(Kiv::Panorama::arrayId, panorama, Archive::ObjectPtr::make<Kiv::Panorama>());
        for (quint32 i = 0; i < instances; ++i) {
            auto instance = std::make_shared<Kiv::PanoramaContentInstance>();
            instance->setPanoramaId(qint32(panorama));
            quint32 id = Archive::noObjectId;
            Archive::addObject(Kiv::PanoramaContentInstance::arrayId, id, Archive::ObjectPtr(instance));
        }
        clipped = std::min(actionCount, resourceCapacity / instances);
        Kiv::Playlist playlist(1, QString());
        playlist.setPanoramaId(qint32(panorama));
        for (quint32 a = 0; a < actionCount; ++a)
            playlist.insertPlayAction(Kiv::MediaPlayAction(a < clipped ? a : Archive::noObjectId), Kiv::Playlist::Main,
                                      Kiv::Playlist::notFound);
        playlistId = quint32(KivOperations::addPlaylist(clips, playlist).playlistId);
        transaction.commit();
    }
    ~BenchLocation() { Archive::destroyDatabase(m_id); }
    BenchLocation(const BenchLocation &) = delete;
    BenchLocation &operator=(const BenchLocation &) = delete;

    // The stored playlist with every clip moved on by 100.
    std::shared_ptr<Kiv::Playlist> editedCopy() const
    {
        const Archive::ObjectPtr stored = Archive::getObject(Kiv::Playlist::arrayId, playlistId);
        std::shared_ptr<Kiv::Playlist> copy(static_cast<Kiv::Playlist *>(stored->clone().release()));
        for (const quint32 id : copy->getPlayActionIds(Kiv::Playlist::Main)) {
            auto *media = static_cast<Kiv::MediaPlayAction *>(copy->getPlayAction(id));
            if (media->getMediaClipId() != Archive::noObjectId)
                media->setMediaClipId(media->getMediaClipId() + actionCount);
        }
        return copy;
    }

    ClipLengths clips;
    quint32 playlistId = Archive::noObjectId;
    quint32 clipped = 0;

private:
    quint32 m_id = 0;
};

void BM_ApplyCommandRedoUndo(benchmark::State &state)
{
    BenchLocation location(quint32(state.range(0)));
    ApplyCommand command(&location.clips, std::make_shared<ApplyCommand::NewIds>());
    command.setPlaylist(Archive::ConstObjectPtr<Kiv::Playlist>(location.editedCopy()), qint32(location.playlistId));
    command.redo();
    if (!command.lastRunSucceeded())
        throw std::runtime_error("the write-back failed");
    for (auto _ : state) {
        command.undo();
        command.redo();
    }
    if (!command.lastRunSucceeded())
        state.SkipWithError("a run failed");
    state.counters["clipped actions"] = double(location.clipped);
    state.SetItemsProcessed(state.iterations() * 2 * actionCount);
}
BENCHMARK(BM_ApplyCommandRedoUndo)->Arg(5000)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
