#pragma once

#include "forvane/output/node_key.h"
#include "talvik_core/archive/array_change.h"
#include "talvik_core/archive/item_model_helpers.h"
#include "talvik_core/core/progress_tracker.h"
#include "talvik_core/core/software_version.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMetaObject>
#include <QRegularExpression>
#include <QUuid>

#include <boost/multi_index/identity.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/random_access_index.hpp>
#include <boost/multi_index_container.hpp>

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <vector>

class NodeController;
struct NodeInfo;

namespace Kiv {
class Project;
}

// One row per controller and replication of every imported project revision
// of the location, with the live state the node controller reports for the
// device behind it. Publishes how many are online, switches each
// controller's playlist feedback with whether it runs the expected revision,
// hands the typed-in addresses to the node controller (a row whose address
// waits for a free connection says so in its Status column), and turns edits
// of the Address column into undoable commands. GUI thread only.
class ControllerModel : public QAbstractTableModel, public ModelHelper
{
    Q_OBJECT
public:
    enum Column {
        ProjectColumn,
        ReplicationColumn,
        ControllerColumn,
        TypeColumn,
        SerialColumn,
        AddressColumn,
        OnlineColumn,
        StatusColumn,
        FirmwareColumn,
        CorrectProjectColumn,
        CorrectRevisionColumn,
        LocationDataColumn,
        ColumnCount
    };
    enum Role { ProjectIdRole = Qt::UserRole + 1, TypeRole, SerialRole, NoLoginNeededRole };
    enum NodeState : quint8 { Offline, WrongNetwork, WrongFirmware, Online };
    enum Flag : quint32 { FirmwareMatches = 1, CorrectProject = 2, CorrectRevision = 4, Authenticated = 8 };

    struct ControllerEntry
    {
        qint32 projectId = -1;
        qint32 controllerId = -1;
        qint32 replication = 0;
        QUuid projectUuid;
        qint32 expectedRevision = 0;
        QString projectName;
        QString replicationName;
        QString controllerName;
        Forvane::NodeKey key;
        quint8 state = Offline;
        SoftwareVersion firmware;
        qint32 controllerRevision = 0;
        quint32 flags = 0;
        qint64 lastLoad = 0;
    };

    ControllerModel(NodeController *nodeController, QObject *parent = nullptr);
    ~ControllerModel() override;

    // The id of the online-count notification, the same for the whole run.
    static const QUuid &controllerCountNotificationId();
    // The node state the info shows.
    static quint8 nodeState(const NodeInfo &info);

    void activateProject(ProgressHandler &progress);
    void deactivateProject();
    void onProjectArrayChanged(const Archive::ArrayChange<Kiv::Project> &change);
    void refreshNames();
    void refreshControllerCountNotification();

    void nodeLostOrFound(const Forvane::NodeKey &key);
    void nodeConfigChanged(const Forvane::NodeKey &key);
    void nodeAuthenticated(const Forvane::NodeKey &key);
    void nodeUnauthenticated(const Forvane::NodeKey &key);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void emitDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight) override;

    // A read-only model offers no edit and takes none: the page's users
    // below Admin may look at the controllers but not change them.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    int onlineCount() const { return m_onlineCount; }
    // The row must exist.
    const ControllerEntry &entryAt(int row) const;
    // The address text that an Address edit stores, or nothing when the
    // text is refused; empty for an empty text.
    std::optional<QString> normalisedAddress(const QString &text) const;
    // Whether logins with stored credentials are waiting to be tried or
    // for their answers.
    bool hasPendingLogins() const { return !m_pendingLogins.empty() || m_loginsUnderWay > 0; }
    // What the node controller learns of a controller's login (whether it
    // asks one, the address where one succeeded) is kept with the location's
    // per-controller preferences, keyed by the location and the serial, and
    // given back to the node controller as the location opens. The location
    // is the open one's file unless a path is set here; none keeps nothing.
    void setLocationPath(const QString &path) { m_locationPath = path; }

private:
    struct ByKey
    {};
    struct ByProject
    {};
    using Entries = boost::multi_index_container<
        ControllerEntry, boost::multi_index::indexed_by<
                             boost::multi_index::random_access<>,
                             boost::multi_index::ordered_non_unique<
                                 boost::multi_index::tag<ByKey>,
                                 boost::multi_index::member<ControllerEntry, Forvane::NodeKey, &ControllerEntry::key>>,
                             boost::multi_index::ordered_non_unique<
                                 boost::multi_index::tag<ByProject>,
                                 boost::multi_index::member<ControllerEntry, qint32, &ControllerEntry::projectId>>>>;

    // What an update of one row changed, and the columns it concerns.
    using Update = std::function<bool(ControllerEntry &entry)>;

    void fillRows(const Kiv::Project &project, const std::function<void(ControllerEntry &&)> &add);
    // The address typed for the row's controller; empty when none.
    // "Logged out" or "Asks login", for an online row without a login.
    QString loginStateText(const ControllerEntry &entry) const;
    static QString addressOf(const ControllerEntry &entry);
    // Its typed address waits for a socket: the Status column says so.
    bool waitsForConnection(const ControllerEntry &entry) const;
    void applyNodeEvent(const Forvane::NodeKey &key, int firstColumn, int lastColumn, const Update &update);
    bool refreshState(ControllerEntry &entry);
    bool checkAuthentication(ControllerEntry &entry);
    bool checkProject(ControllerEntry &entry);
    // The project, revision and last load the controller's status reports.
    static void takeStatus(ControllerEntry &entry, const NodeInfo &info);
    void requestFeedback(const ControllerEntry &entry, bool on);
    void queueStoredLogin(const Forvane::NodeKey &key);
    // The settings group of the controller's preferences in this location;
    // empty when no location is known.
    QString preferencesGroup(const Forvane::NodeKey &key) const;
    void restoreLoginFacts(const Forvane::NodeKey &key);
    void keepLoginFacts(const Forvane::NodeKey &key);
    void runStoredLogins();
    void decrementOnline();
    void publishDirectAddresses();
    void markRows(BitSet &rows, qint32 projectId) const;

    NodeController *m_nodeController;
    qint32 m_onlineCount = 0;
    Entries m_entries;
    QRegularExpression m_ipv4Pattern;
    QRegularExpression m_hostPattern;
    QList<QMetaObject::Connection> m_connections;
    // The controllers whose playlist feedback this model switched on; they
    // lose it with their session.
    std::set<Forvane::NodeKey> m_feedbackOn;
    std::deque<Forvane::NodeKey> m_pendingLogins;
    // Stored logins sent and not yet answered.
    int m_loginsUnderWay = 0;
    bool m_readOnly = false;
    bool m_loginsScheduled = false;
    bool m_active = false;
    std::optional<QString> m_locationPath;
};
