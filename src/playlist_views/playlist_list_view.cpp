/*
 * Shows the playlists as a list and turns mouse, key, menu and drop input into edits. Creating,
 * duplicating and moving build a command that goes onto the application's undo stack once its
 * precheck passes, while removal goes through the shared asking function. Editing borrows one
 * long-lived editor page: it is put into a modal dialog, tied to that dialog's undo controller,
 * and afterwards detached, taken back and cleared. The panel around the list adds a title and a
 * button for new playlists, and passes the read-only state on to the view, the action and the
 * delegate.
 */
#include "playlist_views/playlist_list_view.h"
#include "application_framework/gui/style/tamsel_style.h"

#include "edit_commands/directory_move_command.h"
#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/edit_hooks.h"
#include "edit_commands/playlist_commands.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "kiv/media_metadata_source.h"
#include "kiv/playlist.h"
#include "kiv/playlist_directory.h"
#include "media_library_views/media_clip_model.h"
#include "media_sync/media/media_metadata_provider.h"
#include "playlist_views/playlist_editor_widget.h"
#include "playlist_views/playlist_list_delegate.h"
#include "playlist_views/playlist_removal.h"
#include "talvik_core/archive/undo_controller.h"

#include <QAction>
#include <algorithm>
#include <tuple>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QFrame>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The payload under this format is the source's clipboard id followed by the playlist id as a
// qint32; dropEvent reads them in that order.
const QString playlistMimeType = QStringLiteral("application/x-com-quentacontrols-orvelloplaylist");

// Stands in where a command needs a metadata source by reference and there is none: it answers
// every clip with "unknown".
struct NoMetaData : Kiv::MediaMetaDataSource
{
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
};

Kiv::MediaMetaDataSource &orNone(Kiv::MediaMetaDataSource *source)
{
    // Static, so the reference stays valid after the call returns.
    static NoMetaData none;
    return source ? *source : none;
}

std::optional<quint32> objectIdOf(const QModelIndex &index)
{
    bool ok = false;
    // The ok flag tells a row without an id from one whose id is 0, since toUInt gives 0 for both.
    const uint id = index.data(PlaylistItemDelegate::ObjectIdRole).toUInt(&ok);
    if (!index.isValid() || !ok)
        return std::nullopt;
    return id;
}

template<class Command>
void pushChecked(std::unique_ptr<Command> command)
{
    // The stack takes ownership of a command that is pushed; one that fails its precheck is
    // destroyed here and leaves no undo step.
    if (command->precheck())
        UndoController::instance()->push(command.release());
}

} // namespace

PlaylistView::PlaylistView(MediaClipModel *mediaClipModel, QAbstractItemModel *model, QWidget *parent)
    : QListView(parent), m_mediaClipModel(mediaClipModel)
{
    setObjectName(QStringLiteral("playlistView"));
    setModel(model);
    // The width hint is ignored, so the list takes the width its surroundings give it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    viewport()->setAttribute(Qt::WA_Hover);
    connect(this, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        if (const std::optional<quint32> id = objectIdOf(index))
            editPlaylist(int(*id));
    });
    // No factory can be set yet, so this makes the bare editor; setEditorFactory replaces it
    // later.
    rebuildEditor();
}

PlaylistView::~PlaylistView()
{
    // The editor may be a child of the dialog parent and would then outlive the view. If that
    // parent went first, the pointer is already null and the delete does nothing.
    delete m_editor.data();
}

PlaylistEditorWidget *PlaylistView::dialogEditor() const
{
    return m_editor.data();
}

void PlaylistView::setEditorFactory(EditorFactory factory)
{
    m_factory = std::move(factory);
    // While a dialog holds the editor this changes nothing, and the new factory is used at the
    // next rebuild.
    rebuildEditor();
}

void PlaylistView::rebuildEditor()
{
    // Never while a dialog has it: the dialog would keep a deleted page.
    if (m_editor && m_editor->dialogUndoController())
        return;
    PlaylistEditorWidget *editor = m_factory ? m_factory() : new PlaylistEditorWidget(m_mediaClipModel);
    editor->setObjectName(QStringLiteral("playlistDialogEditor"));
    editor->hide();
    // The editor rests hidden under a parent between dialogs, so it does not become a window of
    // its own.
    editor->setParent(m_dialogParent ? m_dialogParent.data() : this);
    delete m_editor.data();
    m_editor = editor;
}

void PlaylistView::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    setSelectionMode(readOnly ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
    // Changing the mode does not drop a selection already made. With none left, startDrag finds
    // nothing to drag and the keys find no chosen row.
    if (readOnly)
        clearSelection();
}

Kiv::MediaMetaDataSource *PlaylistView::metaData() const
{
    // The source is asked for anew at each use, first from the clip model and then from the edit
    // commands. It can still be null, which is why the commands get it through orNone.
    Kiv::MediaMetaDataSource *source = m_mediaClipModel ? m_mediaClipModel->metaDataProvider() : nullptr;
    return source ? source : EditCommands::mediaMetaDataSource();
}

bool PlaylistView::editPlaylist(int playlistId)
{
    if (m_readOnly || !m_editor)
        return false;
    // The id for a new playlist is itself negative (-8), so it has to be let through before
    // negative ids are refused. Other ids must name an existing playlist.
    if (playlistId != DialogUndoController::newObjectId &&
        (playlistId < 0 || !Archive::getObject(Kiv::Playlist::arrayId, quint32(playlistId)).as<Kiv::Playlist>()))
        return false;
    QWidget *home = m_dialogParent ? m_dialogParent.data() : this;
    PlaylistEditorWidget *editor = m_editor;
    bool shown = false;
    {
        // The dialog lives in this inner block and owns the controller the editor points to. The
        // editor is therefore detached before the block ends, also when creating the playlist
        // failed and nothing was shown.
        UndoDialog dialog(metaData(), home);
        dialog.setContentWidget(editor);
        editor->setDialogUndoController(&dialog.controller());
        // A new playlist is first created through the dialog's own controller, so that setPlaylist
        // finds something to show under the placeholder id.
        if (playlistId != DialogUndoController::newObjectId || dialog.controller().createPlaylist()) {
            editor->setPlaylist(playlistId);
            dialog.updateWindowTitle();
            dialog.updateButtons();
            dialog.runModal();
            shown = true;
        }
        editor->setDialogUndoController(nullptr);
    }
    // The page goes back to its resting place and lets go of the playlist, ready for the next
    // edit. The result says that a dialog was shown, not that its changes were accepted.
    editor->hide();
    editor->setParent(home);
    editor->clear();
    return shown;
}

void PlaylistView::newPlaylist()
{
    // Creates the playlist directly on the application's undo stack, without the dialog that the
    // panel's button opens.
    auto command = std::make_unique<CreatePlaylistCommand>(orNone(metaData()));
    pushChecked(std::move(command));
}

void PlaylistView::duplicatePlaylist(int playlistId)
{
    pushChecked(std::make_unique<DuplicatePlaylistCommand>(orNone(metaData()), playlistId));
}

void PlaylistView::removePlaylist(int playlistId)
{
    removePlaylistAsking(metaData(), playlistId);
}

std::unique_ptr<QMenu> PlaylistView::createContextMenu(const QPoint &position)
{
    auto menu = std::make_unique<QMenu>(this);
    QAction *create = menu->addAction(QCoreApplication::translate("PlaylistView", "New playlist"));
    create->setObjectName(QStringLiteral("newPlaylistAction"));
    connect(create, &QAction::triggered, this, &PlaylistView::newPlaylist);
    const std::optional<quint32> id = objectIdOf(indexAt(position));
    if (!id)
        return menu;
    // The actions capture the id rather than the index, because an index need not stay valid if
    // the model changes while the menu is open.
    const int playlistId = int(*id);
    QAction *edit = menu->addAction(QCoreApplication::translate("PlaylistView", "Edit playlist..."));
    edit->setObjectName(QStringLiteral("editPlaylistAction"));
    connect(edit, &QAction::triggered, this, [this, playlistId] { editPlaylist(playlistId); });
    QAction *duplicate = menu->addAction(QCoreApplication::translate("PlaylistView", "Duplicate playlist"));
    duplicate->setObjectName(QStringLiteral("duplicatePlaylistAction"));
    connect(duplicate, &QAction::triggered, this, [this, playlistId] { duplicatePlaylist(playlistId); });
    QAction *remove = menu->addAction(QCoreApplication::translate("PlaylistView", "Remove playlist"));
    remove->setObjectName(QStringLiteral("removePlaylistAction"));
    connect(remove, &QAction::triggered, this, [this, playlistId] { removePlaylist(playlistId); });
    return menu;
}

void PlaylistView::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_readOnly)
        return;
    const std::unique_ptr<QMenu> menu = createContextMenu(viewport()->mapFrom(this, event->pos()));
    menu->exec(event->globalPos());
}

// The keys do what the context menu offers for the current row: Delete
// (or Backspace) removes it, Return opens it in the playlist dialog.
void PlaylistView::keyPressEvent(QKeyEvent *event)
{
    const std::optional<quint32> id = objectIdOf(currentIndex());
    // The current row alone is not enough: it can be current without being selected, and a key
    // must not remove a playlist that is not shown as chosen.
    const bool chosen = id && !m_readOnly && selectionModel() && selectionModel()->isSelected(currentIndex());
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (chosen && event->modifiers() == Qt::NoModifier) {
            removePlaylist(int(*id));
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on the numeric keypad arrives with the keypad modifier, so that one is masked out;
        // Ctrl, Shift or Alt still send the key to the base class.
        if (chosen && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            editPlaylist(int(*id));
            return;
        }
        break;
    default: break;
    }
    QListView::keyPressEvent(event);
}

// The base class would remove the dragged rows after a move; a playlist
// dragged to the calendar stays where it is.
void PlaylistView::startDrag(Qt::DropActions)
{
    const QModelIndexList indexes = selectedIndexes();
    if (indexes.isEmpty() || !model())
        return;
    QMimeData *data = model()->mimeData(indexes);
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // The window system kept the pointer for the drag and tells the list
    // nothing of it leaving, and the mouse move that started the drag still
    // brings its hover once the drag is over: the row would go on showing
    // the pointer over it (and its delete button beside the name, like a
    // text field's clear button) after a drop elsewhere. So the hover goes
    // once that move is through; the next move over the list brings it back.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The position (-1, -1) lies outside the viewport, so no row is under it.
            QHoverEvent hoverLeave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(-1, -1));
            QCoreApplication::sendEvent(viewport(), &hoverLeave);
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(viewport(), &leave);
        },
        Qt::QueuedConnection);
}

void PlaylistView::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(playlistMimeType)) {
        event->ignore();
        return;
    }
    QByteArray bytes = event->mimeData()->data(playlistMimeType);
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    QUuid source;
    qint32 movedId = -1;
    stream >> source;
    stream >> movedId;
    // A payload that is too short or damaged is treated like one without a playlist and refused
    // below.
    if (stream.status() != QDataStream::Ok)
        movedId = -1;
    const QUuid own = m_clipboardId ? m_clipboardId() : QUuid();
    // Without a clipboard id source the own id is null, and a null source id would equal it; the
    // separate null test refuses that case.
    if (movedId < 0 || source.isNull() || source != own) {
        event->ignore();
        return;
    }
    const DropIndicatorPosition indicator = dropIndicatorPosition();
    // A drop on a row counts as a drop above it. On or above the row of playlist 12 gives target
    // 12 and before; below it gives target 12 and after; on the empty area gives target -1 and
    // after.
    const bool before = indicator == OnItem || indicator == AboveItem;
    const QModelIndex target = indicator == OnViewport ? QModelIndex() : indexAt(event->position().toPoint());
    const std::optional<quint32> targetId = objectIdOf(target);
    pushChecked(std::make_unique<MoveObjectInDirectoryCommand<Kiv::PlaylistDirectory>>(
        Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId, Kiv::Playlist::arrayId, quint32(movedId),
        targetId ? qint32(*targetId) : -1, before));
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The base class's dropEvent is not called, so its closing work is done here: ending the auto
    // scroll and the dragging state, and repainting to remove the drop indicator.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

namespace {

// The panel's one tool button. Its text is a whole sentence, in some
// languages wider than the panel can be beside the calendar on a 1024 pixel
// screen: rather than widen the window past the screen, a button wider than
// that room gives up the rest of its width, showing the text in a smaller
// type (and elided only when even that does not fit); its tool tip keeps the
// whole text. A text that fits the room keeps the panel as wide as the
// button.
class FittingToolButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

    // QToolButton's own minimum is its full size hint, which would keep the layout from making it
    // narrower.
    QSize minimumSizeHint() const override
    {
        // A 1024 pixel window less the view tabs, the page's margins, the
        // calendar's least width and the splitter's handle.
        constexpr int room = 272;
        const QSize hint = sizeHint();
        // What remains of the hint without the text: icon, margins and frame.
        const int chrome = hint.width() - fontMetrics().horizontalAdvance(text());
        QFont small = font();
        // A font set in pixels reports a point size of -1 and so keeps its size here.
        if (const int size = Tamsel::TamselStyle::smallFont.pointSize(); size > 0 && size < small.pointSize())
            small.setPointSize(size);
        const int inSmallType = chrome + QFontMetrics(small).horizontalAdvance(text());
        // With a chrome of 30, a text of 280 wide has a hint of 310. If the small type needs 220,
        // that is 250 and the minimum is 272; if it needs 260, the minimum is 290, past the room,
        // so that the text still fits. A hint of 200 stays at 200.
        return {std::max(inSmallType, std::min(hint.width(), room)), hint.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // The width left for the text at the button's present size: 272 wide with a chrome of 30
        // leaves 242.
        const int room = width() - (sizeHint().width() - fontMetrics().horizontalAdvance(option.text));
        std::tie(option.text, option.font) = Tamsel::TamselStyle::fittedText(option.text, option.font, room);
        // The painter gets the fitted font as well as the option, so the text is drawn in the size
        // it was measured for.
        painter.setFont(option.font);
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }
};

} // namespace

// The delegate is built with the view as its parent, so m_view must stay declared before
// m_delegate. It takes the metadata source once, here, while the view asks for it at each use.
PlaylistViewWidget::PlaylistViewWidget(MediaClipModel *mediaClipModel, QAbstractItemModel *sortModel, QWidget *parent)
    : TranslatableWidget(parent),
      m_view(new PlaylistView(mediaClipModel, sortModel)),
      m_title(new QLabel),
      m_delegate(new PlaylistItemDelegate(mediaClipModel ? mediaClipModel->metaDataProvider() : nullptr, true, m_view)),
      m_newAction(new QAction(this)),
      m_toolBar(new QToolBar)
{
    setObjectName(QStringLiteral("playlistPanel"));
    QFont font = QApplication::font();
    font.setPointSize(16);
    m_title->setFont(font);
    m_title->setObjectName(QStringLiteral("playlistPanelTitle"));
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::ButtonText, QColor(0x4d, 0x4d, 0x4d));
    m_title->setPalette(palette);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_view->setItemDelegate(m_delegate);
    m_newAction->setObjectName(QStringLiteral("newUnscheduledPlaylistAction"));
    connect(m_newAction, &QAction::triggered, m_view,
            [this] { m_view->editPlaylist(DialogUndoController::newObjectId); });
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setForegroundRole(QPalette::Button);
    line->setLineWidth(1);
    // Set up as the tool bar sets up the buttons it makes for its actions.
    auto *newButton = new FittingToolButton;
    newButton->setObjectName(QStringLiteral("newUnscheduledPlaylistButton"));
    newButton->setAutoRaise(true);
    newButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    newButton->setFocusPolicy(Qt::NoFocus);
    newButton->setIconSize(m_toolBar->iconSize());
    newButton->setToolButtonStyle(m_toolBar->toolButtonStyle());
    // A button added as a widget is not one the tool bar made for an action, so it has to follow
    // later changes of icon size and style by itself.
    connect(m_toolBar, &QToolBar::iconSizeChanged, newButton, &QToolButton::setIconSize);
    connect(m_toolBar, &QToolBar::toolButtonStyleChanged, newButton, &QToolButton::setToolButtonStyle);
    // The button takes its text and enabled state from the action, so setReadOnly and retranslate
    // need to change only the action.
    newButton->setDefaultAction(m_newAction);
    m_toolBar->addWidget(newButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_title);
    layout->addWidget(line);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view, 1);
    // Comes last because it needs the title and the action; the texts are first set here.
    retranslate();
}

PlaylistViewWidget::~PlaylistViewWidget() = default;

void PlaylistViewWidget::setReadOnly(bool readOnly)
{
    m_view->setReadOnly(readOnly);
    m_newAction->setEnabled(!readOnly);
    // The delete button calls the removal itself without asking the view, so the view's read-only
    // flag alone would not stop it.
    m_delegate->setDeleteEnabled(!readOnly);
}

void PlaylistViewWidget::retranslate()
{
    m_title->setText(QCoreApplication::translate("PlaylistViewWidget", "Playlists"));
    m_newAction->setIconText(QCoreApplication::translate("PlaylistViewWidget", "New unscheduled playlist..."));
}
