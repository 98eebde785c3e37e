/*
 * Checks how an interface configuration and its fonts are stored, and the rules its setters and
 * lists keep. Some tests write an object at the current format and compare it with what is read
 * back. Others build records by hand at older formats, where fields must come in the order and
 * width the reader expects for that version. The rest work on the lists in memory, or follow ids
 * from a configuration to its theme, pages and controls in a database that the fixture builds
 * afresh for each test.
 */
#include "forvane/interface/configuration/interface_configuration.h"

#include "forvane/interface/controls/interface_control.h"
#include "forvane/interface/pages/interface_page.h"
#include "forvane/interface/themes/interface_theme.h"
#include "interface_database.h"
#include "record_kit/stored_types.h"
#include "orvello_test/log_capture.h"
#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

using namespace Forvane;
using namespace OrvelloTest;

namespace {

// Orientation 2, byte option 9 and home page 6 differ from the defaults 1, 3 and -1, so a field
// dropped on the way shows up as a difference.
InterfaceConfiguration sampleConfiguration()
{
    InterfaceConfiguration configuration;
    configuration.setName("Main");
    configuration.setOrientation(2);
    configuration.setNativeResolution(800, 480);
    // Slots 0 and 3 leave a gap, so storage has to keep slot numbers and not just the order of the
    // fonts.
    configuration.setFontId(0, 4);
    configuration.setFontId(3, 9);
    configuration.setNumber(2);
    configuration.setThemeId(1);
    // Page 5 is in the list twice, giving 5, 6, 5; the round trip must keep both the repeat and
    // the order.
    configuration.insertPage(5, -1);
    configuration.insertPage(6, -1);
    configuration.insertPage(5, -1);
    configuration.addPageSwitcher(3);
    configuration.addPageSwitcher(1);
    configuration.setHomePageId(6);
    configuration.setTextOption("t");
    configuration.setByteOption(9);
    configuration.setIntOption(-7);
    configuration.setFlagOption(true);
    return configuration;
}

TEST(InterfaceConfigurationTest, RecordsRoundTripAtTheCurrentFormat)
{
    // The default object covers unset ids and empty lists, the sample filled ones.
    expectRoundTrip(InterfaceConfiguration());
    expectRoundTrip(sampleConfiguration());
    // The header is framed as a record inside the configuration, so it must also survive alone.
    expectRoundTrip(sampleConfiguration().getHeader());
    InterfaceFont font;
    font.setName("Body");
    font.setNumber(3);
    font.setIndex(2);
    font.setFileUuid(QUuid::createUuid());
    font.setFamily("DejaVu Sans");
    expectRoundTrip(font);
    expectRoundTrip(InterfaceFont());
}

TEST(InterfaceConfigurationTest, DefaultsAndSize)
{
    InterfaceConfiguration configuration;
    EXPECT_EQ(configuration.getOrientation(), 1);
    EXPECT_EQ(configuration.getHeader().nativeWidth, 480);
    EXPECT_EQ(configuration.getHeader().nativeHeight, 272);
    // A new configuration has a native resolution but no valid size until a setter has worked one
    // out.
    EXPECT_FALSE(configuration.size().isValid());
    EXPECT_EQ(configuration.getThemeId(), -1);
    EXPECT_EQ(configuration.getHomePageId(), -1);
    EXPECT_EQ(configuration.getByteOption(), 3);
    configuration.setNativeResolution(272, 480);
    // Orientation decides which side comes first, whatever the order in the native resolution: 272
    // by 480 gives 480 by 272 at orientation 1 and 272 by 480 at orientation 2.
    EXPECT_EQ(configuration.size(), QSize(480, 272));
    configuration.setOrientation(2);
    EXPECT_EQ(configuration.size(), QSize(272, 480));
    // A line break becomes a space, which keeps the name on one line.
    configuration.setName("two\nlines");
    EXPECT_EQ(configuration.getName(), "two lines");
}

// The configuration's fields after the framed header, as V writes them.
void writeConfigurationBody(OutStream &out, quint16 version)
{
    out.writeUInt32(1).writeUInt32(2);
    out.writeFramed(6, [&] { out.writeUInt32(1).writeUInt32(8); });
    out.writeFramed(9, [&] { out.writeUInt32(0); });
    // The home page id, which VersionGates expects back as 8.
    out.writeUInt32(8);
    // Up to format 23 a list follows: a 16-bit count of 2, then two entries of six bytes. Its
    // contents are not checked, but the reader must consume it, or the text after it would be read
    // from the wrong place.
    if (version <= 23) {
        out.writeUInt16(2);
        for (int i = 0; i < 2; ++i)
            out.writeUInt8(1).writeUInt32(2).writeUInt8(3);
    }
    out.writeString("text").writeUInt8(4).writeInt32(5);
    // The flag is the last field and exists from format 30; older records leave it false.
    if (version >= 30)
        out.writeBool(true);
}

// Most rows sit on either side of a format change: 23 and 24 for the old list, 29 and 101 for the
// flag, 101 and 102 for font name against font id, 119 and 120 for one id against a table, 372 and
// 373 for the resolution.
TEST(InterfaceConfigurationTest, VersionGates)
{
    const struct
    {
        quint16 version;
        std::function<void(OutStream &)> fonts;
        // A font name, used up to 101, leaves the table empty. A single id goes to slot 0, so 7
        // gives {0, 7}, while 4294967295 is -1 as a signed number and means no font. From 120 a
        // count byte and pairs of slot and id follow; slot 3 comes with 9 and then 12, and the
        // first is kept.
        std::map<qint32, qint32> expectedFonts;
        // Orientation 2 puts the shorter side first. Without a stored resolution the default 480
        // by 272 becomes 272 by 480; at 373 the stored 1024 by 600 becomes 600 by 1024.
        QSize size;
        bool flag;
    } cases[] = {
        {23, [](OutStream &out) { out.writeString("Helvetica"); }, {}, QSize(272, 480), false},
        {24, [](OutStream &out) { out.writeString("Helvetica"); }, {}, QSize(272, 480), false},
        {29, [](OutStream &out) { out.writeString("Helvetica"); }, {}, QSize(272, 480), false},
        {101, [](OutStream &out) { out.writeString("Helvetica"); }, {}, QSize(272, 480), true},
        {102, [](OutStream &out) { out.writeUInt32(7); }, {{0, 7}}, QSize(272, 480), true},
        {110, [](OutStream &out) { out.writeUInt32(4294967295u); }, {}, QSize(272, 480), true},
        {119, [](OutStream &out) { out.writeUInt32(7); }, {{0, 7}}, QSize(272, 480), true},
        {120,
         [](OutStream &out) { out.writeUInt8(2).writeUInt8(3).writeUInt32(9).writeUInt8(3).writeUInt32(12); },
         {{3, 9}},
         QSize(272, 480),
         true},
        {372, [](OutStream &out) { out.writeUInt8(0); }, {}, QSize(272, 480), true},
        {373, [](OutStream &out) { out.writeUInt8(0); }, {}, QSize(600, 1024), true},
    };
    for (const auto &c : cases) {
        const auto configuration =
            readOldObject<InterfaceConfiguration>(StreamForm::Binary, c.version, [&](OutStream &out) {
                out.writeFramed(135, [&] {
                    out.writeString("Old").writeUInt8(2);
                    // The resolution comes before the fonts, so reading it at the wrong version
                    // would also spoil the font table.
                    if (c.version >= 373)
                        out.writeUInt16(1024).writeUInt16(600);
                    c.fonts(out);
                });
                writeConfigurationBody(out, c.version);
            });
        ASSERT_TRUE(configuration) << c.version;
        EXPECT_EQ(configuration->getHeader().fonts, c.expectedFonts) << c.version;
        EXPECT_EQ(configuration->size(), c.size) << c.version;
        EXPECT_EQ(configuration->getFlagOption(), c.flag) << c.version;
        // The home page id follows the header and the text follows the old list, so both are right
        // only if the parts before them were read at their full length.
        EXPECT_EQ(configuration->getHomePageId(), 8) << c.version;
        EXPECT_EQ(configuration->getTextOption(), "text") << c.version;
    }
}

TEST(InterfaceConfigurationTest, FontIndexFrom120)
{
    const auto fields = [](quint16 version) {
        return [version](OutStream &out) {
            out.writeString("F").writeUInt32(2);
            // The index byte sits between the number and the uuid. A reader that expected it at
            // 119 would shift the uuid and the family, which is why the family is checked as well
            // as the index of 0.
            if (version >= 120)
                out.writeUInt8(6);
            out.writeUuid(QUuid()).writeString("Default");
        };
    };
    const auto old = readOldObject<InterfaceFont>(StreamForm::Binary, 119, fields(119));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->getIndex(), 0);
    EXPECT_EQ(old->getFamily(), "Default");
    const auto current = readOldObject<InterfaceFont>(StreamForm::Binary, 120, fields(120));
    ASSERT_TRUE(current);
    EXPECT_EQ(current->getIndex(), 6);
}

TEST(InterfaceConfigurationTest, FontTable)
{
    InterfaceConfiguration configuration;
    configuration.setFontId(2, 5);
    // A filled slot keeps its first font, so 6 is ignored while 5 is there.
    configuration.setFontId(2, 6);
    EXPECT_EQ(configuration.fontId(2), 5);
    // Setting -1 clears the slot; -1 is also what an empty slot returns.
    configuration.setFontId(2, -1);
    EXPECT_EQ(configuration.fontId(2), -1);

    // Slots 0 to 254 make 255 entries, the most a one-byte count can hold. Slot 255 would be one
    // more, so it is refused with a log message and the table stays as it was.
    for (qint32 index = 0; index < 255; ++index)
        configuration.setFontId(index, index + 100);
    // Capture starts once the table is full, so a message from the filling loop cannot satisfy the
    // check.
    LogCapture log;
    configuration.setFontId(255, 1);
    EXPECT_EQ(configuration.fontId(255), -1);
    EXPECT_EQ(configuration.getHeader().fonts.size(), 255u);
    EXPECT_TRUE(log.contains("fonts"));
    const auto copy = expectRoundTrip(StreamForm::Binary, configuration);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->fontId(254), 354);
}

TEST(InterfaceConfigurationTest, PagesAndSwitchers)
{
    InterfaceConfiguration configuration;
    for (const qint32 id : {1, 2, 3})
        configuration.insertPage(id, -1);
    // An index of -1 appends, and one beyond the end is cut back to the end: 10 lands at 3, 11 at
    // 0, and 12, asked for at 99, at 5. The list is then 11, 1, 2, 3, 10, 12.
    EXPECT_EQ(configuration.insertPage(10, -1), 3);
    EXPECT_EQ(configuration.insertPage(11, 0), 0);
    EXPECT_EQ(configuration.insertPage(12, 99), 5);
    EXPECT_EQ(configuration.pageAt(-1), -1);
    EXPECT_EQ(configuration.pageAt(6), -1);
    EXPECT_EQ(configuration.pageAt(0), 11);
    // Page 2 is now at 2 and at 6. Search and removal both take the first match, so the second
    // copy moves down to 5.
    configuration.insertPage(2, -1);
    EXPECT_EQ(configuration.indexOfPage(2), 2);
    EXPECT_EQ(configuration.removePage(2), 2);
    EXPECT_EQ(configuration.indexOfPage(2), 5);
    EXPECT_EQ(configuration.removePage(42), -1);
    configuration.swapPages(0, 1);
    EXPECT_EQ(configuration.getPageIds(), (std::vector<qint32>{1, 11, 3, 10, 12, 2}));
    configuration.addPageSwitcher(4);
    // Removing an id that is not in the list does nothing.
    configuration.removePageSwitcher(9);
    configuration.removePageSwitcher(4);
    EXPECT_TRUE(configuration.getPageSwitcherIds().empty());
}

TEST(InterfaceConfigurationTest, SerialsAreProcessLocal)
{
    InterfaceConfiguration first;
    InterfaceConfiguration second;
    // Serials go up by one per new configuration, so this holds only while nothing else creates
    // one in between.
    EXPECT_EQ(second.serial(), first.serial() + 1);
    const auto clone = second.clone();
    EXPECT_EQ(static_cast<const InterfaceConfiguration &>(*clone).serial(), second.serial());
    const qint32 before = second.serial();
    // A clone shares its source's serial; renewing is what gives an object a new, higher one.
    EXPECT_GT(second.renewSerial(), before);
}

// A configuration, its pages, controls and theme in a database, linked by id.
class InterfaceGraphTest : public ::testing::Test
{
protected:
    // Declared first, so it is constructed before the other members and destroyed after them.
    InterfaceTest::ScopedInterfaceDatabase database;
    quint32 themeId = 0;
    quint32 pageId = 0;
    quint32 otherPageId = 0;
    // Never committed: it stays in memory and only its ids lead into the database.
    InterfaceConfiguration configuration;

    void SetUp() override
    {
        // Linked objects are committed before whatever names them, because commit returns the id
        // to store: theme and controls first, then pages.
        InterfaceTheme theme;
        theme.createSkin(1, "Plain");
        theme.createSkin(1, "Bold");
        theme.createSkin(6, "Caption");
        themeId = database.commit(InterfaceTheme::arrayId, theme);

        // Each call commits a new control, so the two "Plain" buttons with reference 7 are
        // separate records.
        const auto button = [&](const QString &skin, qint32 reference) {
            InterfaceButton made;
            made.setSkinName(skin);
            made.setReference(reference);
            return qint32(database.commit(InterfaceControl::arrayId, made));
        };
        InterfaceLabel label;
        label.setSkinName("Caption");
        const qint32 labelId = qint32(database.commit(InterfaceControl::arrayId, label));
        InterfaceSlider unskinned;
        const qint32 sliderId = qint32(database.commit(InterfaceControl::arrayId, unskinned));

        InterfacePage page;
        page.setReferenceA(20);
        page.setReferenceB(-1);
        // Besides a normal button and label, the page has a slider without a skin, a button whose
        // skin the theme lacks, and an id with no control behind it.
        page.setControlIds({button("Plain", 7), labelId, sliderId, button("Missing", -1), 9999});
        pageId = database.commit(InterfacePage::arrayId, page);
        InterfacePage other;
        other.setReferenceB(30);
        other.setControlIds({button("Bold", 8), button("Plain", 7)});
        otherPageId = database.commit(InterfacePage::arrayId, other);

        configuration.setThemeId(qint32(themeId));
        configuration.insertPage(qint32(pageId), -1);
        // No page has this id. A real page follows it, so a walk that stopped here would miss the
        // second page's skins and references.
        configuration.insertPage(4444, -1);
        configuration.insertPage(qint32(otherPageId), -1);
    }
};

TEST_F(InterfaceGraphTest, SkinsInUseFollowTheLinks)
{
    const QMultiMap<qint32, InterfaceSkin> skins = configuration.skinsInUse();
    // Plain and Caption come from the first page, Bold and Plain from the second. A skin used by
    // two controls is listed twice, and links that lead nowhere add nothing.
    ASSERT_EQ(skins.size(), 4);
    const QList<InterfaceSkin> buttons = skins.values(1);
    ASSERT_EQ(buttons.size(), 3);
    // The later control's skin first.
    EXPECT_EQ(buttons[0].getName(), "Plain");
    EXPECT_EQ(buttons[1].getName(), "Bold");
    EXPECT_EQ(buttons[2].getName(), "Plain");
    EXPECT_EQ(skins.values(6).front().getName(), "Caption");

    // Skins are looked up in the theme, so with no theme behind the id the result is empty even
    // though the controls still name them.
    configuration.setThemeId(-1);
    EXPECT_TRUE(configuration.skinsInUse().isEmpty());
    configuration.setThemeId(33);
    EXPECT_TRUE(configuration.skinsInUse().isEmpty());
}

TEST_F(InterfaceGraphTest, ReferencesInUse)
{
    const InterfaceConfiguration::References references = configuration.referencesInUse(database.id());
    // Unset references of -1 are left out, and the 7 shared by two buttons appears once because
    // the results are sets.
    EXPECT_EQ(references.pageReferencesA, std::set<qint32>{20});
    EXPECT_EQ(references.pageReferencesB, std::set<qint32>{30});
    EXPECT_EQ(references.buttonReferences, (std::set<qint32>{7, 8}));
    // The id of a page gives no button, though the same id does give a page.
    EXPECT_FALSE(InterfaceConfiguration::getButton(qint32(pageId), database.id()));
    EXPECT_TRUE(InterfaceConfiguration::getPage(qint32(pageId), database.id()));
}

// Each override adds its own tag to one list, so a single comparison shows both which override ran
// and in what order.
class RecordingRenderer : public InterfaceRenderer
{
public:
    std::vector<std::string> calls;
    void renderConfiguration(const InterfaceConfiguration &, const void *reserved) override
    {
        // The plus sign marks a non-null second argument; the dispatch test expects the plain tag,
        // so render must pass null.
        calls.push_back(reserved ? "configuration+" : "configuration");
    }
    void renderPage(const InterfacePage &) override { calls.push_back("page"); }
    void renderButton(const InterfaceButton &) override { calls.push_back("button"); }
    void renderSlider(const InterfaceSlider &) override { calls.push_back("slider"); }
    void renderColourPicker(const InterfaceColourPicker &) override { calls.push_back("picker"); }
    void renderKeypad(const InterfaceKeypad &) override { calls.push_back("keypad"); }
    void renderLabel(const InterfaceLabel &) override { calls.push_back("label"); }
    void renderClock(const InterfaceClock &) override { calls.push_back("clock"); }
    void renderPageSwitcher(const InterfacePageSwitcher &) override { calls.push_back("switcher"); }
};

TEST(InterfaceConfigurationTest, RenderDispatchesByClass)
{
    RecordingRenderer renderer;
    // Held through the base class, so the call reaches the right override only by virtual
    // dispatch. The vector is filled by push_back because an initializer list would have to copy
    // the unique_ptrs.
    const std::vector<std::unique_ptr<RenderableInterfaceObject>> objects = [] {
        std::vector<std::unique_ptr<RenderableInterfaceObject>> made;
        made.push_back(std::make_unique<InterfaceConfiguration>());
        made.push_back(std::make_unique<InterfacePage>());
        made.push_back(std::make_unique<InterfaceButton>());
        made.push_back(std::make_unique<InterfaceSlider>());
        made.push_back(std::make_unique<InterfaceColourPicker>());
        made.push_back(std::make_unique<InterfaceKeypad>());
        made.push_back(std::make_unique<InterfaceLabel>());
        made.push_back(std::make_unique<InterfaceClock>());
        made.push_back(std::make_unique<InterfacePageSwitcher>());
        return made;
    }();
    for (const auto &object : objects)
        object->render(renderer);
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"configuration", "page", "button", "slider", "picker", "keypad",
                                                        "label", "clock", "switcher"}));
}

} // namespace
