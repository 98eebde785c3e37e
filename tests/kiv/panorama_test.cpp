/*
 * Checks that panoramas, their content instances and override properties start with fixed
 * defaults, survive a round trip and can still be read from older formats. The older-format tests
 * share one pattern: a table row gives a format version and the fields it had, a lambda writes
 * those values by hand, and readOldObject turns them into an object to compare. Neighbouring rows
 * sit on both sides of each layout change, so a version check moved by one makes a row fail. A
 * field that a version lacks must keep its default.
 */
#include "location_record_samples.h"
#include "location_record_support.h"

#include "kiv/content_instance.h"
#include "kiv/override_properties.h"
#include "kiv/panorama.h"

#include <gtest/gtest.h>

namespace {

using namespace KivTest;

TEST(PanoramaTest, NewPanoramaHasItsDefaults)
{
    const Kiv::Panorama panorama;
    EXPECT_EQ(panorama.getSize(), QSize(1920, 1080));
    EXPECT_EQ(panorama.getBackgroundColour(), 0xFFFFFFFFu);
    EXPECT_TRUE(panorama.getBackgroundImageResourceKey().isNull());
    EXPECT_TRUE(panorama.getBackgroundImagePath().isEmpty());
    EXPECT_EQ(panorama.getScaleMode(), Kiv::Panorama::ActualSize);
    EXPECT_TRUE(panorama.getGridVisible());
    EXPECT_EQ(panorama.getGridColour(), 0xFFA0A0A4u);
    EXPECT_EQ(panorama.getGridSpacing(), 24u);
    EXPECT_EQ(panorama.getGridSubdivisions(), 4u);
}

// Each type goes through once with its defaults and once filled in. The default object alone could
// not show a field that is dropped on the way, because a fresh object would hold the same value
// anyway.
TEST(PanoramaTest, RecordsRoundTrip)
{
    expectRoundTrip(Kiv::Panorama());
    expectRoundTrip(fullPanorama());
    expectRoundTrip(Kiv::PanoramaContentInstance());
    expectRoundTrip(fullContentInstance());
    expectRoundTrip(Kiv::OverrideProperties());
    expectRoundTrip(fullOverrideProperties());
}

// Writes what follows the number and name. This part is the same for all the versions tested, and
// the values carry no names in the stream, so order and widths must match the reader exactly. Each
// fixed value differs from the default of a new panorama, so that a skipped field can be noticed.
void writePanoramaFields(OutStream &out, quint32 spacing)
{
    out.writeSize(QSize(800, 600)).writeUInt32(0xFF010203).writeUuid(backgroundKey).writeString("/bg.png");
    out.writeUInt8(2).writeBool(false).writeUInt32(0xFF0000FF).writeUInt32(spacing).writeUInt32(3);
}

TEST(PanoramaTest, OlderHeadersAndAZeroSpacing)
{
    struct Case
    {
        quint16 version;
        bool framed;
        quint32 spacing;
        quint32 expectedSpacing;
    };
    // The header changes between 299 and 300, and each side has one row with a normal spacing and
    // one with zero. A spacing of 0 must be read as 1 whatever the header; 16 stays 16.
    const Case cases[] = {{120, false, 16, 16}, {299, false, 0, 1}, {300, true, 16, 16}, {780, true, 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const auto panorama = readOldObject<Kiv::Panorama>(c.version, [&](OutStream &out) {
            // Before format 300 the name came first.
            if (c.framed)
                out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(9).writeString("Stage"); });
            else
                out.writeString("Stage\nleft").writeUInt32(9);
            writePanoramaFields(out, c.spacing);
        });
        // A failed ASSERT leaves the whole test, so the dereferences below never run on a missing
        // object, and the remaining rows are not tried.
        ASSERT_TRUE(panorama);
        EXPECT_EQ(panorama->getNumber(), 9u);
        // The unframed name is written with a line break in it, which has to arrive as a space:
        // "Stage\nleft" becomes "Stage left".
        EXPECT_EQ(panorama->getUserName(), c.framed ? "Stage" : "Stage left");
        EXPECT_EQ(panorama->getSize(), QSize(800, 600));
        EXPECT_EQ(panorama->getBackgroundImagePath(), "/bg.png");
        EXPECT_EQ(panorama->getScaleMode(), Kiv::Panorama::Fill);
        EXPECT_FALSE(panorama->getGridVisible());
        EXPECT_EQ(panorama->getGridSpacing(), c.expectedSpacing);
        EXPECT_EQ(panorama->getGridSubdivisions(), 3u);
    }
}

TEST(PanoramaTest, DisplayName)
{
    ScopedLocationDatabase location;
    location.commit(Kiv::Panorama::arrayId, Kiv::Panorama(3, QString()), 0);
    location.commit(Kiv::Panorama::arrayId, Kiv::Panorama(4, QStringLiteral("Lobby")), 1);
    // Place 2 is used by a content instance, not by a panorama, so asking for the name of 2 below
    // has to give empty text.
    location.commit(Kiv::PanoramaContentInstance::arrayId, Kiv::PanoramaContentInstance(), 2);

    // The argument is the place the panorama was committed at, not its number: place 0 holds
    // number 3. Without a user name the text is made from that number.
    EXPECT_EQ(getPanoramaDisplayName(0), "Panorama 3");
    EXPECT_EQ(getPanoramaDisplayName(1), "Lobby");
    EXPECT_TRUE(getPanoramaDisplayName(-1).isEmpty());
    EXPECT_TRUE(getPanoramaDisplayName(2).isEmpty());
    EXPECT_TRUE(getPanoramaDisplayName(49).isEmpty());
    EXPECT_TRUE(getPanoramaDisplayName(1000).isEmpty());
}

TEST(PanoramaContentInstanceTest, NewInstanceHasItsDefaults)
{
    const Kiv::PanoramaContentInstance instance;
    // The unset ids differ only in signedness: -1 for panorama and project, 0xFFFFFFFF for
    // composition and pixel matrix, which are the same 32 bits.
    EXPECT_EQ(instance.getPanoramaId(), -1);
    EXPECT_EQ(instance.getProjectId(), -1);
    EXPECT_EQ(instance.getCompositionId(), 0xFFFFFFFFu);
    EXPECT_EQ(instance.getPixelMatrixId(), 0xFFFFFFFFu);
    EXPECT_TRUE(instance.getProjectUuid().isNull());
    EXPECT_EQ(instance.getContentTarget(), 254);
    EXPECT_EQ(instance.getPosition(), QPoint(0, 0));
    EXPECT_EQ(instance.getZOrder(), 0);
    EXPECT_FALSE(instance.getLocked());
}

TEST(PanoramaContentInstanceTest, OlderLayouts)
{
    struct Case
    {
        quint16 version;
        bool uuid;
        bool locked;
    };
    // The project UUID appears at 152 and the locked flag at 300. Rows without them expect a null
    // UUID and an unlocked instance.
    const Case cases[] = {{100, false, false}, {151, false, false}, {152, true, false},
                          {299, true, false},  {300, true, true},   {780, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const auto instance = readOldObject<Kiv::PanoramaContentInstance>(c.version, [&](OutStream &out) {
            out.writeUInt32(1).writeUInt32(2).writeUInt32(0xFFFFFFFF).writeUInt32(8);
            // The UUID stands in the middle of the record. Reading it for version 151, or missing
            // it for 152, would shift the target, position and all that follows by 16 bytes.
            if (c.uuid)
                out.writeUuid(projectUuid);
            out.writeUInt8(252).writePoint(QPoint(10, 20));
            out.writeUInt16(100).writeUInt16(50).writeUInt16(200).writeUInt16(100).writeInt32(7);
            // The flag is written as true, since false would look the same as a flag that was
            // never read.
            if (c.locked)
                out.writeBool(true);
        });
        ASSERT_TRUE(instance);
        EXPECT_EQ(instance->getPanoramaId(), 1);
        EXPECT_EQ(instance->getProjectId(), 2);
        EXPECT_EQ(instance->getPixelMatrixId(), 8u);
        EXPECT_EQ(instance->getProjectUuid(), c.uuid ? projectUuid : QUuid());
        EXPECT_EQ(instance->getContentTarget(), 252);
        EXPECT_EQ(instance->getPosition(), QPoint(10, 20));
        EXPECT_EQ(instance->getNativeHeight(), 100);
        EXPECT_EQ(instance->getZOrder(), 7);
        EXPECT_EQ(instance->getLocked(), c.locked);
    }
}

TEST(OverridePropertiesTest, NewPropertiesHaveTheirDefaults)
{
    const Kiv::OverrideProperties properties;
    EXPECT_EQ(properties.getRowCount(), 3);
    EXPECT_EQ(properties.getColumnCount(), 4);
    EXPECT_EQ(properties.getGridSpacing(), 10);
    EXPECT_EQ(properties.getFontSize(), 15u);
    EXPECT_EQ(properties.getFooterFontSize(), 18u);
    EXPECT_TRUE(properties.isMasterStatusVisible());
    EXPECT_EQ(properties.getBackgroundColour(), 0xFFFFFFFFu);
    EXPECT_EQ(properties.getBackgroundTextColour(), 0xFF000000u);
    EXPECT_EQ(properties.getPlaylistSort(), Kiv::OverrideProperties::Alphabetical);
}

TEST(OverridePropertiesTest, OlderLayouts)
{
    struct Case
    {
        quint16 version;
        bool spacing;
        bool background;
        bool sort;
        bool textColour;
    };
    // Fields arrive one after another: grid spacing at 170, the background group at 171, the
    // playlist sort at 187 and the text colour at 196.
    const Case cases[] = {
        {150, false, false, false, false}, {169, false, false, false, false}, {170, true, false, false, false},
        {171, true, true, false, false},   {186, true, true, false, false},   {187, true, true, true, false},
        {190, true, true, true, false},    {195, true, true, true, false},    {196, true, true, true, true},
        {780, true, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const auto properties = readOldObject<Kiv::OverrideProperties>(c.version, [&](OutStream &out) {
            out.writeUInt8(6).writeUInt8(8);
            if (c.spacing)
                out.writeUInt8(2);
            out.writeUInt32(30).writeUInt32(12).writeBool(false);
            // Sort and text colour are newer than the background, so a version without the
            // background ends here. Version 170, for example, is just 6, 8, 2, 30, 12 and false.
            if (!c.background)
                return;
            out.writeUInt32(0xFF445566).writeUuid(backgroundKey).writeString("/page.png");
            // The text colour comes before the sort in the stream although it was added later.
            // From 196 on, swapping the two would make the reader take the sort byte as part of
            // the colour.
            if (c.textColour)
                out.writeUInt32(0xFF00FFFF);
            if (c.sort)
                out.writeUInt8(1);
        });
        ASSERT_TRUE(properties);
        EXPECT_EQ(properties->getRowCount(), 6);
        EXPECT_EQ(properties->getColumnCount(), 8);
        // The stored 2 differs from the default of 10, so the result shows whether the byte was
        // read or the default kept.
        EXPECT_EQ(properties->getGridSpacing(), c.spacing ? 2 : 10);
        EXPECT_EQ(properties->getFontSize(), 30u);
        EXPECT_EQ(properties->getFooterFontSize(), 12u);
        EXPECT_FALSE(properties->isMasterStatusVisible());
        EXPECT_EQ(properties->getBackgroundColour(), c.background ? 0xFF445566u : 0xFFFFFFFFu);
        EXPECT_EQ(properties->getBackgroundImageResourceKey(), c.background ? backgroundKey : QUuid());
        EXPECT_EQ(properties->getBackgroundImagePath(), c.background ? QStringLiteral("/page.png") : QString());
        EXPECT_EQ(properties->getBackgroundTextColour(), c.textColour ? 0xFF00FFFFu : 0xFF000000u);
        EXPECT_EQ(properties->getPlaylistSort(), c.sort ? 1 : 0);
    }
}

} // namespace
