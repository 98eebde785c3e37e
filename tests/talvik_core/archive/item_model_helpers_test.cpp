/*
 * Tests the item model helpers: turning a bit set of rows into removal or change runs, walking a
 * tree of indexes, and the proxy that lists each distinct value once. The run tests record
 * callbacks or signals as plain values and compare the whole sequence, so order and count matter
 * as much as content. The proxy tests build a small two-column source, change it, and read the
 * proxy back through its public model interface. Where CheckedModel is attached, Qt's own model
 * tester follows the proxy through the same changes.
 */
#include "model_test_support.h"

#include "talvik_core/archive/item_model_helpers.h"

#include <QAbstractTableModel>
#include <QSignalSpy>
#include <QStandardItemModel>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The size is the number of bits, not of rows set, so it must exceed the largest row given. The
// case with row 130 therefore asks for 200.
BitSet rowSet(std::initializer_list<std::uint32_t> rows, std::size_t size = 16)
{
    BitSet bits(size);
    for (std::uint32_t row : rows)
        bits.set(row);
    return bits;
}

using Runs = std::vector<std::pair<int, int>>;

TEST(ItemModelHelpersTest, RemovalRunsShiftByTheRowsRemovedBefore)
{
    struct Case
    {
        BitSet rows;
        Runs expected;
    };
    // Runs come in ascending order, numbered as the rows stand once the earlier runs are gone. For
    // rows 2, 3, 4, 8 and 9 the first run is 2 to 4, and 8 to 9 then becomes 5 to 6 because three
    // rows have left. Rows 63 to 65 cross a 64-bit boundary and must still be one run; 130 then
    // becomes 127. A set with no bits and a default-constructed one give no run.
    const Case cases[] = {
        {rowSet({2, 3, 4, 8, 9}), {{2, 4}, {5, 6}}},
        {rowSet({0, 2, 4}), {{0, 0}, {1, 1}, {2, 2}}},
        {rowSet({63, 64, 65, 130}, 200), {{63, 65}, {127, 127}}},
        {rowSet({}), {}},
        {BitSet(), {}},
    };
    for (const Case &c : cases) {
        Runs runs;
        Talvik::removeModelRows(c.rows, [&](int first, int last) { runs.emplace_back(first, last); });
        EXPECT_EQ(runs, c.expected);
    }
}

// A table of 4 columns that counts the questions it is asked.
class CountingModel : public QAbstractTableModel, public ModelHelper
{
public:
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 8; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // Counted in a const method, hence the mutable counter. The test uses it to prove that an
        // empty row set returns before the model is asked for its width.
        ++columnQueries;
        return parent.isValid() ? 0 : 4;
    }
    QVariant data(const QModelIndex &, int) const override { return {}; }
    void emitDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight) override
    {
        // dataChanged is emitted from inside the model, and this override gives the helper a way
        // to do so. The empty role list tells views that any role may have changed.
        emit dataChanged(topLeft, bottomRight, {});
    }

    mutable int columnQueries = 0;
};

TEST(ItemModelHelpersTest, BatchedDataChangedEmitsOncePerRun)
{
    CountingModel model;
    std::vector<std::string> rectangles;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                         EXPECT_TRUE(roles.isEmpty());
                         rectangles.push_back(std::to_string(topLeft.row()) + "," + std::to_string(topLeft.column()) +
                                              "-" + std::to_string(bottomRight.row()) + "," +
                                              std::to_string(bottomRight.column()));
                     });

    // With no columns given, a run spans the full width: rows 0 and 1 join into one rectangle
    // ending in column 3, and row 5 gets its own.
    model.emitBatchedDataChanged(&model, rowSet({0, 1, 5}));
    EXPECT_EQ(rectangles, (std::vector<std::string>{"0,0-1,3", "5,0-5,3"}));

    rectangles.clear();
    // Explicit first and last columns, both inclusive, narrow the rectangle to columns 1 to 2.
    model.emitBatchedDataChanged(&model, rowSet({6}), 1, 2);
    EXPECT_EQ(rectangles, std::vector<std::string>{"6,1-6,2"});

    rectangles.clear();
    // Reset because the calls above may have asked for the column count; what follows must leave
    // it at zero.
    model.columnQueries = 0;
    model.emitBatchedDataChanged(&model, rowSet({}));
    model.emitBatchedDataChanged(&model, BitSet());
    EXPECT_TRUE(rectangles.empty());
    EXPECT_EQ(model.columnQueries, 0);
}

// A
// +- A1 (two columns)
// |  +- A1a
// B (no children, flagged so)
QStandardItemModel *makeTree()
{
    auto *model = new QStandardItemModel;
    auto *a = new QStandardItem("A");
    auto *a1 = new QStandardItem("A1");
    a1->appendRow(new QStandardItem("A1a"));
    a->appendRow({a1, new QStandardItem("A1 second")});
    auto *b = new QStandardItem("B");
    // The flag lets a walk skip B without asking for its children, which is the case tested with
    // forEachChildIndex on row 1.
    b->setFlags(b->flags() | Qt::ItemNeverHasChildren);
    model->appendRow(a);
    model->appendRow(b);
    return model;
}

TEST(ItemModelHelpersTest, WalksVisitDepthFirstAndStopWhereThereAreNoChildren)
{
    std::unique_ptr<QStandardItemModel> model(makeTree());
    std::vector<std::string> visited;
    forEachModelIndex(model.get(), [&](const QModelIndex &index, int depth) {
        visited.push_back(index.data().toString().toStdString() + "@" + std::to_string(depth));
    });
    // Depth starts at 1 for top-level items. A parent comes before its children, and the subtree
    // of a cell is finished before the next cell of the same row, so A1a comes before "A1 second".
    EXPECT_EQ(visited, (std::vector<std::string>{"A@1", "A1@2", "A1a@3", "A1 second@2", "B@1"}));

    visited.clear();
    forEachChildIndex(model->index(0, 0), model.get(),
                      [&](const QModelIndex &index) { visited.push_back(index.data().toString().toStdString()); });
    // Only direct children are listed, across both columns; A1a is one level too deep to appear.
    EXPECT_EQ(visited, (std::vector<std::string>{"A1", "A1 second"}));

    // Another model's index, and a parent that never has children, give nothing.
    std::unique_ptr<QStandardItemModel> other(makeTree());
    visited.clear();
    forEachChildIndex(other->index(0, 0), model.get(), [&](const QModelIndex &) { visited.push_back("x"); });
    forEachChildIndex(model->index(1, 0), model.get(), [&](const QModelIndex &) { visited.push_back("x"); });
    EXPECT_TRUE(visited.empty());
}

// Column 0 holds the values as given and column 1 their lower-case copies, so switching the column
// can change which rows count as duplicates. The caller owns the model.
QStandardItemModel *makeList(const QStringList &values)
{
    auto *model = new QStandardItemModel;
    for (const QString &value : values)
        model->appendRow({new QStandardItem(value), new QStandardItem(value.toLower())});
    return model;
}

QStringList proxyValues(const QAbstractItemModel &proxy)
{
    QStringList values;
    for (int row = 0; row < proxy.rowCount(); ++row)
        values.append(proxy.index(row, 0).data().toString());
    return values;
}

TEST(UniqueProxyModelTest, ListsEachValueOnceInOrderOfFirstAppearance)
{
    std::unique_ptr<QStandardItemModel> source(makeList({"B", "A", "B", "C"}));
    UniqueProxyModel proxy;
    // Declared after the proxy so that it is destroyed first, while the model it watches still
    // exists.
    ModelTest::CheckedModel checked(&proxy);
    proxy.setSourceModel(source.get());

    EXPECT_EQ(proxyValues(proxy), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(proxy.columnCount(), 2);
    // Columns pass through unchanged; only rows are renumbered.
    EXPECT_EQ(proxy.mapToSource(proxy.index(0, 1)), source->index(0, 1));
    // Source row 2 is the second "B". A duplicate maps to the proxy row of its first appearance,
    // row 0, rather than to an invalid index.
    EXPECT_EQ(proxy.mapFromSource(source->index(2, 0)), proxy.index(0, 0));
    EXPECT_EQ(proxy.mapFromSource(source->index(3, 1)), proxy.index(2, 1));
    EXPECT_FALSE(proxy.index(3, 0).isValid());
    EXPECT_FALSE(proxy.index(0, 2).isValid());
    // The proxy is flat: a valid parent has no rows and yields no valid index.
    EXPECT_FALSE(proxy.index(0, 0, proxy.index(0, 0)).isValid());
    EXPECT_EQ(proxy.rowCount(proxy.index(0, 0)), 0);
}

TEST(UniqueProxyModelTest, FollowsTheSourceUnlessToldNotTo)
{
    std::unique_ptr<QStandardItemModel> source(makeList({"B", "A", "B", "C"}));
    UniqueProxyModel proxy;
    ModelTest::CheckedModel checked(&proxy);
    proxy.setSourceModel(source.get());

    // This takes away the first "B" and "A". The later "B", until now a hidden duplicate, must
    // surface as the row for that value.
    source->removeRows(0, 2);
    EXPECT_EQ(proxyValues(proxy), (QStringList{"B", "C"}));
    // Source row 1 is "C" at this point, so renaming it makes both remaining rows "B" and the
    // proxy shrinks to one row.
    source->item(1)->setText("B");
    EXPECT_EQ(proxyValues(proxy), QStringList{"B"});

    proxy.setFollowSource(false);
    // With following off the append goes unnoticed, and the proxy keeps its old list until it is
    // rebuilt.
    source->appendRow(new QStandardItem("D"));
    EXPECT_EQ(proxyValues(proxy), QStringList{"B"});
    proxy.setFollowSource(true);
    proxy.rebuild();
    EXPECT_EQ(proxyValues(proxy), (QStringList{"B", "D"}));

    // Destroying the source while the proxy is alive must leave an empty proxy with no dangling
    // source pointer.
    source.reset();
    EXPECT_EQ(proxy.sourceModel(), nullptr);
    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_EQ(proxy.columnCount(), 0);
}

TEST(UniqueProxyModelTest, ColumnAndRoleRebuildOnlyWhenTheyChange)
{
    std::unique_ptr<QStandardItemModel> source(makeList({"x", "X", "y"}));
    source->item(0)->setData("same", Qt::UserRole);
    source->item(1)->setData("same", Qt::UserRole);
    UniqueProxyModel proxy;
    proxy.setSourceModel(source.get());
    QSignalSpy resets(&proxy, &QAbstractItemModel::modelReset);

    // These are the values a new proxy starts with, so setting them again must not reset the model
    // and disturb attached views.
    proxy.setRole(Qt::DisplayRole);
    proxy.setColumn(0);
    EXPECT_EQ(resets.count(), 0);
    // Values are compared with case: "x" and "X" are two rows.
    EXPECT_EQ(proxy.rowCount(), 3);

    proxy.setColumn(1); // lower-case copies: x, x, y
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(proxy.rowCount(), 2);

    proxy.setColumn(0);
    proxy.setRole(Qt::UserRole); // "same", "same", none
    // The count is cumulative: one reset from the first column change, one from going back to
    // column 0, one from the role change.
    EXPECT_EQ(resets.count(), 3);
    EXPECT_EQ(proxy.rowCount(), 2);
    // Source row 2 has no data for the role, and that missing value is listed as a distinct one,
    // in proxy row 1.
    EXPECT_EQ(proxy.mapToSource(proxy.index(1, 0)), source->index(2, 0));
}

TEST(UniqueProxyModelTest, ReplacingTheSourceLeavesTheOldOneAlone)
{
    std::unique_ptr<QStandardItemModel> first(makeList({"a", "b"}));
    std::unique_ptr<QStandardItemModel> second(makeList({"c"}));
    UniqueProxyModel proxy;
    proxy.setSourceModel(first.get());
    proxy.setSourceModel(second.get());
    // Created after both sources were set, so it counts just the resets that follow. A connection
    // left on the first model would show up here, either through the append or through the model's
    // destruction.
    QSignalSpy resets(&proxy, &QAbstractItemModel::modelReset);
    first->appendRow(new QStandardItem("z"));
    first.reset();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(proxyValues(proxy), QStringList{"c"});
}

} // namespace
