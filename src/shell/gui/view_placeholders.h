#pragma once

#include "talvik_core/archive/array_change.h"
#include "talvik_core/archive/transponder.h"
#include "talvik_core/core/progress_tracker.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QStringList>
#include <QWidget>

class MediaClipModel;
class NodeController;
class ObjectCreatedEvent;
class ObjectEditRequestEvent;
class QAbstractItemModel;
class QLabel;
class QToolBar;
class UserModel;

namespace Forvane {
class MediaClip;
class ObjectFolder;
} // namespace Forvane
namespace Kiv {
class Panorama;
class PanoramaContentInstance;
class Playlist;
class Project;
} // namespace Kiv
namespace KivOperations {
class MediaCommandEvent;
}

// Every call a view receives, in arrival order across all views, as
// "<view>.<call>": the routing is only right when the order is.
namespace ViewCallLog {
QStringList &entries();
void record(const QString &view, const QString &call);
} // namespace ViewCallLog

// What the four views share until the real ones arrive: a label naming the
// view and a toolbar of one action, and the record of the calls.
class PlaceholderView : public QWidget
{
    Q_OBJECT
public:
    PlaceholderView(const QString &logName, const char *viewName, QWidget *parent);
    ~PlaceholderView() override;

    QWidget *toolbarWidget() const;
    const QStringList &calls() const { return m_calls; }
    int accessLevel() const { return m_accessLevel; }
    bool isActive() const { return m_active; }

protected:
    void record(const QString &call);
    void changeEvent(QEvent *event) override;
    void setLevel(int level);
    void setActiveFlag(bool active) { m_active = active; }

private:
    void retranslate();

    QString m_logName;
    const char *m_viewName;
    QLabel *m_label = nullptr;
    QToolBar *m_toolbar = nullptr;
    QStringList m_calls;
    int m_accessLevel = 255;
    bool m_active = false;
};

class ProjectsViewWidget : public PlaceholderView
{
    Q_OBJECT
public:
    ProjectsViewWidget(MediaClipModel *mediaClipModel, NodeController *nodeController, QWidget *parent = nullptr);

    void activate(ProgressHandler &progress);
    void deactivate();
    void setAccessLevel(int level);
    void onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &change);
    void onUiStateChanged(const Archive::ObjectChangeSignal &change);
};

class PanoramaViewWidget : public PlaceholderView
{
    Q_OBJECT
public:
    explicit PanoramaViewWidget(MediaClipModel *mediaClipModel, QWidget *parent = nullptr);

    void activate(ProgressHandler &progress);
    void deactivate();
    void setAccessLevel(int level);
    void onMediaClipArrayChanged(const Archive::ArrayChange<Forvane::MediaClip> &change);
    void onObjectFolderArrayChanged(const Archive::ArrayChange<Forvane::ObjectFolder> &change);
    void onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &change);
    void onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change);
    void onPanoramaContentsArrayChanged(const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change);
    void onUiStateChanged(const Archive::ObjectChangeSignal &change);
    void onObjectCreated(ObjectCreatedEvent &event);
};

class PlaylistArchiveModel;

class ScheduleViewWidget : public PlaceholderView
{
    Q_OBJECT
public:
    ScheduleViewWidget(MediaClipModel *mediaClipModel, PlaylistArchiveModel *playlistModel, QWidget *parent = nullptr);

    void activate(ProgressHandler &progress);
    void deactivate();
    void setAccessLevel(int level);
    void onMediaClipArrayChanged();
    void onObjectFolderArrayChanged(const Archive::ArrayChange<Forvane::ObjectFolder> &change);
    void onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change);
    void onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change);
    void onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &change);
    void onScheduleArrayChanged(const Archive::ArrayChangeSignal &change);
    void onOverridePropertiesChanged(const Archive::ObjectChangeSignal &change);
    void onUiStateChanged(const Archive::ObjectChangeSignal &change);
    void onObjectCreated(ObjectCreatedEvent &event);
    void onObjectEditRequest(ObjectEditRequestEvent &event);
    void onMediaCommand(KivOperations::MediaCommandEvent &event);
    void activateProject(quint32 projectId);

    // The modal "Calendar Locale" dialog; the models are the GUI's.
    static void showCalendarLocaleDialog(QAbstractItemModel *cityModel, QAbstractItemModel *timeZoneModel);
    // How many times the dialog was asked for, for the menus' checks.
    static int calendarLocaleDialogCount();
};

class OverrideViewWidget : public PlaceholderView
{
    Q_OBJECT
public:
    OverrideViewWidget(NodeController *nodeController, PlaylistArchiveModel *playlistModel, QWidget *parent = nullptr);

    void activate();
    void deactivate();
    void onOverridePropertiesChanged(const Archive::ObjectChangeSignal &change);
    void onPlaylistArrayChanged();
    void onArchiveEdit();
};

// The location's playlists for the schedule and override views; empty until
// the real model arrives, but it records what it is told.
class PlaylistArchiveModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit PlaylistArchiveModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void reload();
    void clear();
    void onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change);
    void onPlaylistDirectoryChanged();
    void retranslate();
};

// The users dialog of the Security... entry.
class EditUsersDialog : public QDialog
{
    Q_OBJECT
public:
    EditUsersDialog(UserModel *userModel, QWidget *parent = nullptr);
};

// The views and models the GUI owns, made in one place so that the real views
// replace the placeholders here and nowhere else.
namespace ViewFactory {
PlaylistArchiveModel *createPlaylistModel(QObject *parent);
ProjectsViewWidget *createProjectsView(MediaClipModel *mediaClipModel, NodeController *nodeController);
PanoramaViewWidget *createPanoramaView(MediaClipModel *mediaClipModel);
ScheduleViewWidget *createScheduleView(MediaClipModel *mediaClipModel, PlaylistArchiveModel *playlistModel);
OverrideViewWidget *createOverrideView(NodeController *nodeController, PlaylistArchiveModel *playlistModel);
EditUsersDialog *createEditUsersDialog(UserModel *userModel, QWidget *parent);
} // namespace ViewFactory
