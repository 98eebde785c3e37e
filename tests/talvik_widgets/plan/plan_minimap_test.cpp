/*
 * Checks a minimap made of a small overview of the scene, a zoom slider and a zoom button. The
 * scene gives the overview its shape, and a transform controller holds the centre and the zoom.
 * Clicks, drags and the wheel on the overview change the controller, the slider both sets and
 * follows its zoom level, and taking the controller away cuts these links. Tests that map or grab
 * pixels first wait for the window to be shown, since the view's mapping depends on its laid-out
 * size.
 */
#include "talvik_widgets/plan/plan_minimap.h"

#include "talvik_widgets/input/talvik_slider.h"
#include "talvik_widgets/plan/plan_transform_controller.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

using Talvik::PlanMinimap;
using Talvik::PlanTransformController;

TEST(PlanMinimap, OverviewKeepsTheSceneShapeAt200Pixels)
{
    QGraphicsScene scene;
    PlanMinimap minimap;
    EXPECT_EQ(minimap.overview()->sizeHint(), QSize(0, 0));
    minimap.setScene(&scene);
    const struct
    {
        // The longer side becomes 200 pixels and the other keeps the ratio, cut to a whole number:
        // 1080 × 200 / 1920 = 112.5 gives 112. A scene without width has no shape to keep and
        // gives (0, 0).
        QRectF rect;
        QSize hint;
    } cases[] = {
        {{0, 0, 1920, 1080}, {200, 112}},
        {{0, 0, 1080, 1920}, {112, 200}},
        {{0, 0, 0, 100}, {0, 0}},
    };
    for (const auto &c : cases) {
        scene.setSceneRect(c.rect);
        EXPECT_EQ(minimap.overview()->sizeHint(), c.hint) << c.rect.width();
    }
}

TEST(PlanMinimap, TheRedRectangleIsClippedToTheScene)
{
    QGraphicsScene scene(0, 0, 1920, 1080);
    scene.setBackgroundBrush(Qt::white);
    PlanMinimap minimap;
    minimap.setScene(&scene);
    minimap.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&minimap));
    minimap.setVisibleRect(QRectF(960, -500, 2000, 1000));
    EXPECT_EQ(minimap.overview()->visibleRect(), QRectF(960, 0, 960, 500));

    const QImage image = minimap.overview()->viewport()->grab().toImage();
    // Halfway down the left edge of the clipped rectangle, so five pixels to the left is plain
    // background.
    const QPoint corner = minimap.overview()->mapFromScene(QPointF(960, 250));
    EXPECT_EQ(image.pixelColor(corner), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(corner - QPoint(5, 0)), QColor(Qt::white));
}

TEST(PlanMinimap, ClicksRecentreAndTheSliderFollowsTheController)
{
    QGraphicsScene scene(0, 0, 1920, 1080);
    PlanMinimap minimap;
    minimap.setScene(&scene);
    minimap.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&minimap));
    QWidget *overview = minimap.overview()->viewport();

    QTest::mouseClick(overview, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(minimap.zoomSlider()->minimum(), minimap.zoomSlider()->maximum()) << "no controller: empty range";

    PlanTransformController controller;
    controller.setZoomRange(1, 1600);
    minimap.setTransformController(&controller);
    EXPECT_EQ(minimap.zoomSlider()->maximum(), 1600);
    EXPECT_EQ(minimap.zoomSlider()->value(), 100);
    EXPECT_EQ(minimap.zoomInButton()->defaultAction(), controller.zoomInAction());

    const QPoint click(100, 28);
    QTest::mouseClick(overview, Qt::LeftButton, {}, click);
    const QPointF expected = minimap.overview()->mapToScene(click);
    EXPECT_EQ(controller.center(), expected);
    // One overview pixel covers about 1920 / 200 = 9.6 scene units, hence the tolerance.
    EXPECT_NEAR(expected.x(), 960, 15);
    QTest::mousePress(overview, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(overview, QPoint(150, 80));
    EXPECT_EQ(controller.center(), minimap.overview()->mapToScene(QPoint(150, 80))) << "dragging recentres";
    QTest::mouseRelease(overview, Qt::LeftButton, {}, QPoint(150, 80));

    QSignalSpy sliderMoves(minimap.zoomSlider(), &QSlider::valueChanged);
    controller.setZoomLevel(250);
    EXPECT_EQ(minimap.zoomSlider()->value(), 250);
    EXPECT_EQ(sliderMoves.count(), 0) << "no feedback to the controller";
    minimap.zoomSlider()->setValue(400);
    EXPECT_EQ(controller.zoomLevel(), 400);

    QWheelEvent plain(QPointF(50, 50), overview->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(overview, &plain);
    EXPECT_EQ(controller.zoomLevel(), 400);
    QWheelEvent zoom(QPointF(50, 50), overview->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 120), Qt::NoButton,
                     Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(overview, &zoom);
    // One wheel step of 120 with Ctrl zooms by 5 percent: 400 × 1.05 = 420.
    EXPECT_DOUBLE_EQ(controller.zoomLevel(), 420);

    minimap.setTransformController(nullptr);
    EXPECT_EQ(minimap.zoomInButton()->defaultAction(), nullptr);
    controller.setZoomLevel(100);
    // The slider stands at 0 and no longer follows the controller, which is now at 100.
    EXPECT_EQ(minimap.zoomSlider()->value(), 0);
}
