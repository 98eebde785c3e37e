#include "schedule_views/schedule_view_widget.h"

#include "shell_views_kit/location_database.h"

#include "controllers_views/playlist_archive_model.h"
#include "controllers_views/playlist_sort_model.h"
#include "controllers_views/project_item_models.h"
#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/edit_hooks.h"
#include "edit_commands/object_created_event.h"
#include "edit_commands/property_commands.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "kiv/operations/media_command_event.h"
#include "kiv/playlist.h"
#include "kiv/view_states.h"
#include "media_library_views/kiv_media_library.h"
#include "media_library_views/media_clip_model.h"
#include "media_library_views/media_library_widget.h"
#include "media_sync/media/media_metadata_provider.h"
#include "panorama_views/panorama_list_model.h"
#include "playlist_views/playlist_editor_widget.h"
#include "playlist_views/playlist_list_view.h"
#include "playlist_views/playlist_picker_widget.h"
#include "schedule_views/calendar.h"
#include "schedule_views/remove_schedule_range_widget.h"
#include "schedule_views/schedule_item_editor.h"
#include "scheduling/event/scheduled_event.h"
#include "scheduling/geo/city_model.h"
#include "scheduling/geo/time_zone_model.h"
#include "scheduling_widgets/location_widget.h"
#include "shell_views_kit/object_edit_request_event.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_widgets/popover/popover_widget_action.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

namespace {

int g_calendarLocaleDialogs = 0;

bool locationOpen()
{
    return locationDatabaseOpen() && Archive::getConstObject<Kiv::ScheduleViewState>(Kiv::ScheduleViewState::objectId);
}

const char panoramaDimensions[] = "    (%1x%2)";

} // namespace

ScheduleViewWidget::ScheduleViewWidget(MediaClipModel *mediaClipModel, PlaylistArchiveModel *playlistModel,
                                       QWidget *parent)
    : PlaceholderView(QStringLiteral("schedule"), QT_TRANSLATE_NOOP("QObject", "Schedule"), {2}, parent),
      m_mediaClipModel(mediaClipModel)
{
    // The base's heading names the page; the tab and the tool bar's caption
    // do that, and the calendars need the room.
    if (auto *heading = findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        heading->hide();
    m_playlists = new PlaylistSortModel(this);
    if (playlistModel)
        m_playlists->setSourceModel(playlistModel);
    m_playlists->setDynamicSortFilter(true);
    m_playlists->sort(0);
    if (playlistModel)
        m_clipboardId = [playlistModel] { return playlistModel->clipboardId(); };
    m_timelines = new TimelineModel(this);
    m_triggers = new TriggerModel(this);
    m_panoramas = new PanoramaModel(this);
    m_panoramaList =
        new PanoramaDimensionsProxyModel(panoramaDimensions, int(sizeof panoramaDimensions - 1), m_panoramas);

    createCalendar(playlistModel);
    m_rangeWidget = std::make_unique<RemoveScheduleRangeWidget>();
    m_rangeAction = new Talvik::PopoverWidgetAction(m_rangeWidget.get(), this);
    m_rangeAction->setObjectName(QStringLiteral("removeRangeAction"));
    m_rangeAction->setEdge(Qt::BottomEdge);
    if (auto *toolBar = qobject_cast<QToolBar *>(toolbarWidget()))
        toolBar->addAction(m_rangeAction);

    // The event editor's playlist editor shows the page's media library.
    m_mediaLibrary = makeMediaLibrary();
    m_mediaLibrary->setObjectName(QStringLiteral("scheduleMediaLibrary"));
    createEventEditor();

    m_panel = new PlaylistViewWidget(m_mediaClipModel, m_playlists);
    m_panel->view()->setClipboardIdSource([this] { return clipboardId(); });
    m_panel->view()->setDialogParent(this);
    m_panel->view()->setEditorFactory([this] { return makePlaylistEditor(makeMediaLibrary()); });

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("scheduleSplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_panel);
    splitter->addWidget(m_calendar);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({150, 850});
    static_cast<QBoxLayout *>(layout())->addWidget(splitter, 1);
    updateRangeAction();
}

ScheduleViewWidget::~ScheduleViewWidget() = default;

MediaLibraryWidget *ScheduleViewWidget::makeMediaLibrary()
{
    auto *library = new MediaLibraryWidget(std::make_unique<KivMediaLibrary::ObjectFolderStrategy>());
    connect(library, &MediaLibraryWidget::dragStarted, this,
            [](QWidget *source, QMimeData *data) { KivMediaLibrary::execDrag(source, data); });
    library->setReadOnly(isReadOnly());
    if (isActive() && m_mediaClipModel) {
        library->addTab(MediaLibraryWidget::MediaClipTab,
                        std::make_unique<KivMediaLibrary::MediaClipType>(m_mediaClipModel));
        library->selectFirstTab();
    }
    return library;
}

PlaylistEditorWidget *ScheduleViewWidget::makePlaylistEditor(MediaLibraryWidget *library)
{
    auto *editor = new PlaylistEditorWidget(m_mediaClipModel);
    editor->setProjectItemModels(m_triggers, m_timelines);
    editor->setPanoramaModel(m_panoramaList);
    editor->setClipboardIdSource([this] { return clipboardId(); });
    editor->setMediaLibraryWidget(library);
    return editor;
}

void ScheduleViewWidget::createEventEditor()
{
    Kiv::MediaMetaDataSource *metaData = m_mediaClipModel ? m_mediaClipModel->metaDataProvider() : nullptr;
    m_picker = new PlaylistPickerWidget(metaData, m_playlists);
    m_eventPlaylistEditor = makePlaylistEditor(m_mediaLibrary);
    PlaylistPanels panels;
    panels.picker = m_picker;
    panels.playlistEditor = m_eventPlaylistEditor;
    PlaylistPickerWidget *picker = m_picker;
    PlaylistEditorWidget *editor = m_eventPlaylistEditor;
    panels.currentPlaylist = [picker] { return picker->currentPlaylist(); };
    panels.setCurrentPlaylist = [picker](qint32 id) { picker->setCurrentPlaylist(id); };
    panels.selectFirstPlaylist = [picker] { picker->selectFirstPlaylist(); };
    panels.refreshSummary = [picker] { picker->refreshSummary(); };
    panels.setPickerReadOnly = [picker](bool readOnly) { picker->setReadOnly(readOnly); };
    panels.setEditorUndoController = [editor](DialogUndoController *controller) {
        editor->setDialogUndoController(controller);
    };
    panels.showPlaylist = [editor](qint32 id) { editor->setPlaylist(id); };
    m_eventEditor = std::make_unique<ScheduleItemEditor>(m_mediaClipModel, std::move(panels));
    m_eventEditor->setObjectName(QStringLiteral("scheduleItemEditor"));
    ScheduleItemEditor *item = m_eventEditor.get();
    connect(picker, &PlaylistPickerWidget::newButtonClicked, item, &ScheduleItemEditor::onNewPlaylist);
    connect(picker, &PlaylistPickerWidget::editButtonClicked, item, &ScheduleItemEditor::onEditPlaylist);
    connect(picker, &PlaylistPickerWidget::duplicateButtonClicked, item, &ScheduleItemEditor::onDuplicatePlaylist);
    connect(picker, &PlaylistPickerWidget::playlistChanged, item, &ScheduleItemEditor::onPickerPlaylistChanged);
}

void ScheduleViewWidget::createCalendar(PlaylistArchiveModel *playlistModel)
{
    m_calendar = new ScheduleCalendar(EditCommands::mediaMetaDataSource(), this);
    if (playlistModel)
        m_calendar->setClipboardIdSource([playlistModel] { return playlistModel->clipboardId(); });
    connect(m_calendar, &ScheduleCalendar::editEventRequested, this,
            [this](int eventId) { editScheduledEvent(eventId); });
    connect(m_calendar, &ScheduleCalendar::createEventRequested, this, &ScheduleViewWidget::createEvent);
    connect(m_calendar, &ScheduleCalendar::duplicateEventRequested, this, &ScheduleViewWidget::duplicateEvent);
}

QUuid ScheduleViewWidget::clipboardId() const
{
    return m_clipboardId ? m_clipboardId() : QUuid();
}

QList<MediaLibraryWidget *> ScheduleViewWidget::mediaLibraries() const
{
    QList<MediaLibraryWidget *> libraries{m_mediaLibrary};
    if (PlaylistEditorWidget *editor = m_panel ? m_panel->view()->dialogEditor() : nullptr)
        libraries += editor->findChildren<MediaLibraryWidget *>();
    return libraries;
}

QList<PlaylistEditorWidget *> ScheduleViewWidget::playlistEditors() const
{
    QList<PlaylistEditorWidget *> editors{m_eventPlaylistEditor};
    if (PlaylistEditorWidget *editor = m_panel ? m_panel->view()->dialogEditor() : nullptr)
        editors << editor;
    return editors;
}

void ScheduleViewWidget::updateRangeAction()
{
    m_rangeAction->setEnabled(!isReadOnly() && isActive() && locationOpen());
}

void ScheduleViewWidget::setPreferences(Preferences *preferences)
{
    m_calendar->setPreferences(preferences);
}

void ScheduleViewWidget::activate(ProgressHandler &progress)
{
    PlaceholderView::activate(progress);
    if (locationDatabaseOpen()) {
        m_playlists->applySortRole();
        m_timelines->activateProject(progress);
        m_triggers->activateProject(progress);
        m_panoramas->activate();
    }
    if (m_mediaClipModel) {
        for (MediaLibraryWidget *library : mediaLibraries()) {
            library->addTab(MediaLibraryWidget::MediaClipTab,
                            std::make_unique<KivMediaLibrary::MediaClipType>(m_mediaClipModel));
            library->selectFirstTab();
        }
    }
    m_calendar->activate();
    updateRangeAction();
}

void ScheduleViewWidget::deactivate()
{
    PlaceholderView::deactivate();
    m_calendar->deactivate();
    for (PlaylistEditorWidget *editor : playlistEditors())
        editor->clear();
    m_timelines->deactivateProject();
    m_triggers->deactivateProject();
    m_panoramas->clear();
    updateRangeAction();
}

void ScheduleViewWidget::setAccessLevel(int level)
{
    PlaceholderView::setAccessLevel(level);
    const bool readOnly = isReadOnly();
    m_calendar->setReadOnly(readOnly);
    m_eventEditor->setReadOnly(readOnly);
    m_panel->setReadOnly(readOnly);
    updateRangeAction();
}

void ScheduleViewWidget::onMediaClipArrayChanged()
{
    record(QStringLiteral("onMediaClipArrayChanged"));
    if (!locationDatabaseOpen())
        return;
    for (PlaylistEditorWidget *editor : playlistEditors())
        editor->onMediaClipArrayChanged();
}

void ScheduleViewWidget::onMediaClipArrayChanged(const Archive::ArrayChange<Forvane::MediaClip> &)
{
    onMediaClipArrayChanged();
}

void ScheduleViewWidget::onObjectFolderArrayChanged(const Archive::ArrayChange<Forvane::ObjectFolder> &change)
{
    record(changeText("onObjectFolderArrayChanged", change));
    for (MediaLibraryWidget *library : mediaLibraries())
        library->onObjectFolderArrayChanged(change);
}

void ScheduleViewWidget::onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change)
{
    record(changeText("onPanoramaArrayChanged", change));
    if (locationDatabaseOpen())
        m_panoramas->onPanoramaArrayChanged(change);
}

void ScheduleViewWidget::onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change)
{
    record(changeText("onPlaylistArrayChanged", change));
    m_calendar->onPlaylistArrayChanged(change);
    if (!locationDatabaseOpen())
        return;
    m_picker->onPlaylistArrayChanged(change);
    for (PlaylistEditorWidget *editor : playlistEditors())
        editor->onPlaylistArrayChanged(change);
}

void ScheduleViewWidget::onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &change)
{
    record(changeText("onProjectsArrayChanged", change));
    if (!locationDatabaseOpen())
        return;
    m_timelines->onProjectArrayChanged(change);
    m_triggers->onProjectArrayChanged(change);
}

void ScheduleViewWidget::onScheduleArrayChanged(const Archive::ArrayChangeSignal &change)
{
    record(countsText("onScheduleArrayChanged", change.changes ? change.changes->size() : 0, 0, 0));
    m_calendar->onScheduleArrayChanged(change);
}

void ScheduleViewWidget::onOverridePropertiesChanged(const Archive::ObjectChangeSignal &change)
{
    record(objectText("onOverridePropertiesChanged", change));
    m_playlists->onOverridePropertiesChanged(change);
}

void ScheduleViewWidget::onUiStateChanged(const Archive::ObjectChangeSignal &change)
{
    record(objectText("onUiStateChanged", change));
    if (change.arrayId == Kiv::ScheduleViewState::arrayId && change.objectId == Kiv::ScheduleViewState::objectId)
        m_calendar->onPreviewLocationChanged();
}

void ScheduleViewWidget::onObjectCreated(ObjectCreatedEvent &event)
{
    record(eventText("onObjectCreated", event));
    for (MediaLibraryWidget *library : mediaLibraries())
        library->onArchiveObjectEvent(event);
}

void ScheduleViewWidget::onObjectEditRequest(ObjectEditRequestEvent &event)
{
    record(eventText("onObjectEditRequest", event));
    if (event.arrayId == Scheduling::Event::arrayId && event.singleObjectId() != Archive::noObjectId)
        editScheduledEvent(int(event.singleObjectId()));
    if (event.arrayId == Kiv::Playlist::arrayId && event.singleObjectId() != Archive::noObjectId)
        editPlaylist(event.singleObjectId());
}

int ScheduleViewWidget::runEventDialog(const std::function<bool(UndoDialog &)> &prepare)
{
    if (m_openEventEditor || Archive::getCurrentDatabaseId() < 0)
        return QDialog::Rejected;
    Kiv::MediaMetaDataSource *metaData = m_mediaClipModel ? m_mediaClipModel->metaDataProvider() : nullptr;
    ScheduleItemEditor *editor = m_eventEditor.get();
    int result = QDialog::Rejected;
    {
        UndoDialog dialog(metaData ? metaData : EditCommands::mediaMetaDataSource(), window());
        editor->attachToDialog(dialog);
        dialog.setContentWidget(editor);
        if (prepare(dialog)) {
            editor->setReadOnly(isReadOnly());
            m_openEventEditor = editor;
            result = dialog.runModal();
            m_openEventEditor = nullptr;
        }
        editor->setDialogUndoController(nullptr);
    }
    // The dialog lets the editor go; it waits, hidden, for the next one.
    editor->hide();
    return result;
}

int ScheduleViewWidget::editScheduledEvent(int eventId)
{
    if (Archive::getCurrentDatabaseId() < 0 ||
        !Archive::getObject(Scheduling::Event::arrayId, quint32(eventId)).as<Scheduling::Event>())
        return QDialog::Rejected;
    return runEventDialog([this, eventId](UndoDialog &) {
        m_eventEditor->setEvent(eventId);
        return true;
    });
}

void ScheduleViewWidget::createEvent(const QDateTime &start, qint64 durationSeconds, bool withNewPlaylist)
{
    runEventDialog([this, start, durationSeconds, withNewPlaylist](UndoDialog &dialog) {
        if (!dialog.controller().newScheduledEvent(start, durationSeconds, withNewPlaylist))
            return false;
        m_eventEditor->setEvent(DialogUndoController::newObjectId);
        return true;
    });
}

void ScheduleViewWidget::duplicateEvent(int eventId)
{
    runEventDialog([this, eventId](UndoDialog &dialog) {
        if (!dialog.controller().copyScheduledEvent(eventId))
            return false;
        m_eventEditor->setEvent(DialogUndoController::newObjectId);
        return true;
    });
}

PlaylistEditorWidget *ScheduleViewWidget::playlistEditor()
{
    return m_panel->view()->dialogEditor();
}

bool ScheduleViewWidget::editPlaylist(quint32 playlistId)
{
    return m_panel->view()->editPlaylist(int(playlistId));
}

void ScheduleViewWidget::onMediaCommand(KivOperations::MediaCommandEvent &event)
{
    record(QStringLiteral("onMediaCommand"));
    if (m_openEventEditor)
        m_openEventEditor->onMediaCommand(event);
    if (PlaylistEditorWidget *editor = playlistEditor(); editor && editor->dialogUndoController())
        editor->relayMedia(event);
}

void ScheduleViewWidget::activateProject(quint32 projectId)
{
    record(QStringLiteral("activateProject(%1)").arg(projectId));
}

void ScheduleViewWidget::showCalendarLocaleDialog(CityModel *cityModel, TimeZoneModel *timeZoneModel)
{
    // Without a location there is no preview site to show or set.
    if (!locationOpen())
        return;
    ++g_calendarLocaleDialogs;
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QCoreApplication::translate("QObject", "Calendar Locale"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QCoreApplication::translate(
        "QObject", "This locale is used to preview astronomical events in the Schedule view.\nThis does not affect "
                   "playback; controllers will use the locale specified by their project.")));
    auto *location = new LocationWidget;
    location->setObjectName(QStringLiteral("calendarLocaleLocation"));
    location->setCityModel(cityModel);
    location->setTimeZoneModel(timeZoneModel);
    location->setFillFromCity(true);
    layout->addWidget(location);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    location->setLocation(
        Archive::getConstObject<Kiv::ScheduleViewState>(Kiv::ScheduleViewState::objectId)->getPreviewLocation());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The location may have closed while the dialog was open.
    if (!locationOpen())
        return;
    pushPropertyCommand<Kiv::ScheduleViewState>(nullptr, Kiv::ScheduleViewState::objectId, location->getLocation(),
                                                &Kiv::ScheduleViewState::getPreviewLocation,
                                                &Kiv::ScheduleViewState::setPreviewLocation,
                                                QCoreApplication::translate("QObject", "Set Preview Locale"), true);
}

int ScheduleViewWidget::calendarLocaleDialogCount()
{
    return g_calendarLocaleDialogs;
}
