/*
 * Renders a window with two colour buttons and the shared colour picker open under the first, then
 * compares it with a stored picture. The style, the recent colours and the default popover
 * delegate are application-wide state, so they are set before the window is built. The picker and
 * the delegate are taken down again at the end.
 */
#include "application_framework/gui/colour_popover/colour_picker_widget.h"
#include "application_framework/gui/style/tamsel_popover_delegate.h"
#include "application_framework/gui/style/tamsel_style.h"
#include "talvik_widgets/colour/colour_button.h"
#include "talvik_widgets/colour/colour_swatch.h"
#include "talvik_widgets/popover/popover.h"

#include "orvello_test/screenshot.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A property panel's colour buttons with the shared picker open under one,
// as the application shows it: its style, palette, font and popover look,
// and a few recent colours.
TEST(ColourPopoverScreenshot, PickerOpenUnderAButton)
{
    auto *style = new Tamsel::TamselStyle;
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
    QApplication::setFont(Tamsel::TamselStyle::standardFont);
    Tamsel::TamselPopoverWidgetDelegate popoverDelegate;
    Talvik::Popover::setDefaultDelegate(&popoverDelegate);

    Talvik::ColourSwatch recent;
    // Four colours go into a capacity of six, so none is pushed out.
    recent.setCapacity(6);
    recent.activate();
    for (quint32 argb : {0xff2e86deu, 0xfff5b041u, 0xff27ae60u, 0xffc0392bu})
        recent.addColour(RGBData::fromArgb(argb));

    QWidget window;
    window.setWindowTitle("Colour popover");
    auto *layout = new QVBoxLayout(&window);
    auto *form = new QFormLayout();
    auto *background = new Talvik::ColourButton(&window);
    background->setColour(RGBData::fromArgb(0xffe67e22));
    auto *text = new Talvik::ColourButton(&window);
    text->setColour(RGBData::fromArgb(0xfffdfefe));
    auto *row = new QHBoxLayout();
    row->addWidget(background);
    row->addWidget(new QLabel("Text", &window));
    row->addWidget(text);
    row->addStretch(1);
    form->addRow("Background", row);
    layout->addLayout(form);
    layout->addStretch(1);

    window.resize(480, 420);
    window.show();
    // Pending show and layout events run first, so the button has its final place before the
    // picker is anchored to its bottom edge.
    QCoreApplication::processEvents();
    ColourPickerWidget::show(background, Qt::BottomEdge, nullptr, nullptr, false, false);
    OrvelloTest::expectScreenshot(window, "colour_popover", QSize(480, 420));

    // The delegate lives on this function's stack, so popovers and picker go first and the default
    // pointer is reset before it goes out of scope.
    Talvik::Popover::closeAll();
    ColourPickerWidget::deleteInstance();
    Talvik::Popover::setDefaultDelegate(nullptr);
}
