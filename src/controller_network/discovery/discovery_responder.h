#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// The controller's side of discovery: answers every request on port 38007
// with the reply text. A requester on the responder's own subnet gets the
// reply by unicast; any other gets it on the group at the requester's port,
// since it may have no route back to us. The application carries this for
// its simulated and embedded controllers; it never starts one itself.
class DiscoveryResponder
{
public:
    DiscoveryResponder() = default;
    ~DiscoveryResponder();
    DiscoveryResponder(const DiscoveryResponder &) = delete;
    DiscoveryResponder &operator=(const DiscoveryResponder &) = delete;

    // Opens the responder socket on the interface with that host-order IPv4
    // address; false (logged with the system error) when a step fails.
    bool init(uint32_t interfaceAddress);
    // Both host order.
    void setSubnet(uint32_t address, uint32_t mask);
    // Refused when the text is 1016 bytes or longer.
    bool setReplyText(QByteArrayView text);
    int socket() const { return m_socket; }
    void close();
    // Answers requests until a receive fails; the socket blocks, so this
    // waits for each request. Shutting the socket down from another thread
    // ends it.
    void serve();

private:
    int m_socket = -1;
    uint32_t m_network = 0; // network order
    uint32_t m_mask = 0; // network order
    QByteArray m_replyText;
};
