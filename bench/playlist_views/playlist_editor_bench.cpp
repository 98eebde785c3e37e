// The playlist editor on a playlist of 500 actions of every kind: opening it
// in the editing dialog (every row and item editor made), one move of a row
// (the rows rebuilt in place) and the dialog's save (the write-back as one
// step on the application's stack). Targets: 100 ms, 16 ms and 50 ms. Each
// time is the user's: the action, then the event loop until idle (the
// deferred layout and the paint of the shown editor).

#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/play_action_operations.h"
#include "kiv/media_metadata_source.h"
#include "kiv/operations/playlist_operations.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "kiv/root_objects.h"
#include "playlist_views/playlist_editor.h"
#include "playlist_views/playlist_editor_widget.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/archive/undo_controller.h"
#include "view_action.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <climits>
#include <memory>

namespace {

constexpr quint32 actionCount = 500;

struct ClipLengths : Kiv::MediaMetaDataSource
{
    std::optional<Kiv::MediaMetaData> getMetaData(quint32 clipId, bool) override
    {
        Kiv::MediaMetaData data;
        data.duration = qint64(clipId + 1) * 1000;
        return data;
    }
};

std::unique_ptr<Kiv::PlayAction> actionNumber(quint32 n)
{
    switch (n % 6) {
    case 0: return std::make_unique<Kiv::MediaPlayAction>(n);
    case 1: {
        auto delay = std::make_unique<Kiv::DelayPlayAction>();
        delay->setDelay(qint32(n) * 10);
        return delay;
    }
    case 2: {
        auto trigger = std::make_unique<Kiv::TriggerPlayAction>();
        trigger->setTriggerId(n);
        return trigger;
    }
    case 3: {
        auto intensity = std::make_unique<Kiv::IntensityPlayAction>();
        intensity->setLevel(n % 101);
        return intensity;
    }
    default: {
        auto timeline = std::make_unique<Kiv::TimelinePlayAction>();
        timeline->setMode(qint32(n % 3));
        timeline->setName(QStringLiteral("Timeline %1").arg(n));
        return timeline;
    }
    }
}

// A location with one stored playlist of 500 actions, the default database
// for its lifetime.
class BenchLocation
{
public:
    BenchLocation()
    {
        registerArchiveTypes();
        m_id =
            Archive::createDatabase(Archive::makeLocationFormat(INT_MAX, INT_MAX), Archive::locationArrayDefinitions());
        Archive::setCurrentDatabaseId(qint32(m_id));
        Archive::EditTransaction transaction(m_id);
        Kiv::ensureRootObjects();
        Kiv::Playlist playlist(1, QString());
        for (quint32 n = 0; n < actionCount; ++n)
            playlist.insertPlayAction(*actionNumber(n), Kiv::Playlist::Main, Kiv::Playlist::notFound);
        playlistId = quint32(KivOperations::addPlaylist(clips, playlist).playlistId);
        transaction.commit();
    }
    ~BenchLocation() { Archive::destroyDatabase(m_id); }
    BenchLocation(const BenchLocation &) = delete;
    BenchLocation &operator=(const BenchLocation &) = delete;

    ClipLengths clips;
    quint32 playlistId = Archive::noObjectId;

private:
    quint32 m_id = 0;
};

// The event loop until idle after an action that should have painted.
void settle(benchmark::State &state, OrvelloBench::PaintCount &paints)
{
    OrvelloBench::runUntilIdle();
    if (!paints.takePainted())
        state.SkipWithError("the editor was not painted");
}

void BM_OpenEditor(benchmark::State &state)
{
    BenchLocation location;
    DialogUndoController controller(&location.clips);
    PlaylistEditorWidget page;
    page.resize(1000, 600);
    page.show();
    page.setDialogUndoController(&controller);
    OrvelloBench::PaintCount paints(QCoreApplication::instance());
    OrvelloBench::runUntilIdle();
    for (auto _ : state) {
        page.setPlaylist(qint32(location.playlistId));
        settle(state, paints);
        state.PauseTiming();
        page.clear();
        OrvelloBench::runUntilIdle();
        paints.takePainted();
        state.ResumeTiming();
    }
    page.setDialogUndoController(nullptr);
}
BENCHMARK(BM_OpenEditor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_MoveOneRow(benchmark::State &state)
{
    BenchLocation location;
    DialogUndoController controller(&location.clips);
    PlaylistEditorWidget page;
    page.resize(1000, 600);
    page.show();
    page.setDialogUndoController(&controller);
    page.setPlaylist(qint32(location.playlistId));
    PlaylistEditor *list = page.actionList();
    OrvelloBench::PaintCount paints(QCoreApplication::instance());
    OrvelloBench::runUntilIdle();
    paints.takePainted();
    bool down = true;
    for (auto _ : state) {
        // What a drag by the handle leaves: the row at its new place in the
        // layout, then the signal that stores the move.
        const int from = down ? 0 : int(actionCount) - 1;
        const int to = down ? int(actionCount) - 1 : 0;
        QWidget *row = list->widgetAt(from);
        list->boxLayout()->removeWidget(row);
        list->boxLayout()->insertWidget(to, row);
        emit list->widgetReordered(from, to);
        settle(state, paints);
        down = !down;
    }
    state.counters["rows"] = double(list->count());
    page.setDialogUndoController(nullptr);
}
BENCHMARK(BM_MoveOneRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Save(benchmark::State &state)
{
    BenchLocation location;
    DialogUndoController controller(&location.clips);
    PlaylistEditorWidget page;
    page.resize(1000, 600);
    page.show();
    page.setDialogUndoController(&controller);
    for (auto _ : state) {
        state.PauseTiming();
        page.setPlaylist(qint32(location.playlistId));
        runPlaylistOperation(&controller, qint32(location.playlistId),
                             std::make_unique<SwapPlayActionsOp>(Kiv::Playlist::Main, 0, actionCount - 1));
        OrvelloBench::runUntilIdle();
        state.ResumeTiming();
        benchmark::DoNotOptimize(controller.save());
        OrvelloBench::runUntilIdle();
    }
    page.setDialogUndoController(nullptr);
    UndoController::instance()->stack()->clear();
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
