/*
 * Checks a label that shortens its text in the middle when it is too narrow and offers the whole
 * text as a tool tip only then. The tests resize the label, compare what it shows with the full
 * text, and send it help events by hand. Size hints are compared with font metrics plus the
 * contents margins.
 */
#include "talvik_widgets/elided_label.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <gtest/gtest.h>

using Talvik::ElidedLabel;

namespace {

// Sends the help event synchronously, without waiting for a hover. The result is the event's
// accepted flag, so false means the label ignored the request.
bool showToolTip(ElidedLabel &label)
{
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), label.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&label, &help);
    return help.isAccepted();
}

} // namespace

TEST(ElidedLabel, ATextThatFitsShowsWhole)
{
    ElidedLabel label("Short");
    label.resize(label.sizeHint().width() + 20, 20);
    EXPECT_FALSE(label.isElided());
    EXPECT_EQ(label.elidedText(), "Short");
    EXPECT_FALSE(showToolTip(label));
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_EQ(label.property("text").toString(), "Short");
}

TEST(ElidedLabel, ALongTextLosesItsMiddleAndBecomesTheToolTip)
{
    const QString path = "/Users/show/Locations/Winter garden/projects/opening night.ovl";
    // Declared before the label so that it is destroyed after it; the other way round, the parent
    // would delete a child that lives on the stack.
    QWidget window;
    ElidedLabel label(path, &window);
    label.resize(120, 20);
    window.show();
    ASSERT_TRUE(label.isElided());
    const QString shown = label.elidedText();
    EXPECT_TRUE(shown.startsWith("/Us")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(".ovl")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();

    EXPECT_TRUE(showToolTip(label));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), path);
    // The tool tip is shared by the whole application, so one left open could upset a test that
    // expects none.
    QToolTip::hideText();

    // Widening the label to the whole text shows it whole again.
    label.resize(label.sizeHint().width(), 20);
    EXPECT_FALSE(label.isElided());
    EXPECT_EQ(label.elidedText(), path);
}

TEST(ElidedLabel, SizeHintsFollowTextAndMode)
{
    ElidedLabel label("Controller 12");
    const QFontMetricsF metrics(label.font());
    // Rounded up because a fractional text width cut down to whole pixels would be too narrow for
    // the text.
    EXPECT_EQ(label.sizeHint().width(), int(std::ceil(metrics.horizontalAdvance("Controller 12"))));
    EXPECT_EQ(label.minimumSizeHint().width(), 0);
    EXPECT_EQ(label.sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);

    label.setContentsMargins(4, 2, 6, 3);
    // The margins add 4 + 6 = 10 to the width and 2 + 3 = 5 to the height.
    EXPECT_EQ(label.sizeHint().width(), int(std::ceil(metrics.horizontalAdvance("Controller 12"))) + 10);
    EXPECT_EQ(label.sizeHint().height(), int(std::ceil(metrics.height())) + 5);

    label.setText("Controller 12 and more");
    EXPECT_EQ(label.sizeHint().width(), int(std::ceil(metrics.horizontalAdvance("Controller 12 and more"))) + 10);

    // Without eliding the text cannot shrink, so the minimum rises from zero width to the full
    // hint.
    label.setElideMode(Qt::ElideNone);
    EXPECT_EQ(label.minimumSizeHint(), label.sizeHint());
    EXPECT_EQ(label.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);

    label.clear();
    EXPECT_TRUE(label.text().isEmpty());
    // With no text only the left and right margins remain.
    EXPECT_EQ(label.sizeHint().width(), 10);
}
