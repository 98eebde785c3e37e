/*
 * Plays a show controller over real sockets: the bytes of each TCP connection gather in a buffer
 * of their own, are cut into whole frames, logged, and then answered as the options say. A
 * configured result code takes the place of a type's usual answer. A sync request gets either a
 * made-up report or a real fetch, which moves on step by step as each HTTP GET or zsync process
 * finishes. At most one fetch is current, and its handlers check that it still waits for them
 * before they touch it. Signals and timers drive all of this, so the owning thread must run an
 * event loop.
 */
#include "orvello_test/sim_controller.h"

#include "orvello_test/netns.h"
#include "orvello_test/sim_frames.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>
#include <QNetworkInterface>
#include <QPointer>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <optional>
#include <memory>
#include <utility>

namespace OrvelloTest {

// One fetch of published data, as a controller runs it after a sync request.
namespace {

// One HTTP GET from a given source address, as a controller fetches from its
// own address: the body once the server has closed, or nothing when the
// request failed or the reply is not a whole 200.
class BoundGet : public QObject
{
    Q_OBJECT

public:
    // The URL must name its port, because QUrl::port() gives -1 without one and the value is used
    // as it is. The request is HTTP/1.0, so the server's close marks the end of the body.
    BoundGet(const QHostAddress &source, const QString &netns, const QUrl &url, QObject *parent) : QObject(parent)
    {
        connect(&m_socket, &QTcpSocket::connected, this, [this, url] {
            const QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
            m_socket.write("GET " + (path.isEmpty() ? QByteArray("/") : path) + " HTTP/1.0\r\nHost: " +
                           url.host().toUtf8() + ':' + QByteArray::number(url.port()) + "\r\n\r\n");
        });
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] { m_reply += m_socket.readAll(); });
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] { end(); });
        // The server closing the connection is the normal end of such a reply, so that one error
        // does not mark the request as failed.
        connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            if (error != QAbstractSocket::RemoteHostClosedError)
                m_failed = true;
            end();
        });
        // The socket is made by the bind, in the namespace the thread is in.
        std::optional<NetnsScope> inside;
        if (!netns.isEmpty())
            inside.emplace(netns);
        if (!m_socket.bind(source)) {
            m_failed = true;
            // The caller connects to finished only after this constructor returns, so a signal
            // sent from here would be lost. The zero timer puts it off to the next event-loop
            // turn.
            QTimer::singleShot(0, this, [this] { end(); });
            return;
        }
        m_socket.connectToHost(url.host(), quint16(url.port()));
    }

signals:
    void finished(std::optional<QByteArray> body);

private:
    void end()
    {
        // One close can bring both errorOccurred and disconnected. The first of them ends the
        // request, and the flag keeps finished from being emitted twice.
        if (std::exchange(m_ended, true))
            return;
        // Bytes that came with the close may still sit in the socket's buffer.
        m_reply += m_socket.readAll();
        const qsizetype headerEnd = m_reply.indexOf("\r\n\r\n");
        // The status code is the three characters after the first space, "200" in "HTTP/1.0 200
        // OK". Without the blank line after the headers there is no body to hand on, and the
        // request counts as failed.
        const bool ok = !m_failed && headerEnd > 0 && m_reply.startsWith("HTTP/1.") &&
                        m_reply.mid(m_reply.indexOf(' ') + 1, 3) == "200";
        emit finished(ok ? std::optional<QByteArray>(m_reply.mid(headerEnd + 4)) : std::nullopt);
    }

    QTcpSocket m_socket;
    QByteArray m_reply;
    bool m_failed = false;
    bool m_ended = false;
};

} // namespace

// The state of one sync's fetch, owned through m_fetch. The connection, the GET and the process
// can each go away before it does, hence the guarded pointers; reply and process are set anew for
// each file.
struct SimController::Fetch
{
    QPointer<QTcpSocket> socket;
    // The controller's own address: every fetch of it leaves from there.
    QHostAddress source;
    QUrl base;
    QStringList files;
    int next = 0;
    QPointer<BoundGet> reply;
    QPointer<QProcess> process;

    ~Fetch()
    {
        // Deleting the GET closes its socket, so a fetch that is cancelled halfway emits no
        // further finished.
        delete reply.data();
        if (process) {
            // Disconnected before the kill, or the finished handler would run for a process that
            // is being deleted. The wait lets the killed child end before its QProcess goes.
            process->disconnect();
            process->kill();
            process->waitForFinished(2000);
            delete process;
        }
    }
};

SimController::SimController(SimOptions options, QObject *parent) : QObject(parent), m_options(std::move(options))
{
    connect(&m_server, &QTcpServer::newConnection, this, &SimController::onNewConnection);
}

SimController::~SimController()
{
    // The zsync process has no QObject parent, so a running one is ended by deleting the fetch and
    // not by the destruction of this object's children.
    delete std::exchange(m_fetch, nullptr);
    dropConnections();
}

std::optional<qint64> SimController::fetchedBytes(const QString &path) const
{
    const auto found = m_fetchedBytes.find(path);
    return found == m_fetchedBytes.end() ? std::nullopt : std::optional<qint64>(found->second);
}

std::vector<int> SimController::syncCommands() const
{
    std::vector<int> commands;
    for (const QByteArray &frame : m_received)
        if (SimFrames::typeOf(frame) == SimFrames::SyncControl)
            commands.push_back(SimFrames::subCommandOf(frame));
    return commands;
}

bool SimController::listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port);
}

int SimController::countOf(quint16 type) const
{
    // Only session frames are counted; those that came by datagram are kept apart in m_datagrams.
    return int(std::count_if(m_received.begin(), m_received.end(),
                             [type](const QByteArray &frame) { return SimFrames::typeOf(frame) == type; }));
}

std::optional<QByteArray> SimController::lastOf(quint16 type) const
{
    for (auto it = m_received.rbegin(); it != m_received.rend(); ++it) {
        if (SimFrames::typeOf(*it) == type)
            return *it;
    }
    return std::nullopt;
}

void SimController::sendFrame(const NetMessage::Buffer &buffer)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(buffer.data()), qsizetype(buffer.size()));
    // The buffer may be larger than the frame in it: with 64 bytes and a length field of 20, 20
    // bytes are sent. The minimum keeps a length field beyond the buffer from reading past its
    // end.
    sendFrame(bytes.first(std::min<qsizetype>(SimFrames::lengthOf(bytes), bytes.size())).toByteArray());
}

void SimController::sendFrame(const QByteArray &frame)
{
    for (QTcpSocket *socket : m_connections)
        reply(socket, frame);
}

void SimController::sendRaw(const QByteArray &bytes, int pieceSize)
{
    // The last piece, or everything at once when no piece size is given. Ten bytes with a
    // pieceSize of 4 go out as 4, 4 and 2.
    if (pieceSize <= 0 || bytes.size() <= pieceSize) {
        for (QTcpSocket *socket : m_connections) {
            socket->write(bytes);
            socket->flush();
        }
        return;
    }
    for (QTcpSocket *socket : m_connections) {
        socket->write(bytes.first(pieceSize));
        socket->flush();
    }
    const QByteArray rest = bytes.sliced(pieceSize);
    // The pause keeps the pieces apart on their way to the peer. The connections are looked up
    // again for each piece, so one accepted in between gets only the rest.
    QTimer::singleShot(2, this, [this, rest, pieceSize] { sendRaw(rest, pieceSize); });
}

void SimController::sendStatus()
{
    sendFrame(SimFrames::nodeStatus(m_options.projectUuid, m_options.projectRevision));
}

void SimController::dropConnections()
{
    // The list is emptied first and the handlers are taken off before the abort, because abort()
    // emits disconnected and the handler for it would change the list and the buffers during the
    // loop.
    for (QTcpSocket *socket : std::exchange(m_connections, {})) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_pending.clear();
}

void SimController::onNewConnection()
{
    // One newConnection signal can stand for several waiting connections, so the queue is emptied
    // each time.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        ++m_accepted;
        // A refused connection is counted as accepted but never enters m_connections, so it gets
        // no frames.
        if (m_options.refuseSessions) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_connections.push_back(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.erase(std::remove(m_connections.begin(), m_connections.end(), socket), m_connections.end());
            m_pending.erase(socket);
            // Deleted later because this runs inside the socket's own signal.
            socket->deleteLater();
        });
        if (m_options.sendSessionInfo) {
            reply(socket, SimFrames::authSession(m_options.sessionGroups, m_options.sessionKey));
            // The flood's first block is written from a timer, so the session information, and the
            // status frame below if there is one, go out before it. startFlood needs a frame that
            // is not empty, or its block would never fill.
            if (m_options.hostile.floodMs > 0 && !m_options.hostile.floodFrame.isEmpty())
                startFlood(socket);
        }
        if (m_options.statusOnConnect)
            reply(socket, SimFrames::nodeStatus(m_options.projectUuid, m_options.projectRevision));
    }
}

void SimController::startFlood(QTcpSocket *socket)
{
    // Shared by the timer's handler and the destroyed handler, both of which outlive startFlood,
    // so it lives as long as either of them holds it.
    struct Flood
    {
        QByteArray block;
        QElapsedTimer elapsed;
        bool running = true;
    };
    const auto flood = std::make_shared<Flood>();
    // Whole frames are repeated until the block has at least 65536 bytes; a frame of 1000 bytes is
    // repeated 66 times, making 66000. Since blocks end on a frame boundary, the peer can read the
    // stream as valid frames throughout.
    while (flood->block.size() < 64 * 1024)
        flood->block += m_options.hostile.floodFrame;
    flood->elapsed.start();
    ++m_flooding;
    // Both the timer and the end of the socket can finish a flood; the flag lets only the first of
    // them lower the count.
    const auto finish = [this, flood] {
        if (std::exchange(flood->running, false))
            --m_flooding;
    };
    // A child of the connection: the flood ends with it, whoever closes it.
    auto *timer = new QTimer(socket);
    connect(socket, &QObject::destroyed, this, finish);
    connect(timer, &QTimer::timeout, this, [this, socket, timer, flood, finish] {
        const SimOptions::Hostile &hostile = m_options.hostile;
        if (!flood->running || socket->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            finish();
            return;
        }
        if (flood->elapsed.elapsed() >= hostile.floodMs) {
            timer->stop();
            finish();
            if (hostile.closeAfterFlood) {
                // Half a frame, but at least one byte: a frame of 21 bytes gives 10. It follows
                // whole blocks, so the peer is left waiting for the rest of a frame. close() still
                // sends what is buffered before it disconnects.
                socket->write(hostile.floodFrame.first(std::max<qsizetype>(1, hostile.floodFrame.size() / 2)));
                socket->flush();
                socket->close();
                ++m_floodsClosedMidFrame;
            }
            return;
        }
        // Kept topped up as far as the peer reads; a peer that reads nothing
        // leaves the rest in our buffer, not without bound.
        if (socket->bytesToWrite() < 4 * flood->block.size()) {
            // A block is added only while fewer than four are waiting, so less than five blocks
            // are ever queued on the connection.
            socket->write(flood->block);
            // Counts what was handed to the socket, which can be more than the peer has read.
            m_floodBytes += flood->block.size();
        }
        socket->flush();
    });
    // A zero interval fires once per event-loop turn, so other connections and timers get their
    // share between blocks.
    timer->start(0);
}

QByteArray SimController::nodeInfoFrame()
{
    const SimOptions::Hostile &hostile = m_options.hostile;
    // Asked even when the sync name replaces the result, so each frame built here counts as an
    // answer and moves the changing types on, including the frames sent unasked at the start and
    // end of a renaming.
    quint8 type = nodeInfoType();
    QString serial = m_options.serial;
    if (m_renamed) {
        type = hostile.deviceTypeWhileSyncing.value_or(type);
        serial = hostile.serialWhileSyncing.value_or(serial);
    }
    return SimFrames::nodeInfo(type, m_options.variant, serial, m_options.version, m_options.prefixLength);
}

void SimController::renameForSync(QTcpSocket *socket)
{
    const SimOptions::Hostile &hostile = m_options.hostile;
    if (!hostile.serialWhileSyncing && !hostile.deviceTypeWhileSyncing)
        return;
    // Set before the frame is built, as nodeInfoFrame() picks the other name by this flag.
    m_renamed = true;
    m_renameTimeUp = false;
    // A controller that stays silent never reports; its name comes back on
    // time all the same.
    m_syncReported = m_options.syncAnswer == SimOptions::SyncAnswer::Silence;
    reply(socket, nodeInfoFrame());
    QTimer::singleShot(hostile.renameMs, this, [this] {
        m_renameTimeUp = true;
        restoreNameIfDue();
    });
}

// Called when the time is up and again when the report is out; whichever comes last brings the
// name back. With renameMs at 1500, a report after 500 ms means a return at 1500 ms, and a report
// after 2000 ms means a return right after that report.
void SimController::restoreNameIfDue()
{
    if (!m_renamed || !m_renameTimeUp || !m_syncReported)
        return;
    m_renamed = false;
    // Goes to every open connection, while the other name was announced only to the one that asked
    // for the sync.
    sendFrame(nodeInfoFrame());
}

void SimController::reportSync(QTcpSocket *socket, const QByteArray &frame)
{
    // The report must leave before the flag is set, since restoring the name may send a NODE_INFO
    // at once and that frame belongs after it.
    reply(socket, frame);
    m_syncReported = true;
    restoreNameIfDue();
}

quint8 SimController::nodeInfoType()
{
    const SimOptions::Hostile &hostile = m_options.hostile;
    // The counter is read before it is raised, so the first answer still names deviceType. With
    // types 2 and 3 and afterLogin off, the answers are deviceType, 2, 3, 2 and so on.
    const bool flapping =
        !hostile.nodeInfoTypes.empty() && (hostile.afterLogin ? m_loginGranted : m_nodeInfoAnswers > 0);
    ++m_nodeInfoAnswers;
    if (!flapping)
        return m_options.deviceType;
    return hostile.nodeInfoTypes[m_nextType++ % hostile.nodeInfoTypes.size()];
}

// Cuts the byte stream into frames. A read may hold part of a frame or several of them, so what is
// left over waits in m_pending for the next read.
void SimController::onReadyRead(QTcpSocket *socket)
{
    m_pending[socket].append(socket->readAll());
    for (;;) {
        // An answer may fail and drop the connection, and its bytes with it.
        const auto found = m_pending.find(socket);
        if (found == m_pending.end())
            return;
        QByteArray &pending = found->second;
        const qsizetype start = pending.indexOf(SimFrames::magic());
        if (start < 0) {
            // The last three bytes may be the beginning of a magic whose rest is still to come;
            // anything before them cannot start a frame.
            pending = pending.right(3);
            return;
        }
        pending.remove(0, start);
        if (pending.size() < SimFrames::headerLength)
            return;
        const quint16 length = SimFrames::lengthOf(pending);
        if (length < SimFrames::headerLength) {
            // No frame is shorter than its header, so this magic was not the start of one.
            // Dropping a byte makes the search go on behind it; otherwise the loop would find the
            // same place forever.
            pending.remove(0, 1);
            continue;
        }
        if (pending.size() < length)
            return;
        // Copied out and removed before it is handled, because handling may erase the buffer that
        // pending refers to.
        const QByteArray frame = pending.first(length);
        pending.remove(0, length);
        handleFrame(socket, frame);
    }
}

void SimController::reply(QTcpSocket *socket, const QByteArray &frame)
{
    socket->write(frame);
    socket->flush();
}

void SimController::handleFrame(QTcpSocket *socket, const QByteArray &frame)
{
    // Logged before any answer is chosen, so requests that stay unanswered are counted too.
    m_received.push_back(frame);
    const quint16 type = SimFrames::typeOf(frame);
    // A configured code replaces the whole handling of the type: with one set for SyncControl no
    // fetch starts, and with one set for DataFirst the chunk is not kept.
    if (const auto code = m_options.resultCodes.find(type); code != m_options.resultCodes.end()) {
        reply(socket, SimFrames::result(code->first, code->second));
        return;
    }
    switch (type) {
    case SimFrames::NodeInfoRequest: reply(socket, nodeInfoFrame()); return;
    case SimFrames::Authentication:
        if (SimFrames::subCommandOf(frame) == SimFrames::AuthLogin && m_options.closeOnLogin) {
            // Not while the connection's bytes are being read.
            QMetaObject::invokeMethod(this, &SimController::dropConnections, Qt::QueuedConnection);
            return;
        }
        // Without grantedGroups a login gets no answer at all, which differs from a refused one,
        // answered with groups 0.
        if (SimFrames::subCommandOf(frame) == SimFrames::AuthLogin && m_options.grantedGroups) {
            const bool right = !m_options.acceptLogin || m_options.acceptLogin(frame, m_options.sessionKey);
            const QByteArray answer = SimFrames::authLoginResult(right ? *m_options.grantedGroups : 0);
            // Once set it stays set, even if a later login is refused. It is set when the login
            // arrives, before an answer held back by loginDelayMs goes out.
            m_loginGranted = m_loginGranted || (right && *m_options.grantedGroups != 0);
            if (m_options.loginDelayMs <= 0) {
                reply(socket, answer);
                return;
            }
            // The answer is already worked out, so options changed during the delay do not alter
            // it. The connection may close meanwhile, hence the guarded pointer.
            QTimer::singleShot(m_options.loginDelayMs, this, [this, target = QPointer<QTcpSocket>(socket), answer] {
                if (target)
                    reply(target, answer);
            });
        }
        return;
    case SimFrames::DataFirst:
    case SimFrames::DataNext: {
        // A first chunk starts a new upload and later ones are added in the order they arrive. The
        // count acknowledged is the running total: chunks of 1000 and 500 bytes are answered with
        // 1000 and 1500.
        if (type == SimFrames::DataFirst)
            m_uploaded.clear();
        m_uploaded.append(SimFrames::dataChunkOf(frame));
        const qint64 count = m_options.ackOverride.value_or(m_uploaded.size());
        reply(socket, SimFrames::dataAck(SimFrames::transferKindOf(frame), count));
        return;
    }
    case SimFrames::SyncControl: answerSync(socket, frame); return;
    case SimFrames::PlaylistCommand:
        if (const auto command = SimFrames::playlistCommandOf(frame); command && m_options.reportPlaylists)
            reply(socket, SimFrames::playlistState(command->playlist, command->on ? 0 : 1, 0));
        return;
    case SimFrames::ProjectDownload:
    case SimFrames::OverrideDownload: {
        const QByteArray data = m_options.downloadData;
        // With 2500 bytes, pieces of 1000, 1000 and 500 go out. The first frame carries the total
        // size where the later ones carry their offset, and the closing empty one carries 2500.
        // Without data only that closing frame is sent, with 0.
        for (qsizetype offset = 0; offset < data.size(); offset += 1000) {
            const QByteArray chunk = data.mid(offset, 1000);
            if (offset == 0)
                reply(socket, SimFrames::data(SimFrames::DataFirst, 0, quint64(data.size()), chunk));
            else
                reply(socket, SimFrames::data(SimFrames::DataNext, 0, quint64(offset), chunk));
        }
        reply(socket, SimFrames::data(SimFrames::DataNext, 0, quint64(data.size()), {}));
        return;
    }
    default: return;
    }
}

bool SimController::listenDatagrams(const QHostAddress &address, quint16 port, const QHostAddress &group)
{
    m_udp = new QUdpSocket(this);
    // Bound to any address because on Linux a socket bound to a single unicast address does not
    // receive multicast. The address given only picks the interface that joins the group, and the
    // result tells of the bind alone.
    if (!m_udp->bind(QHostAddress::AnyIPv4, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        return false;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip() == address)
                m_udp->joinMulticastGroup(group, interface);
        }
    }
    connect(m_udp, &QUdpSocket::readyRead, this, &SimController::onDatagrams);
    return true;
}

bool SimController::sendDatagram(const QByteArray &bytes, const QHostAddress &to, quint16 port)
{
    // Also false before listenDatagrams() has made the socket.
    return m_udp && m_udp->writeDatagram(bytes, to, port) == bytes.size();
}

void SimController::onDatagrams()
{
    while (m_udp->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udp->receiveDatagram();
        const QByteArray frame = datagram.data();
        m_datagrams.push_back(frame);
        // The keyed form is looked up and answered under the plain type, so one entry in
        // resultCodes serves both.
        quint16 type = SimFrames::typeOf(frame);
        if (type == SimFrames::NodeSettingsByKey)
            type = SimFrames::NodeSettings;
        if (const auto code = m_options.resultCodes.find(type); code != m_options.resultCodes.end()) {
            m_udp->writeDatagram(SimFrames::result(code->first, code->second), datagram.senderAddress(),
                                 quint16(datagram.senderPort()));
            continue;
        }
        // Unlike a login on the session, this one is answered without asking acceptLogin, without
        // the delay, and without setting m_loginGranted.
        if (SimFrames::typeOf(frame) == SimFrames::Authentication &&
            SimFrames::subCommandOf(frame) == SimFrames::AuthLogin && m_options.grantedGroups) {
            // From the port the controller advertises, where the application
            // looks for its datagrams.
            m_udp->writeDatagram(SimFrames::authLoginResult(*m_options.grantedGroups), datagram.senderAddress(),
                                 quint16(datagram.senderPort()));
        }
    }
}

void SimController::answerSync(QTcpSocket *socket, QByteArrayView frame)
{
    using Answer = SimOptions::SyncAnswer;
    // Starting the new programming has no answer; a cancel ends the fetch.
    const int command = SimFrames::subCommandOf(frame);
    // A cancelled fetch sends no report. It counts as reported all the same, or the usual name
    // would wait forever for a report that never comes.
    if (command == SimFrames::SyncCancel) {
        delete std::exchange(m_fetch, nullptr);
        m_syncReported = true;
        restoreNameIfDue();
    }
    if (command != SimFrames::SyncRequest)
        return;
    // Before the answer, so the peer sees the other name while its sync still runs.
    renameForSync(socket);
    if (m_options.syncAnswer == Answer::Fetch) {
        startFetch(socket, frame);
        return;
    }
    SimFrames::SyncReport report = SimFrames::SyncComplete;
    quint32 progress = 10;
    const quint32 total = 10;
    switch (m_options.syncAnswer) {
    case Answer::Silence: return;
    case Answer::Fail: report = SimFrames::SyncFailed; break;
    // Reported as complete, but with 7 of 10; the other successful answers say 10 of 10.
    case Answer::UnequalCounts: progress = 7; break;
    case Answer::Succeed:
    case Answer::Delay:
    case Answer::Fetch: break;
    }
    // A failure report carries no counts.
    const QByteArray answer = report == SimFrames::SyncFailed ? SimFrames::syncProgress(report, 0, 0, 0, 0)
                                                              : SimFrames::syncProgress(report, 0, 0, progress, total);
    if (m_options.syncAnswer != Answer::Delay) {
        reportSync(socket, answer);
        return;
    }
    const QPointer<QTcpSocket> target(socket);
    QTimer::singleShot(m_options.syncDelayMs, this, [this, target, answer] {
        if (target)
            reportSync(target, answer);
    });
}

void SimController::startFetch(QTcpSocket *socket, QByteArrayView frame)
{
    // A new request replaces the running fetch, whose GET or process ends with it.
    delete std::exchange(m_fetch, nullptr);
    m_fetch = new Fetch;
    // Set before anything can fail, as endFetch() reports to this socket.
    m_fetch->socket = socket;
    m_fetch->source = socket->localAddress();
    const auto request = SimFrames::syncRequestOf(frame);
    if (!request) {
        endFetch(false);
        return;
    }
    // A controller reaches the server at the address it is given, else at
    // the address the session came from.
    QString host = QUrl::fromUserInput(QString::fromUtf8(request->serverUrl)).host();
    if (host.isEmpty())
        host = socket->peerAddress().toString();
    // Only the host is taken from the server URL; the port comes from the request. The manifest's
    // URL and the paths listed in it are resolved against this base.
    m_fetch->base.setScheme(QStringLiteral("http"));
    m_fetch->base.setHost(host);
    m_fetch->base.setPort(request->port);
    m_fetch->base.setPath(QStringLiteral("/"));
    const QUrl manifest = m_fetch->base.resolved(QUrl::fromEncoded(request->manifestUrl));
    m_fetch->reply = new BoundGet(m_fetch->source, m_options.netns, manifest, this);
    connect(m_fetch->reply, &BoundGet::finished, this, [this, reply = m_fetch->reply](std::optional<QByteArray> body) {
        reply->deleteLater();
        // The fetch may have ended or been replaced meanwhile; only the GET it still waits for may
        // move it on.
        if (!m_fetch || m_fetch->reply != reply)
            return;
        if (!body) {
            endFetch(false);
            return;
        }
        // One path per line, empty lines left out. An empty manifest leaves nothing to do, and
        // fetchNext() then reports success with 0 files.
        m_fetch->files = QString::fromUtf8(*body).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        fetchNext();
    });
}

// Handles the file at index next: gets its control file, saves it, runs zsync on it, and is called
// again from the process's finished handler. Needs a current fetch; past the last file it ends the
// sync as complete.
void SimController::fetchNext()
{
    Fetch &fetch = *m_fetch;
    if (fetch.next == fetch.files.size()) {
        endFetch(true);
        return;
    }
    const QString path = fetch.files.at(fetch.next);
    const QString controlPath = QDir(m_options.fetchFolder).filePath(path);
    QString outPath = controlPath;
    // The data file gets the control file's name without the suffix: "a/b.mov.zsync" becomes
    // "a/b.mov". The name is used only if the check below finds that suffix.
    outPath.chop(int(qstrlen(".zsync")));
    if (!path.endsWith(QLatin1String(".zsync")) || !QDir().mkpath(QFileInfo(controlPath).path())) {
        endFetch(false);
        return;
    }
    fetch.reply = new BoundGet(fetch.source, m_options.netns, fetch.base.resolved(QUrl(path)), this);
    connect(fetch.reply, &BoundGet::finished, this,
            [this, reply = fetch.reply, controlPath, outPath, path](std::optional<QByteArray> body) {
                reply->deleteLater();
                if (!m_fetch || m_fetch->reply != reply)
                    return;
                QFile control(controlPath);
                if (!body || !control.open(QIODevice::WriteOnly) || control.write(*body) < 0) {
                    endFetch(false);
                    return;
                }
                // Closed before the process starts, so that zsync finds the whole control file on
                // disk.
                control.close();
                auto *process = new QProcess;
                // Both output streams are read as one, so the byte count is found whichever of
                // them it was written to.
                process->setProcessChannelMode(QProcess::MergedChannels);
                m_fetch->process = process;
                process->setWorkingDirectory(QFileInfo(outPath).path());
                connect(process, &QProcess::finished, this,
                        [this, process, path](int exitCode, QProcess::ExitStatus status) {
                            process->deleteLater();
                            if (!m_fetch || m_fetch->process != process)
                                return;
                            if (status != QProcess::NormalExit || exitCode != 0) {
                                endFetch(false);
                                return;
                            }
                            // Listed only after zsync ended normally with code 0, so a failed file
                            // never appears among the fetched ones.
                            m_fetched.append(path);
                            // "used <n> local, fetched <m>"
                            const QRegularExpressionMatch fetched = QRegularExpression(QStringLiteral("fetched (\\d+)"))
                                                                        .match(QString::fromUtf8(process->readAll()));
                            // From "used 900 local, fetched 100" the 100 is kept. Without a match
                            // the entry is removed, so a count from an earlier fetch cannot pass
                            // for this one.
                            if (fetched.hasMatch())
                                m_fetchedBytes[path] = fetched.captured(1).toLongLong();
                            else
                                m_fetchedBytes.erase(path);
                            Fetch &fetch = *m_fetch;
                            // Raised before the report, so it counts finished files: after the
                            // first of three, the frame says 1 of 3. If the connection is gone,
                            // the fetch goes on without reporting.
                            ++fetch.next;
                            const quint32 done = quint32(fetch.next);
                            const quint32 files = quint32(fetch.files.size());
                            if (fetch.socket)
                                this->reply(fetch.socket, SimFrames::syncProgress(SimFrames::SyncInProgress, done,
                                                                                  files, done, files));
                            fetchNext();
                        });
                // A process that fails to start never emits finished, so its failure is caught
                // here. A crash does emit finished and is handled there.
                connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
                    if (error == QProcess::FailedToStart && m_fetch && m_fetch->process == process)
                        endFetch(false);
                });
                // The zsync client connects from the machine's default address; the
                // preloaded library makes it leave from the controller's own, where
                // the server expects its controllers.
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                const QString preload = environment.value(QStringLiteral("LD_PRELOAD"));
                // After what is preloaded already: a sanitizer's runtime must
                // come first.
                environment.insert(QStringLiteral("LD_PRELOAD"),
                                   (preload.isEmpty() ? QString() : preload + QLatin1Char(':')) +
                                       QStringLiteral(ORVELLO_TEST_BIND_SOURCE));
                environment.insert(QStringLiteral("ORVELLO_TEST_SOURCE_ADDRESS"), m_fetch->source.toString());
                process->setProcessEnvironment(environment);
                // The child is made in the namespace the thread is in.
                std::optional<NetnsScope> inside;
                if (!m_options.netns.isEmpty())
                    inside.emplace(m_options.netns);
                // The control file is read from disk, so -u tells zsync which URL to resolve the
                // relative addresses in it against.
                process->start(QStringLiteral("zsync"), {QStringLiteral("-u"), m_fetch->base.toString(),
                                                         QStringLiteral("-o"), outPath, controlPath});
            });
}

// Needs a current fetch. It is taken out of m_fetch first, so isFetching() is false by the time
// the report goes out and later handlers find nothing to continue.
void SimController::endFetch(bool success)
{
    Fetch *fetch = std::exchange(m_fetch, nullptr);
    // A complete sync of three files reports 3 of 3, a failed one 0 of 0.
    const quint32 files = success ? quint32(fetch->files.size()) : 0;
    const QByteArray report =
        SimFrames::syncProgress(success ? SimFrames::SyncComplete : SimFrames::SyncFailed, 0, 0, files, files);
    if (fetch->socket) {
        reportSync(fetch->socket, report);
    } else {
        // With the connection gone nobody can be told, but the sync is over and must not hold back
        // the usual name.
        m_syncReported = true;
        restoreNameIfDue();
    }
    // Called from the fetch's own reply and process handlers.
    QTimer::singleShot(0, [fetch] { delete fetch; });
}

} // namespace OrvelloTest

#include "sim_controller.moc"
