#pragma once

#include "edit_commands/operation_commands.h"
#include "kiv/playlist.h"
#include "talvik_core/archive/array_change.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_widgets/containers/reorderable_widget_container.h"

#include <QUuid>

#include <functional>
#include <memory>

class DialogUndoController;
class PlayActionTypeModel;
class PlaylistItemEditorWidget;
class QAbstractItemModel;
class QDrag;
class QSortFilterProxyModel;
class UniqueProxyModel;

namespace Kiv {
class PlayAction;
} // namespace Kiv

// The models every row of a playlist editor and its item editors share; the
// editor makes them and hands them on by pointer.
struct PlaylistItemModels
{
    // One row per distinct display text of the project's timelines and
    // triggers.
    UniqueProxyModel *timelines = nullptr;
    UniqueProxyModel *triggers = nullptr;
    // One row per media clip, sorted by name, the clip id under role 258.
    QSortFilterProxyModel *mediaClips = nullptr;
    // Not owned.
    PlayActionTypeModel *actionTypes = nullptr;
};

// Runs one reversible playlist edit: on the dialog's working copy when a
// controller is given, else on the stored playlist of the id through the
// application's undo stack. An edit that does not fit is dropped silently.
void runPlaylistOperation(DialogUndoController *controller, qint32 playlistId,
                          std::unique_ptr<AbstractOperation<Kiv::Playlist>> operation);

// The play actions of one section of a playlist, one row each. Every gesture
// (a drop from the action types or the media library, a move or a
// Ctrl-drag copy by a row's handle) becomes one playlist operation, and the
// rows are rebuilt from the playlist after each change.
class PlaylistEditor : public Talvik::ReorderableWidgetContainer
{
    Q_OBJECT

public:
    static QString duplicatedMimeType()
    {
        return QStringLiteral("application/x-com-quentacontrols-playlistaction-duplicated");
    }

    // No row request pending; -1 asks for the last row.
    static constexpr int noFocusRequest = -2;
    static constexpr int lastRowFocusRequest = -1;

    // The clips come as one row per clip with its id under role 258 (the
    // media library's clip model with folders hidden); may be null.
    PlaylistEditor(QAbstractItemModel *mediaClipModel, PlayActionTypeModel *actionTypes, QWidget *parent = nullptr);
    ~PlaylistEditor() override;

    // The project's trigger and timeline lists the reference editors suggest
    // from (display text in role 0); not owned.
    void setProjectItemModels(QAbstractItemModel *triggers, QAbstractItemModel *timelines);
    void setMediaClipModel(QAbstractItemModel *mediaClipModel);
    // The current location activation's id, which dragged copies of rows
    // carry and drops compare.
    void setClipboardIdSource(std::function<QUuid()> source) { m_clipboardId = std::move(source); }
    QUuid clipboardId() const { return m_clipboardId ? m_clipboardId() : QUuid(); }
    // Runs a row's copy drag; by default QDrag::exec with the move action.
    void setDragRunner(std::function<Qt::DropAction(QDrag *)> runner) { m_dragRunner = std::move(runner); }

    void setPlaylist(qint32 playlistId, qint32 section);
    void clear();
    void setDialogUndoController(DialogUndoController *controller);
    DialogUndoController *dialogUndoController() const { return m_controller; }
    bool hasPlaylist() const;
    // The working copy in dialog mode, else the stored playlist; null when
    // there is none.
    Archive::ConstObjectPtr<Kiv::Playlist> playlist() const;
    qint32 playlistId() const { return m_playlistId; }
    qint32 section() const { return m_section; }
    void setFocusRequest(int request) { m_focusRequest = request; }
    int focusRequest() const { return m_focusRequest; }
    const PlaylistItemModels &itemModels() const { return m_models; }

    void refresh();
    void onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change);
    void onMediaClipArrayChanged();

    bool canAcceptDrop(const QMimeData *data) const;
    QWidget *createDropWidget(const QMimeData *data);

    bool canAcceptMimeData(const QMimeData *data) const override;
    QWidget *createWidgetForMimeData(const QMimeData *data) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PlaylistItemEditorWidget *newRow();
    void onWidgetDropped(int position);
    void onWidgetReordered(int from, int to);
    void runDuplicateDrag(PlaylistItemEditorWidget *row);
    void updateMinimumWidth();

    qint32 m_playlistId = -1;
    qint32 m_section = Kiv::Playlist::Main;
    QAbstractItemModel *m_triggerSource = nullptr;
    QAbstractItemModel *m_timelineSource = nullptr;
    PlaylistItemModels m_models;
    std::unique_ptr<Kiv::PlayAction> m_pendingDropAction;
    DialogUndoController *m_controller = nullptr;
    QMetaObject::Connection m_controllerConnection;
    int m_focusRequest = noFocusRequest;
    std::function<QUuid()> m_clipboardId;
    std::function<Qt::DropAction(QDrag *)> m_dragRunner;
};
