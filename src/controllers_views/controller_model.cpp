/*
 * Presents the controllers of the loaded projects as table rows, one for each replication's serial
 * number, and keeps them in step with project edits and the node controller's events. Activation
 * builds the rows and then connects the signals; an event finds its rows by controller key,
 * changes the entries in place and reports the touched columns. The online count is kept beside
 * the rows and feeds a notification. Stored logins are queued while rows are made or come online
 * and are sent on a later turn of the event loop. An address edit does not write to the rows but
 * goes through an undo command.
 */
#include "controllers_views/controller_model.h"

#include "application_framework/gui/app/talvik_app.h"
#include "application_framework/gui/notifications/notification_controller.h"
#include "application_framework/settings/versioned_settings.h"
#include "controller_network/node_controller.h"
#include "edit_commands/project_commands.h"
#include "forvane/output/controller.h"
#include "forvane/output/project_replication.h"
#include "kiv/password_store.h"
#include "kiv/project_database_source.h"
#include "kiv/project_revision.h"
#include "kiv/usage_tracker.h"
#include "media_sync/playlist_feedback_manager.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/core/log.h"

#include <QBrush>
#include <QColor>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>

namespace {

using Forvane::NodeKey;

// An unknown column gives an empty string, which headerData() turns into an invalid QVariant.
QString columnHeader(int column)
{
    switch (column) {
    case ControllerModel::ProjectColumn: return ControllerModel::tr("Project");
    case ControllerModel::ReplicationColumn: return ControllerModel::tr("Replication");
    case ControllerModel::ControllerColumn: return ControllerModel::tr("Controller");
    case ControllerModel::TypeColumn: return ControllerModel::tr("Type");
    case ControllerModel::SerialColumn: return ControllerModel::tr("Serial Number");
    case ControllerModel::AddressColumn: return ControllerModel::tr("Address");
    case ControllerModel::OnlineColumn: return ControllerModel::tr("Online");
    case ControllerModel::StatusColumn: return ControllerModel::tr("Status");
    case ControllerModel::FirmwareColumn: return ControllerModel::tr("Firmware");
    case ControllerModel::CorrectProjectColumn: return ControllerModel::tr("Correct Project");
    case ControllerModel::CorrectRevisionColumn: return ControllerModel::tr("Correct Revision");
    case ControllerModel::LocationDataColumn: return ControllerModel::tr("Location Data State");
    default: return {};
    }
}

QString stateText(quint8 state)
{
    switch (state) {
    case ControllerModel::WrongNetwork: return ControllerModel::tr("Wrong Network");
    case ControllerModel::WrongFirmware: return ControllerModel::tr("Wrong Firmware");
    case ControllerModel::Online: return ControllerModel::tr("Online");
    default: return ControllerModel::tr("Offline");
    }
}

// Empty fingerprints of an array count as none: a record without the entry
// and one whose entry is empty hold the same controllers.
bool sameFingerprint(const Kiv::Project &oldProject, const Kiv::Project &newProject, quint32 arrayId)
{
    // The shared empty set lets the lambda return a reference even when the project has no entry
    // for the array.
    static const std::set<Kiv::Project::ObjectVersion> none;
    const auto pairs = [arrayId](const Kiv::Project &project) -> const std::set<Kiv::Project::ObjectVersion> & {
        const auto found = project.getObjectVersions().find(arrayId);
        return found == project.getObjectVersions().end() ? none : found->second;
    };
    return pairs(oldProject) == pairs(newProject);
}

// takeStatus() decides the flag read here, so it has to run on the entry before this is asked.
bool feedbackWanted(const ControllerModel::ControllerEntry &entry)
{
    return entry.flags & ControllerModel::CorrectRevision;
}

} // namespace

// Both patterns capture the host as group 1 and an optional port of one to five digits as group 2,
// which normalisedAddress() relies on. A host name needs at least one dot and a last label of two
// to six letters: "node.local" passes, "node" does not.
ControllerModel::ControllerModel(NodeController *nodeController, QObject *parent)
    : QAbstractTableModel(parent),
      m_nodeController(nodeController),
      m_ipv4Pattern(QStringLiteral(
          "^((?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(?:25[0-5]|2[0-4]["
          "0-9]|[01]?[0-9][0-9]?)\\.(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?))(?:\\:([0-9]{1,5}))?$")),
      m_hostPattern(QStringLiteral("^((?:(?!-)[A-Za-z0-9-]{1,63}(?<!-)\\.)+(?:[A-Za-z]{2,6}))(?:\\:([0-9]{1,5}))?$"))
{
}

ControllerModel::~ControllerModel()
{
    // QObject would drop these connections only after this class's members are destroyed. Dropping
    // them here keeps a late signal from running a handler on dead members.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
}

const QUuid &ControllerModel::controllerCountNotificationId()
{
    // Made once per run, so that each update of the count goes out under the same id.
    static const QUuid id = QUuid::createUuid();
    return id;
}

// Online takes a source address, a session that has not ended, a reachable subnet and the matching
// firmware. A controller that is not reached can still be reported as WrongNetwork or
// WrongFirmware when the online service has given it an id. With both faults, the network is
// named, since it is tested first.
quint8 ControllerModel::nodeState(const NodeInfo &info)
{
    // A controller whose session ended and that has not answered since is
    // not online, though the node table keeps it through the silence
    // window: the presses of the override page count its session gone at
    // once, and so does this.
    const bool reached = !info.sourceAddress.ip().isNull() && !info.has(NodeInfo::SessionEnded);
    const bool differentNetwork = info.has(NodeInfo::Unreachable);
    const bool wrongFirmware = info.has(NodeInfo::VersionMismatch);
    if (reached && !differentNetwork && !wrongFirmware)
        return Online;
    if (!reached && info.aerwynTexts[0].isNull())
        return Offline;
    if (differentNetwork)
        return WrongNetwork;
    if (wrongFirmware)
        return WrongFirmware;
    // Left for a controller that the service knows, that is not reached and that carries neither
    // flag.
    return Offline;
}

// Hands add() one entry for each serial number of each controller in the project. The work is not
// limited to building entries: it also restores login facts, queues stored logins and may switch
// playlist feedback on, so it should run only for rows that are about to be inserted. A project
// without a loaded database adds nothing.
void ControllerModel::fillRows(const Kiv::Project &project, const std::function<void(ControllerEntry &&)> &add)
{
    const qint32 databaseId = Kiv::databaseIdForProject(project.getProjectUuid());
    if (databaseId < 0) {
        logLine(LogLevel::Warning, "Controllers: the project %s is not loaded; its controllers are not listed",
                qPrintable(project.getProjectUuid().toString()));
        return;
    }
    const quint32 database = quint32(databaseId);
    for (Archive::ArrayIterator<Forvane::Controller> controller(
             Archive::getArray(Forvane::Controller::arrayId, database));
         controller.advance();) {
        for (const auto &[replication, serial] : controller->getSerialNumbers()) {
            ControllerEntry entry;
            entry.projectId = qint32(project.getObjectId());
            entry.controllerId = qint32(controller->getObjectId());
            entry.replication = qint32(replication);
            entry.projectUuid = project.getProjectUuid();
            entry.expectedRevision = qint32(project.getRevision());
            entry.projectName = getProjectName(entry.projectId);
            entry.replicationName = Forvane::getReplicationDisplayName(replication, nullptr, database);
            entry.controllerName =
                Forvane::getControllerDisplayName(controller->getObjectId(), false, 6, nullptr, database);
            entry.key = NodeKey(Forvane::HardwareType(controller->getKind()), serial);
            // Without a serial number there is no device to ask for, so the entry keeps its
            // defaults.
            if (m_nodeController && !serial.isEmpty()) {
                // The kept facts are handed over before the node controller is asked for the
                // controller's state and login.
                restoreLoginFacts(entry.key);
                const NodeInfo info = m_nodeController->getNodeInfo(entry.key);
                entry.state = nodeState(info);
                if (entry.state != Offline) {
                    entry.firmware = info.firmwareVersion;
                    if (entry.firmware == NodeController::kApplicationVersion)
                        entry.flags |= FirmwareMatches;
                }
                if (entry.state == Online) {
                    // Counted before add() has stored the row: the caller must insert each entry
                    // it is given, or the count runs ahead of the table.
                    ++m_onlineCount;
                    // A stored login goes once the rows stand.
                    if (m_nodeController->isAuthenticated(entry.key))
                        entry.flags |= Authenticated;
                    else
                        queueStoredLogin(entry.key);
                    takeStatus(entry, info);
                    requestFeedback(entry, feedbackWanted(entry));
                }
            }
            add(std::move(entry));
        }
    }
}

void ControllerModel::activateProject(ProgressHandler &)
{
    // The rows are built under one reset and before any signal is connected, so no event meets a
    // half-filled table. The count restarts at 0 because fillRows() adds to it. m_active is set
    // only once the rows stand; until then project changes are ignored.
    beginResetModel();
    m_entries.clear();
    m_onlineCount = 0;
    for (Archive::ArrayIterator<Kiv::Project> project(Archive::getArray(Kiv::Project::arrayId)); project.advance();)
        fillRows(*project, [this](ControllerEntry &&entry) { m_entries.push_back(std::move(entry)); });
    endResetModel();
    m_active = true;
    if (m_nodeController) {
        m_connections = {
            connect(m_nodeController, &NodeController::nodeFound, this, &ControllerModel::nodeLostOrFound),
            connect(m_nodeController, &NodeController::nodeLost, this, &ControllerModel::nodeLostOrFound),
            // The controller forgets its playlist reports with its session;
            // a new session is asked again.
            // It is offline from the end of its session until it answers
            // again, in the same turn as the override page's presses learn
            // that their session is gone.
            connect(m_nodeController, &NodeController::nodeDisconnected, this,
                    [this](const NodeKey &key) {
                        // With the mark left in place, requestFeedback() would take the feedback
                        // for switched on and return without asking the new session.
                        m_feedbackOn.erase(key);
                        nodeLostOrFound(key);
                    }),
            connect(m_nodeController, &NodeController::nodeConnected, this,
                    [this](const NodeKey &key) {
                        // checkProject() leaves a row alone that is not online yet; such a row
                        // takes its status in refreshState() when it comes online.
                        applyNodeEvent(key, CorrectProjectColumn, LocationDataColumn,
                                       [this](ControllerEntry &entry) { return checkProject(entry); });
                    }),
            connect(m_nodeController, &NodeController::nodeConfigChanged, this, &ControllerModel::nodeConfigChanged),
            connect(m_nodeController, &NodeController::nodeAuthenticated, this, &ControllerModel::nodeAuthenticated),
            connect(m_nodeController, &NodeController::loginFactsChanged, this, &ControllerModel::keepLoginFacts),
            connect(m_nodeController, &NodeController::nodeUnauthenticated, this,
                    &ControllerModel::nodeUnauthenticated),
            connect(m_nodeController, &NodeController::directAddressesWaitingChanged, this,
                    [this] {
                        // The handler is told of no particular address, so the status cell of each
                        // row is asked again. An empty table has no valid last index to report.
                        if (rowCount() > 0)
                            emit dataChanged(index(0, StatusColumn), index(rowCount() - 1, StatusColumn),
                                             {Qt::DisplayRole, Qt::ToolTipRole});
                    }),
        };
    }
    // Published after the connections are made, so that what the node controller reports about
    // these addresses reaches the rows.
    publishDirectAddresses();
    refreshControllerCountNotification();
}

void ControllerModel::deactivateProject()
{
    // Cleared first: a login run that is already scheduled then finds the model inactive and sends
    // nothing. The direct addresses are withdrawn while the signals are still connected and the
    // rows still stand; after the disconnect nothing from the node controller reaches the emptied
    // table.
    m_active = false;
    m_pendingLogins.clear();
    if (m_nodeController)
        m_nodeController->setDirectAddresses({});
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_feedbackOn.clear();
    m_onlineCount = 0;
    beginResetModel();
    m_entries.clear();
    endResetModel();
    refreshControllerCountNotification();
}

// Hands the node controller the complete set of typed addresses, with duplicates merged. When
// reading them throws, the error is logged and the set is passed on as far as it was filled, which
// is empty if the call itself failed.
void ControllerModel::publishDirectAddresses()
{
    if (!m_nodeController)
        return;
    QSet<QString> addresses;
    try {
        for (const QString &address : Kiv::UsageTracker::getControllerAddresses())
            addresses.insert(address);
    } catch (const std::exception &error) {
        logLine(LogLevel::Error, "Controllers: reading the controller addresses: %s", error.what());
    }
    m_nodeController->setDirectAddresses(addresses);
}

// Adds one project's rows to a bit set that may already hold those of other projects. The project
// index finds the entries, and project<0>() leads from each to its place in the main sequence,
// whose offset from the start is the row number.
void ControllerModel::markRows(BitSet &rows, qint32 projectId) const
{
    const auto &byProject = m_entries.get<ByProject>();
    for (auto [it, end] = byProject.equal_range(projectId); it != end; ++it) {
        const std::size_t row = std::size_t(m_entries.project<0>(it) - m_entries.begin());
        // A set too small for the row grows to the whole table at once, not bit by bit.
        if (rows.size() <= row)
            rows.resize(m_entries.size());
        rows.set(row);
    }
}

// Works in two phases. The first marks rows by their present numbers and collects new entries
// without inserting them, so that the numbers stay valid; the second reports changes, removes rows
// and appends the new ones. With rows 0 to 4, of which a rebuilt project owns 2 and 3 and now
// needs three, the removal leaves three rows and the new ones go in as 3 to 5.
void ControllerModel::onProjectArrayChanged(const Archive::ArrayChange<Kiv::Project> &change)
{
    // Rows are made by the activation; before it there is nothing to follow.
    if (!m_active)
        return;
    const int rowsBefore = rowCount();
    const qint32 onlineBefore = m_onlineCount;
    BitSet changed(m_entries.size());
    BitSet removed(m_entries.size());
    std::vector<ControllerEntry> added;
    const auto collect = [&added](ControllerEntry &&entry) { added.push_back(std::move(entry)); };

    for (const auto &[oldProject, newProject] : change.modified()) {
        // These two arrays decide which rows a project has and how they are named. If either
        // differs, the project's rows are built anew, which moves them to the end of the table.
        const bool rowsStay = sameFingerprint(*oldProject, *newProject, Forvane::Controller::arrayId) &&
                              sameFingerprint(*oldProject, *newProject, Forvane::ProjectReplication::arrayId);
        if (!rowsStay) {
            markRows(removed, qint32(oldProject->getObjectId()));
            // The new entries are counted as online while the old rows still are; the removal
            // below takes the old ones off. Two online controllers that stay online make the count
            // go from 2 to 4 and back to 2.
            fillRows(*newProject, collect);
            continue;
        }
        const qint32 projectId = qint32(newProject->getObjectId());
        auto &byProject = m_entries.get<ByProject>();
        // Elements can be changed only through modify(). The project id, by which this index finds
        // them, stays as it is, so the iterators keep their place in the range.
        for (auto [it, end] = byProject.equal_range(projectId); it != end; ++it) {
            // Named in the capture: clang before 16 cannot capture a structured binding.
            byProject.modify(it, [&, &newProject = newProject](ControllerEntry &entry) {
                entry.projectName = getProjectName(projectId);
                entry.expectedRevision = qint32(newProject->getRevision());
                // The revision that the controller last reported is compared with the new
                // expectation, without waiting for a report: a controller at revision 7 loses the
                // flag as soon as the project moves to 8.
                const bool correct =
                    (entry.flags & CorrectProject) && entry.controllerRevision == entry.expectedRevision;
                entry.flags = correct ? entry.flags | CorrectRevision : entry.flags & ~quint32(CorrectRevision);
            });
            changed.set(std::size_t(m_entries.project<0>(it) - m_entries.begin()));
        }
    }
    for (const auto &oldProject : change.removed())
        markRows(removed, qint32(oldProject->getObjectId()));
    for (const auto &newProject : change.added())
        fillRows(*newProject, collect);

    // Reported before the removal, while the marked numbers still fit the rows.
    emitBatchedDataChanged(this, changed);
    Talvik::removeModelRows(removed, [this](int first, int last) {
        beginRemoveRows(QModelIndex(), first, last);
        // The states have to be read before the entries are erased, since the online count depends
        // on them.
        for (int row = first; row <= last; ++row) {
            if (m_entries[std::size_t(row)].state == Online)
                decrementOnline();
        }
        // The run includes its last row while erase() wants the position after it: rows 2 and 3
        // are erased as the range from 2 up to, but not including, 4.
        m_entries.erase(m_entries.begin() + first, m_entries.begin() + last + 1);
        endRemoveRows();
    });
    if (!added.empty()) {
        const int first = rowCount();
        beginInsertRows(QModelIndex(), first, first + int(added.size()) - 1);
        for (ControllerEntry &entry : added)
            m_entries.push_back(std::move(entry));
        endInsertRows();
    }
    // A typed address can change without any change to the rows, so the set is handed over after
    // each batch.
    publishDirectAddresses();
    if (rowCount() != rowsBefore || m_onlineCount != onlineBefore)
        refreshControllerCountNotification();
}

// Reads replication and controller names again, which needs the project's database: a row whose
// project is not loaded keeps the names it has. Project names are not read here, so the reported
// columns start after them.
void ControllerModel::refreshNames()
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        m_entries.modify(it, [](ControllerEntry &entry) {
            const qint32 databaseId = Kiv::databaseIdForProject(entry.projectUuid);
            if (databaseId < 0)
                return;
            entry.replicationName =
                Forvane::getReplicationDisplayName(quint32(entry.replication), nullptr, quint32(databaseId));
            entry.controllerName =
                Forvane::getControllerDisplayName(quint32(entry.controllerId), false, 6, nullptr, quint32(databaseId));
        });
    }
    if (rowCount() > 0)
        emit dataChanged(index(0, ReplicationColumn), index(rowCount() - 1, LocationDataColumn), {Qt::DisplayRole});
    // Header texts are translated when they are asked for, so the views have to be told to ask
    // again.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    refreshControllerCountNotification();
}

void ControllerModel::refreshControllerCountNotification()
{
    Notification notification;
    notification.flags = 5;
    const int rows = rowCount();
    // An empty table passes this test too, since 0 of 0 are online.
    if (m_onlineCount == rows) {
        notification.level = 0;
        notification.text = [] { return tr("All controllers are online"); };
    } else {
        notification.level = 2;
        // The text is a function that may be called long after this method. It then translates
        // anew and takes the online count of that moment, whereas the number of rows is fixed
        // here. The QPointer covers a model that has been destroyed by then, for which the count
        // is 0.
        const QPointer<ControllerModel> model(this);
        notification.text = [model, rows] {
            return tr("%1 of %2 controllers are online").arg(model ? model->onlineCount() : 0).arg(rows);
        };
    }
    NotificationController::setNotification(notification, controllerCountNotificationId());
}

void ControllerModel::decrementOnline()
{
    // Kept from going below zero, since the number is shown to the user.
    if (m_onlineCount > 0)
        --m_onlineCount;
}

// Asks for playlist feedback, or ends it, only when that is a change: m_feedbackOn holds the
// controllers it was last switched on for, and a repeated wish returns at once. The marks are kept
// by controller key, so several rows of one controller share one.
void ControllerModel::requestFeedback(const ControllerEntry &entry, bool on)
{
    const bool isOn = m_feedbackOn.count(entry.key) != 0;
    if (isOn == on)
        return;
    // The feedback belongs to the controller, not to a row: a controller
    // that also stands in another project keeps it while any of its rows
    // runs the expected revision.
    if (!on) {
        const auto &byKey = m_entries.get<ByKey>();
        // Comparing addresses leaves out the entry the call is about, whose own flag no longer
        // counts. An entry that fillRows() is still building is not in the table and so matches
        // none of these rows.
        for (auto [it, end] = byKey.equal_range(entry.key); it != end; ++it)
            if (&*it != &entry && (it->flags & CorrectRevision))
                return;
    }
    if (on)
        m_feedbackOn.insert(entry.key);
    else
        m_feedbackOn.erase(entry.key);
    if (PlaylistFeedbackManager *manager = PlaylistFeedbackManager::instance())
        manager->requestFeedback(
            ControllerRef{quint32(entry.projectId), quint32(entry.controllerId), entry.replication}, entry.key,
            entry.projectUuid, on);
}

// Takes each key once and schedules one run for all of them: ten controllers found in the same
// turn make ten queued keys and one timer. The zero delay lets the caller finish first, which
// matters because it may be in the middle of a model reset or of changing an entry.
void ControllerModel::queueStoredLogin(const NodeKey &key)
{
    if (std::find(m_pendingLogins.begin(), m_pendingLogins.end(), key) == m_pendingLogins.end())
        m_pendingLogins.push_back(key);
    if (m_loginsScheduled)
        return;
    m_loginsScheduled = true;
    QTimer::singleShot(0, this, &ControllerModel::runStoredLogins);
}

// Names the settings group for one controller in one location. The result is empty when there is
// no location path or no serial number, and callers then neither read nor write settings. A path
// set in m_locationPath takes precedence over the application's project path.
QString ControllerModel::preferencesGroup(const NodeKey &key) const
{
    const TalvikApp *app = TalvikApp::instance();
    const QString path = m_locationPath ? *m_locationPath : app ? app->getProjectPath() : QString();
    if (path.isEmpty() || key.getSerial().isEmpty())
        return {};
    // A settings key holds no path: the location is named by its file's
    // digest, the serial as the settings' own escaping writes it.
    const QByteArray location =
        QCryptographicHash::hash(QFileInfo(path).absoluteFilePath().toUtf8(), QCryptographicHash::Sha256).toHex();
    // The first 32 of the digest's 64 hex digits name the location. Percent-encoding keeps a slash
    // in a serial from opening another level: "A/1" becomes "A%2F1". Both values go into a single
    // arg() call, because with two calls the "%2" in such a serial would be taken for a place
    // marker.
    return QStringLiteral("Locations/%1/Controllers/%2")
        .arg(QString::fromLatin1(location.left(32)), QString::fromLatin1(QUrl::toPercentEncoding(key.getSerial())));
}

// Gives the node controller what was kept of this controller's login. A missing entry reads as no
// login required and a null address. The caller must have checked m_nodeController and the
// serial's presence in the key.
void ControllerModel::restoreLoginFacts(const NodeKey &key)
{
    const QString group = preferencesGroup(key);
    if (group.isEmpty())
        return;
    VersionedSettings &settings = VersionedSettings::instance();
    NodeController::LoginFacts facts;
    facts.required = settings.value(group + QStringLiteral("/AsksLogin"), false).toBool();
    facts.provedAt = QHostAddress(settings.value(group + QStringLiteral("/LoginProvedAt")).toString());
    m_nodeController->restoreLoginFacts(key, facts);
}

void ControllerModel::keepLoginFacts(const NodeKey &key)
{
    // Only for the location's own controllers: the node controller learns
    // of every device that answers.
    if (!m_active || m_entries.get<ByKey>().count(key) == 0)
        return;
    const QString group = preferencesGroup(key);
    if (group.isEmpty())
        return;
    const NodeController::LoginFacts facts = m_nodeController->loginFacts(key);
    VersionedSettings &settings = VersionedSettings::instance();
    // Only positive facts are written: a login not required, or a null address, leaves the stored
    // value untouched and does not erase what was learned before.
    if (facts.required)
        settings.setValue(group + QStringLiteral("/AsksLogin"), true);
    if (!facts.provedAt.isNull())
        settings.setValue(group + QStringLiteral("/LoginProvedAt"), facts.provedAt.toString());
}

void ControllerModel::runStoredLogins()
{
    // Cleared before the loop, so that a key queued from here on can schedule another run.
    m_loginsScheduled = false;
    // Every stored login goes at once and its answer comes when it comes:
    // logging in to many controllers costs about one controller's round
    // trip. Nothing of a row is held until then; the answer names the key.
    while (!m_pendingLogins.empty() && m_active && m_nodeController) {
        // The key leaves the queue before it is tried. One that is passed over or fails is not
        // tried again until its row is built anew or comes online again.
        const NodeKey key = m_pendingLogins.front();
        m_pendingLogins.pop_front();
        // One that logs in already (the user's login, or a stored one sent
        // before) is left to its answer.
        if (m_nodeController->isAuthenticated(key) || m_nodeController->isLoginUnderWay(key))
            continue;
        // Without a password store, or without credentials that can log in, the key is dropped
        // quietly and the row goes on asking for a login.
        const auto stored = Archive::getConstObject<Kiv::PasswordStore>(Kiv::PasswordStore::objectId);
        if (!stored)
            continue;
        const Kiv::PasswordEntry credentials = stored->getCredentials(key);
        if (!Kiv::PasswordStore::canLogIn(credentials))
            continue;
        // The result can arrive long after the loop has moved on, so the callback holds its own
        // copy of the key.
        const bool sent = m_nodeController->loginWithHash(
            key, credentials.userName, credentials.passwordHash, this, [this, key](int result) {
                --m_loginsUnderWay;
                if (result != NodeController::Authenticated)
                    logLine(LogLevel::Info, "Controllers: the stored login to %s failed (%d)",
                            qPrintable(key.getSerial()), result);
            });
        // Counts the logins whose result is still to come; the callback takes each off again. One
        // that was not sent has no result to wait for and is logged at once.
        if (sent)
            ++m_loginsUnderWay;
        else
            logLine(LogLevel::Info, "Controllers: the stored login to %s failed (%d)", qPrintable(key.getSerial()),
                    int(NodeController::NothingSent));
    }
}

void ControllerModel::applyNodeEvent(const NodeKey &key, int firstColumn, int lastColumn, const Update &update)
{
    // The same controller may stand in several projects: every row of it
    // follows.
    auto &byKey = m_entries.get<ByKey>();
    // A key without rows gives an empty range, and the event passes without effect.
    auto [it, end] = byKey.equal_range(key);
    // The rows are gathered first and reported after the loop, because a slot that reads the table
    // must not do so while an entry is being modified.
    std::vector<int> rows;
    for (; it != end; ++it) {
        bool changedRow = false;
        // The update must not touch the entry's key: the loop walks the index built on it, and a
        // changed key would move the entry out of the range.
        byKey.modify(it, [&](ControllerEntry &entry) { changedRow = update(entry); });
        if (changedRow)
            rows.push_back(int(m_entries.project<0>(it) - m_entries.begin()));
    }
    for (int row : rows)
        emit dataChanged(index(row, firstColumn), index(row, lastColumn));
}

// Brings one row's state, firmware and online count in line with the node controller and returns
// whether any of it changed. A row that comes online gets here what fillRows() gives one that is
// online from the start: its login check, its status and its feedback request.
bool ControllerModel::refreshState(ControllerEntry &entry)
{
    if (!m_nodeController || entry.key.getSerial().isEmpty())
        return false;
    const NodeInfo info = m_nodeController->getNodeInfo(entry.key);
    bool changed = false;
    const quint8 state = nodeState(info);
    // The count moves only on a change into or out of Online, so a repeated event for the same
    // state does not count the row twice.
    if (state != entry.state) {
        if (entry.state == Online)
            decrementOnline();
        entry.state = state;
        changed = true;
        if (state == Online) {
            ++m_onlineCount;
            checkAuthentication(entry);
            if (!m_nodeController->isAuthenticated(entry.key))
                queueStoredLogin(entry.key);
            // The controller may have told what it runs before it was
            // taken into the table (a session that opened while the
            // location was closed, say): that status changes no more, so
            // no later report would bring the columns up to date.
            takeStatus(entry, info);
            requestFeedback(entry, feedbackWanted(entry));
        } else {
            // The controller forgets the feedback with its session.
            m_feedbackOn.erase(entry.key);
            // What the last session told must not show as fact for the next one. 0 is the value
            // that data() words as an unknown revision or as not loaded.
            entry.flags &= ~quint32(CorrectProject | CorrectRevision | Authenticated);
            entry.controllerRevision = 0;
            entry.lastLoad = 0;
        }
    }
    // An offline row keeps the firmware last seen, which its cell does not show.
    if (state != Offline && info.firmwareVersion != entry.firmware) {
        entry.firmware = info.firmwareVersion;
        entry.flags = entry.firmware == NodeController::kApplicationVersion ? entry.flags | FirmwareMatches
                                                                            : entry.flags & ~quint32(FirmwareMatches);
        changed = true;
    }
    return changed;
}

bool ControllerModel::checkAuthentication(ControllerEntry &entry)
{
    // Without a node controller there is nothing to compare with, so the flag stays as it was.
    if (!m_nodeController)
        return false;
    const quint32 before = entry.flags;
    if (m_nodeController->isAuthenticated(entry.key))
        entry.flags |= Authenticated;
    else
        entry.flags &= ~quint32(Authenticated);
    return before != entry.flags;
}

// Takes the status again and reports only what alters a cell. With revision 8 expected, a change
// from 5 to 6 leaves the flags alone and returns false, as the cell still says Incorrect; the
// tooltip reads the stored number when it is opened.
bool ControllerModel::checkProject(ControllerEntry &entry)
{
    if (!m_nodeController || entry.state != Online)
        return false;
    const NodeInfo info = m_nodeController->getNodeInfo(entry.key);
    const quint32 before = entry.flags;
    const qint64 lastLoadBefore = entry.lastLoad;
    takeStatus(entry, info);
    requestFeedback(entry, feedbackWanted(entry));
    return before != entry.flags || lastLoadBefore != entry.lastLoad;
}

void ControllerModel::takeStatus(ControllerEntry &entry, const NodeInfo &info)
{
    // Both flags start cleared, and CorrectRevision is set only together with CorrectProject,
    // since equal revision numbers of different projects say nothing. The rest of the class keeps
    // to this rule.
    entry.flags &= ~quint32(CorrectProject | CorrectRevision);
    entry.controllerRevision = qint32(info.status.statusNumber7);
    // Seconds since the epoch, as data() converts them to a date; 0 stands for not loaded.
    entry.lastLoad = qint64(info.status.statusNumber8);
    if (info.status.statusUuid == entry.projectUuid) {
        entry.flags |= CorrectProject;
        if (entry.controllerRevision == entry.expectedRevision)
            entry.flags |= CorrectRevision;
    }
}

// Serves the found, lost and disconnected signals alike, because refreshState() asks for the
// present state and does not depend on which signal came.
void ControllerModel::nodeLostOrFound(const NodeKey &key)
{
    const qint32 onlineBefore = m_onlineCount;
    applyNodeEvent(key, OnlineColumn, LocationDataColumn,
                   [this](ControllerEntry &entry) { return refreshState(entry); });
    // A controller that stands in two projects changes the count by 2, and the notification is
    // still refreshed just once.
    if (m_onlineCount != onlineBefore)
        refreshControllerCountNotification();
}

// The order of the passes matters: checkProject() skips rows that are not online, so the state has
// to be brought up to date before it runs.
void ControllerModel::nodeConfigChanged(const NodeKey &key)
{
    const qint32 onlineBefore = m_onlineCount;
    applyNodeEvent(key, OnlineColumn, LocationDataColumn,
                   [this](ControllerEntry &entry) { return refreshState(entry); });
    // The status says what the node controller knows at the moment (a
    // claim, a contest, the login): its cell is asked again.
    applyNodeEvent(key, StatusColumn, CorrectRevisionColumn, [this](ControllerEntry &entry) {
        checkAuthentication(entry);
        // The result of checkAuthentication() is not used, because a claim or a contest changes
        // the cell's text without changing a flag.
        return true;
    });
    applyNodeEvent(key, CorrectProjectColumn, LocationDataColumn,
                   [this](ControllerEntry &entry) { return checkProject(entry); });
    if (m_onlineCount != onlineBefore)
        refreshControllerCountNotification();
}

void ControllerModel::nodeAuthenticated(const NodeKey &key)
{
    if (key.isNull())
        return;
    // The status, project and revision cells show a login text while the flag is missing, so the
    // reported range spans all three.
    applyNodeEvent(key, StatusColumn, CorrectRevisionColumn, [](ControllerEntry &entry) {
        entry.flags |= Authenticated;
        return true;
    });
}

void ControllerModel::nodeUnauthenticated(const NodeKey &key)
{
    if (key.isNull())
        return;
    applyNodeEvent(key, StatusColumn, CorrectRevisionColumn, [](ControllerEntry &entry) {
        // Only the login flag goes. The project and revision flags stay, and data() shows the
        // login text in place of their verdicts until the next login.
        entry.flags &= ~quint32(Authenticated);
        return true;
    });
}

int ControllerModel::rowCount(const QModelIndex &) const
{
    return int(m_entries.size());
}

int ControllerModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

const ControllerModel::ControllerEntry &ControllerModel::entryAt(int row) const
{
    // Checked in debug builds only, so callers have to test the row themselves.
    Q_ASSERT(row >= 0 && row < rowCount());
    return m_entries[std::size_t(row)];
}

// Read from the project on each call and not kept in the entry, so that an edited or undone
// address shows without an update of the row. A project that cannot be found gives an empty
// string.
QString ControllerModel::addressOf(const ControllerEntry &entry)
{
    const auto project = Archive::getConstObject<Kiv::Project>(quint32(entry.projectId));
    return project ? project->getControllerAddress(quint32(entry.controllerId), quint32(entry.replication)) : QString();
}

bool ControllerModel::waitsForConnection(const ControllerEntry &entry) const
{
    if (!m_nodeController || entry.state == Online)
        return false;
    const QString address = addressOf(entry);
    return !address.isEmpty() && m_nodeController->isDirectAddressWaiting(address);
}

// Explains why an online controller without a login has no verdict on its project; the callers
// have checked both conditions. The contest is tested first, because such a controller may have
// stored credentials as well and would then read as logged out.
QString ControllerModel::loginStateText(const ControllerEntry &entry) const
{
    // Two devices answer for it: the status says so, the project checks
    // say nothing.
    if (m_nodeController && m_nodeController->getNodeInfo(entry.key).has(NodeInfo::Contested))
        return {};
    // Logged in before in this run and not now: its login was lost.
    if (m_nodeController && m_nodeController->getStoredCredentials(entry.key))
        return tr("Logged out");
    return tr("Asks login");
}

// The first switch answers the roles that need no display text. The display and edit roles go on
// to the second one, so an editor opens with the text that the cell shows.
QVariant ControllerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount() || index.column() < 0 ||
        index.column() >= ColumnCount)
        return {};
    const ControllerEntry &entry = entryAt(index.row());
    const bool online = entry.state == Online;
    const bool hasSerial = !entry.key.getSerial().isEmpty();
    switch (role) {
    case ProjectIdRole: return uint(entry.projectId);
    case TypeRole: return QVariant::fromValue(entry.key.getType());
    case SerialRole: return entry.key.getSerial();
    // A contested controller is not logged in to: the user picks a device.
    case NoLoginNeededRole:
        // False only for an online, uncontested controller that lacks a login; an offline one has
        // no session to log in to.
        return online && !(m_nodeController && m_nodeController->getNodeInfo(entry.key).has(NodeInfo::Contested))
                   ? bool(entry.flags & Authenticated)
                   : true;
    case Qt::ForegroundRole: {
        // A row without a serial number stands for no device yet: it is grey throughout, and none
        // of the red verdicts below apply.
        if (!hasSerial)
            return QBrush(Qt::lightGray);
        const auto redUnless = [](bool good) { return QBrush(good ? Qt::black : Qt::red); };
        switch (index.column()) {
        case OnlineColumn: return redUnless(online);
        case FirmwareColumn: return redUnless(entry.flags & FirmwareMatches);
        case CorrectProjectColumn: return redUnless(entry.flags & CorrectProject);
        case CorrectRevisionColumn: return redUnless(entry.flags & CorrectRevision);
        default: return {};
        }
    }
    case Qt::ToolTipRole:
        if (index.column() == StatusColumn && m_nodeController && hasSerial) {
            if (const auto claimants = m_nodeController->contestedClaimants(entry.key))
                return tr("The devices at %1 and %2 both answer for this controller, and nothing shows which one "
                          "it is. Nothing is sent to either until you pick one with Use the Device at.")
                    .arg(claimants->first.toString(), claimants->second.toString());
        }
        if (index.column() == StatusColumn && waitsForConnection(entry))
            return tr("More controllers are reached at typed addresses than the open-files limit leaves room for. "
                      "This one is connected as soon as another connection ends.");
        // From here on only a revision cell that is not correct has a tooltip; the status cell's
        // reasons have been dealt with above.
        if (index.column() != CorrectRevisionColumn || (entry.flags & CorrectRevision))
            return {};
        // The broadest cause comes first, since a revision number means nothing while the project
        // is another one. With revision 5 held and 8 expected, the last text names both.
        if (!(entry.flags & CorrectProject))
            return tr("The controller's project is incorrect");
        if (entry.controllerRevision == 0)
            return tr("The controller's project revision is unknown");
        return tr("The controller's project is revision %1, but revision %2 was expected")
            .arg(entry.controllerRevision)
            .arg(entry.expectedRevision);
    case Qt::DisplayRole:
    case Qt::EditRole: break;
    default: return {};
    }
    switch (index.column()) {
    case ProjectColumn: return entry.projectName;
    case ReplicationColumn: return entry.replicationName;
    case ControllerColumn: return entry.controllerName;
    case TypeColumn: return entry.key.getModelName(0, false);
    case SerialColumn: return entry.key.getSerial();
    case AddressColumn: return addressOf(entry);
    case OnlineColumn: return hasSerial ? stateText(entry.state) : QVariant();
    case StatusColumn: {
        // The first reason that applies is the one shown: waiting for a connection, two devices
        // answering, a missing login, then a claim by another device.
        if (waitsForConnection(entry))
            return tr("Waiting for a free connection");
        // Two devices answer for it and nothing tells which one it is:
        // both are shown, and the user picks.
        if (const auto claimants = m_nodeController && hasSerial ? m_nodeController->contestedClaimants(entry.key)
                                                                 : std::optional<NodeController::Claimants>())
            return tr("Two devices answer: %1 and %2").arg(claimants->first.toString(), claimants->second.toString());
        if (online && !(entry.flags & Authenticated))
            return loginStateText(entry);
        // Another device names itself as this controller: its session stays,
        // and the user sees that someone tries.
        const QHostAddress claimant =
            m_nodeController && hasSerial ? m_nodeController->conflictingClaimAddress(entry.key) : QHostAddress();
        if (!claimant.isNull())
            return tr("Also claimed by the device at %1").arg(claimant.toString());
        return {};
    }
    case FirmwareColumn: return entry.state != Offline ? SoftwareVersion::toString(entry.firmware) : QVariant();
    // What a controller without a login says of its project is not taken
    // as fact.
    case CorrectProjectColumn:
        if (!online)
            return {};
        if (!(entry.flags & Authenticated))
            return loginStateText(entry);
        return (entry.flags & CorrectProject) ? tr("Correct") : tr("Incorrect");
    case CorrectRevisionColumn:
        if (!online)
            return {};
        if (!(entry.flags & Authenticated))
            return loginStateText(entry);
        return (entry.flags & CorrectRevision) ? tr("Correct") : tr("Incorrect");
    case LocationDataColumn:
        // The load time belongs to whatever the controller runs, so it is shown only when that is
        // the expected project at the expected revision.
        if (!online || !(entry.flags & CorrectProject) || !(entry.flags & CorrectRevision))
            return {};
        if (entry.lastLoad == 0)
            return tr("Not loaded");
        return tr("Last load: %1")
            .arg(QDateTime::fromSecsSinceEpoch(entry.lastLoad).toLocalTime().toString(Qt::TextDate));
    default: return {};
    }
}

QVariant ControllerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const QString text = columnHeader(section);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

Qt::ItemFlags ControllerModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // setData() tests the same conditions again, because it can be called without anyone having
    // looked at the flags.
    if (index.column() == AddressColumn && !m_readOnly && !entryAt(index.row()).key.getSerial().isEmpty())
        flags |= Qt::ItemIsEditable;
    return flags;
}

void ControllerModel::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    // Views ask the flags again: an editor open now has nothing to commit to.
    if (rowCount() > 0)
        emit dataChanged(index(0, AddressColumn), index(rowCount() - 1, AddressColumn));
}

std::optional<QString> ControllerModel::normalisedAddress(const QString &text) const
{
    if (text.isEmpty())
        return QString();
    QRegularExpressionMatch match = m_ipv4Pattern.match(text);
    if (!match.hasMatch())
        match = m_hostPattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString host = match.captured(1);
    bool isNumber = false;
    const uint port = match.captured(2).toUInt(&isNumber);
    if (!isNumber || port == 0)
        return host;
    // A port beyond the protocol's range is a typing error: storing another
    // port than the one typed would send the controller's traffic elsewhere.
    if (port > 65535)
        return std::nullopt;
    return host + QLatin1Char(':') + QString::number(port);
}

// Leaves the entry alone and puts the change on the undo stack as a command, which names the row
// by its project, controller and replication ids. Those stay right when rows move later.
bool ControllerModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (m_readOnly || role != Qt::EditRole || !index.isValid() || index.column() != AddressColumn ||
        index.row() >= rowCount())
        return false;
    const ControllerEntry &entry = entryAt(index.row());
    if (entry.key.getSerial().isEmpty())
        return false;
    const std::optional<QString> address = normalisedAddress(value.toString());
    if (!address)
        return false;
    // The command belongs to this method until push(), so each way out before that deletes it.
    auto *command = new SetControllerAddressCommand(
        entry.projectId, Kiv::Project::ControllerKey(quint32(entry.controllerId), quint32(entry.replication)),
        *address);
    if (!command->isPermitted()) {
        logLine(LogLevel::Warning, "Controllers: the logged-in user may not change controller addresses");
        delete command;
        return false;
    }
    if (!command->precheck()) {
        delete command;
        return false;
    }
    // entry points into the table and is not used from here on, as the command changes the project
    // that the rows are built from.
    UndoController::instance()->push(command);
    // No entry holds the address, so the cell has to be announced here; the view then reads the
    // new text through addressOf().
    emit dataChanged(index, index);
    return true;
}

void ControllerModel::emitDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    emit dataChanged(topLeft, bottomRight);
}
