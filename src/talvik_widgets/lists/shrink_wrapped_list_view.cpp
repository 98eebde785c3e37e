/*
 * Measures the rows of a list to give layouts a size hint that fits the content. sizeHint keeps
 * the result of computeSizeHint in m_sizeHint; changes of model, root or orientations, and the
 * model's own signals, go to invalidateSizeHint, which drops it and has the layout ask again.
 */
#include "talvik_widgets/lists/shrink_wrapped_list_view.h"

#include <QAbstractItemModel>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace Talvik {

ShrinkWrappedListView::ShrinkWrappedListView(QWidget *parent) : QListView(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ShrinkWrappedListView::setShrinkWrapOrientations(Qt::Orientations orientations)
{
    if (orientations == m_orientations)
        return;
    m_orientations = orientations;
    setSizePolicy(orientations & Qt::Horizontal ? QSizePolicy::Preferred : QSizePolicy::Fixed,
                  orientations & Qt::Vertical ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    invalidateSizeHint();
}

void ShrinkWrappedListView::invalidateSizeHint()
{
    // A negative extent marks the hint as not computed, which sizeHint tests for.
    m_sizeHint = QSize(-1, -1);
    updateGeometry();
}

void ShrinkWrappedListView::setModel(QAbstractItemModel *newModel)
{
    // The base keeps its connections to a model set again; dropping them
    // here would leave the view deaf to its own model.
    if (newModel == model())
        return;
    if (QAbstractItemModel *old = model())
        disconnect(old, nullptr, this, nullptr);
    // The base connects its own slots first, so on a model change it is notified before the hint
    // is dropped.
    QListView::setModel(newModel);
    if (newModel) {
        connect(newModel, &QAbstractItemModel::modelReset, this, &ShrinkWrappedListView::invalidateSizeHint);
        connect(newModel, &QAbstractItemModel::dataChanged, this, &ShrinkWrappedListView::invalidateSizeHint);
        connect(newModel, &QAbstractItemModel::rowsInserted, this, &ShrinkWrappedListView::invalidateSizeHint);
        connect(newModel, &QAbstractItemModel::rowsRemoved, this, &ShrinkWrappedListView::invalidateSizeHint);
        connect(newModel, &QAbstractItemModel::layoutChanged, this, &ShrinkWrappedListView::invalidateSizeHint);
    }
    invalidateSizeHint();
}

void ShrinkWrappedListView::setRootIndex(const QModelIndex &index)
{
    QListView::setRootIndex(index);
    invalidateSizeHint();
}

QSize ShrinkWrappedListView::sizeHint() const
{
    // Only a hint with both extents above 0 counts as computed: an empty
    // list is asked again on every call.
    if (m_sizeHint.width() > 0 && m_sizeHint.height() > 0)
        return m_sizeHint;
    m_sizeHint = computeSizeHint();
    return m_sizeHint;
}

QSize ShrinkWrappedListView::computeSizeHint() const
{
    const QSize plain = QAbstractScrollArea::sizeHint();
    if (!m_orientations)
        return plain;
    int width = 0;
    int height = 0;
    int rows = 0;
    if (const QAbstractItemModel *items = model()) {
        const QModelIndex root = rootIndex();
        rows = items->rowCount(root);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = items->index(row, 0, root);
            if (!index.isValid())
                continue;
            // Heights add up, with the spacing above and below each row, while the width is that
            // of the widest row. The width comes from the item's hint, as the laid-out rectangle
            // can depend on the view's present width.
            height += 2 * spacing() + visualRect(index).height();
            width = std::max(width, sizeHintForIndex(index).width());
        }
    }
    const int scrollBarExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Icons wrap into lines, so the summed height is replaced. Checking rows also keeps the
    // division below from dividing by zero.
    if (viewMode() == QListView::IconMode && rows > 0) {
        const QSize grid = gridSize();
        int cellWidth = width;
        int rowHeight = height / rows;
        if (grid.width() >= 1 && grid.height() > 0) {
            cellWidth = width = grid.width();
            rowHeight = grid.height();
        }
        const int cell = cellWidth + 2 * spacing();
        // A view 320 wide with a scroll bar of 20 and cells of 100 gets 3 columns; 7 items then
        // round up to (7 + 3 - 1) / 3 = 3 lines. At least one column is assumed, however narrow
        // the view.
        const int columns = cell > 0 ? std::max(1, (this->width() - scrollBarExtent) / cell) : 1;
        height = (rows + columns - 1) / columns * rowHeight;
    }
    // Room for a vertical scroll bar is included whether or not one is shown. A width of 100 with
    // a scroll bar of 16, frame 1 and spacing 2 gives 100 + 16 + 6 = 122.
    QSize hint(width + scrollBarExtent + 2 * (frameWidth() + spacing()), height + 2 * frameWidth());
    // An orientation that is not shrink-wrapped gets back the extent of the plain scroll area.
    if (!(m_orientations & Qt::Horizontal))
        hint.setWidth(plain.width());
    if (!(m_orientations & Qt::Vertical))
        hint.setHeight(plain.height());
    return hint;
}

} // namespace Talvik
