#pragma once

#include "controller_network/discovery/discovery_responder.h"

#include <QByteArray>
#include <QString>

#include <thread>

namespace OrvelloTest {

// A simulated controller's discovery responder, serving on its own thread
// until it is destroyed. Its socket is opened on the interface with the
// host-order IPv4 address, in the network namespace named (the caller's
// own when empty), and answers with the text; requesters on the subnet
// (both host order) get the reply by unicast.
class ServingResponder
{
public:
    ServingResponder(const QString &netns, quint32 address, const QByteArray &text, quint32 subnet, quint32 mask);
    ~ServingResponder();
    ServingResponder(const ServingResponder &) = delete;
    ServingResponder &operator=(const ServingResponder &) = delete;

    // Whether every step of the opening succeeded and it serves.
    bool isServing() const { return m_thread.joinable(); }

private:
    DiscoveryResponder m_responder;
    std::thread m_thread;
};

} // namespace OrvelloTest
