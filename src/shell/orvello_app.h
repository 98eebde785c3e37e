#pragma once

#include "application_framework/gui/app/talvik_app.h"
#include "shell/clipboard.h"
#include "talvik_widgets/launch_dialog.h"

#include <QPointer>
#include <QStringList>
#include <QTranslator>

#include <memory>
#include <optional>

class LocationSync;
class MediaClipModel;
class MediaMetaDataProvider;
class NodeController;
class OrvelloProject;
class QAction;
class UserModel;
class ImportedProjectRepairs;

namespace Talvik {
class MessageBoxPrompter;
class SingleInstance;
} // namespace Talvik

namespace Archive {
class ArrayChangeSignal;
class ObjectChangeSignal;
} // namespace Archive

// The application object: owns the long-lived services, answers the
// framework's hooks for the location (its texts, file type, database, project
// object, checks and services), shows the launch dialog and takes everything
// down in order at exit. One per process, reached through instance().
class OrvelloApp : public TalvikApp, public Talvik::LaunchDialogHandler
{
    Q_OBJECT

public:
    // How a test runs the application: without the controller network's
    // discovery, which would speak to the real interfaces.
    struct Options
    {
        bool startControllerNetwork = true;
    };
    static Options &options();

    static constexpr const char *kSingleInstanceKey = "OrvelloAppSingleInstance-{4f399bd2-97c1-4944-8232-9ba21a2d22b3}";

    // Null when another copy holds the single-instance key: the file named
    // on the command line went to it, or the user was told it runs.
    static OrvelloApp *create(int &argc, char **argv);
    static void destroyInstance();
    static OrvelloApp *instance();
    static bool isDeveloperMode();

    Clipboard::State &getClipboard();
    // The login's user: kept by the location whose login runs, else by the
    // open location; with neither there is nobody to keep it.
    void setCurrentUser(qint32 userId, int accessLevel);
    // The open location's user and level; without a location nobody, with
    // no rights (Kiv::noRightsLevel).
    qint32 currentUserId() const;
    int currentAccessLevel() const;

    Clipboard *clipboard() const { return m_clipboard.get(); }
    UserModel *userModel() const { return m_userModel.get(); }
    MediaMetaDataProvider *metaDataProvider() const { return m_metaDataProvider.get(); }
    MediaClipModel *mediaClipModel() const { return m_mediaClipModel.get(); }
    NodeController *nodeController() const { return m_nodeController.get(); }
    LocationSync *syncManager() const { return m_sync.get(); }
    QAction *syncAction() const { return m_syncAction; }
    Talvik::LaunchDialog *launchDialog() const { return m_launchDialog; }
    bool isUnique() const;
    const QString &commandLineLocation() const { return m_commandLineLocation; }

    void showLaunchDialog();
    // Whether the launch dialog's Exit (or a dialog closed without a
    // location) asked the event loop to end.
    bool exitRequested() const { return m_exitRequested; }
    void clearExitRequest() { m_exitRequested = false; }
    void setLanguage(const QString &code);
    static void markLocationModified();
    // The Preferences dialog over the parent, editing the application's
    // preferences as the access level allows.
    static void runPreferencesDialog(int accessLevel, QWidget *parent);

    // --- LaunchDialogHandler -------------------------------------------
    bool handleNew() override;
    bool handleOpen() override;
    bool handleOpenFile(const QString &path) override;
    bool handleExit() override;
    bool handleResult(int result) override;

    // --- Framework hooks -----------------------------------------------
    QString projectText(unsigned id) override;
    // New, open and save report to the progress overlay of every main window.
    ProgressHandler createProgressHandler() override;
    const QString &projectFileExtension() override;
    void initialiseApplication(ProgressHandler &progress) override;
    std::unique_ptr<ArchiveProject> createProject(bool keepWorkingFolder) override;
    Archive::LoadRequest databaseParameters(const QString &workingFolder, bool loadExisting) override;
    uint32_t createDatabase() override;
    SoftwareVersion readSavedVersion(const Archive::LoadRequest &parameters) override;
    uint16_t formatVersion() override;
    unsigned backupsToKeep() override;
    QString openProjectDialog() override;
    void saveDatabaseInto(const QString &workingFolder, const QUuid &uuid, uint32_t databaseId,
                          const std::function<void()> &turn) override;
    const QList<ArchiveListener> &archiveListeners() override;
    // The location's arrays and records the application listens to, each with
    // the slot that receives its changes.
    static QList<ArchiveListener> locationArchiveListeners();
    void ensureRootObjects(uint32_t databaseId) override;
    void initialiseNewProject(uint32_t databaseId, ArchiveProjectInitialiser &initialiser) override;
    // The login of a location with users.
    bool authoriseProject(ArchiveProject &project, bool again) override;
    int beforeProjectInitialised(ArchiveProject &project, uint16_t formatVersion, ProgressHandler &progress,
                                 MessageHandler &handler) override;
    int afterProjectLoaded(ArchiveProject &project, uint16_t formatVersion, ProgressHandler &progress,
                           MessageHandler &handler) override;
    void beforeSaveAs(ProgressHandler &progress) override;
    void afterSaveAs(bool succeeded) override;
    bool writeProjectFiles(int mode, const QString &path, ArchiveProject &project, MessageHandler &handler) override;
    bool projectActivated(uint32_t databaseId, ProgressHandler &progress) override;
    void projectDeactivated(uint32_t databaseId, ProgressHandler &progress) override;
    void showProject(int32_t databaseId) override;
    void updateModifiedIndicator(bool modified) override;
    void onArchiveEdit() override;
    bool takeFileOpenRequest(const QString &path) override;
    void documentActionEnded() override;
    void openStarting() override;
    void openEnded() override;
    void locationSavedInPlace(bool automatic, const QString &failure) override;

public slots:
    void onProjectsArrayChanged(const Archive::ArrayChangeSignal &change);
    void onPanoramaArrayChanged(const Archive::ArrayChangeSignal &change);
    void onPanoramaContentsArrayChanged(const Archive::ArrayChangeSignal &change);
    void onMediaClipArrayChanged(const Archive::ArrayChangeSignal &change);
    void onObjectFolderArrayChanged(const Archive::ArrayChangeSignal &change);
    void onPlaylistArrayChanged(const Archive::ArrayChangeSignal &change);
    void onScheduleArrayChanged(const Archive::ArrayChangeSignal &change);
    void onMediaResourceArrayChanged(const Archive::ArrayChangeSignal &change);
    void onUserArrayChanged(const Archive::ArrayChangeSignal &change);
    void onObjectChanged(const Archive::ObjectChangeSignal &change);
    void onUiStateChanged(const Archive::ObjectChangeSignal &change);
    void onPlaylistDirectoryChanged(const Archive::ObjectChangeSignal &change);
    void onPreferenceChange(unsigned int id, const QVariant &value);

protected:
    bool event(QEvent *event) override;
    bool notify(QObject *receiver, QEvent *event) override;

private:
    OrvelloApp(int &argc, char **argv);
    ~OrvelloApp() override;

    void parseCommandLine();
    void createServices();
    void launch(bool showDialog);
    // Builds the GUI singleton with its views unless it exists.
    void ensureGui();
    // The controller network starts once the first window is on screen (or
    // when the views are built, whichever comes first): its sockets and
    // threads are not needed to draw the launch dialog.
    void startControllerNetwork();
    void updateSyncAction();
    // The level of the logged-in account as stored now, given to the pages,
    // the actions and the open windows when it differs from theirs.
    void followAccessLevel();
    // The location without users gets its level from its empty user table;
    // one with users keeps only what its own login gave.
    void applyUserTable(uint32_t databaseId);
    void startSyncServer();
    void offerProjectUpdates();
    void askToUpdateProjects(const QStringList &paths);

    // The open location as this application's own kind, or null.
    OrvelloProject *openLocation() const;

    // The location whose login runs: the login's user goes to it, not to the
    // location still open.
    OrvelloProject *m_authorising = nullptr;
    QStringList m_changedProjectPaths;
    // The paths of the update prompt that is open, and of the update it
    // runs: a file still being written reports more changes meanwhile,
    // which the answer already covers.
    QStringList m_offeredProjectPaths;
    QPointer<Talvik::LaunchDialog> m_launchDialog;
    std::unique_ptr<LocationSync> m_sync;
    std::unique_ptr<Clipboard> m_clipboard;
    std::unique_ptr<MediaMetaDataProvider> m_metaDataProvider;
    std::unique_ptr<MediaClipModel> m_mediaClipModel;
    std::unique_ptr<NodeController> m_nodeController;
    std::unique_ptr<UserModel> m_userModel;
    std::unique_ptr<ImportedProjectRepairs> m_repairs;
    std::unique_ptr<Talvik::MessageBoxPrompter> m_prompter;
    QTranslator m_translator;
    // Qt's own texts (OK, Cancel) in the same language as ours.
    QTranslator m_qtTranslator;
    std::unique_ptr<Talvik::SingleInstance> m_singleInstance;
    QAction *m_syncAction = nullptr;
    QString m_commandLineLocation;
    bool m_servicesBuilt = false;
    bool m_networkStarted = false;
    bool m_exitRequested = false;
    // The launch dialog was asked for while an open or a New ran: it comes
    // once that run has ended without a location, never over its questions.
    bool m_launchDialogWanted = false;
    // The primary window was shown for an open that has not ended in a
    // location yet.
    bool m_windowForOpen = false;
};
