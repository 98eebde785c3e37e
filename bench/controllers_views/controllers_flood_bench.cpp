// The Controllers page as the application shows it (the page widget with its
// sorted table, painted at a real size, fed by the node controller) while a
// flood of forged discovery replies arrives, each naming a new controller,
// at 1,000 and at 10,000 a second. Twenty real controllers, reached at the
// addresses the project stores, stand in the project's 200 rows beside 180
// serials the first forged replies name. The measure is the GUI thread's
// longest gap between two turns of its event loop (target: 100 ms at most),
// in the flood and in the losses that follow when the forged controllers
// fall silent, and the most processor time the thread spent in one gap (the
// part of a gap that is the program's own work, whatever the machine's
// load). Needs root for the network namespaces; skips otherwise.
#include "../bench_application.h"
#include "../gap_meter.h"

#include "controller_network/devices/device_model_tables.h"
#include "controller_network/node_controller.h"
#include "controllers_views/controller_model.h"
#include "controllers_views/projects_view_widget.h"
#include "edit_commands/project_commands.h"
#include "forvane/output/controller.h"
#include "kiv/project_database_source.h"
#include "kiv/project_revision.h"
#include "kiv/root_objects.h"
#include "net/network_interfaces.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/core/progress_tracker.h"

#include "orvello_test/forged_discovery.h"
#include "orvello_test/netns.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/sim_controller.h"
#include "orvello_test/wait_until.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <memory>
#include <thread>
#include <vector>

using Forvane::NodeKey;
using OrvelloTest::NetnsPair;
using OrvelloTest::NetnsScope;
using OrvelloTest::SimController;
using OrvelloTest::SimOptions;

namespace {

// The first 20 row numbers belong to the simulated controllers and the next 180 to forged serials.
// Their sum should stay a multiple of kReplications, because fillLocation packs five serials into
// one record: 200 rows make 40 records.
constexpr int kReal = 20;
constexpr int kForgedRows = 180;
constexpr int kReplications = 5;
constexpr int kSources = 64;
constexpr int kFloodSeconds = 5;

QApplication &application()
{
    return benchApplication("controllers_flood_bench");
}

QString realSerial(int number)
{
    return QStringLiteral("R%1").arg(number, 3, 10, QLatin1Char('0'));
}

// Seven digits hold the longest run without widening: 10,000 a second for 5 seconds numbers the
// replies 0 to 49999, so the last is F0049999.
QString forgedSerial(int number)
{
    return QStringLiteral("F%1").arg(number, 7, 10, QLatin1Char('0'));
}

// The serial of a project row: the real controllers first, then the first
// forged ones.
QString rowSerial(int number)
{
    // Row 19 gives R019, row 20 gives F0000000 and row 199 gives F0000179. The flood counts from 0
    // too, so its first 180 replies name serials already in the project and the later ones name
    // serials the project lacks.
    return number < kReal ? realSerial(number) : forgedSerial(number - kReal);
}

// Side B holds the real controllers and the forged replies' sources; the
// location, the node controller and the page live on side A.
class FloodedSite : public Kiv::ProjectDatabaseSource
{
public:
    // The order matters: the database source is registered before any project record is written,
    // side B is built before this thread enters side A, and the node controller is made inside A.
    // When a step fails the constructor returns early with nodeController null, which the
    // benchmark checks before going on.
    FloodedSite()
        : m_location(Archive::makeLocationFormat(INT_MAX, INT_MAX), Archive::locationArrayDefinitions(),
                     Archive::kChooseDatabaseId, OrvelloTest::ScopedDatabase::Default::Become),
          m_project(Archive::makeFrameworkFormat(INT32_MAX, INT32_MAX), Archive::forvaneArrayDefinitions())
    {
        installDeviceModelTables();
        Kiv::setProjectDatabaseSource(this);
        pair = NetnsPair::create(&whyNot);
        if (!pair || !makeSideB())
            return;
        inA = std::make_unique<NetnsScope>(pair->nameA());
        Net::clearNetworkInterfaces();
        nodeController = std::make_unique<NodeController>();
        fillLocation();
    }
    // The page holds a plain pointer to the node controller, so it goes first. The undo commands
    // are cleared while both databases still exist, and the source is unregistered before this
    // object is gone. The members follow in reverse order of declaration, so the thread leaves
    // side A before the databases close.
    ~FloodedSite() override
    {
        page.reset();
        nodeController.reset();
        UndoController::instance()->clear();
        Kiv::setProjectDatabaseSource(nullptr);
    }

    // Answers for the one project made here; a different uuid gives -1.
    qint32 databaseIdForProject(const QUuid &uuid) const override
    {
        return uuid == m_uuid ? qint32(m_project.id()) : -1;
    }

    // Asks the node controller, not the page. The hardware type 1 in the key matches the kind
    // given to the records in fillLocation.
    int realOnline() const
    {
        int online = 0;
        for (int number = 0; number < kReal; ++number)
            online += nodeController->isReady(NodeKey(Forvane::HardwareType(1), realSerial(number))) ? 1 : 0;
        return online;
    }

    std::unique_ptr<NetnsPair> pair;
    std::vector<int> sources;
    QString whyNot;
    std::unique_ptr<NodeController> nodeController;
    std::unique_ptr<ProjectsViewWidget> page;

private:
    bool makeSideB()
    {
        const quint32 firstSource = QHostAddress(QStringLiteral("10.213.0.100")).toIPv4Address();
        // A socket stays in the network namespace it was created in, so the sources opened under
        // this scope still send from side B after the scope ends, even from a thread that never
        // entered B.
        NetnsScope inB(pair->nameB());
        for (int i = 0; i < kReal + kSources; ++i) {
            const QString address =
                QHostAddress(i < kReal ? QHostAddress(QStringLiteral("10.213.0.10")).toIPv4Address() + quint32(i)
                                       : firstSource + quint32(i - kReal))
                    .toString();
            if (!pair->ipInB({QStringLiteral("addr"), QStringLiteral("add"), address + QStringLiteral("/24"),
                              QStringLiteral("dev"), QString::fromLatin1(NetnsPair::kInterfaceB)})) {
                whyNot = QStringLiteral("cannot add ") + address;
                return false;
            }
            if (i >= kReal) {
                sources.push_back(OrvelloTest::udpSocketBoundTo(firstSource + quint32(i - kReal), 0));
                continue;
            }
            // The simulated controller carries the same uuid and revision 1 as the project record
            // written in fillLocation; the two places must change together.
            SimOptions options;
            options.serial = realSerial(i);
            options.projectUuid = m_uuid;
            options.projectRevision = 1;
            m_sims.push_back(std::make_unique<SimController>(options));
            if (!m_sims.back()->listen(QHostAddress(address))) {
                whyNot = QStringLiteral("cannot listen on ") + address;
                return false;
            }
            // The port is asked for after listen has succeeded. The list index equals the
            // controller number, which fillLocation relies on when it pairs addresses with rows.
            m_addresses.push_back(address + QLatin1Char(':') + QString::number(m_sims.back()->port()));
        }
        return true;
    }

    // Needs the addresses collected by makeSideB. It writes the root objects, then the controller
    // records into the project database, then the project record, and last the addresses, which
    // need the project's id.
    void fillLocation()
    {
        {
            // The inner block ends this transaction before commitRecord is called for the records
            // below.
            Archive::EditTransaction transaction;
            Kiv::ensureRootObjects();
            transaction.commit();
        }
        constexpr int rows = kReal + kForgedRows;
        for (int id = 0; id < rows / kReplications; ++id) {
            Forvane::Controller controller;
            controller.setKind(1);
            // Record 3 takes numbers 15 to 19, so its last serial is R019; record 4 starts at
            // number 20 with F0000000. Real and forged serials therefore never share a record.
            for (int replication = 0; replication < kReplications; ++replication)
                controller.setSerialNumber(quint32(replication), rowSerial(id * kReplications + replication));
            OrvelloTest::commitRecord(Forvane::Controller::arrayId, controller, quint32(id), m_project.id());
        }
        Kiv::Project project;
        project.setProjectUuid(m_uuid);
        project.setRevision(1);
        project.setName(QStringLiteral("Site"));
        const quint32 projectId = OrvelloTest::commitRecord(Kiv::Project::arrayId, project);
        for (int number = 0; number < kReal; ++number) {
            // The pair is the record id and the replication within it, the reverse of the packing
            // above: number 7 goes to record 1, replication 2.
            auto *command = new SetControllerAddressCommand(
                qint32(projectId), {quint32(number / kReplications), quint32(number % kReplications)},
                m_addresses[std::size_t(number)]);
            // A command that fails its precheck is never pushed, so it is deleted here.
            if (command->precheck())
                UndoController::instance()->push(command);
            else
                delete command;
        }
    }

    // Declared ahead of the other members so that it has its value before the constructor body
    // hands it to the simulated controllers and the project record.
    QUuid m_uuid = QUuid::createUuid();
    OrvelloTest::ScopedDatabase m_location;
    OrvelloTest::ScopedDatabase m_project;
    std::vector<std::unique_ptr<SimController>> m_sims;
    QStringList m_addresses;

public:
    // Last: the node controller and the page are made and gone inside side A.
    std::unique_ptr<NetnsScope> inA;
};

// Forged replies at the rate for the given time, each naming the next
// serial, from the sources in turn; ends the loop when done.
void flood(FloodedSite &site, const sockaddr_in &requester, int perSecond, int seconds, std::atomic<int> &sent,
           QEventLoop &loop)
{
    // The gap between replies is 1 ms at 1,000 a second and 100 microseconds at 10,000.
    const auto step = std::chrono::nanoseconds(1000000000 / perSecond);
    auto next = std::chrono::steady_clock::now();
    const auto end = next + std::chrono::seconds(seconds);
    // The schedule advances by fixed steps from the start, not from the current time. After a
    // delay sleep_until returns at once until the sender has caught up, so a call makes 5,000 or
    // 50,000 sends in 5 seconds of schedule, though it may take longer. Numbering restarts at 0
    // with every call, so repeated iterations name the same serials.
    for (int n = 0; next < end; ++n, next += step) {
        std::this_thread::sleep_until(next);
        const QByteArray reply =
            OrvelloTest::discoveryReply(QStringLiteral("(type=KMQ),(serial=%1),(version=2.16.4),(subnet=24),(port=9)")
                                            .arg(forgedSerial(n))
                                            .toLatin1());
        sendto(site.sources[std::size_t(n) % site.sources.size()], reply.constData(), std::size_t(reply.size()), 0,
               reinterpret_cast<const sockaddr *>(&requester), sizeof requester);
        ++sent;
    }
    // This runs on the sending thread, so the quit is queued to the loop's own thread. Being an
    // event, it also takes effect if it is posted before exec has begun.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
}

void BM_PageUnderDiscoveryFlood(benchmark::State &state)
{
    application();
    registerArchiveTypes();
    const int perSecond = int(state.range(0));
    FloodedSite site;
    if (!site.whyNot.isEmpty() || !site.nodeController) {
        state.SkipWithError(qPrintable(site.whyNot.isEmpty() ? QStringLiteral("no site") : site.whyNot));
        return;
    }

    // The request tells where replies go.
    sockaddr_in requester{};
    // The listener fills requester and then sets this flag. The main thread uses requester after
    // the join, so the address needs no lock of its own.
    std::atomic<bool> heard = false;
    std::thread listener([&] {
        NetnsScope inB(site.pair->nameB());
        const int handle = OrvelloTest::udpSocketBoundTo(INADDR_ANY, 38007);
        ip_mreq membership{};
        membership.imr_multiaddr.s_addr = htonl(0xEFC02607u);
        // Naming side B's own address picks the interface for the multicast membership, rather
        // than leaving the choice to the routing table.
        membership.imr_interface.s_addr =
            htonl(QHostAddress(QString::fromLatin1(NetnsPair::kAddressB)).toIPv4Address());
        setsockopt(handle, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership);
        heard = OrvelloTest::awaitDiscoveryRequest(handle, requester, 300);
        close(handle);
    });
    site.nodeController->start();
    site.page = std::make_unique<ProjectsViewWidget>(nullptr, site.nodeController.get());
    site.page->resize(1400, 800);
    site.page->show();
    ProgressHandler progress;
    site.page->activate(progress);
    site.page->setAccessLevel(0);
    OrvelloTest::waitUntil([&] { return heard.load(); }, 30000);
    listener.join();
    // Tested again after the join, when the value is final: the request may have come between the
    // end of the wait and the end of the thread.
    if (!heard) {
        state.SkipWithError("no discovery request reached side B");
        return;
    }
    // The sessions of the real controllers must stand before the meter starts, or the work of
    // connecting them would count as part of the flood.
    if (!OrvelloTest::waitUntil([&] { return site.realOnline() == kReal; }, 30000)) {
        state.SkipWithError("not every real controller got a session");
        return;
    }
    ControllerModel *model = site.page->controllerModel();

    OrvelloBench::GapMeter meter;
    // Both results are widened in every iteration, so the counters reported at the end cover the
    // whole run and not just its last round.
    OrvelloBench::Gaps floodGaps;
    OrvelloBench::Gaps lossGaps;
    double sentPerSecond = 0;
    int foundMost = 0;
    int realOnlineAfter = 0;
    for (auto _ : state) {
        // Serves as the context of both connections: when it is destroyed at the end of the
        // iteration they are cut, so no later signal can reach the counter below.
        QObject found;
        // Counts from zero with the real controllers already online, so it is the net number of
        // nodes found since the iteration began. A return to zero marks the end of the losses.
        int known = 0;
        QObject::connect(site.nodeController.get(), &NodeController::nodeFound, &found, [&] { ++known; });
        QObject::connect(site.nodeController.get(), &NodeController::nodeLost, &found, [&] { --known; });
        QEventLoop loop;
        std::atomic<int> sent = 0;
        QElapsedTimer wall;
        wall.start();
        meter.start();
        std::thread attacker([&] { flood(site, requester, perSecond, kFloodSeconds, sent, loop); });
        QTimer most;
        // Samples the count every 10 ms on the GUI thread, so a shorter peak can be missed. The
        // maximum is kept across iterations.
        QObject::connect(&most, &QTimer::timeout, [&] { foundMost = std::max(foundMost, known); });
        most.start(10);
        loop.exec();
        attacker.join();
        // The rate really reached, from the time the flood took: 50,000 sends in 6.25 seconds give
        // 8,000 a second. It is read before the wait for the losses, which would lower it.
        sentPerSecond = sent / (wall.nsecsElapsed() / 1e9);
        floodGaps.widen(meter.take());
        // The forged controllers fall silent and are lost; the page follows.
        OrvelloTest::waitUntil([&] { return known <= 0; }, 60000);
        lossGaps.widen(meter.take());
        realOnlineAfter = site.realOnline();
        // Counts the page's own rows, to set beside realOnlineAfter from the node controller. Both
        // figures come from the last iteration.
        int onlineRows = 0;
        for (int row = 0; row < model->rowCount(); ++row)
            onlineRows += model->entryAt(row).state == ControllerModel::Online ? 1 : 0;
        state.counters["onlineRowsAfter"] = onlineRows;
        // The reported time covers the flood and the losses together, unlike the rate above.
        state.SetIterationTime(wall.nsecsElapsed() / 1e9);
    }
    // The page is deactivated while the node controller is still running, then the controller is
    // stopped; the site's destructor later deletes them in the same order.
    site.page->deactivate();
    site.nodeController->stop();
    state.counters["longestGapFloodMs"] = floodGaps.longestMs;
    state.counters["busiestGapFloodMs"] = floodGaps.busiestMs;
    state.counters["longestGapLossesMs"] = lossGaps.longestMs;
    state.counters["busiestGapLossesMs"] = lossGaps.busiestMs;
    state.counters["repliesPerSecond"] = sentPerSecond;
    state.counters["mostKnown"] = foundMost;
    state.counters["realOnlineAfter"] = realOnlineAfter;
}
BENCHMARK(BM_PageUnderDiscoveryFlood)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    application();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
