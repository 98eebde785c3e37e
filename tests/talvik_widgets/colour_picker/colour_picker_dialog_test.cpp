/*
 * Checks the dialog that joins a colour picker, a row of recent colours and the usual buttons. The
 * row depends on the swatch that is active when the dialog is built, so the fixture activates one
 * first. A click in the row sets the picker and is reported by the dialog; accepting puts the
 * picked colour at the front of the swatch, which in turn updates the row.
 */
#include "talvik_widgets/colour/colour_button.h"
#include "talvik_widgets/colour/colour_spin_box.h"
#include "talvik_widgets/colour/colour_swatch.h"
#include "talvik_widgets/colour_picker/colour_picker.h"
#include "talvik_widgets/colour_picker/colour_picker_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace Talvik;

namespace {

constexpr RGBData full(quint8 r, quint8 g, quint8 b)
{
    return RGBData(r, g, b, 255, 128, RGBData::AllSet);
}

// Gives each test its own active swatch with one known colour. Destroying the fixture ends the
// active role, so nothing leaks into the next test.
class ColourPickerDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        swatch = std::make_unique<ColourSwatch>();
        swatch->setCapacity(3);
        swatch->activate();
        swatch->addColour(full(10, 20, 30));
    }

    std::unique_ptr<ColourSwatch> swatch;
};

} // namespace

TEST_F(ColourPickerDialogTest, PickingARecentColourUpdatesThePickerAndReports)
{
    ColourPickerDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Colour Picker");
    EXPECT_GE(dialog.minimumWidth(), 340);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_NE(dialog.swatches(), nullptr);
    QSignalSpy changed(&dialog, &ColourPickerDialog::colourChanged);

    QTest::mouseClick(dialog.swatches()->widget(0), Qt::LeftButton);
    EXPECT_EQ(dialog.picker()->colour(), full(10, 20, 30));
    EXPECT_EQ(dialog.colour(), full(10, 20, 30));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<RGBData>(), full(10, 20, 30));
}

TEST_F(ColourPickerDialogTest, ReturnInASpinBoxDoesNotAccept)
{
    ColourPickerDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Return goes to a dialog's default button, and push buttons in a dialog are auto-default
    // unless told otherwise, so both flags must be off for Return to stay with the spin box.
    for (QPushButton *button : dialog.findChild<QDialogButtonBox *>()->findChildren<QPushButton *>()) {
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    auto *green = dialog.picker()->findChild<ColourSpinBox *>("greenSpinBox");
    green->setFocus();
    green->selectAll();
    QTest::keyClicks(green, "99");
    QTest::keyClick(green, Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(dialog.isVisible());
    // Return commits the typed 99 to green; red and blue are still the black that the picker
    // starts with.
    EXPECT_EQ(dialog.colour(), full(0, 99, 0));
}

TEST_F(ColourPickerDialogTest, OkKeepsTheColourAmongTheRecentOnes)
{
    ColourPickerDialog dialog;
    dialog.setColour(full(1, 2, 3));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(swatch->colourAt(0), full(1, 2, 3));
    // The row stays bound to the swatch after the dialog has closed, so it shows the new entry
    // too.
    EXPECT_EQ(dialog.swatches()->widget(0)->colour(), full(1, 2, 3));

    // A mixed selection leaves nothing to remember.
    ColourPickerDialog mixed;
    mixed.setColours({full(1, 1, 1), full(2, 2, 2)});
    mixed.accept();
    EXPECT_EQ(swatch->colourAt(0), full(1, 2, 3));
}

TEST_F(ColourPickerDialogTest, WithoutAnActiveSwatchNoRecentRow)
{
    // Has to come before the dialog is built, since the missing row is checked right after
    // construction.
    swatch.reset();
    ColourPickerDialog dialog;
    EXPECT_EQ(dialog.swatches(), nullptr);
    dialog.setColour(full(4, 5, 6));
    // Accepting must also work with no swatch to write to.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
