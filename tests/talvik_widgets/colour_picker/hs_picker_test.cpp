#include "talvik_widgets/colour_picker/hs_picker.h"

#include <QColor>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Talvik;

namespace {

// Hue in degrees of a wheel pixel, as the widget's picking measures it.
double pickedDegrees(int dx, int dy)
{
    double angle = std::atan2(double(dx), double(-dy));
    if (angle < 0)
        angle += 2 * std::numbers::pi;
    return angle * 180 / std::numbers::pi;
}

double hueDistance(double a, double b)
{
    const double d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

// The darkest lightness around a point: marks are drawn smoothed, so a ring
// may fall between pixels.
int darkestNear(const QImage &image, QPoint point)
{
    int darkest = 255;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            darkest = std::min(darkest, image.pixelColor(point + QPoint(dx, dy)).lightness());
    return darkest;
}

void showAt(QWidget &widget, QSize size)
{
    widget.resize(size);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
}

} // namespace

// Every pixel of the disc carries the hue of its angle and the saturation of
// its distance, whichever eighth it was mirrored into; outside stays clear.
TEST(HSPickerWheel, PixelsFollowAngleAndDistance)
{
    const int diameter = 120;
    const int radius = diameter / 2;
    const HSPicker::WheelImages images = HSPicker::renderWheel(diameter);
    ASSERT_EQ(images.colour.size(), QSize(diameter, diameter));
    ASSERT_EQ(images.grey.size(), QSize(diameter, diameter));

    int checked = 0;
    for (int y = 0; y < diameter; ++y) {
        for (int x = 0; x < diameter; ++x) {
            const int dx = x - radius;
            const int dy = y - radius;
            const QColor colour = images.colour.pixelColor(x, y);
            const QColor grey = images.grey.pixelColor(x, y);
            const int reach = std::max(std::abs(dx), std::abs(dy));
            if (dx * dx + dy * dy > radius * radius || reach >= radius - 1) {
                ASSERT_EQ(colour.alpha(), 0) << x << "," << y;
                ASSERT_EQ(grey.alpha(), 0) << x << "," << y;
                continue;
            }
            ASSERT_EQ(colour.alpha(), 255) << x << "," << y;
            EXPECT_EQ(colour.value(), 255) << x << "," << y;
            const double saturation = std::sqrt(double(dx * dx + dy * dy)) / radius;
            EXPECT_NEAR(colour.saturationF(), saturation, 0.01) << x << "," << y;
            if (saturation > 0.2) {
                EXPECT_LT(hueDistance(colour.hueF() * 360, pickedDegrees(dx, dy)), 1.0) << x << "," << y;
                ++checked;
            }
            const int expectedGrey = (11 * colour.red() + 16 * colour.green() + 5 * colour.blue()) / 32;
            EXPECT_EQ(grey, QColor(expectedGrey, expectedGrey, expectedGrey)) << x << "," << y;
        }
    }
    EXPECT_GT(checked, 8000);
}

// The wheel computes its colours itself for speed; they must be Qt's to the
// last bit: every 16-bit hue step at a spread of saturations, and every
// saturation step at a spread of hues, sextant edges included.
TEST(HSPickerWheel, ColoursAreExactlyQtsHsvColours)
{
    const auto expectSame = [](float hue, float saturation) {
        const QRgb expected = QColor::fromHsvF(hue, saturation, 1.0f, 1.0f).rgba();
        const QRgb actual = HSPicker::wheelColour(hue, saturation);
        ASSERT_EQ(actual, expected) << "hue " << hue << ", saturation " << saturation;
    };
    for (int step = 0; step <= 36000; ++step) {
        for (const float saturation : {0.0f, 1e-5f, 0.003f, 0.25f, 0.5f, 0.7071f, 0.999f, 1.0f})
            expectSame(float(step) / 36000.0f, saturation);
    }
    for (int step = 0; step <= 65535; ++step) {
        for (const float hue : {0.0f, 1.0f / 6.0f, 0.2f, 0.5f, 0.83333f, 0.99999f, 1.0f})
            expectSame(hue, float(step) / 65535.0f);
    }
}

TEST(HSPickerWheel, CacheRebuiltOnlyWhenTheDiameterChanges)
{
    HSPicker picker;
    picker.resize(201, 150);
    picker.grab();
    ASSERT_NE(picker.wheelPixmap(), nullptr);
    EXPECT_EQ(picker.wheelPixmap()->size(), QSize(150, 150));
    EXPECT_EQ(picker.radius(), 75);
    const qint64 first = picker.wheelPixmap()->cacheKey();

    picker.resize(202, 150);
    picker.grab();
    picker.setColour(120, 200);
    picker.grab();
    EXPECT_EQ(picker.wheelPixmap()->cacheKey(), first);

    // An odd side rounds down to the same even diameter.
    picker.resize(202, 151);
    picker.grab();
    EXPECT_EQ(picker.wheelPixmap()->cacheKey(), first);

    picker.resize(160, 170);
    picker.grab();
    EXPECT_EQ(picker.wheelPixmap()->size(), QSize(160, 160));
    EXPECT_EQ(picker.radius(), 80);
    EXPECT_NE(picker.wheelPixmap()->cacheKey(), first);
}

TEST(HSPickerWheel, DisabledShowsGreyWheelWithMarker)
{
    HSPicker picker;
    picker.resize(100, 100);
    picker.setColour(0, 0);
    picker.setEnabled(false);
    const QImage image = picker.grab().toImage();
    const QColor rim = image.pixelColor(50, 50 - 40);
    EXPECT_EQ(rim.red(), rim.green());
    EXPECT_EQ(rim.green(), rim.blue());
    EXPECT_GT(rim.red(), 0);
    // The marker, a black ring of diameter 9 at the centre.
    EXPECT_LT(darkestNear(image, QPoint(54, 50)), 60);

    picker.setEnabled(true);
    const QColor red = picker.grab().toImage().pixelColor(50, 50 - 40);
    EXPECT_EQ(red.hue(), 0);
    EXPECT_GT(red.saturation(), 200);
}

TEST(HSPickerWheel, SetColourClampsAndEmitsNothing)
{
    HSPicker picker;
    picker.resize(100, 100);
    picker.grab();
    QSignalSpy progress(&picker, &HSPicker::colourSelectInProgress);
    QSignalSpy finished(&picker, &HSPicker::colourSelectFinished);

    picker.setColour(400, 300);
    EXPECT_FLOAT_EQ(picker.hue(), 1.0f);
    EXPECT_FLOAT_EQ(picker.saturation(), 1.0f);
    EXPECT_EQ(picker.pointFor(picker.hue(), picker.saturation()), picker.pointFor(0.0f, 1.0f));
    EXPECT_EQ(picker.pointFor(0.0f, 1.0f), QPoint(50, 0));
    EXPECT_EQ(picker.pointFor(0.25f, 1.0f), QPoint(100, 50));

    picker.clearColour();
    EXPECT_EQ(picker.hue(), -1.0f);
    EXPECT_EQ(progress.count(), 0);
    EXPECT_EQ(finished.count(), 0);
}

TEST(HSPickerWheel, OverlayMarksColoursAndGreyAtTheCentre)
{
    HSPicker picker;
    picker.resize(100, 100);
    MultipleHSOverlay overlay;
    picker.addOverlay(&overlay);
    QSignalSpy changed(&overlay, &HSPickerOverlay::changed);

    overlay.setColours(
        {RGBData(128, 128, 128, 255, 128, RGBData::AllSet), RGBData(255, 0, 0, 255, 128, RGBData::AllSet)});
    EXPECT_EQ(changed.count(), 1);
    const QImage image = picker.grab().toImage();
    // Grey sits at the centre: its ring passes 4 pixels right of it.
    EXPECT_LT(darkestNear(image, QPoint(54, 50)), 60);
    EXPECT_GT(image.pixelColor(50, 50).lightness(), 200);
    // Pure red sits on the rim straight up.
    EXPECT_LT(darkestNear(image, QPoint(50, 4)), 60);

    overlay.clear();
    overlay.clear();
    EXPECT_EQ(changed.count(), 2);
    picker.removeOverlay(&overlay);
    overlay.setColours({RGBData(128, 128, 128, 255, 128, RGBData::AllSet)});
    EXPECT_GT(picker.grab().toImage().pixelColor(54, 50).lightness(), 200);
    EXPECT_GT(picker.grab().toImage().pixelColor(50, 4).lightness(), 100);
}

// A press straight above, right of, below and left of the centre picks hue
// 0, 90, 180 and 270 degrees; the distance gives the saturation.
TEST(HSPickerMouse, PicksTheHueAndSaturationUnderThePoint)
{
    HSPicker picker;
    showAt(picker, QSize(200, 200));
    QSignalSpy progress(&picker, &HSPicker::colourSelectInProgress);
    QSignalSpy finished(&picker, &HSPicker::colourSelectFinished);

    struct Case
    {
        QPoint point;
        uint hue;
        uint saturation;
    };
    const Case cases[] = {
        {{100, 0}, 0, 255},    {{199, 100}, 90, 252}, {{100, 150}, 180, 127},
        {{50, 100}, 270, 127}, {{100, 100}, 90, 0},   {{150, 50}, 45, 180},
    };
    for (const Case &c : cases) {
        progress.clear();
        finished.clear();
        QTest::mousePress(&picker, Qt::LeftButton, Qt::NoModifier, c.point);
        QTest::mouseRelease(&picker, Qt::LeftButton, Qt::NoModifier, c.point);
        ASSERT_EQ(progress.count(), 1) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(progress.at(0).at(0).toUInt(), c.hue) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(progress.at(0).at(1).toUInt(), c.saturation) << c.point.x() << "," << c.point.y();
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.at(0), progress.at(0));
    }
}

TEST(HSPickerMouse, PressOutsideHidesTheCursorAndDragsPinToTheRim)
{
    // A disc of radius 100 centred at (150, 100), room beside it.
    HSPicker picker;
    showAt(picker, QSize(300, 200));
    picker.setColour(120, 100);
    QSignalSpy progress(&picker, &HSPicker::colourSelectInProgress);

    QTest::mousePress(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(progress.count(), 0);
    EXPECT_FLOAT_EQ(picker.hue(), 120.0f / 360.0f);
    EXPECT_EQ(picker.cursor().shape(), Qt::BlankCursor);

    // Right of the disc level with the centre, then below right, then left:
    // each pinned to the rim at the pointer's angle.
    QTest::mouseMove(&picker, QPoint(290, 100));
    QTest::mouseMove(&picker, QPoint(290, 190));
    QTest::mouseMove(&picker, QPoint(10, 100));
    ASSERT_EQ(progress.count(), 3);
    for (const QList<QVariant> &emitted : progress)
        EXPECT_EQ(emitted.at(1).toUInt(), 255u);
    EXPECT_EQ(progress.at(0).at(0).toUInt(), 90u);
    EXPECT_NEAR(progress.at(1).at(0).toDouble(), 180 - std::atan2(140.0, 90.0) * 180 / std::numbers::pi, 1.0);
    EXPECT_EQ(progress.at(2).at(0).toUInt(), 270u);
    EXPECT_FLOAT_EQ(picker.saturation(), 1.0f);

    QTest::mouseRelease(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(10, 100));
    EXPECT_EQ(picker.cursor().shape(), Qt::ArrowCursor);
}

// A drag reports every move and the release reports where it ended.
TEST(HSPickerMouse, DragEmitsPerMoveAndEndsOnTheReleasedValue)
{
    HSPicker picker;
    showAt(picker, QSize(200, 200));
    QSignalSpy progress(&picker, &HSPicker::colourSelectInProgress);
    QSignalSpy finished(&picker, &HSPicker::colourSelectFinished);

    QTest::mousePress(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(100, 60));
    const QPoint path[] = {{110, 60}, {130, 70}, {140, 100}, {120, 140}, {100, 150}};
    for (const QPoint &point : path)
        QTest::mouseMove(&picker, point);
    QTest::mouseRelease(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(100, 150));

    ASSERT_EQ(progress.count(), 1 + int(std::size(path)));
    EXPECT_EQ(progress.last().at(0).toUInt(), 180u);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0), progress.last());

    // Moves without the left button held pick nothing.
    progress.clear();
    QTest::mouseMove(&picker, QPoint(60, 100));
    EXPECT_EQ(progress.count(), 0);
}
