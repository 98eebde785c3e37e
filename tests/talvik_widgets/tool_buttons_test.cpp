/*
 * Checks how an action opens a popover under its toolbar button, and how two tool button classes
 * differ from a plain QToolButton. The fixture builds a window with a toolbar and gives Popover's
 * event filter to a hook that lives as long as the fixture. The popover tests add an action, show
 * the window, then open the popover by a click or by showPopoverForWidget and read the result from
 * Popover's static functions. That static state outlives a test, so TearDown clears it.
 */
#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/popover/popover_widget.h"
#include "talvik_widgets/popover/popover_widget_action.h"
#include "talvik_widgets/tool_buttons/tool_buttons.h"

#include "orvello_test/notify_hook.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <memory>

using namespace Talvik;

namespace {

// Runs deletions that were put off with deleteLater; processEvents alone would leave them pending
// outside an event loop.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class PopoverActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QMainWindow>();
        toolBar = window->addToolBar("Tools");
        toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        toolBar->setIconSize(QSize(20, 20));
        window->setCentralWidget(new QWidget);
        window->resize(500, 300);
    }

    void TearDown() override
    {
        // The test's locals, content widgets among them, are already gone here, while the window
        // still exists. Popovers left open must be closed and deleted before the next test counts
        // them.
        Popover::closeAll();
        settle();
    }

    // Null when the toolbar has no widget for the action or that widget is not a QToolButton.
    QToolButton *buttonOf(QAction *action) { return qobject_cast<QToolButton *>(toolBar->widgetForAction(action)); }

    void showWindow()
    {
        window->show();
        // ASSERT_TRUE returns from the function it stands in, which is why this helper returns
        // void.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Declared before the window, so it is destroyed after it: the window's widgets go while the
    // hook still exists.
    OrvelloTest::NotifyHook hook{&Popover::filterApplicationEvent};
    std::unique_ptr<QMainWindow> window;
    QToolBar *toolBar = nullptr;
};

} // namespace

TEST_F(PopoverActionTest, AButtonOpensTheContentUnderItAndASecondClickOnlyCloses)
{
    QWidget content;
    content.setFixedSize(120, 60);
    auto *action = new PopoverWidgetAction(&content, QKeySequence(Qt::CTRL | Qt::Key_P), window.get());
    action->setText("Properties");
    toolBar->addAction(action);
    showWindow();

    QToolButton *button = buttonOf(action);
    // A toolbar makes a plain QToolButton for an ordinary action, so this type shows that the
    // action supplied the button. It must still take over the style and the 20 pixel icons that
    // SetUp gave the toolbar.
    ASSERT_NE(qobject_cast<TalvikToolButton *>(button), nullptr);
    EXPECT_EQ(button->defaultAction(), action);
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(button->iconSize(), QSize(20, 20));
    EXPECT_EQ(button->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_TRUE(action->isEnabled());

    QTest::mouseClick(button, Qt::LeftButton);
    PopoverWidget *popover = Popover::topPopover();
    ASSERT_NE(popover, nullptr);
    EXPECT_EQ(popover->contentWidget(), &content);
    EXPECT_TRUE(popover->isClosable());
    // The edge is the popover's own: it hangs below the button, so its arrow is on top.
    EXPECT_EQ(popover->arrowEdge(), Qt::TopEdge);
    const QRect buttonInWindow(button->mapTo(window.get(), QPoint(0, 0)), button->size());
    EXPECT_EQ(popover->anchorRect(), buttonInWindow);
    // QRect::bottom() is the last row inside the button. A button at y 0 that is 50 high has
    // bottom 49, and the popover starts at 50, without gap or overlap.
    EXPECT_EQ(popover->y(), buttonInWindow.bottom() + 1);

    // Created after the first click, so it counts the second one alone.
    QSignalSpy triggered(action, &QAction::triggered);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(Popover::openCount(), 0);
    EXPECT_EQ(triggered.count(), 0) << "the press that closed it never reached the button";
}

TEST_F(PopoverActionTest, WithoutContentTheActionIsDisabledAndOpensNothing)
{
    auto *empty = new PopoverWidgetAction(window.get());
    toolBar->addAction(empty);
    showWindow();
    EXPECT_FALSE(empty->isEnabled());
    buttonOf(empty)->click();
    // This call does not pass through the disabled button, so the action itself has to refuse.
    empty->showPopoverForWidget(toolBar);
    EXPECT_EQ(Popover::openCount(), 0);

    QWidget content;
    empty->setContentWidget(&content);
    EXPECT_TRUE(empty->isEnabled());
    empty->setContentWidget(nullptr);
    EXPECT_FALSE(empty->isEnabled());
}

TEST_F(PopoverActionTest, DeletedContentLeavesTheActionEnabledButOpensNothing)
{
    auto *content = new QWidget;
    auto *action = new PopoverWidgetAction(content, window.get());
    toolBar->addAction(action);
    showWindow();
    delete content;
    // The enabled state follows what was set as content, not whether that widget still exists. The
    // deletion is noticed on opening, and both ways to open must cope with it.
    EXPECT_TRUE(action->isEnabled());
    buttonOf(action)->click();
    action->showPopoverForWidget(toolBar);
    EXPECT_EQ(Popover::openCount(), 0);
}

TEST_F(PopoverActionTest, DisablingTheActionClosesItsOpenPopover)
{
    QWidget content;
    auto *action = new PopoverWidgetAction(&content, window.get());
    toolBar->addAction(action);
    showWindow();
    buttonOf(action)->click();
    ASSERT_EQ(Popover::openCount(), 1);
    action->setEnabled(false);
    EXPECT_EQ(Popover::openCount(), 0);
    // The content is on the stack: closing hides it and must not delete it.
    EXPECT_FALSE(content.isVisible());
}

TEST_F(PopoverActionTest, ShowingForAWidgetFindsTheButtonInsideIt)
{
    QWidget content;
    QWidget otherContent;
    auto *action = new PopoverWidgetAction(&content, window.get());
    auto *other = new PopoverWidgetAction(&otherContent, window.get());
    toolBar->addAction(action);
    toolBar->addAction(other);
    showWindow();

    // The button itself is accepted as well as a widget that contains it.
    other->showPopoverForWidget(buttonOf(other));
    ASSERT_EQ(Popover::topPopover()->contentWidget(), &otherContent);

    // A widget that holds none of the action's buttons: nothing happens.
    action->showPopoverForWidget(window->centralWidget());
    EXPECT_EQ(Popover::topPopover()->contentWidget(), &otherContent);

    // The toolbar holds the button: open popovers close first.
    action->showPopoverForWidget(toolBar);
    // A count of 1 shows that the other popover was replaced, not covered by a second one.
    ASSERT_EQ(Popover::openCount(), 1);
    EXPECT_EQ(Popover::topPopover()->contentWidget(), &content);
    const QToolButton *button = buttonOf(action);
    EXPECT_EQ(Popover::topPopover()->anchorRect(), QRect(button->mapTo(window.get(), QPoint(0, 0)), button->size()));
}

TEST(TalvikToolButton, FollowsTheVisibilityOfItsDefaultAction)
{
    QWidget window;
    QAction action("Sync");
    auto *button = new TalvikToolButton(&window);
    button->setDefaultAction(&action);
    window.show();
    EXPECT_TRUE(button->isVisible());

    // No toolbar is involved here: a plain QToolButton would stay visible when its default action
    // is hidden.
    action.setVisible(false);
    EXPECT_FALSE(button->isVisible());
    action.setVisible(true);
    EXPECT_TRUE(button->isVisible());

    // A hidden action keeps its button hidden when the parent shows later.
    QAction hidden("Hidden");
    hidden.setVisible(false);
    QWidget panel;
    auto *late = new TalvikToolButton(&panel);
    late->setDefaultAction(&hidden);
    panel.show();
    EXPECT_FALSE(late->isVisible());
    hidden.setVisible(true);
    EXPECT_TRUE(late->isVisible());

    // Other actions of the button do not count.
    QAction extra("Extra");
    action.setVisible(true);
    button->addAction(&extra);
    extra.setVisible(false);
    EXPECT_TRUE(button->isVisible());
}

TEST(ToolButtonWithoutMenuArrow, DrawsLikeAButtonWithoutMenuYetOpensItsMenu)
{
    // Gives the buttons the same text, style, popup mode and size, so that two images can differ
    // only through the menu indicator. The menu has to be set before the call, as the button is
    // grabbed at its end.
    const auto render = [](QToolButton &button) {
        button.setText("Menu");
        button.setToolButtonStyle(Qt::ToolButtonTextOnly);
        button.setPopupMode(QToolButton::InstantPopup);
        button.resize(80, 28);
        return button.grab().toImage();
    };
    // setMenu does not take ownership. The menu is declared before the buttons and so outlives
    // them.
    QMenu menu;
    menu.addAction("Item");

    QToolButton plain;
    const QImage withoutMenu = render(plain);
    QToolButton arrowed;
    arrowed.setMenu(&menu);
    const QImage withArrow = render(arrowed);
    ToolButtonWithoutMenuArrow bare;
    bare.setMenu(&menu);
    const QImage withoutArrow = render(bare);

    ASSERT_NE(withArrow, withoutMenu) << "the style must draw an indicator for the comparison to mean anything";
    EXPECT_EQ(withoutArrow, withoutMenu);
    // The arrow is missing from the drawing alone; the menu is still attached.
    EXPECT_EQ(bare.menu(), &menu);
}
