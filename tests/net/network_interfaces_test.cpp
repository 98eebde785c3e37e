/*
 * Checks the IPv4 arithmetic and the process-wide interface list, first with fixed numbers and
 * then against veth links in temporary network namespaces. The namespace tests build most of their
 * links with ip, enter a namespace on the calling thread and then refresh the list, because a
 * refresh sees the interfaces of the namespace that thread is in. They skip themselves when no
 * pair of namespaces can be made. The multicast tests also pass datagrams from namespace A to B,
 * so that a join or leave is judged by what arrives and not just by the return value.
 */
#include "net/network_interfaces.h"

#include "orvello_test/netns.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <net/if.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

using namespace Net;
using OrvelloTest::NetnsPair;
using OrvelloTest::NetnsScope;

namespace {

uint32_t ipv4(const char *text)
{
    in_addr address{};
    EXPECT_EQ(inet_pton(AF_INET, text, &address), 1) << text;
    return ntohl(address.s_addr);
}

MacAddress mac(std::array<uint8_t, 6> bytes)
{
    return MacAddress{bytes};
}

// Counts directory entries, so the total also includes "." and ".." and the descriptor opendir
// itself holds. That surplus is the same at each call, which makes the difference between two
// calls meaningful but not the number itself.
int openDescriptorCount()
{
    int count = 0;
    if (DIR *dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}

// Carrier changes reach the interface flags a moment after "ip" returns.
bool waitUntilUp(uint32_t index)
{
    // 500 tries with 10 ms between them give the flag about five seconds to change.
    for (int attempt = 0; attempt < 500; ++attempt) {
        if (interfaceIsUp(index))
            return true;
        usleep(10000);
    }
    return false;
}

// Leaves the process-wide list empty whatever the test did.
struct ClearedInterfaceList
{
    // Emptying at the start matters as much as at the end: a refresh without force keeps a list
    // that is already filled, so entries left from another namespace would hide the ones a test
    // expects.
    ClearedInterfaceList() { clearNetworkInterfaces(); }
    ~ClearedInterfaceList() { clearNetworkInterfaces(); }
};

} // namespace

TEST(AddressArithmetic, ClassesAndDefaultNetmasks)
{
    struct Case
    {
        const char *address;
        int addressClass;
        uint32_t host;
    };
    const Case cases[] = {
        {"10.1.2.3", 0, 0x00010203}, {"127.255.0.1", 0, 0x00FF0001}, {"172.16.5.6", 1, 0x00000506},
        {"192.168.1.20", 2, 20},     {"224.0.0.1", 3, 0xE0000001},   {"255.255.255.255", 3, 0xFFFFFFFF},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(addressClass(ipv4(c.address)), c.addressClass) << c.address;
        EXPECT_EQ(hostPart(ipv4(c.address)), c.host) << c.address;
    }
    EXPECT_EQ(defaultNetmask(0), ipv4("255.0.0.0"));
    EXPECT_EQ(defaultNetmask(1), ipv4("255.255.0.0"));
    EXPECT_EQ(defaultNetmask(2), ipv4("255.255.255.0"));
    // Class 3 and a class outside the range both give 0, so a caller can't tell them apart by the
    // netmask.
    EXPECT_EQ(defaultNetmask(3), 0u);
    EXPECT_EQ(defaultNetmask(-1), 0u);
}

TEST(AddressArithmetic, PrefixLengths)
{
    EXPECT_EQ(prefixLength(ipv4("255.255.255.0")), 24);
    EXPECT_EQ(prefixLength(ipv4("255.255.255.255")), 32);
    EXPECT_EQ(prefixLength(ipv4("128.0.0.0")), 1);
    // A mask whose one bits are not a single run from the top has no prefix length. It gives 255,
    // which lies outside 0 to 32, while a mask of 0 is a proper prefix of length 0.
    EXPECT_EQ(prefixLength(ipv4("255.0.255.0")), 255);
    EXPECT_EQ(prefixLength(ipv4("0.0.0.1")), 255);
    EXPECT_EQ(prefixLength(0), 0);
    EXPECT_EQ(netmaskFromPrefix(0), 0u);
    EXPECT_EQ(netmaskFromPrefix(1), ipv4("128.0.0.0"));
    EXPECT_EQ(netmaskFromPrefix(20), ipv4("255.255.240.0"));
    EXPECT_EQ(netmaskFromPrefix(32), 0xFFFFFFFFu);
    // Lengths above 32 are treated as 32.
    EXPECT_EQ(netmaskFromPrefix(40), 0xFFFFFFFFu);
    // The ends of the range matter most here: a plain 32-bit shift by 32 is undefined in C++, so
    // length 0 or 32 is where a careless conversion would go wrong.
    for (int length = 0; length <= 32; ++length)
        EXPECT_EQ(prefixLength(netmaskFromPrefix(length)), length);
}

TEST(AddressArithmetic, ValidHostAddresses)
{
    const uint32_t address = ipv4("192.168.1.10");
    const uint32_t netmask = ipv4("255.255.255.0");
    // A valid host shares the subnet of the interface but is neither the interface's own address,
    // nor the network address (host bits all 0), nor the broadcast address (host bits all 1).
    EXPECT_TRUE(isValidHostAddress(address, netmask, ipv4("192.168.1.11")));
    EXPECT_FALSE(isValidHostAddress(address, netmask, address));
    EXPECT_FALSE(isValidHostAddress(address, netmask, ipv4("192.168.1.0")));
    EXPECT_FALSE(isValidHostAddress(address, netmask, ipv4("192.168.1.255")));
    EXPECT_FALSE(isValidHostAddress(address, netmask, ipv4("192.168.2.11")));
}

TEST(AddressArithmetic, ValidateAddressSettings)
{
    struct Case
    {
        const char *address, *netmask, *gateway;
        bool valid;
        uint32_t flags;
        const char *gatewayAfter;
    };
    const Case cases[] = {
        {"0.0.0.0", "255.255.255.0", "0.0.0.0", false, AddressIsZero, "0.0.0.0"},
        {"127.0.0.5", "255.0.0.0", "0.0.0.0", false, AddressIsLoopback, "0.0.0.0"},
        {"192.168.1.10", "0.0.0.0", "0.0.0.0", false, NetmaskInvalid, "0.0.0.0"},
        {"192.168.1.10", "255.255.255.255", "0.0.0.0", false, NetmaskInvalid, "0.0.0.0"},
        {"192.168.1.10", "255.0.255.0", "0.0.0.0", false, NetmaskInvalid, "0.0.0.0"},
        {"192.168.1.0", "255.255.255.0", "0.0.0.0", false, AddressIsNetwork, "0.0.0.0"},
        {"192.168.1.255", "255.255.255.0", "0.0.0.0", false, AddressIsBroadcast, "0.0.0.0"},
        {"192.168.1.10", "255.255.255.0", "0.0.0.0", true, 0, "0.0.0.0"},
        {"192.168.1.10", "255.255.255.0", "10.0.0.1", true, 0, "192.168.1.10"},
        {"192.168.1.10", "255.255.255.0", "192.168.1.255", false, GatewayInvalid, "192.168.1.255"},
        {"192.168.1.10", "255.255.255.0", "192.168.1.0", false, GatewayInvalid, "192.168.1.0"},
        {"192.168.1.10", "255.255.255.0", "192.168.1.1", true, 0, "192.168.1.1"},
    };
    for (const Case &c : cases) {
        // The gateway is both input and output, so each row needs its own variable and its own
        // cleared flags.
        uint32_t gateway = ipv4(c.gateway);
        uint32_t flags = 0;
        EXPECT_EQ(validateAddressSettings(ipv4(c.address), ipv4(c.netmask), gateway, flags), c.valid)
            << c.address << ' ' << c.netmask << ' ' << c.gateway;
        EXPECT_EQ(flags, c.flags) << c.address << ' ' << c.netmask << ' ' << c.gateway;
        EXPECT_EQ(gateway, ipv4(c.gatewayAfter)) << c.address << ' ' << c.netmask << ' ' << c.gateway;
    }
    uint32_t gateway = 0;
    // A bit set beforehand must survive: 0x40 becomes 0x41. Address and netmask are both zero
    // here, yet just one bit is added, so the zero address ends the checks before the netmask is
    // judged.
    uint32_t flags = 0x40;
    validateAddressSettings(0, 0, gateway, flags);
    EXPECT_EQ(flags, 0x41u) << "reasons are ORed into the flags";
}

TEST(NetworkInterfaces, QueriesOfUnlistedIndexes)
{
    ClearedInterfaceList cleared;
    // Large enough that no interface is expected to have it, and still positive as an int, the
    // type the reverse lookups return.
    const uint32_t index = 0x7FFFFF00;
    EXPECT_FALSE(hasInterface(index));
    // The preset text shows that a failed lookup doesn't write to its output argument.
    QString text = QStringLiteral("unchanged");
    EXPECT_FALSE(interfaceDisplayText(index, text));
    EXPECT_EQ(text, QStringLiteral("unchanged"));
    EXPECT_EQ(interfaceAddress(index), 0u);
    EXPECT_EQ(interfaceNetmask(index), 0u);
    EXPECT_FALSE(interfaceIsUp(index));
    EXPECT_TRUE(interfaceMacAddress(index).isNull());
    // Reverse lookups report a miss as -1, unlike the address queries above, which report it as 0.
    EXPECT_EQ(interfaceIndexOfMac(mac({2, 0, 0, 0, 0, 1})), -1);
    EXPECT_EQ(interfaceIndexOfDisplayText(QStringLiteral("[0.0.0.0] none")), -1);
    EXPECT_TRUE(interfaceIndexes().empty());

    // This refresh reads the namespace the test process runs in, whose interfaces differ from
    // machine to machine, so just the unlisted index and loopback can be checked.
    ASSERT_TRUE(refreshNetworkInterfaces(false));
    EXPECT_FALSE(hasInterface(index));
    EXPECT_FALSE(hasInterface(if_nametoindex("lo"))) << "loopback is never listed";
}

TEST(NetworkInterfaces, ListsTheInterfacesOfANamespace)
{
    QString why;
    const auto pair = NetnsPair::create(&why);
    if (!pair)
        GTEST_SKIP() << why.toStdString();

    // In A beside veth-a (with a labelled second address): veth-c whose only
    // address carries an alias label and which has no carrier (its peer
    // veth-d is down), and veth-d with no IPv4 address at all.
    ASSERT_TRUE(pair->ipInA({"link", "set", "veth-a", "address", "02:00:00:21:30:01"}));
    ASSERT_TRUE(pair->ipInA({"addr", "add", "10.213.0.11/24", "dev", "veth-a", "label", "veth-a:1"}));
    ASSERT_TRUE(pair->ipInA({"link", "add", "veth-c", "type", "veth", "peer", "name", "veth-d"}));
    ASSERT_TRUE(pair->ipInA({"link", "set", "veth-c", "address", "02:00:00:21:30:0c"}));
    ASSERT_TRUE(pair->ipInA({"addr", "add", "10.214.0.1/16", "dev", "veth-c", "label", "veth-c:5"}));
    // A veth end has carrier when its peer is up too. With veth-d still down, veth-c is up but not
    // running.
    ASSERT_TRUE(pair->ipInA({"link", "set", "veth-c", "up"}));

    NetnsScope inA(pair->nameA());
    ASSERT_TRUE(inA.isEntered());
    ClearedInterfaceList cleared;
    // The list is empty at this point, so the refresh fills it even without force.
    ASSERT_TRUE(refreshNetworkInterfaces(false));

    const uint32_t indexA = if_nametoindex("veth-a");
    const uint32_t indexC = if_nametoindex("veth-c");
    ASSERT_NE(indexA, 0u);
    ASSERT_NE(indexC, 0u);
    std::vector<uint32_t> expected{indexA, indexC};
    // The indexes are expected in ascending order, whatever order the kernel handed them out in.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(interfaceIndexes(), expected) << "no loopback, no veth-d, no second entry for the label";

    QString text;
    ASSERT_TRUE(interfaceDisplayText(indexA, text));
    EXPECT_EQ(text, QStringLiteral("[10.213.0.1] veth-a"));
    EXPECT_EQ(interfaceIndexOfDisplayText(QStringLiteral("[10.213.0.1] veth-a")), int(indexA));
    // The text must match exactly; a second space is enough to miss.
    EXPECT_EQ(interfaceIndexOfDisplayText(QStringLiteral("[10.213.0.1]  veth-a")), -1);
    EXPECT_EQ(interfaceAddress(indexA), ipv4("10.213.0.1"));
    EXPECT_EQ(interfaceNetmask(indexA), ipv4("255.255.255.0"));
    EXPECT_EQ(interfaceBroadcast(indexA), ipv4("10.213.0.255"));
    EXPECT_TRUE(interfaceIsUp(indexA));
    EXPECT_TRUE(isOnInterfaceSubnet(ipv4("10.213.0.77"), indexA));
    EXPECT_FALSE(isOnInterfaceSubnet(ipv4("10.214.0.77"), indexA));

    ASSERT_TRUE(interfaceDisplayText(indexC, text));
    EXPECT_EQ(text, QStringLiteral("[10.214.0.1] veth-c:5")) << "listed under its label, at its device's index";
    EXPECT_EQ(interfaceAddress(indexC), ipv4("10.214.0.1"));
    EXPECT_EQ(interfaceNetmask(indexC), ipv4("255.255.0.0"));
    EXPECT_EQ(interfaceBroadcast(indexC), ipv4("10.214.255.255"));
    EXPECT_FALSE(interfaceIsUp(indexC)) << "up but not running without carrier";

    EXPECT_EQ(interfaceMacAddress(indexA), mac({0x02, 0, 0, 0x21, 0x30, 0x01}));
    EXPECT_EQ(interfaceMacAddress(indexA).toString(), "02:00:00:21:30:01");
    EXPECT_EQ(interfaceIndexOfMac(mac({0x02, 0, 0, 0x21, 0x30, 0x0c})), int(indexC));
    EXPECT_EQ(interfaceMacAddresses().size(), 2u);

    // The queries re-read the system: carrier on veth-c makes it running.
    ASSERT_TRUE(pair->ipInA({"link", "set", "veth-d", "up"}));
    // No refresh comes between the command and this wait, so the up state can't come from values
    // stored in the list.
    EXPECT_TRUE(waitUntilUp(indexC));
}

TEST(NetworkInterfaces, RefreshAddsNewInterfacesAndKeepsVanishedOnes)
{
    QString why;
    const auto pair = NetnsPair::create(&why);
    if (!pair)
        GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(pair->ipInA({"link", "add", "veth-c", "type", "veth", "peer", "name", "veth-d"}));
    ASSERT_TRUE(pair->ipInA({"addr", "add", "10.214.0.1/24", "dev", "veth-c"}));

    NetnsScope inA(pair->nameA());
    ASSERT_TRUE(inA.isEntered());
    ClearedInterfaceList cleared;
    ASSERT_TRUE(refreshNetworkInterfaces(false));
    const uint32_t indexA = if_nametoindex("veth-a");
    const uint32_t indexC = if_nametoindex("veth-c");
    ASSERT_TRUE(hasInterface(indexA));
    ASSERT_TRUE(hasInterface(indexC));
    // The kernel picks this hardware address, so it has to be remembered before the link is
    // deleted to be compared afterwards.
    const MacAddress macC = interfaceMacAddress(indexC);
    EXPECT_FALSE(macC.isNull());

    ASSERT_TRUE(pair->ipInA({"link", "add", "veth-e", "type", "veth", "peer", "name", "veth-f"}));
    ASSERT_TRUE(pair->ipInA({"addr", "add", "10.215.0.1/24", "dev", "veth-e"}));
    const uint32_t indexE = if_nametoindex("veth-e");
    ASSERT_NE(indexE, 0u);
    // Success doesn't mean that anything was read: with a filled list and no force the call
    // returns true and changes nothing.
    EXPECT_TRUE(refreshNetworkInterfaces(false));
    EXPECT_FALSE(hasInterface(indexE)) << "without force the list is kept";
    EXPECT_TRUE(refreshNetworkInterfaces(true));
    EXPECT_TRUE(hasInterface(indexE));
    EXPECT_EQ(interfaceAddress(indexE), ipv4("10.215.0.1"));

    // A vanished interface stays with its last values.
    ASSERT_TRUE(pair->ipInA({"link", "delete", "veth-c"}));
    // A forced refresh merges: it adds what is new, but an entry whose interface is gone is not
    // removed.
    EXPECT_TRUE(refreshNetworkInterfaces(true));
    EXPECT_TRUE(hasInterface(indexC));
    EXPECT_EQ(interfaceAddress(indexC), ipv4("10.214.0.1"));
    EXPECT_EQ(interfaceNetmask(indexC), ipv4("255.255.255.0"));
    EXPECT_EQ(interfaceMacAddress(indexC), macC);
    QString text;
    EXPECT_TRUE(interfaceDisplayText(indexC, text));
    EXPECT_EQ(text, QStringLiteral("[10.214.0.1] veth-c"));

    // Clearing is what drops entries. The queries after it don't fill the list again, even though
    // veth-a still exists.
    clearNetworkInterfaces();
    EXPECT_TRUE(interfaceIndexes().empty());
    EXPECT_FALSE(hasInterface(indexA));
}

namespace {

// A datagram receiver in namespace B on the group's port, and a sender in
// namespace A whose multicast leaves through veth-a.
struct MulticastPeers
{
    static constexpr uint32_t kGroup = 0xEFFF4D07; // 239.255.77.7, only ever inside the test namespaces

    Socket sender;
    Socket receiver;
    uint16_t port = 0;

    // The sender comes first because the system chooses its port, and the receiver must bind to
    // that same port. A socket stays in the namespace it was created in, so both can be used after
    // the scopes end. No group is joined here; that is left to the tests.
    bool open(const NetnsPair &pair)
    {
        {
            NetnsScope inA(pair.nameA());
            if (!inA.isEntered() || !sender.open(Socket::Datagram) ||
                !sender.bind(SocketAddress(ipv4(NetnsPair::kAddressA), 0)) ||
                !sender.setOptions(Socket::MulticastTtl, 16) ||
                !setMulticastInterface(sender, ipv4(NetnsPair::kAddressA)))
                return false;
            port = sender.localAddress().port();
        }
        NetnsScope inB(pair.nameB());
        return inB.isEntered() && receiver.open(Socket::Datagram, Socket::ReuseAddress) &&
               receiver.bind(SocketAddress(kGroup, port)) && receiver.setOptions(Socket::MulticastLoop, 1) &&
               receiver.setOptions(Socket::ReceiveBuffer, 0x80000);
    }

    // Socket does not close its descriptor when it is destroyed, so it has to be done here.
    ~MulticastPeers()
    {
        sender.close();
        receiver.close();
    }

    // Whether a datagram sent to the group now reaches the receiver.
    bool groupReachesReceiver(const char *payload)
    {
        // A failed send and 300 ms of silence both give false, so a false result alone doesn't
        // prove that the group is unreachable.
        if (sender.sendTo(payload, std::strlen(payload), SocketAddress(kGroup, port)) != ssize_t(std::strlen(payload)))
            return false;
        if (receiver.waitReadable(300) != 1)
            return false;
        char buffer[1021];
        SocketAddress from;
        const ssize_t received = receiver.receiveFrom(buffer, sizeof buffer, from);
        EXPECT_EQ(from, sender.localAddress());
        // The length is compared first, so a failed read of -1 never reaches memcmp as a huge
        // size.
        return received == ssize_t(std::strlen(payload)) && std::memcmp(buffer, payload, size_t(received)) == 0;
    }

    // Resends until a copy arrives: a loaded machine may drop the datagrams
    // sent right after a join. Late copies are read away, so that a check
    // that nothing arrives afterwards sees only what was sent after it.
    bool groupEventuallyReachesReceiver(const char *payload)
    {
        const QDeadlineTimer deadline(30000);
        bool arrived = false;
        while (!arrived && !deadline.hasExpired())
            arrived = groupReachesReceiver(payload);
        char buffer[1021];
        SocketAddress from;
        // Ends after 300 ms without a datagram, which is taken to mean that no earlier copy is
        // still on its way.
        while (receiver.waitReadable(300) == 1)
            receiver.receiveFrom(buffer, sizeof buffer, from);
        return arrived;
    }
};

} // namespace

TEST(NetworkInterfaces, SetMembershipJoinsAndLeavesOnTheListedInterface)
{
    QString why;
    const auto pair = NetnsPair::create(&why);
    if (!pair)
        GTEST_SKIP() << why.toStdString();
    MulticastPeers peers;
    ASSERT_TRUE(peers.open(*pair));

    NetnsScope inB(pair->nameB());
    ClearedInterfaceList cleared;
    // Must run inside B: setMembership finds the interface through this list, and veth-b exists
    // there.
    ASSERT_TRUE(refreshNetworkInterfaces(false));
    const uint32_t indexB = if_nametoindex("veth-b");
    ASSERT_TRUE(hasInterface(indexB));

    const SocketAddress group(MulticastPeers::kGroup, peers.port);
    // The receiver is bound to the group's address and port already, which shows that binding
    // alone brings in no multicast from the other namespace.
    EXPECT_FALSE(peers.groupReachesReceiver("before")) << "not a member yet";
    ASSERT_TRUE(setMembership(peers.receiver, group, true, indexB));
    EXPECT_TRUE(peers.groupEventuallyReachesReceiver("joined"));
    ASSERT_TRUE(setMembership(peers.receiver, group, false, indexB));
    EXPECT_FALSE(peers.groupReachesReceiver("left"));
    EXPECT_FALSE(setMembership(peers.receiver, group, false, indexB)) << "not a member any more";
}

TEST(NetworkInterfaces, SetMembershipOnAnUnlistedIndexLetsTheSystemChoose)
{
    QString why;
    const auto pair = NetnsPair::create(&why);
    if (!pair)
        GTEST_SKIP() << why.toStdString();
    // The system chooses the interface by the route to the group.
    ASSERT_TRUE(pair->ipInB({"route", "add", "224.0.0.0/4", "dev", "veth-b"}));
    MulticastPeers peers;
    ASSERT_TRUE(peers.open(*pair));

    NetnsScope inB(pair->nameB());
    ClearedInterfaceList cleared;
    // The list was cleared and not refreshed, so the index is unknown and the join goes ahead
    // without naming an interface. Without the route added above, the kernel would find no
    // interface to join on.
    ASSERT_TRUE(setMembership(peers.receiver, SocketAddress(MulticastPeers::kGroup, peers.port), true, 0x7FFFFF00));
    EXPECT_TRUE(peers.groupEventuallyReachesReceiver("any"));
}

TEST(NetworkInterfaces, ConnectRandomLinkLocalAddressesKeepsNothingOpen)
{
    QString why;
    const auto pair = NetnsPair::create(&why);
    if (!pair)
        GTEST_SKIP() << why.toStdString();
    NetnsScope inA(pair->nameA());
    ClearedInterfaceList cleared;
    const int before = openDescriptorCount();
    // The second call covers repeated use; a descriptor left open by either call would raise the
    // count.
    connectRandomLinkLocalAddresses();
    connectRandomLinkLocalAddresses();
    EXPECT_EQ(openDescriptorCount(), before);
    EXPECT_TRUE(interfaceIndexes().empty()) << "the list is not touched";
}

// The list belongs to the main thread, which reads it without a lock (the
// node controller's discovery does): a helper thread that enters the other
// namespace of a test and leaves it, as a simulated peer does, does not
// touch it.
TEST(NetworkInterfaces, AHelperThreadsNamespaceScopeLeavesTheMainThreadsListAlone)
{
    QString why;
    const auto pair = NetnsPair::create(&why);
    if (!pair)
        GTEST_SKIP() << why.toStdString();
    NetnsScope inA(pair->nameA());
    ASSERT_TRUE(inA.isEntered());
    ASSERT_TRUE(refreshNetworkInterfaces(false));
    const std::vector<uint32_t> listed = interfaceIndexes();
    ASSERT_EQ(listed, std::vector<uint32_t>{if_nametoindex("veth-a")});

    bool enteredB = false;
    // On Linux each thread has its own network namespace, so the helper can be in B while the main
    // thread stays in A.
    std::thread helper([&] {
        NetnsScope inB(pair->nameB());
        enteredB = inB.isEntered();
    });
    // Joining first also makes enteredB readable without a lock or an atomic.
    helper.join();
    EXPECT_TRUE(enteredB);
    EXPECT_EQ(interfaceIndexes(), listed);
    EXPECT_EQ(interfaceAddress(listed.front()), ipv4(NetnsPair::kAddressA));
}
