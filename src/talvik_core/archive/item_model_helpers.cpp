/*
 * Turns sets of rows into range callbacks, walks the indexes of item models, and implements a flat
 * proxy that merges source rows with equal values. The range helpers share one pass over the runs
 * of set bits, and the two walks share one test for whether to descend. The proxy keeps two maps,
 * source row to proxy row and back, which rebuild fills together; the mapping functions only look
 * things up in them, so they are as current as the last rebuild.
 */
#include "talvik_core/archive/item_model_helpers.h"

#include <QAbstractItemModel>
#include <QVariant>

#include <vector>

namespace {

bool hasNoRows(const BitSet &rows)
{
    return rows.num_blocks() == 0 || rows.none();
}

// The three places where a walk stops below an index.
bool mayHaveChildren(const QAbstractItemModel *model, const QModelIndex &index)
{
    // An index may only be handed to the model that made it, so a foreign one ends the walk before
    // the model is asked.
    if (index.isValid() && index.model() != model)
        return false;
    if (index.isValid() && index.flags().testFlag(Qt::ItemNeverHasChildren))
        return false;
    return model->hasChildren(index);
}

// Reports an index before its children and then recurses into each cell, not just those of the
// first column. The invalid root index is not reported itself, which is why its children start at
// depth 1.
void visit(const QAbstractItemModel *model, const QModelIndex &index, int depth, const ModelIndexVisitor &callback)
{
    if (index.isValid() && index.model() != model)
        return;
    if (index.isValid())
        callback(index, depth);
    if (!mayHaveChildren(model, index))
        return;
    // Counted after the callback has run and then kept for the whole loop, so a callback must not
    // add or remove rows among the siblings being walked.
    const int rows = model->rowCount(index);
    const int columns = model->columnCount(index);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            visit(model, model->index(row, column, index), depth + 1, callback);
    }
}

} // namespace

namespace Talvik {

void forModelIndexes(const QAbstractItemModel *model, const BitSet &rows, int firstColumn, int lastColumn,
                     const ModelRangeCallback &callback)
{
    if (hasNoRows(rows))
        return;
    const int first = firstColumn == -1 ? 0 : firstColumn;
    // Column numbers are inclusive, so a model with 4 columns gives 3 here.
    const int last = lastColumn == -1 ? model->columnCount(QModelIndex()) - 1 : lastColumn;
    forEachBitRun(rows, [&](std::uint32_t firstRow, std::uint32_t lastRow) {
        callback(model->index(static_cast<int>(firstRow), first), model->index(static_cast<int>(lastRow), last));
    });
}

void removeModelRows(const BitSet &rows, const RowRangeCallback &callback)
{
    if (hasNoRows(rows))
        return;
    // Counts the rows already handed out for removal. For rows 1, 2 and 5 the first call gets 1 to
    // 2 and sets this to 2; the second gets 3 to 3, where old row 5 now stands.
    std::uint32_t removed = 0;
    forEachBitRun(rows, [&](std::uint32_t first, std::uint32_t last) {
        callback(static_cast<int>(first - removed), static_cast<int>(last - removed));
        removed += last - first + 1;
    });
}

} // namespace Talvik

void ModelHelper::emitBatchedDataChanged(const QAbstractItemModel *model, const BitSet &rows, int firstColumn,
                                         int lastColumn)
{
    Talvik::forModelIndexes(
        model, rows, firstColumn, lastColumn,
        [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) { emitDataChanged(topLeft, bottomRight); });
}

void forEachModelIndex(const QAbstractItemModel *model, const ModelIndexVisitor &callback)
{
    if (model)
        visit(model, QModelIndex(), 0, callback);
}

void forEachChildIndex(const QModelIndex &parent, const QAbstractItemModel *model, const ChildIndexVisitor &callback)
{
    if (!model || !mayHaveChildren(model, parent))
        return;
    const int rows = model->rowCount(parent);
    const int columns = model->columnCount(parent);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            callback(model->index(row, column, parent));
    }
}

UniqueProxyModel::UniqueProxyModel(QObject *parent) : QAbstractProxyModel(parent)
{
}

// QObject's own destructor would cut these connections only after the maps they lead to are gone.
UniqueProxyModel::~UniqueProxyModel()
{
    disconnectSource();
}

QModelIndex UniqueProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || parent.isValid() || column >= columnCount())
        return {};
    return row < rowCount() ? createIndex(row, column) : QModelIndex();
}

QModelIndex UniqueProxyModel::parent(const QModelIndex &) const
{
    return {};
}

// The proxy is flat: its rows have no children, whatever the source's rows
// have, so tree views do not offer to expand them.
int UniqueProxyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_proxyToSource.size());
}

int UniqueProxyModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return sourceModel()->columnCount(QModelIndex());
}

void UniqueProxyModel::setSourceModel(QAbstractItemModel *model)
{
    // Done before the base class switches models, so that the old source can no longer trigger a
    // rebuild.
    disconnectSource();
    QAbstractProxyModel::setSourceModel(model);
    if (model) {
        // A change to any row can add or drop a distinct value and renumber the proxy rows after
        // it, so every signal leads to a full rebuild rather than a partial update.
        auto follow = [this] { onSourceChanged(); };
        m_connections = {
            connect(model, &QAbstractItemModel::modelReset, this, follow),
            connect(model, &QAbstractItemModel::layoutChanged, this, follow),
            connect(model, &QAbstractItemModel::rowsInserted, this, follow),
            connect(model, &QAbstractItemModel::rowsRemoved, this, follow),
            connect(model, &QAbstractItemModel::columnsInserted, this, follow),
            connect(model, &QAbstractItemModel::columnsRemoved, this, follow),
            connect(model, &QAbstractItemModel::dataChanged, this, follow),
            connect(model, &QObject::destroyed, this, [this] { sourceDestroyed(); }),
        };
    }
    // Also runs for a null model, which leaves the proxy empty.
    rebuild();
}

QModelIndex UniqueProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel())
        return {};
    const auto entry = m_proxyToSource.find(proxyIndex.row());
    if (entry == m_proxyToSource.end() || entry->second.empty())
        return {};
    // The set is ordered, so its first element is the lowest source row with this value.
    return sourceModel()->index(*entry->second.begin(), proxyIndex.column());
}

// Source rows with equal values share a proxy row, so mapping there and back need not return the
// same row. With values A, B, A, source row 2 maps to proxy row 0, which maps back to source row
// 0.
QModelIndex UniqueProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    const auto entry = m_sourceToProxy.find(sourceIndex.row());
    if (entry == m_sourceToProxy.end())
        return {};
    return createIndex(entry->second, sourceIndex.column());
}

void UniqueProxyModel::setColumn(int column)
{
    if (column == m_column)
        return;
    m_column = column;
    rebuild();
}

void UniqueProxyModel::setRole(int role)
{
    if (role == m_role)
        return;
    m_role = role;
    rebuild();
}

void UniqueProxyModel::rebuild()
{
    // The reset encloses both the clearing and the refilling, so views drop their old indexes and
    // do not rely on half-filled maps.
    beginResetModel();
    m_sourceToProxy.clear();
    m_proxyToSource.clear();
    if (const QAbstractItemModel *source = sourceModel()) {
        std::vector<QVariant> values;
        const int rows = source->rowCount(QModelIndex());
        for (int row = 0; row < rows; ++row) {
            const QModelIndex sourceIndex = source->index(row, m_column);
            // An invalid index has no model. If the source gives one for each row, as for a column
            // it lacks, every row takes the same null value and they all fall into one proxy row.
            const QVariant value = sourceIndex.model() ? sourceIndex.data(m_role) : QVariant();
            // A linear search that needs only equality between values; the cost grows with source
            // rows times distinct values.
            auto seen = std::find(values.begin(), values.end(), value);
            if (seen == values.end())
                seen = values.insert(values.end(), value);
            // The position in values is the proxy row. Values A, B, A give 0, 1, 0, so proxy row 0
            // holds source rows 0 and 2.
            const int proxyRow = static_cast<int>(seen - values.begin());
            m_sourceToProxy[row] = proxyRow;
            m_proxyToSource[proxyRow].insert(row);
        }
    }
    endResetModel();
}

void UniqueProxyModel::onSourceChanged()
{
    // Changes skipped here are not remembered: after following is switched on again, the maps stay
    // old until the next source signal or a rebuild.
    if (m_followSource)
        rebuild();
}

// Runs whether or not the proxy follows its source. The source is already being destroyed, so it
// is detached first, and rebuild then finds no model to read.
void UniqueProxyModel::sourceDestroyed()
{
    disconnectSource();
    QAbstractProxyModel::setSourceModel(nullptr);
    rebuild();
}

void UniqueProxyModel::disconnectSource()
{
    // Disconnects by stored handle, which leaves connections made by the base class or by others
    // alone.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}
