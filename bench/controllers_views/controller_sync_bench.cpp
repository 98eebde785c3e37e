// A sync of 50, 100 and 200 simulated controllers as the user follows it: the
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
// alone, whatever the machine's load).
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
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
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

// A project holds at most 40 controllers; more physical controllers are
// replications of them, ten to a controller.
constexpr int kReplications = 10;

int controllerCount(int serials)
{
    return (serials + kReplications - 1) / kReplications;
}

std::vector<quint32> controllerIds(int serials)
{
    std::vector<quint32> ids;
    for (int id = 1; id <= controllerCount(serials); ++id)
        ids.push_back(quint32(id));
    return ids;
}

// A location whose imported project has the given number of controllers
// (replications of up to 40, each with its clip), every one of them a
// simulated controller on its own 127.0.0.k that runs the project and
// fetches with the real zsync client.
class SyncSite
{
public:
    SyncSite(int count, int atATime)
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
        m_manager.setDialogFactory([this](NodeController &controller) {
            auto *dialog = new ControllerSyncWidget(controller, m_preferences, nullptr);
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
            for (int replication = 0; replication < kReplications; ++replication) {
                const int serial = (id - 1) * kReplications + replication + 1;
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
                listening = m_sims.back()->listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(id + 1)));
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

void BM_SyncOfControllers(benchmark::State &state)
{
    application();
    const int count = int(state.range(0));
    const int atATime = int(state.range(1));
    SyncSite site(count, atATime);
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
BENCHMARK(BM_SyncOfControllers)
    ->ArgsProduct({{50, 100, 200}, {4, 16}})
    ->ArgNames({"controllers", "atATime"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
