#pragma once

#include "talvik_core/containers/bit_vector.h"

#include <QAbstractProxyModel>
#include <QList>
#include <QMetaObject>
#include <QModelIndex>

#include <functional>
#include <map>
#include <set>

class QAbstractItemModel;

// Row sets of the item models turn into as few notifications as possible:
// one per run of consecutive rows.

namespace Talvik {

using ModelRangeCallback = std::function<void(const QModelIndex &topLeft, const QModelIndex &bottomRight)>;
using RowRangeCallback = std::function<void(int first, int last)>;

// One callback per run of set rows, over the columns first to last; -1
// stands for the first and the last column of the model's root. An empty
// row set calls nothing and asks the model nothing.
void forModelIndexes(const QAbstractItemModel *model, const BitSet &rows, int firstColumn, int lastColumn,
                     const ModelRangeCallback &callback);

// One callback per run of set rows, ascending, with each run shifted down by
// the rows of the runs before it: the callback removes the rows, so they
// are where the earlier removals moved them.
void removeModelRows(const BitSet &rows, const RowRangeCallback &callback);

} // namespace Talvik

// A mix-in of a model class that lets the helpers emit the model's own
// dataChanged signal (which is protected).
class ModelHelper
{
public:
    // Emits the model's dataChanged for the rectangle, with no roles.
    virtual void emitDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight) = 0;

    // One emitDataChanged per run of set rows.
    void emitBatchedDataChanged(const QAbstractItemModel *model, const BitSet &rows, int firstColumn = -1,
                                int lastColumn = -1);

protected:
    ~ModelHelper() = default;
};

using ModelIndexVisitor = std::function<void(const QModelIndex &index, int depth)>;
using ChildIndexVisitor = std::function<void(const QModelIndex &index)>;

// Every index below the root, depth first; the root's children have depth 1.
void forEachModelIndex(const QAbstractItemModel *model, const ModelIndexVisitor &callback);
// Every direct child of the parent, row by row and within a row column by column.
void forEachChildIndex(const QModelIndex &parent, const QAbstractItemModel *model, const ChildIndexVisitor &callback);

// A flat proxy with one row per distinct value of one source column, in the
// order in which the values first appear; each proxy row maps to the first
// source row holding its value.
class UniqueProxyModel : public QAbstractProxyModel
{
public:
    explicit UniqueProxyModel(QObject *parent = nullptr);
    ~UniqueProxyModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    void setSourceModel(QAbstractItemModel *sourceModel) override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

    int column() const { return m_column; }
    int role() const { return m_role; }
    // Each rebuilds the proxy only when the value changes.
    void setColumn(int column);
    void setRole(int role);

    // While false, changes of the source do not rebuild the proxy.
    bool followsSource() const { return m_followSource; }
    void setFollowSource(bool follow) { m_followSource = follow; }

    void rebuild();

private:
    void onSourceChanged();
    void sourceDestroyed();
    void disconnectSource();

    bool m_followSource = true;
    int m_column = 0;
    int m_role = 0;
    std::map<int, int> m_sourceToProxy;
    std::map<int, std::set<int>> m_proxyToSource;
    QList<QMetaObject::Connection> m_connections;
};
