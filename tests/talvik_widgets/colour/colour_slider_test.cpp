/*
 * Checks the colour slider, the spin box tied to one of its components, and the label that shows a
 * colour. Slider tests compare gradient stops with colours worked out by hand, read rendered
 * pixels, and feed mouse and wheel events in while spies record the levels. Spin box tests turn on
 * the last known value, which decides whether an edit is new. The label is tested through its
 * pixels and its click signal.
 */
#include "talvik_widgets/colour/colour_label.h"
#include "talvik_widgets/colour/colour_slider.h"
#include "talvik_widgets/colour/colour_spin_box.h"

#include "orvello_test/widget_probes.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>

using Talvik::ColourLabel;
using Talvik::ColourSlider;
using Talvik::ColourSpinBox;

using OrvelloTest::PaintCounter;
using OrvelloTest::renderWidget;

namespace {

// Alpha is left out of the comparison, so only equal red, green and blue count as grey.
bool isGrey(QRgb pixel)
{
    return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
}

// An angle of 120 is one notch of a common wheel. The event is delivered directly, and each caller
// also gets a check that the slider accepted it, even when its level cannot move.
void sendWheel(QWidget &widget, int angle)
{
    const QPointF centre(widget.width() / 2.0, widget.height() / 2.0);
    QWheelEvent wheel(centre, widget.mapToGlobal(centre), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &wheel);
    EXPECT_TRUE(wheel.isAccepted());
}

} // namespace

TEST(ColourSliderTest, GradientOfEachComponent)
{
    const QColor base(40, 120, 200, 128);
    // Each component varies alone while the rest comes from the base. Cyan, magenta and yellow are
    // complements and run backwards: cyan 0 is red 255. The alpha bar ends at the base's own alpha
    // of 128, while the other bars ignore it and are opaque.
    const struct
    {
        ColourSlider::Component component;
        QColor first;
        QColor last;
    } cases[] = {
        {ColourSlider::Red, QColor(0, 120, 200), QColor(255, 120, 200)},
        {ColourSlider::Green, QColor(40, 0, 200), QColor(40, 255, 200)},
        {ColourSlider::Blue, QColor(40, 120, 0), QColor(40, 120, 255)},
        {ColourSlider::Cyan, QColor(255, 120, 200), QColor(0, 120, 200)},
        {ColourSlider::Magenta, QColor(40, 255, 200), QColor(40, 0, 200)},
        {ColourSlider::Yellow, QColor(40, 120, 255), QColor(40, 120, 0)},
        {ColourSlider::Saturation, QColor::fromHsv(base.hsvHue(), 0, base.value()),
         QColor::fromHsv(base.hsvHue(), 255, base.value())},
        {ColourSlider::Intensity, QColor::fromHsv(base.hsvHue(), base.hsvSaturation(), 0),
         QColor::fromHsv(base.hsvHue(), base.hsvSaturation(), 255)},
        {ColourSlider::Alpha, QColor(40, 120, 200, 0), QColor(40, 120, 200, 128)},
    };
    for (const auto &c : cases) {
        ColourSlider slider(c.component, Qt::Horizontal);
        slider.setColour(base);
        const QGradientStops &stops = slider.gradientStops();
        ASSERT_EQ(stops.size(), 2) << c.component;
        EXPECT_EQ(stops.first().first, 0.0);
        EXPECT_EQ(stops.last().first, 1.0);
        // QColor equality also compares the colour model, so the saturation and intensity stops
        // have to be HSV colours and not just look the same.
        EXPECT_EQ(stops.first().second, c.first) << c.component;
        EXPECT_EQ(stops.last().second, c.last) << c.component;
        ASSERT_EQ(slider.greyStops().size(), 2);
        const QColor grey = slider.greyStops().first().second;
        // The weights add up to 32 and the division truncates. For the red bar's first stop (0,
        // 120, 200) that is (0 + 1920 + 1000) / 32 = 91. Alpha is carried over unchanged.
        const int expected = (11 * c.first.red() + 16 * c.first.green() + 5 * c.first.blue()) / 32;
        EXPECT_EQ(grey, QColor(expected, expected, expected, c.first.alpha())) << c.component;
    }

    // The hue bar goes once round at the base colour's saturation and value.
    ColourSlider hue(ColourSlider::Hue, Qt::Horizontal);
    hue.setColour(QColor::fromHsv(200, 100, 180));
    ASSERT_EQ(hue.gradientStops().size(), 7);
    // Six steps of 60 degrees need seven stops, and the last repeats hue 0 so that the bar closes
    // the circle.
    const int hues[] = {0, 60, 120, 180, 240, 300, 0};
    for (int i = 0; i < 7; ++i) {
        const QGradientStop &stop = hue.gradientStops().at(i);
        EXPECT_DOUBLE_EQ(stop.first, i / 6.0);
        EXPECT_EQ(stop.second, QColor::fromHsv(hues[i], 100, 180)) << i;
    }

    // Before any colour the bar reads as black; no component has no bar.
    ColourSlider red(ColourSlider::Red, Qt::Vertical);
    EXPECT_EQ(red.gradientStops().last().second, QColor(255, 0, 0));
    // A default-constructed slider has no component, so there is nothing to draw a gradient for.
    EXPECT_TRUE(ColourSlider().gradientStops().isEmpty());
}

// The counterpart of the half-transparent base: with an opaque colour the alpha bar reaches 255.
TEST(ColourSliderTest, AlphaOverOpaqueRedRunsFromClearToOpaque)
{
    ColourSlider slider(ColourSlider::Alpha, Qt::Horizontal);
    slider.setColour(Qt::red);
    EXPECT_EQ(slider.gradientStops().first().second, QColor(255, 0, 0, 0));
    EXPECT_EQ(slider.gradientStops().last().second, QColor(255, 0, 0, 255));
}

TEST(ColourSliderTest, OnlyTheTemperatureSliderTakesOutsideStops)
{
    const QGradientStops warmToCold{{0.0, QColor(255, 160, 60)}, {0.5, Qt::white}, {1.0, QColor(160, 200, 255)}};
    ColourSlider temperature(ColourSlider::Temperature, Qt::Horizontal);
    temperature.setGradient(warmToCold);
    // A temperature bar cannot be derived from the current colour, so setting colours must leave
    // the supplied stops as they are.
    temperature.setColour(Qt::green);
    temperature.setColour(Qt::blue);
    EXPECT_EQ(temperature.gradientStops(), warmToCold);
    // The grey stops follow the outside stops one for one, and white stays white because the
    // weights add up to the divisor.
    ASSERT_EQ(temperature.greyStops().size(), 3);
    EXPECT_EQ(temperature.greyStops().at(1).second, QColor(Qt::white));

    ColourSlider red(ColourSlider::Red, Qt::Horizontal);
    red.setColour(Qt::blue);
    const QGradientStops before = red.gradientStops();
    // For any other component the stops come from the colour, so a gradient from outside is
    // ignored.
    red.setGradient(warmToCold);
    EXPECT_EQ(red.gradientStops(), before);

    // Switching to Temperature keeps what the bar had until stops arrive.
    red.setComponent(ColourSlider::Temperature);
    EXPECT_EQ(red.gradientStops(), before);
    red.setGradient(warmToCold);
    EXPECT_EQ(red.gradientStops(), warmToCold);
}

TEST(ColourSliderTest, MarkerAtTheEndsAndNoMarkerWithoutLevel)
{
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        ColourSlider slider(ColourSlider::Red, orientation);
        // Green stays at 128 and blue at 0 along the whole bar, so the gradient itself is never
        // black or white and cannot pass for a marker tip.
        slider.setColour(QColor(0, 128, 0));
        // A length of 101 makes the last pixel 100, so level 0.5 falls exactly on pixel 50.
        slider.resize(orientation == Qt::Horizontal ? QSize(101, 16) : QSize(16, 101));
        const bool horizontal = orientation == Qt::Horizontal;
        const int last = horizontal ? slider.width() - 1 : slider.height() - 1;
        // A vertical bar grows upwards: level 0 is at the bottom pixel and level 1 at the top one.
        EXPECT_EQ(slider.markerPosition(0.0f), horizontal ? 0 : last);
        EXPECT_EQ(slider.markerPosition(1.0f), horizontal ? last : 0);

        // The black tip sits next to one long side, the white one next to the
        // other, at the marker's pixel.
        const auto black = [&](const QImage &image, int p) {
            return horizontal ? image.pixel(p, 2) : image.pixel(2, p);
        };
        const auto white = [&](const QImage &image, int p) {
            return horizontal ? image.pixel(p, slider.height() - 3) : image.pixel(slider.width() - 3, p);
        };
        for (const float level : {0.0f, 0.5f, 1.0f}) {
            slider.setLevel(level);
            const QImage image = renderWidget(slider);
            const int p = slider.markerPosition(level);
            EXPECT_EQ(black(image, p), qRgb(0, 0, 0)) << orientation << " " << level;
            EXPECT_EQ(white(image, p), qRgb(255, 255, 255)) << orientation << " " << level;
        }

        // The last marker was drawn at level 1, so that is where a leftover would show.
        slider.clearLevel();
        EXPECT_FALSE(slider.hasLevel());
        const QImage bare = renderWidget(slider);
        const int p = slider.markerPosition(1.0f);
        EXPECT_NE(black(bare, p), qRgb(0, 0, 0));
        EXPECT_NE(white(bare, p), qRgb(255, 255, 255));
    }
}

TEST(ColourSliderTest, RepaintsOnlyOnRealChanges)
{
    ColourSlider slider(ColourSlider::Hue, Qt::Horizontal);
    slider.resize(200, 16);
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    // Paints still pending from showing the window are flushed before counting starts.
    QApplication::processEvents();
    PaintCounter paints(&slider);

    // There is no level to clear yet, so nothing changes and nothing is painted.
    slider.clearLevel();
    EXPECT_EQ(paints.count, 0);
    slider.setLevel(0.25f);
    // No events are processed between a setter and its count, so the repaint has to happen inside
    // the call. A merely scheduled update would not be counted yet.
    EXPECT_EQ(paints.count, 1);
    slider.setLevel(0.25f);
    EXPECT_EQ(paints.count, 1);
    slider.setLevel(std::nanf(""));
    EXPECT_EQ(paints.count, 2);
    slider.setLevel(std::nanf(""));
    // NaN is not equal even to itself, so setting it twice counts as two changes and paints twice.
    EXPECT_EQ(paints.count, 3);
    slider.clearLevel();
    EXPECT_EQ(paints.count, 4);
    slider.setColour(Qt::red);
    EXPECT_EQ(paints.count, 5);
    slider.setColour(Qt::red);
    EXPECT_EQ(paints.count, 5);
}

TEST(ColourSliderTest, DisabledSliderPaintsGrey)
{
    ColourSlider slider(ColourSlider::Red, Qt::Horizontal);
    slider.setColour(QColor(0, 40, 90));
    slider.resize(100, 12);
    // Pixel 80 of 100 is about four fifths along the red bar, where red is near 204 beside green
    // 40 and blue 90. No level is set, so no marker can cover it.
    const QRgb enabled = renderWidget(slider).pixel(80, 6);
    EXPECT_FALSE(isGrey(enabled));
    slider.setEnabled(false);
    const QRgb disabled = renderWidget(slider).pixel(80, 6);
    EXPECT_TRUE(isGrey(disabled)) << std::hex << disabled;
}

// A drag emits both signals on every press and move, pins the level at the
// ends when the pointer leaves the bar, and ends on the released position.
TEST(ColourSliderTest, DragEmitsPerMoveAndEndsOnTheReleasedLevel)
{
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        const bool horizontal = orientation == Qt::Horizontal;
        // Room around the slider for the pointer to leave it.
        QWidget window;
        window.resize(400, 400);
        ColourSlider slider(ColourSlider::Green, orientation, &window);
        // With 101 pixels along the bar, the level at a pixel is its offset divided by 100.
        slider.setGeometry(QRect(QPoint(150, 150), horizontal ? QSize(101, 20) : QSize(20, 101)));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Both signals share a name and differ only in their arguments, so the overload has to be
        // named for each spy.
        QSignalSpy levels(&slider, qOverload<float>(&ColourSlider::levelChanged));
        QSignalSpy componentLevels(&slider, qOverload<ColourSlider::Component, float>(&ColourSlider::levelChanged));
        QSignalSpy pressed(&slider, &ColourSlider::pressed);
        QSignalSpy released(&slider, &ColourSlider::released);

        // Along the bar: 25 means a quarter of the way from the level-0 end;
        // across it moves the pointer without moving the level.
        const auto at = [&](int along, int across = 10) {
            // The vertical bar has level 0 at its bottom, so offset 25 becomes y = 75.
            return horizontal ? QPoint(along, across) : QPoint(across, 100 - along);
        };
        QTest::mousePress(&slider, Qt::LeftButton, {}, at(25));
        QTest::mouseMove(&slider, at(50));
        QTest::mouseMove(&slider, at(50, 14));
        QTest::mouseMove(&slider, at(140));
        QTest::mouseMove(&slider, at(-30));
        QTest::mouseMove(&slider, at(75));
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, at(60));

        EXPECT_EQ(pressed.size(), 1);
        EXPECT_EQ(released.size(), 1);
        // The press gives 0.25, the five moves give 0.5, 0.5, 1, 0 and 0.75, and the release gives
        // 0.6. The second 0.5 comes from the move across the bar: a move during a drag emits even
        // if the level stays the same.
        const float expected[] = {0.25f, 0.5f, 0.5f, 1.0f, 0.0f, 0.75f, 0.6f};
        ASSERT_EQ(levels.size(), std::size(expected)) << orientation;
        ASSERT_EQ(componentLevels.size(), levels.size());
        for (size_t i = 0; i < std::size(expected); ++i) {
            EXPECT_FLOAT_EQ(levels.at(int(i)).at(0).toFloat(), expected[i]) << orientation << " " << i;
            EXPECT_EQ(componentLevels.at(int(i)).at(0).value<ColourSlider::Component>(), ColourSlider::Green);
            EXPECT_FLOAT_EQ(componentLevels.at(int(i)).at(1).toFloat(), expected[i]);
        }
        EXPECT_FLOAT_EQ(slider.level(), 0.6f);

        // Moves without the button change nothing.
        QTest::mouseMove(&slider, at(10));
        EXPECT_EQ(levels.size(), std::size(expected));
    }
}

// Events sent straight to the slider, as a pointer that jumps between the
// last move and the release delivers them: the drag still ends where the
// button went up, and a release in place adds no level.
TEST(ColourSliderTest, ReleaseAwayFromTheLastMoveEndsThere)
{
    ColourSlider slider(ColourSlider::Alpha, Qt::Horizontal);
    slider.resize(101, 20);
    QSignalSpy levels(&slider, qOverload<float>(&ColourSlider::levelChanged));
    QSignalSpy released(&slider, &ColourSlider::released);
    // A move event names no button that caused it and carries the held ones in its button state. A
    // release no longer lists the button that went up.
    const auto send = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
        const QPointF at(x, 10);
        QMouseEvent event(type, at, slider.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(&slider, &event);
    };
    send(QEvent::MouseButtonPress, 10, Qt::LeftButton);
    send(QEvent::MouseMove, 20, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 90, Qt::NoButton);
    // The press, the move and the release at 90 each give a level, the last being 90 / 100 = 0.9.
    ASSERT_EQ(levels.size(), 3);
    EXPECT_FLOAT_EQ(levels.at(2).at(0).toFloat(), 0.9f);
    EXPECT_EQ(released.size(), 1);

    send(QEvent::MouseButtonPress, 40, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 40, Qt::NoButton);
    // Only the press at 40 adds a level. The release at the same place ends the drag without
    // repeating it.
    EXPECT_EQ(levels.size(), 4);
    EXPECT_FLOAT_EQ(slider.level(), 0.4f);

    // Other buttons neither set a level nor end a drag.
    const QPointF at(70, 10);
    QMouseEvent right(QEvent::MouseButtonPress, at, slider.mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&slider, &right);
    // The right button went down at 70, which would have been level 0.7, yet no signal was sent.
    EXPECT_EQ(levels.size(), 4);
}

TEST(ColourSliderTest, WheelAndStepMoveByOneUnit)
{
    ColourSlider hue(ColourSlider::Hue, Qt::Vertical);
    ColourSlider blue(ColourSlider::Blue, Qt::Horizontal);
    // The starting levels are set before the spies exist, so only the wheel and the steps are
    // counted.
    for (ColourSlider *slider : {&hue, &blue})
        slider->setLevel(0.5f);
    QSignalSpy hueLevels(&hue, qOverload<float>(&ColourSlider::levelChanged));
    QSignalSpy blueLevels(&blue, qOverload<ColourSlider::Component, float>(&ColourSlider::levelChanged));

    sendWheel(hue, 120);
    // One notch is one unit of the component, and hue has 360 of them.
    EXPECT_FLOAT_EQ(hue.level(), 0.5f + 1.0f / 360);
    sendWheel(blue, -240);
    // Two notches down are two of blue's 255 units, sent as a single change.
    EXPECT_FLOAT_EQ(blue.level(), 0.5f - 2.0f / 255);
    EXPECT_EQ(hueLevels.size(), 1);
    ASSERT_EQ(blueLevels.size(), 1);
    EXPECT_EQ(blueLevels.at(0).at(0).value<ColourSlider::Component>(), ColourSlider::Blue);

    // Pinned at an end, the wheel is still taken but nothing changes.
    blue.setLevel(1.0f);
    sendWheel(blue, 120);
    // The count covers the preceding setLevel as well: setting a level from code does not emit,
    // and neither does a notch that cannot move it.
    EXPECT_EQ(blueLevels.size(), 1);

    // Steps are counted in units, so this asks for twice the full range. The level stops at
    // exactly 0 and one signal is sent.
    blue.step(-255.0f * 2);
    EXPECT_EQ(blue.level(), 0.0f);
    EXPECT_EQ(blueLevels.size(), 2);
    blue.step(-1.0f);
    EXPECT_EQ(blueLevels.size(), 2);
    hue.step(36.0f);
    // The earlier notch left hue at 0.5 + 1/360, and 36 units add another 0.1.
    EXPECT_FLOAT_EQ(hue.level(), 0.6f + 1.0f / 360);
}

TEST(ColourSliderTest, ComponentTravelsQueuedAndInVariants)
{
    ColourSlider slider(ColourSlider::Magenta, Qt::Horizontal);
    const QVariant variant = QVariant::fromValue(ColourSlider::Magenta);
    EXPECT_EQ(variant.value<ColourSlider::Component>(), ColourSlider::Magenta);

    ColourSlider::Component received = ColourSlider::NoComponent;
    QObject context;
    QObject::connect(
        &slider, qOverload<ColourSlider::Component, float>(&ColourSlider::levelChanged), &context,
        [&](ColourSlider::Component component, float) { received = component; }, Qt::QueuedConnection);
    // The slider has emitted by the time this returns, though no level was set before. The queued
    // receiver still holds the old value until events are processed, and the component has to
    // survive being copied into that event.
    slider.step(10);
    EXPECT_EQ(received, ColourSlider::NoComponent);
    QApplication::processEvents();
    EXPECT_EQ(received, ColourSlider::Magenta);
}

TEST(ColourSpinBoxTest, RangesAndSteps)
{
    ColourSpinBox hue(ColourSlider::Hue);
    ColourSpinBox red(ColourSlider::Red);
    // Hue stops at 359 because 360 would be the same hue as 0.
    EXPECT_EQ(hue.maximum(), 359);
    EXPECT_EQ(red.maximum(), 255);
    QSignalSpy hueChanges(&hue, &ColourSpinBox::colourChanged);
    QSignalSpy redChanges(&red, &ColourSpinBox::colourChanged);

    hue.setValue(359);
    // Recording the value as the last known one makes the next report depend on the step alone.
    hue.setLastValue(359);
    hue.stepBy(1);
    // Hue is a circle, so one step up from 359 lands on 0 and is reported as a change.
    EXPECT_EQ(hue.value(), 0);
    ASSERT_EQ(hueChanges.size(), 1);
    EXPECT_EQ(hueChanges.at(0).at(0).value<ColourSlider::Component>(), ColourSlider::Hue);
    EXPECT_EQ(hueChanges.at(0).at(1).toInt(), 0);

    // At either end the others stay put and stay silent.
    red.setValue(255);
    red.setLastValue(255);
    red.stepBy(1);
    EXPECT_EQ(red.value(), 255);
    red.setValue(0);
    red.setLastValue(0);
    red.stepBy(-1);
    EXPECT_EQ(red.value(), 0);
    // This also covers the setValue calls above: changing the value from code is not reported as a
    // user's edit.
    EXPECT_EQ(redChanges.size(), 0);
    red.stepBy(10);
    ASSERT_EQ(redChanges.size(), 1);
    EXPECT_EQ(redChanges.at(0).at(1).toInt(), 10);
    // A step of zero gives the same value, so there is nothing new to report.
    red.stepBy(0);
    EXPECT_EQ(redChanges.size(), 1);
}

TEST(ColourSpinBoxTest, TypedValuesReportOnceAndOnlyWhenNew)
{
    QWidget window;
    auto *box = new ColourSpinBox(ColourSlider::Saturation, &window);
    // The second widget gives the focus somewhere to go, because leaving the box ends an edit just
    // as Return does.
    auto *other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy changes(box, &ColourSpinBox::colourChanged);

    // What the owner set, typed again: nothing.
    {
        // The blocker ends with its scope, so the signals counted below can get out again.
        const QSignalBlocker blocker(box);
        box->setValue(120);
    }
    box->setLastValue(120);
    box->setFocus();
    // Selecting the text first makes the typed digits replace the old number and not extend it.
    box->selectAll();
    QTest::keyClicks(box, "120");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(changes.size(), 0);

    box->selectAll();
    QTest::keyClicks(box, "64");
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(1).toInt(), 64);
    other->setFocus();
    // Return has already reported 64, so the end of editing caused by the lost focus must not
    // report it again.
    EXPECT_EQ(changes.size(), 1);

    // A cleared box (a mixed selection) that the user leaves empty stays
    // silent; typing any value into it reports it, even the old one.
    box->setFocus();
    box->clear();
    // -1 lies outside the box's range, so after clearing, any number counts as new, even the 64
    // reported before.
    EXPECT_EQ(box->lastValue(), -1);
    EXPECT_TRUE(box->cleanText().isEmpty());
    other->setFocus();
    EXPECT_EQ(changes.size(), 1);
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, "64");
    // Enter on the keypad has to commit the text just as Return does.
    QTest::keyClick(box, Qt::Key_Enter);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes.at(1).at(1).toInt(), 64);
}

TEST(ColourLabelTest, PaintsAndReportsOnlyWholeColours)
{
    ColourLabel label;
    label.resize(60, 30);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    QSignalSpy clicked(&label, &ColourLabel::clicked);
    const QPoint centre(30, 15);

    // No colour yet: only the checkerboard, two greys, and no click.
    QImage image = renderWidget(label);
    EXPECT_TRUE(isGrey(image.pixel(centre)));
    QTest::mouseClick(&label, Qt::LeftButton, {}, centre);
    // There is no colour to hand over yet, so the click must not emit.
    EXPECT_EQ(clicked.size(), 0);

    const RGBData opaque(200, 20, 20, 255, 128, RGBData::AllSet);
    label.setColour(opaque);
    image = renderWidget(label);
    EXPECT_EQ(image.pixel(centre), qRgb(200, 20, 20));
    // Two points ten pixels apart have the same colour, so no checkerboard shows through an opaque
    // one.
    EXPECT_EQ(image.pixel(centre + QPoint(10, 0)), qRgb(200, 20, 20));
    QTest::mouseClick(&label, Qt::RightButton, {}, centre);
    // The right button reports the colour too, and this is the first signal, since the click
    // without a colour sent none.
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<RGBData>(), opaque);

    // Half transparent: the checkerboard shows through, so neighbouring
    // squares differ.
    RGBData half = opaque;
    half.alpha = 128;
    label.setColour(half);
    image = renderWidget(label);
    bool differs = false;
    // Each pixel of the middle row is compared with the one at x = 4, and four pixels at either
    // end are left out to keep clear of the edges.
    for (int x = 4; x < 56; ++x)
        differs = differs || image.pixel(x, 15) != image.pixel(4, 15);
    EXPECT_TRUE(differs);

    // Missing only its temperature, a colour is not a whole one.
    RGBData noTemperature = opaque;
    // The red, green, blue and alpha values are still there. Only the mask changes, and that alone
    // has to bring back the bare checkerboard and stop the click from reporting.
    noTemperature.mask = RGBData::ColourSet;
    label.setColour(noTemperature);
    EXPECT_TRUE(isGrey(renderWidget(label).pixel(centre)));
    QTest::mouseClick(&label, Qt::LeftButton, {}, centre);
    EXPECT_EQ(clicked.size(), 1);
}
