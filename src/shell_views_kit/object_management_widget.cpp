/*
 * Shows stored objects in a searchable list with open, delete and duplicate actions, for
 * subclasses that supply the ids and the work. Rows pass from the source model through
 * ObjectManagementProxyModel, which marks those open in tabs, and through the text filter to the
 * list. Selection changes are kept as a set of ids and as the order of picking; a zero timer then
 * makes one updateSelection out of many. The tab bar model works both ways: its current tab
 * selects a row, and open sends the picked ids to it. Texts are empty until setModel is called.
 */
#include "shell_views_kit/object_management_widget.h"

#include "application_framework/gui/tabs/archive_tab_bar_model.h"
#include "application_framework/gui/widgets/action_group_label.h"
#include "talvik_core/archive/archive_object_model.h"
#include "talvik_widgets/containers/smooth_resizing_container.h"
#include "talvik_widgets/high_resolution.h"
#include "talvik_widgets/input/search_field.h"
#include "talvik_widgets/lists/shrink_wrapped_list_view.h"
#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/utilities/widget_utilities.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kObjectIdRole = Qt::UserRole + 1;

// An empty ellipse gives a clear icon of the same 8 pixels, so rows without a mark stay in line
// with the others. The pen adds half a pixel all round: the rectangle 2, 2, 4, 4 gives a dot about
// 5 across in the middle.
QIcon markIcon(const QRectF &ellipse, const QColor &colour)
{
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::transparent);
    if (!ellipse.isEmpty()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(colour);
        painter.setBrush(colour);
        painter.drawEllipse(ellipse);
    }
    return QIcon(pixmap);
}

} // namespace

// ---- ObjectManagementProxyModel ----

ObjectManagementProxyModel::ObjectManagementProxyModel(QObject *parent)
    : QIdentityProxyModel(parent),
      m_notOpenIcon(markIcon(QRectF(), Qt::transparent)),
      m_openIcon(markIcon(QRectF(2, 2, 4, 4), QColor(0x80, 0x80, 0x80)))
{
    rebuildCurrentIcon();
}

ObjectManagementProxyModel::~ObjectManagementProxyModel() = default;

void ObjectManagementProxyModel::rebuildCurrentIcon()
{
    m_currentIcon = markIcon(QRectF(1, 1, 6, 6), QPalette().color(QPalette::Link));
}

// The old model's connections are cut first, or it would go on refreshing this list. With no
// model, data passes the source's own decoration through.
void ObjectManagementProxyModel::setTabBarModel(Talvik::ArchiveTabBarModel *model)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_tabConnections))
        disconnect(connection);
    m_tabConnections.clear();
    m_tabBarModel = model;
    if (model)
        m_tabConnections << connect(model, &Talvik::ArchiveTabBarModel::tabCountChanged, this,
                                    &ObjectManagementProxyModel::invalidate);
    invalidate();
}

// Reports every row as changed so that the views ask for the marks again; the empty role list
// means all roles. Five rows give the range 0 to 4, and an empty list is skipped as it has no
// valid last row.
void ObjectManagementProxyModel::invalidate()
{
    const int rows = rowCount();
    if (rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, 0), {});
}

QVariant ObjectManagementProxyModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DecorationRole || !m_tabBarModel)
        return QIdentityProxyModel::data(index, role);
    bool ok = false;
    // This comes back into data with another role and leaves through the branch above, so it does
    // not recurse further. A row without a numeric id is looked up as 0.
    uint id = index.data(kObjectIdRole).toUInt(&ok);
    if (!ok)
        id = 0;
    const int tab = m_tabBarModel->findTab(QVariant::fromValue(id));
    if (tab == -1)
        return m_notOpenIcon;
    return tab == m_tabBarModel->currentIndex() ? m_currentIcon : m_openIcon;
}

// ---- ObjectManagementWidget ----

ObjectManagementWidget::ObjectManagementWidget(int capacity, QWidget *parent)
    : TranslatableWidget<QWidget>(parent), m_selectedIds(std::size_t(std::max(capacity, 0)))
{
    // The capacity has just fixed the size of the id set: 256 would allow ids 0 to 255, and a
    // negative capacity counts as 0.
    m_toolbar = new QToolBar(this);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_caption = new ActionGroupLabel(QString(), m_toolbar);
    m_toolbar->addWidget(m_caption);
    m_openAction = m_toolbar->addAction(QString());
    m_openAction->setEnabled(false);
    m_openAction->setVisible(false);
    m_toolbar->addSeparator();
    m_deleteAction = m_toolbar->addAction(QString());
    m_deleteAction->setEnabled(false);
    m_duplicateAction = m_toolbar->addAction(QString());
    m_duplicateAction->setEnabled(false);

    m_searchField = new Talvik::SearchField(this);
    connect(m_searchField, &QLineEdit::textChanged, this, &ObjectManagementWidget::onFilterTextChanged);
    connect(m_searchField, &Talvik::SearchField::upPressed, this, &ObjectManagementWidget::selectPrevious);
    connect(m_searchField, &Talvik::SearchField::downPressed, this, &ObjectManagementWidget::selectNext);
    connect(m_searchField, &QLineEdit::returnPressed, this, &ObjectManagementWidget::open);

    m_listView = new Talvik::ShrinkWrappedListView(this);
    m_listView->setFrameStyle(0);
    m_listView->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    const int iconLength = int(Talvik::scaledLength(32.0));
    m_listView->setIconSize(QSize(iconLength, iconLength));
    m_proxyModel = new ObjectManagementProxyModel(this);
    m_filterModel = new QSortFilterProxyModel(this);
    m_filterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // setModel later swaps only the source of m_proxyModel, so the filter, the view's model and
    // the selection model connected below stay the same objects.
    m_filterModel->setSourceModel(m_proxyModel);
    m_listView->setModel(m_filterModel);
    m_listView->setFocusProxy(m_searchField);
    m_listView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(m_listView, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { openObject(index); });
    connect(m_listView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ObjectManagementWidget::onSelectionChanged);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_searchField);
    auto *listPane = new QWidget;
    auto *listLayout = new QVBoxLayout(listPane);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addLayout(searchRow);
    listLayout->addWidget(m_listView);
    auto *content = new QWidget;
    auto *contentLayout = new QHBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(listPane);
    auto *container = new Talvik::SmoothResizingContainer(this);
    container->setWidget(content);
    auto *layout = new QVBoxLayout(this);
    auto *toolbarLayout = new QVBoxLayout;
    toolbarLayout->addWidget(m_toolbar);
    layout->addLayout(toolbarLayout);
    layout->addWidget(container);

    // With an interval of 0 it fires once control is back in the event loop, so a run of selection
    // changes ends in a single update.
    m_selectionTimer = new QTimer(this);
    m_selectionTimer->setSingleShot(true);
    m_selectionTimer->setInterval(0);
    connect(m_selectionTimer, &QTimer::timeout, this, &ObjectManagementWidget::updateSelection);

    connect(m_openAction, &QAction::triggered, this, &ObjectManagementWidget::open);
    connect(m_deleteAction, &QAction::triggered, this, &ObjectManagementWidget::onDelete);
    connect(m_duplicateAction, &QAction::triggered, this, &ObjectManagementWidget::onDuplicate);

    m_proxyModel->rebuildCurrentIcon();
}

ObjectManagementWidget::~ObjectManagementWidget() = default;

void ObjectManagementWidget::retranslate()
{
    m_caption->setText(typeName());
    m_openAction->setText(tr("Open"));
    m_deleteAction->setText(tr("Delete"));
    m_duplicateAction->setText(tr("Duplicate"));
    m_duplicateAction->setToolTip(QString());
    // Named with its usual key in the tip, but the key itself stays with the
    // edit menu's Duplicate.
    Talvik::setActionToolTip(m_duplicateAction, QKeySequence(Qt::CTRL | Qt::Key_D), QString());
}

void ObjectManagementWidget::setModel(QAbstractItemModel *model)
{
    retranslate();
    if (model == m_proxyModel->sourceModel())
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    m_proxyModel->setSourceModel(model);
    if (!model)
        return;
    // Connected after setSourceModel: Qt calls slots in the order of connection, so the proxy and
    // the filter have taken in the change before resyncSelection reads the list.
    m_sourceConnections
        << connect(model, &QAbstractItemModel::rowsMoved, this, &ObjectManagementWidget::resyncSelection)
        << connect(model, &QAbstractItemModel::rowsRemoved, this, &ObjectManagementWidget::resyncSelection)
        << connect(model, &QAbstractItemModel::dataChanged, this, &ObjectManagementWidget::resyncSelection);
}

void ObjectManagementWidget::setTabBarModel(Talvik::ArchiveTabBarModel *model)
{
    if (model == m_tabBarModel)
        return;
    disconnect(m_tabConnection);
    m_tabBarModel = model;
    m_proxyModel->setTabBarModel(model);
    m_openAction->setVisible(model != nullptr);
    if (!model)
        return;
    selectCurrentTabObject(model->currentIndex());
    m_tabConnection = connect(model, &Tamsel::TamselTabBarModel::currentChanged, this,
                              &ObjectManagementWidget::selectCurrentTabObject);
}

void ObjectManagementWidget::clearSelection()
{
    if (m_selectedIds.none())
        return;
    m_selectedIds.reset();
    m_selectionOrder.clear();
    updateSelection();
}

// The exclusive or leaves the bits that really changed: turning DuplicateMultiple on while
// DuplicateEnabled stays as it was does not touch the action's visibility.
void ObjectManagementWidget::setDuplicateOptions(int mask, bool on)
{
    const int before = m_options;
    m_options = on ? (m_options | mask) : (m_options & ~mask);
    if ((before ^ m_options) & DuplicateEnabled)
        m_duplicateAction->setVisible(m_options & DuplicateEnabled);
}

void ObjectManagementWidget::updateActions()
{
    // Counts the list's rows, not m_selectedIds, so rows that are no objects count too. With 1 row
    // canDuplicate is enough; with 3 canDuplicateMultiple has to agree as well.
    const int n = int(m_listView->selectionModel()->selectedIndexes().size());
    m_deleteAction->setEnabled(n > 0 && canDelete());
    m_duplicateAction->setEnabled(canDuplicate() && (n == 1 || (n >= 2 && canDuplicateMultiple())));
    m_openAction->setEnabled(n > 0);
}

// -1 marks a row that is no object. Subclasses override this, and until they do no row enters
// m_selectedIds.
int ObjectManagementWidget::objectId(const QModelIndex &) const
{
    return -1;
}

void ObjectManagementWidget::selectionUpdated(const BitSet &)
{
}

bool ObjectManagementWidget::canDelete() const
{
    return true;
}

bool ObjectManagementWidget::canDuplicate() const
{
    return m_options & DuplicateEnabled;
}

bool ObjectManagementWidget::canDuplicateMultiple() const
{
    return m_options & DuplicateMultiple;
}

void ObjectManagementWidget::duplicateObjects(const BitSet &)
{
}

// Called when such a row is selected and also when it is deselected; true asks for an update
// although no id changed.
bool ObjectManagementWidget::nonObjectRowSelected(const QModelIndex &) const
{
    return false;
}

void ObjectManagementWidget::onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // resyncSelection sets the ids itself, and its own select call must not be taken for the
    // user's.
    if (m_resyncing)
        return;
    bool changed = false;
    QList<int> dropped;
    for (const QModelIndex &index : deselected.indexes()) {
        const int id = objectId(index);
        if (id == -1) {
            changed = nonObjectRowSelected(index) || changed;
            continue;
        }
        if (std::size_t(id) < m_selectedIds.size() && m_selectedIds.test(std::size_t(id))) {
            m_selectedIds.reset(std::size_t(id));
            dropped << id;
            changed = true;
        }
    }
    m_selectionOrder.removeIf([&](int id) { return dropped.contains(id); });

    QModelIndexList indexes = selected.indexes();
    // Rows selected in one step join the order from top to bottom: ids 9 and 3 in rows 2 and 4 are
    // added as 9, 3.
    std::sort(indexes.begin(), indexes.end());
    for (const QModelIndex &index : std::as_const(indexes)) {
        const int id = objectId(index);
        if (id == -1) {
            changed = nonObjectRowSelected(index) || changed;
            continue;
        }
        // An id at or past the capacity would be a fault of the model; it
        // cannot be kept in the set, so it is not selected.
        if (id < 0 || std::size_t(id) >= m_selectedIds.size())
            continue;
        // An id already in the set is not added again, so m_selectionOrder holds no duplicates and
        // open sends each object once.
        if (!m_selectedIds.test(std::size_t(id))) {
            m_selectedIds.set(std::size_t(id));
            m_selectionOrder << id;
            changed = true;
        }
    }
    if (changed && !m_selectionTimer->isActive())
        m_selectionTimer->start();
}

void ObjectManagementWidget::updateSelection()
{
    selectionUpdated(m_selectedIds);
    updateActions();
}

// Finds the selected ids again after rows moved, went or changed. From 2, 5 and 8 with 2 gone from
// the list, kept becomes 5 and 8, and old is left with 2, which then leaves the order too.
void ObjectManagementWidget::resyncSelection()
{
    m_resyncing = true;
    BitSet old = m_selectedIds;
    BitSet kept(old.size());
    QItemSelection selection;
    QAbstractItemModel *model = m_listView->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const int id = objectId(index);
        if (id < 0 || std::size_t(id) >= old.size() || !old.test(std::size_t(id)))
            continue;
        selection.select(index, index);
        kept.set(std::size_t(id));
        // Taken out of old, so a second row with the same id is not selected, and only vanished
        // ids remain for the clean-up below.
        old.reset(std::size_t(id));
    }
    m_selectedIds = kept;
    m_selectionOrder.removeIf([&](int id) { return std::size_t(id) < old.size() && old.test(std::size_t(id)); });
    m_listView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // Started even if the set is the same, since the data of a selected row may have changed.
    if (!m_selectionTimer->isActive())
        m_selectionTimer->start();
    m_resyncing = false;
}

void ObjectManagementWidget::onFilterTextChanged(const QString &text)
{
    // The text is matched literally, so characters such as * or . have no special meaning. A
    // single hit is selected at once, and Return can open it.
    m_filterModel->setFilterFixedString(text);
    if (m_filterModel->rowCount() == 1)
        selectRow(0);
}

void ObjectManagementWidget::selectRow(int row)
{
    // Moves the current index with the selection, as selectPrevious and selectNext count from it.
    const QModelIndex index = m_filterModel->index(row, 0);
    m_listView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

// Stops at the first row and does not wrap. With no current row it starts from the end: of 3 rows,
// row 2.
void ObjectManagementWidget::selectPrevious()
{
    const int rows = m_filterModel->rowCount();
    if (rows == 0)
        return;
    const QModelIndex current = m_listView->currentIndex();
    if (current.isValid()) {
        if (current.row() == 0)
            return;
        selectRow(current.row() - 1);
        return;
    }
    selectRow(rows - 1);
}

// The mirror of selectPrevious: stops at the last row, and starts at row 0 with no current one.
void ObjectManagementWidget::selectNext()
{
    const int rows = m_filterModel->rowCount();
    if (rows == 0)
        return;
    const QModelIndex current = m_listView->currentIndex();
    if (current.isValid()) {
        if (current.row() == rows - 1)
            return;
        selectRow(current.row() + 1);
        return;
    }
    selectRow(0);
}

void ObjectManagementWidget::open()
{
    if (!m_tabBarModel || m_selectionOrder.isEmpty())
        return;
    Talvik::Popover::close(this);
    const bool hadTabs = m_tabBarModel->count() > 0;
    // A copy, because calls on the tabs can change the current tab, and selectCurrentTabObject
    // then rewrites m_selectionOrder. The loop uses only locals, and tabs turns null if the tab
    // model is deleted midway.
    const QList<int> order = m_selectionOrder;
    QPointer<Talvik::ArchiveTabBarModel> tabs = m_tabBarModel;
    for (int i = 0; i < order.size() && tabs; ++i) {
        const uint id = uint(order.at(i));
        // Ids 4, 7 and 9 with tabs already there go out as setCurrentObject(4), openObject(7) and
        // openObject(9); without tabs all three go to openObject.
        if (i == 0 && hadTabs)
            tabs->setCurrentObject(id);
        else
            tabs->openObject(id);
    }
}

void ObjectManagementWidget::onDelete()
{
    QScrollBar *scrollBar = m_listView->verticalScrollBar();
    // Deleting rows can scroll the list, so the place is put back; the scroll bar clamps it if the
    // list got shorter.
    const int position = scrollBar->value();
    deleteObjects(m_selectedIds);
    scrollBar->setValue(position);
}

void ObjectManagementWidget::onDuplicate()
{
    duplicateObjects(m_selectedIds);
}

QModelIndex ObjectManagementWidget::listIndexOfObject(uint id) const
{
    QAbstractItemModel *model = m_listView->model();
    const QModelIndex index = ArchiveObjectModel::indexForObjectId(model, id);
    if (index.isValid())
        return index;
    // A source that is no archive model (a filtered or computed list) is
    // searched row by row.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex candidate = model->index(row, 0);
        if (objectId(candidate) == int(id))
            return candidate;
    }
    return {};
}

void ObjectManagementWidget::selectCurrentTabObject(int tabIndex)
{
    if (!m_tabBarModel)
        return;
    // A tab whose data is no object id leaves the selection as it is.
    const QVariant data = m_tabBarModel->tabData(tabIndex);
    bool ok = false;
    const uint id = data.toUInt(&ok);
    if (!data.isValid() || !ok)
        return;
    const QModelIndex index = listIndexOfObject(id);
    // An object not in the list gives an invalid index, and ClearAndSelect then leaves nothing
    // selected.
    m_listView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void ObjectManagementWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_tabBarModel)
        selectCurrentTabObject(m_tabBarModel->currentIndex());
    updateActions();
    m_searchField->setFocus(Qt::OtherFocusReason);
}

bool ObjectManagementWidget::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::StyleChange: m_proxyModel->rebuildCurrentIcon(); return true;
    case QEvent::PaletteChange: return true;
    case QEvent::LanguageChange:
        // Only once a model is set: the subclass's type name is ready by then.
        if (m_proxyModel->sourceModel())
            retranslate();
        break;
    default: break;
    }
    // Past the translatable base on purpose: the texts come from setModel's
    // retranslate, and a subclass's type name is not ready at construction.
    return QWidget::event(event);
}
