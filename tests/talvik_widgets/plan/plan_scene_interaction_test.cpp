/*
 * Drives a plan scene through a real view with simulated mouse and key events and checks its
 * gestures: selecting by band or lasso, zooming to a rectangle, moving, copying and nudging. On
 * empty ground a press arms a state, a move of the start-drag distance turns it into a gesture,
 * and a release or Escape leads back to idle. The test scene records selections, commits, nudges
 * and state changes in lists, which the tests read afterwards. The snapping tests call the scene's
 * functions directly, without a view.
 */
#include "orvello_test/object_timers.h"
#include "orvello_test/rect_plan_scene.h"

#include <QApplication>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using OrvelloTest::RectPlanScene;
using Talvik::PlanScene;

namespace {

struct InteractionFixture : ::testing::Test
{
    InteractionFixture()
    {
        // Without frame and bars the whole 400 × 300 of the view belongs to the viewport. The
        // window is shown and focused first, because the tests send their mouse and key events to
        // it.
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.resize(400, 300);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.setFocus();
    }

    QWidget *viewport() { return view.viewport(); }
    // Mapped anew for each event, so a view that has scrolled in the meantime does not put later
    // events off target.
    QPoint at(QPointF scenePoint) { return view.mapFromScene(scenePoint); }
    // The scene counts clicks by the events' timestamps. QTest's delay
    // moves the simulated clock on, so a press given laterThanADoubleClick
    // starts a new count without the test waiting that long.
    void press(QPointF p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {}, int delay = -1)
    {
        QTest::mousePress(viewport(), button, modifiers, at(p), delay);
    }
    void release(QPointF p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseRelease(viewport(), button, modifiers, at(p));
    }
    // QTest moves carry no modifiers: send the move through the view itself.
    void move(QPointF p, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        // The buttons argument is used only when modifiers are given.
        if (!modifiers) {
            QTest::mouseMove(viewport(), at(p));
            return;
        }
        const QPointF local = at(p);
        QMouseEvent event(QEvent::MouseMove, local, viewport()->mapToGlobal(local), Qt::NoButton, buttons, modifiers);
        QApplication::sendEvent(viewport(), &event);
    }
    // Whether the scene runs the timer that commits a move as it goes.
    bool commitTimerRunning() { return OrvelloTest::hasTimer(scene, scene.commitInterval); }
    void key(int k, Qt::KeyboardModifiers modifiers = {})
    {
        // Goes straight to the scene, so it needs no focus and skips the view's own key handling.
        QKeyEvent event(QEvent::KeyPress, k, modifiers);
        QApplication::sendEvent(&scene, &event);
    }

    RectPlanScene scene;
    // Declared after the scene it shows, so that it is built later and destroyed first.
    QGraphicsView view{&scene};
    const int drag = QApplication::startDragDistance();
    const int laterThanADoubleClick = QApplication::doubleClickInterval() + 10;
};

} // namespace

TEST_F(InteractionFixture, DragThresholdsTurnArmedStatesIntoGestures)
{
    const struct
    {
        const char *name;
        Qt::MouseButton button;
        int armed;
        int dragging;
    } cases[] = {
        {"rubber band", Qt::LeftButton, PlanScene::RubberBandArmed, PlanScene::RubberBand},
        {"lasso", Qt::LeftButton, PlanScene::LassoArmed, PlanScene::Lasso},
        {"zoom rectangle", Qt::MiddleButton, PlanScene::ZoomRectArmed, PlanScene::ZoomRect},
    };
    for (const auto &c : cases) {
        // The pointer difference is the index of the case, so the presses start at x = 100, 103
        // and 106.
        const QPointF start(100 + 3 * (&c - cases), 100);
        if (c.armed == PlanScene::LassoArmed) {
            scene.rubberBandEnabled = false;
            press(start, c.button, {}, laterThanADoubleClick);
            // With the band disabled the test does not count on the press to arm the lasso; it
            // sets the state by hand while the button is down.
            scene.forceInteractionState(PlanScene::LassoArmed);
        } else {
            scene.rubberBandEnabled = true;
            press(start, c.button, {}, laterThanADoubleClick);
        }
        EXPECT_EQ(scene.interactionState(), c.armed) << c.name;
        // One pixel short of the start-drag distance the gesture stays armed; at exactly that
        // distance it begins.
        move(start + QPointF(drag - 1, 0), {}, c.button);
        EXPECT_EQ(scene.interactionState(), c.armed) << c.name << ": below the start-drag distance";
        move(start + QPointF(drag, 0), {}, c.button);
        EXPECT_EQ(scene.interactionState(), c.dragging) << c.name;
        move(start + QPointF(60, 40), {}, c.button);
        release(start + QPointF(60, 40), c.button);
        EXPECT_EQ(scene.interactionState(), PlanScene::Idle) << c.name;
        // The band and lasso items outlive the gesture and are only taken out of the scene, so a
        // null scene() means not shown.
        EXPECT_EQ(scene.bandItem()->scene(), nullptr) << c.name;
        EXPECT_EQ(scene.lassoItem()->scene(), nullptr) << c.name;
    }
    // The band and the lasso each report one selection; the zoom rectangle reports none.
    ASSERT_EQ(scene.selections.size(), 2u);
    EXPECT_EQ(scene.selections[0].phase, PlanScene::SelectionFinished);
    EXPECT_EQ(scene.selections[0].current - scene.selections[0].anchor, QPointF(60, 40));
    EXPECT_TRUE(scene.lassoPolygon().isEmpty()) << "a finished lasso leaves no outline for the next one";
}

TEST_F(InteractionFixture, ShortDragsAndSecondButtonsSelectNothing)
{
    auto *box = scene.addBox(QRectF(200, 200, 20, 20));
    press(QPointF(100, 100));
    // Two pixels are taken to be less than the start-drag distance, so the band does not get past
    // being armed.
    move(QPointF(102, 100));
    release(QPointF(102, 100));
    EXPECT_EQ(scene.interactionState(), PlanScene::Idle);
    EXPECT_EQ(scene.releases, 1) << "released after an abandoned band";
    EXPECT_TRUE(scene.selections.empty());

    press(QPointF(100, 100), Qt::RightButton, {}, laterThanADoubleClick);
    QTest::mousePress(viewport(), Qt::LeftButton, {}, at(QPointF(100, 100)));
    EXPECT_EQ(scene.interactionState(), PlanScene::Idle) << "no band with another button held";
    release(QPointF(100, 100));
    release(QPointF(100, 100), Qt::RightButton);

    // This band from 190 to 230 encloses the box, which spans 200 to 220.
    press(QPointF(190, 190), Qt::LeftButton, {}, laterThanADoubleClick);
    move(QPointF(230, 230));
    release(QPointF(230, 230));
    EXPECT_TRUE(box->isSelected());
}

TEST_F(InteractionFixture, ADoubleClickRightAfterThePressIsIgnored)
{
    // A double-click as the platform sends it, at a time on the simulated
    // clock of QTest's events.
    const auto doubleClick = [&](int timestamp) {
        const QPointF local = at(QPointF(50, 50));
        QMouseEvent event(QEvent::MouseButtonDblClick, local, viewport()->mapToGlobal(local), Qt::RightButton,
                          Qt::RightButton, {});
        event.setTimestamp(ulong(timestamp));
        QApplication::sendEvent(viewport(), &event);
        QMouseEvent up(QEvent::MouseButtonRelease, local, viewport()->mapToGlobal(local), Qt::RightButton, Qt::NoButton,
                       {});
        up.setTimestamp(ulong(timestamp + 1));
        QApplication::sendEvent(viewport(), &up);
    };
    QTest::mousePress(viewport(), Qt::RightButton, {}, at(QPointF(50, 50)), laterThanADoubleClick);
    // Read before the release, which moves QTest's clock on.
    const int pressedAt = QTest::lastMouseTimestamp;
    QTest::mouseRelease(viewport(), Qt::RightButton, {}, at(QPointF(50, 50)), 10);
    doubleClick(pressedAt + 80);
    EXPECT_EQ(scene.clickCounts, (std::vector<int>{1, 2})) << "a later double-click acts as a press";
    // The double-click at +80 acted as a press, so this one comes only 2 ms after a press, whereas
    // that one came 80 ms after.
    doubleClick(pressedAt + 82);
    EXPECT_EQ(scene.clickCounts, (std::vector<int>{1, 2})) << "one right after the press is ignored";
    // QTest's release moved its clock past the interval already; the delay
    // says so here.
    QTest::mouseClick(viewport(), Qt::RightButton, {}, at(QPointF(50, 50)), laterThanADoubleClick);
    EXPECT_EQ(scene.clickCounts.back(), 1) << "a press after the interval starts a new count";
}

TEST_F(InteractionFixture, SubclassStatesCannotEnterOrLeaveBuiltInOnes)
{
    const struct
    {
        // 129 and 130 stand for states a subclass adds. Going from Idle to one of them, from one
        // to the other and back to Idle is allowed. A built-in target such as Moving, a negative
        // one, and leaving a running gesture such as RubberBand are refused, and the old state
        // stays.
        int from;
        int to;
        int result;
    } cases[] = {
        {PlanScene::Idle, PlanScene::Moving, PlanScene::Idle},
        {PlanScene::Idle, 129, 129},
        {129, PlanScene::Idle, PlanScene::Idle},
        {129, 130, 130},
        {PlanScene::RubberBand, 129, PlanScene::RubberBand},
        {PlanScene::Idle, -3, PlanScene::Idle},
    };
    for (const auto &c : cases) {
        scene.forceInteractionState(c.from);
        // Forcing the start state may itself be recorded, so the list is emptied before the call
        // under test.
        scene.states.clear();
        scene.setInteractionState(c.to);
        EXPECT_EQ(scene.interactionState(), c.result) << c.from << " to " << c.to;
        // A refused change must not be reported either.
        EXPECT_EQ(scene.states.empty(), c.result == c.from);
    }
    scene.forceInteractionState(129);
    scene.cancelInteraction();
    EXPECT_EQ(scene.interactionState(), PlanScene::Idle);
}

TEST_F(InteractionFixture, EscapeCancelsAGestureAndOtherwisePassesOn)
{
    press(QPointF(100, 100));
    move(QPointF(150, 150));
    ASSERT_EQ(scene.interactionState(), PlanScene::RubberBand);
    QTest::keyClick(viewport(), Qt::Key_Escape);
    EXPECT_EQ(scene.interactionState(), PlanScene::Idle);
    ASSERT_EQ(scene.selections.size(), 1u);
    EXPECT_EQ(scene.selections[0].phase, PlanScene::SelectionCancelled);
    // The button is still down after Escape; its release must not report a second selection.
    release(QPointF(150, 150));
    EXPECT_EQ(scene.selections.size(), 1u);

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, {});
    // A new event counts as accepted, so the flag is cleared to show whether the scene takes it.
    escape.setAccepted(false);
    QApplication::sendEvent(&scene, &escape);
    EXPECT_FALSE(escape.isAccepted()) << "idle: the scene's base handling, which takes no Escape";
    // With no gesture running there is nothing to abort, which the return value tells.
    EXPECT_FALSE(scene.abortDrag(true));
}

TEST_F(InteractionFixture, LiveSelectionUsesThePressModifiers)
{
    scene.liveSelection = true;
    // Shift is held only at the press and Ctrl from then on, so the two cannot be confused in the
    // reported selections.
    press(QPointF(100, 100), Qt::LeftButton, Qt::ShiftModifier);
    move(QPointF(130, 130), Qt::ControlModifier);
    move(QPointF(140, 140), Qt::ControlModifier);
    release(QPointF(140, 140), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_GE(scene.selections.size(), 2u);
    for (const auto &s : scene.selections)
        EXPECT_EQ(s.modifiers, Qt::ShiftModifier);
    EXPECT_EQ(scene.selections.front().phase, PlanScene::SelectionDragging);
    EXPECT_EQ(scene.selections.back().phase, PlanScene::SelectionFinished);
}

TEST_F(InteractionFixture, AMoveCommitsAsItGoesWithOneSequenceNumber)
{
    scene.commitInterval = 20;
    auto *box = scene.addBox(QRectF(100, 100, 20, 20));
    press(QPointF(110, 110));
    // A press on a box enters Moving directly, without an armed state in between.
    ASSERT_EQ(scene.interactionState(), PlanScene::Moving);
    move(QPointF(110 + drag, 110));
    EXPECT_TRUE(scene.isMoveActive());
    EXPECT_TRUE(commitTimerRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scene.commits.empty(); }, 2000));
    ASSERT_EQ(scene.commits.size(), 1u);
    EXPECT_FALSE(scene.commits[0].final);
    move(QPointF(150, 130));
    release(QPointF(150, 130));

    // On a slow machine the timer may fire once more before the release.
    ASSERT_GE(scene.commits.size(), 2u);
    EXPECT_TRUE(scene.commits.back().final);
    // Each commit carries only the distance since the one before, so the sum must be the whole way
    // from (110, 110) to (150, 130), which is (40, 20).
    QPointF total;
    for (const auto &c : scene.commits) {
        EXPECT_EQ(c.sequence, 0);
        EXPECT_EQ(c.final, &c == &scene.commits.back());
        total += c.offset;
    }
    EXPECT_EQ(total, QPointF(40, 20));
    EXPECT_EQ(box->pos(), QPointF(40, 20));
    // The commits of one move share the number 0; it goes up by one once the move has ended, so
    // the next move can be told apart.
    EXPECT_EQ(scene.moveSequence(), 1);
    EXPECT_EQ(scene.moveEnds, 1);
    EXPECT_EQ(scene.interactionState(), PlanScene::Idle);
}

TEST_F(InteractionFixture, ACopyCommitsOnceAtTheRelease)
{
    // With an interval of 1 ms a timer that did run would soon add a commit and spoil the count
    // below.
    scene.commitInterval = 1;
    scene.copyAllowed = true;
    scene.addBox(QRectF(100, 100, 20, 20));
    press(QPointF(110, 110), Qt::LeftButton, Qt::ControlModifier);
    move(QPointF(110 + drag, 110), Qt::ControlModifier);
    EXPECT_EQ(scene.interactionState(), PlanScene::CopyMoving);
    EXPECT_FALSE(commitTimerRunning()) << "a copy commits nothing before the release";
    move(QPointF(150, 150), Qt::ControlModifier);
    EXPECT_FALSE(commitTimerRunning());
    release(QPointF(150, 150), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(scene.commits.size(), 1u);
    EXPECT_EQ(scene.commits[0].offset, QPointF(40, 40));
    EXPECT_TRUE(scene.commits[0].final);
    EXPECT_EQ(scene.moveSequence(), 0) << "a copy keeps the sequence";

    // Ctrl+D adds a commit without any drag, offset by (5, 5), and the state stays Idle.
    key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(scene.commits.size(), 2u);
    EXPECT_EQ(scene.commits[1].offset, QPointF(5, 5));
    EXPECT_EQ(scene.interactionState(), PlanScene::Idle);
}

TEST_F(InteractionFixture, MovesAreClampedIntoTheLimits)
{
    scene.commitInterval = 0;
    const struct
    {
        QRectF box;
        QRectF limits;
        QPointF drag;
        // With empty limits the left edge still stops at 0: 50 - 50. In the second case the bottom
        // edge at 70 can go down by 80 to 150. In the third the top left corner at 50 can go back
        // by 10 to 40. In the last the right edge at 150 is pulled back by 40 to 110, although the
        // left edge then lies at 10, outside the limits.
        QPointF expected;
    } cases[] = {
        {{50, 50, 20, 20}, {}, {-100, 0}, {-50, 0}},
        {{50, 50, 20, 20}, {0, 0, 400, 150}, {0, 100}, {0, 80}},
        {{50, 50, 20, 20}, {40, 40, 100, 100}, {-30, -30}, {-10, -10}},
        // Wider than the limits: the right edge wins.
        {{50, 50, 100, 20}, {60, 0, 50, 300}, {-30, 0}, {-40, 0}},
    };
    for (const auto &c : cases) {
        auto *box = scene.addBox(c.box);
        scene.limits = c.limits;
        scene.commits.clear();
        const QPointF grip = c.box.topLeft() + QPointF(5, 5);
        press(grip, Qt::LeftButton, {}, laterThanADoubleClick);
        // The first move only covers the start-drag distance, so that the second is part of a
        // running move. The offset is still measured from the grip.
        move(grip + QPointF(c.drag.x() > 0 ? drag : -drag, c.drag.y() > 0 ? drag : -drag));
        move(grip + c.drag);
        release(grip + c.drag);
        ASSERT_FALSE(scene.commits.empty());
        // The last commit is read as the whole move, so nothing may be committed before the
        // release.
        EXPECT_EQ(scene.commits.back().offset, c.expected) << c.box.x() << " drag " << c.drag.x();
        // Deleting the box takes it out of the scene; the next case presses at the same place and
        // must not hit it.
        delete box;
    }
}

TEST_F(InteractionFixture, AltLocksTheAxisOfTheFirstStep)
{
    scene.commitInterval = 0;
    auto *box = scene.addBox(QRectF(100, 100, 20, 20));
    press(QPointF(110, 110));
    // The first step goes drag + 5 across and 2 down, so the larger, horizontal part picks the
    // axis.
    move(QPointF(110 + drag + 5, 112), Qt::AltModifier);
    EXPECT_EQ(scene.axisLock(), PlanScene::HorizontalAxis);
    move(QPointF(140, 160), Qt::AltModifier);
    EXPECT_EQ(box->pos().y(), 0) << "locked to the horizontal axis";
    EXPECT_EQ(box->pos().x(), 30);
    // Without Alt the lock is lifted and the full way from the press, (30, 50), applies again.
    move(QPointF(140, 160));
    EXPECT_EQ(scene.axisLock(), PlanScene::NoAxisLock);
    EXPECT_EQ(box->pos(), QPointF(30, 50));
    release(QPointF(140, 160));
}

TEST(PlanSceneSnapping, GridSnapWithCellsAndThreshold)
{
    RectPlanScene scene;
    scene.setGridSpacing(10);
    const struct
    {
        bool cells;
        unsigned threshold;
        QPointF origin;
        QPointF offset;
        // It is the resulting position that is rounded, not the offset. Without cells it goes to
        // whole units: 0.3 + 2.4 = 2.7 becomes 3, so the offset is 2.7. With cells of 10, 14 goes
        // to 10 and 16 to 20. An origin of -5 lies halfway between -10 and 0 and goes to 0, which
        // turns an offset of 0 into 5.
        QPointF snapped;
    } cases[] = {
        {false, 0, {0.3, 0}, {2.4, 3.6}, {2.7, 4}},
        {true, 0, {0, 0}, {14, 16}, {10, 20}},
        {true, 15, {0, 0}, {14, 16}, {10, 0}},
        {true, 0, {-5, 0}, {0, -4}, {5, 0}},
    };
    for (const auto &c : cases) {
        scene.setSnapToGridCells(c.cells);
        scene.snapThresholdPixels = c.threshold;
        // snapToGrid() changes the offset in place, so it gets a copy of the constant case.
        QPointF offset = c.offset;
        scene.snapToGrid(c.origin, offset);
        EXPECT_NEAR(offset.x(), c.snapped.x(), 1e-9) << c.offset.x();
        EXPECT_NEAR(offset.y(), c.snapped.y(), 1e-9) << c.offset.y();
    }
    QPointF offset(7, 7);
    // The spacing of 10 alone would take 7 to 10; with 25 as the third argument both go back to 0.
    scene.snapToGrid(QPointF(0, 0), offset, 25);
    EXPECT_EQ(offset, QPointF(0, 0));
}

TEST(PlanSceneSnapping, EdgesSnapToNearbyItems)
{
    RectPlanScene scene;
    scene.addBox(QRectF(100, 100, 50, 50));
    // A 20 × 20 rectangle moved so that its left edge is 3 from the box's
    // right edge, and its top 2 below the box's top.
    const QRectF moved(153, 102, 20, 20);
    // The offset that led to the moved rectangle is corrected by the distances to the box's edges:
    // 10 - 3 = 7 and 10 - 2 = 8.
    QPointF offset(10, 10);
    bool doneX = false;
    bool doneY = false;
    scene.snapToItems(moved, offset, doneX, doneY);
    EXPECT_TRUE(doneX);
    EXPECT_TRUE(doneY);
    EXPECT_EQ(offset, QPointF(7, 8));

    offset = QPointF(0, 0);
    doneX = doneY = false;
    // The right edge at 10 is 2 short of the other rectangle's left edge at 12, within the limit
    // of 3, so x becomes the given 1 + 2 = 3. Only the right edge takes part, so y and its flag
    // stay as they were.
    PlanScene::snapEdges(QRectF(0, 0, 10, 10), PlanScene::RightEdge, QRectF(12, 40, 5, 5), QPointF(1, 1), offset, 3,
                         doneX, doneY);
    EXPECT_EQ(offset, QPointF(3, 0));
    EXPECT_TRUE(doneX);
    EXPECT_FALSE(doneY);
}

TEST_F(InteractionFixture, ArrowsNudgeByCellsOrUnits)
{
    scene.addBox(QRectF(10, 10, 10, 10))->setSelected(true);
    scene.setGridStyle(PlanScene::LineGrid);
    scene.setGridSpacing(8);
    // With a grid a plain arrow moves by one cell and Shift makes it one unit; without a grid a
    // plain arrow moves one unit.
    key(Qt::Key_Right);
    key(Qt::Key_Up, Qt::ShiftModifier);
    // The spacing now differs by axis, so Down moves by 4 where the even grid would give 8.
    scene.setAsymmetricGridSpacing(QPoint(8, 4));
    key(Qt::Key_Down);
    scene.setGridStyle(PlanScene::NoGrid);
    key(Qt::Key_Left);
    EXPECT_EQ(scene.nudges, (std::vector<QPointF>{{8, 0}, {0, -1}, {0, 4}, {-1, 0}}));
    key(Qt::Key_Delete);
    EXPECT_EQ(scene.deletes, 1);
}
