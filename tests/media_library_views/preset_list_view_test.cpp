/*
 * Checks how the preset list view lays out, scrolls, selects and repaints ten plain items, and how
 * the item painter wraps names and picks its mode. The geometry tests size the viewport directly
 * and recompute the layout by hand, so their numbers follow from a grid cell of 48 x 72 or a list
 * row of 40. Tests that click, scroll on showing or count paints wait for the window to be exposed
 * first.
 */
#include "media_library_views/media_library_item_painter.h"
#include "media_library_views/preset_list_view.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the viewport, so counting does not keep the view from
        // painting.
        return false;
    }
    int paints = 0;
};

class PresetListViewTest : public ::testing::Test
{
protected:
    PresetListViewTest()
    {
        for (int i = 0; i < 10; ++i)
            model.appendRow(new QStandardItem(QStringLiteral("Item %1").arg(i)));
        view.setModel(&model);
        view.resize(200, 200);
    }

    // Declared before the view so that it is destroyed after it.
    QStandardItemModel model;
    PresetListView view;
};

TEST_F(PresetListViewTest, GridCellsFollowTheViewportWidth)
{
    struct Case
    {
        int width;
        int columns;
        int horizontalMaximum;
    };
    // Columns are the whole cells of 48 that fit, but at least one: 95 holds one and 96 holds two.
    // At a width of 40 the single cell sticks out by 48 - 40 = 8, which becomes the horizontal
    // scroll range.
    const Case cases[] = {{200, 4, 0}, {95, 1, 0}, {96, 2, 0}, {40, 1, 8}};
    view.show();
    for (const Case &c : cases) {
        // Sizing the viewport itself keeps the frame and the scroll bars out of the numbers.
        view.viewport()->resize(c.width, 150);
        view.updateGeometries();
        EXPECT_EQ(view.columnCount(), c.columns) << c.width;
        EXPECT_EQ(view.horizontalScrollBar()->maximum(), c.horizontalMaximum) << c.width;
    }
    view.viewport()->resize(200, 150);
    view.updateGeometries();
    // With four columns, item 5 sits in the second row and second column, so its cell starts one
    // cell width across and one cell height down.
    EXPECT_EQ(view.visualRect(model.index(5, 0)), QRect(48, 72, 48, 72));
    EXPECT_EQ(view.indexAt(QPoint(50, 80)).row(), 5);
    // Four cells end at x = 192, so 199 lies in the strip to the right of them, where there is no
    // item.
    EXPECT_FALSE(view.indexAt(QPoint(199, 150)).isValid());
    // Ten items in rows of four: three grid rows of 72 in a viewport of 150.
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 3 * 72 - 150);
}

TEST_F(PresetListViewTest, ListRowsTakeTheInsetButScrollByWholeRows)
{
    view.show();
    view.setViewMode(PresetListView::ListMode);
    view.listRowInset = 7;
    view.viewport()->resize(200, 100);
    view.updateGeometries();
    // The inset comes off the row height, 40 - 7 = 33, so the third row starts at 2 * 33 = 66 and
    // contains y = 70. The scroll range below still counts the full 40 for each row: 400 - 100 =
    // 300.
    EXPECT_EQ(view.visualRect(model.index(2, 0)), QRect(0, 66, 200, 33));
    EXPECT_EQ(view.indexAt(QPoint(5, 70)).row(), 2);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 10 * 40 - 100);
}

TEST_F(PresetListViewTest, KeysMoveByGridRowsAndItems)
{
    view.show();
    view.viewport()->resize(200, 150);
    view.updateGeometries();
    ASSERT_EQ(view.columnCount(), 4);
    struct Case
    {
        int from;
        int key;
        int to; // -1: stays
    };
    // The rows hold items 0 to 3, 4 to 7, and 8 and 9. Down from 6 would reach item 10, which does
    // not exist, so the selection stays instead of moving to the last item. Left and Right step by
    // one item and cross row ends, as from 3 to 4.
    const Case cases[] = {{1, Qt::Key_Down, 5},   {6, Qt::Key_Down, -1}, {5, Qt::Key_Up, 1},
                          {2, Qt::Key_Up, -1},    {3, Qt::Key_Right, 4}, {4, Qt::Key_Left, 3},
                          {9, Qt::Key_Right, -1}, {5, Qt::Key_End, 9},   {5, Qt::Key_Home, 0}};
    for (const Case &c : cases) {
        // Each case sets its own start, so none depends on where the one before it ended.
        view.setCurrentIndex(model.index(c.from, 0));
        QTest::keyClick(&view, Qt::Key(c.key));
        EXPECT_EQ(view.currentIndex().row(), c.to < 0 ? c.from : c.to) << c.from << " key " << c.key;
    }
}

TEST_F(PresetListViewTest, ReadOnlyClicksAskForTheItemOnRelease)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // setReadOnly is not called here: a new view is read-only, with single selection and no drops,
    // as the last two checks confirm.
    QSignalSpy requests(&view, &PresetListView::presetPaintRequest);
    QSignalSpy drags(&view, &PresetListView::dragStarted);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(requests.count(), 0);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.first().at(0).toModelIndex().row(), 0);
    // Empty space: nothing.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(190, 190));
    EXPECT_EQ(requests.count(), 1);
    EXPECT_EQ(drags.count(), 0);
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_FALSE(view.viewport()->acceptDrops());
}

TEST_F(PresetListViewTest, ScrollingAHiddenViewWaitsUntilItIsShown)
{
    view.setViewMode(PresetListView::ListMode);
    view.resize(200, 100);
    view.scrollTo(model.index(9, 0));
    // The request is remembered rather than applied while the view is hidden, and takes effect on
    // showing.
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The real viewport height is used because the frame takes part of the 100 pixels given to the
    // view.
    EXPECT_EQ(view.verticalScrollBar()->value(), 10 * 40 - view.viewport()->height());
}

TEST_F(PresetListViewTest, ASelectedGridItemIsPaintedOnceNotForEver)
{
    view.setReadOnly(false);
    // The long name sends each paint through wrapping and eliding. If painting changed anything
    // that asks for an update, a paint would lead to the next one without end.
    model.setItem(1, new QStandardItem(QStringLiteral("A name far too long to fit one cell of the grid")));
    PaintCounter counter;
    view.viewport()->installEventFilter(&counter);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.selectionModel()->select(model.index(1, 0), QItemSelectionModel::ClearAndSelect);
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Taken after the queue has been emptied, so paints caused by showing and selecting are not
    // held against the rounds that follow.
    const int settled = counter.paints;
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, settled);
}

TEST(MediaLibraryItemPainter, NamesWrapAtSpacesAndFullStopsAndEndElided)
{
    const QFontMetricsF metrics(PresetListViewItemPainter::itemFont());
    const QString word = QStringLiteral("Word");
    // One pixel more than two words need, so a pair fits on a line and a third word does not.
    const double width = metrics.horizontalAdvance(QStringLiteral("Word Word")) + 1;

    // A height of 0 sets no limit on the number of lines.
    EXPECT_EQ(MediaLibraryItemPainter::wrapName(width, 0, QStringLiteral("Word"), metrics), QStringLiteral("Word"));
    // Exactly as wide as the label goes through the wrapping, which keeps
    // a line that reaches the end within the width.
    const QString pair = QStringLiteral("Word Word");
    EXPECT_EQ(MediaLibraryItemPainter::wrapName(metrics.horizontalAdvance(pair), 0, pair, metrics), pair);
    // One pixel short breaks the pair at its space, and the line break takes the place of that
    // space.
    EXPECT_EQ(MediaLibraryItemPainter::wrapName(metrics.horizontalAdvance(pair) - 1, 0, pair, metrics),
              QStringLiteral("Word\nWord"));
    EXPECT_EQ(MediaLibraryItemPainter::wrapName(width, 0, QStringLiteral("Word Word Word"), metrics),
              QStringLiteral("Word Word\nWord"));
    // A full stop begins the next line.
    EXPECT_EQ(MediaLibraryItemPainter::wrapName(width, 0, QStringLiteral("Word Word.mp4"), metrics),
              QStringLiteral("Word Word\n.mp4"));
    // A word wider than the label is split between characters.
    const QString longWord = QStringLiteral("Abcdefghijklmnopqrstuvwxyz");
    const QString split = MediaLibraryItemPainter::wrapName(width, 0, longWord, metrics);
    // Taking the breaks out must give the word back, so splitting neither loses a character nor
    // adds a hyphen.
    EXPECT_EQ(QString(split).remove(QLatin1Char('\n')), longWord);
    for (const QString &line : split.split(QLatin1Char('\n')))
        EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
    // Three lines at most, the last one elided.
    const QString many = QStringLiteral("Word Word Word Word Word Word Word Word");
    // Room for exactly three lines means two breaks, and the cut is marked with the single
    // ellipsis character U+2026.
    const QString limited = MediaLibraryItemPainter::wrapName(width, 3 * metrics.height(), many, metrics);
    EXPECT_EQ(limited.count(QLatin1Char('\n')), 2) << limited.toStdString();
    EXPECT_TRUE(limited.endsWith(QChar(0x2026))) << limited.toStdString();
    (void)word;
}

TEST(MediaLibraryItemPainter, ModesFollowTheTabType)
{
    MediaLibraryItemPainter painter;
    EXPECT_EQ(painter.mode(), 3);
    // Indexed by tab type. Types 1 and 2 map to modes 2 and 1, crosswise, and type 4 shares mode 3
    // with type 3, which is also the mode before a type is set.
    const int expected[] = {0, 2, 1, 3, 3};
    for (int type = 0; type < 5; ++type) {
        painter.setTabType(type);
        EXPECT_EQ(painter.mode(), expected[type]) << type;
    }
}

} // namespace
