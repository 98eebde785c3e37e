/*
 * Checks that a check box bound to a QAction stays in step with it in both directions: clicks on
 * the box reach the action, and changes to the action show on the box. The last test takes the
 * action away by deletion, replacement and null, and expects the box to keep working.
 */
#include "talvik_widgets/action_check_box.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using Talvik::ActionCheckBox;

TEST(ActionCheckBox, AClickTogglesBoxAndActionOnce)
{
    QWidget form;
    QAction action("Snap to grid");
    // Declared after the form so that it is destroyed first and leaves its parent; the other way
    // round the form would delete a stack object.
    ActionCheckBox box(&action, &form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // A plain QAction is not checkable, so binding must have made it so.
    EXPECT_TRUE(action.isCheckable());
    QSignalSpy triggered(&action, &QAction::triggered);
    QSignalSpy toggled(&action, &QAction::toggled);
    QSignalSpy boxToggled(&box, &QCheckBox::toggled);

    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(box.isChecked());
    EXPECT_TRUE(action.isChecked());
    // Counts of one show that box and action do not echo the change back to each other.
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_EQ(boxToggled.count(), 1);

    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_FALSE(box.isChecked());
    EXPECT_FALSE(action.isChecked());
    EXPECT_EQ(triggered.count(), 2);
}

TEST(ActionCheckBox, FollowsTheActionsStateWithoutSignalling)
{
    QWidget form;
    QAction action("Show rulers");
    action.setToolTip("Rulers along the plan");
    ActionCheckBox box(&action, &form);
    QSignalSpy boxToggled(&box, &QCheckBox::toggled);
    EXPECT_TRUE(box.text().isEmpty());
    EXPECT_EQ(box.toolTip(), "Rulers along the plan");

    action.setChecked(true);
    EXPECT_TRUE(box.isChecked());
    // The box has changed state by now, yet its own toggled signal stayed silent.
    EXPECT_EQ(boxToggled.count(), 0);
    action.setEnabled(false);
    EXPECT_FALSE(box.isEnabled());
    action.setVisible(false);
    // The form is never shown here, so isVisible() would be false either way; isHidden() tells the
    // box's own state.
    EXPECT_TRUE(box.isHidden());
    action.setVisible(true);
    EXPECT_FALSE(box.isHidden());

    box.setTextFromAction(true);
    EXPECT_EQ(box.text(), "Show rulers");
    action.setText("Show the rulers");
    EXPECT_EQ(box.text(), "Show the rulers");
    box.setTextFromAction(false);
    EXPECT_TRUE(box.text().isEmpty());
}

TEST(ActionCheckBox, LosingTheActionLeavesAnUnboundUsableBox)
{
    QWidget form;
    auto deleted = std::make_unique<QAction>("Deleted");
    QAction removed("Removed");
    QAction other("Other");
    other.setChecked(false);

    ActionCheckBox first(deleted.get(), &form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    deleted.reset();
    EXPECT_EQ(first.action(), nullptr);
    QTest::mouseClick(&first, Qt::LeftButton);
    EXPECT_TRUE(first.isChecked());

    ActionCheckBox second(&removed, &form);
    // A child added to a form already on screen stays hidden until shown itself.
    second.show();
    second.setAction(&other);
    EXPECT_EQ(second.action(), &other);
    EXPECT_TRUE(removed.isCheckable());
    EXPECT_TRUE(other.isCheckable());
    QTest::mouseClick(&second, Qt::LeftButton);
    EXPECT_TRUE(other.isChecked());
    EXPECT_FALSE(removed.isChecked());

    second.setAction(nullptr);
    EXPECT_EQ(second.action(), nullptr);
    QTest::mouseClick(&second, Qt::LeftButton);
    // The earlier click left the box checked and unbinding kept that, so this click unchecks it
    // while the former action stays checked.
    EXPECT_FALSE(second.isChecked());
    EXPECT_TRUE(other.isChecked());
}
