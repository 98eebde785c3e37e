#pragma once

#include "talvik_widgets/containers/reorderable_widget_container.h"
#include "talvik_widgets/translatable_widget.h"

#include <QtGlobal>

#include <memory>

class AbstractPlaylistItemEditor;
class AutoRaiseComboBox;
class DialogUndoController;
class PlaylistEditor;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QStackedWidget;
struct PlaylistItemModels;

namespace Kiv {
class PlayAction;
} // namespace Kiv

namespace Ui {

// The row's form: drag handle, type box, item editor page and the area of
// the delete button.
struct PlaylistItemEditorWidget
{
    QHBoxLayout *hLayout = nullptr;
    QLabel *dragHandle = nullptr;
    AutoRaiseComboBox *typeEdit = nullptr;
    QStackedWidget *editorStack = nullptr;
    QWidget *emptyWidget = nullptr;
    QSpacerItem *spacer = nullptr;
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

} // namespace Ui

// One row of the playlist editor: the action at one position of one section.
// It shows the action's type and the editor of its parameter, turns a type
// change, a copy request and a delete into playlist operations, and paints
// its frame, grip and delete button itself.
class PlaylistItemEditorWidget
    : public Talvik::TranslatableWidget<Talvik::ReorderableWidget, Ui::PlaylistItemEditorWidget>
{
    Q_OBJECT

public:
    // The kind a row without an action reports.
    static constexpr int noActionKind = 6;
    enum HoverState { Outside = 0, Inside = 1, Undecided = 2 };

    PlaylistItemEditorWidget(PlaylistEditor *editor, const PlaylistItemModels *models);
    ~PlaylistItemEditorWidget() override;

    // A null action is read again from the playlist.
    void setPlayAction(qint32 playlistId, qint32 section, quint64 position, std::shared_ptr<Kiv::PlayAction> action);
    void refresh();
    void setDialogUndoController(DialogUndoController *controller);
    void focusEditor();
    void removeAction();
    void duplicateAction();
    bool isOverDragHandle(const QPoint &point) const;
    bool isOverDeleteButton(const QPoint &point) const;
    // Whether the delete button is drawn now.
    bool isDeleteButtonShown() const;
    void showGrabCursor();
    void showHandCursor();
    int playActionKind() const;
    // The context menu's entry for a copy, naming the drag's modifier.
    static QString duplicateActionText();

    qint32 playlistId() const { return m_playlistId; }
    qint32 section() const { return m_section; }
    quint64 position() const { return m_position; }
    const std::shared_ptr<Kiv::PlayAction> &playAction() const { return m_action; }
    AbstractPlaylistItemEditor *itemEditor() const { return m_itemEditor; }
    AutoRaiseComboBox *typeEdit() const { return ui.typeEdit; }
    QWidget *dragHandle() const;
    int hoverState() const { return m_hover; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void reloadPlayAction();
    void updateTypeBox();
    void updateEditor();
    void onTypeChanged(int index);
    PlaylistEditor *editor() const;

    qint32 m_playlistId = -1;
    qint32 m_section = 0;
    quint64 m_position = 0;
    std::shared_ptr<Kiv::PlayAction> m_action;
    AbstractPlaylistItemEditor *m_itemEditor = nullptr;
    DialogUndoController *m_controller = nullptr;
    const PlaylistItemModels *m_models = nullptr;
    int m_hover = Undecided;
};
