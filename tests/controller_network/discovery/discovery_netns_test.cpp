// Discovery between two network namespaces of the test's own: the requester
// in A on veth-a, the responders in B on veth-b.
#include "controller_network/discovery/discovery_controller.h"
#include "controller_network/discovery/network_interface_monitor.h"
#include "net/network_interfaces.h"

#include "orvello_test/netns.h"
#include "orvello_test/serving_responder.h"
#include "orvello_test/wait_until.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <vector>

using OrvelloTest::NetnsPair;
using OrvelloTest::NetnsScope;
using OrvelloTest::waitUntil;

namespace {

quint32 ipv4(const char *text)
{
    return QHostAddress(QString::fromLatin1(text)).toIPv4Address();
}

// A responder serving on its own thread in namespace B until destroyed.
struct ServingResponder : OrvelloTest::ServingResponder
{
    ServingResponder(const NetnsPair &pair, const QByteArray &text, quint32 subnet, quint32 mask)
        : OrvelloTest::ServingResponder(pair.nameB(), ipv4(NetnsPair::kAddressB), text, subnet, mask)
    {
        // A constructor cannot use gtest's fatal assertions, so a failed start is recorded and the
        // test runs on.
        EXPECT_TRUE(isServing());
    }
};

// What one call of the discovery handler delivered, less the sender's port.
struct Reply
{
    Discovery::Pairs pairs;
    QHostAddress sender;
    int interfaceIndex = 0;
};

// Keeps the test's thread in namespace A, since a socket belongs to the namespace its creating
// thread is in. Destruction runs in reverse order of declaration: replies goes before discovery,
// and inA before pair.
class DiscoveryNetns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        pair = NetnsPair::create(&why);
        // Where the namespaces cannot be created the test is skipped, not failed. gtest still
        // calls TearDown after that, with inA empty.
        if (!pair)
            GTEST_SKIP() << why.toStdString();
        inA = std::make_unique<NetnsScope>(pair->nameA());
        ASSERT_TRUE(inA->isEntered());
        // Looked up after entering A, because interface indexes belong to a namespace. 0 means
        // that there is no such interface.
        indexA = int(if_nametoindex(NetnsPair::kInterfaceA));
        ASSERT_GT(indexA, 0);
    }
    void TearDown() override
    {
        // Discovery stops while the thread is still in A and replies, which the handler writes to,
        // still exists.
        discovery.stop();
        inA.reset();
    }

    void startCollecting()
    {
        // Replies are appended as they arrive, so replies.back() is the latest one.
        discovery.start([this](const Discovery::Pairs &pairs, const QHostAddress &sender, quint16, int index) {
            replies.push_back({pairs, sender, index});
        });
    }

    QString groupsOnVethA() const
    {
        QProcess ip;
        // The -n option names the namespace, so the answer does not depend on where the calling
        // thread is. If ip cannot run, the text is empty and the search for a group in it fails.
        ip.start(QStringLiteral("ip"),
                 {QStringLiteral("-n"), pair->nameA(), QStringLiteral("maddr"), QStringLiteral("show"),
                  QStringLiteral("dev"), QString::fromLatin1(NetnsPair::kInterfaceA)});
        ip.waitForFinished();
        return QString::fromUtf8(ip.readAllStandardOutput());
    }

    std::unique_ptr<NetnsPair> pair;
    std::unique_ptr<NetnsScope> inA;
    int indexA = 0;
    DiscoveryController discovery;
    std::vector<Reply> replies;
};

} // namespace

TEST_F(DiscoveryNetns, RepliesByUnicastOnTheSubnetAndByGroupOffIt)
{
    ASSERT_TRUE(discovery.addInterface(indexA, QHostAddress(QString::fromLatin1(NetnsPair::kAddressA))));
    // The group has to be joined by addInterface alone; start has not been called yet.
    EXPECT_TRUE(groupsOnVethA().contains(QStringLiteral("239.192.38.7")));

    {
        // The block ends this responder before the one on the other subnet starts.
        ServingResponder onSubnet(*pair, "(type=Nodo),(serial=0042)", ipv4("10.213.0.0"), 0xFFFFFF00u);
        startCollecting();
        ASSERT_TRUE(waitUntil(
            [&] {
                // Asks again on each try, since a single datagram can get lost. More than one
                // reply may come in, so the checks look at the first.
                discovery.sendRequest();
                return !replies.empty();
            },
            5000));
        EXPECT_EQ(replies[0].pairs, (Discovery::Pairs{{"serial", "0042"}, {"type", "Nodo"}}));
        EXPECT_EQ(replies[0].sender, QHostAddress(QString::fromLatin1(NetnsPair::kAddressB)));
        EXPECT_EQ(replies[0].interfaceIndex, indexA);
    }

    // A responder that thinks it sits on another subnet answers to the group
    // at the requester's port: the multicast socket must hear it.
    ServingResponder offSubnet(*pair, "(serial=0099)", ipv4("10.99.0.0"), 0xFFFF0000u);
    EXPECT_TRUE(waitUntil(
        [&] {
            discovery.sendRequest();
            // The list is not empty after the ASSERT above, and its older entries carry 0042, so
            // only the latest counts. count guards at against a reply without a serial.
            return replies.back().pairs.count("serial") && replies.back().pairs.at("serial") == "0099";
        },
        5000));
}

TEST_F(DiscoveryNetns, ForgedRepliesAreIgnoredAndAReAddedInterfaceWorks)
{
    ASSERT_TRUE(discovery.addInterface(indexA, QHostAddress(QString::fromLatin1(NetnsPair::kAddressA))));
    discovery.removeInterface(indexA);
    EXPECT_FALSE(discovery.hasInterface(indexA));
    // The new sockets may reuse the old descriptors.
    ASSERT_TRUE(discovery.addInterface(indexA, QHostAddress(QString::fromLatin1(NetnsPair::kAddressA))));
    startCollecting();
    // Read after the second addInterface, so that it is the port of the sockets now in use.
    const quint16 port = discovery.requestPort(indexA);
    ASSERT_NE(port, 0);

    Net::Socket forger;
    {
        // The socket is opened in B and stays there when the scope ends, so the later sends leave
        // from B although the thread is back in A.
        NetnsScope inB(pair->nameB());
        ASSERT_TRUE(forger.open(Net::Socket::Datagram));
    }
    const Net::SocketAddress target(ipv4(NetnsPair::kAddressA), port);
    QByteArray badChecksum = Discovery::buildReply("(serial=bad)");
    // Only the last byte differs from a valid reply.
    badChecksum[badChecksum.size() - 1] = char(badChecksum.back() + 1);
    QByteArray request = Discovery::buildRequest();
    const QByteArray good = Discovery::buildReply("(serial=good)");
    // The valid reply goes last and to the same port, so its arrival shows that the four before it
    // have had their turn.
    for (const QByteArray &packet : {badChecksum, request, QByteArray(2000, '\x01'), QByteArray(), good})
        forger.sendTo(packet.constData(), size_t(packet.size()), target);

    ASSERT_TRUE(waitUntil([&] { return !replies.empty(); }, 5000));
    // The condition is never true, so this waits out its full time and gives a late extra reply
    // the chance to show up.
    waitUntil([] { return false; }, 200);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].pairs.at("serial"), "good");
    forger.close();
}

TEST_F(DiscoveryNetns, MonitorOffersOneAddressPerInterfaceAndFollowsChanges)
{
    struct Call
    {
        NetworkInterfaceMonitor::InterfaceState state;
        int index;
        QString address;
        int prefix;
        // Lets a whole sequence of calls be compared at once, order included.
        bool operator==(const Call &) const = default;
    };
    std::vector<Call> calls;
    NetworkInterfaceMonitor monitor;
    const auto callback = [&](NetworkInterfaceMonitor::InterfaceState state, int index, const QHostAddress &address,
                              int prefix) {
        calls.push_back({state, index, address.toString(), prefix});
        return true;
    };

    // A second address on another subnet is not offered: one per interface.
    ASSERT_TRUE(pair->ipInA({"addr", "add", "10.77.0.1/16", "dev", NetnsPair::kInterfaceA}));
    // Both addresses are on veth-a by now, so the first pass already has to choose between them.
    monitor.start(callback);
    const std::vector<Call> first{{NetworkInterfaceMonitor::Added, indexA, "10.213.0.1", 24}};
    EXPECT_EQ(calls, first);
    // Nothing has changed, so this pass must not add a call.
    monitor.refresh();
    EXPECT_EQ(calls, first);

    // The address changes: removed on the next refresh, offered again on the
    // one after.
    ASSERT_TRUE(pair->ipInA({"addr", "del", "10.213.0.1/24", "dev", NetnsPair::kInterfaceA}));
    calls.clear();
    monitor.refresh();
    EXPECT_EQ(calls, (std::vector<Call>{{NetworkInterfaceMonitor::Removed, indexA, "10.213.0.1", 24}}));
    calls.clear();
    monitor.refresh();
    EXPECT_EQ(calls, (std::vector<Call>{{NetworkInterfaceMonitor::Added, indexA, "10.77.0.1", 16}}));

    calls.clear();
    // Neither stop itself, by way of a removal, nor a refresh after it may call back.
    monitor.stop();
    monitor.refresh();
    EXPECT_TRUE(calls.empty());
}

TEST_F(DiscoveryNetns, MonitorSkipsASecondInterfaceOnAMonitoredSubnet)
{
    // A second link in A with an address on veth-a's subnet.
    ASSERT_TRUE(pair->ipInA({"link", "add", "vx0", "type", "veth", "peer", "name", "vx1"}));
    // A veth end has a carrier only while its peer is up, so both ends are raised.
    ASSERT_TRUE(pair->ipInA({"link", "set", "vx1", "up"}));
    ASSERT_TRUE(pair->ipInA({"link", "set", "vx0", "up"}));
    ASSERT_TRUE(pair->ipInA({"addr", "add", "10.213.0.50/24", "dev", "vx0"}));
    std::vector<int> offered;
    NetworkInterfaceMonitor monitor;
    monitor.start([&](NetworkInterfaceMonitor::InterfaceState state, int index, const QHostAddress &, int) {
        if (state == NetworkInterfaceMonitor::Added)
            offered.push_back(index);
        return true;
    });
    EXPECT_EQ(offered.size(), 1u);
}

// A source the handler has no use for is dropped before its replies are
// parsed, until the refusals are cleared; other sources are not touched.
TEST_F(DiscoveryNetns, RefusedSourcesAreDroppedUntilCleared)
{
    // A second address on veth-b lets two sockets on the same link differ in their source. It has
    // to exist before marker can bind to it.
    const quint32 other = ipv4("10.213.0.77");
    ASSERT_TRUE(pair->ipInB({QStringLiteral("addr"), QStringLiteral("add"), QStringLiteral("10.213.0.77/24"),
                             QStringLiteral("dev"), QString::fromLatin1(NetnsPair::kInterfaceB)}));
    ASSERT_TRUE(discovery.addInterface(indexA, QHostAddress(QString::fromLatin1(NetnsPair::kAddressA))));
    startCollecting();
    const Net::SocketAddress target(ipv4(NetnsPair::kAddressA), discovery.requestPort(indexA));
    Net::Socket refused;
    Net::Socket marker;
    {
        NetnsScope inB(pair->nameB());
        ASSERT_TRUE(refused.open(Net::Socket::Datagram));
        // The address fixes the source that the requester sees; port 0 leaves the port to the
        // system.
        ASSERT_TRUE(refused.bind(Net::SocketAddress(ipv4(NetnsPair::kAddressB), 0)));
        ASSERT_TRUE(marker.open(Net::Socket::Datagram));
        ASSERT_TRUE(marker.bind(Net::SocketAddress(other, 0)));
    }
    const auto send = [&](Net::Socket &from, const char *text) {
        const QByteArray packet = Discovery::buildReply(text);
        from.sendTo(packet.constData(), size_t(packet.size()), target);
    };
    const auto serials = [&] {
        QStringList all;
        // A reply without a serial becomes an empty string, so it still shows up in the
        // comparisons.
        for (const Reply &reply : replies)
            all.append(reply.pairs.count("serial") ? reply.pairs.at("serial") : QString());
        return all;
    };

    discovery.refuseSource(ipv4(NetnsPair::kAddressB));
    send(refused, "(serial=refused)");
    // Sent after the refused one to the same socket, so read after it.
    send(marker, "(serial=marker)");
    ASSERT_TRUE(waitUntil([&] { return serials().contains("marker"); }, 5000));
    EXPECT_EQ(serials(), QStringList{"marker"});

    discovery.clearRefusedSources();
    // A new text tells this reply from the dropped one, which must not turn up late once the
    // refusal is lifted.
    send(refused, "(serial=heard)");
    ASSERT_TRUE(waitUntil([&] { return serials().contains("heard"); }, 5000));
    EXPECT_EQ(serials(), (QStringList{"marker", "heard"}));
    EXPECT_EQ(replies.back().sender, QHostAddress(QString::fromLatin1(NetnsPair::kAddressB)));
    refused.close();
    marker.close();
}
