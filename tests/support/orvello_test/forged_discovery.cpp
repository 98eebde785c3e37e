#include "orvello_test/forged_discovery.h"

#include <QDir>

#include <arpa/inet.h>
#include <netinet/in.h>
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

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

} // namespace OrvelloTest
