/*
 * Drives popovers over a real top-level window and checks where they land, what closes them and
 * what becomes of their content. Popover::show() puts a content widget over the anchor's window
 * and returns a handle; the open popovers form a stack, and closing one takes the newer ones
 * along. A close has two stages: the content is released at once, while the popover widget waits
 * for a deferred delete, which settle() carries out. The input tests depend on the fixture's hook,
 * which is given Popover's event filter. Stack and default delegate are static state, so a test
 * has to leave both as it found them.
 */
#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/popover/popover_widget.h"

#include "orvello_test/hinted_widget.h"
#include "orvello_test/notify_hook.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace Talvik;
using OrvelloTest::HintedWidget;

// Googletest finds this overload through the namespace of QRect, the global one, so it has to stay
// out of the unnamed namespace below. With it a failed geometry check reads like (149, 120, 100 x
// 50).
void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height() << ")";
}

namespace {

// Deletes the popovers that closed, as the event loop would.
void settle()
{
    // A plain processEvents() does not run deferred deletes posted at this level, so they are sent
    // by their type first. The second call then handles whatever else is posted, including what
    // the deletions themselves have posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class PopoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        window->show();
        // A fatal failure in SetUp() keeps the test body from running, so no test sends presses or
        // keys to a window that did not appear.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Runs after the locals of the test body are destroyed, so a content made there is already
    // gone. closeAll() has to come before settle(), which deletes popovers that were closed and
    // leaves open ones alone.
    void TearDown() override
    {
        Popover::closeAll();
        settle();
        EXPECT_EQ(Popover::openCount(), 0);
    }

    // The geometry is in the parent's coordinates, and the parent owns the button. show() is
    // needed because a child added to a window that is already visible stays hidden until it is
    // shown.
    QPushButton *addButton(const QRect &geometry, QWidget *parent = nullptr)
    {
        auto *button = new QPushButton(parent ? parent : window.get());
        button->setGeometry(geometry);
        button->show();
        return button;
    }

    // Declared before the window and therefore destroyed after it, so the hook is still in place
    // while the window goes down.
    OrvelloTest::NotifyHook hook{&Popover::filterApplicationEvent};
    std::unique_ptr<QWidget> window;
};

struct PlacementCase
{
    const char *name;
    QRect anchor; // in the window of 400 x 300
    Qt::Edge edge; // where the popover is asked to appear
    QSize hint; // the content's size hint
    QSize minimum; // its minimum size hint
    QRect geometry; // where the popover lands
    // The popover's own side that faces the anchor: one that sits below has Qt::TopEdge. It is an
    // int because 0 is not a value of Qt::Edge.
    int arrowEdge; // 0: no arrow
    // Distance from the popover's centre to the anchor's along that side. The anchor {0, 100, 20,
    // 20} has its centre at x = 9, so a popover 100 wide would start at 9 - 50 = -41; it is pushed
    // to 0 and the arrow gets the -41.
    int arrowOffset;
};

} // namespace

// The asked side is kept when the size hint fits there. Otherwise the side with more room wins,
// and the popover may be cut down to its minimum but not below. An anchor at y = 260 leaves fewer
// than 50 pixels under it, so a popover 50 high flips to 260 - 50 = 210.
TEST_F(PopoverTest, PlacesBesideTheAnchorFlipsAndClampsToTheWindow)
{
    const QSize hint(100, 50);
    // QRect's centre rounds down: 40 pixels from x = 180 end at 219 and centre on 199, so a
    // popover 100 wide starts at 199 - 50 = 149. Below this anchor it starts at y = 100 + 20 =
    // 120, above it at 100 - 50 = 50. Rows that pass the same hint twice cannot shrink, so they
    // test side and clamping alone.
    const PlacementCase cases[] = {
        {"below", {180, 100, 40, 20}, Qt::BottomEdge, hint, hint, {149, 120, 100, 50}, Qt::TopEdge, 0},
        {"above", {180, 100, 40, 20}, Qt::TopEdge, hint, hint, {149, 50, 100, 50}, Qt::BottomEdge, 0},
        {"right", {100, 100, 20, 20}, Qt::RightEdge, hint, hint, {120, 84, 100, 50}, Qt::LeftEdge, 0},
        {"left", {300, 100, 20, 20}, Qt::LeftEdge, hint, hint, {200, 84, 100, 50}, Qt::RightEdge, 0},
        // No room below: above instead, and the other way round.
        {"below flips up", {180, 260, 40, 20}, Qt::BottomEdge, hint, hint, {149, 210, 100, 50}, Qt::BottomEdge, 0},
        {"above flips down", {180, 10, 40, 20}, Qt::TopEdge, hint, hint, {149, 30, 100, 50}, Qt::TopEdge, 0},
        {"left flips right", {10, 100, 20, 20}, Qt::LeftEdge, hint, hint, {30, 84, 100, 50}, Qt::LeftEdge, 0},
        {"right flips left", {370, 100, 20, 20}, Qt::RightEdge, hint, hint, {270, 84, 100, 50}, Qt::RightEdge, 0},
        // Pushed inside the window; the arrow still points at the anchor.
        {"left window edge", {0, 100, 20, 20}, Qt::BottomEdge, hint, hint, {0, 120, 100, 50}, Qt::TopEdge, -41},
        {"right window edge", {380, 100, 20, 20}, Qt::BottomEdge, hint, hint, {300, 120, 100, 50}, Qt::TopEdge, 39},
        {"top window edge", {200, 0, 20, 10}, Qt::LeftEdge, hint, hint, {100, 0, 100, 50}, Qt::RightEdge, -21},
        {"top left corner", {0, 0, 20, 20}, Qt::TopEdge, hint, hint, {0, 20, 100, 50}, Qt::TopEdge, -41},
        {"bottom right corner",
         {380, 280, 20, 20},
         Qt::BottomEdge,
         hint,
         hint,
         {300, 230, 100, 50},
         Qt::BottomEdge,
         39},
        // Below is short of the hint but not shorter than above: stays below,
        // cut to the room there.
        {"cut below", {180, 100, 40, 100}, Qt::BottomEdge, {100, 120}, {100, 40}, {149, 200, 100, 100}, Qt::TopEdge, 0},
        // The same for above, which keeps more room than below: cut at the
        // window's top.
        {"cut above", {180, 150, 40, 100}, Qt::TopEdge, {100, 200}, {100, 40}, {149, 0, 100, 150}, Qt::BottomEdge, 0},
        // Above is short of the hint and below has more: it goes below.
        {"short above goes below",
         {180, 100, 40, 100},
         Qt::TopEdge,
         {100, 120},
         {100, 40},
         {149, 200, 100, 100},
         Qt::TopEdge,
         0},
        // No room for the minimum on either side: the window's corner, no
        // arrow, its own size.
        {"no room", {180, 100, 40, 100}, Qt::BottomEdge, {100, 200}, {100, 200}, {0, 0, 100, 200}, 0, 0},
        // Wider than the window: the window's width, or the minimum width
        // when that is larger.
        {"too wide", {180, 100, 40, 20}, Qt::BottomEdge, {500, 50}, {50, 50}, {0, 120, 400, 50}, Qt::TopEdge, -1},
    };
    for (const PlacementCase &c : cases) {
        SCOPED_TRACE(c.name);
        QPushButton *anchor = addButton(c.anchor);
        HintedWidget content(c.hint, c.minimum);
        const Popover::Handle handle = Popover::show(&content, window.get(), c.anchor, c.edge);
        ASSERT_TRUE(handle.isOpen());
        // Lets the events posted by showing run, so that the geometry read below is the final one.
        QCoreApplication::processEvents();
        PopoverWidget *popover = handle.popover();
        EXPECT_EQ(popover->parentWidget(), window.get());
        EXPECT_EQ(popover->anchorRect(), c.anchor);
        EXPECT_EQ(popover->geometry(), c.geometry);
        EXPECT_EQ(popover->arrowEdge(), c.arrowEdge);
        EXPECT_EQ(popover->arrowOffset(), c.arrowOffset);
        // The content lives for one turn of the loop, so its popover is closed and deleted before
        // the turn ends. That also leaves the next case with an empty stack.
        Popover::closeAll();
        settle();
        delete anchor;
    }
}

TEST_F(PopoverTest, TheAnchorRectangleIsTakenIntoTheWindowsCoordinates)
{
    auto *panel = new QWidget(window.get());
    panel->setGeometry(50, 40, 300, 200);
    panel->show();
    HintedWidget content({100, 50}, {100, 50});
    const Popover::Handle handle = Popover::show(&content, panel, QRect(10, 20, 40, 20), Qt::BottomEdge);
    QCoreApplication::processEvents();
    // The panel sits at (50, 40), so (10, 20) becomes (60, 60). The anchor's centre is then x =
    // 79, which puts the popover at 79 - 50 = 29, and its top at 60 + 20 = 80.
    EXPECT_EQ(handle.popover()->anchorRect(), QRect(60, 60, 40, 20));
    EXPECT_EQ(handle.popover()->geometry(), QRect(29, 80, 100, 50));
}

TEST_F(PopoverTest, GrowingContentIsPlacedAgainAndKeepsTheFlippedSide)
{
    const QRect anchor(180, 150, 40, 20);
    HintedWidget content({100, 50}, {100, 50});
    const Popover::Handle handle = Popover::show(&content, window.get(), anchor, Qt::BottomEdge);
    QCoreApplication::processEvents();
    PopoverWidget *popover = handle.popover();
    EXPECT_EQ(popover->geometry(), QRect(149, 170, 100, 50));

    // Taller than the room below (131), and more room above (150): flips.
    content.setHints({120, 140}, {120, 140});
    QCoreApplication::processEvents();
    EXPECT_EQ(popover->arrowEdge(), Qt::BottomEdge);
    // The bottom stays on the anchor's top while the popover grows upwards: 150 - 140 = 10. The
    // width grows about the same centre, 199 - 60 = 139.
    EXPECT_EQ(popover->geometry(), QRect(139, 10, 120, 140));

    // Small again: above is now the side it prefers.
    content.setHints({100, 50}, {100, 50});
    QCoreApplication::processEvents();
    EXPECT_EQ(popover->arrowEdge(), Qt::BottomEdge);
    // Below has room for a height of 50 again, yet the popover stays above, at 150 - 50 = 100. If
    // it went by the size alone, it would jump across the anchor whenever its content grew or
    // shrank.
    EXPECT_EQ(popover->geometry(), QRect(149, 100, 100, 50));
}

TEST_F(PopoverTest, APressOutsideClosesAndOnTheAnchorGoesNoFurther)
{
    QPushButton *anchor = addButton({180, 100, 40, 20});
    QPushButton *other = addButton({20, 250, 60, 20});
    // Counts pressed() and not clicked(), because a click also fails to happen when just the
    // release is lost. A count of 0 here shows that the press itself did not arrive.
    QSignalSpy anchorPressed(anchor, &QPushButton::pressed);
    QSignalSpy otherClicked(other, &QPushButton::clicked);
    HintedWidget content({100, 50}, {100, 50});

    Popover::Handle handle = Popover::show(&content, window.get(), anchor->geometry(), Qt::BottomEdge);
    QTest::mouseClick(&content, Qt::LeftButton, {}, QPoint(50, 25));
    EXPECT_EQ(Popover::topPopover(), handle.popover()) << "a press inside keeps it open";

    QTest::mouseClick(anchor, Qt::LeftButton);
    EXPECT_EQ(Popover::openCount(), 0);
    EXPECT_EQ(anchorPressed.count(), 0) << "the anchor button must not open it again";
    EXPECT_FALSE(content.isVisible());

    // The same content can be shown again because closing has hidden it and given it back.
    handle = Popover::show(&content, window.get(), anchor->geometry(), Qt::BottomEdge);
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(Popover::openCount(), 0);
    EXPECT_EQ(otherClicked.count(), 1) << "a press elsewhere closes and still reaches its widget";
}

// The menu is a window of its own and opens away from the popover. Judged by its position alone, a
// press in it would count as outside and close the popover before the choice was made.
TEST_F(PopoverTest, APressInAMenuOfTheContentKeepsThePopoverOpen)
{
    QWidget content;
    auto *layout = new QVBoxLayout(&content);
    auto *button = new QPushButton("Options");
    layout->addWidget(button);
    // Declared after the content, so it is destroyed first and leaves its parent, the button. The
    // other way round, the button would delete a menu that lives on the stack.
    QMenu menu(button);
    QAction *choice = menu.addAction("Choice");
    QSignalSpy chosen(choice, &QAction::triggered);

    const Popover::Handle handle = Popover::show(&content, window.get(), QRect(180, 100, 40, 20), Qt::BottomEdge);
    // Beside the popover, so that the press is nowhere inside it.
    menu.popup(window->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(choice).center());
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_TRUE(handle.isOpen());
    EXPECT_EQ(Popover::openCount(), 1);

    // While the menu is open, Escape is the menu's.
    menu.popup(window->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::keyClick(menu.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(Popover::openCount(), 1);
}

TEST_F(PopoverTest, TheWheelOutsideTheNewestPopoverTurnsNothing)
{
    auto *outside = new QSpinBox(window.get());
    outside->setGeometry(20, 250, 80, 24);
    outside->show();
    // Has no parent, and closing gives it back without one, so the test has to delete it at the
    // end.
    auto *inside = new QSpinBox;
    const Popover::Handle handle = Popover::show(inside, window.get(), QRect(180, 100, 40, 20), Qt::BottomEdge);
    QCoreApplication::processEvents();

    // An angle delta of 120 is one notch. A spin box at 0 therefore goes to 1 when the event
    // reaches it and stays at 0 when the filter swallows it.
    const auto turn = [](QWidget *target) {
        const QPoint local = target->rect().center();
        QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &wheel);
    };
    turn(outside);
    EXPECT_EQ(outside->value(), 0);
    turn(inside);
    EXPECT_EQ(inside->value(), 1);
    EXPECT_TRUE(handle.isOpen()) << "the wheel dismisses nothing";

    Popover::closeAll();
    settle();
    turn(outside);
    EXPECT_EQ(outside->value(), 1) << "without a popover the wheel passes";
    delete inside;
}

// Three Escapes take off one layer each: the nested popover, the first popover, then the dialog.
// QDialog rejects and hides on Escape, so a key that closed a popover and still travelled on would
// take the dialog down too.
TEST_F(PopoverTest, EscapeClosesOnlyTheNewestAndNotTheDialogUnderIt)
{
    QDialog dialog;
    dialog.resize(400, 300);
    dialog.show();
    dialog.activateWindow();
    // Keys sent to a window handle are passed to the focus widget, and focus needs an active
    // window. Without this wait the spin box could miss the focus checked below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

    QWidget outer;
    auto *outerLayout = new QVBoxLayout(&outer);
    auto *innerAnchor = new QPushButton("More");
    outerLayout->addWidget(innerAnchor);
    auto *inner = new QSpinBox;
    const Popover::Handle first = Popover::show(&outer, &dialog, QRect(180, 40, 40, 20), Qt::BottomEdge);
    QCoreApplication::processEvents();
    // The anchor is a button inside the first popover's content, so this popover is nested. The
    // processEvents() above has laid the button out, which makes its rectangle final.
    const Popover::Handle second = Popover::show(inner, innerAnchor, innerAnchor->rect(), Qt::RightEdge);
    QCoreApplication::processEvents();
    ASSERT_EQ(Popover::openCount(), 2);
    EXPECT_EQ(second.popover()->parentWidget(), &dialog) << "a nested popover floats over the same window";
    EXPECT_TRUE(inner->hasFocus());

    QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(Popover::openCount(), 1);
    EXPECT_TRUE(first.isOpen());
    EXPECT_EQ(Popover::topPopover(), first.popover());
    EXPECT_TRUE(dialog.isVisible());

    QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(Popover::openCount(), 0);
    EXPECT_TRUE(dialog.isVisible()) << "the Escape that closed a popover is not the dialog's";

    QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    settle();
    // The spin box lost its parent when its popover closed. innerAnchor needs no such delete, as
    // it is a child of outer.
    delete inner;
}

TEST_F(PopoverTest, HidingTheAnchorClosesItsPopoverAndEveryNewerOne)
{
    QPushButton *firstAnchor = addButton({20, 20, 60, 20});
    QPushButton *secondAnchor = addButton({300, 20, 60, 20});
    HintedWidget firstContent({100, 50}, {100, 50});
    HintedWidget secondContent({100, 50}, {100, 50});

    const Popover::Handle first = Popover::show(&firstContent, firstAnchor, firstAnchor->rect(), Qt::BottomEdge);
    // The handle can be dropped: a popover stays open through the stack and not through its
    // handle, as the count of 2 shows.
    Popover::show(&secondContent, secondAnchor, secondAnchor->rect(), Qt::BottomEdge);
    ASSERT_EQ(Popover::openCount(), 2);
    // Hiding the newest one's anchor closes that popover alone and leaves the older one on top.
    secondAnchor->hide();
    EXPECT_EQ(Popover::openCount(), 1);
    EXPECT_EQ(Popover::topPopover(), first.popover());

    secondAnchor->show();
    Popover::show(&secondContent, secondAnchor, secondAnchor->rect(), Qt::BottomEdge);
    ASSERT_EQ(Popover::openCount(), 2);
    // The newer popover goes too, although its own anchor is still visible: the count falls from 2
    // to 0 and not to 1, since the stack is closed from the top down to the affected popover.
    firstAnchor->hide();
    EXPECT_EQ(Popover::openCount(), 0);
}

TEST_F(PopoverTest, ResizingOrPressingTheWindowFrameClosesAll)
{
    HintedWidget first({100, 50}, {100, 50});
    HintedWidget second({100, 50}, {100, 50});
    Popover::show(&first, window.get(), QRect(20, 20, 40, 20), Qt::BottomEdge);
    Popover::show(&second, window.get(), QRect(200, 20, 40, 20), Qt::BottomEdge);
    // The width grows by 20 and both anchor rectangles stay where they were, yet a resize closes
    // the popovers and does not place them again.
    window->resize(420, 300);
    EXPECT_EQ(Popover::openCount(), 0);

    Popover::show(&first, window.get(), QRect(20, 20, 40, 20), Qt::BottomEdge);
    // The position is 10 pixels above the client area, where a title bar would be. Such a press
    // arrives as a non-client event and not as MouseButtonPress, so the filter has to recognise
    // this type as well.
    QMouseEvent framePress(QEvent::NonClientAreaMouseButtonPress, QPointF(5, -10), window->mapToGlobal(QPointF(5, -10)),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &framePress);
    EXPECT_EQ(Popover::openCount(), 0);
}

TEST_F(PopoverTest, ContentGoesBackToItsParentAndHandlesStaySafe)
{
    auto *owner = new QWidget(window.get());
    owner->setGeometry(0, 200, 100, 100);
    auto *content = new HintedWidget({100, 50}, {100, 50});
    // The parent is set before the show, so that closing has an owner to give the content back to.
    content->setParent(owner);
    content->hide();

    Popover::Handle handle = Popover::show(content, window.get(), QRect(180, 100, 40, 20), Qt::BottomEdge);
    ASSERT_TRUE(handle.isOpen());
    EXPECT_EQ(handle.contentWidget(), content);
    EXPECT_TRUE(content->isVisible());
    // Accepting it would pull the content out of the first popover and leave that one open with
    // nothing in it.
    const Popover::Handle refused = Popover::show(content, window.get(), QRect(20, 20, 40, 20), Qt::BottomEdge);
    EXPECT_FALSE(refused.isOpen()) << "a content on screen is refused";
    EXPECT_EQ(Popover::openCount(), 1);

    const Popover::Handle copy = handle;
    handle.close();
    EXPECT_EQ(content->parentWidget(), owner);
    EXPECT_FALSE(content->isVisible());
    // isOpen() follows the popover widget, which exists until settle() deletes it, so it stays
    // true after the close. A null contentWidget() is what tells a closed popover apart in the
    // meantime.
    EXPECT_TRUE(copy.isOpen()) << "closed but not yet deleted";
    EXPECT_EQ(copy.contentWidget(), nullptr);

    // A closed popover's handle has no content left, so it closes all.
    HintedWidget other({100, 50}, {100, 50});
    Popover::show(&other, window.get(), QRect(20, 20, 40, 20), Qt::BottomEdge);
    // Ends the popover of other, which this handle was not made for. Code that keeps handles has
    // to reckon with this when it closes one a second time.
    Popover::Handle(copy).close();
    EXPECT_EQ(Popover::openCount(), 0);

    settle();
    EXPECT_FALSE(copy.isOpen());
    EXPECT_EQ(copy.contentWidget(), nullptr);
    // The widget is deleted and the stack is empty by now, so this call has nothing to close and
    // must not touch the old popover.
    Popover::Handle(copy).close();
}

TEST_F(PopoverTest, ClosingAWindowUnderAnOpenPopoverLeavesTheContentAlive)
{
    // A QPointer turns null when its widget is destroyed, so a content deleted along with the
    // window shows up in the check below and not as a dangling pointer.
    QPointer<HintedWidget> content = new HintedWidget({100, 50}, {100, 50});
    Popover::show(content, window.get(), QRect(180, 100, 40, 20), Qt::BottomEdge);
    // Deletes the window while the popover is its child. The content has to leave the popover
    // before the children are deleted, or it would go with them.
    window.reset();
    EXPECT_EQ(Popover::openCount(), 0);
    ASSERT_FALSE(content.isNull());
    EXPECT_EQ(content->parentWidget(), nullptr);
    delete content.data();
    window = std::make_unique<QWidget>();
}

TEST_F(PopoverTest, CloseStopsAtThePopoverHoldingTheWidget)
{
    QWidget first;
    auto *firstLayout = new QVBoxLayout(&first);
    auto *field = new QSpinBox;
    firstLayout->addWidget(field);
    HintedWidget second({100, 50}, {100, 50});
    HintedWidget third({100, 50}, {100, 50});
    Popover::show(&first, window.get(), QRect(20, 20, 40, 20), Qt::BottomEdge);
    Popover::show(&second, window.get(), QRect(150, 20, 40, 20), Qt::BottomEdge);
    Popover::show(&third, window.get(), QRect(300, 20, 40, 20), Qt::BottomEdge);

    // Closes from the newest down to the popover that holds the widget: third goes, then second,
    // and first stays.
    Popover::close(&second);
    EXPECT_EQ(Popover::openCount(), 1);
    Popover::show(&second, window.get(), QRect(150, 20, 40, 20), Qt::BottomEdge);
    // The field is no content itself. It is found through its ancestor first, the content of the
    // oldest popover, so second closes as well.
    Popover::close(field);
    EXPECT_EQ(Popover::openCount(), 0) << "a widget inside the content counts";
}

namespace {

// A close button in the top right corner, 10 by 10.
class CornerCloseDelegate : public Popover::WidgetDelegate
{
public:
    // The 12 on top leave room for the 10 high button. Around a content of 100 by 50 this gives
    // 100 + 4 + 4 = 108 by 50 + 12 + 4 = 66.
    QMargins contentsMargins(bool closable) const override { return closable ? QMargins(4, 12, 4, 4) : QMargins(); }
    bool closeButtonContains(const QRect &rect, const QPoint &position) const override
    {
        // QRect::right() is the last column, x + width - 1. In a popover 108 wide it is 107, so
        // the button covers x from 98 to 107 and y from 0 to 9.
        return QRect(rect.right() - 9, rect.top(), 10, 10).contains(position);
    }
    // Logs the calls and does not just keep the last edge, so a test can see that a placement
    // happened again even when the edge is the same.
    void setArrowEdge(Qt::Edge edge) override { edges.push_back(edge); }
    std::vector<int> edges;
};

} // namespace

TEST_F(PopoverTest, TheDelegatesCloseButtonTracksTheMouseAndCloses)
{
    CornerCloseDelegate delegate;
    HintedWidget content({100, 50}, {100, 50});
    const Popover::Handle handle =
        Popover::show(&content, window.get(), QRect(180, 100, 40, 20), Qt::BottomEdge, true, &delegate);
    QCoreApplication::processEvents();
    PopoverWidget *popover = handle.popover();
    EXPECT_EQ(delegate.edges, std::vector<int>{Qt::TopEdge});
    EXPECT_EQ(popover->size(), QSize(108, 66)) << "the delegate's margins around the content";
    EXPECT_TRUE(popover->hasMouseTracking());

    // With a width of 108 this is (104, 4), inside the button's square.
    const QPoint onButton(popover->width() - 4, 4);
    QMouseEvent move(QEvent::MouseMove, onButton, popover->mapToGlobal(onButton), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(popover, &move);
    EXPECT_TRUE(popover->isCloseHovered());
    QMouseEvent elsewhere(QEvent::MouseMove, QPoint(5, 5), window->mapToGlobal(QPoint(5, 5)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
    // This move goes to the window and not to the popover. The hover still has to end, otherwise
    // the button would stay lit after the mouse had left for another widget.
    QCoreApplication::sendEvent(window.get(), &elsewhere);
    EXPECT_FALSE(popover->isCloseHovered());

    QCoreApplication::sendEvent(popover, &move);
    QTest::mouseClick(popover, Qt::LeftButton, {}, onButton);
    EXPECT_EQ(Popover::openCount(), 0);
}

TEST_F(PopoverTest, TheDefaultDelegateIsUsedByLaterPopoversOnly)
{
    CornerCloseDelegate delegate;
    HintedWidget first({100, 50}, {100, 50});
    HintedWidget second({100, 50}, {100, 50});
    const Popover::Handle before = Popover::show(&first, window.get(), QRect(20, 20, 40, 20), Qt::BottomEdge);
    Popover::setDefaultDelegate(&delegate);
    const Popover::Handle after = Popover::show(&second, window.get(), QRect(200, 20, 40, 20), Qt::BottomEdge);
    EXPECT_NE(before.popover()->delegate(), &delegate);
    EXPECT_EQ(after.popover()->delegate(), &delegate);
    // The default outlives this test while delegate is a local, so it is put back before the body
    // ends. Null selects the built-in delegate again, the one the first popover got.
    Popover::setDefaultDelegate(nullptr);
    EXPECT_EQ(Popover::defaultDelegate(), before.popover()->delegate());
}

TEST_F(PopoverTest, AClosedPopoverIsNotPlacedAgainWhileItWaitsToBeDeleted)
{
    CornerCloseDelegate delegate;
    HintedWidget content({100, 50}, {100, 50});
    const Popover::Handle handle =
        Popover::show(&content, window.get(), QRect(180, 100, 40, 20), Qt::BottomEdge, true, &delegate);
    QCoreApplication::processEvents();
    const std::vector<int> edges = delegate.edges;
    // Takes the popover off its placed size of 108 by 66, so that another placement would have
    // something to correct.
    handle.popover()->resize(10, 10);
    Popover::closeAll();
    // The content leaving asks for a layout; placing the closed popover
    // without its window would tell the delegate it lost its arrow.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(delegate.edges, edges);
    settle();
}

// The application's notify, and with it the filter, also runs on the
// threads that send events of their own (a sync's workers), while the GUI
// thread opens and closes popovers. Such events leave the stack alone:
// under ThreadSanitizer a read of it there is reported as the race it is.
TEST_F(PopoverTest, EventsSentOnAnotherThreadLeaveThePopoversAlone)
{
    QPushButton *anchor = addButton({180, 100, 40, 20});
    HintedWidget first({100, 50}, {100, 50});
    HintedWidget second({100, 50}, {100, 50});
    // Stays open throughout, so that a press or an Escape taken from the other thread would have a
    // popover to close.
    Popover::Handle below = Popover::show(&first, window.get(), anchor->geometry(), Qt::BottomEdge);

    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    std::atomic<int> swallowed{0};
    // Made here, used by the sender alone: an input event's first making
    // creates the input devices, which belong to the GUI thread.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    std::thread sender([&] {
        // Made on this thread and so belongs to it, like the receivers of events a worker sends to
        // its own objects.
        QObject receiver;
        // Relaxed on purpose: nothing may order this thread's events with
        // the GUI thread's changes to the stack.
        started.store(true, std::memory_order_relaxed);
        while (!done.load(std::memory_order_relaxed)) {
            if (Popover::filterApplicationEvent(&receiver, &press) ||
                Popover::filterApplicationEvent(&receiver, &escape))
                swallowed.fetch_add(1, std::memory_order_relaxed);
        }
    });
    // Without this wait the 20 rounds could be over before the sender made its first call.
    while (!started.load(std::memory_order_relaxed))
        std::this_thread::yield();
    // The stack goes from one popover to two and back in a round, while the sender keeps calling
    // the filter. The check inside is an EXPECT for a reason: a failing ASSERT would return before
    // the join, and destroying a thread that was not joined ends the process.
    for (int round = 0; round < 20; ++round) {
        Popover::Handle above = Popover::show(&second, window.get(), anchor->geometry(), Qt::BottomEdge);
        EXPECT_EQ(Popover::openCount(), 2);
        above.close();
        settle();
    }
    done.store(true, std::memory_order_relaxed);
    // After the join the counter is complete and the stack is read with no second thread running.
    sender.join();

    EXPECT_EQ(swallowed.load(), 0);
    EXPECT_EQ(Popover::topPopover(), below.popover()) << "only the GUI thread's own events close popovers";
}

TEST_F(PopoverTest, APopoverHiddenWithItsWindowDoesNotComeBackEmpty)
{
    HintedWidget content({100, 50}, {100, 50});
    QPointer<PopoverWidget> popover =
        Popover::show(&content, window.get(), QRect(180, 100, 40, 20), Qt::BottomEdge).popover();
    // Hiding a window hides its children, and Qt shows them again along with it. The popover takes
    // the hide as a close and gives up its content, so without the deletion in settle() an empty
    // frame could come back.
    window->hide();
    EXPECT_EQ(Popover::openCount(), 0);
    EXPECT_EQ(content.parentWidget(), nullptr);
    settle();
    EXPECT_TRUE(popover.isNull());
    window->show();
    EXPECT_EQ(Popover::openCount(), 0);
}
