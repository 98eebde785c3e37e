// The plan repaints only what changed and keeps the unselected content in
// its background cache: after the gestures users make, what the window
// shows must be what a repaint of everything shows.

#include "panorama_canvas_test_support.h"

#include "orvello_test/screenshot.h"
#include "panorama_views/panorama_plan_view.h"
#include "talvik_widgets/plan/plan_view.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

namespace {

using namespace PanoramaCanvasTest;

class PanoramaCanvasRepaintTest : public ShowLocation
{
protected:
    void showCanvas(quint32 panoramaId)
    {
        setCurrentPanorama(panoramaId);
        PanoramaCanvas &shown = canvas();
        shown.resize(900, 500);
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        ASSERT_TRUE(QTest::qWaitFor([&] { return plan().viewport()->width() > 500; }))
            << "waiting for: the plan's viewport to take its width";
        plan().zoomToFit();
        settle();
    }

    PanoramaPlanView &plan() { return *canvas().planView(); }

    // The event loop until nothing is left to do now: the paints the
    // gestures asked for are in the window's backing store.
    static void settle()
    {
        for (int round = 0; round < 100; ++round) {
            QCoreApplication::sendPostedEvents();
            if (!QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents))
                break;
        }
    }

    // What the window shows of the plan, as last painted.
    QImage shownPlan()
    {
        const QImage window = QGuiApplication::primaryScreen()->grabWindow(canvas().winId()).toImage();
        const QPoint origin = plan().viewport()->mapTo(&canvas(), QPoint(0, 0));
        return window.copy(QRect(origin, plan().viewport()->size()));
    }

    // The same after the whole plan is painted from scratch.
    QImage repaintedPlan()
    {
        plan().resetCachedContent();
        plan().viewport()->update();
        settle();
        return shownPlan();
    }

    void mouse(QEvent::Type type, const QPointF &scenePoint, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *viewport = plan().viewport();
        const QPoint at = plan().mapFromScene(scenePoint);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), button, buttons, modifiers);
        QApplication::sendEvent(viewport, &event);
    }

    // A press, a drag in steps each painted before the next, a release.
    void drag(const QPointF &from, const QPointF &by, int steps = 6)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        settle();
        for (int step = 1; step <= steps; ++step) {
            mouse(QEvent::MouseMove, from + by * step / steps, Qt::LeftButton);
            settle();
        }
        mouse(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
        settle();
    }

    void click(const QPointF &at, Qt::KeyboardModifiers modifiers = {})
    {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
        settle();
    }

    // The window as the gestures left it, then as a full repaint paints it.
    void expectShownIsRepainted(const char *after)
    {
        const QImage shown = shownPlan();
        const QImage repainted = repaintedPlan();
        ASSERT_EQ(shown.size(), repainted.size()) << after;
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixel(x, y) != repainted.pixel(x, y)) {
                    if (differing++ == 0)
                        first = QPoint(x, y);
                }
            }
        }
        EXPECT_EQ(differing, 0) << after << ": the window differs from a full repaint, first at " << first.x() << ","
                                << first.y();
    }
};

// Overlapping content on a panorama with its grid, worked on as a user
// does: one item dragged over others, two selected with Ctrl and dragged
// (the frame round them moves), a click on empty canvas, an undo, and a
// move in the archive of content that is not selected.
TEST_F(PanoramaCanvasRepaintTest, WhatTheWindowShowsIsWhatAFullRepaintShows)
{
    const quint32 panoramaId = addPanorama(QSize(1920, 1080), 0xff303338);
    commitEdit([&] {
        auto *panorama = Archive::editObject(Kiv::Panorama::arrayId, panoramaId).as<Kiv::Panorama>();
        panorama->setGridVisible(true);
        panorama->setGridColour(0xff50565e);
        panorama->setGridSpacing(120);
    });
    const quint32 wide = place(panoramaId, {60, 60}, {960, 540}, 0);
    const quint32 side = place(panoramaId, {700, 300}, {640, 360}, 1);
    const quint32 small = place(panoramaId, {1200, 600}, {300, 300}, 2);
    place(panoramaId, {100, 700}, {480, 270}, 3);
    ASSERT_NO_FATAL_FAILURE(showCanvas(panoramaId));
    expectShownIsRepainted("shown");

    // One item over the others and back partly.
    drag(QPointF(1350, 750), QPointF(-500, -300));
    expectShownIsRepainted("a drag of one item");
    EXPECT_NE(geometryOf(small).topLeft(), QPoint(1200, 600)) << "the drag moved the item";

    // Two selected; the drag moves them and the frame round them.
    click(QPointF(300, 200));
    click(QPointF(1000, 620), Qt::ControlModifier);
    ASSERT_EQ(scene(panoramaId).selection().count(), 2u) << "Ctrl added the second item";
    expectShownIsRepainted("two selected");
    drag(QPointF(300, 200), QPointF(150, 120));
    expectShownIsRepainted("a drag of two items");

    // Nothing selected: the two go back among the others at their places.
    click(QPointF(1800, 1000));
    EXPECT_TRUE(scene(panoramaId).selection().none());
    expectShownIsRepainted("a click on empty canvas");

    undoStack().undo();
    settle();
    expectShownIsRepainted("an undo");

    // Content not selected moves in the archive.
    commitEdit([&] {
        Archive::editObject(Kiv::PanoramaContentInstance::arrayId, side)
            .as<Kiv::PanoramaContentInstance>()
            ->setPosition(QPoint(900, 100));
    });
    settle();
    EXPECT_EQ(geometryOf(side).topLeft(), QPoint(900, 100));
    expectShownIsRepainted("a move in the archive");
    EXPECT_EQ(geometryOf(wide).size(), QSize(960, 540));
}

// Enough content that a drag of all of it is carried as one picture: a
// band selects everything (checked while still held), a drag moves it all
// (checked between its steps and after the release), and an undo puts it
// back.
TEST_F(PanoramaCanvasRepaintTest, ALargeSelectionDraggedAsOnePictureShowsWhatAFullRepaintShows)
{
    const quint32 panoramaId = addPanorama(QSize(1920, 1080), 0xff303338);
    commitEdit([&] {
        auto *panorama = Archive::editObject(Kiv::Panorama::arrayId, panoramaId).as<Kiv::Panorama>();
        panorama->setGridVisible(true);
        panorama->setGridColour(0xff50565e);
        panorama->setGridSpacing(120);
    });
    constexpr int columns = 10;
    constexpr int rows = 8;
    static_assert(std::size_t(columns * rows) >= PanoramaPlanScene::carriedSelection);
    std::vector<quint32> ids;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            ids.push_back(place(panoramaId, {100 + column * 150, 100 + row * 100}, {130, 90},
                                quint8((row * columns + column) % 8)));
    }
    ASSERT_NO_FATAL_FAILURE(showCanvas(panoramaId));

    mouse(QEvent::MouseButtonPress, QPointF(1900, 1060), Qt::LeftButton);
    settle();
    mouse(QEvent::MouseMove, QPointF(1500, 800), Qt::LeftButton);
    settle();
    mouse(QEvent::MouseMove, QPointF(40, 40), Qt::LeftButton);
    settle();
    expectShownIsRepainted("a band over every item, held");
    mouse(QEvent::MouseButtonRelease, QPointF(40, 40), Qt::NoButton);
    settle();
    ASSERT_EQ(scene(panoramaId).selection().count(), ids.size()) << "the band selected every item";
    expectShownIsRepainted("a band over every item");

    const QPointF grab(165, 145);
    mouse(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    settle();
    for (int step = 1; step <= 4; ++step) {
        mouse(QEvent::MouseMove, grab + QPointF(17, 11) * step, Qt::LeftButton);
        settle();
    }
    EXPECT_TRUE(plan().isCarryingSelection()) << "the selection moves as one picture";
    // Kept to be looked at: the carried picture over the grid and the frame.
    QDir().mkpath(OrvelloTest::screenshotDirectory());
    EXPECT_TRUE(shownPlan().save(QDir(OrvelloTest::screenshotDirectory())
                                     .filePath(QStringLiteral("panorama_canvas_large_selection_dragged.png"))));
    expectShownIsRepainted("a drag of every item, held");
    for (int step = 5; step <= 8; ++step) {
        mouse(QEvent::MouseMove, grab + QPointF(17, 11) * step, Qt::LeftButton);
        settle();
    }
    mouse(QEvent::MouseButtonRelease, grab + QPointF(136, 88), Qt::NoButton);
    settle();
    EXPECT_FALSE(plan().isCarryingSelection()) << "the items paint themselves again";
    const QPoint moved = geometryOf(ids.front()).topLeft() - QPoint(100, 100);
    EXPECT_FALSE(moved.isNull()) << "the drag moved the items";
    EXPECT_EQ(geometryOf(ids.back()).topLeft(), QPoint(1450, 800) + moved) << "all by the same distance";
    expectShownIsRepainted("a drag of every item");

    undoStack().undo();
    settle();
    EXPECT_EQ(geometryOf(ids.front()).topLeft(), QPoint(100, 100));
    expectShownIsRepainted("the drag's undo");

    // Nothing selected: every item back in the background.
    click(QPointF(1900, 1060));
    EXPECT_TRUE(scene(panoramaId).selection().none());
    expectShownIsRepainted("a click on empty canvas");
}

// Bands over part of a large panel of content: the items they select leave
// the background for the scene, the others stay in it, and the band with
// Alt takes what it only touches. A band that selects everything leaves the
// background with nothing of the layer in it.
TEST_F(PanoramaCanvasRepaintTest, BandsOverPartOfTheContentShowWhatAFullRepaintShows)
{
    const quint32 panoramaId = addPanorama(QSize(1920, 1080), 0xff303338);
    constexpr int columns = 12;
    constexpr int rows = 9;
    std::vector<quint32> ids;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            ids.push_back(place(panoramaId, {60 + column * 150, 60 + row * 110}, {120, 80},
                                quint8((row * columns + column) % 8)));
    }
    ASSERT_NO_FATAL_FAILURE(showCanvas(panoramaId));

    const auto band = [&](const QPointF &from, const QPointF &to, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        settle();
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, modifiers);
        settle();
        mouse(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
        settle();
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
        settle();
    };
    // The band encloses the first three columns of the first four rows.
    band(QPointF(40, 40), QPointF(500, 490));
    EXPECT_EQ(scene(panoramaId).selection().count(), 12u) << "the band selected only what it encloses";
    EXPECT_TRUE(scene(panoramaId).selection().test(ids[0]));
    EXPECT_FALSE(scene(panoramaId).selection().test(ids[3]));
    expectShownIsRepainted("a band over part of the content");

    // With Alt the band takes what it touches: the fourth column too.
    band(QPointF(40, 40), QPointF(530, 490), Qt::AltModifier);
    EXPECT_EQ(scene(panoramaId).selection().count(), 16u) << "the band with Alt took what it touches";
    EXPECT_TRUE(scene(panoramaId).selection().test(ids[3]));
    expectShownIsRepainted("a band with Alt");

    band(QPointF(1910, 1070), QPointF(10, 10));
    EXPECT_EQ(scene(panoramaId).selection().count(), ids.size());
    expectShownIsRepainted("a band over everything");

    // A plain band over empty canvas clears the selection: all back in the
    // background.
    band(QPointF(1880, 1060), QPointF(1860, 1040));
    EXPECT_TRUE(scene(panoramaId).selection().none());
    expectShownIsRepainted("a band over empty canvas");
}

} // namespace
