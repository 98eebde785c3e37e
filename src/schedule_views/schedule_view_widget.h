#pragma once

#include "shell_views_kit/placeholder_view.h"

#include <QPointer>
#include <QUuid>

#include <functional>

class MediaClipModel;
class MediaLibraryWidget;
class PlaylistEditorWidget;
class Preferences;
class PlaylistArchiveModel;
class ScheduleCalendar;
class PlaylistSortModel;
class QAbstractItemModel;
class ScheduleItemEditor;

// The Schedule view: the scheduled events in calendars, the playlists and
// the event editor. Read-only for the Override level. A placeholder until
// the real view lands.
class ScheduleViewWidget : public PlaceholderView
{
    Q_OBJECT
public:
    ScheduleViewWidget(MediaClipModel *mediaClipModel, PlaylistArchiveModel *playlistModel, QWidget *parent = nullptr);

    // The view is only told that media clips changed; its media library
    // has the model.
    void activate(ProgressHandler &progress) override;
    void deactivate() override;
    void setAccessLevel(int level) override;
    void onMediaClipArrayChanged();
    void onMediaClipArrayChanged(const Archive::ArrayChange<Forvane::MediaClip> &change) override;
    void onObjectFolderArrayChanged(const Archive::ArrayChange<Forvane::ObjectFolder> &change) override;
    void onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change) override;
    void onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change) override;
    void onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &change) override;
    void onScheduleArrayChanged(const Archive::ArrayChangeSignal &change) override;
    void onOverridePropertiesChanged(const Archive::ObjectChangeSignal &change) override;
    void onUiStateChanged(const Archive::ObjectChangeSignal &change) override;
    void onObjectCreated(ObjectCreatedEvent &event) override;
    void onObjectEditRequest(ObjectEditRequestEvent &event) override;
    void onMediaCommand(KivOperations::MediaCommandEvent &event) override;
    void activateProject(quint32 projectId);

    // The modal "Calendar Locale" dialog; the models are the GUI's.
    static void showCalendarLocaleDialog(QAbstractItemModel *cityModel, QAbstractItemModel *timeZoneModel);
    // How many times the dialog was asked for, for the menus' checks.
    static int calendarLocaleDialogCount();

    // The playlist list's order; null without a playlist model.
    PlaylistSortModel *playlistSortModel() const { return m_playlists; }
    MediaLibraryWidget *mediaLibrary() const { return m_mediaLibrary; }

    // Opens the stored scheduled event in the modal event editor; Save
    // writes it back as one undo step. Gives the dialog's result, Rejected
    // when there is no such event.
    int editScheduledEvent(int eventId);

    // Opens the stored playlist in the modal playlist editor; false, showing
    // nothing, when there is no such playlist.
    bool editPlaylist(quint32 playlistId);
    // The editor page the dialog borrows; made on first use, kept for the
    // next edit.
    PlaylistEditorWidget *playlistEditor();
    void setClipboardIdSource(std::function<QUuid()> source) { m_clipboardId = std::move(source); }

    // The calendars in the central area; ColumnStart and CreateOnClick come
    // from the application's preferences.
    ScheduleCalendar *calendar() const { return m_calendar; }
    void setPreferences(Preferences *preferences);

private:
    void createCalendar(PlaylistArchiveModel *playlistModel);

    PlaylistSortModel *m_playlists = nullptr;
    MediaClipModel *m_mediaClipModel = nullptr;
    MediaLibraryWidget *m_mediaLibrary = nullptr;
    // The event editor while its dialog is open.
    QPointer<ScheduleItemEditor> m_openEventEditor;
    PlaylistEditorWidget *m_playlistEditor = nullptr;
    std::function<QUuid()> m_clipboardId;
    ScheduleCalendar *m_calendar = nullptr;
};
