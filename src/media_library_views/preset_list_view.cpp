/*
 * Lays out the rows of a flat model as cells by arithmetic alone and draws them through a
 * replaceable painter object. The geometry rests on the column count that relayout() takes from
 * the viewport's width, and visualRect(), indexAt(), scrollTo(), moveCursor(), setSelection() and
 * paintEvent() must agree on it and on the scroll offsets. Changes of rows, mode or size therefore
 * go through relayout(), which also sets the scroll ranges. In read-only mode the left mouse
 * button bypasses the base class: a press is remembered, then ends either in a drag or in a
 * request to use the item. In editable mode the base class handles the mouse, with edit() and
 * startDrag() narrowing what it may begin.
 */
#include "media_library_views/preset_list_view.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include <cmath>

// --- PresetListViewItemPainter -----------------------------------------------

PresetListViewItemPainter::PresetListViewItemPainter() = default;
PresetListViewItemPainter::~PresetListViewItemPainter() = default;

// Starts from the application's font at each call, so a change of that font shows at the next
// painting, with the size kept at 9 points.
QFont PresetListViewItemPainter::itemFont()
{
    QFont font = QApplication::font();
    font.setPointSize(9);
    return font;
}

void PresetListViewItemPainter::paintGridItem(QPainter *painter, const QRectF &rect, const QModelIndex &index)
{
    const QFont font = itemFont();
    const QFontMetricsF metrics(font);
    // The 8 pixels at the left centre the 32-pixel icon in a 48-pixel cell: (48 - 32) / 2.
    paintIcon(painter, index, QRectF(int(rect.x() + 8), int(rect.y() + 4), 32, 32));
    painter->save();
    painter->setFont(font);
    // The name starts 40 pixels down, which leaves 32 of the cell's 72 pixels below the icon. The
    // rectangle is three text lines high whatever the font, so a long name can reach past the
    // cell's bottom edge.
    painter->drawText(QRectF(rect.x(), rect.y() + 40, PresetListView::cellWidth, 3 * metrics.height()),
                      Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

void PresetListViewItemPainter::paintSelectedGridItem(QPainter *painter, const QRectF &rect, const QModelIndex &index,
                                                      const QBrush &highlight)
{
    const QFont font = itemFont();
    const QFontMetricsF metrics(font);
    paintIcon(painter, index, QRectF(rect.x() + 8, rect.y() + 4, 32, 32));
    painter->save();
    painter->setFont(font);
    const QRect label = QRectF(rect.x() + 2, rect.y() + 40, rect.width() - 4, 3 * metrics.height()).toRect();
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    const QString name = index.data(Qt::DisplayRole).toString();
    // The measured rectangle may be taller than the label when the name wraps to more than three
    // lines. Both the background and the text use it, so the whole name is shown and the highlight
    // is just as high as the text.
    const QRect text = painter->boundingRect(label, flags, name);
    painter->fillRect(QRect(int(rect.x()), label.top(), int(rect.width()), text.height()), highlight);
    painter->drawText(text, flags, name);
    painter->restore();
}

void PresetListViewItemPainter::paintListItem(QPainter *painter, const QRectF &rect, const QModelIndex &index)
{
    const QFont font = itemFont();
    const QFontMetricsF metrics(font);
    paintIcon(painter, index, QRectF(4, rect.y() + 4, 32, 32));
    painter->save();
    painter->setFont(font);
    // Of the row's width, 40 pixels at the left belong to the icon and 4 at the right stay free. A
    // row 200 wide leaves 156 for the name, and a longer one ends in an ellipsis.
    const QString name = metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, rect.width() - 44);
    painter->drawText(QRectF(rect.x() + 40, rect.y(), rect.width() - 44, rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, name);
    painter->restore();
}

// Takes a decoration that is an icon or a pixmap and draws nothing for other values. An icon is
// rendered to fit the rectangle's width, while a pixmap is drawn at its own size from the top left
// corner, without scaling.
void PresetListViewItemPainter::paintIcon(QPainter *painter, const QModelIndex &index, const QRectF &rect)
{
    const QVariant decoration = index.data(Qt::DecorationRole);
    QPixmap pixmap;
    // A pixmap can be converted to an icon too, so the exact type is tested as well; otherwise
    // pixmaps would take this branch instead of the next.
    if (decoration.canConvert<QIcon>() && decoration.userType() == QMetaType::QIcon) {
        const int side = int(rect.width());
        pixmap = decoration.value<QIcon>().pixmap(QSize(side, side), QIcon::Normal, QIcon::Off);
    } else if (decoration.userType() == QMetaType::QPixmap) {
        pixmap = decoration.value<QPixmap>();
    }
    if (!pixmap.isNull())
        painter->drawPixmap(QPoint(int(rect.x()), int(rect.y())), pixmap);
}

// --- PresetListView ----------------------------------------------------------

PresetListView::PresetListView(QWidget *parent)
    : QAbstractItemView(parent), m_painter(std::make_unique<PresetListViewItemPainter>())
{
    setFrameShape(QFrame::NoFrame);
    setDragEnabled(true);
    setDefaultDropAction(Qt::MoveAction);
    // Items are cells, not places between rows: a drop anywhere on a folder
    // goes into it, also in the few pixels at its top and bottom that a list
    // would keep for dropping between items.
    setDragDropOverwriteMode(true);
    setIconSize(QSize(int(iconSize), int(iconSize)));
    setFont(PresetListViewItemPainter::itemFont());
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    // The settings are applied directly because m_readOnly already starts as true, and
    // setReadOnly(true) would return without doing anything.
    m_readOnly = true;
    applyReadOnly();
}

PresetListView::~PresetListView() = default;

void PresetListView::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    applyReadOnly();
}

// Brings selection mode, edit triggers and drops in line with m_readOnly. They have to change
// together, since the mouse handlers choose between their own handling and the base class by the
// same flag.
void PresetListView::applyReadOnly()
{
    if (m_readOnly) {
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        viewport()->setAcceptDrops(false);
    } else {
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
        viewport()->setAcceptDrops(true);
        setDropIndicatorShown(false);
    }
    viewport()->update();
}

void PresetListView::setViewMode(ViewMode mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    // The cell geometry differs between the modes, so the column count and scroll ranges are
    // worked out again before the repaint.
    updateGeometries();
    viewport()->update();
}

void PresetListView::setItemPainter(PresetListViewItemPainter *painter)
{
    // The view takes ownership and deletes the previous painter at once, so pointers from
    // itemPainter() become invalid here. With a null painter paintEvent() draws no items.
    m_painter.reset(painter);
    viewport()->update();
}

// Room for four columns and three rows of grid cells, 192 by 216 pixels, in either mode. The
// minimum is a single cell.
QSize PresetListView::sizeHint() const
{
    return QSize(int(4 * cellWidth), int(3 * cellHeight));
}

QSize PresetListView::minimumSizeHint() const
{
    return QSize(int(cellWidth), int(cellHeight));
}

int PresetListView::itemCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// Gives the cell in viewport coordinates, so the scroll offsets are already taken off. In a grid
// of 4 columns, row 9 lies in column 1 of grid row 2, at (48, 144) before scrolling. An index of
// another model gives an empty rectangle.
QRect PresetListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || !model() || index.model() != model())
        return {};
    const int r = index.row();
    if (m_viewMode == GridMode) {
        const int columns = std::max(1, m_columns);
        const int column = r % columns;
        const int gridRow = r / columns;
        return QRect(int(column * cellWidth) - horizontalOffset(), int(gridRow * cellHeight) - verticalOffset(),
                     int(cellWidth), int(cellHeight));
    }
    return QRect(-horizontalOffset(), int(r * listPitch()) - verticalOffset(), viewport()->width(), int(listPitch()));
}

void PresetListView::scrollTo(const QModelIndex &index, ScrollHint)
{
    if (!index.isValid())
        return;
    // A hidden view may not have its final size yet, so the request is kept for showEvent(). A
    // later request replaces an earlier one.
    if (!isVisible()) {
        m_pendingScrollIndex = index;
        return;
    }
    double top = 0;
    double pitch = 0;
    if (m_viewMode == GridMode) {
        top = double(index.row() / std::max(1, m_columns)) * cellHeight;
        pitch = cellHeight;
    } else {
        top = index.row() * listPitch();
        pitch = listPitch();
    }
    // Scrolls no further than needed, whatever the hint: an item above the view goes to its top
    // edge, one below to its bottom edge, and one fully in view moves nothing. With 4 columns, row
    // 9 has its top at 144, so a viewport 150 high at offset 0 scrolls to 144 + 72 - 150 = 66.
    const int offset = verticalOffset();
    const int height = viewport()->height();
    if (top < offset)
        verticalScrollBar()->setValue(int(top));
    else if (top + pitch > offset + height)
        verticalScrollBar()->setValue(int(top + pitch - height));
}

QModelIndex PresetListView::indexAt(const QPoint &point) const
{
    if (!model())
        return {};
    int item = -1;
    if (m_viewMode == GridMode) {
        const int columns = std::max(1, m_columns);
        // Rounding down with floor keeps a point left of the cells negative: -10 / 48 gives -1,
        // where a plain cast would give column 0.
        const int column = int(std::floor((point.x() + horizontalOffset()) / cellWidth));
        // The space right of the last column must be refused. With 4 columns, x = 200 gives column
        // 4, which the sum below would turn into the first item of the next grid row.
        if (column < 0 || column >= columns)
            return {};
        const int gridRow = int(std::floor((point.y() + verticalOffset()) / cellHeight));
        if (gridRow < 0)
            return {};
        item = column + gridRow * columns;
    } else {
        item = int(std::floor((point.y() + verticalOffset()) / listPitch()));
    }
    if (item < 0 || item >= itemCount())
        return {};
    return model()->index(item, 0, rootIndex());
}

// Ends the scroll lock set by onEditingStarted() and brings the first selected item back into
// view. It can run twice for one editor, from closeEditor() and again when the editor is deleted,
// so it must stay harmless when repeated.
void PresetListView::editorDestroyed(QObject *)
{
    if (!verticalScrollBar()->isEnabled())
        verticalScrollBar()->setEnabled(true);
    if (selectionModel()) {
        const QModelIndexList selected = selectionModel()->selectedIndexes();
        if (!selected.isEmpty())
            scrollTo(selected.first(), EnsureVisible);
    }
}

void PresetListView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QAbstractItemView::closeEditor(editor, hint);
    editorDestroyed(editor);
}

// Locks the vertical scroll bar while an item is edited; editorDestroyed() unlocks it.
void PresetListView::onEditingStarted()
{
    if (verticalScrollBar()->isEnabled())
        verticalScrollBar()->setEnabled(false);
}

void PresetListView::updateGeometries()
{
    QAbstractItemView::updateGeometries();
    relayout();
}

// Recomputes the column count, then the scroll ranges, which depend on it. A viewport 200 wide
// holds 200 / 48 = 4 columns, and a narrower one than a cell still counts as one, so divisions by
// the column count stay valid. The arguments name rows about to be removed, or are -1 when there
// are none.
void PresetListView::relayout(int firstRemoved, int lastRemoved)
{
    if (m_viewMode == GridMode)
        m_columns = std::max(1, viewport()->width() / int(cellWidth));
    updateScrollBars(firstRemoved, lastRemoved);
}

void PresetListView::updateScrollBars(int firstRemoved, int lastRemoved)
{
    if (!model()) {
        verticalScrollBar()->setRange(0, 0);
        horizontalScrollBar()->setRange(0, 0);
        return;
    }
    int n = itemCount();
    // Rows about to be removed are still in the model's count, so they are taken off here. Both
    // ends belong to the range: removing rows 3 to 5 takes off 3.
    if (firstRemoved >= 0 && lastRemoved >= firstRemoved)
        n -= lastRemoved - firstRemoved + 1;
    const int height = viewport()->height();
    if (m_viewMode == GridMode) {
        const int columns = std::max(1, m_columns);
        // Rounds up so that a partly filled last row counts. Ten items in 4 columns make (10 + 3)
        // / 4 = 3 rows, or 216 pixels, and a viewport 150 high then scrolls by up to 66.
        const int gridRows = (n + columns - 1) / columns;
        verticalScrollBar()->setRange(0, std::max(0, int(gridRows * cellHeight) - height));
        verticalScrollBar()->setSingleStep(int(cellHeight));
        verticalScrollBar()->setPageStep(int(cellHeight));
        horizontalScrollBar()->setRange(0, std::max(0, int(cellWidth) - viewport()->width()));
        horizontalScrollBar()->setSingleStep(int(cellWidth));
        horizontalScrollBar()->setPageStep(int(cellWidth));
    } else {
        verticalScrollBar()->setRange(0, std::max(0, int(n * rowHeight) - height));
        verticalScrollBar()->setSingleStep(int(rowHeight));
        verticalScrollBar()->setPageStep(int(rowHeight));
        horizontalScrollBar()->setRange(0, 0);
        horizontalScrollBar()->setSingleStep(0);
        horizontalScrollBar()->setPageStep(0);
    }
}

// Up and down move by a whole grid row, and so do previous and next, while left and right step by
// one item and cross row ends. An invalid result leaves the current item as it is.
QModelIndex PresetListView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const QModelIndex current = currentIndex();
    if (!model())
        return {};
    if (!current.isValid())
        return model()->index(0, 0, rootIndex());
    const int row = current.row();
    const int count = itemCount();
    const bool grid = m_viewMode == GridMode;
    const int columns = std::max(1, m_columns);
    int target = -1;
    switch (action) {
    case MoveUp:
    case MovePrevious:
        if (grid)
            target = row >= columns ? row - columns : -1;
        else
            target = row > 0 ? row - 1 : -1;
        break;
    case MoveDown:
    case MoveNext:
        // Down needs an item straight below. With 10 items in 4 columns, row 5 goes to 9, but row
        // 6 stays, because 10 is past the end.
        if (grid)
            target = row < count - columns ? row + columns : -1;
        else
            target = row < count - 1 ? row + 1 : -1;
        break;
    case MoveLeft: target = row > 0 ? row - 1 : -1; break;
    case MoveRight: target = row < count - 1 ? row + 1 : -1; break;
    case MoveHome: target = 0; break;
    case MoveEnd: target = count - 1; break;
    default: break;
    }
    if (target < 0 || target >= count)
        return {};
    return model()->index(target, 0, rootIndex());
}

int PresetListView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int PresetListView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

// Each model row takes the cell of its own number, so the layout has no way to leave a row out.
bool PresetListView::isIndexHidden(const QModelIndex &) const
{
    return false;
}

void PresetListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags flags)
{
    if (!selectionModel())
        return;
    const QRect normal = rect.normalized();
    const QModelIndex first = indexAt(normal.topLeft());
    const QModelIndex last = indexAt(normal.bottomRight());
    if (!first.isValid() || !last.isValid())
        return;
    QItemSelection selection;
    if (m_viewMode == ListMode) {
        selection.select(model()->index(std::min(first.row(), last.row()), 0, rootIndex()),
                         model()->index(std::max(first.row(), last.row()), 0, rootIndex()));
    } else {
        // In the grid the selection is a block of cells, not a run of rows, so each grid row adds
        // its own range. With 4 columns, corners at items 1 and 10 select 1 to 2, 5 to 6 and 9 to
        // 10.
        const int columns = std::max(1, m_columns);
        const int firstRow = first.row() / columns;
        const int lastRow = last.row() / columns;
        const int leftColumn = std::min(first.row() % columns, last.row() % columns);
        const int rightColumn = std::max(first.row() % columns, last.row() % columns);
        const int count = itemCount();
        for (int gridRow = std::min(firstRow, lastRow); gridRow <= std::max(firstRow, lastRow); ++gridRow) {
            const int from = gridRow * columns + leftColumn;
            const int to = std::min(gridRow * columns + rightColumn, count - 1);
            if (from <= to)
                selection.select(model()->index(from, 0, rootIndex()), model()->index(to, 0, rootIndex()));
        }
    }
    selectionModel()->select(selection, flags);
}

QRegion PresetListView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        for (const QModelIndex &index : range.indexes())
            region += visualRect(index);
    }
    // The single selected grid item's name may hang over the items below.
    if (m_viewMode == GridMode)
        region += viewport()->rect();
    return region;
}

bool PresetListView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (trigger != NoEditTriggers) {
        // A click on the selected item that had the last edit request is refused once and forgets
        // the item, so the click after it may edit again. Such a click also follows a double
        // click, as its second release.
        if (trigger == SelectedClicked && index == m_lastEditIndex) {
            m_lastEditIndex = QPersistentModelIndex();
            return false;
        }
        m_lastEditIndex = index;
        return QAbstractItemView::edit(index, trigger, event);
    }
    // The base class also calls this without a trigger for a plain mouse press. That call must
    // keep the remembered item, or the release that follows could not be matched against it.
    if (!event || event->type() != QEvent::MouseButtonPress)
        m_lastEditIndex = QPersistentModelIndex();
    return QAbstractItemView::edit(index, trigger, event);
}

QItemSelectionModel::SelectionFlags PresetListView::selectionCommand(const QModelIndex &index,
                                                                     const QEvent *event) const
{
    // A right click on empty space in read-only mode drops the selection; other events keep the
    // base class's rules.
    if (m_readOnly && event && event->type() == QEvent::MouseButtonRelease &&
        static_cast<const QMouseEvent *>(event)->button() == Qt::RightButton && !index.isValid())
        return QItemSelectionModel::Clear;
    return QAbstractItemView::selectionCommand(index, event);
}

// Chooses the dragged item by mode: the pressed one when read-only, otherwise the selected one,
// and then only if exactly one is selected. The item's data goes out with dragStarted and is not
// deleted here, so the receiver has to take it over.
void PresetListView::startDrag(Qt::DropActions)
{
    QModelIndex index;
    if (m_readOnly) {
        if (!m_pressedIndex.isValid())
            return;
        index = m_pressedIndex;
        // A read-only drag also asks for the item to be used, as a click does. The pressed item is
        // then cleared, so the release of the button does not ask a second time.
        emit presetPaintRequest(index);
        m_pressedIndex = QPersistentModelIndex();
    } else {
        if (!selectionModel())
            return;
        const QModelIndexList selected = selectionModel()->selectedIndexes();
        if (selected.size() != 1)
            return;
        index = selected.first();
    }
    if (!index.isValid() || !(model()->flags(index) & Qt::ItemIsDragEnabled))
        return;
    QMimeData *data = model()->mimeData({index});
    if (data)
        emit dragStarted(this, data);
}

void PresetListView::initViewItemOption(QStyleOptionViewItem *option) const
{
    QAbstractItemView::initViewItemOption(option);
    // The items are drawn by m_painter, so this matters to the delegate, which can place its
    // editor by the option.
    option->decorationPosition = m_viewMode == GridMode ? QStyleOptionViewItem::Top : QStyleOptionViewItem::Left;
}

void PresetListView::rowsInserted(const QModelIndex &, int, int)
{
    relayout();
    viewport()->update();
}

void PresetListView::rowsAboutToBeRemoved(const QModelIndex &, int start, int end)
{
    // The rows are still in the model at this point, so their range is passed on to be left out of
    // the scroll range.
    relayout(start, end);
    viewport()->update();
}

void PresetListView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const int n = itemCount();
    if (n == 0 || !m_painter)
        return;
    QPen dotted(palette().color(QPalette::Current, QPalette::Mid), 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
    const QBrush highlight = palette().brush(QPalette::Active, QPalette::Highlight);
    const bool focusShown = (hasFocus() || viewport()->hasFocus()) && currentIndex().isValid();
    const QRect exposed = event->rect();
    QItemSelectionModel *selection = selectionModel();
    // The overlay is for one selected item only. It is left out while an editor is open.
    const bool overlay =
        m_viewMode == GridMode && selection && selection->selectedIndexes().size() == 1 && state() != EditingState;

    // Only the rows that meet the exposed area are painted.
    int first = 0;
    int last = n - 1;
    if (m_viewMode == GridMode) {
        const int columns = std::max(1, m_columns);
        // Whole grid rows are painted, from the one at the top of the exposed area to the one at
        // its bottom. With 4 columns, an exposed area from 150 to 299 at offset 0 covers grid rows
        // 2 to 4, that is items 8 to 19, cut off at the last item.
        first = std::max(0, int((exposed.top() + verticalOffset()) / cellHeight) * columns);
        last = std::min(n - 1, (int((exposed.bottom() + verticalOffset()) / cellHeight) + 1) * columns - 1);
    } else {
        first = std::max(0, int((exposed.top() + verticalOffset()) / listPitch()));
        last = std::min(n - 1, int((exposed.bottom() + verticalOffset()) / listPitch()));
    }
    for (int r = first; r <= last; ++r) {
        const QModelIndex index = model()->index(r, 0, rootIndex());
        const QRect rect = visualRect(index);
        if (!m_readOnly && focusShown && index == currentIndex()) {
            painter.save();
            painter.setPen(dotted);
            painter.drawRect(rect.adjusted(1, 1, -2, -2));
            painter.restore();
        }
        // The highlight fills the cell before the item is painted, so that the icon and name end
        // up on top of it.
        if (selection && selection->isSelected(index))
            painter.fillRect(rect, highlight);
        if (m_viewMode == ListMode)
            m_painter->paintListItem(&painter, QRectF(rect), index);
        else
            m_painter->paintGridItem(&painter, QRectF(rect), index);
    }
    // The single selected grid item's full name goes over the items below,
    // whichever of them were painted; the selection change that brings it
    // repaints the viewport, so no further repaint is asked for here.
    if (overlay) {
        const QModelIndex selected = selection->selectedIndexes().first();
        m_painter->paintSelectedGridItem(&painter, QRectF(visualRect(selected)), selected, highlight);
    }
}

void PresetListView::mousePressEvent(QMouseEvent *event)
{
    if (!m_readOnly || event->button() != Qt::LeftButton) {
        QAbstractItemView::mousePressEvent(event);
        return;
    }
    // The base class is not called, so a read-only press selects nothing and the old selection
    // goes. The pressed item is only remembered, and the move or release that follows decides what
    // it means.
    if (selectionModel())
        selectionModel()->clearSelection();
    m_pressPosition = event->position().toPoint();
    m_pressedIndex = indexAt(m_pressPosition);
    viewport()->update();
}

void PresetListView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_readOnly || !(event->buttons() & Qt::LeftButton)) {
        QAbstractItemView::mouseMoveEvent(event);
        return;
    }
    // The first move over a pressed item only switches the state. Later moves measure the distance
    // from the press, and the drag starts once it exceeds the platform's threshold, so a slightly
    // shaky click stays a click.
    if (state() != DraggingState) {
        if (m_pressedIndex.isValid())
            setState(DraggingState);
        return;
    }
    if ((event->position().toPoint() - m_pressPosition).manhattanLength() > QApplication::startDragDistance()) {
        startDrag(Qt::CopyAction | Qt::MoveAction);
        // The press is over once the drag has been handed out, so state and pressed item are reset
        // here, not left to the release event, which may not arrive.
        setState(NoState);
        m_pressPosition = QPoint();
        m_pressedIndex = QPersistentModelIndex();
        viewport()->update();
    }
}

void PresetListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_readOnly || event->button() != Qt::LeftButton) {
        QAbstractItemView::mouseReleaseEvent(event);
        return;
    }
    // The pressed item is still valid only if no drag has started, which makes this a click. The
    // item that was pressed is reported, even if the pointer has moved a little off it.
    if (m_pressedIndex.isValid())
        emit presetPaintRequest(m_pressedIndex);
    setState(NoState);
    m_pressPosition = QPoint();
    m_pressedIndex = QPersistentModelIndex();
    viewport()->update();
}

void PresetListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_readOnly || event->button() != Qt::LeftButton) {
        QAbstractItemView::mouseDoubleClickEvent(event);
        return;
    }
    // The second press arrives here and is not remembered, so a double click gives one
    // presetPaintRequest, from the first release, and one doubleClicked.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        emit doubleClicked(index);
}

void PresetListView::showEvent(QShowEvent *event)
{
    QAbstractItemView::showEvent(event);
    // The index is persistent, so it follows its row if rows shift while the view is hidden and
    // becomes invalid if the row is removed. It is cleared before scrolling, so the request is
    // carried out once.
    if (m_pendingScrollIndex.isValid()) {
        const QModelIndex index = m_pendingScrollIndex;
        m_pendingScrollIndex = QPersistentModelIndex();
        scrollTo(index);
    }
}

bool PresetListView::viewportEvent(QEvent *event)
{
    // The column count follows the viewport's width, so it is brought up to date before the base
    // class handles the resize.
    if (event->type() == QEvent::Resize)
        relayout();
    return QAbstractItemView::viewportEvent(event);
}
