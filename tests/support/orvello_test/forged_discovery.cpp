#include "orvello_test/forged_discovery.h"

#include <QDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace OrvelloTest {

QByteArray discoveryReply(const QByteArray &text)
{
    const int length = int(text.size()) + 6;
    QByteArray packet;
    packet.append(char(1)).append(char(2)).append(char(length >> 8)).append(char(length & 0xFF));
    packet.append(text).append('\0');
    quint8 sum = 0;
    for (char c : packet)
        sum = quint8(sum + quint8(c));
    packet.append(char(quint8(-sum)));
    return packet;
}

int udpSocketBoundTo(quint32 address, quint16 port)
{
    const int handle = socket(AF_INET, SOCK_DGRAM, 0);
    if (handle < 0)
        return -1;
    const int on = 1;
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

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

} // namespace OrvelloTest
