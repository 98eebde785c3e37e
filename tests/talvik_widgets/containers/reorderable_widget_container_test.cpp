/*
 * Exercises a scrolling list of rows whose order changes by direct calls, by mouse drags inside it
 * and by drops from outside. Mouse and drag events are sent to the container's viewport; the tests
 * then read back the order, the signals, the layout's items and whether the placeholder is shown.
 * In the vertical lists the expected positions follow from rows 30 high, stacked from the top. A
 * drag can be left unreleased to look at the state halfway, and the test then sends the release
 * itself.
 */
#include "talvik_widgets/containers/reorderable_widget_container.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using Talvik::ReorderableWidget;
using Talvik::ReorderableWidgetContainer;

namespace {

constexpr int rowHeight = 30;
const QString rowFormat = QStringLiteral("application/x-orvello-row");

// Constructing a row with a container is enough to put it at the end of the list. With the fixed
// height, row i starts at 30 * i and has its middle at 30 * i + 15, which is what the drag
// distances below are measured against.
class Row : public ReorderableWidget
{
public:
    explicit Row(ReorderableWidgetContainer *container) : ReorderableWidget(container) { setFixedHeight(rowHeight); }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        ReorderableWidget::mousePressEvent(event);
    }
};

// Takes drops of one format; "refuse" in the data yields no row.
class DropContainer : public ReorderableWidgetContainer
{
public:
    using ReorderableWidgetContainer::ReorderableWidgetContainer;
    bool acceptsMimeFormat(const QString &format) const override { return format == rowFormat; }
    QWidget *createWidgetForMimeData(const QMimeData *data) override
    {
        if (data->data(rowFormat) == "refuse")
            return nullptr;
        auto *label = new QLabel(QString::fromUtf8(data->data(rowFormat)));
        label->setFixedHeight(rowHeight);
        return label;
    }
};

struct Fixture
{
    explicit Fixture(int rows)
    {
        // Ten rows would fill the height: three leave an empty area below them, twenty (600) make
        // the list scroll.
        container.resize(200, 300);
        for (int i = 0; i < rows; ++i)
            this->rows.push_back(new Row(&container));
        container.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&container));
        // Lays the rows out now, since drag() reads their geometry to find where to press.
        container.boxLayout()->activate();
    }

    QWidget *viewport() { return container.viewport(); }
    // The order as the container reports it, to compare with the member rows, which keeps the
    // order of creation.
    std::vector<QWidget *> order()
    {
        std::vector<QWidget *> result;
        for (int i = 0; i < container.count(); ++i)
            result.push_back(container.widgetAt(i));
        return result;
    }
    // Presses in the middle of a row, moves by the offsets (viewport
    // coordinates), then releases where the last move ended.
    void drag(int row, const std::vector<QPoint> &offsets, bool release = true)
    {
        // Row geometry is in content coordinates and the events are in the viewport's, so the
        // scrolled distance is taken off. The row number indexes the order of creation, not the
        // present place in the list: after a reorder, 0 still means the row made first.
        const QPoint start = rows[row]->geometry().center() - QPoint(0, container.verticalScrollBar()->value());
        QTest::mousePress(viewport(), Qt::LeftButton, {}, start);
        QPoint at = start;
        for (QPoint offset : offsets) {
            at = start + offset;
            QTest::mouseMove(viewport(), at);
        }
        // Without the release the button stays down and the drag goes on after the return.
        if (release)
            QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at);
    }

    DropContainer container;
    // Plain pointers, which do not notice a row being deleted. A test that deletes one has to
    // erase its entry before calling drag() with that index again.
    std::vector<QWidget *> rows;
};

// Builds the event by hand and sends it straight to the target, so no real drag has to run. The
// data lives only for this call, which is enough because sendEvent() returns after the event has
// been handled.
void sendDrag(QWidget *target, QEvent::Type type, QPoint at, const QByteArray &payload,
              const QString &format = rowFormat, bool *accepted = nullptr)
{
    QMimeData data;
    data.setData(format, payload);
    std::unique_ptr<QDropEvent> event;
    if (type == QEvent::DragEnter)
        event = std::make_unique<QDragEnterEvent>(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    else if (type == QEvent::DragMove)
        event = std::make_unique<QDragMoveEvent>(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    else
        event = std::make_unique<QDropEvent>(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Starting from not accepted, a true result can only come from the handling of the event.
    event->setAccepted(false);
    QApplication::sendEvent(target, event.get());
    if (accepted)
        *accepted = event->isAccepted();
}

void sendDragLeave(QWidget *target)
{
    QDragLeaveEvent leave;
    QApplication::sendEvent(target, &leave);
}

} // namespace

TEST(ReorderableWidgetContainer, StartsWithTheTrailingGapAndTheStretch)
{
    ReorderableWidgetContainer container;
    EXPECT_EQ(container.count(), 0);
    // Even an empty list has two layout items, so the layout's count is the number of rows plus
    // two: 5 with three rows, 4 with two.
    ASSERT_EQ(container.boxLayout()->count(), 2);
    QSpacerItem *gap = container.boxLayout()->itemAt(0)->spacerItem();
    ASSERT_NE(gap, nullptr);
    // The gap takes up 10 along the list and nothing across it; a horizontal list has it the other
    // way round.
    EXPECT_EQ(gap->sizeHint(), QSize(0, 10));
    EXPECT_EQ(container.backgroundRole(), QPalette::Base);
    EXPECT_TRUE(container.widgetResizable());

    auto *a = new QLabel("a");
    auto *b = new QLabel("b");
    auto *c = new QLabel("c");
    container.addWidget(a);
    container.insertWidget(b, 0);
    container.insertWidget(c, 99); // beyond the rows: after the last
    EXPECT_EQ(container.count(), 3);
    EXPECT_EQ(container.widgetAt(0), b);
    EXPECT_EQ(container.widgetAt(1), a);
    EXPECT_EQ(container.widgetAt(2), c);
    EXPECT_EQ(container.widgetAt(3), nullptr);
    EXPECT_EQ(container.indexOf(c), 2);
    EXPECT_EQ(container.indexOf(nullptr), -1);
    // Never added to the container, so the lookup has to report -1 for it just as it does for
    // null.
    QLabel stranger;
    EXPECT_EQ(container.indexOf(&stranger), -1);
}

TEST(ReorderableWidgetContainer, AClickChangesNothingAndIsNotPassedOn)
{
    Fixture f(3);
    QSignalSpy reordered(&f.container, &ReorderableWidgetContainer::widgetReordered);
    const auto before = f.order();

    f.drag(0, {QPoint(0, 4)}); // below the start distance
    EXPECT_EQ(f.order(), before);
    // The press went to the viewport, so a count above 0 would mean the container had handed it on
    // to the row.
    EXPECT_EQ(static_cast<Row *>(f.rows[0])->presses, 0);

    // The empty area below the rows.
    QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, QPoint(50, 250));
    EXPECT_EQ(f.order(), before);
    EXPECT_EQ(reordered.count(), 0);
    EXPECT_FALSE(f.container.isPlaceholderShown());
}

TEST(ReorderableWidgetContainer, DraggingPastTheNextRowsMiddleMovesTheRow)
{
    Fixture f(3);
    QSignalSpy reordered(&f.container, &ReorderableWidgetContainer::widgetReordered);

    // Down by 12: the row's bottom (42) is short of row 1's middle (45).
    f.drag(0, {QPoint(0, 12)}, false);
    EXPECT_TRUE(f.container.isPlaceholderShown());
    EXPECT_TRUE(static_cast<ReorderableWidget *>(f.rows[1])->isContainerDropActive());
    // The count stays at 3 for the whole drag: the placeholder must not show up as an additional
    // row.
    EXPECT_EQ(f.container.count(), 3);
    EXPECT_EQ(f.rows[0]->y(), 12);
    // The row's centre has already moved down by 12, so 8 more from there makes 20 from the start.
    // The bottom is then at 50, past row 1's middle at 45.
    QTest::mouseMove(f.viewport(), f.rows[0]->geometry().center() + QPoint(0, 8)); // 20: past it
    EXPECT_EQ(f.container.count(), 3);
    // Released at the row's present centre, where the last move ended, so the release adds no
    // movement of its own.
    QTest::mouseRelease(f.viewport(), Qt::LeftButton, {}, f.rows[0]->geometry().center());

    ASSERT_EQ(reordered.count(), 1);
    // The signal carries the old index first and the new one second.
    EXPECT_EQ(reordered.at(0).at(0).toInt(), 0);
    EXPECT_EQ(reordered.at(0).at(1).toInt(), 1);
    const std::vector<QWidget *> expected = {f.rows[1], f.rows[0], f.rows[2]};
    EXPECT_EQ(f.order(), expected);
    EXPECT_FALSE(f.container.isPlaceholderShown());
    EXPECT_EQ(f.container.boxLayout()->count(), 5);

    // Row 2 up to the top.
    f.drag(2, {QPoint(0, -20), QPoint(0, -60)});
    // The row passes two others on its way up but is reported once, from 2 straight to 0, because
    // a drag is reported by where it ends.
    ASSERT_EQ(reordered.count(), 2);
    EXPECT_EQ(reordered.at(1).at(0).toInt(), 2);
    EXPECT_EQ(reordered.at(1).at(1).toInt(), 0);
    const std::vector<QWidget *> moved = {f.rows[2], f.rows[1], f.rows[0]};
    EXPECT_EQ(f.order(), moved);
}

TEST(ReorderableWidgetContainer, DroppingWhereTheRowStartedEmitsNothing)
{
    Fixture f(3);
    QSignalSpy reordered(&f.container, &ReorderableWidgetContainer::widgetReordered);
    const auto before = f.order();
    // At 20 the row's bottom is at 80, past row 2's middle (75), so its place does change on the
    // way. The last move leaves it 2 below its start, which is its old place again, and only that
    // counts.
    f.drag(1, {QPoint(0, 20), QPoint(0, 40), QPoint(0, 2)});
    EXPECT_EQ(reordered.count(), 0);
    EXPECT_EQ(f.order(), before);
}

TEST(ReorderableWidgetContainer, ARowDeletedWhileDraggedLeavesNoGap)
{
    Fixture f(3);
    QSignalSpy reordered(&f.container, &ReorderableWidgetContainer::widgetReordered);
    f.drag(0, {QPoint(0, 20)}, false);
    ASSERT_TRUE(f.container.isPlaceholderShown());
    // Deleting the held row has to end the drag at once: the placeholder goes, and two rows, the
    // gap and the stretch remain.
    delete f.rows[0];
    EXPECT_FALSE(f.container.isPlaceholderShown());
    EXPECT_EQ(f.container.count(), 2);
    EXPECT_EQ(f.container.boxLayout()->count(), 4);
    // The button of the ended drag comes up only now, with no row left to drop.
    QTest::mouseRelease(f.viewport(), Qt::LeftButton, {}, QPoint(50, 50));

    // The next drag works as usual.
    f.rows.erase(f.rows.begin());
    // With the deleted entry erased, index 0 is the former row 1, now at the top. The first move
    // starts the drag, and the second takes its bottom to 50, past the next middle at 45.
    f.drag(0, {QPoint(0, 12), QPoint(0, 20)});
    ASSERT_EQ(reordered.count(), 1);
    const std::vector<QWidget *> expected = {f.rows[1], f.rows[0]};
    EXPECT_EQ(f.order(), expected);
}

TEST(ReorderableWidgetContainer, TheDraggedRowStaysInsideTheContent)
{
    Fixture f(3);
    // Row 1 starts at 30, so -200 would take it far above the content and 40 sideways out of its
    // column. It stops at the top and keeps its x of 0.
    f.drag(1, {QPoint(0, 20), QPoint(40, -200)}, false);
    EXPECT_EQ(f.rows[1]->pos(), QPoint(0, 0));
    QTest::mouseMove(f.viewport(), QPoint(100, 900));
    // Far below the window, the row stops with its lower edge on the end of the content.
    EXPECT_EQ(f.rows[1]->pos(), QPoint(0, f.container.innerWidget()->height() - rowHeight));
    QTest::mouseRelease(f.viewport(), Qt::LeftButton, {}, QPoint(100, 900));
    // Held at the bottom it is past the last row's middle, so it lands at the end.
    EXPECT_EQ(f.container.indexOf(f.rows[1]), 2);
}

TEST(ReorderableWidgetContainer, AnOutsideDragOpensAGapAtThePointer)
{
    Fixture f(3);
    f.container.setAcceptDrops(true);
    ASSERT_EQ(f.rows[1]->y(), 30);

    // 40 is short of row 1's middle: the gap opens before row 1.
    sendDrag(f.viewport(), QEvent::DragEnter, QPoint(10, 40), "new");
    EXPECT_TRUE(f.container.isPlaceholderShown());
    EXPECT_EQ(f.rows[0]->y(), 0);
    // Row 1 moves down by the gap's 10, from 30 to 40, while row 0 above the gap stays put.
    EXPECT_EQ(f.rows[1]->y(), 40);
    EXPECT_EQ(f.container.count(), 3);

    sendDragLeave(f.viewport());
    EXPECT_FALSE(f.container.isPlaceholderShown());
    EXPECT_EQ(f.rows[1]->y(), 30);
    // Once the drag has left, the gap is back behind the three rows, at layout index 3 and in its
    // usual size.
    QSpacerItem *gap = f.container.boxLayout()->itemAt(3)->spacerItem();
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(gap->sizeHint(), QSize(0, 10));
}

TEST(ReorderableWidgetContainer, ADropIntoAScrolledListLandsInTheContent)
{
    Fixture f(20);
    f.container.setAcceptDrops(true);
    // Lets the scroll bar get its range from the twenty rows first; a value set beyond the range
    // would be cut down to it.
    QApplication::processEvents();
    f.container.verticalScrollBar()->setValue(150);
    ASSERT_EQ(f.container.verticalScrollBar()->value(), 150);
    QSignalSpy dropped(&f.container, &ReorderableWidgetContainer::widgetDropped);

    // Content 190: past the middles of rows 0 to 5 (15 ... 165), short of
    // row 6's (195).
    sendDrag(f.viewport(), QEvent::DragEnter, QPoint(10, 40), "new");
    bool accepted = false;
    sendDrag(f.viewport(), QEvent::Drop, QPoint(10, 40), "new", rowFormat, &accepted);
    EXPECT_TRUE(accepted);
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(0).toInt(), 6);
    auto *label = qobject_cast<QLabel *>(f.container.widgetAt(6));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "new");
    EXPECT_EQ(f.container.count(), 21);
    EXPECT_FALSE(f.container.isPlaceholderShown());
    // The 21 rows take the layout indices 0 to 20, the gap 21 and the stretch 22. A box layout's
    // stretch is a spacer item as well.
    EXPECT_NE(f.container.boxLayout()->itemAt(22)->spacerItem(), nullptr);
}

TEST(ReorderableWidgetContainer, UnacceptableDragsLeaveTheLayoutAlone)
{
    Fixture f(2);
    QSignalSpy dropped(&f.container, &ReorderableWidgetContainer::widgetDropped);
    // Starts as true, so the first false below must have been written by sendDrag().
    bool accepted = true;

    // Drops not accepted at all.
    sendDrag(f.viewport(), QEvent::DragEnter, QPoint(10, 40), "new", rowFormat, &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(f.container.isPlaceholderShown());

    // A format nobody takes.
    f.container.setAcceptDrops(true);
    sendDrag(f.viewport(), QEvent::DragEnter, QPoint(10, 40), "new", "text/plain", &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(f.container.isPlaceholderShown());
    sendDrag(f.viewport(), QEvent::Drop, QPoint(10, 40), "new", "text/plain", &accepted);
    EXPECT_FALSE(accepted);

    // Data that yields no row: refused, and the indicator goes.
    sendDrag(f.viewport(), QEvent::DragEnter, QPoint(10, 40), "refuse", rowFormat, &accepted);
    // Entering is judged by the format alone, so the gap opens even for this data. The content is
    // looked at only on the drop, where createWidgetForMimeData() returns null.
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(f.container.isPlaceholderShown());
    sendDrag(f.viewport(), QEvent::Drop, QPoint(10, 40), "refuse", rowFormat, &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(f.container.isPlaceholderShown());
    EXPECT_EQ(f.container.count(), 2);
    // Behind the two rows, at index 2, the gap is in its resting place again.
    EXPECT_NE(f.container.boxLayout()->itemAt(2)->spacerItem(), nullptr);
    EXPECT_EQ(dropped.count(), 0);
}

TEST(ReorderableWidgetContainer, RemovalIsReportedForSingleRowsOnly)
{
    auto container = std::make_unique<ReorderableWidgetContainer>();
    auto *first = new Row(container.get());
    auto *second = new Row(container.get());
    new Row(container.get());
    QSignalSpy removed(container.get(), &ReorderableWidgetContainer::widgetRemoved);

    // The report carries the index the row had while it was still in the list.
    delete second;
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(container->count(), 2);
    EXPECT_EQ(first->index(), 0);

    // The two remaining rows go down with the container and are not reported, so the count stays
    // at 1. A spy can still be read after its sender is gone.
    container.reset();
    EXPECT_EQ(removed.count(), 1);
}

TEST(ReorderableWidgetContainer, ClearTakesEveryRowWithoutReports)
{
    ReorderableWidgetContainer container;
    QPointer<Row> row = new Row(&container);
    new Row(&container);
    QSignalSpy removed(&container, &ReorderableWidgetContainer::widgetRemoved);
    container.clear();
    EXPECT_EQ(container.count(), 0);
    EXPECT_EQ(container.boxLayout()->count(), 2);
    // The list is empty right after clear(), but the row objects may still be waiting for their
    // deferred deletion. No event loop runs here, so it is carried out by hand before the pointer
    // is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(row.isNull());
    EXPECT_EQ(removed.count(), 0);
}

TEST(ReorderableWidgetContainer, RowsMoveBetweenContainers)
{
    ReorderableWidgetContainer left;
    ReorderableWidgetContainer right;
    auto *moving = new Row(&left);
    new Row(&right);
    new Row(&right);

    // Index 1 puts the row between the two that are already on the right.
    moving->setContainer(&right, 1);
    EXPECT_EQ(moving->container(), &right);
    EXPECT_EQ(left.count(), 0);
    EXPECT_EQ(right.count(), 3);
    EXPECT_EQ(moving->index(), 1);

    QSignalSpy removed(&right, &ReorderableWidgetContainer::widgetRemoved);
    moving->removeFromContainer();
    EXPECT_EQ(moving->container(), nullptr);
    // Without a parent nobody else deletes the row, so the test does. Neither taking it out nor
    // deleting it afterwards counts as a removal to report.
    EXPECT_EQ(moving->parent(), nullptr);
    EXPECT_EQ(moving->index(), -1);
    EXPECT_FALSE(moving->isContainerDropActive());
    EXPECT_EQ(right.count(), 2);
    delete moving;
    EXPECT_EQ(removed.count(), 0);

    // -1 puts a row at the end.
    auto *last = new Row(&left);
    last->setContainer(&right, -1);
    EXPECT_EQ(last->index(), 2);
}

TEST(ReorderableWidgetContainer, HorizontalRowsRunLeftToRight)
{
    ReorderableWidgetContainer container;
    container.setOrientation(Qt::Horizontal);
    container.resize(400, 100);
    auto *a = new QLabel("Intro");
    auto *b = new QLabel("Loop");
    a->setFixedWidth(60);
    b->setFixedWidth(60);
    container.addWidget(a);
    container.addWidget(b);
    container.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&container));
    container.boxLayout()->activate();

    EXPECT_EQ(container.boxLayout()->direction(), QBoxLayout::LeftToRight);
    EXPECT_EQ(a->pos(), QPoint(0, 0));
    EXPECT_EQ(b->x(), 60);
    QSpacerItem *gap = container.boxLayout()->itemAt(2)->spacerItem();
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(gap->sizeHint(), QSize(10, 0));
    EXPECT_EQ(container.count(), 2);

    // Dragging right past b's middle swaps them.
    QSignalSpy reordered(&container, &ReorderableWidgetContainer::widgetReordered);
    // The middle of a, which covers 0 to 60. Moved by 15 its right edge is at 75, short of b's
    // middle (90); moved by 40 it is at 100, past it.
    const QPoint start(30, a->height() / 2);
    QTest::mousePress(container.viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(container.viewport(), start + QPoint(15, 0));
    QTest::mouseMove(container.viewport(), start + QPoint(40, 0));
    QTest::mouseRelease(container.viewport(), Qt::LeftButton, {}, start + QPoint(40, 0));
    ASSERT_EQ(reordered.count(), 1);
    EXPECT_EQ(container.widgetAt(0), b);
}

// The container scrolls a row that takes the focus into view; its handler
// reads the container. Destroyed as an active window with the focus in a
// row, the container has ended it before the rows go: they take the focus
// with them, and QWidget's destructor moves it again after the container's.
TEST(ReorderableWidgetContainer, DestroyedWithTheFocusInARowItKeepsNoFocusHandler)
{
    auto *container = new DropContainer;
    container->resize(200, 300);
    auto *row = new Row(container);
    auto *edit = new QLineEdit(row);
    container->show();
    QApplication::setActiveWindow(container);
    ASSERT_TRUE(QTest::qWaitForWindowActive(container));
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }));

    // Stays empty if the row's end is never seen, which keeps that case apart from an answer of
    // false.
    std::optional<bool> listenedAtTheRowsEnd;
    QObject::connect(row, &QObject::destroyed, qApp, [&] {
        // disconnect() returns true only if there was a connection to cut. False therefore shows
        // that the container had stopped listening before its row was destroyed.
        listenedAtTheRowsEnd = QObject::disconnect(qApp, &QApplication::focusChanged, container, nullptr);
    });
    delete container;
    ASSERT_TRUE(listenedAtTheRowsEnd.has_value());
    EXPECT_FALSE(*listenedAtTheRowsEnd);
}
