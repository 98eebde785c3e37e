/*
 * Builds the page that edits one scheduled event: the event's panel on the left, and on the right
 * a stack with the playlist picker and the playlist editor. Edits go to the DialogUndoController
 * that attachToDialog() hands on, which must come before setEvent() for a new event, as that is
 * read from the controller. The playlist views are reached through optional callbacks, tested
 * before use. New, Edit and Duplicate put a playlist into the controller and turn to the editor
 * page; Back drops it and returns to the picker.
 */
#include "schedule_views/schedule_item_editor.h"

#include "application_framework/gui/tabs/tamsel_tab_bar.h"
#include "application_framework/gui/tabs/tamsel_tab_bar_model.h"
#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/property_commands.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "kiv/operations/media_command_event.h"
#include "kiv/playlist.h"
#include "schedule_views/scheduled_event_edit_widget.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/core/prompt.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>

#include <algorithm>

namespace {

QString translated(const char *text)
{
    // The context has to match the one in the QT_TRANSLATE_NOOP marks, or the lookup falls back to
    // the source text.
    return QCoreApplication::translate("ScheduleItemEditor", text);
}

} // namespace

ScheduleItemEditor::ScheduleItemEditor(MediaClipModel *model, PlaylistPanels panels, QWidget *parent)
    : TranslatableWidget(parent),
      m_panels(std::move(panels)),
      m_title(new Tamsel::TamselTabTitle(this)),
      m_editWidget(new ScheduleEditWidget(model)),
      m_scrollArea(new QScrollArea(this)),
      m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("ScheduleItemEditor"));
    m_pages->setObjectName(QStringLiteral("playlistPages"));
    const int spacing = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    m_editWidget->setContentsMargins(spacing, spacing, 0, 0);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The panel was made without a parent; from here on the scroll area owns it.
    m_scrollArea->setWidget(m_editWidget);

    // The pages keep their indexes whether or not the playlist views gave
    // their widgets.
    m_pages->addWidget(m_panels.picker ? m_panels.picker : new QWidget);
    QWidget *playlistEditor = m_panels.playlistEditor ? m_panels.playlistEditor : new QWidget;
    playlistEditor->setMinimumHeight(350);
    // Added second, so its index is 1 and the picker's is 0. The stack takes ownership of both.
    m_pages->addWidget(playlistEditor);
    m_pages->setCurrentIndex(PickerPage);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setForegroundRole(QPalette::Button);
    line->setLineWidth(style()->pixelMetric(QStyle::PM_SplitterWidth));

    auto *layout = new QGridLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_title, 0, 0);
    layout->addWidget(m_scrollArea, 1, 0);
    layout->addWidget(line, 0, 1, 2, 1);
    layout->addWidget(m_pages, 0, 2, 2, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(1, 1);
    retranslate();
    // The panel scrolls only up and down: its column takes the width the
    // panel's words ask for in the language shown, whenever they change.
    m_editWidget->installEventFilter(this);
    fitPanelColumn();
}

ScheduleItemEditor::~ScheduleItemEditor() = default;

QSize ScheduleItemEditor::sizeHint() const
{
    QSize hint = TranslatableWidget::sizeHint();
    // A scroll area's own hint is capped, so the panel's full height is added up here: a title of
    // 30 and a panel of 600 ask for at least 630.
    const int panel = m_title->sizeHint().height() + m_editWidget->sizeHint().height();
    hint.setHeight(std::max({hint.height(), panel, m_pages->sizeHint().height()}));
    return hint;
}

void ScheduleItemEditor::retranslate()
{
    m_title->setText(translated(QT_TRANSLATE_NOOP("ScheduleItemEditor", "Schedule")));
    setWindowTitle(translated(QT_TRANSLATE_NOOP("ScheduleItemEditor", "Scheduled Event Editor")));
    // The constructor calls this before attachToDialog() has made the button.
    if (m_backButton)
        m_backButton->setText(translated(QT_TRANSLATE_NOOP("ScheduleItemEditor", "< Back")));
}

void ScheduleItemEditor::attachToDialog(UndoDialog &dialog)
{
    setDialogUndoController(&dialog.controller());
    auto *back = new QPushButton(translated(QT_TRANSLATE_NOOP("ScheduleItemEditor", "< Back")));
    back->setObjectName(QStringLiteral("backButton"));
    // The picker page is current at first and currentChanged reports only later changes, so the
    // starting state is set by hand.
    back->setEnabled(false);
    connect(back, &QPushButton::clicked, this, &ScheduleItemEditor::onBack);
    connect(m_pages, &QStackedWidget::currentChanged, back, [back](int index) { back->setEnabled(index != 0); });
    dialog.addButtonRowWidget(back);
    m_backButton = back;
    // The dialog names itself after the playlist copy it holds; without one
    // its title would be empty, so it takes the editor's.
    dialog.installEventFilter(this);
    // Covers a title that is empty already; eventFilter() covers one that is emptied later.
    if (dialog.windowTitle().isEmpty())
        dialog.setWindowTitle(windowTitle());
}

void ScheduleItemEditor::fitPanelColumn()
{
    auto *grid = static_cast<QGridLayout *>(layout());
    // Room for the vertical scroll bar is kept whether or not it shows, since the horizontal one
    // is off and wide text would be cut: a hint of 300 with a 16 pixel bar gives 319. Setting the
    // width only on a change keeps one layout request from causing another.
    const int width = m_editWidget->sizeHint().width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 3;
    if (grid->columnMinimumWidth(0) != width)
        grid->setColumnMinimumWidth(0, width);
}

bool ScheduleItemEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editWidget && event->type() == QEvent::LayoutRequest)
        fitPanelColumn();
    // Setting the title sends this event again, but by then the title is not empty, so it stops
    // after one round.
    if (event->type() == QEvent::WindowTitleChange) {
        auto *window = qobject_cast<QWidget *>(watched);
        if (window && window->windowTitle().isEmpty() && !windowTitle().isEmpty())
            window->setWindowTitle(windowTitle());
    }
    return TranslatableWidget::eventFilter(watched, event);
}

void ScheduleItemEditor::setDialogUndoController(DialogUndoController *controller)
{
    m_editWidget->setDialogUndoController(controller);
    if (m_panels.setEditorUndoController)
        m_panels.setEditorUndoController(controller);
    m_controller = controller;
}

void ScheduleItemEditor::setEvent(int eventId)
{
    m_eventId = eventId;
    // A remembered playlist belongs to the event edited before, and onBack() must not give it to
    // this one.
    m_playlistBeforeCopy.reset();
    m_editWidget->setEvent(eventId);
    // Before the dialog is placed: a column that widened later would move
    // its centre.
    fitPanelColumn();
    qint32 playlistId = -1;
    // A new event is read from the controller's copy, a stored one from the open database. If
    // neither gives an event, playlistId stays -1, meaning no playlist.
    if (eventId == DialogUndoController::newObjectId && m_controller) {
        if (const auto event = m_controller->getScheduledEvent())
            playlistId = event->getDataObjectId();
    } else if (eventId >= 0 && Archive::getCurrentDatabaseId() >= 0) {
        const Archive::ConstObjectPtr<Scheduling::Event> stored(
            Archive::getObject(Scheduling::Event::arrayId, quint32(eventId)));
        if (stored)
            playlistId = stored->getDataObjectId();
    }
    m_pages->setCurrentIndex(PickerPage);
    if (m_panels.setCurrentPlaylist)
        m_panels.setCurrentPlaylist(playlistId);
}

void ScheduleItemEditor::setReadOnly(bool readOnly)
{
    if (m_panels.setPickerReadOnly)
        m_panels.setPickerReadOnly(readOnly);
    m_editWidget->setReadOnly(readOnly);
}

void ScheduleItemEditor::onMediaCommand(KivOperations::MediaCommandEvent &event)
{
    if (m_controller)
        m_controller->relayMedia(event);
}

void ScheduleItemEditor::showEvent(QShowEvent *event)
{
    m_pages->setCurrentIndex(PickerPage);
    // With a single stored playlist there is nothing to choose, so it is selected at once.
    if (storedPlaylistCount() == 1) {
        if (m_panels.selectFirstPlaylist)
            m_panels.selectFirstPlaylist();
    } else if (m_panels.refreshSummary) {
        m_panels.refreshSummary();
    }
    TranslatableWidget::showEvent(event);
}

int ScheduleItemEditor::storedPlaylistCount()
{
    // Without an open database the count is 0, so showEvent() selects nothing.
    if (Archive::getCurrentDatabaseId() < 0)
        return 0;
    return int(Archive::getArrayObjectCount(Kiv::Playlist::arrayId));
}

qint32 ScheduleItemEditor::pickerPlaylist() const
{
    return m_panels.currentPlaylist ? m_panels.currentPlaylist() : -1;
}

void ScheduleItemEditor::onPickerPlaylistChanged()
{
    if (!m_controller)
        return;
    // Picking a playlist is a command of the dialog, unlike the links that onNewPlaylist() and
    // onDuplicatePlaylist() set directly.
    m_controller->push(std::make_unique<SetPropertyDialogCommand<Scheduling::Event, qint32>>(
        *m_controller, pickerPlaylist(), &Scheduling::Event::getDataObjectId, &Scheduling::Event::setDataObjectId,
        QString(), false));
}

void ScheduleItemEditor::showPlaylistEditor(qint32 playlistId)
{
    // With -1 there is no playlist to edit, so the page is shown but disabled.
    m_pages->widget(PlaylistEditorPage)->setEnabled(playlistId != -1);
    if (m_panels.showPlaylist)
        m_panels.showPlaylist(playlistId);
    m_pages->setCurrentIndex(PlaylistEditorPage);
}

void ScheduleItemEditor::onNewPlaylist()
{
    // If no copy could be made, the event and the page stay as they are; linking the event first
    // would leave it pointing at nothing.
    if (!m_controller || !m_controller->createPlaylist())
        return;
    // Not a dialog command: the new copy and the event's link to it come
    // and go together (Back drops both).
    if (Scheduling::Event *event = m_controller->editScheduledEvent())
        event->setDataObjectId(DialogUndoController::newObjectId);
    showPlaylistEditor(DialogUndoController::newObjectId);
}

void ScheduleItemEditor::onEditPlaylist()
{
    if (!m_controller)
        return;
    const qint32 playlistId = pickerPlaylist();
    // Loaded into the controller before its editor is shown. The playlist keeps its id, so the
    // event's link needs no change.
    m_controller->load(Archive::ObjectTag(0, Kiv::Playlist::arrayId, quint32(playlistId)));
    showPlaylistEditor(playlistId);
}

void ScheduleItemEditor::onDuplicatePlaylist()
{
    if (!m_controller || !m_controller->copyPlaylist(pickerPlaylist()))
        return;
    // Saving points only an event that names the new copy at it; Back puts
    // the event's own playlist back.
    if (Scheduling::Event *event = m_controller->editScheduledEvent()) {
        // For an event on playlist 7 this keeps the 7 that the next line overwrites and onBack()
        // needs.
        m_playlistBeforeCopy = event->getDataObjectId();
        event->setDataObjectId(DialogUndoController::newObjectId);
    }
    showPlaylistEditor(DialogUndoController::newObjectId);
}

void ScheduleItemEditor::onBack()
{
    if (!m_controller)
        return;
    // Asks just when there are edits to lose. Cancel is the default, and an answer other than
    // Discard leaves the playlist and the page alone.
    if (m_controller->getPlaylistEditCount() != 0) {
        Talvik::PromptMessage message;
        message.severity = Talvik::PromptSeverity::Warning;
        message.text =
            translated(QT_TRANSLATE_NOOP("ScheduleItemEditor", "Are you sure you want to discard your changes?"));
        const Talvik::PromptButton answer = Talvik::prompter().question(
            message, Talvik::PromptButton::Discard | Talvik::PromptButton::Cancel, Talvik::PromptButton::Cancel);
        if (answer != Talvik::PromptButton::Discard)
            return;
    }
    m_controller->dropPlaylist();
    qint32 playlistId = -1;
    if (Scheduling::Event *event = m_controller->editScheduledEvent()) {
        // The link is looked at after the drop. If it is then -1 and Duplicate had remembered
        // playlist 7, the event gets 7 back; an event that names another playlist keeps it. After
        // New alone nothing was remembered, so -1 stays.
        if (m_playlistBeforeCopy && event->getDataObjectId() == -1)
            event->setDataObjectId(*m_playlistBeforeCopy);
        playlistId = event->getDataObjectId();
    }
    // Otherwise a later New followed by Back could bring back this old playlist.
    m_playlistBeforeCopy.reset();
    if (m_panels.setCurrentPlaylist)
        m_panels.setCurrentPlaylist(playlistId);
    m_pages->setCurrentIndex(PickerPage);
}
