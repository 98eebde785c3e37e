// Multicast joins and per-interface sends between two network namespaces of
// the test's own; nothing here reaches a real interface.
#include "net/socket.h"

#include "orvello_test/netns.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <optional>

using namespace Net;
using OrvelloTest::NetnsPair;
using OrvelloTest::NetnsScope;

namespace {

// Returns host byte order, which SocketAddress expects; inet_pton itself stores the bytes in
// network order.
uint32_t ipv4(const char *text)
{
    in_addr address{};
    EXPECT_EQ(inet_pton(AF_INET, text, &address), 1) << text;
    return ntohl(address.s_addr);
}

const QHostAddress kGroup(QStringLiteral("239.255.77.8"));

// A socket in namespace A whose multicast leaves through veth-a.
bool openMulticastSender(const NetnsPair &pair, Socket &sender)
{
    // The scope ends with this function, but the socket stays in namespace A, so the tests can
    // send from it while their thread is in B.
    NetnsScope inA(pair.nameA());
    return inA.isEntered() && sender.open(Socket::Datagram) &&
           sender.bind(SocketAddress(ipv4(NetnsPair::kAddressA), 0)) &&
           setMulticastInterface(sender, ipv4(NetnsPair::kAddressA));
}

bool sendToGroup(Socket &sender, uint16_t port, const QByteArray &payload)
{
    // True when the whole payload was accepted, so a failed send (-1) counts as false.
    // toIPv4Address already gives host byte order and needs no conversion.
    return sender.sendTo(payload.constData(), size_t(payload.size()), SocketAddress(kGroup.toIPv4Address(), port)) ==
           payload.size();
}

// The next datagram within the time, read with the index of the interface it
// arrived on.
struct Arrival
{
    QByteArray payload;
    // Stays 0 when the datagram carries no IP_PKTINFO; real interface indexes start at 1.
    int interfaceIndex = 0;
};

// Uses recvmsg because the arrival interface comes as control data beside the payload. The caller
// must have switched on IP_PKTINFO before the datagram arrives, or the index stays 0. A time-out
// and a failed read both give nullopt.
std::optional<Arrival> receiveWithInterface(Socket &socket, int timeoutMs)
{
    if (socket.waitReadable(timeoutMs) != 1)
        return std::nullopt;
    char buffer[1500];
    // CMSG_SPACE counts the header and padding as well as the in_pktinfo; with a buffer of the
    // bare structure size the kernel would have to cut the control data short.
    char control[CMSG_SPACE(sizeof(in_pktinfo))];
    iovec io{buffer, sizeof buffer};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t received = recvmsg(socket.handle(), &message, 0);
    if (received < 0)
        return std::nullopt;
    Arrival arrival{QByteArray(buffer, received), 0};
    for (cmsghdr *header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO)
            arrival.interfaceIndex = reinterpret_cast<const in_pktinfo *>(CMSG_DATA(header))->ipi_ifindex;
    }
    return arrival;
}

} // namespace

TEST(MulticastOnInterface, QtSocketJoinsAndLeavesByTheInterfaceAddress)
{
    QString why;
    const auto pair = NetnsPair::create(&why);
    if (!pair)
        GTEST_SKIP() << why.toStdString();
    Socket sender;
    ASSERT_TRUE(openMulticastSender(*pair, sender));
    const uint16_t port = sender.localAddress().port();

    // Entered before the Qt socket is bound, because the descriptor belongs to the namespace its
    // thread is in when it is created.
    NetnsScope inB(pair->nameB());
    QUdpSocket receiver;
    ASSERT_TRUE(receiver.bind(QHostAddress::AnyIPv4, port, QUdpSocket::ShareAddress));
    const QNetworkInterface interface = QNetworkInterface::interfaceFromName(QStringLiteral("veth-b"));
    ASSERT_TRUE(interface.isValid());

    ASSERT_TRUE(joinMulticastGroupOnInterface(receiver, kGroup, interface));
    // A loaded machine may drop a datagram sent right after the join (the
    // group membership reaches the veth pair a little later): resend until
    // one arrives.
    QNetworkDatagram datagram;
    QDeadlineTimer deadline(30000);
    // Each round sends one more copy and waits up to 200 ms, so several may be on their way before
    // the first is read. Those extras are what the check after the leave has to tell apart by
    // payload.
    while (!datagram.isValid() && !deadline.hasExpired()) {
        ASSERT_TRUE(sendToGroup(sender, port, "joined"));
        if (receiver.waitForReadyRead(200))
            datagram = receiver.receiveDatagram();
    }
    ASSERT_TRUE(datagram.isValid()) << "no datagram arrived within the deadline";
    EXPECT_EQ(datagram.data(), QByteArray("joined"));
    EXPECT_EQ(datagram.senderAddress(), QHostAddress(QString::fromLatin1(NetnsPair::kAddressA)));

    ASSERT_TRUE(leaveMulticastGroupOnInterface(receiver, kGroup, interface));
    ASSERT_TRUE(sendToGroup(sender, port, "left"));
    // Late copies of "joined" may still come in; what was sent after the
    // leave must not.
    while (receiver.waitForReadyRead(300))
        EXPECT_NE(receiver.receiveDatagram().data(), QByteArray("left"));
    sender.close();
}

TEST(MulticastOnInterface, InterfaceWithoutIPv4CannotJoin)
{
    QString why;
    const auto pair = NetnsPair::create(&why);
    if (!pair)
        GTEST_SKIP() << why.toStdString();
    // Neither end gets an IPv4 address, so veth-n is a valid interface to Qt but offers no address
    // to join by.
    ASSERT_TRUE(pair->ipInB({"link", "add", "veth-n", "type", "veth", "peer", "name", "veth-o"}));
    // Brought up so that the missing address, and not a link that is down, is what makes the join
    // fail.
    ASSERT_TRUE(pair->ipInB({"link", "set", "veth-n", "up"}));

    NetnsScope inB(pair->nameB());
    QUdpSocket receiver;
    ASSERT_TRUE(receiver.bind(QHostAddress::AnyIPv4, 0));
    const QNetworkInterface interface = QNetworkInterface::interfaceFromName(QStringLiteral("veth-n"));
    ASSERT_TRUE(interface.isValid());
    EXPECT_FALSE(joinMulticastGroupOnInterface(receiver, kGroup, interface));

    // veth-b does have an IPv4 address, so here the failure comes from the socket and not from the
    // interface.
    QUdpSocket unbound;
    EXPECT_FALSE(joinMulticastGroupOnInterface(unbound, kGroup, QNetworkInterface::interfaceFromName("veth-b")))
        << "an unbound socket has no descriptor";
}

TEST(SendOnInterface, BindToInterfaceChoosesTheOutgoingLink)
{
    QString why;
    const auto pair = NetnsPair::create(&why);
    if (!pair)
        GTEST_SKIP() << why.toStdString();
    // A second link between the namespaces: veth-p (A, 10.216.0.1) to
    // veth-q (B, 10.216.0.2). The route to 10.213.0.2 is over veth-a.
    ASSERT_TRUE(
        pair->ipInA({"link", "add", "veth-p", "type", "veth", "peer", "name", "veth-q", "netns", pair->nameB()}));
    ASSERT_TRUE(pair->ipInA({"addr", "add", "10.216.0.1/24", "dev", "veth-p"}));
    ASSERT_TRUE(pair->ipInB({"addr", "add", "10.216.0.2/24", "dev", "veth-q"}));
    ASSERT_TRUE(pair->ipInA({"link", "set", "veth-p", "up"}));
    ASSERT_TRUE(pair->ipInB({"link", "set", "veth-q", "up"}));

    Socket receiver;
    int indexB = 0;
    int indexQ = 0;
    {
        NetnsScope inB(pair->nameB());
        ASSERT_TRUE(receiver.open(Socket::Datagram));
        // Bound to any address, so that datagrams from either link reach this one socket.
        ASSERT_TRUE(receiver.bind(SocketAddress(0, 0)));
        int on = 1;
        // Set before anything is sent, since the kernel attaches the arrival interface just for
        // sockets that asked for it.
        ASSERT_EQ(setsockopt(receiver.handle(), IPPROTO_IP, IP_PKTINFO, &on, sizeof on), 0);
        // Interface indexes belong to a namespace, so they are looked up while the thread is in B.
        indexB = int(if_nametoindex("veth-b"));
        indexQ = int(if_nametoindex("veth-q"));
    }
    const SocketAddress target(ipv4(NetnsPair::kAddressB), receiver.localAddress().port());

    NetnsScope inA(pair->nameA());
    struct Case
    {
        const char *interface; // empty: not bound
        int expectedArrival;
    };
    // The target is veth-b's address in each case. Unbound, the route takes the datagram over
    // veth-a to veth-b. Bound to veth-p, it leaves by the second link and arrives on veth-q,
    // because Linux by default accepts a datagram for any of its own addresses on whichever
    // interface it comes in.
    const Case cases[] = {{"", indexB}, {"veth-p", indexQ}, {"veth-a", indexB}};
    for (const Case &c : cases) {
        Socket sender;
        ASSERT_TRUE(sender.open(Socket::Datagram));
        // Tests the first character, so the empty name skips the binding.
        if (*c.interface) {
            ASSERT_TRUE(bindToInterface(sender.handle(), if_nametoindex(c.interface))) << c.interface;
        }
        ASSERT_EQ(sender.sendTo("x", 1, target), 1) << c.interface;
        const std::optional<Arrival> arrival = receiveWithInterface(receiver, 5000);
        ASSERT_TRUE(arrival) << c.interface;
        EXPECT_EQ(arrival->interfaceIndex, c.expectedArrival) << c.interface;
        // The loop makes a new Socket each round, and its destructor would leave the descriptor
        // open.
        sender.close();
    }
    receiver.close();
}
