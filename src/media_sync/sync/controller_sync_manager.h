#pragma once

#include "forvane/output/node_key.h"
#include "talvik_core/core/result.h"

#include <QDateTime>
#include <QHash>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTime>
#include <QTimer>
#include <QUrl>

#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class ControllerSyncDialog;
class NodeController;
namespace PlaylistBuilder {
struct BuildFailure;
}
class Preferences;

// Runs a sync of the open location to its controllers: publishes the
// location's arrays and every eligible controller's content with zsync
// control files from the sync web server, asks the controllers to fetch it a
// bounded number at a time, follows their reports and finally tells the
// synced ones to start the new programming (on Activate, as soon as all data
// is sent, or at the scheduled time). GUI thread only.
//
// A controller that reports a failure, or whose session has gone, has ended
// its part: the sync ends once every controller asked has reported, and
// once any controller failed or was left out nothing starts the new
// programming but the user's Activate, on the synced ones. However the
// dialog is left (Stop, Close, Escape, Activate), the failed ones are told
// to cancel.
// A controller whose request or last progress lies further back than the
// silence timeout is marked timed out and its place goes to the next one
// waiting; as it may still be fetching, it keeps the sync from ending until
// it reports or the user stops the sync. Each controller gives its place
// away once, however often it reports; Stop asks no further controller.
//
// With no server address configured a controller fetches from the address
// its session reaches this machine at: the server is made to listen there
// before any request goes out, and a controller at an address where it
// cannot listen is not asked (the user is told why).
class ControllerSyncManager : public QObject
{
    Q_OBJECT

public:
    struct SyncTarget
    {
        Forvane::NodeKey key;
        // "/{project}/<controller>/sync_manifest" on the sync web server.
        QUrl manifestUrl;
        friend bool operator==(const SyncTarget &, const SyncTarget &) = default;
    };

    // Makes the dialog of one sync, parented and modal as the views want it.
    // Until the views set theirs, a sync runs with a HeadlessSyncDialog.
    using DialogFactory = std::function<ControllerSyncDialog *(NodeController &)>;

    static constexpr int defaultSilenceTimeoutMs = 60000;

    // The preferences are the application's table; both outlive the manager.
    ControllerSyncManager(NodeController &nodeController, Preferences &preferences, QObject *parent = nullptr);
    ~ControllerSyncManager() override;

    void setDialogFactory(DialogFactory factory) { m_dialogFactory = std::move(factory); }
    void setSilenceTimeout(int milliseconds);
    // The local time the schedule compares with; replaceable by tests.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Succeeds once the sync is under way (its dialog shows how it goes);
    // otherwise the message says why it could not start, for the caller to
    // show.
    Talvik::Result<> sync();
    void startScheduleTimer();
    void stopScheduleTimer();
    bool isScheduleTimerRunning() const { return m_scheduleTimerId != INT_MAX; }
    // One pass of the schedule; the one-second timer runs it.
    void checkSchedule();

    // Present when the configured server address is usable (empty when none
    // is configured); otherwise the user has been told.
    std::optional<QUrl> checkServerAddress();
    // The same check without telling anyone: the address, or why it is not
    // usable.
    Talvik::Result<QUrl> serverAddress() const;

    const std::vector<SyncTarget> &pendingControllers() const { return m_pending; }
    const std::vector<SyncTarget> &activeControllers() const { return m_active; }
    const std::vector<SyncTarget> &syncedControllers() const { return m_synced; }
    // Asked controllers that reported a failure.
    const std::vector<SyncTarget> &failedControllers() const { return m_failed; }
    // Eligible controllers that were never asked: they reach this machine
    // at an address where the sync server cannot listen, the server no
    // longer ran when their turn came, or they had no session then.
    const std::vector<Forvane::NodeKey> &unreachableControllers() const { return m_unreachable; }
    // Eligible controllers left out of this sync because one of their
    // outputs could not be built.
    const std::vector<Forvane::NodeKey> &unbuiltControllers() const { return m_failedToBuild; }
    QTime scheduledTime() const { return m_scheduledTime; }
    QUrl serverUrl() const { return m_serverUrl; }
    ControllerSyncDialog *dialog() const;

    // Gives the sync server the served set: the peer addresses of the
    // sessions with the location's controllers (connected, and logged in
    // where the controller asks for a login) and with those fetching now,
    // the only clients it serves. The set is kept here and changed by the
    // one controller that a session signal, a request or the end of a
    // fetch names (with those fetching now when a session opens or ends
    // under another name); the location's controllers are listed when a
    // location opens, when a sync starts and at the first need, and are
    // none once it closes. A login can lapse with no signal, so the served
    // ones are looked at again every second while the location is open.
    void updateAdmittedPeers();
    // The addresses updateAdmittedPeers gives the server.
    QList<QHostAddress> admittedPeers() const;
    // Lists the location's controllers again and looks at each of them.
    void relistControllers();
    // Controllers looked at for the served set since the start.
    long servedSetLookups() const { return m_servedSetLookups; }

public slots:
    void onSyncComplete(const Forvane::NodeKey &key, int progress, int total);
    void onSyncProgress(const Forvane::NodeKey &key);
    void onNodeLost(const Forvane::NodeKey &key);
    void onStopClicked();
    void onActivateClicked();
    void onPreferenceChanged(unsigned int id, const QVariant &value);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    // The activation time the two preferences give; invalid when off.
    void readScheduledTime();
    bool prepareControllers();
    static QString failureText(const PlaylistBuilder::BuildFailure &failure);
    bool publishFolder(const QString &folder, const QStringList &patterns, const QString &prefix);
    bool isEligible(const Forvane::NodeKey &key, const QUuid &project, quint32 revision) const;
    // Without a configured server address: the server listens where each
    // queued controller's session reaches this machine, or the controller
    // is left out and the user told why.
    void serveSessionAddresses();
    // Asks the first pending controller that can be asked; those that
    // cannot are left out on the way.
    void sendNextSyncRequest();
    // The controller's fetch has ended, as it reported or with its session.
    enum class PartEnd { Synced, Failed, Lost };
    void endPart(const Forvane::NodeKey &key, PartEnd end);
    // Whether any eligible controller failed or was left out.
    bool anyLeftOut() const;
    void cancelFailed();
    void onDialogClosedByUser();
    // Once nothing waits or fetches: the start of the new programming when
    // nothing failed, else the end state for the user to decide.
    void endIfDone();
    void showResult(ControllerSyncDialog &dialog);
    // Where the failed controllers were to fetch from; empty when unknown.
    QString failedSource() const;
    // Starts the new programming on every synced controller and closes the
    // dialog; only once nothing waits or fetches, and after a failure only
    // when the user asks.
    bool activateIfDone(bool userAsked);
    void closeDialog();
    void armSchedule();
    // False when the controller's place went to another one before.
    bool givePlaceAway(const Forvane::NodeKey &key);
    void watch(const Forvane::NodeKey &key);
    void checkSilence();
    // The location's controllers, or none when it cannot be read.
    std::set<Forvane::NodeKey> locationControllers() const;
    void setLocationControllers(std::set<Forvane::NodeKey> keys);
    // Looks at one controller for the served set, and at those fetching
    // now; the server is given a changed set once per turn of the event
    // loop.
    void refreshServed(const Forvane::NodeKey &key);
    void refreshActiveServed();

    NodeController &m_nodeController;
    Preferences &m_preferences;
    std::vector<SyncTarget> m_pending;
    std::vector<SyncTarget> m_active;
    std::vector<SyncTarget> m_synced;
    std::vector<SyncTarget> m_failed;
    std::vector<SyncTarget> m_lost;
    std::vector<Forvane::NodeKey> m_unreachable;
    // The address each controller's session reaches this machine at, when
    // no server address is configured: where it fetches from.
    std::map<Forvane::NodeKey, QHostAddress> m_fetchAddresses;
    std::vector<Forvane::NodeKey> m_failedToBuild;
    int m_scheduleTimerId = INT_MAX;
    QTime m_scheduledTime;
    // The moment the scheduled time next comes; invalid when none is set.
    QDateTime m_scheduledAt;
    QUrl m_serverUrl;
    QPointer<QObject> m_dialogObject;
    ControllerSyncDialog *m_dialog = nullptr;
    // Heard only when the dialog goes by the user's Close or Escape.
    QMetaObject::Connection m_dialogClosed;
    DialogFactory m_dialogFactory;
    std::function<QDateTime()> m_clock;
    bool m_preparing = false;
    // Active controllers not yet heard from since their request or last
    // progress report.
    std::map<Forvane::NodeKey, QElapsedTimer> m_silent;
    // Active controllers whose place already went to the next one (failed
    // or timed out): a further report of theirs starts nobody else.
    std::vector<Forvane::NodeKey> m_placeGiven;
    int m_silenceTimeoutMs = defaultSilenceTimeoutMs;
    QTimer m_silenceTimer;
    // Session changes come in bursts, and some while the node controller
    // is still changing its table: the served addresses follow once per
    // turn of the event loop.
    QTimer m_admissionTimer;
    // Why the location's controllers could not be listed last time.
    mutable std::string m_listingError;
    // The served set: the location's controllers (unset until listed), the
    // address each served controller gives, and how many give each one.
    std::optional<std::set<Forvane::NodeKey>> m_locationKeys;
    std::map<Forvane::NodeKey, QHostAddress> m_servedBy;
    QHash<QHostAddress, int> m_servedAddresses;
    long m_servedSetLookups = 0;
};
