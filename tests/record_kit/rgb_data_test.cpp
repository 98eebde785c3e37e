/*
 * Checks RGBData as a value, inside a QVariant and in a stream. The constructor takes red, green,
 * blue, alpha, temperature and a mask whose bits tell which of the five levels are set. Display
 * functions need the lowest four bits, completeness needs all five, and the mask also counts when
 * colours are compared. Streams hold the six bytes in constructor order, but versions up to 102
 * used the last byte differently, so the reader translates it.
 */
#include "record_kit/rgb_data.h"
#include "orvello_test/record_streams.h"

#include <QVariant>

#include <gtest/gtest.h>

using namespace OrvelloTest;

namespace {

TEST(RGBData, DefaultIsOpaqueBlackWithOnlyAlphaAndTemperatureSet)
{
    const RGBData colour;
    // The mask 0x18 is 0x08 for alpha plus 0x10 for temperature. Red, green and blue are zero but
    // do not count as set, which is why the checks below report no display colour.
    EXPECT_EQ(colour, RGBData(0x00, 0x00, 0x00, 0xFF, 0x80, 0x18));
    EXPECT_FALSE(colour.hasDisplayColour());
    EXPECT_FALSE(colour.isComplete());
    EXPECT_FALSE(colour.displayLevels().has_value());
    // Six one-byte fields without padding.
    EXPECT_EQ(sizeof(RGBData), 6u);
}

TEST(RGBData, ArgbConvertsBothWays)
{
    const RGBData colour = RGBData::fromArgb(0xFF102030u);
    // ARGB has no temperature, so the conversion fills in 0x80 and marks all five levels as set,
    // 0x1F.
    EXPECT_EQ(colour, RGBData(0x10, 0x20, 0x30, 0xFF, 0x80, 0x1F));
    EXPECT_EQ(colour.toArgb(), 0xFF102030u);
    // Temperature and mask do not travel through ARGB.
    EXPECT_EQ(RGBData(0x10, 0x20, 0x30, 0xFF, 0x40, 0x0F).toArgb(), 0xFF102030u);
    // The two colours differ in temperature alone, 0x80 against 0x40, although their ARGB values
    // are equal.
    EXPECT_NE(RGBData::fromArgb(0xFF102030u), RGBData(0x10, 0x20, 0x30, 0xFF, 0x40, 0x1F));
}

TEST(RGBData, MaskDecidesCompleteAndDisplayable)
{
    // 0x0F lacks just the temperature bit, so it can be displayed but is not complete. 0x17 lacks
    // 0x08, the alpha bit, and fails both tests even though its temperature bit is set.
    const struct
    {
        quint8 mask;
        bool displayable;
        bool complete;
    } cases[] = {{0x0F, true, false}, {0x17, false, false}, {0x1F, true, true}, {0x00, false, false}};
    for (const auto &c : cases) {
        const RGBData colour(1, 2, 3, 4, 5, c.mask);
        EXPECT_EQ(colour.hasDisplayColour(), c.displayable) << int(c.mask);
        EXPECT_EQ(colour.isComplete(), c.complete) << int(c.mask);
    }
    // Each 8-bit level is widened to 16 bits by repeating the byte, the same as multiplying by
    // 257: 0x80 becomes 0x8080, and 0xFF reaches the full 0xFFFF. The dereference relies on the
    // mask 0x0F, as without the display bits the optional would be empty.
    const RGBData::DisplayLevels levels = *RGBData(0x01, 0x80, 0xFF, 0x10, 0, 0x0F).displayLevels();
    EXPECT_EQ(levels, (RGBData::DisplayLevels{0x0101, 0x8080, 0xFFFF, 0x1010}));
}

TEST(RGBData, OrdersFieldByFieldAndComparesTheMask)
{
    EXPECT_LT(RGBData(1, 2, 3, 4, 5, 6), RGBData(1, 2, 3, 5, 5, 6));
    // Red decides first, so the larger values in the later fields of the left colour do not
    // matter.
    EXPECT_LT(RGBData(1, 2, 3, 4, 5, 6), RGBData(2, 0, 0, 0, 0, 0));
    EXPECT_NE(RGBData(1, 2, 3, 4, 5, 6), RGBData(1, 2, 3, 4, 5, 7));
}

TEST(RGBData, TravelsInVariantsWithEqualityAndOrder)
{
    const QVariant a = QVariant::fromValue(RGBData(1, 2, 3, 4, 5, 0x1F));
    const QVariant b = QVariant::fromValue(RGBData(1, 2, 3, 5, 5, 0x1F));
    EXPECT_STREQ(a.metaType().name(), "RGBData");
    EXPECT_EQ(a, QVariant::fromValue(RGBData(1, 2, 3, 4, 5, 0x1F)));
    EXPECT_NE(a, b);
    // QVariant finds the comparison through the meta type. The colours differ in alpha, 4 against
    // 5.
    EXPECT_EQ(QVariant::compare(a, b), QPartialOrdering::Less);
    // A variant made from the type alone holds a default colour, with its alpha and temperature
    // bits set, and not six zero bytes.
    EXPECT_EQ(QVariant(QMetaType::fromType<RGBData>()).value<RGBData>(), RGBData());
}

TEST(RGBData, StoredInlineAsSixBytes)
{
    const RGBData colour(0x01, 0x02, 0x03, 0x04, 0x05, 0x1F);
    const QByteArray body = writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.write(colour); });
    // One byte per field in constructor order with the mask last, and neither tag nor length
    // around them.
    EXPECT_EQ(body, QByteArray::fromHex("01020304051f"));
    for (StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
        SCOPED_TRACE(streamFormName(form));
        for (const RGBData &value : {RGBData(), colour}) {
            const QByteArray first = writeStreamBody(form, [&](OutStream &out) { writeChannelColour(out, value); });
            // Starts from values found in neither test colour, so a field that the reader skips is
            // noticed.
            RGBData copy(9, 9, 9, 9, 9, 9);
            readChannelColour(*openStreamBody(form, first), copy);
            EXPECT_EQ(copy, value);
            // Writing the copy again must give the same bytes, which catches differences that
            // comparing the values might miss.
            EXPECT_EQ(writeStreamBody(form, [&](OutStream &out) { writeChannelColour(out, copy); }), first);
        }
    }
}

TEST(RGBData, OldStreamsKeptOneSetFlagInTheMaskByte)
{
    // Up to version 102 the last byte is a single flag: 1 becomes the full mask 0x1F, while 0 and
    // 7 become 0x00. From 103 on the byte is the mask itself, so the same 1 stays 0x01 and marks
    // just one level.
    const struct
    {
        const char *bytes;
        quint16 version;
        quint8 mask;
    } cases[] = {
        {"010203040501", 102, 0x1F}, {"010203040501", 103, 0x01}, {"010203040507", 102, 0x00},
        {"010203040500", 1, 0x00},   {"010203040517", 780, 0x17},
    };
    for (const auto &c : cases) {
        RGBData colour;
        readChannelColour(*openStreamBody(StreamForm::Binary, QByteArray::fromHex(c.bytes), c.version), colour);
        EXPECT_EQ(colour, RGBData(1, 2, 3, 4, 5, c.mask)) << c.bytes << " at " << c.version;
    }
}

} // namespace
