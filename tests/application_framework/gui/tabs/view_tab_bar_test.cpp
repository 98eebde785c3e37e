/*
 * Simulates mouse moves, clicks, drags and function keys on a four-tab bar in a shown, active
 * window and checks its size, selection, locking and pop-out behaviour. Every test gets a fresh
 * window and bar, and points on tabs are computed from the bar's own tab height, so the platform's
 * font does not matter. Where a test selects a starting tab, it does so before its spies exist, so
 * that this signal is not counted. Pending delays are read from the bar's timers.
 */
#include "application_framework/gui/tabs/abstract_view_tab_bar.h"

#include "four_view_tab_bar.h"
#include "orvello_test/object_timers.h"
#include "orvello_test/wait_until.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using TabBarSamples::FourViewTabBar;
using Talvik::AbstractViewTabBar;

namespace {

// Coloured circles standing for the views' icons.
QIcon glyph(int view)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The hue is 80 degrees per view, so views 0 to 3 get 0, 80, 160 and 240 and stay apart;
    // QColor takes hues below 360, which view 5 would pass with 400.
    painter.setBrush(QColor::fromHsv(view * 80, 160, 200));
    painter.drawEllipse(4, 4, 24, 24);
    painter.end();
    return QIcon(pixmap);
}

class ViewTabBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(400, 400);
        // The window owns the bar as its child and deletes it, so the fixture never does.
        bar = new FourViewTabBar(glyph, &window);
        bar->init();
        bar->move(0, 0);
        // No layout manages the window, so the bar gets its size by hand. It sits at (0, 0), where
        // bar and window coordinates agree, which the checks of the button's position rely on.
        bar->resize(bar->sizeHint());
        window.show();
        window.activateWindow();
        // The function keys are shortcuts, which Qt delivers only in an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The middle of the tab at a visible position.
    QPoint slot(int position) const
    {
        // Skips the 12-pixel top margin first: with tabs 70 high, slot(1) is at y = 12 + 70 + 35 =
        // 117.
        return {bar->width() / 2, 12 + position * bar->tabHeight() + bar->tabHeight() / 2};
    }
    void click(QPoint position)
    {
        QTest::mouseMove(bar, position);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, position);
    }
    // The bar's timers that show the pop-out button after a rest on a tab
    // and hide it after the pointer left: what must or must not happen next
    // is read from them instead of being waited out.
    bool showPending() { return OrvelloTest::hasTimer(*bar, 500); }
    // Timers are told apart by their interval alone, so a delay changed in the bar must be changed
    // here too, or the checks that no timer runs would pass without testing anything.
    bool hidePending() { return OrvelloTest::hasTimer(*bar, 300); }

    QWidget window;
    FourViewTabBar *bar = nullptr;
};

} // namespace

TEST_F(ViewTabBarTest, SizeCountsHiddenTabs)
{
    const int fontHeight = bar->fontMetrics().height();
    EXPECT_EQ(bar->font().pointSize(), 9);
    // The icon's 50 pixels, then the text, which ends before the next tab.
    EXPECT_EQ(bar->tabHeight(), fontHeight + 50);
    int textWidth = 32;
    // Each text rounded up, with a pixel either side for its letters.
    for (const char *name : {"Controllers", "Panorama", "Schedule", "Override"})
        textWidth = std::max(textWidth, int(std::ceil(QFontMetricsF(bar->font()).horizontalAdvance(name))) + 2);
    // A 12-pixel margin on every side adds 24 both ways: a widest text of 60 and a font height of
    // 15 give 84 × 284.
    const QSize expected(textWidth + 24, 4 * (fontHeight + 50) + 24);
    EXPECT_EQ(bar->sizeHint(), expected);
    // Bit n stands for tab n, so this hides three of the four tabs; the hint must still leave room
    // for them.
    bar->setVisibleTabs(0b0001);
    EXPECT_EQ(bar->sizeHint(), expected);
    EXPECT_EQ(bar->minimumSizeHint(), expected);
    EXPECT_EQ(bar->width(), textWidth + 24);
}

TEST_F(ViewTabBarTest, HiddenTabsTakeNoPlace)
{
    QSignalSpy activated(bar, &AbstractViewTabBar::activated);
    bar->setVisibleTabs(0b0101);
    // Mask 0b0101 keeps tabs 0 and 2, which close up to positions 0 and 1; a hidden tab has
    // position -1.
    EXPECT_EQ(bar->tab(0)->visibleIndex, 0);
    EXPECT_EQ(bar->tab(1)->visibleIndex, -1);
    EXPECT_EQ(bar->tab(2)->visibleIndex, 1);
    EXPECT_EQ(bar->tab(3)->visibleIndex, -1);
    EXPECT_EQ(bar->tab(4), nullptr);
    EXPECT_EQ(bar->tabAt(slot(1)), 2);
    EXPECT_EQ(bar->tabAt(slot(2)), -1);
    EXPECT_EQ(bar->tabAt(QPoint(11, slot(0).y())), -1) << "the left margin belongs to no tab";
    EXPECT_EQ(bar->tabAt(QPoint(20, 2)), 0) << "the rows above the first tab count as its row";

    click(slot(1));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 2);
    EXPECT_EQ(bar->currentIndex(), 2);

    // Tab 1 by call and tab 3 by key are both hidden, so neither may change the selection or emit.
    bar->selectTab(1);
    QTest::keyClick(&window, Qt::Key_F4);
    EXPECT_EQ(bar->currentIndex(), 2) << "hidden tabs cannot be selected";
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(bar->currentIndex(), 0) << "a shortcut selects like selectTab";
    EXPECT_EQ(activated.count(), 2);
}

TEST_F(ViewTabBarTest, LockedTabOnlyAsksToBeUnlocked)
{
    bar->selectTab(0);
    bar->setPopOutEnabled(true);
    bar->setTabUnlocked(1, false);
    QSignalSpy activated(bar, &AbstractViewTabBar::activated);
    QSignalSpy requested(bar, &AbstractViewTabBar::activateRequested);
    QSignalSpy popOut(bar, &AbstractViewTabBar::popOutRequested);

    // A click, a shortcut and a call are three ways to the same locked tab, and each has to ask
    // once.
    click(slot(1));
    QTest::keyClick(&window, Qt::Key_F2);
    bar->selectTab(1);
    ASSERT_EQ(requested.count(), 3);
    for (const QList<QVariant> &arguments : requested)
        EXPECT_EQ(arguments.at(0).toInt(), 1);
    EXPECT_EQ(activated.count(), 0);
    EXPECT_EQ(bar->currentIndex(), 0);

    // Resting on a locked tab is no hover: no pop-out button comes.
    QTest::mouseMove(bar, slot(1) + QPoint(0, 3));
    EXPECT_FALSE(showPending());
    EXPECT_EQ(bar->popupIndex(), -1);
    EXPECT_EQ(popOut.count(), 0);

    bar->setTabsUnlocked(0b1110, true);
    QTest::keyClick(&window, Qt::Key_F2);
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_EQ(requested.count(), 3);
}

TEST_F(ViewTabBarTest, PopOutButtonFollowsTheHover)
{
    bar->selectTab(0);
    bar->setPopOutEnabled(true);
    QSignalSpy popOut(bar, &AbstractViewTabBar::popOutRequested);

    QTest::mouseMove(bar, slot(0));
    EXPECT_FALSE(showPending());
    EXPECT_EQ(bar->popupButton(), nullptr) << "the current tab has no pop-out button";

    QTest::mouseMove(bar, slot(1));
    EXPECT_TRUE(showPending());
    EXPECT_EQ(bar->popupIndex(), -1) << "only after resting a while";
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return bar->popupIndex() == 1; }, 2000));
    Talvik::ViewTabBarPopupButton *button = bar->popupButton();
    ASSERT_NE(button, nullptr);
    // The button lies beyond the bar's right edge, where a child of the bar would be clipped, so
    // it is a child of the window.
    EXPECT_EQ(button->parentWidget(), &window);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->pos(), QPoint(bar->width(), bar->tabHeight() + 12));
    EXPECT_EQ(button->size(), QSize(44, bar->tabHeight()));
    EXPECT_EQ(button->toolTip(), "Open Panorama in a new window");

    // Shown already: it moves to the next tab at once.
    QTest::mouseMove(bar, slot(2));
    EXPECT_EQ(bar->popupIndex(), 2);
    EXPECT_EQ(button->pos(), QPoint(bar->width(), 2 * bar->tabHeight() + 12));

    // Entering the button keeps it although the pointer left the bar.
    const QPoint onButton(button->width() / 2, button->height() / 2);
    QTest::mouseMove(button, onButton);
    // Leaving the bar may have started the 300 ms timer; entering the button has to stop it.
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return !hidePending(); }, 2000));
    EXPECT_EQ(bar->popupIndex(), 2);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, onButton);
    ASSERT_EQ(popOut.count(), 1);
    EXPECT_EQ(popOut.at(0).at(0).toInt(), 2);
    EXPECT_EQ(bar->popupIndex(), -1);
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return !button->isVisible(); }, 2000)) << "faded out";

    // Leaving the bar for elsewhere hides it 300 ms later.
    QTest::mouseMove(bar, slot(3));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return bar->popupIndex() == 3; }, 2000));
    QTest::mouseMove(&window, QPoint(300, 350));
    EXPECT_TRUE(hidePending());
    EXPECT_EQ(bar->popupIndex(), 3);
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return bar->popupIndex() == -1; }, 2000));
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return !button->isVisible(); }, 2000));
    EXPECT_EQ(popOut.count(), 1);

    // Disabling pop-out stops a pending show.
    QTest::mouseMove(bar, slot(1));
    bar->setPopOutEnabled(false);
    EXPECT_FALSE(showPending());
    EXPECT_EQ(bar->popupIndex(), -1);
}

TEST_F(ViewTabBarTest, DraggingATabOutPopsItOutOnce)
{
    bar->selectTab(0);
    bar->setPopOutEnabled(true);
    QSignalSpy popOut(bar, &AbstractViewTabBar::popOutRequested);
    QSignalSpy activated(bar, &AbstractViewTabBar::activated);
    // The shell takes a popped-out view's tab away while it has its own
    // window.
    QObject::connect(bar, &AbstractViewTabBar::popOutRequested, bar,
                     [this](int index) { bar->setTabVisible(index, false); });

    QTest::mouseMove(bar, slot(2));
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, slot(2));
    EXPECT_EQ(bar->currentIndex(), 0) << "selected on release only";
    QTest::mouseMove(bar, QPoint(bar->width() - 1, slot(2).y()));
    EXPECT_EQ(popOut.count(), 0) << "still inside the bar";
    // The first move outside pops the tab out, and the connected lambda hides it in the middle of
    // the drag; the further move and the release must neither report it again nor select anything.
    QTest::mouseMove(bar, QPoint(bar->width() + 5, slot(2).y()));
    QTest::mouseMove(bar, QPoint(bar->width() + 40, slot(2).y()));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() + 40, slot(2).y()));
    ASSERT_EQ(popOut.count(), 1);
    EXPECT_EQ(popOut.at(0).at(0).toInt(), 2);
    EXPECT_EQ(activated.count(), 0);
    EXPECT_EQ(bar->currentIndex(), 0);

    // Released over the pressed tab instead, it is selected.
    bar->setTabVisible(2, true);
    click(slot(2));
    EXPECT_EQ(bar->currentIndex(), 2);
    EXPECT_EQ(activated.count(), 1);
    EXPECT_EQ(popOut.count(), 1);
}
