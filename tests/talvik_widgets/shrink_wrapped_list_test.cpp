/*
 * Checks a list view that derives its size hint from its rows, and a set of helper functions for
 * layouts. The list tests work out the expected hint from row size, spacing, frame width and
 * scroll bar extent, and show which changes lead to a new computation and which leave a kept hint
 * in place. The helper tests build small layouts, call the functions and read the result back from
 * the layout items and widgets. Widths that depend on the style or font are queried at run time,
 * so the expected values hold on different platforms.
 */
#include "talvik_widgets/lists/shrink_wrapped_list_view.h"
#include "talvik_widgets/utilities/layout_utilities.h"

#include "orvello_test/hinted_widget.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Talvik;
using OrvelloTest::HintedWidget;

namespace {

// Rows of a fixed height, as the views' delegates give them.
void fill(QStandardItemModel &model, int rows, QSize rowSize)
{
    // The model takes ownership of the items. Rows are appended, so a second call adds to those
    // already there, with the numbering in the texts starting at 0 again.
    for (int row = 0; row < rows; ++row) {
        auto *item = new QStandardItem(QStringLiteral("Row %1").arg(row));
        item->setSizeHint(rowSize);
        model.appendRow(item);
    }
}

int scrollBarExtent(const QWidget &widget)
{
    return widget.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &widget);
}

// Makes the frame exactly one pixel, whatever the style.
void onePixelFrame(QFrame &frame)
{
    // A plain box is exactly as wide as its line width, whereas a styled panel would take its
    // width from the style.
    frame.setFrameStyle(QFrame::Box | QFrame::Plain);
    frame.setLineWidth(1);
}

} // namespace

TEST(ShrinkWrappedListView, TheHintFollowsTheRows)
{
    QStandardItemModel model;
    fill(model, 3, QSize(80, 20));
    ShrinkWrappedListView view;
    onePixelFrame(view);
    view.setSpacing(2);
    view.setModel(&model);
    EXPECT_EQ(view.sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    const QSize hint = view.sizeHint();
    // Spacing counts on both sides of a row: 20 + 2 + 2 is 24, three rows make 72, and the frame's
    // top and bottom pixels bring it to 74.
    EXPECT_EQ(hint.height(), 3 * (20 + 4) + 2);
    // Across, the widest row is joined by the scroll bar and, on each side, 1 pixel of frame and 2
    // of spacing.
    EXPECT_EQ(hint.width(), 80 + scrollBarExtent(view) + 2 * (1 + 2));

    // A new row reaches the hint through the model's signal.
    fill(model, 1, QSize(120, 20));
    // The new widest row sets the width, and four rows of 24 plus the frame give a height of 98.
    EXPECT_EQ(view.sizeHint(), QSize(120 + scrollBarExtent(view) + 6, 4 * 24 + 2));
}

TEST(ShrinkWrappedListView, AnEmptyListIsNeverTakenAsComputed)
{
    QStandardItemModel model;
    ShrinkWrappedListView view;
    view.setFrameShape(QFrame::NoFrame);
    view.setModel(&model);
    EXPECT_EQ(view.sizeHint().height(), 0);
    // Nothing tells the view, yet the next call computes again.
    onePixelFrame(view);
    // Only the two frame pixels are left. A kept hint would still say 0, so a result for an empty
    // list must not be stored as valid.
    EXPECT_EQ(view.sizeHint().height(), 2);

    // A valid hint is kept until something invalidates it.
    fill(model, 2, QSize(50, 10));
    const QSize kept = view.sizeHint();
    // Changing the spacing does not drop the stored hint. After the explicit invalidation each row
    // takes 10 + 5 + 5, so the height is 2 * 20 + 2 = 42.
    view.setSpacing(5);
    EXPECT_EQ(view.sizeHint(), kept);
    view.invalidateSizeHint();
    EXPECT_EQ(view.sizeHint().height(), 2 * (10 + 10) + 2);
}

TEST(ShrinkWrappedListView, OrientationsChooseWhichExtentsFollowTheRows)
{
    QStandardItemModel model;
    fill(model, 3, QSize(80, 20));
    ShrinkWrappedListView plain;
    // The qualified call goes past the list view's own override and gives the plain scroll area
    // hint, which directions that do not follow the rows are expected to return.
    const QSize plainHint = plain.QAbstractScrollArea::sizeHint();

    ShrinkWrappedListView view;
    view.setModel(&model);
    // Only the height follows the rows now. The width falls back to the scroll area's hint, and
    // its policy becomes Fixed, while the height's stays Preferred.
    view.setShrinkWrapOrientations(Qt::Vertical);
    EXPECT_EQ(view.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(view.sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(view.sizeHint().width(), plainHint.width());
    EXPECT_NE(view.sizeHint().height(), plainHint.height());

    // With no orientation chosen, the rows no longer affect the hint in either direction.
    view.setShrinkWrapOrientations({});
    EXPECT_EQ(view.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(view.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(view.sizeHint(), plainHint);
}

TEST(ShrinkWrappedListView, IconModeCountsRowsOfCells)
{
    QStandardItemModel model;
    fill(model, 5, QSize(30, 30));
    ShrinkWrappedListView view;
    onePixelFrame(view);
    view.setViewMode(QListView::IconMode);
    view.setSpacing(0);
    view.setModel(&model);
    view.setGridSize(QSize(50, 40));
    // Two cells of 50 fit beside the scroll bar: three rows of 40.
    view.resize(100 + scrollBarExtent(view) + 10, 300);
    // The stored hint is dropped so that the next one is computed from the width just set.
    view.invalidateSizeHint();
    // The view's present width decides the number of rows: five items at two per row need three.
    // The hinted width, however, asks for a single cell of 50 besides the scroll bar and frame.
    EXPECT_EQ(view.sizeHint(), QSize(50 + scrollBarExtent(view) + 2, 3 * 40 + 2));
}

namespace {

class WatchedModel : public QStandardItemModel
{
public:
    // QObject keeps isSignalConnected protected, so a subclass is needed to ask whether anything
    // listens to the model.
    bool rowsInsertedHasListeners() const
    {
        return isSignalConnected(QMetaMethod::fromSignal(&QAbstractItemModel::rowsInserted));
    }
};

} // namespace

TEST(ShrinkWrappedListView, ReplacingTheModelDropsTheOldOnesSignals)
{
    // Both models are declared before the view, so they are destroyed after it and outlive its use
    // of them.
    WatchedModel first;
    QStandardItemModel second;
    fill(second, 2, QSize(40, 10));
    ShrinkWrappedListView view;
    view.setModel(&first);
    // Without this precondition, finding no listeners after the swap would prove nothing.
    ASSERT_TRUE(first.rowsInsertedHasListeners());
    view.setModel(&second);
    EXPECT_FALSE(first.rowsInsertedHasListeners());

    // Setting the same model again keeps the view listening.
    view.setModel(&second);
    const int before = view.sizeHint().height();
    // The hint can only grow here if the view still hears the model's signals after the repeated
    // setModel call.
    fill(second, 1, QSize(40, 10));
    EXPECT_GT(view.sizeHint().height(), before);
}

TEST(LayoutHelpers, ClearingDeletesNestedLayoutsAndWidgetsLater)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The guarded pointers turn null when their labels are deleted, which lets the test tell a
    // pending deletion from a finished one.
    QPointer<QLabel> label = new QLabel("A");
    layout->addWidget(label);
    auto *nested = new QVBoxLayout;
    QPointer<QLabel> inner = new QLabel("B");
    nested->addWidget(inner);
    layout->addLayout(nested);
    layout->addStretch();
    // The window is shown first so that a label found invisible later was hidden by the clearing,
    // not merely never shown.
    window.show();

    clearLayout(layout);
    EXPECT_EQ(layout->count(), 0);
    // Right after the call the label still exists, hidden and without a parent; code that holds a
    // pointer to it stays valid until the deferred deletion runs.
    ASSERT_FALSE(label.isNull());
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(label->parent(), nullptr);
    // No event loop runs here, so the deferred deletions have to be delivered by asking for that
    // event type. The label in the nested layout must go as well.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(label.isNull());
    EXPECT_TRUE(inner.isNull());
}

TEST(LayoutHelpers, FormColumnsLineUp)
{
    QWidget window;
    auto *grid = new QGridLayout(&window);
    auto *nameLabel = new QLabel("Name");
    auto *name = new QLineEdit;
    auto *countLabel = new QLabel("A much longer label");
    auto *count = new QSpinBox;
    auto *wide = new QLabel("Spans both columns");
    auto *button = new QPushButton("Fixed");
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(name, 0, 1);
    grid->addWidget(countLabel, 1, 0);
    grid->addWidget(count, 1, 1);
    grid->addWidget(wide, 2, 0, 1, 2);
    grid->addWidget(button, 3, 1);

    alignFormLabels(grid);
    EXPECT_EQ(nameLabel->alignment(), Qt::AlignRight | Qt::AlignCenter);
    EXPECT_EQ(wide->alignment(), Qt::AlignLeft | Qt::AlignVCenter) << "a label across both columns stays";

    alignFormFields(grid);
    // An item without alignment fills its cell, while an aligned one is kept at its own size. The
    // line edit is therefore left unaligned, and the spin box and button go to the left.
    EXPECT_EQ(grid->itemAtPosition(0, 1)->alignment(), Qt::Alignment()) << "a line edit expands";
    EXPECT_EQ(grid->itemAtPosition(1, 1)->alignment(), Qt::AlignLeft | Qt::AlignCenter);
    EXPECT_EQ(grid->itemAtPosition(3, 1)->alignment(), Qt::AlignLeft | Qt::AlignCenter);
    EXPECT_EQ(grid->columnStretch(1), 1);

    // The grid uses rows 0 to 3, so the new row is 4. Its spacer expands in both directions and
    // takes up the spare height below the form.
    addStretchRow(grid);
    QLayoutItem *stretch = grid->itemAtPosition(4, 1);
    ASSERT_NE(stretch, nullptr);
    ASSERT_NE(stretch->spacerItem(), nullptr);
    EXPECT_EQ(stretch->expandingDirections(), Qt::Horizontal | Qt::Vertical);

    QWidget other;
    auto *otherGrid = new QGridLayout(&other);
    // The spanning label in row 0 is passed over, so this grid contributes the width of "X" from
    // row 1. The first grid contributes "Name", and its longer label in row 1 is not looked at.
    otherGrid->addWidget(new QLabel("Spanning first row"), 0, 0, 1, 2);
    auto *shortLabel = new QLabel("X");
    otherGrid->addWidget(shortLabel, 1, 0);
    otherGrid->addWidget(new QLineEdit, 1, 1);
    const int width = alignFormColumns({grid, otherGrid}, 10);
    EXPECT_EQ(width, std::max(nameLabel->minimumSizeHint().width(), shortLabel->minimumSizeHint().width()))
        << "the first row of each grid whose label does not span";
    EXPECT_EQ(grid->columnMinimumWidth(0), width);
    EXPECT_EQ(otherGrid->columnMinimumWidth(0), width);
    // The second argument is a lower bound: 500 exceeds both labels and is returned as it is,
    // while the 10 used before had no effect.
    EXPECT_EQ(alignFormColumns({grid, otherGrid}, 500), 500);
}

TEST(LayoutHelpers, SmartSizesAreWhatALayoutGrants)
{
    // One row of the table: a policy used in both directions, explicit bounds, and the sizes
    // expected from them. A set minimum replaces the one derived from the hints, so a Fixed widget
    // with 60 x 10 gets that minimum but keeps its maximum of 100 x 40. A maximum of 70 x 30 cuts
    // the hint of 100 x 40 down for both results.
    struct Case
    {
        const char *name;
        QSizePolicy::Policy policy;
        QSize minimumSize; // 0: unset
        QSize maximumSize;
        QSize expectedMinimum;
        QSize expectedMaximum;
    };
    const QSize unbounded(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Hint 100 x 40, minimum hint 30 x 20.
    const Case cases[] = {
        {"preferred shrinks to the minimum hint", QSizePolicy::Preferred, {}, unbounded, {30, 20}, unbounded},
        {"fixed keeps the hint", QSizePolicy::Fixed, {}, unbounded, {100, 40}, {100, 40}},
        {"minimum keeps the hint and grows", QSizePolicy::Minimum, {}, unbounded, {100, 40}, unbounded},
        {"maximum shrinks but does not grow", QSizePolicy::Maximum, {}, unbounded, {30, 20}, {100, 40}},
        {"ignored has no minimum", QSizePolicy::Ignored, {}, unbounded, {0, 0}, unbounded},
        {"a set minimum wins", QSizePolicy::Fixed, {60, 10}, unbounded, {60, 10}, {100, 40}},
        {"the maximum bounds the minimum", QSizePolicy::Fixed, {}, {70, 30}, {70, 30}, {70, 30}},
    };
    for (const Case &c : cases) {
        // Names the table row in any failure message.
        SCOPED_TRACE(c.name);
        HintedWidget widget({100, 40}, {30, 20});
        widget.setSizePolicy(c.policy, c.policy);
        widget.setMinimumSize(c.minimumSize);
        widget.setMaximumSize(c.maximumSize);
        EXPECT_EQ(smartMinimumSize(&widget), c.expectedMinimum);
        EXPECT_EQ(smartMaximumSize(&widget), c.expectedMaximum);
    }
}

TEST(LayoutHelpers, MarginsAndRetainedSize)
{
    QWidget widget;
    auto *layout = new QVBoxLayout(&widget);
    setUniformContentsMargins(layout, 7);
    EXPECT_EQ(layout->contentsMargins(), QMargins(7, 7, 7, 7));
    clearContentsMargins(layout);
    EXPECT_EQ(layout->contentsMargins(), QMargins());
    // The same function name also accepts a widget, whose own margins are separate from those of
    // its layout.
    setUniformContentsMargins(&widget, 3);
    EXPECT_EQ(widget.contentsMargins(), QMargins(3, 3, 3, 3));
    setRetainSizeWhenHidden(&widget);
    EXPECT_TRUE(widget.sizePolicy().retainSizeWhenHidden());
}
