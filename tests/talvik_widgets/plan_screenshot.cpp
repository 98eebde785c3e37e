/*
 * Builds the same small plan for each picture, shows it with grid, rulers, minimap and a scene
 * margin, and compares an 800 by 600 window with a named screenshot. The pictures differ only in
 * grid style, zoom and centre.
 */
#include "talvik_widgets/plan/plan_minimap.h"
#include "talvik_widgets/plan/plan_transform_controller.h"
#include "talvik_widgets/plan/plan_view.h"

#include "orvello_test/rect_plan_scene.h"
#include "orvello_test/screenshot.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

// A panorama-like plan: 1920 × 1080 with a few screens on it.
void fillScene(OrvelloTest::RectPlanScene &scene, int gridStyle)
{
    scene.setBackgroundColour(QColor(250, 250, 250));
    scene.setGridStyle(gridStyle);
    scene.setGridColour(QColor(70, 90, 130));
    // Major lines fall every 100 units: 10 pixels apart at 10 percent, 100 at full size and 400 at
    // 400 percent.
    scene.setGridSpacing(20);
    scene.setGridSubdivisions(5);
    scene.addBox(QRectF(200, 150, 640, 360));
    scene.addBox(QRectF(900, 150, 640, 360))->setBrush(QColor(90, 160, 220));
    scene.addBox(QRectF(560, 600, 800, 300))->setBrush(QColor(120, 190, 120));
}

void expectPlan(int gridStyle, double zoom, QPointF centre, const QString &name)
{
    OrvelloTest::RectPlanScene scene(QRectF(0, 0, 1920, 1080));
    fillScene(scene, gridStyle);
    Talvik::PlanTransformController controller;
    // The range is opened before the level is set, so that 10 as well as 400 lies inside it.
    controller.setZoomRange(1, 1600);
    controller.setZoomLevel(zoom);
    controller.setCenter(centre);
    Talvik::PlanView view;
    view.setWindowTitle("Plan");
    view.setTransformController(&controller);
    view.setPlanScene(&scene);
    view.setSceneMargin(Talvik::PlanView::FixedSceneMargin, 100);
    view.setMinimap(new Talvik::PlanMinimap);
    view.showMinimapAction()->setChecked(true);
    view.setRulersVisible(true);
    OrvelloTest::expectScreenshot(view, name, QSize(800, 600));
}

} // namespace

TEST(PlanScreenshot, LineGridRulersAndMinimapAtThreeZooms)
{
    expectPlan(Talvik::PlanScene::LineGrid, 10, QPointF(960, 540), "plan_view_lines_10");
    expectPlan(Talvik::PlanScene::LineGrid, 100, QPointF(560, 360), "plan_view_lines_100");
    expectPlan(Talvik::PlanScene::LineGrid, 400, QPointF(860, 160), "plan_view_lines_400");
}

TEST(PlanScreenshot, DotGrid)
{
    // Zoom and centre match the line grid's picture at 100 percent, so the two differ in the grid
    // alone.
    expectPlan(Talvik::PlanScene::DotGrid, 100, QPointF(560, 360), "plan_view_dots_100");
}
