#include "schedule_views/schedule_view_widget.h"

#include "controllers_views/playlist_archive_model.h"
#include "controllers_views/playlist_sort_model.h"
#include "edit_commands/object_created_event.h"
#include "edit_commands/edit_hooks.h"
#include "edit_commands/scheduled_event_commands.h"
#include "kiv/operations/media_command_event.h"
#include "kiv/view_states.h"
#include "schedule_views/calendar.h"
#include "talvik_core/archive/undo_controller.h"
#include "shell_views_kit/object_edit_request_event.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include <memory>

namespace {

int g_calendarLocaleDialogs = 0;

} // namespace

ScheduleViewWidget::ScheduleViewWidget(MediaClipModel *, PlaylistArchiveModel *playlistModel, QWidget *parent)
    : PlaceholderView(QStringLiteral("schedule"), QT_TRANSLATE_NOOP("QObject", "Schedule"), {2}, parent)
{
    createCalendar(playlistModel);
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
    static_cast<QBoxLayout *>(layout())->addWidget(m_calendar, 1);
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
}

void ScheduleViewWidget::onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change)
{
    record(changeText("onPanoramaArrayChanged", change));
}

void ScheduleViewWidget::onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change)
{
    record(changeText("onPlaylistArrayChanged", change));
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
}

void ScheduleViewWidget::onObjectEditRequest(ObjectEditRequestEvent &event)
{
    record(eventText("onObjectEditRequest", event));
}

void ScheduleViewWidget::onMediaCommand(KivOperations::MediaCommandEvent &)
{
    record(QStringLiteral("onMediaCommand"));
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
