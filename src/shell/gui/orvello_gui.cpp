/*
 * Holds the one GUI object, which owns the four views, the issue tracker and the list of main
 * windows. Each view exists once and moves between windows: choosing a tab detaches the window's
 * old view, attaches the new one and locks its tab in the other windows. Changes of the archive,
 * the access level and the location arrive through handlers that pass them to the views concerned.
 * Closing a window runs through the event filter, which retires its entry and keeps the view.
 * During long work, progress reports run the event loop while a filter lets only Cancel take
 * input.
 */
#include "shell/gui/orvello_gui.h"

#include "application_framework/gui/app/access_follower.h"
#include "application_framework/gui/app/talvik_app.h"
#include "application_framework/gui/style/tamsel_popover_delegate.h"
#include "application_framework/gui/views/splitter_geometry_manager.h"
#include "application_framework/settings/recent_files.h"
#include "application_framework/gui/widgets/progress_overlay_widget.h"
#include "application_framework/settings/versioned_settings.h"
#include "controllers_views/edit_users_dialog.h"
#include "controllers_views/playlist_archive_model.h"
#include "edit_commands/content_instance_commands.h"
#include "edit_commands/edit_access.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "edit_commands/object_created_event.h"
#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "kiv/issues/issue_tracker.h"
#include "kiv/override_properties.h"
#include "kiv/panorama.h"
#include "kiv/playlist.h"
#include "kiv/user.h"
#include "kiv/view_states.h"
#include "kiv/operations/media_command_event.h"
#include "scheduling/geo/city_model.h"
#include "scheduling/event/scheduled_event.h"
#include "scheduling/geo/time_zone_model.h"
#include "schedule_views/schedule_view_widget.h"
#include "shell/gui/issues_widget.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/on_screen_then.h"
#include "shell_views_kit/object_edit_request_event.h"
#include "shell/gui/orvello_view_tab_bar.h"
#include "shell/gui/shell_gui_resources.h"
#include "shell/gui/view_factory.h"
#include "shell/orvello_app.h"
#include "shell/product_identity.h"
#include "shell/gui/access_keys.h"
#include "shell/window_geometry.h"
#include "shell_dialogs/about_widget.h"
#include "shell_dialogs/feedback_widget.h"
#include "shell_views_kit/orvello_view.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/archive/archive_project.h"
#include "talvik_core/core/log.h"
#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/popover/popover_widget_action.h"
#include "talvik_widgets/tool_buttons/tool_buttons.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QThread>
#include <QUndoStack>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Assigned once the constructor has returned, so instance() is null while the GUI is being built;
// in destroyInstance it still points to the object while the destructor runs.
OrvelloGui *g_instance = nullptr;
// Gives each new window name; the names are the keys under which window geometry is saved and
// restored.
int g_windowCounter = 1;
// The cancel flags of the window progress receivers that still live: the
// overlays' Cancel buttons reach the running operation through them. All of
// them, since one set up meanwhile (by a timer during an open, say) must not
// take the Cancel from the operation the user sees. Weak, so that a finished
// operation's flag is not kept alive or raised.
std::vector<std::weak_ptr<std::atomic<bool>>> g_windowCancelFlags;
// Empty until setPreferencesDialogRunner fills it, which openPreferences tests. As a local static
// it is built on first use, however early that call comes.
OrvelloGui::PreferencesDialogRunner &preferencesRunner()
{
    static OrvelloGui::PreferencesDialogRunner runner;
    return runner;
}

TalvikApp *talvikApp()
{
    return TalvikApp::instance();
}

QAction *frameworkAction(TalvikApp::Action which)
{
    TalvikApp *app = talvikApp();
    return app ? app->action(which) : nullptr;
}

int applicationAccessLevel()
{
    if (OrvelloApp *app = OrvelloApp::instance())
        return app->currentAccessLevel();
    return Kiv::noRightsLevel;
}

// The Preferences hold the sync settings and the schedule's: for the levels
// that edit the schedule, and never for nobody logged in.
bool preferencesOpenTo(int level)
{
    return EditAccess::mayEdit(level, EditAccess::ScheduleArea);
}

// The dialogs on screen but the launch dialog, each after the dialogs opened
// over it: a dialog whose nested dialog is still running closes once that
// one has.
QList<QPointer<QDialog>> openDialogs()
{
    // Weak pointers, since closing one dialog of the list may destroy another before the caller
    // reaches it.
    QList<QPointer<QDialog>> dialogs;
    const OrvelloApp *app = OrvelloApp::instance();
    const QWidget *launch = app ? app->launchDialog() : nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(window);
        if (dialog && dialog->isVisible() && dialog != launch)
            dialogs.append(dialog);
    }
    // Counts the parents: a dialog on the primary window has depth 1, one opened over that dialog
    // 2, so the deeper one sorts first. Dialogs of equal depth keep their order.
    const auto depth = [](const QWidget *widget) {
        int levels = 0;
        for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget())
            ++levels;
        return levels;
    };
    std::stable_sort(dialogs.begin(), dialogs.end(),
                     [&depth](const QPointer<QDialog> &a, const QPointer<QDialog> &b) { return depth(a) > depth(b); });
    return dialogs;
}

// A null entry stands for a separator. A framework action that does not exist comes in as null too
// and so also ends as a separator.
void addActions(QMenu *menu, std::initializer_list<QAction *> actions)
{
    for (QAction *action : actions) {
        if (!action)
            menu->addSeparator();
        else
            menu->addAction(action);
    }
}

// True while a progress report lets pending input through.
bool g_lettingCancelThrough = false;

bool isOverlayCancelButton(const QObject *receiver)
{
    if (OrvelloGui *gui = OrvelloGui::instance())
        for (KivWindow *window : gui->windows())
            if (window->progressOverlay()->cancelButton() == receiver)
                return true;
    return false;
}

void progressCallback(std::uint64_t done, std::uint64_t total, void *)
{
    // Before the GUI exists, or while its constructor runs, there is no window to tell and the
    // report is dropped.
    if (OrvelloGui *gui = OrvelloGui::instance())
        for (KivWindow *window : gui->windows())
            window->setProgress(done, total);
}

void textCallback(const QString *title, const QString *detail, void *)
{
    if (OrvelloGui *gui = OrvelloGui::instance())
        for (KivWindow *window : gui->windows())
            window->setProgressText(title ? *title : QString(), detail ? *detail : QString());
}

// A view is a widget of its own kind behind its interface: deleting the
// widget takes the view with it.
void deleteView(OrvelloView *&view)
{
    // The parameter is a reference to the caller's member, which is null afterwards: a second call
    // does nothing.
    if (view)
        delete view->widget();
    view = nullptr;
}

} // namespace

// The input gate (filterProgressInput) and the held document actions make
// the pass safe: only the Cancel buttons take input, and nothing started by
// an event may begin another document action.
void letProgressInputThrough(bool evenIfJustDone)
{
    TalvikApp *app = talvikApp();
    // A report made by something that processEvents below has started returns here instead of
    // nesting another pass. Reports from worker threads return as well, since the events belong to
    // the application's thread.
    if (g_lettingCancelThrough || !app || QThread::currentThread() != app->thread())
        return;
    // Often enough for a click to feel answered, seldom enough to cost
    // nothing beside the work.
    static QElapsedTimer sinceLastPass;
    if (!evenIfJustDone && sinceLastPass.isValid() && sinceLastPass.elapsed() < 20)
        return;
    // The earlier state is put back afterwards, not plain false: somebody who already held the
    // document actions before this pass must find them still held.
    const bool held = app->documentActionsHeld();
    g_lettingCancelThrough = true;
    app->holdDocumentActions(true);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    app->holdDocumentActions(held);
    g_lettingCancelThrough = false;
    // Started after the pass, so the 20 milliseconds count from its end: a pass that itself took
    // long is not followed by another at once.
    sinceLastPass.start();
}

// Returning true swallows the event. Outside a progress pass nothing is held back, and during one
// the event types not listed, such as paints and timers, go through, so the progress display can
// still be drawn.
bool filterProgressInput(QObject *receiver, QEvent *event)
{
    if (!g_lettingCancelThrough)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: break;
    case QEvent::Close:
        // A window closed now would close the location under the action.
        if (receiver->isWidgetType()) {
            // Ignored, so that the sender learns the window stays open; true keeps the event from
            // the widget, whose own handler might accept it.
            event->ignore();
            return true;
        }
        return false;
    default: return false;
    }
    // The window system's input reaches the window first, which hands it to
    // the widget it is for: that second delivery is the one judged.
    if (receiver->isWindowType())
        return false;
    return !isOverlayCancelButton(receiver);
}

void initWindowProgressHandler(ProgressHandler &tracker)
{
    tracker = ProgressHandler(progressCallback, textCallback);
    // Flags of finished operations are dropped here, which keeps the list from growing with each
    // operation.
    std::erase_if(g_windowCancelFlags, [](const auto &flag) { return flag.expired(); });
    g_windowCancelFlags.push_back(tracker.cancelFlag());
}

void OrvelloGui::create(NodeController *nodeController, MediaClipModel *mediaClipModel, ProgressHandler &progress)
{
    // Only the first call builds the GUI; later ones leave the existing object and do not look at
    // their arguments.
    if (!g_instance)
        g_instance = new OrvelloGui(nodeController, mediaClipModel, progress);
}

OrvelloGui *OrvelloGui::instance()
{
    return g_instance;
}

void OrvelloGui::destroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

void OrvelloGui::setPreferencesDialogRunner(PreferencesDialogRunner runner)
{
    preferencesRunner() = std::move(runner);
}

OrvelloGui::OrvelloGui(NodeController *nodeController, MediaClipModel *mediaClipModel, ProgressHandler &progress)
    : m_nodeController(nodeController), m_mediaClipModel(mediaClipModel)
{
    initialiseShellGuiResources();
    // Made once for the whole process, however often a GUI is created and destroyed, because the
    // popovers keep it as their default.
    static auto *popoverDelegate = new Tamsel::TamselPopoverWidgetDelegate;
    Talvik::Popover::setDefaultDelegate(popoverDelegate);
    if (TalvikApp *app = talvikApp())
        connect(app, &TalvikApp::projectPathChanged, this, &OrvelloGui::updateWindowTitles);
    m_cityModel = new CityModel(QStringLiteral(":/geo"), this);
    m_timeZoneModel = new TimeZoneModel(QStringLiteral(":/geo"), this);
    // The actions come before the views, since createViews puts them into the toolbar menu, and
    // retranslate comes last, since it sets texts on the actions without a null test.
    createActions();
    createViews(progress);
    // An open playlist or event editor dims every main window and keeps its
    // place on screen like the windows do.
    UndoDialog::setHooks({
        [](bool shown) {
            // Looked up at each call and not captured, so a call that comes when there is no GUI
            // does nothing.
            if (OrvelloGui *gui = OrvelloGui::instance())
                gui->setDialogOverlayVisible(shown);
        },
        [](QWidget *window, const QString &name, const QRect &defaultRect) {
            restoreWindowGeometry(VersionedSettings::instance(), window, name, defaultRect);
        },
        [](QWidget *window, const QString &name) { saveWindowGeometry(VersionedSettings::instance(), window, name); },
    });
    // A step remembers the page it was made on; undone or redone from
    // another page, it shows that one first, so the change happens in view.
    if (UndoController *undo = UndoController::instance()) {
        // These hooks capture this object; the destructor has to take them back, as the controller
        // may outlive it.
        undo->setOriginHooks([this] { return userViewKind(); }, [this](int kind) { showViewOfStep(kind); });
        // A refused undo or redo is said where the user pressed it; the
        // next step takes the message away.
        undo->setRefusalReport([this](const QString &refusal) { showStatusMessage(refusal); });
        connect(undo->stack(), &QUndoStack::indexChanged, this, &OrvelloGui::clearStatusMessages);
    }
    // Language changes reach every widget, but the texts the GUI owns live on
    // actions and menus.
    qApp->installEventFilter(this);
    retranslate();
}

// The page the user is working on: the one in the active window, or in the main window that an
// active dialog belongs to. With no such window it is the primary window's page, and noViewKind
// when that is missing too.
int OrvelloGui::userViewKind() const
{
    // A dialog on a main window (the playlist editor, say) counts as its
    // window's page.
    for (const QWidget *window = QApplication::activeWindow(); window; window = window->parentWidget())
        if (const WindowEntry *entry = findEntry(window->window()))
            return entry->viewKind;
    const WindowEntry *primary = findEntry(m_primaryWindow);
    return primary ? primary->viewKind : noViewKind;
}

void OrvelloGui::showViewOfStep(int kind)
{
    // Nothing moves when the step's page is already in front or the step has no page.
    if (kind == noViewKind || kind == userViewKind())
        return;
    // A view can be in one window only: if another window shows it, that window comes to the front
    // and no tab changes.
    if (WindowEntry *entry = findEntryShowing(kind)) {
        raiseWindow(entry->window);
        return;
    }
    const QWidget *active = QApplication::activeWindow();
    WindowEntry *entry = active ? findEntry(active->window()) : nullptr;
    // The active window may be a dialog or belong to no entry; the page then opens in the primary
    // window.
    if (!entry)
        entry = findEntry(m_primaryWindow);
    if (entry)
        entry->tabBar->selectTab(kind);
}

OrvelloGui::~OrvelloGui()
{
    // The application's filter and the hooks go first, since both lead back into this object while
    // it is being taken apart.
    qApp->removeEventFilter(this);
    if (UndoController *undo = UndoController::instance()) {
        undo->setOriginHooks({}, {});
        undo->setRefusalReport({});
    }
    UndoDialog::setHooks({});
    // Saved while the views and their splitters still exist.
    if (SplitterGeometryManager *splitters = SplitterGeometryManager::instance())
        splitters->saveSizes();
    // The close event passes through eventFilter to windowClosing, which may close the project and
    // can be refused; windows that are left are retired by the loop below.
    if (m_primaryWindow)
        m_primaryWindow->close();
    // Windows the close handling could not take down (no location) go now.
    while (!m_windows.empty())
        retireWindow(m_windows.begin(), false);
    // The widget holds a pointer to the tracker, so it goes before it.
    delete m_issuesWidget;
    delete m_issueTracker;
    m_freeWindowNames.clear();
    // By now retireWindow has detached the views from their windows, so no window deletes them as
    // its children and each is deleted once, here.
    deleteView(m_overrideView);
    deleteView(m_scheduleView);
    deleteView(m_panoramaView);
    deleteView(m_controllersView);
    delete m_toolbarMenu;
}

void OrvelloGui::createActions()
{
    if (QAction *preferences = frameworkAction(TalvikApp::PreferencesAction)) {
        preferences->setIcon(QIcon(QStringLiteral("qnta:/icons/preferences.svg")));
        connect(preferences, &QAction::triggered, this, &OrvelloGui::openPreferences);
    }
    if (QAction *about = frameworkAction(TalvikApp::AboutAction))
        connect(about, &QAction::triggered, this, &OrvelloGui::openAbout);
    if (QAction *help = frameworkAction(TalvikApp::HelpAction)) {
        help->setIcon(QIcon(QStringLiteral("qnta:/icons/help_questionmark.svg")));
        connect(help, &QAction::triggered, this, [this] { openHelpPage(mainWindow()); });
    }
    m_securityAction = new QAction(this);
    m_securityAction->setObjectName(QStringLiteral("securityAction"));
    connect(m_securityAction, &QAction::triggered, this, &OrvelloGui::openSecurity);
    m_feedbackAction = new QAction(this);
    m_feedbackAction->setObjectName(QStringLiteral("feedbackAction"));
    connect(m_feedbackAction, &QAction::triggered, this, &OrvelloGui::openFeedback);
    m_calendarLocaleAction = new QAction(this);
    m_calendarLocaleAction->setObjectName(QStringLiteral("calendarLocaleAction"));
    // The two models are read from the members when the action is triggered.
    connect(m_calendarLocaleAction, &QAction::triggered, this,
            [this] { ScheduleViewWidget::showCalendarLocaleDialog(m_cityModel, m_timeZoneModel); });
    // The locale is the open location's: there is none to set without one.
    m_calendarLocaleAction->setEnabled(false);
}

namespace {

// The recent locations, filled each time the submenu opens, so that it
// never shows a list that has changed since.
QMenu *createRecentMenu(QMenu *fileMenu)
{
    // Its parent is the owning menu, and retranslateRecentMenu relies on that when it searches the
    // direct children for the object name.
    auto *recent = new QMenu(fileMenu);
    recent->setObjectName(QStringLiteral("RecentMenu"));
    QObject::connect(recent, &QMenu::aboutToShow, recent, [recent] {
        recent->clear();
        TalvikApp *app = TalvikApp::instance();
        RecentFiles *files = app ? app->getRecentFiles() : nullptr;
        const QStringList paths = files ? files->files() : QStringList();
        for (qsizetype i = 0; i < paths.size(); ++i) {
            const QString path = paths.at(i);
            // The number is the access key; an "&" of the name stays a letter.
            QString name = QFileInfo(path).fileName();
            // A first entry "A&B" becomes "&1 A&&B": it shows as "1 A&B" with 1 as its key. The
            // name is filled in last, so a "%1" in it is not taken for a placeholder.
            name.replace(QLatin1Char('&'), QStringLiteral("&&"));
            QAction *action = recent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
            action->setToolTip(path);
            action->setStatusTip(path);
            // The path is captured by value, since the list above is gone when the action is
            // triggered. With the list of files as context object the connection ends when that
            // object does.
            QObject::connect(action, &QAction::triggered, files, [files, path] { emit files->triggered(path); });
        }
        if (paths.isEmpty())
            recent->addAction(OrvelloGui::tr("No Recent Locations"))->setEnabled(false);
    });
    return recent;
}

} // namespace

void OrvelloGui::createViews(ProgressHandler &progress)
{
    // Two steps: the views, reported by setPosition(1), and the menu and tracker, finished by
    // popStage. The push and the pop must stay paired, or the caller's own stage is lost.
    progress.pushStage(2, 0);
    // Made before the schedule and override views, which are both given this model.
    m_playlistModel = ViewFactory::createPlaylistModel(this);
    deleteView(m_controllersView);
    m_controllersView = ViewFactory::createProjectsView(m_mediaClipModel, m_nodeController);
    deleteView(m_panoramaView);
    m_panoramaView = ViewFactory::createPanoramaView(m_mediaClipModel);
    deleteView(m_scheduleView);
    m_scheduleView = ViewFactory::createScheduleView(m_mediaClipModel, m_playlistModel);
    deleteView(m_overrideView);
    m_overrideView = ViewFactory::createOverrideView(m_nodeController, m_playlistModel);
    progress.setPosition(1);
    if (SplitterGeometryManager *splitters = SplitterGeometryManager::instance())
        splitters->restoreSizes();
    // Indexed by view kind. An entry may be null, so the code that uses a toolbar tests it first.
    m_viewToolbars[controllersViewKind] = m_controllersView->toolbarWidget();
    m_viewToolbars[panoramaViewKind] = m_panoramaView->toolbarWidget();
    m_viewToolbars[scheduleViewKind] = m_scheduleView->toolbarWidget();
    m_viewToolbars[overrideViewKind] = m_overrideView->toolbarWidget();
    for (QWidget *toolbar : m_viewToolbars)
        if (toolbar)
            toolbar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The controllers' Sync command lives in their toolbar (a view need not
    // have one).
    if (TalvikApp *app = talvikApp())
        if (auto *sync = app->findChild<QAction *>(QStringLiteral("syncAction")))
            if (QWidget *toolbar = m_viewToolbars[controllersViewKind])
                toolbar->addAction(sync);

    delete m_toolbarMenu;
    // Without a parent, as the menu buttons of all windows share it; the destructor deletes it.
    m_toolbarMenu = new QMenu;
    m_toolbarMenu->setObjectName(QStringLiteral("ToolbarMenu"));
    addActions(m_toolbarMenu, {frameworkAction(TalvikApp::NewAction), frameworkAction(TalvikApp::OpenAction),
                               frameworkAction(TalvikApp::SaveAction), frameworkAction(TalvikApp::SaveAsAction),
                               frameworkAction(TalvikApp::CloseAction), nullptr});
    // The menu button stands for the menu bar where a window has room for
    // no more: the same recent locations as the File menu.
    m_toolbarMenu->addMenu(createRecentMenu(m_toolbarMenu));
    addActions(m_toolbarMenu,
               {nullptr, m_calendarLocaleAction, nullptr, frameworkAction(TalvikApp::PreferencesAction),
                m_securityAction, frameworkAction(TalvikApp::AboutAction), frameworkAction(TalvikApp::HelpAction),
                m_feedbackAction, nullptr, frameworkAction(TalvikApp::ExitAction)});

    // Widget before tracker, as the widget's refresh reads the tracker. The pointer is cleared at
    // once so that it never names a deleted widget while the new tracker is built.
    delete m_issuesWidget;
    m_issuesWidget = nullptr;
    delete m_issueTracker;
    auto *tracker = new IssueTracker;
    m_issueTracker = tracker;
    m_issuesWidget = new IssuesWidgetBase(tracker);
    // One action for all windows: createWindow adds this same one to each main toolbar.
    m_issuesAction = new Talvik::PopoverWidgetAction(m_issuesWidget, tracker);
    m_issuesAction->setObjectName(QStringLiteral("showIssuesAction"));
    tracker->setAction(m_issuesAction);
    retranslateRecentMenu(m_toolbarMenu);
    progress.popStage();
}

void OrvelloGui::createMenuBar(WindowEntry &entry)
{
    // A menu bar without a parent shows nowhere on X11: every main window
    // carries its own.
    entry.menuBar = new QMenuBar(entry.window);
    entry.menuBar->setObjectName(QStringLiteral("MenuBar"));
    // The menus start without titles; retranslateMenus at the end sets them, and sets them again
    // on a language change.
    entry.fileMenu = entry.menuBar->addMenu(QString());
    entry.fileMenu->setObjectName(QStringLiteral("FileMenu"));
    addActions(entry.fileMenu, {frameworkAction(TalvikApp::NewAction), frameworkAction(TalvikApp::OpenAction),
                                frameworkAction(TalvikApp::SaveAction), frameworkAction(TalvikApp::SaveAsAction),
                                frameworkAction(TalvikApp::CloseAction)});
    entry.fileMenu->addSeparator();
    entry.fileMenu->addMenu(createRecentMenu(entry.fileMenu));
    addActions(entry.fileMenu, {nullptr, frameworkAction(TalvikApp::ExitAction)});
    entry.editMenu = entry.menuBar->addMenu(QString());
    entry.editMenu->setObjectName(QStringLiteral("EditMenu"));
    // Without an undo controller the Edit menu has neither these actions nor their separator and
    // begins with the Preferences.
    if (UndoController *undo = UndoController::instance()) {
        if (QAction *undoAction = undo->createUndoAction())
            entry.editMenu->addAction(undoAction);
        if (QAction *redoAction = undo->createRedoAction())
            entry.editMenu->addAction(redoAction);
        entry.editMenu->addSeparator();
    }
    addActions(entry.editMenu,
               {frameworkAction(TalvikApp::PreferencesAction), m_securityAction, m_calendarLocaleAction});
    entry.helpMenu = entry.menuBar->addMenu(QString());
    entry.helpMenu->setObjectName(QStringLiteral("HelpMenu"));
    addActions(entry.helpMenu,
               {frameworkAction(TalvikApp::HelpAction), m_feedbackAction, frameworkAction(TalvikApp::AboutAction)});
    retranslateMenus(entry);
}

void OrvelloGui::retranslateMenus(WindowEntry &entry)
{
    if (entry.fileMenu) {
        // The translated word has no marker; titleWithKey adds it, so "File" with F becomes
        // "&File" and the key stays the same in each language.
        entry.fileMenu->setTitle(AccessKeys::titleWithKey(tr("File"), QLatin1Char('F')));
        retranslateRecentMenu(entry.fileMenu);
    }
    if (entry.editMenu)
        entry.editMenu->setTitle(AccessKeys::titleWithKey(tr("Edit"), QLatin1Char('E')));
    if (entry.helpMenu)
        entry.helpMenu->setTitle(AccessKeys::titleWithKey(tr("Help"), QLatin1Char('H')));
}

// Called at the end of the constructor and then by eventFilter on each language change. Texts set
// once on actions and menus do not follow the language by themselves, so one added elsewhere has
// to be set again from here.
void OrvelloGui::retranslate()
{
    updateWindowTitles();
    m_calendarLocaleAction->setText(tr("Set Calendar Locale..."));
    m_feedbackAction->setText(tr("Send Feedback"));
    m_securityAction->setText(tr("Security..."));
    if (m_playlistModel)
        m_playlistModel->refreshNames();
    // The tracker words its action and its issue sentences once, in the
    // language of the moment.
    if (m_issueTracker && m_issuesAction) {
        m_issueTracker->setAction(m_issuesAction);
        // Without an active location there are no issues to word again; the rebuild waits for
        // activate.
        if (m_active)
            m_issueTracker->rebuild();
    }
    for (WindowEntry &entry : m_windows)
        retranslateMenus(entry);
    retranslateRecentMenu(m_toolbarMenu);
}

void OrvelloGui::retranslateRecentMenu(QMenu *owner)
{
    if (!owner)
        return;
    // Direct children only, so that the menu found is the owner's own and not one deeper inside a
    // submenu.
    if (auto *recent = owner->findChild<QMenu *>(QStringLiteral("RecentMenu"), Qt::FindDirectChildrenOnly))
        recent->setTitle(AccessKeys::titleWithKey(tr("Recent Locations"), QLatin1Char('R')));
}

// Whatever window is active, a dialog included, and not necessarily a main window. The primary
// window is the answer only when none is active, and the result is null when there is no primary
// window either.
QWidget *OrvelloGui::mainWindow() const
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return m_primaryWindow;
}

// Fills the GUI from a location that has just been opened; deactivate is its counterpart. The
// playlists are loaded before the views are activated, because the schedule and override views
// work on that model, and the issues are built last.
void OrvelloGui::activate(ProgressHandler &progress)
{
    m_active = true;
    // The counters are process-wide: left at the previous location's (or 0),
    // new and fronted content would land behind what this location holds.
    updateContentStackingRange();
    m_playlistModel->loadPlaylists();
    m_controllersView->activate(progress);
    m_panoramaView->activate(progress);
    m_scheduleView->activate(progress);
    m_overrideView->activate(progress);
    m_issueTracker->rebuild();
    m_calendarLocaleAction->setEnabled(true);
}

void OrvelloGui::closeLocationDialogs()
{
    Talvik::Popover::closeAll();
    for (const QPointer<QDialog> &dialog : openDialogs()) {
        // Checked again for each one: rejecting a nested dialog may have ended the code that kept
        // the dialog below it open, and so closed or destroyed that one too.
        if (!dialog || !dialog->isVisible())
            continue;
        logLine(LogLevel::Info, "The dialog \"%s\" closes with the location it served",
                qUtf8Printable(dialog->windowTitle()));
        // Ends the dialog as its Cancel would, so a caller waiting in exec gets the rejected
        // result.
        dialog->reject();
    }
}

void OrvelloGui::deactivate()
{
    // First of all, while the objects the dialogs and popovers show are still there.
    closeLocationDialogs();
    m_active = false;
    m_calendarLocaleAction->setEnabled(false);
    m_controllersView->deactivate();
    m_panoramaView->deactivate();
    m_scheduleView->deactivate();
    m_overrideView->deactivate();
    m_issueTracker->clear();
    // Last, after the views that read this model have let go of the location.
    m_playlistModel->clear();
}

void OrvelloGui::setAccessLevel(int level)
{
    // Compared before the member is overwritten. The views and padlocks get the level even when it
    // is the same; only the closing of popovers and dialogs depends on a change.
    const bool changed = level != m_accessLevel;
    m_accessLevel = level;
    if (QAction *preferences = frameworkAction(TalvikApp::PreferencesAction))
        preferences->setVisible(preferencesOpenTo(level));
    // The padlocks of every open window, the pop-outs included, say what
    // the pages now allow.
    for (WindowEntry &entry : m_windows)
        if (entry.tabBar)
            entry.tabBar->setAccessLevelIcons(level);
    m_controllersView->setAccessLevel(level);
    m_panoramaView->setAccessLevel(level);
    m_scheduleView->setAccessLevel(level);
    // Not read-only for anyone: Override users arrange the page too.
    m_overrideView->setAccessLevel(level);
    if (!changed)
        return;
    // A refusal said at the level before no longer holds.
    clearStatusMessages();
    // What a popover or a dialog offered was for the level before.
    Talvik::Popover::closeAll();
    for (const QPointer<QDialog> &dialog : openDialogs()) {
        if (!dialog || !dialog->isVisible())
            continue;
        // A dialog that implements AccessFollower adapts itself to the new level and stays open;
        // the others are closed as if cancelled.
        if (auto *follower = dynamic_cast<AccessFollower *>(dialog.data())) {
            follower->followAccessLevel(level);
            continue;
        }
        logLine(LogLevel::Info, "The dialog \"%s\" closes: the access level it was opened at has changed",
                qUtf8Printable(dialog->windowTitle()));
        dialog->reject();
    }
}

// Shows or hides the windows for a location, where -1 means none. A first location unlocks and
// shows the tabs and starts on the controllers page; going from one location straight to another
// only returns to that page; with none the windows close.
void OrvelloGui::showLocation(int databaseId)
{
    // What was said about the last location's steps is not about this one.
    clearStatusMessages();
    const bool shownBefore = m_locationShown;
    m_locationShown = databaseId != -1;
    showPrimaryWindow(m_locationShown);
    // Closing the primary window can retire every window, so the list may be empty here and
    // front() below would have nothing to give.
    if (m_windows.empty())
        return;
    if (m_locationShown && shownBefore)
        showView(controllersViewKind);
    if (m_locationShown && !shownBefore) {
        OrvelloViewTabBar *tabs = m_windows.front().tabBar;
        tabs->setTabsUnlocked(0xF, true);
        showAllTabs(tabs);
        tabs->selectTab(controllersViewKind);
        tabs->setPopOutEnabled(true);
    }
    if (!m_locationShown) {
        // Each window runs its own close handling; a window whose close is
        // already under way is left to finish it.
        QList<QPointer<KivWindow>> others;
        // Collected first, because a close runs retireWindow, which erases from m_windows and
        // would break a loop over it. The weak pointers cover a window that disappears with an
        // earlier one.
        for (const WindowEntry &entry : m_windows)
            if (entry.window != m_primaryWindow && entry.window != m_closingWindow)
                others.append(entry.window);
        for (const QPointer<KivWindow> &window : others)
            if (window)
                window->close();
    }
    updateWindowTitles();
}

void OrvelloGui::setWindowsModified(bool modified)
{
    for (WindowEntry &entry : m_windows)
        entry.window->setWindowModified(modified);
}

void OrvelloGui::onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &change)
{
    m_controllersView->onProjectsArrayChanged(change);
    m_panoramaView->onProjectsArrayChanged(change);
    m_scheduleView->onProjectsArrayChanged(change);
}

void OrvelloGui::onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change)
{
    m_panoramaView->onPanoramaArrayChanged(change);
    m_scheduleView->onPanoramaArrayChanged(change);
}

void OrvelloGui::onPanoramaContentsArrayChanged(const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change)
{
    m_panoramaView->onPanoramaContentsArrayChanged(change);
}

void OrvelloGui::onMediaClipArrayChanged(const Archive::ArrayChangeSignal &change)
{
    // The untyped signal is turned into the typed change once and then shared by both views.
    const Archive::ArrayChange<Forvane::MediaClip> clips(change);
    m_scheduleView->onMediaClipArrayChanged(clips);
    m_panoramaView->onMediaClipArrayChanged(clips);
}

void OrvelloGui::onObjectFolderArrayChanged(const Archive::ArrayChange<Forvane::ObjectFolder> &change)
{
    m_scheduleView->onObjectFolderArrayChanged(change);
    m_panoramaView->onObjectFolderArrayChanged(change);
}

void OrvelloGui::onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change)
{
    // The model first: the two views work on it and would otherwise react to the change with the
    // old playlists.
    m_playlistModel->onPlaylistArrayChanged(change);
    m_scheduleView->onPlaylistArrayChanged(change);
    m_overrideView->onPlaylistArrayChanged(change);
}

void OrvelloGui::onScheduleArrayChanged(const Archive::ArrayChangeSignal &change)
{
    m_scheduleView->onScheduleArrayChanged(change);
}

void OrvelloGui::onUserArrayChanged(const Archive::ArrayChange<Kiv::User> &)
{
}

void OrvelloGui::onObjectChanged(const Archive::ObjectChangeSignal &change)
{
    // Of the root records only the override properties concern the views.
    if (change.arrayId != Kiv::OverrideProperties::arrayId || change.objectId != Kiv::OverrideProperties::objectId)
        return;
    m_scheduleView->onOverridePropertiesChanged(change);
    m_overrideView->onOverridePropertiesChanged(change);
}

void OrvelloGui::onUiStateChanged(const Archive::ObjectChangeSignal &change)
{
    if (change.arrayId != Kiv::viewStateArrayId)
        return;
    // Each view's stored state has an object of its own, so a change reaches just the view it
    // belongs to.
    switch (change.objectId) {
    case Kiv::PanoramaViewState::objectId: m_panoramaView->onUiStateChanged(change); break;
    case Kiv::ProjectViewState::objectId: m_controllersView->onUiStateChanged(change); break;
    case Kiv::ScheduleViewState::objectId:
        m_scheduleView->onUiStateChanged(change);
        // The issues of events with sun times depend on the preview site.
        if (auto *tracker = qobject_cast<IssueTracker *>(m_issueTracker))
            tracker->onPreviewLocationChanged();
        break;
    default: break;
    }
}

void OrvelloGui::onPlaylistDirectoryChanged(const Archive::ObjectChangeSignal &)
{
    // The signal's content is not needed: the model is only told that the directory changed.
    m_playlistModel->onPlaylistDirectoryChanged();
}

void OrvelloGui::onArchiveEdit()
{
    m_overrideView->onArchiveEdit();
}

void OrvelloGui::notifyIssueTracker(const Archive::ArrayChangeSignal &change)
{
    m_issueTracker->onArrayChanged(change);
}

void OrvelloGui::objectCreated(ObjectCreatedEvent &event)
{
    switch (event.arrayId) {
    case Kiv::Panorama::arrayId: m_panoramaView->onObjectCreated(event); break;
    case Forvane::MediaClip::locationArrayId:
    case Forvane::ObjectFolder::locationArrayId:
        // Both pages have a media library; only the one in the active window
        // acts on what its commands made.
        m_panoramaView->onObjectCreated(event);
        m_scheduleView->onObjectCreated(event);
        break;
    case Kiv::Playlist::arrayId:
    case Scheduling::Event::arrayId: m_scheduleView->onObjectCreated(event); break;
    default: break;
    }
}

void OrvelloGui::objectEditRequested(ObjectEditRequestEvent &event)
{
    // Playlists and schedule events both open on the schedule page; a request for another array
    // ends here without effect.
    switch (event.arrayId) {
    case Kiv::Playlist::arrayId:
    case Scheduling::Event::arrayId: m_scheduleView->onObjectEditRequest(event); break;
    default: break;
    }
}

void OrvelloGui::mediaCommand(KivOperations::MediaCommandEvent &event)
{
    m_scheduleView->onMediaCommand(event);
}

void OrvelloGui::setAutoSaveFailure(const QString &failure)
{
    // The same text again changes nothing. The last failure is kept because createWindow hands it
    // to windows that open later, which then show the notice too.
    if (failure == m_autoSaveFailure)
        return;
    m_autoSaveFailure = failure;
    for (WindowEntry &entry : m_windows)
        entry.window->setAutoSaveFailure(failure);
}

void OrvelloGui::showStatusMessage(const QString &message)
{
    // Climbs from the active window to its parents, so a message caused in a dialog appears in the
    // main window under it. Without one the primary window takes the message, and with no window
    // at all it is dropped.
    WindowEntry *target = nullptr;
    for (const QWidget *window = QApplication::activeWindow(); window && !target; window = window->parentWidget())
        target = findEntry(window->window());
    if (!target)
        target = findEntry(m_primaryWindow);
    if (target)
        target->window->setStatusMessage(message);
}

void OrvelloGui::clearStatusMessages()
{
    for (WindowEntry &entry : m_windows)
        entry.window->setStatusMessage(QString());
}

void OrvelloGui::setDialogOverlayVisible(bool visible)
{
    m_overlayVisible = visible;
    for (WindowEntry &entry : m_windows)
        entry.window->setDialogOverlayVisible(visible);
}

KivWindow *OrvelloGui::createWindow(int kind, QWidget *reference)
{
    // The primary window itself is made while m_primaryWindow is null and so has no parent;
    // windows made later become its children.
    auto *window = new KivWindow(m_primaryWindow);
    window->setObjectName(QStringLiteral("KivWindow"));
    // Raises the flag of each operation still alive; lock gives null for a finished one. With the
    // window as context object the connection ends when the window does.
    connect(window->progressOverlay(), &ProgressOverlayWidget::canceled, window, [] {
        for (const std::weak_ptr<std::atomic<bool>> &weak : g_windowCancelFlags)
            if (const std::shared_ptr<std::atomic<bool>> flag = weak.lock())
                flag->store(true);
    });
    window->setAttribute(Qt::WA_AlwaysShowToolTips);
    // This brings the window's close events to eventFilter and from there to windowClosing.
    window->installEventFilter(this);
    // setWindowsModified reaches only the windows that exist when it is called, so a new one reads
    // the present state itself.
    if (TalvikApp *app = talvikApp())
        if (ArchiveProject *project = app->project())
            window->setWindowModified(project->isModified());

    OrvelloViewTabBar *tabBar = createViewTabBar(kind);
    tabBar->setAccessLevelIcons(m_accessLevel);

    auto *toolbar = new MainToolbar;
    toolbar->addAction(m_issuesAction);
    if (QAction *help = frameworkAction(TalvikApp::HelpAction))
        toolbar->addAction(help);
    toolbar->addSeparator();
    if (UndoController *undo = UndoController::instance()) {
        // The controller owns one pair of actions that every window shares.
        if (QAction *undoAction = undo->createUndoAction())
            toolbar->addAction(undoAction);
        if (QAction *redoAction = undo->createRedoAction())
            toolbar->addAction(redoAction);
    }
    auto *menuButton = new Talvik::ToolButtonWithoutMenuArrow;
    menuButton->setObjectName(QStringLiteral("MenuButton"));
    menuButton->setMenu(m_toolbarMenu);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setIcon(QIcon(QStringLiteral("qnta:/icons/menu.svg")));
    toolbar->addWidget(menuButton);

    auto *hostWidget = new QWidget;
    auto *viewHost = new QGridLayout(hostWidget);
    viewHost->setContentsMargins(0, 0, 0, 0);
    auto *toolbarRow = new QHBoxLayout;
    toolbarRow->setSpacing(0);
    toolbarRow->addWidget(toolbar, 0, Qt::AlignRight);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(QApplication::style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing));
    column->addLayout(toolbarRow, 0);
    column->addWidget(window->autoSaveNotice(), 0);
    column->addWidget(window->statusMessage(), 0);
    column->addWidget(window->waitingOpenNotice(), 0);
    // The only row with a stretch: the view takes the height that the toolbar and the notices
    // leave.
    column->addWidget(hostWidget, 1);
    window->setAutoSaveFailure(m_autoSaveFailure);
    // A strut sets the smallest size across its layout: 860 pixels of width for this column, and
    // below, in the horizontal layout, 670 of height.
    column->addStrut(860);
    auto *windowLayout = new QHBoxLayout(window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(tabBar, 0);
    windowLayout->addLayout(column, 1);
    windowLayout->addStrut(670);

    WindowEntry entry;
    // May be the name of a window closed before, in which case the geometry saved under it applies
    // to this window.
    entry.name = takeWindowName();
    entry.window = window;
    entry.tabBar = tabBar;
    entry.toolbarRow = toolbarRow;
    entry.viewHost = viewHost;
    createMenuBar(entry);
    windowLayout->setMenuBar(entry.menuBar);

    // Stands in for the screen's area when there is no primary screen.
    QRect area(0, 0, 1024, 768);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    restoreWindowGeometry(VersionedSettings::instance(), window, entry.name, defaultWindowGeometry(area), reference);

    tabBar->setParent(window);
    // The entry is copied into the list, so changes made to the local one after this would be
    // lost.
    m_windows.push_back(entry);
    // Comes after the push, because selectView looks the window up in the list and does nothing
    // for one it cannot find.
    selectView(kind, window);
    return window;
}

// Centres 1024 by 768, or less where the area is smaller. An area of 1920 by 1040 gives x = 896 /
// 2 = 448 and y = 272 / 2 = 136; one of 800 by 600 is filled from 0, 0.
QRect OrvelloGui::defaultWindowGeometry(const QRect &available)
{
    const int width = std::min(1024, available.width());
    const int height = std::min(768, available.height());
    return {(available.width() - width) / 2, (available.height() - height) / 2, width, height};
}

OrvelloViewTabBar *OrvelloGui::createViewTabBar(int kind)
{
    auto *tabBar = new OrvelloViewTabBar;
    tabBar->init();
    // The new bar starts with the tabs locked whose views other windows already show.
    for (const WindowEntry &entry : m_windows)
        if (entry.viewKind != noViewKind)
            tabBar->setTabUnlocked(entry.viewKind, false);
    // Selected before the signal is connected, so this starts no change of view; createWindow
    // calls selectView itself once the entry exists.
    tabBar->selectTab(kind);
    connect(tabBar, &Talvik::AbstractViewTabBar::activated, this, [this, tabBar](int index) {
        // Searched at each signal and not captured: the entry does not exist yet when this is
        // connected, and entries move when the list grows or shrinks.
        for (WindowEntry &entry : m_windows)
            if (entry.tabBar == tabBar) {
                selectView(index, entry.window);
                return;
            }
    });
    connect(tabBar, &Talvik::AbstractViewTabBar::activateRequested, this, [this](int index) {
        // The page is in some window already, so that window comes forward and the view stays
        // where it is.
        if (WindowEntry *entry = findEntryShowing(index))
            raiseWindow(entry->window);
    });
    connect(tabBar, &Talvik::AbstractViewTabBar::popOutRequested, this, [this, tabBar](int index) {
        // The tab bar is passed on as the reference widget for placing the new window.
        if (KivWindow *window = createWindow(index, tabBar))
            window->show();
    });
    return tabBar;
}

void OrvelloGui::showPrimaryWindow(bool show)
{
    if (!show) {
        // windowClosing clears m_primaryWindow before it closes the project, so a call that comes
        // back here from that closing finds no window and does nothing.
        if (m_primaryWindow)
            m_primaryWindow->close();
        return;
    }
    if (!m_primaryWindow) {
        m_primaryWindow = createWindow(controllersViewKind, nullptr);
        // createWindow set the title before m_primaryWindow was assigned, so the primary mark is
        // still missing; this second pass adds it.
        updateWindowTitles();
        // The helper is a child of the window. If the window goes before it was seen, the action
        // goes with it and the flag stays false, so the next primary window tries again.
        if (!m_viewsPrepared) {
            // What the views leave out of the start is built once the user
            // sees the window, before the user can ask for it.
            new OnScreenThen(
                m_primaryWindow, [this] { prepareViews(); }, m_primaryWindow);
        }
    }
    m_primaryWindow->show();
    m_primaryWindow->raise();
}

void OrvelloGui::prepareViews()
{
    // The flag is raised before the work, so a second call, even one made during the first,
    // returns at once.
    if (std::exchange(m_viewsPrepared, true))
        return;
    for (OrvelloView *view : {m_controllersView, m_panoramaView, m_scheduleView, m_overrideView})
        if (view)
            view->prepare();
}

void OrvelloGui::selectView(int kind, QWidget *window)
{
    // Refuses a kind that a window already shows, this one included: there is one widget for each
    // kind, and attaching it here would pull it out of the other window.
    if (kind < 0 || kind >= viewKindCount || findEntryShowing(kind))
        return;
    WindowEntry *entry = findEntry(window);
    if (!entry)
        return;
    // The old view leaves first: detachView unlocks its tab and resets the entry, which is then
    // filled with the new kind. It does not change the list, so the entry pointer stays valid.
    detachView(window);
    entry->viewKind = kind;
    entry->view = view(kind);
    attachView(kind, window, *entry);
}

void OrvelloGui::detachView(QWidget *window)
{
    WindowEntry *entry = findEntry(window);
    if (!entry || entry->viewKind == noViewKind)
        return;
    // Copied, since the entry's kind is reset at the end and the toolbar lookup still needs it.
    const int kind = entry->viewKind;
    // No window shows this kind any more, so each tab bar may offer it again.
    for (WindowEntry &other : m_windows)
        other.tabBar->setTabUnlocked(kind, true);
    if (entry->view) {
        entry->viewHost->removeWidget(entry->view);
        // Without a parent the view survives the deletion of its window and can be attached to
        // another.
        entry->view->setParent(nullptr);
        entry->view->hide();
    }
    if (QWidget *toolbar = viewToolbar(kind)) {
        entry->toolbarRow->removeWidget(toolbar);
        toolbar->setParent(nullptr);
        toolbar->hide();
    }
    entry->viewKind = noViewKind;
    entry->view = nullptr;
}

void OrvelloGui::attachView(int kind, QWidget *window, WindowEntry &entry)
{
    if (QWidget *toolbar = viewToolbar(kind)) {
        // Position 0 puts the view's own toolbar to the left of the main toolbar, which
        // createWindow placed in the row.
        entry.toolbarRow->insertWidget(0, toolbar, 0);
        toolbar->show();
    }
    if (entry.view) {
        entry.viewHost->addWidget(entry.view, 0, 0);
        entry.view->show();
    }
    // Locked in every window but this one, whose bar has the tab selected.
    setViewTabUnlocked(kind, false, window);
    updateWindowTitle(entry, baseWindowTitle());
}

void OrvelloGui::showView(int kind)
{
    if (WindowEntry *entry = findEntryShowing(kind)) {
        raiseWindow(entry->window);
        return;
    }
    // Acts on the active main window only; with a dialog active, or no window, the page does not
    // change. showViewOfStep is the one that falls back to the primary window.
    if (WindowEntry *entry = findEntry(QApplication::activeWindow()))
        entry->tabBar->selectTab(kind);
}

// Unlike userViewKind it does not climb from a dialog to its main window: with a dialog active the
// answer is noViewKind.
int OrvelloGui::currentView() const
{
    const WindowEntry *entry = findEntry(QApplication::activeWindow());
    return entry ? entry->viewKind : noViewKind;
}

void OrvelloGui::raiseWindow(QWidget *window)
{
    if (!window)
        return;
    // raise alone does not bring back a minimised window.
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

void OrvelloGui::setViewTabUnlocked(int kind, bool unlocked, QWidget *except)
{
    for (WindowEntry &entry : m_windows)
        if (entry.window != except)
            entry.tabBar->setTabUnlocked(kind, unlocked);
}

void OrvelloGui::showAllTabs(OrvelloViewTabBar *tabBar)
{
    tabBar->setVisibleTabs(0xF);
}

QWidget *OrvelloGui::view(int kind) const
{
    OrvelloView *view = orvelloView(kind);
    return view ? view->widget() : nullptr;
}

OrvelloView *OrvelloGui::orvelloView(int kind) const
{
    switch (kind) {
    case controllersViewKind: return m_controllersView;
    case panoramaViewKind: return m_panoramaView;
    case scheduleViewKind: return m_scheduleView;
    case overrideViewKind: return m_overrideView;
    default: return nullptr;
    }
}

QWidget *OrvelloGui::viewToolbar(int kind) const
{
    // The range is tested because callers may pass noViewKind, which must not reach the array.
    return kind >= 0 && kind < viewKindCount ? m_viewToolbars[kind] : nullptr;
}

// A saved location gives its file name without the folder: "/shows/hall" reads "hall - " and the
// product name. An open project without a path reads as unsaved, and with no project the product
// name stands alone.
QString OrvelloGui::baseWindowTitle() const
{
    const QString product = ProductIdentity::productName();
    TalvikApp *app = talvikApp();
    if (!app)
        return product;
    const QString path = app->getProjectPath();
    if (!path.isEmpty())
        return QFileInfo(path).fileName() + QStringLiteral(" - ") + product;
    if (app->hasOpenProject())
        return tr("Unsaved") + QStringLiteral(" - ") + product;
    return product;
}

void OrvelloGui::updateWindowTitle(WindowEntry &entry, const QString &base)
{
    QString title =
        entry.viewKind != noViewKind ? viewDisplayName(entry.viewKind) + QStringLiteral(" - ") + base : base;
    if (entry.window == m_primaryWindow)
        title += QLatin1Char(' ') + tr("[Primary Window]");
    // Qt replaces the "[*]" with an asterisk while the window is marked as modified and leaves it
    // out otherwise; setWindowsModified depends on it.
    entry.window->setWindowTitle(title + QStringLiteral("[*]"));
}

void OrvelloGui::updateWindowTitles()
{
    const QString base = baseWindowTitle();
    for (WindowEntry &entry : m_windows)
        updateWindowTitle(entry, base);
}

QList<KivWindow *> OrvelloGui::windows() const
{
    QList<KivWindow *> list;
    for (const WindowEntry &entry : m_windows)
        list.append(entry.window);
    return list;
}

QString OrvelloGui::windowName(QWidget *window) const
{
    const WindowEntry *entry = findEntry(window);
    return entry ? entry->name : QString();
}

OrvelloViewTabBar *OrvelloGui::tabBar(QWidget *window) const
{
    const WindowEntry *entry = findEntry(window);
    return entry ? entry->tabBar : nullptr;
}

int OrvelloGui::windowViewKind(QWidget *window) const
{
    const WindowEntry *entry = findEntry(window);
    return entry ? entry->viewKind : noViewKind;
}

bool OrvelloGui::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the application, the filter sees the LanguageChange of each widget as well; the
    // test for qApp makes the texts be set once for a change. False lets the event go on to the
    // application.
    if (event->type() == QEvent::LanguageChange && watched == qApp) {
        retranslate();
        return false;
    }
    // findEntry limits this to the main windows: dialogs and popovers handle their own close
    // events.
    if (event->type() == QEvent::Close && watched->isWidgetType() && findEntry(static_cast<QWidget *>(watched)))
        return windowClosing(static_cast<QWidget *>(watched), static_cast<QCloseEvent *>(event));
    return QObject::eventFilter(watched, event);
}

// Handles the close of a main window in place of the window itself, hence true for each known one.
// The primary window closes the project first, which may be refused, and takes the other windows
// with it; another window just gives its view back.
bool OrvelloGui::windowClosing(QWidget *window, QCloseEvent *event)
{
    if (!findEntry(window))
        return false;
    if (window == m_primaryWindow) {
        KivWindow *primary = m_primaryWindow;
        // Cleared, and noted in m_closingWindow, before the project closes: if that calls
        // showLocation, neither showPrimaryWindow nor its loop over the other windows closes this
        // one a second time.
        m_primaryWindow = nullptr;
        m_closingWindow = primary;
        TalvikApp *app = talvikApp();
        // With no open project there is nothing to ask and the window may close.
        const bool closed = !app || !app->hasOpenProject() || app->closeProject();
        m_closingWindow = nullptr;
        if (!closed) {
            // The closing was refused: the window stays open and becomes the primary one again.
            event->ignore();
            m_primaryWindow = primary;
            return true;
        }
        closeOtherWindows(window);
    }
    // Searched only now, because the steps above may have erased entries and so made an earlier
    // iterator invalid, or retired this window already.
    auto entry =
        std::find_if(m_windows.begin(), m_windows.end(), [window](const WindowEntry &e) { return e.window == window; });
    if (entry != m_windows.end())
        retireWindow(entry, true);
    return true;
}

void OrvelloGui::closeOtherWindows(QWidget *window)
{
    for (auto entry = m_windows.begin(); entry != m_windows.end();) {
        if (entry->window == window) {
            ++entry;
            continue;
        }
        retireWindow(entry, false);
        // The erase in retireWindow makes the iterator invalid, so the search starts again at the
        // front; the loop ends when only the given window is left.
        entry = m_windows.begin();
    }
}

void OrvelloGui::retireWindow(std::vector<WindowEntry>::iterator entry, bool freeName)
{
    KivWindow *window = entry->window;
    // Before the erase, since detachView finds the window through its entry. Without this step the
    // view would be deleted together with the window.
    detachView(window);
    // Saved while the entry still holds the name and before the window is hidden.
    saveWindowGeometry(VersionedSettings::instance(), window, entry->name);
    // Past the erase below the entry can no longer be read, so its name is kept here for the next
    // window.
    if (freeName)
        m_freeWindowNames.append(entry->name);
    m_windows.erase(entry);
    window->removeEventFilter(this);
    // The window may be inside its own close event: it goes once that
    // returns, and hidden now.
    window->hide();
    window->deleteLater();
    if (window == m_primaryWindow)
        m_primaryWindow = nullptr;
}

QString OrvelloGui::takeWindowName()
{
    // The name freed last is used first: if window "2" closes while "1" stays, the next window is
    // "2" again and opens with that geometry.
    if (!m_freeWindowNames.isEmpty())
        return m_freeWindowNames.takeLast();
    return QString::number(g_windowCounter++);
}

// The result points into m_windows and is valid only until an entry is added or erased. A null
// window matches nothing, so callers may pass activeWindow() untested.
OrvelloGui::WindowEntry *OrvelloGui::findEntry(const QWidget *window)
{
    for (WindowEntry &entry : m_windows)
        if (entry.window == window && window)
            return &entry;
    return nullptr;
}

const OrvelloGui::WindowEntry *OrvelloGui::findEntry(const QWidget *window) const
{
    for (const WindowEntry &entry : m_windows)
        if (entry.window == window && window)
            return &entry;
    return nullptr;
}

// The first match is enough, because selectView keeps a view kind out of a second window. The
// pointer has the same short life as that of findEntry.
OrvelloGui::WindowEntry *OrvelloGui::findEntryShowing(int kind)
{
    for (WindowEntry &entry : m_windows)
        if (entry.viewKind == kind)
            return &entry;
    return nullptr;
}

void OrvelloGui::openPreferences()
{
    const int level = applicationAccessLevel();
    // Tested again with the present level, since setAccessLevel only hides the action.
    if (!preferencesOpenTo(level))
        return;
    QWidget *parent = QApplication::activeWindow();
    if (!preferencesRunner()) {
        logLine(LogLevel::Warning, "No preferences dialog is available in this build");
        return;
    }
    preferencesRunner()(level, parent);
}

void OrvelloGui::openSecurity()
{
    OrvelloApp *app = OrvelloApp::instance();
    EditUsersDialog *dialog =
        ViewFactory::createEditUsersDialog(app ? app->userModel() : nullptr, QApplication::activeWindow());
    // The dialog deletes itself when it closes, so the pointer must not be used after exec
    // returns.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
}

void OrvelloGui::openFeedback()
{
    QWidget *parent = QApplication::activeWindow();
    if (!parent)
        parent = m_primaryWindow;
    FeedbackWidget dialog(ProductIdentity::productFullName(), FeedbackDelivery::fromBuild(),
                          QStringLiteral("Feedback on Orvello"), QString(), parent);
    // exec runs an event loop of its own, so a change of access level or location can arrive
    // meanwhile and reject the dialog from outside.
    dialog.exec();
}

void OrvelloGui::openAbout()
{
    static const QString fullName = ProductIdentity::productFullName();
    showAboutBox(mainWindow(), ProductIdentity::productName(), fullName);
}
