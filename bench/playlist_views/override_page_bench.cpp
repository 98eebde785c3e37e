// The override page with 200 playlists of which 100 run: one feedback tick
// (every row's state read again, the running rows' times moved on, the page
// following) and one page change, each with the events they post handled.
// Targets: a tick within 2 ms, a page change within 30 ms of GUI time. Each
// time is the user's: the step, then the event loop until idle with the
// page's paint.
//
// And the first switch to the Override view in a shown window, as the shell
// makes it: the page it showed taken out, the view put in, until the page's
// first frame is drawn. With the page loaded ahead (as the application does
// once its first window is on screen) and without (the page loaded at the
// switch). Target: within 50 ms with the page loaded ahead, no freeze a user
// sees.

#include "controller_network/node_controller.h"
#include "controllers_views/playlist_archive_model.h"
#include "controllers_views/playlist_sort_model.h"
#include "kiv/override_properties.h"
#include "kiv/playlist.h"
#include "kiv/playlist_directory.h"
#include "kiv/root_objects.h"
#include "media_sync/playlist_feedback_manager.h"
#include "playlist_views/override_page_widget.h"
#include "playlist_views/override_view_widget.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/format_descriptor.h"
#include "view_action.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QQuickWindow>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <climits>
#include <memory>

namespace {

constexpr quint32 playlistCount = 200;
constexpr quint32 runningCount = 100;

// A location of 200 playlists in the override order and a feedback manager
// that heard every other one running from one controller.
class BenchLocation
{
public:
    BenchLocation()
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
    }
    ~BenchLocation()
    {
        PlaylistFeedbackManager::destroy();
        Archive::destroyDatabase(m_id);
    }
    BenchLocation(const BenchLocation &) = delete;
    BenchLocation &operator=(const BenchLocation &) = delete;

    NodeController &network() { return m_network; }
    PlaylistArchiveModel &playlists() { return m_playlists; }

private:
    quint32 m_id = 0;
    NodeController m_network;
    PlaylistArchiveModel m_playlists;
};

// The location's page at a 3 x 4 grid, shown.
class BenchPage
{
public:
    BenchPage()
    {
        m_page = std::make_unique<PlaylistOverrideWidget>(&m_location.network(), &m_location.playlists());
        m_page->activateProject();
        m_page->resize(1200, 800);
        m_page->show();
        QCoreApplication::processEvents();
    }

    PlaylistArchiveModel &playlists() { return m_location.playlists(); }
    PlaylistOverrideWidget &page() { return *m_page; }

private:
    BenchLocation m_location;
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

// Runs the event loop, waiting for timers, until the page has drawn a frame
// and painted it into the window, then until idle; false after two seconds.
bool runUntilFrameShown(PlaylistOverrideWidget &page)
{
    bool rendered = false;
    const QMetaObject::Connection frames =
        QObject::connect(page.quickWindow(), &QQuickWindow::afterRendering, [&rendered] { rendered = true; });
    OrvelloBench::PaintCount paints(&page);
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(2000);
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    bool shown = false;
    while (!shown && elapsed.elapsed() < 2000) {
        QCoreApplication::sendPostedEvents();
        dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // A paint before the first frame shows an empty page.
        if (!rendered)
            paints.takePainted();
        shown = rendered && paints.takePainted();
    }
    QObject::disconnect(frames);
    OrvelloBench::runUntilIdle();
    return shown;
}

// A window as the shell's, 1200 x 800, showing another page; each round a
// new Override view, loaded ahead (argument 1) or not (0), takes its place.
// Only the switch is timed.
void BM_FirstSwitchToTheOverrideView(benchmark::State &state)
{
    const bool loadedAhead = state.range(0) != 0;
    BenchLocation location;
    QWidget window;
    auto *host = new QGridLayout(&window);
    host->setContentsMargins(0, 0, 0, 0);
    auto *otherPage = new QWidget;
    host->addWidget(otherPage, 0, 0);
    window.resize(1200, 800);
    window.show();
    OrvelloBench::runUntilIdle();
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<OverrideViewWidget>(&location.network(), &location.playlists());
        view->activateProject();
        if (loadedAhead)
            view->prepare();
        OrvelloBench::runUntilIdle();
        state.ResumeTiming();

        host->removeWidget(otherPage);
        otherPage->setParent(nullptr);
        otherPage->hide();
        host->addWidget(view.get(), 0, 0);
        view->show();
        if (!runUntilFrameShown(*view->page()))
            state.SkipWithError("the page never showed a frame");

        state.PauseTiming();
        host->removeWidget(view.get());
        view.reset();
        host->addWidget(otherPage, 0, 0);
        otherPage->show();
        OrvelloBench::runUntilIdle();
        state.ResumeTiming();
    }
    delete otherPage;
}
BENCHMARK(BM_FirstSwitchToTheOverrideView)
    ->ArgName("loaded_ahead")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
