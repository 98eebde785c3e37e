/*
 * Drives the zoom and centre controller directly, without a view, and checks the resulting level,
 * the operation reported with each change and the enabled state of its actions. Zooming in or out
 * multiplies or divides by a step factor when there are no presets, and jumps to the neighbouring
 * preset when there are. The last test puts the zoom combo box into a tool bar and checks both
 * directions: the controller's level reaches the text, and typed text reaches the controller.
 */
#include "talvik_widgets/plan/plan_transform_controller.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using Talvik::PlanTransformController;
using Talvik::PlanZoomLevelAction;
using Operation = PlanTransformController::ZoomOperation;

namespace {

// The step of 10 percent matters to zoomBy only, as zoomIn and zoomOut follow the presets once the
// list is filled.
void usePanoramaSettings(PlanTransformController &controller)
{
    controller.setZoomRange(1, 1600);
    controller.zoomPresets = {10, 25, 50, 75, 100, 125, 150, 200, 400, 800, 1600};
    controller.zoomStep = 10;
}

} // namespace

TEST(PlanTransformController, StepsWithoutPresets)
{
    PlanTransformController controller;
    QSignalSpy spy(&controller, &PlanTransformController::zoomLevelChanged);
    controller.zoomIn();
    EXPECT_DOUBLE_EQ(controller.zoomLevel(), 105);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.last().at(1).value<Operation>(), PlanTransformController::ZoomStep);
    controller.zoomActual();
    EXPECT_EQ(spy.last().at(1).value<Operation>(), PlanTransformController::ZoomActualSize);
    controller.zoomOut();
    // Zooming out divides by 1.05 instead of subtracting 5, so 100 becomes about 95.24 and a
    // following zoom in would return to 100.
    EXPECT_DOUBLE_EQ(controller.zoomLevel(), 100 / 1.05);

    // About 30 steps of 5 percent lead from 95.24 to 400, so 100 steps surely hit the upper limit.
    // The level is clamped to exactly 400, hence the exact comparison.
    for (int i = 0; i < 100; ++i)
        controller.zoomIn();
    EXPECT_EQ(controller.zoomLevel(), 400);
    EXPECT_FALSE(controller.zoomInAction()->isEnabled());
    EXPECT_TRUE(controller.zoomOutAction()->isEnabled());
    // The steps above filled the spy, so it has to be emptied before counting what one more step
    // emits.
    spy.clear();
    controller.zoomIn();
    EXPECT_EQ(spy.count(), 0) << "a level that does not change emits nothing";
}

TEST(PlanTransformController, PresetsAndPowers)
{
    PlanTransformController controller;
    usePanoramaSettings(controller);
    QSignalSpy spy(&controller, &PlanTransformController::zoomLevelChanged);

    // A step goes to the nearest preset strictly beyond the current level: 110 lies between 100
    // and 125 and goes to either, while 100 is itself a preset and is left for 125 or 75.
    const struct
    {
        double from;
        void (PlanTransformController::*step)();
        double to;
        Operation operation;
    } cases[] = {
        {110, &PlanTransformController::zoomIn, 125, PlanTransformController::ZoomInPreset},
        {110, &PlanTransformController::zoomOut, 100, PlanTransformController::ZoomOutPreset},
        {100, &PlanTransformController::zoomIn, 125, PlanTransformController::ZoomInPreset},
        {100, &PlanTransformController::zoomOut, 75, PlanTransformController::ZoomOutPreset},
    };
    for (const auto &c : cases) {
        controller.setZoomLevel(c.from);
        // Setting the start level may emit too, and only the step's own signal is to be counted.
        spy.clear();
        (controller.*c.step)();
        EXPECT_EQ(controller.zoomLevel(), c.to) << c.from;
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.last().at(1).value<Operation>(), c.operation);
    }

    controller.setZoomLevel(1600);
    spy.clear();
    controller.zoomIn();
    EXPECT_EQ(spy.count(), 0) << "no preset above";
    // 5 is inside the range of 1 to 1600 but below the lowest preset, 10, so zooming out stops
    // there although the range would allow less.
    controller.setZoomLevel(5);
    controller.zoomOut();
    EXPECT_EQ(controller.zoomLevel(), 5) << "no preset below";

    controller.setZoomLevel(100);
    // zoomBy ignores the presets and applies the step factor once per unit: 1 gives 100 * 1.1 =
    // 110, and -2 gives 100 / 1.1 / 1.1, about 82.64.
    controller.zoomBy(1);
    EXPECT_DOUBLE_EQ(controller.zoomLevel(), 110);
    controller.setZoomLevel(100);
    controller.zoomBy(-2);
    EXPECT_DOUBLE_EQ(controller.zoomLevel(), 100 / 1.21);
}

TEST(PlanTransformController, RangeChangesClampTheLevel)
{
    PlanTransformController controller;
    QSignalSpy spy(&controller, &PlanTransformController::zoomLevelChanged);
    // The initial level of 100 falls below the new minimum and is raised to 200, which is reported
    // as a plain set. At the minimum the zoom-out action is disabled.
    controller.setZoomRange(200, 400);
    EXPECT_EQ(controller.zoomLevel(), 200);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.last().at(1).value<Operation>(), PlanTransformController::ZoomSet);
    EXPECT_FALSE(controller.zoomOutAction()->isEnabled());

    // Lowering the minimum leaves room to test the clamp in zoomActual: it aims for 100 and ends
    // at 150.
    controller.setZoomRange(150, 400);
    controller.setZoomLevel(300);
    controller.zoomActual();
    EXPECT_EQ(controller.zoomLevel(), 150) << "actual size lies below the range";

    // With the limits swapped the level goes to 500, above the given maximum of 300, so zooming in
    // stays disabled.
    controller.setZoomRange(500, 300);
    EXPECT_EQ(controller.zoomLevel(), 500) << "the minimum wins an inverted range";
    EXPECT_FALSE(controller.zoomInAction()->isEnabled());
}

TEST(PlanTransformController, CentreIgnoresRoundingNoise)
{
    PlanTransformController controller;
    QSignalSpy spy(&controller, &PlanTransformController::centerChanged);
    controller.setCenter(QPointF(1234.56789012, 10));
    ASSERT_EQ(spy.count(), 1);
    // A shift of 1e-9 counts as the same centre and emits nothing; the shift of about 0.03 below
    // is a real move.
    controller.setCenter(QPointF(1234.56789012 + 1e-9, 10));
    EXPECT_EQ(spy.count(), 1);
    controller.setCenter(QPointF(1234.6, 10));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.last().at(0).toPointF(), QPointF(1234.6, 10));
}

TEST(PlanTransformController, ActionsCarryTheirShortcutsAndTexts)
{
    PlanTransformController controller;
    EXPECT_TRUE(controller.zoomInAction()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Equal)));
    EXPECT_EQ(controller.zoomActualAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
    // With this context a shortcut works while the focus is in the widget that holds the action or
    // in one of its children.
    EXPECT_EQ(controller.zoomOutAction()->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    EXPECT_EQ(controller.zoomInAction()->text(), "Zoom In");
    EXPECT_TRUE(controller.zoomActualAction()->toolTip().startsWith("Zoom Actual   "));
    EXPECT_EQ(controller.scrollDragAction()->text(), "Scroll Drag");
    EXPECT_TRUE(controller.scrollDragAction()->isCheckable());
    EXPECT_FALSE(controller.scrollDragAction()->isChecked());
    controller.zoomInAction()->trigger();
    EXPECT_DOUBLE_EQ(controller.zoomLevel(), 105);
}

TEST(PlanZoomLevelAction, ComboBoxFollowsAndDrivesTheController)
{
    PlanTransformController controller;
    usePanoramaSettings(controller);
    auto *action = new PlanZoomLevelAction(&controller);
    QToolBar bar;
    bar.addAction(action);
    // Adding the action to the bar creates the combo box, which is then found by its object name.
    auto *combo = bar.findChild<QComboBox *>("zoomComboBox");
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 11);
    // The box lists the presets from largest to smallest, the reverse of their order in the
    // controller.
    EXPECT_EQ(combo->itemText(0), "1600");
    EXPECT_EQ(combo->currentText(), "100");
    bar.show();

    const struct
    {
        // The text is rounded to whole percents, with halves going up: 99.5 shows as 100 but 99.49
        // as 99.
        double level;
        QString shown;
    } shown[] = {{99.5, "100"}, {99.49, "99"}, {1234.4, "1234"}};
    for (const auto &c : shown) {
        controller.setZoomLevel(c.level);
        EXPECT_EQ(combo->lineEdit()->text(), c.shown) << c.level;
    }

    controller.setZoomLevel(100);
    // Selecting everything first makes the typed characters replace the old text instead of adding
    // to it.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "abc");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(controller.zoomLevel(), 100);
    combo->lineEdit()->selectAll();
    // 250 is not among the presets, so a typed level is taken as it is and not moved to the
    // nearest entry.
    QTest::keyClicks(combo->lineEdit(), "250");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(controller.zoomLevel(), 250);

    action->onZoomChange(QStringLiteral("40"));
    EXPECT_EQ(controller.zoomLevel(), 40);
    EXPECT_EQ(combo->lineEdit()->text(), "40");
}
