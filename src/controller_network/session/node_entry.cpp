/*
 * Runs one TCP session with a controller, from the connect through an optional handshake to
 * transfers and a clean-up that leaves the entry ready to connect again. Incoming bytes are cut
 * into frames, which go to the handshake until the session is ready and to the dispatcher
 * afterwards. Uploads move through a sliding window that the peer's acknowledgements push forward;
 * downloads are written to a device as chunks arrive. The flags in info are the shared state: they
 * decide whether a frame may be sent, and they carry a pending select or upload across the
 * connect. Socket errors, connect timeouts and protocol violations all end in resetSession.
 */
#include "controller_network/session/node_entry.h"

#include "controller_network/devices/device_types.h"
#include "controller_network/messages/session_messages.h"
#include "talvik_core/core/log.h"

#include <QCryptographicHash>
#include <QIODevice>
#include <QNetworkProxy>
#include <QTimer>

#include <algorithm>

namespace {

constexpr unsigned kTraceLevel = 132;
// Size of an MD5 digest in bytes. uploadTotal adds it to the file size and sendUploadChunks takes
// it off again to find where the file ends.
constexpr int kDigestLength = 16;

// Big-endian length from bytes 6 and 7, so the frame must already hold 8 bytes. Bytes 0x01 0x2C
// give 300. Going through quint8 keeps a byte above 0x7F from being sign-extended.
quint32 headerLengthOf(const QByteArray &frame)
{
    return quint32(quint8(frame[6])) << 8 | quint8(frame[7]);
}

// The earliest firmware of the small devices takes only 256-byte chunks.
bool takesTinyChunks(SoftwareVersion version)
{
    if (version.getMajor() == 0)
        return true;
    // From here on just 1.0.0 can qualify: its Beta 1 takes tiny chunks, its Beta 2 does not, and
    // 1.0.1 has already left with false.
    if (version.getMajor() != 1 || version.getMinor() != 0 || version.getPatch() != 0)
        return false;
    const auto kind = version.getKind();
    return (kind == SoftwareVersion::Beta && version.getQualifierNumber() <= 1) || kind == SoftwareVersion::Debug;
}

} // namespace

NodeEntry::NodeEntry(QObject *parent, bool handshake) : QObject(parent), m_handshake(handshake)
{
}

NodeEntry::~NodeEntry()
{
    if (m_socket)
        m_socket->flush();
    // Whoever waits on the future must be released with a value; destroying an unfulfilled promise
    // would hand them a broken_promise error instead.
    if (m_uuidPromise)
        finishUuidList();
}

QTcpSocket *NodeEntry::makeSocket()
{
    auto *socket = new QTcpSocket(this);
    // Controllers are on the networks the host is on (or at an address the
    // user gave): never behind a web proxy. Asking the system for one would
    // cost every connection attempt a proxy look-up.
    socket->setProxy(QNetworkProxy::NoProxy);
    // What a flooding controller sends beyond this waits in the system's
    // buffers, and TCP slows it down.
    socket->setReadBufferSize(kReadBufferBytes);
    connect(socket, &QTcpSocket::connected, this, &NodeEntry::onConnected);
    connect(socket, &QTcpSocket::readyRead, this, &NodeEntry::onReadyRead);
    connect(socket, &QTcpSocket::errorOccurred, this, &NodeEntry::onError);
    return socket;
}

void NodeEntry::releaseSocket()
{
    // The member is cleared and the signals are cut before abort(), so nothing abort() emits can
    // come back into onError or onReadyRead and reset the session a second time.
    QTcpSocket *socket = std::exchange(m_socket, nullptr);
    if (!socket)
        return;
    socket->disconnect(this);
    socket->abort();
    // A connect that failed (refused, unreachable) leaves the socket
    // unconnected but still holding its descriptor, which abort() does not
    // close: only deleting the socket does. Later, because this may run
    // inside one of the socket's own signals.
    socket->deleteLater();
}

// Returns true if an attempt is under way or the session already exists, in which case host and
// port are ignored. False means that no socket was to be had from the budget, with
// m_waitsForSocket set, or that the attempt failed at once.
bool NodeEntry::connectTo(const QString &host, quint16 port)
{
    if (info.has(NodeInfo::Connecting | NodeInfo::Connected))
        return true;
    releaseSocket();
    m_waitsForSocket = m_budget && !m_budget->take();
    if (m_waitsForSocket)
        return false;
    info.flags |= NodeInfo::Connecting;
    m_socket = makeSocket();
    // The slot goes back when the socket object is really destroyed, not when releaseSocket lets
    // go of it, because the descriptor may be held until then. The lambda has its own copy of
    // m_budget and is not tied to this entry, so disconnect(this) leaves it in place.
    if (m_budget)
        connect(m_socket, &QObject::destroyed, [budget = m_budget] { budget->give(); });
    // Either step may fail at once (no descriptor left, say) and report it
    // through onError, which resets the session and drops the socket.
    m_socket->bind(0, QAbstractSocket::ReuseAddressHint);
    if (m_socket)
        m_socket->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    if (!m_socket)
        return false;
    // A peer that never answers the connect would keep the entry connecting
    // for as long as the system retries.
    restartTimer(m_connectTimer, kConnectTimeoutMs, &NodeEntry::onConnectTimeout);
    return true;
}

// Refuses while the Connected flag is unset, even if TCP is already up. True means the bytes were
// handed to the socket, not that the peer has them.
bool NodeEntry::sendFrame(QByteArrayView frame)
{
    if (!isConnected() || !m_socket || frame.size() < NetMessage::headerLength)
        return false;
    // A view may be longer than the frame inside it, so the frame's own length decides, capped by
    // the bytes that are really there.
    const qsizetype length = std::min<qsizetype>(NetMessage::frameLength(frame), frame.size());
    m_socket->write(frame.data(), length);
    return true;
}

bool NodeEntry::sendFrame(const NetMessage::Buffer &buffer)
{
    return sendFrame(NetMessage::messageBytes(buffer));
}

// A plain web port wins over a secure one when both are known; with neither, the URL is empty.
// Direct entries keep the host they were given instead of the source address.
QUrl NodeEntry::webPageUrl() const
{
    const QString host = info.has(NodeInfo::Direct) ? info.host : info.sourceAddress.ip().toString();
    QUrl url;
    if (info.webPort != 0) {
        url.setScheme(QStringLiteral("http"));
        url.setPort(info.webPort);
    } else if (info.secureWebPort != 0) {
        url.setScheme(QStringLiteral("https"));
        url.setPort(info.secureWebPort);
    } else {
        return {};
    }
    url.setHost(host);
    url.setPath(QStringLiteral("/default/"));
    return url;
}

void NodeEntry::select(bool on)
{
    if (info.has(NodeInfo::Unreachable))
        return;
    if (isConnected()) {
        NetMessage::Buffer buffer;
        NetMessage::buildSelect(buffer, on);
        sendFrame(buffer);
    } else if (on) {
        // The request cannot be sent yet, so the flag carries it to becomeReady, which clears it
        // and sends the select.
        info.flags |= NodeInfo::SelectPending;
        connectTo(info.sourceAddress.ip().toString(), info.port);
    }
}

void NodeEntry::onConnected()
{
    dropTimer(m_connectTimer);
    logLine(kTraceLevel, "Node connected [%p], resetting groups %x -> 0", static_cast<void *>(this), groups);
    // Groups and login belong to one connection; values from the previous one must not count for
    // this one.
    groups = 0;
    loginPassed = false;
    // Without a handshake, TCP being up is enough. Otherwise the entry stays in Connecting until
    // handleFrame sees the session frame.
    if (!m_handshake) {
        becomeReady();
        return;
    }
    // The timer that guarded the connect now guards the handshake, so a peer that accepts the
    // connection but stays silent is dropped too.
    restartTimer(m_connectTimer, kSessionInfoWaitMs, &NodeEntry::onSessionInfoTimeout);
}

void NodeEntry::onSessionInfoTimeout()
{
    logLine(kTraceLevel, "Node connection timeout [%p], resetting TCP connection", static_cast<void *>(this));
    resetSession();
}

void NodeEntry::onConnectTimeout()
{
    logLine(kTraceLevel, "Node connect timeout [%p], resetting TCP connection", static_cast<void *>(this));
    resetSession();
}

void NodeEntry::becomeReady()
{
    // The flags change before anything is sent, because sendFrame rejects every frame until
    // Connected is set.
    info.flags &= ~NodeInfo::Connecting;
    info.flags |= NodeInfo::Connected;
    NetMessage::Buffer buffer;
    if (info.has(NodeInfo::Direct)) {
        NetMessage::buildKeepAlive(buffer);
        sendFrame(buffer);
    }
    if (info.has(NodeInfo::SelectPending)) {
        info.flags &= ~NodeInfo::SelectPending;
        NetMessage::buildSelect(buffer, true);
        sendFrame(buffer);
    }
    // An upload started without a session has been waiting for this moment and begins at offset 0.
    if (info.has(NodeInfo::Uploading))
        sendUploadChunks();
    if (m_handshake) {
        NetMessage::buildNodeInfoRequest(buffer);
        sendFrame(buffer);
    }
    // Last: the owner may log in from here and spin an event loop.
    emit sessionReady();
}

// Collects frames in three stages: magic bytes, rest of the header, body. m_frame and m_collected
// survive between calls, so a frame split over several reads resumes at the stage where the data
// ran out.
void NodeEntry::onReadyRead()
{
    m_readScheduled = false;
    // A turn takes a bounded number of frames; the rest waits for the next
    // turn of the event loop, so a flooding controller cannot hold it. A
    // frame's handling may reset the session, dropping the socket.
    for (int frames = 0; m_socket && m_socket->bytesAvailable() > 0; ++frames) {
        if (frames == kMaxFramesPerTurn) {
            if (!m_readScheduled) {
                m_readScheduled = true;
                // The remaining bytes are already in the socket's buffer and readyRead may not
                // fire again for them, so a queued call has to pick them up.
                QMetaObject::invokeMethod(this, &NodeEntry::onReadyRead, Qt::QueuedConnection);
            }
            return;
        }
        while (m_collected < 4) {
            char byte = 0;
            if (m_socket->read(&byte, 1) != 1)
                return;
            if (quint8(byte) == NetMessage::magic[size_t(m_collected)]) {
                m_frame.append(byte);
                ++m_collected;
            } else {
                m_collected = 0;
                m_frame.clear();
                // The count runs on until a complete frame arrives, so noise spread over several
                // reads still adds up to the limit.
                if (++m_skipped > kMaxSkippedBytes) {
                    dropForViolation("bytes outside any frame");
                    return;
                }
            }
        }
        if (m_collected < NetMessage::headerLength) {
            m_frame.resize(NetMessage::headerLength);
            m_collected += int(m_socket->read(m_frame.data() + m_collected, NetMessage::headerLength - m_collected));
            if (m_collected < NetMessage::headerLength)
                return;
            const quint32 length = headerLengthOf(m_frame);
            // The length covers header and body. The lower bound keeps the remaining body size
            // from going negative, and the upper one limits what a peer can make the entry
            // allocate. A length of 0 is rejected here.
            if (length > quint32(kMaxFrameLength) || length < quint32(NetMessage::headerLength)) {
                m_collected = 0;
                m_frame.clear();
                m_skipped += NetMessage::headerLength;
                if (m_skipped > kMaxSkippedBytes) {
                    dropForViolation("frames of impossible length");
                    return;
                }
                continue;
            }
            m_frame.resize(qsizetype(length));
        }
        const qsizetype length = m_frame.size();
        // A frame that consists of its header alone is complete already and skips the read.
        if (m_collected < length)
            m_collected += int(m_socket->read(m_frame.data() + m_collected, length - m_collected));
        if (m_collected < length)
            return;
        // The collecting state is reset before the frame is handled, since a handler may spin an
        // event loop and re-enter this method. Moving the bytes to a local keeps the view valid
        // even if resetSession clears m_frame.
        m_collected = 0;
        m_skipped = 0;
        const QByteArray frame = std::exchange(m_frame, QByteArray());
        handleFrame(frame);
    }
}

// Needs a live socket for the address in the log. Callers must return right afterwards, because
// the reset leaves m_socket null.
void NodeEntry::dropForViolation(const char *what)
{
    logLine(LogLevel::Warning, "Node [%p] at %s sent %s; the session is dropped", static_cast<void *>(this),
            qPrintable(m_socket->peerAddress().toString()), what);
    resetSession();
}

void NodeEntry::handleFrame(QByteArrayView frame)
{
    if (isConnected()) {
        dispatch(frame);
        return;
    }
    // Until the session is ready, the session frame of the handshake is the one frame that counts;
    // others are discarded. The type is tested first so that the sub-command is read from
    // authentication frames alone.
    if (NetMessage::frameType(frame) != NetMessage::Authentication ||
        NetMessage::readAuthSubCommand(frame) != NetMessage::AuthSession || !m_handshake ||
        !info.has(NodeInfo::Connecting))
        return;
    const quint32 oldKey = std::exchange(sessionKey, NetMessage::readAuthSessionKey(frame));
    const quint32 oldGroups = std::exchange(groups, NetMessage::readAuthGroups(frame));
    // Must go before the session becomes ready, or the handshake timeout would later reset a
    // working session.
    dropTimer(m_connectTimer);
    logLine(kTraceLevel, "Node session info [%p], session key: %x -> %x, groups: %x -> %x", static_cast<void *>(this),
            oldKey, sessionKey, oldGroups, groups);
    becomeReady();
}

// Handles transfers, login and the UUID list itself. Other frame types, and authentication frames
// with another sub-command, go to m_frameHandler if one is set.
void NodeEntry::dispatch(QByteArrayView frame)
{
    switch (NetMessage::frameType(frame)) {
    case NetMessage::DataFirst:
    case NetMessage::DataNext:
        if (!info.has(NodeInfo::Downloading) || !m_device)
            return;
        {
            const QByteArray chunk = NetMessage::readDataChunk(frame);
            // An empty chunk is the peer's end mark for a download.
            if (chunk.isEmpty()) {
                endTransfer(Success);
                return;
            }
            m_device->write(chunk);
            // Restarted with every chunk, so the five seconds limit the gap between chunks, not
            // the whole download.
            startTransferTimer(5000);
            emit downloadProgress(m_device->size());
        }
        return;
    case NetMessage::DataAck: {
        if (!info.has(NodeInfo::Uploading))
            return;
        const qint64 value = NetMessage::readDataAck(frame);
        const NetMessage::DataAckOutcome outcome = NetMessage::interpretDataAck(value);
        if (outcome.kind == NetMessage::DataAckOutcome::Refused) {
            endTransfer(outcome.result);
            return;
        }
        if (outcome.kind == NetMessage::DataAckOutcome::Waiting) {
            // The peer is alive but not ready for more: the deadline moves and nothing is sent.
            startTransferTimer(2500);
        } else {
            // A peer acknowledging more than was sent is not believed.
            m_acknowledged = std::min<quint64>(quint64(outcome.accepted), m_sent);
            sendUploadChunks();
        }
        // sendUploadChunks may just have ended the transfer, which makes the total 0; the test for
        // value > 0 then prevents a second end. Normally a 1000-byte file with digest succeeds
        // when the acknowledged value reaches 1016.
        const quint64 total = uploadTotal();
        emit uploadProgress(quint64(std::max<qint64>(value, 0)), total, false);
        if (value > 0 && quint64(value) == total)
            endTransfer(Success);
        return;
    }
    case NetMessage::Authentication: {
        const int sub = NetMessage::readAuthSubCommand(frame);
        if (sub == NetMessage::AuthLoginResult) {
            const quint32 oldGroups = std::exchange(groups, NetMessage::readAuthGroups(frame));
            loginPassed = (groups & NetMessage::authenticatedGroup) != 0;
            logLine(kTraceLevel, "Node [%p] sent NetMessage::AUTH_LOGIN_RESULT, groups: %x -> %x",
                    static_cast<void *>(this), oldGroups, groups);
            emit loginResult(oldGroups, groups);
            return;
        }
        if (sub == NetMessage::AuthSession) {
            const quint32 oldKey = std::exchange(sessionKey, NetMessage::readAuthSessionKey(frame));
            const quint32 oldGroups = std::exchange(groups, NetMessage::readAuthGroups(frame));
            // A new session frame in mid-session replaces key and groups and withdraws the login
            // until another login result arrives.
            loginPassed = false;
            if (info.has(NodeInfo::Uploading))
                sendUploadChunks();
            emit sessionInfoChanged(oldKey, sessionKey, oldGroups, groups);
            return;
        }
        break;
    }
    case NetMessage::UuidList:
        if (!m_uuidPromise || !m_uuids)
            return;
        // True means more may follow and gives the peer another two seconds; false completes the
        // request.
        if (NetMessage::readUuidList(frame, *m_uuids))
            restartTimer(m_uuidTimer, 2000, &NodeEntry::onUuidListTimeout);
        else
            finishUuidList();
        return;
    default: break;
    }
    if (m_frameHandler)
        m_frameHandler(*this, frame);
}

// A close by the peer arrives here as well, since Qt reports it as a socket error. The error text
// is read before the reset drops the socket.
void NodeEntry::onError(QAbstractSocket::SocketError error)
{
    logLine(kTraceLevel, "Node [%p] socket error %d: %s", static_cast<void *>(this), int(error),
            m_socket ? qPrintable(m_socket->errorString()) : "");
    resetSession();
}

void NodeEntry::resetSession()
{
    dropTimer(m_connectTimer);
    if (info.has(NodeInfo::Uploading | NodeInfo::Downloading))
        endTransfer(SessionReset);
    // Remembered before the flags are cleared: an attempt that never became ready ends without
    // sessionEnded, just as it had no sessionReady.
    const bool wasReady = info.has(NodeInfo::Connected);
    info.flags &= ~(NodeInfo::Connecting | NodeInfo::Connected);
    releaseSocket();
    // A half-collected frame belongs to the old stream and would corrupt the first frame of the
    // next connection.
    m_collected = 0;
    m_skipped = 0;
    m_frame.clear();
    if (m_uuidPromise)
        finishUuidList();
    if (wasReady)
        emit sessionEnded();
}

// ---- transfers ----

void NodeEntry::startFirmwareUpload(std::shared_ptr<QIODevice> device)
{
    if (info.has(NodeInfo::Unreachable))
        return;
    startUpload(NetMessage::firmwareTransfer, std::move(device), firmwareUploadHasDigest(info.deviceType()), true);
}

void NodeEntry::startResourceUpload(int resource, std::shared_ptr<QIODevice> device)
{
    // Resource 0 travels as transfer kind 1, resource 1 as kind 2, and so on.
    startUpload(resource + 1, std::move(device), false, false);
}

// One transfer runs at a time. A call without a device, or during another transfer, is ignored
// without a result signal.
void NodeEntry::startUpload(int kind, std::shared_ptr<QIODevice> device, bool digest, bool firmware)
{
    if (!device || info.has(NodeInfo::Uploading | NodeInfo::Downloading))
        return;
    m_transferKind = kind;
    m_firmwareUpload = firmware;
    m_device = std::move(device);
    m_sent = 0;
    m_acknowledged = 0;
    m_digest = digest ? std::make_unique<QCryptographicHash>(QCryptographicHash::Md5) : nullptr;
    m_digestResult.reset();
    info.flags |= NodeInfo::Uploading;
    emit uploadProgress(0, uploadTotal(), true);
    // Without a session the upload stays marked in the flags and becomeReady sends its first
    // chunks. If connectTo fails through onError, the reset has already reported the result, and
    // endTransfer then finds no flag and stays silent.
    if (isConnected())
        sendUploadChunks();
    else if (!connectTo(info.has(NodeInfo::Direct) ? info.host : info.sourceAddress.ip().toString(), info.port))
        endTransfer(SessionReset);
}

quint64 NodeEntry::uploadTotal() const
{
    if (!m_device)
        return 0;
    return quint64(m_device->size()) + (m_digest ? kDigestLength : 0);
}

// Sends chunks until the unacknowledged bytes fill the window, then waits for an acknowledgement
// to call it again. Small devices get 1024 bytes in flight, as two chunks of 512 or four of 256;
// others get 32 chunks of 1024.
void NodeEntry::sendUploadChunks()
{
    if (!m_device)
        return;
    const quint64 total = uploadTotal();
    const bool small = usesSmallTransferWindow(info.deviceType());
    const quint64 window = small ? 1024 : 32768;
    const quint64 chunkSize = small ? (takesTinyChunks(info.firmwareVersion) ? 256 : 512) : 1024;
    const quint64 limit = std::min(total, m_acknowledged + window);
    const quint64 fileSize = m_digest ? total - kDigestLength : total;
    bool sentFirst = false;
    while (m_sent < limit && isConnected()) {
        const quint64 size = std::min(chunkSize, limit - m_sent);
        QByteArray chunk;
        const quint64 fromFile = m_sent < fileSize ? std::min(size, fileSize - m_sent) : 0;
        if (fromFile > 0) {
            chunk = m_device->read(qint64(fromFile));
            // The first frame announces the total and later ones carry offsets, so a short read
            // cannot be papered over and the upload ends.
            if (quint64(chunk.size()) != fromFile) {
                logLine(kTraceLevel, "Node [%p] upload: the file gave %lld of %llu bytes", static_cast<void *>(this),
                        static_cast<long long>(chunk.size()), static_cast<unsigned long long>(fromFile));
                endTransfer(Refused);
                return;
            }
            // Sent only grows, so every file byte is hashed once, in order.
            if (m_digest)
                m_digest->addData(chunk);
        }
        if (fromFile < size) {
            // Reached once the last file byte has been hashed. The digest is kept because it may
            // be split over two chunks.
            if (!m_digestResult)
                m_digestResult = m_digest->result();
            // For a 1020-byte file in chunks of 1024, the first chunk takes 1020 file bytes and
            // digest bytes 0 to 3. The second starts at 1024 with no file bytes, so its offset is
            // 1024 + 0 - 1020 = 4 and it carries the other 12.
            const quint64 digestOffset = m_sent + fromFile - fileSize;
            chunk.append(m_digestResult->mid(qsizetype(digestOffset), qsizetype(size - fromFile)));
        }
        NetMessage::Buffer buffer;
        if (m_sent == 0) {
            NetMessage::buildDataFirst(buffer, quint8(m_transferKind), total, chunk);
            sentFirst = true;
        } else {
            NetMessage::buildDataNext(buffer, quint8(m_transferKind), m_sent, chunk);
        }
        sendFrame(buffer);
        m_sent += size;
    }
    // The first burst gets a longer deadline than later ones, and small devices the longest.
    if (m_sent < total)
        startTransferTimer(sentFirst ? (small ? 15000 : 5000) : 2500);
}

// The caller supplies the finished request frame. If no data follows it, the download ends with
// TimedOut after five seconds.
void NodeEntry::startDownload(QByteArrayView request, std::shared_ptr<QIODevice> device)
{
    if (!device || info.has(NodeInfo::Uploading | NodeInfo::Downloading))
        return;
    m_transferKind = -1;
    m_device = std::move(device);
    info.flags |= NodeInfo::Downloading;
    emit downloadProgress(0);
    sendFrame(request);
    startTransferTimer(5000);
}

void NodeEntry::cancelTransfer()
{
    if (!info.has(NodeInfo::Uploading | NodeInfo::Downloading))
        return;
    NetMessage::Buffer buffer;
    NetMessage::buildTransferCancel(buffer);
    sendFrame(buffer);
    // The result is reported at once, without waiting for the peer to confirm.
    endTransfer(Cancelled);
}

void NodeEntry::onTransferTimeout()
{
    endTransfer(TimedOut);
}

void NodeEntry::startTransferTimer(int milliseconds)
{
    if (!m_transferTimer) {
        m_transferTimer = new QTimer(this);
        m_transferTimer->setSingleShot(true);
        connect(m_transferTimer, &QTimer::timeout, this, &NodeEntry::onTransferTimeout);
    }
    m_transferTimer->start(milliseconds);
}

void NodeEntry::endTransfer(int result)
{
    // What was running is noted first and signalled last, when the state is already cleared, so a
    // slot may start the next transfer straight away. With neither flag set, no signal goes out,
    // which makes a repeated call harmless.
    const bool upload = info.has(NodeInfo::Uploading);
    const bool download = info.has(NodeInfo::Downloading);
    const bool firmware = std::exchange(m_firmwareUpload, false);
    info.flags &= ~(NodeInfo::Uploading | NodeInfo::Downloading);
    m_transferKind = 0;
    m_device.reset();
    m_sent = 0;
    m_acknowledged = 0;
    delete m_transferTimer;
    m_transferTimer = nullptr;
    m_digest.reset();
    m_digestResult.reset();
    if (upload)
        emit uploadResult(result, firmware);
    if (download)
        emit downloadResult(result);
}

// ---- UUID list ----

bool NodeEntry::requestUuidList(std::set<QUuid> *uuids, std::promise<void> done)
{
    // One request at a time. On refusal the promise dies with the parameter, so its future reports
    // broken_promise rather than waiting forever.
    if (m_uuidPromise || !uuids)
        return false;
    // The set stays the caller's. It is filled as frames arrive and must live until the promise is
    // fulfilled.
    m_uuids = uuids;
    m_uuidPromise.emplace(std::move(done));
    restartTimer(m_uuidTimer, 2000, &NodeEntry::onUuidListTimeout);
    NetMessage::Buffer buffer;
    NetMessage::buildUuidListRequest(buffer);
    sendFrame(buffer);
    return true;
}

// A timeout completes the request normally: the waiter gets whatever has been collected and is not
// told that the list may be partial.
void NodeEntry::onUuidListTimeout()
{
    finishUuidList();
}

void NodeEntry::finishUuidList()
{
    dropTimer(m_uuidTimer);
    // From this moment the caller may destroy the set, so nothing after it touches the set; the
    // pointer is merely cleared.
    if (m_uuidPromise)
        m_uuidPromise->set_value();
    m_uuidPromise.reset();
    m_uuids = nullptr;
}

// Builds a new timer instead of restarting the old one because the handler can change:
// m_connectTimer serves both the connect and the handshake, and an old connection would fire along
// with the new one.
void NodeEntry::restartTimer(QTimer *&timer, int milliseconds, void (NodeEntry::*handler)())
{
    dropTimer(timer);
    timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, handler);
    timer->start(milliseconds);
}

void NodeEntry::dropTimer(QTimer *&timer)
{
    delete timer;
    // Null marks the timer as gone, so dropping it again is a harmless delete of a null pointer.
    timer = nullptr;
}
