#include "application_framework/gui/app/talvik_app.h"

#include "talvik_core/archive/undo_controller.h"
#include <QUndoStack>

#include "application_framework/gui/app/prompt_message_handler.h"
#include "application_framework/gui/app/talvik_app_texts.h"
#include "application_framework/gui/app/window_activation.h"
#include "application_framework/gui/single_instance/single_instance.h"
#include "application_framework/settings/file_opened_event.h"
#include "application_framework/settings/recent_files.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/archive_project.h"
#include "talvik_core/archive/database.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/version_stamp.h"
#include "talvik_core/archive/load_failure.h"
#include "talvik_core/core/file_utils.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"
#include "talvik_widgets/utilities/widget_utilities.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QKeySequence>
#include <QSaveFile>
#include <QScopeGuard>
#include <QThread>
#include <QWidget>

#include <optional>
#include <utility>

namespace {

constexpr int64_t kReportIntervalMs = 1000;

const QString &emptyString()
{
    static const QString empty;
    return empty;
}

// Closes a progress stage on every way out of the scope that opened it.
class StageScope
{
public:
    StageScope(ProgressHandler &progress, std::uint64_t steps) : m_progress(progress)
    {
        m_progress.pushStage(steps, kReportIntervalMs);
    }
    StageScope(ProgressHandler &progress, const std::vector<std::uint64_t> &weights,
               std::int64_t delayMs = kReportIntervalMs)
        : m_progress(progress)
    {
        m_progress.pushWeightedStage(weights, delayMs);
    }
    ~StageScope() { close(); }
    StageScope(const StageScope &) = delete;
    StageScope &operator=(const StageScope &) = delete;
    void close()
    {
        if (m_open)
            m_progress.popStage();
        m_open = false;
    }

private:
    ProgressHandler &m_progress;
    bool m_open = true;
};

QString idText(quint32 id)
{
    return id == Archive::archive_exception::noId ? TalvikApp::tr("INVALID") : QString::number(id);
}

using TalvikAppTexts::failureSentence;
using TalvikAppTexts::quoted;
using TalvikAppTexts::withoutFullStop;

// Work left by an ended instance that is whole but could not be read now.
QString leftWorkKeptText(const QString &path, const QString &cause)
{
    return QCoreApplication::translate(
               "TalvikApp",
               "The work saved automatically in %1 could not be opened now: %2; it stays for the next open.")
        .arg(quoted(path), withoutFullStop(cause));
}

// What went wrong inside a database, in words a user can act on: "File open
// error" alone does not say that the file is damaged, nor where.
QString databaseFailure(const Archive::archive_exception &error)
{
    // Not damage: the process had no descriptor left to read the file with.
    if (const int shortage = FileUtils::descriptorShortage())
        return FileUtils::systemErrorString(shortage);
    const QString what =
        error.cause().isEmpty() ? Archive::archive_exception::errorText(error.code()) : withoutFullStop(error.cause());
    if (error.code() == Archive::Error::FileOpenError) {
        if (error.arrayId() != Archive::archive_exception::noId)
            return TalvikApp::tr("its data is damaged (array %1: %2)").arg(error.arrayId()).arg(what);
        if (!error.cause().isEmpty())
            return TalvikApp::tr("its data is damaged (%1)").arg(what);
        return TalvikApp::tr("its data could not be read");
    }
    if (error.arrayId() != Archive::archive_exception::noId)
        return TalvikApp::tr("%1 in array %2").arg(what).arg(error.arrayId());
    return what;
}

// The newest dated backup that saving left beside the file; empty when there
// is none. The date in the name sorts as the time does.
QString newestBackup(const QString &path)
{
    const QFileInfo info(path);
    const QStringList names = info.dir().entryList(
        {info.completeBaseName() + QStringLiteral("_bak_*.") + info.suffix()}, QDir::Files, QDir::Name);
    return names.isEmpty() ? QString() : info.dir().filePath(names.last());
}

QString restoreAdvice(const QString &path)
{
    const QString backup = newestBackup(path);
    if (backup.isEmpty())
        return TalvikApp::tr("Restore a backup of the file and open that instead.");
    return TalvikApp::tr("Open its newest backup, %1, instead.").arg(quoted(backup));
}

} // namespace

ArchiveProjectInitialiser::~ArchiveProjectInitialiser() = default;

QEvent::Type RunOnMainEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void RunOnMainEvent::run()
{
    Q_ASSERT(m_function);
    m_function();
    if (m_done)
        m_done->set_value();
}

// Holds the busy count at 1 for one New, Open or open-file run.
class TalvikApp::BusyScope
{
public:
    explicit BusyScope(ScopeLockable &guard) : m_guard(guard)
    {
        if (m_guard.lockCount() != 0)
            return;
        m_guard.setLockCount(1);
        m_guard.lock();
        m_held = true;
    }
    ~BusyScope()
    {
        if (m_held)
            m_guard.unlock();
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
    bool held() const { return m_held; }

private:
    ScopeLockable &m_guard;
    bool m_held = false;
};

TalvikApp::TalvikApp(int &argc, char **argv) : QApplication(argc, argv)
{
    QDir::setSearchPaths(QStringLiteral("talvik"), {QStringLiteral(":/")});

    ArchiveCommand::setEditDoneHook([this] { setProjectModified(true); });
    connect(UndoController::instance()->stack(), &QUndoStack::cleanChanged, this, &TalvikApp::onHistoryCleanChanged);
    ArchiveCommand::setArchiveErrorHook([this](const QString &commandText, const Archive::archive_exception &error) {
        showArchiveError(tr("Edit error"), tr("An internal error occurred when editing via %1").arg(commandText),
                         error);
    });
    ArchiveCommand::setOtherErrorHook([](const QString &commandText) {
        Talvik::showError(QObject::tr("Edit error"), QObject::tr("An unknown error occurred when editing via:"),
                          commandText);
    });
    m_hookSet.postCommit = [this](uint32_t databaseId) { onCommit(databaseId); };
    m_hookSet.savedInPlace = [this](uint32_t databaseId, bool automatic, const QString &failure) {
        if (m_project && m_project->getDatabaseId() == int32_t(databaseId))
            locationSavedInPlace(automatic, failure);
    };

    createActions();
}

TalvikApp::~TalvikApp()
{
    ArchiveCommand::resetHooks();
    clearTransponders();
    // Without the unload steps: the application's own parts are gone already.
    m_hasProject = false;
    m_project.reset();
}

void TalvikApp::createActions()
{
    struct Spec
    {
        QKeySequence::StandardKey key;
        QAction::MenuRole role;
        bool enabled;
    };
    static constexpr Spec specs[ActionCount] = {
        {QKeySequence::New, QAction::NoRole, true},
        {QKeySequence::Open, QAction::NoRole, true},
        {QKeySequence::Save, QAction::NoRole, false},
        {QKeySequence::SaveAs, QAction::NoRole, false},
        {QKeySequence::UnknownKey, QAction::NoRole, false},
        {QKeySequence::Close, QAction::NoRole, false},
        {QKeySequence::Quit, QAction::QuitRole, true},
        {QKeySequence::Preferences, QAction::PreferencesRole, true},
        {QKeySequence::UnknownKey, QAction::AboutRole, true},
        {QKeySequence::HelpContents, QAction::NoRole, true},
    };
    for (int i = 0; i < ActionCount; ++i) {
        QAction *action = new QAction(this);
        if (specs[i].key != QKeySequence::UnknownKey)
            action->setShortcuts(specs[i].key);
        if (specs[i].role != QAction::NoRole)
            action->setMenuRole(specs[i].role);
        action->setEnabled(specs[i].enabled);
        m_actions[i] = action;
    }
    // The platform's table gives Save As no key outside GNOME; every Linux
    // desktop's document programs use this one.
    m_actions[SaveAsAction]->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    m_actions[NewAction]->setShortcutContext(Qt::WindowShortcut);
    // The operations have shown their failures; the actions need no answer.
    connect(m_actions[NewAction], &QAction::triggered, this, [this] { (void)newProject(); });
    connect(m_actions[OpenAction], &QAction::triggered, this, [this] { (void)openProject(); });
    connect(m_actions[SaveAction], &QAction::triggered, this, [this] { (void)saveProject(); });
    connect(m_actions[SaveAsAction], &QAction::triggered, this, [this] { (void)saveProjectAs(); });
    connect(m_actions[ArchiveAction], &QAction::triggered, this, [this] { (void)archiveProject(); });
    connect(m_actions[CloseAction], &QAction::triggered, this, [this] { closeProject(); });
    connect(m_actions[ExitAction], &QAction::triggered, this, [this] { quit(); });
    retranslateActions();
}

void TalvikApp::retranslateActions()
{
    const auto setText = [](QAction *action, const QString &text) {
        action->setText(text);
        action->setToolTip(QString());
        Talvik::setActionToolTip(action, QKeySequence(), QString());
    };
    for (int i = NewAction; i <= CloseAction; ++i)
        setText(m_actions[i], projectText(unsigned(i)));
    setText(m_actions[ExitAction], tr("Exit"));
    setText(m_actions[PreferencesAction], tr("Preferences..."));
    setText(m_actions[HelpAction], tr("Help"));
    m_actions[AboutAction]->setText(projectText(TextAbout));
}

QString TalvikApp::projectText(unsigned id)
{
    switch (id) {
    case TextNew: return tr("New Project...");
    case TextOpen: return tr("Open Project...");
    case TextSave: return tr("Save Project");
    case TextSaveAs: return tr("Save Project As New...");
    case TextArchive: return tr("Archive Project");
    case TextClose: return tr("Close Project");
    case TextOpenDialogTitle: return tr("Choose a project to open");
    case TextFileType: return applicationName() + QStringLiteral(" projects");
    case TextNewTitle: return tr("New project");
    case TextOpenTitle: return tr("Open project");
    case TextCreateFailed: return tr("Failed to create the project");
    case TextOpenFailed: return tr("Failed to open the project");
    case TextCannotOpen: return tr("Cannot open the project");
    case TextNewerVersion:
        return tr("The project %2 was saved in a newer version of %1.").arg(applicationName(), QStringLiteral("%2"));
    case TextValidationError: return tr("There was an error detected while validating the project.");
    case TextActivationError: return tr("An error occurred while opening the project.");
    case TextClosingPrevious: return tr("Closing previous project...");
    case TextSaveDialogTitle: return tr("Choose a location for the project");
    case TextSaveFailed: return tr("Failed to save project");
    case TextSaveError: return tr("There was an error when saving the project.");
    case TextArchiveDialogTitle: return tr("Choose a location for the archive");
    case TextArchives: return tr("Project archives");
    case TextModifiedTitle: return tr("Project is modified");
    case TextModifiedQuestion: return tr("The project is modified. Do you want to save changes?");
    case TextRevertTitle: return tr("Revert project");
    case TextRevertQuestion:
        return tr("The project, %1, is already open. Do you want to lose any changes and revert to the saved "
                  "version?");
    case TextOldVersion: return tr("The project %1 was last saved in an old software version (%2).");
    case TextSavingData: return tr("Saving project data...");
    case TextAbout: return tr("About");
    case TextLockKept: return tr("The project stays open in the other instance.");
    default: return QStringLiteral("???");
    }
}

// --- Hooks with a base behaviour ---------------------------------------

ProgressHandler &TalvikApp::getDefaultProgressHandler()
{
    static ProgressHandler handler;
    return handler;
}

ProgressHandler TalvikApp::createProgressHandler()
{
    return ProgressHandler();
}
QString TalvikApp::archiveFileStem()
{
    return QStringLiteral("archive");
}
void TalvikApp::initialiseApplication(ProgressHandler &)
{
}

std::unique_ptr<ArchiveProjectInitialiser> TalvikApp::createProjectInitialiser()
{
    return std::make_unique<ArchiveProjectInitialiser>(QUuid::createUuid());
}

bool TalvikApp::handleOpenError(const Archive::LoadRequest &, const Archive::archive_exception &, MessageHandler &)
{
    return false;
}

unsigned TalvikApp::backupsToKeep()
{
    return 0;
}

QString TalvikApp::openProjectDialog()
{
    Talvik::FileChoice choice;
    choice.caption = projectText(TextOpenDialogTitle);
    choice.settingsKey = QStringLiteral("File/LastProject");
    choice.filters = {QStringLiteral("%1 (*.%2)").arg(projectText(TextFileType), projectFileExtension())};
    const QStringList files = Talvik::prompter().chooseFiles(choice);
    return files.isEmpty() ? QString() : files.first();
}

QString TalvikApp::projectPath()
{
    return m_project ? m_project->projectPath() : QString();
}
void TalvikApp::saveDatabaseInto(const QString &, const QUuid &, uint32_t, const std::function<void()> &)
{
}
int32_t TalvikApp::copyDatabaseInto(const QString &, const QUuid &, MessageHandler &)
{
    return -1;
}
void TalvikApp::ensureRootObjects(uint32_t)
{
}
void TalvikApp::initialiseNewProject(uint32_t, ArchiveProjectInitialiser &)
{
}

bool TalvikApp::authoriseProject(ArchiveProject &, bool)
{
    return true;
}

int TalvikApp::beforeProjectInitialised(ArchiveProject &, uint16_t, ProgressHandler &, MessageHandler &)
{
    return 0;
}

int TalvikApp::afterProjectLoaded(ArchiveProject &, uint16_t, ProgressHandler &, MessageHandler &)
{
    return 0;
}

void TalvikApp::beforeSaveAs(ProgressHandler &)
{
}
void TalvikApp::afterSaveAs(bool)
{
}
void TalvikApp::beforeArchive(ProgressHandler &)
{
}
void TalvikApp::afterArchive(bool)
{
}
void TalvikApp::aboutToReplaceProject()
{
}
void TalvikApp::projectReplaced()
{
}
bool TalvikApp::writeProjectFiles(int, const QString &, ArchiveProject &, MessageHandler &)
{
    return true;
}
void TalvikApp::projectIdentityChanged(const QString &, const QUuid &)
{
}
bool TalvikApp::projectActivated(uint32_t, ProgressHandler &)
{
    return false;
}
void TalvikApp::projectDeactivated(uint32_t, ProgressHandler &)
{
}
void TalvikApp::showProject(int32_t)
{
}
void TalvikApp::updateModifiedIndicator(bool)
{
}
void TalvikApp::onArchiveEdit()
{
}
bool TalvikApp::takeFileOpenRequest(const QString &)
{
    return false;
}
void TalvikApp::locationSavedInPlace(bool, const QString &)
{
}

// --- State -----------------------------------------------------------

bool TalvikApp::hasOpenProject() const
{
    return m_project && m_project->getDatabaseId() != -1;
}

const QString &TalvikApp::getProjectPath() const
{
    return m_project ? m_project->projectPath() : emptyString();
}

const QString &TalvikApp::getWorkingFolderPath() const
{
    return m_project ? m_project->workingFolder() : emptyString();
}

const SoftwareVersion &TalvikApp::getProjectVersion() const
{
    static const SoftwareVersion none;
    static thread_local SoftwareVersion current;
    if (!m_project)
        return none;
    current = m_project->getSoftwareVersion();
    return current;
}

void TalvikApp::setProjectPath(const QString &path)
{
    if (!path.isEmpty() && m_recentFiles)
        m_recentFiles->add(path);
    emit projectPathChanged(path);
}

void TalvikApp::setProjectVersion(const SoftwareVersion &version)
{
    if (!m_project || m_project->getSoftwareVersion() == version)
        return;
    m_project->setSoftwareVersion(version);
    emit projectVersionChanged(version);
}

void TalvikApp::setSaveEnabled(bool enabled)
{
    m_actions[SaveAction]->setEnabled(enabled);
}

void TalvikApp::setDocumentActionsEnabled(bool enabled)
{
    for (Action action : {SaveAsAction, ArchiveAction, CloseAction})
        m_actions[action]->setEnabled(enabled);
}

void TalvikApp::announceModified(bool modified)
{
    // A location never saved can always be saved, changed or not.
    setSaveEnabled(modified || (hasOpenProject() && m_project->projectPath().isEmpty()));
    updateModifiedIndicator(modified);
    emit projectModifiedChanged(modified);
}

void TalvikApp::setProjectModified(bool modified)
{
    if (!modified) {
        // Saved or opened as it stands: this is the point the history
        // comes back to.
        m_changedOutsideHistory = false;
        UndoController::instance()->stack()->setClean();
    }
    if (m_project)
        m_project->setModified(modified);
    announceModified(modified);
}

void TalvikApp::markChangedOutsideHistory()
{
    m_changedOutsideHistory = true;
    setProjectModified(true);
}

void TalvikApp::onHistoryCleanChanged(bool clean)
{
    if (!hasOpenProject())
        return;
    if (!clean)
        setProjectModified(true);
    else if (!m_changedOutsideHistory)
        setProjectModified(false);
}

void TalvikApp::updateProjectActions(int databaseId)
{
    setDocumentActionsEnabled(databaseId != -1);
    showProject(databaseId);
}

void TalvikApp::deactivateProject(ProgressHandler &progress)
{
    projectDeactivated(uint32_t(m_project->getDatabaseId()), progress);
    projectIdentityChanged(QString(), QUuid());
}

void TalvikApp::showArchiveError(const QString &title, const QString &text, const Archive::archive_exception &error)
{
    const QString detail = Archive::archive_exception::errorText(error.code()) + QLatin1Char('\n') +
                           tr("Database %1 Array %2 Object %3")
                               .arg(idText(error.databaseId()), idText(error.arrayId()), idText(error.objectId()));
    logLine(LogLevel::Error, "%s: %s (%s)", qPrintable(title), qPrintable(text), error.what());
    Talvik::showError(title, text, detail);
}

// --- Questions -------------------------------------------------------

bool TalvikApp::maybeSave()
{
    if (!hasOpenProject() || !m_project->isModified())
        return true;
    const Talvik::PromptButton answer =
        Talvik::ask(projectText(TextModifiedTitle), projectText(TextModifiedQuestion),
                    Talvik::PromptButton::Save | Talvik::PromptButton::Discard | Talvik::PromptButton::Cancel,
                    Talvik::PromptButton::Save);
    switch (answer) {
    case Talvik::PromptButton::Save: return saveProject().ok();
    case Talvik::PromptButton::Discard: return true;
    default: return false;
    }
}

int TalvikApp::checkReopen(const QString &path, bool withoutQuestion)
{
    if (!hasOpenProject() || path != m_project->projectPath())
        return 2;
    // Yes stands for "Lose Changes": with nothing changed there is nothing
    // to lose, and the saved version simply replaces the open one.
    if (!withoutQuestion && m_project->isModified()) {
        const Talvik::PromptButton answer =
            Talvik::ask(projectText(TextRevertTitle), projectText(TextRevertQuestion).arg(path),
                        Talvik::PromptButton::Yes | Talvik::PromptButton::Cancel, Talvik::PromptButton::Cancel);
        if (answer != Talvik::PromptButton::Yes)
            return 0;
    }
    ProgressHandler progress = createProgressHandler();
    unloadProject(progress);
    setDocumentActionsEnabled(false);
    showProject(-1);
    return 1;
}

// --- New, open, close ------------------------------------------------

Talvik::Result<> TalvikApp::newProject()
{
    if (m_actionsHeld)
        return Talvik::failure(QString());
    BusyScope busy(m_busy);
    if (!busy.held() || !maybeSave())
        return Talvik::failure(QString());
    const std::unique_ptr<ArchiveProjectInitialiser> initialiser = createProjectInitialiser();
    if (!initialiser)
        return Talvik::failure(QString());
    // An untouched new location has nothing to save: it starts unmodified,
    // and Save stays on for it (announceModified) so that it can be named.
    ProgressHandler progress = createProgressHandler();
    return reported(projectText(TextNewTitle), loadProject(QString(), initialiser.get(), progress));
}

Talvik::Result<> TalvikApp::openProject()
{
    if (m_actionsHeld)
        return Talvik::failure(QString());
    BusyScope busy(m_busy);
    if (!busy.held() || !maybeSave())
        return Talvik::failure(QString());
    const QString path = openProjectDialog();
    if (path.isEmpty())
        return Talvik::failure(QString());
    // The file chosen is the one open: it stays as it is, its window, login
    // and history with it. Loading it again would close it first, and a
    // login cancelled then would leave nothing open; unsaved changes stay
    // too, to be saved or lost by the user's own choice.
    if (hasOpenProject() && QFileInfo(path) == QFileInfo(m_project->projectPath())) {
        logLine(LogLevel::Info, "%s is open already; it stays as it is", qUtf8Printable(path));
        bringWindowForward();
        return Talvik::failure(QString());
    }
    if (checkReopen(path, true) == 0)
        return Talvik::failure(QString());
    ProgressHandler progress = createProgressHandler();
    return openOlderCopyChosen(reported(projectText(TextOpenTitle), loadProject(path, nullptr, progress)), progress);
}

Talvik::Result<> TalvikApp::openProjectFile(const QString &path)
{
    if (m_actionsHeld)
        return Talvik::failure(QString());
    BusyScope busy(m_busy);
    if (!busy.held() || checkReopen(path, false) == 0 || !maybeSave())
        return Talvik::failure(QString());
    ProgressHandler progress = createProgressHandler();
    return openOlderCopyChosen(reported(projectText(TextOpenTitle), loadProject(path, nullptr, progress)), progress);
}

Talvik::Result<> TalvikApp::openOlderCopyChosen(Talvik::Result<> opened, ProgressHandler &progress)
{
    // The older copy that the open wrote to a file of its own at the
    // user's choice is opened in its place; the location itself stays as
    // it was saved.
    if (!opened || !hasOpenProject() || m_project->olderCopyOpened().isEmpty())
        return opened;
    const QString copy = m_project->olderCopyOpened();
    return reported(projectText(TextOpenTitle), loadProject(copy, nullptr, progress));
}

Talvik::Result<> TalvikApp::reported(const QString &title, Talvik::Result<> result)
{
    if (!result && !result.error().isEmpty()) {
        logString(LogLevel::Error, title + QStringLiteral(": ") + result.error());
        Talvik::showError(title, result.error());
    }
    return result;
}

bool TalvikApp::closeProject()
{
    if (m_actionsHeld)
        return false;
    if (!hasOpenProject())
        return true;
    if (!maybeSave())
        return false;
    ProgressHandler progress = createProgressHandler();
    progress.setTitle(projectText(TextClose));
    {
        StageScope stage(progress, 1);
        unloadProject(progress);
    }
    setDocumentActionsEnabled(false);
    showProject(-1);
    return true;
}

bool TalvikApp::quit()
{
    const bool closed = closeProject();
    if (closed)
        QCoreApplication::exit(0);
    return closed;
}

Talvik::Result<> TalvikApp::loadProject(const QString &path, ArchiveProjectInitialiser *initialiser,
                                        ProgressHandler &progress)
{
    const bool isNew = initialiser != nullptr;
    if (!isNew)
        openStarting();
    const auto ended = qScopeGuard([&] {
        if (!isNew)
            openEnded();
    });
    // An open shows its overlay, and so its Cancel, from its start: the
    // unpack alone may take seconds.
    StageScope stage(progress,
                     isNew ? std::vector<std::uint64_t>{2, 4, 1, 1} : std::vector<std::uint64_t>{1, 2, 4, 1, 1},
                     isNew ? kReportIntervalMs : 0);
    progress.setTitle(projectText(isNew ? TextNewTitle : TextOpenTitle));
    progress.setDetail(QString());

    // Every message starts by naming what failed: the new location, or the
    // file being opened.
    const QString subject =
        isNew ? projectText(TextCreateFailed) : projectText(TextOpenFailed) + QLatin1Char(' ') + quoted(path);
    const auto failed = [&subject](const QString &reason, const QString &advice) {
        QString text = failureSentence(subject, reason);
        if (!advice.isEmpty())
            text += QLatin1Char(' ') + advice;
        return Talvik::failure(text);
    };

    std::unique_ptr<ArchiveProject> newProject = createProject(!isNew);
    // A location that does not open lets go of its working folder as a
    // close does, its waits for the disk beside the window.
    const auto closeUnopened = qScopeGuard([&] {
        if (newProject)
            newProject->close();
    });
    if (isNew) {
        if (!newProject->createForProject(initialiser->uuid(), QString())) {
            const QString folder = newProject->projectsFolder();
            return failed(newProject->lastError(),
                          folder.isEmpty()
                              ? tr("Check that the disk has room and try again.")
                              : tr("Check that %1 can be written and that the disk has room.").arg(quoted(folder)));
        }
    } else {
        progress.setDetail(tr("Expanding file..."));
        progress.report();
        // The windows paint the overlay now, before the file is read.
        newProject->whileUnpacking();
        const int opened = newProject->open(path, &progress);
        if (opened == WorkingFolder::OpenDeclined) {
            // The user's answer to the lock question: nothing failed.
            Talvik::showInformation(projectText(TextOpenTitle), projectText(TextLockKept));
            return Talvik::failure(QString());
        }
        if (opened != WorkingFolder::Opened) {
            // The user's Cancel on the progress overlay: nothing failed.
            if (progress.isCancelled()) {
                logLine(LogLevel::Info, "Opening %s was cancelled", qUtf8Printable(path));
                return Talvik::failure(QString());
            }
            if (!QFileInfo::exists(path))
                return failed(tr("the file does not exist"),
                              tr("It may have been moved, renamed or deleted; choose it again with Open."));
            // The user's answer keeps the working copy as it is: the question
            // said why.
            if (newProject->setAsideDeclined())
                return Talvik::failure(QString());
            if (newProject->leftWorkKept())
                return Talvik::failure(leftWorkKeptText(path, newProject->lastError()));
            // Nothing of the folder was touched: the lock says its own cause.
            if (newProject->lockNotTaken())
                return failed(newProject->lastError(),
                              tr("Its working folder is left as it is; open it again once the cause is gone, or "
                                 "close the location in the instance that holds it."));
            if (newProject->brokeLiveLock())
                return failed(newProject->lastError().isEmpty() ? tr("the file could not be unpacked")
                                                                : newProject->lastError(),
                              tr("The lock that another instance held on it was broken; that instance may still "
                                 "be running."));
            if (FileUtils::descriptorShortage())
                return failed(newProject->lastError(), tr("The program has as many files and connections open "
                                                          "as the system allows; try again when fewer are in "
                                                          "use."));
            return failed(newProject->lastError().isEmpty() ? tr("the file could not be unpacked")
                                                            : newProject->lastError(),
                          tr("Check that the file can be read and that the disk has room, or restore a backup of "
                             "the file."));
        }
        // Breaking the lock is the user's own step: the user hears what it
        // did, and what is left to do in the other instance.
        if (newProject->brokeLiveLock())
            Talvik::showInformation(
                projectText(TextOpenTitle),
                tr("The lock that another instance held on %1 was broken, and the location opens here. If it is "
                   "still open in the other instance, close it there without saving.")
                    .arg(quoted(path)));
        progress.advance();
    }
    CollectingMessageHandler handler;
    Archive::LoadRequest params = databaseParameters(newProject->workingFolder(), !isNew);
    newProject->prepareLoad(params, isNew);
    params.hooks = &m_hookSet;
    params.progress = &progress;

    const int32_t previousCurrent = Archive::getCurrentDatabaseId();
    const int32_t previousOpen = hasOpenProject() ? m_project->getDatabaseId() : -1;
    int32_t newId = -1;
    bool backupOffered = false;
    // Stays valid when the pointer has passed to m_project.
    ArchiveProject *const loading = newProject.get();

    const auto rollBack = [&] {
        if (newId != -1) {
            try {
                Archive::clearDatabase(uint32_t(newId));
                Archive::destroyDatabase(uint32_t(newId));
            } catch (const Archive::archive_exception &error) {
                logLine(LogLevel::Error, "Rolling back database %d: %s", newId, error.what());
            }
            newId = -1;
            loading->setDatabaseId(-1);
        }
        if (previousCurrent == -1)
            Archive::setCurrentDatabaseId(-1);
        else if (Archive::hasDatabase(uint32_t(previousCurrent)))
            Archive::setCurrentDatabaseId(previousCurrent);
    };

    // Failures come back for the caller to return; nullopt when loaded.
    bool newerVersion = false;
    // The left work did not load for a reason that passes: it is kept.
    bool leftWorkKept = false;
    // Why the left work could not be read by the load, when the system
    // would not let it be: the user chooses as at the open.
    QString unreadableWork;
    const auto loadDatabase = [&]() -> std::optional<Talvik::Result<>> {
        try {
            progress.setDetail(tr("Opening database..."));
            newId = int32_t(createDatabase());
            newProject->setDatabaseId(newId);
            newProject->setModified(false);
            Archive::loadDatabase(params, uint32_t(newId));
            if (isNew) {
                Archive::setDatabaseUuid(initialiser->uuid(), uint32_t(newId));
                newProject->setUuid(initialiser->uuid());
                newProject->setSoftwareVersion(VersionStamp::current().softwareVersion);
            } else {
                newProject->setUuid(Archive::getDatabaseUuid(uint32_t(newId)));
                newProject->setSoftwareVersion(readSavedVersion(params));
                if (params.fileVersion != formatVersion()) {
                    if (!offerBackupOfOldVersion(path, newProject->getSoftwareVersion())) {
                        rollBack();
                        return Talvik::failure(QString());
                    }
                    backupOffered = true;
                }
            }
        } catch (const Archive::archive_exception &error) {
            logLine(LogLevel::Error, "%s: %s", qUtf8Printable(subject), error.what());
            rollBack();
            if (isNew)
                return failed(databaseFailure(error), tr("Check that the disk has room and try again."));
            // Work that is whole but that the system would not let be read
            // (no descriptor or memory to spare, a read error) is never taken
            // for damage: the user chooses between keeping it as it is and
            // the file as saved, with the work set aside.
            const auto *load = dynamic_cast<const Archive::load_exception *>(&error);
            if (load && load->passingError() != 0 && newProject->hasLeftWork()) {
                unreadableWork = load->detail();
                return Talvik::failure(leftWorkKeptText(path, load->detail()));
            }
            // The file's own data that could not be read now is no damage
            // either: nothing to restore.
            if (load && load->passingError() != 0)
                return failed(load->detail(), tr("Open it again once the cause is gone."));
            if (m_recentFiles)
                m_recentFiles->remove(path);
            // The application may know better what the error means for its files.
            if (handleOpenError(params, error, handler))
                return Talvik::failure(handler.text().isEmpty() ? QString() : failureSentence(subject, handler.text()));
            return failed(databaseFailure(error), restoreAdvice(path));
        } catch (const std::bad_alloc &) {
            // Want of memory ends the load, nothing else: the folder stays.
            logLine(LogLevel::Error, "%s: not enough memory", qUtf8Printable(subject));
            rollBack();
            const QString cause = FileUtils::systemErrorString(ENOMEM);
            if (newProject->hasLeftWork()) {
                unreadableWork = cause;
                return Talvik::failure(leftWorkKeptText(path, cause));
            }
            return failed(cause, tr("Close other programs and open it again."));
        } catch (const version_exception &) {
            newerVersion = true;
            const QString version = SoftwareVersion::toString(readSavedVersion(params));
            if (m_recentFiles)
                m_recentFiles->remove(path);
            rollBack();
            return Talvik::failure(projectText(TextNewerVersion).arg(quoted(path)) + QLatin1Char(' ') +
                                   tr("You must use version %1 or later to open it.").arg(version));
        }
        return std::nullopt;
    };

    const auto discardLeftWork = [&]() -> std::optional<Talvik::Result<>> {
        rollBack();
        progress.setDetail(tr("Expanding file..."));
        if (const int expanded = newProject->discardLeftWork(&progress); expanded != WorkingFolder::Opened) {
            if (progress.isCancelled())
                return Talvik::failure(QString());
            return failed(newProject->lastError().isEmpty() ? tr("the file could not be unpacked")
                                                            : newProject->lastError(),
                          tr("Check that the file can be read and that the disk has room, or restore a backup of "
                             "the file."));
        }
        return loadDatabase();
    };

    std::optional<Talvik::Result<>> loaded = loadDatabase();
    if (loaded && !unreadableWork.isEmpty()) {
        const std::optional<int> reopened = newProject->setAsideUnreadableWork(unreadableWork, &progress);
        if (!reopened) {
            leftWorkKept = true;
            if (newProject->setAsideDeclined())
                return Talvik::failure(QString());
            return Talvik::failure(
                leftWorkKeptText(path, newProject->lastError().isEmpty() ? unreadableWork : newProject->lastError()));
        }
        if (*reopened != WorkingFolder::Opened)
            return failed(newProject->lastError().isEmpty() ? tr("the file could not be unpacked")
                                                            : newProject->lastError(),
                          tr("Check that the file can be read and that the disk has room, or restore a backup of "
                             "the file."));
        // The file now opens in a new folder.
        params = databaseParameters(newProject->workingFolder(), true);
        newProject->prepareLoad(params, false);
        params.hooks = &m_hookSet;
        params.progress = &progress;
        loaded = loadDatabase();
    }
    if (std::optional<Talvik::Result<>> failure = loaded) {
        // Work that a newer version saved waits for that version, and a
        // declined question leaves it for the next open; work that cannot be
        // read is no work: the user hears why, and the file opens.
        if (isNew || !newProject->hasLeftWork() || newerVersion || leftWorkKept || failure->error().isEmpty())
            return *failure;
        logString(LogLevel::Error, failure->error());
        Talvik::showWarning(projectText(TextOpenTitle),
                            tr("The changes saved automatically in %1 can't be recovered; the file opens as it was "
                               "last saved.")
                                .arg(quoted(path)),
                            failure->error());
        if (std::optional<Talvik::Result<>> fromFile = discardLeftWork())
            return *fromFile;
    }
    // The login guards whatever opens, the work an ended instance left
    // included: nobody who cannot log in decides on it.
    if (!authoriseProject(*newProject, false)) {
        rollBack();
        return Talvik::failure(QString());
    }
    if (!isNew && newProject->hasLeftWork()) {
        if (newProject->askAboutLeftWork()) {
            newProject->keepLeftWork();
        } else {
            if (std::optional<Talvik::Result<>> failure = discardLeftWork())
                return *failure;
            if (!authoriseProject(*newProject, true)) {
                rollBack();
                return Talvik::failure(QString());
            }
        }
    }
    // Work an ended instance left in the working folder is not in the file
    // yet: the location opens with changes to save.
    const bool recovered = !isNew && newProject->openedRecoveredWork();

    progress.advance();
    const int checked = initialiseLoadedProject(*newProject, params.fileVersion, progress, handler, initialiser);
    if (checked != 0) {
        if (!isNew && checked == 1 && m_recentFiles)
            m_recentFiles->remove(path);
        rollBack();
        // Without a message the hook has told the user, or the user declined.
        if (handler.messages().isEmpty())
            return Talvik::failure(QString());
        return Talvik::failure(subject + QStringLiteral(". ") + projectText(TextValidationError) + QLatin1Char('\n') +
                               handler.text());
    }
    // Messages of a check that still accepted the location are warnings.
    if (!handler.messages().isEmpty())
        Talvik::showWarning(projectText(isNew ? TextNewTitle : TextOpenTitle), projectText(TextValidationError),
                            handler.text());

    // The last point at which the open can still leave everything as it was:
    // a Cancel clicked while the steps since the unpack ran (none of which
    // takes input) is honoured here, whatever ran meanwhile. Work recovered
    // from an ended instance is in the open's hands by now and stays.
    if (!isNew && !recovered) {
        loading->whileUnpacking();
        if (progress.isCancelled()) {
            logLine(LogLevel::Info, "Opening %s was cancelled", qUtf8Printable(path));
            rollBack();
            return Talvik::failure(QString());
        }
    }

    progress.advance();
    if (previousOpen != -1) {
        progress.setTitle(projectText(TextClosingPrevious));
        progress.setDetail(QString());
        progress.setSilent(true);
        unloadProject(progress);
        progress.setSilent(false);
    }

    m_project = std::move(newProject);
    m_hasProject = true;
    progress.advance();

    const Talvik::Result<int> activated = activateProject(uint32_t(newId), progress);
    bool modified = false;
    if (!activated) {
        rollBack();
        m_hasProject = false;
        const std::unique_ptr<ArchiveProject> closing = std::move(m_project);
        closing->close();
    } else {
        modified = *activated == 2 || backupOffered || recovered;
    }
    stage.close();
    // The windows' titles name the location once its pages show it, not
    // while the one before is still being closed or this one activated.
    if (activated)
        setProjectPath(path);

    if (newId != previousOpen)
        updateProjectActions(newId);
    modified = modified && m_project;
    // A recovered or repaired location is changed, but by nothing to undo.
    UndoController::instance()->stack()->setClean();
    m_changedOutsideHistory = modified;
    if (m_project)
        m_project->setModified(modified);
    announceModified(modified);
    if (!activated)
        return Talvik::failure(
            TalvikAppTexts::failureInStepSentence(subject, projectText(TextActivationError), activated.error()));
    return Talvik::success();
}

int TalvikApp::initialiseLoadedProject(ArchiveProject &project, uint16_t formatVersion, ProgressHandler &progress,
                                       MessageHandler &handler, ArchiveProjectInitialiser *initialiser)
{
    const uint32_t id = uint32_t(project.getDatabaseId());
    try {
        if (const int prepared = beforeProjectInitialised(project, formatVersion, progress, handler); prepared != 0)
            return prepared;
        Archive::EditTransaction transaction(id);
        ensureRootObjects(id);
        if (initialiser)
            initialiseNewProject(id, *initialiser);
        const int result = afterProjectLoaded(project, formatVersion, progress, handler);
        if (result == 0)
            transaction.commit();
        return result;
    } catch (const Archive::archive_exception &error) {
        logLine(LogLevel::Error, "Checking database %u: %s", id, error.what());
        handler.message(databaseFailure(error));
        return 1;
    }
}

Talvik::Result<int> TalvikApp::activateProject(uint32_t databaseId, ProgressHandler &progress)
{
    try {
        Archive::setCurrentDatabaseId(int32_t(databaseId));
        projectIdentityChanged(m_project->workingFolder(), Archive::getDatabaseUuid(0));
        const bool changed = projectActivated(databaseId, progress);
        connectArchiveListeners();
        return changed ? 2 : 1;
    } catch (const Archive::archive_exception &error) {
        logLine(LogLevel::Error, "Activating database %u: %s", databaseId, error.what());
        clearTransponders();
        return Talvik::failure(databaseFailure(error));
    }
}

void TalvikApp::unloadProject(ProgressHandler &progress)
{
    clearTransponders();
    const uint32_t id = uint32_t(m_project->getDatabaseId());
    // An autosave still being completed says how it ended while its location
    // is still the application's, not into the next one's windows.
    if (const std::shared_ptr<Archive::Database> database = Archive::getDatabase(id))
        database->finishAutoSave();
    deactivateProject(progress);
    try {
        Archive::clearDatabase(id);
        Archive::destroyDatabase(id);
    } catch (const Archive::archive_exception &error) {
        logLine(LogLevel::Error, "Closing database %u: %s", id, error.what());
    }
    Archive::setCurrentDatabaseId(-1);
    m_hasProject = false;
    // The working folder's record, rename or removal waits for the disk
    // beside the window, which turns with the document actions held and
    // no location of the application's.
    const std::unique_ptr<ArchiveProject> closing = std::move(m_project);
    closing->close();
    announceModified(false);
}

// --- Old versions ----------------------------------------------------

bool TalvikApp::offerBackupOfOldVersion(const QString &path, const SoftwareVersion &version)
{
    const QString versionText = SoftwareVersion::toString(version);
    Talvik::PromptMessage message;
    message.severity = Talvik::PromptSeverity::Question;
    message.title = tr("Save a backup");
    message.text = projectText(TextOldVersion).arg(path, versionText);
    message.informativeText = tr("Do you want to save a backup of the current file before making any changes?");
    const Talvik::PromptButton answer = Talvik::prompter().question(
        message, Talvik::PromptButton::Save | Talvik::PromptButton::Ignore | Talvik::PromptButton::Cancel,
        Talvik::PromptButton::Save);
    if (answer == Talvik::PromptButton::Ignore)
        return true;
    if (answer != Talvik::PromptButton::Save)
        return false;

    const QString suggested = QFileInfo(path).completeBaseName() + QStringLiteral(".bck_") + versionText +
                              QLatin1Char('.') + projectFileExtension();
    for (;;) {
        const QString target =
            askSaveFile(projectText(TextSaveDialogTitle), projectText(TextFileType), projectFileExtension(), suggested);
        if (target.isEmpty())
            return false;
        // QFile::copy refuses an existing target, and the user has already
        // agreed to replace it: copy beside it and rename over it.
        QSaveFile out(target);
        QFile in(path);
        bool copied = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
        while (copied && !in.atEnd()) {
            const QByteArray block = in.read(1 << 20);
            copied = !block.isEmpty() && out.write(block) == block.size();
        }
        copied = copied && in.error() == QFileDevice::NoError && out.commit();
        if (copied)
            return true;
        const QString reason = out.errorString().isEmpty() ? in.errorString() : out.errorString();
        Talvik::showError(tr("Save a backup"), tr("Failed to save the backup %1").arg(target), reason);
    }
}

QString TalvikApp::askSaveFile(const QString &title, const QString &fileType, const QString &suffix,
                               const QString &suggestedName)
{
    Talvik::SaveFileChoice choice;
    choice.caption = title;
    choice.settingsKey = QStringLiteral("File/LastProject");
    choice.suggestedName = suggestedName;
    if (!fileType.isEmpty())
        choice.filters = {QStringLiteral("%1 (*.%2)").arg(fileType, suffix)};
    choice.suffix = suffix;
    QString path = Talvik::prompter().chooseSaveFile(choice);
    const QString ending = QLatin1Char('.') + suffix;
    if (!path.isEmpty() && !path.endsWith(ending))
        path += ending;
    return path;
}

// --- Events, listeners, launch ---------------------------------------

void TalvikApp::onCommit(uint32_t)
{
    if (!m_hasProject)
        return;
    if (QThread::currentThread() == thread())
        onArchiveEdit();
    else
        QMetaObject::invokeMethod(this, "onArchiveEdit", Qt::QueuedConnection);
}

void TalvikApp::applicationLaunched(ProgressHandler &progress)
{
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    m_recentFiles = new PersistentRecentFiles(QStringLiteral("File/RecentFile"), 5, this);
    m_recentFiles->load();
    connect(m_recentFiles, &RecentFiles::triggered, this, [this](const QString &path) { (void)openProjectFile(path); });
    initialiseApplication(progress);
    m_launched = true;
}

// How deep the thread is in event deliveries: 0 between two events of the
// loop that runs outermost (the application's own), 1 in an event that loop
// delivers, more in an event that a loop nested in a handler delivers.
static thread_local int t_deliveryDepth = 0;

bool TalvikApp::notify(QObject *receiver, QEvent *event)
{
    struct Delivery
    {
        Delivery() { ++t_deliveryDepth; }
        ~Delivery() { --t_deliveryDepth; }
        Delivery(const Delivery &) = delete;
        Delivery &operator=(const Delivery &) = delete;
    } delivery;
    return QApplication::notify(receiver, event);
}

bool TalvikApp::insideNestedLoop() const
{
    return t_deliveryDepth > 1;
}

void TalvikApp::holdDocumentActions(bool held)
{
    m_actionsHeld = held;
}

// The one rule of a file handed in from outside (another start of the
// program, the system's open request): it opens only in an event that the
// application's own loop delivers. Never inside a loop nested in the
// handling of another event (a modal window, a menu, a drag, the wait for a
// controller's login, a pass that lets a progress overlay's Cancel through),
// never under a running document action, never while a modal window stands:
// whatever runs there holds objects and copies of the open location (a
// dialog's half-typed account, the event a schedule drag carries to its
// drop) that another location would leave pointing at nothing or at the
// wrong database. The path waits, the windows say so, and it opens once
// the loop, the action and the window are gone; waiting loses nothing.
bool TalvikApp::mayOpenHandedFiles() const
{
    return m_launched && !isBusy() && !m_actionsHeld && !insideNestedLoop() && !QApplication::activeModalWidget();
}

void TalvikApp::waitToOpen(const QString &path)
{
    if (!m_waitingOpens.contains(path)) {
        m_waitingOpens.append(path);
        logLine(LogLevel::Info,
                "%s waits to open until the dialogs, menus, drags and running action in its way have ended",
                qUtf8Printable(path));
        emit waitingFileOpensChanged(m_waitingOpens);
    }
    if (m_idleWatch[0])
        return;
    // Every loop, nested or not, passes through the dispatcher; only the
    // application's own is outside any delivery there.
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread());
    if (!dispatcher)
        return;
    m_idleWatch[0] = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TalvikApp::onOwnLoopIdle);
    m_idleWatch[1] = connect(dispatcher, &QAbstractEventDispatcher::awake, this, &TalvikApp::onOwnLoopIdle);
}

void TalvikApp::onOwnLoopIdle()
{
    if (t_deliveryDepth != 0 || m_waitingOpenPosted || m_waitingOpens.isEmpty())
        return;
    m_waitingOpenPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_waitingOpenPosted = false;
            takeWaitingOpen();
        },
        Qt::QueuedConnection);
}

void TalvikApp::takeWaitingOpen()
{
    if (m_waitingOpens.isEmpty() || !mayOpenHandedFiles())
        return;
    const QString path = m_waitingOpens.takeFirst();
    if (m_waitingOpens.isEmpty()) {
        for (QMetaObject::Connection &watch : m_idleWatch)
            disconnect(std::exchange(watch, {}));
    }
    emit waitingFileOpensChanged(m_waitingOpens);
    requestFileOpen(path);
}

void TalvikApp::requestFileOpen(const QString &path)
{
    if (!m_launched) {
        QCoreApplication::postEvent(this, new FileOpenedEvent(path));
        return;
    }
    // The application's own modal window that takes files (its launch
    // dialog) takes this one too.
    if (!isBusy() && !m_actionsHeld && takeFileOpenRequest(path))
        return;
    // The copy that was started is in front; bring this one's window there.
    bringWindowForward();
    if (!mayOpenHandedFiles()) {
        waitToOpen(path);
        return;
    }
    // The file that is open already: the user looks for its window, as it
    // is. Opening it again would close it, its undo history and its login
    // with it.
    if (hasOpenProject() && QFileInfo(path) == QFileInfo(m_project->projectPath())) {
        logLine(LogLevel::Info, "%s is open already; its window was brought forward", qUtf8Printable(path));
        return;
    }
    (void)openProjectFile(path);
}

void TalvikApp::bringWindowForward()
{
    Talvik::bringToFront(Talvik::dialogParent());
}

void TalvikApp::listenForOtherStarts(Talvik::SingleInstance &guard)
{
    connect(&guard, &Talvik::SingleInstance::fileOpenRequested, this, &TalvikApp::requestFileOpen);
    connect(&guard, &Talvik::SingleInstance::activationRequested, this, &TalvikApp::bringWindowForward);
}

bool TalvikApp::event(QEvent *event)
{
    if (event->type() == QEvent::FileOpen) {
        requestFileOpen(static_cast<QFileOpenEvent *>(event)->file());
        return true;
    }
    if (event->type() == FileOpenedEvent::eventType()) {
        const QString path = static_cast<FileOpenedEvent *>(event)->path();
        if (!path.isEmpty() && !mayOpenHandedFiles()) {
            waitToOpen(path);
            return true;
        }
        if (!path.isEmpty()) {
            ProgressHandler progress = createProgressHandler();
            if (!reported(projectText(TextOpenTitle), loadProject(path, nullptr, progress)) && !hasOpenProject())
                updateProjectActions(-1);
        }
        return true;
    }
    // Installing or removing a translator reaches the application object
    // first: the shared actions take their texts at once, whoever changed
    // the language.
    if (event->type() == QEvent::LanguageChange)
        retranslateActions();
    if (event->type() == RunOnMainEvent::eventType()) {
        static_cast<RunOnMainEvent *>(event)->run();
        return true;
    }
    return QApplication::event(event);
}

void TalvikApp::connectArchiveListeners()
{
    for (const ArchiveListener &listener : archiveListeners()) {
        if (listener.objectId != Archive::noObjectId) {
            auto transponder = std::make_unique<Archive::ObjectTransponder>(listener.arrayId, listener.objectId, 0);
            if (listener.slotSignature)
                connect(transponder.get(), SIGNAL(objectChanged(const Archive::ObjectChangeSignal &)), this,
                        listener.slotSignature);
            else if (listener.objectCallback)
                transponder->setCallback(listener.objectCallback);
            m_objectTransponders[Archive::ObjectTag(0, listener.arrayId, listener.objectId)] = std::move(transponder);
        } else {
            auto transponder = std::make_unique<Archive::ArrayTransponder>(listener.arrayId, 0);
            if (listener.slotSignature)
                connect(transponder.get(), SIGNAL(arrayChanged(const Archive::ArrayChangeSignal &)), this,
                        listener.slotSignature);
            else if (listener.arrayCallback)
                transponder->setCallback(listener.arrayCallback);
            m_arrayTransponders[listener.arrayId] = std::move(transponder);
        }
    }
}

void TalvikApp::clearTransponders()
{
    m_arrayTransponders.clear();
    m_objectTransponders.clear();
}

QString TalvikApp::findResourceFile(const QString &relativePath)
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString installed = programFolder + QStringLiteral("/../share/orvello/") + relativePath;
    if (QFileInfo::exists(installed))
        return QDir::cleanPath(installed);
    // A program run from its build folder, which lies inside the source tree.
    QDir folder(programFolder);
    do {
        if (QFileInfo::exists(folder.filePath(QStringLiteral("src/application_framework/CMakeLists.txt")))) {
            const QString candidate = folder.filePath(relativePath);
            return QFileInfo::exists(candidate) ? QDir::cleanPath(candidate) : QString();
        }
    } while (folder.cdUp());
    return QString();
}
