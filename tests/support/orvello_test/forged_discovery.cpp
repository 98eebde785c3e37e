/*
 * Builds discovery replies byte by byte and sends them over plain UDP sockets, either for a test's
 * own use or from a thread that plays a device. The claimer's constructor starts that thread, its
 * loop listens for requests and sends replies, and the destructor raises the stop flag and joins.
 * The thread and the test share only atomics: the stop flag goes in, while the heard and failed
 * flags and the sent count come out.
 */
#include "orvello_test/forged_discovery.h"

#include "orvello_test/netns.h"

#include <QDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace OrvelloTest {

QByteArray discoveryReply(const QByteArray &text)
{
    // The length covers the whole packet: four header bytes, the text, its NUL and the checksum. A
    // text of 3 bytes gives 9, stored as 0 and 9, high byte first.
    const int length = int(text.size()) + 6;
    QByteArray packet;
    packet.append(char(1)).append(char(2)).append(char(length >> 8)).append(char(length & 0xFF));
    packet.append(text).append('\0');
    quint8 sum = 0;
    for (char c : packet)
        sum = quint8(sum + quint8(c));
    // Arithmetic is modulo 256, so a sum of 0xF0 gets the byte 0x10 and the whole packet adds up
    // to zero.
    packet.append(char(quint8(-sum)));
    return packet;
}

int udpSocketBoundTo(quint32 address, quint16 port)
{
    const int handle = socket(AF_INET, SOCK_DGRAM, 0);
    if (handle < 0)
        return -1;
    const int on = 1;
    // Address reuse has to be set before bind to have an effect on it.
    setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(address);
    local.sin_port = htons(port);
    if (bind(handle, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
        close(handle);
        return -1;
    }
    return handle;
}

bool awaitDiscoveryRequest(int listener, sockaddr_in &requester, int attempts, const std::atomic<bool> *stop)
{
    pollfd waiting{listener, POLLIN, 0};
    for (int attempt = 0; attempt < attempts && !(stop && *stop); ++attempt) {
        // A timeout or an error spends one attempt, and the stop flag is looked at again before
        // the next.
        if (poll(&waiting, 1, 100) <= 0)
            continue;
        char packet[64];
        socklen_t size = sizeof requester;
        // Byte 1 is the kind: 1 a request, 2 a reply.
        if (recvfrom(listener, packet, sizeof packet, 0, reinterpret_cast<sockaddr *>(&requester), &size) >= 2 &&
            packet[1] == 1)
            return true;
    }
    return false;
}

// The lambda copies the arguments, since the caller's may be gone while the thread runs. The
// thread member is declared last, so the atomics exist before run() touches them.
DiscoveryClaimer::DiscoveryClaimer(const QString &netns, quint32 interfaceAddress, quint32 source, QByteArray reply,
                                   int repliesPerSecond)
    : m_thread([=, this] { run(netns, interfaceAddress, source, reply, repliesPerSecond); })
{
}

DiscoveryClaimer::~DiscoveryClaimer()
{
    // The flag must be set before the join, or the loop in run() would not end.
    m_stop = true;
    m_thread.join();
}

void DiscoveryClaimer::run(QString netns, quint32 interfaceAddress, quint32 source, QByteArray reply,
                           int repliesPerSecond)
{
    // The namespace is entered before the sockets are made, because a socket stays in the network
    // namespace it was created in.
    NetnsScope inside(netns);
    const int listener = udpSocketBoundTo(INADDR_ANY, 38007);
    // Binding fixes the address the replies come from; port 0 lets the system choose the port.
    const int sender = udpSocketBoundTo(source, 0);
    if (!inside.isEntered() || listener < 0 || sender < 0) {
        m_failed = true;
        if (listener >= 0)
            close(listener);
        if (sender >= 0)
            close(sender);
        return;
    }
    ip_mreq membership{};
    membership.imr_multiaddr.s_addr = htonl(0xEFC02607u);
    membership.imr_interface.s_addr = htonl(interfaceAddress);
    setsockopt(listener, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership);
    const auto send = [&](const sockaddr_in &to) {
        if (sendto(sender, reply.constData(), size_t(reply.size()), 0, reinterpret_cast<const sockaddr *>(&to),
                   sizeof to) == reply.size())
            ++m_sent;
    };
    using Clock = std::chrono::steady_clock;
    const auto period =
        repliesPerSecond > 0 ? std::chrono::nanoseconds(1000000000 / repliesPerSecond) : std::chrono::nanoseconds(0);
    Clock::time_point next = Clock::now();
    sockaddr_in requester{};
    pollfd waiting{listener, POLLIN, 0};
    while (!m_stop) {
        int timeoutMs = 50;
        // Before the first request there is nobody to send to. Rounding up keeps poll from waking
        // just before the due time and spinning: 0.3 ms left waits 1 ms, an overdue reply waits 0.
        // The cap of 50 ms keeps the stop flag checked.
        if (m_heard && period.count() > 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
            timeoutMs = int(std::clamp<long long>(left, 0, 50));
        }
        if (poll(&waiting, 1, timeoutMs) > 0) {
            char packet[64];
            sockaddr_in from{};
            socklen_t size = sizeof from;
            // Byte 1 is the kind: 1 a request, 2 a reply.
            if (recvfrom(listener, packet, sizeof packet, 0, reinterpret_cast<sockaddr *>(&from), &size) >= 2 &&
                packet[1] == 1) {
                requester = from;
                // Only the first request starts the schedule; later ones change the receiver but
                // not the rhythm.
                if (!m_heard.exchange(true))
                    next = Clock::now();
                send(requester);
            }
        }
        if (!m_heard || period.count() == 0)
            continue;
        // At the rate, without making up a long stall in one burst.
        const Clock::time_point now = Clock::now();
        // At 1000 replies a second, a stall of 80 ms is caught up with 81 sends, one of 500 ms
        // with a single send.
        if (now - next > std::chrono::milliseconds(100))
            next = now;
        while (next <= now && !m_stop) {
            send(requester);
            next += period;
        }
    }
    close(sender);
    close(listener);
}

int openDescriptors()
{
    // System takes in the links to sockets, pipes and devices, which Files alone would leave out.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

} // namespace OrvelloTest
