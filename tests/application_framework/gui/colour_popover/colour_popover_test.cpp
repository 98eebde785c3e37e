/*
 * Checks the shared colour picker popover: which colour it shows, whom it tells about edits, when
 * closing accepts a colour and what ends up among the recent colours. The fixture provides a
 * window with two buttons and an active swatch. A typical test opens the picker for a button,
 * edits it with typeRed(), closes the popovers and calls settle() before it looks at the results.
 * Callbacks append to local containers or counters, which therefore have to live until the popover
 * has closed. The later tests cover ColourPopoverHandler, which has its own button and speaks
 * packed ARGB, and the keyboard's way round the open picker.
 */
#include "application_framework/gui/colour_popover/colour_picker_widget.h"
#include "talvik_widgets/colour/colour_button.h"
#include "talvik_widgets/colour/colour_spin_box.h"
#include "talvik_widgets/colour/colour_swatch.h"
#include "talvik_widgets/colour_picker/colour_picker.h"
#include "talvik_widgets/colour_picker/hs_picker.h"
#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/popover/popover_widget.h"

#include "orvello_test/notify_hook.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

using Talvik::ColourButton;
using Talvik::ColourSwatch;

// GoogleTest finds this by argument-dependent lookup, so it has to stay outside the unnamed
// namespace below. The casts to int matter because a quint8 would be streamed as a character.
void PrintTo(const RGBData &c, std::ostream *out)
{
    *out << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ", a " << int(c.alpha) << ", t "
         << int(c.temperature) << ", mask " << int(c.mask) << ")";
}

namespace {

// Builds a complete colour, with every component marked as set. Tests that need an incomplete one
// construct RGBData with a smaller mask instead.
constexpr RGBData full(quint8 r, quint8 g, quint8 b, quint8 a = 255)
{
    return RGBData(r, g, b, a, 128, RGBData::AllSet);
}

// Deletes closed popovers, as the event loop would.
void settle()
{
    // processEvents() doesn't carry out deferred deletes by itself, so they are sent explicitly.
    // They go first so that events posted by the destructors are handled in the same call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// What a view does: two colour buttons in a window, and the recent colours
// of the application.
class ColourPopoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Buttons along the top; the popovers open inside the window below.
        auto *layout = new QVBoxLayout(&window);
        // Kept as a member because the handler tests add their own button to this row.
        buttons = new QHBoxLayout();
        first = new ColourButton(&window);
        second = new ColourButton(&window);
        buttons->addWidget(first);
        buttons->addWidget(second);
        layout->addLayout(buttons);
        layout->addStretch(1);
        first->setColour(full(200, 0, 0));
        second->setColour(full(0, 0, 200));
        window.resize(800, 600);
        window.show();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // window that isn't on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        swatch = std::make_unique<ColourSwatch>();
        // Four places are more than a test fills, so a place without a colour remains to check
        // against. Such a place reads as an incomplete colour.
        swatch->setCapacity(4);
        swatch->activate();
    }

    void TearDown() override
    {
        // The popovers close while the picker and the swatch still exist, since closing may still
        // accept and record a colour. Deleting the shared picker afterwards gives the next test a
        // fresh one.
        Talvik::Popover::closeAll();
        ColourPickerWidget::deleteInstance();
        settle();
    }

    // A user's edit: a value typed into the picker's red spin box.
    static void typeRed(int red)
    {
        // The picker must have been shown before, as the instance is used unchecked. Green and
        // blue stay as they are: typing 77 over (1, 2, 3) gives (77, 2, 3).
        ColourPickerWidget *widget = ColourPickerWidget::instance();
        auto *spinBox = widget->picker()->findChild<Talvik::ColourSpinBox *>("redSpinBox");
        spinBox->setFocus();
        // Selecting the old text makes the digits replace it; otherwise 41 typed after 40 would be
        // added to the existing number.
        spinBox->selectAll();
        QTest::keyClicks(spinBox, QString::number(red));
        QTest::keyClick(spinBox, Qt::Key_Return);
    }

    QWidget window;
    QHBoxLayout *buttons = nullptr;
    ColourButton *first = nullptr;
    ColourButton *second = nullptr;
    std::unique_ptr<ColourSwatch> swatch;
};

} // namespace

TEST_F(ColourPopoverTest, ShowsTheButtonsColourUnderIt)
{
    std::vector<RGBData> changed;
    const Talvik::Popover::Handle handle = ColourPickerWidget::show(
        first, Qt::BottomEdge, [&](const RGBData &c) { changed.push_back(c); }, nullptr, false, false);
    ColourPickerWidget *widget = ColourPickerWidget::instance();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(handle.contentWidget(), widget);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->colour(), full(200, 0, 0));
    EXPECT_EQ(widget->picker()->colour(), full(200, 0, 0));
    EXPECT_GE(widget->picker()->minimumWidth(), 340);
    EXPECT_FALSE(widget->isModified());
    // Loading the button's colour into the picker must not look like an edit.
    EXPECT_TRUE(changed.empty());
    // Below the button.
    const QPoint buttonBottom = first->mapTo(&window, QPoint(0, first->height()));
    // Allows the popover to overlap the button's lower edge by one pixel.
    EXPECT_GE(handle.popover()->mapTo(&window, QPoint(0, 0)).y(), buttonBottom.y() - 1);
    // The flags show the optional rows.
    handle.popover()->close();
    settle();
    ColourPickerWidget::show(first, Qt::BottomEdge, nullptr, nullptr, true, true);
    // The pointer from the first opening is still valid, because closing deletes the popover but
    // leaves the shared picker alive.
    EXPECT_EQ(widget->picker()->options(), Talvik::ColourPicker::AlphaOption | Talvik::ColourPicker::TemperatureOption);
}

// Nothing closes the first popover explicitly. The second show() has to finish the first caller's
// business before the picker takes the second button's colour, and the event list fixes that
// order.
TEST_F(ColourPopoverTest, OpeningForASecondButtonAcceptsTheFirstColourFirst)
{
    std::vector<std::string> events;
    RGBData firstAccepted;
    ColourPickerWidget::show(
        first, Qt::BottomEdge, [&](const RGBData &) { events.push_back("first changed"); },
        [&](const RGBData &c) {
            events.push_back("first accepted");
            firstAccepted = c;
            // The picker still holds the first caller's colour.
            EXPECT_EQ(ColourPickerWidget::instance()->colour(), c);
        },
        false, false);
    typeRed(17);
    ASSERT_EQ(events, std::vector<std::string>{"first changed"});

    std::vector<RGBData> secondChanged;
    const Talvik::Popover::Handle handle = ColourPickerWidget::show(
        second, Qt::BottomEdge, [&](const RGBData &c) { secondChanged.push_back(c); },
        [&](const RGBData &) { events.push_back("second accepted"); }, false, false);
    settle();
    // The second caller's accept must not be here yet, as its popover is still open.
    EXPECT_EQ(events, (std::vector<std::string>{"first changed", "first accepted"}));
    EXPECT_EQ(firstAccepted, full(17, 0, 0));
    EXPECT_EQ(Talvik::Popover::openCount(), 1);
    EXPECT_EQ(handle.contentWidget(), ColourPickerWidget::instance());
    EXPECT_EQ(ColourPickerWidget::instance()->colour(), full(0, 0, 200));
    // The picker went from (17, 0, 0) to (0, 0, 200), but that is the opening colour of the second
    // caller and not a change to report.
    EXPECT_TRUE(secondChanged.empty());
    // The edit was kept among the recent colours.
    EXPECT_EQ(swatch->colourAt(0), full(17, 0, 0));

    Talvik::Popover::closeAll();
    settle();
    EXPECT_EQ(events.back(), "second accepted");
    // Closing the second popover must not accept the first colour again.
    EXPECT_EQ(std::count(events.begin(), events.end(), "first accepted"), 1);
}

// With a null changed callback the picker writes each edit straight to the button. Accepting is
// separate from that: two edits leave the count at 0, and closing raises it to 1.
TEST_F(ColourPopoverTest, WithoutAChangedCallbackTheButtonFollowsLive)
{
    int accepted = 0;
    ColourPickerWidget::show(
        first, Qt::BottomEdge, nullptr, [&](const RGBData &) { ++accepted; }, false, false);
    typeRed(40);
    EXPECT_EQ(first->colour(), full(40, 0, 0));
    typeRed(41);
    EXPECT_EQ(first->colour(), full(41, 0, 0));
    EXPECT_EQ(accepted, 0);
    Talvik::Popover::closeAll();
    settle();
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(second->colour(), full(0, 0, 200));
}

TEST_F(ColourPopoverTest, AnEditIsRecordedOnceAndARecentColourNotAgain)
{
    std::vector<RGBData> changed;
    std::vector<RGBData> accepted;
    auto open = [&] {
        ColourPickerWidget::show(
            first, Qt::BottomEdge, [&](const RGBData &c) { changed.push_back(c); },
            [&](const RGBData &c) { accepted.push_back(c); }, false, false);
    };
    open();
    typeRed(90);
    typeRed(91);
    Talvik::Popover::closeAll();
    settle();
    // The size is the capacity and not the number of recorded colours, so free places are
    // recognised by an incomplete colour.
    ASSERT_EQ(swatch->colours().size(), 4);
    EXPECT_EQ(swatch->colourAt(0), full(91, 0, 0));
    // Red 90 was passed through on the way to 91 and must not take a place; one opening records
    // its final colour.
    EXPECT_FALSE(swatch->colourAt(1).isComplete());
    ASSERT_EQ(accepted.size(), 1u);

    // Another edit, then the first one picked back from the row.
    first->setColour(full(91, 0, 0));
    open();
    typeRed(120);
    // An edit isn't recorded while it is in progress, so 91 is still in front although the picker
    // shows 120.
    EXPECT_EQ(swatch->colourAt(0), full(91, 0, 0));
    ColourPickerWidget *widget = ColourPickerWidget::instance();
    // Setting a different colour from outside ends the edit. The 120 is recorded at that moment
    // and the modified state is cleared, without waiting for the popover to close.
    widget->setColour(full(5, 5, 5));
    // Changed by the user and replaced from outside: kept as recent.
    EXPECT_EQ(swatch->colourAt(0), full(120, 0, 0));
    EXPECT_FALSE(widget->isModified());

    auto *row = widget->swatches();
    ASSERT_TRUE(row->isVisible());
    ASSERT_GE(row->count(), 2);
    // The row follows the swatch: 120 has just moved to place 0, which pushes 91 to place 1.
    ColourButton *recent = row->widget(1);
    ASSERT_EQ(recent->colour(), full(91, 0, 0));
    changed.clear();
    QTest::mouseClick(recent, Qt::LeftButton);
    // A pick from the row is reported like an edit but doesn't set the modified state, which is
    // why closing records nothing further.
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed.at(0), full(91, 0, 0));
    EXPECT_EQ(widget->picker()->colour(), full(91, 0, 0));
    EXPECT_FALSE(widget->isModified());

    Talvik::Popover::closeAll();
    settle();
    EXPECT_EQ(accepted.back(), full(91, 0, 0));
    // The picked 91 was accepted but neither moved to the front nor added a second time, so the
    // order is still 120, 91.
    EXPECT_EQ(swatch->colourAt(0), full(120, 0, 0));
    EXPECT_EQ(swatch->colourAt(1), full(91, 0, 0));

    // Picked from the row and then changed: that change is recorded.
    open();
    // The pick alone would leave the swatch unchanged; the value typed afterwards is what makes
    // this opening an edit.
    QTest::mouseClick(ColourPickerWidget::instance()->swatches()->widget(1), Qt::LeftButton);
    typeRed(200);
    Talvik::Popover::closeAll();
    settle();
    EXPECT_EQ(swatch->colourAt(0), full(200, 0, 0));
}

// Places of the row that hold no colour yet, and the rows of the previous
// opening, are no edits.
TEST_F(ColourPopoverTest, NeitherAnEmptyRecentPlaceNorOptionsCountAsEdits)
{
    // The last flag alone is set, which brings up the alpha row used below.
    ColourPickerWidget::show(first, Qt::BottomEdge, nullptr, nullptr, false, true);
    typeRed(150);
    ColourPickerWidget *widget = ColourPickerWidget::instance();
    auto *alpha = widget->picker()->findChild<Talvik::ColourSpinBox *>("alphaSpinBox");
    alpha->setFocus();
    alpha->selectAll();
    QTest::keyClicks(alpha, "100");
    QTest::keyClick(alpha, Qt::Key_Return);
    // With no changed callback both edits reach the button: red from the first, alpha from the
    // second, with the second keeping the first.
    EXPECT_EQ(first->colour(), full(150, 0, 0, 100));
    Talvik::Popover::closeAll();
    settle();
    ASSERT_EQ(swatch->colourAt(0), full(150, 0, 0, 100));

    // Opened again without the alpha row, for a button showing that colour:
    // the picker shows it opaque, which is not an edit to remember.
    first->setColour(full(150, 0, 0, 100));
    std::vector<RGBData> changed;
    ColourPickerWidget::show(
        second, Qt::BottomEdge, [&](const RGBData &c) { changed.push_back(c); }, nullptr, false, false);
    EXPECT_FALSE(widget->isModified());
    EXPECT_TRUE(changed.empty());
    Talvik::Popover::closeAll();
    settle();
    // Closing without an edit adds nothing: the translucent colour is still in front and place 1
    // is still free.
    EXPECT_EQ(swatch->colourAt(0), full(150, 0, 0, 100));
    EXPECT_FALSE(swatch->colourAt(1).isComplete());

    ColourPickerWidget::show(first, Qt::BottomEdge, nullptr, nullptr, false, false);
    ASSERT_GE(widget->swatches()->count(), 2);
    // One colour has been recorded so far, so place 1 is an empty one. Clicking it must change
    // neither the picker nor the button.
    QTest::mouseClick(widget->swatches()->widget(1), Qt::LeftButton);
    // Asks the widget and not its inner picker. The widget keeps the alpha of 100 even though the
    // alpha row is hidden.
    EXPECT_EQ(widget->colour(), full(150, 0, 0, 100));
    EXPECT_EQ(first->colour(), full(150, 0, 0, 100));
}

// Setting a different colour would record the edit and clear the modified state. Setting the
// colour already shown has to leave the edit open, with nothing recorded and nothing signalled.
TEST_F(ColourPopoverTest, SettingTheShownColourDoesNothingEvenWhenModified)
{
    std::vector<RGBData> changed;
    ColourPickerWidget::show(
        first, Qt::BottomEdge, [&](const RGBData &c) { changed.push_back(c); }, nullptr, false, false);
    typeRed(60);
    ColourPickerWidget *widget = ColourPickerWidget::instance();
    ASSERT_TRUE(widget->isModified());
    // Drops the report from typing, so the list shows what setColour() alone causes.
    changed.clear();
    QSignalSpy spy(widget, &ColourPickerWidget::colourChanged);
    widget->setColour(full(60, 0, 0));
    EXPECT_TRUE(widget->isModified());
    EXPECT_FALSE(swatch->colourAt(0).isComplete());
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ColourPopoverTest, AnIncompleteColourIsNeverRecordedOrAccepted)
{
    int accepted = 0;
    // Alpha and temperature are marked as set but the colour itself is not, so the colour is
    // incomplete and closing must not accept it.
    const RGBData none(0, 0, 0, 255, 128, RGBData::AlphaSet | RGBData::TemperatureSet);
    first->setColour(none);
    ColourPickerWidget::show(
        first, Qt::BottomEdge, nullptr, [&](const RGBData &) { ++accepted; }, false, false);
    EXPECT_EQ(ColourPickerWidget::instance()->colour(), none);
    Talvik::Popover::closeAll();
    settle();
    EXPECT_EQ(accepted, 0);

    // A changed colour replaced by an incomplete one while open: the edit is
    // kept, the incomplete colour is neither kept nor accepted.
    first->setColour(full(1, 2, 3));
    ColourPickerWidget::show(
        first, Qt::BottomEdge, nullptr, [&](const RGBData &) { ++accepted; }, false, false);
    typeRed(77);
    // Incomplete the other way round: the colour is set, alpha and temperature are not.
    ColourPickerWidget::instance()->setColour(RGBData(1, 2, 3, 255, 128, RGBData::ColourSet));
    Talvik::Popover::closeAll();
    settle();
    // The counter runs across both openings, so 0 means that neither of them accepted a colour.
    EXPECT_EQ(accepted, 0);
    // Red was typed as 77 over (1, 2, 3), and the edit was recorded when the incomplete colour
    // replaced it.
    EXPECT_EQ(swatch->colourAt(0), full(77, 2, 3));
    EXPECT_FALSE(swatch->colourAt(1).isComplete());
}

TEST_F(ColourPopoverTest, WithoutAnActiveSwatchPickingStillWorks)
{
    // Destroying the active swatch leaves no active one. The picker then has to hide its row and
    // still report, accept and update the button.
    swatch.reset();
    ASSERT_EQ(ColourSwatch::active(), nullptr);
    std::vector<RGBData> accepted;
    ColourPickerWidget::show(
        first, Qt::BottomEdge, nullptr, [&](const RGBData &c) { accepted.push_back(c); }, false, false);
    ColourPickerWidget *widget = ColourPickerWidget::instance();
    EXPECT_EQ(widget->swatches()->swatch(), nullptr);
    EXPECT_FALSE(widget->swatches()->isVisible());
    typeRed(33);
    Talvik::Popover::closeAll();
    settle();
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted.at(0), full(33, 0, 0));
    EXPECT_EQ(first->colour(), full(33, 0, 0));
}

TEST_F(ColourPopoverTest, TheSharedPickerIsDeletedWhenTheEventLoopEnds)
{
    ColourPickerWidget::show(first, Qt::BottomEdge, nullptr, nullptr, false, false);
    // A QPointer becomes null when its object is deleted, so the deletion can be checked without
    // touching a dead pointer.
    QPointer<ColourPickerWidget> widget = ColourPickerWidget::instance();
    ASSERT_TRUE(widget);
    Talvik::Popover::closeAll();
    settle();
    // As the end of the event loop announces it.
    ASSERT_TRUE(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
    // No settle() comes in between, so the picker must be deleted while the signal is handled and
    // not by a later deferred delete.
    EXPECT_FALSE(widget);
    // Looking up the instance doesn't create one. TearDown() calls deleteInstance() once more,
    // which has to cope with there being none.
    EXPECT_EQ(ColourPickerWidget::instance(), nullptr);
}

TEST_F(ColourPopoverTest, SetColoursRestartsFromOpaqueBlack)
{
    ColourPickerWidget::show(first, Qt::BottomEdge, nullptr, nullptr, false, false);
    ColourPickerWidget *widget = ColourPickerWidget::instance();
    widget->setColours({full(1, 2, 3), full(4, 5, 6)});
    // The given colours differ, so there is no single colour to show. The widget falls back to
    // opaque black, the inner picker's colour is incomplete, and the two originals live on in the
    // selection overlay.
    EXPECT_EQ(widget->colour(), full(0, 0, 0));
    EXPECT_FALSE(widget->picker()->colour().isComplete());
    EXPECT_EQ(widget->picker()->selectionOverlay()->colours().size(), 2u);
}

TEST_F(ColourPopoverTest, HandlerReportsArgbAndSetsTheOpenPickerSilently)
{
    ColourPopoverHandler handler;
    ColourButton *button = handler.button();
    ASSERT_NE(button, nullptr);
    // Puts the button into the visible window, and processing events lets the layout place it, so
    // that the mouse click below reaches it.
    buttons->addWidget(button);
    QCoreApplication::processEvents();
    QSignalSpy colours(&handler, &ColourPopoverHandler::colourChanged);
    QSignalSpy buttonClicks(button, qOverload<RGBData>(&ColourButton::clicked));

    handler.setColour(0x80102030);
    // The packed value is alpha, red, green, blue: 0x80102030 splits into alpha 0x80, red 0x10,
    // green 0x20 and blue 0x30.
    EXPECT_EQ(button->colour(), RGBData(0x10, 0x20, 0x30, 0x80, 128, RGBData::AllSet));
    EXPECT_EQ(handler.colour(), 0x80102030u);
    EXPECT_EQ(buttonClicks.count(), 0);

    QTest::mouseClick(button, Qt::LeftButton);
    ColourPickerWidget *widget = ColourPickerWidget::instance();
    ASSERT_NE(widget, nullptr);
    ASSERT_EQ(handler.popover().contentWidget(), widget);
    // Without the alpha row the picker shows the colour opaque.
    EXPECT_EQ(widget->picker()->colour(), RGBData(0x10, 0x20, 0x30, 0xff, 128, RGBData::AllSet));

    typeRed(0x40);
    ASSERT_EQ(colours.count(), 1);
    // typeRed(0x40) types the decimal digits 64. The report has alpha 0xff instead of the 0x80 set
    // before, because the edit starts from the opaque colour the picker shows.
    EXPECT_EQ(colours.at(0).at(0).toUInt(), 0xff402030u);

    QSignalSpy widgetChanged(widget, &ColourPickerWidget::colourChanged);
    handler.setColour(0xff0a0b0c);
    EXPECT_EQ(widget->colour(), RGBData::fromArgb(0xff0a0b0c));
    EXPECT_EQ(widget->picker()->colour(), RGBData::fromArgb(0xff0a0b0c));
    // Setting the colour through the handler updates the open picker, but neither the picker nor
    // the handler signals it. That keeps a caller from hearing its own change.
    EXPECT_EQ(widgetChanged.count(), 0);
    EXPECT_EQ(colours.count(), 1);

    Talvik::Popover::closeAll();
    settle();
    // Closing reports the final colour once more, even though it came from setColour() and not
    // from the user.
    ASSERT_EQ(colours.count(), 2);
    EXPECT_EQ(colours.at(1).at(0).toUInt(), 0xff0a0b0cu);

    // Closed: setColour reaches only the button.
    handler.setColour(0xff000001);
    EXPECT_EQ(widget->colour(), RGBData::fromArgb(0xff0a0b0c));
}

// Destroys the handler while its popover is open. The button goes with it although it sits in the
// window's layout, and closing afterwards must not call back into the dead handler. Getting
// through the last two calls is the check.
TEST_F(ColourPopoverTest, HandlerGoneBeforeThePopoverCloses)
{
    auto handler = std::make_unique<ColourPopoverHandler>();
    QPointer<ColourButton> button = handler->button();
    buttons->addWidget(button);
    QCoreApplication::processEvents();
    handler->showPopover();
    ASSERT_NE(ColourPickerWidget::instance(), nullptr);
    handler.reset();
    EXPECT_FALSE(button);
    Talvik::Popover::closeAll();
    settle();
}

// Tab and Shift+Tab in the open picker, as a keyboard user walks it: the
// focus goes round the picker's own fields, the swatch row included, and
// never out into the window under the popover, which stays open. The picker
// itself is no stop (it would show no focus), and a colour button with the
// focus shows it.
TEST_F(ColourPopoverTest, TabGoesRoundThePickersOwnStopsAndTheFocusShows)
{
    OrvelloTest::NotifyHook hook{&Talvik::Popover::filterApplicationEvent};
    // Two recent colours: the swatch row has buttons to walk.
    swatch->addColour(full(0, 200, 0));
    swatch->addColour(full(0, 200, 200));
    const Talvik::Popover::Handle handle =
        ColourPickerWidget::show(first, Qt::BottomEdge, nullptr, nullptr, false, false);
    ColourPickerWidget *widget = ColourPickerWidget::instance();
    ASSERT_NE(widget, nullptr);
    QApplication::setActiveWindow(&window);
    settle();

    // Returns the focus widget after each press. It uses EXPECT because GoogleTest's ASSERT macros
    // need a function returning void.
    const auto walk = [&](Qt::Key key, int presses) {
        std::vector<QWidget *> stops;
        for (int i = 0; i < presses; ++i) {
            // Through the window, as the window system delivers a key.
            QTest::keyClick(window.windowHandle(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            settle();
            QWidget *focus = QApplication::focusWidget();
            EXPECT_TRUE(widget->isVisible()) << "Tab closed the popover at press " << i;
            EXPECT_TRUE(focus && widget->isAncestorOf(focus)) << "the focus left the popover at press " << i << " for "
                                                              << (focus ? focus->metaObject()->className() : "nothing");
            stops.push_back(focus);
        }
        return stops;
    };
    // The number of presses has to cover more than two full rounds, which is checked below. A
    // longer round of fields needs a larger number here.
    const std::vector<QWidget *> forward = walk(Qt::Key_Tab, 60);
    ASSERT_TRUE(widget->isVisible());
    const std::set<QWidget *> distinct(forward.begin(), forward.end());
    // If each stop comes once per round, the number of distinct widgets is the length of the
    // round. With 12 stops, presses 0 to 47 are compared with presses 12 to 59.
    const std::size_t period = distinct.size();
    ASSERT_GT(period, 4u);
    ASSERT_LT(2 * period, forward.size());
    for (std::size_t i = 0; i + period < forward.size(); ++i)
        EXPECT_EQ(forward[i], forward[i + period]) << "the walk is no round at press " << i;
    EXPECT_EQ(distinct.count(widget), 0u) << "the picker itself took a stop";
    const auto swatches = widget->findChildren<ColourButton *>();
    std::size_t swatchStops = 0;
    for (ColourButton *button : swatches)
        swatchStops += distinct.count(button);
    EXPECT_GE(swatchStops, 2u) << "the recent colours are no stops";
    EXPECT_EQ(distinct.count(first) + distinct.count(second), 0u);

    // Shift+Tab goes the same round backwards.
    const std::vector<QWidget *> backward = walk(Qt::Key_Backtab, int(period));
    // The focus rests on the last forward stop, so the first step back leads to the one before it.
    // With 60 presses and 12 stops, backward[0] is forward[58] and backward[11] is forward[47],
    // which is the starting widget again.
    for (std::size_t i = 0; i < period; ++i) {
        const std::size_t last = forward.size() - 1;
        EXPECT_EQ(backward[i], forward[last - 1 - i]) << "Shift+Tab " << i;
    }

    // A colour button of the row with the keyboard's focus draws it over
    // its colour.
    ColourButton *recent = nullptr;
    // Takes a button the walk really reached and that holds a colour, as the drawing check
    // compares pixels with that colour.
    for (ColourButton *button : swatches)
        if (distinct.count(button) && button->colour().isComplete())
            recent = button;
    ASSERT_NE(recent, nullptr);
    // Over the swatch, which covers the button's own focus frame.
    const auto swatchShowsMore = [recent] {
        const QImage image = recent->grab().toImage();
        // The loops count in logical pixels while the image has device pixels. At a ratio of 2,
        // logical x 5 reads image column 10.
        const qreal ratio = image.devicePixelRatio();
        const QColor plain = QColor(recent->colour().red, recent->colour().green, recent->colour().blue);
        // Leaves out the border, where a focus frame could make the check pass without anything
        // drawn over the colour.
        const int inset = recent->inset();
        for (int y = inset; y < recent->height() - inset; ++y)
            for (int x = inset; x < recent->width() - inset; ++x)
                if (image.pixelColor(int(x * ratio), int(y * ratio)) != plain)
                    return true;
        return false;
    };
    QWidget *other = *std::find_if(distinct.begin(), distinct.end(), [&](QWidget *w) { return w != recent; });
    other->setFocus(Qt::TabFocusReason);
    settle();
    // Checked without the focus first. If the plain button already had pixels of another colour,
    // the check after focusing would prove nothing.
    EXPECT_FALSE(swatchShowsMore());
    recent->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_TRUE(swatchShowsMore()) << "the focused colour button shows no focus over its colour";
    handle.popover()->close();
}
