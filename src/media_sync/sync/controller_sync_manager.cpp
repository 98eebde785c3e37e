#include "media_sync/sync/controller_sync_manager.h"

#include "application_framework/settings/preferences.h"
#include "controller_network/node_controller.h"
#include "forvane/output/controller.h"
#include "kiv/project_revision.h"
#include "media_sync/build/playlist_builder.h"
#include "media_sync/sync/controller_sync_dialog.h"
#include "media_sync/sync/headless_sync_dialog.h"
#include "media_sync/sync/sync_server.h"
#include "media_sync/zsync/zsync_maker.h"
#include "net/socket.h"
#include "project_loading/forvane_project_store.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/array_iterator.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QSet>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>

using Forvane::NodeKey;

namespace {

// The location's arrays that the controllers read from the common folder:
// playlist, schedule, media_clip, media_resources, panorama_content, project.
constexpr quint32 exportedArrays[] = {5, 6, 3, 9, 8, 1};
constexpr quint32 locationDatabase = 0;

// Runs the work on a thread of its own while this thread keeps handling
// events, so that the dialog stays live while large files are described.
void runOffThread(std::function<void()> work)
{
    QThread *thread = QThread::create(std::move(work));
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    delete thread;
}

std::vector<ControllerSyncManager::SyncTarget>::iterator
findTarget(std::vector<ControllerSyncManager::SyncTarget> &list, const NodeKey &key)
{
    return std::find_if(list.begin(), list.end(),
                        [&key](const ControllerSyncManager::SyncTarget &target) { return target.key == key; });
}

} // namespace

ControllerSyncManager::ControllerSyncManager(NodeController &nodeController, Preferences &preferences, QObject *parent)
    : QObject(parent),
      m_nodeController(nodeController),
      m_preferences(preferences),
      m_dialogFactory([](NodeController &) { return new HeadlessSyncDialog; }),
      m_clock([] { return QDateTime::currentDateTime(); })
{
    connect(&m_nodeController, &NodeController::nodeOrvelloSyncComplete, this, &ControllerSyncManager::onSyncComplete);
    connect(&m_nodeController, &NodeController::nodeOrvelloSyncProgress, this,
            [this](const NodeKey &key) { onSyncProgress(key); });
    connect(&m_nodeController, &NodeController::nodeLost, this, &ControllerSyncManager::onNodeLost);
    connect(&m_preferences, &Preferences::valueChanged, this, &ControllerSyncManager::onPreferenceChanged);
    connect(&m_silenceTimer, &QTimer::timeout, this, &ControllerSyncManager::checkSilence);
    m_admissionTimer.setSingleShot(true);
    m_admissionTimer.setInterval(0);
    connect(&m_admissionTimer, &QTimer::timeout, this, &ControllerSyncManager::updateAdmittedPeers);
    // Each signal names the one controller it changed; a session that opens
    // or ends under another name may be one of those fetching now.
    const auto changed = [this](const NodeKey &key) { refreshServed(key); };
    connect(&m_nodeController, &NodeController::sessionsChanged, this, &ControllerSyncManager::refreshActiveServed);
    connect(&m_nodeController, &NodeController::nodeConnected, this, changed);
    connect(&m_nodeController, &NodeController::nodeDisconnected, this, changed);
    connect(&m_nodeController, &NodeController::nodeLost, this, changed);
    connect(&m_nodeController, &NodeController::nodeFound, this, changed);
    connect(&m_nodeController, &NodeController::nodeConfigChanged, this, changed);
    connect(&m_nodeController, &NodeController::nodeAuthenticated, this, changed);
    connect(&m_nodeController, &NodeController::nodeUnauthenticated, this, changed);
    setSilenceTimeout(defaultSilenceTimeoutMs);
    // The stored choice holds from the start: a later tick of the same box
    // stores nothing new and so tells nobody.
    readScheduledTime();
}

void ControllerSyncManager::readScheduledTime()
{
    m_scheduledTime = m_preferences.value(SyncPreference::SyncAtTime).toBool()
                          ? m_preferences.value(SyncPreference::SyncScheduleTime).toTime()
                          : QTime();
}

ControllerSyncManager::~ControllerSyncManager()
{
    stopScheduleTimer();
    // The dialog belongs to the sync and shows the node controller's nodes: it
    // goes with the manager, at once, as a deferred deletion never runs once
    // the event loop has ended. That is no user's Close.
    disconnect(m_dialogClosed);
    delete m_dialogObject.data();
}

void ControllerSyncManager::setSilenceTimeout(int milliseconds)
{
    m_silenceTimeoutMs = std::max(1, milliseconds);
    m_silenceTimer.setInterval(std::clamp(m_silenceTimeoutMs / 4, 10, 1000));
}

ControllerSyncDialog *ControllerSyncManager::dialog() const
{
    return m_dialogObject ? m_dialog : nullptr;
}

void ControllerSyncManager::startScheduleTimer()
{
    // Runs while a location is open: it has just opened.
    relistControllers();
    if (isScheduleTimerRunning())
        return;
    m_scheduleTimerId = startTimer(1000, Qt::CoarseTimer);
}

void ControllerSyncManager::stopScheduleTimer()
{
    // The location closes: none of its controllers is served for it now.
    setLocationControllers({});
    if (!isScheduleTimerRunning())
        return;
    killTimer(m_scheduleTimerId);
    m_scheduleTimerId = INT_MAX;
}

std::set<NodeKey> ControllerSyncManager::locationControllers() const
{
    std::set<NodeKey> keys;
    try {
        const ForvaneProjectStore &store = ForvaneProjectStore::instance();
        for (Archive::ArrayIterator<Kiv::Project> project(Archive::getArray(Kiv::Project::arrayId, locationDatabase));
             project.advance();) {
            const qint32 databaseId = store.databaseIdForProject(project->getProjectUuid());
            if (databaseId < 0)
                continue;
            for (Archive::ArrayIterator<Forvane::Controller> controller(
                     Archive::getArray(Forvane::Controller::arrayId, quint32(databaseId)));
                 controller.advance();)
                for (const auto &[replication, serial] : controller->getSerialNumbers())
                    keys.insert(controller->nodeKey(replication));
        }
        m_listingError.clear();
    } catch (const Archive::archive_exception &error) {
        // No location is open, or its records cannot be read: no
        // controller of it is served. Said once, not at every listing.
        if (m_listingError != error.what())
            logLine(LogLevel::Notice, "sync: the location's controllers cannot be listed: %s", error.what());
        m_listingError = error.what();
        keys.clear();
    }
    return keys;
}

void ControllerSyncManager::relistControllers()
{
    setLocationControllers(locationControllers());
}

void ControllerSyncManager::setLocationControllers(std::set<NodeKey> keys)
{
    std::set<NodeKey> before;
    if (m_locationKeys)
        before = *m_locationKeys;
    m_locationKeys = std::move(keys);
    // Those that left the list and those in it now; one that fetches now is
    // looked at as it comes.
    for (const NodeKey &key : before)
        if (!m_locationKeys->count(key))
            refreshServed(key);
    for (const NodeKey &key : *m_locationKeys)
        refreshServed(key);
    refreshActiveServed();
}

void ControllerSyncManager::refreshServed(const NodeKey &key)
{
    if (!m_locationKeys) {
        relistControllers();
        return;
    }
    ++m_servedSetLookups;
    // One that fetches now is served under the name it was asked by, also
    // while its device names itself otherwise; any other under its own name
    // only. A discovery reply alone gives no session and so no address; a
    // controller that asks for a login is served once logged in.
    const bool ours =
        findTarget(m_active, key) != m_active.end() || (m_locationKeys->count(key) && m_nodeController.hasNode(key));
    const QHostAddress peer =
        ours && m_nodeController.isAuthenticated(key) ? m_nodeController.sessionPeerAddress(key) : QHostAddress();
    const auto served = m_servedBy.find(key);
    if (served == m_servedBy.end() ? peer.isNull() : served->second == peer)
        return;
    if (served != m_servedBy.end()) {
        if (--m_servedAddresses[served->second] <= 0)
            m_servedAddresses.remove(served->second);
        m_servedBy.erase(served);
    }
    if (!peer.isNull()) {
        m_servedBy.emplace(key, peer);
        ++m_servedAddresses[peer];
    }
    // Changes come in bursts, some while the node controller is still
    // changing its table: the server is given the set once per turn.
    m_admissionTimer.start();
}

void ControllerSyncManager::refreshActiveServed()
{
    const std::vector<SyncTarget> active = m_active;
    for (const SyncTarget &target : active)
        refreshServed(target.key);
}

QList<QHostAddress> ControllerSyncManager::admittedPeers() const
{
    return m_servedAddresses.keys();
}

void ControllerSyncManager::updateAdmittedPeers()
{
    SyncServer::instance().setAdmittedPeers(admittedPeers());
}

Talvik::Result<> ControllerSyncManager::sync()
{
    // The dialog is modal, but the nested event loops below must not start a
    // second sync over the first.
    if (m_preparing) {
        logLine(LogLevel::Warning, "sync: a sync is already being prepared");
        return Talvik::failure(tr("A sync is already being prepared; wait for it or stop it first."));
    }
    SyncServer &server = SyncServer::instance();
    relistControllers();
    updateAdmittedPeers();
    if (!server.isRunning()) {
        if (Talvik::Result<> started = server.start(); !started)
            return started;
    }
    m_pending.clear();
    const std::vector<SyncTarget> wereActive = std::exchange(m_active, {});
    for (const SyncTarget &target : wereActive)
        refreshServed(target.key);
    m_synced.clear();
    m_failed.clear();
    m_lost.clear();
    m_unreachable.clear();
    m_fetchAddresses.clear();
    m_silent.clear();
    m_placeGiven.clear();
    m_failedToBuild.clear();
    m_silenceTimer.stop();

    const Talvik::Result<QUrl> address = serverAddress();
    if (!address)
        return address.failure();
    m_serverUrl = *address;

    const QString noDialog = tr("The sync window could not be opened. Please restart %1 and retry.")
                                 .arg(QCoreApplication::applicationName());
    if (!m_dialogFactory) {
        logLine(LogLevel::Error, "sync: no sync dialog can be shown");
        return Talvik::failure(noDialog);
    }
    // A dialog left open by the sync before belongs to that sync.
    closeDialog();
    m_dialog = m_dialogFactory(m_nodeController);
    if (!m_dialog || !m_dialog->dialogObject()) {
        logLine(LogLevel::Error, "sync: the sync dialog could not be made");
        return Talvik::failure(noDialog);
    }
    m_dialogObject = m_dialog->dialogObject();
    m_dialog->setScheduledTime(m_scheduledTime);
    if (!connect(m_dialogObject, SIGNAL(cancelClicked()), this, SLOT(onStopClicked())) ||
        !connect(m_dialogObject, SIGNAL(activateClicked()), this, SLOT(onActivateClicked())))
        logLine(LogLevel::Error, "sync: the sync dialog lacks its Stop or Activate signal");
    // Close and Escape delete the dialog without a word.
    m_dialogClosed = connect(m_dialogObject, &QObject::destroyed, this, &ControllerSyncManager::onDialogClosedByUser);
    armSchedule();
    m_dialog->show();
    m_dialog->setStatusText(tr("Preparing..."));

    // From here on the dialog tells the user how the sync goes.
    m_preparing = true;
    const bool built = m_dialog->waitForBackgroundTasks();
    if (!built || !dialog()) {
        m_preparing = false;
        closeDialog();
        return Talvik::success();
    }

    const QString contentFolder = ForvaneProjectStore::instance().contentFolderPath();
    QDirIterator controlFiles(contentFolder, {QStringLiteral("*.zsync")}, QDir::Files | QDir::Hidden | QDir::System,
                              QDirIterator::Subdirectories);
    while (controlFiles.hasNext()) {
        const QString path = controlFiles.next();
        if (!QFile::remove(path))
            logLine(LogLevel::Warning, "sync: cannot remove the old control file %s", qUtf8Printable(path));
    }
    const QString commonFolder = ForvaneProjectStore::instance().commonFolderPath();
    for (quint32 array : exportedArrays) {
        if (!Archive::saveArrayToFolder(array, commonFolder, locationDatabase))
            logLine(LogLevel::Warning, "sync: array %u could not be exported", array);
    }

    prepareControllers();
    if (m_serverUrl.isEmpty() && dialog())
        serveSessionAddresses();
    m_preparing = false;
    // Stopped while the files were being described: nothing goes out.
    if (!dialog()) {
        m_pending.clear();
        return Talvik::success();
    }
    if (m_pending.empty()) {
        m_synced.clear();
        showResult(*m_dialog);
        return Talvik::success();
    }
    m_dialog->setStatusText(tr("Syncing..."));
    // No controller could fetch anything with no place at all (and a
    // negative count must not read as a huge one).
    const int places = std::max(1, m_preferences.value(SyncPreference::SimultaneousSyncNum).toInt());
    while (m_active.size() < std::size_t(places) && !m_pending.empty())
        sendNextSyncRequest();
    // None of them could be asked.
    endIfDone();
    return Talvik::success();
}

QString ControllerSyncManager::failureText(const PlaylistBuilder::BuildFailure &failure)
{
    switch (failure.reason) {
    case PlaylistBuilder::BuildFailure::ClipUnreadable:
        return tr("%1: the media file cannot be read.").arg(failure.clipName);
    case PlaylistBuilder::BuildFailure::NoPanoramaArea:
        return tr("%1: its panorama is missing or has no area.").arg(failure.clipName);
    case PlaylistBuilder::BuildFailure::TranscoderFailed: break;
    }
    if (failure.detail.isEmpty())
        return tr("%1: the video for the controller could not be made.").arg(failure.clipName);
    return tr("%1: the video for the controller could not be made (%2).").arg(failure.clipName, failure.detail);
}

bool ControllerSyncManager::prepareControllers()
{
    ForvaneProjectStore &store = ForvaneProjectStore::instance();
    // A controller missing an output would play nothing where its clip is
    // due: it is not synced, and the user learns which media failed.
    std::map<QString, std::vector<PlaylistBuilder::BuildFailure>> failedOutputs;
    for (PlaylistBuilder::BuildFailure &failure : PlaylistBuilder::buildFailures())
        failedOutputs[QDir::cleanPath(failure.folder)].push_back(std::move(failure));
    QStringList failureTexts;
    const QDir content(store.contentFolderPath());
    if (!publishFolder(store.commonFolderPath(), {QStringLiteral("*.vesk")}, QStringLiteral("archive.vesk")))
        return false;
    for (Archive::ArrayIterator<Kiv::Project> project(Archive::getArray(Kiv::Project::arrayId, locationDatabase));
         project.advance();) {
        const QUuid uuid = project->getProjectUuid();
        const quint32 revision = project->getRevision();
        const qint32 databaseId = store.databaseIdForProject(uuid);
        // A project whose imported file is not loaded has no controllers
        // known here; the others still sync.
        if (databaseId < 0) {
            logLine(LogLevel::Warning, "sync: project %s is not loaded; its controllers are left out",
                    qUtf8Printable(uuid.toString()));
            continue;
        }
        const QString header = store.projectFolderPath(uuid) + QStringLiteral("/archive.vesk/.tamsel_project");
        for (Archive::ArrayIterator<Forvane::Controller> controller(
                 Archive::getArray(Forvane::Controller::arrayId, quint32(databaseId)));
             controller.advance();) {
            const quint32 index = controller.objectId();
            const QString folder = store.controllerFolderPath(uuid, qint32(index));
            if (const auto failed = failedOutputs.find(QDir::cleanPath(folder)); failed != failedOutputs.end()) {
                for (const PlaylistBuilder::BuildFailure &failure : failed->second) {
                    logLine(LogLevel::Warning, "sync: controller %u is left out: the output %s of %s failed", index,
                            qUtf8Printable(failure.key.toString()), qUtf8Printable(failure.clipName));
                    failureTexts.append(failureText(failure));
                }
                failedOutputs.erase(failed);
                for (const auto &[replication, serial] : controller->getSerialNumbers()) {
                    const NodeKey key = controller->nodeKey(replication);
                    if (!isEligible(key, uuid, revision))
                        continue;
                    m_failedToBuild.push_back(key);
                    if (ControllerSyncDialog *open = dialog())
                        open->setControllerStatus(key, SyncStatus::Failed);
                }
                continue;
            }
            if (!QDir(folder).exists())
                continue;
            const QString target = folder + QStringLiteral(".kiv_project");
            if (QFile::exists(target) && !QFile::remove(target)) {
                logLine(LogLevel::Warning,
                        "sync: the old project header %s cannot be removed; controller %u is left out",
                        qUtf8Printable(target), index);
                continue;
            }
            if (!QFile::copy(header, target))
                logLine(LogLevel::Warning, "sync: the project header could not be copied to %s",
                        qUtf8Printable(target));
            if (!publishFolder(folder, {QStringLiteral(".kiv_project")}, QStringLiteral("archive.vesk")) ||
                !publishFolder(folder, {QStringLiteral("{*}.*")}, QStringLiteral("media")))
                return false;
            QUrl manifestUrl;
            manifestUrl.setPath(QLatin1Char('/') + content.relativeFilePath(folder + QStringLiteral("sync_manifest")));
            for (const auto &[replication, serial] : controller->getSerialNumbers()) {
                const NodeKey key = controller->nodeKey(replication);
                // A controller named twice (two records of one revision)
                // is still one controller to ask.
                if (isEligible(key, uuid, revision) && findTarget(m_pending, key) == m_pending.end())
                    m_pending.push_back({key, manifestUrl});
            }
        }
    }
    // The same controller named by a second record of a revision has its
    // output failed there: it is not asked here either.
    std::erase_if(m_pending, [this](const SyncTarget &target) {
        return std::find(m_failedToBuild.begin(), m_failedToBuild.end(), target.key) != m_failedToBuild.end();
    });
    if (!failureTexts.isEmpty()) {
        failureTexts.removeDuplicates();
        Talvik::PromptMessage message;
        message.severity = Talvik::PromptSeverity::Error;
        message.title = QCoreApplication::applicationName();
        message.text = tr("Some media could not be prepared for the controllers. The controllers that play it are "
                          "not synced.");
        message.informativeText = failureTexts.join(QLatin1Char('\n'));
        Talvik::prompter().message(message);
    }
    return true;
}

bool ControllerSyncManager::isEligible(const NodeKey &key, const QUuid &project, quint32 revision) const
{
    const NodeInfo info = m_nodeController.getNodeInfo(key);
    return !info.sourceAddress.ip().isNull() && !info.has(NodeInfo::Unreachable) &&
           !info.has(NodeInfo::VersionMismatch) && info.status.statusUuid == project &&
           info.status.statusNumber7 == revision && m_nodeController.isAuthenticated(key);
}

bool ControllerSyncManager::publishFolder(const QString &folder, const QStringList &patterns, const QString &prefix)
{
    const QDir content(ForvaneProjectStore::instance().contentFolderPath());
    // Listed before any control file is written, so that none is itself
    // described.
    const QStringList names = QDir(folder).entryList(patterns, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        const QString path = QDir(folder).filePath(name);
        const QByteArray url = content.relativeFilePath(path).toLatin1();
        bool made = false;
        runOffThread([&] { made = makeZsyncFile(path, prefix + QLatin1Char('/') + name, {url}); });
        if (made)
            continue;
        logLine(LogLevel::Error, "sync: no control file could be made for %s", qUtf8Printable(path));
        Talvik::PromptMessage message;
        message.severity = Talvik::PromptSeverity::Error;
        message.title = QCoreApplication::applicationName();
        message.text = tr("Failed to create required files.");
        message.informativeText =
            tr("If this message appears again, please restart %1 and retry.").arg(QCoreApplication::applicationName());
        Talvik::prompter().message(message);
        return false;
    }
    return true;
}

void ControllerSyncManager::serveSessionAddresses()
{
    SyncServer &server = SyncServer::instance();
    // Why the server cannot listen at each address tried, and who is left
    // out there.
    std::map<QString, QString> refused;
    std::map<QString, QStringList> leftOut;
    for (auto target = m_pending.begin(); target != m_pending.end();) {
        const QHostAddress local = m_nodeController.sessionLocalAddress(target->key);
        // Without a session the request cannot go out either.
        if (local.isNull()) {
            ++target;
            continue;
        }
        m_fetchAddresses[target->key] = local;
        const QString address = Net::plainAddress(local).toString();
        if (!refused.count(address)) {
            const Talvik::Result<> listening = server.listenAlsoOn(local);
            if (listening) {
                ++target;
                continue;
            }
            refused[address] = listening.error();
        }
        logLine(LogLevel::Warning, "sync: controller %s reaches this machine at %s, where the server cannot listen",
                qUtf8Printable(target->key.getSerial()), qUtf8Printable(address));
        leftOut[address].append(target->key.getModelName(0, false) + QLatin1Char(' ') + target->key.getSerial());
        m_unreachable.push_back(target->key);
        if (ControllerSyncDialog *open = dialog())
            open->setControllerStatus(target->key, SyncStatus::Failed);
        target = m_pending.erase(target);
    }
    if (leftOut.empty())
        return;
    QStringList names, addresses, reasons;
    for (const auto &[address, controllers] : leftOut) {
        names += controllers;
        addresses.append(address);
        reasons.append(address + QStringLiteral(": ") + refused[address]);
    }
    Talvik::PromptMessage message;
    message.severity = Talvik::PromptSeverity::Error;
    message.title = QCoreApplication::applicationName();
    message.text = tr("The controllers %1 reach this computer at %2, where the sync server cannot listen. They are "
                      "not synced.")
                       .arg(names.join(QStringLiteral(", ")), addresses.join(QStringLiteral(", ")));
    message.informativeText = reasons.join(QLatin1Char('\n')) + QLatin1Char('\n') +
                              tr("Set the web server address in Preferences to an address of this computer that "
                                 "these controllers can reach.");
    Talvik::prompter().message(message);
}

void ControllerSyncManager::sendNextSyncRequest()
{
    while (!m_pending.empty()) {
        const SyncTarget target = m_pending.front();
        m_pending.erase(m_pending.begin());
        // Asked with no server running (one that could not start again) it
        // would fetch from whatever holds the port now.
        const SyncServer &server = SyncServer::instance();
        const bool served = server.isRunning();
        // The port the server is bound to: the preference may ask for any
        // free one.
        if (served && m_nodeController.requestSync(target.key, m_serverUrl.toString(),
                                                   target.manifestUrl.toString(QUrl::FullyEncoded), server.port())) {
            if (ControllerSyncDialog *open = dialog())
                open->setControllerStatus(target.key, SyncStatus::Syncing);
            m_active.push_back(target);
            refreshServed(target.key);
            watch(target.key);
            return;
        }
        // Not asked, so its place goes to the next one at once.
        logLine(LogLevel::Warning,
                served ? "sync: controller %s has no session to be asked on"
                       : "sync: controller %s is not asked: the sync server does not run",
                qUtf8Printable(target.key.getSerial()));
        m_unreachable.push_back(target.key);
        if (ControllerSyncDialog *open = dialog())
            open->setControllerStatus(target.key, SyncStatus::Failed);
    }
}

Talvik::Result<QUrl> ControllerSyncManager::serverAddress() const
{
    const QString text = m_preferences.value(SyncPreference::WebServerAddress).toString();
    if (text.isEmpty())
        return QUrl();
    const QUrl url = QUrl::fromUserInput(text);
    if (url.isValid() && !url.host(QUrl::FullyDecoded).isEmpty())
        return url;
    return Talvik::failure(tr("Invalid server address specified.\n\nPlease enter a valid address or controllers on a "
                              "routed network will fail to sync.\nRemove the address if no controller is routed."));
}

std::optional<QUrl> ControllerSyncManager::checkServerAddress()
{
    const Talvik::Result<QUrl> address = serverAddress();
    if (address)
        return *address;
    Talvik::showError(tr("Error"), address.error());
    return std::nullopt;
}

void ControllerSyncManager::onSyncComplete(const NodeKey &key, int progress, int total)
{
    endPart(key, progress == total ? PartEnd::Synced : PartEnd::Failed);
}

void ControllerSyncManager::onNodeLost(const NodeKey &)
{
    // The node lost may be named otherwise than the controller asked: every
    // active one whose session has gone is looked at.
    std::vector<NodeKey> gone;
    for (const SyncTarget &target : m_active)
        if (!m_nodeController.hasSyncSession(target.key))
            gone.push_back(target.key);
    for (const NodeKey &key : gone) {
        logLine(LogLevel::Warning, "sync: controller %s has gone with its session", qUtf8Printable(key.getSerial()));
        endPart(key, PartEnd::Lost);
    }
}

void ControllerSyncManager::endPart(const NodeKey &key, PartEnd end)
{
    const auto active = findTarget(m_active, key);
    if (active == m_active.end())
        return;
    m_silent.erase(key);
    // Either way its fetch has ended; a later report of a failed one is not
    // heard.
    const bool success = end == PartEnd::Synced;
    (success ? m_synced : end == PartEnd::Lost ? m_lost : m_failed).push_back(*active);
    m_active.erase(active);
    refreshServed(key);
    if (ControllerSyncDialog *open = dialog())
        open->setControllerStatus(key, success                ? SyncStatus::Complete
                                       : end == PartEnd::Lost ? SyncStatus::ConnectionLost
                                                              : SyncStatus::Failed);
    if (!m_pending.empty() && givePlaceAway(key))
        sendNextSyncRequest();
    endIfDone();
}

void ControllerSyncManager::endIfDone()
{
    if (m_preparing || !m_pending.empty() || !m_active.empty())
        return;
    ControllerSyncDialog *open = dialog();
    if (!open)
        return;
    if (!anyLeftOut() && m_preferences.value(SyncPreference::SyncAtSend).toBool()) {
        activateIfDone(false);
        return;
    }
    showResult(*open);
}

void ControllerSyncManager::showResult(ControllerSyncDialog &dialog)
{
    dialog.setSyncedCount(int(m_synced.size()));
    if (const std::size_t failed = m_failed.size() + m_unreachable.size(); failed != 0)
        dialog.setFailedCount(int(failed), failedSource());
    if (!m_lost.empty())
        dialog.setLostCount(int(m_lost.size()));
}

QString ControllerSyncManager::failedSource() const
{
    if (!m_serverUrl.isEmpty())
        return m_serverUrl.toString();
    QStringList addresses;
    const auto add = [&](const NodeKey &key) {
        if (const auto found = m_fetchAddresses.find(key); found != m_fetchAddresses.end())
            if (const QString text = Net::plainAddress(found->second).toString(); !addresses.contains(text))
                addresses.append(text);
    };
    for (const SyncTarget &target : m_failed)
        add(target.key);
    for (const NodeKey &key : m_unreachable)
        add(key);
    return addresses.join(QStringLiteral(", "));
}

void ControllerSyncManager::onSyncProgress(const NodeKey &key)
{
    if (const auto silent = m_silent.find(key); silent != m_silent.end())
        silent->second.restart();
}

void ControllerSyncManager::onStopClicked()
{
    // Those not asked yet never will be: a report of a stopped controller
    // must not start the next one.
    m_pending.clear();
    for (const SyncTarget &target : m_active)
        m_nodeController.cancelSync(target.key);
    cancelFailed();
    m_silent.clear();
    m_silenceTimer.stop();
    closeDialog();
}

void ControllerSyncManager::onActivateClicked()
{
    activateIfDone(true);
}

bool ControllerSyncManager::activateIfDone(bool userAsked)
{
    if (!dialog() || m_preparing || !m_pending.empty() || !m_active.empty())
        return false;
    // After a failure the synced ones may not make a whole show: the user
    // decides.
    if (!userAsked && anyLeftOut())
        return false;
    for (const SyncTarget &target : m_synced)
        m_nodeController.startNewProgramming(target.key);
    cancelFailed();
    closeDialog();
    return true;
}

bool ControllerSyncManager::anyLeftOut() const
{
    return !m_failed.empty() || !m_lost.empty() || !m_unreachable.empty() || !m_failedToBuild.empty();
}

void ControllerSyncManager::cancelFailed()
{
    // Those that failed may still hold part of what they fetched, or still
    // be fetching it.
    for (const SyncTarget &target : m_failed)
        m_nodeController.cancelSync(target.key);
    for (const SyncTarget &target : m_lost)
        m_nodeController.cancelSync(target.key);
}

void ControllerSyncManager::onDialogClosedByUser()
{
    m_dialogClosed = {};
    m_dialog = nullptr;
    m_scheduledAt = QDateTime();
    // Closed at the end, nothing is started: what the failed ones fetched
    // is dropped as Stop drops it.
    cancelFailed();
}

void ControllerSyncManager::closeDialog()
{
    // The sync closes it: no user's Close.
    disconnect(m_dialogClosed);
    m_dialogClosed = {};
    if (m_dialogObject)
        m_dialogObject->deleteLater();
    m_dialogObject.clear();
    m_dialog = nullptr;
    m_scheduledAt = QDateTime();
}

void ControllerSyncManager::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_scheduleTimerId) {
        QObject::timerEvent(event);
        return;
    }
    checkSchedule();
}

void ControllerSyncManager::armSchedule()
{
    m_scheduledAt = QDateTime();
    if (!m_scheduledTime.isValid())
        return;
    QDateTime now = m_clock();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    m_scheduledAt = QDateTime(now.date(), m_scheduledTime);
    if (m_scheduledAt < now)
        m_scheduledAt = m_scheduledAt.addDays(1);
}

void ControllerSyncManager::checkSchedule()
{
    // A session's login can lapse (its controller says it holds no groups
    // now) with no signal that names it: the served ones are looked at
    // again, only they, as they are the ones it could take out.
    std::vector<NodeKey> served;
    served.reserve(m_servedBy.size());
    for (const auto &[key, address] : m_servedBy)
        served.push_back(key);
    for (const NodeKey &key : served)
        refreshServed(key);
    // A coarse timer may skip the very second: the time fires once it has
    // come, as soon as nothing waits or fetches any more.
    if (!m_scheduledAt.isValid() || !dialog() || m_clock() < m_scheduledAt)
        return;
    activateIfDone(false);
}

void ControllerSyncManager::onPreferenceChanged(unsigned int id, const QVariant &)
{
    switch (id) {
    case SyncPreference::SyncAtTime:
    case SyncPreference::SyncScheduleTime:
        readScheduledTime();
        if (dialog())
            armSchedule();
        else
            m_scheduledAt = QDateTime();
        return;
    case SyncPreference::WebServerAddress:
        // Told while the user edits the preferences; the running sync keeps
        // its address.
        checkServerAddress();
        return;
    default: return;
    }
}

bool ControllerSyncManager::givePlaceAway(const NodeKey &key)
{
    if (std::find(m_placeGiven.begin(), m_placeGiven.end(), key) != m_placeGiven.end())
        return false;
    // Still active unless it succeeded: remember that its place is gone.
    if (findTarget(m_active, key) != m_active.end())
        m_placeGiven.push_back(key);
    return true;
}

void ControllerSyncManager::watch(const NodeKey &key)
{
    m_silent[key].start();
    if (!m_silenceTimer.isActive())
        m_silenceTimer.start();
}

void ControllerSyncManager::checkSilence()
{
    std::vector<NodeKey> timedOut;
    for (const auto &[key, heard] : m_silent)
        if (heard.hasExpired(m_silenceTimeoutMs))
            timedOut.push_back(key);
    for (const NodeKey &key : timedOut) {
        m_silent.erase(key);
        logLine(LogLevel::Warning, "sync: controller %s fell silent", qUtf8Printable(key.getSerial()));
        if (ControllerSyncDialog *open = dialog())
            open->setControllerStatus(key, SyncStatus::TimedOut);
        if (givePlaceAway(key) && !m_pending.empty())
            sendNextSyncRequest();
    }
    if (m_silent.empty())
        m_silenceTimer.stop();
}
