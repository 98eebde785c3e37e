#include "schedule_views/schedule_view_widget.h"

#include "controllers_views/playlist_archive_model.h"
#include "controllers_views/playlist_sort_model.h"
#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/edit_hooks.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "kiv/playlist.h"
#include "playlist_views/playlist_editor_widget.h"
#include "talvik_core/archive/archive_api.h"
#include "edit_commands/object_created_event.h"
#include "edit_commands/edit_hooks.h"
#include "edit_commands/scheduled_event_commands.h"
#include "kiv/operations/media_command_event.h"
#include "media_library_views/kiv_media_library.h"
#include "media_library_views/media_library_widget.h"
#include "kiv/view_states.h"
#include "schedule_views/calendar.h"
#include "talvik_core/archive/undo_controller.h"
#include "shell_views_kit/object_edit_request_event.h"
#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "media_library_views/media_clip_model.h"
#include "media_sync/media/media_metadata_provider.h"
#include "schedule_views/schedule_item_editor.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/database_registry.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLayout>
#include <QSplitter>
#include <QVBoxLayout>

#include <memory>

namespace {

int g_calendarLocaleDialogs = 0;

} // namespace

ScheduleViewWidget::ScheduleViewWidget(MediaClipModel *mediaClipModel, PlaylistArchiveModel *playlistModel,
                                       QWidget *parent)
    : PlaceholderView(QStringLiteral("schedule"), QT_TRANSLATE_NOOP("QObject", "Schedule"), {2}, parent),
      m_mediaClipModel(mediaClipModel)
{
    createCalendar(playlistModel);
    m_mediaLibrary = new MediaLibraryWidget(std::make_unique<KivMediaLibrary::ObjectFolderStrategy>());
    m_mediaLibrary->setObjectName(QStringLiteral("scheduleMediaLibrary"));
    // The calendars take the room; the media library sits beside them.
    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("scheduleSplitter"));
    splitter->addWidget(m_calendar);
    splitter->addWidget(m_mediaLibrary);
    splitter->setStretchFactor(0, 1);
    static_cast<QBoxLayout *>(layout())->addWidget(splitter, 1);
    connect(m_mediaLibrary, &MediaLibraryWidget::dragStarted, this,
            [](QWidget *source, QMimeData *data) { KivMediaLibrary::execDrag(source, data); });
    if (!playlistModel)
        return;
    m_playlists = new PlaylistSortModel(this);
    m_playlists->setSourceModel(playlistModel);
    m_playlists->setDynamicSortFilter(true);
    m_playlists->sort(0);
}

void ScheduleViewWidget::createCalendar(PlaylistArchiveModel *playlistModel)
{
    m_calendar = new ScheduleCalendar(EditCommands::mediaMetaDataSource(), this);
    if (playlistModel)
        m_calendar->setClipboardIdSource([playlistModel] { return playlistModel->clipboardId(); });
    // Until the event editor takes these over, a new or duplicated event is
    // stored at once, and edits go the way of every edit request.
    connect(m_calendar, &ScheduleCalendar::editEventRequested, this, [](int eventId) {
        QCoreApplication::postEvent(QCoreApplication::instance(),
                                    new ObjectEditRequestEvent(Scheduling::Event::arrayId, quint32(eventId)));
    });
    connect(m_calendar, &ScheduleCalendar::createEventRequested, this,
            [](const QDateTime &start, qint64 durationSeconds, bool) {
                auto command = std::make_unique<CreateScheduledEventCommand>(start, durationSeconds, -1);
                if (command->precheck())
                    UndoController::instance()->push(command.release());
            });
    connect(m_calendar, &ScheduleCalendar::duplicateEventRequested, this, [](int eventId) {
        const auto stored = Archive::getConstObject<Scheduling::Event>(quint32(eventId));
        if (!stored)
            return;
        auto command = std::make_unique<AddScheduledEventCommand>(Archive::ObjectPtr(stored->clone()));
        if (command->precheck())
            UndoController::instance()->push(command.release());
    });
}

void ScheduleViewWidget::setPreferences(Preferences *preferences)
{
    m_calendar->setPreferences(preferences);
}

void ScheduleViewWidget::activate(ProgressHandler &progress)
{
    PlaceholderView::activate(progress);
    if (m_playlists)
        m_playlists->applySortRole();
    if (m_mediaClipModel) {
        m_mediaLibrary->addTab(MediaLibraryWidget::MediaClipTab,
                               std::make_unique<KivMediaLibrary::MediaClipType>(m_mediaClipModel));
        m_mediaLibrary->selectFirstTab();
    }
    m_calendar->activate();
}

void ScheduleViewWidget::deactivate()
{
    PlaceholderView::deactivate();
    m_calendar->deactivate();
}

void ScheduleViewWidget::setAccessLevel(int level)
{
    PlaceholderView::setAccessLevel(level);
    m_calendar->setReadOnly(isReadOnly());
}

void ScheduleViewWidget::onMediaClipArrayChanged()
{
    record(QStringLiteral("onMediaClipArrayChanged"));
}

void ScheduleViewWidget::onMediaClipArrayChanged(const Archive::ArrayChange<Forvane::MediaClip> &)
{
    onMediaClipArrayChanged();
}

void ScheduleViewWidget::onObjectFolderArrayChanged(const Archive::ArrayChange<Forvane::ObjectFolder> &change)
{
    record(changeText("onObjectFolderArrayChanged", change));
    m_mediaLibrary->onObjectFolderArrayChanged(change);
}

void ScheduleViewWidget::onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change)
{
    record(changeText("onPanoramaArrayChanged", change));
}

void ScheduleViewWidget::onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change)
{
    record(changeText("onPlaylistArrayChanged", change));
    if (m_playlistEditor)
        m_playlistEditor->onPlaylistArrayChanged(change);
    m_calendar->onPlaylistArrayChanged(change);
}

void ScheduleViewWidget::onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &change)
{
    record(changeText("onProjectsArrayChanged", change));
}

void ScheduleViewWidget::onScheduleArrayChanged(const Archive::ArrayChangeSignal &change)
{
    record(countsText("onScheduleArrayChanged", change.changes ? change.changes->size() : 0, 0, 0));
    m_calendar->onScheduleArrayChanged(change);
}

void ScheduleViewWidget::onOverridePropertiesChanged(const Archive::ObjectChangeSignal &change)
{
    record(objectText("onOverridePropertiesChanged", change));
    if (m_playlists)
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
    m_mediaLibrary->onArchiveObjectEvent(event);
}

void ScheduleViewWidget::onObjectEditRequest(ObjectEditRequestEvent &event)
{
    record(eventText("onObjectEditRequest", event));
    if (event.arrayId == Scheduling::Event::arrayId && event.singleObjectId() != Archive::noObjectId)
        editScheduledEvent(int(event.singleObjectId()));
    if (event.arrayId == Kiv::Playlist::arrayId && event.singleObjectId() != Archive::noObjectId)
        editPlaylist(event.singleObjectId());
}

int ScheduleViewWidget::editScheduledEvent(int eventId)
{
    if (Archive::getCurrentDatabaseId() < 0 ||
        !Archive::getObject(Scheduling::Event::arrayId, quint32(eventId)).as<Scheduling::Event>())
        return QDialog::Rejected;
    Kiv::MediaMetaDataSource *metaData = m_mediaClipModel ? m_mediaClipModel->metaDataProvider() : nullptr;
    UndoDialog dialog(metaData, window());
    // The playlist picker and editor join through PlaylistPanels.
    ScheduleItemEditor editor(m_mediaClipModel, PlaylistPanels());
    editor.attachToDialog(dialog);
    dialog.setContentWidget(&editor);
    editor.setEvent(eventId);
    editor.setReadOnly(isReadOnly());
    m_openEventEditor = &editor;
    const int result = dialog.runModal();
    m_openEventEditor = nullptr;
    editor.setDialogUndoController(nullptr);
    return result;
}

PlaylistEditorWidget *ScheduleViewWidget::playlistEditor()
{
    if (!m_playlistEditor) {
        m_playlistEditor = new PlaylistEditorWidget(nullptr, this);
        m_playlistEditor->hide();
        m_playlistEditor->setClipboardIdSource([this] { return m_clipboardId ? m_clipboardId() : QUuid(); });
    }
    return m_playlistEditor;
}

bool ScheduleViewWidget::editPlaylist(quint32 playlistId)
{
    if (!Archive::getObject(Kiv::Playlist::arrayId, playlistId).as<Kiv::Playlist>())
        return false;
    PlaylistEditorWidget *editor = playlistEditor();
    {
        UndoDialog dialog(EditCommands::mediaMetaDataSource(), window());
        dialog.setContentWidget(editor);
        editor->setDialogUndoController(&dialog.controller());
        editor->setPlaylist(qint32(playlistId));
        dialog.updateWindowTitle();
        dialog.updateButtons();
        dialog.runModal();
        editor->setDialogUndoController(nullptr);
    }
    // The dialog lets the page go; it stays with the view for the next edit.
    editor->hide();
    editor->setParent(this);
    editor->clear();
    return true;
}

void ScheduleViewWidget::onMediaCommand(KivOperations::MediaCommandEvent &event)
{
    record(QStringLiteral("onMediaCommand"));
    if (m_openEventEditor)
        m_openEventEditor->onMediaCommand(event);
    if (m_playlistEditor)
        m_playlistEditor->relayMedia(event);
}

void ScheduleViewWidget::activateProject(quint32 projectId)
{
    record(QStringLiteral("activateProject(%1)").arg(projectId));
}

void ScheduleViewWidget::showCalendarLocaleDialog(QAbstractItemModel *, QAbstractItemModel *)
{
    ++g_calendarLocaleDialogs;
    QDialog dialog;
    dialog.setWindowTitle(QCoreApplication::translate("ScheduleViewWidget", "Calendar Locale"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.exec();
}

int ScheduleViewWidget::calendarLocaleDialogCount()
{
    return g_calendarLocaleDialogs;
}
