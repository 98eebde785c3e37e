/*
 * Checks a colour button, a bounded list of recent colours and the row of buttons that mirrors
 * such a list. Data runs in a circle: a colour added to a swatch appears in the row's buttons, and
 * a click on a button leaves the row again as colourSelected. The active swatch is state shared by
 * the whole process, so a test that activates one must leave none active behind it. Tests that
 * count paints or use the mouse show their window and wait for its exposure first.
 */
#include "talvik_widgets/colour/colour_button.h"
#include "talvik_widgets/colour/colour_swatch.h"

#include "colour_samples.h"
#include "orvello_test/widget_probes.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using Talvik::ColourButton;
using Talvik::ColourSwatch;
using Talvik::ColourSwatchWidget;

using ColourSamples::opaque;
using OrvelloTest::PaintCounter;
using OrvelloTest::renderWidget;

TEST(ColourButtonTest, SetColourRepaintsAndRetitlesOnlyOnChange)
{
    ColourButton button;
    EXPECT_EQ(button.colour(), opaque(0, 0, 0));
    EXPECT_EQ(button.inset(), 4);
    EXPECT_EQ(button.toolTip(), "rgb(0,0,0)");
    button.resize(60, 30);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    // Delivers the paints that showing the window queued, so the counter installed next starts
    // from a settled widget.
    QApplication::processEvents();
    PaintCounter paints(&button);

    button.setColour(opaque(0, 0, 0));
    button.setInset(4);
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 0);

    button.setColour(opaque(10, 200, 30));
    // The tooltip is read before events run: it changes inside setColour, while the repaint waits
    // for the event loop.
    EXPECT_EQ(button.toolTip(), "rgb(10,200,30)");
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 1);

    // Only the temperature differs: still a change of the value.
    RGBData warmer = opaque(10, 200, 30);
    warmer.temperature = 40;
    button.setColour(warmer);
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 2);

    // Without its levels a colour reads as zeros.
    button.setColour(RGBData(10, 200, 30, 255, 128, RGBData::RedSet | RGBData::GreenSet));
    // The mask lacks only blue among the three, yet the tooltip zeroes all of them: 10 and 200 are
    // not shown either.
    EXPECT_EQ(button.toolTip(), "rgb(0,0,0)");
}

TEST(ColourButtonTest, PaintsTheSwatchInsideTheInset)
{
    ColourButton button;
    button.resize(60, 30);
    button.setColour(opaque(20, 40, 220));
    QImage image = renderWidget(button);
    // With a 60 by 30 button and an inset of 4 the swatch covers x 4 to 55 and y 4 to 25, as 60 -
    // 4 - 1 = 55 and 30 - 4 - 1 = 25. Pixels on both sides of two opposite corners pin these
    // edges.
    EXPECT_EQ(image.pixel(30, 15), qRgb(20, 40, 220));
    EXPECT_EQ(image.pixel(4, 4), qRgb(20, 40, 220));
    EXPECT_NE(image.pixel(3, 3), qRgb(20, 40, 220));
    EXPECT_EQ(image.pixel(55, 25), qRgb(20, 40, 220));
    EXPECT_NE(image.pixel(56, 26), qRgb(20, 40, 220));

    button.setInset(10);
    image = renderWidget(button);
    EXPECT_NE(image.pixel(8, 8), qRgb(20, 40, 220));
    EXPECT_EQ(image.pixel(10, 10), qRgb(20, 40, 220));

    // Half transparent: the checkerboard's squares show through.
    RGBData half = opaque(20, 40, 220);
    half.alpha = 128;
    button.setColour(half);
    image = renderWidget(button);
    // Both points lie in one row inside the swatch, which now spans x 10 to 49, so the difference
    // comes from the pattern behind the colour.
    EXPECT_NE(image.pixel(12, 12), image.pixel(22, 12));

    // Without all five levels it is a plain button: no blue anywhere.
    RGBData partial = opaque(20, 40, 220);
    // The colour bytes stay as they were, so the button has to decide by the mask and not by the
    // values.
    partial.mask &= ~RGBData::TemperatureSet;
    button.setColour(partial);
    image = renderWidget(button);
    EXPECT_NE(image.pixel(30, 15), qRgb(20, 40, 220));
}

TEST(ColourButtonTest, ClickReportsTheColourFirst)
{
    ColourButton button;
    button.resize(60, 30);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    const RGBData partial(1, 2, 3, 255, 128, RGBData::RedSet);
    button.setColour(partial);

    // Both handlers append to one list, so it records the order in which a single click fires the
    // two signals.
    QStringList order;
    QObject::connect(&button, qOverload<RGBData>(&ColourButton::clicked), [&](RGBData colour) {
        EXPECT_EQ(colour, partial);
        order << "colour";
    });
    QObject::connect(&button, &QAbstractButton::clicked, [&] { order << "button"; });
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(30, 15));
    EXPECT_EQ(order, QStringList({"colour", "button"}));
}

TEST(ColourSwatchTest, KeepsTheMostRecentColoursUpToItsCapacity)
{
    ColourSwatch swatch;
    QSignalSpy changed(&swatch, &ColourSwatch::swatchChanged);
    EXPECT_EQ(swatch.capacity(), 3);
    // Unused places are part of the list as default colours, so its length equals the capacity
    // from the start.
    EXPECT_EQ(swatch.colours(), QList<RGBData>(3, RGBData()));

    const RGBData a = opaque(255, 0, 0), b = opaque(0, 255, 0), c = opaque(0, 0, 255), d = opaque(9, 9, 9);
    swatch.addColour(a);
    swatch.addColour(b);
    swatch.addColour(c);
    EXPECT_EQ(swatch.colours(), QList<RGBData>({c, b, a}));
    EXPECT_EQ(changed.size(), 3);

    // The newest again: nothing at all.
    swatch.addColour(c);
    EXPECT_EQ(changed.size(), 3);
    // An older one moves to the front instead of appearing twice.
    swatch.addColour(a);
    EXPECT_EQ(swatch.colours(), QList<RGBData>({a, c, b}));
    EXPECT_EQ(changed.size(), 4);
    // A fourth distinct colour drops the oldest.
    swatch.addColour(d);
    EXPECT_EQ(swatch.colours(), QList<RGBData>({d, a, c}));
    // Equal means all six bytes: a differing mask is another colour.
    RGBData dWithoutTemperature = d;
    dWithoutTemperature.mask = RGBData::ColourSet;
    swatch.addColour(dWithoutTemperature);
    EXPECT_EQ(swatch.colours(), QList<RGBData>({dWithoutTemperature, d, a}));
    // The three first adds, the move of a, then d and its variant make 6; the repeated c added
    // nothing.
    EXPECT_EQ(changed.size(), 6);

    swatch.setCapacity(5);
    EXPECT_EQ(swatch.colours(), QList<RGBData>({dWithoutTemperature, d, a, RGBData(), RGBData()}));
    EXPECT_EQ(changed.size(), 7);
    swatch.setCapacity(5);
    EXPECT_EQ(changed.size(), 7);
    // Shrinking cuts from the end, so the newest two stay.
    swatch.setCapacity(2);
    EXPECT_EQ(swatch.colours(), QList<RGBData>({dWithoutTemperature, d}));
    EXPECT_EQ(swatch.colourAt(7), RGBData());
}

TEST(ColourSwatchTest, OneActiveSwatchThatClearsWhenDestroyed)
{
    // A swatch left active by an earlier test would upset the checks below.
    ASSERT_EQ(ColourSwatch::active(), nullptr);
    ColourSwatch first;
    auto second = std::make_unique<ColourSwatch>();
    QSignalSpy firstActive(&first, &ColourSwatch::activeSwatchChanged);
    QSignalSpy secondActive(second.get(), &ColourSwatch::activeSwatchChanged);

    first.activate();
    first.activate();
    EXPECT_EQ(ColourSwatch::active(), &first);
    EXPECT_EQ(firstActive.size(), 1);
    second->deactivate();
    EXPECT_EQ(secondActive.size(), 0);

    second->activate();
    EXPECT_EQ(ColourSwatch::active(), second.get());
    EXPECT_FALSE(first.isActive());
    // first lost its role when second was activated, so this call must not push second out.
    first.deactivate();
    EXPECT_EQ(ColourSwatch::active(), second.get());

    int emittedWhileDying = 0;
    QObject::connect(second.get(), &ColourSwatch::activeSwatchChanged, [&] {
        ++emittedWhileDying;
        // The pointer is cleared before the signal goes out, so a listener that asks for the
        // active swatch gets null and not the object being destroyed.
        EXPECT_EQ(ColourSwatch::active(), nullptr);
    });
    second.reset();
    EXPECT_EQ(emittedWhileDying, 1);
    EXPECT_EQ(ColourSwatch::active(), nullptr);
}

TEST(ColourSwatchWidgetTest, FollowsItsSwatchAndReportsClicks)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *row = new ColourSwatchWidget(&window);
    layout->addWidget(row);
    window.resize(300, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // No swatch: an empty, hidden row.
    EXPECT_EQ(row->count(), 0);
    // The window itself is visible, so false here means that the row hid itself.
    EXPECT_FALSE(row->isVisible());

    auto swatch = std::make_unique<ColourSwatch>();
    const RGBData red = opaque(255, 0, 0), grey = opaque(90, 90, 90);
    // Added before the row knows the swatch, so setSwatch has to read the present contents and not
    // wait for a change.
    swatch->addColour(red);
    row->setSwatch(swatch.get());
    ASSERT_EQ(row->count(), 3);
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(row->widget(0)->colour(), red);
    EXPECT_EQ(row->widget(1)->colour(), RGBData());

    swatch->addColour(grey);
    EXPECT_EQ(row->widget(0)->colour(), grey);
    EXPECT_EQ(row->widget(1)->colour(), red);
    swatch->setCapacity(4);
    EXPECT_EQ(row->count(), 4);
    // Lets the layout place the buttons before the clicks aim at their centres.
    QApplication::processEvents();

    QSignalSpy selected(row, &ColourSwatchWidget::colourSelected);
    ColourButton *second = row->widget(1);
    QTest::mouseClick(second, Qt::LeftButton, {}, second->rect().center());
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<RGBData>(), red);
    // An unused place reports its colour too; the picker ignores it.
    ColourButton *unused = row->widget(3);
    QTest::mouseClick(unused, Qt::LeftButton, {}, unused->rect().center());
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected.at(1).at(0).value<RGBData>(), RGBData());

    // The shown swatch gone: the row empties and hides.
    swatch.reset();
    EXPECT_EQ(row->count(), 0);
    // Calls the slot by name with no swatch behind it: a late notification must leave the row
    // empty.
    QMetaObject::invokeMethod(row, "onSwatchChanged");
    EXPECT_EQ(row->count(), 0);
    EXPECT_FALSE(row->isVisible());

    // Another swatch brings the row back; the old one no longer drives it.
    ColourSwatch other;
    other.setCapacity(2);
    row->setSwatch(&other);
    EXPECT_EQ(row->count(), 2);
    EXPECT_TRUE(row->isVisible());
    ColourSwatch replaced;
    row->setSwatch(&replaced);
    other.setCapacity(6);
    // replaced has the default 3 places, so 3 after other grew to 6 shows that setSwatch cut the
    // tie to other.
    EXPECT_EQ(row->count(), 3);
}
