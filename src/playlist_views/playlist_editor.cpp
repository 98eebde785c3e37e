/*
 * Keeps a column of rows in step with one section of a playlist. The playlist comes from the
 * dialog's controller when one is set, otherwise from the archive by id, and refresh fits the rows
 * to it. Drops, reorderings and copy drags are sent out as operations; the rows are filled again
 * when the controller or the playlist array reports a change. Two members carry state across that
 * gap: m_pendingDropAction holds the action of a running drag, and m_focusRequest names the row
 * that the next refresh should focus.
 */
#include "playlist_views/playlist_editor.h"

#include "media_library_views/object_folder_model.h"

#include "controllers_views/play_action_type_model.h"
#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/play_action_operations.h"
#include "kiv/play_action.h"
#include "playlist_views/play_action_row.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/item_model_helpers.h"

#include <QBoxLayout>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSortFilterProxyModel>

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

// The one gate for the operations of rows and editor. A controller takes precedence, and then the
// id is not used. With neither a controller nor a valid id the operation is discarded; an id of -1
// would otherwise be cast to 4294967295.
void runPlaylistOperation(DialogUndoController *controller, qint32 playlistId,
                          std::unique_ptr<AbstractOperation<Kiv::Playlist>> operation)
{
    if (!controller && playlistId < 0)
        return;
    runOperation<Kiv::Playlist>(controller, controller ? Archive::noObjectId : quint32(playlistId),
                                std::move(operation));
}

PlaylistEditor::PlaylistEditor(QAbstractItemModel *mediaClipModel, PlayActionTypeModel *actionTypes, QWidget *parent)
    : ReorderableWidgetContainer(parent)
{
    setFrameStyle(0);
    m_models.actionTypes = actionTypes;
    // The clips alone: the library's folders are numbered apart from its
    // clips, and a folder would stand in the list under a clip's id.
    m_models.mediaClips = new MediaClipFilterModel(this);
    m_models.mediaClips->setSortRole(Qt::DisplayRole);
    // The proxy does not keep itself sorted; the order is renewed by the explicit sort calls in
    // setMediaClipModel and onMediaClipArrayChanged.
    m_models.mediaClips->setDynamicSortFilter(false);
    setMediaClipModel(mediaClipModel);
    m_models.triggers = new UniqueProxyModel(this);
    m_models.triggers->setRole(Qt::DisplayRole);
    m_models.timelines = new UniqueProxyModel(this);
    m_models.timelines->setRole(Qt::DisplayRole);

    connect(this, &ReorderableWidgetContainer::widgetReordered, this, &PlaylistEditor::onWidgetReordered);
    connect(this, &ReorderableWidgetContainer::widgetDropped, this, &PlaylistEditor::onWidgetDropped);

    setAcceptDrops(true);
    setMinimumSize(460, 200);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

PlaylistEditor::~PlaylistEditor() = default;

void PlaylistEditor::setProjectItemModels(QAbstractItemModel *triggers, QAbstractItemModel *timelines)
{
    m_triggerSource = triggers;
    m_timelineSource = timelines;
    // Rows hand these proxies, not the sources, to their editors. Changing the source beneath them
    // therefore reaches existing editors without building them again.
    m_models.triggers->setSourceModel(triggers);
    m_models.timelines->setSourceModel(timelines);
}

void PlaylistEditor::setMediaClipModel(QAbstractItemModel *mediaClipModel)
{
    m_models.mediaClips->setSourceModel(mediaClipModel);
    if (mediaClipModel)
        m_models.mediaClips->sort(0, Qt::AscendingOrder);
}

void PlaylistEditor::setPlaylist(qint32 playlistId, qint32 section)
{
    m_playlistId = playlistId;
    m_section = section;
    refresh();
}

void PlaylistEditor::clear()
{
    // With a controller set, refresh still shows the dialog's playlist, now in its main section;
    // without one the rows are removed.
    m_playlistId = -1;
    m_section = Kiv::Playlist::Main;
    refresh();
}

void PlaylistEditor::setDialogUndoController(DialogUndoController *controller)
{
    // The old connection must go first, or the former dialog would still refresh this editor.
    if (m_controllerConnection)
        disconnect(m_controllerConnection);
    m_controller = controller;
    if (m_controller)
        m_controllerConnection =
            connect(m_controller, &DialogUndoController::playlistChanged, this, &PlaylistEditor::refresh);
    // Existing rows learn of the new controller here, but their actions are not read again; that
    // takes a refresh.
    for (int i = 0; i < count(); ++i) {
        if (auto *row = qobject_cast<PlaylistItemEditorWidget *>(widgetAt(i)))
            row->setDialogUndoController(controller);
    }
}

bool PlaylistEditor::hasPlaylist() const
{
    return static_cast<bool>(playlist());
}

Archive::ConstObjectPtr<Kiv::Playlist> PlaylistEditor::playlist() const
{
    // The dialog's working copy comes before the stored playlist, so edits not yet stored are
    // shown.
    if (m_controller)
        return m_controller->getPlaylist();
    if (m_playlistId < 0)
        return {};
    return Archive::ConstObjectPtr<Kiv::Playlist>(Archive::getObject(Kiv::Playlist::arrayId, quint32(m_playlistId)));
}

PlaylistItemEditorWidget *PlaylistEditor::newRow()
{
    auto *row = new PlaylistItemEditorWidget(this, &m_models);
    // Set before the row gets its action, because filling the row creates an item editor that is
    // given this controller.
    row->setDialogUndoController(m_controller);
    return row;
}

// Fits the rows to the section's actions, reusing them in order. With 3 rows and 5 actions, three
// are refilled and two made; with 5 rows and 2 actions, two are refilled and three dropped. Reuse
// spares the widgets, and with them an item editor whose kind is unchanged.
void PlaylistEditor::refresh()
{
    const Archive::ConstObjectPtr<Kiv::Playlist> shown = playlist();
    if (!shown) {
        ReorderableWidgetContainer::clear();
        return;
    }
    const std::vector<quint32> ids = shown->getPlayActionIds(m_section);

    // A row shown in a visible container lays out every row before it again:
    // the layout waits until all the rows are in and runs once.
    QBoxLayout *rows = boxLayout();
    // The former state is remembered and put back, so a layout that was already disabled stays so.
    const bool layoutEnabled = rows->isEnabled();
    rows->setEnabled(false);
    PlaylistItemEditorWidget *focusRow = nullptr;
    PlaylistItemEditorWidget *lastFilled = nullptr;
    std::size_t next = 0;
    auto fill = [&](PlaylistItemEditorWidget *row) {
        // Taken before next is advanced, so that position and action id belong together.
        const quint64 position = next;
        const Kiv::PlayAction *action = shown->getPlayAction(ids[next]);
        ++next;
        row->setPlayAction(m_playlistId, m_section, position,
                           action ? std::shared_ptr<Kiv::PlayAction>(action->clonePlayAction()) : nullptr);
        row->show();
        // The sign is tested first, since a negative request cast to quint64 would become a huge
        // position.
        if (m_focusRequest >= 0 && quint64(m_focusRequest) == position)
            focusRow = row;
        lastFilled = row;
    };

    // Surplus rows are only collected here and removed after the loop; removing one at once would
    // shift the indexes that widgetAt is being called with.
    std::vector<PlaylistItemEditorWidget *> surplus;
    for (int i = 0; i < count(); ++i) {
        auto *row = qobject_cast<PlaylistItemEditorWidget *>(widgetAt(i));
        if (!row)
            continue;
        if (next < ids.size())
            fill(row);
        else
            surplus.push_back(row);
    }
    while (next < ids.size())
        fill(newRow());
    for (PlaylistItemEditorWidget *row : surplus) {
        row->removeFromContainer();
        row->deleteLater();
    }
    rows->setEnabled(layoutEnabled);
    rows->activate();
    // Rows are reused, made and dropped, and their editors change with the
    // action's type: the Tab order is laid down again from the rows as they
    // now stand.
    chainTabOrder();
    if (focusRow)
        focusRow->focusEditor();
    if (m_focusRequest == lastRowFocusRequest && lastFilled)
        lastFilled->focusEditor();
    // A request holds for a single refresh; left standing, it would pull the focus back at every
    // later change.
    m_focusRequest = noFocusRequest;
}

void PlaylistEditor::onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change)
{
    if (m_playlistId < 0)
        return;
    const quint32 id = quint32(m_playlistId);
    // Removal is checked before modification: once the shown playlist is gone, the id is dropped
    // before refresh can look it up again.
    const auto removed = std::any_of(change.removed().begin(), change.removed().end(),
                                     [id](const auto &object) { return object && object->getObjectId() == id; });
    if (removed) {
        m_playlistId = -1;
        m_section = Kiv::Playlist::Main;
        refresh();
        return;
    }
    const auto modified = std::any_of(change.modified().begin(), change.modified().end(), [id](const auto &pair) {
        return pair.second && pair.second->getObjectId() == id;
    });
    if (modified)
        refresh();
}

void PlaylistEditor::onMediaClipArrayChanged()
{
    // Needed after clips change, as the proxy's dynamic sorting is switched off.
    m_models.mediaClips->sort(0, Qt::AscendingOrder);
}

bool PlaylistEditor::canAcceptDrop(const QMimeData *data) const
{
    if (!data)
        return false;
    if (data->hasFormat(duplicatedMimeType())) {
        // A copy drag is accepted only where clipboardId() equals the id that runDuplicateDrag
        // wrote. Unreadable text parses to a null id, so the null test keeps two null ids from
        // passing as a match.
        const QUuid carried = QUuid::fromString(QString::fromUtf8(data->data(duplicatedMimeType())));
        const QUuid own = clipboardId();
        return !own.isNull() && carried == own;
    }
    // Media clips and the main-only type are refused outside the main section, while anyMimeType
    // is taken in both cases. For clip data in the main section the clip id alone decides: -1
    // refuses the drop without trying the other formats.
    const bool main = m_section == Kiv::Playlist::Main;
    if (main && data->hasFormat(PlayActionTypeModel::mediaClipFoldersMimeType()))
        return PlayActionTypeModel::getMediaClipIdFromMimeData(data, clipboardId()) != -1;
    if (data->hasFormat(PlayActionTypeModel::anyMimeType()))
        return true;
    return main && data->hasFormat(PlayActionTypeModel::mainMimeType());
}

QWidget *PlaylistEditor::createDropWidget(const QMimeData *data)
{
    // A copy drag has already put its action here, so only other drags are decoded from their
    // data. The action then waits for onWidgetDropped.
    if (!m_pendingDropAction)
        m_pendingDropAction = PlayActionTypeModel::createPlayActionFromMimeData(data, clipboardId());
    if (!m_pendingDropAction)
        return nullptr;
    // Filled by the rebuild that follows the insertion.
    return newRow();
}

bool PlaylistEditor::canAcceptMimeData(const QMimeData *data) const
{
    return acceptDrops() && canAcceptDrop(data);
}

QWidget *PlaylistEditor::createWidgetForMimeData(const QMimeData *data)
{
    return createDropWidget(data);
}

void PlaylistEditor::onWidgetDropped(int position)
{
    if (!m_pendingDropAction)
        return;
    // Set before the operation runs, because the refresh that follows consumes it. The pending
    // action is moved out as well, so one drop inserts once.
    m_focusRequest = position;
    const std::unique_ptr<Kiv::PlayAction> action = std::move(m_pendingDropAction);
    runPlaylistOperation(m_controller, m_playlistId,
                         std::make_unique<InsertPlayActionOp>(*action, m_section, quint64(position)));
}

void PlaylistEditor::onWidgetReordered(int from, int to)
{
    // Dropping a row where it was must not leave an undo step that changes nothing.
    if (from == to)
        return;
    runPlaylistOperation(m_controller, m_playlistId,
                         std::make_unique<SwapPlayActionsOp>(m_section, quint64(from), quint64(to)));
}

void PlaylistEditor::runDuplicateDrag(PlaylistItemEditorWidget *row)
{
    const Archive::ConstObjectPtr<Kiv::Playlist> shown = playlist();
    if (!shown)
        return;
    const int position = indexOf(row);
    const std::vector<quint32> ids = shown->getPlayActionIds(m_section);
    if (position < 0 || std::size_t(position) >= ids.size())
        return;
    const Kiv::PlayAction *action = shown->getPlayAction(ids[std::size_t(position)]);
    if (!action)
        return;
    // Stored before the drag starts: the drop happens while exec is still running, and
    // createDropWidget takes the action from here instead of decoding the data.
    m_pendingDropAction = action->clonePlayAction();

    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setData(duplicatedMimeType(), clipboardId().toString(QUuid::WithBraces).toUtf8());
    drag->setMimeData(data);
    std::optional<int> mode;
    if (const auto *timeline = dynamic_cast<const Kiv::TimelinePlayAction *>(action))
        mode = timeline->getMode();
    else
        mode = INT_MAX;
    drag->setPixmap(
        PlayActionTypeModel::typeIcon(action->playActionKind(), mode).pixmap(QSize(32, 32), QIcon::Normal, QIcon::Off));
    // A runner, when set, takes the place of the blocking exec call.
    if (m_dragRunner)
        m_dragRunner(drag);
    else
        drag->exec(Qt::MoveAction);
    drag->deleteLater();
    // After a drop onWidgetDropped has already emptied this; after a cancelled drag the reset
    // keeps the copy from being inserted by the next drop.
    m_pendingDropAction.reset();
}

void PlaylistEditor::updateMinimumWidth()
{
    // The horizontal scroll bar is off, so a narrower editor would cut its rows. Room for the
    // vertical bar is included: contents of 420 and a bar of 16 give 436.
    setMinimumWidth(innerWidget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width());
}

// Sorts presses on a row by place: first the delete button, then the drag handle, with Ctrl
// choosing a copy over a move. Returning false lets the row handle the event itself. Other events,
// and rows of another container, fall through to the base class.
bool PlaylistEditor::eventFilter(QObject *watched, QEvent *event)
{
    auto *row = qobject_cast<PlaylistItemEditorWidget *>(watched);
    const QEvent::Type type = event->type();
    if (row && row->container() == this && type == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint point = mouse->position().toPoint();
        if (mouse->button() == Qt::LeftButton && row->isOverDeleteButton(point)) {
            // Only a drawn button deletes: a press beside it must not.
            if (row->isDeleteButtonShown()) {
                // The row is only marked for deferred deletion, so it outlives this event;
                // returning true ends the event's handling.
                row->removeAction();
                return true;
            }
            return false;
        }
        if (!row->isOverDragHandle(point))
            return false;
        if (mouse->modifiers() & Qt::ControlModifier) {
            runDuplicateDrag(row);
            return false;
        }
        // The closed hand appears only if the base class took the press; the matching release
        // below restores the open one.
        if (ReorderableWidgetContainer::eventFilter(watched, event)) {
            row->showGrabCursor();
            return true;
        }
        return false;
    }
    if (row && row->container() == this && type == QEvent::MouseButtonRelease) {
        if (ReorderableWidgetContainer::eventFilter(watched, event)) {
            row->showHandCursor();
            return true;
        }
        return false;
    }
    if (type == QEvent::Resize || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)
        updateMinimumWidth();
    return ReorderableWidgetContainer::eventFilter(watched, event);
}
