#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <netinet/in.h>

#include <QString>

#include <atomic>
#include <thread>

namespace OrvelloTest {

// A discovery reply as any device on the show network can send one: version
// 1, kind 2, the length, the key=value text with its NUL and the byte that
// makes the sum zero. Tests forge floods of them with their own small code,
// never with the application's codec.
QByteArray discoveryReply(const QByteArray &text);

// A UDP socket bound to the address and port (0 for any), with address reuse;
// -1 when it cannot be bound. The caller closes it.
int udpSocketBoundTo(quint32 address, quint16 port);

// Waits on a socket joined to the discovery group for a discovery request,
// polling 100 ms at a time for at most the given attempts or until *stop is
// set; true when one came, with its sender in requester.
bool awaitDiscoveryRequest(int listener, sockaddr_in &requester, int attempts, const std::atomic<bool> *stop = nullptr);

// A device that claims to be a controller by discovery alone: from a thread
// in the namespace, it hears the discovery requests on the group at the
// interface address and answers each from the source address with the reply,
// and once it has heard one it sends the reply to the last requester at the
// rate as well (0: only answers). Stops with the object.
class DiscoveryClaimer
{
public:
    DiscoveryClaimer(const QString &netns, quint32 interfaceAddress, quint32 source, QByteArray reply,
                     int repliesPerSecond);
    ~DiscoveryClaimer();
    DiscoveryClaimer(const DiscoveryClaimer &) = delete;
    DiscoveryClaimer &operator=(const DiscoveryClaimer &) = delete;

    bool heardRequest() const { return m_heard.load(); }
    int sent() const { return m_sent.load(); }
    // False when its sockets could not be made.
    bool isRunning() const { return !m_failed.load(); }

private:
    void run(QString netns, quint32 interfaceAddress, quint32 source, QByteArray reply, int repliesPerSecond);

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_heard{false};
    std::atomic<bool> m_failed{false};
    std::atomic<int> m_sent{0};
    std::thread m_thread;
};

// The descriptors the process holds now.
int openDescriptors();

} // namespace OrvelloTest
