#pragma once

#include "controller_network/claim_decision.h"
#include "controller_network/discovery/discovery_controller.h"
#include "controller_network/discovery/network_interface_monitor.h"
#include "controller_network/messages/catalogue_messages.h"
#include "controller_network/session/node_entry.h"
#include "forvane/output/node_key.h"
#include "net/peer_descriptor_budget.h"

#include <QDateTime>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUdpSocket>

#include <array>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

// What one discovery reply, or one direct controller's NODE_INFO, says about
// a controller.
struct NodeDiscoveryInfo
{
    Forvane::NodeKey::TypeVariant type{Forvane::HardwareType(Forvane::unsetHardwareType)};
    quint32 patchCapacity = 0;
    quint8 variant = 0;
    quint32 revision = 1;
    quint32 wheel = 0;
    SoftwareVersion firmwareVersion;
    QHostAddress senderAddress;
    QString ipv4;
    quint16 port = 0;
    quint16 prefixLength = 0;
    quint32 gateway = 0;
    qint32 interfaceIndex = -1;
    quint32 dhcp = 2; // 0 no, 1 yes, 2 not reported
    quint32 httpPort = 0;
    quint32 httpsPort = 0;
    bool initialised = true;
    quint32 multicastKey = 0;
    quint8 testModeFlags = 0;
    quint32 watchdog = 2; // 0 no, 1 yes, 2 not reported
};

// What the maker's online service reports of one controller.
struct AerwynRecord
{
    std::array<QString, 3> texts; // the first is the controller's id with the service
    quint8 state = 0;
    QByteArray further;
};

// The one service object of the controller network: finds the controllers
// by discovery and at direct addresses, keeps one session with each, ages out
// the silent ones, logs in and sends requests. GUI thread only.
class NodeController : public QObject
{
    Q_OBJECT

public:
    // Login result codes.
    enum LoginResult { NothingSent = 0, NoAnswer = 1, LoginRefused = 2, NotAuthenticated = 3, Authenticated = 4 };

    struct Credentials
    {
        QString userName;
        QByteArray passwordHash; // the digest a password store keeps; never the password
    };

    static constexpr SoftwareVersion kApplicationVersion{2, 16, 4};
    static constexpr quint32 kGroupAddress = 0xEFC02608u; // 239.192.38.8
    static constexpr quint16 kFirstPort = 38008;
    static constexpr int kPortCount = 40;
    static constexpr int kTickMs = 2500;
    static constexpr qint64 kSilenceMs = 10000;
    // A controller whose session ended is tried again at its place this
    // often while the silence window lasts, so that one back from a restart
    // has its session at once, not at the next reply.
    static constexpr int kHomeRetryMs = 500;
    // How long the online service's word keeps a silent controller listed.
    static constexpr qint64 kAerwynMemoryMs = 120000;
    static constexpr int kWaitMs = 3000;
    static constexpr int kLoginWaitMs = 2000;
    // A discovery reply from another address that names a controller whose
    // session answers is logged at most this often per controller, and its
    // row shows the claim for as long again after the last one.
    static constexpr qint64 kConflictingClaimMs = 60000;
    // Controllers kept at once. A site has hundreds at most; replies that
    // would add more are dropped until some are lost, so that forged replies
    // cannot grow the table without bound.
    static constexpr std::size_t kMaxNodes = 1024;
    // Sockets that sessions with discovered controllers hold at once, and
    // those with controllers at the addresses the user typed: each kind's
    // share of the process's open-files limit (net/peer_descriptor_budget.h),
    // so that neither forged replies nor a long list of addresses can take
    // the descriptors that the location's files and the views need. The
    // table's cap is far above what a site has.
    static constexpr int kMaxSessionSockets = Net::kMaxDiscoveredSessionSockets;
    // How long an address whose device is no playback controller waits
    // before it is tried again: as long as a first failed attempt.
    static constexpr qint64 kDirectRetryMs = 60000;
    // The bounds in force, taken at construction and again at start() from
    // the limit then; tests may give others. Sessions that hold sockets keep
    // them: a lower bound takes effect as they end.
    void setPeerDescriptorShares(const Net::PeerDescriptorShares &shares);
    int sessionSocketLimit() const { return m_sessionSockets->limit(); }
    int typedAddressSocketLimit() const { return m_typedSockets->limit(); }
    // Sockets that sessions with discovered controllers, and with typed
    // addresses, hold now.
    int sessionSocketsInUse() const { return m_sessionSockets->used(); }
    int typedAddressSocketsInUse() const { return m_typedSockets->used(); }

    explicit NodeController(QObject *parent = nullptr);
    ~NodeController() override;

    void start();
    void stop();

    NodeInfo getNodeInfo(const Forvane::NodeKey &key) const;
    std::map<Forvane::NodeKey, NodeInfo> getAllNodeInfo() const;
    std::vector<std::pair<QString, NodeInfo>> getNodesOfType(quint8 type, quint8 wheel) const;
    std::optional<std::pair<QString, NodeInfo>> findNodeOfType(quint8 type, quint8 wheel) const;
    bool hasNode(const Forvane::NodeKey &key) const { return m_nodes.count(key) != 0; }
    // The address this machine has on the controller's session, the one the
    // controller reaches it at; null without a session.
    QHostAddress sessionLocalAddress(const Forvane::NodeKey &key) const;
    // The controller's end of its connected session (the one a sync was
    // asked of under the key, also while the device names itself otherwise
    // until it has reported): the address it fetches from. Null without
    // one.
    QHostAddress sessionPeerAddress(const Forvane::NodeKey &key) const;
    bool isReady(const Forvane::NodeKey &key) const;
    bool isUninitialised(const Forvane::NodeKey &key) const;
    // Whether the controller's last status lists the byte pair; false for a
    // key not in the table.
    bool statusHasValue(const Forvane::NodeKey &key, quint8 first, quint8 second) const;
    // Whether the controller's last status has a named value of that name.
    bool statusHasNamedValue(const Forvane::NodeKey &key, const QString &name) const;
    // The session's own numbers, for views that show the login state.
    std::optional<quint32> sessionGroups(const Forvane::NodeKey &key) const;

    void setSelectedNode(const Forvane::NodeKey &key);
    Forvane::NodeKey selectedNode() const { return m_selectedKey; }
    void announceSelection(bool on);

    // Controllers that the maker's online service reports. A controller known
    // only from the service has no address and gets no session; one that
    // falls silent on the network while the service saw it in the last two
    // minutes goes offline instead of being lost.
    void addAerwynNode(const Forvane::NodeKey &key, quint8 variant, SoftwareVersion firmwareVersion,
                       quint32 patchCapacity, const AerwynRecord &record);
    void setAerwynStatus(const Forvane::NodeKey &key, qint32 value);
    // Every controller with that id at the service: one without an address
    // is lost, one heard on the network forgets the service's data.
    void removeAerwynNode(const QString &aerwynId);

    // ---- requests ----
    bool isAuthenticated(const Forvane::NodeKey &key) const;
    bool isLoginFree(const Forvane::NodeKey &key) const;
    // Whether the controller asked for a login on a session of this run (its
    // AUTHENTICATION exchange gave no groups). From then on neither a
    // discovery reply with multicast key 0 nor a later session that claims
    // to need none counts it as logged in: it is logged in again.
    bool isLoginRequired(const Forvane::NodeKey &key) const { return m_loginRequired.count(key) != 0; }
    // What this side has learned of a controller's login, which the
    // location keeps between runs: whether it asks one, and the address at
    // which a login to it last succeeded. The remembered login (and a
    // stored one) goes only to that address; at any other the user logs in
    // again, which proves the new one.
    struct LoginFacts
    {
        bool required = false;
        QHostAddress provedAt;
        friend bool operator==(const LoginFacts &, const LoginFacts &) = default;
    };
    LoginFacts loginFacts(const Forvane::NodeKey &key) const;
    // Taken in from the location when it opens: a requirement is added to
    // what this run learned (never taken off), a proved address is used
    // while this run has proved none.
    void restoreLoginFacts(const Forvane::NodeKey &key, const LoginFacts &facts);
    // The address of the last device that claimed the controller's serial
    // while its session answered, in the last minute; null when none did.
    QHostAddress conflictingClaimAddress(const Forvane::NodeKey &key) const;
    // Two devices answer for the controller and nothing proves which one it
    // is (it asks no login, or none was proved): the places of both, the
    // one of its last session first. Nothing goes to either until the user
    // picks one with pickClaimant.
    struct Claimants
    {
        QHostAddress first;
        quint16 firstPort = 0;
        QHostAddress second;
        quint16 secondPort = 0;
    };
    std::optional<Claimants> contestedClaimants(const Forvane::NodeKey &key) const;
    // The user's word on a contested controller: the device at the address
    // is the controller; the other one is a conflicting claim from then on.
    // False when the controller is not contested or neither stands there.
    bool pickClaimant(const Forvane::NodeKey &key, const QHostAddress &address);
    bool isLoggedInAs(const Forvane::NodeKey &key, const QString &userName) const;
    // Authenticated, and the controller's status reports nothing amiss.
    bool isAuthenticatedAndStatusClear(const Forvane::NodeKey &key) const;
    std::optional<Credentials> getStoredCredentials(const Forvane::NodeKey &key) const;
    // What became of a sent login: NoAnswer, LoginRefused, NotAuthenticated
    // or Authenticated.
    using LoginDone = std::function<void(int result)>;
    // The user's login, with the password typed: sent wherever the
    // controller answers now, and a success proves that address. Nothing
    // waits for the answer: logins to many controllers run side by side.
    // True when the login went; done is then called once, from the event
    // loop, with its answer, its refusal or NoAnswer when the controller
    // was silent for kLoginWaitMs or its session ended first (never when
    // context, if given, is gone by then). False when nothing was sent:
    // the controller is not in the table, cannot be reached, or a login to
    // it waits for its answer; done is not called.
    bool login(const Forvane::NodeKey &key, const QString &userName, const QString &password, QObject *context,
               LoginDone done);
    // The same from the password's digest, all that a password store keeps:
    // the application's own login, sent only to the address at which the
    // controller's login was proved (nothing sent elsewhere, where the user
    // logs in).
    bool loginWithHash(const Forvane::NodeKey &key, const QString &userName, const QByteArray &passwordHash,
                       QObject *context, LoginDone done);
    // Whether a login to the controller waits for its answer.
    bool isLoginUnderWay(const Forvane::NodeKey &key) const;
    bool logout(const Forvane::NodeKey &key);
    int setCredentials(const Forvane::NodeKey &key, const QString &userName, const QString &password);

    bool downloadProject(const Forvane::NodeKey &key, quint16 resourceTypes, std::shared_ptr<QIODevice> device);
    bool downloadOverrideDatabase(const Forvane::NodeKey &key, std::shared_ptr<QIODevice> device);
    bool uploadResource(const Forvane::NodeKey &key, std::shared_ptr<QIODevice> device, int resource);
    bool uploadFirmware(const Forvane::NodeKey &key, std::shared_ptr<QIODevice> device);
    bool cancelUpload(const Forvane::NodeKey &key);
    bool cancelDownload(const Forvane::NodeKey &key);
    // Asks the controller for the UUIDs it holds; false when the key is not
    // in the table or an earlier request to it is still under way.
    bool requestUuidList(const Forvane::NodeKey &key);
    // The UUIDs of the last request once it ended (the last UUID_LIST, the
    // 2000 ms wait or a reset of the session); nothing while it runs or when
    // none was made.
    std::optional<std::set<QUuid>> uuidList(const Forvane::NodeKey &key) const;

    bool requestSync(const Forvane::NodeKey &key, const QString &serverUrl, const QString &manifestUrl, quint16 port);
    // Whether the session a sync was asked of under the key is still there,
    // also while the device names itself otherwise until it has reported;
    // a sync asked of a session that has gone ends with no report.
    bool hasSyncSession(const Forvane::NodeKey &key) const { return syncEntryOf(key, true) != nullptr; }
    bool startNewProgramming(const Forvane::NodeKey &key);
    bool cancelSync(const Forvane::NodeKey &key);
    bool sendPlaylistOverride(const Forvane::NodeKey &key, const QUuid &project, quint32 playlist, bool on,
                              qint64 startTimeMs);
    bool setPlaylistFeedback(const Forvane::NodeKey &key, const QUuid &project, bool on);
    bool sendMessage(const Forvane::NodeKey &key, const NetMessage::Buffer &message);

    // The controller's clock from a local date and time; true when the
    // controller took it.
    bool setClock(const Forvane::NodeKey &key, const QDateTime &time);

    // Result codes: 0 taken, 1 not sent or no answer, 2 a datagram may not
    // carry these settings, 3 the controller needs a login first; others
    // are the controller's.
    int setSettings(const Forvane::NodeKey &key, const NetMessage::NodeSettingsRecord &settings);
    int setModelSetting(const Forvane::NodeKey &key, const NetMessage::ModelSettingBytes &setting);

    // The controller's user accounts; each answers with the controller's
    // result, 1 when nothing was sent or no answer came.
    int addControllerUser(const Forvane::NodeKey &key, const QString &name, quint32 groups, const QString &password);
    int removeControllerUser(const Forvane::NodeKey &key, const QString &name);
    int changeControllerUser(const Forvane::NodeKey &key, const QString &name, const std::optional<QString> &newName,
                             std::optional<quint32> groups, const std::optional<QByteArray> &passwordHash);
    int setControllerGroups(const Forvane::NodeKey &key, quint32 groups);

    // Device discovery and parameters behind a controller's outputs.
    bool sendRdmRequest0(const Forvane::NodeKey &key, const Rdm::UniverseKey &universe, quint8 value);
    bool sendRdmRequest2(const Forvane::NodeKey &key, const Rdm::UniverseKey &universe, const Rdm::DeviceId &device,
                         quint8 value);
    bool sendRdmRequest3(const Forvane::NodeKey &key, const Rdm::UniverseKey &universe, const Rdm::DeviceId &device,
                         quint16 number);
    bool sendRdmRequest4(const Forvane::NodeKey &key, const Rdm::UniverseKey &universe, const Rdm::DeviceId &device,
                         quint16 number);

    // Forwards one controller's log through nodeLogMessage; off stops it.
    void setLogNode(const Forvane::NodeKey &key, bool on);
    bool sendLogRequest(const Forvane::NodeKey &key);
    Forvane::NodeKey logNode() const { return m_logKey; }

    bool sendType48(const Forvane::NodeKey &key);
    int sendType58(const Forvane::NodeKey &key, const QByteArray &text);
    int sendType60(const Forvane::NodeKey &key);

    // Texts "host" (port 38008) or "host:port"; others are ignored.
    void setDirectAddresses(const QSet<QString> &texts);
    // Whether the address (a text as above) waits for a socket: the typed
    // addresses' share is taken, and it gets one, in the order they began to
    // wait, as soon as one is free.
    bool isDirectAddressWaiting(const QString &text) const;

    // One pass of the 2500 ms tick; public for tests that drive the clock.
    void tick();
    // The monotonic clock, replaceable by tests.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

signals:
    void nodeFound(const Forvane::NodeKey &key);
    void nodeConnected(const Forvane::NodeKey &key);
    // Some session became ready or ended, whatever it is named.
    void sessionsChanged();
    // The node's session ended; the node itself may stay known.
    void nodeDisconnected(const Forvane::NodeKey &key);
    void nodeLost(const Forvane::NodeKey &key);
    // For what the controllers send, these two come at most once per node
    // and turn of the event loop, after the turn's last update of the node.
    void nodeConfigChanged(const Forvane::NodeKey &key);
    void nodeClockChanged(const Forvane::NodeKey &key, const QDateTime &time);
    void nodeAuthenticated(const Forvane::NodeKey &key);
    void nodeUnauthenticated(const Forvane::NodeKey &key);
    void nodeUploadProgress(const Forvane::NodeKey &key, int progress, int total);
    void nodeUploadResult(const Forvane::NodeKey &key, int result);
    void nodeDownloadProgress(const Forvane::NodeKey &key, int progress, int total);
    void nodeDownloadResult(const Forvane::NodeKey &key, int result);
    void nodeLogMessage(const Forvane::NodeKey &key, const QByteArray &text);
    void nodeSelectionChanged(const Forvane::NodeKey &key);
    void rdmDeviceFound(const Forvane::NodeKey &key, const Rdm::UniverseKey &universe, const Rdm::DeviceInfo &info);
    void rdmParamDescriptionUpdated(const Rdm::DescriptionKey &key, const QByteArray &description);
    void nodeOrvelloSyncProgress(const Forvane::NodeKey &key, int progress, int total, int fileProgress, int fileTotal);
    void nodeOrvelloSyncComplete(const Forvane::NodeKey &key, int progress, int total);
    void nodePlaylistStateChanged(const Forvane::NodeKey &key,
                                  const std::vector<NetMessage::PlaylistChangeData> &entries);
    // The controller's link to the online service is down or was reset:
    // whoever talks to the service should ask it again.
    void requestAerwynPoll();
    // Some typed address began or ended waiting for a socket.
    void directAddressesWaitingChanged();
    // loginFacts(key) changed: the location keeps them.
    void loginFactsChanged(const Forvane::NodeKey &key);

public slots:
    void onUdpReadyRead();
    void onWaitTimeout();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    struct DirectEntry
    {
        QPointer<NodeEntry> entry;
        quint32 attempts = 1;
        qint64 lastAttempt = 0;
        bool found = false;
        bool answered = false;
        // No socket was free for it, since then.
        bool waiting = false;
        qint64 waitingSince = 0;
    };
    using DirectKey = std::pair<QString, quint32>;
    static std::optional<DirectKey> directKeyOf(const QString &text);
    struct UuidListRequest
    {
        // Owned here: the session fills it until the request ends.
        std::unique_ptr<std::set<QUuid>> uuids;
        std::shared_future<void> done;
    };
    // Where a discovered controller answers: the address of its replies and
    // the port they name.
    using Place = ClaimDecision::Place;
    static Place placeOf(const NodeDiscoveryInfo &record) { return {record.senderAddress, record.port}; }
    static Place placeOf(const NodeInfo &info) { return {info.sourceAddress.ip(), info.port}; }
    // The place of the entry's last ready session: the controller's own as
    // far as this side can tell, until a session elsewhere replaces it.
    struct Home
    {
        Place place;
        // Its last reply or the last moment its session was alive.
        qint64 lastHeard = 0;
    };
    // A reply from another place than the entry's: it moves there once a
    // session there is ready, not before.
    struct Move
    {
        NodeDiscoveryInfo record;
    };
    // The places of a controller's last two sessions, kept across the loss
    // of its entry: the earlier one heard again beside the later one is a
    // second claimant.
    struct SessionPlaces
    {
        Place last;
        std::optional<Place> former;
    };
    // Two devices answer for a controller that nothing proves: the entry's
    // place and this one. Neither is used until the user picks.
    struct Contest
    {
        NodeDiscoveryInfo other;
        NodeDiscoveryInfo own;
        qint64 otherHeard = 0;
        qint64 ownHeard = 0;
    };
    ClaimDecision::EntryState claimStateOf(const Forvane::NodeKey &key, const NodeEntry &entry, qint64 current) const;
    // Carries out what decideClaim said of a reply; false when the reply is
    // to go no further (its facts are not the entry's).
    bool actOnClaim(const Forvane::NodeKey &key, NodeEntry &entry, const NodeDiscoveryInfo &record,
                    ClaimDecision::Action action);
    void markContested(const Forvane::NodeKey &key, NodeEntry &entry, const NodeDiscoveryInfo &record);
    void endContest(const Forvane::NodeKey &key, NodeEntry &entry);
    void noteSessionPlace(const Forvane::NodeKey &key, const Place &place);
    bool isHomeSilent(const NodeEntry &entry, const Home &home, qint64 current) const;
    void retryHomes();
    // Whether a session with the device at the reply's place could be held.
    // The sync asked of the session has ended (reported or cancelled):
    // under another name it is no longer the asked controller's.
    void endSync(NodeEntry &entry);
    bool canHoldSession(const Forvane::NodeKey &key, const NodeEntry &entry, const NodeDiscoveryInfo &record);
    void startMove(const Forvane::NodeKey &key, NodeEntry &entry, const NodeDiscoveryInfo &record);
    // The session at the place of a move is ready: the entry is there now.
    void completeMove(const Forvane::NodeKey &key, NodeEntry &entry);
    // The address a login to the entry goes to, as this side names it.
    QHostAddress loginAddressOf(const NodeEntry &entry) const;
    // That address with the port of the entry's session.
    Place loginPlaceOf(const NodeEntry &entry) const;
    // Whether the remembered or stored login may go to the entry.
    bool isProvedPlace(const Forvane::NodeKey &key, const NodeEntry &entry) const;
    // isProvedPlace, and when not, said in the log: the remembered login
    // stays unsent and the user logs in.
    bool mayResendLogin(const Forvane::NodeKey &key, const NodeEntry &entry) const;
    void setProvedAt(const Forvane::NodeKey &key, const QHostAddress &address);
    bool loginFromHash(const Forvane::NodeKey &key, const QString &userName, const QByteArray &passwordHash, bool typed,
                       QObject *context, LoginDone done);

    enum class Ageing { Kept, Changed, Lost };
    struct AgedNode
    {
        Forvane::NodeKey key;
        QPointer<NodeEntry> entry;
        Ageing ageing;
    };
    // Nodes that a tick found lost or changed, reported this many per turn
    // of the event loop.
    static constexpr int kMaxAgedPerTurn = 64;
    void reportAged();

    qint64 now() const { return m_clock(); }
    NodeEntry *entryOf(const Forvane::NodeKey &key) const;
    // The session a sync was asked of under the key, also while the device
    // names itself otherwise (with running, only while that sync runs);
    // else the key's own.
    NodeEntry *syncEntryOf(const Forvane::NodeKey &key, bool running = false) const;
    std::optional<Forvane::NodeKey> keyOf(const NodeEntry *entry) const;
    QString nameOf(const Forvane::NodeKey &key, const NodeEntry *entry = nullptr) const;
    bool isReadyEntry(const NodeEntry &entry) const;
    // Starts a download that the request asks of a ready controller with no
    // transfer under way; false, with nothing sent, otherwise.
    bool startControllerDownload(const Forvane::NodeKey &key, QByteArrayView request,
                                 std::shared_ptr<QIODevice> device);

    QUdpSocket *bindDatagramSocket(const QHostAddress &address);
    bool onInterface(NetworkInterfaceMonitor::InterfaceState state, int index, const QHostAddress &address);
    void onDiscoveryReply(const Discovery::Pairs &pairs, const QHostAddress &sender, int interfaceIndex);
    void nodeFoundStep(const Forvane::NodeKey &key, const NodeDiscoveryInfo &record);
    void initialiseNode(NodeEntry &entry, const NodeDiscoveryInfo &record);
    // Renamed: the entry stood under another key until now.
    void directNodeFound(const Forvane::NodeKey &key, const NodeDiscoveryInfo &record, NodeEntry *entry,
                         bool renamed = false);
    bool computeVersionMismatch(const NodeInfo &info) const;
    bool isUnreachable(const QHostAddress &address, int prefixLength, int interfaceIndex);
    // The interface's address entries as the system lists them, read once
    // per turn of the event loop: a burst of replies read in one turn would
    // otherwise ask the system for the interface once per reply.
    const QList<QNetworkAddressEntry> &interfaceAddresses(int interfaceIndex);
    void loseNode(const Forvane::NodeKey &key, NodeEntry *entry, const char *why);
    // Takes the key out of the table and reports it lost; the entry's session
    // is left as it is.
    void forgetNode(const Forvane::NodeKey &key, NodeEntry *entry, const char *why);
    // What a tick does to one node: nothing, forget stale service data or
    // take it offline (Changed), or lose it.
    Ageing ageNode(NodeEntry &entry, qint64 current);
    void dispatchAerwynState(NodeEntry &entry, const std::optional<Forvane::NodeKey> &key, QByteArrayView frame);
    void dispatchModelSetting(NodeEntry &entry, const std::optional<Forvane::NodeKey> &key, QByteArrayView frame);
    // What the network says of a node is announced once per node and turn of
    // the event loop, with the state at the end of the turn: a controller
    // (or a peer posing as one) that sends a burst of updates costs the
    // listeners one signal, not one per datagram or frame.
    void noteConfigChanged(const Forvane::NodeKey &key);
    void noteClockChanged(const Forvane::NodeKey &key, const QDateTime &time);
    void scheduleAnnouncement();
    void announceChanges();

    NodeEntry *makeEntry(bool handshake);
    NodeEntry *makeDirectEntry(const DirectKey &address);
    // A connection attempt of the address's entry, or its wait for a socket.
    // A typed address whose session is gone, tried at once with its
    // backoff begun anew.
    void retryDirectNow(NodeEntry &entry);
    void connectDirect(const DirectKey &address, DirectEntry &direct);
    void announceWaitingChange();
    // The connected session of the table that was made for the address;
    // null when none.
    NodeEntry *tableSessionAt(const DirectKey &address) const;
    void announce(const Forvane::NodeKey &key);
    void dispatch(NodeEntry &entry, QByteArrayView frame);
    void onNodeInfo(NodeEntry &entry, QByteArrayView frame);
    void reauthenticate(const Forvane::NodeKey &key, NodeEntry &entry);
    // What the session's AUTHENTICATION exchange says of the login, before
    // reauthenticate acts on it.
    void learnLoginRequirement(const Forvane::NodeKey &key, NodeEntry &entry);
    // A reply from another address names a controller whose session answers.
    void noteConflictingClaim(const Forvane::NodeKey &key, NodeEntry &entry, const NodeDiscoveryInfo &record);
    int waitFor(quint32 type, int timeoutMs);
    // A login just sent to the entry: its answer is awaited beside every
    // other one.
    void awaitLogin(const Forvane::NodeKey &key, NodeEntry &entry, const QString &userName,
                    const QByteArray &passwordHash, bool datagram, QObject *context, LoginDone done);
    // The end of the entry's awaited login, answered (the entry's groups
    // say how) or not; done follows from the event loop.
    void finishLogin(const NodeEntry *entry, bool answered);
    bool sendOnSession(const Forvane::NodeKey &key, const NetMessage::Buffer &message);
    bool sendDatagram(const NodeEntry &entry, const NetMessage::Buffer &message, const QHostAddress &to);
    int sendAndWait(const Forvane::NodeKey &key, const NetMessage::Buffer &message);

    // The logins sent and not yet answered, one per entry at most.
    struct AwaitedLogin
    {
        Forvane::NodeKey key;
        QString userName;
        QByteArray passwordHash;
        bool datagram = false;
        quint64 serial = 0;
        bool guarded = false;
        QPointer<QObject> context;
        LoginDone done;
        QMetaObject::Connection sessionEnded;
        QMetaObject::Connection destroyed;
    };
    std::map<const NodeEntry *, AwaitedLogin> m_awaitedLogins;
    quint64 m_loginSerial = 0;
    QEventLoop m_waitLoop;
    QTimer m_waitTimer;
    quint32 m_awaitedType = 0;
    qint32 m_awaitedResult = 0;
    NetworkInterfaceMonitor m_interfaceMonitor;
    DiscoveryController *m_discovery;
    int m_tickTimerId = 0;
    std::map<int, QUdpSocket *> m_sockets;
    std::mutex m_tableLock;
    std::map<Forvane::NodeKey, NodeEntry *> m_nodes;
    qint64 m_lastFullTableLog = 0;
    qint64 m_lastSessionLimitLog = 0;
    std::map<const NodeEntry *, Forvane::NodeKey> m_keys;
    Forvane::NodeKey m_selectedKey;
    Forvane::NodeKey m_announcedKey;
    Forvane::NodeKey m_logKey;
    std::map<Forvane::NodeKey, Credentials> m_credentials;
    std::set<Forvane::NodeKey> m_loginRequired;
    // Where a login to the controller last succeeded, in this run or as the
    // location remembers.
    // A port of 0: only the address is known (the location keeps no more).
    std::map<Forvane::NodeKey, Place> m_provedAt;
    std::map<Forvane::NodeKey, SessionPlaces> m_sessionPlaces;
    // Only for keys in the table.
    std::map<Forvane::NodeKey, Contest> m_contests;
    // Another multicast key that the entry's own place named while its
    // session was held: taken when the session says its login was reset.
    std::map<const NodeEntry *, quint32> m_claimedKeys;
    // Only for entries in the table.
    std::map<NodeEntry *, Home> m_homes;
    QTimer m_homeTimer;
    std::map<const NodeEntry *, Move> m_moves;
    struct ConflictingClaim
    {
        QHostAddress from;
        qint64 lastHeard = 0;
        std::optional<qint64> lastLogged;
    };
    // Only for keys in the table.
    std::map<Forvane::NodeKey, ConflictingClaim> m_conflicts;
    std::map<DirectKey, DirectEntry> m_directAddresses;
    std::map<Forvane::NodeKey, UuidListRequest> m_uuidLists;
    std::function<qint64()> m_clock;
    // Changes noted in this turn, in the order first noted.
    std::vector<Forvane::NodeKey> m_changedNodes;
    std::set<Forvane::NodeKey> m_changedSet;
    std::vector<std::pair<Forvane::NodeKey, QDateTime>> m_changedClocks;
    bool m_announcementScheduled = false;
    std::map<int, QList<QNetworkAddressEntry>> m_interfaceAddresses;
    std::shared_ptr<SessionSocketBudget> m_sessionSockets;
    std::shared_ptr<SessionSocketBudget> m_typedSockets;
    bool m_waitingChanged = false;
    std::deque<AgedNode> m_aged;
    qint64 m_agedAt = 0;
    bool m_agedScheduled = false;
};
