/*
 * Wraps IPv4 sockets and their addresses, with values held in host byte order and converted where
 * they meet the system calls. Sends and receives report a call that would block as 0 and other
 * failures as -1, leaving the reason in errno, so lastSocketError() has to be asked before another
 * call changes it. The waits for one socket and for a list of descriptors all end in a single
 * poll-based helper, which reduces the list to the ready ones. The remaining functions set
 * options, bind to an interface and manage multicast membership, also for Qt's sockets.
 */
#include "net/socket.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QUdpSocket>

#include <fmt/format.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace Net {

namespace {

sockaddr_in toSockaddr(const SocketAddress &address)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = address.portNetworkOrder();
    sa.sin_addr.s_addr = address.addressNetworkOrder();
    return sa;
}

SocketAddress fromSockaddr(const sockaddr_in &sa)
{
    return SocketAddress(ntohl(sa.sin_addr.s_addr), ntohs(sa.sin_port));
}

bool setIntOption(int descriptor, int level, int name, int value)
{
    return setsockopt(descriptor, level, name, &value, sizeof value) == 0;
}

// Splits milliseconds into the seconds and microseconds of a timeval: 1500 becomes 1 s and 500000
// us. A value of 0 means no timeout, so the call may block indefinitely.
bool setTimeoutOption(int descriptor, int name, uint32_t milliseconds)
{
    timeval tv{};
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = (milliseconds % 1000) * 1000;
    return setsockopt(descriptor, SOL_SOCKET, name, &tv, sizeof tv) == 0;
}

bool setKeepAlive(int descriptor, uint32_t seconds)
{
    // Linux refuses an idle time of 0, which only ever meant "off" here.
    if (seconds == 0)
        return setIntOption(descriptor, SOL_SOCKET, SO_KEEPALIVE, 0);
    // The idle time is set before keep-alive is switched on, so a refused value returns without
    // enabling it. The range check keeps the conversion to int from turning negative.
    if (seconds > uint32_t(INT_MAX) || !setIntOption(descriptor, IPPROTO_TCP, TCP_KEEPIDLE, int(seconds)))
        return false;
    return setIntOption(descriptor, SOL_SOCKET, SO_KEEPALIVE, 1);
}

// Maps one option bit to its system call. What value means depends on the option: a switch, a hop
// count, milliseconds, seconds or a buffer size.
bool setOneOption(int descriptor, uint32_t option, uint32_t value)
{
    const int intValue = int(value);
    switch (option) {
    case Socket::NonBlocking: {
        // FIONBIO reads an int through a pointer, so the switch needs a variable of its own.
        int on = value != 0 ? 1 : 0;
        return ioctl(descriptor, FIONBIO, &on) == 0;
    }
    case Socket::Broadcast: return setIntOption(descriptor, SOL_SOCKET, SO_BROADCAST, intValue);
    case Socket::ReuseAddress: return setIntOption(descriptor, SOL_SOCKET, SO_REUSEADDR, intValue);
    case Socket::MulticastTtl: return setIntOption(descriptor, IPPROTO_IP, IP_MULTICAST_TTL, intValue);
    case Socket::MulticastLoop: return setIntOption(descriptor, IPPROTO_IP, IP_MULTICAST_LOOP, intValue);
    case Socket::SendTimeout: return setTimeoutOption(descriptor, SO_SNDTIMEO, value);
    case Socket::ReceiveTimeout: return setTimeoutOption(descriptor, SO_RCVTIMEO, value);
    case Socket::KeepAlive: return setKeepAlive(descriptor, value);
    case Socket::ReceiveBuffer: return setIntOption(descriptor, SOL_SOCKET, SO_RCVBUF, intValue);
    }
    // A bit that matches no case counts as success.
    return true;
}

// poll rather than select: select cannot watch descriptors above 1023, and a
// process with many open files (media decoders, archives) reaches those.
int waitForReadiness(std::vector<int> &descriptors, short events, int timeoutMs)
{
    // poll skips negative descriptors silently, so a closed socket in the list would just wait out
    // the timeout; it is reported as an error at once instead.
    if (std::find(descriptors.begin(), descriptors.end(), -1) != descriptors.end())
        return -1;
    if (timeoutMs < 0) {
        errno = EINVAL;
        descriptors.clear();
        return -1;
    }

    std::vector<pollfd> entries;
    entries.reserve(descriptors.size());
    for (int descriptor : descriptors)
        entries.push_back(pollfd{descriptor, events, 0});

    // INT_MAX is the callers' value for waiting without limit, which poll expects as a negative
    // timeout. Negative values from callers were refused above.
    const int timeout = timeoutMs == INT_MAX ? -1 : timeoutMs;
    const int result = poll(entries.data(), entries.size(), timeout);
    if (result < 0) {
        descriptors.clear();
        return result;
    }
    // Like select, a descriptor that is not open is an error of the whole call.
    for (const pollfd &entry : entries) {
        // poll itself succeeds for a descriptor that is not open and only marks its entry, so the
        // marks have to be searched.
        if (entry.revents & POLLNVAL) {
            errno = EBADF;
            descriptors.clear();
            return -1;
        }
    }

    // poll reports errors and hang-ups without being asked. They count as ready so that the
    // caller's next read or write meets the condition instead of waiting on.
    const short readyMask = short(events | POLLERR | POLLHUP);
    std::vector<int> ready;
    for (const pollfd &entry : entries) {
        if (entry.revents & readyMask)
            ready.push_back(entry.fd);
    }
    // The caller's list now holds just the ready descriptors, in their original order; after a
    // timeout it is empty and the result is 0. The list must be filled again before another wait.
    descriptors = std::move(ready);
    return int(descriptors.size());
}

ssize_t sendResult(ssize_t sent)
{
    if (sent >= 0)
        return sent;
    // A full send buffer is no failure: 0 tells the caller that nothing was taken and the data can
    // be offered again later.
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
}

// Groups other than IPv4 go through Qt; for IPv4 the membership is set on the descriptor directly,
// naming the interface by its first IPv4 address.
bool changeMembership(QUdpSocket &socket, const QHostAddress &group, const QNetworkInterface &interface, bool join)
{
    if (group.protocol() != QAbstractSocket::IPv4Protocol)
        return join ? socket.joinMulticastGroup(group, interface) : socket.leaveMulticastGroup(group, interface);
    if (!interface.isValid())
        return false;

    const QList<QNetworkAddressEntry> entries = interface.addressEntries();
    const auto ipv4 = std::find_if(entries.begin(), entries.end(), [](const QNetworkAddressEntry &entry) {
        return entry.ip().protocol() == QAbstractSocket::IPv4Protocol;
    });
    // Without an IPv4 address there is nothing to name the interface by; passing 0 would let the
    // system pick another one.
    if (ipv4 == entries.end())
        return false;

    ip_mreq request{};
    request.imr_multiaddr.s_addr = htonl(group.toIPv4Address());
    request.imr_interface.s_addr = htonl(ipv4->ip().toIPv4Address());
    // The descriptor still belongs to the QUdpSocket, so it is only borrowed here and must not be
    // closed.
    const int descriptor = int(socket.socketDescriptor());
    return setsockopt(descriptor, IPPROTO_IP, join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP, &request,
                      sizeof request) == 0;
}

} // namespace

// ---------------------------------------------------------------------------
// SocketAddress

SocketAddress::SocketAddress(uint32_t address, uint16_t port) : m_port(port == kNoPort ? 0 : port), m_address(address)
{
}

// A port alone is paired with the broadcast address, so the result can be used as the target of a
// broadcast.
SocketAddress::SocketAddress(uint16_t port) : m_port(port), m_address(kBroadcastAddress)
{
}

void SocketAddress::clear()
{
    m_port = 0;
    m_address = 0;
}

void SocketAddress::set(uint32_t address, uint16_t port)
{
    m_address = address;
    // kNoPort keeps the port already set, whereas the constructor taking an address and a port
    // turns it into 0.
    if (port != kNoPort)
        m_port = port;
}

uint32_t SocketAddress::addressNetworkOrder() const
{
    return htonl(m_address);
}

uint16_t SocketAddress::portNetworkOrder() const
{
    return htons(m_port);
}

std::string SocketAddress::toString(bool withPort) const
{
    std::string text = addressToString(m_address);
    if (withPort)
        text += fmt::format(":{}", m_port);
    return text;
}

std::string addressToString(uint32_t address)
{
    return fmt::format("{}.{}.{}.{}", (address >> 24) & 0xFF, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
                       address & 0xFF);
}

// ---------------------------------------------------------------------------
// Socket

Socket::Socket() : m_data(std::make_shared<SocketData>())
{
}

Socket::Socket(int descriptor) : m_data(std::make_shared<SocketData>(SocketData{descriptor}))
{
}

bool Socket::open(int type, uint32_t options)
{
    // Close-on-exec: the transcoder processes must not inherit (and keep
    // bound) the discovery and session sockets.
    m_data->descriptor = ::socket(AF_INET, (type == Datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
    if (m_data->descriptor == -1)
        return false;
    setOptions(options, 1);
    return true;
}

// Applies the same value to each option named in the mask, in the order of the table. It stops at
// the first failure, and options set before that stay set.
bool Socket::setOptions(uint32_t options, uint32_t value)
{
    static constexpr uint32_t kOrder[] = {Broadcast,   NonBlocking,    ReuseAddress, MulticastTtl, MulticastLoop,
                                          SendTimeout, ReceiveTimeout, KeepAlive,    ReceiveBuffer};
    for (uint32_t option : kOrder) {
        if ((options & option) && !setOneOption(m_data->descriptor, option, value))
            return false;
    }
    return true;
}

bool Socket::bind(const SocketAddress &address)
{
    const sockaddr_in sa = toSockaddr(address);
    return ::bind(m_data->descriptor, reinterpret_cast<const sockaddr *>(&sa), sizeof sa) == 0;
}

bool Socket::listen(int backlog)
{
    // -1 asks for the default queue length of 128.
    return ::listen(m_data->descriptor, backlog == -1 ? 128 : backlog) == 0;
}

// Gives 1 when connected, 0 when a non-blocking connect is still under way, and -1 on failure.
// After 0, the socket becomes writable once the attempt has ended, whether it succeeded or not.
int Socket::connect(const SocketAddress &address)
{
    const sockaddr_in sa = toSockaddr(address);
    if (::connect(m_data->descriptor, reinterpret_cast<const sockaddr *>(&sa), sizeof sa) == 0)
        return 1;
    return errno == EINPROGRESS ? 0 : -1;
}

Socket Socket::accept(SocketAddress &peer)
{
    sockaddr_in sa{};
    socklen_t length = sizeof sa;
    // Close-on-exec is not inherited from the listening socket, so it is requested again for each
    // accepted one.
    const int descriptor = ::accept4(m_data->descriptor, reinterpret_cast<sockaddr *>(&sa), &length, SOCK_CLOEXEC);
    if (descriptor == -1)
        return Socket();
    // The peer is written only after a successful accept; on failure the caller's value is
    // untouched.
    peer = fromSockaddr(sa);
    return Socket(descriptor);
}

ssize_t Socket::send(const void *data, size_t length)
{
    return sendOnDescriptor(m_data->descriptor, data, length);
}

ssize_t Socket::sendTo(const void *data, size_t length, const SocketAddress &to)
{
    const sockaddr_in sa = toSockaddr(to);
    return sendResult(
        ::sendto(m_data->descriptor, data, length, 0, reinterpret_cast<const sockaddr *>(&sa), sizeof sa));
}

ssize_t Socket::receive(void *buffer, size_t size, bool *wouldBlock)
{
    const ssize_t received = ::recv(m_data->descriptor, buffer, size, 0);
    if (received > 0)
        return received;
    // On a stream, 0 bytes mean that the peer has finished sending. As a call that would block
    // also returns 0, wouldBlock is what tells the two apart; it is not written when data arrives
    // or on an error.
    if (received == 0) {
        if (wouldBlock)
            *wouldBlock = false;
        return 0;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (wouldBlock)
            *wouldBlock = true;
        return 0;
    }
    return -1;
}

ssize_t Socket::receiveFrom(void *buffer, size_t size, SocketAddress &from)
{
    sockaddr_in sa{};
    socklen_t length = sizeof sa;
    const ssize_t received =
        ::recvfrom(m_data->descriptor, buffer, size, 0, reinterpret_cast<sockaddr *>(&sa), &length);
    // The sender is filled in only when bytes arrived, so from must not be read after a result of
    // 0 or -1.
    if (received > 0)
        from = fromSockaddr(sa);
    if (received >= 0)
        return received;
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
}

SocketAddress Socket::localAddress() const
{
    sockaddr_in sa{};
    socklen_t length = sizeof sa;
    // The family is checked because a descriptor handed in from outside need not be an IPv4
    // socket, and its address would be misread as one.
    if (getsockname(m_data->descriptor, reinterpret_cast<sockaddr *>(&sa), &length) != 0 || sa.sin_family != AF_INET)
        return SocketAddress();
    return fromSockaddr(sa);
}

SocketAddress Socket::peerAddress() const
{
    sockaddr_in sa{};
    socklen_t length = sizeof sa;
    if (getpeername(m_data->descriptor, reinterpret_cast<sockaddr *>(&sa), &length) != 0 || sa.sin_family != AF_INET)
        return SocketAddress();
    return fromSockaddr(sa);
}

bool Socket::shutdown(int how)
{
    if (!isOpen())
        return true;
    // 0 ends reading, 1 ends writing, and any other value ends both.
    const int mode = how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR;
    return ::shutdown(m_data->descriptor, mode) == 0;
}

bool Socket::close()
{
    if (!isOpen())
        return true;
    const int descriptor = m_data->descriptor;
    // The stored descriptor is reset before the close, so even a failing close is not repeated.
    // Linux frees the number regardless, and a second close could hit a descriptor opened since.
    m_data->descriptor = -1;
    return ::close(descriptor) == 0;
}

// Gives 1 when ready, 0 on a timeout and -1 on an error, as the list holds a single descriptor.
int Socket::waitReadable(int timeoutMs) const
{
    std::vector<int> descriptors{m_data->descriptor};
    return selectReadable(descriptors, timeoutMs);
}

int Socket::waitWritable(int timeoutMs) const
{
    // A socket that is not open gives 0, the same as a timeout; waitWritableUnchecked() skips this
    // test and gives -1 for a descriptor of -1.
    if (!isOpen())
        return 0;
    return waitWritableUnchecked(timeoutMs);
}

int Socket::waitWritableUnchecked(int timeoutMs) const
{
    std::vector<int> descriptors{m_data->descriptor};
    return selectWritable(descriptors, timeoutMs);
}

// ---------------------------------------------------------------------------
// Free functions

int selectReadable(std::vector<int> &descriptors, int timeoutMs)
{
    return waitForReadiness(descriptors, POLLIN, timeoutMs);
}

int selectWritable(std::vector<int> &descriptors, int timeoutMs)
{
    return waitForReadiness(descriptors, POLLOUT, timeoutMs);
}

ssize_t sendOnDescriptor(int descriptor, const void *data, size_t length)
{
    // Without MSG_NOSIGNAL, writing to a stream whose peer has gone would raise SIGPIPE, which
    // ends the process by default; with it the call fails with EPIPE. A stream may also accept
    // less than length, so the caller has to check the count.
    return sendResult(::send(descriptor, data, length, MSG_NOSIGNAL));
}

int lastSocketError()
{
    return errno;
}

bool bindToInterface(int descriptor, uint32_t interfaceIndex)
{
    const int index = int(interfaceIndex);
    if (setIntOption(descriptor, SOL_SOCKET, SO_BINDTOIFINDEX, index))
        return true;
    // With a bad descriptor the fallback would fail as well, so only other errors lead to it.
    if (errno == EBADF || errno == ENOTSOCK)
        return false;
    // Binding to a device needs CAP_NET_RAW on kernels before 5.7; without
    // it, at least the unicast sends leave through the interface.
    const uint32_t indexNetworkOrder = htonl(interfaceIndex);
    // Unlike SO_BINDTOIFINDEX, which takes the index in host order, IP_UNICAST_IF expects it in
    // network order.
    return setsockopt(descriptor, IPPROTO_IP, IP_UNICAST_IF, &indexNetworkOrder, sizeof indexNetworkOrder) == 0;
}

// Chooses the interface that outgoing multicast leaves through; joining a group to receive is a
// separate step.
bool setMulticastInterface(const Socket &socket, uint32_t address)
{
    in_addr interfaceAddress{};
    interfaceAddress.s_addr = htonl(address);
    return setsockopt(socket.handle(), IPPROTO_IP, IP_MULTICAST_IF, &interfaceAddress, sizeof interfaceAddress) == 0;
}

QHostAddress plainAddress(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

bool joinMulticastGroupOnInterface(QUdpSocket &socket, const QHostAddress &group, const QNetworkInterface &interface)
{
    return changeMembership(socket, group, interface, true);
}

bool leaveMulticastGroupOnInterface(QUdpSocket &socket, const QHostAddress &group, const QNetworkInterface &interface)
{
    return changeMembership(socket, group, interface, false);
}

} // namespace Net
