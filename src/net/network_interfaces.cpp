/*
 * Keeps a cache of IPv4 interfaces read through ioctl calls on one datagram socket, and adds
 * address arithmetic that needs no system access. A refresh opens that socket and fills the map;
 * the lookups by index then find their entry, and those for address, netmask, up state and display
 * text re-read it through the same socket before answering. Clearing closes the socket and empties
 * the map, so a refresh has to come before the next lookup. Addresses are turned to host byte
 * order as they are read and back to network order only when handed to a socket call.
 */
#include "net/network_interfaces.h"

#include <fmt/format.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netpacket/packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>

namespace Net {

namespace {

// Room for the interface configuration reads: the full read at a refresh and
// the short one that refreshes a single entry before a query.
constexpr size_t kRefreshConfigurationBytes = 4096;
constexpr size_t kEntryConfigurationBytes = 640;

struct InterfaceList
{
    // Ordered by index, so the loops over it run upwards and the first match is the one with the
    // lowest index.
    std::map<uint32_t, InterfaceEntry> entries;
    int queryDescriptor = -1;
    bool initialised = false;

    // Runs at process exit, since the list is a function-local static; after a clear the
    // descriptor is -1 and there is nothing to close.
    ~InterfaceList()
    {
        if (queryDescriptor != -1)
            ::close(queryDescriptor);
    }
};

InterfaceList &interfaceList()
{
    static InterfaceList list;
    return list;
}

std::string interfaceName(const ifreq &request)
{
    // The kernel's name field has a fixed size, so the length is bounded by IFNAMSIZ instead of
    // relying on a terminating zero.
    return std::string(request.ifr_name, strnlen(request.ifr_name, IFNAMSIZ));
}

ifreq requestFor(const std::string &name)
{
    // Zeroing the request leaves the last byte 0, so a name cut to IFNAMSIZ - 1 characters is
    // still terminated.
    ifreq request{};
    std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
    return request;
}

// The IPv4 configuration list (SIOCGIFCONF), cut to what fits in room bytes.
// On Linux it holds one entry per IPv4 address, aliases under their labels.
std::optional<std::vector<ifreq>> readConfiguration(int descriptor, size_t room)
{
    std::vector<ifreq> buffer(room / sizeof(ifreq));
    ifconf configuration{};
    // ifc_len goes in as the room in bytes and comes back as the bytes filled in, which is why the
    // buffer is shrunk afterwards. With a 40-byte ifreq, 4096 bytes of room give 102 whole
    // entries.
    configuration.ifc_len = int(buffer.size() * sizeof(ifreq));
    configuration.ifc_req = buffer.data();
    if (ioctl(descriptor, SIOCGIFCONF, &configuration) != 0)
        return std::nullopt;
    buffer.resize(size_t(configuration.ifc_len) / sizeof(ifreq));
    return buffer;
}

std::optional<short> readFlags(int descriptor, const std::string &name)
{
    // The results of an ifreq share one union, so each query builds its own request; reusing a
    // configuration entry here would overwrite the address it carries.
    ifreq request = requestFor(name);
    if (ioctl(descriptor, SIOCGIFFLAGS, &request) != 0)
        return std::nullopt;
    return request.ifr_flags;
}

std::optional<uint32_t> readNetmask(int descriptor, const std::string &name)
{
    ifreq request = requestFor(name);
    if (ioctl(descriptor, SIOCGIFNETMASK, &request) != 0)
        return std::nullopt;
    // The netmask arrives as an IPv4 socket address in network order; the rest of the code
    // calculates with host order.
    return ntohl(reinterpret_cast<const sockaddr_in *>(&request.ifr_netmask)->sin_addr.s_addr);
}

// The index of the interface; an alias label gives its device's index.
uint32_t readIndex(int descriptor, const std::string &name)
{
    ifreq request = requestFor(name);
    // 0 can stand for failure because the system numbers interfaces from 1.
    if (ioctl(descriptor, SIOCGIFINDEX, &request) != 0)
        return 0;
    return uint32_t(request.ifr_ifindex);
}

uint32_t entryAddress(const ifreq &request)
{
    return ntohl(reinterpret_cast<const sockaddr_in *>(&request.ifr_addr)->sin_addr.s_addr);
}

bool isUpAndRunning(short flags)
{
    // IFF_UP says the interface is enabled, IFF_RUNNING that it is operational; an enabled port
    // without a cable typically has only the first.
    return (flags & IFF_UP) && (flags & IFF_RUNNING);
}

// "eth0:1" is an address label of eth0; the device's link address is
// listed under the device name alone.
std::string_view deviceName(std::string_view name)
{
    // Without a colon, find gives npos and substr returns the whole name; "eth0:1" gives "eth0".
    return name.substr(0, name.find(':'));
}

// Walks the getifaddrs list for the device's AF_PACKET entry, which carries the link address. A
// null list or a device without such an entry gives the all-zero address.
MacAddress hardwareAddress(const ifaddrs *addresses, std::string_view name)
{
    MacAddress mac;
    for (const ifaddrs *entry = addresses; entry; entry = entry->ifa_next) {
        // ifa_addr may be null for an interface without an address, so it is tested before its
        // family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || !entry->ifa_name)
            continue;
        if (deviceName(name) != entry->ifa_name)
            continue;
        const auto *link = reinterpret_cast<const sockaddr_ll *>(entry->ifa_addr);
        // Link addresses are not all six bytes long: a longer one is cut to fit the array, and a
        // shorter one leaves the remaining bytes zero.
        std::memcpy(mac.bytes.data(), link->sll_addr, std::min<size_t>(link->sll_halen, mac.bytes.size()));
        break;
    }
    return mac;
}

// Takes the entry's up state, address and netmask from the system again;
// keeps the old values when the interface cannot be found.
void reReadEntry(InterfaceEntry &entry)
{
    // The descriptor exists only between a refresh and a clear; without it the entry keeps the
    // values it has.
    const int descriptor = interfaceList().queryDescriptor;
    if (descriptor == -1)
        return;
    const auto configuration = readConfiguration(descriptor, kEntryConfigurationBytes);
    if (!configuration)
        return;
    for (const ifreq &request : *configuration) {
        // The comparison uses the full label, so an entry read as "eth0" is not updated from the
        // address of "eth0:1".
        if (request.ifr_addr.sa_family != AF_INET || interfaceName(request) != entry.name)
            continue;
        const auto flags = readFlags(descriptor, entry.name);
        if (!flags || (*flags & IFF_LOOPBACK))
            continue;
        entry.up = isUpAndRunning(*flags);
        entry.address = entryAddress(request);
        // A failed netmask read keeps the earlier mask, while the up state and address above are
        // already the new ones.
        if (const auto netmask = readNetmask(descriptor, entry.name))
            entry.netmask = *netmask;
        return;
    }
}

InterfaceEntry *findEntry(uint32_t index)
{
    auto &entries = interfaceList().entries;
    const auto it = entries.find(index);
    // The pointer goes into the map, whose nodes stay in place when others are added;
    // clearNetworkInterfaces() invalidates it.
    return it == entries.end() ? nullptr : &it->second;
}

// Looks the entry up and updates it in place, so each query built on this costs several system
// calls and also changes the cached values.
InterfaceEntry *findFreshEntry(uint32_t index)
{
    InterfaceEntry *entry = findEntry(index);
    if (entry)
        reReadEntry(*entry);
    return entry;
}

} // namespace

bool MacAddress::isNull() const
{
    return *this == MacAddress();
}

std::string MacAddress::toString() const
{
    return fmt::format("{:02x}:{:02x}:{:02x}:{:02x}:{:02x}:{:02x}", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                       bytes[5]);
}

bool refreshNetworkInterfaces(bool force)
{
    InterfaceList &list = interfaceList();
    if (list.initialised && !force)
        return true;
    // The socket is never used for traffic; it only gives the ioctl calls something to work on,
    // and stays open for the re-reads before later queries.
    if (list.queryDescriptor == -1) {
        const int descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (descriptor == -1)
            return false;
        list.queryDescriptor = descriptor;
        list.initialised = true;
    }

    const auto configuration = readConfiguration(list.queryDescriptor, kRefreshConfigurationBytes);
    if (!configuration)
        return true;

    ifaddrs *addresses = nullptr;
    // A failure here costs only the hardware addresses: with a null list the interfaces are still
    // added, with all-zero ones.
    if (getifaddrs(&addresses) != 0)
        addresses = nullptr;

    for (const ifreq &request : *configuration) {
        if (request.ifr_addr.sa_family != AF_INET)
            continue;
        InterfaceEntry entry;
        entry.name = interfaceName(request);
        const auto flags = readFlags(list.queryDescriptor, entry.name);
        if (!flags || (*flags & IFF_LOOPBACK))
            continue;
        entry.up = isUpAndRunning(*flags);
        entry.address = entryAddress(request);
        // An unreadable netmask is stored as 0 here, as a new entry has no earlier value to keep.
        entry.netmask = readNetmask(list.queryDescriptor, entry.name).value_or(0);
        entry.macAddress = hardwareAddress(addresses, entry.name);
        const uint32_t index = readIndex(list.queryDescriptor, entry.name);
        // try_emplace leaves an index that is already listed untouched. Since alias labels give
        // their device's index, the first address wins, and a forced refresh does not replace the
        // entries it finds.
        if (index != 0)
            list.entries.try_emplace(index, std::move(entry));
    }

    if (addresses)
        freeifaddrs(addresses);
    return true;
}

void clearNetworkInterfaces()
{
    InterfaceList &list = interfaceList();
    if (list.queryDescriptor != -1)
        ::close(list.queryDescriptor);
    // Resetting the descriptor makes the next refresh open a new socket and keeps the destructor
    // from closing this one twice.
    list.queryDescriptor = -1;
    list.entries.clear();
    list.initialised = false;
}

std::vector<uint32_t> interfaceIndexes()
{
    std::vector<uint32_t> indexes;
    for (const auto &[index, entry] : interfaceList().entries)
        indexes.push_back(index);
    return indexes;
}

bool hasInterface(uint32_t index)
{
    return findEntry(index) != nullptr;
}

bool interfaceDisplayText(uint32_t index, QString &text)
{
    const InterfaceEntry *entry = findFreshEntry(index);
    if (!entry)
        return false;
    // The text is written only on success; for an unlisted index the caller's string stays as it
    // was.
    text = QStringLiteral("[%1] %2").arg(QString::fromStdString(addressToString(entry->address)),
                                         QString::fromStdString(entry->name));
    return true;
}

int interfaceIndexOfDisplayText(const QString &text)
{
    // Each candidate is re-read before the comparison, so a text made before an address change no
    // longer matches.
    for (uint32_t index : interfaceIndexes()) {
        QString displayText;
        if (interfaceDisplayText(index, displayText) && displayText == text)
            return int(index);
    }
    return -1;
}

uint32_t interfaceAddress(uint32_t index)
{
    const InterfaceEntry *entry = findFreshEntry(index);
    return entry ? entry->address : 0;
}

uint32_t interfaceNetmask(uint32_t index)
{
    const InterfaceEntry *entry = findFreshEntry(index);
    return entry ? entry->netmask : 0;
}

uint32_t interfaceBroadcast(uint32_t index)
{
    return interfaceAddress(index) | ~interfaceNetmask(index);
}

bool interfaceIsUp(uint32_t index)
{
    const InterfaceEntry *entry = findFreshEntry(index);
    return entry && entry->up;
}

bool isOnInterfaceSubnet(uint32_t address, uint32_t index)
{
    const uint32_t netmask = interfaceNetmask(index);
    return (address & netmask) == (interfaceAddress(index) & netmask);
}

MacAddress interfaceMacAddress(uint32_t index)
{
    // Uses the cached entry without a re-read, because reReadEntry does not touch the hardware
    // address.
    const InterfaceEntry *entry = findEntry(index);
    return entry ? entry->macAddress : MacAddress();
}

std::vector<MacAddress> interfaceMacAddresses()
{
    std::vector<MacAddress> macs;
    for (const auto &[index, entry] : interfaceList().entries)
        macs.push_back(entry.macAddress);
    return macs;
}

int interfaceIndexOfMac(const MacAddress &mac)
{
    for (const auto &[index, entry] : interfaceList().entries) {
        if (entry.macAddress == mac)
            return int(index);
    }
    return -1;
}

bool setMembership(const Socket &socket, const SocketAddress &group, bool join, uint32_t index)
{
    ip_mreq request{};
    request.imr_multiaddr.s_addr = group.addressNetworkOrder();
    request.imr_interface.s_addr = htonl(interfaceAddress(index));
    return setsockopt(socket.handle(), IPPROTO_IP, join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP, &request,
                      sizeof request) == 0;
}

void connectRandomLinkLocalAddresses()
{
    ifaddrs *addresses = nullptr;
    if (getifaddrs(&addresses) != 0)
        return;
    const int descriptor = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    for (const ifaddrs *entry = addresses; entry; entry = entry->ifa_next) {
        if (!(entry->ifa_flags & IFF_BROADCAST) || !entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET6)
            continue;
        // Copying the interface's own address also brings its scope id, which tells the system
        // which link the fe80 address belongs to.
        sockaddr_in6 target = *reinterpret_cast<const sockaddr_in6 *>(entry->ifa_addr);
        const uint8_t *bytes = target.sin6_addr.s6_addr;
        // Link-local is fe80::/10, so only the top two bits of the second byte count: fe80 and
        // febf pass, fec0 does not.
        if (bytes[0] != 0xFE || (bytes[1] & 0xC0) != 0x80)
            continue;
        const uint32_t high = uint32_t(std::rand());
        const uint32_t low = uint32_t(std::rand());
        // The first eight bytes, the network prefix, are kept; only the interface half is random.
        // A datagram socket may be connected repeatedly, so one socket serves all links.
        std::memcpy(target.sin6_addr.s6_addr + 8, &high, sizeof high);
        std::memcpy(target.sin6_addr.s6_addr + 12, &low, sizeof low);
        ::connect(descriptor, reinterpret_cast<const sockaddr *>(&target), sizeof target);
    }
    if (descriptor != -1)
        ::close(descriptor);
    freeifaddrs(addresses);
}

int addressClass(uint32_t address)
{
    if ((address >> 31) == 0)
        return 0;
    if ((address >> 30) == 0b10)
        return 1;
    if ((address >> 29) == 0b110)
        return 2;
    return 3;
}

uint32_t defaultNetmask(int addressClass)
{
    switch (addressClass) {
    case 0: return 0xFF000000u;
    case 1: return 0xFFFF0000u;
    case 2: return 0xFFFFFF00u;
    default: return 0;
    }
}

uint32_t hostPart(uint32_t address)
{
    switch (addressClass(address)) {
    case 0: return address & 0x00FFFFFFu;
    case 1: return address & 0x0000FFFFu;
    case 2: return address & 0x000000FFu;
    // Above class C there is no network part to strip, so the whole address is returned.
    default: return address;
    }
}

int prefixLength(uint32_t netmask)
{
    int length = 0;
    // The length test comes first because shifting a 32-bit value by 32 is undefined.
    while (length < 32 && (netmask & (0x80000000u >> length)))
        ++length;
    return netmaskFromPrefix(length) == netmask ? length : 255;
}

uint32_t netmaskFromPrefix(int length)
{
    if (length <= 0)
        return 0;
    if (length >= 32)
        return 0xFFFFFFFFu;
    // For 20, the shift leaves 0x00000FFF and the inversion gives 0xFFFFF000. The checks above
    // keep the shift between 1 and 31.
    return ~(0xFFFFFFFFu >> length);
}

// Whether candidate can be another host on the address's subnet. With a /31 or /32 mask each host
// part is all zeros or all ones, so no candidate passes.
bool isValidHostAddress(uint32_t address, uint32_t netmask, uint32_t candidate)
{
    if (candidate == address)
        return false;
    const uint32_t host = candidate & ~netmask;
    if (host == 0 || host == ~netmask)
        return false;
    return (candidate & netmask) == (address & netmask);
}

// Stops at the first problem, so a call adds at most one flag; bits already set in errorFlags are
// left alone.
bool validateAddressSettings(uint32_t address, uint32_t netmask, uint32_t &gateway, uint32_t &errorFlags)
{
    if (address == 0) {
        errorFlags |= AddressIsZero;
        return false;
    }
    if ((address >> 24) == 127) {
        errorFlags |= AddressIsLoopback;
        return false;
    }
    // 0 and all ones are valid runs to prefixLength, so they are excluded by name: neither leaves
    // a usable split into network and host.
    if (netmask == 0 || netmask == 0xFFFFFFFFu || prefixLength(netmask) == 255) {
        errorFlags |= NetmaskInvalid;
        return false;
    }
    const uint32_t host = address & ~netmask;
    if (host == 0) {
        errorFlags |= AddressIsNetwork;
        return false;
    }
    if (host == ~netmask) {
        errorFlags |= AddressIsBroadcast;
        return false;
    }
    // A gateway of 0 means none is set, which is accepted.
    if (gateway == 0)
        return true;
    if ((gateway & netmask) != (address & netmask)) {
        gateway = address;
        return true;
    }
    const uint32_t gatewayHost = gateway & ~netmask;
    if (gatewayHost == 0 || gatewayHost == ~netmask) {
        errorFlags |= GatewayInvalid;
        return false;
    }
    return true;
}

} // namespace Net
