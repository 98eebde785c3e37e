/*
 * Checks that a scroll area is moved step by step while the cursor is in a band along the
 * viewport's edges or beyond them. The fixture gives a viewport of known size scrolled to a middle
 * position; a test places the real cursor, starts the controller on some axes and then calls
 * tick() itself or waits for the timer. Each step is read from the scrolled signal, and the scroll
 * bars show what really moved.
 */
#include "talvik_widgets/plan/auto_scroll_controller.h"

#include <QCursor>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

using Talvik::AutoScrollController;

namespace {

struct ScrollFixture : ::testing::Test
{
    ScrollFixture()
    {
        // Without bars and frame the viewport is as large as the area, 201 pixels, so its last
        // pixel is at 200.
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setFrameShape(QFrame::NoFrame);
        auto *content = new QWidget;
        content->resize(2000, 2000);
        area.setWidget(content);
        area.resize(201, 201);
        area.show();
        area.horizontalScrollBar()->setValue(500);
        area.verticalScrollBar()->setValue(500);
    }

    void pointAt(QPoint viewportPosition) { QCursor::setPos(area.viewport()->mapToGlobal(viewportPosition)); }

    QPoint lastDelta() const { return spy.isEmpty() ? QPoint() : spy.last().at(0).toPoint(); }

    // The order matters: the controller is built on the area and the spy on the controller.
    QScrollArea area;
    AutoScrollController controller{&area};
    QSignalSpy spy{&controller, &AutoScrollController::scrolled};
};

} // namespace

TEST_F(ScrollFixture, StepGrowsWithTheDistanceBeyondTheEdge)
{
    ASSERT_EQ(area.viewport()->width(), 201);
    const struct
    {
        // Inside the band a step is 16 pixels. Beyond the edge it grows by three quarters of the
        // distance, up to 64: 32 beyond gives 16 + 24 = 40, 16 beyond gives 28, and 500 beyond
        // stays at 64.
        QPoint cursor;
        QPoint delta;
    } cases[] = {
        {{5, 100}, {-16, 0}},        {{200 + 32, 100}, {40, 0}}, {{200 + 64, 100}, {64, 0}},
        {{200 + 500, 100}, {64, 0}}, {{100, -16}, {0, -28}},     {{3, 3}, {-16, -16}},
    };
    for (const auto &c : cases) {
        area.horizontalScrollBar()->setValue(500);
        area.verticalScrollBar()->setValue(500);
        pointAt(c.cursor);
        controller.start(AutoScrollController::BothAxes);
        spy.clear();
        controller.tick();
        ASSERT_EQ(spy.count(), 1) << c.cursor.x() << "," << c.cursor.y();
        EXPECT_EQ(lastDelta(), c.delta) << c.cursor.x() << "," << c.cursor.y();
        EXPECT_EQ(area.horizontalScrollBar()->value(), 500 + c.delta.x());
        controller.stop();
    }
}

TEST_F(ScrollFixture, BandEdgesAndTheCentre)
{
    EXPECT_TRUE(controller.isInBand(QPoint(15, 100)));
    EXPECT_FALSE(controller.isInBand(QPoint(16, 100)));
    // The band on the far side starts 16 before the last pixel: 200 - 16 = 184.
    EXPECT_FALSE(controller.isInBand(QPoint(183, 100)));
    EXPECT_TRUE(controller.isInBand(QPoint(184, 100)));
    EXPECT_TRUE(controller.isInBand(QPoint(100, 184)));

    pointAt(QPoint(100, 100));
    controller.start(AutoScrollController::BothAxes);
    controller.tick();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(controller.activeAxes(), 0);
    EXPECT_FALSE(controller.isActive());

    controller.setEnabled(false);
    EXPECT_FALSE(controller.isInBand(QPoint(0, 0)));
    controller.start(AutoScrollController::BothAxes);
    EXPECT_FALSE(controller.isActive());
}

TEST_F(ScrollFixture, OnlyActiveAxesScrollAndAStepAtTheEndIsStillReported)
{
    pointAt(QPoint(3, 3));
    controller.start(AutoScrollController::BothAxes);
    controller.start(AutoScrollController::Vertical);
    EXPECT_EQ(controller.activeAxes(), int(AutoScrollController::Vertical)) << "a second start replaces the axes";
    controller.tick();
    EXPECT_EQ(lastDelta(), QPoint(0, -16));

    area.verticalScrollBar()->setValue(0);
    controller.tick();
    EXPECT_EQ(lastDelta(), QPoint(0, -16));
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
}

TEST_F(ScrollFixture, TheTimerTicksUntilStopped)
{
    pointAt(QPoint(200 + 64, 100));
    controller.setInterval(5);
    controller.start(AutoScrollController::BothAxes);
    ASSERT_TRUE(spy.wait(2000));
    // A second wait shows that the timer repeats.
    ASSERT_TRUE(spy.wait(2000));
    EXPECT_EQ(lastDelta(), QPoint(64, 0));
    // The cursor's y of 100 is clear of the top and bottom bands, so only one of the two requested
    // axes is active.
    EXPECT_EQ(controller.activeAxes(), int(AutoScrollController::Horizontal));
    controller.stop();
    EXPECT_FALSE(controller.isActive());
}
