#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QHostAddress;
class QNetworkInterface;
class QUdpSocket;

// A thin layer over the system's IPv4 sockets. Failures come back as results
// (false, -1, a closed socket) and the caller asks lastSocketError() for the
// reason; nothing here logs or throws. Sockets are used from one thread at a
// time; the layer keeps no global state.
namespace Net {

// An IPv4 address and port, both in host byte order.
class SocketAddress
{
public:
    // Given as the port, "no port specified": constructors and set() leave the
    // port alone (0 for a new address).
    static constexpr uint16_t kNoPort = 0xFFFF;
    static constexpr uint32_t kBroadcastAddress = 0xFFFFFFFFu;

    SocketAddress() = default;
    SocketAddress(uint32_t address, uint16_t port);
    // The limited broadcast address with the port (kNoPort included).
    explicit SocketAddress(uint16_t port);

    void clear();
    void set(uint32_t address, uint16_t port);
    void setPort(uint16_t port) { m_port = port; }
    void setAnyAddress() { m_address = 0; }
    void clearPort() { m_port = 0; }

    uint16_t port() const { return m_port; }
    uint32_t address() const { return m_address; }
    uint32_t addressNetworkOrder() const;
    uint16_t portNetworkOrder() const;

    bool isMulticast() const { return (m_address >> 28) == 0xE; }
    bool isBroadcast() const { return (m_address & 0xFF) == 0xFF; }
    bool isLoopback() const { return (m_address >> 24) == 127; }

    std::string toString(bool withPort = true) const;

    bool operator==(const SocketAddress &) const = default;

private:
    uint16_t m_port = 0;
    uint32_t m_address = 0;
};

static_assert(sizeof(SocketAddress) == 8);

// "a.b.c.d" of a host-order address, most significant octet first.
std::string addressToString(uint32_t address);

struct SocketData
{
    int descriptor = -1;
};

// Shares one descriptor between its copies: closing through any copy closes
// it for all. Dropping the last copy does not close the descriptor; whoever
// opened the socket closes it.
class Socket
{
public:
    enum Type { Datagram = 0, Stream = 1 };

    // Option flags for open() and setOptions(). 0x080 is unused.
    enum Option : uint32_t {
        NonBlocking = 0x001,
        Broadcast = 0x002,
        ReuseAddress = 0x004,
        MulticastTtl = 0x008,
        MulticastLoop = 0x010,
        SendTimeout = 0x020, // value in milliseconds
        ReceiveTimeout = 0x040, // value in milliseconds
        KeepAlive = 0x100, // value: idle seconds before probing, 0 turns keep-alive off
        ReceiveBuffer = 0x200, // value in bytes
    };

    Socket();
    explicit Socket(int descriptor);

    // type 0 is a datagram socket, anything else a stream socket. The
    // options are then set with the value 1; their result is not checked.
    bool open(int type, uint32_t options = 0);
    // Sets the options in a fixed order and stops at the first refusal.
    bool setOptions(uint32_t options, uint32_t value);

    bool bind(const SocketAddress &address);
    bool listen(int backlog = -1); // -1: 128
    // 1 connected, 0 in progress (non-blocking), -1 failed.
    int connect(const SocketAddress &address);
    // A closed Socket on failure; peer is written only on success.
    Socket accept(SocketAddress &peer);

    // Bytes sent, 0 when the call would block, -1 on failure.
    ssize_t send(const void *data, size_t length);
    ssize_t sendTo(const void *data, size_t length, const SocketAddress &to);
    // Bytes read; 0 with *wouldBlock true when nothing is waiting, 0 with
    // *wouldBlock false when the peer closed; -1 on failure.
    ssize_t receive(void *buffer, size_t size, bool *wouldBlock = nullptr);
    // Bytes of one datagram (from is then written), 0 when the call would
    // block, -1 on failure.
    ssize_t receiveFrom(void *buffer, size_t size, SocketAddress &from);

    bool isOpen() const { return m_data->descriptor != -1; }
    int handle() const { return m_data->descriptor; }
    SocketAddress localAddress() const;
    SocketAddress peerAddress() const;

    // how: 0 reading, 1 writing, anything else both.
    bool shutdown(int how);
    bool close();

    // Results as selectReadable: 1 ready, 0 timed out, negative on error.
    int waitReadable(int timeoutMs) const;
    int waitWritable(int timeoutMs) const; // 0 at once when closed
    int waitWritableUnchecked(int timeoutMs) const;

private:
    std::shared_ptr<SocketData> m_data;
};

// Waits until one of the descriptors is ready, then keeps in the list only
// the ready ones (in their order) and returns how many there are. A list that
// holds -1 is left alone and gives -1; an empty list just waits. A time-out of
// INT_MAX waits without limit, 0 polls. On error the list is emptied and the
// negative result returned.
int selectReadable(std::vector<int> &descriptors, int timeoutMs);
int selectWritable(std::vector<int> &descriptors, int timeoutMs);

ssize_t sendOnDescriptor(int descriptor, const void *data, size_t length);
int lastSocketError();

// Restricts the socket's traffic to one interface, by its index.
bool bindToInterface(int descriptor, uint32_t interfaceIndex);
// The interface (by its host-order IPv4 address) for outgoing multicast.
bool setMulticastInterface(const Socket &socket, uint32_t address);

// Join or leave an IPv4 group on the interface's first IPv4 address; other
// groups go to Qt's own join and leave. The socket must be bound.
bool joinMulticastGroupOnInterface(QUdpSocket &socket, const QHostAddress &group, const QNetworkInterface &interface);
bool leaveMulticastGroupOnInterface(QUdpSocket &socket, const QHostAddress &group, const QNetworkInterface &interface);

// A session over a dual-stack socket reports IPv4 addresses in their mapped
// IPv6 form ("::ffff:192.168.1.20"): those come back as plain IPv4, any other
// address as it is.
QHostAddress plainAddress(const QHostAddress &address);

} // namespace Net
