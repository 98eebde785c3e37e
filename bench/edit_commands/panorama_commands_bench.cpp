// Panorama edits on a full location: duplicating a panorama that holds
// 5,000 content instances, and a drag of 50 instances through 100 merged
// steps when 100 media actions play on their panorama (5,000 media
// resources, every one of them re-keyed at each step).

#include "edit_commands/content_instance_commands.h"
#include "edit_commands/panorama_commands.h"
#include "kiv/content_instance.h"
#include "kiv/media_metadata_source.h"
#include "kiv/operations/content_instance_operations.h"
#include "kiv/operations/playlist_operations.h"
#include "kiv/panorama.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "kiv/root_objects.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/edit_transaction.h"

#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

using Kiv::PanoramaContentInstance;

// Gives every clip id the same duration of 60000. The playlists name clip ids that are never
// stored in this location, so the length has to come from here.
class MinuteClips : public Kiv::MediaMetaDataSource
{
public:
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override
    {
        Kiv::MediaMetaData data;
        data.duration = 60000;
        return data;
    }
};

// The location's arrays, with room for twice the instances a location may
// hold, so that the copy of a full panorama fits beside it.
std::vector<Archive::ArrayDefinition> roomyArrays()
{
    // Works on a copy, so the shared table keeps its own capacities.
    std::vector<Archive::ArrayDefinition> table;
    for (const Archive::ArrayDefinition *row = Archive::locationArrayDefinitions(); row->arrayId != Archive::kSchemaEnd;
         ++row) {
        table.push_back(*row);
        if (row->arrayId == PanoramaContentInstance::arrayId)
            table.back().capacity *= 2;
    }
    // The loop stops at the end row without copying it. The database is created from a bare
    // pointer with no count, so the copy needs an end row of its own.
    table.push_back(Archive::ArrayDefinition{Archive::kSchemaEnd, 0, QString(), 0});
    return table;
}

// A location database with one panorama of the given instances and
// playlists on it, made the default for its lifetime.
class BenchLocation
{
public:
    // The database is created from m_arrays, which is filled in the initialiser list and, as a
    // member, still exists when the destructor destroys the database.
    BenchLocation(quint32 instances, quint32 playlists, quint32 actionsPerPlaylist) : m_arrays(roomyArrays())
    {
        Archive::DatabaseFormat format;
        format.name = "panorama bench";
        m_id = Archive::createDatabase(format, m_arrays.data());
        Archive::setCurrentDatabaseId(qint32(m_id));
        Archive::EditTransaction transaction(m_id);
        Kiv::ensureRootObjects(m_id);
        quint32 panoramaId = Archive::noObjectId;
        Archive::addObject(Kiv::Panorama::arrayId, panoramaId, Archive::ObjectPtr::make<Kiv::Panorama>(1, "Wall"));
        m_panoramaId = qint32(panoramaId);
        // The playlists go in before the instances. Resources are added per instance further down,
        // and each of those calls has to find the media actions already there: 10 playlists of 10
        // actions and 50 instances give 5,000 resources.
        for (quint32 i = 0; i < playlists; ++i) {
            auto playlist = std::make_shared<Kiv::Playlist>();
            playlist->setPanoramaId(m_panoramaId);
            for (quint32 a = 0; a < actionsPerPlaylist; ++a)
                playlist->insertPlayAction(Kiv::MediaPlayAction(a), Kiv::Playlist::Main, a);
            quint32 id = Archive::noObjectId;
            Archive::addObject(Kiv::Playlist::arrayId, id, Archive::ObjectPtr(playlist));
        }
        m_instanceIds = BitSet(instances);
        for (quint32 i = 0; i < instances; ++i) {
            PanoramaContentInstance instance;
            instance.setPanoramaId(m_panoramaId);
            instance.setContentTarget(0);
            instance.setCompositionId(i % 8);
            // Lays the instances out as tiles of 20 by 20, a hundred to a row, without overlap:
            // instance 250 sits at (1000, 40).
            instance.setPosition(QPoint(int(i % 100) * 20, int(i / 100) * 20));
            instance.setWidth(20);
            instance.setHeight(20);
            // Every instance gets a stacking position of its own, from 0 up in the order of
            // creation.
            instance.setZOrder(qint32(i));
            quint32 id = Archive::noObjectId;
            const Archive::ObjectPtr added = Archive::addObject(
                PanoramaContentInstance::arrayId, id, Archive::ObjectPtr::make<PanoramaContentInstance>(instance));
            // Is given the stored object that addObject returned, not the local instance it was
            // made from.
            KivOperations::updateContentInstanceResources(metaData, *added.as<PanoramaContentInstance>(),
                                                          KivOperations::ContentResourceUpdate::Add);
            m_instanceIds.set(id);
        }
        transaction.commit();
        // Follows the commit, so the stacking positions handed out above are stored by then.
        updateContentStackingRange();
    }
    ~BenchLocation()
    {
        // Unset first, so that the current database id never names a destroyed database.
        Archive::setCurrentDatabaseId(-1);
        Archive::destroyDatabase(m_id);
    }
    BenchLocation(const BenchLocation &) = delete;
    BenchLocation &operator=(const BenchLocation &) = delete;

    qint32 panoramaId() const { return m_panoramaId; }
    const BitSet &instanceIds() const { return m_instanceIds; }

    MinuteClips metaData;

private:
    std::vector<Archive::ArrayDefinition> m_arrays;
    quint32 m_id = 0;
    qint32 m_panoramaId = -1;
    BitSet m_instanceIds;
};

void BM_DuplicatePanoramaOfFiveThousandInstances(benchmark::State &state)
{
    BenchLocation location(5000, 0, 0);
    for (auto _ : state) {
        // A new command per iteration; building it and its precheck are part of the measured time.
        DuplicatePanoramaCommand command(location.panoramaId());
        if (!command.precheck()) {
            state.SkipWithError("the duplicate was refused");
            // SkipWithError only marks the run as failed, so the loop has to be left explicitly.
            break;
        }
        command.redo();
        state.PauseTiming();
        // Takes the copy away again. Otherwise a second round would need 15,000 instances, while
        // the array has room for one full panorama and a single copy.
        command.undo();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_DuplicatePanoramaOfFiveThousandInstances)->Unit(benchmark::kMillisecond);

void BM_MergedDragOfFiftyInstancesUnderAHundredMediaActions(benchmark::State &state)
{
    BenchLocation location(50, 10, 10);
    QUndoStack stack;
    for (auto _ : state) {
        // QUndoStack runs redo on each pushed command and then tries to merge it into the one on
        // top, deleting it when that works. A hundred steps of (1, 1) so become one command that
        // moved the instances by (100, 100).
        for (int step = 0; step < 100; ++step)
            stack.push(new MovePanoramaContentsCommand(location.metaData, location.instanceIds(), QPoint(1, 1), 7));
        state.PauseTiming();
        // More than one entry means some steps were not merged, and the figure would no longer
        // describe a merged drag.
        if (stack.count() != 1)
            state.SkipWithError("the drag did not merge into one step");
        // One undo takes the whole drag back, so every iteration starts from the same positions.
        // It leaves the command on the stack as undone; clear deletes it here, where the first
        // push of the next round would otherwise do so in measured time.
        stack.undo();
        stack.clear();
        state.ResumeTiming();
    }
    // An item is one step of the drag, 100 to an iteration.
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_MergedDragOfFiftyInstancesUnderAHundredMediaActions)->Unit(benchmark::kMillisecond);

} // namespace
