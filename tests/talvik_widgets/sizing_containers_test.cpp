/*
 * Tests three containers that size themselves from their content: a scroll area that scrolls along
 * one axis, a stack that takes its hints from the current page, and a container that moves
 * gradually to its child's new hint. The content is a widget with settable hints, given as
 * preferred size first and minimum second. Changed hints reach the parents through posted events,
 * so the tests process events before they read the resulting geometry. Two fixtures hold the
 * scroll area and the animated container; the animated one stays hidden until a test shows it,
 * because a hidden container behaves differently.
 */
#include "talvik_widgets/containers/semi_scroll_area.h"
#include "talvik_widgets/containers/shrink_wrapped_stacked_widget.h"
#include "talvik_widgets/containers/smooth_resizing_container.h"

#include "orvello_test/hinted_widget.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QPropertyAnimation>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Talvik;
using OrvelloTest::HintedWidget;

class SemiScrollAreaTest : public ::testing::Test
{
protected:
    // Content 300 high in an area 100 high guarantees something to scroll. The frame is removed so
    // that it takes nothing from the viewport. This is done in SetUp and not in a constructor
    // because the fatal assertion needs a function it can return from.
    void SetUp() override
    {
        area.setFrameShape(QFrame::NoFrame);
        area.resize(200, 100);
        content = new HintedWidget({150, 300}, {120, 300});
        area.setWidget(content);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    }

    SemiScrollArea area{Qt::Vertical};
    // The area owns this widget and deletes it when another is set, so the pointer must not be
    // used after that.
    HintedWidget *content = nullptr;
};

TEST_F(SemiScrollAreaTest, TheContentIsAsWideAsTheViewportAndScrollsAlongTheAxisOnly)
{
    EXPECT_EQ(area.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(area.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(content->parentWidget(), area.viewport());
    EXPECT_EQ(content->width(), area.viewport()->width());
    EXPECT_EQ(content->height(), 300);
    QScrollBar *bar = area.verticalScrollBar();
    // With a viewport 100 high the range ends at 200, a page is 100 and a single step is 10.
    EXPECT_EQ(bar->maximum(), 300 - area.viewport()->height());
    EXPECT_EQ(bar->pageStep(), area.viewport()->height());
    EXPECT_EQ(bar->singleStep(), area.viewport()->height() / 10);

    // Scrolling down moves the content up by the same amount.
    bar->setValue(50);
    EXPECT_EQ(content->y(), -50);

    area.resize(260, 100);
    EXPECT_EQ(content->width(), area.viewport()->width());
}

TEST_F(SemiScrollAreaTest, ShrinkingContentAtTheEndDoesNotJump)
{
    QScrollBar *bar = area.verticalScrollBar();
    const int viewport = area.viewport()->height();
    bar->setValue(bar->maximum());
    const int end = bar->value();

    // The end was at 300 - 100 = 200. Content of 200 needs a range of only 100, but the bar keeps
    // both value and maximum at 200 so that the view stays where it is.
    content->setHints({150, 200}, {120, 200});
    QCoreApplication::processEvents();
    ASSERT_EQ(content->height(), 200);
    EXPECT_EQ(bar->value(), end) << "the range keeps the value";
    EXPECT_EQ(bar->maximum(), end);

    // Scrolling back lets the range shrink to what the content needs.
    bar->setValue(0);
    // Once the value no longer needs the larger range, the maximum falls to 200 - 100 = 100.
    EXPECT_EQ(bar->maximum(), 200 - viewport);
}

TEST_F(SemiScrollAreaTest, FillViewportStretchesShortContent)
{
    // Content that does not grow on its own keeps its hint.
    content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    content->setHints({150, 40}, {120, 40});
    QCoreApplication::processEvents();
    EXPECT_EQ(content->height(), 40);
    // Filling the viewport overrides even the Maximum policy that kept the content at 40.
    area.setFillViewport(true);
    EXPECT_EQ(content->height(), area.viewport()->height());
}

TEST_F(SemiScrollAreaTest, EnsureVisibleScrollsAsLittleAsNeeded)
{
    QScrollBar *bar = area.verticalScrollBar();
    const int viewport = area.viewport()->height();
    // The margin belongs to the target: 250 + 10 must be the last visible pixel, so a viewport of
    // 100 scrolls to 160.
    area.ensureVisible(250, 10);
    EXPECT_EQ(bar->value(), 250 + 10 - viewport);
    // The range from 190 to 210 lies within the visible 160 to 260, so nothing moves.
    area.ensureVisible(200, 10);
    EXPECT_EQ(bar->value(), 250 + 10 - viewport) << "already in view";
    // Going back, the upper edge counts: 30 - 10 gives 20. The next call would reach -5 and stops
    // at 0.
    area.ensureVisible(30, 10);
    EXPECT_EQ(bar->value(), 20);
    area.ensureVisible(5, 10);
    EXPECT_EQ(bar->value(), 0);

    auto *child = new QWidget(content);
    child->setGeometry(0, 260, 50, 20);
    area.ensureWidgetVisible(child, 5);
    // For a viewport of 100 this is 295 - 100 = 195, still below the maximum of 200.
    EXPECT_EQ(bar->value(), std::min(bar->maximum(), 270 + 25 - viewport));
}

TEST_F(SemiScrollAreaTest, ANewContentReplacesAndDeletesTheOld)
{
    // The guard shows that the old content is deleted during the call itself, since no events are
    // processed before the check.
    QPointer<QWidget> old = content;
    area.setWidget(new HintedWidget({100, 50}, {90, 50}));
    EXPECT_TRUE(old.isNull());
    area.setWidget(nullptr);
    EXPECT_EQ(area.widget(), nullptr);
}

TEST(SemiScrollArea, MinimumSizeHintLeavesRoomForTheScrollBarAndFrame)
{
    SemiScrollArea empty(Qt::Vertical);
    // Scroll bar and frame add to the extent across the scrolling axis only.
    const int around = empty.style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                       2 * empty.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // Without content, 50 pixels stand in for its extent across the axis.
    EXPECT_EQ(empty.minimumSizeHint(), QSize(around + 50, 100));
    EXPECT_EQ(empty.sizeHint(), empty.minimumSizeHint());

    SemiScrollArea vertical(Qt::Vertical);
    vertical.setWidget(new HintedWidget({150, 300}, {120, 80}));
    EXPECT_EQ(vertical.minimumSizeHint(), QSize(around + 120, 100));

    SemiScrollArea horizontal(Qt::Horizontal);
    horizontal.setWidget(new HintedWidget({150, 300}, {120, 80}));
    // Along the axis the hint stays at 100 although the content's minimum there is 120; only the
    // 80 across it counts.
    EXPECT_EQ(horizontal.minimumSizeHint(), QSize(100, around + 80));
    EXPECT_EQ(horizontal.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(horizontal.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(ShrinkWrappedStackedWidget, TheHintsFollowTheCurrentPageAndTheParentFollowsAtOnce)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The window is held at its layout's hint, so the stack's real size shows whether a new hint
    // has reached the parent.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *stack = new ShrinkWrappedStackedWidget;
    layout->addWidget(stack);
    auto *small = new HintedWidget({100, 40}, {80, 30});
    auto *large = new HintedWidget({300, 200}, {250, 150});
    stack->addWidget(small);
    stack->addWidget(large);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The first page added becomes the current one, so the larger second page must not affect the
    // hints yet.
    EXPECT_EQ(stack->sizeHint(), QSize(100, 40));
    EXPECT_EQ(stack->minimumSizeHint(), QSize(80, 30));
    EXPECT_EQ(stack->size(), QSize(100, 40));

    stack->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(stack->size(), QSize(300, 200));

    // Horizontal full size: the widest page's width, the current height.
    stack->setCurrentIndex(0);
    stack->setFullSizeOrientations(ShrinkWrappedStackedWidget::Horizontal);
    QCoreApplication::processEvents();
    // The width of 300 comes from the large page and the height of 40 from the small, current one.
    // The minimum hint combines them the same way, as 250 x 30.
    EXPECT_EQ(stack->sizeHint(), QSize(300, 40));
    EXPECT_EQ(stack->minimumSizeHint(), QSize(250, 30));
    EXPECT_EQ(stack->size(), QSize(300, 40));

    // A page whose hint changes re-lays the parent out.
    small->setHints({100, 90}, {80, 30});
    QCoreApplication::processEvents();
    EXPECT_EQ(stack->size(), QSize(300, 90));
}

TEST(ShrinkWrappedStackedWidget, WithoutPagesTheHintsAreEmpty)
{
    ShrinkWrappedStackedWidget stack;
    // An empty stack reports a valid size of zero, not the invalid size a default QSize holds.
    EXPECT_EQ(stack.sizeHint(), QSize(0, 0));
    EXPECT_EQ(stack.minimumSizeHint(), QSize(0, 0));
}

class SmoothResizingContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        layout = new QVBoxLayout(&window);
        container = new SmoothResizingContainer;
        layout->addWidget(container);
        // The stretch takes the spare height, so the container gets the height it hints at and not
        // whatever the window has left.
        layout->addStretch();
        child = new HintedWidget({120, 80}, {60, 40});
        container->setWidget(child);
    }

    QWidget window;
    QVBoxLayout *layout = nullptr;
    SmoothResizingContainer *container = nullptr;
    HintedWidget *child = nullptr;
};

TEST_F(SmoothResizingContainerTest, AHiddenContainerTakesItsHintAtOnce)
{
    EXPECT_EQ(container->sizeHint(), QSize(120, 80));
    child->setHints({200, 100}, {60, 40});
    // The argument is true, yet nothing is on screen to animate, so the new hint must be in place
    // when the call returns.
    container->updateSizeHint(true);
    EXPECT_EQ(container->sizeHint(), QSize(200, 100));

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(container->sizeHint(), QSize(200, 100));
    EXPECT_EQ(container->height(), 100);
    EXPECT_EQ(child->size(), QSize(std::max(200, container->width()), 100))
        << "the child fills the container, at least at its hint";
}

TEST_F(SmoothResizingContainerTest, HidingTheChildShrinksTheHintOverTheDuration)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(container->sizeHint(), QSize(120, 80));

    child->hide();
    QCoreApplication::processEvents();
    // The target changes at once, while the hint that the layout sees still has to travel there.
    EXPECT_EQ(container->targetSizeHint(), QSize(0, 0));
    EXPECT_NE(container->sizeHint(), QSize(0, 0)) << "on its way";
    // Half way through, set by the animation's clock rather than waited for.
    auto *animation = container->findChild<QPropertyAnimation *>();
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->state(), QAbstractAnimation::Running);
    // Moving the clock to the middle makes the check for a value between 0 and 80 independent of
    // the machine's speed.
    animation->setCurrentTime(animation->duration() / 2);
    const QSize between = container->sizeHint();
    EXPECT_LT(between.height(), 80);
    EXPECT_GT(between.height(), 0);
    // The rest runs in real time, with a second allowed for it. The events processed afterwards
    // let the layout apply the final hint.
    ASSERT_TRUE(QTest::qWaitFor([this] { return container->sizeHint() == QSize(0, 0); }, 1000));
    QCoreApplication::processEvents();
    EXPECT_EQ(container->height(), 0) << "the layout followed";
}

TEST_F(SmoothResizingContainerTest, SmallChangesApplyAtOnce)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // From 80 to 85 is a step of 5 pixels and applies directly. The next change, from 85 to 91, is
    // 6 and starts an animation, so the hint has not arrived yet.
    child->setHints({120, 85}, {60, 40});
    QCoreApplication::processEvents();
    EXPECT_EQ(container->sizeHint(), QSize(120, 85));
    child->setHints({120, 91}, {60, 40});
    QCoreApplication::processEvents();
    EXPECT_NE(container->sizeHint(), QSize(120, 91)) << "6 pixels animate";
}

TEST_F(SmoothResizingContainerTest, ADeletedChildIsForgotten)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The child is deleted behind the container's back, which must then report no widget and a
    // hint of zero.
    delete child;
    EXPECT_EQ(container->widget(), nullptr);
    // Passing false applies the hint at once, even though the window is visible.
    container->updateSizeHint(false);
    EXPECT_EQ(container->sizeHint(), QSize(0, 0));

    // A replaced child stays a child but no longer counts.
    auto *first = new HintedWidget({50, 50}, {50, 50});
    container->setWidget(first);
    auto *second = new HintedWidget({70, 30}, {70, 30});
    container->setWidget(second);
    EXPECT_EQ(first->parentWidget(), container);
    EXPECT_EQ(container->widget(), second);
    // A huge hint on the replaced widget would show in the target if the container still listened
    // to it.
    first->setHints({500, 500}, {500, 500});
    QCoreApplication::processEvents();
    container->updateSizeHint(false);
    EXPECT_EQ(container->targetSizeHint(), QSize(70, 30));
}
