#pragma once

#include "talvik_core/archive/database_disk.h"
#include "talvik_core/archive/database_format.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/transponder.h"
#include "talvik_core/core/progress_tracker.h"
#include "talvik_core/core/result.h"
#include "talvik_core/core/scope_lock.h"
#include "talvik_core/core/software_version.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QList>
#include <QString>
#include <QUuid>

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>

class ArchiveProject;
class MessageHandler;
class PersistentRecentFiles;
class QAction;
class UndoController;

namespace Talvik {
class SingleInstance;
}

namespace Archive {
class archive_exception;
}

// One registration of interest in the open location's database: a slot of
// the application object (in the form the string-based QObject::connect
// takes, "1onThingsChanged(const Archive::ArrayChangeSignal &)"), or a
// callable when there is no slot. An object id of noObjectId means the whole
// array.
struct ArchiveListener
{
    ArchiveListener(uint32_t arrayId, const char *slotSignature) : slotSignature(slotSignature), arrayId(arrayId) {}
    ArchiveListener(uint32_t arrayId, uint32_t objectId, const char *slotSignature)
        : slotSignature(slotSignature), arrayId(arrayId), objectId(objectId)
    {
    }
    ArchiveListener(uint32_t arrayId, Archive::ArrayTransponder::Callback callback)
        : arrayCallback(std::move(callback)), arrayId(arrayId)
    {
    }
    ArchiveListener(uint32_t arrayId, uint32_t objectId, Archive::ObjectTransponder::Callback callback)
        : objectCallback(std::move(callback)), arrayId(arrayId), objectId(objectId)
    {
    }

    const char *slotSignature = nullptr;
    Archive::ArrayTransponder::Callback arrayCallback;
    Archive::ObjectTransponder::Callback objectCallback;
    uint32_t arrayId = 0;
    uint32_t objectId = 0xFFFFFFFFu;
};

// What a new location starts with: the identity its database and project get.
class ArchiveProjectInitialiser
{
public:
    explicit ArchiveProjectInitialiser(const QUuid &uuid = QUuid::createUuid()) : m_uuid(uuid) {}
    virtual ~ArchiveProjectInitialiser();
    const QUuid &uuid() const { return m_uuid; }

private:
    QUuid m_uuid;
};

// Runs a callable on the thread of the object it is posted to; a waiting
// thread passes a promise that is kept once the callable has run.
class RunOnMainEvent : public QEvent
{
public:
    explicit RunOnMainEvent(std::function<void()> function, std::promise<void> *done = nullptr)
        : QEvent(eventType()), m_function(std::move(function)), m_done(done)
    {
    }
    static QEvent::Type eventType();
    void run();

private:
    std::function<void()> m_function;
    std::promise<void> *m_done;
};

// The application base: a QApplication that owns the one open document, the
// location, and runs new, open, save, close and quit on it in one fixed
// order of steps. What depends on the application's content (the project
// class, the database schema, the records a location must hold, what the
// windows show) is asked through the virtual hooks below; the base only
// sequences them, keeps the standard actions' states and reports failures.
//
// Every question and message goes through Talvik::prompter(), so that the
// application shows message boxes and tests answer from a script. A failed
// new, open or save is shown once, by the operation the view called, with a
// message that names the file and says what to do; the steps below it only
// pass the reason up.
class TalvikApp : public QApplication
{
    Q_OBJECT

public:
    enum Action {
        NewAction,
        OpenAction,
        SaveAction,
        SaveAsAction,
        ArchiveAction,
        CloseAction,
        ExitAction,
        PreferencesAction,
        AboutAction,
        HelpAction,
        ActionCount
    };

    // Text ids of projectText.
    enum Text : unsigned {
        TextNew = 0,
        TextOpen = 1,
        TextSave = 2,
        TextSaveAs = 3,
        TextArchive = 4,
        TextClose = 5,
        TextOpenDialogTitle = 6,
        TextFileType = 7,
        TextNewTitle = 8,
        TextOpenTitle = 9,
        TextCreateFailed = 10,
        TextOpenFailed = 11,
        TextCannotOpen = 12,
        TextNewerVersion = 13,
        TextValidationError = 14,
        TextActivationError = 15,
        TextClosingPrevious = 16,
        TextSaveDialogTitle = 17,
        TextSaveFailed = 18,
        TextSaveError = 19,
        TextArchiveDialogTitle = 20,
        TextArchives = 21,
        TextModifiedTitle = 22,
        TextModifiedQuestion = 23,
        TextRevertTitle = 24,
        TextRevertQuestion = 25,
        TextOldVersion = 26,
        TextSavingData = 27,
        TextAbout = 28,
        // The lock question declined: the document stays with the instance
        // that holds it.
        TextLockKept = 29,
    };

    TalvikApp(int &argc, char **argv);
    ~TalvikApp() override;

    static TalvikApp *instance() { return qobject_cast<TalvikApp *>(QCoreApplication::instance()); }

    QAction *action(Action which) const { return m_actions[which]; }

    // --- Operations ------------------------------------------------------
    // New, open and save show their failure to the user once and return it.
    // A failure with an empty message was refused (busy) or cancelled by the
    // user, or a hook has told the user already: there is nothing more to
    // show.
    Talvik::Result<> newProject();
    Talvik::Result<> openProject();
    Talvik::Result<> openProjectFile(const QString &path);
    bool closeProject();
    bool quit();
    // The save question; false tells the caller to stop.
    bool maybeSave();
    Talvik::Result<> saveProject();
    Talvik::Result<> saveProjectAs();
    Talvik::Result<> archiveProject();

    void setProjectModified(bool modified);
    // A change the undo history does not hold (a setting, a repair): the
    // location stays modified until it is saved, whatever is undone.
    void markChangedOutsideHistory();
    const QString &getProjectPath() const;
    const QString &getWorkingFolderPath() const;
    const SoftwareVersion &getProjectVersion() const;
    void setProjectPath(const QString &path);
    void setProjectVersion(const SoftwareVersion &version);
    void updateProjectActions(int databaseId);
    void deactivateProject(ProgressHandler &progress);
    void retranslateActions();

    // Succeeds when the location is open afterwards. It shows no failure
    // itself: its caller does, once.
    Talvik::Result<> loadProject(const QString &path, ArchiveProjectInitialiser *initialiser,
                                 ProgressHandler &progress);
    // 2: not the open location's file; 1: it was, and it is closed now;
    // 0: the user cancelled.
    int checkReopen(const QString &path, bool withoutQuestion);
    void unloadProject(ProgressHandler &progress);
    void showArchiveError(const QString &title, const QString &text, const Archive::archive_exception &error);

    void applicationLaunched(ProgressHandler &progress);
    void connectArchiveListeners();
    void clearTransponders();
    PersistentRecentFiles *getRecentFiles() const { return m_recentFiles; }
    bool isLaunched() const { return m_launched; }
    bool isBusy() const { return m_busy.lockCount() != 0; }
    // Held while a running document action lets pending input through at
    // its progress reports (so that its progress overlay's Cancel reaches
    // it): every document action asked for meanwhile is refused, and a file
    // handed in to open waits until the hold ends.
    void holdDocumentActions(bool held);
    bool documentActionsHeld() const { return m_actionsHeld; }
    ArchiveProject *project() const { return m_project.get(); }
    // True while a location is open.
    bool hasOpenProject() const;

    bool copyProjectTo(ArchiveProject &target, const QString &path, bool archive, ProgressHandler &progress,
                       MessageHandler &handler);
    bool writeProjectFilesAndSave(int mode, const QString &path, ArchiveProject &project, MessageHandler &handler);
    void pruneBackups(const QString &path, unsigned keep);
    void makeBackup();
    // The name a backup of the file saved at the time gets.
    static QString backupName(const QString &path, const QDateTime &time);

    // A file the application ships: beside the installed program in
    // ../share/orvello, else in the source tree the program was built from.
    // Empty when neither has it.
    static QString findResourceFile(const QString &relativePath);

    // A path handed over by another start of the program, or by the system:
    // before launch it waits for the launch step; afterwards it is opened
    // like a recent file, unless the application takes it itself. When it
    // may open is decided in one place, mayOpenHandedFiles(): until then it
    // waits, and the windows say so.
    void requestFileOpen(const QString &path);
    // The paths still waiting, first to open first.
    const QStringList &waitingFileOpens() const { return m_waitingOpens; }
    // True while the event being handled was delivered by a loop that runs
    // inside the handling of another event: a modal window's, a menu's, a
    // drag's, a wait for a controller's answer, a pass that lets input
    // through to a progress overlay.
    bool insideNestedLoop() const;
    // Counts how deep the GUI thread is in event deliveries, which tells
    // the application's own loop from the loops nested in it.
    bool notify(QObject *receiver, QEvent *event) override;
    // Files that later starts of the program hand over arrive as file-open
    // requests; a later start without a file, or with the file of the open
    // location, brings the windows forward.
    void listenForOtherStarts(Talvik::SingleInstance &guard);
    // The modal dialog, the active window or else the first visible one,
    // raised and activated.
    void bringWindowForward();

    // --- Hooks -----------------------------------------------------------
    virtual QString projectText(unsigned id);
    virtual ProgressHandler &getDefaultProgressHandler();
    virtual ProgressHandler createProgressHandler();
    virtual const QString &projectFileExtension() = 0;
    virtual QString archiveFileStem();
    virtual void initialiseApplication(ProgressHandler &progress);
    virtual std::unique_ptr<ArchiveProjectInitialiser> createProjectInitialiser();
    virtual std::unique_ptr<ArchiveProject> createProject(bool keepWorkingFolder) = 0;
    virtual Archive::LoadRequest databaseParameters(const QString &workingFolder, bool loadExisting) = 0;
    virtual uint32_t createDatabase() = 0;
    virtual bool handleOpenError(const Archive::LoadRequest &parameters, const Archive::archive_exception &error,
                                 MessageHandler &handler);
    virtual SoftwareVersion readSavedVersion(const Archive::LoadRequest &parameters) = 0;
    virtual uint16_t formatVersion() = 0;
    virtual unsigned backupsToKeep();
    virtual QString openProjectDialog();
    virtual QString projectPath();
    // Makes a copy of the database in the new working folder its home; its
    // waits for the disk run beside this thread, which calls turn meanwhile.
    virtual void saveDatabaseInto(const QString &workingFolder, const QUuid &uuid, uint32_t databaseId,
                                  const std::function<void()> &turn);
    virtual int32_t copyDatabaseInto(const QString &workingFolder, const QUuid &uuid, MessageHandler &handler);
    virtual const QList<ArchiveListener> &archiveListeners() = 0;
    virtual void ensureRootObjects(uint32_t databaseId);
    virtual void initialiseNewProject(uint32_t databaseId, ArchiveProjectInitialiser &initialiser);
    // Once the database of a document being opened has loaded, before
    // anything else is asked (the recovery of left work included): false
    // refuses the document, silently. again: the same open loads another
    // database (the file's instead of the work left) after an accepted one.
    virtual bool authoriseProject(ArchiveProject &project, bool again);
    // Once the location's database has loaded, before its edit transaction
    // opens: the place for what asks the user or loads files, which must
    // not hold the transaction open. Its result counts as afterProjectLoaded's.
    virtual int beforeProjectInitialised(ArchiveProject &project, uint16_t formatVersion, ProgressHandler &progress,
                                         MessageHandler &handler);
    // 0 accepts; anything else refuses the location, 1 also drops the file
    // from the recent list.
    virtual int afterProjectLoaded(ArchiveProject &project, uint16_t formatVersion, ProgressHandler &progress,
                                   MessageHandler &handler);
    virtual void beforeSaveAs(ProgressHandler &progress);
    virtual void afterSaveAs(bool succeeded);
    virtual void beforeArchive(ProgressHandler &progress);
    virtual void afterArchive(bool succeeded);
    virtual void aboutToReplaceProject();
    virtual void projectReplaced();
    // Mode 0 save, 1 save-as, 2 archive.
    virtual bool writeProjectFiles(int mode, const QString &path, ArchiveProject &project, MessageHandler &handler);
    virtual void projectIdentityChanged(const QString &workingFolder, const QUuid &databaseUuid);
    // True marks the location modified.
    virtual bool projectActivated(uint32_t databaseId, ProgressHandler &progress);
    virtual void projectDeactivated(uint32_t databaseId, ProgressHandler &progress);
    // -1: no location.
    virtual void showProject(int32_t databaseId);
    virtual void updateModifiedIndicator(bool modified);
    Q_INVOKABLE virtual void onArchiveEdit();
    // A file-open request after launch: true when the application took it
    // (its launch dialog, say); otherwise the base opens the file.
    virtual bool takeFileOpenRequest(const QString &path);
    // The last New, Open or open-file run has ended, whatever its outcome.
    virtual void documentActionEnded() {}
    // An open of a location's file starts, before its first progress report:
    // the window that shows its progress (and its Cancel) may come now.
    virtual void openStarting() {}
    // That open has ended, with the location or without it, before its
    // failure (if any) is told.
    virtual void openEnded() {}
    // The open location's database was saved in place, by its autosave
    // (automatic) or with a Save: failure is empty when the save succeeded.
    virtual void locationSavedInPlace(bool automatic, const QString &failure);

signals:
    void projectPathChanged(const QString &path);
    void projectVersionChanged(const SoftwareVersion &version);
    void projectModifiedChanged(bool modified);
    void saveOperationCompleted();
    // The paths waiting to open changed: one more waits, or one opened.
    void waitingFileOpensChanged(const QStringList &paths);

protected:
    bool event(QEvent *event) override;
    // False when the user declined to open a file of an older format.
    bool offerBackupOfOldVersion(const QString &path, const SoftwareVersion &version);
    int initialiseLoadedProject(ArchiveProject &project, uint16_t formatVersion, ProgressHandler &progress,
                                MessageHandler &handler, ArchiveProjectInitialiser *initialiser);
    // 1 activated, 2 activated and changed; a failure (its reason only) has
    // been rolled back.
    Talvik::Result<int> activateProject(uint32_t databaseId, ProgressHandler &progress);
    // Shows a failure with a message under the title, logs it, and gives it
    // back.
    // Opens the older copy that the open just made (olderCopyOpened) as
    // the location, when the user chose to; otherwise gives opened back.
    Talvik::Result<> openOlderCopyChosen(Talvik::Result<> opened, ProgressHandler &progress);
    Talvik::Result<> reported(const QString &title, Talvik::Result<> result);
    // New, Open and open-file hold it for their whole run; a second one
    // started from inside a modal question is refused.
    ScopeLockable &busyGuard() { return m_busy; }

private:
    class BusyScope;
    bool mayOpenHandedFiles() const;
    void waitToOpen(const QString &path);
    // Opens the first waiting path when nothing stands in its way.
    void takeWaitingOpen();
    // Between two events of the application's own loop, with paths
    // waiting: the first one's turn, in an event of that loop.
    void onOwnLoopIdle();
    // Tells the application when the last run lets go of it.
    class BusyGuard : public ScopeLockable
    {
    public:
        explicit BusyGuard(TalvikApp &app) : m_app(app) {}

    protected:
        void released() override { m_app.documentActionEnded(); }

    private:
        TalvikApp &m_app;
    };
    void onCommit(uint32_t databaseId);
    void createActions();
    void setSaveEnabled(bool enabled);
    // Lets go of a document object that a Save As or an Archive no longer
    // needs (the location left behind, or the copy that failed) beside this
    // thread, with its working folder.
    void releaseBeside(std::unique_ptr<ArchiveProject> project);
    void setDocumentActionsEnabled(bool enabled);
    void announceModified(bool modified);
    QString askSaveFile(const QString &title, const QString &fileType, const QString &suffix,
                        const QString &suggestedName);

    // The location is modified while the undo history stands away from the
    // point it was saved or opened at, or since a change outside it.
    void onHistoryCleanChanged(bool clean);

    Archive::DatabaseHooks m_hookSet;
    bool m_changedOutsideHistory = false;
    std::map<uint32_t, std::unique_ptr<Archive::ArrayTransponder>> m_arrayTransponders;
    std::map<Archive::ObjectTag, std::unique_ptr<Archive::ObjectTransponder>> m_objectTransponders;
    std::unique_ptr<ArchiveProject> m_project;
    // Read by the commit dispatcher on committing threads.
    std::atomic<bool> m_hasProject{false};
    PersistentRecentFiles *m_recentFiles = nullptr;
    BusyGuard m_busy{*this};
    bool m_actionsHeld = false;
    bool m_launched = false;
    QStringList m_waitingOpens;
    // The event dispatcher's wake and sleep, watched while paths wait.
    QMetaObject::Connection m_idleWatch[2];
    bool m_waitingOpenPosted = false;
    QAction *m_actions[ActionCount] = {};
};
