/*
 * Exercises the snapshot that NewInterfaceData takes of an interface configuration and its pages:
 * storing it, reading older layouts, clearing references and building it from database records.
 * Round trips compare the current layout with itself, so the older layouts are written field by
 * field and read at their own version. The last test commits a font, a switcher, a configuration
 * and pages, then constructs the data from the configuration's id. Its steps have a fixed order,
 * because the later records store ids that the earlier commits returned.
 */
#include "forvane/interface/configuration/new_interface_data.h"

#include "forvane/interface/configuration/interface_configuration.h"
#include "forvane/interface/pages/interface_page.h"
#include "interface_database.h"
#include "record_kit/stored_types.h"
#include "orvello_test/log_capture.h"
#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <any>

using namespace Forvane;
using namespace OrvelloTest;

namespace {

// A single stop halfway along is enough to tell this gradient from the empty one. Two calls give
// equal gradients, which the database test relies on when it compares the page's copy with a fresh
// one.
Gradient sampleGradient()
{
    Gradient gradient;
    gradient.setName("g");
    gradient.setStops({{0.5, RGBData::fromArgb(0xff808080)}});
    return gradient;
}

// The fields set here differ from the defaults the registry test expects, so a field lost in
// writing or reading shows up as a difference. The control ids are unsorted and hold 8 twice,
// which a sorted or duplicate-free container would not give back.
NewInterfacePageData samplePageData()
{
    NewInterfacePageData page;
    page.name = "P";
    page.referenceA = 4;
    page.extraBytesA = "a";
    page.number = 2;
    page.isHomePage = true;
    page.backgroundGradient = sampleGradient();
    page.pageStyle = 1;
    page.extraBytesB = "b";
    page.navigationValueA = 3;
    page.navigationValueB = 250;
    page.extraValue = -9;
    page.pageSwitcherId = 6;
    page.navigationButtons = {{3, 7}, {1, 0}};
    page.controlIds = {8, 2, 8};
    return page;
}

TEST(NewInterfaceDataTest, RoundTripsAtTheCurrentFormat)
{
    expectRoundTrip(NewInterfaceData());
    NewInterfaceData data;
    data.name = "N";
    data.orientation = 2;
    data.nativeWidth = 1024;
    data.nativeHeight = 768;
    data.fontFamily = "DejaVu Sans";
    data.fontName = "Body";
    data.extraText = "x";
    // A filled page followed by a default one: if reading the first consumed too much or too
    // little, the second would come out wrong.
    data.pages = {samplePageData(), NewInterfacePageData()};
    data.pageSwitcherIds = {5, 1};
    expectRoundTrip(data);
    expectRoundTrip(samplePageData());
    expectRoundTrip(NavigationButtonData(3, -1));
}

// The registry's value already holds one page. The size is asserted, not just expected, because
// front() on an empty vector is undefined.
TEST(NewInterfaceDataTest, DefaultsFromTheRegistry)
{
    const auto data = std::any_cast<NewInterfaceData>(TypeRegistry::createValue(TypeCode::NewInterfaceData));
    ASSERT_EQ(data.pages.size(), 1u);
    const NewInterfacePageData &page = data.pages.front();
    EXPECT_EQ(page.referenceA, -1);
    EXPECT_EQ(page.number, -1);
    EXPECT_EQ(page.pageStyle, 3);
    EXPECT_EQ(page.pageSwitcherId, -1);
    EXPECT_EQ(page.extraValue, 0);
    EXPECT_EQ(page.navigationValueA, 0);
    EXPECT_EQ(data.orientation, 1);
    EXPECT_EQ(data.nativeWidth, 0);
}

// Each version below sits beside a layout change: 372 and 373 for the native size, 439 and 440 for
// the list of control ids.
TEST(NewInterfaceDataTest, SizeAfter372AndControlSetUpTo439)
{
    // Writes one page's fields in stored order. The version affects nothing but the frame code of
    // the control ids; the 4 near the end is what comes back as extraValue.
    const auto pageFields = [](OutStream &out, quint16 version) {
        out.writeString("P").writeUInt32(1).writeByteArray({}).writeUInt32(2).writeBool(false).writeString("");
        Gradient().write(out);
        out.writeUInt32(3).writeUInt8(3).writeByteArray({}).writeString("").writeUInt8(0).writeUInt8(0);
        out.writeInt32(4).writeUInt32(quint32(-1));
        // Count 2, then ids 5 and 2, in that order at every version. Up to 439 they go under 9,
        // the code the switcher set gets below, and come back sorted as 2, 5. From 440 they go
        // under 6, like the page list, and keep the order 5, 2.
        out.writeFramed(version <= 439 ? 9 : 6, [&] { out.writeUInt32(2).writeUInt32(5).writeUInt32(2); });
        out.writeFramed(6, [&] { out.writeUInt32(0); });
    };
    // At 372 the body has no size, so the width stays at its default of 0.
    const struct
    {
        quint16 version;
        quint16 width;
        std::vector<qint32> controls;
    } cases[] = {{372, 0, {2, 5}}, {373, 800, {2, 5}}, {439, 800, {2, 5}}, {440, 800, {5, 2}}};
    for (const auto &c : cases) {
        const QByteArray body = writeStreamBody(
            StreamForm::Binary,
            [&](OutStream &out) {
                out.writeFramed(296, [&] {
                    out.writeString("N").writeUInt8(1);
                    // Strings follow directly, so a reader that disagrees about these two numbers
                    // would start the font texts at the wrong byte. The fontName check below
                    // catches that.
                    if (c.version > 372)
                        out.writeUInt16(800).writeUInt16(480);
                    out.writeString("F").writeString("Font").writeString("");
                    out.writeFramed(6, [&] {
                        out.writeUInt32(1);
                        out.writeFramed(271, [&] { pageFields(out, c.version); });
                    });
                    out.writeFramed(9, [&] { out.writeUInt32(0); });
                });
            },
            c.version);
        const auto data = readRecordAt<NewInterfaceData>(body, c.version);
        EXPECT_EQ(data.nativeWidth, c.width) << c.version;
        ASSERT_EQ(data.pages.size(), 1u) << c.version;
        EXPECT_EQ(data.pages.front().controlIds, c.controls) << c.version;
        EXPECT_EQ(data.pages.front().extraValue, 4) << c.version;
        EXPECT_EQ(data.fontName, "Font") << c.version;
    }
}

TEST(NewInterfaceDataTest, ClearingTargetsAndSwitchers)
{
    NewInterfacePageData page = samplePageData();
    // Two entries share target 7 and two share first value 3, so a match on either number alone
    // would change the wrong entry. Clearing 7 turns {3, 7} into {3, -1} and leaves {1, 7} and {3,
    // 8}.
    page.navigationButtons = {{3, 7}, {1, 7}, {3, 8}};
    page.clearNavigationTarget(7);
    EXPECT_EQ(page.navigationButtons, (std::vector<NavigationButtonData>{{3, -1}, {1, 7}, {3, 8}}));
    // The page uses switcher 6, so clearing 5 must change nothing.
    page.clearPageSwitcher(5);
    EXPECT_EQ(page.pageSwitcherId, 6);
    page.clearPageSwitcher(6);
    EXPECT_EQ(page.pageSwitcherId, -1);
}

TEST(NewInterfaceDataTest, TakenFromAConfigurationAndItsPages)
{
    InterfaceTest::ScopedInterfaceDatabase database;
    InterfaceFont font;
    font.setName("Body");
    font.setFamily("DejaVu Sans");
    const quint32 fontId = database.commit(InterfaceFont::arrayId, font);

    InterfacePageSwitcher switcher;
    // 4 and 5 differ from the page's own 1 and 2 further down, so the result tells which source
    // was used.
    switcher.setNavigationValues(4, 5);
    const quint32 switcherId = database.commit(InterfacePageSwitcher::arrayId, switcher);

    InterfaceConfiguration configuration;
    configuration.setName("Main");
    configuration.setNativeResolution(800, 480);
    configuration.setFontId(0, qint32(fontId));
    configuration.addPageSwitcher(qint32(switcherId));
    const quint32 configurationId = database.commit(InterfaceConfiguration::arrayId, configuration);

    InterfacePage plain;
    plain.setName("Plain");
    plain.setConfigurationId(qint32(configurationId));
    plain.setBackgroundColour("#111111");
    plain.setControlIds({4, 1});
    const quint32 plainId = database.commit(InterfacePage::arrayId, plain);

    InterfacePage switched;
    switched.setName("Switched");
    switched.setConfigurationId(qint32(configurationId));
    switched.setBackgroundColour("#222222");
    switched.setBackgroundGradient(sampleGradient());
    switched.setPageSwitcherId(qint32(switcherId));
    NavigationButtons navigation;
    navigation.navigationValueA = 1;
    navigation.navigationValueB = 2;
    navigation.buttons = {3, 2};
    switched.setNavigation(navigation);
    const quint32 switchedId = database.commit(InterfacePage::arrayId, switched);

    // Same page without a switcher, so its own navigation values should count.
    InterfacePage own = switched;
    own.setPageSwitcherId(-1);
    const quint32 ownId = database.commit(InterfacePage::arrayId, own);

    {
        // Pages need the configuration's id and the configuration needs theirs, so it is committed
        // first without pages and edited once the page ids exist. The block ends the transaction
        // and the edit before the data is built.
        Archive::EditTransaction transaction(database.id());
        auto edited = Archive::editObject(InterfaceConfiguration::arrayId, configurationId, database.id());
        auto *stored = edited.as<InterfaceConfiguration>();
        stored->insertPage(qint32(plainId), -1);
        // No page has id 999. The constructor has to log it and go on, leaving three pages out of
        // four entries.
        stored->insertPage(999, -1);
        stored->insertPage(qint32(switchedId), -1);
        stored->insertPage(qint32(ownId), -1);
        stored->setHomePageId(qint32(switchedId));
        transaction.commit();
    }

    // Must exist before the constructor runs, since that is when the missing page is logged.
    LogCapture log;
    const NewInterfaceData data{qint32(configurationId)};
    EXPECT_TRUE(log.contains("page 999"));
    EXPECT_EQ(data.name, "Main");
    EXPECT_EQ(data.nativeWidth, 800);
    EXPECT_EQ(data.fontFamily, "DejaVu Sans");
    EXPECT_EQ(data.fontName, "Body");
    EXPECT_EQ(data.pageSwitcherIds, std::set<qint32>{qint32(switcherId)});
    ASSERT_EQ(data.pages.size(), 3u);

    const NewInterfacePageData &first = data.pages[0];
    EXPECT_EQ(first.name, "Plain");
    EXPECT_EQ(first.backgroundColour, "#111111");
    EXPECT_FALSE(first.isHomePage);
    EXPECT_EQ(first.navigationValueA, 0);
    EXPECT_EQ(first.navigationValueB, 0);
    EXPECT_EQ(first.controlIds, (std::vector<qint32>{4, 1}));

    const NewInterfacePageData &second = data.pages[1];
    EXPECT_TRUE(second.isHomePage);
    // The page stores both a colour and a gradient; here the gradient is taken and "#222222" is
    // left out.
    EXPECT_TRUE(second.backgroundColour.isEmpty());
    EXPECT_EQ(second.backgroundGradient, sampleGradient());
    // With a switcher set, its values 4 and 5 replace the page's 1 and 2.
    EXPECT_EQ(second.navigationValueA, 4);
    EXPECT_EQ(second.navigationValueB, 5);
    // The buttons still come from the page itself, in its order, each with 0 as the second number.
    EXPECT_EQ(second.navigationButtons, (std::vector<NavigationButtonData>{{3, 0}, {2, 0}}));

    const NewInterfacePageData &third = data.pages[2];
    EXPECT_EQ(third.navigationValueA, 1);
    EXPECT_EQ(third.navigationValueB, 2);

    LogCapture missing;
    // An id without a configuration gives the same data as the default constructor, plus a log
    // line naming the id.
    EXPECT_EQ(NewInterfaceData(77), NewInterfaceData());
    EXPECT_TRUE(missing.contains("77"));
}

} // namespace
