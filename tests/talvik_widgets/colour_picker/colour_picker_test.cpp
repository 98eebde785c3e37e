/*
 * Tests the colour picker from outside: controls are looked up by object name, edits are sent by
 * emitting their signals or with mouse and keyboard, and results are read from the colour, the
 * channel levels and the controls. A table of edits runs through one parameterised test, which
 * first puts a known mark into the controls and then sees which of them were refreshed. Later
 * tests cover options, mixed selections, views and palettes. The palette model is shared by the
 * whole process, so the palettes registered here leave it again by being destroyed.
 */
#include "talvik_widgets/colour/colour_palette.h"
#include "talvik_widgets/colour/colour_palette_editor.h"
#include "talvik_widgets/colour/colour_slider.h"
#include "talvik_widgets/colour/colour_spin_box.h"
#include "talvik_widgets/colour_picker/colour_picker.h"
#include "talvik_widgets/colour_picker/hs_picker.h"

#include <QAction>
#include <QLabel>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

using namespace Talvik;
using Channel = ColourPicker::Channel;

// GoogleTest finds this through the namespace of the argument, so it stays outside the anonymous
// namespace. The casts to int matter because a quint8 would be printed as a character.
void PrintTo(const RGBData &c, std::ostream *out)
{
    *out << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ", a " << int(c.alpha) << ", t "
         << int(c.temperature) << ", mask " << int(c.mask) << ")";
}

namespace {

// The tests collect refreshed controls in one mask, with a bit for each slider and spin box by
// channel and single bits for the wheel and the vertical sliders.
constexpr quint32 slider(int channel)
{
    return ColourPicker::sliderBit(channel);
}
constexpr quint32 spin(int channel)
{
    return ColourPicker::spinBoxBit(channel);
}
// The controls that depend on each other because red, green and blue follow from hue, saturation
// and intensity and back. The table subtracts the sender from it; alpha and temperature edits
// refresh just their own controls.
constexpr quint32 Group = ColourPicker::ChannelGroup;
constexpr quint32 Wheel = ColourPicker::WheelBit;
constexpr quint32 VIntensity = ColourPicker::VerticalIntensityBit;
constexpr quint32 VTemperature = ColourPicker::VerticalTemperatureBit;
constexpr quint32 VAlpha = ColourPicker::VerticalAlphaBit;

// Builds a colour with all its levels. The defaults, alpha 255 and temperature 128, are also the
// values an edit forces while the two options are off.
constexpr RGBData full(quint8 r, quint8 g, quint8 b, quint8 a = 255, quint8 t = 128)
{
    return RGBData(r, g, b, a, t, RGBData::AllSet);
}

// The picker's controls by their object names.
struct Controls
{
    explicit Controls(ColourPicker &picker)
    {
        // Both arrays follow the channel order, so index 6 is temperature and 7 is alpha.
        // findChild compares case too, so each string must match the object name exactly, as
        // temperatureslider does with its small s.
        const char *sliderNames[] = {"redSlider",        "greenSlider",     "blueSlider",        "hueSlider",
                                     "saturationSlider", "intensitySlider", "temperatureslider", "alphaSlider"};
        const char *spinNames[] = {"redSpinBox",        "greenSpinBox",     "blueSpinBox",        "hueSpinBox",
                                   "saturationSpinBox", "intensitySpinBox", "temperatureSpinBox", "alphaSpinBox"};
        for (int i = 0; i < ColourPicker::ChannelCount; ++i) {
            sliders[i] = picker.findChild<ColourSlider *>(sliderNames[i]);
            spinBoxes[i] = picker.findChild<ColourSpinBox *>(spinNames[i]);
        }
        wheel = picker.findChild<HSPicker *>("hsPicker");
        intensityVertical = picker.findChild<ColourSlider *>("intensityVerticalSlider");
        temperatureVertical = picker.findChild<ColourSlider *>("temperatureVerticalSlider");
        alphaVertical = picker.findChild<ColourSlider *>("alphaVerticalSlider");
    }

    // poison() and refreshed() use the pointers without a check, and findChild leaves null for a
    // name it does not find, so ask this before calling them.
    bool complete() const
    {
        for (int i = 0; i < ColourPicker::ChannelCount; ++i) {
            if (!sliders[i] || !spinBoxes[i])
                return false;
        }
        return wheel && intensityVertical && temperatureVertical && alphaVertical;
    }

    // Puts a value into every control that no edit in the tests produces;
    // a control showing something else afterwards was refreshed.
    static constexpr float PoisonLevel = 0.123f;
    static constexpr int PoisonValue = 123;
    void poison()
    {
        for (int i = 0; i < ColourPicker::ChannelCount; ++i) {
            sliders[i]->setLevel(PoisonLevel);
            // Setting a spin box emits its change signals; blocking them keeps the mark from being
            // taken for an edit.
            const QSignalBlocker blocker(spinBoxes[i]);
            spinBoxes[i]->setValue(PoisonValue);
        }
        wheel->setColour(PoisonValue, PoisonValue);
        for (ColourSlider *vertical : {intensityVertical, temperatureVertical, alphaVertical})
            vertical->setLevel(PoisonLevel);
    }

    // Returns the bits of the controls that no longer show the mark. It only reads, so the edit
    // test can call it again for its failure message.
    quint32 refreshed() const
    {
        quint32 mask = 0;
        for (int i = 0; i < ColourPicker::ChannelCount; ++i) {
            // An exact comparison of floats works here because an untouched slider returns the
            // very number that poison() stored.
            if (sliders[i]->level() != PoisonLevel)
                mask |= slider(i);
            // An emptied box counts as refreshed even where value() still reads as the mark.
            if (spinBoxes[i]->value() != PoisonValue || spinBoxes[i]->text().isEmpty())
                mask |= spin(i);
        }
        // The wheel takes whole numbers and reports fractions, so a mark of 123 and 123 reads back
        // as 123 / 360 and 123 / 255. A change in either one counts.
        if (wheel->hue() != PoisonValue / 360.0f || wheel->saturation() != PoisonValue / 255.0f)
            mask |= Wheel;
        if (intensityVertical->level() != PoisonLevel)
            mask |= VIntensity;
        if (temperatureVertical->level() != PoisonLevel)
            mask |= VTemperature;
        if (alphaVertical->level() != PoisonLevel)
            mask |= VAlpha;
        return mask;
    }

    std::array<ColourSlider *, ColourPicker::ChannelCount> sliders{};
    std::array<ColourSpinBox *, ColourPicker::ChannelCount> spinBoxes{};
    HSPicker *wheel = nullptr;
    ColourSlider *intensityVertical = nullptr;
    ColourSlider *temperatureVertical = nullptr;
    ColourSlider *alphaVertical = nullptr;
};

void expectBytes(const RGBData &actual, const RGBData &expected, const std::string &what)
{
    // Levels computed through hue, saturation and value may land on either
    // side of a half.
    EXPECT_NEAR(actual.red, expected.red, 1) << what;
    EXPECT_NEAR(actual.green, expected.green, 1) << what;
    EXPECT_NEAR(actual.blue, expected.blue, 1) << what;
    // Alpha, temperature and the mask take no part in the hue arithmetic, so they get no
    // tolerance.
    EXPECT_EQ(actual.alpha, expected.alpha) << what;
    EXPECT_EQ(actual.temperature, expected.temperature) << what;
    EXPECT_EQ(actual.mask, expected.mask) << what;
}

// Selects the control and the signal for an edit. Sliders of both kinds send a level from 0 to 1,
// while spin boxes and the wheel send whole numbers.
enum class Sender { Slider, VerticalSlider, SpinBox, Wheel };

// One row of the table: the state before, a single edit, and the colour and refreshed controls
// after it. Just the fields that belong to the sender are read, and the others are left at 0.
struct EditCase
{
    const char *name;
    ColourPicker::ColourModel model;
    RGBData start;
    Sender sender;
    // Selects the control for slider and spin box edits; the wheel rows carry NoComponent because
    // the wheel sets hue and saturation together.
    ColourSlider::Component component;
    float level; // slider edits
    int value; // spin box edits; wheel hue
    int value2; // wheel saturation
    RGBData expected;
    // Compared as a whole, so a control refreshed without need fails a row just as a stale one
    // does.
    quint32 refreshed;
};

// Start: (200, 120, 40) is hue 30 degrees, saturation 0.8, intensity 0.784.
constexpr RGBData Orange = full(200, 120, 40, 255, 128);

// Worked values from Orange: red at 0.5 is 127.5 and rounds to 128. Cyan at 0.25 leaves red at
// 0.75, which is 191. Hue at 0.5 is 180 degrees; the highest level stays 200 and the lowest is 200
// * (1 - 0.8) = 40, so the result is (40, 200, 200). Hue at 0 and at 1 both mean red, (200, 40,
// 40). Full intensity scales the bytes by 255 / 200, giving (255, 153, 51).
const EditCase editCases[] = {
    {"red slider", ColourPicker::RGB, Orange, Sender::Slider, ColourSlider::Red, 0.5f, 0, 0, full(128, 120, 40),
     Group & ~slider(0)},
    {"cyan slider", ColourPicker::CMY, Orange, Sender::Slider, ColourSlider::Cyan, 0.25f, 0, 0, full(191, 120, 40),
     Group & ~slider(0)},
    {"yellow slider", ColourPicker::CMY, Orange, Sender::Slider, ColourSlider::Yellow, 1.0f, 0, 0, full(200, 120, 0),
     Group & ~slider(2)},
    {"hue slider", ColourPicker::RGB, Orange, Sender::Slider, ColourSlider::Hue, 0.5f, 0, 0, full(40, 200, 200),
     Group & ~slider(3)},
    {"hue slider at a whole turn", ColourPicker::RGB, Orange, Sender::Slider, ColourSlider::Hue, 1.0f, 0, 0,
     full(200, 40, 40), Group & ~slider(3)},
    {"hue slider at 0", ColourPicker::RGB, Orange, Sender::Slider, ColourSlider::Hue, 0.0f, 0, 0, full(200, 40, 40),
     Group & ~slider(3)},
    {"saturation slider", ColourPicker::RGB, Orange, Sender::Slider, ColourSlider::Saturation, 0.0f, 0, 0,
     full(200, 200, 200), Group & ~slider(4)},
    {"intensity slider", ColourPicker::RGB, Orange, Sender::Slider, ColourSlider::Intensity, 1.0f, 0, 0,
     full(255, 153, 51), Group & ~slider(5)},
    {"vertical intensity slider", ColourPicker::RGB, Orange, Sender::VerticalSlider, ColourSlider::Intensity, 1.0f, 0,
     0, full(255, 153, 51), Group & ~VIntensity},
    {"alpha slider", ColourPicker::RGB, Orange, Sender::Slider, ColourSlider::Alpha, 0.5f, 0, 0,
     full(200, 120, 40, 128), spin(7) | VAlpha},
    {"vertical alpha slider", ColourPicker::RGB, Orange, Sender::VerticalSlider, ColourSlider::Alpha, 0.5f, 0, 0,
     full(200, 120, 40, 128), slider(7) | spin(7)},
    {"temperature slider", ColourPicker::RGB, Orange, Sender::Slider, ColourSlider::Temperature, 0.0f, 0, 0,
     full(200, 120, 40, 255, 0), spin(6) | VTemperature},
    {"vertical temperature slider", ColourPicker::RGB, Orange, Sender::VerticalSlider, ColourSlider::Temperature, 1.0f,
     0, 0, full(200, 120, 40, 255, 255), slider(6) | spin(6)},
    {"red spin box", ColourPicker::RGB, Orange, Sender::SpinBox, ColourSlider::Red, 0, 255, 0, full(255, 120, 40),
     Group & ~spin(0)},
    {"cyan spin box", ColourPicker::CMY, Orange, Sender::SpinBox, ColourSlider::Red, 0, 255, 0, full(0, 120, 40),
     Group & ~spin(0)},
    {"blue spin box", ColourPicker::CMY, Orange, Sender::SpinBox, ColourSlider::Blue, 0, 55, 0, full(200, 120, 200),
     Group & ~spin(2)},
    {"hue spin box", ColourPicker::RGB, Orange, Sender::SpinBox, ColourSlider::Hue, 0, 120, 0, full(40, 200, 40),
     Group & ~spin(3)},
    {"saturation spin box", ColourPicker::RGB, Orange, Sender::SpinBox, ColourSlider::Saturation, 0, 0, 0,
     full(200, 200, 200), Group & ~spin(4)},
    {"intensity spin box", ColourPicker::RGB, Orange, Sender::SpinBox, ColourSlider::Intensity, 0, 255, 0,
     full(255, 153, 51), Group & ~spin(5)},
    {"alpha spin box", ColourPicker::RGB, Orange, Sender::SpinBox, ColourSlider::Alpha, 0, 0, 0, full(200, 120, 40, 0),
     slider(7) | VAlpha},
    {"temperature spin box", ColourPicker::RGB, Orange, Sender::SpinBox, ColourSlider::Temperature, 0, 10, 0,
     full(200, 120, 40, 255, 10), slider(6) | VTemperature},
    {"wheel keeps the intensity", ColourPicker::RGB, Orange, Sender::Wheel, ColourSlider::NoComponent, 0, 240, 255,
     full(0, 0, 200), 0x1f | (0x1f << 8) | Wheel},
    {"wheel in CMY", ColourPicker::CMY, Orange, Sender::Wheel, ColourSlider::NoComponent, 0, 120, 0,
     full(200, 200, 200), 0x1f | (0x1f << 8) | Wheel},
    {"wheel on black starts at full intensity", ColourPicker::RGB, full(0, 0, 0), Sender::Wheel,
     ColourSlider::NoComponent, 0, 240, 255, full(0, 0, 255), Group},
};

class ColourPickerEdits : public ::testing::TestWithParam<EditCase>
{};

} // namespace

// Every sender changes the colour as its channel says and refreshes exactly
// the controls that did not send the edit.
TEST_P(ColourPickerEdits, ChangeLevelsBytesAndControls)
{
    const EditCase &c = GetParam();
    ColourPicker picker;
    Controls controls(picker);
    ASSERT_TRUE(controls.complete());
    // Without the options an edit would force alpha to 255 and temperature to 128, and the rows
    // that edit these two could not pass.
    picker.setOption(ColourPicker::AlphaOption | ColourPicker::TemperatureOption, true);
    picker.setColourModel(c.model);
    picker.setColour(c.start);
    // Starts after the start colour is set, so that change is not counted, but before the marks
    // are placed, so the count of 1 below also proves that marking is silent.
    QSignalSpy changed(&picker, &ColourPicker::colourChanged);
    controls.poison();

    switch (c.sender) {
    case Sender::Slider: {
        // Turns a component into its row. Cyan to yellow share rows 0 to 2 with red, green and
        // blue, so yellow gives 2; alpha and temperature have fixed rows. For the others the enum
        // value is the row, as hue is 3.
        const int channel = c.component >= ColourSlider::Cyan && c.component <= ColourSlider::Yellow
                                ? c.component - ColourSlider::Cyan
                            : c.component == ColourSlider::Alpha       ? 7
                            : c.component == ColourSlider::Temperature ? 6
                                                                       : int(c.component);
        // Emitting the signal from outside hands the picker an exact level without pixel rounding
        // and leaves the slider's own level at the mark.
        emit controls.sliders[channel]->levelChanged(c.component, c.level);
        break;
    }
    case Sender::VerticalSlider: {
        ColourSlider *vertical = c.component == ColourSlider::Intensity ? controls.intensityVertical
                                 : c.component == ColourSlider::Alpha   ? controls.alphaVertical
                                                                        : controls.temperatureVertical;
        emit vertical->levelChanged(c.component, c.level);
        break;
    }
    case Sender::SpinBox: {
        // Cyan to yellow need no case here: spin boxes name their rows by red, green and blue
        // under CMY as well, and the model decides how the number is read. So 255 in row 0 gives
        // red 0, and 55 in row 2 gives blue 200.
        const int channel = c.component == ColourSlider::Alpha         ? 7
                            : c.component == ColourSlider::Temperature ? 6
                                                                       : int(c.component);
        emit controls.spinBoxes[channel]->colourChanged(c.component, c.value);
        break;
    }
    // The first number is the hue in degrees and the second the saturation up to 255. On Orange,
    // 240 and 255 give blue at the old intensity, (0, 0, 200); black has no intensity to keep, so
    // there the result is (0, 0, 255).
    case Sender::Wheel: emit controls.wheel->colourSelectInProgress(uint(c.value), uint(c.value2)); break;
    }

    expectBytes(picker.colour(), c.expected, c.name);
    ASSERT_EQ(changed.count(), 1) << c.name;
    EXPECT_EQ(changed.at(0).at(0).value<RGBData>(), picker.colour()) << c.name;
    // A slider or spin box that sent the edit must still show its mark, which proves that the
    // picker did not write back into it. The two wheel rows that start on Orange differ: their
    // mask includes the wheel itself.
    EXPECT_EQ(controls.refreshed(), c.refreshed)
        << c.name << std::hex << " observed 0x" << controls.refreshed() << " expected 0x" << c.refreshed;
    // The levels agree with the bytes they were turned into.
    EXPECT_NEAR(picker.level(ColourPicker::RedChannel) * 255, picker.colour().red, 0.5) << c.name;
    EXPECT_NEAR(picker.level(ColourPicker::GreenChannel) * 255, picker.colour().green, 0.5) << c.name;
    EXPECT_NEAR(picker.level(ColourPicker::BlueChannel) * 255, picker.colour().blue, 0.5) << c.name;
    // What refreshed controls show matches the levels.
    for (int channel = 0; channel < ColourPicker::ChannelCount; ++channel) {
        // Rows that were not refreshed still hold the mark and cannot be compared. Hue is skipped
        // because its box counts degrees and not 0 to 255.
        if (!(c.refreshed & spin(channel)) || channel == ColourPicker::HueChannel)
            continue;
        float shown = picker.level(Channel(channel));
        // The picker stores red, green and blue under either model; under CMY the first three rows
        // show the complement.
        if (channel < 3 && c.model == ColourPicker::CMY)
            shown = 1 - shown;
        // Adding 0.5 before the cut to int rounds to the nearest number, so a level of 0.5 shows
        // as 128.
        EXPECT_EQ(controls.spinBoxes[channel]->value(), int(shown * 255 + 0.5f)) << c.name << " row " << channel;
        if (c.refreshed & slider(channel)) {
            EXPECT_FLOAT_EQ(controls.sliders[channel]->level(), shown) << c.name << " row " << channel;
        }
    }
}

// Each table row becomes a test of its own with a new picker, so no row inherits state from the
// one before.
INSTANTIATE_TEST_SUITE_P(Senders, ColourPickerEdits, ::testing::ValuesIn(editCases));

TEST(ColourPicker, StartsOnOpaqueBlackInThePickerView)
{
    ColourPicker picker;
    Controls controls(picker);
    EXPECT_EQ(picker.colour(), full(0, 0, 0));
    EXPECT_EQ(picker.view(), ColourPicker::Picker);
    EXPECT_EQ(picker.mode(), 0);
    EXPECT_EQ(picker.colourModel(), ColourPicker::RGB);
    EXPECT_EQ(picker.options(), 0u);
    // isVisibleTo tells whether a control would show if the picker did, so this test needs no
    // window on the screen.
    EXPECT_TRUE(controls.wheel->isVisibleTo(&picker));
    EXPECT_TRUE(controls.intensityVertical->isVisibleTo(&picker));
    EXPECT_FALSE(controls.alphaVertical->isVisibleTo(&picker));
    EXPECT_FALSE(controls.temperatureVertical->isVisibleTo(&picker));
    // The picker view has spin boxes without the horizontal sliders; the wheel and the vertical
    // intensity bar take their place.
    EXPECT_FALSE(controls.sliders[0]->isVisibleTo(&picker));
    EXPECT_TRUE(controls.spinBoxes[0]->isVisibleTo(&picker));
    EXPECT_FALSE(controls.spinBoxes[ColourPicker::AlphaChannel]->isVisibleTo(&picker));
    EXPECT_FALSE(controls.spinBoxes[ColourPicker::TemperatureChannel]->isVisibleTo(&picker));
}

// Edits only ever add channels to the mask: a channel the colour lacks stays
// missing until it is edited.
TEST(ColourPicker, MaskBitsAreOnlyEverSet)
{
    ColourPicker picker;
    Controls controls(picker);
    picker.setOption(ColourPicker::AlphaOption | ColourPicker::TemperatureOption, true);
    const quint8 noTemperature = RGBData::ColourSet;
    picker.setColour(RGBData(10, 20, 30, 40, 50, noTemperature));
    // The byte 50 is there but its mask bit is not, so the level counts as unset and the box stays
    // empty.
    EXPECT_FALSE(ColourPicker::isSet(picker.level(ColourPicker::TemperatureChannel)));
    EXPECT_TRUE(controls.spinBoxes[ColourPicker::TemperatureChannel]->text().isEmpty());

    emit controls.sliders[0]->levelChanged(ColourSlider::Red, 1.0f);
    // Editing red leaves the mask alone and carries the unused temperature byte of 50 through
    // unchanged.
    EXPECT_EQ(picker.colour(), RGBData(255, 20, 30, 40, 50, noTemperature));

    // An edit of the missing channel itself adds its bit, which completes the mask.
    emit controls.spinBoxes[ColourPicker::TemperatureChannel]->colourChanged(ColourSlider::Temperature, 200);
    EXPECT_EQ(picker.colour(), RGBData(255, 20, 30, 40, 200, RGBData::AllSet));
}

TEST(ColourPicker, WithoutOptionsAlphaAndTemperatureAreForced)
{
    ColourPicker picker;
    Controls controls(picker);
    QSignalSpy changed(&picker, &ColourPicker::colourChanged);
    picker.setColour(full(10, 20, 30, 40, 50));
    // setColour forces alpha at once but keeps the temperature of 50; the edit that follows forces
    // the temperature to 128 as well.
    EXPECT_EQ(picker.colour(), full(10, 20, 30, 255, 50));
    emit controls.sliders[1]->levelChanged(ColourSlider::Green, 1.0f);
    EXPECT_EQ(picker.colour(), full(10, 255, 30, 255, 128));
    // One signal comes from setColour and one from the slider edit.
    ASSERT_EQ(changed.count(), 2);
}

TEST(ColourPicker, SetColourEmitsOnlyForAChange)
{
    ColourPicker picker;
    picker.setColour(full(1, 2, 3));
    QSignalSpy changed(&picker, &ColourPicker::colourChanged);
    picker.setColour(full(1, 2, 3));
    EXPECT_EQ(changed.count(), 0);
    // Without the alpha option alpha is always opaque: no change.
    picker.setColour(full(1, 2, 3, 7));
    EXPECT_EQ(changed.count(), 0);
    picker.setColour(full(1, 2, 4));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<RGBData>(), full(1, 2, 4));
}

TEST(ColourPicker, HalfLevelsRoundToBytes)
{
    ColourPicker picker;
    Controls controls(picker);
    // 0.5 * 255 = 127.5 goes up to 128. Below, 0.498 * 255 = 126.99 gives 127, where a plain cut
    // would give 126.
    emit controls.sliders[0]->levelChanged(ColourSlider::Red, 0.5f);
    EXPECT_EQ(picker.colour().red, 128);
    emit controls.sliders[0]->levelChanged(ColourSlider::Red, 0.498f);
    EXPECT_EQ(picker.colour().red, 127);
}

TEST(ColourPicker, HueOnNoColourGivesWhite)
{
    ColourPicker picker;
    Controls controls(picker);
    // An empty list leaves the picker without a colour, so the hue edit finds no saturation or
    // intensity to work with.
    picker.setColours({});
    emit controls.sliders[ColourPicker::HueChannel]->levelChanged(ColourSlider::Hue, 0.25f);
    EXPECT_EQ(picker.colour(), full(255, 255, 255));
    // The hue stays what the user chose although white has none.
    EXPECT_FLOAT_EQ(picker.level(ColourPicker::HueChannel), 0.25f);
    // A quarter turn is 90 degrees. The number comes from the stored level, since working it out
    // again from white would lose it.
    EXPECT_EQ(controls.spinBoxes[ColourPicker::HueChannel]->value(), 90);
}

TEST(ColourPicker, GreyThenSaturationGivesRedTint)
{
    ColourPicker picker;
    Controls controls(picker);
    picker.setColour(full(100, 100, 100));
    EXPECT_EQ(controls.spinBoxes[ColourPicker::HueChannel]->value(), 0);
    EXPECT_EQ(controls.spinBoxes[ColourPicker::SaturationChannel]->value(), 0);
    // Grey has no hue of its own and counts as 0, which is red. At half saturation red stays at
    // 100 and the other two fall to 100 * (1 - 0.5) = 50.
    emit controls.sliders[ColourPicker::SaturationChannel]->levelChanged(ColourSlider::Saturation, 0.5f);
    EXPECT_EQ(picker.colour(), full(100, 50, 50));
}

TEST(ColourPicker, CmyModelShowsComplements)
{
    ColourPicker picker;
    Controls controls(picker);
    picker.setColour(full(255, 0, 64));
    QSignalSpy model(&picker, &ColourPicker::colourModelChanged);
    picker.setColourModel(ColourPicker::CMY);
    ASSERT_EQ(model.count(), 1);
    // The complements of (255, 0, 64): 255 - 255 = 0, 255 - 0 = 255 and 255 - 64 = 191.
    EXPECT_EQ(controls.spinBoxes[0]->value(), 0);
    EXPECT_EQ(controls.spinBoxes[1]->value(), 255);
    EXPECT_EQ(controls.spinBoxes[2]->value(), 191);
    EXPECT_EQ(controls.sliders[0]->component(), ColourSlider::Cyan);
    EXPECT_FLOAT_EQ(controls.sliders[1]->level(), 1.0f);
    const auto labels = picker.findChildren<QLabel *>();
    QStringList texts;
    for (QLabel *label : labels)
        texts << label->text();
    EXPECT_TRUE(texts.contains("C"));
    EXPECT_FALSE(texts.contains("R"));

    // Full cyan leaves no red. The component is Red even now, because it names the row and not the
    // ink.
    emit controls.spinBoxes[0]->colourChanged(ColourSlider::Red, 255);
    EXPECT_EQ(picker.colour().red, 0);
    EXPECT_FLOAT_EQ(controls.sliders[0]->level(), 1.0f);

    // Setting the model already in use must not emit again.
    picker.setColourModel(ColourPicker::CMY);
    EXPECT_EQ(model.count(), 1);
}

TEST(ColourPicker, SetColoursOfEqualColoursShowsThatColour)
{
    ColourPicker picker;
    Controls controls(picker);
    QSignalSpy changed(&picker, &ColourPicker::colourChanged);
    picker.setColours({full(200, 10, 50), full(200, 10, 50)});
    EXPECT_EQ(picker.colour(), full(200, 10, 50));
    for (int channel = 0; channel < 6; ++channel)
        EXPECT_FALSE(controls.spinBoxes[channel]->text().isEmpty()) << channel;
    // A hue of -1 is what the wheel reports when it has no colour to show.
    EXPECT_NE(controls.wheel->hue(), -1.0f);
    EXPECT_TRUE(picker.selectionOverlay()->colours().empty());
    // The colour went from black to a new value without a signal: setColours takes over a
    // selection and, unlike setColour, does not report it as a change.
    EXPECT_EQ(changed.count(), 0);
}

TEST(ColourPicker, SetColoursOfDifferingColoursLeavesMixedLevels)
{
    ColourPicker picker;
    Controls controls(picker);
    QSignalSpy changed(&picker, &ColourPicker::colourChanged);
    const std::vector<RGBData> colours{full(200, 10, 50), full(200, 10, 100)};
    picker.setColours(colours);

    // Channels are compared one by one. Red, green and intensity agree and keep their levels,
    // while blue, 50 against 100, differs and takes the hue with it. With levels missing there is
    // no single colour, so colour() is empty.
    EXPECT_EQ(picker.colour(), RGBData());
    EXPECT_EQ(controls.spinBoxes[ColourPicker::RedChannel]->value(), 200);
    EXPECT_EQ(controls.spinBoxes[ColourPicker::GreenChannel]->value(), 10);
    EXPECT_EQ(controls.spinBoxes[ColourPicker::IntensityChannel]->value(), 200);
    // Both colours have 200 as the highest and 10 as the lowest byte, so the saturation is 190 /
    // 200 = 0.95 for each although their blue differs.
    EXPECT_FALSE(controls.spinBoxes[ColourPicker::SaturationChannel]->text().isEmpty());
    EXPECT_TRUE(controls.spinBoxes[ColourPicker::BlueChannel]->text().isEmpty());
    EXPECT_TRUE(controls.spinBoxes[ColourPicker::HueChannel]->text().isEmpty());
    EXPECT_EQ(controls.spinBoxes[ColourPicker::BlueChannel]->lastValue(), -1);
    EXPECT_FALSE(controls.sliders[ColourPicker::BlueChannel]->hasLevel());
    EXPECT_FALSE(controls.sliders[ColourPicker::HueChannel]->hasLevel());
    EXPECT_FLOAT_EQ(controls.sliders[ColourPicker::RedChannel]->level(), 200 / 255.0f);
    EXPECT_EQ(controls.wheel->hue(), -1.0f);
    EXPECT_EQ(picker.selectionOverlay()->colours(), colours);
    EXPECT_EQ(changed.count(), 0);

    // The first edit makes one colour of the selection again and drops the
    // marks of the separate colours.
    emit controls.sliders[ColourPicker::BlueChannel]->levelChanged(ColourSlider::Blue, 0.0f);
    // Blue takes the edited level, and the red and green that the colours shared are kept.
    EXPECT_EQ(picker.colour(), full(200, 10, 0));
    EXPECT_TRUE(picker.selectionOverlay()->colours().empty());
    EXPECT_EQ(changed.count(), 1);
}

TEST(ColourPicker, SetColoursWithAnIncompleteColourResetsAll)
{
    ColourPicker picker;
    Controls controls(picker);
    QSignalSpy changed(&picker, &ColourPicker::colourChanged);
    const std::vector<RGBData> colours{full(200, 10, 50), RGBData(200, 10, 50, 255, 128, RGBData::ColourSet),
                                       full(200, 10, 50)};
    picker.setColours(colours);
    // The three colours have the same bytes and the second lacks just the temperature bit, yet the
    // six colour channels lose their levels too: one incomplete colour is enough to reset them.
    EXPECT_EQ(picker.colour(), RGBData());
    for (int channel = 0; channel < 6; ++channel) {
        EXPECT_FALSE(ColourPicker::isSet(picker.level(Channel(channel)))) << channel;
        EXPECT_TRUE(controls.spinBoxes[channel]->text().isEmpty()) << channel;
    }
    EXPECT_EQ(controls.wheel->hue(), -1.0f);
    // The overlay still receives the whole selection, so the colours can be marked even though no
    // level is shown.
    EXPECT_EQ(picker.selectionOverlay()->colours(), colours);
    EXPECT_EQ(changed.count(), 0);
}

TEST(ColourPicker, SetColoursIsCallableThroughTheMetaObject)
{
    ColourPicker picker;
    const std::vector<RGBData> colours{full(1, 2, 3)};
    // The method is looked up by name at run time, so the compiler would not notice a rename;
    // invokeMethod then returns false.
    ASSERT_TRUE(QMetaObject::invokeMethod(&picker, "setColours", Q_ARG(std::vector<RGBData>, colours)));
    EXPECT_EQ(picker.colour(), full(1, 2, 3));
}

TEST(ColourPicker, TurningAlphaOffMakesTheColourOpaque)
{
    ColourPicker picker;
    Controls controls(picker);
    picker.setOption(ColourPicker::AlphaOption, true);
    picker.setColour(full(10, 20, 30, 128));
    EXPECT_TRUE(controls.spinBoxes[ColourPicker::AlphaChannel]->isVisibleTo(&picker));
    EXPECT_TRUE(controls.alphaVertical->isVisibleTo(&picker));
    // In the picker view alpha is edited with the spin box and the vertical bar; its horizontal
    // slider belongs to the sliders view.
    EXPECT_FALSE(controls.sliders[ColourPicker::AlphaChannel]->isVisibleTo(&picker));
    QSignalSpy changed(&picker, &ColourPicker::colourChanged);
    // Alpha is forced from 128 to 255, so the colour changes and is reported once. The same call
    // repeated below finds nothing to change.
    picker.setOption(ColourPicker::AlphaOption, false);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(picker.colour().alpha, 255);
    EXPECT_FALSE(controls.spinBoxes[ColourPicker::AlphaChannel]->isVisibleTo(&picker));
    EXPECT_FALSE(controls.alphaVertical->isVisibleTo(&picker));
    picker.setOption(ColourPicker::AlphaOption, false);
    EXPECT_EQ(changed.count(), 1);

    picker.setOption(ColourPicker::TemperatureOption, true);
    picker.setColour(full(10, 20, 30, 255, 0));
    changed.clear();
    // Temperature behaves the same way, but its forced value is the middle, so 0 becomes 128.
    picker.setOption(ColourPicker::TemperatureOption, false);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(picker.colour().temperature, 128);
}

TEST(ColourPicker, ReturnTwiceInASpinBoxEmitsOnce)
{
    ColourPicker picker;
    Controls controls(picker);
    picker.setView(ColourPicker::Sliders);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    QSignalSpy changed(&picker, &ColourPicker::colourChanged);
    ColourSpinBox *red = controls.spinBoxes[0];
    red->setFocus();
    red->selectAll();
    QTest::keyClicks(red, "77");
    QTest::keyClick(red, Qt::Key_Return);
    // The box already reported 77, so a second Return with the same number must stay silent.
    QTest::keyClick(red, Qt::Key_Return);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(picker.colour().red, 77);
}

// Real drags: every move over a slider or the wheel is an edit, and the
// colour at the end is the one under the released pointer.
TEST(ColourPicker, DragsOverSlidersAndWheelEmitPerMove)
{
    ColourPicker picker;
    Controls controls(picker);
    picker.resize(600, 300);
    picker.setView(ColourPicker::Sliders);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    QSignalSpy changed(&picker, &ColourPicker::colourChanged);

    ColourSlider *red = controls.sliders[0];
    const int y = red->height() / 2;
    QTest::mousePress(red, Qt::LeftButton, Qt::NoModifier, QPoint(10, y));
    const int moves[] = {20, 40, 60, 80};
    for (int x : moves)
        QTest::mouseMove(red, QPoint(x, y));
    QTest::mouseRelease(red, Qt::LeftButton, Qt::NoModifier, QPoint(80, y));
    // The press is an edit itself, so it adds 1 to the four moves. The release is at the last
    // position and adds nothing.
    ASSERT_EQ(changed.count(), 1 + int(std::size(moves)));
    // Pixel 0 is level 0 and pixel width - 1 is level 1. In a slider 401 pixels wide, x = 80 would
    // give 80 / 400 = 0.2 and the byte 51. The upper bound covers a slider narrower than the drag.
    const quint8 expected = quint8(std::min(int(80.0f / (red->width() - 1) * 255 + 0.5f), 255));
    EXPECT_EQ(picker.colour().red, expected);
    EXPECT_EQ(changed.last().at(0).value<RGBData>(), picker.colour());

    picker.setView(ColourPicker::Picker);
    // Lets the layout size the wheel after the change of view, because its centre and radius are
    // read next.
    QCoreApplication::processEvents();
    changed.clear();
    HSPicker *wheel = controls.wheel;
    const QPoint centre(wheel->width() / 2, wheel->height() / 2);
    // Falls back to half the shorter side where the wheel reports no radius.
    const int r = wheel->radius() > 0 ? wheel->radius() : std::min(wheel->width(), wheel->height()) / 2;
    // Half the radius keeps the pointer well inside the wheel. The drag goes from above the centre
    // over its right side to a point below it.
    QTest::mousePress(wheel, Qt::LeftButton, Qt::NoModifier, centre + QPoint(0, -r / 2));
    QTest::mouseMove(wheel, centre + QPoint(r / 2, 0));
    QTest::mouseMove(wheel, centre + QPoint(0, r / 2));
    QTest::mouseRelease(wheel, Qt::LeftButton, Qt::NoModifier, centre + QPoint(0, r / 2));
    // One press and two moves; the release repeats the last point.
    ASSERT_EQ(changed.count(), 3);
    // 180 degrees at half saturation, at the intensity the colour had.
    EXPECT_EQ(controls.spinBoxes[ColourPicker::HueChannel]->value(), 180);
    EXPECT_EQ(picker.colour(), changed.last().at(0).value<RGBData>());
    // At 180 degrees green and blue are equal and highest, and at half saturation red lies below
    // them.
    EXPECT_LT(picker.colour().red, picker.colour().green);
    EXPECT_EQ(picker.colour().green, picker.colour().blue);
}

TEST(ColourPickerViews, SwitchingViewsAndModels)
{
    ColourPicker picker;
    Controls controls(picker);
    QSignalSpy views(&picker, &ColourPicker::viewChanged);
    QSignalSpy models(&picker, &ColourPicker::colourModelChanged);

    picker.setView(ColourPicker::Sliders);
    ASSERT_EQ(views.count(), 1);
    EXPECT_EQ(views.at(0).at(0).value<ColourPicker::View>(), ColourPicker::Sliders);
    // The mode joins view and model in one number: 0 is the picker view, 1 the sliders in RGB, 2
    // the sliders in CMY and 3 the palettes.
    EXPECT_EQ(picker.mode(), 1);
    EXPECT_TRUE(controls.sliders[0]->isVisibleTo(&picker));
    EXPECT_EQ(controls.sliders[0]->component(), ColourSlider::Red);
    EXPECT_FALSE(controls.wheel->isVisibleTo(&picker));
    EXPECT_FALSE(controls.intensityVertical->isVisibleTo(&picker));
    EXPECT_FALSE(controls.sliders[ColourPicker::AlphaChannel]->isVisibleTo(&picker));

    auto *cmy = picker.findChild<QAction *>("cmyAction");
    ASSERT_NE(cmy, nullptr);
    // The sliders view is already open, so the action changes the model and leaves the view alone;
    // just one of the two signals may fire.
    cmy->trigger();
    EXPECT_EQ(views.count(), 1);
    ASSERT_EQ(models.count(), 1);
    EXPECT_EQ(picker.colourModel(), ColourPicker::CMY);
    EXPECT_EQ(controls.sliders[0]->component(), ColourSlider::Cyan);
    // The button takes over the model chosen last, so a press on it leads back to CMY.
    EXPECT_EQ(picker.findChild<QToolButton *>("slidersButton")->defaultAction(), cmy);

    // Back in the picker view, the model is kept for the next visit.
    picker.setView(ColourPicker::Picker);
    EXPECT_EQ(views.count(), 2);
    EXPECT_TRUE(controls.wheel->isVisibleTo(&picker));
    EXPECT_FALSE(controls.sliders[0]->isVisibleTo(&picker));
    picker.setView(ColourPicker::Sliders);
    EXPECT_EQ(picker.mode(), 2);
    EXPECT_EQ(picker.colourModel(), ColourPicker::CMY);

    // While the sliders view is shown, a model change also switches mode.
    picker.setColourModel(ColourPicker::RGB);
    EXPECT_EQ(picker.mode(), 1);
    EXPECT_TRUE(picker.findChild<QAction *>("rgbAction")->isChecked());
}

TEST(ColourPickerViews, PaletteViewNeedsPalettes)
{
    ColourPicker picker;
    QSignalSpy views(&picker, &ColourPicker::viewChanged);
    // Needs an empty palette model, which holds as long as the palette tests destroy what they
    // register. The request is then refused without a signal.
    picker.setView(ColourPicker::Palettes);
    EXPECT_EQ(picker.view(), ColourPicker::Picker);
    EXPECT_EQ(views.count(), 0);
    EXPECT_TRUE(picker.findChild<QAction *>("hsAction")->isChecked());
    EXPECT_FALSE(picker.findChild<QToolButton *>("palettesButton")->isVisibleTo(&picker));
    // The refusal has to hold for the action as well, and the check mark has to be on hsAction
    // afterwards.
    picker.findChild<QAction *>("paletteAction")->trigger();
    EXPECT_EQ(picker.view(), ColourPicker::Picker);
    EXPECT_TRUE(picker.findChild<QAction *>("hsAction")->isChecked());
}

TEST(ColourPickerViews, OptionalRowsFollowTheView)
{
    ColourPicker picker;
    Controls controls(picker);
    picker.setOption(ColourPicker::TemperatureOption, true);
    // The option decides whether temperature is offered at all, and the view decides which of its
    // two sliders appears.
    EXPECT_TRUE(controls.temperatureVertical->isVisibleTo(&picker));
    EXPECT_FALSE(controls.sliders[ColourPicker::TemperatureChannel]->isVisibleTo(&picker));
    picker.setView(ColourPicker::Sliders);
    EXPECT_FALSE(controls.temperatureVertical->isVisibleTo(&picker));
    EXPECT_TRUE(controls.sliders[ColourPicker::TemperatureChannel]->isVisibleTo(&picker));
    // Alpha stays hidden in the sliders view too, since its option was never turned on.
    EXPECT_FALSE(controls.sliders[ColourPicker::AlphaChannel]->isVisibleTo(&picker));
}

TEST(ColourPickerViews, TabOrderChainsSpinBoxesAndButtons)
{
    QWidget window;
    auto *before = new QToolButton(&window);
    auto *picker = new ColourPicker(&window);
    auto *after = new QToolButton(&window);
    Controls controls(*picker);
    auto *pickerButton = picker->findChild<QToolButton *>("pickerButton");
    auto *slidersButton = picker->findChild<QToolButton *>("slidersButton");
    auto *palettesButton = picker->findChild<QToolButton *>("palettesButton");
    // The picker links its own controls in between the two widgets and returns the end of the
    // chain, which a caller can use as the start of the next one.
    EXPECT_EQ(picker->setTabOrder(before, after), after);

    std::vector<QWidget *> expected{before};
    // The spin boxes come in channel order, red first and alpha last.
    expected.insert(expected.end(), controls.spinBoxes.begin(), controls.spinBoxes.end());
    expected.insert(expected.end(), {pickerButton, slidersButton, palettesButton, after});
    // The focus chain also passes the spin boxes' inner line edits; only the
    // order of the chained widgets counts.
    std::vector<QWidget *> chain;
    QWidget *widget = before;
    // The focus chain is a ring, so without the bound of 100 steps a missing widget would keep
    // this loop running forever.
    for (int step = 0; step < 100 && chain.size() < expected.size(); ++step, widget = widget->nextInFocusChain()) {
        if (std::find(expected.begin(), expected.end(), widget) != expected.end())
            chain.push_back(widget);
    }
    EXPECT_EQ(chain, expected);
    // With no outer widgets the chain ends at the picker's own last button.
    EXPECT_EQ(picker->setTabOrder(nullptr, nullptr), palettesButton);
}

namespace {

// Finds a tool button by the action it presents, so the button needs no object name here. Null
// means that no button has the action, and callers have to check for it.
QToolButton *buttonOf(ColourPicker &picker, const char *actionName)
{
    auto *action = picker.findChild<QAction *>(actionName);
    for (QToolButton *button : picker.findChildren<QToolButton *>()) {
        if (button->defaultAction() == action)
            return button;
    }
    return nullptr;
}

} // namespace

TEST(ColourPickerPalettes, RegisteredPalettesOfferThePaletteView)
{
    ColourPicker picker;
    auto *palettesButton = picker.findChild<QToolButton *>("palettesButton");
    QToolButton *save = buttonOf(picker, "saveAction");
    QToolButton *edit = buttonOf(picker, "editAction");
    ASSERT_TRUE(palettesButton && save && edit);
    EXPECT_FALSE(picker.hasPalettes());
    EXPECT_FALSE(save->isVisibleTo(&picker));

    auto palette = std::make_unique<ColourPalette>();
    // The picker exists already, so it has to follow the shared model while it lives and not just
    // read it once when built.
    ColourPaletteModel::instance()->addPalette(palette.get());
    EXPECT_TRUE(picker.hasPalettes());
    EXPECT_TRUE(palettesButton->isVisibleTo(&picker));
    EXPECT_TRUE(save->isVisibleTo(&picker));
    EXPECT_FALSE(edit->isVisibleTo(&picker));

    QSignalSpy views(&picker, &ColourPicker::viewChanged);
    picker.setView(ColourPicker::Palettes);
    ASSERT_EQ(views.count(), 1);
    EXPECT_EQ(picker.view(), ColourPicker::Palettes);
    EXPECT_EQ(picker.mode(), 3);
    // Save and edit change places: outside the palette view the current colour can be saved, and
    // inside it the palettes can be edited.
    EXPECT_TRUE(edit->isVisibleTo(&picker));
    EXPECT_FALSE(save->isVisibleTo(&picker));
    EXPECT_TRUE(picker.findChild<ColourPaletteLibraryWidget *>()->isVisibleTo(&picker));

    // A colour picked in a palette becomes the picker's colour.
    palette->addColour(full(9, 8, 7));
    QSignalSpy changed(&picker, &ColourPicker::colourChanged);
    auto *library = picker.findChild<ColourPaletteLibraryWidget *>();
    // Stands for a click in the library. The picker was still black, so this is one change and one
    // signal.
    emit library->colourSelected(full(9, 8, 7));
    EXPECT_EQ(picker.colour(), full(9, 8, 7));
    EXPECT_EQ(changed.count(), 1);

    // Leaving the palette view ends editing.
    picker.findChild<QAction *>("editAction")->setChecked(true);
    ASSERT_GE(library->editorCount(), 1);
    EXPECT_TRUE(library->editor(0)->isEditEnabled());
    picker.setView(ColourPicker::Sliders);
    EXPECT_FALSE(library->editor(0)->isEditEnabled());
    EXPECT_FALSE(edit->isVisibleTo(&picker));
    EXPECT_TRUE(save->isVisibleTo(&picker));

    // The model holds a plain pointer, and the palette's destruction takes it out; the picker must
    // notice and hide the palette controls again.
    palette.reset();
    EXPECT_FALSE(picker.hasPalettes());
    EXPECT_FALSE(palettesButton->isVisibleTo(&picker));
    EXPECT_FALSE(save->isVisibleTo(&picker));
}

TEST(ColourPickerPalettes, LosingTheLastPaletteLeavesThePaletteView)
{
    // Created before the picker, so the palette view is on offer from the start and no later
    // registration is needed.
    auto palette = std::make_unique<ColourPalette>();
    ColourPaletteModel::instance()->addPalette(palette.get());
    ColourPicker picker;
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    picker.setView(ColourPicker::Palettes);
    ASSERT_EQ(picker.view(), ColourPicker::Palettes);
    // The open view loses what it shows, so the picker has to go back to the wheel without being
    // asked.
    palette.reset();
    EXPECT_EQ(picker.view(), ColourPicker::Picker);
    EXPECT_TRUE(picker.findChild<HSPicker *>("hsPicker")->isVisible());
}

TEST(ColourPickerPalettes, HidingEndsEditMode)
{
    auto palette = std::make_unique<ColourPalette>();
    ColourPaletteModel::instance()->addPalette(palette.get());
    ColourPicker picker;
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    picker.setView(ColourPicker::Palettes);
    auto *edit = picker.findChild<QAction *>("editAction");
    edit->setChecked(true);
    auto *library = picker.findChild<ColourPaletteLibraryWidget *>();
    ASSERT_TRUE(library->editor(0)->isEditEnabled());
    // Edit mode lives both in the action and in the editors. Both have to be off, or the two would
    // disagree when the picker is shown again.
    picker.hide();
    EXPECT_FALSE(edit->isChecked());
    EXPECT_FALSE(library->editor(0)->isEditEnabled());
}

TEST(ColourPickerPalettes, SavingAppendsToTheFirstPaletteWithAFlight)
{
    auto first = std::make_unique<ColourPalette>();
    auto second = std::make_unique<ColourPalette>();
    ColourPaletteModel::instance()->addPalette(first.get());
    ColourPaletteModel::instance()->addPalette(second.get());
    ColourPicker picker;
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    auto *save = picker.findChild<QAction *>("saveAction");

    picker.setColours({full(1, 1, 1), full(2, 2, 2)});
    // A mixed selection has no single colour to save. A disabled QAction ignores trigger(), so the
    // palette stays empty.
    EXPECT_FALSE(save->isEnabled());
    save->trigger();
    EXPECT_EQ(first->count(), 0);

    picker.setColour(full(30, 60, 90));
    EXPECT_TRUE(save->isEnabled());
    // The second save does not wait for the first animation to end. Both entries are stored at
    // once, and equal colours are kept twice, unlike in a swatch of recent colours.
    save->trigger();
    save->trigger();
    ASSERT_EQ(first->count(), 2);
    EXPECT_EQ(first->colourAt(0), full(30, 60, 90));
    EXPECT_EQ(first->colourAt(1), full(30, 60, 90));
    EXPECT_EQ(second->count(), 0);

    auto *flight = picker.findChild<QPropertyAnimation *>();
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->state(), QAbstractAnimation::Running);
    // The animation moves a small widget, which is reached through the target because the test has
    // no other handle to it.
    auto *swatch = qobject_cast<QWidget *>(flight->targetObject());
    ASSERT_NE(swatch, nullptr);
    EXPECT_TRUE(swatch->isVisible());
    // The flight ends on the button that opens the palettes.
    EXPECT_EQ(flight->endValue().toRect(), picker.findChild<QToolButton *>("palettesButton")->geometry());
    // Runs the event loop for up to two seconds until the flight is over. The pointer is read
    // after that, so the test relies on the widget being hidden at the end and not deleted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!swatch->isVisible()); }, 2000))
        << "waiting for: !swatch->isVisible()";
}

// A language change gives every text again, the rows as the model names
// them.
TEST(ColourPickerViews, LanguageChangeRetranslatesForTheModel)
{
    ColourPicker picker;
    picker.setColourModel(ColourPicker::CMY);
    auto labels = picker.findChildren<QLabel *>();
    // With this mark in each label, one that the retranslation misses would turn up as a question
    // mark in the sorted list.
    for (QLabel *label : labels)
        label->setText("?");
    auto *hs = picker.findChild<QAction *>("hsAction");
    hs->setText("?");
    QEvent change(QEvent::LanguageChange);
    // sendEvent returns after the event has been handled, so the texts can be read at once and no
    // translator has to be installed.
    QCoreApplication::sendEvent(&picker, &change);
    QStringList texts;
    for (QLabel *label : labels)
        texts << label->text();
    // Sorted so that the check does not depend on the order in which the labels were created.
    texts.sort();
    // C, M and Y appear where the RGB model would have R, G and B, and the rows for alpha and
    // temperature get their texts although they are hidden.
    EXPECT_EQ(texts, (QStringList{"A", "C", "H", "I", "M", "S", "T", "Y"}));
    EXPECT_EQ(hs->text(), "HSI");
    EXPECT_EQ(picker.findChild<QAction *>("saveAction")->toolTip(), "Save to palette");
}
