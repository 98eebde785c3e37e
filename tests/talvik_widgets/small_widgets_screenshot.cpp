/*
 * Builds one window with spin boxes, elided labels and command buttons in their contrasting states
 * and compares it with a stored screenshot. Each pair puts a plain case beside a special one: a
 * spin box with and without delta mode, a path that fits and one that does not, a button with and
 * without a description. After the picture, the labels are asked whether they cut their text.
 */
#include "talvik_widgets/command_button.h"
#include "talvik_widgets/delta_spin_box.h"
#include "talvik_widgets/elided_label.h"

#include "orvello_test/screenshot.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

// A property panel's row of spin boxes, one showing a value and one for a
// selection without a single value, beside command buttons and elided labels.
TEST(SmallWidgetsScreenshot, DeltaSpinBoxesCommandButtonsAndElidedLabels)
{
    QWidget window;
    window.setWindowTitle("Small widgets");
    auto *layout = new QVBoxLayout(&window);

    auto *form = new QFormLayout();
    auto *width = new Talvik::DeltaSpinBox(&window);
    width->setRange(0, 8192);
    width->setSuffix(" px");
    width->setValue(1920);
    auto *height = new Talvik::DeltaSpinBox(&window);
    height->setRange(0, 8192);
    height->setSuffix(" px");
    height->setValue(1080);
    // The box holds 1080 but is switched to delta mode, so the picture shows how it looks for a
    // mixed selection.
    height->setDeltaMode(true);
    auto *opacity = new Talvik::DeltaDoubleSpinBox(&window);
    opacity->setRange(0.0, 1.0);
    opacity->setSingleStep(0.05);
    opacity->setValue(0.75);
    auto *rotation = new Talvik::DeltaDoubleSpinBox(&window);
    rotation->setSuffix(" deg");
    rotation->setDeltaMode(true);
    // These row layouts have no parent at first; the form takes them over when its rows are added.
    auto *sizes = new QHBoxLayout();
    sizes->addWidget(width);
    sizes->addWidget(height);
    auto *turns = new QHBoxLayout();
    turns->addWidget(opacity);
    turns->addWidget(rotation);
    form->addRow("Width, height (mixed):", sizes);
    form->addRow("Opacity, rotation (mixed):", turns);

    auto *shortPath = new Talvik::ElidedLabel("/Shows/Museum.ovl", &window);
    auto *longPath = new Talvik::ElidedLabel(
        "/Users/show/Locations/Winter garden/2025 season/projects/archive/Opening night with the long name.ovl",
        &window);
    form->addRow("Short path:", shortPath);
    form->addRow("Long path (elided):", longPath);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout();
    auto *sync = new Talvik::CommandButton(&window);
    sync->setText("Sync now");
    sync->setDescription("Send the programming to every controller");
    auto *later = new Talvik::CommandButton(&window);
    later->setText("Later");
    buttons->addWidget(sync);
    buttons->addWidget(later);
    layout->addLayout(buttons);
    layout->addStretch();

    OrvelloTest::expectScreenshot(window, "small_widgets", QSize(560, 240));
    // Elision depends on the width a label was given, so it is checked only after the window has
    // been laid out for the picture.
    EXPECT_TRUE(longPath->isElided());
    EXPECT_FALSE(shortPath->isElided());
}
