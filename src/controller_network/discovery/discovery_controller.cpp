#include "controller_network/discovery/discovery_controller.h"

#include "net/network_interfaces.h"
#include "talvik_core/core/clock.h"
#include "talvik_core/core/log.h"

#include <QPointer>
#include <QSocketNotifier>

#include <array>

DiscoveryController::DiscoveryController(QObject *parent) : QObject(parent), m_clock(&millisecondsSinceBoot)
{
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

bool DiscoveryController::addInterface(int index, const QHostAddress &address)
{
    if (m_interfaces.count(index))
        return true;
    const quint32 interfaceAddress = address.toIPv4Address();

    InterfaceSockets sockets;
    Net::Socket &multicast = sockets.multicast.socket;
    Net::Socket &unicast = sockets.unicast.socket;
    const auto fail = [&](const char *what) {
        logLine(LogLevel::Debug, "discovery: interface %d (%s): %s failed (%d)", index, qPrintable(address.toString()),
                what, Net::lastSocketError());
        multicast.close();
        unicast.close();
        return false;
    };

    if (!multicast.open(Net::Socket::Datagram) || !unicast.open(Net::Socket::Datagram))
        return fail("opening the sockets");
    if (!unicast.bind(Net::SocketAddress(interfaceAddress, 0)))
        return fail("binding the request socket");
    const quint16 port = unicast.localAddress().port();
    unicast.setOptions(Net::Socket::MulticastTtl, 16);

    if (!multicast.bind(Net::SocketAddress(Discovery::kGroupAddress, port)))
        return fail("binding the group socket");
    multicast.setOptions(Net::Socket::MulticastLoop, 1);
    multicast.setOptions(Net::Socket::ReceiveBuffer, 524288);

    if (index < 0 || !Net::hasInterface(quint32(index)))
        Net::refreshNetworkInterfaces(true);
    const Net::SocketAddress group(Discovery::kGroupAddress, Net::SocketAddress::kNoPort);
    if (!Net::setMembership(multicast, group, true, quint32(index)))
        return fail("joining the group");
    if (!Net::setMulticastInterface(multicast, interfaceAddress))
        return fail("setting the multicast interface");

    sockets.multicast.notifier = makeNotifier(multicast);
    sockets.unicast.notifier = makeNotifier(unicast);
    m_descriptors[multicast.handle()] = {multicast, index};
    m_descriptors[unicast.handle()] = {unicast, index};
    m_interfaces.emplace(index, std::move(sockets));
    return true;
}

QSocketNotifier *DiscoveryController::makeNotifier(const Net::Socket &socket)
{
    auto *notifier = new QSocketNotifier(socket.handle(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] { readReplies(notifier); });
    return notifier;
}

void DiscoveryController::closeEndpoint(Endpoint &endpoint)
{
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
}

quint16 DiscoveryController::requestPort(int index) const
{
    const auto found = m_interfaces.find(index);
    return found == m_interfaces.end() ? 0 : found->second.unicast.socket.localAddress().port();
}

void DiscoveryController::readReplies(QSocketNotifier *notifier)
{
    // The handler may remove this interface, deleting the notifier.
    const QPointer<QSocketNotifier> guard(notifier);
    notifier->setEnabled(false);
    const auto found = m_descriptors.find(int(notifier->socket()));
    if (found == m_descriptors.end()) {
        notifier->setEnabled(true);
        return;
    }
    // Copies: the handler may add or remove interfaces while we read.
    Net::Socket socket = found->second.socket;
    const int interfaceIndex = found->second.interfaceIndex;
    std::array<char, Discovery::kMaxPacketLength> buffer;
    // What is left stays readable, so the notifier fires again on the next
    // turn of the event loop.
    for (int taken = 0; taken < kMaxDatagramsPerTurn && socket.isOpen() && socket.waitReadable(0) > 0; ++taken) {
        Net::SocketAddress from;
        const ssize_t received = socket.receiveFrom(buffer.data(), buffer.size(), from);
        if (received < 0)
            break;
        const QByteArrayView packet(buffer.data(), qsizetype(received));
        if (Discovery::packetKind(packet) != Discovery::Reply || !admitReply(from.address()))
            continue;
        const Discovery::Pairs pairs = Discovery::collectPairs(QString::fromUtf8(Discovery::packetText(packet)));
        Q_ASSERT(m_handler);
        if (m_handler)
            m_handler(pairs, QHostAddress(from.address()), from.port(), interfaceIndex);
        else
            logLine(LogLevel::Error, "discovery: a reply arrived without a handler");
    }
    if (guard)
        guard->setEnabled(true);
}

bool DiscoveryController::admitReply(quint32 source)
{
    const qint64 now = m_clock();
    const auto expired = [now](const SourceWindow &window) { return now - window.start >= 1000; };
    auto found = m_sources.find(source);
    if (found == m_sources.end()) {
        if (m_sources.size() >= kMaxSources) {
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
    if (++window.count == kMaxRepliesPerSource + 1) {
        logLine(LogLevel::Debug, "discovery: more than %d replies in a second from %s; the rest are dropped",
                kMaxRepliesPerSource, qPrintable(QHostAddress(source).toString()));
    }
    return window.count <= kMaxRepliesPerSource;
}
