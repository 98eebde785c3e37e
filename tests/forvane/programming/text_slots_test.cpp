/*
 * Checks text with named slots, the values filled into those slots, and the text formatting
 * properties. Parsing turns the raw string into literal and slot parts, while the string itself is
 * kept beside them. Round trips run in both stream forms, and separate tests pin the exact binary
 * bytes, so a change made alike to writer and reader still shows. Merging properties builds a
 * template in which differing fields hold a mixed value, and applying that template leaves those
 * fields of the target alone.
 */
#include "forvane/programming/text_slots.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;
using Part = DynamicTextPart;

std::vector<Part> partsOf(const QString &input)
{
    // Parts are derived from the input, but the input must also stay unchanged in text, escapes
    // and dropped characters included.
    DynamicText text;
    text.setText(input);
    EXPECT_EQ(text.text, input);
    return text.parts;
}

TEST(DynamicTextTest, SetTextSplitsLiteralsAndSlots)
{
    struct Case
    {
        const char *input;
        std::vector<Part> parts;
    };
    // The parser carries two states from character to character: inside a slot or not, and escaped
    // or not. Collected characters become a part when a bracket ends the run or, outside a slot,
    // when the input ends; an empty run gives no part. Backslashes are doubled by C++, so the
    // input written "a\\\\b" has four characters, two of them backslashes.
    const std::vector<Case> cases = {
        {"Hello <name>!", {Part::literal("Hello "), Part::slotReference("name"), Part::literal("!")}},
        {"", {}},
        {"<a><b>", {Part::slotReference("a"), Part::slotReference("b")}},
        // An empty slot adds nothing; the literals on either side stay apart.
        {"x<>y", {Part::literal("x"), Part::literal("y")}},
        // An escaped '<' is literal; the '>' that follows outside a slot is dropped.
        {"a\\<b>c", {Part::literal("a<bc")}},
        // An escaped backslash is literal.
        {"a\\\\b", {Part::literal("a\\b")}},
        // An unclosed slot loses its characters.
        {"ab<cd", {Part::literal("ab")}},
        // A '<' inside a slot is dropped.
        {"<a<b>", {Part::slotReference("ab")}},
        // An escaped '>' still closes the slot and the escape carries over:
        // the next '<' is taken literally.
        {"<a\\><b", {Part::slotReference("a"), Part::literal("<b")}},
        {">only", {Part::literal("only")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(partsOf(QString::fromUtf8(c.input)), c.parts);
    }
}

TEST(DynamicTextTest, MixedMarker)
{
    DynamicText text;
    EXPECT_FALSE(text.isMixed());
    text.setText("a<b>");
    EXPECT_FALSE(text.isMixed());
    text.makeMixed();
    EXPECT_TRUE(text.isMixed());
    EXPECT_TRUE(text.text.isEmpty());
    // One default part marks the mixed state, which keeps it apart from empty text, whose list has
    // no parts. The size has to be asserted first because front() on an empty vector is undefined.
    ASSERT_EQ(text.parts.size(), 1u);
    EXPECT_EQ(text.parts.front(), Part());
}

class TextSlotsRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(TextSlotsRoundTrip, EveryValue)
{
    DynamicText text;
    // Gives four parts: the literal "Now ", the slot time, the literal ", <at " and the slot
    // place. The escaped '<' opens no slot, so the '>' after at is dropped.
    text.setText("Now <time>, \\<at> <place>");
    OrvelloTest::expectRoundTrip(GetParam(), DynamicText());
    OrvelloTest::expectRoundTrip(GetParam(), text);

    TextProperties properties;
    // The values differ from the defaults so that a field left out by writer or reader shows.
    // -300000 needs more than 16 bits and 512 more than 8, which would reveal a field stored too
    // narrow.
    properties.numberA = 12;
    properties.optionA = 4;
    properties.flagA = 1;
    properties.modeA = 2;
    properties.flagB = 1;
    properties.flagC = 1;
    properties.flagD = 1;
    properties.numberB = -300000;
    properties.modeB = 1;
    properties.valueA = 512;
    OrvelloTest::expectRoundTrip(GetParam(), TextProperties());
    OrvelloTest::expectRoundTrip(GetParam(), properties);

    TextSlotValues slotValues;
    OrvelloTest::expectRoundTrip(GetParam(), slotValues);
    // "b" and "B" have to survive as two entries, and the names are set out of order so that the
    // result cannot rest on insertion order.
    slotValues.setSlotValue("b", "two");
    slotValues.setSlotValue("B", "upper");
    slotValues.setSlotValue("a", "one");
    OrvelloTest::expectRoundTrip(GetParam(), slotValues);
}

INSTANTIATE_TEST_SUITE_P(Forms, TextSlotsRoundTrip, OrvelloTest::bothStreamForms(), OrvelloTest::streamFormParamName);

TEST(TextSlotValuesTest, SetAndRemove)
{
    TextSlotValues slotValues;
    // A missing name reads as an empty string, the same as a name without a value.
    EXPECT_TRUE(slotValues.slotValue("missing").isEmpty());
    slotValues.setSlotValue("city", "Oslo");
    slotValues.setSlotValue("city", "Bergen");
    EXPECT_EQ(slotValues.slotValue("city"), "Bergen");
    EXPECT_TRUE(slotValues.slotValue("City").isEmpty());
    // Setting an empty value removes the entry instead of storing it, so the map holds no empty
    // values set this way.
    slotValues.setSlotValue("city", "");
    EXPECT_TRUE(slotValues.values().empty());
}

TEST(TextSlotValuesTest, StoredBytesAndRepeatedName)
{
    // Written in case-sensitive order: upper-case letters first.
    TextSlotValues slotValues;
    slotValues.setSlotValue("b", "2");
    slotValues.setSlotValue("A", "1");
    // The layout is the type tag, the map tag, a 32-bit count, then name and value in turn. "b"
    // was set first, yet "A" is expected first.
    const QByteArray expected = RawBody()
                                    .tag(TypeCode::TextSlotValues)
                                    .tag(TypeCode::Map)
                                    .put(quint32(2))
                                    .put(QString("A"))
                                    .put(QString("1"))
                                    .put(QString("b"))
                                    .put(QString("2"))
                                    .bytes();
    EXPECT_EQ(OrvelloTest::writeObjectBody(StreamForm::Binary, slotValues), expected);

    // The count says two, but both entries share a name. The later value must win, so a reader
    // that inserts only when the name is absent would wrongly keep "first".
    const QByteArray repeated = RawBody()
                                    .tag(TypeCode::TextSlotValues)
                                    .tag(TypeCode::Map)
                                    .put(quint32(2))
                                    .put(QString("a"))
                                    .put(QString("first"))
                                    .put(QString("a"))
                                    .put(QString("last"))
                                    .bytes();
    const auto read = OrvelloTest::readObjectBody<TextSlotValues>(StreamForm::Binary, repeated);
    // Reading may yield nothing, and the next line dereferences the result.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->values(), (TextSlotValues::ValueMap{{"a", "last"}}));
}

TEST(DynamicTextTest, StoredBytes)
{
    DynamicText text;
    text.setText("x<y>");
    // Both the raw text and its parsed parts are stored. The byte after a part's tag tells its
    // kind: 1 for the literal x, 2 for the slot y.
    const QByteArray expected = RawBody()
                                    .tag(TypeCode::DynamicText)
                                    .put(QString("x<y>"))
                                    .tag(TypeCode::List)
                                    .put(quint32(2))
                                    .tag(TypeCode::DynamicTextPart)
                                    .put(quint8(1))
                                    .put(QString("x"))
                                    .tag(TypeCode::DynamicTextPart)
                                    .put(quint8(2))
                                    .put(QString("y"))
                                    .bytes();
    EXPECT_EQ(OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.writeRecord(text); }),
              expected);
}

TEST(TextPropertiesTest, StoredBytesNarrowTheSmallFields)
{
    TextProperties properties;
    properties.numberA = -1;
    properties.optionA = 3;
    properties.numberB = -2;
    // 17 bytes in all: numberA and numberB take 32 bits, valueA takes 16 with its default 4, and
    // the other seven fields one byte apiece. -1 becomes 0xFFFFFFFF.
    const QByteArray expected = RawBody()
                                    .put(quint32(0xFFFFFFFF))
                                    .put(quint8(3))
                                    .put(quint8(0))
                                    .put(quint8(0))
                                    .put(quint8(0))
                                    .put(quint8(0))
                                    .put(quint8(0))
                                    .put(qint32(-2))
                                    .put(quint8(0))
                                    .put(quint16(4))
                                    .bytes();
    // write() is called directly, so no type tag leads the bytes, unlike writeRecord in the test
    // for DynamicText.
    EXPECT_EQ(OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { properties.write(out); }),
              expected);
}

TEST(TextPropertiesTest, MergeMarksDifferencesAndApplySkipsThem)
{
    TextProperties first;
    TextProperties second;
    second.numberB = 9;
    TextProperties merged = first;
    // The two differ in numberB alone, so that field turns mixed and the rest keep their common
    // value.
    merged.merge(second);
    TextProperties expected;
    expected.numberB = TextProperties::mixedNumberB;
    EXPECT_EQ(merged, expected);

    // Every field differing: each takes its own mixed value.
    TextProperties other;
    other.numberA = 1;
    other.optionA = 1;
    other.flagA = 1;
    other.modeA = 1;
    other.flagB = 1;
    other.flagC = 1;
    other.flagD = 1;
    other.numberB = 1;
    other.modeB = 1;
    other.valueA = 1;
    TextProperties allMixed;
    // allMixed starts from the defaults, and other was set to differ from them in every field. A
    // flag holds 0 or 1, which leaves 2 free to mean mixed; 0xFFFF still fits the 16 bits valueA
    // is stored in.
    allMixed.merge(other);
    EXPECT_EQ(allMixed.numberA, -8);
    EXPECT_EQ(allMixed.optionA, 5);
    EXPECT_EQ(allMixed.flagA, 2);
    EXPECT_EQ(allMixed.modeA, 3);
    EXPECT_EQ(allMixed.flagB, 2);
    EXPECT_EQ(allMixed.flagC, 2);
    EXPECT_EQ(allMixed.flagD, 2);
    EXPECT_EQ(allMixed.numberB, 0x7FFFFFFF);
    EXPECT_EQ(allMixed.modeB, 3);
    EXPECT_EQ(allMixed.valueA, 0xFFFF);

    // Applying a fully mixed template changes nothing.
    TextProperties target = other;
    target.apply(allMixed);
    EXPECT_EQ(target, other);

    // The edited template changes only the fields that are not mixed.
    merged.valueA = 30;
    // numberB is mixed in the template, so target keeps its 1. valueA becomes 30, and the
    // remaining fields go back to the defaults the template took from first.
    target.apply(merged);
    TextProperties applied = first;
    applied.numberB = other.numberB;
    applied.valueA = 30;
    EXPECT_EQ(target, applied);
}

} // namespace
