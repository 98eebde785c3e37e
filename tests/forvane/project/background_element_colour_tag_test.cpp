/*
 * Checks how a background element and a colour tag are stored and read back. The parameterised
 * tests send a default and a filled object through expectRoundTrip, once in binary and once in
 * text form. The plain tests pin what a round trip cannot show: the defaults, the field order of
 * an old body, what a clone carries over, the hex text and the mapping of old index bytes.
 */
#include "record_test_support.h"

#include "forvane/background_element.h"
#include "forvane/colour_tag.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using namespace RecordTest;

class BackgroundColourRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(BackgroundColourRoundTrip, BackgroundElementKeepsEveryField)
{
    expectRoundTrip(GetParam(), BackgroundElement());

    BackgroundElement element;
    element.setResourceKey(QUuid::fromString(QStringLiteral("{6f1c3a52-9d0e-4b7a-8f21-3c5d7e9a0b14}")));
    element.setImagePath(QStringLiteral("/plans/stage left.png"));
    element.setScale(10.0);
    element.setPosition(QPointF(-12.25, 300.5));
    // Scale, rectangle and scale mode differ from their defaults of 1.0, empty and 0, so a field
    // skipped on both writing and reading cannot pass by falling back to its default.
    element.setRect(QRectF(1.5, 2.5, 640.0, 480.0));
    element.setScaleMode(3);
    expectRoundTrip(GetParam(), element);
}

TEST_P(BackgroundColourRoundTrip, ColourTagKeepsItsColour)
{
    expectRoundTrip(GetParam(), ColourTag());
    // The four bytes all differ, so a lost alpha or two swapped channels would change the colour.
    expectRoundTrip(GetParam(), ColourTag(0x80FF7F01u));
}

INSTANTIATE_TEST_SUITE_P(Forms, BackgroundColourRoundTrip, ::testing::Values(Form::Binary, Form::Text), formName);

TEST(BackgroundElementTest, DefaultsAndStoredLayout)
{
    const BackgroundElement element;
    EXPECT_TRUE(element.getResourceKey().isNull());
    EXPECT_EQ(element.getScale(), 1.0);
    EXPECT_EQ(element.getRect(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(element.getScaleMode(), 0);

    // The fields follow each other in a fixed order with no gates, also in
    // the oldest files.
    const QUuid key = QUuid::createUuid();
    const QByteArray body = oldObjectBody(Form::Binary, TypeCode::BackgroundElement, 62, [&](OutStream &out) {
        out.writeUuid(key).writeString("a.png").writeDouble(2.5).writePointF({1, 2}).writeRectF({3, 4, 5, 6});
        out.writeUInt8(2);
    });
    const auto read = readObjectBody<BackgroundElement>(Form::Binary, body, 62);
    EXPECT_EQ(read->getResourceKey(), key);
    EXPECT_EQ(read->getImagePath(), "a.png");
    EXPECT_EQ(read->getScale(), 2.5);
    EXPECT_EQ(read->getPosition(), QPointF(1, 2));
    EXPECT_EQ(read->getRect(), QRectF(3, 4, 5, 6));
    EXPECT_EQ(read->getScaleMode(), 2);
}

TEST(BackgroundElementTest, CloneIsADeepCopyWithoutId)
{
    BackgroundElement element;
    element.setObjectId(12);
    element.setImagePath("b.png");
    const std::unique_ptr<Archive::ObjectBase> copy = element.clone();
    const auto *typed = dynamic_cast<const BackgroundElement *>(copy.get());
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->getObjectId(), Archive::noObjectId);
    // Equality has to hold although only the original carries id 12, so the id takes no part in
    // the comparison.
    EXPECT_TRUE(*typed == element);
    EXPECT_EQ(typed->typeCode(), 460u);
}

TEST(ColourTagTest, HexTextLeavesAlphaOutAndKeepsLeadingZeros)
{
    EXPECT_EQ(ColourTag(0xFF336699u).toHexString(), "#336699");
    EXPECT_EQ(ColourTag(0xFF000A0Bu).toHexString(), "#000a0b");
    EXPECT_EQ(ColourTag(0x00FFFFFFu).toHexString(), "#ffffff");
    EXPECT_EQ(ColourTag().toHexString(), "#000000");
}

TEST(ColourTagTest, LegacyIndexAcceptsOnlyTheSixOldTags)
{
    struct Case
    {
        quint8 byte;
        int index;
    };
    // 0 and 7 lie just outside the accepted range of 1 to 6, and 255 is the largest byte.
    const Case cases[] = {{0, -1}, {1, 1}, {3, 3}, {6, 6}, {7, -1}, {255, -1}};
    for (const Case &c : cases) {
        EXPECT_EQ(ColourTag::indexFromByte(c.byte), c.index) << int(c.byte);
        const QByteArray body = writeBody(
            Form::Binary, [&](OutStream &out) { out.writeUInt8(c.byte); }, 600);
        const auto in = openBody(Form::Binary, body, 600);
        EXPECT_EQ(ColourTag::readLegacyIndex(*in), c.index) << int(c.byte);
        // A rejected byte must still be consumed, or the next field would start one byte early. An
        // unknown remainder becomes -1 and fails too.
        EXPECT_EQ(in->bytesRemaining().value_or(-1), 0);
    }
}

} // namespace
