/*
 * Exercises an overlay that covers its parent widget and takes its visibility and bar from
 * progress reports, given directly or through a bound ProgressHandler. The parent windows are
 * shown first, because a child only counts as visible, and only gets painted, inside a visible
 * window. ProgressStep rows replay a sequence of reports on a single overlay, while PaintCounter
 * watches for full repaints from an event filter. The remaining tests cover scaling of large
 * totals, stacking, menus, texts and the panel's image.
 */
#include "application_framework/gui/widgets/progress_overlay_widget.h"

#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Counts the paint events that cover the whole widget: the bar repaints
// its own part of the overlay whenever its value moves.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Must be installed on a widget, since the watched object is cast without a check.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint &&
            static_cast<QPaintEvent *>(event)->rect() == static_cast<QWidget *>(watched)->rect())
            ++paints;
        // Returning false lets the event go on to the widget, so counting does not stop the
        // painting.
        return false;
    }
};

// One report and the state expected after it. barValue is compared only when barMaximum is above
// zero, as a busy bar has no meaningful value.
struct ProgressStep
{
    std::uint64_t value;
    std::uint64_t maximum;
    bool shown;
    int barMaximum;
    int barValue;
};

} // namespace

TEST(ProgressOverlayWidget, StartsHiddenWithItsTextsAndCoversItsParent)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ProgressOverlayWidget overlay(&window);
    EXPECT_TRUE(overlay.isHidden());
    EXPECT_EQ(overlay.size(), QSize(400, 300));
    EXPECT_EQ(overlay.titleLabel()->text(), "Please wait...");
    EXPECT_EQ(overlay.titleLabel()->font().pointSize(), 16);
    EXPECT_EQ(overlay.cancelButton()->text(), "Cancel");
    // Minimum and maximum both at 0 make QProgressBar show its busy state.
    EXPECT_EQ(overlay.progressBar()->maximum(), 0);
    EXPECT_EQ(overlay.progressBar()->minimumWidth(), 200);

    // The overlay has to follow its parent's size even while it is hidden.
    window.resize(500, 350);
    EXPECT_EQ(overlay.size(), QSize(500, 350));
}

// A value equal to a nonzero maximum hides the overlay, while a smaller value or a maximum of 0
// shows it. A value beyond the maximum leaves the visibility alone, and QProgressBar ignores it as
// out of range: after 0 of 4, a report of 7 of 4 keeps the bar at 0.
TEST(ProgressOverlayWidget, ReportsDriveTheBarAndTheVisibility)
{
    // Each row runs on from the one before it.
    const ProgressStep steps[] = {
        {0, 0, true, 0, 0}, // busy bar, shown
        {3, 10, true, 10, 3},    {10, 10, false, 10, 10}, // done: hidden
        {12, 10, false, 10, 10}, // beyond the end: stays hidden, value refused by the bar
        {0, 4, true, 4, 0},      {7, 4, true, 4, 0}, // beyond the end: stays shown
        {4, 4, false, 4, 4},     {0, 0, true, 0, 0}, // 0 of 0 shows again
        {1, 1, false, 1, 1},     {5, 0, true, 0, 0}, // a count of unknown length is busy too
    };
    QWidget window;
    window.resize(300, 200);
    window.show();
    // One overlay serves all rows; the "stays hidden" and "stays shown" rows depend on the state
    // left by the previous one.
    ProgressOverlayWidget overlay(&window);
    int row = 0;
    for (const ProgressStep &step : steps) {
        overlay.setProgress(step.value, step.maximum);
        EXPECT_EQ(overlay.isVisible(), step.shown) << "row " << row;
        EXPECT_EQ(overlay.progressBar()->maximum(), step.barMaximum) << "row " << row;
        if (step.barMaximum > 0) {
            EXPECT_EQ(overlay.progressBar()->value(), step.barValue) << "row " << row;
        }
        ++row;
    }
}

// QProgressBar counts in int, and 8 GiB is 2^33, beyond its limit of 2^31 - 1. The report has to
// be scaled down without changing the ratio.
TEST(ProgressOverlayWidget, TotalsBeyondTheBarsRangeKeepTheirProportion)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    ProgressOverlayWidget overlay(&window);
    const std::uint64_t gib = std::uint64_t(1) << 30;
    overlay.setProgress(3 * gib, 8 * gib);
    EXPECT_TRUE(overlay.isVisible());
    const QProgressBar *bar = overlay.progressBar();
    EXPECT_GT(bar->maximum(), 0);
    // Compares value / maximum with 3 / 8 by cross-multiplying, which avoids a rounded division.
    // The products need 64 bits because a scaled maximum times 3 may not fit an int.
    EXPECT_EQ(qint64(bar->value()) * 8, qint64(bar->maximum()) * 3);
    overlay.setProgress(8 * gib, 8 * gib);
    EXPECT_TRUE(overlay.isHidden());
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(ProgressOverlayWidget, AFurtherReportNeitherRaisesNorRepaints)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ProgressOverlayWidget overlay(&window);
    PaintCounter counter;
    overlay.installEventFilter(&counter);

    overlay.setProgress(0, 10);
    // No events are processed between the report and this check, so the overlay must have painted
    // before setProgress returned.
    EXPECT_GE(counter.paints, 1);
    // Qt keeps child widgets in stacking order with the topmost last, so raising the overlay moves
    // it to the end of the list.
    EXPECT_EQ(window.children().last(), &overlay);

    // Something laid over the overlay afterwards stays above it.
    QWidget sibling(&window);
    sibling.show();
    // Drops the paints from showing, so that only the second report is measured.
    counter.paints = 0;
    overlay.setProgress(1, 10);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(window.children().last(), &sibling);
}

TEST(ProgressOverlayWidget, ShowingClosesOnlyTheCoveredWindowsMenus)
{
    QWidget covered;
    covered.resize(300, 200);
    covered.show();
    QWidget other;
    other.resize(300, 200);
    other.show();
    ProgressOverlayWidget overlay(&covered);

    QMenu coveredMenu(&covered);
    coveredMenu.addAction("Cut");
    QMenu otherMenu(&other);
    otherMenu.addAction("Copy");
    // Unlike exec(), popup() returns at once, so both menus can be open together.
    coveredMenu.popup(covered.mapToGlobal(QPoint(10, 10)));
    otherMenu.popup(other.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(coveredMenu.isVisible());
    ASSERT_TRUE(otherMenu.isVisible());

    // A report of 0 of 0 is enough to show the overlay, and showing is what closes the menu.
    overlay.setProgress(0, 0);
    EXPECT_FALSE(coveredMenu.isVisible());
    EXPECT_TRUE(otherMenu.isVisible());
    otherMenu.hide();
}

TEST(ProgressOverlayWidget, CancelButtonAndTexts)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    ProgressOverlayWidget overlay(&window);
    QSignalSpy canceled(&overlay, &ProgressOverlayWidget::canceled);
    overlay.setProgress(0, 0);
    QTest::mouseClick(overlay.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(canceled.count(), 1);

    overlay.setText("Saving", "Media clips");
    EXPECT_EQ(overlay.titleLabel()->text(), "Saving");
    EXPECT_EQ(overlay.detailLabel()->text(), "Media clips");

    overlay.setCancelVisible(false);
    // isHidden() tells the button's own state, whatever the visibility of the overlay around it.
    EXPECT_TRUE(overlay.cancelButton()->isHidden());
    // Hiding the overlay keeps the bar and the texts as they were.
    overlay.setProgress(5, 5);
    EXPECT_TRUE(overlay.isHidden());
    EXPECT_EQ(overlay.titleLabel()->text(), "Saving");
    EXPECT_EQ(overlay.progressBar()->value(), 5);
}

TEST(ProgressOverlayWidget, BoundHandlerShowsProgressAndTexts)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    ProgressOverlayWidget overlay(&window);
    ProgressHandler handler;
    ProgressOverlayWidget::bindProgressHandler(handler, &overlay);

    // A stage of four steps; the single advance() below makes it 1 of 4.
    handler.pushStage(4);
    handler.setTitle("Opening");
    handler.setDetail("Panoramas");
    handler.advance();
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.progressBar()->maximum(), 4);
    EXPECT_EQ(overlay.progressBar()->value(), 1);
    EXPECT_EQ(overlay.titleLabel()->text(), "Opening");
    EXPECT_EQ(overlay.detailLabel()->text(), "Panoramas");

    // Ending the only stage hides the overlay, although just one of the four steps was reported.
    handler.popStage();
    EXPECT_TRUE(overlay.isHidden());
}

// Samples three points of the 88 x 88 image: the centre is solid white, a point 6 pixels below the
// top edge is faintly shaded with an alpha under 128, and the corner is fully transparent.
TEST(ProgressOverlayWidget, PanelImageIsOpaqueInsideAndShadedAtTheEdge)
{
    const QImage image = ProgressOverlayWidget::panelImage().toImage();
    ASSERT_EQ(image.size(), QSize(88, 88));
    EXPECT_EQ(image.pixelColor(44, 44), QColor(Qt::white));
    const QColor edge = image.pixelColor(44, 6);
    EXPECT_GT(edge.alpha(), 0);
    EXPECT_LT(edge.alpha(), 128);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}
