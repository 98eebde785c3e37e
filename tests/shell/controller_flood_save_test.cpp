// Forged discovery replies, each naming a new controller, while the location
// is saved, with the open-files limit lowered to the ordinary 1,024 or below:
// the controllers that the table takes in hold no descriptor once their
// session attempt is refused, the sessions stay within their bound, and
// every save succeeds.
#include "shell_application.h"

#include "controller_network/devices/device_model_tables.h"
#include "controller_network/node_controller.h"
#include "media_sync/sync/sync_server.h"

#include "orvello_test/netns.h"
#include "orvello_test/wait_until.h"
#include "orvello_test/forged_discovery.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace ShellTest;
using OrvelloTest::NetnsPair;
using OrvelloTest::NetnsScope;
using OrvelloTest::waitUntil;
using OrvelloTest::awaitDiscoveryRequest;
using OrvelloTest::discoveryReply;
using OrvelloTest::openDescriptors;
using OrvelloTest::udpSocketBoundTo;

namespace {

// The soft limit of open files for the scope, given back at its end.
class OpenFilesLimit
{
public:
    explicit OpenFilesLimit(rlim_t soft)
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = std::min(soft, m_saved.rlim_max);
        m_set = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~OpenFilesLimit() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    bool isSet() const { return m_set; }

private:
    rlimit m_saved{};
    bool m_set = false;
};

// A child process that keeps `count` connections to the address open,
// sending nothing and reading nothing, opening another whenever one is
// closed: web clients on the show network. Only system calls run in it.
pid_t holdConnections(const sockaddr_in &target, int count)
{
    std::vector<int> held(std::size_t(count), -1);
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    // None of this process's sockets stay open in the child.
    for (int handle = 3; handle < 4096; ++handle)
        ::close(handle);
    for (;;) {
        for (int &handle : held) {
            if (handle >= 0) {
                pollfd wait{handle, POLLRDHUP, 0};
                if (::poll(&wait, 1, 0) == 0)
                    continue;
                ::close(handle);
            }
            handle = ::socket(AF_INET, SOCK_STREAM, 0);
            if (handle >= 0 && ::connect(handle, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
                ::close(handle);
                handle = -1;
            }
        }
        ::usleep(50000);
    }
}

// Forged discovery replies at 1,000 a second while the location is saved
// again and again. With `crowded`, 250 typed addresses that never answer
// and 300 web clients without a session that send nothing join them.
void floodWhileSaving(bool crowded)
{
    ensureLaunched();
    installDeviceModelTables();
    QString why;
    auto pair = NetnsPair::create(&why);
    if (!pair)
        GTEST_SKIP() << why.toStdString();
    constexpr int kSources = 64;
    constexpr int kRepliesPerSecond = 1000;
    const quint32 firstSource = QHostAddress(QStringLiteral("10.213.0.100")).toIPv4Address();
    for (int i = 0; i < kSources; ++i)
        ASSERT_TRUE(pair->ipInB({QStringLiteral("addr"), QStringLiteral("add"),
                                 QHostAddress(firstSource + quint32(i)).toString() + QStringLiteral("/24"),
                                 QStringLiteral("dev"), QString::fromLatin1(NetnsPair::kInterfaceB)}));

    OrvelloTest::TempDir temp;
    OrvelloTest::ScriptedPrompter prompter;
    const QString path = temp.filePath(QStringLiteral("flooded.ovl"));
    ASSERT_TRUE(saveNewLocation(prompter, path));

    // Lowered: what the program holds now and the ordinary limit's worth of
    // room, never above 1,024. Before the node controller starts, which
    // bounds its sessions by the limit in force then.
    constexpr rlim_t kLimit = 1024;
    const OpenFilesLimit limit(kLimit);
    ASSERT_TRUE(limit.isSet());

    // The web server takes its bound from the limit in force when it starts.
    SyncServer &server = SyncServer::instance();
    pid_t webClients = -1;
    const auto endWebClients = qScopeGuard([&] {
        if (webClients > 0) {
            ::kill(webClients, SIGKILL);
            ::waitpid(webClients, nullptr, 0);
        }
    });
    if (crowded) {
        server.stop();
        ASSERT_TRUE(server.start());
        ASSERT_FALSE(server.boundAddresses().isEmpty());
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(server.port());
        target.sin_addr.s_addr = htonl(server.boundAddresses().front().toIPv4Address());
        webClients = holdConnections(target, 300);
        ASSERT_GT(webClients, 0);
        // None of them holds a controller's session: each is closed as it
        // connects and keeps no descriptor.
        ASSERT_TRUE(waitUntil([&] { return server.refusedConnections() >= 300; }, 30000))
            << server.refusedConnections();
        EXPECT_EQ(server.heldConnections(), 0);
    }

    NetnsScope inA(pair->nameA());
    ASSERT_TRUE(inA.isEntered());
    NodeController controller;
    if (crowded) {
        // An address on the link that nobody answers: each attempt holds
        // its socket until it times out.
        QSet<QString> typed;
        for (int port = 20000; port < 20250; ++port)
            typed.insert(QStringLiteral("10.213.0.250:%1").arg(port));
        controller.setDirectAddresses(typed);
    }
    int found = 0;
    QObject::connect(&controller, &NodeController::nodeFound, [&] { ++found; });
    int mostDescriptors = 0;
    int mostSessionSockets = 0;
    int mostTypedSockets = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        mostDescriptors = std::max(mostDescriptors, openDescriptors());
        mostSessionSockets = std::max(mostSessionSockets, controller.sessionSocketsInUse());
        mostTypedSockets = std::max(mostTypedSockets, controller.typedAddressSocketsInUse());
    });
    sampler.start(20);

    std::atomic<bool> stop = false;
    std::atomic<bool> heard = false;
    std::atomic<int> sent = 0;
    std::thread attacker([&] {
        NetnsScope inB(pair->nameB());
        const int listener = udpSocketBoundTo(INADDR_ANY, 38007);
        ip_mreq membership{};
        membership.imr_multiaddr.s_addr = htonl(0xEFC02607u);
        membership.imr_interface.s_addr =
            htonl(QHostAddress(QString::fromLatin1(NetnsPair::kAddressB)).toIPv4Address());
        setsockopt(listener, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership);
        sockaddr_in requester{};
        heard = awaitDiscoveryRequest(listener, requester, 300, &stop);
        close(listener);
        if (!heard)
            return;
        std::vector<int> sources;
        for (int i = 0; i < kSources; ++i)
            sources.push_back(udpSocketBoundTo(firstSource + quint32(i), 0));
        const auto step = std::chrono::nanoseconds(1000000000 / kRepliesPerSecond);
        auto next = std::chrono::steady_clock::now();
        const auto end = next + std::chrono::seconds(6);
        for (int n = 0; !stop && next < end; ++n, next += step) {
            std::this_thread::sleep_until(next);
            const QByteArray reply =
                discoveryReply(QStringLiteral("(type=KMQ),(serial=F%1),(version=2.16.4),(subnet=24),(port=9)")
                                   .arg(n, 6, 10, QLatin1Char('0'))
                                   .toLatin1());
            sendto(sources[size_t(n % kSources)], reply.constData(), size_t(reply.size()), 0,
                   reinterpret_cast<const sockaddr *>(&requester), sizeof requester);
            ++sent;
        }
        for (int handle : sources)
            close(handle);
    });
    struct Joiner
    {
        std::atomic<bool> &stop;
        std::thread &thread;
        ~Joiner()
        {
            stop = true;
            thread.join();
        }
    } joiner{stop, attacker};

    controller.start();
    ASSERT_TRUE(waitUntil([&] { return heard.load(); }, 30000)) << "no discovery request reached the attacker";
    // A save, each with an edit, whenever another 250 forged replies were
    // sent, until the flood ends.
    const auto flooding = [&] { return sent < 6 * kRepliesPerSecond - 100; };
    int saves = 0;
    while (flooding() && saves < 40) {
        app().setProjectModified(true);
        EXPECT_TRUE(app().saveProject()) << "save " << saves << " failed with " << openDescriptors()
                                         << " descriptors open and " << found << " controllers found";
        ++saves;
        const int before = sent;
        waitUntil([&] { return sent >= before + 250 || !flooding(); }, 10000);
    }
    ::testing::Test::RecordProperty("saves", saves);
    ::testing::Test::RecordProperty("mostDescriptors", mostDescriptors);
    ::testing::Test::RecordProperty("mostSessionSockets", mostSessionSockets);
    ::testing::Test::RecordProperty("mostTypedSockets", mostTypedSockets);
    EXPECT_GE(saves, 4);
    EXPECT_GT(found, 500) << "the flood did not fill the table";
    EXPECT_LE(mostSessionSockets, controller.sessionSocketLimit());
    EXPECT_LE(controller.sessionSocketLimit(), int(kLimit / 4));
    EXPECT_LE(mostTypedSockets, controller.typedAddressSocketLimit());
    if (crowded) {
        EXPECT_GT(mostTypedSockets, 0) << "no typed address was tried";
    }
    // The program's own descriptors, the sessions' bound and the saves' files
    // stay well under the limit.
    EXPECT_LT(mostDescriptors, int(kLimit) - 256) << "at most " << mostSessionSockets << " session sockets";
    EXPECT_TRUE(QFileInfo::exists(path));
    controller.stop();
    closeLocation();
}

} // namespace

TEST(ControllerFlood, ForgedControllersTakeNoDescriptorsTheSavesNeed)
{
    floodWhileSaving(false);
}

TEST(ControllerFlood, TypedAddressesForgedRepliesAndWebClientsTogetherLeaveTheSavesTheirFiles)
{
    floodWhileSaving(true);
}
