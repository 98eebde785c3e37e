// Fifty simulated controllers, each on its own address in a network
// namespace of our own: how long the node controller takes from start() to
// a ready session with every one, and what one tick costs with them all in
// the table. Needs root for the namespaces; skips otherwise.
#include "controller_network/devices/device_model_tables.h"
#include "controller_network/node_controller.h"
#include "net/network_interfaces.h"

#include "orvello_test/netns.h"
#include "orvello_test/sim_controller.h"
#include "orvello_test/wait_until.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

using OrvelloTest::NetnsPair;
using OrvelloTest::NetnsScope;
using OrvelloTest::SimController;
using OrvelloTest::SimOptions;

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
