#include "shell/orvello_app.h"

#include "application_framework/gui/notifications/notification_controller.h"
#include "application_framework/gui/single_instance/single_instance.h"
#include "application_framework/gui/style/tamsel_style.h"
#include "application_framework/settings/file_opened_event.h"
#include "application_framework/settings/recent_files.h"
#include "application_framework/settings/versioned_settings.h"
#include "controller_network/devices/device_model_tables.h"
#include "controller_network/node_controller.h"
#include "edit_commands/edit_access.h"
#include "edit_commands/edit_hooks.h"
#include "edit_commands/media_file_probe.h"
#include "edit_commands/project_commands.h"
#include "forvane/media_clip.h"
#include "forvane/output/universe_key.h"
#include "forvane/programming/gradient.h"
#include "forvane/programming/io_resources.h"
#include "kiv/location_hooks.h"
#include "kiv/user.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/archive/undo_controller.h"
#include "media_sync/build/playlist_builder.h"
#include "media_sync/media/ffmpeg_media_probe.h"
#include "media_sync/media/media_metadata_provider.h"
#include "media_sync/playlist_feedback_manager.h"
#include "net/network_interfaces.h"
#include "os/build_secrets.h"
#include "os/heap_retention.h"
#include "os/open_files_limit.h"
#include "os/system_log.h"
#include "media_sync/sync/sync_server.h"
#include "project_loading/forvane_project_watcher.h"
#include "project_loading/repair/project_repairs.h"
#include "shell/application_events.h"
#include "shell/controller_sync.h"
#include "shell/kiv_preferences.h"
#include "shell/location_sync.h"
#include "shell/orvello_project.h"
#include "shell/product_identity.h"
#include "shell/startup_timing.h"
#include "kiv/issues/abstract_issue_tracker.h"
#include "media_library_views/media_clip_model.h"
#include "media_library_views/media_clip_model_kiv_project_strategy.h"
#include "shell_views_kit/object_edit_request_event.h"
#include "shell/gui/access_keys.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/on_screen_then.h"
#include "shell/gui/orvello_gui.h"
#include "edit_commands/object_created_event.h"
#include "kiv/operations/media_command_event.h"
#include "controllers_views/user_model.h"
#include "controllers_views/user_session.h"
#include "shell_dialogs/preferences_dialog.h"
#include "shell/window_geometry.h"
#include "talvik_core/archive/version_stamp.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"
#include "talvik_widgets/dialogs/message_box_prompter.h"
#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/utilities/widget_utilities.h"
#include "talvik_widgets/date_field_typing.h"
#include "talvik_widgets/wheel_focus.h"
#include "talvik_widgets/window_placement.h"

#include <QAction>
#include <QCommandLineParser>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QIcon>
#include <QLibraryInfo>
#include <QLayout>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QUndoStack>

#include <cstdio>
#include <functional>
#include <utility>

namespace {

OrvelloApp *g_instance = nullptr;
bool g_developerMode = false;

LocationSync::Factory &syncFactory()
{
    static LocationSync::Factory factory;
    return factory;
}

// The launch dialog opens in the middle of the screen it was last on (the
// primary one when that screen is gone), never larger than that screen. The
// window manager's title bar counts: before the first show its height stands
// in for the frame, as it does for the stored places of the other windows.
void fitLaunchDialog(QWidget *dialog)
{
    // Its layout widens it to what its contents need when it is first
    // shown, keeping the top left: the size it is shown at is the one to
    // centre.
    if (QLayout *layout = dialog->layout())
        layout->activate();
    const QSize titleBar(0, dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog));
    QRect whole(dialog->pos(), dialog->size().expandedTo(dialog->minimumSize()) + titleBar);
    Talvik::fitOnScreens(whole);
    // The screen the dialog is on follows from where it stands.
    dialog->move(whole.topLeft());
    Talvik::fitToScreen(whole, dialog);
    dialog->resize(whole.size() - titleBar);
    dialog->move(whole.topLeft());
}

// Where the process log goes while the program runs: every line to the
// system log (the journal, under the program's name), and the warnings and
// errors also to the terminal the program was started from, where a user
// sees them without the notices of a normal session.
void toSystemLog(unsigned level, std::int64_t, const char *text, void *)
{
    const bool trace = level >= LogLevel::TraceBase;
    const bool serious = !trace && (level & 7u) <= LogLevel::Warning;
    char line[600];
    std::snprintf(line, sizeof line, "Log[%s] %s", trace ? "trace" : logLevelName(level), text);
    Os::SystemLog::write(line, serious);
}

} // namespace

void LocationSync::setFactory(Factory factory)
{
    syncFactory() = std::move(factory);
}
const LocationSync::Factory &LocationSync::factory()
{
    return syncFactory();
}

OrvelloApp::Options &OrvelloApp::options()
{
    static Options options;
    return options;
}

OrvelloApp *OrvelloApp::create(int &argc, char **argv)
{
    if (g_instance)
        return g_instance;
    // Before the first thread: previews, thumbnails and syncs start decoder
    // and worker threads, and without the bound the memory they freed stays
    // with the process for the rest of the session.
    Os::boundHeapRetention();
    g_instance = new OrvelloApp(argc, argv);
    if (g_instance->isUnique())
        return g_instance;
    delete g_instance;
    g_instance = nullptr;
    return nullptr;
}

void OrvelloApp::destroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

OrvelloApp *OrvelloApp::instance()
{
    return g_instance;
}
bool OrvelloApp::isDeveloperMode()
{
    return g_developerMode;
}

OrvelloApp::OrvelloApp(int &argc, char **argv) : TalvikApp(argc, argv)
{
    StartupTiming::stageDone("application");
    // The settings file and the working folders are named after these.
    setOrganizationName(ProductIdentity::organisationName());
    setApplicationName(ProductIdentity::productName());
    // The settings keep a group per software version, named after this.
    setApplicationVersion(SoftwareVersion::toString(VersionStamp::current().softwareVersion));
    m_prompter = std::make_unique<Talvik::MessageBoxPrompter>();
    Talvik::setPrompter(m_prompter.get());
    // Before any window: the launch dialog and the first messages have
    // their keys as the menus of the main windows do.
    addLogSink(&toSystemLog, nullptr);
    AccessKeys::install(*this);
    WheelFocus::install(*this);
    WindowPlacement::install(*this);
    DateFieldTyping::install(*this);

    // A copy that is refused, or asked only for its help, must not start a
    // socket or a thread: the key and the command line come first.
    m_singleInstance = std::make_unique<Talvik::SingleInstance>(QString::fromLatin1(kSingleInstanceKey), false);
    parseCommandLine();
    if (!isUnique()) {
        // The running copy opens the file, or only comes forward: the user
        // who starts the program again is looking for its window.
        const bool handedOver = m_commandLineLocation.isEmpty() ? m_singleInstance->sendActivation()
                                                                : m_singleInstance->sendFile(m_commandLineLocation);
        if (handedOver) {
            // Started from a terminal, the user learns why no window of this
            // start comes.
            const QString said = m_commandLineLocation.isEmpty()
                                     ? tr("%1 is already running; it was asked to bring its window forward.")
                                           .arg(ProductIdentity::productName())
                                     : tr("%1 is already running; it was asked to open %2.")
                                           .arg(ProductIdentity::productName(), m_commandLineLocation);
            std::fprintf(stderr, "%s\n", qUtf8Printable(said));
            return;
        }
        Talvik::showError(tr("Error"),
                          tr("An instance of this program is already running.\nPlease close it and try again."));
        return;
    }
    createServices();
    StartupTiming::stageDone("services");
    listenForOtherStarts(*m_singleInstance);
    postEvent(this, new ApplicationLaunchedEvent(m_commandLineLocation.isEmpty()), Qt::HighEventPriority);
    if (!m_commandLineLocation.isEmpty())
        postEvent(this, new FileOpenedEvent(m_commandLineLocation), Qt::NormalEventPriority);
}

void OrvelloApp::parseCommandLine()
{
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        QCommandLineOption({QStringLiteral("d"), QStringLiteral("developer")}, tr("Enable developer mode")));
    parser.addPositionalArgument(QStringLiteral("location"), tr("Location file to open"));
    parser.process(arguments());
    g_developerMode = parser.isSet(QStringLiteral("d"));
    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty())
        m_commandLineLocation = QFileInfo(positional.first()).absoluteFilePath();
}

void OrvelloApp::createServices()
{
    // Sessions, the location's files and the views share one table of
    // descriptors; the controller network bounds its own share by what is in
    // force after this.
    if (const auto openFiles = Os::raiseOpenFilesLimit())
        logLine(LogLevel::Info, "Open-files limit: %lld", *openFiles);
    retranslateActions();
    // Values of the imported model that travel in QVariants and queued
    // signals.
    qRegisterMetaType<Forvane::SerialResource>();
    qRegisterMetaType<Forvane::DigitalInputResource>();
    qRegisterMetaType<Forvane::DigitalOutputResource>();
    qRegisterMetaType<Forvane::AnalogInputResource>();
    qRegisterMetaType<Rdm::UniverseKey>();
    qRegisterMetaType<Forvane::Gradient>();
    setQuitOnLastWindowClosed(false);
    const QStringList searchPath{QStringLiteral(":/light"), QStringLiteral(":/")};
    QDir::setSearchPaths(QStringLiteral("qnta"), searchPath);
    QDir::setSearchPaths(QStringLiteral("talvik"), searchPath);
    auto *style = new Tamsel::TamselStyle;
    setStyle(style);
    setPalette(style->standardPalette());
    setFont(Tamsel::TamselStyle::standardFont);
    NotificationController::setLevelIcon(2, QIcon(QStringLiteral("qnta:/icons/issue_warning.svg")));
    setLocationModifiedHook(&OrvelloApp::markLocationModified);
    EditCommands::setOutputBuildHooks({&PlaylistBuilder::cancelAll, &PlaylistBuilder::rebuildAll});
    m_repairs = std::make_unique<ImportedProjectRepairs>();
    ForvaneProjectRepairs::install(m_repairs.get());

    m_clipboard = std::make_unique<Clipboard>();
    m_userModel = std::make_unique<UserModel>(0);
    UserSession::install(
        [this] {
            return UserSession::LoggedInUser{currentUserId(), currentAccessLevel()};
        },
        [this](qint32 userId, int accessLevel) { setCurrentUser(userId, accessLevel); });
    // Every edit asks the logged-in user's level when it runs, whichever
    // view, key, drop or undo started it.
    // The account commands ask the login itself: who may change which account.
    EditAccess::installLogin([this] { return EditAccess::Login{currentUserId(), currentAccessLevel()}; });
    // An undo or redo the level may not make names that level.
    UndoController::setRefusalText([this](const QString &action) {
        const int level = currentAccessLevel();
        const QString name = level >= 0 && level <= 0xff ? Kiv::accessLevelName(quint8(level)) : QString();
        const QString quoted = QStringLiteral("\u201C%1\u201D").arg(action);
        if (name.isEmpty())
            return tr("%1 is refused: nobody with rights is logged in.").arg(quoted);
        return tr("%1 is refused: the %2 access level may not make this change.").arg(quoted, name);
    });
    m_metaDataProvider = std::make_unique<MediaMetaDataProvider>();
    // Play-action edits on stored playlists give new media resources their
    // clip lengths from here.
    EditCommands::setMediaMetaDataSource(m_metaDataProvider.get());
    // The media import asks the decoder whether it can open a file.
    setMediaFileProbe(std::make_shared<FfmpegMediaProbe>());
    m_mediaClipModel = std::make_unique<MediaClipModel>(
        m_metaDataProvider.get(), std::make_unique<MediaClipModelKivProjectStrategy>([clipboard = m_clipboard.get()] {
            return clipboard ? clipboard->state().identity : QUuid();
        }));
    // A clip's file that goes or comes back on disk changes what the issues
    // list says of the clip, though the clip itself is unchanged.
    connect(m_mediaClipModel.get(), &MediaClipModel::clipFileExistenceChanged, this, [](quint32 clipId) {
        if (OrvelloGui *gui = OrvelloGui::instance(); gui && gui->issueTracker())
            gui->issueTracker()->scheduleCheck(Forvane::MediaClip::locationArrayId, clipId);
    });
    PlaylistBuilder::start();
    Net::refreshNetworkInterfaces(false);
    // The controllers' model names (the Controllers page's Type column, the
    // sync dialog) come from these tables.
    installDeviceModelTables();
    m_nodeController = std::make_unique<NodeController>();
    PlaylistFeedbackManager::create(m_nodeController.get());
    KivPreferences &preferences = KivPreferences::instance();
    if (const LocationSync::Factory &factory = LocationSync::factory())
        m_sync = factory(*m_nodeController, preferences);
    else
        m_sync = std::make_unique<ControllerSync>(*m_nodeController, preferences, this);
    connect(&preferences, &Preferences::valueChanged, this, &OrvelloApp::onPreferenceChange);
    m_servicesBuilt = true;
}

OrvelloApp::~OrvelloApp()
{
    // The windows go before the services they use, however the application
    // object ends: otherwise every window, with its views' script engines,
    // outlived it.
    OrvelloGui::destroyInstance();
    if (m_servicesBuilt) {
        PlaylistBuilder::stop();
        PlaylistFeedbackManager::destroyInstance();
        m_nodeController->stop();
    }
    m_singleInstance.reset();
    removeTranslator(&m_translator);
    removeTranslator(&m_qtTranslator);
    m_sync.reset();
    UserSession::install({}, {});
    EditAccess::installLogin({});
    UndoController::setRefusalText({});
    m_userModel.reset();
    m_nodeController.reset();
    m_mediaClipModel.reset();
    EditCommands::setMediaMetaDataSource(nullptr);
    m_metaDataProvider.reset();
    m_clipboard.reset();
    if (m_repairs && ForvaneProjectRepairs::installed() == m_repairs.get())
        ForvaneProjectRepairs::install(nullptr);
    setLocationModifiedHook({});
    EditCommands::setOutputBuildHooks({});
    if (m_prompter)
        Talvik::setPrompter(nullptr);
}

bool OrvelloApp::isUnique() const
{
    return m_singleInstance && m_singleInstance->isUnique();
}

Clipboard::State &OrvelloApp::getClipboard()
{
    return m_clipboard->state();
}

OrvelloProject *OrvelloApp::openLocation() const
{
    return hasOpenProject() ? dynamic_cast<OrvelloProject *>(project()) : nullptr;
}

void OrvelloApp::setCurrentUser(qint32 userId, int accessLevel)
{
    OrvelloProject *location = m_authorising ? m_authorising : openLocation();
    if (!location) {
        logLine(LogLevel::Warning, "User %d logged in with no location to work in", userId);
        return;
    }
    location->setSession(OrvelloProject::Session{userId, accessLevel, {}});
    // A new login in the open location: its pages and windows follow.
    if (location == openLocation())
        followAccessLevel();
}

qint32 OrvelloApp::currentUserId() const
{
    const OrvelloProject *location = openLocation();
    return location ? location->session().userId : -1;
}

int OrvelloApp::currentAccessLevel() const
{
    const OrvelloProject *location = openLocation();
    return location ? location->accessLevel() : Kiv::noRightsLevel;
}

void OrvelloApp::markLocationModified()
{
    // Without a location there is nothing to save: Save must stay off.
    if (g_instance && g_instance->hasOpenProject())
        g_instance->markChangedOutsideHistory();
}

// --- Events ---------------------------------------------------------------

bool OrvelloApp::notify(QObject *receiver, QEvent *event)
{
    if (filterProgressInput(receiver, event))
        return true;
    if (Talvik::Popover::filterApplicationEvent(receiver, event))
        return true;
    return TalvikApp::notify(receiver, event);
}

// The views' own events, handed to the GUI; dropped while there is none.
static bool dispatchViewEvent(QEvent *event)
{
    const QEvent::Type type = event->type();
    OrvelloGui *gui = OrvelloGui::instance();
    if (type == ObjectCreatedEvent::type()) {
        if (gui)
            gui->objectCreated(*static_cast<ObjectCreatedEvent *>(event));
        return true;
    }
    if (type == ObjectEditRequestEvent::type()) {
        if (gui)
            gui->objectEditRequested(*static_cast<ObjectEditRequestEvent *>(event));
        return true;
    }
    if (type == KivOperations::MediaCommandEvent::type()) {
        if (gui)
            gui->mediaCommand(*static_cast<KivOperations::MediaCommandEvent *>(event));
        return true;
    }
    return false;
}

bool OrvelloApp::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == ForvaneProjectChangeEvent::type()) {
        for (const QString &path : static_cast<ForvaneProjectChangeEvent *>(event)->paths())
            if (!m_changedProjectPaths.contains(path) && !m_offeredProjectPaths.contains(path))
                m_changedProjectPaths.append(path);
        if (activeWindow())
            offerProjectUpdates();
        return true;
    }
    if (type == ApplicationLaunchedEvent::type()) {
        launch(static_cast<ApplicationLaunchedEvent *>(event)->showLaunchDialog());
        return true;
    }
    if (type == ShowLaunchDialogEvent::type()) {
        // A run that closed the location first (the same file opened again)
        // asks its questions, the login among them, in nested loops: the
        // launch dialog, modal too, would cover them.
        if (isBusy())
            m_launchDialogWanted = true;
        else if (!hasOpenProject())
            showLaunchDialog();
        return true;
    }
    if ((type == QEvent::FileOpen || type == FileOpenedEvent::eventType()) && m_launchDialog)
        return sendEvent(m_launchDialog, event);
    if (type == QEvent::ApplicationActivate)
        offerProjectUpdates();
    if (dispatchViewEvent(event))
        return true;
    return TalvikApp::event(event);
}

// A build without its secrets file runs all the same: whoever runs it learns
// at the start which features it cannot offer, rather than at the first
// refused login or unsent feedback. The process log goes to the system log
// (toSystemLog), which the terminal gets a copy of.
static void announceDevelopmentSecrets()
{
    for (const QString &warning : Os::BuildSecrets::developmentWarnings())
        logString(LogLevel::Warning, warning);
}

void OrvelloApp::launch(bool showDialog)
{
    QDir::setCurrent(applicationDirPath());
    ProgressHandler progress;
    progress.pushStage(2, 0);
    if (!isLaunched()) {
        announceDevelopmentSecrets();
        applicationLaunched(progress);
        StartupTiming::stageDone("launched");
    }
    progress.advance();
    OrvelloGui::setPreferencesDialogRunner(&OrvelloApp::runPreferencesDialog);
    // The views take most of the start: with the launch dialog to show they
    // are built once it is on screen (showLaunchDialog), or at once when the
    // user's first choice needs them (ensureGui).
    if (showDialog)
        postEvent(this, new ShowLaunchDialogEvent, Qt::NormalEventPriority);
    else
        ensureGui();
    progress.popStage();
}

void OrvelloApp::startControllerNetwork()
{
    if (m_networkStarted || !m_servicesBuilt)
        return;
    m_networkStarted = true;
    if (options().startControllerNetwork)
        m_nodeController->start();
}

void OrvelloApp::ensureGui()
{
    startControllerNetwork();
    if (OrvelloGui::instance() || !m_servicesBuilt)
        return;
    ProgressHandler progress;
    OrvelloGui::create(m_nodeController.get(), m_mediaClipModel.get(), progress);
}

void OrvelloApp::showLaunchDialog()
{
    if (m_launchDialog)
        return;
    VersionedSettings &settings = VersionedSettings::instance();
    const bool doubleDensity = primaryScreen() && primaryScreen()->devicePixelRatio() >= 2;
    const QString header = QStringLiteral("qnta:/vendor_header") + (doubleDensity ? QStringLiteral("@2x") : QString()) +
                           QStringLiteral(".png");
    auto dialog = std::make_unique<Talvik::LaunchDialog>(getRecentFiles());
    m_launchDialog = dialog.get();
    dialog->setHeaderPixmap(QPixmap(header));
    dialog->setButtonDescription(Talvik::LaunchDialog::New, tr("Create a new location"));
    dialog->setButtonDescription(Talvik::LaunchDialog::Open, tr("Browse for an existing location"));
    dialog->setWindowTitle(applicationDisplayName() + QStringLiteral(" - ") +
                           SoftwareVersion::toString(VersionStamp::current().softwareVersion));
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint |
                           Qt::CustomizeWindowHint);
    restoreWindowGeometry(settings, dialog.get(), QStringLiteral("LaunchDialog"), QRect());
    fitLaunchDialog(dialog.get());
    OnScreenThen buildGui(dialog.get(), [this] {
        StartupTiming::firstPaintDone();
        startControllerNetwork();
        if (!m_exitRequested)
            ensureGui();
    });
    dialog->run(*this);
    saveWindowGeometry(settings, dialog.get(), QStringLiteral("LaunchDialog"));
    m_launchDialog = nullptr;
    dialog.reset();
    // With quitting on the last window off, a dialog closed without a
    // location would leave a process with no window at all.
    if (!hasOpenProject()) {
        m_exitRequested = true;
        exit(0);
    }
}

// The operations have shown their failures; the launch dialog only needs
// to know whether a location is open. A choice made before the views were
// built builds them first.
bool OrvelloApp::handleNew()
{
    ensureGui();
    return newProject().ok();
}
bool OrvelloApp::handleOpen()
{
    ensureGui();
    return openProject().ok();
}
bool OrvelloApp::handleOpenFile(const QString &path)
{
    ensureGui();
    return openProjectFile(path).ok();
}

bool OrvelloApp::handleExit()
{
    m_exitRequested = true;
    exit(0);
    return true;
}

bool OrvelloApp::handleResult(int)
{
    return false;
}

void OrvelloApp::openStarting()
{
    // With no window up (the program started on a file, or handed one with
    // nothing open), the window comes first, with the open's progress and
    // Cancel in it; the location fills it once loaded. Where a window or the
    // launch dialog is up, the open shows its progress there.
    OrvelloGui *gui = OrvelloGui::instance();
    if (!gui || m_launchDialog || hasOpenProject() || (gui->primaryWindow() && gui->primaryWindow()->isVisible()))
        return;
    for (QWidget *window : topLevelWidgets())
        if (window->isVisible() && window->windowType() != Qt::ToolTip && window->windowType() != Qt::Popup)
            return;
    m_windowForOpen = true;
    gui->showPrimaryWindow(true);
    if (KivWindow *window = gui->primaryWindow())
        new OnScreenThen(
            window, [] { StartupTiming::firstPaintDone(); }, window);
}

void OrvelloApp::openEnded()
{
    // An open that ended without a location takes its window away again,
    // before its failure is told.
    if (std::exchange(m_windowForOpen, false) && !hasOpenProject())
        if (OrvelloGui *gui = OrvelloGui::instance())
            gui->showLocation(-1);
}

void OrvelloApp::documentActionEnded()
{
    if (std::exchange(m_launchDialogWanted, false) && !hasOpenProject())
        postEvent(this, new ShowLaunchDialogEvent, Qt::NormalEventPriority);
}

bool OrvelloApp::takeFileOpenRequest(const QString &path)
{
    // Only the dialog waiting for a choice: one of its choices running (a
    // login over it, say) lets the file wait like any other.
    if (!m_launchDialog || activeModalWidget() != m_launchDialog)
        return false;
    FileOpenedEvent event(path);
    sendEvent(m_launchDialog, &event);
    return true;
}

void OrvelloApp::offerProjectUpdates()
{
    // An update edits the location: not under a running document action.
    // The paths wait for the next change or activation. One prompt at a
    // time: the box runs its own event loop, in which more change events
    // and activations arrive.
    if (m_changedProjectPaths.isEmpty() || documentActionsHeld() || !m_offeredProjectPaths.isEmpty())
        return;
    // Only a user who may import projects is asked; the files wait for one.
    if (!EditAccess::mayEdit(currentAccessLevel(), EditAccess::ProjectArea)) {
        logLine(LogLevel::Info, "Changed project files wait for a user who may update projects");
        return;
    }
    QStringList paths = std::exchange(m_changedProjectPaths, {});
    // A file saved again as it was (or the later touch of a save already
    // taken) holds the revision the location has: nothing to offer.
    paths.removeIf([](const QString &path) { return holdsLoadedRevision(path); });
    if (paths.isEmpty())
        return;
    m_offeredProjectPaths = paths;
    askToUpdateProjects(paths);
    m_offeredProjectPaths.clear();
    // Other files that changed while the prompt was open are offered next.
    if (!m_changedProjectPaths.isEmpty() && activeWindow())
        offerProjectUpdates();
}

void OrvelloApp::askToUpdateProjects(const QStringList &paths)
{
    Talvik::PromptMessage message;
    message.severity = Talvik::PromptSeverity::Question;
    message.title = tr("Project modified");
    message.text = paths.size() == 1 ? tr("The project, %1, has changed since it was last imported.").arg(paths.first())
                                     : tr("Some of the projects have changed since they were last imported.");
    message.informativeText = tr("Updating projects cannot be undone and the undo history will be cleared.");
    message.yesButtonText = tr("Update");
    if (Talvik::prompter().question(message, Talvik::PromptButton::Yes | Talvik::PromptButton::Cancel,
                                    Talvik::PromptButton::Yes) != Talvik::PromptButton::Yes)
        return;
    auto *command = new ImportForvaneProjectsCommand(*m_metaDataProvider, paths);
    if (!command->precheck()) {
        delete command;
        return;
    }
    UndoController::instance()->push(command);
}

// --- Preferences and language -------------------------------------------

void OrvelloApp::onPreferenceChange(unsigned int id, const QVariant &value)
{
    switch (id) {
    case KivPreferences::WebServerPort:
    case KivPreferences::SimultaneousSyncNum:
        if (hasOpenProject()) {
            SyncServer::instance().stop();
            startSyncServer();
        }
        break;
    case KivPreferences::Language: setLanguage(value.toString()); break;
    default: break;
    }
}

void OrvelloApp::runPreferencesDialog(int accessLevel, QWidget *parent)
{
    showPreferencesDialog(parent, accessLevel, preferenceTableOf(KivPreferences::instance()));
}

void OrvelloApp::setLanguage(const QString &code)
{
    if (code.isEmpty()) {
        QLocale::setDefault(QLocale::system());
        (void)m_translator.load(QString());
    } else {
        if (code == QLatin1String("fr-FR"))
            QLocale::setDefault(QLocale(QLocale::French));
        else if (code == QLatin1String("ja-JP"))
            QLocale::setDefault(QLocale(QLocale::Japanese));
        else if (code == QLatin1String("zh-CN"))
            QLocale::setDefault(QLocale(QLocale::Chinese));
        if (!m_translator.load(QStringLiteral(":/languages/orvello_") + code + QStringLiteral(".qm")))
            logLine(LogLevel::Debug, "Failed to load translation file.");
    }
    // Qt's dialogs follow only the languages we translate ourselves; for any
    // other code the interface, buttons included, stays English.
    if (m_translator.isEmpty() || !m_qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                                                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        (void)m_qtTranslator.load(QString());
    // Installing puts a translator in front again (once in the list), but an
    // empty one sends no language change: back to English, the windows would
    // keep the texts of the language before.
    removeTranslator(&m_qtTranslator);
    removeTranslator(&m_translator);
    const bool qtInstalled = installTranslator(&m_qtTranslator);
    const bool ownInstalled = installTranslator(&m_translator);
    if (!qtInstalled && !ownInstalled) {
        QEvent change(QEvent::LanguageChange);
        sendEvent(this, &change);
    }
    retranslateActions();
    if (m_syncAction) {
        m_syncAction->setText(tr("Sync"));
        m_syncAction->setIconText(tr("Sync"));
    }
}
