/*
 * Exercises the socket layer against the running kernel over loopback: address values, stream and
 * datagram traffic, options, and waiting on descriptors. Small helper types set up a listener, a
 * connected pair or a datagram pair on ports the system chooses, so no fixed port has to be free.
 * Socket copies share one descriptor and destroying them does not close it, which is why the
 * helpers close theirs in destructors and the tests call close themselves. Option tests read
 * values back with getsockopt and fcntl instead of asking Socket, so they show what reached the
 * system.
 */
#include "net/socket.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

using namespace Net;

namespace {

constexpr uint32_t kLoopback = 0x7F000001;

// A listening stream socket on 127.0.0.1 with a system-chosen port.
struct Listener
{
    Socket socket;
    SocketAddress address;

    explicit Listener(int backlog = -1)
    {
        EXPECT_TRUE(socket.open(Socket::Stream, Socket::ReuseAddress));
        EXPECT_TRUE(socket.bind(SocketAddress(kLoopback, 0)));
        EXPECT_TRUE(socket.listen(backlog));
        // Read back after binding to port 0, since that is when the real port is known.
        address = socket.localAddress();
    }
    ~Listener() { socket.close(); }
};

// A connected pair of stream sockets over loopback.
struct Connection
{
    Listener listener;
    Socket client;
    Socket server;

    Connection()
    {
        EXPECT_TRUE(client.open(Socket::Stream));
        // A connect result of 1 means connected, 0 in progress and -1 failed. The kernel completes
        // the connection from the listen queue, so this blocking connect returns before accept is
        // called and one thread is enough.
        EXPECT_EQ(client.connect(listener.address), 1);
        SocketAddress peer;
        server = listener.socket.accept(peer);
        EXPECT_TRUE(server.isOpen());
        EXPECT_EQ(peer, client.localAddress());
    }
    ~Connection()
    {
        client.close();
        server.close();
    }
};

// A datagram receiver bound to loopback on a system-chosen port and an
// unbound sender, both closed with the pair.
struct DatagramPair
{
    Socket receiver;
    Socket sender;

    // A failed ASSERT leaves just this function, not the test, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop before using a closed socket.
    void open(uint32_t receiverOptions = 0)
    {
        ASSERT_TRUE(receiver.open(Socket::Datagram, receiverOptions));
        ASSERT_TRUE(sender.open(Socket::Datagram));
        ASSERT_TRUE(receiver.bind(SocketAddress(kLoopback, 0)));
    }
    ~DatagramPair()
    {
        receiver.close();
        sender.close();
    }
};

int intOption(int descriptor, int level, int name)
{
    // Starts at -1 so that a failed query isn't mistaken for an option that is off.
    int value = -1;
    socklen_t length = sizeof value;
    EXPECT_EQ(getsockopt(descriptor, level, name, &value, &length), 0);
    return value;
}

timeval timeoutOption(int descriptor, int name)
{
    timeval value{};
    socklen_t length = sizeof value;
    EXPECT_EQ(getsockopt(descriptor, SOL_SOCKET, name, &value, &length), 0);
    return value;
}

// F_GETFD changes nothing and fails for a number that isn't open. The kernel reuses numbers, so
// the answer holds just as long as nothing else has been opened since.
bool descriptorIsOpen(int descriptor)
{
    return fcntl(descriptor, F_GETFD) != -1;
}

} // namespace

TEST(SocketAddress, ConstructorsAndSettersTreatPort0xFFFFAsNoPort)
{
    const SocketAddress none;
    EXPECT_EQ(none.address(), 0u);
    EXPECT_EQ(none.port(), 0);

    // A new address has no earlier port to keep, so "no port" becomes 0 here, while set below
    // keeps the old one.
    const SocketAddress noPort(0xC0A80114, SocketAddress::kNoPort);
    EXPECT_EQ(noPort.address(), 0xC0A80114u);
    EXPECT_EQ(noPort.port(), 0);

    SocketAddress address(0x0A000001, 80);
    address.set(0x0A000002, SocketAddress::kNoPort);
    EXPECT_EQ(address.address(), 0x0A000002u);
    EXPECT_EQ(address.port(), 80) << "set with no port keeps the old port";
    address.set(0x0A000003, 81);
    EXPECT_EQ(address.port(), 81);

    const SocketAddress broadcast(uint16_t(0xFFFF));
    EXPECT_EQ(broadcast.address(), 0xFFFFFFFFu);
    EXPECT_EQ(broadcast.port(), 0xFFFF) << "the port-only form keeps even 0xFFFF";

    address.clearPort();
    EXPECT_EQ(address.port(), 0);
    address.setPort(9);
    // Changes the address alone; the port 9 set just before must remain.
    address.setAnyAddress();
    EXPECT_EQ(address, SocketAddress(0, 9));
    address.clear();
    EXPECT_EQ(address, SocketAddress());
}

TEST(SocketAddress, QueriesAndTexts)
{
    struct Case
    {
        uint32_t address;
        bool multicast, broadcast, loopback;
        const char *text;
    };
    const Case cases[] = {
        {0xEFC02607, true, false, false, "239.192.38.7"},     {0xE0000000, true, false, false, "224.0.0.0"},
        {0xDFFFFFFE, false, false, false, "223.255.255.254"}, {0xC0A801FF, false, true, false, "192.168.1.255"},
        {0x7F000001, false, false, true, "127.0.0.1"},        {0x00000000, false, false, false, "0.0.0.0"},
    };
    for (const Case &c : cases) {
        const SocketAddress address(c.address, 38008);
        EXPECT_EQ(address.isMulticast(), c.multicast) << c.text;
        EXPECT_EQ(address.isBroadcast(), c.broadcast) << c.text;
        EXPECT_EQ(address.isLoopback(), c.loopback) << c.text;
        EXPECT_EQ(address.toString(false), c.text);
        EXPECT_EQ(address.toString(true), std::string(c.text) + ":38008");
        EXPECT_EQ(addressToString(c.address), c.text);
    }
    const SocketAddress address(0xC0A80114, 0x1234);
    const uint32_t networkAddress = address.addressNetworkOrder();
    // Looking at the bytes in memory works on any machine: in network order 0xC0A80114 starts with
    // 0xC0 (192) and ends with 0x14 (20).
    const auto *addressBytes = reinterpret_cast<const uint8_t *>(&networkAddress);
    EXPECT_EQ(addressBytes[0], 192);
    EXPECT_EQ(addressBytes[3], 20);
    const uint16_t networkPort = address.portNetworkOrder();
    EXPECT_EQ(reinterpret_cast<const uint8_t *>(&networkPort)[0], 0x12);
}

TEST(Socket, BindWithoutPortTakesAnEphemeralPort)
{
    Socket socket;
    ASSERT_TRUE(socket.open(Socket::Datagram));
    // "No port" must reach the system as 0, a request for any free port, and not as port 65535.
    ASSERT_TRUE(socket.bind(SocketAddress(kLoopback, SocketAddress::kNoPort)));
    const SocketAddress local = socket.localAddress();
    EXPECT_EQ(local.address(), kLoopback);
    EXPECT_NE(local.port(), 0);
    EXPECT_TRUE(socket.close());
}

TEST(Socket, ListenWithoutBacklogUses128)
{
    Listener listener(-1);
    // ss reports a listening socket's backlog as its send queue.
    QProcess ss;
    ss.start(QStringLiteral("ss"),
             {QStringLiteral("-Hltn"), QStringLiteral("sport = :%1").arg(listener.address.port())});
    if (!ss.waitForFinished(10000) || ss.exitCode() != 0)
        GTEST_SKIP() << "ss is not available to read the backlog";
    // Without the header line the columns are state, receive queue and send queue, so the backlog
    // is field 2. simplified() folds the column padding into single spaces, which keeps split from
    // returning empty fields.
    const QStringList fields = QString::fromLocal8Bit(ss.readAll()).simplified().split(QLatin1Char(' '));
    ASSERT_GE(fields.size(), 3);
    EXPECT_EQ(fields[2], QStringLiteral("128"));
}

TEST(Socket, StreamRoundTripAndPeerClose)
{
    Connection connection;
    EXPECT_EQ(connection.client.peerAddress(), connection.listener.address);

    const char message[] = "hello";
    EXPECT_EQ(connection.client.send(message, 5), 5);
    ASSERT_EQ(connection.server.waitReadable(5000), 1);
    char buffer[16] = {};
    bool wouldBlock = true;
    EXPECT_EQ(connection.server.receive(buffer, sizeof buffer, &wouldBlock), 5);
    EXPECT_STREQ(buffer, "hello");

    // With a blocking socket the next receive would hang, since the five bytes have been read.
    ASSERT_TRUE(connection.server.setOptions(Socket::NonBlocking, 1));
    wouldBlock = false;
    // Both "nothing waiting" and "peer closed" return 0; wouldBlock is what tells them apart. It
    // is preset to the opposite value before each call, so the call has to write it.
    EXPECT_EQ(connection.server.receive(buffer, sizeof buffer, &wouldBlock), 0);
    EXPECT_TRUE(wouldBlock) << "nothing waiting";

    // Ends the client's sending direction alone. The server sees that as end of stream, which also
    // makes its socket readable.
    EXPECT_TRUE(connection.client.shutdown(1));
    ASSERT_EQ(connection.server.waitReadable(5000), 1);
    wouldBlock = true;
    EXPECT_EQ(connection.server.receive(buffer, sizeof buffer, &wouldBlock), 0);
    EXPECT_FALSE(wouldBlock) << "the peer closed";
}

TEST(Socket, SendToAClosedPeerFailsWithoutSignal)
{
    Connection connection;
    connection.server.close();
    // A send on a reset connection raises SIGPIPE unless suppressed; the test
    // process would die here.
    const std::string chunk(65536, 'x');
    // The first send may still succeed, because the kernel accepts the data before the peer
    // answers with a reset. The loop goes on until a send fails, and the limit of 50 keeps it from
    // running forever.
    ssize_t result = 0;
    for (int i = 0; i < 50 && result >= 0; ++i)
        result = connection.client.send(chunk.data(), chunk.size());
    EXPECT_EQ(result, -1);
    EXPECT_EQ(lastSocketError(), EPIPE);
}

TEST(Socket, NonBlockingConnectIsInProgressWhileTheListenerIsFull)
{
    // With a backlog of 0 the listener takes one connection; the next SYN is
    // dropped, so a non-blocking connect stays in progress.
    Listener listener(0);
    Socket first;
    ASSERT_TRUE(first.open(Socket::Stream));
    ASSERT_EQ(first.connect(listener.address), 1);

    Socket second;
    ASSERT_TRUE(second.open(Socket::Stream, Socket::NonBlocking));
    // 0 stands for a connect still under way, with EINPROGRESS left as the error.
    EXPECT_EQ(second.connect(listener.address), 0);
    EXPECT_EQ(lastSocketError(), EINPROGRESS);

    SocketAddress peer;
    Socket accepted = listener.socket.accept(peer);
    EXPECT_TRUE(accepted.isOpen());
    accepted.close();
    first.close();
    second.close();
}

TEST(Socket, ConnectToAClosedPortFails)
{
    SocketAddress address;
    {
        // The listener lives just long enough to learn a port that was free; once it is closed,
        // nothing listens there and the connect is refused.
        Listener listener;
        address = listener.address;
    }
    Socket socket;
    ASSERT_TRUE(socket.open(Socket::Stream));
    EXPECT_EQ(socket.connect(address), -1);
    EXPECT_EQ(lastSocketError(), ECONNREFUSED);
    socket.close();
}

TEST(Socket, AcceptFailureLeavesThePeerAlone)
{
    Socket socket;
    // Non-blocking, so that accept returns at once when nobody is connecting.
    ASSERT_TRUE(socket.open(Socket::Stream, Socket::NonBlocking));
    ASSERT_TRUE(socket.bind(SocketAddress(kLoopback, 0)));
    ASSERT_TRUE(socket.listen());
    SocketAddress peer(0x01020304, 5);
    const Socket accepted = socket.accept(peer);
    EXPECT_FALSE(accepted.isOpen());
    EXPECT_EQ(peer, SocketAddress(0x01020304, 5));
    socket.close();
}

TEST(Socket, DatagramsOverLoopback)
{
    DatagramPair pair;
    ASSERT_NO_FATAL_FAILURE(pair.open(Socket::NonBlocking));
    Socket &receiver = pair.receiver, &sender = pair.sender;
    ASSERT_TRUE(sender.bind(SocketAddress(kLoopback, 0)));

    char buffer[1021];
    SocketAddress from(0x01020304, 5);
    // An empty non-blocking socket gives 0 here, not -1.
    EXPECT_EQ(receiver.receiveFrom(buffer, sizeof buffer, from), 0) << "nothing pending";
    EXPECT_EQ(from, SocketAddress(0x01020304, 5)) << "the sender is written only with data";

    EXPECT_EQ(sender.sendTo("ping", 4, receiver.localAddress()), 4);
    ASSERT_EQ(receiver.waitReadable(5000), 1);
    EXPECT_EQ(receiver.receiveFrom(buffer, sizeof buffer, from), 4);
    EXPECT_EQ(std::string(buffer, 4), "ping");
    EXPECT_EQ(from, sender.localAddress());
    EXPECT_EQ(receiver.waitReadable(0), 0);
}

TEST(Socket, CopiesShareTheDescriptor)
{
    Socket original;
    ASSERT_TRUE(original.open(Socket::Datagram));
    // Kept aside because handle() returns -1 once the socket is closed, and the last check needs
    // the real number.
    const int descriptor = original.handle();
    {
        Socket copy = original;
        EXPECT_EQ(copy.handle(), descriptor);
        // Closing through one copy closes it for all, so original must notice although it was
        // never closed itself.
        EXPECT_TRUE(copy.close());
    }
    EXPECT_FALSE(original.isOpen());
    EXPECT_EQ(original.handle(), -1);
    EXPECT_TRUE(original.close()) << "closing again succeeds";
    EXPECT_FALSE(descriptorIsOpen(descriptor));
}

TEST(Socket, DescriptorsAreNotInheritedByChildProcesses)
{
    Connection connection;
    // The accepted socket matters most: on Linux, accept doesn't pass the close-on-exec flag on
    // from the listener, so it has to be set for each new connection.
    for (const Socket *socket : {&connection.client, &connection.server, &connection.listener.socket})
        EXPECT_TRUE(fcntl(socket->handle(), F_GETFD) & FD_CLOEXEC);
}

TEST(Socket, DroppingTheLastCopyLeavesTheDescriptorOpen)
{
    int descriptor = -1;
    {
        Socket socket;
        ASSERT_TRUE(socket.open(Socket::Datagram));
        descriptor = socket.handle();
    }
    // Destroying a Socket isn't a close: whoever opened it has to call close, or the descriptor
    // leaks. A raw number can be taken up by a new Socket, which is how this test gets rid of it.
    EXPECT_TRUE(descriptorIsOpen(descriptor));
    Socket adopted(descriptor);
    EXPECT_TRUE(adopted.isOpen());
    EXPECT_TRUE(adopted.close());
}

TEST(Socket, ClosedSocketResults)
{
    Socket socket;
    EXPECT_FALSE(socket.isOpen());
    EXPECT_TRUE(socket.shutdown(2));
    EXPECT_TRUE(socket.close());
    // The three waits differ on a closed socket: waitWritable reports 0, as for a time-out, while
    // waitWritableUnchecked and waitReadable report -1.
    EXPECT_EQ(socket.waitWritable(0), 0);
    EXPECT_EQ(socket.waitWritableUnchecked(0), -1);
    EXPECT_EQ(socket.waitReadable(0), -1);
    EXPECT_FALSE(socket.bind(SocketAddress(kLoopback, 0)));
    EXPECT_EQ(socket.send("x", 1), -1);
    EXPECT_EQ(lastSocketError(), EBADF);
    EXPECT_EQ(socket.localAddress(), SocketAddress());
    EXPECT_EQ(socket.peerAddress(), SocketAddress());
}

TEST(Socket, OptionValuesReachTheSystem)
{
    Socket socket;
    ASSERT_TRUE(socket.open(Socket::Stream));
    const int fd = socket.handle();

    // The value is in milliseconds: 1500 is split into 1 second and 500000 microseconds.
    ASSERT_TRUE(socket.setOptions(Socket::SendTimeout | Socket::ReceiveTimeout, 1500));
    EXPECT_EQ(timeoutOption(fd, SO_SNDTIMEO).tv_sec, 1);
    EXPECT_EQ(timeoutOption(fd, SO_SNDTIMEO).tv_usec, 500000);
    EXPECT_EQ(timeoutOption(fd, SO_RCVTIMEO).tv_sec, 1);

    // One value does two jobs: a positive number switches keep-alive on and sets the idle time in
    // seconds, and 0 switches it off.
    ASSERT_TRUE(socket.setOptions(Socket::KeepAlive, 30));
    EXPECT_EQ(intOption(fd, IPPROTO_TCP, TCP_KEEPIDLE), 30);
    EXPECT_EQ(intOption(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
    ASSERT_TRUE(socket.setOptions(Socket::KeepAlive, 0));
    EXPECT_EQ(intOption(fd, SOL_SOCKET, SO_KEEPALIVE), 0);

    ASSERT_TRUE(socket.setOptions(Socket::ReuseAddress | Socket::Broadcast, 1));
    EXPECT_EQ(intOption(fd, SOL_SOCKET, SO_REUSEADDR), 1);
    EXPECT_EQ(intOption(fd, SOL_SOCKET, SO_BROADCAST), 1);
    ASSERT_TRUE(socket.setOptions(Socket::NonBlocking, 1));
    EXPECT_TRUE(fcntl(fd, F_GETFL) & O_NONBLOCK);
    ASSERT_TRUE(socket.setOptions(Socket::NonBlocking, 0));
    EXPECT_FALSE(fcntl(fd, F_GETFL) & O_NONBLOCK);
    socket.close();

    Socket datagram;
    ASSERT_TRUE(datagram.open(Socket::Datagram, Socket::MulticastLoop));
    EXPECT_EQ(intOption(datagram.handle(), IPPROTO_IP, IP_MULTICAST_LOOP), 1);
    ASSERT_TRUE(datagram.setOptions(Socket::MulticastTtl, 16));
    EXPECT_EQ(intOption(datagram.handle(), IPPROTO_IP, IP_MULTICAST_TTL), 16);
    ASSERT_TRUE(datagram.setOptions(Socket::ReceiveBuffer, 0x80000));
    // Linux doubles the size it is given to allow for its own bookkeeping, so the check asks for
    // at least that much and not for equality.
    EXPECT_GE(intOption(datagram.handle(), SOL_SOCKET, SO_RCVBUF), 0x80000);
    datagram.close();
}

TEST(Socket, SetOptionsStopsAtTheFirstRefusal)
{
    // A stream socket refuses a multicast TTL, which comes before the send
    // time-out and the receive buffer in the fixed order.
    Socket socket;
    ASSERT_TRUE(socket.open(Socket::Stream));
    const int receiveBuffer = intOption(socket.handle(), SOL_SOCKET, SO_RCVBUF);
    // The order in which the flags are written plays no part. Had the send time-out been applied,
    // 4096 ms would read back as 4 seconds; 0 shows that the call stopped before it.
    EXPECT_FALSE(socket.setOptions(Socket::ReceiveBuffer | Socket::SendTimeout | Socket::MulticastTtl, 4096));
    EXPECT_EQ(timeoutOption(socket.handle(), SO_SNDTIMEO).tv_sec, 0);
    EXPECT_EQ(intOption(socket.handle(), SOL_SOCKET, SO_RCVBUF), receiveBuffer);
    socket.close();

    // A datagram socket has no TCP keep-alive; the receive buffer after it stays.
    Socket datagram;
    ASSERT_TRUE(datagram.open(Socket::Datagram));
    const int datagramBuffer = intOption(datagram.handle(), SOL_SOCKET, SO_RCVBUF);
    EXPECT_FALSE(datagram.setOptions(Socket::KeepAlive | Socket::ReceiveBuffer, 10));
    EXPECT_EQ(intOption(datagram.handle(), SOL_SOCKET, SO_RCVBUF), datagramBuffer);
    datagram.close();
}

TEST(SelectReadable, RefusesAListWithAClosedEntryAndLeavesItAlone)
{
    Socket socket;
    ASSERT_TRUE(socket.open(Socket::Datagram));
    std::vector<int> descriptors{socket.handle(), -1};
    // poll would skip a negative descriptor silently; here one such entry makes the whole call
    // fail, and the list stays as it was so the caller can still find the entry.
    EXPECT_EQ(selectReadable(descriptors, 0), -1);
    EXPECT_EQ(descriptors, (std::vector<int>{socket.handle(), -1}));
    EXPECT_EQ(selectWritable(descriptors, 0), -1);
    EXPECT_EQ(descriptors.size(), 2u);
    socket.close();
}

TEST(SelectReadable, EmptyListOnlyWaits)
{
    std::vector<int> descriptors;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(selectReadable(descriptors, 50), 0);
    // Asks for 40 ms of the 50 to leave room for timer rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
}

TEST(SelectReadable, KeepsOnlyTheReadyDescriptorsInOrder)
{
    Socket quiet, busy, alsoBusy, sender;
    for (Socket *socket : {&quiet, &busy, &alsoBusy, &sender}) {
        ASSERT_TRUE(socket->open(Socket::Datagram));
        ASSERT_TRUE(socket->bind(SocketAddress(kLoopback, 0)));
    }
    ASSERT_EQ(sender.sendTo("a", 1, busy.localAddress()), 1);
    ASSERT_EQ(sender.sendTo("b", 1, alsoBusy.localAddress()), 1);
    // Waiting for both first lets the select below use a time-out of 0 without missing a datagram
    // still on its way.
    ASSERT_EQ(alsoBusy.waitReadable(5000), 1);
    ASSERT_EQ(busy.waitReadable(5000), 1);

    // Listed against the order of sending, to show that the result follows the list and not the
    // arrival.
    std::vector<int> descriptors{alsoBusy.handle(), quiet.handle(), busy.handle()};
    EXPECT_EQ(selectReadable(descriptors, 0), 2);
    EXPECT_EQ(descriptors, (std::vector<int>{alsoBusy.handle(), busy.handle()}));

    std::vector<int> writable{quiet.handle(), busy.handle()};
    EXPECT_EQ(selectWritable(writable, 0), 2);

    for (Socket *socket : {&quiet, &busy, &alsoBusy, &sender})
        socket->close();
}

TEST(SelectReadable, WaitsWithoutLimitForINT_MAX)
{
    DatagramPair pair;
    ASSERT_NO_FATAL_FAILURE(pair.open());
    Socket &receiver = pair.receiver, &sender = pair.sender;
    // The datagram is sent after a delay, so a wait that took INT_MAX as already expired would
    // return before it.
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sender.sendTo("x", 1, receiver.localAddress());
    });
    EXPECT_EQ(receiver.waitReadable(INT_MAX), 1);
    // The thread uses the pair by reference, so it must end before the pair is destroyed.
    late.join();
}

TEST(SelectReadable, WatchesDescriptorsAbove1023)
{
    DatagramPair pair;
    ASSERT_NO_FATAL_FAILURE(pair.open());
    Socket &receiver = pair.receiver, &sender = pair.sender;
    // Asks for the lowest free number from 1500 up. An fd_set holds descriptors 0 to 1023, so a
    // wait built on select() couldn't watch this one.
    const int high = fcntl(receiver.handle(), F_DUPFD_CLOEXEC, 1500);
    if (high == -1)
        GTEST_SKIP() << "the descriptor limit is below 1500";
    Socket highSocket(high);
    // The duplicate keeps the same socket and its bound address alive after the first descriptor
    // is closed.
    receiver.close();

    // 0 means watched but quiet; a refused descriptor would give -1.
    EXPECT_EQ(highSocket.waitReadable(0), 0);
    ASSERT_EQ(sender.sendTo("x", 1, highSocket.localAddress()), 1);
    EXPECT_EQ(highSocket.waitReadable(5000), 1);
    highSocket.close();
}

TEST(Socket, BindToLoopbackStillReachesLoopback)
{
    DatagramPair pair;
    ASSERT_NO_FATAL_FAILURE(pair.open());
    Socket &receiver = pair.receiver, &sender = pair.sender;
    EXPECT_TRUE(bindToInterface(sender.handle(), if_nametoindex("lo")));
    EXPECT_EQ(sender.sendTo("x", 1, receiver.localAddress()), 1);
    EXPECT_EQ(receiver.waitReadable(5000), 1);
    EXPECT_FALSE(bindToInterface(-1, 1));
}

TEST(Socket, MulticastJoinNeedsAValidInterfaceWithIPv4)
{
    QUdpSocket udp;
    // Bound first so that the socket has a descriptor, which leaves the invalid interface as the
    // cause of both failures.
    ASSERT_TRUE(udp.bind(QHostAddress::AnyIPv4, 0));
    const QHostAddress group(QStringLiteral("239.255.42.1"));
    EXPECT_FALSE(joinMulticastGroupOnInterface(udp, group, QNetworkInterface()));
    EXPECT_FALSE(leaveMulticastGroupOnInterface(udp, group, QNetworkInterface()));

    Socket closed;
    EXPECT_FALSE(setMulticastInterface(closed, kLoopback));
}
