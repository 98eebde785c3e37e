// The override page with 200 playlists of which 100 run: one feedback tick
// (every row's state read again, the running rows' times moved on, the page
// following) and one page change, each with the events they post handled.
// Targets: a tick within 2 ms, a page change within 30 ms of GUI time. Each
// time is the user's: the step, then the event loop until idle with the
// page's paint.

#include "controller_network/node_controller.h"
#include "controllers_views/playlist_archive_model.h"
#include "controllers_views/playlist_sort_model.h"
#include "kiv/override_properties.h"
#include "kiv/playlist.h"
#include "kiv/playlist_directory.h"
#include "kiv/root_objects.h"
#include "media_sync/playlist_feedback_manager.h"
#include "playlist_views/override_page_widget.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/format_descriptor.h"
#include "view_action.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <climits>
#include <memory>

namespace {

constexpr quint32 playlistCount = 200;
constexpr quint32 runningCount = 100;

// A location of 200 playlists in the override order, a feedback manager
// that heard every other one running from one controller, and the page on
// it at a 3 x 4 grid, shown.
class BenchPage
{
public:
    BenchPage()
    {
        registerArchiveTypes();
        m_id =
            Archive::createDatabase(Archive::makeLocationFormat(INT_MAX, INT_MAX), Archive::locationArrayDefinitions());
        Archive::setCurrentDatabaseId(qint32(m_id));
        {
            Archive::EditTransaction transaction(m_id);
            Kiv::ensureRootObjects();
            auto &directory = *Archive::editObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId)
                                   .as<Kiv::PlaylistDirectory>();
            for (quint32 n = 0; n < playlistCount; ++n) {
                quint32 id = Archive::noObjectId;
                Archive::addObject(Kiv::Playlist::arrayId, id,
                                   Archive::ObjectPtr::make<Kiv::Playlist>(n + 1, QString()));
                directory.insert(id, double(n + 1));
            }
            transaction.commit();
        }
        PlaylistFeedbackManager::create(&m_network);
        const Forvane::NodeKey key(Forvane::HardwareType(1), QStringLiteral("0001"));
        PlaylistFeedbackManager::instance()->requestFeedback({1, 1, 0}, key, QUuid::createUuid(), true);
        std::vector<NetMessage::PlaylistChangeData> states;
        for (quint32 id = 0; id < playlistCount; id += playlistCount / runningCount)
            states.push_back({id, 1, id * 1000});
        emit m_network.nodePlaylistStateChanged(key, states);

        m_playlists.loadPlaylists();
        m_page = std::make_unique<PlaylistOverrideWidget>(&m_network, &m_playlists);
        m_page->activateProject();
        m_page->resize(1200, 800);
        m_page->show();
        QCoreApplication::processEvents();
    }
    ~BenchPage()
    {
        m_page.reset();
        PlaylistFeedbackManager::destroy();
        Archive::destroyDatabase(m_id);
    }

    PlaylistArchiveModel &playlists() { return m_playlists; }
    PlaylistOverrideWidget &page() { return *m_page; }

private:
    quint32 m_id = 0;
    NodeController m_network;
    PlaylistArchiveModel m_playlists;
    std::unique_ptr<PlaylistOverrideWidget> m_page;
};

void BM_FeedbackTick(benchmark::State &state)
{
    BenchPage bench;
    OrvelloBench::runUntilIdle();
    for (auto _ : state) {
        bench.playlists().refreshFeedback();
        OrvelloBench::runUntilIdle();
    }
}
BENCHMARK(BM_FeedbackTick)->Unit(benchmark::kMillisecond)->UseRealTime();

// Page after page to the last and back to the first, never straight back to
// the page just left.
void BM_PageChange(benchmark::State &state)
{
    BenchPage bench;
    OrvelloBench::PaintCount paints(QCoreApplication::instance());
    OrvelloBench::runUntilIdle();
    paints.takePainted();
    const int last = int(bench.page().pageModel()->getPageCount()) - 1;
    bool forward = true;
    for (auto _ : state) {
        const int page = int(bench.page().pageModel()->getCurrentPage());
        if ((forward && page >= last) || (!forward && page <= 0))
            forward = !forward;
        if (forward)
            bench.page().nextPage();
        else
            bench.page().previousPage();
        // The page renders on the Qt Quick widget's update timer.
        if (!OrvelloBench::runUntilPainted(paints))
            state.SkipWithError("the page was not painted");
    }
    state.counters["pages"] = last + 1;
}
BENCHMARK(BM_PageChange)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
