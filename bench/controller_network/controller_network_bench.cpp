// Fifty simulated controllers, each on its own address in a network
// namespace of our own: how long the node controller takes from start() to
// a ready session with every one, and what one tick costs with them all in
// the table. And a flood of forged discovery replies: what share of one
// core the node controller's thread spends on them. Needs root for the
// namespaces; skips otherwise.
#include "controller_network/devices/device_model_tables.h"
#include "controller_network/node_controller.h"
#include "net/network_interfaces.h"

#include "orvello_test/netns.h"
#include "orvello_test/sim_controller.h"
#include "orvello_test/wait_until.h"
#include "orvello_test/forged_discovery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using OrvelloTest::NetnsPair;
using OrvelloTest::NetnsScope;
using OrvelloTest::SimController;
using OrvelloTest::SimOptions;
using OrvelloTest::awaitDiscoveryRequest;
using OrvelloTest::discoveryReply;
using OrvelloTest::udpSocketBoundTo;

namespace {

constexpr int kControllers = 50;

struct Fleet
{
    std::unique_ptr<NetnsPair> pair;
    std::vector<std::unique_ptr<SimController>> sims;
    QSet<QString> addresses;
    QString whyNot;
    // Last, so that side A is left before the simulated controllers close.
    std::optional<NetnsScope> inA;

    // Makes the fleet and enters side A, with the interface list read again
    // there; false after marking the benchmark skipped.
    bool enter(benchmark::State &state)
    {
        installDeviceModelTables();
        if (!make()) {
            state.SkipWithError(qPrintable(whyNot));
            return false;
        }
        inA.emplace(pair->nameA());
        Net::clearNetworkInterfaces();
        return true;
    }

private:
    bool make()
    {
        pair = NetnsPair::create(&whyNot);
        if (!pair)
            return false;
        NetnsScope inB(pair->nameB());
        for (int i = 0; i < kControllers; ++i) {
            const QString address = QStringLiteral("10.213.0.%1").arg(10 + i);
            if (!pair->ipInB({QStringLiteral("addr"), QStringLiteral("add"), address + QStringLiteral("/24"),
                              QStringLiteral("dev"), QString::fromLatin1(NetnsPair::kInterfaceB)})) {
                whyNot = QStringLiteral("cannot add ") + address;
                return false;
            }
            SimOptions options;
            options.serial = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
            sims.push_back(std::make_unique<SimController>(options));
            if (!sims.back()->listen(QHostAddress(address))) {
                whyNot = QStringLiteral("cannot listen on ") + address;
                return false;
            }
            addresses.insert(address + QLatin1Char(':') + QString::number(sims.back()->port()));
        }
        return true;
    }
};

int readyCount(const NodeController &controller)
{
    int ready = 0;
    for (const auto &[key, info] : controller.getAllNodeInfo())
        ready += info.has(NodeInfo::Connected) ? 1 : 0;
    return ready;
}

// Starts the controller on the fleet's addresses and waits for a session with
// every one; false after marking the benchmark skipped.
bool startAll(NodeController &controller, const Fleet &fleet, benchmark::State &state)
{
    controller.setDirectAddresses(fleet.addresses);
    controller.start();
    if (!OrvelloTest::waitUntil([&] { return readyCount(controller) == kControllers; }, 30000)) {
        state.SkipWithError("not every controller got a session");
        return false;
    }
    return true;
}

void BM_StartToFiftySessions(benchmark::State &state)
{
    Fleet fleet;
    if (!fleet.enter(state))
        return;
    for (auto _ : state) {
        NodeController controller;
        if (!startAll(controller, fleet, state))
            return;
        state.PauseTiming();
        controller.stop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFiftySessions)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_TickWithFiftyControllers(benchmark::State &state)
{
    Fleet fleet;
    if (!fleet.enter(state))
        return;
    NodeController controller;
    if (!startAll(controller, fleet, state))
        return;
    for (auto _ : state) {
        controller.tick();
        state.PauseTiming();
        // The answers to this tick's requests, outside the measured time.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TickWithFiftyControllers)->Unit(benchmark::kMicrosecond);

// ---- a flood of forged discovery replies ----

qint64 threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Replies at the given rate, each naming a new controller, from 64 source
// addresses of side B, to the port from which the node controller's request
// came. The node controller's thread runs its event loop meanwhile; the
// measured time is that thread's processor time, the counters its share of
// one core and the replies sent per second. In the first second the forged
// controllers fill the table up to its cap (a session attempt with each);
// after it the replies are dropped: the counters give that thread's share of
// a core in the first second and in the later ones apart.
void BM_DiscoveryReplyFlood(benchmark::State &state)
{
    constexpr int kSources = 64;
    const int repliesPerSecond = int(state.range(0));
    installDeviceModelTables();
    QString whyNot;
    std::unique_ptr<NetnsPair> pair = NetnsPair::create(&whyNot);
    if (!pair) {
        state.SkipWithError(qPrintable(whyNot));
        return;
    }
    const quint32 firstSource = QHostAddress(QStringLiteral("10.213.0.100")).toIPv4Address();
    for (int i = 0; i < kSources; ++i) {
        if (!pair->ipInB({QStringLiteral("addr"), QStringLiteral("add"),
                          QHostAddress(firstSource + quint32(i)).toString() + QStringLiteral("/24"),
                          QStringLiteral("dev"), QString::fromLatin1(NetnsPair::kInterfaceB)})) {
            state.SkipWithError("cannot add the source addresses");
            return;
        }
    }
    NetnsScope inA(pair->nameA());
    Net::clearNetworkInterfaces();

    // The request tells where replies go.
    sockaddr_in requester{};
    std::atomic<bool> heard = false;
    std::thread listener([&] {
        NetnsScope inB(pair->nameB());
        const int handle = udpSocketBoundTo(INADDR_ANY, 38007);
        ip_mreq membership{};
        membership.imr_multiaddr.s_addr = htonl(0xEFC02607u);
        membership.imr_interface.s_addr =
            htonl(QHostAddress(QString::fromLatin1(NetnsPair::kAddressB)).toIPv4Address());
        setsockopt(handle, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership);
        heard = awaitDiscoveryRequest(handle, requester, 200);
        close(handle);
    });
    NodeController controller;
    controller.start();
    OrvelloTest::waitUntil([&] { return heard.load(); }, 30000);
    listener.join();
    if (!heard) {
        state.SkipWithError("no discovery request reached side B");
        return;
    }

    std::vector<int> sources;
    {
        NetnsScope inB(pair->nameB());
        for (int i = 0; i < kSources; ++i)
            sources.push_back(udpSocketBoundTo(firstSource + quint32(i), 0));
    }
    int serial = 0;
    qint64 sentTotal = 0;
    double cpuTotal = 0;
    double wallTotal = 0;
    double firstShare = -1;
    double laterCpu = 0;
    double laterWall = 0;
    for (auto _ : state) {
        QEventLoop loop;
        std::atomic<int> sent = 0;
        std::thread attacker([&] {
            const auto step = std::chrono::nanoseconds(1000000000 / repliesPerSecond);
            auto next = std::chrono::steady_clock::now();
            const auto end = next + std::chrono::seconds(1);
            for (int n = 0; next < end; ++n, next += step) {
                std::this_thread::sleep_until(next);
                const QByteArray reply =
                    discoveryReply(QStringLiteral("(type=KMQ),(serial=B%1),(version=2.16.4),(subnet=24),(port=9)")
                                       .arg(serial + n, 7, 10, QLatin1Char('0'))
                                       .toLatin1());
                sendto(sources[std::size_t(n % kSources)], reply.constData(), std::size_t(reply.size()), 0,
                       reinterpret_cast<const sockaddr *>(&requester), sizeof requester);
                ++sent;
            }
            // Ends the round; what is still unread is read in the next one.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        QElapsedTimer wall;
        wall.start();
        const qint64 cpuStart = threadCpuNanoseconds();
        loop.exec();
        const double cpu = double(threadCpuNanoseconds() - cpuStart) / 1e9;
        const double elapsed = double(wall.nsecsElapsed()) / 1e9;
        attacker.join();
        serial += sent;
        sentTotal += sent;
        if (firstShare < 0) {
            firstShare = elapsed > 0 ? cpu / elapsed : 0;
        } else {
            laterCpu += cpu;
            laterWall += elapsed;
        }
        cpuTotal += cpu;
        wallTotal += elapsed;
        state.SetIterationTime(cpu);
    }
    for (int handle : sources)
        close(handle);
    controller.stop();
    state.counters["coreShare"] = wallTotal > 0 ? cpuTotal / wallTotal : 0;
    state.counters["firstSecondShare"] = firstShare;
    state.counters["laterShare"] = laterWall > 0 ? laterCpu / laterWall : 0;
    state.counters["repliesPerSecond"] = wallTotal > 0 ? double(sentTotal) / wallTotal : 0;
    state.SetItemsProcessed(sentTotal);
}
BENCHMARK(BM_DiscoveryReplyFlood)->Arg(1000)->Arg(10000)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
