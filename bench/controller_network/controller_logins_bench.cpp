// Logging in to 400 simulated controllers on loopback, as the Controllers
// page and a location's stored logins do: every login sent at once and the
// answers taken as they come, beside the previous way (the peer), one login
// at a time, each waiting for its answer in an event loop of its own. For
// both: the wall time from the first login sent to the last answer, and the
// longest gap between two turns of the GUI thread's event loop (target: the
// wall time within twice one login's round trip plus 1 ms per controller,
// no gap over 50 ms). The simulated controllers run on a thread of their
// own, so that the GUI thread does only the application's work.
#include "controller_network/devices/device_model_tables.h"
#include "controller_network/messages/session_messages.h"
#include "controller_network/node_controller.h"

#include "gap_meter.h"
#include "orvello_test/sim_controller.h"
#include "orvello_test/wait_until.h"
#include "peer_comparison.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

using Forvane::NodeKey;
using OrvelloTest::SimController;
using OrvelloTest::SimOptions;

namespace {

constexpr int kControllers = 400;

const QString kUser = QStringLiteral("admin");
const QString kPassword = QStringLiteral("sesame");

NodeKey keyOf(int number)
{
    return NodeKey(Forvane::HardwareType(1), QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')));
}

// The controllers, each on its own loopback address, asking a login on
// every session and granting it; made, served and closed on their thread.
class Fleet
{
public:
    Fleet()
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        onThread([this] {
            for (int number = 0; number < kControllers; ++number) {
                SimOptions options;
                options.serial = keyOf(number).getSerial();
                options.sessionGroups = 0;
                options.grantedGroups = NetMessage::authenticatedGroup;
                m_sims.push_back(std::make_unique<SimController>(options));
                const QHostAddress host(QStringLiteral("127.3.%1.%2").arg(number / 200).arg(number % 200 + 1));
                if (!m_sims.back()->listen(host)) {
                    whyNot = QStringLiteral("cannot listen on ") + host.toString();
                    return;
                }
                addresses.insert(host.toString() + QLatin1Char(':') + QString::number(m_sims.back()->port()));
            }
        });
    }
    ~Fleet()
    {
        onThread([this] { m_sims.clear(); });
        m_thread.quit();
        m_thread.wait();
    }
    Fleet(const Fleet &) = delete;
    Fleet &operator=(const Fleet &) = delete;

    QSet<QString> addresses;
    QString whyNot;

private:
    template<class F>
    void onThread(F &&work)
    {
        QMetaObject::invokeMethod(&m_context, std::forward<F>(work), Qt::BlockingQueuedConnection);
    }

    QThread m_thread;
    QObject m_context;
    std::vector<std::unique_ptr<SimController>> m_sims;
};

// Every controller in session and logged out.
bool allWaitingForALogin(const NodeController &controller)
{
    for (int number = 0; number < kControllers; ++number) {
        const NodeKey key = keyOf(number);
        if (!controller.getNodeInfo(key).has(NodeInfo::Connected) || controller.isAuthenticated(key) ||
            controller.isLoginUnderWay(key))
            return false;
    }
    return true;
}

struct Outcome
{
    int authenticated = 0;
    OrvelloBench::Gaps gaps;
};

// Every login sent at once; the event loop runs until the last answer.
Outcome sideBySide(NodeController &controller)
{
    OrvelloBench::GapMeter meter;
    meter.start();
    Outcome outcome;
    int answered = 0;
    int sent = 0;
    QEventLoop loop;
    for (int number = 0; number < kControllers; ++number)
        sent += controller.login(keyOf(number), kUser, kPassword, nullptr,
                                 [&](int result) {
                                     outcome.authenticated += result == NodeController::Authenticated ? 1 : 0;
                                     if (++answered == sent)
                                         loop.quit();
                                 })
                    ? 1
                    : 0;
    if (answered < sent)
        loop.exec();
    outcome.gaps = meter.stop();
    return outcome;
}

// The previous way: one login at a time, each waiting for its answer in an
// event loop of its own before the next one goes.
Outcome oneByOne(NodeController &controller)
{
    OrvelloBench::GapMeter meter;
    meter.start();
    Outcome outcome;
    for (int number = 0; number < kControllers; ++number) {
        QEventLoop wait;
        int answer = -1;
        if (!controller.login(keyOf(number), kUser, kPassword, nullptr, [&](int result) {
                answer = result;
                wait.quit();
            }))
            continue;
        if (answer == -1)
            wait.exec();
        outcome.authenticated += answer == NodeController::Authenticated ? 1 : 0;
    }
    outcome.gaps = meter.stop();
    return outcome;
}

void BM_FourHundredLogins(benchmark::State &state)
{
    installDeviceModelTables();
    Fleet fleet;
    if (!fleet.whyNot.isEmpty()) {
        state.SkipWithError(qPrintable(fleet.whyNot));
        return;
    }
    // Each side logs in through a node controller of its own, made in
    // session with every controller and logged in to none before its timing
    // and gone after it, so that the GUI thread serves one set of sessions,
    // as the program's does. The sides go in an order drawn at random each
    // iteration, so that the machine's load falls on both alike.
    std::mt19937 random(20261225);
    std::bernoulli_distribution coin(0.5);
    double oursMs = 0;
    double peerMs = 0;
    OrvelloBench::Gaps ours;
    OrvelloBench::Gaps peer;
    bool allIn = true;
    const auto side = [&](Outcome (*logIn)(NodeController &), double &wallMs, OrvelloBench::Gaps &gaps) {
        NodeController controller;
        controller.setDirectAddresses(fleet.addresses);
        if (!OrvelloTest::waitUntil([&] { return allWaitingForALogin(controller); }, 60000))
            return -1.0;
        QElapsedTimer clock;
        clock.start();
        const Outcome outcome = logIn(controller);
        const double took = double(clock.nsecsElapsed()) / 1e6;
        wallMs += took;
        gaps.widen(outcome.gaps);
        allIn = allIn && outcome.authenticated == kControllers;
        return took;
    };
    for (auto _ : state) {
        double took = 0;
        bool ready = true;
        if (coin(random)) {
            took = side(sideBySide, oursMs, ours);
            ready = took >= 0 && side(oneByOne, peerMs, peer) >= 0;
        } else {
            ready = side(oneByOne, peerMs, peer) >= 0;
            took = side(sideBySide, oursMs, ours);
        }
        if (!ready || took < 0) {
            state.SkipWithError("not every controller got a session");
            return;
        }
        state.SetIterationTime(took / 1e3);
    }
    if (!allIn) {
        state.SkipWithError("not every login was answered and authenticated");
        return;
    }
    const double iterations = double(state.iterations());
    state.counters["ours_ms"] = oursMs / iterations;
    state.counters["peer_ms"] = peerMs / iterations;
    state.counters["ratio"] = oursMs / peerMs;
    // One login's round trip: what the peer paid per controller.
    const double roundTripMs = peerMs / iterations / kControllers;
    state.counters["round_trip_ms"] = roundTripMs;
    state.counters["target_ms"] = 2 * roundTripMs + kControllers;
    state.counters["ours_longest_gap_ms"] = ours.longestMs;
    state.counters["ours_busiest_gap_ms"] = ours.busiestMs;
    state.counters["peer_longest_gap_ms"] = peer.longestMs;
    state.counters["peer_busiest_gap_ms"] = peer.busiestMs;
}
BENCHMARK(BM_FourHundredLogins)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    return OrvelloBench::runWithDefaults(argc, argv);
}
