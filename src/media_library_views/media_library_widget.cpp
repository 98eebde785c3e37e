/*
 * Shows a library of folders and items, one tab for each item type, in a single view that is
 * pointed at the models of the tab in use. Tabs are filled by addTab, and setCurrentTab has to
 * follow before one shows; after that the methods reach its models, path and selection through
 * current(). A tab's path, from its top folder down to the folder shown, is what navigation edits:
 * double clicks, breadcrumbs, hovering drags and archive changes alter it, run its listeners and
 * let showFolder set the filter. Selection changes go through updateActions. Changes to the stored
 * data are handed to the folder strategy, the media type or the source model.
 */
#include "media_library_views/media_library_widget.h"

#include "application_framework/gui/style/tamsel_style.h"
#include "application_framework/settings/versioned_settings.h"
#include "forvane/object_folder.h"
#include "media_library_views/media_clip_model.h"
#include "media_library_views/media_clip_payload.h"
#include "media_library_views/media_library_item_painter.h"
#include "media_library_views/object_folder_model.h"
#include "os/file_manager.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_object_model.h"
#include "talvik_core/core/log.h"
#include "talvik_widgets/utilities/widget_utilities.h"

#include <QAction>
#include <cmath>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMimeData>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTimer>

#include <exception>
#include <set>

namespace {

// A spring-loaded folder opens after a drag rests this long on it.
constexpr int hoverMilliseconds = 1000;
// Bounds the walk up the parents in openFolderById, so that folders whose parent ids form a ring
// cannot keep it running forever.
constexpr int maxFolderDepth = 256;

// No folder has been hovered since the last reset.
constexpr qint32 noHoverYet = -8;

// What differs from tab to tab apart from the models. setCurrentTab applies these values on a
// switch, so a new tab type needs its own row in traitsOf.
struct TabTraits
{
    // Kept untranslated: QT_TRANSLATE_NOOP only marks the text for extraction, and tr() looks it
    // up when the button is set, so a language change needs no new table.
    const char *newText;
    int listRowInset;
    bool copyPasteVisible;
    bool replaceMayShow;
    bool editMayShow;
    bool setsBreadcrumbFormats;
    bool acceptsLibraryPayload;
};

// The numbers are those of the tab types. A type without its own case gets the values of the
// default row, so the result is filled in for whatever is passed.
TabTraits traitsOf(int type)
{
    switch (type) {
    case 0: return {QT_TRANSLATE_NOOP("MediaLibraryWidget", "Import..."), 0, true, true, false, true, true};
    case 1: return {QT_TRANSLATE_NOOP("MediaLibraryWidget", "New..."), 0, true, false, true, true, false};
    case 2: return {QT_TRANSLATE_NOOP("MediaLibraryWidget", "New"), 7, true, false, false, false, false};
    default: return {QT_TRANSLATE_NOOP("MediaLibraryWidget", "Import..."), 0, false, true, false, true, false};
    }
}

} // namespace

// Takes over the folder strategy. The widget starts without tabs; its New, Delete and New Folder
// buttons stay disabled until a tab is made current.
MediaLibraryWidget::MediaLibraryWidget(std::unique_ptr<MediaLibraryWidgetObjectFolderStrategy> folderStrategy,
                                       QWidget *parent)
    : TranslatableWidget(parent), m_folderStrategy(std::move(folderStrategy))
{
    createWidgets();
}

MediaLibraryWidget::~MediaLibraryWidget()
{
    // The selection models are the tabs' and have no parent: the view that
    // uses one goes first.
    if (m_connectedSelection)
        disconnect(m_connectedSelection, nullptr, this, nullptr);
    // The filters go before the view does. Destroying widgets still sends events, and eventFilter
    // reads ui.folderContentsView, which must not be reached half destroyed.
    ui.folderContentsView->viewport()->removeEventFilter(this);
    ui.folderContentsView->removeEventFilter(this);
    ui.searchField->removeEventFilter(this);
    m_hoverTimer->stop();
    // Deleted by hand because the base class would delete its children only after this body, when
    // the selection models below are already gone.
    delete ui.folderContentsView;
    ui.folderContentsView = nullptr;
    for (auto &[type, entry] : m_tabs)
        delete entry.selectionModel;
}

void MediaLibraryWidget::createWidgets()
{
    PresetListView *view = ui.folderContentsView;

    ui.viewEdit->setIconSize(QSize(16, 16));
    ui.viewEdit->insertSegment(0, QIcon(), QVariant());
    ui.viewEdit->insertSegment(1, QIcon(), QVariant());
    ui.viewEdit->setCurrentIndex(0);

    // The delegate only has its accepted formats set later, in setCurrentTab, since they depend on
    // the tab.
    m_breadcrumbDelegate.attach(ui.breadCrumbWidget);

    // Key presses arrive at the view itself, but drag, drop and context menu events arrive at its
    // viewport, so both need the filter.
    ui.searchField->installEventFilter(this);
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);

    // setItemDelegate does not take ownership, so the delegate is a child of this widget.
    m_delegate = new MediaLibraryDelegate(this);
    m_delegate->setWidget(this);
    connect(m_delegate, &MediaLibraryDelegate::editingStarted, view, &PresetListView::onEditingStarted);
    // Its closeEditor reaches the view's closeEditor through setItemDelegate.
    view->setItemDelegate(m_delegate);

    m_renameAction = new QAction(this);
    m_itemPainter = new MediaLibraryItemPainter(3);
    view->setItemPainter(m_itemPainter);

    m_copyAction = new QAction(view);
    m_copyAction->setShortcut(QKeySequence::Copy);
    m_pasteAction = new QAction(view);
    m_pasteAction->setShortcut(QKeySequence::Paste);
    m_deleteAction = new QAction(view);
    m_deleteAction->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)});
    // With this context and the actions added to the library widget, the shortcuts work while the
    // focus is on the widget or a child of it, and leave the same keys free in the rest of the
    // window.
    for (QAction *action : {m_copyAction, m_pasteAction, m_deleteAction}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    m_replaceAction = new QAction(view);
    m_replaceAction->setVisible(false);
    m_editAction = new QAction(view);
    m_editAction->setVisible(false);
    m_revealAction = new QAction(view);
    m_revealAction->setVisible(false);

    ui.newButton->setEnabled(false);
    ui.deleteButton->setEnabled(false);
    ui.newFolderButton->setEnabled(false);

    m_hoverTimer = new QTimer(this);
    // One start gives at most one timeout, and starting again while it runs begins the full wait
    // anew. filterDragMove relies on this when a drag moves from one folder to another.
    m_hoverTimer->setSingleShot(true);

    connect(m_renameAction, &QAction::triggered, this, &MediaLibraryWidget::onRename);
    connect(m_copyAction, &QAction::triggered, this, &MediaLibraryWidget::onCopy);
    connect(m_pasteAction, &QAction::triggered, this, &MediaLibraryWidget::onPaste);
    connect(m_deleteAction, &QAction::triggered, this, &MediaLibraryWidget::onDelete);
    connect(ui.deleteButton, &QPushButton::clicked, this, &MediaLibraryWidget::onDelete);
    connect(m_replaceAction, &QAction::triggered, this, &MediaLibraryWidget::onReplace);
    connect(m_editAction, &QAction::triggered, this, &MediaLibraryWidget::onEdit);
    connect(m_revealAction, &QAction::triggered, this, &MediaLibraryWidget::onReveal);
    connect(ui.newButton, &QPushButton::clicked, this, &MediaLibraryWidget::onNewItem);
    connect(ui.newFolderButton, &QPushButton::clicked, this, &MediaLibraryWidget::onNewFolder);
    // Only a click on the control is written to the settings. Modes set by setCurrentTab or
    // setViewModeSettingsKey go straight to applyViewMode and so do not overwrite the stored
    // choice.
    connect(ui.viewEdit, &Talvik::SegmentedControl::clicked, this, [this](int segment) {
        applyViewMode(segment, true);
        if (!m_viewModeKey.isEmpty())
            VersionedSettings::instance().setValue(m_viewModeKey, segment);
    });
    connect(ui.breadCrumbWidget, &Talvik::BreadcrumbWidget::breadcrumbClicked, this,
            &MediaLibraryWidget::onBreadcrumbClicked);
    connect(ui.searchField, &QLineEdit::textChanged, this, &MediaLibraryWidget::onSearchTextChanged);
    connect(view, &QAbstractItemView::doubleClicked, this, &MediaLibraryWidget::onDoubleClicked);
    connect(view, &PresetListView::presetPaintRequest, this, &MediaLibraryWidget::onPresetPaintRequest);
    connect(view, &PresetListView::dragStarted, this, &MediaLibraryWidget::onViewDragStarted);
    connect(m_hoverTimer, &QTimer::timeout, this, &MediaLibraryWidget::onHoverTimeout);

    setTabOrder(ui.newButton, ui.deleteButton);
    setTabOrder(ui.deleteButton, ui.newFolderButton);
    setTabOrder(ui.newFolderButton, ui.searchField);
    setTabOrder(ui.searchField, ui.viewEdit);
    setTabOrder(ui.viewEdit, view);

    setReadOnly(false);
    buildViewModeIcons();
}

// Draws both segment icons with colours read from the palette at this moment. The pixmaps do not
// follow later palette changes, which is why event() calls this again.
void MediaLibraryWidget::buildViewModeIcons()
{
    const QColor off = palette().color(QPalette::Current, QPalette::Link);
    const QColor on = palette().color(QPalette::Current, QPalette::Window);
    for (int segment = 0; segment < 2; ++segment) {
        QIcon icon;
        icon.addPixmap(Tamsel::TamselStyle::viewModePixmap(segment, Qt::transparent, off), QIcon::Normal, QIcon::Off);
        icon.addPixmap(Tamsel::TamselStyle::viewModePixmap(segment, Qt::transparent, on), QIcon::Normal, QIcon::On);
        ui.viewEdit->setSegmentIcon(segment, icon);
    }
}

// Null when m_currentTab has no entry, as after removeAllTabs, so callers test the result before
// using it. The pointer is into m_tabs and must not be kept across removeAllTabs.
MediaLibraryWidget::TabEntry *MediaLibraryWidget::current()
{
    const auto found = m_tabs.find(m_currentTab);
    return found == m_tabs.end() ? nullptr : &found->second;
}

const MediaLibraryWidget::TabEntry *MediaLibraryWidget::current() const
{
    const auto found = m_tabs.find(m_currentTab);
    return found == m_tabs.end() ? nullptr : &found->second;
}

QSortFilterProxyModel *MediaLibraryWidget::currentFilterModel() const
{
    const TabEntry *entry = current();
    return entry ? entry->filterModel : nullptr;
}

// Takes over the media type; a null one, or a second one for a type already present, is dropped
// without effect. The path begins with the tab's top folder and is kept from becoming empty by the
// code that edits it, so path.first() and path.last() need no check elsewhere. Adding a tab does
// not show it.
void MediaLibraryWidget::addTab(TabType type, std::unique_ptr<MediaLibraryWidgetMediaType> mediaType)
{
    if (!mediaType || m_tabs.count(type))
        return;
    TabEntry entry;
    entry.path.append({mediaType->getRootFolderId(), mediaType->getTitle(), 0});
    entry.sourceModel = mediaType->sourceModel;
    entry.filterModel = mediaType->createFilterModel(entry.sourceModel, this);
    entry.selectionModel = mediaType->createSelectionModel(entry.filterModel);
    entry.mediaType = std::move(mediaType);
    // Captures the type rather than the entry, because the local entry is moved into the map
    // below. A path may change while its tab is hidden; the breadcrumbs are then left to the tab
    // that is shown.
    entry.pathListeners.push_back([this, type] {
        if (type == m_currentTab)
            setBreadcrumbs(m_tabs[type].path);
    });
    m_tabs.emplace(type, std::move(entry));
}

void MediaLibraryWidget::selectFirstTab()
{
    if (!m_tabs.empty())
        setCurrentTab(m_tabs.begin()->first);
}

// Points the view, actions and breadcrumbs at another tab. The current or an unknown type returns
// at once, which retranslate has to work around. m_currentTab is set first because the helpers
// called further down find their tab through current().
void MediaLibraryWidget::setCurrentTab(TabType type)
{
    if (type == m_currentTab || !m_tabs.count(type))
        return;
    m_currentTab = type;
    TabEntry &entry = m_tabs[type];
    ui.newButton->setEnabled(!m_locked);
    ui.newFolderButton->setEnabled(!m_locked);
    setBreadcrumbs(entry.path);

    PresetListView *view = ui.folderContentsView;
    // Without this, a change in the selection model of the tab just left would still update the
    // actions and repaint the view.
    if (m_connectedSelection)
        disconnect(m_connectedSelection, &QItemSelectionModel::selectionChanged, this, nullptr);
    // The model has to come first: Qt refuses a selection model that works on a different model
    // than the view's. setModel also installs a fresh selection model, which the tab's own one
    // then replaces.
    view->setModel(entry.filterModel);
    view->setSelectionModel(entry.selectionModel);
    m_connectedSelection = entry.selectionModel;
    connect(entry.selectionModel, &QItemSelectionModel::selectionChanged, this, [this] {
        updateActions();
        // The single selected grid item's name hangs over the items below.
        ui.folderContentsView->viewport()->update();
    });

    const TabTraits traits = traitsOf(type);
    view->listRowInset = traits.listRowInset;
    m_itemPainter->setTabType(type);
    // Applies the segment already chosen, so the view mode is shared by the tabs. viewChanged is
    // emitted on this path too.
    applyViewMode(ui.viewEdit->currentIndex(), false);
    reshowLastPathItem();
    updateActions();

    m_copyAction->setVisible(traits.copyPasteVisible);
    m_pasteAction->setVisible(traits.copyPasteVisible);
    ui.newButton->setText(tr(traits.newText));
    // Where the flag is false, the breadcrumb delegate keeps the formats it had; where it is true,
    // an empty list replaces them unless the tab takes library payloads.
    if (traits.setsBreadcrumbFormats) {
        m_breadcrumbDelegate.setAcceptedFormats(traits.acceptsLibraryPayload
                                                    ? QStringList{QString::fromLatin1(MediaClipPayload::mimeType)}
                                                    : QStringList());
    }
}

// Empties the library in an order that matters: first no more signals, then the view lets go of
// its model, and only then are the selection and filter models deleted. The source models are not
// deleted here. Clearing m_tabs also frees the media types and path listeners.
void MediaLibraryWidget::removeAllTabs()
{
    if (m_connectedSelection)
        disconnect(m_connectedSelection, nullptr, this, nullptr);
    ui.folderContentsView->setModel(nullptr);
    for (auto &[type, entry] : m_tabs) {
        delete entry.selectionModel;
        delete entry.filterModel;
    }
    m_tabs.clear();
    m_currentTab = NoTab;
    ui.newButton->setEnabled(false);
    ui.deleteButton->setEnabled(false);
    ui.newFolderButton->setEnabled(false);
}

// Hides the Delete button and passes the state to the view. The stored value also makes
// onArchiveObjectEvent and revealMediaClip do nothing, and decides which selection mode setLocked
// brings back.
void MediaLibraryWidget::setReadOnly(bool readOnly)
{
    const int mode = readOnly ? 1 : 0;
    if (mode == m_readOnly)
        return;
    m_readOnly = mode;
    ui.deleteButton->setVisible(!readOnly);
    ui.folderContentsView->setReadOnly(readOnly);
}

// Switches off searching, creating, deleting and selecting. The handlers and the context menu test
// m_locked themselves as well, since a shortcut or a direct call does not pass through the
// disabled buttons.
void MediaLibraryWidget::setLocked(bool locked)
{
    m_locked = locked;
    ui.searchField->setEnabled(!locked);
    ui.newButton->setEnabled(!locked);
    ui.newFolderButton->setEnabled(!locked);
    // Unlocked, Delete still needs something to delete.
    ui.deleteButton->setEnabled(!locked && !selectedIndexes().isEmpty());
    if (locked)
        ui.folderContentsView->setSelectionMode(QAbstractItemView::NoSelection);
    else
        ui.folderContentsView->setSelectionMode(m_readOnly == 0 ? QAbstractItemView::ExtendedSelection
                                                                : QAbstractItemView::SingleSelection);
}

// The last item of the path is the folder shown; -1 means there is no current tab. New items, new
// folders and pasted data go into this folder.
qint32 MediaLibraryWidget::currentFolderId() const
{
    const TabEntry *entry = current();
    return entry ? entry->path.last().folderId : -1;
}

// Takes the widget's own size hint, swaps the view's share of it for the frame, and adds the rows.
// With a hint of 300, a view hint of 192, a frame width of 1 and a pitch of 20.5, three rows give
// 300 - 192 + 2 + 62 = 172; the 61.5 is rounded up so that the last row is not cut.
int MediaLibraryWidget::heightForRows(int rows) const
{
    const int list = ui.folderContentsView->sizeHint().height();
    const int frame = 2 * ui.folderContentsView->frameWidth();
    return sizeHint().height() - list + frame + int(std::ceil(rows * ui.folderContentsView->rowPitch()));
}

// heightForRows(0) is the height of everything but the rows, to which the rows are added at the
// list pitch instead of the row pitch.
int MediaLibraryWidget::heightForListRows(int rows) const
{
    return heightForRows(0) + int(std::ceil(rows * ui.folderContentsView->listPitch()));
}

int MediaLibraryWidget::currentViewMode() const
{
    return ui.viewEdit->currentIndex();
}

// Sets where clicks on the view control are saved and applies what is stored there. An empty key
// turns saving off and leaves the view alone. The stored mode is applied as if set by code, so
// reading it does not write it back.
void MediaLibraryWidget::setViewModeSettingsKey(const QString &key)
{
    m_viewModeKey = key;
    if (key.isEmpty())
        return;
    bool known = false;
    const int kept = VersionedSettings::instance().value(key).toInt(&known);
    // A value this version does not know (edited by hand, or of a newer
    // version) leaves the view as it is.
    if (known && (kept == 0 || kept == 1) && kept != currentViewMode())
        applyViewMode(kept, false);
}

QList<MediaLibraryPathItem> MediaLibraryWidget::currentPath() const
{
    const TabEntry *entry = current();
    return entry ? entry->path : QList<MediaLibraryPathItem>();
}

// Rebuilds the whole bar in path order, so a breadcrumb's index equals its index in the path.
// onBreadcrumbClicked depends on that match.
void MediaLibraryWidget::setBreadcrumbs(const QList<MediaLibraryPathItem> &path)
{
    ui.breadCrumbWidget->clear();
    for (const MediaLibraryPathItem &item : path)
        ui.breadCrumbWidget->addBreadcrumb(item.name);
}

// Reaches the hidden tabs too, each with its own selection model; the two numbers are passed on
// unchanged.
void MediaLibraryWidget::notifyTabs(qint32 a, qint32 b)
{
    for (auto &[type, entry] : m_tabs)
        entry.mediaType->notify(entry.selectionModel, a, b);
}

// Call this after the path has its new value: the listener from addTab reads the path back from
// m_tabs instead of receiving it.
void MediaLibraryWidget::runPathListeners(TabEntry &entry)
{
    for (const auto &listener : entry.pathListeners)
        listener();
}

// Segment 0 is the list, any other the grid. Unless the control itself asked, it is moved to the
// segment with its signals blocked, so the move is not reported back as a new choice. viewChanged
// is emitted even when the mode was already set.
void MediaLibraryWidget::applyViewMode(int segment, bool fromControl)
{
    ui.folderContentsView->setViewMode(segment == 0 ? PresetListView::ListMode : PresetListView::GridMode);
    if (!fromControl) {
        const bool blocked = ui.viewEdit->blockSignals(true);
        ui.viewEdit->setCurrentIndex(segment);
        ui.viewEdit->blockSignals(blocked);
    }
    emit viewChanged(segment);
}

// Filters the current tab down to one folder without touching the path, which callers have to
// change beforehand. Clearing the search comes first: if there was text, onSearchTextChanged runs
// inside that call, ends the recursive search and empties the text filter before the new folder is
// set.
void MediaLibraryWidget::showFolder(qint32 folderId, const QString &name)
{
    TabEntry *entry = current();
    if (!entry)
        return;
    ui.searchField->clear();
    if (auto *filter = qobject_cast<ObjectFolderFilterModel *>(entry->filterModel))
        filter->setFolder(folderId);
    ui.searchField->setPlaceholderText(tr(" Search in %1").arg(name));
}

// Shows the folder at the end of the path again and returns to the scroll position stored with it.
// Positions are stored by onDoubleClicked when a folder is left for one inside it.
void MediaLibraryWidget::reshowLastPathItem()
{
    TabEntry *entry = current();
    if (!entry)
        return;
    const MediaLibraryPathItem item = entry->path.last();
    showFolder(item.folderId, item.name);
    // The view lays out a new folder's items later; until then its scroll
    // range is that of the folder shown before, which may be too short to
    // take the saved position.
    ui.folderContentsView->doItemsLayout();
    // The bar limits a value to its range: a stored position of 240 with a maximum of 180 ends at
    // 180, as when items have gone since.
    QScrollBar *bar = ui.folderContentsView->verticalScrollBar();
    if (bar->maximum() > 0)
        bar->setValue(item.scrollPosition);
    else
        bar->setValue(0);
}

// Replaces the current tab's path by one worked out from the archive. With folder 12 inside 5 and
// 5 inside the top folder 1, the walk collects 1, 5, 12; the 1 is dropped for the tab's existing
// first item, which leaves top, 5, 12. For the top folder itself only the first item stays. If the
// folder is not found or reading throws, the tab goes to its top.
void MediaLibraryWidget::openFolderById(qint32 folderId)
{
    TabEntry *entry = current();
    if (!entry)
        return;
    QList<MediaLibraryPathItem> chain;
    try {
        qint32 id = folderId;
        for (int depth = 0; id >= 0 && depth <= maxFolderDepth; ++depth) {
            const Archive::ConstObjectPtr<Forvane::ObjectFolder> folder(
                Archive::getObject(Forvane::ObjectFolder::locationArrayId, quint32(id)));
            if (!folder)
                break;
            chain.prepend({id, m_folderStrategy->getFolderName(id), 0});
            // The archive's mark for no parent is turned into -1, which ends the loop; cast like
            // an ordinary id it would depend on the mark's value.
            id = folder->parentId == Archive::noObjectId ? -1 : qint32(folder->parentId);
        }
    } catch (const std::exception &error) {
        logLine(LogLevel::Warning, "Media library: reading folder %d failed: %s", folderId, error.what());
        chain.clear();
    }
    // The topmost folder met is the tab's own top, which the first item of
    // the path stands for.
    if (!chain.isEmpty())
        chain.removeFirst();
    // Keeps the tab's own folder id and title, but not the old scroll position, as this is a fresh
    // visit.
    MediaLibraryPathItem first = entry->path.first();
    first.scrollPosition = 0;
    entry->path = QList<MediaLibraryPathItem>{first} + chain;
    runPathListeners(*entry);
    reshowLastPathItem();
    updateActions();
}

// A selected row may contribute an index for several columns. Keeping column 0 counts it once, so
// a folder selected over columns 0 to 2 by onArchiveObjectEvent still passes the tests for exactly
// one item. The indexes belong to the filter model, not to the source model.
QModelIndexList MediaLibraryWidget::selectedIndexes() const
{
    const TabEntry *entry = current();
    if (!entry || !entry->selectionModel)
        return {};
    QModelIndexList indexes;
    for (const QModelIndex &index : entry->selectionModel->selectedIndexes()) {
        if (index.column() == 0)
            indexes.append(index);
    }
    return indexes;
}

// Brings the actions in line with the selection and the tab; it runs after changes of either and
// after navigation. selectionChanged carries a valid index only for exactly one selected item, so
// listeners get an invalid one both for none and for several.
void MediaLibraryWidget::updateActions()
{
    const QModelIndexList selected = selectedIndexes();
    const bool any = !selected.isEmpty();
    const QModelIndex single = selected.size() == 1 ? selected.first() : QModelIndex();
    ui.deleteButton->setEnabled(any && !m_locked);
    m_copyAction->setEnabled(any);
    m_deleteAction->setEnabled(any);
    m_renameAction->setEnabled(single.isValid());
    const bool isFolder =
        single.isValid() && single.data(ObjectFolderModel::ItemTypeRole).toUInt() == ObjectFolderModel::FolderItem;
    const bool replaceType = m_currentTab == MediaClipTab || m_currentTab == TabType3;
    m_replaceAction->setVisible(single.isValid() && replaceType && !isFolder);
    m_editAction->setVisible(single.isValid() && m_currentTab == TabType1);
    const QString path = single.isValid() ? single.data(ObjectFolderModel::FilePathRole).toString() : QString();
    // The file is looked for on disk at this moment, not when the menu opens, so the answer is as
    // old as the last selection or folder change.
    m_revealAction->setVisible(single.isValid() && !isFolder && !path.isEmpty() && QFileInfo::exists(path));
    emit selectionChanged(single);
}

// True when the clipboard holds at least one of the formats that the tab's source model names as
// its own.
bool MediaLibraryWidget::pasteAllowed() const
{
    const QMimeData *data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    const TabEntry *entry = current();
    if (!data || !entry || !entry->sourceModel)
        return false;
    for (const QString &type : entry->sourceModel->mimeTypes()) {
        if (data->hasFormat(type))
            return true;
    }
    return false;
}

// The order here is the order in the menu. Actions that updateActions or setCurrentTab made
// invisible take no room in it.
QList<QAction *> MediaLibraryWidget::contextMenuActions() const
{
    return {m_editAction, m_replaceAction, m_revealAction, m_renameAction, m_copyAction, m_pasteAction, m_deleteAction};
}

void MediaLibraryWidget::showContextMenu(const QPoint &globalPosition)
{
    if (m_locked)
        return;
    // The menu lives on the stack and does not own the added actions, so they survive it. exec
    // returns only when the menu has closed.
    QMenu menu;
    for (QAction *action : contextMenuActions())
        menu.addAction(action);
    m_contextMenuOpen = true;
    connect(&menu, &QMenu::aboutToHide, this, [this] { m_contextMenuOpen = false; });
    m_pasteAction->setEnabled(pasteAllowed());
    menu.exec(globalPosition);
    // Covers the case that exec returns without the menu having been shown and hidden.
    m_contextMenuOpen = false;
}

// --- Actions -------------------------------------------------------------

void MediaLibraryWidget::onRename()
{
    const QModelIndexList selected = selectedIndexes();
    if (!current() || selected.size() != 1)
        return;
    // The index comes from the filter model that the view shows, so it can be edited directly; the
    // view opens the editor of m_delegate.
    ui.folderContentsView->edit(selected.first());
}

void MediaLibraryWidget::onCopy()
{
    TabEntry *entry = current();
    const QModelIndexList selected = selectedIndexes();
    if (!entry || selected.isEmpty())
        return;
    // The filter model translates its indexes for the source model, so the selection can be passed
    // as it is. The clipboard then owns the data, which must not be deleted here.
    QMimeData *data = entry->filterModel->mimeData(selected);
    if (!data)
        return;
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

// Puts the clipboard's data through the same entry as a drop, always as a copy, into the folder
// shown. The clipboard keeps the data. Tabs whose source is not an ObjectFolderModel take no
// paste.
void MediaLibraryWidget::onPaste()
{
    TabEntry *entry = current();
    if (!entry || !m_pasteAction->isEnabled())
        return;
    auto *source = qobject_cast<ObjectFolderModel *>(entry->sourceModel);
    const QMimeData *data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!source || !data)
        return;
    source->dropIntoFolder(data, currentFolderId(), -1, Qt::CopyAction);
}

// Deletes the selected items of whatever type, folders or not. The tags are gathered before the
// strategy is called, because indexes may no longer be valid once the model changes; the set also
// merges duplicates.
void MediaLibraryWidget::onDelete()
{
    if (m_locked || !current())
        return;
    std::set<Archive::ObjectTag> items;
    for (const QModelIndex &index : selectedIndexes()) {
        items.insert(Archive::ObjectTag(0, index.data(ObjectFolderModel::ItemTypeRole).toUInt(),
                                        index.data(ObjectFolderModel::ObjectIdRole).toUInt()));
    }
    if (!items.empty())
        m_folderStrategy->deleteFolders(items);
}

void MediaLibraryWidget::onReplace()
{
    TabEntry *entry = current();
    const QModelIndexList selected = selectedIndexes();
    if (!entry || selected.size() != 1)
        return;
    // A folder's id would name another clip.
    if (const std::optional<quint32> clipId = ObjectFolderModel::mediaClipIdAt(selected.first()))
        entry->mediaType->replaceMedia(qint32(*clipId), this);
}

void MediaLibraryWidget::onEdit()
{
    TabEntry *entry = current();
    const QModelIndexList selected = selectedIndexes();
    if (!entry || selected.size() != 1)
        return;
    const QModelIndex index = selected.first();
    entry->mediaType->editItem(Archive::ObjectTag(Archive::noObjectId,
                                                  index.data(ObjectFolderModel::ItemTypeRole).toUInt(),
                                                  index.data(ObjectFolderModel::ObjectIdRole).toUInt()),
                               0);
}

// Reads the path afresh when triggered. Only an empty path is refused here, as the check for the
// file itself was made in updateActions.
void MediaLibraryWidget::onReveal()
{
    const QModelIndexList selected = selectedIndexes();
    if (!current() || selected.size() != 1)
        return;
    const QString path = selected.first().data(ObjectFolderModel::FilePathRole).toString();
    if (!path.isEmpty())
        Os::revealInFileManager(path);
}

// Imports into the folder shown. What importing means is up to the tab's media type.
void MediaLibraryWidget::onNewItem()
{
    TabEntry *entry = current();
    if (!entry || m_locked)
        return;
    entry->mediaType->importMedia(currentFolderId(), this);
}

void MediaLibraryWidget::onNewFolder()
{
    if (!current() || m_locked)
        return;
    m_folderStrategy->createFolder(currentFolderId());
}

// Cuts the path back to the clicked item. In a path of four items, index 1 keeps items 0 and 1,
// while index 3 is the folder already shown and is ignored. The scroll position stored on the way
// down is restored.
void MediaLibraryWidget::onBreadcrumbClicked(int index)
{
    TabEntry *entry = current();
    if (!entry || index < 0 || index >= entry->path.size() - 1)
        return;
    entry->path = entry->path.mid(0, index + 1);
    runPathListeners(*entry);
    reshowLastPathItem();
    updateActions();
}

// Text widens the filter to the folders below the one shown; empty text narrows it again. While
// text is present, New, New Folder and paste are disabled. This also runs when showFolder clears
// the field, with the tab that is current by then.
void MediaLibraryWidget::onSearchTextChanged(const QString &text)
{
    TabEntry *entry = current();
    if (!entry)
        return;
    if (auto *filter = qobject_cast<ObjectFolderFilterModel *>(entry->filterModel))
        filter->setRecursive(!text.isEmpty());
    entry->filterModel->setFilterFixedString(text);
    const bool editable = text.isEmpty() && !m_locked;
    ui.newButton->setEnabled(editable);
    ui.newFolderButton->setEnabled(editable);
    m_pasteAction->setEnabled(editable);
}

// Enters a folder, or reports any other item through mediaDoubleClick with its rectangle in the
// view. The Return key comes here too, through eventFilter.
void MediaLibraryWidget::onDoubleClicked(const QModelIndex &index)
{
    TabEntry *entry = current();
    if (!entry || !index.isValid())
        return;
    if (index.data(ObjectFolderModel::ItemTypeRole).toUInt() != ObjectFolderModel::FolderItem) {
        PresetListView *view = ui.folderContentsView;
        emit mediaDoubleClick(index, view->visualRect(index), view);
        return;
    }
    QScrollBar *bar = ui.folderContentsView->verticalScrollBar();
    // Read before the bar is reset, then stored with the folder being left, which is still the
    // last path item until the append. Left at 320, that folder is at 320 again when its
    // breadcrumb is clicked.
    const int scroll = bar->value();
    bar->setValue(0);
    entry->path.last().scrollPosition = scroll;
    entry->path.append(
        {index.data(ObjectFolderModel::ObjectIdRole).toInt(), index.data(Qt::DisplayRole).toString(), 0});
    runPathListeners(*entry);
    // Id and name are taken from the path, not from the index, since the filter is about to change
    // and the index may not outlive that.
    showFolder(entry->path.last().folderId, entry->path.last().name);
    updateActions();
}

// Drops requests whose index is not of the model now in the view, such as one from a tab shown
// before. Folders cannot be painted with.
void MediaLibraryWidget::onPresetPaintRequest(const QModelIndex &index)
{
    if (!index.isValid() || index.model() != ui.folderContentsView->model())
        return;
    if (index.data(ObjectFolderModel::ItemTypeRole).toUInt() == ObjectFolderModel::FolderItem)
        return;
    emit paintingStarted(index.data(ObjectFolderModel::ItemTypeRole).toUInt(),
                         index.data(ObjectFolderModel::ObjectIdRole).toUInt());
}

void MediaLibraryWidget::onViewDragStarted(QWidget *source, QMimeData *data)
{
    // Each drag starts with the hover state armed, so that the folder being
    // dragged (the first one hovered) is refused as its own target, and no
    // folder of an earlier drag stays refused.
    resetDraggedId();
    // Whoever hears the signal owns the data; unheard, it is freed here.
    if (isSignalConnected(QMetaMethod::fromSignal(&MediaLibraryWidget::dragStarted)))
        emit dragStarted(source, data);
    else
        delete data;
    // Both ids end at -1 and not at noHoverYet. The armed state would make a later drag from
    // outside lose its first folder, taken for the one being dragged.
    m_hoverTimer->stop();
    m_hoveredId = -1;
    m_draggedId = -1;
}

// Opens the folder the drag rests on. The negative values that stand for no folder are excluded,
// and so is the dragged folder, over which the timer may still be running from the folder before.
void MediaLibraryWidget::onHoverTimeout()
{
    if (m_hoveredId != m_draggedId && current() && m_hoveredId >= 0)
        openFolderById(m_hoveredId);
}

void MediaLibraryWidget::stopTimer()
{
    m_hoverTimer->stop();
}

// Arms the hover state: while m_hoveredId is noHoverYet, the first folder filterDragMove meets is
// recorded as the one being dragged.
void MediaLibraryWidget::resetDraggedId()
{
    m_hoveredId = noHoverYet;
    m_draggedId = -1;
}

// --- Folder changes and object events -------------------------------------

void MediaLibraryWidget::onObjectFolderArrayChanged(const Archive::ArrayChange<Forvane::ObjectFolder> &change)
{
    // Keeps the paths of all tabs, shown or hidden, in step with removed and renamed folders. Both
    // groups are collected first, so each path is walked only once.
    std::set<qint32> removed;
    for (const auto &folder : change.removed())
        removed.insert(qint32(folder->getObjectId()));
    std::map<qint32, QString> renamed;
    for (const auto &[oldFolder, newFolder] : change.modified()) {
        if (oldFolder->getUserName() != newFolder->getUserName())
            renamed[qint32(newFolder->getObjectId())] =
                m_folderStrategy->getFolderName(qint32(newFolder->getObjectId()));
    }
    if (removed.empty() && renamed.empty())
        return;
    bool anyChanged = false;
    bool currentCut = false;
    for (auto &[type, entry] : m_tabs) {
        bool changed = false;
        // Walks from the deepest folder up. For the path top, A, B with A and B both removed, B
        // goes first and then A, leaving the top. The size test keeps the first item even if its
        // id is among the removed, as a path may not be empty.
        for (qsizetype i = entry.path.size() - 1; i >= 0; --i) {
            const qint32 id = entry.path[i].folderId;
            if (removed.count(id) && entry.path.size() > 1) {
                entry.path.removeLast();
                changed = true;
                if (type == m_currentTab)
                    currentCut = true;
            } else if (const auto found = renamed.find(id); found != renamed.end() && i < entry.path.size()) {
                entry.path[i].name = found->second;
                changed = true;
            }
        }
        if (changed) {
            runPathListeners(entry);
            anyChanged = true;
        }
    }
    if (anyChanged && current()) {
        setBreadcrumbs(current()->path);
        // The view is pointed at another folder only if the current tab's path lost an item. After
        // a mere rename the folder stays as it is, and so does the text in the search field, which
        // showFolder would clear.
        if (currentCut) {
            const MediaLibraryPathItem item = current()->path.last();
            showFolder(item.folderId, item.name);
        }
    }
}

void MediaLibraryWidget::onArchiveObjectEvent(const ArchiveObjectEvent &event)
{
    // Selects what an archive event names, provided that this window is the active one and the
    // library is not read-only. Clips may cause another folder to be opened; a folder is selected
    // only where it is already listed.
    TabEntry *entry = current();
    if (!entry || !window()->isActiveWindow() || m_readOnly != 0)
        return;
    auto *source = qobject_cast<ObjectFolderModel *>(entry->sourceModel);
    auto *filter = entry->filterModel;
    PresetListView *view = ui.folderContentsView;
    if (!source)
        return;
    if (event.arrayId == ObjectFolderModel::MediaClipItem) {
        if (m_currentTab != MediaClipTab)
            return;
        // The clips have to share one folder, set by the first one found. Clips in folders 3, 3
        // and 5 leave the selection empty, and the selection in the view then stays unchanged. Ids
        // without a row in the source model are passed over.
        QItemSelection selection;
        qint32 targetFolder = -1;
        bool haveTarget = false;
        for (auto id = event.objectIds.find_first(); id != BitSet::npos; id = event.objectIds.find_next(id)) {
            const QModelIndex row =
                source->indexOfObject(Archive::ObjectTag(0, ObjectFolderModel::MediaClipItem, quint32(id)), 0);
            if (!row.isValid())
                continue;
            const qint32 folder = row.data(ObjectFolderModel::ParentFolderRole).toInt();
            if (!haveTarget) {
                targetFolder = folder;
                haveTarget = true;
            } else if (folder != targetFolder) {
                selection.clear();
                break;
            }
            if (folder == targetFolder) {
                // The folder is opened before the row is mapped, because the filter has no index
                // for rows it does not show. Once a clip is in the selection the folder is not
                // opened again.
                if (targetFolder != currentFolderId() && selection.isEmpty())
                    openFolderById(targetFolder);
                const QModelIndex mapped = filter->mapFromSource(row);
                if (mapped.isValid())
                    selection.select(mapped, mapped);
            }
        }
        if (selection.isEmpty())
            return;
        view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        // NoUpdate matters here: it takes away the current item without undoing the selection just
        // made.
        view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    if (event.arrayId == ObjectFolderModel::folderArrayId) {
        const quint32 single = event.singleObjectId();
        const qint32 id = single == Archive::noObjectId ? -1 : qint32(single);
        // A folder that the filter leaves out maps to an invalid index and is then ignored.
        const QModelIndex index = filter->mapFromSource(source->indexOfFolder(id, 0));
        if (!index.isValid())
            return;
        // On the clip tab the selection runs over up to three columns. With five columns it ends
        // at column 2, with two columns at min(2, 1) = 1. Elsewhere only the one index is
        // selected.
        const QModelIndex last =
            m_currentTab == MediaClipTab ? filter->index(index.row(), std::min(2, filter->columnCount() - 1)) : index;
        view->selectionModel()->select(QItemSelection(index, last), QItemSelectionModel::ClearAndSelect);
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        // Asked a second time because the selection change has run other code in between. The
        // editor then opens on the folder's name.
        if (window()->isActiveWindow())
            view->edit(index);
    }
}

// Switches to the clip tab, opens the clip's folder and selects the clip. Unlike
// onArchiveObjectEvent, it does not ask whether the window is active. setCurrentTab ignores a
// missing tab, so the test after it is needed; it expects the clip tab to be the first entry of
// m_tabs.
void MediaLibraryWidget::revealMediaClip(const ArchiveObjectEvent &event)
{
    if (m_readOnly != 0 || event.singleObjectId() == Archive::noObjectId)
        return;
    setCurrentTab(MediaClipTab);
    if (m_tabs.empty() || m_tabs.begin()->first != MediaClipTab)
        return;
    TabEntry &entry = m_tabs.begin()->second;
    auto *source = qobject_cast<ObjectFolderModel *>(entry.sourceModel);
    if (!source)
        return;
    const QModelIndex row =
        source->indexOfObject(Archive::ObjectTag(0, ObjectFolderModel::MediaClipItem, event.singleObjectId()), 0);
    if (!row.isValid())
        return;
    const qint32 folder = row.data(ObjectFolderModel::ParentFolderRole).toInt();
    if (folder != currentFolderId())
        openFolderById(folder);
    // Mapped only after the folder is open, since the filter gives no valid index for a clip in a
    // folder it does not show.
    const QModelIndex mapped = entry.filterModel->mapFromSource(row);
    if (mapped.isValid())
        ui.folderContentsView->selectionModel()->select(mapped, QItemSelectionModel::ClearAndSelect);
}

// --- Geometry of the name editor -------------------------------------------

QRect MediaLibraryWidget::editorRect(const QModelIndex &index) const
{
    // Narrows the item's rectangle to where the name is edited. In the list the left edge moves 38
    // to the right and a clip starts 2 below its top, while other items are centred on one line of
    // text: with top 100, bottom 129 and a line height of 15, the top becomes 100 + (29 - 15) / 2
    // = 107. In the grid the top moves 38 down.
    QRect rect = ui.folderContentsView->visualRect(index);
    switch (ui.viewEdit->currentIndex()) {
    case 0:
        rect.setLeft(rect.left() + 38);
        if (index.data(ObjectFolderModel::ItemTypeRole).toUInt() == ObjectFolderModel::MediaClipItem) {
            rect.setTop(rect.top() + 2);
        } else {
            const int lineHeight = QFontMetrics(font()).height();
            rect.setTop(rect.top() + (rect.bottom() - rect.top() - lineHeight) / 2);
        }
        break;
    case 1:
        rect.setTop(rect.top() + 38);
        rect.setRight(rect.right() + 1);
        break;
    default: break;
    }
    return rect;
}

bool MediaLibraryWidget::isListMediaClip(const QModelIndex &index) const
{
    return ui.viewEdit->currentIndex() == 0 &&
           index.data(ObjectFolderModel::ItemTypeRole).toUInt() == ObjectFolderModel::MediaClipItem;
}

// --- Events --------------------------------------------------------------------

void MediaLibraryWidget::retranslate()
{
    // Only the first path item bears a translated title; the others have the names of their
    // folders.
    for (auto &[type, entry] : m_tabs) {
        entry.path.first().name = entry.mediaType->getTitle();
    }
    // setCurrentTab returns at once for the tab already current, so a different value is put in
    // place first to make it run in full. That renews the breadcrumbs, the New button's text and
    // the search placeholder, and it also clears the search text.
    const TabType previous = m_currentTab;
    m_currentTab = ReapplyTab;
    setCurrentTab(previous);
    m_renameAction->setText(tr("Rename..."));
    m_copyAction->setText(tr("Copy"));
    m_pasteAction->setText(tr("Paste"));
    m_deleteAction->setText(tr("Delete"));
    m_replaceAction->setText(tr("Replace..."));
    m_editAction->setText(tr("Edit..."));
    m_revealAction->setText(tr("Reveal in File Manager"));
    Talvik::setActionToolTip(m_copyAction, QKeySequence::Copy, QString());
    Talvik::setActionToolTip(m_pasteAction, QKeySequence::Paste, QString());
    if (current())
        ui.newButton->setText(tr(traitsOf(m_currentTab).newText));
}

// The view mode icons hold finished pixmaps in the old colours, so they are drawn anew when the
// palette changes.
bool MediaLibraryWidget::event(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange) {
        buildViewModeIcons();
        TranslatableWidget::event(event);
        return true;
    }
    return TranslatableWidget::event(event);
}

void MediaLibraryWidget::showEvent(QShowEvent *event)
{
    TranslatableWidget::showEvent(event);
    // Files come and go while the program runs; what the library shows of
    // them is looked at again whenever it comes into view.
    for (auto &[type, entry] : m_tabs) {
        // Goes through hidden tabs as well, since switching to one later does not cause another
        // show event. Other source models fail the cast and are skipped.
        if (auto *clips = qobject_cast<MediaClipModel *>(entry.sourceModel))
            clips->refreshFileExistence();
    }
}

// Returning true keeps the move from the view, and together with ignore() refuses a drop at this
// spot; returning false lets the view decide.
bool MediaLibraryWidget::filterDragMove(QDragMoveEvent *event)
{
    PresetListView *view = ui.folderContentsView;
    const QModelIndex index = view->indexAt(event->position().toPoint());
    const bool folder =
        index.isValid() && index.data(ObjectFolderModel::ItemTypeRole).toUInt() == ObjectFolderModel::FolderItem;
    if (!folder) {
        // Replacing noHoverYet here matters for a dragged clip: its first move is over the clip
        // itself, so the first folder it reaches is not mistaken for the one being dragged.
        m_hoveredId = -1;
        m_hoverTimer->stop();
        // Other items with an id other than 0 take no drop. Empty space goes on to the view.
        if (index.isValid() && index.data(ObjectFolderModel::ObjectIdRole).toUInt() != 0) {
            event->ignore();
            return true;
        }
        return false;
    }
    const qint32 id = index.data(ObjectFolderModel::ObjectIdRole).toInt();
    // Dragging folder 5, the first move records 5 as dragged and is refused. On reaching folder 9
    // the timer starts, and further moves inside 9 do not restart it because m_hoveredId is
    // already 9, so 9 opens after 1000 ms of rest. Moving on to another folder starts the wait
    // again.
    if (m_hoveredId == noHoverYet)
        m_draggedId = id;
    else if (id != m_hoveredId && id != m_draggedId)
        m_hoverTimer->start(hoverMilliseconds);
    m_hoveredId = id;
    if (id == m_draggedId) {
        event->ignore();
        return true;
    }
    return false;
}

bool MediaLibraryWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Selecting is put off until the event loop runs again, because the mouse press that gave the
    // focus would otherwise set the cursor and undo it.
    if (watched == ui.searchField && event->type() == QEvent::FocusIn) {
        QTimer::singleShot(0, ui.searchField, &QLineEdit::selectAll);
        return false;
    }
    // Return opens what a double click opens: a folder is entered, a clip
    // is used.
    if (watched == ui.folderContentsView && event->type() == QEvent::KeyPress) {
        // Enter on the numeric keypad carries KeypadModifier, which is therefore masked out. With
        // any other modifier the key goes on to the view.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QModelIndex index = ui.folderContentsView->currentIndex();
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && index.isValid()) {
            onDoubleClicked(index);
            return true;
        }
    }
    if (watched == ui.folderContentsView->viewport()) {
        switch (event->type()) {
        case QEvent::DragMove: return filterDragMove(static_cast<QDragMoveEvent *>(event));
        case QEvent::DragLeave:
        case QEvent::Drop:
            // Nothing of this drag's hovering carries over to the next one.
            m_hoverTimer->stop();
            // As after onViewDragStarted, -1 leaves the state unarmed, and returning false still
            // lets the view handle the drop or leave itself.
            m_hoveredId = -1;
            m_draggedId = -1;
            return false;
        // Handled in full here, so the view does not see the event.
        case QEvent::ContextMenu: showContextMenu(static_cast<QContextMenuEvent *>(event)->globalPos()); return true;
        default: break;
        }
    }
    return TranslatableWidget::eventFilter(watched, event);
}
