/*
 * Shows one playlist action as a row and turns the user's type changes, copies and deletes into
 * undoable operations. setPlayAction and refresh end in the same two steps: the type box is
 * matched to the action, then the parameter editor for its kind is reused or built and handed the
 * action. Changes travel the other way, to the dialog's controller when there is one and to the
 * stored playlist otherwise. A hover state, fed by enter and leave events, decides whether the
 * delete button is painted and whether a press on it counts.
 */
#include "playlist_views/play_action_row.h"

#include "application_framework/gui/widgets/auto_raise_combo_box.h"
#include "controllers_views/play_action_type_model.h"
#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/play_action_operations.h"
#include "kiv/operations/play_action_edits.h"
#include "kiv/play_action.h"
#include "playlist_views/play_action_item_editors.h"
#include "playlist_views/playlist_editor.h"
#include "talvik_core/archive/item_model_helpers.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>

#include <climits>
#include <optional>

namespace {

// The row's delete in archive mode: the same removal the dialog's command
// makes, as an operation on the stored playlist.
class RemovePlayActionOp : public AbstractOperation<Kiv::Playlist>
{
public:
    // One m_data serves both remove and restore, so the object that applied the removal must also
    // be the one that reverts it.
    RemovePlayActionOp(qint32 section, quint64 position) : m_data(section, position) {}

    QString text() const override { return KivOperations::getRemovePlayActionsText(m_data); }
    bool validate(const Kiv::Playlist &playlist) override { return m_data.isValid(playlist); }
    void apply(Kiv::Playlist &playlist) override { m_data.remove(playlist); }
    void revert(Kiv::Playlist &playlist) override { m_data.restore(playlist); }

private:
    KivOperations::RemovePlayActionsData m_data;
};

// A changed action put in place of the stored one; redo and undo are the
// same exchange.
class ReplacePlayActionOp : public AbstractOperation<Kiv::Playlist>
{
public:
    // The data takes the flag before the position, the reverse of this constructor's order. bool
    // and quint64 convert to each other silently, so swapped arguments would still compile.
    ReplacePlayActionOp(qint32 section, quint64 position, const Kiv::PlayAction &action, bool kindMayChange)
        : m_data(section, kindMayChange, position, action)
    {
    }

    QString text() const override { return KivOperations::getReplacePlayActionsText(m_data); }
    bool validate(const Kiv::Playlist &playlist) override { return m_data.isValid(playlist); }
    void apply(Kiv::Playlist &playlist) override { KivOperations::replacePlayActions(m_data, playlist); }
    void revert(Kiv::Playlist &playlist) override { KivOperations::replacePlayActions(m_data, playlist); }

private:
    KivOperations::ReplacePlayActionsData m_data;
};

int deleteButtonSide(const QStyle *style)
{
    // Icon plus style margin: an icon of 16 and a margin of 6 give a square of 22. The constructor
    // gives the spacer this size, and the spacer's rectangle is both where the button is drawn and
    // where a press is tested.
    return style->pixelMetric(QStyle::PM_ButtonIconSize) + style->pixelMetric(QStyle::PM_ButtonMargin);
}

// One button option for every row, made at the first paint.
QStyleOptionButton &deleteButtonOption(const QStyle *style)
{
    // The style is read during the first call only; later calls return the same object whatever
    // style they pass. As the option is shared, a caller has to set its rect before every draw.
    static QStyleOptionButton option = [style] {
        QStyleOptionButton made;
        made.state = QStyle::State_Enabled;
        made.features = QStyleOptionButton::Flat;
        made.icon = QIcon(QStringLiteral("qnta:/icons/remove.svg"));
        const int side = style->pixelMetric(QStyle::PM_ButtonIconSize);
        made.iconSize = QSize(side, side);
        return made;
    }();
    return option;
}

} // namespace

void Ui::PlaylistItemEditorWidget::setupUi(QWidget *form)
{
    form->setObjectName(QStringLiteral("PlaylistItemEditorWidget"));
    form->resize(368, 40);
    hLayout = new QHBoxLayout(form);
    hLayout->setObjectName(QStringLiteral("hLayout"));
    dragHandle = new QLabel(form);
    dragHandle->setObjectName(QStringLiteral("dragHandle"));
    dragHandle->setMinimumSize(20, 20);
    typeEdit = new AutoRaiseComboBox(form);
    typeEdit->setObjectName(QStringLiteral("typeEdit"));
    editorStack = new QStackedWidget(form);
    editorStack->setObjectName(QStringLiteral("editorStack"));
    // Made without a parent: addWidget hands it to the stack. It stays at index 0 as the page for
    // a row without an editor, which is why the item editor is found at index 1.
    emptyWidget = new QWidget();
    emptyWidget->setObjectName(QStringLiteral("emptyWidget"));
    editorStack->addWidget(emptyWidget);
    editorStack->setCurrentIndex(0);
    // The size is provisional; the row's constructor replaces it once the style can be asked for
    // the button's side.
    spacer = new QSpacerItem(20, 10, QSizePolicy::Fixed, QSizePolicy::Minimum);
    hLayout->addWidget(dragHandle);
    hLayout->addWidget(typeEdit);
    hLayout->addWidget(editorStack);
    hLayout->addItem(spacer);
}

// setupUi sets no visible text, so a language change has nothing to renew here.
void Ui::PlaylistItemEditorWidget::retranslateUi(QWidget *)
{
}

PlaylistItemEditorWidget::PlaylistItemEditorWidget(PlaylistEditor *editor, const PlaylistItemModels *models)
    : TranslatableWidget(editor), m_models(models)
{
    ui.dragHandle->setCursor(Qt::OpenHandCursor);
    ui.dragHandle->setFixedWidth(20);

    // With a spacing of 6 the margins are 3 left, 5 top, 6 right and 3 bottom.
    const int s = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    ui.hLayout->setContentsMargins(s / 2, s / 2 + 2, s, s / 2);
    // The layout holds four items here, so count() - 1 is 3 and the gap goes in between the editor
    // stack and the delete button's spacer, which stays last.
    ui.hLayout->insertSpacing(ui.hLayout->count() - 1, s);

    if (m_models && m_models->actionTypes)
        ui.typeEdit->setModel(m_models->actionTypes);
    // A combo box may select an entry by itself when it gets a model. The selection is cleared
    // before the signal is connected, so that building a row cannot look like a type change by the
    // user.
    ui.typeEdit->setCurrentIndex(-1);
    connect(ui.typeEdit, &QComboBox::currentIndexChanged, this, &PlaylistItemEditorWidget::onTypeChanged);

    setFocusPolicy(Qt::NoFocus);
    const int side = deleteButtonSide(style());
    ui.spacer->changeSize(side, side, QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A spacer does not tell its layout about a new size; without this the layout could go on
    // using the old one.
    ui.hLayout->invalidate();
}

PlaylistItemEditorWidget::~PlaylistItemEditorWidget() = default;

PlaylistEditor *PlaylistItemEditorWidget::editor() const
{
    // Null when the row's container is not a PlaylistEditor.
    return qobject_cast<PlaylistEditor *>(container());
}

QWidget *PlaylistItemEditorWidget::dragHandle() const
{
    return ui.dragHandle;
}

void PlaylistItemEditorWidget::setPlayAction(qint32 playlistId, qint32 section, quint64 position,
                                             std::shared_ptr<Kiv::PlayAction> action)
{
    // The place is stored first because reloadPlayAction looks the action up by these three
    // members.
    m_playlistId = playlistId;
    m_section = section;
    m_position = position;
    if (action)
        m_action = std::move(action);
    else
        reloadPlayAction();
    updateTypeBox();
    updateEditor();
}

void PlaylistItemEditorWidget::refresh()
{
    reloadPlayAction();
    updateTypeBox();
    updateEditor();
}

// Takes a fresh copy of the action from the dialog's working playlist, or from the archive without
// a dialog. Every early return leaves m_action as it was, so a failed lookup keeps the action
// shown before.
void PlaylistItemEditorWidget::reloadPlayAction()
{
    if (m_playlistId == -1)
        return;
    Archive::ConstObjectPtr<Kiv::Playlist> playlist;
    if (m_controller)
        playlist = m_controller->getPlaylist();
    else
        playlist =
            Archive::ConstObjectPtr<Kiv::Playlist>(Archive::getObject(Kiv::Playlist::arrayId, quint32(m_playlistId)));
    if (!playlist)
        return;
    const std::vector<quint32> ids = playlist->getPlayActionIds(m_section);
    if (m_position >= ids.size())
        return;
    // The found action belongs to the playlist. The row keeps a clone, so later changes of the
    // playlist cannot alter or free what the row shows.
    if (const Kiv::PlayAction *action = playlist->getPlayAction(ids[m_position]))
        m_action = action->clonePlayAction();
}

void PlaylistItemEditorWidget::updateTypeBox()
{
    // setCurrentIndex would otherwise emit currentIndexChanged, and onTypeChanged would turn
    // merely showing an action into an edit of the playlist.
    const QSignalBlocker blocker(ui.typeEdit);
    if (!m_action) {
        ui.typeEdit->setCurrentIndex(-1);
        return;
    }
    // Timeline actions are told apart in the box by their mode, so the kind alone would not pick
    // the right entry. Other actions are matched by kind. When findData finds nothing it returns
    // -1, which leaves the box empty.
    if (const auto *timeline = dynamic_cast<const Kiv::TimelinePlayAction *>(m_action.get())) {
        ui.typeEdit->setCurrentIndex(
            ui.typeEdit->findData(uint(timeline->getMode()), PlayActionTypeModel::ModeRole, Qt::MatchExactly));
        return;
    }
    ui.typeEdit->setCurrentIndex(
        ui.typeEdit->findData(uint(m_action->playActionKind()), PlayActionTypeModel::KindRole, Qt::MatchExactly));
}

void PlaylistItemEditorWidget::updateEditor()
{
    // The row may now stand for another action or at another place without the mouse having moved,
    // so the old hover state proves nothing; isDeleteButtonShown asks for the real cursor position
    // until the next enter or leave event.
    m_hover = Undecided;
    const int kind = playActionKind();
    // An editor of the same kind is kept and only shown the new action, so a refresh after an edit
    // does not take the field away from a user who is still typing in it.
    if (!m_itemEditor || m_itemEditor->playActionKind() != kind) {
        AbstractPlaylistItemEditor *made = nullptr;
        switch (kind) {
        case Kiv::PlayAction::Media:
            made = new MediaPlaylistItemEditor(m_models ? m_models->mediaClips : nullptr);
            break;
        case Kiv::PlayAction::Delay: made = new DelayPlaylistItemEditor; break;
        case Kiv::PlayAction::Trigger:
            made = new TriggerPlaylistItemEditor(m_models ? m_models->triggers : nullptr);
            break;
        case Kiv::PlayAction::Timeline:
            made = new TimelinePlaylistItemEditor(m_models ? m_models->timelines : nullptr);
            break;
        case Kiv::PlayAction::Intensity: made = new IntensityPlaylistItemEditor; break;
        // Covers noActionKind too: nothing is made and the stack falls back to its empty page.
        default: break;
        }
        if (m_itemEditor) {
            // removeWidget leaves the old editor a child of the stack, so it is hidden and deleted
            // explicitly. The deletion is deferred because this call may have been started by a
            // signal of that very editor.
            m_itemEditor->disconnect(this);
            ui.editorStack->removeWidget(m_itemEditor);
            m_itemEditor->hide();
            m_itemEditor->deleteLater();
            m_itemEditor = nullptr;
        }
        if (made) {
            if (made->layout())
                made->layout()->setContentsMargins(0, 0, 0, 0);
            made->setDialogUndoController(m_controller);
            ui.editorStack->addWidget(made);
            m_itemEditor = made;
        }
        ui.editorStack->setCurrentIndex(m_itemEditor ? 1 : 0);
    }
    if (m_itemEditor)
        m_itemEditor->setPlayAction(m_playlistId, quint32(m_section), m_position, m_action);
}

void PlaylistItemEditorWidget::setDialogUndoController(DialogUndoController *controller)
{
    m_controller = controller;
    // Only the present editor needs telling; updateEditor passes m_controller to those it makes
    // later.
    if (m_itemEditor)
        m_itemEditor->setDialogUndoController(controller);
}

void PlaylistItemEditorWidget::focusEditor()
{
    if (m_itemEditor)
        m_itemEditor->focusEditor();
}

void PlaylistItemEditorWidget::removeAction()
{
    // The id is saved before the member is cleared, because the operation below still needs it.
    // The row leaves the container before the playlist changes, so a refresh set off by the change
    // cannot reuse a row about to be deleted. deleteLater keeps the object alive while the rest of
    // this method reads its members.
    const qint32 playlistId = m_playlistId;
    m_playlistId = -1;
    removeFromContainer();
    deleteLater();
    if (m_controller) {
        m_controller->push(std::make_unique<RemovePlayActionsDCommand>(*m_controller, m_section, m_position));
        return;
    }
    // Without a dialog the stored playlist loses the action, as one undo step.
    runPlaylistOperation(nullptr, playlistId, std::make_unique<RemovePlayActionOp>(m_section, m_position));
}

void PlaylistItemEditorWidget::duplicateAction()
{
    if (!m_action)
        return;
    runPlaylistOperation(m_controller, m_playlistId,
                         std::make_unique<InsertPlayActionOp>(*m_action, m_section, m_position));
}

bool PlaylistItemEditorWidget::isOverDragHandle(const QPoint &point) const
{
    // Only x is tested, so the margin left of the handle counts as well. With a margin of 3 and a
    // width of 20, right() is 22 and x from 0 to 21 is a hit.
    return point.x() < ui.dragHandle->geometry().right();
}

bool PlaylistItemEditorWidget::isOverDeleteButton(const QPoint &point) const
{
    // The spacer is the last item of the layout, so everything to its right, the margin included,
    // belongs to the button. With a left edge at 300 the first hit is x = 301.
    return point.x() > ui.spacer->geometry().left();
}

bool PlaylistItemEditorWidget::isDeleteButtonShown() const
{
    // PlaylistEditor::eventFilter relies on this same answer, so what is painted and what can be
    // clicked stay in step. During a drop the button is hidden even under the cursor.
    if (m_hover == Outside || isContainerDropActive())
        return false;
    if (m_hover == Undecided)
        return rect().contains(mapFromGlobal(QCursor::pos()));
    return true;
}

void PlaylistItemEditorWidget::showGrabCursor()
{
    ui.dragHandle->setCursor(Qt::ClosedHandCursor);
}

void PlaylistItemEditorWidget::showHandCursor()
{
    ui.dragHandle->setCursor(Qt::OpenHandCursor);
    unsetCursor();
}

int PlaylistItemEditorWidget::playActionKind() const
{
    return m_action ? m_action->playActionKind() : noActionKind;
}

void PlaylistItemEditorWidget::onTypeChanged(int index)
{
    // Index -1, an emptied box, yields an invalid entry and ends here.
    const QModelIndex entry = ui.typeEdit->model()->index(index, 0);
    if (!entry.isValid())
        return;
    const int kind = entry.data(PlayActionTypeModel::KindRole).toInt();
    const QVariant mode = entry.data(PlayActionTypeModel::ModeRole);
    auto *timeline = dynamic_cast<Kiv::TimelinePlayAction *>(m_action.get());
    // Going from one timeline entry to another changes only the mode, in a clone that keeps the
    // action's other fields. m_action itself is left alone because the item editor shares it. The
    // static_cast holds since the clone has the type of its source.
    if (kind == Kiv::PlayAction::Timeline && timeline) {
        std::unique_ptr<Kiv::PlayAction> edited = timeline->clonePlayAction();
        static_cast<Kiv::TimelinePlayAction &>(*edited).setMode(mode.toInt());
        if (m_controller) {
            m_controller->push(std::make_unique<CommitEditedPlayActionsDCommand>(*m_controller, m_section, m_position,
                                                                                 *edited, false));
        } else {
            // Stored like every other edit of the stored playlist.
            runPlaylistOperation(nullptr, m_playlistId,
                                 std::make_unique<ReplacePlayActionOp>(m_section, m_position, *edited, false));
        }
        return;
    }
    // Only a timeline entry has a mode to pass on; other kinds send an invalid QVariant.
    const QVariant value = kind == Kiv::PlayAction::Timeline ? QVariant(mode.toInt()) : QVariant();
    runPlaylistOperation(m_controller, m_playlistId,
                         std::make_unique<SetPlayActionsTypeOp>(m_section, m_position, quint8(kind), value));
}

void PlaylistItemEditorWidget::enterEvent(QEnterEvent *event)
{
    m_hover = Inside;
    update();
    event->accept();
}

void PlaylistItemEditorWidget::leaveEvent(QEvent *)
{
    m_hover = Outside;
    update();
    unsetCursor();
}

void PlaylistItemEditorWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(QPalette::Base));
    painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    const int w = width();
    const int h = height();
    painter.drawLine(4, h - 1, w, h - 1);
    painter.drawLine(4, 1, w, 1);
    for (int x = 1; x <= 3; ++x)
        painter.drawLine(x, 1, x, h - 1);

    const int m = h / 2;
    const QRect handle = ui.dragHandle->geometry();
    // For a height of 40, m is 20 and the grip lines lie at 25, 21 and 17. They are painted on the
    // row itself and show through the handle's label, which has no content.
    for (int y : {m + 5, m + 1, m - 3})
        painter.drawLine(handle.left() + 3, y, handle.right(), y);

    if (!isDeleteButtonShown())
        return;
    QStyleOptionButton &option = deleteButtonOption(style());
    option.rect = ui.spacer->geometry();
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, nullptr);
}

QString PlaylistItemEditorWidget::duplicateActionText()
{
    QString modifier = QKeySequence(Qt::CTRL).toString(QKeySequence::NativeText);
    // The modifier alone may read "Ctrl+"; the plus is cut to give "Duplicate Action (Ctrl Drag)".
    // Native text without a plus stays whole.
    if (modifier.endsWith(QLatin1Char('+')))
        modifier.chop(1);
    return tr("Duplicate Action (%1 Drag)").arg(modifier);
}

void PlaylistItemEditorWidget::contextMenuEvent(QContextMenuEvent *event)
{
    // Accepted before the drop check, so that a request ignored during a drop does not travel on
    // to the parent widget.
    event->accept();
    if (isContainerDropActive())
        return;
    QMenu menu;
    menu.addAction(duplicateActionText(), this, &PlaylistItemEditorWidget::duplicateAction);
    menu.addAction(tr("Delete Action"), this, &PlaylistItemEditorWidget::removeAction);
    menu.exec(event->globalPos());
}
