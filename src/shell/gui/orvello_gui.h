#pragma once

#include "kiv/user.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/view_kinds.h"
#include "talvik_core/archive/array_change.h"
#include "talvik_core/archive/transponder.h"
#include "talvik_core/core/progress_tracker.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <functional>
#include <vector>

class AbstractIssueTracker;
class CityModel;
class IssuesWidgetBase;
class MediaClipModel;
class NodeController;
class ObjectCreatedEvent;
class ObjectEditRequestEvent;
class OrvelloViewTabBar;
class OrvelloView;
class PlaylistArchiveModel;
class QAction;
class QCloseEvent;
class QGridLayout;
class QHBoxLayout;
class QMenu;
class QMenuBar;
class QWidget;
class TimeZoneModel;

namespace Forvane {
class ObjectFolder;
}
namespace Kiv {
class Panorama;
class PanoramaContentInstance;
class Playlist;
class Project;
class User;
} // namespace Kiv
namespace KivOperations {
class MediaCommandEvent;
}
namespace Talvik {
class PopoverWidgetAction;
}

// The user interface of the running application: the four views and the
// models they share, the commands and menus, the issues list and the main
// windows. Each main window shows one view; a view is in one window at most,
// and closing the first window closes the location.
class OrvelloGui : public QObject
{
    Q_OBJECT

public:
    // The preferences dialog, run modally for the access level over the parent.
    using PreferencesDialogRunner = std::function<void(int accessLevel, QWidget *parent)>;

    static void create(NodeController *nodeController, MediaClipModel *mediaClipModel, ProgressHandler &progress);
    static OrvelloGui *instance();
    static void destroyInstance();

    // Where the Preferences... command opens the dialog; until it is set the
    // command only logs that there is none.
    static void setPreferencesDialogRunner(PreferencesDialogRunner runner);

    // The active window, or the primary window when none is active.
    QWidget *mainWindow() const;
    KivWindow *primaryWindow() const { return m_primaryWindow; }
    AbstractIssueTracker *issueTracker() const { return m_issueTracker; }

    void activate(ProgressHandler &progress);
    void deactivate();
    // The level the pages, actions and windows of the open location give:
    // the views are gated again, and every open dialog follows the level
    // (AccessFollower) or is closed.
    void setAccessLevel(int level);
    // Closes every dialog that serves the open location, the launch dialog
    // aside: none outlives it.
    void closeLocationDialogs();
    void showLocation(int databaseId);
    void setWindowsModified(bool modified);
    void retranslate();

    // Archive changes, passed on to the views in a fixed order.
    void onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &change);
    void onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change);
    void onPanoramaContentsArrayChanged(const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change);
    void onMediaClipArrayChanged(const Archive::ArrayChangeSignal &change);
    void onObjectFolderArrayChanged(const Archive::ArrayChange<Forvane::ObjectFolder> &change);
    void onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change);
    void onScheduleArrayChanged(const Archive::ArrayChangeSignal &change);
    void onUserArrayChanged(const Archive::ArrayChange<Kiv::User> &change);
    void onObjectChanged(const Archive::ObjectChangeSignal &change);
    void onUiStateChanged(const Archive::ObjectChangeSignal &change);
    void onPlaylistDirectoryChanged(const Archive::ObjectChangeSignal &change);
    void onArchiveEdit();
    void notifyIssueTracker(const Archive::ArrayChangeSignal &change);

    void objectCreated(ObjectCreatedEvent &event);
    void objectEditRequested(ObjectEditRequestEvent &event);
    void mediaCommand(KivOperations::MediaCommandEvent &event);

    void setDialogOverlayVisible(bool visible);
    // The reason the last autosave failed, shown in every main window until
    // a save succeeds; empty takes the notice away.
    void setAutoSaveFailure(const QString &failure);
    // Says the message in the main window where the user acts now (the one
    // under the active dialog, if one is open), until the next step.
    void showStatusMessage(const QString &message);
    void clearStatusMessages();

    // Windows and views.
    KivWindow *createWindow(int kind, QWidget *reference);
    void showPrimaryWindow(bool show);
    void selectView(int kind, QWidget *window);
    void showView(int kind);
    int currentView() const;
    void raiseWindow(QWidget *window);
    void setViewTabUnlocked(int kind, bool unlocked, QWidget *except);
    void showAllTabs(OrvelloViewTabBar *tabBar);
    QWidget *view(int kind) const;
    OrvelloView *orvelloView(int kind) const;
    // Where a window without a remembered place opens: 1024 by 768 at most,
    // centred in the available area's size (its origin is not added).
    static QRect defaultWindowGeometry(const QRect &available);
    QWidget *viewToolbar(int kind) const;

    // The product name, after the location's file name or "Unsaved" while a
    // location is open.
    QString baseWindowTitle() const;
    void updateWindowTitles();

    // The open main windows, in the order they were made; for each its name,
    // tab bar and the view kind shown.
    QList<KivWindow *> windows() const;
    QString windowName(QWidget *window) const;
    OrvelloViewTabBar *tabBar(QWidget *window) const;
    int windowViewKind(QWidget *window) const;

    OrvelloView *controllersView() const { return m_controllersView; }
    OrvelloView *panoramaView() const { return m_panoramaView; }
    OrvelloView *scheduleView() const { return m_scheduleView; }
    OrvelloView *overrideView() const { return m_overrideView; }
    PlaylistArchiveModel *playlistModel() const { return m_playlistModel; }
    QMenu *toolbarMenu() const { return m_toolbarMenu; }
    IssuesWidgetBase *issuesWidget() const { return m_issuesWidget; }
    Talvik::PopoverWidgetAction *issuesAction() const { return m_issuesAction; }
    QAction *securityAction() const { return m_securityAction; }
    QAction *feedbackAction() const { return m_feedbackAction; }
    QAction *calendarLocaleAction() const { return m_calendarLocaleAction; }

    bool isActive() const { return m_active; }
    int accessLevel() const { return m_accessLevel; }
    bool isLocationShown() const { return m_locationShown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct WindowEntry
    {
        QString name;
        KivWindow *window = nullptr;
        OrvelloViewTabBar *tabBar = nullptr;
        int viewKind = noViewKind;
        QHBoxLayout *toolbarRow = nullptr;
        QGridLayout *viewHost = nullptr;
        QWidget *view = nullptr;
        QMenuBar *menuBar = nullptr;
        QMenu *fileMenu = nullptr;
        QMenu *editMenu = nullptr;
        QMenu *helpMenu = nullptr;
    };

    OrvelloGui(NodeController *nodeController, MediaClipModel *mediaClipModel, ProgressHandler &progress);
    ~OrvelloGui() override;

    void createActions();
    void createViews(ProgressHandler &progress);
    void createMenuBar(WindowEntry &entry);
    void retranslateMenus(WindowEntry &entry);
    void retranslateRecentMenu(QMenu *owner);
    void prepareViews();
    OrvelloViewTabBar *createViewTabBar(int kind);
    void detachView(QWidget *window);
    void attachView(int kind, QWidget *window, WindowEntry &entry);
    void updateWindowTitle(WindowEntry &entry, const QString &base);
    bool windowClosing(QWidget *window, QCloseEvent *event);
    void closeOtherWindows(QWidget *window);
    void retireWindow(std::vector<WindowEntry>::iterator entry, bool freeName);
    QString takeWindowName();
    WindowEntry *findEntry(const QWidget *window);
    const WindowEntry *findEntry(const QWidget *window) const;
    WindowEntry *findEntryShowing(int kind);
    // The page of the window the user works in: the active main window, or
    // the one under the active dialog; the primary window's otherwise.
    int userViewKind() const;
    void showViewOfStep(int kind);

    void openPreferences();
    void openSecurity();
    void openFeedback();
    void openAbout();

    NodeController *m_nodeController;
    MediaClipModel *m_mediaClipModel;
    // The views, each held only through its interface; the GUI owns them.
    OrvelloView *m_controllersView = nullptr;
    OrvelloView *m_panoramaView = nullptr;
    OrvelloView *m_scheduleView = nullptr;
    OrvelloView *m_overrideView = nullptr;
    QWidget *m_viewToolbars[viewKindCount] = {};
    QMenu *m_toolbarMenu = nullptr;
    std::vector<WindowEntry> m_windows;
    QStringList m_freeWindowNames;
    QPointer<KivWindow> m_primaryWindow;
    bool m_viewsPrepared = false;
    // The primary window while its close asks the application to close the
    // location.
    KivWindow *m_closingWindow = nullptr;
    bool m_locationShown = false;
    PlaylistArchiveModel *m_playlistModel = nullptr;
    CityModel *m_cityModel = nullptr;
    TimeZoneModel *m_timeZoneModel = nullptr;
    AbstractIssueTracker *m_issueTracker = nullptr;
    IssuesWidgetBase *m_issuesWidget = nullptr;
    Talvik::PopoverWidgetAction *m_issuesAction = nullptr;
    QAction *m_securityAction = nullptr;
    QAction *m_feedbackAction = nullptr;
    QAction *m_calendarLocaleAction = nullptr;
    bool m_active = false;
    int m_accessLevel = Kiv::noRightsLevel;
    bool m_overlayVisible = false;
    QString m_autoSaveFailure;
};

// A progress receiver whose reports drive the progress overlay of every main
// window.
void initWindowProgressHandler(ProgressHandler &tracker);
// Lets pending input through now, also before the overlays show: the
// windows paint, the overlays' Cancel takes its click, and nothing else gets
// in. Only on the GUI thread, for work that holds no archive locks and runs
// on a thread of its own (the unpack of a location that is being opened,
// the packing of a save). Reports come often, so a pass within
// 20 ms of the last one is left out, unless the caller asks for it: a caller
// that passes at points of its own, each of which may be the last.
void letProgressInputThrough(bool evenIfJustDone = false);

// While a progress report of the window progress handler lets pending input
// through, only the progress overlays' Cancel buttons take input and no
// window closes: true for an event to drop (a close is ignored). The
// application object's notify asks it first.
bool filterProgressInput(QObject *receiver, QEvent *event);
