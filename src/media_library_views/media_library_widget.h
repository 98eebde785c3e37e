#pragma once

#include "application_framework/gui/style/tamsel_breadcrumb_delegate.h"
#include "media_library_views/media_library_widget_types.h"
#include "talvik_core/archive/array_change.h"
#include "talvik_core/archive/transponder.h"
#include "talvik_widgets/translatable_widget.h"

#include "ui_media_library_widget.h"

#include <QList>
#include <QMimeData>
#include <QModelIndex>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class ArchiveObjectEvent;
class MediaLibraryDelegate;
class MediaLibraryItemPainter;
class QAction;
class QItemSelection;
class QItemSelectionModel;
class QMimeData;
class QSortFilterProxyModel;
class QTimer;

namespace Forvane {
class ObjectFolder;
}

struct MediaLibraryPathItem
{
    qint32 folderId = -1;
    QString name;
    // The view's scroll value when the user went down from this folder.
    qint32 scrollPosition = 0;
};

// The media library panel: one tab per kind of library content, each showing
// one folder at a time under a breadcrumb path, with search, a list or grid
// of the items, import, new folders, rename in place, copy, paste, delete and
// drags out to the host, which runs them. Folder edits go through the folder
// strategy; everything that depends on the content through the tab's media
// type. Nothing of it is stored: tab, folder, search and view mode are the
// session's.
class MediaLibraryWidget : public Talvik::TranslatableWidget<QWidget, Ui::MediaLibraryWidget>
{
    Q_OBJECT

public:
    enum TabType : quint8 {
        MediaClipTab = 0,
        TabType1 = 1,
        TabType2 = 2,
        TabType3 = 3,
        // Has no tab: marks that the current tab is to be applied again.
        ReapplyTab = 4,
        NoTab = 255,
    };

    MediaLibraryWidget(std::unique_ptr<MediaLibraryWidgetObjectFolderStrategy> folderStrategy,
                       QWidget *parent = nullptr);
    ~MediaLibraryWidget() override;

    // A tab of a type that has one already changes nothing.
    void addTab(TabType type, std::unique_ptr<MediaLibraryWidgetMediaType> mediaType);
    void selectFirstTab();
    void setCurrentTab(TabType type);
    void removeAllTabs();
    TabType currentTab() const { return m_currentTab; }

    bool isReadOnly() const { return m_readOnly == 1; }
    void setReadOnly(bool readOnly);
    // For hosts that speak of a restricted user: the read-only mode.
    void setRestricted(bool restricted) { setReadOnly(restricted); }
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked);

    void onObjectFolderArrayChanged(const Archive::ArrayChange<Forvane::ObjectFolder> &change);
    void onArchiveObjectEvent(const ArchiveObjectEvent &event);
    // Shows and selects the one clip of an event of array 3.
    void revealMediaClip(const ArchiveObjectEvent &event);

    // -1 without a current tab.
    qint32 currentFolderId() const;
    int currentViewMode() const;
    // The settings key under which the list or grid the user picks is kept
    // from one run to the next; the kept choice is shown at once. Empty (the
    // default) keeps nothing.
    void setViewModeSettingsKey(const QString &key);
    QList<MediaLibraryPathItem> currentPath() const;
    void setBreadcrumbs(const QList<MediaLibraryPathItem> &path);
    void notifyTabs(qint32 a, qint32 b);

    // Where the inline name editor goes over the item.
    QRect editorRect(const QModelIndex &index) const;
    bool isListMediaClip(const QModelIndex &index) const;
    bool isContextMenuOpen() const { return m_contextMenuOpen; }

    PresetListView *itemView() const { return ui.folderContentsView; }
    // The widget's height with room in its list for the rows of items, its
    // buttons, path and search field as they ask.
    int heightForRows(int rows) const;
    // The same with room for that many rows of the list mode, in either
    // mode: a grid's rows are taller, and as many of them as a least
    // height asked for would not fit a small screen beside the rest.
    int heightForListRows(int rows) const;
    QSortFilterProxyModel *currentFilterModel() const;
    qint32 hoveredFolderId() const { return m_hoveredId; }
    qint32 draggedFolderId() const { return m_draggedId; }

    QAction *renameAction() const { return m_renameAction; }
    QAction *copyAction() const { return m_copyAction; }
    QAction *pasteAction() const { return m_pasteAction; }
    QAction *deleteAction() const { return m_deleteAction; }
    QAction *replaceAction() const { return m_replaceAction; }
    QAction *editAction() const { return m_editAction; }
    QAction *revealAction() const { return m_revealAction; }

    // The context menu's actions in their order, as it would show them.
    QList<QAction *> contextMenuActions() const;

signals:
    void viewChanged(int segment);
    void selectionChanged(const QModelIndex &index);
    void mediaDoubleClick(const QModelIndex &item, const QRect &mediaItemRect, QWidget *mediaItemRectContext);
    // The receiver owns data: it starts a drag with it or deletes it.
    void dragStarted(QWidget *source, QMimeData *data);
    void paintingStarted(Archive::ArrayId arrayId, Archive::ObjectId objectId);

public slots:
    void stopTimer();
    void resetDraggedId();

protected:
    void retranslate() override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct TabEntry
    {
        QList<MediaLibraryPathItem> path;
        std::vector<std::function<void()>> pathListeners;
        QAbstractItemModel *sourceModel = nullptr;
        QSortFilterProxyModel *filterModel = nullptr;
        QItemSelectionModel *selectionModel = nullptr;
        std::unique_ptr<MediaLibraryWidgetMediaType> mediaType;
    };

    void createWidgets();
    void buildViewModeIcons();
    TabEntry *current();
    const TabEntry *current() const;
    void runPathListeners(TabEntry &entry);
    void applyViewMode(int segment, bool fromControl);
    void showFolder(qint32 folderId, const QString &name);
    void reshowLastPathItem();
    void openFolderById(qint32 folderId);
    void updateActions();
    bool pasteAllowed() const;
    QModelIndexList selectedIndexes() const;

    void onRename();
    void onCopy();
    void onPaste();
    void onDelete();
    void onReplace();
    void onEdit();
    void onReveal();
    void onNewItem();
    void onNewFolder();
    void onBreadcrumbClicked(int index);
    void onSearchTextChanged(const QString &text);
    void onDoubleClicked(const QModelIndex &index);
    void onPresetPaintRequest(const QModelIndex &index);
    void onViewDragStarted(QWidget *source, QMimeData *data);
    void onHoverTimeout();
    void showContextMenu(const QPoint &globalPosition);
    bool filterDragMove(QDragMoveEvent *event);

    std::map<TabType, TabEntry> m_tabs;
    TabType m_currentTab = NoTab;
    int m_readOnly = -1;
    bool m_locked = false;
    bool m_contextMenuOpen = false;
    QString m_viewModeKey;
    qint32 m_hoveredId = -8;
    qint32 m_draggedId = -1;
    QTimer *m_hoverTimer = nullptr;
    QAction *m_renameAction = nullptr;
    QAction *m_copyAction = nullptr;
    QAction *m_pasteAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_replaceAction = nullptr;
    QAction *m_editAction = nullptr;
    QAction *m_revealAction = nullptr;
    MediaLibraryItemPainter *m_itemPainter = nullptr;
    MediaLibraryDelegate *m_delegate = nullptr;
    Tamsel::TamselBreadcrumbDelegate m_breadcrumbDelegate;
    std::unique_ptr<MediaLibraryWidgetObjectFolderStrategy> m_folderStrategy;
    QPointer<QItemSelectionModel> m_connectedSelection;
};
