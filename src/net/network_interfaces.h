#pragma once

#include "net/socket.h"

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The host's IPv4 interfaces, keyed by the system's interface index, kept as
// a process-wide cache: a refresh adds interfaces and never removes one, so
// an interface that goes away stays listed with its last values until
// clearNetworkInterfaces(). Loopback interfaces and interfaces without an
// IPv4 address are never listed; an interface with several IPv4 addresses
// (Linux alias labels such as eth0:1 included) is listed once, with the first
// address the system reports.
//
// Used from the GUI thread only (start-up and controller discovery); there is
// no lock.
namespace Net {

// A link-level address in transmission order; all zero when there is none.
struct MacAddress
{
    std::array<uint8_t, 6> bytes{};

    bool isNull() const;
    std::string toString() const; // "02:00:5e:10:00:01"
    bool operator==(const MacAddress &) const = default;
};

struct InterfaceEntry
{
    std::string name;
    uint32_t address = 0; // host byte order
    uint32_t netmask = 0; // host byte order
    MacAddress macAddress;
    bool up = false; // both up and running
};

// Reads the system's interfaces into the list. Without force, a list that was
// read before is kept as it is. False only when no query socket can be made.
bool refreshNetworkInterfaces(bool force);
void clearNetworkInterfaces();

std::vector<uint32_t> interfaceIndexes();
bool hasInterface(uint32_t index);

// The queries below re-read the interface's address, netmask and up state
// from the system first (the hardware address is read only by a refresh).
// An index that is not listed gives false, 0 or an all-zero address.

// "[192.168.1.20] en0"
bool interfaceDisplayText(uint32_t index, QString &text);
// The lowest index whose display text is exactly the text; -1 when none.
int interfaceIndexOfDisplayText(const QString &text);
uint32_t interfaceAddress(uint32_t index);
uint32_t interfaceNetmask(uint32_t index);
uint32_t interfaceBroadcast(uint32_t index);
bool interfaceIsUp(uint32_t index);
bool isOnInterfaceSubnet(uint32_t address, uint32_t index);

MacAddress interfaceMacAddress(uint32_t index);
std::vector<MacAddress> interfaceMacAddresses();
int interfaceIndexOfMac(const MacAddress &mac);

// Joins (or leaves) the group on the interface's IPv4 address. An index that
// is not listed gives the address 0, so the system picks the interface.
bool setMembership(const Socket &socket, const SocketAddress &group, bool join, uint32_t index);

// Connects a throw-away IPv6 datagram socket to a random address on the link
// of every broadcast-capable interface with a link-local address. Nothing is
// sent; the connects only make the system resolve a route on each link.
void connectRandomLinkLocalAddresses();

// IPv4 arithmetic on host-order values.

// 0 for class A, 1 for B, 2 for C, 3 for everything above.
int addressClass(uint32_t address);
uint32_t defaultNetmask(int addressClass);
uint32_t hostPart(uint32_t address);
// The number of leading one bits; 255 when the mask is not a run of ones
// followed only by zeros.
int prefixLength(uint32_t netmask);
uint32_t netmaskFromPrefix(int length);
bool isValidHostAddress(uint32_t address, uint32_t netmask, uint32_t candidate);

// Reasons that validateAddressSettings ORs into its flags.
enum AddressSettingsError : uint32_t {
    AddressIsZero = 0x01,
    AddressIsLoopback = 0x02,
    NetmaskInvalid = 0x04,
    AddressIsNetwork = 0x08,
    AddressIsBroadcast = 0x10,
    GatewayInvalid = 0x20,
};

// Whether address, netmask and gateway make usable settings. A gateway off
// the address's subnet is replaced by the address itself.
bool validateAddressSettings(uint32_t address, uint32_t netmask, uint32_t &gateway, uint32_t &errorFlags);

} // namespace Net
