/*
 * Keeps the table of controllers and remote devices and runs what goes through it. Discovery
 * replies, typed addresses and an online service feed entries into the table; an entry carries the
 * session to its device, and the signals wired up in makeEntry bring session events back here,
 * where they go out under the device's key. Replies for a known key pass through ClaimDecision
 * before they may change its entry. A periodic tick sends requests, ages silent entries and
 * retries typed addresses. Side maps hold login, move and contest state; those keyed by entry must
 * be cleared whenever an entry leaves the table.
 */
#include "controller_network/node_controller.h"

#include "controller_network/devices/device_model_tables.h"
#include "controller_network/devices/device_types.h"
#include "controller_network/messages/further_messages.h"
#include "controller_network/messages/session_messages.h"
#include "net/socket.h"
#include "talvik_core/core/clock.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/password_hash.h"

#include <QNetworkInterface>
#include <QTimerEvent>

#include <algorithm>
#include <chrono>
#include <tuple>

using Forvane::NodeKey;

namespace {

constexpr unsigned kTraceLevel = 132;

// A missing key gives the caller's default, but text that is no number gives 0. With a default of
// 1, a reply without "revision" reads as 1 and one with "revision" set to "abc" as 0.
quint32 unsignedValue(const Discovery::Pairs &pairs, const QString &key, quint32 absent)
{
    const auto found = pairs.find(key);
    if (found == pairs.end())
        return absent;
    bool ok = false;
    const quint32 value = found->second.toUInt(&ok);
    return ok ? value : 0;
}

qint32 signedValue(const QString &text)
{
    bool ok = false;
    const qint32 value = text.toInt(&ok);
    return ok ? value : 0;
}

// Three answers: 1 for yes, 0 for any other text and 2 for a missing key. The update code leaves a
// stored dhcp or watchdog flag alone on 2, so a reply that does not mention one does not clear it.
quint32 yesNo(const Discovery::Pairs &pairs, const QString &key)
{
    const auto found = pairs.find(key);
    if (found == pairs.end())
        return 2;
    return found->second == QLatin1String("yes") ? 1 : 0;
}

// The key's type is a variant. One that holds something other than a hardware type gives the unset
// type, so callers can compare the result without looking into the variant themselves.
int deviceTypeOf(const NodeKey &key)
{
    if (const auto *maker = std::get_if<Forvane::HardwareType>(&key.getType()))
        return *maker;
    return Forvane::unsetHardwareType;
}

QNetworkAddressEntry addressEntry(const QHostAddress &address, int prefixLength)
{
    QNetworkAddressEntry entry;
    entry.setIp(address);
    entry.setPrefixLength(prefixLength);
    return entry;
}

// An entry has no address while just the online service knows it, and again after ageNode has
// taken it offline.
bool hasAddress(const NodeInfo &info)
{
    return !info.sourceAddress.ip().isNull();
}

// Cancels the entry's transfer when it goes the given way (Uploading or
// Downloading); false when there is none such.
bool cancelTransferOf(NodeEntry *entry, quint32 direction)
{
    if (!entry || !entry->info.has(direction))
        return false;
    entry->cancelTransfer();
    return true;
}

} // namespace

// Nothing is bound or sent here; start() does that. Both socket budgets begin with fixed limits,
// which the first line of the body replaces with the shares currently available. Entries are
// handed these budgets too, which is why they are shared.
NodeController::NodeController(QObject *parent)
    : QObject(parent),
      m_discovery(new DiscoveryController(this)),
      m_clock(&millisecondsSinceBoot),
      m_sessionSockets(std::make_shared<SessionSocketBudget>(kMaxSessionSockets)),
      m_typedSockets(std::make_shared<SessionSocketBudget>(Net::kMaxTypedAddressSockets))
{
    setPeerDescriptorShares(Net::currentPeerDescriptorShares());
    m_waitTimer.setSingleShot(true);
    connect(&m_waitTimer, &QTimer::timeout, this, &NodeController::onWaitTimeout);
    m_homeTimer.setInterval(kHomeRetryMs);
    connect(&m_homeTimer, &QTimer::timeout, this, &NodeController::retryHomes);
}

NodeController::~NodeController()
{
    stop();
    for (auto &[key, entry] : m_nodes)
        delete entry;
    for (auto &[address, direct] : m_directAddresses)
        delete direct.entry.data();
}

// ---- start and stop ----

QUdpSocket *NodeController::bindDatagramSocket(const QHostAddress &address)
{
    auto *socket = new QUdpSocket(this);
    connect(socket, &QUdpSocket::readyRead, this, &NodeController::onUdpReadyRead);
    // Takes the first free port of the kPortCount ones from kFirstPort upward. When none is free
    // the socket comes back unbound rather than null, so callers have to look at its state.
    for (int i = 0; i < kPortCount; ++i) {
        if (socket->bind(address, quint16(kFirstPort + i), QAbstractSocket::DontShareAddress))
            return socket;
    }
    return socket;
}

// A limit is at least 1, so that even an empty share lets one session of each kind run.
void NodeController::setPeerDescriptorShares(const Net::PeerDescriptorShares &shares)
{
    m_sessionSockets->setLimit(std::max(1, shares.discoveredSessions));
    m_typedSockets->setLimit(std::max(1, shares.typedAddresses));
}

void NodeController::start()
{
    setPeerDescriptorShares(Net::currentPeerDescriptorShares());
    QUdpSocket *group = bindDatagramSocket(QHostAddress(kGroupAddress));
    if (group->state() != QAbstractSocket::BoundState)
        qDebug("failed to bind pUdpSocket");
    m_sockets[-1] = group;
    // The group socket must already stand under index -1: onInterface joins the multicast group
    // through it for each interface that is added.
    m_interfaceMonitor.start([this](NetworkInterfaceMonitor::InterfaceState state, int index,
                                    const QHostAddress &address, int) { return onInterface(state, index, address); });
    m_discovery->start([this](const Discovery::Pairs &pairs, const QHostAddress &sender, quint16, int index) {
        onDiscoveryReply(pairs, sender, index);
    });
    // A timer id of 0 means not started; the sessionEnded handler reads it that way before it
    // starts the home timer.
    m_tickTimerId = startTimer(kTickMs, Qt::CoarseTimer);
}

// Ends discovery, datagrams, the tick and the home retries, and forgets the remembered logins. The
// entries and typed addresses stay, so a later start() goes on with the same table. The announced
// controller is told first that it is no longer selected.
void NodeController::stop()
{
    if (!m_announcedKey.isNull()) {
        NodeEntry *entry = entryOf(m_announcedKey);
        if (entry && entry->isConnected() && !entry->info.has(NodeInfo::Unreachable))
            entry->select(false);
        m_announcedKey = NodeKey();
    }
    m_discovery->stop();
    m_interfaceMonitor.stop();
    m_credentials.clear();
    for (auto &[index, socket] : m_sockets)
        delete socket;
    m_sockets.clear();
    if (m_tickTimerId)
        killTimer(m_tickTimerId);
    m_tickTimerId = 0;
    m_homeTimer.stop();
}

void NodeController::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_tickTimerId)
        tick();
    else
        QObject::timerEvent(event);
}

bool NodeController::onInterface(NetworkInterfaceMonitor::InterfaceState state, int index, const QHostAddress &address)
{
    // A changed interface loses its old socket and its place in discovery and is then set up again
    // like a new one; a removed one is done after the clean-up. A false return means that no port
    // could be bound for the address.
    if (state == NetworkInterfaceMonitor::Removed || state == NetworkInterfaceMonitor::Changed) {
        const auto found = m_sockets.find(index);
        if (found != m_sockets.end()) {
            delete found->second;
            m_sockets.erase(found);
        }
        m_discovery->removeInterface(index);
        if (state == NetworkInterfaceMonitor::Removed)
            return true;
    }
    QUdpSocket *socket = bindDatagramSocket(address);
    if (socket->state() != QAbstractSocket::BoundState) {
        qDebug("failed to bind pUdpSocket to %s", qPrintable(address.toString()));
        delete socket;
        return false;
    }
    const auto group = m_sockets.find(-1);
    // Joined for an added interface only: the group socket is not replaced when an interface
    // merely changes its address.
    if (state == NetworkInterfaceMonitor::Added && group != m_sockets.end())
        group->second->joinMulticastGroup(QHostAddress(kGroupAddress), QNetworkInterface::interfaceFromIndex(index));
    // Loopback is off so that this host does not receive its own group messages. A time to live of
    // 16 lets them pass routers, where the usual multicast default of 1 would keep them on the
    // local network.
    socket->setSocketOption(QAbstractSocket::MulticastLoopbackOption, 0);
    socket->setSocketOption(QAbstractSocket::MulticastTtlOption, 16);
    // An interface reported as added a second time gets its socket replaced; without this the
    // earlier one would stay open with nothing pointing to it.
    if (m_sockets.count(index))
        delete m_sockets[index];
    m_sockets[index] = socket;
    m_discovery->addInterface(index, address);
    return true;
}

// ---- the table ----

NodeEntry *NodeController::entryOf(const NodeKey &key) const
{
    // Null when the key is not in the table. A pointer from here must not be carried over a wait
    // or a signal whose slots may lose the node; setModelSetting looks its entry up again for that
    // reason.
    const auto found = m_nodes.find(key);
    return found == m_nodes.end() ? nullptr : found->second;
}

// The reverse of entryOf. The session of a typed address has no key until its device has named
// itself, and the signal handlers use the empty answer to keep quiet about it.
std::optional<NodeKey> NodeController::keyOf(const NodeEntry *entry) const
{
    const auto found = m_keys.find(entry);
    if (found == m_keys.end())
        return std::nullopt;
    return found->second;
}

QString NodeController::nameOf(const NodeKey &key, const NodeEntry *) const
{
    return key.getModelName(0, false) + QLatin1Char(' ') + key.getSerial();
}

NodeInfo NodeController::getNodeInfo(const NodeKey &key) const
{
    const NodeEntry *entry = entryOf(key);
    return entry ? entry->info : NodeInfo();
}

QHostAddress NodeController::sessionLocalAddress(const NodeKey &key) const
{
    const NodeEntry *entry = entryOf(key);
    return entry ? entry->localAddress() : QHostAddress();
}

// Other than sessionLocalAddress, this also finds a session whose sync is still running although
// the device now goes by another key, because it asks syncEntryOf.
QHostAddress NodeController::sessionPeerAddress(const NodeKey &key) const
{
    const NodeEntry *entry = syncEntryOf(key, true);
    return entry && entry->isConnected() ? entry->peerAddress() : QHostAddress();
}

std::map<NodeKey, NodeInfo> NodeController::getAllNodeInfo() const
{
    std::map<NodeKey, NodeInfo> all;
    for (const auto &[key, entry] : m_nodes)
        all.emplace(key, entry->info);
    return all;
}

std::vector<std::pair<QString, NodeInfo>> NodeController::getNodesOfType(quint8 type, quint8 wheel) const
{
    std::vector<std::pair<QString, NodeInfo>> nodes;
    for (const auto &[key, entry] : m_nodes) {
        if (deviceTypeOf(key) == type && entry->info.wheel == wheel)
            nodes.emplace_back(key.getSerial(), entry->info);
    }
    return nodes;
}

std::optional<std::pair<QString, NodeInfo>> NodeController::findNodeOfType(quint8 type, quint8 wheel) const
{
    auto nodes = getNodesOfType(type, wheel);
    if (nodes.empty())
        return std::nullopt;
    return nodes.front();
}

// The common gate for work that needs a usable session: downloads, resource uploads, the clock,
// user accounts and the choice between a login by session and one by datagram.
bool NodeController::isReadyEntry(const NodeEntry &entry) const
{
    return hasAddress(entry.info) && entry.info.has(NodeInfo::Connected) &&
           !entry.info.has(NodeInfo::Unreachable | NodeInfo::VersionMismatch);
}

bool NodeController::isReady(const NodeKey &key) const
{
    const NodeEntry *entry = entryOf(key);
    return entry && isReadyEntry(*entry);
}

bool NodeController::isUninitialised(const NodeKey &key) const
{
    const NodeEntry *entry = entryOf(key);
    return key.isKnownType() && entry && entry->info.has(NodeInfo::Uninitialised);
}

// An empty answer means an unknown controller. It must stay apart from 0, which is what a session
// reports when it asks for a login.
std::optional<quint32> NodeController::sessionGroups(const NodeKey &key) const
{
    const NodeEntry *entry = entryOf(key);
    if (!entry)
        return std::nullopt;
    return entry->groups;
}

// ---- discovery ----

void NodeController::onDiscoveryReply(const Discovery::Pairs &pairs, const QHostAddress &sender, int interfaceIndex)
{
    // A reply that lacks one of the five is dropped whole. The at() calls below depend on this,
    // since at() throws for a missing key.
    for (const char *required : {"type", "port", "serial", "version", "subnet"}) {
        if (!pairs.count(QString::fromLatin1(required)))
            return;
    }
    const int type = parseModelName(pairs.at(QStringLiteral("type")));
    const NodeKey key(Forvane::HardwareType(type), pairs.at(QStringLiteral("serial")));
    // A full table turns away new keys only; replies of known controllers still pass and keep
    // their entries alive.
    if (m_nodes.size() >= kMaxNodes && !entryOf(key)) {
        const qint64 time = now();
        // One line in ten seconds at most. The stored time 0 stands for never logged, so the first
        // refusal is logged at once.
        if (m_lastFullTableLog == 0 || time - m_lastFullTableLog >= 10000) {
            m_lastFullTableLog = time;
            logLine(LogLevel::Warning, "%zu controllers known; replies from further ones are dropped", kMaxNodes);
        }
        // Until the table has room, the address's further replies would be
        // parsed only to be dropped here: discovery drops them unread. Not
        // the address of a controller with a session, which has shown that
        // it is one and whose replies keep it in the table; a forger has
        // none to show.
        const bool proven = std::any_of(m_nodes.begin(), m_nodes.end(), [&](const auto &node) {
            return node.second->isConnected() && node.second->info.sourceAddress.ip() == sender;
        });
        // The refusal lasts until forgetNode finds room in the table again and has discovery clear
        // it.
        if (!proven)
            m_discovery->refuseSource(sender.toIPv4Address());
        return;
    }

    NodeDiscoveryInfo record;
    record.type = key.getType();
    record.firmwareVersion = SoftwareVersion::fromString(pairs.at(QStringLiteral("version")));
    record.senderAddress = sender;
    record.port = quint16(signedValue(pairs.at(QStringLiteral("port"))));
    record.prefixLength = quint16(signedValue(pairs.at(QStringLiteral("subnet"))));
    record.interfaceIndex = interfaceIndex;

    if (const auto ipv4 = pairs.find(QStringLiteral("ipv4")); ipv4 != pairs.end())
        record.ipv4 = ipv4->second;
    // Text with a dot is parsed as an address, text without one as a number that already is the
    // 32-bit address. Text that is neither gives 0, which the later update treats as no gateway
    // named.
    if (const auto gateway = pairs.find(QStringLiteral("gwv4")); gateway != pairs.end()) {
        record.gateway = gateway->second.contains(QLatin1Char('.')) ? QHostAddress(gateway->second).toIPv4Address()
                                                                    : unsignedValue(pairs, QStringLiteral("gwv4"), 0);
    }
    record.revision = unsignedValue(pairs, QStringLiteral("revision"), 1);
    record.dhcp = yesNo(pairs, QStringLiteral("dhcp"));

    if (isPlaybackControllerType(type)) {
        record.patchCapacity = unsignedValue(pairs, QStringLiteral("patchCapacity"), 0);
        if (const auto variant = pairs.find(QStringLiteral("variant")); variant != pairs.end())
            record.variant = quint8(parseVariant(variant->second));
        // The two defaults hold unless "web" has exactly two parts, and each part falls back on
        // its own: "8080/" gives 8080 for http and leaves https at 443.
        record.httpPort = 80;
        record.httpsPort = 443;
        if (const auto web = pairs.find(QStringLiteral("web")); web != pairs.end()) {
            const QStringList parts = web->second.split(QLatin1Char('/'));
            if (parts.size() == 2) {
                bool ok = false;
                const quint32 http = parts[0].toUInt(&ok);
                record.httpPort = ok ? http : 80;
                const quint32 https = parts[1].toUInt(&ok);
                record.httpsPort = ok ? https : 443;
            }
        }
        // Only a clear yes makes the controller uninitialised. A reply without the key (2) counts
        // as initialised.
        record.initialised = yesNo(pairs, QStringLiteral("uninitialised")) != 1;
        record.multicastKey = unsignedValue(pairs, QStringLiteral("multicastKey"), 0);
    } else if (isRemoteDeviceType(type)) {
        record.wheel = unsignedValue(pairs, QStringLiteral("wheel"), 0);
        record.testModeFlags = pairs.count(QStringLiteral("test_mode")) ? 128 : 0;
        record.watchdog = yesNo(pairs, QStringLiteral("watchdog"));
    } else {
        // A type that is neither a playback controller nor a remote device gets no entry from
        // discovery.
        return;
    }
    nodeFoundStep(key, record);
}

// A playback controller must run exactly this application's version, while a remote device is
// judged by the device tables. An unknown type counts as a mismatch, which keeps it from being
// treated as ready.
bool NodeController::computeVersionMismatch(const NodeInfo &info) const
{
    const int type = info.deviceType();
    if (isPlaybackControllerType(type))
        return info.firmwareVersion != kApplicationVersion;
    if (isRemoteDeviceType(type))
        return !isRemoteDeviceFirmwareCurrent(type, info.firmwareVersion);
    return true;
}

// Remembers the interface addresses for one turn of the event loop, so that a burst of replies
// asks the system once per interface while a changed address is still noticed on the next turn.
// The reference is good only until that queued clearing.
const QList<QNetworkAddressEntry> &NodeController::interfaceAddresses(int interfaceIndex)
{
    // The clearing is queued only when the cache starts out empty, which gives one clearing per
    // filling however many interfaces are looked up.
    if (m_interfaceAddresses.empty())
        QMetaObject::invokeMethod(
            this, [this] { m_interfaceAddresses.clear(); }, Qt::QueuedConnection);
    auto found = m_interfaceAddresses.find(interfaceIndex);
    if (found == m_interfaceAddresses.end()) {
        found = m_interfaceAddresses
                    .emplace(interfaceIndex, QNetworkInterface::interfaceFromIndex(interfaceIndex).addressEntries())
                    .first;
    }
    return found->second;
}

// Each side must lie in the other's subnet, so the longer prefix decides: with 16 bits here and 24
// at the device, the first 24 bits have to agree. An interface without an IPv4 address reaches
// nothing.
bool NodeController::isUnreachable(const QHostAddress &address, int prefixLength, int interfaceIndex)
{
    for (const QNetworkAddressEntry &entry : interfaceAddresses(interfaceIndex)) {
        if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        if (address.isInSubnet(entry.ip(), entry.prefixLength()) && entry.ip().isInSubnet(address, prefixLength))
            return false;
    }
    return true;
}

// Creates an entry and wires its signals, but puts it into no table; that is the caller's part.
// The handlers look up the key when a signal arrives instead of capturing it, because an entry may
// still be nameless and may change its key while its session goes on.
NodeEntry *NodeController::makeEntry(bool handshake)
{
    auto *entry = new NodeEntry(this, handshake);
    entry->setSocketBudget(m_sessionSockets);
    entry->setFrameHandler([this](NodeEntry &from, QByteArrayView frame) { dispatch(from, frame); });
    // Claims and moves are settled before anything is announced, so that the login steps and the
    // listeners see the entry at the place its session proved. A contested entry is reset again
    // before any signal goes out. Typed addresses skip that part, since they take no part in
    // claims.
    connect(entry, &NodeEntry::sessionReady, this, [this, entry] {
        if (const auto key = keyOf(entry); key && !entry->info.has(NodeInfo::Direct)) {
            ClaimDecision::Heard heard;
            heard.kind = ClaimDecision::Heard::SessionReady;
            heard.place = {entry->peerAddress(), entry->peerPort()};
            // Decided before the move is erased below, because claimStateOf reads the move. The
            // place judged is the socket's real peer, not the address noted in the table.
            const ClaimDecision::Action action = ClaimDecision::decideClaim(claimStateOf(*key, *entry, now()), heard);
            if (action == ClaimDecision::Action::CompleteMove)
                completeMove(*key, *entry);
            // A session that is not at the place of a move proves nothing
            // of it.
            m_moves.erase(entry);
            if (entry->info.has(NodeInfo::Contested)) {
                entry->resetSession();
                return;
            }
            // completeMove has already written the new address into the entry at this point, so
            // the home is the place of the session that just became ready.
            m_homes[entry] = {placeOf(entry->info), now()};
            if (action != ClaimDecision::Action::Ignore)
                noteSessionPlace(*key, placeOf(entry->info));
        }
        entry->info.flags &= ~NodeInfo::SessionEnded;
        emit sessionsChanged();
        // Looked up again, because a slot of sessionsChanged may have taken the entry out of the
        // table.
        if (const auto key = keyOf(entry)) {
            learnLoginRequirement(*key, *entry);
            emit nodeConnected(*key);
            reauthenticate(*key, *entry);
        }
    });
    connect(entry, &NodeEntry::sessionEnded, this, [this, entry] {
        // The silence of its place is counted from here.
        if (const auto home = m_homes.find(entry);
            home != m_homes.end() && home->second.place == placeOf(entry->info)) {
            // The home timer starts only while the controller runs: after stop() the tick's id is
            // 0, and a session that ends then must not begin retries.
            home->second.lastHeard = now();
            if (m_tickTimerId != 0)
                m_homeTimer.start();
        }
        // A multicast key claimed by a reply waits for this session to confirm it. With the
        // session gone there is nothing left that could.
        m_claimedKeys.erase(entry);
        // Not online from here until it answers again; nodeDisconnected
        // tells it in this turn, so that what counts sessions and what
        // counts controllers online agree.
        entry->info.flags |= NodeInfo::SessionEnded;
        emit sessionsChanged();
        if (const auto key = keyOf(entry)) {
            emit nodeDisconnected(*key);
            noteConfigChanged(*key);
        }
    });
    connect(entry, &NodeEntry::sessionInfoChanged, this,
            [this, entry](quint32 oldKey, quint32 newKey, quint32 oldGroups, quint32 newGroups) {
                if (const auto key = keyOf(entry)) {
                    logLine(kTraceLevel, "%s sent NetMessage::AUTHENTICATION, session key: %x -> %x, groups: %x -> %x",
                            qPrintable(nameOf(*key)), oldKey, newKey, oldGroups, newGroups);
                    // The session says its login state began anew: a
                    // multicast key that its place named meanwhile is the
                    // controller's now.
                    if (const auto claimed = m_claimedKeys.find(entry); claimed != m_claimedKeys.end()) {
                        logLine(kTraceLevel, "%s multicast key changed %x -> %x (its session began anew)",
                                qPrintable(nameOf(*key)), entry->multicastKey, claimed->second);
                        entry->multicastKey = claimed->second;
                        m_claimedKeys.erase(claimed);
                    }
                    // Must come before reauthenticate: it may set the entry's groups back to 0,
                    // and that is what makes reauthenticate send the remembered login instead of
                    // dropping it.
                    learnLoginRequirement(*key, *entry);
                    if (!(newGroups & NetMessage::authenticatedGroup))
                        emit nodeUnauthenticated(*key);
                    reauthenticate(*key, *entry);
                } else {
                    logLine(kTraceLevel,
                            "Direct Node [%p] sent NetMessage::AUTHENTICATION, session key: %x -> %x, groups: %x -> %x",
                            static_cast<void *>(entry), oldKey, newKey, oldGroups, newGroups);
                }
            });
    connect(entry, &NodeEntry::loginResult, this, [this, entry](quint32, quint32 groups) {
        // Login answers have three takers, tried in this order: a login begun through awaitLogin,
        // a blocking setCredentials call, and last the login that reauthenticate sends without
        // waiting, whose success is announced right here.
        if (m_awaitedLogins.count(entry) != 0) {
            finishLogin(entry, true);
            return;
        }
        // m_awaitedType is left standing on purpose: waitFor reads it as the sign that an answer
        // came, and a time-out is what clears it.
        if (m_awaitedType == NetMessage::Authentication && m_waitTimer.isActive()) {
            m_waitTimer.stop();
            m_waitLoop.quit();
            return;
        }
        const auto key = keyOf(entry);
        if (key && (groups & NetMessage::authenticatedGroup)) {
            logLine(kTraceLevel, "%s now authenticated (AUTH_LOGIN_RESULT)", qPrintable(nameOf(*key)));
            emit nodeAuthenticated(*key);
        }
    });
    connect(entry, &NodeEntry::uploadProgress, this, [this, entry](quint64 acknowledged, quint64 total, bool first) {
        if (const auto key = keyOf(entry)) {
            const UploadProgressKiB kib = uploadProgressKiB(acknowledged, total, *key, first);
            emit nodeUploadProgress(*key, int(kib.progress), int(kib.total));
        }
    });
    connect(entry, &NodeEntry::uploadResult, this, [this, entry](int result, bool firmware) {
        const auto key = keyOf(entry);
        if (!key)
            return;
        emit nodeUploadResult(*key, result);
        // A controller reloads itself after new firmware; it comes back as new.
        if (firmware && result == NodeEntry::Success)
            loseNode(*key, entry, "lost (firmware reload)");
    });
    connect(entry, &NodeEntry::downloadProgress, this, [this, entry](qint64 received) {
        // The entry's signal carries no total, so listeners get 0 for it.
        if (const auto key = keyOf(entry))
            emit nodeDownloadProgress(*key, int(received), 0);
    });
    connect(entry, &NodeEntry::downloadResult, this, [this, entry](int result) {
        if (const auto key = keyOf(entry))
            emit nodeDownloadResult(*key, result);
    });
    return entry;
}

// Fills a fresh entry from the first record heard of it. It sends no signal; both callers register
// the entry first and emit nodeFound afterwards. Later records go through the update steps of
// nodeFoundStep or directNodeFound.
void NodeController::initialiseNode(NodeEntry &entry, const NodeDiscoveryInfo &record)
{
    NodeInfo &info = entry.info;
    info.type = record.type;
    info.status.patchCapacity = record.patchCapacity;
    info.variant = record.variant;
    info.revision = qint32(record.revision);
    info.firmwareVersion = record.firmwareVersion;
    info.sourceAddress = addressEntry(record.senderAddress, record.prefixLength);
    info.status.gateway = record.gateway;
    // The address the reply came from is the one used for sessions. The one the device names in
    // "ipv4", where it does, is kept beside it as the configured address.
    info.configuredAddress = info.sourceAddress;
    if (!record.ipv4.isEmpty())
        info.configuredAddress.setIp(QHostAddress(record.ipv4));
    if (record.dhcp == 1)
        info.status.optionFlags |= 1;
    info.wheel = quint16(record.wheel);
    info.port = record.port;
    info.interfaceIndex = record.interfaceIndex;
    info.webPort = quint16(record.httpPort);
    info.secureWebPort = quint16(record.httpsPort);
    info.lastHeard = now();
    // The subnet test is skipped for a typed address: the record then comes from a session that
    // already got through, and the address may well lie behind a router.
    if (!info.has(NodeInfo::Direct) && isUnreachable(record.senderAddress, record.prefixLength, record.interfaceIndex))
        info.flags |= NodeInfo::Unreachable;
    const int type = info.deviceType();
    if (isPlaybackControllerType(type)) {
        info.flags = computeVersionMismatch(info) ? info.flags | NodeInfo::VersionMismatch
                                                  : info.flags & ~NodeInfo::VersionMismatch;
        info.flags = record.initialised ? info.flags & ~NodeInfo::Uninitialised : info.flags | NodeInfo::Uninitialised;
        logLine(kTraceLevel, "Node initialise [%p]: %x -> %x, groups %x", static_cast<void *>(&entry),
                entry.multicastKey, record.multicastKey, entry.groups);
        entry.multicastKey = record.multicastKey;
    } else if (isRemoteDeviceType(type)) {
        info.flags |= NodeInfo::RemoteDevice;
        if (computeVersionMismatch(info))
            info.flags |= NodeInfo::VersionMismatch;
        info.status.testModeFlags = record.testModeFlags;
        if (record.watchdog == 1)
            info.status.optionFlags |= 2;
    }
}

// A new key gets an entry and, for a reachable playback controller of the right version, a session
// attempt. For a known key the reply is first judged as a claim, and only an accepted one reaches
// the field-by-field update below. What differs is gathered in one flag, so listeners get one
// notice per reply.
void NodeController::nodeFoundStep(const NodeKey &key, const NodeDiscoveryInfo &record)
{
    const int type = deviceTypeOf(key);
    NodeEntry *entry = entryOf(key);
    if (!entry) {
        std::lock_guard lock(m_tableLock);
        entry = makeEntry(isPlaybackControllerType(type));
        m_nodes[key] = entry;
        m_keys[entry] = key;
        initialiseNode(*entry, record);
        logLine(kTraceLevel, "%s found [%p]", qPrintable(nameOf(key)), static_cast<void *>(entry));
        emit nodeFound(key);
        // Connecting comes after nodeFound, so that listeners know the node before its session can
        // report anything.
        if (isPlaybackControllerType(type) && hasAddress(entry->info) &&
            !entry->info.has(NodeInfo::Unreachable | NodeInfo::VersionMismatch))
            entry->connectTo(record.senderAddress.toString(), record.port);
        return;
    }
    NodeInfo &info = entry->info;
    if (info.has(NodeInfo::Direct)) {
        // The typed address's own place answers while its session is gone
        // (the controller restarted): it is tried now, not when the backoff
        // of the attempts that failed while it was down runs out.
        if (!entry->hasSocket() && hasAddress(info) && placeOf(info) == placeOf(record))
            retryDirectNow(*entry);
        return;
    }

    const qint64 current = now();
    ClaimDecision::Heard heard;
    heard.place = placeOf(record);
    heard.multicastKey = record.multicastKey;
    // Another interface counts against a reply only while the entry has an address that can be
    // reached. Without one, a reply through any interface may give it its place.
    heard.otherInterface =
        hasAddress(info) && record.interfaceIndex != info.interfaceIndex && !info.has(NodeInfo::Unreachable);
    // Judged with the version and place of this reply instead of the stored ones, as the device
    // may have changed either since.
    heard.sessionPossible = !heard.otherInterface && canHoldSession(key, *entry, record);
    if (const auto home = m_homes.find(entry);
        !heard.otherInterface && home != m_homes.end() && home->second.place == heard.place) {
        home->second.lastHeard = current;
        // Its place answers again.
        if (info.has(NodeInfo::SessionEnded)) {
            info.flags &= ~NodeInfo::SessionEnded;
            noteConfigChanged(key);
        }
    }
    // Noted before actOnClaim, which may end a move and reset the session. The address update
    // below needs to know what was held when the reply came.
    const bool sessionHeld = entry->hasSocket() && !m_moves.count(entry);
    // The home's time was refreshed just above, so a reply from the home itself is judged with
    // that home counted as heard.
    const ClaimDecision::Action action = ClaimDecision::decideClaim(claimStateOf(key, *entry, current), heard);
    if (!actOnClaim(key, *entry, record, action))
        return;

    bool changed = false;
    bool moved = false;
    if (record.firmwareVersion != info.firmwareVersion) {
        info.firmwareVersion = record.firmwareVersion;
        info.flags = computeVersionMismatch(info) ? info.flags | NodeInfo::VersionMismatch
                                                  : info.flags & ~NodeInfo::VersionMismatch;
        changed = true;
    }
    // One side says uninitialised and the other says initialised, so equal values mean that they
    // disagree: a stored flag that is set and a record with initialised true are both true, and
    // the toggle then clears the flag.
    if (info.has(NodeInfo::Uninitialised) == record.initialised) {
        info.flags ^= NodeInfo::Uninitialised;
        changed = true;
    }
    // A new key other than 0 means that the controller's login began anew, so the groups held so
    // far are void. A key of 0 announces the controller as authenticated only when it is not known
    // to have asked for a login before.
    if (record.multicastKey != entry->multicastKey) {
        logLine(kTraceLevel, "%s multicast key changed (reset?) %x -> %x, mask 0", qPrintable(nameOf(key)),
                entry->multicastKey, record.multicastKey);
        entry->multicastKey = record.multicastKey;
        if (record.multicastKey != 0) {
            entry->groups = 0;
            emit nodeUnauthenticated(key);
        } else if (!isLoginRequired(key)) {
            emit nodeAuthenticated(key);
        }
    }
    // A device that went out of reach also loses its status, which came over a session that is no
    // longer possible. Only a gateway named in this reply is put back.
    const auto checkSubnet = [&](int interfaceIndex) {
        if (isUnreachable(record.senderAddress, record.prefixLength, interfaceIndex)) {
            info.flags |= NodeInfo::Unreachable;
            info.status = NetMessage::NodeStatusRecord();
            if (record.gateway != 0)
                info.status.gateway = record.gateway;
        } else {
            info.flags &= ~NodeInfo::Unreachable;
        }
    };
    const QNetworkAddressEntry heardAt = addressEntry(record.senderAddress, record.prefixLength);
    // Its own place with another prefix: a session held there stays, and
    // so does the prefix it was found with.
    const bool ownPlace = placeOf(info) == heard.place;
    // Either nothing about the place changed, or its own place is heard while a session is held
    // there. In both cases only the configured address may follow the reply; otherwise the entry
    // takes over the new place and starts without a session.
    if ((heardAt == info.sourceAddress && record.port == info.port) || (ownPlace && sessionHeld)) {
        if (!record.ipv4.isEmpty() && info.configuredAddress.ip() != QHostAddress(record.ipv4)) {
            info.configuredAddress.setIp(QHostAddress(record.ipv4));
            changed = true;
        }
    } else {
        checkSubnet(record.interfaceIndex);
        // Reset before the new address is stored: the sessionEnded handler compares the home with
        // the entry's place, so the place of the ending session must still be there.
        entry->resetSession();
        info.configuredAddress = heardAt;
        info.sourceAddress = heardAt;
        info.port = record.port;
        if (!record.ipv4.isEmpty())
            info.configuredAddress.setIp(QHostAddress(record.ipv4));
        changed = moved = true;
    }
    // Bit 0 of the option flags holds dhcp. A record with 2 leaves it as it is; with 1 and stored
    // flags of 2, the result is 3.
    if (record.dhcp != 2 && (info.status.optionFlags & 1) != record.dhcp) {
        info.status.optionFlags = (info.status.optionFlags & ~1u) | record.dhcp;
        changed = true;
    }
    if (info.wheel != quint16(record.wheel)) {
        info.wheel = quint16(record.wheel);
        changed = true;
    }
    // Reached with the address unchanged too, for instance when the same device is now heard
    // through a second network card. The old session ran over the other interface and is reset.
    if (record.interfaceIndex != info.interfaceIndex) {
        checkSubnet(record.interfaceIndex);
        entry->resetSession();
        info.interfaceIndex = record.interfaceIndex;
        changed = moved = true;
    }
    info.webPort = quint16(record.httpPort);
    info.secureWebPort = quint16(record.httpsPort);
    info.lastHeard = now();
    if (info.has(NodeInfo::SessionEnded)) {
        info.flags &= ~NodeInfo::SessionEnded;
        changed = true;
    }
    // An entry that moved in this reply is left alone here. The next reply finds its place
    // unchanged and opens the session. One that is connected is asked for its NODE_INFO instead.
    if (isControllerType(deviceTypeOf(key)) && hasAddress(info) &&
        !info.has(NodeInfo::Unreachable | NodeInfo::VersionMismatch) && !moved) {
        if (entry->isConnected()) {
            NetMessage::Buffer buffer;
            NetMessage::buildNodeInfoRequest(buffer);
            entry->sendFrame(buffer);
        } else if (!info.has(NodeInfo::Connecting)) {
            entry->connectTo(record.senderAddress.toString(), record.port);
        }
    }
    if (info.status.testModeFlags != record.testModeFlags) {
        info.status.testModeFlags = record.testModeFlags;
        changed = true;
    }
    // The watchdog is bit 1: stored flags of 3 and a record with 0 give 3 & ~2 = 1, so the dhcp
    // bit stays as it was.
    if (record.watchdog != 2 && ((info.status.optionFlags >> 1) & 1) != record.watchdog) {
        info.status.optionFlags = (info.status.optionFlags & ~2u) | (record.watchdog << 1);
        changed = true;
    }
    if (changed)
        noteConfigChanged(key);
}

// A session that stands at the home counts as hearing it, however long ago its last reply came.
// Without one, more than kSilenceMs since the last sign makes the home silent.
bool NodeController::isHomeSilent(const NodeEntry &entry, const Home &home, qint64 current) const
{
    if (entry.isConnected() && placeOf(entry.info) == home.place)
        return false;
    return current - home.lastHeard > kSilenceMs;
}

// Tells whether a session could be opened at the place of this record. decideClaim gets the answer
// as sessionPossible, since a place that cannot hold a session cannot prove itself by one.
bool NodeController::canHoldSession(const NodeKey &key, const NodeEntry &entry, const NodeDiscoveryInfo &record)
{
    if (!isControllerType(deviceTypeOf(key)) || !entry.hasHandshake())
        return false;
    // A copy, so that the version from the reply can be tested without touching the entry before
    // the claim is decided.
    NodeInfo probe = entry.info;
    probe.firmwareVersion = record.firmwareVersion;
    return !computeVersionMismatch(probe) &&
           !isUnreachable(record.senderAddress, record.prefixLength, record.interfaceIndex);
}

// Collects what the side maps know of an entry into one value, so that ClaimDecision can judge a
// claim without access to this class. It has to be taken before the maps are changed for the event
// being judged.
ClaimDecision::EntryState NodeController::claimStateOf(const NodeKey &key, const NodeEntry &entry, qint64 current) const
{
    ClaimDecision::EntryState state;
    if (hasAddress(entry.info))
        state.place = placeOf(entry.info);
    const auto move = m_moves.find(&entry);
    // A socket that belongs to a move is not the held session: it leads to the move's target and
    // is reported as moveAttemptAlive instead.
    state.sessionHeld = entry.hasSocket() && move == m_moves.end();
    state.attemptOnly = state.sessionHeld && !entry.isConnected();
    // The cast serves the lookup only, as the map's keys are pointers to non-const entries.
    // Nothing is changed through it.
    if (const auto home = m_homes.find(const_cast<NodeEntry *>(&entry)); home != m_homes.end()) {
        state.home = home->second.place;
        state.homeHeard = !isHomeSilent(entry, home->second, current);
    }
    if (const auto places = m_sessionPlaces.find(key); places != m_sessionPlaces.end())
        state.formerHome = places->second.former;
    if (const auto proved = m_provedAt.find(key); proved != m_provedAt.end())
        state.provedLogin = proved->second;
    if (move != m_moves.end()) {
        state.moveTarget = placeOf(move->second.record);
        state.moveAttemptAlive = entry.hasSocket();
    }
    if (const auto contest = m_contests.find(key); contest != m_contests.end())
        state.contestant = placeOf(contest->second.other);
    state.multicastKey = entry.multicastKey;
    return state;
}

// Carries out a decision. True tells nodeFoundStep to go on and write the record into the entry;
// false means the reply has been dealt with here and the entry's facts must stay as they are.
bool NodeController::actOnClaim(const NodeKey &key, NodeEntry &entry, const NodeDiscoveryInfo &record,
                                ClaimDecision::Action action)
{
    using ClaimDecision::Action;
    switch (action) {
    // A move is completed by the session that becomes ready at its target, in makeEntry's handler,
    // and not by a reply.
    case Action::Ignore:
    case Action::CompleteMove: return false;
    case Action::NoteConflict: noteConflictingClaim(key, entry, record); return false;
    case Action::MarkContested: markContested(key, entry, record); return false;
    case Action::KeepContested: {
        // Both keep the entry alive, neither gets anything.
        Contest &contest = m_contests[key];
        const qint64 current = now();
        // The newest record of the other device is kept, since pickClaimant fills the entry from
        // it. The time for each side is kept apart, because ageNode ends the contest when one of
        // them falls silent.
        if (placeOf(record) == placeOf(contest.other)) {
            contest.other = record;
            contest.otherHeard = current;
        } else {
            contest.own = record;
            contest.ownHeard = current;
        }
        entry.info.lastHeard = current;
        return false;
    }
    case Action::ContinueMove: {
        // Under way: the entry is there once the session is ready; an
        // attempt that failed is made again.
        Move &move = m_moves.at(&entry);
        // The record is renewed with each reply, so that completeMove later writes the newest
        // facts. The at() above relies on the decision having been made from a state that
        // contained this move.
        move.record = record;
        if (!entry.hasSocket())
            entry.connectTo(record.senderAddress.toString(), record.port);
        return false;
    }
    case Action::StartMove:
    case Action::TakeBack: startMove(key, entry, record); return false;
    case Action::EndMoveAndUpdate: {
        // A reference into m_moves, so the log line must come before the erase. The session reset
        // after it is the attempt at the other place, and the record is then taken over like any
        // ordinary reply.
        const Move &move = m_moves.at(&entry);
        logLine(kTraceLevel, "%s answers at %s again; its move to %s ends", qPrintable(nameOf(key)),
                qPrintable(record.senderAddress.toString()), qPrintable(move.record.senderAddress.toString()));
        m_moves.erase(&entry);
        entry.resetSession();
        return true;
    }
    case Action::UpdateFacts:
    case Action::MoveNow: return true;
    }
    return false;
}

// Remembers the last place that held a session and the one before it. Sessions at A, A, B and A
// again leave A as the last place and B as the former one; a repeat of the last place changes
// nothing.
void NodeController::noteSessionPlace(const NodeKey &key, const Place &place)
{
    // Kept across the loss of an entry, but not for ever for serials that
    // devices holding sessions make up: past the table's bound, those of
    // controllers no longer in the table go.
    if (m_sessionPlaces.size() >= 2 * kMaxNodes) {
        for (auto each = m_sessionPlaces.begin(); each != m_sessionPlaces.end();)
            each = m_nodes.count(each->first) ? std::next(each) : m_sessionPlaces.erase(each);
    }
    const auto [places, added] = m_sessionPlaces.emplace(key, SessionPlaces{place, std::nullopt});
    if (added || places->second.last == place)
        return;
    places->second.former = places->second.last;
    places->second.last = place;
}

namespace {

// An IPv4 address that arrives in its IPv6-mapped form is printed as plain IPv4, so that the log
// shows one device in one way.
QString placeText(const ClaimDecision::Place &place)
{
    bool ipv4 = false;
    const quint32 value = place.address.toIPv4Address(&ipv4);
    return (ipv4 ? QHostAddress(value) : place.address).toString() + QLatin1Char(':') + QString::number(place.port);
}

} // namespace

// Puts the entry into the contested state: both claimants are recorded, the session and any move
// are ended, and the entry counts as not logged in. It stays so until pickClaimant or ageNode ends
// the contest.
void NodeController::markContested(const NodeKey &key, NodeEntry &entry, const NodeDiscoveryInfo &record)
{
    const qint64 current = now();
    Contest contest;
    contest.other = record;
    contest.otherHeard = current;
    // The entry's own place as its replies give it.
    NodeDiscoveryInfo &own = contest.own;
    own.type = entry.info.type;
    own.firmwareVersion = entry.info.firmwareVersion;
    own.senderAddress = entry.info.sourceAddress.ip();
    own.prefixLength = quint16(entry.info.sourceAddress.prefixLength());
    own.port = entry.info.port;
    own.interfaceIndex = entry.info.interfaceIndex;
    own.multicastKey = entry.multicastKey;
    own.httpPort = entry.info.webPort;
    own.httpsPort = entry.info.secureWebPort;
    const auto home = m_homes.find(&entry);
    // The reply at hand came from the other device, so it says nothing about the entry's own one,
    // which keeps the time its home was last heard. Only without a home does its silence count
    // from now.
    contest.ownHeard = home != m_homes.end() ? home->second.lastHeard : current;
    m_contests[key] = contest;
    logLine(LogLevel::Warning,
            "%s: the devices at %s and %s both answer for it and nothing proves which one is the controller; "
            "neither is used until the user picks one",
            qPrintable(nameOf(key)), qPrintable(placeText(placeOf(entry.info))),
            qPrintable(placeText(placeOf(record))));
    // Set before the session is reset, and checked by the sessionReady handler, which drops a
    // session that becomes ready while the contest lasts.
    entry.info.flags |= NodeInfo::Contested;
    entry.info.lastHeard = current;
    m_moves.erase(&entry);
    entry.resetSession();
    entry.groups = 0;
    emit nodeUnauthenticated(key);
    noteConfigChanged(key);
}

void NodeController::endContest(const NodeKey &key, NodeEntry &entry)
{
    m_contests.erase(key);
    entry.info.flags &= ~NodeInfo::Contested;
}

// The entry's own place comes first and the other claimant second, both as plain IPv4 where
// possible, so that they can be shown and handed back to pickClaimant.
std::optional<NodeController::Claimants> NodeController::contestedClaimants(const NodeKey &key) const
{
    const NodeEntry *entry = entryOf(key);
    const auto contest = m_contests.find(key);
    if (!entry || contest == m_contests.end())
        return std::nullopt;
    const auto ipv4 = [](const QHostAddress &address) {
        bool is = false;
        const quint32 value = address.toIPv4Address(&is);
        return is ? QHostAddress(value) : address;
    };
    return Claimants{ipv4(entry->info.sourceAddress.ip()), entry->info.port, ipv4(contest->second.other.senderAddress),
                     contest->second.other.port};
}

// Ends a contest in favour of the device at the given address. An address that belongs to neither
// claimant changes nothing and gives false; so does a key without a contest.
bool NodeController::pickClaimant(const NodeKey &key, const QHostAddress &address)
{
    NodeEntry *entry = entryOf(key);
    const auto contest = m_contests.find(key);
    if (!entry || contest == m_contests.end())
        return false;
    // Copied, because endContest erases the contest that holds it.
    const NodeDiscoveryInfo other = contest->second.other;
    const bool pickedOther = other.senderAddress.isEqual(address, QHostAddress::ConvertV4MappedToIPv4);
    if (!pickedOther && !entry->info.sourceAddress.ip().isEqual(address, QHostAddress::ConvertV4MappedToIPv4))
        return false;
    endContest(key, *entry);
    NodeInfo &info = entry->info;
    // Only the other claimant's facts have to be written. For the entry's own place nothing needs
    // to change, since markContested left its address, port and key as they were.
    if (pickedOther) {
        info.sourceAddress = addressEntry(other.senderAddress, other.prefixLength);
        info.configuredAddress = info.sourceAddress;
        if (!other.ipv4.isEmpty())
            info.configuredAddress.setIp(QHostAddress(other.ipv4));
        info.port = other.port;
        info.interfaceIndex = other.interfaceIndex;
        info.firmwareVersion = other.firmwareVersion;
        info.flags = computeVersionMismatch(info) ? info.flags | NodeInfo::VersionMismatch
                                                  : info.flags & ~NodeInfo::VersionMismatch;
        entry->multicastKey = other.multicastKey;
    }
    // The user's word is the proof between the two: the place picked is
    // the home, the other one no earlier session's place.
    const qint64 current = now();
    info.lastHeard = current;
    m_homes[entry] = {placeOf(info), current};
    m_sessionPlaces[key] = {placeOf(info), std::nullopt};
    logLine(LogLevel::Notice, "%s: the user picked the device at %s", qPrintable(nameOf(key)),
            qPrintable(placeText(placeOf(info))));
    if (!info.has(NodeInfo::Unreachable | NodeInfo::VersionMismatch))
        entry->connectTo(info.sourceAddress.ip().toString(), info.port);
    noteConfigChanged(key);
    return true;
}

// Runs on the home timer, which the end of a session starts. It tries the homes that have no
// socket and are still within the silence window, so that a short break is mended without waiting
// for a discovery reply. Once no home qualifies, the timer stops itself.
void NodeController::retryHomes()
{
    const qint64 current = now();
    bool due = false;
    for (auto &[entry, home] : m_homes) {
        if (entry->hasSocket() || m_moves.count(entry) || placeOf(entry->info) != home.place ||
            entry->info.has(NodeInfo::Unreachable | NodeInfo::VersionMismatch | NodeInfo::Contested) ||
            isHomeSilent(*entry, home, current))
            continue;
        due = true;
        entry->connectTo(home.place.address.toString(), home.place.port);
    }
    if (!due)
        m_homeTimer.stop();
}

// Opens a session at the new place while the entry keeps its old address; completeMove writes the
// new one once that session is ready. The old session is reset before the move is noted, because a
// socket found together with a move is taken for the move's own.
void NodeController::startMove(const NodeKey &key, NodeEntry &entry, const NodeDiscoveryInfo &record)
{
    logLine(kTraceLevel, "%s answers at %s, away from %s: a session is opened there", qPrintable(nameOf(key)),
            qPrintable(placeText(placeOf(record))), qPrintable(placeText(placeOf(entry.info))));
    entry.resetSession();
    m_moves[&entry] = {record};
    entry.connectTo(record.senderAddress.toString(), record.port);
}

// Called from the sessionReady handler once the target has proved itself. The entry takes its
// address, port, interface and multicast key from the newest record of the move; the version and
// the remaining facts follow with the next reply.
void NodeController::completeMove(const NodeKey &key, NodeEntry &entry)
{
    const auto move = m_moves.find(&entry);
    if (move == m_moves.end())
        return;
    // Moved out first, since the erase on the next line destroys the move that holds it.
    const NodeDiscoveryInfo record = std::move(move->second.record);
    m_moves.erase(move);
    NodeInfo &info = entry.info;
    // Kept for the log line; the next statement overwrites the address.
    const QHostAddress from = info.sourceAddress.ip();
    info.sourceAddress = addressEntry(record.senderAddress, record.prefixLength);
    info.configuredAddress = info.sourceAddress;
    if (!record.ipv4.isEmpty())
        info.configuredAddress.setIp(QHostAddress(record.ipv4));
    info.port = record.port;
    info.interfaceIndex = record.interfaceIndex;
    info.flags &= ~NodeInfo::Unreachable;
    info.lastHeard = now();
    // The key of the place's own reply: the next one is no restart of the
    // controller's login.
    entry.multicastKey = record.multicastKey;
    const auto proved = m_provedAt.find(key);
    // Serves the log text only. What really holds the login back is mayResendLogin, which
    // reauthenticate asks before it sends anything.
    const bool loginElsewhere =
        proved != m_provedAt.end() && !ClaimDecision::isProvedPlace(placeOf(record), proved->second);
    logLine(LogLevel::Warning, "%s moved from %s to %s%s", qPrintable(nameOf(key)), qPrintable(from.toString()),
            qPrintable(record.senderAddress.toString()),
            loginElsewhere ? "; its login was proved at the old address and is asked again" : "");
    noteConfigChanged(key);
}

// Ends the session as well as the table entry. Deletion is put off to the event loop, because this
// is also called from the entry's own signals and from the dispatch of its frames.
void NodeController::loseNode(const NodeKey &key, NodeEntry *entry, const char *why)
{
    entry->resetSession();
    entry->deleteLater();
    // A direct address gets a fresh session at the next walk, not another
    // attempt with this one before the event loop deletes it.
    for (auto &[address, direct] : m_directAddresses) {
        if (direct.entry.data() == entry)
            direct.entry.clear();
    }
    forgetNode(key, entry, why);
}

// Takes the key out of the table and leaves the entry and its session alone, so that a device that
// renamed itself can go on under another key. The given key must not be a reference into m_nodes
// or to the selected or announced key, since those are cleared before its last use. Remembered
// logins, proved addresses and session places stay, so that a controller that comes back is known
// again.
void NodeController::forgetNode(const NodeKey &key, NodeEntry *entry, const char *why)
{
    logLine(kTraceLevel, "%s %s", qPrintable(nameOf(key)), why);
    {
        // Held for the change of the two maps only; the signals below go out without it.
        std::lock_guard lock(m_tableLock);
        m_nodes.erase(key);
        m_keys.erase(entry);
    }
    m_homes.erase(entry);
    m_moves.erase(entry);
    m_claimedKeys.erase(entry);
    m_conflicts.erase(key);
    m_contests.erase(key);
    // There is room again, so addresses refused while the table was full may be heard once more.
    if (m_nodes.size() < kMaxNodes)
        m_discovery->clearRefusedSources();
    if (m_announcedKey == key)
        m_announcedKey = NodeKey();
    if (m_selectedKey == key) {
        m_selectedKey = NodeKey();
        emit nodeSelectionChanged(m_selectedKey);
    }
    emit nodeLost(key);
}

// One round of periodic work: interfaces are refreshed before the discovery request goes out, then
// the table is aged, and last the typed addresses are kept alive or tried again. One time value
// serves the whole round.
void NodeController::tick()
{
    m_interfaceMonitor.refresh();
    m_discovery->sendRequest();

    const qint64 current = now();
    // Told at most once in ten seconds, with the count of attempts that were refused a socket.
    if (m_sessionSockets->refusals() > 0 && (m_lastSessionLimitLog == 0 || current - m_lastSessionLimitLog >= 10000)) {
        m_lastSessionLimitLog = current;
        logLine(LogLevel::Warning,
                "%d session attempts waited: sessions with discovered controllers hold their limit of %d sockets",
                m_sessionSockets->takeRefusals(), m_sessionSockets->limit());
    }
    // Signals go out after the walk: their slots may change the table. What
    // an earlier tick left is walked again here.
    m_aged.clear();
    // Kept so that entries reported on later turns are judged against the moment of this walk, and
    // the delay before their turn does not count as silence.
    m_agedAt = current;
    for (const auto &[key, entry] : m_nodes) {
        const Ageing ageing = ageNode(*entry, current);
        if (ageing != Ageing::Kept)
            m_aged.push_back({key, entry, ageing});
    }
    reportAged();

    NetMessage::Buffer keepAlive;
    NetMessage::buildKeepAlive(keepAlive);
    NetMessage::Buffer infoRequest;
    NetMessage::buildNodeInfoRequest(infoRequest);
    using Direct = std::pair<const DirectKey, DirectEntry>;
    // Both lists hold pointers into m_directAddresses, so nothing may remove an address until the
    // two loops below are through.
    std::vector<Direct *> waiting;
    std::vector<Direct *> due;
    for (Direct &item : m_directAddresses) {
        DirectEntry &direct = item.second;
        NodeEntry *entry = direct.entry.data();
        if (!entry) {
            // An address without an entry is tried at once, unless a device there has answered
            // that it is no playback controller; then it rests for kDirectRetryMs.
            if (!direct.answered || current - direct.lastAttempt >= kDirectRetryMs)
                due.push_back(&item);
        } else if (entry->isConnected()) {
            entry->sendFrame(keepAlive);
            // Asked here, once per tick, rather than on every answer: a
            // prompt controller would otherwise be asked as fast as it
            // answers.
            entry->sendFrame(infoRequest);
        } else if (direct.waiting) {
            waiting.push_back(&item);
        } else if (!entry->info.has(NodeInfo::Connecting) &&
                   qint64(std::min<quint32>(direct.attempts, 5)) * 60000 < current - direct.lastAttempt) {
            // The pause grows by a minute with each attempt, up to five: after 3 attempts the next
            // one comes when more than 180000 ms have passed, after 8 when more than 300000 have.
            due.push_back(&item);
        }
    }
    // Those that wait for a socket have theirs first, in the order they
    // began to wait, as far as the share has room; the rest that are due
    // then try or join the wait.
    std::stable_sort(waiting.begin(), waiting.end(),
                     [](const Direct *a, const Direct *b) { return a->second.waitingSince < b->second.waitingSince; });
    for (Direct *item : waiting) {
        if (m_typedSockets->used() >= m_typedSockets->limit())
            break;
        item->second.lastAttempt = current;
        connectDirect(item->first, item->second);
    }
    for (Direct *item : due) {
        DirectEntry &direct = item->second;
        // A failed attempt keeps its entry and raises the count, which lengthens the next pause. A
        // fresh entry starts over at 1.
        if (direct.entry) {
            ++direct.attempts;
        } else {
            direct.entry = makeDirectEntry(item->first);
            direct.attempts = 1;
            direct.answered = false;
        }
        direct.lastAttempt = current;
        direct.found = false;
        connectDirect(item->first, direct);
    }
    // Sent after the loops, because a slot may call setDirectAddresses, which would leave the
    // pointers in the lists dangling.
    announceWaitingChange();
}

void NodeController::reportAged()
{
    // A table full of forged controllers falls silent all at once: their
    // losses, with the listeners' work for each and the deletion of their
    // sessions, are spread over turns of the event loop.
    for (int reported = 0; !m_aged.empty() && reported < kMaxAgedPerTurn; ++reported) {
        const AgedNode node = std::move(m_aged.front());
        m_aged.pop_front();
        NodeEntry *entry = node.entry.data();
        // The node may have been lost, or its key given to another entry, since it was put on the
        // list.
        if (!entry || entryOf(node.key) != entry)
            continue;
        // A Changed verdict came with its changes already made during the walk, so it only has to
        // be told. A Lost one was merely judged, and is judged again below.
        if (node.ageing == Ageing::Changed) {
            emit nodeConfigChanged(node.key);
            continue;
        }
        // Heard again since the walk, it stays.
        switch (ageNode(*entry, m_agedAt)) {
        case Ageing::Lost: loseNode(node.key, entry, "lost"); break;
        case Ageing::Changed: emit nodeConfigChanged(node.key); break;
        case Ageing::Kept: break;
        }
    }
    // The flag allows one continuation in the queue at a time. Without it, a tick that arrives
    // before the rest is reported would start a second chain.
    if (!m_aged.empty() && !m_agedScheduled) {
        m_agedScheduled = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_agedScheduled = false;
                reportAged();
            },
            Qt::QueuedConnection);
    }
}

// ---- direct addresses ----

NodeEntry *NodeController::makeDirectEntry(const DirectKey &address)
{
    // The entry stays out of m_nodes until the device's NODE_INFO gives it a key. Until then
    // m_directAddresses alone leads to it, so whoever drops the address also has to dispose of the
    // entry.
    NodeEntry *entry = makeEntry(true);
    // The user's own addresses have a share of their own: however many
    // sessions forged replies ask for, these keep theirs.
    entry->setSocketBudget(m_typedSockets);
    entry->info.flags = NodeInfo::Direct;
    entry->info.host = address.first;
    return entry;
}

// Starts an attempt and notes whether it got a socket or has to wait for one. The change is only
// marked here; the callers announce it through announceWaitingChange once they are done with the
// map.
void NodeController::connectDirect(const DirectKey &address, DirectEntry &direct)
{
    NodeEntry *entry = direct.entry.data();
    if (!entry)
        return;
    entry->connectTo(address.first, quint16(address.second));
    const bool waiting = entry->waitsForSocket();
    if (waiting == direct.waiting)
        return;
    // Since an unchanged state returned above, waitingSince keeps the moment the wait began over
    // repeated tries. That gives tick() the order in which the waiting addresses are served.
    direct.waiting = waiting;
    if (waiting)
        direct.waitingSince = now();
    m_waitingChanged = true;
}

// Restarts the backoff of a typed address at one attempt and connects at once. An address that
// waits for a socket is passed over, so that it keeps its turn in the queue.
void NodeController::retryDirectNow(NodeEntry &entry)
{
    for (auto &[address, direct] : m_directAddresses) {
        if (direct.entry.data() != &entry || direct.waiting)
            continue;
        logLine(kTraceLevel, "%s answers again: its typed address is tried at once",
                qPrintable(address.first + QLatin1Char(':') + QString::number(address.second)));
        direct.attempts = 1;
        direct.lastAttempt = now();
        direct.found = false;
        connectDirect(address, direct);
        announceWaitingChange();
        // The loop must not go on: a slot of the announcement may have replaced the map it walks.
        return;
    }
}

// The mark is cleared before the signal, so that a change made by one of its slots is announced on
// its own.
void NodeController::announceWaitingChange()
{
    if (std::exchange(m_waitingChanged, false))
        emit directAddressesWaitingChanged();
}

// Splits a typed address into host and port. "unit" gets the default port and "unit:5000" port
// 5000, while "unit:0", "unit:70000", ":5000" and text with more than one colon are refused.
std::optional<NodeController::DirectKey> NodeController::directKeyOf(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    DirectKey address;
    if (parts.size() == 1) {
        address = {text, kFirstPort};
    } else if (parts.size() == 2) {
        bool ok = false;
        const uint port = parts[1].toUInt(&ok);
        if (!ok || port == 0 || port > 65535)
            return std::nullopt;
        address = {parts[0], port};
    } else {
        return std::nullopt;
    }
    if (address.first.isEmpty())
        return std::nullopt;
    return address;
}

bool NodeController::isDirectAddressWaiting(const QString &text) const
{
    const std::optional<DirectKey> address = directKeyOf(text);
    if (!address)
        return false;
    const auto found = m_directAddresses.find(*address);
    return found != m_directAddresses.end() && found->second.waiting;
}

// The host is compared as the text that was typed, so a name and the numeric address behind it do
// not match each other.
NodeEntry *NodeController::tableSessionAt(const DirectKey &address) const
{
    for (const auto &[key, entry] : m_nodes) {
        const NodeInfo &info = entry->info;
        if (info.has(NodeInfo::Direct) && entry->isConnected() && info.host == address.first &&
            quint32(info.port) == address.second)
            return entry;
    }
    return nullptr;
}

// Replaces the whole set of typed addresses. Those already present move over with their sessions,
// new ones are connected, and what is left in the old map at the end has been given up.
void NodeController::setDirectAddresses(const QSet<QString> &texts)
{
    std::map<DirectKey, DirectEntry> old = std::exchange(m_directAddresses, {});
    for (const QString &text : texts) {
        // "unit" and the same host with the default port written out give the same key, so the
        // second one is skipped and no second session is opened.
        const std::optional<DirectKey> address = directKeyOf(text);
        if (!address || m_directAddresses.count(*address))
            continue;
        if (const auto kept = old.find(*address); kept != old.end()) {
            // Moving the map node keeps the element where it is in memory. onNodeInfo compares
            // that location to tell whether an address is still the same one after a slot has run.
            m_directAddresses.insert(old.extract(kept));
            continue;
        }
        // The address was given up while its session stayed with the table
        // (a location closed and opened again): that session serves it
        // again. A second one would stand unregistered beside it until the
        // first fell silent and was lost, and the controller would come
        // back as found anew, its status already told.
        if (NodeEntry *held = tableSessionAt(*address)) {
            DirectEntry &direct = m_directAddresses[*address];
            direct.entry = held;
            direct.lastAttempt = now();
            direct.found = true;
            continue;
        }
        DirectEntry &direct = m_directAddresses[*address];
        direct.entry = makeDirectEntry(*address);
        direct.lastAttempt = now();
        connectDirect(*address, direct);
    }
    // An address's session that the table holds stays with the table; any
    // other goes, socket and all.
    for (auto &[address, direct] : old) {
        // An address that leaves while it waited for a socket changes what isDirectAddressWaiting
        // tells, so it is announced as well.
        m_waitingChanged = m_waitingChanged || direct.waiting;
        if (NodeEntry *entry = direct.entry.data(); entry && !keyOf(entry)) {
            entry->resetSession();
            entry->deleteLater();
        }
    }
    announceWaitingChange();
}

// Turns the NODE_INFO answer of a typed address into a discovery record and takes the entry into
// the table under the key the device names. Entries found by discovery are left alone here; they
// get these facts from their discovery replies.
void NodeController::onNodeInfo(NodeEntry &entry, QByteArrayView frame)
{
    if (!entry.info.has(NodeInfo::Direct))
        return;
    const auto direct = std::find_if(m_directAddresses.begin(), m_directAddresses.end(),
                                     [&](const auto &item) { return item.second.entry.data() == &entry; });
    if (direct == m_directAddresses.end())
        return;
    const NetMessage::NodeInfoFrame node = NetMessage::readNodeInfo(frame);
    const NodeKey heardKey(Forvane::HardwareType(node.deviceType), node.serial);
    const std::optional<NodeKey> tableKey = keyOf(&entry);
    // The device is no playback controller, so its session is given up. The mark and the time make
    // tick() rest the address for kDirectRetryMs before it asks there again.
    if (!isPlaybackControllerType(node.deviceType)) {
        direct->second.answered = true;
        direct->second.lastAttempt = now();
        // A controller that was in the table leaves it with its session: the
        // table never keeps an entry that is on its way to deletion.
        if (tableKey) {
            loseNode(*tableKey, &entry, "lost (no longer a playback controller)");
            return;
        }
        entry.resetSession();
        entry.deleteLater();
        direct->second.entry.clear();
        return;
    }
    // Kept apart from the iterator: the slots of the signals below may change
    // the direct addresses.
    const DirectKey address = direct->first;
    const DirectEntry *kept = &direct->second;
    // A slot may have removed the address, or removed it and typed it again, which gives another
    // element or another entry. Hence all three are checked; kept is compared only and never read
    // through, as it may dangle.
    const auto stillDirect = [&]() -> DirectEntry * {
        const auto found = m_directAddresses.find(address);
        if (found == m_directAddresses.end() || &found->second != kept || found->second.entry.data() != &entry)
            return nullptr;
        return &found->second;
    };
    const bool renamed = tableKey && *tableKey != heardKey;
    if (renamed) {
        // The device behind the address now names itself otherwise (another
        // type or serial): the old identity is lost and the session goes on
        // as the new one, so that one entry never stands under two keys.
        forgetNode(*tableKey, &entry, "lost (it now names itself otherwise)");
        if (!stillDirect())
            return;
    }
    NodeDiscoveryInfo record;
    record.type = Forvane::HardwareType(node.deviceType);
    record.variant = node.variant;
    record.revision = node.revision;
    record.firmwareVersion = node.version;
    record.senderAddress = entry.peerAddress();
    record.port = entry.peerPort();
    record.prefixLength = node.prefixLength;
    // NODE_INFO does not say which interface it came by, so the one whose subnet holds the peer is
    // looked for; datagrams to the device need it. For a routed peer none fits, and the record
    // keeps its default.
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto entries = interface.addressEntries();
        const bool holds = std::any_of(entries.begin(), entries.end(), [&](const QNetworkAddressEntry &e) {
            return record.senderAddress.isInSubnet(e.ip(), e.prefixLength());
        });
        if (holds) {
            record.interfaceIndex = interface.index();
            break;
        }
    }
    record.httpPort = node.httpPort;
    record.httpsPort = node.httpsPort;
    record.initialised = !node.uninitialised;
    // NODE_INFO tells neither of the two. With these values initialiseNode sets no option flag,
    // since it acts on a 1 only.
    record.dhcp = 0;
    record.watchdog = 2;
    directNodeFound(heardKey, record, &entry, renamed);
    if (DirectEntry *still = stillDirect())
        still->found = true;
}

// Knows three cases. A new key takes this entry into the table; the entry's own key brings its
// facts up to date; and a key that another entry holds leaves the table as it is, so the typed
// session stays nameless beside it.
void NodeController::directNodeFound(const NodeKey &key, const NodeDiscoveryInfo &record, NodeEntry *entry,
                                     bool renamed)
{
    NodeEntry *existing = entryOf(key);
    if (!existing) {
        {
            // The entry is filled while the lock is still held, so that whoever takes the lock
            // never finds a typed address's entry without its facts.
            std::lock_guard lock(m_tableLock);
            m_nodes[key] = entry;
            m_keys[entry] = key;
            initialiseNode(*entry, record);
        }
        logLine(kTraceLevel, "%s found (direct)", qPrintable(nameOf(key)));
        emit nodeFound(key);
        // Not after a change of identity: a device that names itself anew in
        // every answer would be asked again at once, as fast as it answers;
        // the tick asks it once per round.
        if (!renamed && isReadyEntry(*entry)) {
            NetMessage::Buffer buffer;
            NetMessage::buildNodeInfoRequest(buffer);
            entry->sendFrame(buffer);
        }
        // A typed address's session is named only now: what its
        // AUTHENTICATION exchange said of the login is taken in here.
        if (entry->isConnected())
            learnLoginRequirement(key, *entry);
        // The session became ready while the entry had no key, so the sessionReady handler could
        // not do this then.
        reauthenticate(key, *entry);
        return;
    }
    if (existing != entry || !existing->info.has(NodeInfo::Direct)) {
        // The user typed the address of one of two devices that answer for
        // the controller: that is the user's pick.
        if (existing != entry && existing->info.has(NodeInfo::Contested))
            pickClaimant(key, entry->peerAddress());
        return;
    }
    NodeInfo &info = existing->info;
    bool changed = false;
    if (record.firmwareVersion != info.firmwareVersion) {
        info.firmwareVersion = record.firmwareVersion;
        info.flags = computeVersionMismatch(info) ? info.flags | NodeInfo::VersionMismatch
                                                  : info.flags & ~NodeInfo::VersionMismatch;
        changed = true;
    }
    if (info.has(NodeInfo::Uninitialised) == record.initialised) {
        info.flags ^= NodeInfo::Uninitialised;
        changed = true;
    }
    info.webPort = quint16(record.httpPort);
    info.secureWebPort = quint16(record.httpsPort);
    info.lastHeard = now();
    if (changed)
        noteConfigChanged(key);
}

// ---- datagrams and the dispatcher ----

void NodeController::onUdpReadyRead()
{
    auto *socket = qobject_cast<QUdpSocket *>(sender());
    if (!socket)
        return;
    NetMessage::Buffer buffer;
    while (socket->hasPendingDatagrams()) {
        QHostAddress from;
        quint16 fromPort = 0;
        const qint64 read =
            socket->readDatagram(reinterpret_cast<char *>(buffer.data()), qint64(buffer.size()), &from, &fromPort);
        if (read < NetMessage::headerLength)
            continue;
        const QByteArrayView datagram(buffer.data(), qsizetype(read));
        // The length in the frame must match the datagram exactly: one cut short on the way and
        // one with bytes left over are both dropped.
        if (!NetMessage::isValidDatagram(datagram) || NetMessage::frameLength(datagram) != read)
            continue;
        // Collected first, because dispatching can take entries out of m_nodes while it would be
        // walked. More than one entry can match, as two keys may have been heard from the same
        // address and port.
        std::vector<NodeEntry *> targets;
        for (const auto &[key, entry] : m_nodes) {
            if (entry->info.sourceAddress.ip().isEqual(from, QHostAddress::ConvertV4MappedToIPv4) &&
                entry->info.port == fromPort)
                targets.push_back(entry);
        }
        const quint16 type = NetMessage::frameType(datagram);
        for (NodeEntry *entry : targets) {
            if (ClaimDecision::datagramMayBeHandled(entry->hasSocket(), type))
                entry->dispatch(datagram);
        }
    }
}

void NodeController::dispatch(NodeEntry &entry, QByteArrayView frame)
{
    // Empty for a typed address that has not named itself yet. Such a session still has its status
    // stored, but nothing is announced for it.
    const auto key = keyOf(&entry);
    switch (NetMessage::frameType(frame)) {
    case NetMessage::Result:
        // Ends the wait in waitFor when the answer names the awaited type. m_awaitedType stays as
        // it is, which tells waitFor that this was an answer and not a time-out.
        if (NetMessage::readResultType(frame) == m_awaitedType && m_waitTimer.isActive()) {
            m_awaitedResult = qint32(NetMessage::readResultCode(frame));
            m_waitTimer.stop();
            m_waitLoop.quit();
        }
        return;
    case NetMessage::NodeInfo: onNodeInfo(entry, frame); return;
    case NetMessage::NodeStatus: {
        const auto status = NetMessage::readNodeStatus(frame);
        if (!status)
            return;
        // The clock and its offset are taken from the stored status before comparing. The clock
        // moves on with each status, and without this every one of them would be announced as a
        // change of configuration; the time goes out through noteClockChanged instead.
        NetMessage::NodeStatusRecord comparable = *status;
        comparable.clock = entry.info.status.clock;
        comparable.utcOffsetMinutes = entry.info.status.utcOffsetMinutes;
        const bool changed = !(comparable == entry.info.status);
        entry.info.status = *status;
        entry.info.statusTime = now();
        if (key) {
            if (changed)
                noteConfigChanged(*key);
            // A clock outside the years 1 to 9999 is no time a controller
            // keeps; bounding it keeps the sum with the offset in range.
            constexpr qint64 firstSecond = -62135596800; // 0001-01-01 00:00:00 UTC
            constexpr qint64 lastSecond = 253402300799; // 9999-12-31 23:59:59 UTC
            const qint64 clock = std::clamp(status->clock, firstSecond, lastSecond);
            // Adds the controller's offset to get its wall time: an offset of 60 minutes adds 3600
            // seconds. The same digits are then marked as local time below, so that the
            // controller's own clock is shown whatever zone this host is in.
            const QDateTime local =
                QDateTime::fromSecsSinceEpoch(clock + qint64(status->utcOffsetMinutes) * 60, Qt::UTC);
            noteClockChanged(*key, QDateTime(local.date(), local.time(), Qt::LocalTime));
        }
        return;
    }
    case NetMessage::SyncProgress: {
        const auto progress = NetMessage::readSyncProgress(frame);
        // Told for the controller that was asked: the sync's listeners know
        // it by that key, whatever the device calls itself meanwhile.
        const std::optional<NodeKey> asked = entry.syncKey ? entry.syncKey : key;
        if (!asked || !progress)
            return;
        // Ended before the completion signal, so that a slot that asks, or starts another sync, no
        // longer finds this one running. The key was copied above and stays good.
        if (progress->kind != NetMessage::SyncInProgress)
            endSync(entry);
        if (progress->kind == NetMessage::SyncInProgress)
            emit nodeOrvelloSyncProgress(*asked, int(progress->progress), int(progress->total),
                                         int(progress->fileProgress), int(progress->fileTotal));
        else if (progress->kind == NetMessage::SyncFailed)
            // A failure carries no counts; unequal ones tell the listeners
            // it did not succeed.
            emit nodeOrvelloSyncComplete(*asked, 0, 1);
        else
            emit nodeOrvelloSyncComplete(*asked, int(progress->progress), int(progress->total));
        return;
    }
    case NetMessage::PlaylistState:
        if (key)
            emit nodePlaylistStateChanged(*key, NetMessage::readPlaylistState(frame));
        return;
    case NetMessage::Log:
        if (key && NetMessage::readLogSelector(frame) == NetMessage::logTextSelector)
            emit nodeLogMessage(*key, NetMessage::readLogText(frame).toUtf8());
        return;
    case NetMessage::AerwynState: dispatchAerwynState(entry, key, frame); return;
    case NetMessage::ModelSetting: dispatchModelSetting(entry, key, frame); return;
    case NetMessage::RdmMessage:
        switch (NetMessage::readRdmSubCommand(frame)) {
        case NetMessage::RdmDeviceFound: {
            const auto universe = NetMessage::readRdmUniverse(frame);
            const auto info = NetMessage::readRdmDeviceInfo(frame);
            if (key && universe && info)
                emit rdmDeviceFound(*key, *universe, *info);
            return;
        }
        case NetMessage::RdmDescription:
            // A description is the device's, whichever controller saw it.
            if (const auto description = NetMessage::readRdmDescription(frame))
                emit rdmParamDescriptionUpdated(description->first, description->second);
            return;
        default: return;
        }
    default: return;
    }
}

// ---- selection ----

void NodeController::setSelectedNode(const NodeKey &key)
{
    // Selecting what is already selected sends no signal, so a listener may set the selection from
    // within the signal without going round in circles.
    if (key == m_selectedKey)
        return;
    m_selectedKey = key;
    emit nodeSelectionChanged(key);
}

// Choosing and announcing are separate: m_selectedKey is what the user picked, m_announcedKey what
// the controllers have been told. Switching off announces the null key, which only deselects.
void NodeController::announceSelection(bool on)
{
    if (!m_selectedKey.isNull())
        announce(on ? m_selectedKey : NodeKey());
}

// Keeps at most one controller told that it is selected, so the earlier one is released before the
// new one is told. An earlier one without a usable session is passed over.
void NodeController::announce(const NodeKey &key)
{
    if (key == m_announcedKey)
        return;
    if (NodeEntry *old = m_announcedKey.isNull() ? nullptr : entryOf(m_announcedKey)) {
        if (old->isConnected() && !old->info.has(NodeInfo::Unreachable))
            old->select(false);
    }
    m_announcedKey = key;
    if (NodeEntry *entry = key.isNull() ? nullptr : entryOf(key))
        entry->select(true);
}

// ---- waits and logins ----

void NodeController::onWaitTimeout()
{
    // Type 0 marks the time-out: waitFor finds its type gone and reports failure.
    m_awaitedType = 0;
    m_waitLoop.quit();
}

// Blocks the caller in an event loop of its own until an answer or the time-out comes, and gives
// the result code, or 1 for a time-out. There is one set of wait fields, so a call made while
// another waits gets 1 at once. Slots run during the wait, so callers must look up entries again
// afterwards.
int NodeController::waitFor(quint32 type, int timeoutMs)
{
    if (m_waitTimer.isActive())
        return 1;
    m_awaitedType = type;
    // An answer that carries no result code (a login answer) must not
    // report the code of an earlier wait.
    m_awaitedResult = 0;
    m_waitTimer.start(timeoutMs);
    m_waitLoop.exec();
    // An answer leaves the type standing, while onWaitTimeout sets it to 0.
    const bool answered = m_awaitedType == type;
    m_awaitedType = 0;
    return answered ? m_awaitedResult : 1;
}

// True where there is nothing to log in to: for a key of unknown type, and for a controller that
// is not in the table and has no sync running. Callers that need a controller to be present must
// check that as well, as isAuthenticatedAndStatusClear does.
bool NodeController::isAuthenticated(const NodeKey &key) const
{
    if (!key.isKnownType())
        return true;
    const NodeEntry *entry = entryOf(key);
    if (!entry) {
        // Named otherwise while its sync runs: the session's own login.
        const NodeEntry *syncing = syncEntryOf(key, true);
        return !syncing || (syncing->groups & NetMessage::authenticatedGroup) != 0;
    }
    // Two devices answer for it: neither is logged in until the user picks.
    if (entry->info.has(NodeInfo::Contested))
        return false;
    // A reply's key 0 says "no login" for anyone who sends it: it counts only
    // for a controller that never asked for one.
    if (!isReadyEntry(*entry) && entry->multicastKey == 0 && !isLoginRequired(key))
        return true;
    // Groups may be other than 0 without this bit, for instance after a refused login, so the bit
    // is tested and not the whole value.
    return (entry->groups & NetMessage::authenticatedGroup) != 0;
}

// A stricter question than isAuthenticated: a controller missing from the table gives false here,
// where the other gives true.
bool NodeController::isLoginFree(const NodeKey &key) const
{
    const NodeEntry *entry = entryOf(key);
    return key.isKnownType() && entry && entry->multicastKey == 0 && !isLoginRequired(key) &&
           !entry->info.has(NodeInfo::Contested);
}

// Groups of 0 are how a session asks for a login, and the key is then remembered. If a later
// session of that key claims to need none and has passed no login, its groups are put back to 0,
// so that the reauthenticate call that follows sends the remembered login.
void NodeController::learnLoginRequirement(const NodeKey &key, NodeEntry &entry)
{
    if (!entry.hasHandshake() || !isControllerType(deviceTypeOf(key)))
        return;
    if (entry.groups == 0) {
        if (m_loginRequired.insert(key).second) {
            logLine(kTraceLevel, "%s asks for a login", qPrintable(nameOf(key, &entry)));
            emit loginFactsChanged(key);
        }
        return;
    }
    if (!isLoginRequired(key) || entry.loginPassed)
        return;
    // Another device at the controller's address, or the controller after
    // its login was taken off: either way the login it asked before is asked
    // again, with the remembered one where there is one.
    logLine(LogLevel::Warning,
            "%s at %s says it needs no login, but it asked for one before in this location: it is logged in again",
            qPrintable(nameOf(key, &entry)), qPrintable(entry.peerAddress().toString()));
    entry.groups = 0;
}

// Records a claim that decideClaim did not accept. From the entry's own place, it is a multicast
// key the session has yet to confirm; from another place, it is a second device with the same
// serial, which also raises the flag that listeners see.
void NodeController::noteConflictingClaim(const NodeKey &key, NodeEntry &entry, const NodeDiscoveryInfo &record)
{
    const qint64 current = now();
    const Place place = placeOf(record);
    // Its own place naming another multicast key while its session holds:
    // the session says when its login was reset; until then the claim is
    // only kept, and logged.
    const bool ownPlace = place == placeOf(entry.info);
    if (ownPlace)
        m_claimedKeys[&entry] = record.multicastKey;
    ConflictingClaim &claim = m_conflicts[key];
    // Worked out before claim.from is overwritten, since it compares the sender with the one noted
    // earlier. A repeat from the same address renews the time without another notice.
    const bool fresh = !ownPlace && (!entry.info.has(NodeInfo::ConflictingClaim) || claim.from != record.senderAddress);
    if (!ownPlace) {
        claim.from = record.senderAddress;
        claim.lastHeard = current;
    }
    if (!claim.lastLogged || current - *claim.lastLogged >= kConflictingClaimMs) {
        claim.lastLogged = current;
        if (ownPlace)
            logLine(LogLevel::Warning,
                    "%s: a reply from its own place %s names multicast key %x while its session holds key %x; "
                    "the claim is ignored until the session says its login was reset",
                    qPrintable(nameOf(key, &entry)), qPrintable(placeText(place)), record.multicastKey,
                    entry.multicastKey);
        else
            logLine(LogLevel::Warning,
                    "%s: a device at %s claims its serial while its session at %s answers; the claim is ignored",
                    qPrintable(nameOf(key, &entry)), qPrintable(placeText(place)),
                    qPrintable(placeText(placeOf(entry.info))));
    }
    if (fresh) {
        entry.info.flags |= NodeInfo::ConflictingClaim;
        noteConfigChanged(key);
    }
}

// The flag decides, not the map: ageNode clears the flag when a claim has died down but leaves its
// record in m_conflicts.
QHostAddress NodeController::conflictingClaimAddress(const NodeKey &key) const
{
    const NodeEntry *entry = entryOf(key);
    const auto claim = m_conflicts.find(key);
    if (!entry || !entry->info.has(NodeInfo::ConflictingClaim) || claim == m_conflicts.end())
        return {};
    return claim->second.from;
}

bool NodeController::isLoggedInAs(const NodeKey &key, const QString &userName) const
{
    const auto credentials = getStoredCredentials(key);
    return isAuthenticated(key) && credentials && credentials->userName == userName;
}

std::optional<NodeController::Credentials> NodeController::getStoredCredentials(const NodeKey &key) const
{
    const auto found = m_credentials.find(key);
    if (found == m_credentials.end())
        return std::nullopt;
    return found->second;
}

// A password the user has just typed may go to any address the controller is heard at.
// loginWithHash brings a remembered one, which loginFromHash sends only to the place where a login
// was proved.
bool NodeController::login(const NodeKey &key, const QString &userName, const QString &password, QObject *context,
                           LoginDone done)
{
    return loginFromHash(key, userName, hashControllerPassword(password), true, context, std::move(done));
}

bool NodeController::loginWithHash(const NodeKey &key, const QString &userName, const QByteArray &passwordHash,
                                   QObject *context, LoginDone done)
{
    return loginFromHash(key, userName, passwordHash, false, context, std::move(done));
}

bool NodeController::isLoginUnderWay(const NodeKey &key) const
{
    const NodeEntry *entry = entryOf(key);
    return entry && m_awaitedLogins.count(entry) != 0;
}

NodeController::LoginFacts NodeController::loginFacts(const NodeKey &key) const
{
    LoginFacts facts;
    facts.required = isLoginRequired(key);
    if (const auto proved = m_provedAt.find(key); proved != m_provedAt.end())
        facts.provedAt = proved->second.address;
    return facts;
}

// Puts back what a location file remembered, without a signal. emplace leaves a place alone that a
// login has already proved in this run, as that one also knows its port.
void NodeController::restoreLoginFacts(const NodeKey &key, const LoginFacts &facts)
{
    if (facts.required)
        m_loginRequired.insert(key);
    // The location keeps the address only: any port there matches until
    // a login in this run proves one.
    if (!facts.provedAt.isNull())
        m_provedAt.emplace(key, Place{facts.provedAt, 0});
}

// For a typed address the socket's real peer counts, otherwise the address heard by discovery.
// Mapped IPv4 addresses are made plain, so that the comparison with a proved place does not fail
// over the notation.
QHostAddress NodeController::loginAddressOf(const NodeEntry &entry) const
{
    const QHostAddress address = entry.info.has(NodeInfo::Direct) ? entry.peerAddress() : entry.info.sourceAddress.ip();
    bool ipv4 = false;
    const quint32 value = address.toIPv4Address(&ipv4);
    return ipv4 ? QHostAddress(value) : address;
}

bool NodeController::isProvedPlace(const NodeKey &key, const NodeEntry &entry) const
{
    // A typed address is where the location says the controller is.
    if (entry.info.has(NodeInfo::Direct))
        return true;
    // None proved yet: the first address it is heard at (the login is then
    // proved there or fails).
    const auto proved = m_provedAt.find(key);
    return proved == m_provedAt.end() || ClaimDecision::isProvedPlace(loginPlaceOf(entry), proved->second);
}

bool NodeController::mayResendLogin(const NodeKey &key, const NodeEntry &entry) const
{
    if (isProvedPlace(key, entry))
        return true;
    // The at() below finds its key: with no proved place noted, isProvedPlace has already answered
    // true.
    logLine(LogLevel::Notice, "%s at %s: its login was proved at %s; it is not sent here, the user logs in",
            qPrintable(nameOf(key)), qPrintable(loginAddressOf(entry).toString()),
            qPrintable(m_provedAt.at(key).address.toString()));
    return false;
}

NodeController::Place NodeController::loginPlaceOf(const NodeEntry &entry) const
{
    return {loginAddressOf(entry), entry.info.has(NodeInfo::Direct) ? entry.peerPort() : entry.info.port};
}

// Notes where a login succeeded. Listeners are told only when the address changes, since
// LoginFacts carries no port. The port stays 0 when the entry is gone or is at another address by
// now.
void NodeController::setProvedAt(const NodeKey &key, const QHostAddress &address)
{
    if (address.isNull())
        return;
    // The port is that of the place the login went to.
    Place place{address, 0};
    if (const NodeEntry *entry = entryOf(key); entry && loginAddressOf(*entry) == address)
        place.port = loginPlaceOf(*entry).port;
    auto [proved, added] = m_provedAt.emplace(key, place);
    if (!added && proved->second == place)
        return;
    const bool addressChanged = added || proved->second.address != address;
    proved->second = place;
    if (addressChanged)
        emit loginFactsChanged(key);
}

// Sends a login and leaves the answer to finishLogin. True means it went out and done will be told
// the result; on false nothing was sent and done is not called. It waits for nothing itself.
bool NodeController::loginFromHash(const NodeKey &key, const QString &userName, const QByteArray &passwordHash,
                                   bool typed, QObject *context, LoginDone done)
{
    NodeEntry *entry = entryOf(key);
    // Two devices answer for it: no login goes to either until the user
    // picks one.
    if (entry && entry->info.has(NodeInfo::Contested))
        return false;
    // One login to a controller at a time: a second would take the first
    // one's answer.
    if (!entry || m_awaitedLogins.count(entry) != 0)
        return false;
    if (!typed && !mayResendLogin(key, *entry))
        return false;
    NetMessage::Buffer buffer;
    // With a usable session the login goes over it and is made with the session's key. Otherwise
    // it goes out as a datagram to the group, made with the advertised multicast key and carrying
    // the device key, by which the controller knows it is meant.
    if (isReadyEntry(*entry)) {
        if (entry->groups & NetMessage::authenticatedGroup)
            return false;
        const QByteArray response = makeControllerLoginResponseFromHash(passwordHash, entry->sessionKey);
        logLine(kTraceLevel, "%s doing login, groups: %x -> 0", qPrintable(nameOf(key)), entry->groups);
        // Cleared before sending, so that rights from before this attempt are not taken for its
        // outcome when finishLogin reads the groups.
        entry->groups = 0;
        NetMessage::buildAuthLogin(buffer, entry->info.firmwareVersion, userName, response);
        if (!entry->sendFrame(buffer))
            return false;
        awaitLogin(key, *entry, userName, passwordHash, false, context, std::move(done));
        return true;
    }
    if (entry->multicastKey == 0)
        return false;
    // Made with the key every controller advertises, so anyone on the
    // network who hears it can replay it.
    const QByteArray response = makeControllerLoginResponseFromHash(passwordHash, entry->multicastKey);
    NetMessage::buildAuthLogin(buffer, entry->info.firmwareVersion, userName, response, &key);
    if (!sendDatagram(*entry, buffer, QHostAddress(kGroupAddress)))
        return false;
    awaitLogin(key, *entry, userName, passwordHash, true, context, std::move(done));
    return true;
}

// Registers a login that has gone out. Four events can end it: the answer, the end of the session,
// the deletion of the entry and the time-out. The callers register only after a successful send,
// so a failed one leaves nothing behind.
void NodeController::awaitLogin(const NodeKey &key, NodeEntry &entry, const QString &userName,
                                const QByteArray &passwordHash, bool datagram, QObject *context, LoginDone done)
{
    AwaitedLogin &login = m_awaitedLogins[&entry];
    login.key = key;
    login.userName = userName;
    login.passwordHash = passwordHash;
    login.datagram = datagram;
    login.serial = ++m_loginSerial;
    // Remembers whether there was a context at all. Without one, done is called in any case; with
    // one that has been deleted meanwhile, it is not.
    login.guarded = context != nullptr;
    login.context = context;
    login.done = std::move(done);
    const NodeEntry *const awaited = &entry;
    // A session that ends takes its login with it: no answer can come.
    if (!datagram)
        login.sessionEnded =
            connect(&entry, &NodeEntry::sessionEnded, this, [this, awaited] { finishLogin(awaited, false); });
    // By the time this signal arrives the entry is half taken apart. finishLogin with answered
    // false uses the pointer as a map key only and does not read through it.
    login.destroyed = connect(&entry, &QObject::destroyed, this, [this, awaited] { finishLogin(awaited, false); });
    // The serial ties the timer to its own login. If login 7 was answered and login 8 is under way
    // on the same entry, the timer of 7 finds serial 8 and leaves it alone.
    QTimer::singleShot(kLoginWaitMs, this, [this, awaited, serial = login.serial] {
        const auto found = m_awaitedLogins.find(awaited);
        if (found != m_awaitedLogins.end() && found->second.serial == serial)
            finishLogin(awaited, false);
    });
}

// The first of the events that end a login gets here and takes it out of the map; the others find
// nothing and return. An answer is judged by the groups the entry now holds, and without one the
// result is NoAnswer.
void NodeController::finishLogin(const NodeEntry *entry, bool answered)
{
    const auto found = m_awaitedLogins.find(entry);
    if (found == m_awaitedLogins.end())
        return;
    // Taken out before any signal goes out, so that a slot may start the next login to the same
    // controller.
    AwaitedLogin login = std::move(found->second);
    m_awaitedLogins.erase(found);
    disconnect(login.sessionEnded);
    disconnect(login.destroyed);
    int result = NoAnswer;
    if (answered) {
        const quint32 groups = entry->groups;
        const bool ok = groups & NetMessage::authenticatedGroup;
        logLine(kTraceLevel, "%s %s login %s, groups: %x", qPrintable(nameOf(login.key)),
                login.datagram ? "multicast" : "connected", ok ? "ok" : "failed", groups);
        if (ok) {
            // Remembered only after it has worked. The place is noted before nodeAuthenticated, so
            // that a listener that saves loginFacts then already gets the proved address.
            m_credentials[login.key] = {login.userName, login.passwordHash};
            setProvedAt(login.key, loginAddressOf(*entry));
            emit nodeAuthenticated(login.key);
            result = Authenticated;
        } else {
            result = (groups & 0xFFC00003u) ? NotAuthenticated : LoginRefused;
        }
    }
    if (!login.done)
        return;
    // The caller hears the answer from the event loop, never from inside
    // the frame's dispatch or the entry's end.
    QMetaObject::invokeMethod(
        this,
        [guarded = login.guarded, context = login.context, done = std::move(login.done), result] {
            if (!guarded || context)
                done(result);
        },
        Qt::QueuedConnection);
}

// Called when a session has stated its login state. Groups other than 0 mean that no login is
// needed, so a remembered one is dropped; groups of 0 have it sent again, provided this is the
// place where it was proved. This login is not registered with awaitLogin, so its answer reaches
// the last branch of the loginResult handler.
void NodeController::reauthenticate(const NodeKey &key, NodeEntry &entry)
{
    const auto credentials = m_credentials.find(key);
    if (credentials == m_credentials.end()) {
        if (entry.groups != 0) {
            logLine(kTraceLevel, "%s no previous password, now authenticated", qPrintable(nameOf(key)));
            emit nodeAuthenticated(key);
        }
        return;
    }
    if (entry.groups != 0) {
        logLine(kTraceLevel, "%s clear previous password, now authenticated", qPrintable(nameOf(key)));
        m_credentials.erase(credentials);
        emit nodeAuthenticated(key);
        return;
    }
    if (!mayResendLogin(key, entry))
        return;
    const QByteArray response = makeControllerLoginResponseFromHash(credentials->second.passwordHash, entry.sessionKey);
    logLine(kTraceLevel, "%s attempting auth with old password", qPrintable(nameOf(key)));
    NetMessage::Buffer buffer;
    NetMessage::buildAuthLogin(buffer, entry.info.firmwareVersion, credentials->second.userName, response);
    entry.sendFrame(buffer);
}

// Ends the session, as a login lasts as long as the session it was made on. False means there was
// nothing to log out from.
bool NodeController::logout(const NodeKey &key)
{
    NodeEntry *entry = entryOf(key);
    if (!entry || !(isReadyEntry(*entry) || entry->multicastKey != 0) || entry->groups == 0)
        return false;
    // Erased before the reset: with them still there, reauthenticate would log the user in again
    // as soon as the next session is ready.
    m_credentials.erase(key);
    entry->resetSession();
    entry->groups = 0;
    emit nodeUnauthenticated(key);
    return true;
}

// Gives 1 when nothing could be sent or no answer came. A login answer carries no result code, so
// waitFor then reports the 0 it started with.
int NodeController::setCredentials(const NodeKey &key, const QString &userName, const QString &password)
{
    NodeEntry *entry = entryOf(key);
    if (!entry || !isControllerType(deviceTypeOf(key)))
        return 1;
    // The stored digest travels only inside a session: a datagram to the
    // group would show it to every host on the network.
    if (!entry->isConnected())
        return 1;
    NetMessage::Buffer buffer;
    if (password.isEmpty()) {
        NetMessage::buildAuthCredentials(buffer, QString(), QByteArray(32, '\0'), key);
    } else {
        const QByteArray hash = hashControllerPassword(password);
        NetMessage::buildAuthCredentials(buffer, userName, hash, key);
        // Stored before the frame goes out, so that a login the controller asks for during the
        // wait already uses the new password.
        m_credentials[key] = {userName, hash};
    }
    if (!entry->sendFrame(buffer))
        return 1;
    return waitFor(NetMessage::Authentication, kWaitMs);
}

bool NodeController::sendDatagram(const NodeEntry &entry, const NetMessage::Buffer &message, const QHostAddress &to)
{
    const auto socket = m_sockets.find(entry.info.interfaceIndex);
    // Index -1 is refused although the map has it: that is the group's receiving socket, while an
    // entry with -1 has no interface to send through.
    if (socket == m_sockets.end() || entry.info.interfaceIndex < 0)
        return false;
    const QByteArrayView bytes = NetMessage::messageBytes(message);
    return socket->second->writeDatagram(reinterpret_cast<const char *>(bytes.data()), bytes.size(), to,
                                         entry.info.port) == bytes.size();
}

// ---- requests without a wait ----

bool NodeController::sendOnSession(const NodeKey &key, const NetMessage::Buffer &message)
{
    NodeEntry *entry = entryOf(key);
    return entry && entry->sendFrame(message);
}

bool NodeController::sendMessage(const NodeKey &key, const NetMessage::Buffer &message)
{
    return sendOnSession(key, message);
}

// Finds the entry that serves a sync asked for under this key. An entry that holds the key in the
// table comes first, whether it syncs or not; with running set, the search beyond that takes only
// syncs that have not ended.
NodeEntry *NodeController::syncEntryOf(const NodeKey &key, bool running) const
{
    if (NodeEntry *entry = entryOf(key))
        return entry;
    // Asked under this key and named otherwise since: the table may hold it
    // under the other name, or (when that name is taken) only the address.
    const auto asked = [&](const NodeEntry *entry) {
        return entry && entry->syncKey == key && (!running || entry->syncRunning);
    };
    for (const auto &[other, entry] : m_nodes)
        if (asked(entry))
            return entry;
    for (const auto &[address, direct] : m_directAddresses)
        if (NodeEntry *entry = direct.entry.data(); asked(entry))
            return entry;
    return nullptr;
}

// The sync is noted only after its request went out, so a failed send leaves no sync marked as
// running.
bool NodeController::requestSync(const NodeKey &key, const QString &serverUrl, const QString &manifestUrl, quint16 port)
{
    NetMessage::Buffer buffer;
    NetMessage::buildSyncRequest(buffer, {serverUrl, manifestUrl, port});
    NodeEntry *entry = entryOf(key);
    if (!entry || !entry->sendFrame(buffer))
        return false;
    // Stays after the sync has ended, as endSync clears only the running mark. Progress that
    // arrives late is therefore still told under the key that was asked.
    entry->syncKey = key;
    entry->syncRunning = true;
    return true;
}

// May be called more than once for a sync: only the first call finds it running. The signal is
// needed just where the device now goes by another name, because syncEntryOf then stops finding it
// for the asked key.
void NodeController::endSync(NodeEntry &entry)
{
    if (!std::exchange(entry.syncRunning, false))
        return;
    // Served under the asked name until now: the served set changes.
    if (entry.syncKey && keyOf(&entry) != entry.syncKey)
        emit sessionsChanged();
}

bool NodeController::startNewProgramming(const NodeKey &key)
{
    NetMessage::Buffer buffer;
    NetMessage::buildSyncControl(buffer, 1);
    NodeEntry *entry = syncEntryOf(key);
    return entry && entry->sendFrame(buffer);
}

bool NodeController::cancelSync(const NodeKey &key)
{
    NetMessage::Buffer buffer;
    NetMessage::buildSyncControl(buffer, 2);
    NodeEntry *entry = syncEntryOf(key);
    if (!entry || !entry->sendFrame(buffer))
        return false;
    // Not left to the controller's answer: once the request is out, the sync counts as ended here.
    endSync(*entry);
    return true;
}

bool NodeController::sendPlaylistOverride(const NodeKey &key, const QUuid &project, quint32 playlist, bool on,
                                          qint64 startTimeMs)
{
    NetMessage::Buffer buffer;
    NetMessage::PlaylistOverrideFields fields;
    fields.project = project;
    fields.playlist = playlist;
    fields.on = on;
    fields.actAtMs = startTimeMs;
    NetMessage::buildPlaylistOverride(buffer, fields);
    return sendOnSession(key, buffer);
}

bool NodeController::setPlaylistFeedback(const NodeKey &key, const QUuid &project, bool on)
{
    NetMessage::Buffer buffer;
    NetMessage::buildPlaylistFeedback(buffer, project, on);
    return sendOnSession(key, buffer);
}

// ---- transfers ----

bool NodeController::startControllerDownload(const NodeKey &key, QByteArrayView request,
                                             std::shared_ptr<QIODevice> device)
{
    // One transfer at a time for an entry, in either direction, because its upload and its
    // download share the session. True says only that the download was started; the outcome comes
    // by nodeDownloadResult.
    NodeEntry *entry = entryOf(key);
    if (!entry || !isControllerType(deviceTypeOf(key)) || !isReadyEntry(*entry) ||
        entry->info.has(NodeInfo::Uploading | NodeInfo::Downloading))
        return false;
    entry->startDownload(request, std::move(device));
    return true;
}

bool NodeController::downloadProject(const NodeKey &key, quint16 resourceTypes, std::shared_ptr<QIODevice> device)
{
    NetMessage::Buffer buffer;
    NetMessage::buildProjectDownload(buffer, resourceTypes);
    return startControllerDownload(key, NetMessage::messageBytes(buffer), std::move(device));
}

bool NodeController::downloadOverrideDatabase(const NodeKey &key, std::shared_ptr<QIODevice> device)
{
    NetMessage::Buffer buffer;
    NetMessage::buildOverrideDownload(buffer);
    return startControllerDownload(key, NetMessage::messageBytes(buffer), std::move(device));
}

bool NodeController::uploadResource(const NodeKey &key, std::shared_ptr<QIODevice> device, int resource)
{
    NodeEntry *entry = entryOf(key);
    if (!entry || !isReadyEntry(*entry) || entry->info.has(NodeInfo::Uploading | NodeInfo::Downloading))
        return false;
    entry->startResourceUpload(resource, std::move(device));
    return true;
}

// Other than uploadResource, this does not ask for a ready entry. A controller with a version
// mismatch is not ready, and new firmware is what ends the mismatch.
bool NodeController::uploadFirmware(const NodeKey &key, std::shared_ptr<QIODevice> device)
{
    NodeEntry *entry = entryOf(key);
    if (!entry || entry->info.has(NodeInfo::Uploading | NodeInfo::Downloading))
        return false;
    entry->startFirmwareUpload(std::move(device));
    return true;
}

bool NodeController::cancelUpload(const NodeKey &key)
{
    return cancelTransferOf(entryOf(key), NodeInfo::Uploading);
}

bool NodeController::cancelDownload(const NodeKey &key)
{
    return cancelTransferOf(entryOf(key), NodeInfo::Downloading);
}

// ---- clock ----

bool NodeController::setClock(const NodeKey &key, const QDateTime &time)
{
    NodeEntry *entry = entryOf(key);
    if (!entry || !isReadyEntry(*entry))
        return false;
    NetMessage::Buffer buffer;
    // The message is built from local time, so a time given in UTC or another zone is converted
    // first.
    NetMessage::buildSetClock(buffer, time.toLocalTime());
    if (!entry->sendFrame(buffer))
        return false;
    return waitFor(NetMessage::SetClock, kWaitMs) == 0;
}

// ---- settings ----

namespace {

// Firmware before 2.14 knows the newer remote models only by the codes of
// the models they replace.
bool knowsNewRemoteCodes(SoftwareVersion firmware)
{
    if (firmware.getMajor() != 2)
        return firmware.getMajor() > 2;
    if (firmware.getMinor() != 14)
        return firmware.getMinor() > 14;
    // Of 2.14.0 only the release itself knows the new codes, not the builds before it. So 2.13.9
    // gives false, 2.14.0 as a release true, and 2.14.1, 2.15.0 and 3.0.0 true as well.
    return !(firmware.getPatch() == 0 && firmware.getKind() != SoftwareVersion::Release);
}

} // namespace

// Sends settings over the session where there is one and by datagram otherwise. Its own codes are
// 1 for a node that is unknown or not ready yet, or for a missing answer, 2 for settings that need
// a session and 3 for a missing login; anything else is the device's answer.
int NodeController::setSettings(const NodeKey &key, const NetMessage::NodeSettingsRecord &settings)
{
    NodeEntry *entry = entryOf(key);
    if (!entry)
        return 1;
    const NodeInfo &info = entry->info;
    const bool remote = info.has(NodeInfo::RemoteDevice);
    if (!remote) {
        // Remote devices skip this part, as they are spoken to by datagram.
        if (isReadyEntry(*entry)) {
            NetMessage::Buffer buffer;
            NetMessage::buildNodeSettings(buffer, settings);
            if (!entry->sendFrame(buffer))
                return 1;
            return waitFor(NetMessage::NodeSettings, kWaitMs);
        }
        // Reachable but its session is not open yet: the session is the
        // way, so the caller tries again once it is.
        if (!info.sourceAddress.ip().isNull() && !info.has(NodeInfo::Unreachable) &&
            !info.has(NodeInfo::VersionMismatch))
            return 1;
    }
    // These settings must not travel unauthenticated over the network.
    // Settings word 1 is the first of the four (bytes 12-15 of the record).
    if (settings.words[0] & 0x40000u)
        return 2;
    std::optional<NetMessage::LoginCredentials> login;
    if (!remote && entry->multicastKey != 0) {
        const auto remembered = m_credentials.find(key);
        // The remembered login goes only to where it was proved.
        if (remembered == m_credentials.end() || !isProvedPlace(key, *entry))
            return 3;
        // Made with the multicast key, since a datagram belongs to no session and so has no
        // session key to answer with.
        login = NetMessage::LoginCredentials{
            remembered->second.userName,
            makeControllerLoginResponseFromHash(remembered->second.passwordHash, entry->multicastKey)};
    }
    NodeKey sentKey = key;
    if (!knowsNewRemoteCodes(info.firmwareVersion)) {
        // A remote of type 117 with older firmware is addressed as type 8 with its serial
        // unchanged; otherwise it would not recognise the key as its own. Types outside the table
        // keep their key.
        static const std::map<int, quint8> older{{116, 6}, {117, 8}, {118, 9}};
        const auto replaced = older.find(deviceTypeOf(key));
        if (replaced != older.end())
            sentKey = NodeKey(Forvane::HardwareType(replaced->second), key.getSerial());
    }
    NetMessage::Buffer buffer;
    NetMessage::buildNodeSettingsByKey(buffer, sentKey, settings.words, login);
    // Remote devices are reached by broadcast, controllers through the multicast group. The key
    // inside the message tells which single device is meant.
    sendDatagram(*entry, buffer, remote ? QHostAddress(QHostAddress::Broadcast) : QHostAddress(kGroupAddress));
    // A datagram that could not go out ends in the wait's time-out.
    return waitFor(NetMessage::NodeSettings, kWaitMs);
}

// The setting goes straight to the device's own address. It is stored and announced only after the
// device has accepted it, so a refusal or a time-out leaves the old one in place.
int NodeController::setModelSetting(const NodeKey &key, const NetMessage::ModelSettingBytes &setting)
{
    NodeEntry *entry = entryOf(key);
    if (!entry || !entry->info.has(NodeInfo::RemoteDevice))
        return 1;
    NetMessage::Buffer buffer;
    NetMessage::buildModelSetting(buffer, quint8(deviceTypeOf(key)), setting);
    sendDatagram(*entry, buffer, entry->info.sourceAddress.ip());
    const int result = waitFor(NetMessage::ModelSetting, kWaitMs);
    // The wait runs the event loop: the node may have gone meanwhile.
    entry = entryOf(key);
    if (result == 0 && entry) {
        entry->info.modelSetting = setting;
        emit nodeConfigChanged(key);
    }
    return result;
}

// ---- user accounts ----

int NodeController::sendAndWait(const NodeKey &key, const NetMessage::Buffer &message)
{
    NodeEntry *entry = entryOf(key);
    if (!entry || entry->info.has(NodeInfo::RemoteDevice) || !isReadyEntry(*entry) || !entry->sendFrame(message))
        return 1;
    // The awaited type is read from the message itself, because a RESULT names the type it
    // answers. The account functions thus need not name it a second time.
    return waitFor(NetMessage::frameType(NetMessage::messageBytes(message)), kWaitMs);
}

// A controller missing from the table gives 2, apart from the 1 for a failed send or a time-out.
// Where the controller keeps no separate accounts, the new user becomes the remembered login,
// which reauthenticate will use.
int NodeController::addControllerUser(const NodeKey &key, const QString &name, quint32 groups, const QString &password)
{
    if (!hasNode(key))
        return 2;
    const QByteArray hash = hashControllerPassword(password);
    NetMessage::Buffer buffer;
    NetMessage::buildUserAdd(buffer, name, groups, hash);
    const int result = sendAndWait(key, buffer);
    // Bit 16 of the option flags: the controller keeps accounts apart from
    // the login of this application.
    NodeEntry *entry = entryOf(key);
    if (result == 0 && entry && !(entry->info.status.optionFlags & 0x10000u))
        m_credentials[key] = {name, hash};
    return result;
}

int NodeController::removeControllerUser(const NodeKey &key, const QString &name)
{
    NetMessage::Buffer buffer;
    NetMessage::buildUserRemove(buffer, name);
    return sendAndWait(key, buffer);
}

int NodeController::changeControllerUser(const NodeKey &key, const QString &name, const std::optional<QString> &newName,
                                         std::optional<quint32> groups, const std::optional<QByteArray> &passwordHash)
{
    NetMessage::Buffer buffer;
    NetMessage::buildUserChange(buffer, name, newName, groups, passwordHash);
    return sendAndWait(key, buffer);
}

int NodeController::setControllerGroups(const NodeKey &key, quint32 groups)
{
    NetMessage::Buffer buffer;
    NetMessage::buildUserGroups(buffer, groups);
    return sendAndWait(key, buffer);
}

// ---- RDM ----

bool NodeController::sendRdmRequest0(const NodeKey &key, const Rdm::UniverseKey &universe, quint8 value)
{
    NetMessage::Buffer buffer;
    NetMessage::buildRdmDiscover(buffer, universe, value);
    return sendOnSession(key, buffer);
}

bool NodeController::sendRdmRequest2(const NodeKey &key, const Rdm::UniverseKey &universe, const Rdm::DeviceId &device,
                                     quint8 value)
{
    NetMessage::Buffer buffer;
    NetMessage::buildRdmSetByte(buffer, universe, device, value);
    return sendOnSession(key, buffer);
}

bool NodeController::sendRdmRequest3(const NodeKey &key, const Rdm::UniverseKey &universe, const Rdm::DeviceId &device,
                                     quint16 number)
{
    NetMessage::Buffer buffer;
    NetMessage::buildRdmNumber(buffer, NetMessage::RdmNumber3, universe, device, number);
    return sendOnSession(key, buffer);
}

bool NodeController::sendRdmRequest4(const NodeKey &key, const Rdm::UniverseKey &universe, const Rdm::DeviceId &device,
                                     quint16 number)
{
    NetMessage::Buffer buffer;
    NetMessage::buildRdmNumber(buffer, NetMessage::RdmNumber4, universe, device, number);
    return sendOnSession(key, buffer);
}

// ---- log forwarding ----

namespace {
constexpr quint8 logStop = 2;
constexpr quint8 logStart = 5;
constexpr quint8 logRequest = 8;
} // namespace

void NodeController::setLogNode(const NodeKey &key, bool on)
{
    // Switching off stops the controller in m_logKey, whichever key was passed. Switching on for
    // another controller stops the earlier one and then goes on.
    if (!on || (!m_logKey.isNull() && key != m_logKey)) {
        // One controller forwards at a time: the previous one stops first.
        if (hasNode(m_logKey)) {
            NetMessage::Buffer buffer;
            NetMessage::buildLogSelector(buffer, logStop);
            sendOnSession(m_logKey, buffer);
        }
        if (!on) {
            m_logKey = NodeKey();
            return;
        }
    }
    // The key is noted only when the start message is sent to a ready controller, as m_logKey is
    // the one that is told to stop later.
    if (isReady(key)) {
        NetMessage::Buffer buffer;
        NetMessage::buildLogSelector(buffer, logStart);
        sendOnSession(key, buffer);
        m_logKey = key;
    }
}

bool NodeController::sendLogRequest(const NodeKey &key)
{
    NetMessage::Buffer buffer;
    NetMessage::buildLogSelector(buffer, logRequest);
    return sendOnSession(key, buffer);
}

// ---- further message types ----

bool NodeController::sendType48(const NodeKey &key)
{
    if (!isReady(key))
        return false;
    NetMessage::Buffer buffer;
    NetMessage::buildType48(buffer);
    return sendOnSession(key, buffer);
}

int NodeController::sendType58(const NodeKey &key, const QByteArray &text)
{
    NodeEntry *entry = entryOf(key);
    if (!entry || !entry->isConnected())
        return 1;
    NetMessage::Buffer buffer;
    // The text is cut to what the message holds, so a longer one is sent shortened and not
    // refused.
    NetMessage::buildType58(buffer, text, std::min<qsizetype>(text.size(), NetMessage::maxType58Text));
    if (!entry->sendFrame(buffer))
        return 1;
    return waitFor(NetMessage::Type58, kWaitMs);
}

int NodeController::sendType60(const NodeKey &key)
{
    NodeEntry *entry = entryOf(key);
    if (!entry || !entry->isConnected())
        return 1;
    NetMessage::Buffer buffer;
    NetMessage::buildType60(buffer);
    if (!entry->sendFrame(buffer))
        return 1;
    return waitFor(NetMessage::Type60, kWaitMs);
}

// ---- the online service's controllers ----

NodeController::Ageing NodeController::ageNode(NodeEntry &entry, qint64 current)
{
    // Judges one entry at the given time. Flags and fields are changed right here, but signals are
    // left to the caller, which is still walking the table. The entry stays in the table even when
    // the verdict is Lost.
    NodeInfo &info = entry.info;
    bool claimEnded = false;
    if (info.has(NodeInfo::ConflictingClaim)) {
        const auto key = keyOf(&entry);
        const auto claim = key ? m_conflicts.find(*key) : m_conflicts.end();
        if (claim == m_conflicts.end() || current - claim->second.lastHeard > kConflictingClaimMs) {
            info.flags &= ~NodeInfo::ConflictingClaim;
            claimEnded = true;
        }
    }
    // A contest ends when one of the two has been silent for the silence
    // window: the other one is then judged as any reply is.
    if (info.has(NodeInfo::Contested)) {
        const auto key = keyOf(&entry);
        const auto contest = key ? m_contests.find(*key) : m_contests.end();
        if (contest == m_contests.end() || current - contest->second.otherHeard > kSilenceMs ||
            current - contest->second.ownHeard > kSilenceMs) {
            if (key) {
                logLine(kTraceLevel, "%s: one of the two devices that answered for it fell silent",
                        qPrintable(nameOf(*key)));
                endContest(*key, entry);
            } else {
                info.flags &= ~NodeInfo::Contested;
            }
            claimEnded = true;
        }
    }
    const bool serviceStale = current - info.aerwynSeen > kAerwynMemoryMs;
    // No reason to act on the network's side: there is no address to fall silent, or it was heard
    // lately, or a transfer runs, which counts as a sign of life by itself.
    const bool quiet = !hasAddress(info) || current - info.lastHeard <= kSilenceMs ||
                       info.has(NodeInfo::Uploading | NodeInfo::Downloading);
    if (quiet) {
        // The service's data ages apart from the network's. A controller that is still heard but
        // no longer named by the service loses only that data.
        if (!info.hasAerwynData() || !serviceStale)
            return claimEnded ? Ageing::Changed : Ageing::Kept;
        info.clearAerwynData();
        return Ageing::Changed;
    }
    // Silent on the network, and the service does not vouch for it either, or did so too long ago.
    if (!info.hasAerwynData() || serviceStale)
        return Ageing::Lost;
    // Offline: the service still vouches for the controller, the network
    // does not. The session goes too, so that the flags do not outlive it.
    entry.resetSession();
    m_moves.erase(&entry);
    // Keeps this single flag, because it follows from the firmware version, which stays known. The
    // others describe a session or a place that is gone.
    info.flags &= NodeInfo::VersionMismatch;
    info.sourceAddress = QNetworkAddressEntry();
    info.configuredAddress = QNetworkAddressEntry();
    info.host.clear();
    info.statusTime = 0;
    info.wheel = 0;
    info.port = 0;
    info.webPort = 0;
    info.secureWebPort = 0;
    // With -1 sendDatagram refuses to send, so nothing goes out by the interface the controller
    // was last heard on.
    info.interfaceIndex = -1;
    return Ageing::Changed;
}

// Takes a controller from the online service's list. A known one gets just the service's facts and
// the version, while its place and session stay untouched. A new one has no address, so no session
// is opened until a discovery reply supplies one.
void NodeController::addAerwynNode(const NodeKey &key, quint8 variant, SoftwareVersion firmwareVersion,
                                   quint32 patchCapacity, const AerwynRecord &record)
{
    if (NodeEntry *entry = entryOf(key)) {
        NodeInfo &info = entry->info;
        bool changed = false;
        if (info.firmwareVersion != firmwareVersion) {
            info.firmwareVersion = firmwareVersion;
            info.flags = computeVersionMismatch(info) ? info.flags | NodeInfo::VersionMismatch
                                                      : info.flags & ~NodeInfo::VersionMismatch;
            changed = true;
        }
        // Renewed even when nothing else differs, as ageNode measures from here how long the
        // service's word still counts.
        info.aerwynSeen = now();
        if (info.aerwynTexts != record.texts) {
            info.aerwynTexts = record.texts;
            changed = true;
        }
        // Compared and written field by field, because linkState in the same record comes from the
        // controller itself, through dispatchAerwynState, and must survive.
        if (info.aerwynState.state != record.state || info.aerwynState.further != record.further) {
            info.aerwynState.state = record.state;
            info.aerwynState.further = record.further;
            changed = true;
        }
        if (changed)
            emit nodeConfigChanged(key);
        return;
    }
    std::lock_guard lock(m_tableLock);
    NodeEntry *entry = makeEntry(isControllerType(deviceTypeOf(key)));
    m_nodes[key] = entry;
    m_keys[entry] = key;
    NodeInfo &info = entry->info;
    info.type = key.getType();
    info.firmwareVersion = firmwareVersion;
    info.variant = variant;
    info.revision = -1;
    if (computeVersionMismatch(info))
        info.flags |= NodeInfo::VersionMismatch;
    info.status.patchCapacity = patchCapacity;
    info.aerwynTexts = record.texts;
    info.aerwynState.state = record.state;
    info.aerwynState.further = record.further;
    info.aerwynStatus = -1;
    info.aerwynSeen = now();
    logLine(kTraceLevel, "%s added from Aerwyn", qPrintable(nameOf(key)));
    emit nodeFound(key);
}

void NodeController::setAerwynStatus(const NodeKey &key, qint32 value)
{
    NodeEntry *entry = entryOf(key);
    if (!entry || entry->info.aerwynStatus == value)
        return;
    entry->info.aerwynStatus = value;
    emit nodeConfigChanged(key);
}

// Withdraws the service's word for a controller. One that is also known from the network stays
// without the service's data; one that has no address leaves the table.
void NodeController::removeAerwynNode(const QString &aerwynId)
{
    std::vector<std::pair<NodeKey, NodeEntry *>> matching;
    for (const auto &[key, entry] : m_nodes) {
        if (entry->info.hasAerwynData() && entry->info.aerwynTexts[0] == aerwynId)
            matching.emplace_back(key, entry);
    }
    for (const auto &[key, entry] : matching) {
        // The list was made before any signal went out, and the slots for an earlier node may have
        // removed or replaced this one since.
        if (entryOf(key) != entry)
            continue;
        if (!hasAddress(entry->info)) {
            loseNode(key, entry, "lost from Aerwyn");
            continue;
        }
        entry->info.clearAerwynData();
        emit nodeConfigChanged(key);
    }
}

void NodeController::dispatchAerwynState(NodeEntry &entry, const std::optional<NodeKey> &key, QByteArrayView frame)
{
    const auto state = NetMessage::readAerwynState(frame);
    if (!state)
        return;
    // Stored for a session without a key too, so that the state is there once the device has named
    // itself.
    entry.info.aerwynState.linkState = *state;
    if (*state == 0 || *state == 3)
        emit requestAerwynPoll();
    if (key)
        noteConfigChanged(*key);
}

void NodeController::dispatchModelSetting(NodeEntry &entry, const std::optional<NodeKey> &key, QByteArrayView frame)
{
    const auto setting = NetMessage::readModelSetting(frame);
    if (!key || !setting || *setting == entry.info.modelSetting)
        return;
    entry.info.modelSetting = *setting;
    noteConfigChanged(*key);
}

// Gathers changes for one announcement per turn of the event loop: five changes to one node in a
// turn give one signal. The set catches the repeats and the vector keeps the order in which the
// nodes first changed.
void NodeController::noteConfigChanged(const NodeKey &key)
{
    if (m_changedSet.insert(key).second)
        m_changedNodes.push_back(key);
    scheduleAnnouncement();
}

// Only the newest time of a node is kept. A second status in the same turn overwrites the first,
// and the node keeps its position.
void NodeController::noteClockChanged(const NodeKey &key, const QDateTime &time)
{
    const auto noted = std::find_if(m_changedClocks.begin(), m_changedClocks.end(),
                                    [&](const auto &item) { return item.first == key; });
    if (noted == m_changedClocks.end())
        m_changedClocks.emplace_back(key, time);
    else
        noted->second = time;
    scheduleAnnouncement();
}

// Any number of notes queue a single call; the flag stands until announceChanges runs.
void NodeController::scheduleAnnouncement()
{
    if (std::exchange(m_announcementScheduled, true))
        return;
    QMetaObject::invokeMethod(this, &NodeController::announceChanges, Qt::QueuedConnection);
}

void NodeController::announceChanges()
{
    // Cleared before the signals, so that a change noted by a slot schedules the next turn and is
    // not left lying.
    m_announcementScheduled = false;
    // Taken first: the slots may note further changes, which go out on the
    // next turn.
    const std::vector<NodeKey> changed = std::exchange(m_changedNodes, {});
    m_changedSet.clear();
    const std::vector<std::pair<NodeKey, QDateTime>> clocks = std::exchange(m_changedClocks, {});
    // A node lost since is not announced again.
    for (const NodeKey &key : changed) {
        if (hasNode(key))
            emit nodeConfigChanged(key);
    }
    for (const auto &[key, time] : clocks) {
        if (hasNode(key))
            emit nodeClockChanged(key, time);
    }
}

// ---- status queries ----

bool NodeController::statusHasValue(const NodeKey &key, quint8 first, quint8 second) const
{
    const NodeEntry *entry = entryOf(key);
    if (!entry)
        return false;
    const auto &pairs = entry->info.status.bytePairs;
    // Looks at the last status received; for a controller that has sent none, there are no pairs
    // to find.
    return std::find(pairs.begin(), pairs.end(), std::pair(first, second)) != pairs.end();
}

bool NodeController::statusHasNamedValue(const NodeKey &key, const QString &name) const
{
    const NodeEntry *entry = entryOf(key);
    return entry && entry->info.status.namedValues.count(name) != 0;
}

bool NodeController::isAuthenticatedAndStatusClear(const NodeKey &key) const
{
    const NodeEntry *entry = entryOf(key);
    return isAuthenticated(key) && entry && entry->info.status.statusByte1 == 0;
}

// ---- UUID lists ----

bool NodeController::requestUuidList(const NodeKey &key)
{
    NodeEntry *entry = entryOf(key);
    if (!entry)
        return false;
    // The set stays where the running request writes until that one ends.
    const auto running = m_uuidLists.find(key);
    if (running != m_uuidLists.end() && running->second.done.valid() &&
        running->second.done.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    UuidListRequest request;
    // Held by pointer, so that the set keeps its address when the request is moved into the map
    // below, while the session already writes into it.
    request.uuids = std::make_unique<std::set<QUuid>>();
    std::promise<void> done;
    request.done = done.get_future().share();
    if (!entry->requestUuidList(request.uuids.get(), std::move(done)))
        return false;
    // Replaces, and so frees, the set of an earlier request. That is allowed because the check
    // above let only an ended one through.
    m_uuidLists[key] = std::move(request);
    return true;
}

std::optional<std::set<QUuid>> NodeController::uuidList(const NodeKey &key) const
{
    // Without a request, or while one still runs, there is no answer, since the set may be half
    // filled. Afterwards callers get a copy, which a later request does not change.
    const auto found = m_uuidLists.find(key);
    if (found == m_uuidLists.end() || !found->second.done.valid() ||
        found->second.done.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return std::nullopt;
    return *found->second.uuids;
}
