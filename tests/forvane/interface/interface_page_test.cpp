/*
 * Checks how interface pages and page switchers are stored, edited, named and themed. The storage
 * tests either send a value through a round trip or write its fields by hand in the layout of one
 * format version and read them back as that version. Display names are looked up by record id, so
 * that test first puts up a temporary default database, and the button counts run with the device
 * tables installed for that one test. In the theming test the order of steps matters, because the
 * second theme is weighed against the first to find what the user changed.
 */
#include "forvane/interface/pages/interface_page.h"

#include "controller_network/devices/device_model_tables.h"
#include "forvane/interface/controls/interface_control.h"
#include "forvane/interface/themes/interface_theme.h"
#include "interface_database.h"
#include "record_kit/stored_types.h"
#include "orvello_test/record_streams.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace Forvane;
using namespace OrvelloTest;

namespace {

// The stops are fixed, so two gradients made here differ in nothing but their name. The theming
// test passes a colour string as the name to tell the gradient of one theme from that of the
// other.
Gradient sampleGradient(const QString &name)
{
    Gradient gradient;
    gradient.setName(name);
    gradient.setStops({{0.0, RGBData::fromArgb(0xff102030)}, {1.0, RGBData::fromArgb(0xff405060)}});
    return gradient;
}

// Control ids and navigation buttons are given unsorted and with a repeat, to exercise lists where
// order and duplicates matter. No background colour is set after the gradient, since setting a
// colour clears the gradient.
InterfacePage samplePage()
{
    InterfacePage page;
    page.setNumber(4);
    page.setName("Lobby");
    page.setReferenceA(3);
    page.setReferenceB(5);
    page.setBackgroundGradient(sampleGradient("bg"));
    page.setPageStyle(2);
    page.setControlIds({9, 2, 9});
    page.setPageSwitcherId(1);
    page.setConfigurationId(0);
    page.setPageText("text");
    NavigationButtons navigation;
    navigation.navigationValueA = 1;
    navigation.navigationValueB = 2;
    navigation.buttons = {3, 1, 3};
    page.setNavigation(navigation);
    return page;
}

TEST(InterfacePageTest, PagesSwitchersAndNavigationRoundTrip)
{
    // The default page covers empty lists and a null gradient, the sample page filled ones.
    expectRoundTrip(InterfacePage());
    expectRoundTrip(samplePage());
    InterfacePageSwitcher switcher;
    switcher.setNumber(2);
    switcher.setName("Bar");
    // Both pages go in at position 0, so the list becomes {6, 4}, an order that sorting on the way
    // would change.
    switcher.insertPage(4, 0);
    switcher.insertPage(6, 0);
    switcher.setDateFormat("yyyy");
    switcher.setShowTime(true);
    expectRoundTrip(switcher);
    expectRoundTrip(InterfacePageSwitcher());
    expectRoundTrip(samplePage().getNavigation());
}

TEST(InterfacePageTest, Defaults)
{
    const InterfacePage page;
    EXPECT_EQ(page.getReferenceA(), -1);
    EXPECT_EQ(page.getGradientMode(), -1);
    EXPECT_EQ(page.getPageStyle(), 3);
    EXPECT_EQ(page.getNavigation().navigationValueA, 0);
    EXPECT_EQ(page.getNavigation().navigationValueB, 0);
    EXPECT_TRUE(page.getBackgroundGradient().isNull());
    const InterfacePageSwitcher switcher;
    EXPECT_EQ(switcher.getNavigationValueB(), 3);
    EXPECT_EQ(switcher.getFontFamily(), "DejaVu Sans");
    // Unlike a page, whose gradient starts out null, a new switcher has a gradient with three
    // stops and no name. The two end stops are equal and the one at 0.3 differs.
    const Gradient::StopMap expected{{0.0, RGBData(0, 0, 0, 0, 0x80, 0x1f)},
                                     {0.3, RGBData(0x3f, 0x3f, 0x3f, 0, 0x80, 0x1f)},
                                     {1.0, RGBData(0, 0, 0, 0, 0x80, 0x1f)}};
    EXPECT_EQ(switcher.getBackgroundGradient().getStops(), expected);
    EXPECT_TRUE(switcher.getBackgroundGradient().getName().isEmpty());
}

// The fields after the header of a page, as every format since 41 has them.
void writePageBody(OutStream &out, bool controlSet)
{
    // The first value is read back as reference A. As it directly follows the header, it shows at
    // once whether the reader consumed a header of the right length.
    out.writeUInt32(3).writeString("#000000");
    Gradient().write(out);
    out.writeUInt32(quint32(-1)).writeUInt32(5).writeUInt8(3);
    // The same ids go out in both layouts, a count of 2 and then 7 and 3, and only the frame tag
    // differs. Read as a set they come back sorted as {3, 7}; read as a list they keep the stored
    // order {7, 3}.
    out.writeFramed(controlSet ? 9 : 6, [&] { out.writeUInt32(2).writeUInt32(7).writeUInt32(3); });
    out.writeUInt32(1).writeUInt32(0).writeString("t");
    // Navigation is a frame of its own with the button list framed inside it: a count of 1 and the
    // single button 3, stored as one byte.
    out.writeFramed(144, [&] {
        out.writeUInt8(1).writeUInt8(2);
        out.writeFramed(6, [&] { out.writeUInt32(1).writeUInt8(3); });
    });
}

TEST(InterfacePageTest, PageGates)
{
    // The versions stand in pairs on either side of a layout change: 2 and 3 for the number, 40
    // and 41 for an extra value, 299 and 300 for the header frame, 439 and 440 for the control
    // ids.
    const struct
    {
        quint16 version;
        qint32 number;
        std::vector<qint32> controls;
    } cases[] = {
        {2, 0, {3, 7}},   {3, 8, {3, 7}},   {40, 8, {3, 7}},  {41, 8, {3, 7}},
        {299, 8, {3, 7}}, {300, 8, {3, 7}}, {439, 8, {3, 7}}, {440, 8, {7, 3}},
    };
    for (const auto &c : cases) {
        const auto page = readOldObject<InterfacePage>(StreamForm::Binary, c.version, [&](OutStream &out) {
            // From 300 on the header is a frame with the number before the name. Older formats
            // store the bare name first and the number after it, and below 3 there is no number,
            // so the page keeps 0.
            if (c.version >= 300) {
                out.writeFramed(441, [&] { out.writeUInt32(8).writeString("Two\nlines"); });
            } else {
                out.writeString("Two\nlines");
                if (c.version >= 3)
                    out.writeUInt32(8);
            }
            // Formats up to 40 have one more 32-bit value between header and body. The reader has
            // to consume it; otherwise 99 would turn up as reference A and the later fields would
            // shift.
            if (c.version <= 40)
                out.writeInt32(99);
            writePageBody(out, c.version <= 439);
        });
        ASSERT_TRUE(page) << c.version;
        EXPECT_EQ(page->getNumber(), c.number) << c.version;
        EXPECT_EQ(page->getControlIds(), c.controls) << c.version;
        EXPECT_EQ(page->getReferenceA(), 3) << c.version;
        EXPECT_EQ(page->getNavigation().buttons, std::vector<quint8>{3}) << c.version;
        // The line break in the stored name comes back as a space. This is checked for the
        // unframed header alone.
        if (c.version < 300) {
            EXPECT_EQ(page->getName(), "Two lines") << c.version;
        }
    }
}

// Writes the fields after the header in the order the reader expects them. The version is needed
// here because two fields exist in some formats only.
void writeSwitcherBody(OutStream &out, quint16 version)
{
    out.writeUInt8(1).writeUInt8(2);
    out.writeFramed(6, [&] { out.writeUInt32(1).writeUInt32(5); });
    // The value 77 has to be skipped in the oldest layout. The configuration id that follows must
    // still read as 4.
    if (version <= 3)
        out.writeUInt32(77);
    out.writeUInt32(4);
    Gradient().write(out);
    out.writeDouble(0.25).writeUInt32(12);
    // Before 76 no font family is stored, and the switcher keeps its default, DejaVu Sans.
    if (version >= 76)
        out.writeString("Sans");
    out.writeString("#000000").writeString("#111111").writeDouble(0.75);
    out.writeBool(false).writeBool(true).writeBool(true);
    // The 13 at the very end is the date and time font size. It reads back correctly only if the
    // fields before it were consumed with their right lengths.
    out.writeString("h").writeString("d").writeBool(false).writeUInt32(13);
}

TEST(InterfacePageTest, SwitcherGates)
{
    // The pairs 13 and 14, 75 and 76, and 299 and 300 enclose the changes of the header and of the
    // font family; version 3 also covers the extra value in the body.
    const struct
    {
        quint16 version;
        qint32 number;
        QString name;
        QString family;
    } cases[] = {
        {3, 0, "", "DejaVu Sans"}, {13, 0, "", "DejaVu Sans"}, {14, 6, "S", "DejaVu Sans"}, {75, 6, "S", "DejaVu Sans"},
        {76, 6, "S", "Sans"},      {299, 6, "S", "Sans"},      {300, 6, "S", "Sans"},
    };
    for (const auto &c : cases) {
        const auto switcher = readOldObject<InterfacePageSwitcher>(StreamForm::Binary, c.version, [&](OutStream &out) {
            // Up to 13 nothing is written ahead of the body, so number and name stay at 0 and
            // empty. From 14 the name comes before the number, and from 300 a frame holds them the
            // other way round.
            if (c.version >= 300)
                out.writeFramed(441, [&] { out.writeUInt32(6).writeString("S"); });
            else if (c.version >= 14)
                out.writeString("S").writeUInt32(6);
            writeSwitcherBody(out, c.version);
        });
        ASSERT_TRUE(switcher) << c.version;
        EXPECT_EQ(switcher->getNumber(), c.number) << c.version;
        EXPECT_EQ(switcher->getName(), c.name) << c.version;
        EXPECT_EQ(switcher->getFontFamily(), c.family) << c.version;
        EXPECT_EQ(switcher->getConfigurationId(), 4) << c.version;
        EXPECT_EQ(switcher->getDateTimeFontSize(), 13u) << c.version;
    }
}

TEST(InterfacePageTest, BackgroundsAndControls)
{
    InterfacePage page;
    page.setBackgroundColour("#123456");
    // Colour and gradient exclude each other. Setting a gradient empties the colour and lifts the
    // mode from -1, meaning no gradient, to 0.
    page.setBackgroundGradient(sampleGradient("g"));
    EXPECT_EQ(page.getGradientMode(), 0);
    EXPECT_TRUE(page.getBackgroundColour().isEmpty());
    page.setGradientMode(2);
    // A null gradient brings back a colour, white, but leaves the mode at 2. Setting a colour, as
    // done next, is what returns the mode to -1.
    page.setBackgroundGradient(Gradient());
    EXPECT_EQ(page.getGradientMode(), 2);
    EXPECT_EQ(page.getBackgroundColour(), "#ffffff");
    page.setBackgroundColour("#000000");
    EXPECT_TRUE(page.getBackgroundGradient().isNull());
    EXPECT_EQ(page.getGradientMode(), -1);

    page.addControl(4);
    page.addControl(5);
    // A page holds a control once, so adding 4 again changes nothing. Removing the absent 8 below
    // is likewise without effect.
    page.addControl(4);
    EXPECT_EQ(page.getControlIds(), (std::vector<qint32>{4, 5}));
    page.removeControl(4);
    page.removeControl(8);
    EXPECT_EQ(page.getControlIds(), std::vector<qint32>{5});

    InterfacePageSwitcher switcher;
    switcher.insertPage(1, 0);
    // A position beyond the end appends, even the largest 32-bit value. The list grows from {1} to
    // {1, 2}, then {1, 3, 2}, then {1, 3, 2, 2}: unlike the controls of a page, switcher pages may
    // repeat.
    switcher.insertPage(2, 4294967295u);
    switcher.insertPage(3, 1);
    switcher.insertPage(2, 9);
    EXPECT_EQ(switcher.getPageIds(), (std::vector<qint32>{1, 3, 2, 2}));
    EXPECT_TRUE(switcher.containsPage(3));
    EXPECT_EQ(switcher.indexOfPage(2), 2);
    // One entry is removed for each call, the first match, and its former index is returned. The
    // other 2 stays in the list, and an absent page gives -1.
    EXPECT_EQ(switcher.removePage(2), 2);
    EXPECT_EQ(switcher.removePage(9), -1);
    EXPECT_EQ(switcher.getPageIds(), (std::vector<qint32>{1, 3, 2}));
}

TEST(InterfacePageTest, DisplayNames)
{
    // Has to exist before the commits and outlive the lookups, since displayName receives an id
    // and no database.
    InterfaceTest::ScopedInterfaceDatabase database;
    InterfacePage unnamed;
    unnamed.setNumber(4);
    const quint32 unnamedId = database.commit(InterfacePage::arrayId, unnamed);
    const quint32 namedId = database.commit(InterfacePage::arrayId, samplePage());
    bool fallback = false;
    // With an empty name the text is built from the page number, 4, not from the record id, and
    // the flag reports that.
    EXPECT_EQ(InterfacePage::displayName(qint32(unnamedId), &fallback), "Page 4");
    EXPECT_TRUE(fallback);
    EXPECT_EQ(InterfacePage::displayName(qint32(namedId), &fallback), "Lobby");
    EXPECT_FALSE(fallback);
    // Set beforehand so that the last check can show that ids without a record, -1 and 77, do not
    // clear the flag.
    fallback = true;
    EXPECT_TRUE(InterfacePage::displayName(-1, &fallback).isEmpty());
    EXPECT_TRUE(InterfacePage::displayName(77, &fallback).isEmpty());
    EXPECT_TRUE(fallback);
}

TEST(InterfacePageTest, SwitcherButtonCountsByScreen)
{
    installDeviceModelTables();
    // Later tests of the same program expect no tables installed.
    const auto uninstall = qScopeGuard([] { Forvane::setDeviceModelNames(nullptr); });
    // For one screen size the first argument changes the count: at 800 by 480 it is 8 for 1 and 6
    // for 2.
    EXPECT_EQ(InterfacePageSwitcher::maxButtonCount(1, 1, QSize(800, 480)), 8);
    EXPECT_EQ(InterfacePageSwitcher::maxButtonCount(2, 1, QSize(800, 480)), 6);
    EXPECT_EQ(InterfacePageSwitcher::maxButtonCount(2, 2, QSize(1024, 768)), 13);
    EXPECT_EQ(InterfacePageSwitcher::maxButtonCount(3, 2, QSize(768, 1024)), 11);
    EXPECT_EQ(InterfacePageSwitcher::maxButtonCount(4, 1, QSize(480, 272)), 6);
    // An unusual size still gets a count, here 10, whereas a first argument of 5 or a second of 0
    // gives 0.
    EXPECT_EQ(InterfacePageSwitcher::maxButtonCount(1, 1, QSize(100, 100)), 10);
    EXPECT_EQ(InterfacePageSwitcher::maxButtonCount(5, 1, QSize(800, 480)), 0);
    EXPECT_EQ(InterfacePageSwitcher::maxButtonCount(1, 0, QSize(800, 480)), 0);
    EXPECT_EQ(InterfacePageSwitcher::buttonExtentLong(117), 90);
    EXPECT_EQ(InterfacePageSwitcher::buttonExtentShort(118), 67);
    EXPECT_EQ(InterfacePageSwitcher::buttonExtentShort(116), 42);
}

// One theme over a page of every control kind and its switcher, then a
// second theme with the first as previous: what the user changed in between
// stays, the rest follows the new theme.
TEST(InterfacePageTest, ThemingAPageOfEveryControlKind)
{
    // The order is relied on below, where static_cast picks the concrete class by index without a
    // check. Indices 0 to 3 take the values of item types 1 to 4, the label those of 6 and the
    // clock those of 7; type 5 belongs to the switcher.
    std::vector<std::unique_ptr<InterfaceControl>> controls;
    controls.push_back(std::make_unique<InterfaceButton>());
    controls.push_back(std::make_unique<InterfaceSlider>());
    controls.push_back(std::make_unique<InterfaceColourPicker>());
    controls.push_back(std::make_unique<InterfaceKeypad>());
    controls.push_back(std::make_unique<InterfaceLabel>());
    controls.push_back(std::make_unique<InterfaceClock>());
    InterfacePageSwitcher switcher;

    // The arguments are what differs between the two themes. Word wrap, handle size, text style,
    // button font size and the place of date and time are the same in both, so they test the first
    // application only.
    const auto makeTheme = [](quint32 size, qint32 alignment, const QString &colour, const QString &dateFormat) {
        InterfaceTheme theme;
        for (const qint32 itemType : {1, 6})
            theme.setItemValue(itemType, "fontSize", size);
        for (const qint32 itemType : {2, 3, 7})
            theme.setItemValue(itemType, "captionFontSize", size);
        theme.setItemValue(2, "valueFontSize", size);
        theme.setItemValue(2, "handleSize", 0.5);
        theme.setItemValue(4, "displayTextStyle", 2);
        for (const qint32 itemType : {1, 2, 3, 4, 6, 7})
            theme.setItemValue(itemType, "captionTextHorizontalAlignment", alignment);
        theme.setItemValue(3, "wordWrap", true);
        // Half the size gives 10 for the first theme and 15 for the second, both different from
        // the 3 the user sets in between.
        theme.setItemValue(7, "spacing", size / 2);
        theme.setItemValue(5, "buttonTextColour", colour);
        theme.setItemValue(5, "backgroundGradient", QVariant::fromValue(sampleGradient(colour)));
        theme.setItemValue(5, "dateFormat", dateFormat);
        theme.setItemValue(5, "dateTimeAtEnd", false);
        theme.setItemValue(5, "buttonFontSize", 14);
        return theme;
    };
    const InterfaceTheme first = makeTheme(20, 1, "#b2b2b2", "d/M/yyyy");
    // Without a previous theme there is nothing to compare with, and the values of the first theme
    // are taken over.
    for (auto &control : controls)
        control->applyTheme(first, nullptr);
    switcher.applyTheme(first, nullptr);

    // These references look at the same objects throughout, so the checks after the second theme
    // see its effect. The vector must not be changed while they are in use.
    const auto &button = static_cast<const InterfaceButton &>(*controls[0]);
    const auto &slider = static_cast<const InterfaceSlider &>(*controls[1]);
    const auto &picker = static_cast<const InterfaceColourPicker &>(*controls[2]);
    const auto &keypad = static_cast<const InterfaceKeypad &>(*controls[3]);
    const auto &label = static_cast<const InterfaceLabel &>(*controls[4]);
    const auto &clock = static_cast<const InterfaceClock &>(*controls[5]);
    EXPECT_EQ(button.getFontSize(), 20u);
    EXPECT_EQ(slider.getCaptionFontSize(), 20u);
    EXPECT_EQ(slider.getHandleSize(), 0.5);
    EXPECT_TRUE(picker.getWordWrap());
    EXPECT_EQ(keypad.getDisplayTextStyle(), 2);
    EXPECT_EQ(label.getCaptionAlignment().horizontal, 1);
    EXPECT_EQ(clock.getSpacing(), 10u);
    EXPECT_EQ(switcher.getBackgroundGradient(), sampleGradient("#b2b2b2"));
    EXPECT_FALSE(switcher.getDateTimeAtEnd());
    EXPECT_EQ(switcher.getButtonFontSize(), 14u);

    // The user's own changes in between.
    static_cast<InterfaceLabel &>(*controls[4]).setFontSize(25);
    static_cast<InterfaceClock &>(*controls[5]).setSpacing(3);
    // A comparison ignoring case would take this for the untouched value of the first theme and
    // replace it with #ffffff.
    switcher.setButtonTextColour("#B2B2B2");

    const InterfaceTheme second = makeTheme(30, 2, "#ffffff", "yyyy-MM-dd");
    // A value still equal to that of the first theme takes the new one: the button goes from 20 to
    // 30. The label's 25 differs from 20 and stays, as does the clock's spacing of 3.
    for (auto &control : controls)
        control->applyTheme(second, &first);
    switcher.applyTheme(second, &first);
    EXPECT_EQ(button.getFontSize(), 30u);
    EXPECT_EQ(button.getCaptionAlignment().horizontal, 2);
    EXPECT_EQ(slider.getValueFontSize(), 30u);
    EXPECT_EQ(label.getFontSize(), 25u);
    // The decision is made for each value by itself: the label keeps its own size but still takes
    // the new alignment.
    EXPECT_EQ(label.getCaptionAlignment().horizontal, 2);
    EXPECT_EQ(clock.getSpacing(), 3u);
    EXPECT_EQ(clock.getCaptionFontSize(), 30u);
    EXPECT_EQ(switcher.getDateFormat(), "yyyy-MM-dd");
    // Neither theme names a time format, so the switcher's own remains.
    EXPECT_EQ(switcher.getTimeFormat(), "hh:mm");
    EXPECT_EQ(switcher.getButtonTextColour(), "#B2B2B2") << "compared case-sensitively";
    EXPECT_EQ(switcher.getBackgroundGradient(), sampleGradient("#ffffff"));
}

} // namespace
