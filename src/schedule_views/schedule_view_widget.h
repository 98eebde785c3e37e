#pragma once

#include "shell_views_kit/orvello_view_base.h"

#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>

namespace Talvik {
class PopoverWidgetAction;
class SegmentedControl;
} // namespace Talvik

class QAction;
class QCalendarWidget;
class QDate;
class QToolButton;

class CityModel;
class MediaClipModel;
class MediaLibraryWidget;
class PanoramaDimensionsProxyModel;
class PanoramaModel;
class PlaylistEditorWidget;
class PlaylistPickerWidget;
class PlaylistViewWidget;
class RemoveScheduleRangeWidget;
class TimeZoneModel;
class TimelineModel;
class TriggerModel;
class Preferences;
class PlaylistArchiveModel;
class ScheduleCalendar;
class PlaylistSortModel;
class QAbstractItemModel;
class ScheduleItemEditor;
class UndoDialog;

// The Schedule page: the playlists panel on the left, the scheduled events
// in calendars on the right, the event editor with its playlist picker and
// playlist editor in a modal dialog, and the removal of the events of a date
// range. Read-only for the Override level. Every edit is an undo step.
class ScheduleViewWidget : public OrvelloViewBase
{
    Q_OBJECT
public:
    ScheduleViewWidget(MediaClipModel *mediaClipModel, PlaylistArchiveModel *playlistModel, QWidget *parent = nullptr);
    ~ScheduleViewWidget() override;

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

    // The modal "Calendar Locale" dialog; the models are the GUI's. Shows
    // nothing without an open location (no preview site to set).
    static void showCalendarLocaleDialog(CityModel *cityModel, TimeZoneModel *timeZoneModel);
    // How many times the dialog was asked for, for the menus' checks.
    static int calendarLocaleDialogCount();

    // The playlist list's order; null without a playlist model.
    PlaylistSortModel *playlistSortModel() const { return m_playlists; }
    MediaLibraryWidget *mediaLibrary() const { return m_mediaLibrary; }

    // Opens the stored scheduled event in the modal event editor; Save
    // writes it back as one undo step. Gives the dialog's result, Rejected
    // when there is no such event.
    int editScheduledEvent(int eventId);
    // The event dialog on a new event (with a new playlist when asked) or
    // on a copy of a stored one; nothing shows when the location is full.
    void createEvent(const QDateTime &start, qint64 durationSeconds, bool withNewPlaylist);
    void duplicateEvent(int eventId);

    // Opens the stored playlist in the modal playlist editor; false, showing
    // nothing, when there is no such playlist.
    bool editPlaylist(quint32 playlistId);
    // The editor page the playlist dialog borrows; kept for the next edit.
    PlaylistEditorWidget *playlistEditor();
    void setClipboardIdSource(std::function<QUuid()> source) { m_clipboardId = std::move(source); }

    PlaylistViewWidget *playlistPanel() const { return m_panel; }
    ScheduleItemEditor *eventEditor() const { return m_eventEditor.get(); }
    PlaylistPickerWidget *playlistPicker() const { return m_picker; }
    PlaylistEditorWidget *eventPlaylistEditor() const { return m_eventPlaylistEditor; }
    RemoveScheduleRangeWidget *rangeWidget() const { return m_rangeWidget.get(); }
    Talvik::PopoverWidgetAction *rangeAction() const { return m_rangeAction; }

    // The calendars in the central area; ColumnStart and CreateOnClick come
    // from the application's preferences.
    ScheduleCalendar *calendar() const { return m_calendar; }
    void setPreferences(Preferences *preferences);

    // The strip above the calendars: "<<" and ">>" step a page (a week, four
    // weeks, a month), "<" and ">" a day (not in the month view), "Today"
    // shows today's page and stays marked while the page starts at today.
    enum NavigationSegment { PageBackSegment = 0, DayBackSegment, TodaySegment, DayForwardSegment, PageForwardSegment };
    Talvik::SegmentedControl *navigationStrip() const { return m_navigation; }
    // "7-day", "4-week", "Month": the calendar's view index.
    Talvik::SegmentedControl *viewPicker() const { return m_viewPicker; }
    // Shows the shown range; opens the date picker, in which a chosen date
    // becomes the calendar's.
    QToolButton *dateButton() const { return m_dateButton; }
    // What the date button shows at its present width: the title, a compact
    // form of the range, or, with no room even for that, either elided.
    QString shownDateText() const;
    QCalendarWidget *datePicker() const { return m_datePicker.get(); }
    void showDatePicker();
    void setViewIndex(int index);
    void setDate(const QDate &date);

private:
    void createCalendar(PlaylistArchiveModel *playlistModel);
    void createEventEditor();
    PlaylistEditorWidget *makePlaylistEditor(MediaLibraryWidget *library);
    MediaLibraryWidget *makeMediaLibrary();
    QList<MediaLibraryWidget *> mediaLibraries() const;
    QList<PlaylistEditorWidget *> playlistEditors() const;
    QUuid clipboardId() const;
    void updateRangeAction();
    // The strip, the date button and the view picker above the calendar.
    QWidget *createNavigation();
    void onNavigationSegment(int index);
    void onDatePickerSelection();
    // The strip, the picker and the date button follow the calendar.
    void updateNavigation();
    void retranslateNavigation();
    // The steps' tool tips name what they step in the shown view.
    void updateStripToolTips();
    // "Schedule", or "Schedule - Read Only" for the Override level.
    void updateCaption();
    void changeEvent(QEvent *event) override;
    // Runs the event dialog once the controller has its working copy.
    int runEventDialog(const std::function<bool(UndoDialog &)> &prepare);

    PlaylistSortModel *m_playlists = nullptr;
    MediaClipModel *m_mediaClipModel = nullptr;
    MediaLibraryWidget *m_mediaLibrary = nullptr;
    // The event editor while its dialog is open.
    QPointer<ScheduleItemEditor> m_openEventEditor;
    std::function<QUuid()> m_clipboardId;
    ScheduleCalendar *m_calendar = nullptr;
    TimelineModel *m_timelines = nullptr;
    TriggerModel *m_triggers = nullptr;
    PanoramaModel *m_panoramas = nullptr;
    PanoramaDimensionsProxyModel *m_panoramaList = nullptr;
    PlaylistViewWidget *m_panel = nullptr;
    PlaylistPickerWidget *m_picker = nullptr;
    PlaylistEditorWidget *m_eventPlaylistEditor = nullptr;
    std::unique_ptr<ScheduleItemEditor> m_eventEditor;
    std::unique_ptr<RemoveScheduleRangeWidget> m_rangeWidget;
    Talvik::PopoverWidgetAction *m_rangeAction = nullptr;
    Talvik::SegmentedControl *m_navigation = nullptr;
    Talvik::SegmentedControl *m_viewPicker = nullptr;
    QToolButton *m_dateButton = nullptr;
    QAction *m_zoomSeparator = nullptr;
    // Shown in a popover that does not own it.
    std::unique_ptr<QCalendarWidget> m_datePicker;
};
