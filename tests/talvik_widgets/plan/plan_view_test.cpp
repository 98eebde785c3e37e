/*
 * Shows a real plan view on a 1920 by 1080 scene and checks how it, the transform controller and
 * the scene keep each other up to date. Zoom requests, wheel and mouse input end in the
 * controller's level and centre, and changes made in the controller move the view. Several
 * reactions wait for a resize or the next turn of the event loop, so tests show the view at a
 * known viewport size and process events before they measure.
 */
#include "talvik_widgets/plan/plan_view.h"

#include "orvello_test/rect_plan_scene.h"
#include "talvik_widgets/plan/plan_minimap.h"
#include "talvik_widgets/plan/plan_ruler_widget.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using OrvelloTest::RectPlanScene;
using Talvik::PlanMinimap;
using Talvik::PlanTransformController;
using Talvik::PlanView;

namespace {

// The view is declared last and so destroyed first, while the scene and the controller it was
// given still exist.
struct ViewFixture : ::testing::Test
{
    ViewFixture()
    {
        controller.setZoomRange(1, 1600);
        view.setTransformController(&controller);
        view.setPlanScene(&scene);
    }

    // Sizes the view so that its viewport has the given size.
    void showWithViewport(QSize size)
    {
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        // Frame, scroll bars and rulers take their share of the window, so the window grows by
        // what the viewport lacks. Scroll bars can come or go with the new size and change the
        // viewport again, hence up to three rounds.
        for (int i = 0; i < 3 && view.viewport()->size() != size; ++i) {
            view.resize(view.size() + size - view.viewport()->size());
            QApplication::processEvents();
        }
        EXPECT_EQ(view.viewport()->size(), size);
    }

    RectPlanScene scene{QRectF(0, 0, 1920, 1080)};
    PlanTransformController controller;
    PlanView view;
};

} // namespace

TEST_F(ViewFixture, FitUsesTheLimitingSideAndWaitsForTheFirstResize)
{
    scene.setSceneRect(0, 0, 1000, 100);
    // Permanent scroll bars keep the viewport at 600 by 400 whatever the zoom, so the fit has one
    // fixed size to work with.
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.zoomToFit();
    EXPECT_EQ(controller.zoomLevel(), 100) << "not shown yet: the fit waits";
    view.resize(600 + view.verticalScrollBar()->sizeHint().width(),
                400 + view.horizontalScrollBar()->sizeHint().height());
    showWithViewport(QSize(600, 400));
    view.zoomToFit();
    // The width limits: 600 / 1000 would give 60 percent, the height 400 / 100 far more. The
    // result of 59 equals 590 / 1000, so a narrow strip stays free around the plan.
    EXPECT_DOUBLE_EQ(controller.zoomLevel(), 59);
    EXPECT_EQ(controller.center(), QPointF(500, 50));
}

TEST(PlanView, APendingFitRunsAtTheFirstResize)
{
    RectPlanScene scene(QRectF(0, 0, 1920, 1080));
    PlanTransformController controller;
    controller.setZoomRange(1, 1600);
    PlanView view;
    view.setTransformController(&controller);
    view.setPlanScene(&scene);
    view.resize(800, 600);
    view.zoomToFit();
    EXPECT_EQ(controller.zoomLevel(), 100);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // 800 / 1920 is about 42 percent and 600 / 1080 about 56, so a fit limited by the width ends
    // below 50.
    EXPECT_LT(controller.zoomLevel(), 50);
    const QRectF visible = view.visibleSceneRect();
    EXPECT_TRUE(visible.contains(scene.sceneRect())) << "the whole plan with room to spare";
}

TEST_F(ViewFixture, AZoomRectangleNeverPassesTheMaximumZoom)
{
    controller.setZoomRange(1, 400);
    showWithViewport(QSize(600, 400));
    // Filling 400 pixels with 10 units would need 4000 percent. At the allowed 400 percent the
    // viewport shows 150 by 100 units, still centred on the requested rectangle at x 505.
    view.zoomToRect(QRectF(500, 500, 10, 10));
    EXPECT_LE(controller.zoomLevel(), 400);
    EXPECT_GT(controller.zoomLevel(), 390) << "widened to what the maximum zoom shows";
    EXPECT_NEAR(view.visibleSceneRect().center().x(), 505, 2);
    // Here 600 / 1200 and 400 / 800 agree on 50 percent, well inside the range, so nothing is
    // widened.
    view.zoomToRect(QRectF(0, 0, 1200, 800));
    EXPECT_NEAR(controller.zoomLevel(), 50, 1);
}

TEST_F(ViewFixture, CtrlWheelZoomsAboutThePointer)
{
    controller.zoomStep = 10;
    showWithViewport(QSize(600, 400));
    // The pointer is 150 pixels left of the viewport's middle. Zooming to 110 about the middle
    // would shift the scene under it by 150 - 150 / 1.1, about 13.6 units, far beyond the
    // tolerance of 1.5.
    const QPoint pointer(150, 100);
    const QPointF before = view.mapToScene(pointer);
    // An angle delta of 120 is one notch of a common wheel and gives one zoom step.
    QWheelEvent wheel(pointer, view.viewport()->mapToGlobal(pointer), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_DOUBLE_EQ(controller.zoomLevel(), 110);
    const QPointF after = view.mapToScene(pointer);
    EXPECT_NEAR(after.x(), before.x(), 1.5);
    EXPECT_NEAR(after.y(), before.y(), 1.5);
}

TEST_F(ViewFixture, ScrollingReportsTheCentreOncePerTurn)
{
    showWithViewport(QSize(600, 400));
    // Showing and resizing may have queued a centre report, which must be delivered before the spy
    // starts counting.
    QApplication::processEvents();
    QSignalSpy spy(&controller, &PlanTransformController::centerChanged);
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->value() + 10);
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->value() + 10);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + 10);
    // Three scroll changes only mark the centre as outdated; it is sent once when the event loop
    // runs, with the final position.
    EXPECT_EQ(spy.count(), 0);
    QApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(controller.center(), view.mapToScene(QPoint(300, 200)));

    spy.clear();
    controller.setCenter(QPointF(700, 500));
    QApplication::processEvents();
    EXPECT_EQ(spy.count(), 1) << "the controller's own change, not echoed back";
    // Scroll bars hold whole pixels, so the view may miss the requested centre by a fraction.
    EXPECT_NEAR(view.mapToScene(QPoint(300, 200)).x(), 700, 1);
}

TEST_F(ViewFixture, SpaceHoldsScrollDrag)
{
    showWithViewport(QSize(600, 400));
    QTest::keyPress(&view, Qt::Key_Space);
    EXPECT_EQ(view.dragMode(), QGraphicsView::ScrollHandDrag);
    // While space is held the view passes no mouse input to the items, so a drag scrolls and
    // cannot move a box.
    EXPECT_FALSE(view.isInteractive());
    // The last argument marks the release as auto-repeat, which a held key produces; treating it
    // as real would end the drag early.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Space, {}, QString(" "), true);
    QApplication::sendEvent(&view, &repeat);
    EXPECT_EQ(view.dragMode(), QGraphicsView::ScrollHandDrag) << "auto-repeat changes nothing";
    QTest::keyRelease(&view, Qt::Key_Space);
    EXPECT_EQ(view.dragMode(), QGraphicsView::NoDrag);
    EXPECT_TRUE(view.isInteractive());
}

TEST_F(ViewFixture, SceneMarginWidensTheScrollableArea)
{
    view.setSceneMargin(PlanView::FixedSceneMargin, 100);
    // A margin of 100 on each side adds 200 to both lengths, and the sum is redone when the scene
    // rectangle changes.
    EXPECT_EQ(view.sceneRect(), QRectF(-100, -100, 2120, 1280));
    scene.setSceneRect(0, 0, 1000, 500);
    EXPECT_EQ(view.sceneRect(), QRectF(-100, -100, 1200, 700));
}

TEST_F(ViewFixture, MinimapInACornerAndRulersFollowTheView)
{
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *minimap = new PlanMinimap;
    view.setMinimap(minimap);
    view.showMinimapAction()->setChecked(true);
    view.setMinimapCorner(PlanView::TopRight);
    EXPECT_TRUE(view.cornerAction(PlanView::TopRight)->isChecked());
    showWithViewport(QSize(600, 400));
    // QRect::right() is the last column inside the rectangle, so adding 1 gives the edge that
    // touches the scroll bar. The bar's position is mapped to the view because the minimap's
    // geometry uses those coordinates.
    EXPECT_EQ(minimap->geometry().right() + 1, view.verticalScrollBar()->mapTo(&view, QPoint(0, 0)).x());
    EXPECT_EQ(minimap->y(), 0);
    EXPECT_EQ(minimap->overview()->scene(), &scene);
    EXPECT_EQ(minimap->transformController(), &controller);

    view.setRulersVisible(true);
    QApplication::processEvents();
    ASSERT_NE(view.horizontalRuler(), nullptr);
    EXPECT_TRUE(view.horizontalRuler()->isVisible());
    // The rulers take 20 pixels at the top and at the left and push the viewport aside.
    EXPECT_EQ(view.viewport()->geometry().topLeft(), QPoint(20, 20));
    scene.setGridSpacing(24);
    EXPECT_EQ(view.verticalRuler()->gridSpacing(), 24);
    controller.setZoomLevel(200);
    // The ruler counts pixels per scene unit, so 200 percent is a scale of 2.0, and its start is
    // the pixel where scene x 0 lies.
    EXPECT_EQ(view.horizontalRuler()->scale(), 2.0);
    const QPoint origin = view.mapFromScene(QPointF(0, 0));
    EXPECT_EQ(view.horizontalRuler()->start(), origin.x());
}

TEST_F(ViewFixture, EnteringAndLeavingReachTheScene)
{
    showWithViewport(QSize(600, 400));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(view.viewport(), &enter);
    EXPECT_TRUE(scene.isPointerInView());
    // The event goes to the viewport, but the scene is given the view itself.
    EXPECT_EQ(scene.cursorWidget(), &view);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view.viewport(), &leave);
    EXPECT_FALSE(scene.isPointerInView());
    EXPECT_EQ(scene.cursorWidget(), nullptr);
}

TEST_F(ViewFixture, AMiddleButtonRectangleZoomsTheViewUnderThePointer)
{
    showWithViewport(QSize(600, 400));
    QWidget *viewport = view.viewport();
    QTest::mouseMove(viewport, QPoint(100, 100));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(viewport, &enter);
    ASSERT_TRUE(scene.isPointerInView());
    // Both corners are mapped to the scene before the release, because the zoom that follows
    // changes the mapping.
    const QPointF from = view.mapToScene(QPoint(100, 100));
    QTest::mousePress(viewport, Qt::MiddleButton, {}, QPoint(100, 100));
    QTest::mouseMove(viewport, QPoint(160, 120));
    QTest::mouseMove(viewport, QPoint(400, 260));
    EXPECT_EQ(scene.interactionState(), Talvik::PlanScene::ZoomRect);
    const QPointF to = view.mapToScene(QPoint(400, 260));
    QTest::mouseRelease(viewport, Qt::MiddleButton, {}, QPoint(400, 260));
    EXPECT_EQ(scene.interactionState(), Talvik::PlanScene::Idle);
    // The drag spans 300 by 160 pixels at 100 percent; 600 / 300 is the tighter ratio and allows
    // at most about 200 percent.
    EXPECT_GT(controller.zoomLevel(), 150);
    const QRectF shown = view.visibleSceneRect();
    // One unit is trimmed from each side to allow for rounding in the mapping and scrolling.
    EXPECT_TRUE(shown.contains(QRectF(from, to).adjusted(1, 1, -1, -1)));
}
