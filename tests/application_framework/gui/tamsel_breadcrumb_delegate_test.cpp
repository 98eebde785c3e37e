/*
 * Sends made-up drag events straight to a breadcrumb bar and checks that a delegate attached to it
 * turns a rest on a crumb into one click, and that separators keep their width in any font size.
 * Formats are set and the drag entered before the first move; the click then comes from a timer,
 * so the test runs the event loop until it arrives.
 */
#include "application_framework/gui/style/tamsel_breadcrumb_delegate.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using Talvik::BreadcrumbWidget;
using Tamsel::TamselBreadcrumbDelegate;

namespace {

void dragOver(BreadcrumbWidget &bar, QMimeData &data, QPoint position)
{
    QDragMoveEvent move(position, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&bar, &move);
}

TEST(TamselBreadcrumbDelegateTest, dragRestingOnACrumbClicksItOnce)
{
    BreadcrumbWidget bar;
    TamselBreadcrumbDelegate delegate;
    delegate.attach(&bar);
    EXPECT_TRUE(bar.acceptDrops());
    for (const char *name : {"Media", "Clips", "Today"})
        bar.addBreadcrumb(name);
    bar.resize(bar.sizeHint());
    QSignalSpy clicked(&bar, &BreadcrumbWidget::breadcrumbClicked);
    QMimeData data;
    data.setData("application/x-orvello-media", "1");
    delegate.setAcceptedFormats({"application/x-orvello-media"});
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&bar, &enter);
    ASSERT_TRUE(enter.isAccepted());

    const QPoint middle = bar.crumbRect(1).center();
    dragOver(bar, data, middle);
    dragOver(bar, data, middle + QPoint(1, 0)); // still the same crumb
    EXPECT_TRUE(delegate.isWaiting());
    // Returns as soon as the click comes; 3000 ms is only the limit for giving up.
    ASSERT_TRUE(clicked.wait(3000));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);
    EXPECT_EQ(delegate.hoverIndex(), -1);
    // Only the hover timer clicks: stopped, nothing more can come.
    EXPECT_FALSE(delegate.isWaiting()) << "one click per hover";
    EXPECT_EQ(clicked.size(), 1);

    // On the last crumb nothing happens.
    dragOver(bar, data, bar.crumbRect(2).center());
    EXPECT_FALSE(delegate.isWaiting());
    EXPECT_EQ(clicked.size(), 1);

    // Leaving the bar stops the wait.
    dragOver(bar, data, bar.crumbRect(0).center());
    // The wait must be running first, or the check after the leave event would prove nothing.
    EXPECT_TRUE(delegate.isWaiting());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&bar, &leave);
    EXPECT_FALSE(delegate.isWaiting());
    EXPECT_EQ(delegate.hoverIndex(), -1);
}

TEST(TamselBreadcrumbDelegateTest, separatorsAreFourteenPixelsInAnyFont)
{
    for (int pointSize : {6, 11, 30}) {
        BreadcrumbWidget bar;
        QFont font = bar.font();
        font.setPointSize(pointSize);
        bar.setFont(font);
        TamselBreadcrumbDelegate delegate;
        delegate.attach(&bar);
        EXPECT_EQ(delegate.separatorSize(&bar), QSize(14, QFontMetrics(font).height()));
        bar.addBreadcrumb("A");
        bar.addBreadcrumb("B");
        // QRect::right() is the last column inside, so a crumb at columns 0 to 19 puts the next
        // one at 19 + 1 + 14 = 34.
        EXPECT_EQ(bar.crumbRect(1).left(), bar.crumbRect(0).right() + 1 + 14) << "point size " << pointSize;
    }
}

} // namespace
