/*
 * Pins down three small widgets that depart from standard Qt behaviour: a spin box that steps by
 * one whatever its single step, a combo box that shows its frame only when hovered or focused, and
 * a label whose button text takes the text colour. The combo box is judged by the sub-controls it
 * asks the style to draw, which RecordingStyle captures and drawsFrame reads after a forced
 * repaint.
 */
#include "application_framework/gui/widgets/action_group_label.h"
#include "application_framework/gui/widgets/auto_raise_combo_box.h"
#include "application_framework/gui/widgets/stepped_spin_box.h"

#include <QLineEdit>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Remembers the sub-controls of the last combo box it drew.
class RecordingStyle : public QProxyStyle
{
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        if (control == CC_ComboBox)
            lastSubControls = option->subControls;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    // Mutable because drawComplexControl is const in QStyle.
    mutable QStyle::SubControls lastSubControls;
};

// The record is cleared first, so a repaint that draws no combo box cannot return the previous
// answer. repaint() paints before it returns, but only for a visible widget.
bool drawsFrame(AutoRaiseComboBox &box, RecordingStyle &style)
{
    style.lastSubControls = {};
    box.repaint();
    return style.lastSubControls.testFlag(QStyle::SC_ComboBoxFrame);
}

} // namespace

TEST(SteppedSpinBox, ArrowsMoveByOneWithinTheRange)
{
    struct Case
    {
        int singleStep;
        int start;
        int steps;
        int expected;
    };
    // With a single step of 5, one step up from 7 gives 8, not 12. Going below 1 or above the int
    // maximum stops at the limit.
    const Case cases[] = {
        {5, 7, 1, 8},
        {5, 7, -1, 6},
        {1, 1, -1, 1},
        {10, 3, 4, 7},
        {1, std::numeric_limits<int>::max(), 1, std::numeric_limits<int>::max()},
    };
    for (const Case &c : cases) {
        SteppedSpinBox box;
        EXPECT_EQ(box.minimum(), 1);
        EXPECT_EQ(box.maximum(), std::numeric_limits<int>::max());
        box.setSingleStep(c.singleStep);
        box.setValue(c.start);
        QSignalSpy stepped(&box, &SteppedSpinBox::stepped);
        box.stepBy(c.steps);
        EXPECT_EQ(box.value(), c.expected) << c.start << " by " << c.steps;
        // One signal for each stepBy call, whether it covers four steps or leaves the value at its
        // limit.
        EXPECT_EQ(stepped.count(), 1);
    }

    // The keyboard's arrow goes the same way.
    SteppedSpinBox box;
    box.setSingleStep(5);
    box.setValue(7);
    QSignalSpy stepped(&box, &SteppedSpinBox::stepped);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.value(), 8);
    EXPECT_EQ(stepped.count(), 1);
}

TEST(AutoRaiseComboBox, FrameOnlyWhenHoveredOrFocused)
{
    // Declared before the widgets so that it outlives them; setStyle does not take ownership.
    RecordingStyle style;
    QWidget window;
    QLineEdit edit(&window);
    AutoRaiseComboBox box(&window);
    box.move(0, 40);
    box.setStyle(&style);
    box.addItems({"Fade", "Cut"});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(box.autoRaise());
    EXPECT_TRUE(box.testAttribute(Qt::WA_Hover));

    // Focus and the pointer start elsewhere.
    edit.setFocus();
    // Setting the attribute by hand stands for the pointer entering or leaving, so the result does
    // not depend on the real mouse.
    box.setAttribute(Qt::WA_UnderMouse, false);
    EXPECT_FALSE(drawsFrame(box, style));
    box.setAttribute(Qt::WA_UnderMouse, true);
    EXPECT_TRUE(drawsFrame(box, style));
    box.setAttribute(Qt::WA_UnderMouse, false);
    EXPECT_FALSE(drawsFrame(box, style));

    // A widget has keyboard focus only while its window is active.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box.setFocus();
    ASSERT_TRUE(box.hasFocus());
    EXPECT_TRUE(drawsFrame(box, style));
    // Focus has to leave the box, or it would keep its frame when auto-raise returns below.
    edit.setFocus();

    // Without auto-raise it is an ordinary framed box.
    box.setAutoRaise(false);
    EXPECT_FALSE(box.testAttribute(Qt::WA_Hover));
    EXPECT_TRUE(drawsFrame(box, style));
    box.setAutoRaise(true);
    EXPECT_TRUE(box.testAttribute(Qt::WA_Hover));
    EXPECT_FALSE(drawsFrame(box, style));
    box.setStyle(nullptr);
}

TEST(ActionGroupLabel, ButtonTextFollowsTheTextColour)
{
    QWidget window;
    QPalette palette = window.palette();
    // The two roles get different colours, so a label that kept the inherited ButtonText would
    // show red and fail.
    palette.setColor(QPalette::Text, QColor(10, 20, 30));
    palette.setColor(QPalette::ButtonText, QColor(200, 0, 0));
    window.setPalette(palette);

    ActionGroupLabel label("Transitions", &window);
    EXPECT_EQ(label.contentsMargins(), QMargins(10, 0, 10, 0));
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(label.palette().color(group, QPalette::ButtonText), QColor(10, 20, 30)) << group;

    // A new palette from the parent: the label follows it again.
    palette.setColor(QPalette::Text, QColor(40, 50, 60));
    window.setPalette(palette);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(label.palette().color(group, QPalette::ButtonText), QColor(40, 50, 60)) << group;
}
