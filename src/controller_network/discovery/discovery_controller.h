#pragma once

#include "controller_network/discovery/discovery_packet.h"
#include "net/socket.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

    // Datagrams taken from a socket with one system call (where the system
    // has one for several), and from one socket per turn of the event loop,
    // so that a flood of them leaves the loop its other work. Replies handed
    // on are held to fewer: each new controller among them costs a table
    // entry and a session, while a datagram dropped unread costs little.
    static constexpr int kMaxDatagramsPerBatch = 32;
    static constexpr int kMaxDatagramsPerTurn = 8 * kMaxDatagramsPerBatch;
    static constexpr int kMaxRepliesPerTurn = 2 * kMaxDatagramsPerBatch;
    // A socket whose datagrams keep coming is read every period instead of
    // on each datagram's wake-up, so that a flood costs one wake-up per
    // period. A reply after a quiet spell is read as soon as it arrives; the
    // replies that follow it wait kBatchPeriodMs at most. Each period that
    // finds more datagrams doubles the next one up to kMaxBatchPeriodMs
    // (a flood then costs a few dozen wake-ups a second); the first that
    // finds none goes back to kBatchPeriodMs.
    static constexpr int kBatchPeriodMs = 8;
    static constexpr int kMaxBatchPeriodMs = 64;
    // Room in each socket for what a flood of replies brings in the longest
    // period.
    static constexpr int kReceiveBufferBytes = 524288;
    // Replies handed on per source address and second. A controller answers
    // each request once per socket; anything far beyond that is not one.
    static constexpr int kMaxRepliesPerSource = 16;
    // Source addresses whose counts are kept at once; replies from further
    // new addresses wait until a second has passed for some of them. Also
    // the most addresses refused at once.
    static constexpr std::size_t kMaxSources = 4096;
    // The monotonic clock in milliseconds; the system's unless a test sets one.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    // Replies from the address are dropped unread until clearRefusedSources():
    // for a handler that would drop them anyway after parsing them (a full
    // table). Past kMaxSources addresses, further ones are not kept.
    void refuseSource(quint32 address);
    void clearRefusedSources();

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
        QSocketNotifier *notifier = nullptr;
        // When the socket last gave datagrams; -1 never.
        qint64 lastRead = -1;
    };
    // The datagrams of one read, in memory allocated once.
    struct Batch;

    void onReadable(QSocketNotifier *notifier);
    void onBatchPeriod();
    struct Taken
    {
        int datagrams = 0;
        int replies = 0; // handed on
        bool turnFull() const { return datagrams >= kMaxDatagramsPerTurn || replies >= kMaxRepliesPerTurn; }
    };
    // Reads what is waiting (up to a batch) and hands the replies on.
    Taken readBatch(int descriptor);
    // Batches until the socket is empty or the turn is full.
    Taken drain(int descriptor);
    int receiveBatch(const Net::Socket &socket);
    // Leaves the socket to the batch timer.
    void pause(int descriptor);
    QSocketNotifier *makeNotifier(const Net::Socket &socket);
    static void closeEndpoint(Endpoint &endpoint);

    struct SourceWindow
    {
        qint64 start = 0;
        int count = 0;
    };
    bool admitReply(quint32 source, qint64 now);

    ReplyHandler m_handler;
    std::function<qint64()> m_clock;
    std::unordered_map<quint32, SourceWindow> m_sources;
    std::unordered_set<quint32> m_refused;
    std::map<int, InterfaceSockets> m_interfaces;
    std::map<int, DescriptorEntry> m_descriptors;
    std::unique_ptr<Batch> m_batch;
    // Sockets read on the batch timer, their notifiers off meanwhile; the
    // timer runs while there are any.
    std::vector<int> m_paused;
    std::vector<int> m_periodSockets;
    QTimer m_batchTimer;
    // A handler that runs an event loop of its own must not see the batch it
    // is called from overwritten.
    bool m_reading = false;
};
