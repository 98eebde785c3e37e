/*
 * Answers discovery requests over a UDP multicast socket with a reply text prepared beforehand.
 * init opens and configures the socket and leaves the subnet and the text alone, so these may be
 * set before or after it, but ahead of serve, which uses all three. serve then holds its caller in
 * a loop of receiving and sending.
 */
#include "controller_network/discovery/discovery_responder.h"

#include "controller_network/discovery/discovery_packet.h"
#include "talvik_core/core/log.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

DiscoveryResponder::~DiscoveryResponder()
{
    close();
}

bool DiscoveryResponder::init(uint32_t interfaceAddress)
{
    close();
    // Logs before it closes, since closing may overwrite errno, and returns false for the failed
    // step to pass on.
    const auto fail = [this](const char *text) {
        logText(LogLevel::Debug, text, errno);
        close();
        return false;
    };
    m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (m_socket < 0)
        return fail("discovery initialise socket failed %d\n");
    const int on = 1;
    if (setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0)
        return fail("discovery reuse socket failed %d\n");
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(Discovery::kPort);
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(m_socket, reinterpret_cast<const sockaddr *>(&any), sizeof any) != 0)
        return fail("discovery bind address failed %d\n");
    const unsigned char ttl = 16;
    if (setsockopt(m_socket, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) != 0)
        return fail("discovery multicast ttl failed %d\n");
    // Keeps replies sent to the group from being looped back to this host.
    const unsigned char loop = 0;
    if (setsockopt(m_socket, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) != 0)
        return fail("discovery multicast loopback failed %d\n");
    ip_mreq membership{};
    membership.imr_multiaddr.s_addr = htonl(Discovery::kGroupAddress);
    membership.imr_interface.s_addr = htonl(interfaceAddress);
    if (setsockopt(m_socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0)
        return fail("discovery add membership failed %d\n");
    // Group replies leave by the interface that joined the group, not by the one the routing table
    // would pick.
    in_addr outgoing{};
    outgoing.s_addr = htonl(interfaceAddress);
    if (setsockopt(m_socket, IPPROTO_IP, IP_MULTICAST_IF, &outgoing, sizeof outgoing) != 0)
        return fail("discovery multicast interface failed %d\n");
    return true;
}

// Masks in host order, then stores both values in network order, so that serve can compare them
// with the sender's raw address. Until the first call both are 0 and any sender counts as local.
void DiscoveryResponder::setSubnet(uint32_t address, uint32_t mask)
{
    m_network = htonl(address & mask);
    m_mask = htonl(mask);
}

// The longest text taken is 1015 bytes: with its zero byte and the 5 framing bytes it fills the
// 1021 of a packet. A refused text leaves the previous one in place.
bool DiscoveryResponder::setReplyText(QByteArrayView text)
{
    if (text.size() >= Discovery::kMaxReplyTextLength)
        return false;
    m_replyText = text.toByteArray();
    return true;
}

void DiscoveryResponder::close()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

void DiscoveryResponder::serve()
{
    std::array<char, Discovery::kMaxPacketLength> buffer;
    for (;;) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t received =
            recvfrom(m_socket, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (received < 0)
            return;
        if (fromLength != sizeof from) {
            logText(LogLevel::Debug, "discovery recvfrom wrong size %d\n", int(fromLength));
            return;
        }
        const QByteArrayView packet(buffer.data(), received);
        // An invalid packet has kind 0, so this one test drops both noise and replies.
        if (Discovery::packetKind(packet) != Discovery::Request)
            continue;
        const QByteArray reply = Discovery::buildReply(m_replyText);
        sockaddr_in to = from;
        if ((from.sin_addr.s_addr & m_mask) != m_network)
            to.sin_addr.s_addr = htonl(Discovery::kGroupAddress);
        if (sendto(m_socket, reply.constData(), size_t(reply.size()), 0, reinterpret_cast<const sockaddr *>(&to),
                   sizeof to) < 0)
            logText(LogLevel::Debug, "sendto errno %d address %x:%d\n", errno, ntohl(to.sin_addr.s_addr),
                    int(ntohs(to.sin_port)));
    }
}
