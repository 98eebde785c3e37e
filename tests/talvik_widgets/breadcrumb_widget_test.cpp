/*
 * Checks the breadcrumb bar's collapsing, size hints, clicks and drags against exact pixel
 * positions. A delegate with fixed sizes makes the arithmetic independent of the font, and the
 * fixture fills the bar with four crumbs, 50, 60, 70 and 80 wide. Tests then resize the bar or
 * send it events, and read the outcome from the bar, a signal spy or the delegate's record of
 * hovers.
 */
#include "talvik_widgets/breadcrumb/breadcrumb_widget.h"

#include <QFontMetrics>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using Talvik::BreadcrumbWidget;

namespace {

// Crumbs of known widths, whatever the font.
class FixedSizeDelegate : public Talvik::BreadcrumbWidgetDelegate
{
public:
    QSize crumbSize(const QString &text, const QIcon &, const BreadcrumbWidget *) const override
    {
        // The crumb's text is its width: "70" gives 70 by 20.
        return QSize(text.toInt(), 20);
    }
    QSize separatorSize(const BreadcrumbWidget *) const override { return QSize(10, 20); }
    // Records the pair instead of acting on it, so a test can compare the hovers in order.
    void dragHover(int index, int lastIndex) override { hovers.append({index, lastIndex}); }

    QList<std::pair<int, int>> hovers;
};

class BreadcrumbWidgetTest : public ::testing::Test
{
protected:
    BreadcrumbWidgetTest()
    {
        // Set before the crumbs are added, so they are measured by the fixed sizes from the start.
        bar.setDelegate(&delegate);
        for (const char *width : {"50", "60", "70", "80"})
            bar.addBreadcrumb(width, QString(width).toInt());
    }

    // Declared before the bar, which is given its address, so that it outlives the bar.
    FixedSizeDelegate delegate;
    BreadcrumbWidget bar;
};

TEST_F(BreadcrumbWidgetTest, middleCrumbsCollapseFromTheLeft)
{
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Everything fits: 50 + 60 + 70 + 80 without separators.
    bar.resize(260, 20);
    EXPECT_FALSE(bar.isCollapsed(1));
    EXPECT_FALSE(bar.isCollapsed(2));
    // Room for one middle crumb: the one before the last stays.
    bar.resize(50 + 80 + 25 + 70, 20);
    // The width of 225 is first 50, last 80, 25 for the collapsed crumb and 70 for crumb 2.
    EXPECT_TRUE(bar.isCollapsed(1));
    EXPECT_FALSE(bar.isCollapsed(2));
    bar.resize(100, 20);
    EXPECT_TRUE(bar.isCollapsed(1));
    EXPECT_TRUE(bar.isCollapsed(2));
    // The first and last crumbs need 130 together, yet they stay whole even at 100.
    EXPECT_FALSE(bar.isCollapsed(0));
    EXPECT_FALSE(bar.isCollapsed(3));
    // The new last crumb shows whole.
    bar.popBack();
    EXPECT_FALSE(bar.isCollapsed(2));
}

TEST_F(BreadcrumbWidgetTest, sizeHintsCountSeparatorsOnlyInTheFullSize)
{
    // The full size is 260 for the crumbs plus three separators of 10, so 290.
    EXPECT_EQ(bar.sizeHint(), QSize(50 + 60 + 70 + 80 + 3 * 10, 20));
    // At the minimum both middle crumbs shrink to 25 each: 50 + 80 + 50 = 180.
    EXPECT_EQ(bar.minimumSizeHint(), QSize(50 + 80 + 2 * 25, 20));
    // Index 4 is one past the last crumb and gives an invalid variant.
    EXPECT_FALSE(bar.data(4).isValid());
    EXPECT_EQ(bar.data(2), QVariant(70));
}

TEST_F(BreadcrumbWidgetTest, clicksNeedPressAndReleaseOnOneCrumb)
{
    // Wider than the full 290, so nothing collapses and the separators take their room.
    bar.resize(300, 20);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy clicked(&bar, &BreadcrumbWidget::breadcrumbClicked);
    // Crumb 1 spans 60 … 119, crumb 2 starts at 130.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(70, 10));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(140, 10));
    EXPECT_TRUE(clicked.isEmpty());
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(250, 10));
    ASSERT_EQ(clicked.size(), 1);
    // Crumb 3 starts at 210, after 50 + 60 + 70 and three separators, and ends before 290, so x =
    // 250 hits it.
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 3);
    // A point in the gap after a crumb belongs to the next one.
    EXPECT_EQ(bar.crumbAt(QPointF(55, 10)), 1);
    // y = 25 lies below the crumbs, which are 20 high.
    EXPECT_EQ(bar.crumbAt(QPointF(55, 25)), -1);
}

TEST_F(BreadcrumbWidgetTest, dragsNeedAnAcceptedFormat)
{
    bar.resize(300, 20);
    bar.setAcceptDrops(true);
    delegate.setAcceptedFormats({"application/x-orvello-media"});
    QMimeData other;
    other.setText("text");
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &other, Qt::LeftButton, {});
    // Qt events start out accepted; clearing the flag first means that an accepted result must
    // come from the bar.
    refused.ignore();
    QCoreApplication::sendEvent(&bar, &refused);
    EXPECT_FALSE(refused.isAccepted());

    QMimeData media;
    media.setData("application/x-orvello-media", "1");
    QDragEnterEvent accepted(QPoint(10, 10), Qt::CopyAction, &media, Qt::LeftButton, {});
    accepted.ignore();
    QCoreApplication::sendEvent(&bar, &accepted);
    EXPECT_TRUE(accepted.isAccepted());

    QDragMoveEvent overLast(QPoint(250, 10), Qt::CopyAction, &media, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&bar, &overLast);
    // The last crumb refuses the drop although the format is accepted; the first one takes it.
    EXPECT_FALSE(overLast.isAccepted());
    QDragMoveEvent overFirst(QPoint(10, 10), Qt::CopyAction, &media, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&bar, &overFirst);
    EXPECT_TRUE(overFirst.isAccepted());
    // Only the two moves count: the refused one is reported to the delegate as well, the enter
    // events are not.
    ASSERT_EQ(delegate.hovers.size(), 2);
    EXPECT_EQ(delegate.hovers.at(0), std::make_pair(3, 3));
    EXPECT_EQ(delegate.hovers.at(1), std::make_pair(0, 3));
}

} // namespace
