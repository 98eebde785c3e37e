#pragma once

#include "controller_network/discovery/discovery_packet.h"
#include "net/socket.h"

#include <QHostAddress>
#include <QObject>

#include <functional>
#include <map>
#include <unordered_map>

class QSocketNotifier;

// Sends the discovery request on every interface it is given and hands each
// reply's pairs to the handler. Per interface it keeps two sockets: a unicast
// socket bound to the interface address at a port P the system picks (the
// requests go out from it, unicast replies come back to it) and a multicast
// socket bound to the group at the same port P, for controllers that answer
// to the group because the requester is not on their subnet.
class DiscoveryController : public QObject
{
    Q_OBJECT

public:
    using ReplyHandler = std::function<void(const Discovery::Pairs &pairs, const QHostAddress &sender,
                                            quint16 senderPort, int interfaceIndex)>;

    explicit DiscoveryController(QObject *parent = nullptr);
    ~DiscoveryController() override;

    // Installs the handler (replacing the previous one) and sends a request.
    void start(ReplyHandler handler);
    // Failures are not reported: the next tick sends again.
    void sendRequest();
    // False when the interface cannot join the group; an index already
    // present keeps its sockets.
    bool addInterface(int index, const QHostAddress &address);
    void removeInterface(int index);
    void stop();

    bool hasInterface(int index) const { return m_interfaces.count(index) != 0; }
    // The port P of the interface's sockets; 0 when it is not added.
    quint16 requestPort(int index) const;

    // Datagrams taken from one socket per turn of the event loop, so that a
    // flood of them leaves the loop its other work.
    static constexpr int kMaxDatagramsPerTurn = 32;
    // Replies handed on per source address and second. A controller answers
    // each request once per socket; anything far beyond that is not one.
    static constexpr int kMaxRepliesPerSource = 16;
    // Source addresses whose counts are kept at once; replies from further
    // new addresses wait until a second has passed for some of them.
    static constexpr std::size_t kMaxSources = 4096;
    // The monotonic clock in milliseconds; the system's unless a test sets one.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

private:
    struct Endpoint
    {
        Net::Socket socket;
        QSocketNotifier *notifier = nullptr;
    };
    struct InterfaceSockets
    {
        Endpoint multicast;
        Endpoint unicast;
    };
    struct DescriptorEntry
    {
        Net::Socket socket;
        int interfaceIndex = -1;
    };

    void readReplies(QSocketNotifier *notifier);
    QSocketNotifier *makeNotifier(const Net::Socket &socket);
    static void closeEndpoint(Endpoint &endpoint);

    struct SourceWindow
    {
        qint64 start = 0;
        int count = 0;
    };
    bool admitReply(quint32 source);

    ReplyHandler m_handler;
    std::function<qint64()> m_clock;
    std::unordered_map<quint32, SourceWindow> m_sources;
    std::map<int, InterfaceSockets> m_interfaces;
    std::map<int, DescriptorEntry> m_descriptors;
};
