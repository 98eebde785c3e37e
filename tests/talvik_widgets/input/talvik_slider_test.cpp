/*
 * Checks a slider that knows a default value: it snaps to it while dragging, returns to it on a
 * double-click and marks it with a line. Positions are pixels of the handle's leading edge, so the
 * fixture works out the handle's rectangle from the style and drags by that edge. The last test
 * covers the indeterminate state, in which position and value part until a value is set.
 */
#include "talvik_widgets/input/talvik_slider.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>

using Talvik::TalvikSlider;

namespace {

struct SliderFixture : ::testing::Test
{
    SliderFixture()
    {
        // At 200 steps over less than 300 pixels, a step is under 1.5 pixels wide. A few pixels
        // off the default therefore mean another value, which lets the tests tell a snap from a
        // plain hit.
        slider.setRange(0, 200);
        slider.resize(300, 30);
        slider.setDefaultValue(100);
        slider.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&slider));
    }

    // The option is filled by hand because the slider's own initStyleOption() is protected. It
    // must mirror the slider's state, or the rectangle would not be where the handle is painted. A
    // vertical slider has its minimum at the bottom, hence upsideDown.
    QRect handle()
    {
        QStyleOptionSlider option;
        option.initFrom(&slider);
        option.orientation = slider.orientation();
        option.minimum = slider.minimum();
        option.maximum = slider.maximum();
        option.sliderPosition = slider.sliderPosition();
        option.sliderValue = slider.value();
        option.upsideDown = slider.orientation() == Qt::Vertical;
        return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    }

    // Drags the handle so that its leading edge lands at the pixel.
    void dragHandleTo(int pixel, Qt::KeyboardModifiers modifiers = {})
    {
        const QPoint grip = handle().center();
        // The slider keeps the distance between the grip and the handle's edge during a drag.
        // Adding it to the target brings the edge, not the cursor, to the pixel.
        const int offset = grip.x() - handle().left();
        QTest::mousePress(&slider, Qt::LeftButton, modifiers, grip);
        // QTest moves carry no modifiers.
        const QPointF to(pixel + offset, grip.y());
        QMouseEvent move(QEvent::MouseMove, to, slider.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(&slider, &move);
        QTest::mouseRelease(&slider, Qt::LeftButton, modifiers, QPoint(pixel + offset, grip.y()));
    }

    TalvikSlider slider{Qt::Horizontal};
};

} // namespace

TEST_F(SliderFixture, SnapsWithinFourPixelsOfTheDefault)
{
    const int d = slider.defaultPosition();
    ASSERT_GT(d, 10);
    // Four pixels either side still snap and five do not. Without snapping, two pixels off already
    // miss the default, while its exact pixel still gives 100.
    const struct
    {
        int pixel;
        bool snap;
        bool atDefault;
    } cases[] = {
        {d, true, true},      {d + 4, true, true},   {d - 4, true, true}, {d + 5, true, false},
        {d - 5, true, false}, {d + 2, false, false}, {d, false, true},
    };
    for (const auto &c : cases) {
        const int value = slider.pixelPosToRangeValue(c.pixel, c.snap);
        EXPECT_EQ(value == 100, c.atDefault) << c.pixel - d << " snap " << c.snap << " value " << value;
    }
}

TEST_F(SliderFixture, DraggingSnapsUnlessAltIsHeld)
{
    const int d = slider.defaultPosition();
    dragHandleTo(d + 3);
    EXPECT_EQ(slider.value(), 100);
    // Moves the handle off the default, so that the drag with Alt starts from another value.
    dragHandleTo(d + 40);
    EXPECT_GT(slider.value(), 100);
    dragHandleTo(d + 3, Qt::AltModifier);
    EXPECT_NE(slider.value(), 100);
    EXPECT_FALSE(slider.isSliderDown());

    // The drag with Alt left a value other than 100, so the return to it is a real change.
    QTest::mouseDClick(&slider, Qt::LeftButton, {}, handle().center());
    EXPECT_EQ(slider.value(), 100) << "a double-click on the handle returns to the default";
}

TEST_F(SliderFixture, TheDefaultLineFollowsRangeOrientationAndSize)
{
    const int d = slider.defaultPosition();
    // In 0 to 400 the default of 100 lies a quarter of the way along, not half, so its position
    // moves left.
    slider.setRange(0, 400);
    const int longer = slider.defaultPosition();
    EXPECT_LT(longer, d - 20);
    slider.resize(500, 30);
    const int wider = slider.defaultPosition();
    EXPECT_GT(wider, longer + 20);
    slider.setOrientation(Qt::Vertical);
    slider.resize(30, 500);
    EXPECT_NE(slider.defaultPosition(), wider);

    slider.setOrientation(Qt::Horizontal);
    slider.resize(300, 30);
    slider.setRange(0, 200);
    // Puts the handle at the far left, where it cannot cover the line.
    slider.setValue(0);
    QImage image(slider.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    slider.render(&image);
    // The default position is the handle's leading edge; half the handle's width leads to its
    // centre, where the line is drawn.
    const int line = slider.defaultPosition() + handle().width() / 2;
    EXPECT_EQ(image.pixelColor(line, 0), slider.palette().color(QPalette::WindowText));
}

TEST_F(SliderFixture, WithoutADefaultThereIsNoSnapNoTipAndNoLine)
{
    EXPECT_FALSE(slider.statusTip().isEmpty());
    slider.setDefaultValue(TalvikSlider::NoDefault);
    EXPECT_TRUE(slider.statusTip().isEmpty());
    EXPECT_EQ(slider.defaultPosition(), -1);
    // This is the edge position for 100 in the middle of the range. Three pixels beside it would
    // have snapped while the default was set.
    const int middle = (slider.width() - handle().width()) / 2;
    EXPECT_NE(slider.pixelPosToRangeValue(middle + 3, true), 100);
    slider.setValue(20);
    QTest::mouseDClick(&slider, Qt::LeftButton, {}, handle().center());
    EXPECT_EQ(slider.value(), 20);

    slider.setDefaultValue(500);
    EXPECT_EQ(slider.defaultPosition(), -1) << "outside the range: no position";
}

TEST_F(SliderFixture, IndeterminateHidesTheHandleUntilAValueChange)
{
    slider.setValue(50);
    QImage determinate(slider.size(), QImage::Format_ARGB32);
    slider.render(&determinate);
    slider.setIndeterminate();
    // With tracking off the position can move without taking the value along: it goes to 51 while
    // the value stays 50.
    EXPECT_FALSE(slider.hasTracking());
    EXPECT_EQ(slider.sliderPosition(), 51);
    EXPECT_EQ(slider.value(), 50);
    QImage indeterminate(slider.size(), QImage::Format_ARGB32);
    slider.render(&indeterminate);
    EXPECT_NE(determinate, indeterminate);

    slider.setValue(60);
    EXPECT_FALSE(slider.isIndeterminate());
    EXPECT_TRUE(slider.hasTracking());

    slider.setValue(200);
    // At 200 there is no room for one step more, so the position takes the other end of the range.
    slider.setIndeterminate(true);
    EXPECT_EQ(slider.sliderPosition(), 0) << "at the maximum the position goes to the minimum";
}
