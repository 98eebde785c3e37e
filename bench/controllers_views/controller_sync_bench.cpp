// A sync of 50 to 400 simulated controllers as the user follows it: the
// real sync procedure with its real dialog, shown and painted at its size,
// the sync web server on loopback and each controller fetching its clip and
// the project with the real zsync client, 4 and 16 at a time; the controllers
// run on a thread of their own, as machines of their own would. Timed from
// the start of the sync until the dialog says how many were synced and the
// event loop is idle. Beside the time: the time per controller (flat when the
// sync grows linearly) and its growth over half as many, and, for the
// dialog's opening and for the rest of the sync apart, the GUI thread's
// longest gap between two turns of its event loop (target: 50 ms at most)
// and the most processor time the thread spent in one gap (its own work
// alone, whatever the machine's load), and the GUI thread's processor time
// per controller with its growth; at 50, 200 and 400 also with the dialog
// of the previous way, which measured a row at every change of it.
#include "../bench_application.h"
#include "../gap_meter.h"
#include "../view_action.h"

#include "../../tests/media_sync/build/build_location.h"
#include "application_framework/settings/preferences.h"
#include "controller_network/devices/device_model_tables.h"
#include "controller_network/messages/session_messages.h"
#include "controller_network/node_controller.h"
#include "controllers_views/controller_sync_widget.h"
#include "media_sync/sync/controller_sync_manager.h"
#include "media_sync/sync/store_content_folders.h"
#include "media_sync/sync/sync_server.h"

#include "orvello_test/scripted_prompter.h"
#include "orvello_test/settings_scope.h"
#include "orvello_test/sim_controller.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"

#include <QApplication>
#include <QTableView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using Forvane::NodeKey;
using OrvelloTest::SimController;
using OrvelloTest::SimOptions;

namespace {

QApplication &application()
{
    return benchApplication("controller_sync_bench");
}

QString serialOf(int number)
{
    return QStringLiteral("S%1").arg(number, 4, 10, QLatin1Char('0'));
}

void writeRandom(const QString &path, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// A project holds fewer than 40 controllers; more physical controllers are
// replications of them, ten to a controller or as many more as the count
// needs.
constexpr int kMostControllers = 39;

int replicationsFor(int serials)
{
    return std::max(10, (serials + kMostControllers - 1) / kMostControllers);
}

int controllerCount(int serials)
{
    return (serials + replicationsFor(serials) - 1) / replicationsFor(serials);
}

// The simulated controller's own loopback address, none of them 127.0.0.1.
QHostAddress simAddress(int number)
{
    return QHostAddress(QStringLiteral("127.0.%1.%2").arg((number + 1) / 250).arg((number + 1) % 250 + 1));
}

std::vector<quint32> controllerIds(int serials)
{
    std::vector<quint32> ids;
    for (int id = 1; id <= controllerCount(serials); ++id)
        ids.push_back(quint32(id));
    return ids;
}

// The previous way: a row measured again at every change of it, its
// progress reports too.
void measureEveryChangeOf(ControllerSyncWidget &dialog)
{
    QTableView *table = dialog.form().controllerTable;
    QObject::connect(table->model(), &QAbstractItemModel::dataChanged, &dialog,
                     [table](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                         for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                             table->resizeRowToContents(row);
                     });
}

// A location whose imported project has the given number of controllers
// (replications of up to 40, each with its clip), every one of them a
// simulated controller on its own 127.0.0.k that runs the project and
// fetches with the real zsync client.
class SyncSite
{
public:
    // measureEveryChange: the dialog measures a row again at every change of
    // it, as it did before.
    SyncSite(int count, int atATime, bool measureEveryChange = false)
        : m_location(controllerIds(count)),
          m_preferences(OrvelloTest::SettingsScope::organisation(), m_settings.application(), SoftwareVersion())
    {
        installDeviceModelTables();
        SyncPreference::addPreferences(m_preferences);
        m_preferences.setValue(SyncPreference::WebServerPort, 0);
        m_preferences.setValue(SyncPreference::SimultaneousSyncNum, atATime);
        server().setContentFolders(&m_folders);
        server().setPreferences(&m_preferences);
        server().setListenAddresses({QHostAddress(QStringLiteral("127.0.0.1"))});
        m_manager.setDialogFactory([this, measureEveryChange](NodeController &controller) {
            auto *dialog = new ControllerSyncWidget(controller, m_preferences, nullptr);
            if (measureEveryChange)
                measureEveryChangeOf(*dialog);
            m_dialog = dialog;
            return dialog;
        });
        for (int id = 1; id <= controllerCount(count); ++id) {
            Archive::EditTransaction transaction(m_location.projectDatabaseId);
            auto *controller =
                Archive::editObject(Forvane::Controller::arrayId, quint32(id), m_location.projectDatabaseId)
                    .as<Forvane::Controller>();
            controller->setKind(1);
            controller->setName(QStringLiteral("Stage %1").arg(id));
            for (int replication = 0; replication < replicationsFor(count); ++replication) {
                const int serial = (id - 1) * replicationsFor(count) + replication + 1;
                if (serial <= count)
                    controller->setSerialNumber(quint32(replication), serialOf(serial));
            }
            transaction.commit();
            QDir().mkpath(m_location.controllerFolder(quint32(id)));
            writeRandom(m_location.controllerFolder(quint32(id)) + "{" +
                            QUuid::createUuid().toString(QUuid::WithoutBraces) + "}.mp4",
                        60000 + id * 100);
        }
        const QString header =
            ForvaneProjectStore::instance().projectFolderPath(m_location.projectUuid) + "/archive.vesk/.tamsel_project";
        QDir().mkpath(QFileInfo(header).path());
        writeRandom(header, 3000);

        // The controllers are machines of their own: their work must not
        // count as the GUI thread's.
        m_simContext.moveToThread(&m_simThread);
        m_simThread.start();
        QSet<QString> addresses;
        for (int id = 1; id <= count; ++id) {
            SimOptions options;
            options.serial = serialOf(id);
            options.sessionGroups = NetMessage::authenticatedGroup;
            options.projectUuid = m_location.projectUuid;
            options.syncAnswer = SimOptions::SyncAnswer::Fetch;
            options.syncDelayMs = 100;
            m_fetchFolders.push_back(std::make_unique<OrvelloTest::TempDir>());
            options.fetchFolder = m_fetchFolders.back()->path();
            bool listening = false;
            onSimThread([&] {
                m_sims.push_back(std::make_unique<SimController>(options));
                listening = m_sims.back()->listen(simAddress(id));
            });
            if (!listening)
                return;
            addresses.insert(m_sims.back()->address().toString() + ":" + QString::number(m_sims.back()->port()));
        }
        m_nodeController.setDirectAddresses(addresses);
        for (const auto &sim : m_sims) {
            const NodeKey key(Forvane::HardwareType(1), sim->options().serial);
            if (!OrvelloTest::waitUntil([&] { return m_nodeController.getNodeInfo(key).has(NodeInfo::Connected); },
                                        30000))
                return;
            onSimThread([&] { sim->sendStatus(); });
            if (!OrvelloTest::waitUntil(
                    [&] { return m_nodeController.getNodeInfo(key).status.statusUuid == m_location.projectUuid; },
                    30000))
                return;
        }
        m_ready = true;
    }
    ~SyncSite()
    {
        delete m_dialog.data();
        onSimThread([this] { m_sims.clear(); });
        m_simThread.quit();
        m_simThread.wait();
        server().stop();
        server().setContentFolders(nullptr);
        server().setPreferences(nullptr);
        server().setListenAddresses({});
    }
    SyncSite(const SyncSite &) = delete;
    SyncSite &operator=(const SyncSite &) = delete;

    bool ready() const { return m_ready; }
    ControllerSyncManager &manager() { return m_manager; }
    ControllerSyncWidget *dialog() const { return m_dialog.data(); }
    // The sync has ended when the dialog offers its end buttons.
    bool ended() const { return m_dialog && m_dialog->form().closeButton->isVisible(); }
    int completed() const
    {
        int complete = 0;
        for (const auto &sim : m_sims) {
            const ControllerSyncModel::Row *row =
                m_dialog ? m_dialog->controllerModel()->rowOf(NodeKey(Forvane::HardwareType(1), sim->options().serial))
                         : nullptr;
            complete += row && row->status == ControllerSyncModel::Complete ? 1 : 0;
        }
        return complete;
    }

private:
    static SyncServer &server() { return SyncServer::instance(); }
    void onSimThread(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(&m_simContext, work, Qt::BlockingQueuedConnection);
    }

    OrvelloTest::SettingsScope m_settings;
    OrvelloTest::ScriptedPrompter m_prompter;
    BuildTest::BuildLocation m_location;
    StoreContentFolders m_folders;
    Preferences m_preferences;
    NodeController m_nodeController;
    ControllerSyncManager m_manager{m_nodeController, m_preferences};
    QPointer<ControllerSyncWidget> m_dialog;
    std::vector<std::unique_ptr<OrvelloTest::TempDir>> m_fetchFolders;
    QThread m_simThread;
    QObject m_simContext;
    std::vector<std::unique_ptr<SimController>> m_sims;
    bool m_ready = false;
};

// The time per controller of each run, by how many at a time, so that each
// run after the first also shows its growth over the run of half as many.
std::map<int, std::map<int, double>> &perControllerMs()
{
    static std::map<int, std::map<int, double>> runs;
    return runs;
}

// The GUI thread's processor time per controller of each run, by how many
// at a time and whether the dialog measured every change.
std::map<std::pair<int, bool>, std::map<int, double>> &cpuPerControllerMs()
{
    static std::map<std::pair<int, bool>, std::map<int, double>> runs;
    return runs;
}

// Sessions with hundreds of controllers at typed addresses need more
// descriptors than a default soft limit gives their share.
void raiseOpenFiles()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    limit.rlim_cur = std::max(limit.rlim_cur, std::min<rlim_t>(limit.rlim_max, 16384));
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

void BM_SyncOfControllers(benchmark::State &state)
{
    application();
    raiseOpenFiles();
    const int count = int(state.range(0));
    const int atATime = int(state.range(1));
    const bool measureEveryChange = state.range(2) != 0;
    SyncSite site(count, atATime, measureEveryChange);
    if (!site.ready()) {
        state.SkipWithError("the simulated controllers did not all come online");
        return;
    }
    OrvelloBench::GapMeter meter;
    // The dialog's opening (its rows built, measured and first painted, the
    // files described, the first controllers asked), and the rest of the
    // sync: the progress of every controller arriving row by row.
    OrvelloBench::Gaps opening;
    OrvelloBench::Gaps syncing;
    int completed = 0;
    for (auto _ : state) {
        OrvelloBench::runUntilIdle();
        QElapsedTimer wall;
        meter.start();
        wall.start();
        const double cpuStart = OrvelloBench::threadCpuMs();
        if (!site.manager().sync()) {
            state.SkipWithError("the sync did not start");
            return;
        }
        OrvelloBench::PaintCount paints(site.dialog());
        OrvelloBench::runUntilIdle();
        opening.widen(meter.stop());
        meter.start();
        QElapsedTimer deadline;
        deadline.start();
        // Waits in the event dispatcher between events (processEvents with a
        // time returns at once when nothing is pending, so the wait spun and
        // its own turns filled the thread's processor time); the timer only
        // makes sure the deadline is looked at when nothing else comes.
        QTimer wake;
        wake.start(1000);
        while (!site.ended() && deadline.elapsed() < 300000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        OrvelloBench::runUntilIdle();
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
        const double cpuPerController = (OrvelloBench::threadCpuMs() - cpuStart) / count;
        syncing.widen(meter.stop());
        if (!site.ended()) {
            state.SkipWithError("the sync did not end within 5 minutes");
            return;
        }
        if (paints.count() == 0) {
            state.SkipWithError("the dialog painted nothing");
            return;
        }
        completed = site.completed();
        const double perController = double(wall.nsecsElapsed()) / 1e6 / count;
        perControllerMs()[atATime][count] = perController;
        state.counters["msPerController"] = perController;
        const auto &runs = perControllerMs()[atATime];
        if (const auto half = runs.find(count / 2); half != runs.end() && half->second > 0)
            state.counters["growthPerDoubling"] = 2 * perController / half->second;
        // The GUI thread's own work, and its growth over the largest run of
        // at most half as many.
        auto &cpuRuns = cpuPerControllerMs()[{atATime, measureEveryChange}];
        cpuRuns[count] = cpuPerController;
        state.counters["guiCpuMsPerController"] = cpuPerController;
        if (auto smaller = cpuRuns.upper_bound(count / 2); smaller != cpuRuns.begin() && (--smaller)->second > 0)
            state.counters["guiCpuGrowth"] = cpuPerController / smaller->second;
        delete site.dialog();
    }
    state.counters["completed"] = completed;
    state.counters["openingLongestGapMs"] = opening.longestMs;
    state.counters["openingBusiestGapMs"] = opening.busiestMs;
    state.counters["syncingLongestGapMs"] = syncing.longestMs;
    state.counters["syncingBusiestGapMs"] = syncing.busiestMs;
    std::fprintf(stderr,
                 "sync of %d controllers, %d at a time: longest GUI-thread stall %.1f ms (%.1f ms busy) while it "
                 "syncs, %.1f ms (%.1f ms busy) as the dialog opens\n",
                 count, atATime, syncing.longestMs, syncing.busiestMs, opening.longestMs, opening.busiestMs);
}
// previousWay 1: the dialog measures a row at every change, as before.
BENCHMARK(BM_SyncOfControllers)
    ->ArgsProduct({{50, 100, 200}, {4, 16}, {0}})
    ->Args({400, 16, 0})
    ->ArgsProduct({{50, 200, 400}, {16}, {1}})
    ->ArgNames({"controllers", "atATime", "previousWay"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The dialog of a sync of 50, 200 and 400 controllers as the user follows
// it, alone: the real dialog shown at its size, fed what the sync and the
// controllers' sessions give it (each controller syncing, a dozen progress
// reports, complete), 16 controllers at a time, each report a turn of the
// event loop with its paint. Beside it the previous way, which measured a
// row again at every report of its progress. The figure is the GUI
// thread's processor time per controller (flat when the dialog's cost grows
// linearly) and its growth over the run of half as many or fewer.
class DialogSite
{
public:
    explicit DialogSite(int count)
        : m_location(controllerIds(count)),
          m_preferences(OrvelloTest::SettingsScope::organisation(), m_settings.application(), SoftwareVersion())
    {
        installDeviceModelTables();
        SyncPreference::addPreferences(m_preferences);
        for (int id = 1; id <= controllerCount(count); ++id) {
            Archive::EditTransaction transaction(m_location.projectDatabaseId);
            auto *controller =
                Archive::editObject(Forvane::Controller::arrayId, quint32(id), m_location.projectDatabaseId)
                    .as<Forvane::Controller>();
            controller->setKind(1);
            controller->setName(QStringLiteral("Stage %1 of the summer season's main show").arg(id));
            for (int replication = 0; replication < replicationsFor(count); ++replication) {
                const int serial = (id - 1) * replicationsFor(count) + replication + 1;
                if (serial <= count) {
                    controller->setSerialNumber(quint32(replication), serialOf(serial));
                    m_keys.emplace_back(Forvane::HardwareType(1), serialOf(serial));
                }
            }
            transaction.commit();
        }
    }

    // The GUI thread's processor time, in milliseconds, of one sync's
    // dialog: opened, shown, fed, painted; with the previous way's measure
    // of a row at every change when measureEveryChange.
    double syncCpuMs(bool measureEveryChange)
    {
        OrvelloBench::runUntilIdle();
        const double start = OrvelloBench::threadCpuMs();
        auto *dialog = new ControllerSyncWidget(m_nodeController, m_preferences, nullptr);
        if (measureEveryChange)
            measureEveryChangeOf(*dialog);
        dialog->show();
        dialog->setStatusText(QStringLiteral("Syncing..."));
        OrvelloBench::PaintCount paints(dialog);
        OrvelloBench::runUntilIdle();
        constexpr int atATime = 16;
        constexpr int reports = 12;
        for (std::size_t first = 0; first < m_keys.size(); first += atATime) {
            const std::size_t end = std::min(m_keys.size(), first + atATime);
            for (std::size_t i = first; i < end; ++i)
                dialog->setControllerStatus(m_keys[i], ControllerSyncModel::Syncing);
            OrvelloBench::runUntilIdle();
            for (int report = 1; report <= reports; ++report) {
                for (std::size_t i = first; i < end; ++i) {
                    emit m_nodeController.nodeOrvelloSyncProgress(m_keys[i], report, reports, report * 1000,
                                                                  reports * 1000);
                    OrvelloBench::runUntilIdle();
                }
            }
            for (std::size_t i = first; i < end; ++i)
                dialog->setControllerStatus(m_keys[i], ControllerSyncModel::Complete);
            OrvelloBench::runUntilIdle();
        }
        dialog->setSyncedCount(int(m_keys.size()));
        OrvelloBench::runUntilIdle();
        m_painted = paints.count() > 0;
        delete dialog;
        OrvelloBench::runUntilIdle();
        return OrvelloBench::threadCpuMs() - start;
    }
    bool painted() const { return m_painted; }

private:
    OrvelloTest::SettingsScope m_settings;
    OrvelloTest::ScriptedPrompter m_prompter;
    BuildTest::BuildLocation m_location;
    Preferences m_preferences;
    NodeController m_nodeController;
    std::vector<NodeKey> m_keys;
    bool m_painted = false;
};

// The processor time per controller of each run, ours and the peer's.
std::map<int, std::pair<double, double>> &dialogCpuPerController()
{
    static std::map<int, std::pair<double, double>> runs;
    return runs;
}

void BM_SyncDialogOfControllers(benchmark::State &state)
{
    application();
    const int count = int(state.range(0));
    DialogSite site(count);
    std::mt19937 random(20261225);
    double ours = 0;
    double peer = 0;
    for (auto _ : state) {
        double oursMs = 0;
        double peerMs = 0;
        if (random() % 2 == 0) {
            oursMs = site.syncCpuMs(false);
            peerMs = site.syncCpuMs(true);
        } else {
            peerMs = site.syncCpuMs(true);
            oursMs = site.syncCpuMs(false);
        }
        if (!site.painted()) {
            state.SkipWithError("the dialog painted nothing");
            return;
        }
        ours += oursMs;
        peer += peerMs;
        state.SetIterationTime(oursMs / 1e3);
    }
    const double iterations = double(state.iterations());
    const double oursPer = ours / iterations / count;
    const double peerPer = peer / iterations / count;
    dialogCpuPerController()[count] = {oursPer, peerPer};
    state.counters["cpuMsPerController"] = oursPer;
    state.counters["peerCpuMsPerController"] = peerPer;
    state.counters["ratio"] = oursPer / peerPer;
    // Over the largest run of at most half as many.
    const auto &runs = dialogCpuPerController();
    if (auto smaller = runs.upper_bound(count / 2); smaller != runs.begin() && (--smaller)->second.first > 0) {
        state.counters["growth"] = oursPer / smaller->second.first;
        state.counters["peerGrowth"] = peerPer / smaller->second.second;
    }
}
BENCHMARK(BM_SyncDialogOfControllers)
    ->Arg(50)
    ->Arg(200)
    ->Arg(400)
    ->ArgName("controllers")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
