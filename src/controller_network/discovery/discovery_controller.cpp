/*
 * Asks for discovery replies and turns them into handler calls while bounding the work done per
 * turn of the event loop. A datagram enters through onReadable or onBatchPeriod, passes drain and
 * readBatch, and reaches the handler once its packet is valid and admitReply has let its source
 * through. Between reads a socket is either watched by its notifier or parked in m_paused for the
 * timer. Requests reach only interfaces already added, and stop() drops them all. The handler may
 * change the interfaces, so entries are looked up again after it has run.
 */
#include "controller_network/discovery/discovery_controller.h"

#include "net/network_interfaces.h"
#include "talvik_core/core/clock.h"
#include "talvik_core/core/log.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSocketNotifier>

#include <algorithm>
#include <array>

#ifdef Q_OS_LINUX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#endif

// On Linux the headers hold pointers into the other arrays, so a batch must stay at one address
// once the constructor has linked them.
struct DiscoveryController::Batch
{
    std::array<std::array<char, Discovery::kMaxPacketLength>, kMaxDatagramsPerBatch> data;
    std::array<qsizetype, kMaxDatagramsPerBatch> lengths{};
    std::array<Net::SocketAddress, kMaxDatagramsPerBatch> from;
#ifdef Q_OS_LINUX
    std::array<mmsghdr, kMaxDatagramsPerBatch> headers{};
    std::array<iovec, kMaxDatagramsPerBatch> vectors{};
    std::array<sockaddr_in, kMaxDatagramsPerBatch> names{};
#endif
};

DiscoveryController::DiscoveryController(QObject *parent)
    : QObject(parent), m_clock(&millisecondsSinceBoot), m_batch(std::make_unique<Batch>())
{
    m_sources.reserve(kMaxSources);
    m_batchTimer.setTimerType(Qt::PreciseTimer);
    m_batchTimer.setInterval(kBatchPeriodMs);
    connect(&m_batchTimer, &QTimer::timeout, this, &DiscoveryController::onBatchPeriod);
#ifdef Q_OS_LINUX
    // These links are set once; receiveBatch resets only the fields that the kernel overwrites on
    // each call.
    for (int i = 0; i < kMaxDatagramsPerBatch; ++i) {
        m_batch->vectors[i] = {m_batch->data[i].data(), m_batch->data[i].size()};
        m_batch->headers[i].msg_hdr.msg_iov = &m_batch->vectors[i];
        m_batch->headers[i].msg_hdr.msg_iovlen = 1;
        m_batch->headers[i].msg_hdr.msg_name = &m_batch->names[i];
    }
#endif
}

DiscoveryController::~DiscoveryController()
{
    stop();
}

void DiscoveryController::start(ReplyHandler handler)
{
    m_handler = std::move(handler);
    sendRequest();
}

void DiscoveryController::sendRequest()
{
    static const QByteArray request = Discovery::buildRequest();
    const Net::SocketAddress group(Discovery::kGroupAddress, Discovery::kPort);
    for (auto &[index, sockets] : m_interfaces)
        sockets.unicast.socket.sendTo(request.constData(), size_t(request.size()), group);
}

// Sends no request itself: an interface added after start() is first asked by the next
// sendRequest(). Nothing is stored in the maps until every step that can fail has succeeded.
bool DiscoveryController::addInterface(int index, const QHostAddress &address)
{
    if (m_interfaces.count(index))
        return true;
    const quint32 interfaceAddress = address.toIPv4Address();

    InterfaceSockets sockets;
    Net::Socket &multicast = sockets.multicast.socket;
    Net::Socket &unicast = sockets.unicast.socket;
    const auto fail = [&](const char *what) {
        // Logged before the sockets are closed, since closing could replace the last socket error.
        logLine(LogLevel::Debug, "discovery: interface %d (%s): %s failed (%d)", index, qPrintable(address.toString()),
                what, Net::lastSocketError());
        multicast.close();
        unicast.close();
        return false;
    };

    if (!multicast.open(Net::Socket::Datagram) || !unicast.open(Net::Socket::Datagram))
        return fail("opening the sockets");
    // Port 0 lets the system choose. This bind has to come first, because the group socket below
    // needs the chosen port.
    if (!unicast.bind(Net::SocketAddress(interfaceAddress, 0)))
        return fail("binding the request socket");
    const quint16 port = unicast.localAddress().port();
    // The usual multicast TTL of 1 would keep requests on the local subnet; 16 lets routers
    // forward them.
    unicast.setOptions(Net::Socket::MulticastTtl, 16);

    if (!multicast.bind(Net::SocketAddress(Discovery::kGroupAddress, port)))
        return fail("binding the group socket");
    multicast.setOptions(Net::Socket::MulticastLoop, 1);
    multicast.setOptions(Net::Socket::ReceiveBuffer, kReceiveBufferBytes);
    unicast.setOptions(Net::Socket::ReceiveBuffer, kReceiveBufferBytes);

    // The join goes by interface index, so an index the cached list does not know, or a negative
    // one, refreshes the list first.
    if (index < 0 || !Net::hasInterface(quint32(index)))
        Net::refreshNetworkInterfaces(true);
    const Net::SocketAddress group(Discovery::kGroupAddress, Net::SocketAddress::kNoPort);
    if (!Net::setMembership(multicast, group, true, quint32(index)))
        return fail("joining the group");
    if (!Net::setMulticastInterface(multicast, interfaceAddress))
        return fail("setting the multicast interface");

    // Notifiers are made last, so the failure path above has only sockets to close.
    sockets.multicast.notifier = makeNotifier(multicast);
    sockets.unicast.notifier = makeNotifier(unicast);
    m_descriptors[multicast.handle()] = {multicast, index, sockets.multicast.notifier};
    m_descriptors[unicast.handle()] = {unicast, index, sockets.unicast.notifier};
    m_interfaces.emplace(index, std::move(sockets));
    return true;
}

QSocketNotifier *DiscoveryController::makeNotifier(const Net::Socket &socket)
{
    auto *notifier = new QSocketNotifier(socket.handle(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] { onReadable(notifier); });
    return notifier;
}

void DiscoveryController::closeEndpoint(Endpoint &endpoint)
{
    // The notifier goes before its socket, so that it never watches a closed descriptor or one the
    // system has reused.
    delete endpoint.notifier;
    endpoint.notifier = nullptr;
    endpoint.socket.close();
}

void DiscoveryController::removeInterface(int index)
{
    const auto found = m_interfaces.find(index);
    if (found == m_interfaces.end())
        return;
    for (Endpoint *endpoint : {&found->second.multicast, &found->second.unicast}) {
        // The handle is the map's key, so it is read while the socket is still open. A descriptor
        // left in m_paused does no harm, as onBatchPeriod skips those without an entry.
        m_descriptors.erase(endpoint->socket.handle());
        closeEndpoint(*endpoint);
    }
    m_interfaces.erase(found);
}

void DiscoveryController::stop()
{
    m_handler = nullptr;
    for (auto &[index, sockets] : m_interfaces) {
        closeEndpoint(sockets.multicast);
        closeEndpoint(sockets.unicast);
    }
    m_interfaces.clear();
    m_descriptors.clear();
    m_paused.clear();
    m_batchTimer.stop();
    // A stream may have lengthened the interval, so the next use starts from the short one again.
    m_batchTimer.setInterval(kBatchPeriodMs);
    m_refused.clear();
}

quint16 DiscoveryController::requestPort(int index) const
{
    const auto found = m_interfaces.find(index);
    return found == m_interfaces.end() ? 0 : found->second.unicast.socket.localAddress().port();
}

void DiscoveryController::onReadable(QSocketNotifier *notifier)
{
    const int descriptor = int(notifier->socket());
    // The notifier keeps firing while data waits, so it is off during the read; otherwise an event
    // loop run by the handler would signal this socket again and again.
    notifier->setEnabled(false);
    // Here a handler is running its own event loop and the shared batch is still in use. The
    // socket is left to the timer with its notifier off.
    if (m_reading) {
        pause(descriptor);
        return;
    }
    const auto found = m_descriptors.find(descriptor);
    if (found == m_descriptors.end()) {
        notifier->setEnabled(true);
        return;
    }
    // Taken before the drain, which overwrites lastRead. With a last read at 1000, a clock of 1005
    // after the drain means a stream (5 < 8), while 1008 does not. The initial -1 never counts as
    // one.
    const qint64 previous = found->second.lastRead;
    // The handler may remove this interface, deleting the notifier.
    const QPointer<QSocketNotifier> guard(notifier);
    const Taken taken = drain(descriptor);
    if (!guard)
        return;
    // Datagrams soon after the last ones are a stream: the timer collects
    // the next ones. What a drain left waiting is read on the next turn.
    const bool streaming = taken.datagrams > 0 && previous >= 0 && m_clock() - previous < kBatchPeriodMs;
    if (streaming && !taken.turnFull())
        pause(descriptor);
    else
        guard->setEnabled(true);
}

// Callers have already switched the notifier off. A running timer is not restarted, so the current
// period keeps its end.
void DiscoveryController::pause(int descriptor)
{
    if (std::find(m_paused.begin(), m_paused.end(), descriptor) == m_paused.end())
        m_paused.push_back(descriptor);
    if (!m_batchTimer.isActive())
        m_batchTimer.start();
}

void DiscoveryController::onBatchPeriod()
{
    // Called from a handler's own event loop: the next period reads.
    if (m_reading)
        return;
    // The list is moved aside because pause() appends to m_paused during the loop. The m_reading
    // check above keeps a nested call from replacing it midway.
    m_periodSockets.assign(m_paused.begin(), m_paused.end());
    m_paused.clear();
    bool streaming = false;
    for (const int descriptor : m_periodSockets) {
        if (!m_descriptors.count(descriptor))
            continue;
        const Taken taken = drain(descriptor);
        streaming = streaming || taken.datagrams > 0;
        // The handler may have removed the interface meanwhile.
        const auto found = m_descriptors.find(descriptor);
        if (found == m_descriptors.end())
            continue;
        // A socket that gave datagrams stays on the timer. An empty one returns to its notifier,
        // and so does one that filled its turn, whose remaining datagrams then wake the loop at
        // once.
        if (taken.datagrams > 0 && !taken.turnFull())
            pause(descriptor);
        else if (found->second.notifier)
            found->second.notifier->setEnabled(true);
    }
    // One busy socket lengthens the period for all parked ones: 8, 16, 32, then 64 ms.
    const int period = streaming ? std::min(2 * m_batchTimer.interval(), int(kMaxBatchPeriodMs)) : kBatchPeriodMs;
    // Setting the interval of a running timer restarts it, so an unchanged value is left alone.
    if (period != m_batchTimer.interval())
        m_batchTimer.setInterval(period);
    if (m_paused.empty())
        m_batchTimer.stop();
}

int DiscoveryController::receiveBatch(const Net::Socket &socket)
{
    Batch &batch = *m_batch;
#ifdef Q_OS_LINUX
    for (mmsghdr &header : batch.headers) {
        // The kernel writes the actual name length and flags here, so both are reset before each
        // call.
        header.msg_hdr.msg_namelen = sizeof(sockaddr_in);
        header.msg_hdr.msg_flags = 0;
    }
    const int received =
        ::recvmmsg(socket.handle(), batch.headers.data(), kMaxDatagramsPerBatch, MSG_DONTWAIT, nullptr);
    if (received < 0) {
        // An empty socket or an interrupted call is routine and not logged. Every failure returns
        // 0, which ends the drain.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            logLine(LogLevel::Debug, "discovery: reading replies failed (%d)", errno);
        return 0;
    }
    for (int i = 0; i < received; ++i) {
        const sockaddr_in &name = batch.names[i];
        // A datagram longer than its buffer is cut, and msg_len gives the cut length.
        batch.lengths[i] = qsizetype(batch.headers[i].msg_len);
        batch.from[i] = Net::SocketAddress(ntohl(name.sin_addr.s_addr), ntohs(name.sin_port));
    }
    return received;
#else
    int received = 0;
    while (received < kMaxDatagramsPerBatch && socket.waitReadable(0) > 0) {
        const ssize_t length =
            socket.receiveFrom(batch.data[received].data(), batch.data[received].size(), batch.from[received]);
        // Only a negative length is a failure; an empty datagram takes a slot like any other.
        if (length < 0)
            break;
        batch.lengths[received++] = qsizetype(length);
    }
    return received;
#endif
}

DiscoveryController::Taken DiscoveryController::drain(int descriptor)
{
    Taken taken;
    // The limits are checked between batches, so replies can overshoot: 63 after two batches allow
    // a third, giving up to 95.
    while (!taken.turnFull()) {
        const Taken batch = readBatch(descriptor);
        taken.datagrams += batch.datagrams;
        taken.replies += batch.replies;
        // A batch that is not full means the socket has run empty, which saves another system
        // call.
        if (batch.datagrams < kMaxDatagramsPerBatch)
            break;
    }
    return taken;
}

DiscoveryController::Taken DiscoveryController::readBatch(int descriptor)
{
    const auto found = m_descriptors.find(descriptor);
    if (found == m_descriptors.end())
        return {};
    // Copies: the handler may add or remove interfaces while we read.
    const Net::Socket socket = found->second.socket;
    const int interfaceIndex = found->second.interfaceIndex;
    Taken taken;
    taken.datagrams = receiveBatch(socket);
    if (taken.datagrams == 0)
        return taken;
    const qint64 now = m_clock();
    // Written before any handler runs, because removing the interface would invalidate this
    // iterator.
    found->second.lastRead = now;

    m_reading = true;
    // The guard clears the flag on every way out, including an exception from the handler.
    const auto done = qScopeGuard([this] { m_reading = false; });
    const Batch &batch = *m_batch;
    for (int i = 0; i < taken.datagrams && socket.isOpen(); ++i) {
        // Everything up to the admission works on the bytes as received:
        // a refused datagram costs no allocation.
        const QByteArrayView packet(batch.data[i].data(), batch.lengths[i]);
        const Net::SocketAddress &from = batch.from[i];
        // Validity is tested first, so malformed datagrams do not use up their source's allowance.
        if (Discovery::packetKind(packet) != Discovery::Reply || !admitReply(from.address(), now))
            continue;
        Q_ASSERT(m_handler);
        if (!m_handler) {
            logLine(LogLevel::Error, "discovery: a reply arrived without a handler");
            continue;
        }
        const Discovery::Pairs pairs = Discovery::collectPairs(QString::fromUtf8(Discovery::packetTextView(packet)));
        ++taken.replies;
        m_handler(pairs, QHostAddress(from.address()), from.port(), interfaceIndex);
    }
    return taken;
}

void DiscoveryController::refuseSource(quint32 address)
{
    if (m_refused.size() < kMaxSources)
        m_refused.insert(address);
}

void DiscoveryController::clearRefusedSources()
{
    m_refused.clear();
}

// Counts replies in a fixed one-second window that opens with a source's first reply. If that
// comes at 5000, sixteen replies pass until 5999, further ones are dropped, and a reply at 6000
// opens a new window. Refused sources are turned away before they can take a table entry.
bool DiscoveryController::admitReply(quint32 source, qint64 now)
{
    if (m_refused.count(source))
        return false;
    const auto expired = [now](const SourceWindow &window) { return now - window.start >= 1000; };
    auto found = m_sources.find(source);
    if (found == m_sources.end()) {
        if (m_sources.size() >= kMaxSources) {
            // Old windows are swept only when the table is full; if none has expired, the new
            // source is dropped.
            std::erase_if(m_sources, [&](const auto &entry) { return expired(entry.second); });
            if (m_sources.size() >= kMaxSources)
                return false;
        }
        m_sources.emplace(source, SourceWindow{now, 1});
        return true;
    }
    SourceWindow &window = found->second;
    if (expired(window)) {
        window = SourceWindow{now, 1};
        return true;
    }
    // Equality holds for the 17th reply only, so a flood logs one line per window.
    if (++window.count == kMaxRepliesPerSource + 1) {
        logLine(LogLevel::Debug, "discovery: more than %d replies in a second from %s; the rest are dropped",
                kMaxRepliesPerSource, qPrintable(QHostAddress(source).toString()));
    }
    return window.count <= kMaxRepliesPerSource;
}
