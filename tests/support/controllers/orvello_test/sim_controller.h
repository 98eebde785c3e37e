#pragma once

#include "controller_network/messages/net_message.h"
#include "talvik_core/core/software_version.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QUuid>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QTcpSocket;
class QUdpSocket;

namespace OrvelloTest {

// A show controller in the test process: a TCP listener on an address of the
// test's choosing (each sim its own 127.0.0.k, or a namespace's address)
// speaking the session side of the controller messages. It logs every frame
// it gets and answers as its options say. It builds and reads its frames
// with its own small codec (sim_frames.h), not the application's.
struct SimOptions
{
    // Fetch: as a real controller does, the manifest from the server the
    // request names (the session's peer when it names none), then every
    // control file and its data with the zsync client into fetchFolder,
    // reporting progress per file; failed when anything cannot be fetched.
    enum class SyncAnswer { Succeed, Fail, UnequalCounts, Silence, Delay, Fetch };

    quint8 deviceType = 1;
    QString serial = QStringLiteral("0001");
    SoftwareVersion version{2, 16, 4};
    quint8 variant = 0;
    quint16 prefixLength = 24;
    quint32 multicastKey = 0;
    // AUTH_SESSION on every new connection; without it the session never
    // becomes ready on our side.
    bool sendSessionInfo = true;
    quint32 sessionKey = 0x5e55;
    quint32 sessionGroups = 0;
    // The answer to a login; nothing when unset.
    std::optional<quint32> grantedGroups;
    // Whether the login frame carries the right credentials (the whole
    // AUTHENTICATION frame and the session key); a refused login is answered
    // with groups 0. Every login is right when unset.
    std::function<bool(const QByteArray &frame, quint32 sessionKey)> acceptLogin;
    // How long the answer to a login on the session takes.
    int loginDelayMs = 0;
    // Closes its sessions when a login comes on one, leaving it unanswered.
    bool closeOnLogin = false;
    QUuid projectUuid;
    quint32 projectRevision = 0;
    // NODE_STATUS on every new connection, before anything is asked, as a
    // controller that tells at once what it runs.
    bool statusOnConnect = false;
    SyncAnswer syncAnswer = SyncAnswer::Succeed;
    int syncDelayMs = 500;
    // Where Fetch puts the fetched files, each under its manifest path
    // without ".zsync".
    QString fetchFolder;
    // The network namespace the controller's address is in (one that "ip
    // netns add" made), from which its fetches leave; empty for the
    // test's own.
    QString netns;
    // The DATA_ACK count after an upload chunk: the bytes so far when unset.
    std::optional<qint64> ackOverride;
    // Sent in pieces, then an empty DATA_NEXT, after a download request.
    QByteArray downloadData;
    // Answers a playlist command on the session as a controller that acts
    // on it: PLAYLIST_STATE with the playlist running (state 1), or stopped
    // (0) when the command saw it running.
    bool reportPlaylists = false;
    // Accepts connections and closes them at once.
    bool refuseSessions = false;

    // A controller that does not keep to the protocol, for tests of what a
    // device on the show network can do to the application.
    struct Hostile
    {
        // NODE_INFO answers name these device types in turn instead of
        // deviceType: from the first login granted on when afterLogin is
        // set, else from the second answer on (the first one names
        // deviceType, so that the application takes the controller in).
        std::vector<quint8> nodeInfoTypes;
        bool afterLogin = true;
        // Once the session information is sent, this frame over and over,
        // as fast as the connection takes it, for floodMs (0: not at all).
        QByteArray floodFrame;
        int floodMs = 0;
        // When the flood ends: half a frame, then the connection is closed.
        bool closeAfterFlood = false;
        // When a sync request comes, the controller names itself with this
        // serial and device type instead (each where set): at once, in a
        // NODE_INFO of its own, and in every answer, for renameMs and at
        // least until it has sent its report of that sync. Then it names
        // itself as before, again in a NODE_INFO of its own.
        std::optional<QString> serialWhileSyncing;
        std::optional<quint8> deviceTypeWhileSyncing;
        int renameMs = 1500;
    };
    Hostile hostile;
    // RESULT with the code after a request of the type, on the session or
    // by datagram; a NODE_SETTINGS_BY_KEY datagram is answered as
    // NODE_SETTINGS. Types not here get no answer.
    std::map<quint16, quint32> resultCodes;
};

class SimController : public QObject
{
    Q_OBJECT

public:
    explicit SimController(SimOptions options = {}, QObject *parent = nullptr);
    ~SimController() override;

    SimOptions &options() { return m_options; }
    bool listen(const QHostAddress &address, quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    QHostAddress address() const { return m_server.serverAddress(); }

    // Every complete frame received, in order, over all connections.
    const std::vector<QByteArray> &received() const { return m_received; }
    int countOf(quint16 type) const;
    std::optional<QByteArray> lastOf(quint16 type) const;
    QByteArray uploaded() const { return m_uploaded; }
    int connectionCount() const { return int(m_connections.size()); }
    int acceptedCount() const { return m_accepted; }
    // Hostile mode: the NODE_INFO answers sent so far, the flood's bytes
    // written, and whether a flood runs.
    int nodeInfoAnswers() const { return m_nodeInfoAnswers; }
    qint64 floodBytes() const { return m_floodBytes; }
    bool isFlooding() const { return m_flooding > 0; }
    // Floods that ran their time and ended with the close mid-frame.
    int floodsClosedMidFrame() const { return m_floodsClosedMidFrame; }
    // The sub-commands of the SYNC_CONTROL frames received, in order.
    std::vector<int> syncCommands() const;
    // Fetch: the manifest paths fetched completely, in order, and whether a
    // fetch runs.
    const QStringList &fetchedFiles() const { return m_fetched; }
    // The bytes the zsync client fetched from the server for the file at
    // its last fetch (what it found locally is not counted); nothing when
    // it was never fetched or the client did not say.
    std::optional<qint64> fetchedBytes(const QString &path) const;
    bool isFetching() const { return m_fetch != nullptr; }

    // A frame (its length field's worth) to every open connection.
    void sendFrame(const NetMessage::Buffer &buffer);
    void sendFrame(const QByteArray &frame);
    // Raw bytes to every open connection, in pieces of at most pieceSize,
    // one piece per event-loop turn so that the peer reads them apart.
    void sendRaw(const QByteArray &bytes, int pieceSize = 0);
    void dropConnections();
    // NODE_STATUS with the options' project UUID and revision.
    void sendStatus();

    // Also hears datagrams on the address and port, joined to the group on
    // the interface of that address; logs them with the session frames and
    // answers logins to their sender.
    bool listenDatagrams(const QHostAddress &address, quint16 port, const QHostAddress &group);
    const std::vector<QByteArray> &datagrams() const { return m_datagrams; }
    // Raw bytes from the datagram socket, so from the address and port the
    // controller is known by.
    bool sendDatagram(const QByteArray &bytes, const QHostAddress &to, quint16 port);

private:
    void onDatagrams();
    // The answer to a sync request, as the options say.
    void answerSync(QTcpSocket *socket, QByteArrayView frame);
    // The end of a sync, complete or failed.
    void reportSync(QTcpSocket *socket, const QByteArray &frame);
    // Hostile mode: the other name while a sync runs.
    void renameForSync(QTcpSocket *socket);
    void restoreNameIfDue();
    QByteArray nodeInfoFrame();
    void startFetch(QTcpSocket *socket, QByteArrayView frame);
    void fetchNext();
    void endFetch(bool success);
    void onNewConnection();
    void startFlood(QTcpSocket *socket);
    quint8 nodeInfoType();
    void onReadyRead(QTcpSocket *socket);
    void handleFrame(QTcpSocket *socket, const QByteArray &frame);
    void reply(QTcpSocket *socket, const QByteArray &frame);

    SimOptions m_options;
    QTcpServer m_server;
    std::vector<QTcpSocket *> m_connections;
    std::map<QTcpSocket *, QByteArray> m_pending;
    std::vector<QByteArray> m_received;
    QByteArray m_uploaded;
    QUdpSocket *m_udp = nullptr;
    std::vector<QByteArray> m_datagrams;
    int m_accepted = 0;
    int m_nodeInfoAnswers = 0;
    bool m_loginGranted = false;
    // Hostile mode: named otherwise for a sync, and what must pass before
    // the usual name returns.
    bool m_renamed = false;
    bool m_renameTimeUp = false;
    bool m_syncReported = false;
    std::size_t m_nextType = 0;
    qint64 m_floodBytes = 0;
    int m_flooding = 0;
    int m_floodsClosedMidFrame = 0;
    struct Fetch;
    Fetch *m_fetch = nullptr;
    QStringList m_fetched;
    std::map<QString, qint64> m_fetchedBytes;
};

} // namespace OrvelloTest
