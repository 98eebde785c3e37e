/*
 * Builds a colour picker in four states and hands each to the screenshot helper under its own
 * picture name. Every test starts from a fresh picker, sets its title, any option and its colour,
 * and then the model and view where the picture needs them, so nothing carries over between tests.
 */
#include "talvik_widgets/colour_picker/colour_picker.h"

#include "orvello_test/screenshot.h"

#include <gtest/gtest.h>

// The colour picker at the width the colour popover gives it, in each of its
// views, and for a selection of objects whose colours differ.

namespace {

constexpr QSize PickerSize(340, 230);

// Fills in the arguments that most of the pictures share, so that a test states only red, green
// and blue.
RGBData colour(quint8 r, quint8 g, quint8 b)
{
    return RGBData(r, g, b, 255, 128, RGBData::AllSet);
}

} // namespace

TEST(ColourPickerScreenshot, HsiView)
{
    Talvik::ColourPicker picker;
    picker.setWindowTitle("Colour picker, HSI");
    picker.setColour(colour(230, 120, 40));
    OrvelloTest::expectScreenshot(picker, "colour_picker_hsi", PickerSize);
}

TEST(ColourPickerScreenshot, RgbView)
{
    Talvik::ColourPicker picker;
    picker.setWindowTitle("Colour picker, RGB");
    picker.setOption(Talvik::ColourPicker::AlphaOption, true);
    picker.setColour(RGBData(40, 150, 220, 180, 128, RGBData::AllSet));
    picker.setView(Talvik::ColourPicker::Sliders);
    OrvelloTest::expectScreenshot(picker, "colour_picker_rgb", PickerSize);
}

TEST(ColourPickerScreenshot, CmyView)
{
    Talvik::ColourPicker picker;
    picker.setWindowTitle("Colour picker, CMY");
    picker.setOption(Talvik::ColourPicker::TemperatureOption, true);
    picker.setColour(colour(90, 200, 60));
    picker.setColourModel(Talvik::ColourPicker::CMY);
    picker.setView(Talvik::ColourPicker::Sliders);
    OrvelloTest::expectScreenshot(picker, "colour_picker_cmy", PickerSize);
}

TEST(ColourPickerScreenshot, MixedSelection)
{
    Talvik::ColourPicker picker;
    picker.setWindowTitle("Colour picker, three objects");
    // Red is 200 in all three, while green (10, 10, 160) and blue (50, 150, 50) differ, so the
    // selection has both a shared component and mixed ones.
    picker.setColours({colour(200, 10, 50), colour(200, 10, 150), colour(200, 160, 50)});
    OrvelloTest::expectScreenshot(picker, "colour_picker_mixed", PickerSize);
}
