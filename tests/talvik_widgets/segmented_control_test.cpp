/*
 * Drives a segmented control with mouse and key events and with its own calls, and compares the
 * current, hovered and clicked indices with what each step should leave. The shared fixture shows
 * three segments, and click positions are read from the control's live geometry, so they must be
 * asked for again after any change that moves segments. Signal spies are attached after the
 * preparing calls, so that they count only the steps under test. The tests without the fixture
 * build their own controls: one compares a renamed control with a freshly built one of the same
 * width, the other renders a control without segments and checks the pixels.
 */
#include "talvik_widgets/input/segmented_control.h"

#include <QAction>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>

using Talvik::SegmentedControl;

namespace {

// A shown control of three text segments, laid out at its minimum width.
class SegmentedControlTest : public ::testing::Test
{
protected:
    // Fatal assertions cannot be used in a constructor because they return from the function, so a
    // window that is not exposed in time is reported and the test body still runs.
    SegmentedControlTest()
    {
        control.addSegment("One", 1);
        control.addSegment("Two", 2);
        control.addSegment("Three", 3);
        control.resize(control.sizeHint());
        control.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&control));
    }

    // Reads the segment's position at the time of the call and cuts the centre down to whole
    // pixels. The index must name an existing segment.
    QPoint centreOf(int index) const
    {
        const SegmentedControl::Segment &segment = control.segments().at(index);
        return QPoint(int(segment.x + segment.width / 2), control.height() / 2);
    }

    SegmentedControl control;
};

TEST_F(SegmentedControlTest, clicksOnEnabledAndDisabledSegments)
{
    QSignalSpy clicked(&control, &SegmentedControl::clicked);
    QSignalSpy changed(&control, &SegmentedControl::currentIndexChanged);

    QTest::mouseClick(&control, Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(control.currentIndex(), 1);
    // The data is one more than the index in this fixture, so mixing up the two would show here.
    EXPECT_EQ(control.currentData(), QVariant(2));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
    ASSERT_EQ(clicked.size(), 1);

    // The current segment clicked again: a click but no change.
    QTest::mouseClick(&control, Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(clicked.size(), 2);
    EXPECT_EQ(changed.size(), 1);

    // A disabled segment still reports its click, as the third one with index 2, but the current
    // index stays at 1 and no change is signalled.
    control.setSegmentEnabled(2, false);
    QTest::mouseClick(&control, Qt::LeftButton, {}, centreOf(2));
    EXPECT_EQ(control.currentIndex(), 1);
    ASSERT_EQ(clicked.size(), 3);
    EXPECT_EQ(clicked.at(2).at(0).toInt(), 2);
    EXPECT_EQ(changed.size(), 1);

    // No hover over a disabled segment.
    QTest::mouseMove(&control, centreOf(2));
    EXPECT_EQ(control.hoveredIndex(), -1);
    QTest::mouseMove(&control, centreOf(0));
    EXPECT_EQ(control.hoveredIndex(), 0);
}

TEST_F(SegmentedControlTest, boundActions)
{
    QAction first("First");
    QAction second("Second");
    second.setCheckable(true);
    second.setChecked(true);
    QSignalSpy triggered(&first, &QAction::triggered);

    // Three segments exist already, so the appended one gets index 3. Binding also makes the
    // action checkable, which it was not before.
    EXPECT_EQ(control.addActionSegment(&first), 3);
    EXPECT_TRUE(first.isCheckable());
    // An action can be bound only once, and a null action is refused; both give -1 and add no
    // segment, as the index 4 below confirms.
    EXPECT_EQ(control.addActionSegment(&first), -1);
    EXPECT_EQ(control.addActionSegment(nullptr), -1);
    // Inserting in front moves the first action's segment from 3 to 4.
    EXPECT_EQ(control.insertActionSegment(0, &second), 0);
    EXPECT_EQ(control.currentIndex(), 0); // a checked action selects
    EXPECT_EQ(control.indexOfAction(&first), 4);
    EXPECT_EQ(control.segments().at(4).text, "First");

    // The click goes through to the bound action, which triggers exactly once, and the segment
    // becomes current.
    control.clickSegment(4);
    EXPECT_EQ(triggered.size(), 1);
    EXPECT_EQ(control.currentIndex(), 4);

    first.setText("Renamed");
    EXPECT_EQ(control.segments().at(4).text, "Renamed");

    // Removing the action takes its segment at index 0 away: five segments become four, and the
    // current index drops from 4 to 3.
    control.removeAction(&second);
    EXPECT_EQ(control.count(), 4);
    EXPECT_EQ(control.indexOfAction(&second), -1);
    EXPECT_EQ(control.currentIndex(), 3); // still the same segment
}

TEST_F(SegmentedControlTest, insertionsKeepTheCurrentAndHoveredSegments)
{
    control.setCurrentIndex(1);
    // The mouse moves only this once. The later hovered indices therefore come from the control
    // shifting its own index, not from new mouse events.
    QTest::mouseMove(&control, centreOf(2));
    ASSERT_EQ(control.hoveredIndex(), 2);
    QSignalSpy changed(&control, &SegmentedControl::currentIndexChanged);

    control.insertSegment(0, "Zero", 0);
    EXPECT_EQ(control.currentIndex(), 2);
    EXPECT_EQ(control.hoveredIndex(), 3);
    control.removeSegment(0);
    EXPECT_EQ(control.currentIndex(), 1);
    EXPECT_EQ(control.hoveredIndex(), 2);
    // Index 1 is the current segment, so nothing is current afterwards. The spy stays empty
    // throughout: neither a shifted index nor the loss of the current segment is signalled here.
    control.removeSegment(1);
    EXPECT_EQ(control.currentIndex(), -1);
    EXPECT_TRUE(changed.isEmpty());
    control.removeSegment(7); // out of range: ignored
    EXPECT_EQ(control.count(), 2);
}

TEST_F(SegmentedControlTest, arrowKeysSkipDisabledSegments)
{
    control.setCurrentIndex(0);
    // With the middle segment disabled, Right goes from 0 straight to 2 and Left comes back from 2
    // to 0.
    control.setSegmentEnabled(1, false);
    QTest::keyClick(&control, Qt::Key_Right);
    EXPECT_EQ(control.currentIndex(), 2);
    QTest::keyClick(&control, Qt::Key_Right); // nothing after the last
    EXPECT_EQ(control.currentIndex(), 2);
    QTest::keyClick(&control, Qt::Key_Left);
    EXPECT_EQ(control.currentIndex(), 0);
}

TEST_F(SegmentedControlTest, widthsAndExtraPixels)
{
    const QFontMetricsF metrics(control.font());
    // The checks after the resize read through this reference, so they rely on it showing the
    // control's live segments and not an earlier copy.
    const auto &segments = control.segments();
    // The text width is rounded up to whole pixels before 8 pixels of padding are added, so the
    // text is never cut by a fraction.
    EXPECT_EQ(segments.at(0).minimumWidth, int(std::ceil(metrics.horizontalAdvance("One"))) + 8);

    const int minimum = control.minimumSizeHint().width();
    // Ten extra pixels over three segments are 3 each with 1 left over, and the first segment
    // takes the remainder: 4, 3 and 3.
    control.resize(minimum + 10, control.height());
    EXPECT_EQ(segments.at(0).width, segments.at(0).minimumWidth + 4);
    EXPECT_EQ(segments.at(1).width, segments.at(1).minimumWidth + 3);
    EXPECT_EQ(segments.at(2).width, segments.at(2).minimumWidth + 3);
    // One pixel lies between neighbouring segments.
    EXPECT_EQ(segments.at(1).x, segments.at(0).x + segments.at(0).width + 1);

    // Without segments the height still leaves room for a text line or an icon, whichever is
    // taller, plus 8 pixels.
    SegmentedControl empty;
    const int lineHeight = int(QFontMetricsF(empty.font()).height());
    EXPECT_EQ(empty.minimumSizeHint(), QSize(7, std::max(lineHeight, empty.iconSize().height()) + 8));
}

// A control that its layout keeps wider than it needs gets no resize event
// after a rename: the segments must be measured and placed again at once, as
// a control built with the new texts at that width places them.
TEST(SegmentedControlRenameTest, renamedSegmentIsPlacedWithoutAResize)
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *control = new SegmentedControl;
    QStringList texts{"One", "Two", "Three"};
    for (const QString &text : texts)
        control->addSegment(text);
    layout->addWidget(control);
    // The 300 spare pixels let the longest text fit without the layout having to widen the
    // control.
    host.resize(control->sizeHint().width() + 300, 60);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const int width = control->width();

    // The renames build on each other: a longer text, a shorter one and an empty one, with the
    // texts list kept in step for the reference control.
    const struct
    {
        int index;
        const char *text;
    } renames[] = {{0, "A longer first"}, {2, "3"}, {1, ""}};
    for (const auto &rename : renames) {
        SCOPED_TRACE(rename.text);
        control->setSegmentText(rename.index, rename.text);
        texts[rename.index] = rename.text;
        // Delivers any layout request the rename posted, so that a resize would have happened
        // before the width is compared.
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(control->width(), width) << "the layout gave a new width: the case shows nothing";

        SegmentedControl reference;
        for (const QString &text : texts)
            reference.addSegment(text);
        reference.resize(width, control->height());
        reference.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&reference));
        for (int i = 0; i < control->count(); ++i) {
            EXPECT_EQ(control->segments().at(i).x, reference.segments().at(i).x) << i;
            EXPECT_EQ(control->segments().at(i).width, reference.segments().at(i).width) << i;
        }
        // The renamed segment takes the click at its new centre.
        const SegmentedControl::Segment &renamed = control->segments().at(rename.index);
        // A new spy for each rename starts its count at zero.
        QSignalSpy clicked(control, &SegmentedControl::clicked);
        QTest::mouseClick(control, Qt::LeftButton, {},
                          QPoint(int(renamed.x + renamed.width / 2), control->height() / 2));
        ASSERT_EQ(clicked.size(), 1);
        EXPECT_EQ(clicked.at(0).at(0).toInt(), rename.index);
    }
}

TEST(SegmentedControlPaintTest, emptyControlPaintsNothing)
{
    SegmentedControl control;
    control.resize(40, 20);
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    // A new image holds undefined pixels, so it must be cleared before its alpha values mean
    // anything.
    image.fill(Qt::transparent);
    // Empty render flags leave out the window background, which the default flags would draw, so
    // only the control's own painting can reach the image.
    control.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
    }
}

} // namespace
