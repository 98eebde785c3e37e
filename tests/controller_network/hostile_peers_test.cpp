// The node controller against peers that do not keep to the protocol: a
// flood of forged discovery replies, each naming a new controller, from a
// network namespace of the test's own; a controller that floods its session
// with frames; one that sends garbage. Meanwhile a timer on the GUI thread
// measures how long the thread is kept from its event loop. The attackers
// speak the protocol with the test's own small code.
#include "controller_network/devices/device_model_tables.h"
#include "controller_network/discovery/discovery_controller.h"
#include "controller_network/node_controller.h"
#include "talvik_core/core/clock.h"

#include "orvello_test/log_capture.h"
#include "orvello_test/netns.h"
#include "orvello_test/sim_controller.h"
#include "orvello_test/sim_frames.h"
#include "orvello_test/wait_until.h"
#include "orvello_test/forged_discovery.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QScopeGuard>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <ctime>
#include <random>
#include <thread>
#include <utility>
#include <vector>

using Forvane::NodeKey;
using OrvelloTest::NetnsPair;
using OrvelloTest::NetnsScope;
using OrvelloTest::waitUntil;
using OrvelloTest::awaitDiscoveryRequest;
using OrvelloTest::discoveryReply;
using OrvelloTest::openDescriptors;
using OrvelloTest::udpSocketBoundTo;

namespace {

constexpr qint64 kMaxPauseMs = 100;
constexpr auto kAttackTime = std::chrono::seconds(3);

qint64 threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Ticks every 2 ms on the GUI thread and keeps the longest stretch between
// two ticks, in the thread's own processor time (what the controller's work
// costs the thread, whatever the load of the machine) and in wall time (for
// the failure message).
class PauseMeter
{
public:
    PauseMeter()
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_lastCpu = threadCpuNanoseconds();
        m_wall.start();
        m_timer.start();
    }
    qint64 longestCpuMs() const { return m_longestCpu / 1000000; }
    qint64 longestWallMs() const { return m_longestWall; }

private:
    void tick()
    {
        const qint64 cpu = threadCpuNanoseconds();
        m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
        m_longestWall = std::max(m_longestWall, m_wall.restart());
        m_lastCpu = threadCpuNanoseconds();
    }

    QTimer m_timer;
    QElapsedTimer m_wall;
    qint64 m_lastCpu = 0;
    qint64 m_longestCpu = 0;
    qint64 m_longestWall = 0;
};

// A session frame: the magic, type, length, flags, spare, then the payload.
QByteArray sessionFrame(quint16 type, const QByteArray &payload)
{
    const int length = 12 + int(payload.size());
    QByteArray frame = QByteArray::fromHex("93817f5d");
    frame.append(char(type >> 8)).append(char(type & 0xFF));
    frame.append(char(length >> 8)).append(char(length & 0xFF));
    frame.append(4, '\0');
    return frame + payload;
}

quint32 ipv4(const char *text)
{
    return QHostAddress(QString::fromLatin1(text)).toIPv4Address();
}

// Starts the controller and returns where it asks replies to go, learnt from
// its request on side B; nothing when no request came.
std::optional<sockaddr_in> startAndHearRequest(const NetnsPair &pair, NodeController &controller)
{
    sockaddr_in requester{};
    std::atomic<bool> heard = false;
    std::thread listener([&] {
        NetnsScope inB(pair.nameB());
        const int handle = udpSocketBoundTo(INADDR_ANY, 38007);
        ip_mreq membership{};
        membership.imr_multiaddr.s_addr = htonl(0xEFC02607u);
        membership.imr_interface.s_addr = htonl(ipv4(NetnsPair::kAddressB));
        setsockopt(handle, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership);
        heard = awaitDiscoveryRequest(handle, requester, 200);
        close(handle);
    });
    controller.start();
    waitUntil([&] { return heard.load(); }, 30000);
    listener.join();
    if (!heard)
        return std::nullopt;
    return requester;
}

// A forged discovery reply naming a controller of the given serial.
QByteArray forgedReply(const QString &serial)
{
    return discoveryReply(
        QStringLiteral("(type=KMQ),(serial=%1),(version=2.16.4),(subnet=24),(port=9)").arg(serial).toLatin1());
}

void sendTo(int handle, const sockaddr_in &to, const QByteArray &packet)
{
    sendto(handle, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
}

class HostileDiscovery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installDeviceModelTables();
        QString why;
        pair = NetnsPair::create(&why);
        if (!pair)
            GTEST_SKIP() << why.toStdString();
        inA = std::make_unique<NetnsScope>(pair->nameA());
        ASSERT_TRUE(inA->isEntered());
    }
    void TearDown() override { inA.reset(); }

    std::unique_ptr<NetnsPair> pair;
    std::unique_ptr<NetnsScope> inA;
};

// 1,000 forged replies a second, each naming a new controller, from 64
// addresses: the GUI thread stays responsive and the table stays bounded.
TEST_F(HostileDiscovery, AFloodOfForgedRepliesNeitherStallsTheThreadNorGrowsTheTable)
{
    constexpr int kSources = 64;
    for (int i = 0; i < kSources; ++i)
        ASSERT_TRUE(pair->ipInB({"addr", "add", QStringLiteral("10.213.0.%1/24").arg(100 + i), "dev",
                                 QString::fromLatin1(NetnsPair::kInterfaceB)}));

    std::atomic<bool> done = false;
    std::atomic<int> sent = 0;
    std::atomic<bool> heardRequest = false;
    std::thread attacker([&] {
        NetnsScope inB(pair->nameB());
        // Listens for the controller's request to learn where replies go.
        const int listener = udpSocketBoundTo(INADDR_ANY, 38007);
        ip_mreq membership{};
        membership.imr_multiaddr.s_addr = htonl(0xEFC02607u);
        membership.imr_interface.s_addr = htonl(ipv4(NetnsPair::kAddressB));
        setsockopt(listener, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership);
        sockaddr_in requester{};
        heardRequest = awaitDiscoveryRequest(listener, requester, 200);
        close(listener);
        if (heardRequest) {
            std::vector<int> sources;
            for (int i = 0; i < kSources; ++i)
                sources.push_back(udpSocketBoundTo(ipv4("10.213.0.0") + 100 + quint32(i), 0));
            const auto end = std::chrono::steady_clock::now() + kAttackTime;
            for (int n = 0; std::chrono::steady_clock::now() < end; ++n) {
                const QByteArray reply =
                    discoveryReply(QStringLiteral("(type=KMQ),(serial=F%1),(version=2.16.4),(subnet=24),(port=9)")
                                       .arg(n, 6, 10, QLatin1Char('0'))
                                       .toLatin1());
                sendto(sources[size_t(n % kSources)], reply.constData(), size_t(reply.size()), 0,
                       reinterpret_cast<const sockaddr *>(&requester), sizeof requester);
                ++sent;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            for (int handle : sources)
                close(handle);
        }
        done = true;
    });

    const int descriptorsBefore = openDescriptors();
    NodeController controller;
    int found = 0;
    int lost = 0;
    QObject::connect(&controller, &NodeController::nodeFound, [&] { ++found; });
    QObject::connect(&controller, &NodeController::nodeLost, [&] { ++lost; });
    controller.start();
    PauseMeter meter;
    const bool finished = waitUntil([&] { return done.load(); }, 60000);
    attacker.join();
    ASSERT_TRUE(finished);
    ASSERT_TRUE(heardRequest) << "no discovery request reached the attacker";
    EXPECT_GT(sent.load(), 1000);
    EXPECT_GT(found, 0) << "no forged reply got through at all";
    EXPECT_LE(found - lost, int(NodeController::kMaxNodes));
    // The forged controllers refuse their sessions: the table holds them,
    // but no descriptor stays open for them. The controller's own datagram
    // sockets and the attempts still under way make up the allowance.
    EXPECT_TRUE(waitUntil([&] { return openDescriptors() - descriptorsBefore <= 64; }, 10000))
        << openDescriptors() - descriptorsBefore << " more descriptors open with " << found - lost
        << " forged controllers in the table";
    RecordProperty("longestPauseMs", int(meter.longestCpuMs()));
    EXPECT_LE(meter.longestCpuMs(), kMaxPauseMs) << "longest wall-clock pause " << meter.longestWallMs() << " ms";
    controller.stop();
}

// Replies that arrive together are read together: each real controller among
// them is found once, and the forged ones are refused as when they arrive one
// by one (beyond the per-address limit, a bad checksum, a request).
TEST_F(HostileDiscovery, RepliesArrivingTogetherFindEachControllerOnceAndRefuseForgedOnes)
{
    constexpr int kControllers = 8;
    constexpr int kForged = 3 * DiscoveryController::kMaxRepliesPerSource;
    const quint32 firstController = ipv4("10.213.0.20");
    const quint32 forgerAddress = ipv4("10.213.0.200");
    const quint32 lastAddress = ipv4("10.213.0.201");
    for (int i = 0; i < kControllers; ++i)
        ASSERT_TRUE(pair->ipInB({"addr", "add", QHostAddress(firstController + quint32(i)).toString() + "/24", "dev",
                                 QString::fromLatin1(NetnsPair::kInterfaceB)}));
    for (const quint32 address : {forgerAddress, lastAddress})
        ASSERT_TRUE(pair->ipInB({"addr", "add", QHostAddress(address).toString() + "/24", "dev",
                                 QString::fromLatin1(NetnsPair::kInterfaceB)}));

    NodeController controller;
    std::map<QString, int> found;
    QObject::connect(&controller, &NodeController::nodeFound, [&](const NodeKey &key) { ++found[key.getSerial()]; });
    const std::optional<sockaddr_in> heard = startAndHearRequest(*pair, controller);
    ASSERT_TRUE(heard) << "no discovery request reached side B";
    const sockaddr_in requester = *heard;

    std::vector<int> controllers;
    int forger = -1;
    int last = -1;
    {
        NetnsScope inB(pair->nameB());
        for (int i = 0; i < kControllers; ++i)
            controllers.push_back(udpSocketBoundTo(firstController + quint32(i), 0));
        forger = udpSocketBoundTo(forgerAddress, 0);
        last = udpSocketBoundTo(lastAddress, 0);
    }
    const auto send = [&](int handle, const QByteArray &packet) { sendTo(handle, requester, packet); };
    const auto reply = forgedReply;
    // All written before this thread returns to its event loop, so that the
    // controller finds them waiting together. Every controller answers
    // twice, as it does to the request from both sockets.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kControllers; ++i) {
            send(controllers[size_t(i)], reply(QStringLiteral("R%1").arg(i)));
            send(forger, reply(QStringLiteral("F%1").arg(round * kControllers + i)));
        }
    }
    for (int i = 2 * kControllers; i < kForged; ++i)
        send(forger, reply(QStringLiteral("F%1").arg(i)));
    QByteArray badChecksum = reply(QStringLiteral("Bad"));
    badChecksum[badChecksum.size() - 1] = char(badChecksum.back() + 1);
    send(controllers[0], badChecksum);
    send(controllers[1], QByteArray::fromHex("0101000600f8"));
    // Read after everything else, as the datagrams of one destination are.
    send(last, reply(QStringLiteral("Last")));

    ASSERT_TRUE(waitUntil([&] { return found.count(QStringLiteral("Last")) != 0; }, 10000));
    for (int i = 0; i < kControllers; ++i)
        EXPECT_EQ(found[QStringLiteral("R%1").arg(i)], 1) << "R" << i;
    int forgedFound = 0;
    for (const auto &[serial, times] : found) {
        EXPECT_EQ(times, 1) << serial.toStdString();
        forgedFound += serial.startsWith(u'F') ? 1 : 0;
    }
    EXPECT_EQ(forgedFound, DiscoveryController::kMaxRepliesPerSource);
    EXPECT_FALSE(found.count(QStringLiteral("Bad")));
    for (int handle : controllers)
        close(handle);
    close(forger);
    close(last);
    controller.stop();
}

// With the table full, an address whose reply was dropped for want of room
// is refused unread; once controllers are lost and there is room again, the
// address is heard again.
TEST_F(HostileDiscovery, AnAddressRefusedForAFullTableIsHeardAgainOnceThereIsRoom)
{
    constexpr int kSources = 64;
    constexpr int kPerSource = int(NodeController::kMaxNodes) / kSources;
    static_assert(kPerSource <= DiscoveryController::kMaxRepliesPerSource);
    const quint32 firstSource = ipv4("10.213.0.100");
    const quint32 lateAddress = ipv4("10.213.0.250");
    for (int i = 0; i < kSources; ++i)
        ASSERT_TRUE(pair->ipInB({"addr", "add", QHostAddress(firstSource + quint32(i)).toString() + "/24", "dev",
                                 QString::fromLatin1(NetnsPair::kInterfaceB)}));
    ASSERT_TRUE(pair->ipInB({"addr", "add", QHostAddress(lateAddress).toString() + "/24", "dev",
                             QString::fromLatin1(NetnsPair::kInterfaceB)}));

    OrvelloTest::LogCapture log;
    qint64 offset = 0;
    NodeController controller;
    controller.setClock([&] { return millisecondsSinceBoot() + offset; });
    std::map<QString, int> found;
    int lost = 0;
    QObject::connect(&controller, &NodeController::nodeFound, [&](const NodeKey &key) { ++found[key.getSerial()]; });
    QObject::connect(&controller, &NodeController::nodeLost, [&] { ++lost; });
    const std::optional<sockaddr_in> requester = startAndHearRequest(*pair, controller);
    ASSERT_TRUE(requester) << "no discovery request reached side B";

    std::vector<int> sources;
    int late = -1;
    {
        NetnsScope inB(pair->nameB());
        for (int i = 0; i < kSources; ++i)
            sources.push_back(udpSocketBoundTo(firstSource + quint32(i), 0));
        late = udpSocketBoundTo(lateAddress, 0);
    }
    // A round from every source at a time, read before the next, so that
    // none is lost to a full receive buffer.
    for (int round = 0; round < kPerSource; ++round) {
        for (int i = 0; i < kSources; ++i)
            sendTo(sources[size_t(i)], *requester, forgedReply(QStringLiteral("F%1").arg(round * kSources + i)));
        ASSERT_TRUE(waitUntil([&] { return int(found.size()) == (round + 1) * kSources; }, 10000));
    }
    ASSERT_EQ(found.size(), NodeController::kMaxNodes);
    sendTo(late, *requester, forgedReply(QStringLiteral("Early")));
    ASSERT_TRUE(waitUntil([&] { return log.contains("replies from further ones are dropped"); }, 10000));
    EXPECT_FALSE(found.count(QStringLiteral("Early")));

    // Every forged controller falls silent and is lost: room again. The
    // losses, with the listeners' work for each, are spread over turns of
    // the event loop rather than taken in one.
    int lostThisTurn = 0;
    int mostLostInATurn = 0;
    bool turnMarked = false;
    QObject::connect(&controller, &NodeController::nodeLost, [&] {
        mostLostInATurn = std::max(mostLostInATurn, ++lostThisTurn);
        if (!std::exchange(turnMarked, true)) {
            QMetaObject::invokeMethod(
                &controller,
                [&] {
                    lostThisTurn = 0;
                    turnMarked = false;
                },
                Qt::QueuedConnection);
        }
    });
    offset += NodeController::kSilenceMs + 1000;
    PauseMeter meter;
    controller.tick();
    ASSERT_TRUE(waitUntil([&] { return lost == int(NodeController::kMaxNodes); }, 10000));
    EXPECT_LE(mostLostInATurn, int(NodeController::kMaxNodes) / 8);
    RecordProperty("longestPauseMs", int(meter.longestCpuMs()));
    EXPECT_LE(meter.longestCpuMs(), kMaxPauseMs) << "longest wall-clock pause " << meter.longestWallMs() << " ms";
    sendTo(late, *requester, forgedReply(QStringLiteral("Back")));
    EXPECT_TRUE(waitUntil([&] { return found.count(QStringLiteral("Back")) != 0; }, 10000))
        << "the address stayed refused";
    for (int handle : sources)
        close(handle);
    close(late);
    controller.stop();
}

// A discovery reply is what anyone on the show network can send: one that
// names a controller at the sender's own address puts it in the table but
// gives it no session, and so no address the sync server would serve.
TEST_F(HostileDiscovery, AForgedReplyGivesNoSessionAddressToBeServed)
{
    const quint32 forger = ipv4("10.213.0.100");
    ASSERT_TRUE(pair->ipInB(
        {"addr", "add", QHostAddress(forger).toString() + "/24", "dev", QString::fromLatin1(NetnsPair::kInterfaceB)}));
    NodeController controller;
    std::optional<NodeKey> found;
    QObject::connect(&controller, &NodeController::nodeFound, [&](const NodeKey &key) { found = key; });
    const std::optional<sockaddr_in> requester = startAndHearRequest(*pair, controller);
    ASSERT_TRUE(requester) << "no discovery request reached side B";
    int source = -1;
    {
        NetnsScope inB(pair->nameB());
        source = udpSocketBoundTo(forger, 0);
    }
    sendTo(source, *requester, forgedReply(QStringLiteral("F1")));
    ASSERT_TRUE(waitUntil([&] { return found.has_value(); }, 10000));
    EXPECT_EQ(controller.getNodeInfo(*found).sourceAddress.ip(), QHostAddress(forger));
    // Its session attempt is refused by the forger's machine (nothing
    // listens at the port it names), however often it is tried.
    for (int i = 0; i < 3; ++i) {
        controller.tick();
        waitUntil([] { return false; }, 200);
        EXPECT_TRUE(controller.sessionPeerAddress(*found).isNull());
    }
    close(source);
    controller.stop();
}

// A real controller found before a flood of 10,000 forged replies a second
// is still heard through it: its replies wait among the forged ones, which
// are read less often while the flood lasts, but are not lost, so it keeps
// its session and stays in the table.
TEST_F(HostileDiscovery, ARealControllerIsStillHeardThroughAFlood)
{
    constexpr int kSources = 64;
    constexpr int kRepliesPerSecond = 10000;
    const quint32 firstSource = ipv4("10.213.0.100");
    for (int i = 0; i < kSources; ++i)
        ASSERT_TRUE(pair->ipInB({"addr", "add", QHostAddress(firstSource + quint32(i)).toString() + "/24", "dev",
                                 QString::fromLatin1(NetnsPair::kInterfaceB)}));
    std::unique_ptr<OrvelloTest::SimController> sim;
    {
        NetnsScope inB(pair->nameB());
        OrvelloTest::SimOptions options;
        options.serial = QStringLiteral("0777");
        sim = std::make_unique<OrvelloTest::SimController>(options);
        ASSERT_TRUE(sim->listen(QHostAddress(QString::fromLatin1(NetnsPair::kAddressB))));
    }
    const NodeKey key(Forvane::HardwareType(1), QStringLiteral("0777"));
    const QByteArray realReply = discoveryReply(
        QStringLiteral("(type=KMQ),(serial=0777),(version=2.16.4),(subnet=24),(port=%1)").arg(sim->port()).toLatin1());

    // The real controller answers every request; the requester's address
    // tells the forger where to send.
    std::atomic<bool> stop = false;
    std::atomic<bool> heard = false;
    sockaddr_in requester{};
    std::thread answering([&] {
        NetnsScope inB(pair->nameB());
        const int listener = udpSocketBoundTo(INADDR_ANY, 38007);
        ip_mreq membership{};
        membership.imr_multiaddr.s_addr = htonl(0xEFC02607u);
        membership.imr_interface.s_addr = htonl(ipv4(NetnsPair::kAddressB));
        setsockopt(listener, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership);
        const int answer = udpSocketBoundTo(ipv4(NetnsPair::kAddressB), 0);
        pollfd waiting{listener, POLLIN, 0};
        while (!stop) {
            if (poll(&waiting, 1, 100) <= 0)
                continue;
            char packet[64];
            sockaddr_in from{};
            socklen_t size = sizeof from;
            if (recvfrom(listener, packet, sizeof packet, 0, reinterpret_cast<sockaddr *>(&from), &size) < 2 ||
                packet[1] != 1)
                continue;
            if (!heard) {
                requester = from;
                heard = true;
            }
            sendTo(answer, from, realReply);
        }
        close(answer);
        close(listener);
    });
    std::atomic<int> sent = 0;
    std::thread forger([&] {
        while (!heard && !stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<int> sources;
        {
            NetnsScope inB(pair->nameB());
            for (int i = 0; i < kSources; ++i)
                sources.push_back(udpSocketBoundTo(firstSource + quint32(i), 0));
        }
        const auto step = std::chrono::nanoseconds(1000000000 / kRepliesPerSecond);
        auto next = std::chrono::steady_clock::now();
        const auto end = next + std::chrono::seconds(30);
        for (int n = 0; !stop && next < end; ++n, next += step) {
            std::this_thread::sleep_until(next);
            sendTo(sources[size_t(n % kSources)], requester, forgedReply(QStringLiteral("F%1").arg(n)));
            ++sent;
        }
        for (int handle : sources)
            close(handle);
    });
    const auto finish = qScopeGuard([&] {
        stop = true;
        forger.join();
        answering.join();
    });

    NodeController controller;
    int found = 0;
    int lost = 0;
    QObject::connect(&controller, &NodeController::nodeFound, [&] { ++found; });
    QObject::connect(&controller, &NodeController::nodeLost, [&](const NodeKey &gone) {
        ++lost;
        EXPECT_NE(gone, key) << "the real controller was lost in the flood";
    });
    controller.start();
    ASSERT_TRUE(waitUntil([&] { return controller.isReady(key); }, 15000)) << "the real controller got no session";
    // The table fills with forged controllers; from then on their replies
    // are dropped unread, which is the flood's steady state.
    ASSERT_TRUE(waitUntil([&] { return found - lost >= int(NodeController::kMaxNodes); }, 15000))
        << found - lost << " controllers in the table after " << sent.load() << " forged replies";
    const qint64 heardAt = controller.getNodeInfo(key).lastHeard;
    // Two more answers to the two-and-a-half-second requests.
    EXPECT_TRUE(waitUntil([&] { return controller.getNodeInfo(key).lastHeard >= heardAt + 4000; }, 15000))
        << "last heard " << controller.getNodeInfo(key).lastHeard - heardAt << " ms after the table filled";
    EXPECT_TRUE(controller.isReady(key));
    EXPECT_GT(sent.load(), kRepliesPerSecond);
    controller.stop();
}

// A TCP server on a loopback address of its own that, once the controller
// connects, sends the greeting and then what the test gives for the attack
// time.
class FloodingPeer
{
public:
    explicit FloodingPeer(quint32 address, std::function<QByteArray()> next, QByteArray greeting = {})
        : m_next(std::move(next)), m_greeting(std::move(greeting))
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(address);
        socklen_t size = sizeof local;
        bind(m_listener, reinterpret_cast<const sockaddr *>(&local), size);
        listen(m_listener, 4);
        getsockname(m_listener, reinterpret_cast<sockaddr *>(&local), &size);
        m_port = ntohs(local.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~FloodingPeer()
    {
        m_stop = true;
        m_thread.join();
        close(m_listener);
    }
    quint16 port() const { return m_port; }
    bool done() const { return m_done; }
    qint64 bytesSent() const { return m_sent; }
    // Whether the controller closed the connection while it was being sent to.
    bool droppedByPeer() const { return m_dropped; }

private:
    void serve()
    {
        pollfd waiting{m_listener, POLLIN, 0};
        while (!m_stop && poll(&waiting, 1, 100) <= 0) {}
        if (m_stop) {
            m_done = true;
            return;
        }
        const int connection = accept(m_listener, nullptr, nullptr);
        if (!m_greeting.isEmpty() &&
            send(connection, m_greeting.constData(), size_t(m_greeting.size()), MSG_NOSIGNAL) != m_greeting.size()) {
            close(connection);
            m_done = true;
            return;
        }
        const auto end = std::chrono::steady_clock::now() + kAttackTime;
        while (!m_stop && std::chrono::steady_clock::now() < end) {
            const QByteArray bytes = m_next();
            pollfd writable{connection, POLLOUT, 0};
            if (poll(&writable, 1, 100) <= 0)
                continue;
            const ssize_t written = send(connection, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
            if (written < 0 || (writable.revents & (POLLHUP | POLLERR))) {
                m_dropped = true;
                break;
            }
            m_sent += written;
        }
        close(connection);
        m_done = true;
    }

    std::function<QByteArray()> m_next;
    QByteArray m_greeting;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_done = false;
    std::atomic<bool> m_dropped = false;
    std::atomic<qint64> m_sent = 0;
};

struct SessionAttack
{
    const char *name;
    std::function<QByteArray()> next;
    bool dropped;
};

class HostileSession : public ::testing::TestWithParam<int>
{};

TEST_P(HostileSession, TheThreadStaysResponsive)
{
    installDeviceModelTables();
    std::mt19937 random(42);
    const QByteArray frames = [] {
        QByteArray block;
        while (block.size() < 64 * 1024)
            block += sessionFrame(0x7FF0, QByteArray(100, 'x'));
        return block;
    }();
    const SessionAttack attacks[] = {
        {"a flood of frames", [&] { return frames; }, false},
        {"garbage",
         [&] {
             QByteArray bytes(64 * 1024, Qt::Uninitialized);
             for (char &byte : bytes)
                 byte = char(random() & 0x7F); // never the magic's first byte
             return bytes;
         },
         true},
    };
    const SessionAttack &attack = attacks[GetParam()];
    SCOPED_TRACE(attack.name);

    const quint32 address = ipv4("127.0.0.0") + 60 + quint32(GetParam());
    OrvelloTest::LogCapture log;
    FloodingPeer peer(address, attack.next);
    NodeController controller;
    controller.setDirectAddresses({QHostAddress(address).toString() + QLatin1Char(':') + QString::number(peer.port())});
    PauseMeter meter;
    ASSERT_TRUE(waitUntil([&] { return peer.done(); }, 60000));
    EXPECT_GT(peer.bytesSent(), 0);
    // Garbage ends the session at once; frames keep it.
    EXPECT_EQ(log.contains("the session is dropped"), attack.dropped);
    if (attack.dropped) {
        EXPECT_TRUE(peer.droppedByPeer());
    }
    RecordProperty("longestPauseMs", int(meter.longestCpuMs()));
    EXPECT_LE(meter.longestCpuMs(), kMaxPauseMs) << "longest wall-clock pause " << meter.longestWallMs() << " ms";
}

INSTANTIATE_TEST_SUITE_P(Attacks, HostileSession, ::testing::Values(0, 1),
                         [](const auto &info) { return info.param == 0 ? "Flood" : "Garbage"; });

// A controller that floods its session with status reports, each unlike
// the last: the thread stays responsive, and the listeners hear of the node
// once per turn of the event loop rather than once per report.
TEST(HostileStatus, AFloodOfStatusReportsIsAnnouncedPerTurnNotPerReport)
{
    installDeviceModelTables();
    namespace SimFrames = OrvelloTest::SimFrames;
    const QUuid project = QUuid::createUuid();
    const QByteArray greeting = SimFrames::authSession(0, 0x5e55) +
                                SimFrames::nodeInfo(1, 0, QStringLiteral("0071"), SoftwareVersion(2, 16, 4), 24);
    std::atomic<quint32> revision = 0;
    std::atomic<qint64> reports = 0;
    const quint32 address = ipv4("127.0.0.71");
    FloodingPeer peer(
        address,
        [&] {
            QByteArray block;
            for (int i = 0; i < 256; ++i)
                block += SimFrames::nodeStatus(project, ++revision);
            reports += 256;
            return block;
        },
        greeting);

    NodeController controller;
    std::optional<NodeKey> key;
    int changes = 0;
    int clocks = 0;
    QObject::connect(&controller, &NodeController::nodeFound, [&](const NodeKey &k) { key = k; });
    QObject::connect(&controller, &NodeController::nodeConfigChanged, [&](const NodeKey &k) {
        if (key && k == *key)
            ++changes;
    });
    QObject::connect(&controller, &NodeController::nodeClockChanged, [&](const NodeKey &k, const QDateTime &) {
        if (key && k == *key)
            ++clocks;
    });
    controller.setDirectAddresses({QHostAddress(address).toString() + QLatin1Char(':') + QString::number(peer.port())});
    PauseMeter meter;
    ASSERT_TRUE(waitUntil([&] { return peer.done(); }, 60000));
    ASSERT_TRUE(key) << "the flooding controller was never found";
    ASSERT_TRUE(waitUntil([&] { return changes > 0; }, 10000)) << "no status report was announced";
    RecordProperty("longestPauseMs", int(meter.longestCpuMs()));
    RecordProperty("statusReports", int(reports.load()));
    RecordProperty("announcements", changes);
    EXPECT_LE(meter.longestCpuMs(), kMaxPauseMs) << "longest wall-clock pause " << meter.longestWallMs() << " ms";
    // A turn takes up to a slice of frames: far fewer announcements than
    // reports, whatever share of the flood was read.
    EXPECT_LE(qint64(changes) * 4, reports.load());
    EXPECT_LE(qint64(clocks) * 4, reports.load());
}

// Reports that arrive together are handled in one turn and announced once,
// with the state of the last; a report on its own is announced on its own.
TEST(HostileStatus, ReportsOfOneTurnAreAnnouncedOnceWithTheLastState)
{
    installDeviceModelTables();
    namespace SimFrames = OrvelloTest::SimFrames;
    OrvelloTest::SimController sim;
    ASSERT_TRUE(sim.listen(QHostAddress(ipv4("127.0.0.72"))));
    NodeController controller;
    std::optional<NodeKey> key;
    std::vector<quint32> announced;
    std::vector<quint32> clockAnnounced;
    QObject::connect(&controller, &NodeController::nodeFound, [&](const NodeKey &k) { key = k; });
    QObject::connect(&controller, &NodeController::nodeConfigChanged, [&](const NodeKey &k) {
        if (key && k == *key)
            announced.push_back(controller.getNodeInfo(k).status.statusNumber7);
    });
    QObject::connect(&controller, &NodeController::nodeClockChanged, [&](const NodeKey &k, const QDateTime &) {
        if (key && k == *key)
            clockAnnounced.push_back(controller.getNodeInfo(k).status.statusNumber7);
    });
    controller.setDirectAddresses({sim.address().toString() + QLatin1Char(':') + QString::number(sim.port())});
    ASSERT_TRUE(waitUntil([&] { return key && controller.isReady(*key); }, 10000));

    announced.clear();
    clockAnnounced.clear();
    const QUuid project = QUuid::createUuid();
    constexpr quint32 kBurst = 40;
    static_assert(kBurst < quint32(NodeEntry::kMaxFramesPerTurn));
    QByteArray burst;
    for (quint32 revision = 1; revision <= kBurst; ++revision)
        burst += SimFrames::nodeStatus(project, revision);
    // One write, so that the controller reads the burst at once.
    sim.sendRaw(burst);
    ASSERT_TRUE(waitUntil([&] { return !announced.empty() && !clockAnnounced.empty(); }, 10000));
    sim.sendRaw(SimFrames::nodeStatus(project, kBurst + 1));
    ASSERT_TRUE(waitUntil(
        [&] {
            return !announced.empty() && announced.back() == kBurst + 1 && !clockAnnounced.empty() &&
                   clockAnnounced.back() == kBurst + 1;
        },
        10000));
    EXPECT_EQ(announced, (std::vector<quint32>{kBurst, kBurst + 1}));
    EXPECT_EQ(clockAnnounced, (std::vector<quint32>{kBurst, kBurst + 1}));
}

} // namespace
