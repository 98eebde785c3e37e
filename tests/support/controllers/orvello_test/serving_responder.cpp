/*
 * Opens the responder step by step and starts the serving thread only when every step worked, so a
 * joinable thread is the mark of success.
 */
#include "orvello_test/serving_responder.h"

#include "orvello_test/netns.h"

#include <sys/socket.h>

#include <optional>

namespace OrvelloTest {

ServingResponder::ServingResponder(const QString &netns, quint32 address, const QByteArray &text, quint32 subnet,
                                   quint32 mask)
{
    // A socket stays in the namespace it was made in, so this scope can end with the constructor.
    std::optional<NetnsScope> inside;
    if (!netns.isEmpty()) {
        inside.emplace(netns);
        if (!inside->isEntered())
            return;
    }
    if (!m_responder.init(address))
        return;
    m_responder.setSubnet(subnet, mask);
    if (!m_responder.setReplyText(text))
        return;
    m_thread = std::thread([this] { m_responder.serve(); });
}

ServingResponder::~ServingResponder()
{
    if (!m_thread.joinable())
        return;
    // Wakes the blocked receive, which then ends the serving.
    shutdown(m_responder.socket(), SHUT_RDWR);
    m_thread.join();
}

} // namespace OrvelloTest
