/*
 * Checks that the two spin boxes can go blank while they stand for several differing values, and
 * still turn arrow and page keys into relative steps. Each test puts a box into that mode, drives
 * it by key clicks or setValue(), then leaves the mode and reads the text. Signal spies show which
 * changes are announced: steps go out through valueStepped, while the mode switch itself emits no
 * valueChanged.
 */
#include "talvik_widgets/delta_spin_box.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using Talvik::DeltaDoubleSpinBox;
using Talvik::DeltaSpinBox;

TEST(DeltaSpinBox, DeltaModeShowsNothingAndReportsSteps)
{
    DeltaSpinBox box;
    box.setRange(0, 100);
    box.setValue(40);
    box.setSuffix(" px");
    EXPECT_FALSE(box.keyboardTracking());
    QSignalSpy changed(&box, &QSpinBox::valueChanged);
    QSignalSpy stepped(&box, &DeltaSpinBox::valueStepped);

    box.setDeltaMode(true);
    EXPECT_TRUE(box.isDeltaMode());
    EXPECT_TRUE(box.text().isEmpty());
    EXPECT_TRUE(box.suffix().isEmpty());
    // Entering the mode moves the value from 40 to the maximum without a signal, and it stays
    // there after leaving, so the text then reads "100 px".
    EXPECT_EQ(box.value(), 100);

    // At the top of the range the arrows still step.
    QTest::keyClick(&box, Qt::Key_Up);
    QTest::keyClick(&box, Qt::Key_Down);
    // A page key counts as ten single steps, hence the 10 below.
    QTest::keyClick(&box, Qt::Key_PageUp);
    ASSERT_EQ(stepped.count(), 3);
    EXPECT_EQ(stepped.at(0).at(0).toInt(), 1);
    EXPECT_EQ(stepped.at(1).at(0).toInt(), -1);
    EXPECT_EQ(stepped.at(2).at(0).toInt(), 10);
    EXPECT_EQ(box.value(), 100);
    EXPECT_TRUE(box.text().isEmpty());

    box.setDeltaMode(false);
    EXPECT_EQ(box.suffix(), " px");
    EXPECT_EQ(box.text(), "100 px");
    EXPECT_EQ(changed.count(), 0);

    // Back in normal mode the arrows change the value again.
    box.setValue(50);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.value(), 51);
    EXPECT_EQ(stepped.count(), 3);
}

TEST(DeltaSpinBox, AValueSetBeforeLeavingIsShown)
{
    DeltaSpinBox box;
    box.setRange(-10, 10);
    box.setMultipleValues(true);
    // Entering twice is deliberate: the single call with false further down must be enough to
    // leave.
    box.setMultipleValues(true);
    QSignalSpy changed(&box, &QSpinBox::valueChanged);
    box.setValue(3);
    EXPECT_TRUE(box.text().isEmpty());
    box.setMultipleValues(false);
    EXPECT_EQ(box.text(), "3");
    EXPECT_EQ(changed.count(), 1);
}

TEST(DeltaDoubleSpinBox, DeltaModeReportsStepCountsNotAmounts)
{
    DeltaDoubleSpinBox box;
    box.setRange(0.0, 1.0);
    box.setSingleStep(0.25);
    box.setValue(1.0);
    box.setSuffix(" s");
    QSignalSpy changed(&box, &QDoubleSpinBox::valueChanged);
    QSignalSpy stepped(&box, &DeltaDoubleSpinBox::valueStepped);

    box.setDeltaMode(true);
    EXPECT_TRUE(box.text().isEmpty());
    QTest::keyClick(&box, Qt::Key_Up);
    QTest::keyClick(&box, Qt::Key_PageDown);
    ASSERT_EQ(stepped.count(), 2);
    // The step count is reported, not count times singleStep(): one Up gives 1.0, not 0.25.
    EXPECT_EQ(stepped.at(0).at(0).toDouble(), 1.0);
    EXPECT_EQ(stepped.at(1).at(0).toDouble(), -10.0);
    EXPECT_EQ(box.value(), 1.0);

    box.setDeltaMode(false);
    EXPECT_EQ(box.text(), "1.00 s");
    EXPECT_EQ(changed.count(), 0);
}

TEST(DeltaSpinBoxes, ABlankBoxKeepsTheWidthItHasWithAValue)
{
    DeltaSpinBox box;
    box.setRange(0, 100000);
    // Measured before the mode starts, while value text is still shown, so it is the size the
    // blank box must keep.
    const QSize hint = box.sizeHint();
    box.setDeltaMode(true);
    EXPECT_EQ(box.sizeHint(), hint);

    DeltaDoubleSpinBox doubleBox;
    doubleBox.setRange(0.0, 100000.0);
    const QSize doubleHint = doubleBox.sizeHint();
    const QSize doubleMinimum = doubleBox.minimumSizeHint();
    doubleBox.setDeltaMode(true);
    EXPECT_EQ(doubleBox.sizeHint(), doubleHint);
    EXPECT_EQ(doubleBox.minimumSizeHint(), doubleMinimum);
}
