/*
 * Fills two windows with colour widgets in chosen states and hands each to expectScreenshot under
 * a name and a size. The widgets belong to their window as Qt children, while the swatch and the
 * palettes are locals that the widgets refer to, so these must live until the picture is taken.
 * Inputs are constants or follow from loop counters, so the contents do not vary between runs.
 */
#include "talvik_widgets/colour/colour_button.h"
#include "talvik_widgets/colour/colour_label.h"
#include "talvik_widgets/colour/colour_palette.h"
#include "talvik_widgets/colour/colour_palette_editor.h"
#include "talvik_widgets/colour/colour_slider.h"
#include "talvik_widgets/colour/colour_spin_box.h"
#include "talvik_widgets/colour/colour_swatch.h"

#include "orvello_test/screenshot.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Talvik;

namespace {

// Temperature is fixed at 128 and the mask claims all levels, so a colour from here is complete; a
// bare RGBData() below is the case without levels.
RGBData colour(quint8 red, quint8 green, quint8 blue, quint8 alpha = 255)
{
    return RGBData(red, green, blue, alpha, 128, RGBData::AllSet);
}

} // namespace

// The component rows as the picker lays them out (label, bar, spin box) for
// one colour in hue, saturation and intensity and in red, green and blue,
// with an alpha row over the checkerboard, a temperature bar with outside
// stops, a disabled row in grey and a row without a level (a mixed
// selection), beside colour labels.
TEST(ColourEditorsScreenshot, ComponentRows)
{
    const QColor base(230, 120, 40, 160);
    QWidget window;
    window.setWindowTitle("Colour rows");
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new QGridLayout();
    // Values are in the units of the spin box, and the slider level is derived from them in the
    // loop. Cyan is the complement of red: 255 - 230 = 25.
    const struct
    {
        const char *name;
        ColourSlider::Component component;
        int value;
    } rows[] = {
        {"H", ColourSlider::Hue, base.hsvHue()},      {"S", ColourSlider::Saturation, base.hsvSaturation()},
        {"I", ColourSlider::Intensity, base.value()}, {"R", ColourSlider::Red, base.red()},
        {"G", ColourSlider::Green, base.green()},     {"B", ColourSlider::Blue, base.blue()},
        {"C", ColourSlider::Cyan, 255 - base.red()},  {"A", ColourSlider::Alpha, base.alpha()},
        {"T", ColourSlider::Temperature, 128},
    };
    int row = 0;
    for (const auto &r : rows) {
        auto *slider = new ColourSlider(r.component, Qt::Horizontal, &window);
        slider->setColour(base);
        if (r.component == ColourSlider::Temperature)
            slider->setGradient({{0.0, QColor(255, 150, 60)}, {0.5, Qt::white}, {1.0, QColor(150, 190, 255)}});
        // Each number is divided by the top of its own range: hue 25 gives about 0.07 and red 230
        // about 0.90.
        slider->setLevel(r.value / (r.component == ColourSlider::Hue ? 359.0f : 255.0f));
        auto *spin = new ColourSpinBox(r.component, &window);
        spin->setValue(r.value);
        grid->addWidget(new QLabel(r.name, &window), row, 0);
        grid->addWidget(slider, row, 1);
        grid->addWidget(spin, row, 2);
        ++row;
    }
    auto *disabled = new ColourSlider(ColourSlider::Hue, Qt::Horizontal, &window);
    disabled->setColour(base);
    disabled->setLevel(0.1f);
    disabled->setEnabled(false);
    // row carries on from the loop and advances with the last widget of each extra row, so label,
    // bar and box share a line.
    grid->addWidget(new QLabel("Off", &window), row, 0);
    grid->addWidget(disabled, row++, 1);
    auto *mixed = new ColourSlider(ColourSlider::Red, Qt::Horizontal, &window);
    // setLevel is not called here, so the bar has a colour to draw from but no level to mark.
    mixed->setColour(base);
    auto *mixedSpin = new ColourSpinBox(ColourSlider::Red, &window);
    mixedSpin->clear();
    grid->addWidget(new QLabel("Mix", &window), row, 0);
    grid->addWidget(mixed, row, 1);
    grid->addWidget(mixedSpin, row++, 2);

    auto *top = new QHBoxLayout();
    // The stretch of 1 gives spare width to the grid, and the vertical bar beside it keeps its own
    // width.
    top->addLayout(grid, 1);
    auto *vertical = new ColourSlider(ColourSlider::Intensity, Qt::Vertical, &window);
    vertical->setColour(base);
    vertical->setLevel(0.75f);
    top->addWidget(vertical);
    layout->addLayout(top);

    auto *labels = new QHBoxLayout();
    for (const RGBData &shown : {colour(230, 120, 40), colour(230, 120, 40, 160), RGBData()}) {
        auto *label = new ColourLabel(shown, &window);
        label->setMinimumSize(60, 30);
        labels->addWidget(label);
    }
    layout->addLayout(labels);
    // Takes up the spare height, so the rows above are not pulled apart in the 420 pixel high
    // picture.
    layout->addStretch(1);
    OrvelloTest::expectScreenshot(window, "colour_component_rows", QSize(340, 420));
}

// Colour buttons (opaque, half transparent, no colour), the row of recent
// colours, and two palettes, one of them in edit mode.
TEST(ColourEditorsScreenshot, ButtonsSwatchesAndPalettes)
{
    QWidget window;
    window.setWindowTitle("Colour buttons and palettes");
    auto *layout = new QVBoxLayout(&window);

    auto *buttons = new QHBoxLayout();
    for (const RGBData &shown : {colour(40, 120, 230), colour(40, 120, 230, 110), RGBData()}) {
        auto *button = new ColourButton(&window);
        button->setColour(shown);
        button->setMinimumSize(60, 28);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    // Declared after the window and so destroyed before it; the row empties itself when its swatch
    // goes.
    ColourSwatch recent;
    recent.setCapacity(6);
    // The last colour added comes first, so the row reads half transparent yellow, green, red and
    // three unused places.
    for (const RGBData &shown : {colour(200, 30, 30), colour(30, 160, 60), colour(250, 210, 0, 128)})
        recent.addColour(shown);
    auto *swatches = new ColourSwatchWidget(&window);
    swatches->setSwatch(&recent);
    layout->addWidget(swatches);

    ColourPalette warm;
    ColourPalette cool;
    for (int i = 0; i < 11; ++i) {
        // The steps stay within a byte: at i = 10 warm has red 255 - 80 = 175 and green 40 + 180 =
        // 220. Entry 3 is partly transparent.
        warm.addColour(colour(quint8(255 - i * 8), quint8(40 + i * 18), quint8(20 + i * 4), i == 3 ? 120 : 255));
        cool.addColour(colour(quint8(20 + i * 10), quint8(90 + i * 12), quint8(255 - i * 6)));
    }
    // The palette page: the library of registered palettes, the second one
    // being edited.
    ColourPaletteModel::instance()->addPalette(&warm);
    ColourPaletteModel::instance()->addPalette(&cool);
    auto *library = new ColourPaletteLibraryWidget(&window);
    library->editor(1)->setEditEnabled(true);
    layout->addWidget(library, 1);
    OrvelloTest::expectScreenshot(window, "colour_buttons_and_palettes", QSize(340, 360));
}
