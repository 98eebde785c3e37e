#pragma once

#include "controller_network/messages/net_message.h"
#include "controller_network/session/node_info.h"
#include "forvane/output/node_key.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QTcpSocket>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <utility>

class QCryptographicHash;
class QIODevice;
class QTimer;

// The sockets that the sessions of one owner may hold at once. A socket
// counts from its making until it is destroyed (a dropped session's socket
// goes on the next turn of the event loop), so the count is the descriptors
// the sessions hold.
class SessionSocketBudget
{
public:
    explicit SessionSocketBudget(int limit) : m_limit(limit) {}
    int limit() const { return m_limit; }
    void setLimit(int limit) { m_limit = limit; }
    int used() const { return m_used; }
    bool take()
    {
        if (m_used >= m_limit) {
            ++m_refused;
            return false;
        }
        ++m_used;
        return true;
    }
    void give() { --m_used; }
    // Attempts refused since the last takeRefusals().
    int refusals() const { return m_refused; }
    int takeRefusals() { return std::exchange(m_refused, 0); }

private:
    int m_limit;
    int m_used = 0;
    int m_refused = 0;
};

// The session with one show controller: its node information, one TCP
// socket, the reassembly of incoming frames, one running file transfer and
// one pending UUID-list request. Frames that concern the session itself
// (the session information, transfers, UUID lists, login results) are
// handled here; every other frame, from the session or a datagram, goes to
// the frame handler that the owner installs. GUI thread only.
class NodeEntry : public QObject
{
    Q_OBJECT

public:
    // Transfer results.
    enum Result { Success = 0, TimedOut = 1, SessionReset = 2, Refused = 3, Cancelled = 5 };

    static constexpr int kMaxFrameLength = 10000;
    // Frames handled per turn of the event loop.
    static constexpr int kMaxFramesPerTurn = 64;
    // Bytes held unread per session.
    static constexpr qint64 kReadBufferBytes = 16 * kMaxFrameLength;
    // Bytes a session may send outside frames (line noise, a lost step)
    // before the next good frame; beyond that it is not speaking the
    // protocol and is dropped.
    static constexpr int kMaxSkippedBytes = 2 * kMaxFrameLength;
    static constexpr int kSessionInfoWaitMs = 2000;
    static constexpr int kConnectTimeoutMs = 5000;

    using FrameHandler = std::function<void(NodeEntry &entry, QByteArrayView frame)>;

    // The handshake flag: the session is ready only after the controller's
    // session information (AUTH_SESSION).
    NodeEntry(QObject *parent, bool handshake);
    ~NodeEntry() override;

    NodeInfo info;
    quint32 multicastKey = 0;
    quint32 sessionKey = 0;
    quint32 groups = 0;
    // The groups came from a login on this session (AUTH_LOGIN_RESULT), not
    // from what the session said of itself when it began.
    bool loginPassed = false;
    // The controller a sync was last asked of on this session. Its reports
    // belong to that controller even while the device names itself
    // otherwise (another serial or type) for a moment.
    std::optional<Forvane::NodeKey> syncKey;
    // That sync runs: asked, and neither reported (done or failed) nor
    // cancelled. Only while it runs is the session the asked controller's
    // when it names itself otherwise.
    bool syncRunning = false;

    bool hasHandshake() const { return m_handshake; }
    bool isConnected() const { return info.has(NodeInfo::Connected); }
    void setFrameHandler(FrameHandler handler) { m_frameHandler = std::move(handler); }

    // Sessions with a budget make a socket only while it has room; without
    // one, always.
    void setSocketBudget(std::shared_ptr<SessionSocketBudget> budget) { m_budget = std::move(budget); }
    // Nothing while connecting or connected. False when no attempt is under
    // way afterwards: the budget had no room, or the socket failed at once.
    bool connectTo(const QString &host, quint16 port);
    // Whether the last connection attempt found no room in the budget.
    bool waitsForSocket() const { return m_waitsForSocket; }
    // Writes the frame (its length field's worth) when the session is ready.
    bool sendFrame(QByteArrayView frame);
    bool sendFrame(const NetMessage::Buffer &buffer);
    // Null and 0 without a connection attempt under way or made.
    QHostAddress peerAddress() const { return m_socket ? m_socket->peerAddress() : QHostAddress(); }
    quint16 peerPort() const { return m_socket ? m_socket->peerPort() : 0; }
    // This machine's end of the session: the address the controller reaches
    // it at. Null without a connection.
    QHostAddress localAddress() const { return m_socket ? m_socket->localAddress() : QHostAddress(); }
    // Whether the entry holds a socket: from a connection attempt until the
    // session is reset.
    bool hasSocket() const { return m_socket != nullptr; }
    QUrl webPageUrl() const;

    void select(bool on);
    void startFirmwareUpload(std::shared_ptr<QIODevice> device);
    void startResourceUpload(int resource, std::shared_ptr<QIODevice> device);
    void startDownload(QByteArrayView request, std::shared_ptr<QIODevice> device);
    void cancelTransfer();
    // Refused while another request is pending. The promise is fulfilled once
    // the last UUID_LIST arrives, on the 2000 ms wait or on a reset.
    bool requestUuidList(std::set<QUuid> *uuids, std::promise<void> done);

    // Ends a transfer with SessionReset, drops the socket, clears the
    // reassembly and fulfils a pending UUID-list promise. The node
    // information stays.
    void resetSession();

    // A frame from the session or a datagram from the controller's address.
    void dispatch(QByteArrayView frame);

signals:
    void sessionReady();
    // A session that was ready has ended (its connection has gone):
    // whatever was asked of the controller on it (its playlist reports,
    // say) ended with it.
    void sessionEnded();
    // An AUTH_SESSION on a ready session: the controller restarted its
    // session state, the login has to be repeated.
    void sessionInfoChanged(quint32 oldKey, quint32 newKey, quint32 oldGroups, quint32 newGroups);
    void loginResult(quint32 oldGroups, quint32 newGroups);
    void uploadProgress(quint64 acknowledged, quint64 total, bool firstReport);
    void uploadResult(int result, bool firmware);
    void downloadProgress(qint64 received);
    void downloadResult(int result);

private slots:
    void onConnected();
    void onReadyRead();
    void onError(QAbstractSocket::SocketError error);
    void onTransferTimeout();

private:
    void becomeReady();
    void handleFrame(QByteArrayView frame);
    void startUpload(int kind, std::shared_ptr<QIODevice> device, bool digest, bool firmware);
    void sendUploadChunks();
    void endTransfer(int result);
    void startTransferTimer(int milliseconds);
    void restartTimer(QTimer *&timer, int milliseconds, void (NodeEntry::*handler)());
    void dropTimer(QTimer *&timer);
    void onSessionInfoTimeout();
    void onConnectTimeout();
    void onUuidListTimeout();
    void finishUuidList();
    quint64 uploadTotal() const;

    QTcpSocket *makeSocket();
    void releaseSocket();

    bool m_handshake;
    // Made for each connection attempt and dropped with the session, so
    // that an entry without a session holds no descriptor.
    QTcpSocket *m_socket = nullptr;
    std::shared_ptr<SessionSocketBudget> m_budget;
    bool m_waitsForSocket = false;
    FrameHandler m_frameHandler;

    void dropForViolation(const char *what);

    int m_collected = 0;
    int m_skipped = 0;
    bool m_readScheduled = false;
    QByteArray m_frame;

    int m_transferKind = 0;
    // Resource 2 travels with the firmware's transfer kind 3, so the kind
    // alone cannot tell a firmware upload.
    bool m_firmwareUpload = false;
    std::shared_ptr<QIODevice> m_device;
    quint64 m_sent = 0;
    quint64 m_acknowledged = 0;
    QTimer *m_transferTimer = nullptr;
    std::unique_ptr<QCryptographicHash> m_digest;
    std::optional<QByteArray> m_digestResult;

    // The connect time-out, then the wait for the session information.
    QTimer *m_connectTimer = nullptr;
    QTimer *m_uuidTimer = nullptr;
    std::set<QUuid> *m_uuids = nullptr;
    std::optional<std::promise<void>> m_uuidPromise;
};
