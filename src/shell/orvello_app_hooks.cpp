// The framework's hooks for the location: texts, file type, database, the
// project object, the checks after loading, and the services that run while
// a location is active.
#include "shell/orvello_app.h"

#include "controllers_views/login_dialog.h"
#include "controllers_views/user_model.h"
#include "controllers_views/user_session.h"
#include "edit_commands/edit_access.h"
#include "edit_commands/edit_hooks.h"
#include "kiv/operations/project_revisions.h"
#include "kiv/project_revision.h"
#include "kiv/resource_manager.h"
#include "kiv/root_objects.h"
#include "kiv/usage_tracker.h"
#include "kiv/user.h"
#include "media_library_views/media_clip_model.h"
#include "media_sync/build/playlist_builder.h"
#include "media_sync/media/media_metadata_provider.h"
#include "media_sync/sync/store_content_folders.h"
#include "media_sync/sync/sync_server.h"
#include "net/network_interfaces.h"
#include "project_loading/forvane_project_store.h"
#include "project_loading/imported_project_check.h"
#include "shell/application_events.h"
#include "shell/kiv_preferences.h"
#include "shell/location_setup.h"
#include "shell/location_sync.h"
#include "shell/orvello_project.h"
#include "shell/product_identity.h"
#include "shell/gui/orvello_gui.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/archive/transponder.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/archive/version_stamp.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"

#include <QAction>
#include <QHostAddress>
#include <QScopeGuard>
#include <QUndoStack>

#include <functional>

namespace {

constexpr uint16_t kLocationFormatVersion = 780;

const StoreContentFolders &storeFolders()
{
    static const StoreContentFolders folders;
    return folders;
}

// The imported projects of the location being opened, located and loaded
// before its edit transaction opened, until the hook inside it takes them.
std::unique_ptr<ImportedProjectCheck> &checkedProjects()
{
    static std::unique_ptr<ImportedProjectCheck> held;
    return held;
}

} // namespace

QString OrvelloApp::projectText(unsigned id)
{
    switch (id) {
    case TextNew: return tr("New Location...");
    case TextOpen: return tr("Open Location...");
    case TextSave: return tr("Save Location");
    case TextSaveAs: return tr("Save Location As New...");
    case TextClose: return tr("Close Location");
    case TextOpenDialogTitle: return tr("Choose a location to open");
    case TextFileType: return ProductIdentity::productName() + tr(" locations");
    case TextNewTitle: return tr("New location");
    case TextOpenTitle: return tr("Open location");
    case TextCreateFailed: return tr("Failed to create the location");
    case TextOpenFailed: return tr("Failed to open the location");
    case TextCannotOpen: return tr("Cannot open the location");
    case TextNewerVersion:
        return tr("The location %2 was saved in a newer version of %1.")
            .arg(ProductIdentity::productName(), QStringLiteral("%2"));
    case TextValidationError: return tr("There was an error detected while validating the location.");
    case TextActivationError: return tr("An error occurred while opening the location.");
    case TextClosingPrevious: return tr("Closing previous location...");
    case TextSaveDialogTitle: return tr("Choose a disk location for this file");
    case TextSaveFailed: return tr("Failed to save location");
    case TextSaveError: return tr("There was an error when saving the location.");
    case TextModifiedTitle: return tr("Location is modified");
    case TextModifiedQuestion: return tr("The location is modified. Do you want to save changes?");
    case TextRevertTitle: return tr("Revert location");
    case TextRevertQuestion:
        return tr("The location, %1, is already open. Do you want to lose any changes and revert to the saved "
                  "version?");
    case TextOldVersion: return tr("The location %1 was last saved in an old software version (%2).");
    case TextAbout: return tr("About %1").arg(ProductIdentity::productName());
    case TextLockKept: return tr("The location stays open in the other instance.");
    default: return TalvikApp::projectText(id);
    }
}

ProgressHandler OrvelloApp::createProgressHandler()
{
    // A stage left open by a failure still ends with a last report of 1 of 1
    // when the handler goes, which takes the overlays down.
    ProgressHandler handler;
    initWindowProgressHandler(handler);
    return handler;
}

const QString &OrvelloApp::projectFileExtension()
{
    static const QString extension = ProductIdentity::locationSuffix();
    return extension;
}

void OrvelloApp::initialiseApplication(ProgressHandler &)
{
    m_syncAction = new QAction(this);
    m_syncAction->setObjectName(QStringLiteral("syncAction"));
    m_syncAction->setText(tr("Sync"));
    m_syncAction->setIconText(tr("Sync"));
    m_syncAction->setEnabled(false);
    connect(m_syncAction, &QAction::triggered, this, [this] {
        if (m_sync) {
            if (const Talvik::Result<> started = m_sync->sync(); !started) {
                logString(LogLevel::Error, QStringLiteral("Sync: ") + started.error());
                Talvik::showError(tr("Sync"), started.error());
            }
            return;
        }
        Talvik::showInformation(tr("Sync"), tr("Syncing to the controllers is not available in this version."));
    });
    action(HelpAction)->setShortcut(QKeySequence());
    // Imports and the put-back of removed projects unpack files on this
    // thread; the main windows show how far they are.
    EditCommands::setProgressTrackerFactory([] {
        ProgressHandler tracker;
        initWindowProgressHandler(tracker);
        return tracker;
    });
    setLanguage(KivPreferences::instance().value(KivPreferences::Language).toString());
}

std::unique_ptr<ArchiveProject> OrvelloApp::createProject(bool keepWorkingFolder)
{
    return std::make_unique<OrvelloProject>(keepWorkingFolder);
}

Archive::LoadRequest OrvelloApp::databaseParameters(const QString &workingFolder, bool loadExisting)
{
    Archive::LoadRequest request;
    request.path = workingFolder + QLatin1Char('/') + QLatin1String(Archive::kLocationDatabaseName);
    request.formatVersion = kLocationFormatVersion;
    request.openExisting = loadExisting;
    VersionStamp::writeCurrent(request);
    return request;
}

uint32_t OrvelloApp::createDatabase()
{
    return Archive::createDatabase(Archive::makeLocationFormat(5000, 60000), Archive::locationArrayDefinitions());
}

SoftwareVersion OrvelloApp::readSavedVersion(const Archive::LoadRequest &parameters)
{
    const std::optional<VersionStamp> stamp = VersionStamp::fromHeaderData(parameters.headerData);
    return stamp ? stamp->softwareVersion : SoftwareVersion();
}

uint16_t OrvelloApp::formatVersion()
{
    return kLocationFormatVersion;
}

unsigned OrvelloApp::backupsToKeep()
{
    return KivPreferences::instance().value(KivPreferences::NumBackupsToKeep).toUInt();
}

QString OrvelloApp::openProjectDialog()
{
    Talvik::FileChoice choice;
    choice.caption = projectText(TextOpenDialogTitle);
    choice.settingsKey = QStringLiteral("File/LastProject");
    choice.filters = {tr("%1 location (*.%2)").arg(ProductIdentity::productName(), ProductIdentity::locationSuffix()),
                      tr("Other locations (*.%1)").arg(ProductIdentity::partnerLocationSuffix())};
    choice.selectedFilter = choice.filters.first();
    const QStringList files = Talvik::prompter().chooseFiles(choice);
    return files.isEmpty() ? QString() : files.first();
}

void OrvelloApp::saveDatabaseInto(const QString &workingFolder, const QUuid &, uint32_t databaseId,
                                  const std::function<void()> &turn)
{
    Archive::saveDatabaseAs(workingFolder + QLatin1Char('/') + QLatin1String(Archive::kLocationDatabaseName),
                            kLocationFormatVersion, 0, 0, std::nullopt, databaseId, turn);
}

const QList<ArchiveListener> &OrvelloApp::archiveListeners()
{
    static const QList<ArchiveListener> listeners = locationArchiveListeners();
    return listeners;
}

void OrvelloApp::ensureRootObjects(uint32_t databaseId)
{
    Kiv::ensureRootObjects(databaseId);
}

void OrvelloApp::initialiseNewProject(uint32_t databaseId, ArchiveProjectInitialiser &)
{
    LocationSetup::addDefaultPanorama(databaseId);
}

bool OrvelloApp::authoriseProject(ArchiveProject &project, bool again)
{
    // A file handed in while the launch dialog was still coming up.
    ensureGui();
    auto *location = dynamic_cast<OrvelloProject *>(&project);
    if (!location) {
        logString(LogLevel::Error, QStringLiteral("The location to log in to is of another kind"));
        return false;
    }
    const uint32_t databaseId = uint32_t(project.getDatabaseId());
    // Whatever an earlier database of this open granted, this one grants
    // nothing until its own table or its own login says so.
    const OrvelloProject::Session earlier = location->session();
    location->setSession({});
    try {
        // Nobody logs in: the activation reads the empty table again.
        if (Archive::getArrayObjectCount(Kiv::User::arrayId, databaseId) == 0)
            return true;
        if (again && earlier.userId != -1) {
            const auto user = Archive::getConstObject<Kiv::User>(quint32(earlier.userId), databaseId);
            if (user && user->getAccessLevel() == earlier.accessLevel &&
                user->getPasswordHash() == earlier.passwordHash) {
                location->setSession(earlier);
                return true;
            }
        }
    } catch (const Archive::archive_exception &error) {
        logLine(LogLevel::Error, "The users of database %u cannot be read: %s", databaseId, error.what());
    }
    // The login's user goes to this location, whichever one is open.
    m_authorising = location;
    const bool loggedIn = runLoginDialog(databaseId, project.projectPath());
    m_authorising = nullptr;
    if (!loggedIn) {
        location->setSession({});
        return false;
    }
    OrvelloProject::Session session = location->session();
    try {
        if (const auto user = Archive::getConstObject<Kiv::User>(quint32(session.userId), databaseId))
            session.passwordHash = user->getPasswordHash();
    } catch (const Archive::archive_exception &error) {
        logLine(LogLevel::Error, "User %d of database %u cannot be read: %s", session.userId, databaseId, error.what());
    }
    location->setSession(std::move(session));
    return true;
}

// The questions (moved project files) and the loads of the imported
// projects run here, with no transaction open; a refusal leaves nothing
// loaded. The login came before, in authoriseProject.
int OrvelloApp::beforeProjectInitialised(ArchiveProject &project, uint16_t, ProgressHandler &progress,
                                         MessageHandler &handler)
{
    ensureGui();
    checkedProjects().reset();
    const uint32_t databaseId = uint32_t(project.getDatabaseId());

    // The stored index holds none of its entries; the projects' files are
    // found through the index as this load rebuilds it.
    Kiv::ResourceManager resources;
    resources.load(project.workingFolder(), databaseId);
    // With no transaction open, the windows turn while the projects' unpacks
    // wait for the disk beside this thread, the document actions held.
    std::function<void()> turn = ForvaneProjectStore::setWaitTurn([] { letProgressInputThrough(true); });
    const auto restoreTurn = qScopeGuard([&] { ForvaneProjectStore::setWaitTurn(std::move(turn)); });
    std::unique_ptr<ImportedProjectCheck> check = ForvaneProjectStore::checkImportedProjects(
        databaseId, project.projectPath(), project.workingFolder(), progress, handler, &resources);
    if (!check)
        return 2;
    checkedProjects() = std::move(check);
    return 0;
}

int OrvelloApp::afterProjectLoaded(ArchiveProject &project, uint16_t formatVersion, ProgressHandler &, MessageHandler &)
{
    const uint32_t databaseId = uint32_t(project.getDatabaseId());
    // Taken whatever happens here: a refusal or an archive error destroys
    // the check, which unloads its projects.
    std::unique_ptr<ImportedProjectCheck> check = std::move(checkedProjects());
    if (!check) {
        logString(LogLevel::Error, QStringLiteral("The location's imported projects were not checked"));
        return 2;
    }

    if (auto *resources = Archive::editObject(Kiv::ResourceManager::arrayId, Kiv::ResourceManager::objectId, databaseId)
                              .as<Kiv::ResourceManager>())
        resources->load(project.workingFolder(), databaseId);

    // A project saved again since its import may have lost or changed
    // outputs that content was placed from.
    check->applyRecordEdits(databaseId, [this](quint32 projectId, qint32 projectDatabaseId) {
        KivOperations::updateProjectOutputs(*m_metaDataProvider, projectId, projectDatabaseId);
    });

    if (!LocationSetup::removeInvalidPanoramaContents(databaseId))
        return 2;

    if (formatVersion <= 180)
        LocationSetup::addPlaylistsToOverrideOrder(databaseId);
    if (formatVersion <= 483)
        LocationSetup::dateAstronomicalEnds(databaseId);

    // Accepted: the loaded projects wait in the store until the location is
    // activated.
    ForvaneProjectStore::instance().setPendingBody(check->takeBody());
    return 0;
}

bool OrvelloApp::projectActivated(uint32_t databaseId, ProgressHandler &progress)
{
    applyUserTable(databaseId);
    progress.pushStage(4, 0);
    ForvaneProjectStore &store = ForvaneProjectStore::instance();
    if (!store.pending())
        store.setPendingBody(std::make_unique<ForvaneProjectStore::Data>(getWorkingFolderPath()));
    LoggingMessageHandler storeMessages(LogLevel::Warning);
    store.setRootFolder(storeMessages);
    progress.advance();

    Kiv::UsageTracker::activateProject();
    startSyncServer();
    m_metaDataProvider->activate(getWorkingFolderPath());
    m_mediaClipModel->reset();
    progress.advance();

    m_clipboard->activate(progress);
    progress.advance();

    PlaylistBuilder::rebuildAll();
    if (m_sync)
        m_sync->startScheduleTimer();
    if (OrvelloGui *gui = OrvelloGui::instance()) {
        gui->activate(progress);
        gui->setAccessLevel(currentAccessLevel());
    }
    updateSyncAction();
    m_userModel->load();
    progress.popStage();
    return false;
}

void OrvelloApp::locationSavedInPlace(bool automatic, const QString &failure)
{
    OrvelloGui *gui = OrvelloGui::instance();
    if (!gui)
        return;
    // Any save that reached the disk ends the notice; only the autosave's
    // failure needs one, since a Save that fails says so itself.
    if (failure.isEmpty())
        gui->setAutoSaveFailure(QString());
    else if (automatic)
        gui->setAutoSaveFailure(failure);
}

void OrvelloApp::projectDeactivated(uint32_t, ProgressHandler &)
{
    if (OrvelloGui *gui = OrvelloGui::instance())
        gui->setAutoSaveFailure(QString());
    // The user goes with the location's object; the pages keep no rights
    // until the next location's activation gives its own.
    m_changedProjectPaths.clear();
    if (OrvelloGui *gui = OrvelloGui::instance()) {
        gui->deactivate();
        gui->setAccessLevel(Kiv::noRightsLevel);
    }
    if (m_sync)
        m_sync->stopScheduleTimer();
    PlaylistBuilder::cancelAll();
    m_clipboard->deactivate();
    m_userModel->unload();
    m_mediaClipModel->clear();
    m_metaDataProvider->reset();
    SyncServer::instance().stop();
    ForvaneProjectStore::instance().unloadAll();
    if (m_syncAction)
        m_syncAction->setEnabled(false);
    if (UndoController *undo = UndoController::instance())
        undo->clear();
}

void OrvelloApp::updateSyncAction()
{
    if (!m_syncAction)
        return;
    bool hasProjects = false;
    try {
        hasProjects = hasOpenProject() && Archive::getArrayObjectCount(Kiv::Project::arrayId) != 0;
    } catch (const Archive::archive_exception &error) {
        logLine(LogLevel::Error, "Counting the imported projects: %s", error.what());
    }
    // The sync sends the schedule: for the levels that may edit it.
    m_syncAction->setEnabled(hasProjects && EditAccess::mayEdit(currentAccessLevel(), EditAccess::ScheduleArea));
}

void OrvelloApp::followAccessLevel()
{
    OrvelloGui *gui = OrvelloGui::instance();
    const int level = currentAccessLevel();
    if (gui && gui->accessLevel() != level) {
        logLine(LogLevel::Info, "User %d now works at access level %d", currentUserId(), level);
        gui->setAccessLevel(level);
    }
    updateSyncAction();
    // What the Undo and Redo actions offer depends on the level.
    UndoController::instance()->updateActions();
}

void OrvelloApp::applyUserTable(uint32_t databaseId)
{
    OrvelloProject *location = openLocation();
    if (!location)
        return;
    try {
        if (Archive::getArrayObjectCount(Kiv::User::arrayId, databaseId) == 0) {
            location->setSession(OrvelloProject::Session{-1, Kiv::noUsersLevel, {}});
            return;
        }
    } catch (const Archive::archive_exception &error) {
        logLine(LogLevel::Error, "The users of database %u cannot be read: %s", databaseId, error.what());
        location->setSession({});
        return;
    }
    // A location with users: only a login of its own gives rights.
    if (location->session().accessLevel == Kiv::noUsersLevel)
        location->setSession({});
}

void OrvelloApp::startSyncServer()
{
    SyncServer &server = SyncServer::instance();
    server.setContentFolders(&storeFolders());
    server.setPreferences(&KivPreferences::instance());
    QList<QHostAddress> addresses;
    for (uint32_t index : Net::interfaceIndexes())
        if (const uint32_t address = Net::interfaceAddress(index))
            addresses.append(QHostAddress(address));
    server.setListenAddresses(addresses);
    // The location opens all the same; a sync started later says again why
    // the server is not there.
    if (const Talvik::Result<> started = server.start(); !started) {
        logString(LogLevel::Error, started.error());
        Talvik::showError(tr("Error"), started.error());
    }
}

void OrvelloApp::beforeSaveAs(ProgressHandler &)
{
    SyncServer::instance().stop();
}

void OrvelloApp::afterSaveAs(bool succeeded)
{
    if (!succeeded)
        return;
    ForvaneProjectStore::instance().setRootPath(getWorkingFolderPath());
    startSyncServer();
    m_metaDataProvider->setCacheFolder(getWorkingFolderPath());
}

bool OrvelloApp::writeProjectFiles(int mode, const QString &, ArchiveProject &project, MessageHandler &handler)
{
    auto &location = dynamic_cast<OrvelloProject &>(project);
    if (mode == 1 && this->project() && this->project() != &project) {
        location.copyCachedFolders(*this->project());
        // The same location under a new name: its user works on.
        if (const OrvelloProject *current = openLocation())
            location.setSession(current->session());
    }
    return location.saveDatabase(handler);
}

void OrvelloApp::showProject(int32_t databaseId)
{
    m_windowForOpen = false;
    if (OrvelloGui *gui = OrvelloGui::instance())
        gui->showLocation(databaseId);
    if (databaseId == -1)
        postEvent(this, new ShowLaunchDialogEvent, Qt::NormalEventPriority);
}

void OrvelloApp::updateModifiedIndicator(bool modified)
{
    if (OrvelloGui *gui = OrvelloGui::instance())
        gui->setWindowsModified(modified);
}

void OrvelloApp::onArchiveEdit()
{
    if (OrvelloGui *gui = OrvelloGui::instance())
        gui->onArchiveEdit();
}
