#pragma once

#include "talvik_widgets/translatable_widget.h"

#include <QListView>
#include <QPointer>
#include <QUuid>
#include <QtGlobal>

#include <functional>
#include <memory>

class MediaClipModel;
class PlaylistEditorWidget;
class PlaylistItemDelegate;
class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace Kiv {
class MediaMetaDataSource;
} // namespace Kiv

// The location's playlists in the order the override page uses: dragged
// onto the calendar, reordered by a drop when that order is the user's,
// opened in the playlist dialog, and created, duplicated or removed from
// the context menu, each as one step on the application's undo stack.
class PlaylistView : public QListView
{
    Q_OBJECT

public:
    // Makes the editor lent to the playlist dialog; the owner sets up its
    // models there. Without one a bare editor over the clip model is made.
    using EditorFactory = std::function<PlaylistEditorWidget *()>;

    PlaylistView(MediaClipModel *mediaClipModel, QAbstractItemModel *model, QWidget *parent = nullptr);
    ~PlaylistView() override;

    void setEditorFactory(EditorFactory factory);
    // The application clipboard's instance id: drops carrying another one
    // come from another process and are refused.
    void setClipboardIdSource(std::function<QUuid()> source) { m_clipboardId = std::move(source); }
    // Parent of the playlist dialog, and where the editor rests between
    // dialogs; the view itself when not set.
    void setDialogParent(QWidget *parent) { m_dialogParent = parent; }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    PlaylistEditorWidget *dialogEditor() const;
    void rebuildEditor();

    // The entries for a right click at the viewport position: "New playlist"
    // always, the entries of the row's playlist over a row.
    std::unique_ptr<QMenu> createContextMenu(const QPoint &position);

public slots:
    // -8 for a new playlist. Runs the modal dialog; false when none was
    // shown.
    bool editPlaylist(int playlistId);
    void newPlaylist();
    void duplicatePlaylist(int playlistId);
    void removePlaylist(int playlistId);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dropEvent(QDropEvent *event) override;

private:
    Kiv::MediaMetaDataSource *metaData() const;

    MediaClipModel *m_mediaClipModel;
    EditorFactory m_factory;
    std::function<QUuid()> m_clipboardId;
    QPointer<QWidget> m_dialogParent;
    // Rests with the dialog parent, which may go first.
    QPointer<PlaylistEditorWidget> m_editor;
    bool m_readOnly = false;
};

// The Schedule page's playlist panel: a title, "New unscheduled
// playlist..." and the list.
class PlaylistViewWidget : public Talvik::TranslatableWidget<QWidget>
{
    Q_OBJECT

public:
    PlaylistViewWidget(MediaClipModel *mediaClipModel, QAbstractItemModel *sortModel, QWidget *parent = nullptr);
    ~PlaylistViewWidget() override;

    void setReadOnly(bool readOnly);
    void retranslate() override;

    PlaylistView *view() const { return m_view; }
    PlaylistItemDelegate *delegate() const { return m_delegate; }
    QAction *newAction() const { return m_newAction; }
    QLabel *title() const { return m_title; }

private:
    PlaylistView *m_view;
    QLabel *m_title;
    PlaylistItemDelegate *m_delegate;
    QAction *m_newAction;
    QToolBar *m_toolBar;
};
