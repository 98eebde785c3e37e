/*
 * Builds a panorama with a grid and four placed contents on the fixture's location, shows the real
 * canvas and checks its picture as a screenshot. The picture is taken in the middle of a drag,
 * because the lock icons under test belong to that state. The order therefore matters: content and
 * lock first, then the window, the fit and the selection, then press, moves, screenshot and
 * release.
 */
#include "panorama_canvas_test_support.h"

#include "panorama_views/panorama_actions.h"
#include "talvik_widgets/plan/plan_view.h"

#include "orvello_test/screenshot.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>

namespace {

using namespace PanoramaCanvasTest;

class PanoramaCanvasScreenshot : public ShowLocation
{};

// Several outputs of the show on a panorama with its grid, two of them
// selected (the dashed frame around both) and one of those locked: a drag
// of the selection shows the lock.
TEST_F(PanoramaCanvasScreenshot, OutputsWithASelectionFrameAndLockIcons)
{
    const quint32 panoramaId = addPanorama(QSize(1920, 1080), 0xff303338);
    commitEdit([&] {
        auto *panorama = Archive::editObject(Kiv::Panorama::arrayId, panoramaId).as<Kiv::Panorama>();
        panorama->setGridVisible(true);
        panorama->setGridColour(0xff50565e);
        panorama->setGridSpacing(120);
    });
    setCurrentPanorama(panoramaId);
    place(panoramaId, {60, 60}, {960, 540}, 0);
    const quint32 side = place(panoramaId, {1140, 60}, {640, 360}, 1);
    const quint32 matrix = place(panoramaId, {1140, 560}, {400, 400}, 252, matrixId);
    place(panoramaId, {60, 700}, {480, 270}, 0);
    setLocked(side, true);
    PanoramaActions::indicateLockedItems()->setChecked(true);

    // The application's search path for its icons.
    QDir::setSearchPaths(QStringLiteral("qnta"), {QStringLiteral(":/")});
    PanoramaCanvas &shown = canvas();
    shown.resize(1100, 560);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    Talvik::PlanView &view = *shown.planView();
    // Exposure alone doesn't mean the layout has settled. The fit below works from the viewport's
    // size, so it waits until the viewport is wide.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(view.viewport()->width() > 600); }))
        << "waiting for: view.viewport()->width() > 600";
    view.zoomToFit();
    PanoramaPlanScene &plan = scene(panoramaId);
    plan.setSelectedContents(idSet({side, matrix}));

    QWidget *viewport = view.viewport();
    // Scene point (1400, 200) lies inside the locked output, which covers x 1140 to 1779 and y 60
    // to 419.
    const QPoint press = view.mapFromScene(QPointF(1400, 200));
    QTest::mousePress(viewport, Qt::LeftButton, {}, press);
    for (int step = 1; step <= 4; ++step) {
        const QPoint to = press + QPoint(8 * step, 4 * step);
        // A move has no button of its own; the held left button goes in the buttons argument,
        // which makes this a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(viewport->mapToGlobal(to)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
    }
    ASSERT_TRUE(plan.showsLockIcons());
    OrvelloTest::expectScreenshot(shown, QStringLiteral("panorama_canvas"), QSize(1100, 560));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, press + QPoint(32, 16));
    // The action isn't owned by the fixture, so its checked state would outlast this test.
    PanoramaActions::indicateLockedItems()->setChecked(false);
}

} // namespace
