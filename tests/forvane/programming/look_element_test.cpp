/*
 * Covers how an Lkel element is read from older formats, how times are packed into 16 bits, and
 * how up to three values share one decimal exponent. The format tests build a record by hand with
 * readOldElement, read it back under the same version number and check which fields were moved,
 * unpacked or left alone. The remaining tests work on elements in memory, where the type decides
 * what setValues stores and what the accessors return, so the type has to be set before either is
 * used.
 */
#include "forvane/programming/look_element.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

using namespace Forvane;

namespace {

using OrvelloTest::StreamForm;
using Field = Lkel::Field;

// An element as an older format wrote it: the given type and reference, a
// payload of the type's form, options, option C4 only where the format had
// it, then time and delay.
struct OldElement
{
    quint8 type = 0;
    quint16 reference = 0;
    quint8 valueByte = 0;
    quint8 exponent = 0;
    quint8 optionB3 = 0;
    quint8 optionA4 = 0;
    quint8 optionC4 = 0;
    // Time and delay are written as given, as compact codes rather than decoded units. Below 8192
    // the two are equal.
    quint16 time = 0;
    quint16 delay = 0;
};

// Writes one record by hand and reads it back under the same version. The caller must pass
// withOptionC4 as that version's reader expects it, or every field after option A4 is read from
// the wrong place.
Lkel readOldElement(quint16 version, const OldElement &old, bool withOptionC4)
{
    const QByteArray body = OrvelloTest::writeStreamBody(
        StreamForm::Binary,
        [&](OutStream &out) {
            out.writeFramed(TypeCode::Lkel, [&] {
                out.writeUInt16(100).writeUInt8(3).writeUInt16(0).writeUInt8(old.type).writeUInt16(old.reference);
                out.writeUInt8(0).writeUInt8(0).writeUInt8(0);
                // The payload's form follows the type. Only the default form carries the value
                // byte, so setting it for types 4, 6, 9, 10 or 12 has no effect here.
                switch (old.type) {
                case 4:
                case 9:
                case 10: out.writeUInt16(1).writeUInt16(2).writeUInt16(3); break;
                case 6: out.writeUInt16(1).writeUInt8(2).writeUInt8(3).writeUInt8(4).writeUInt8(5); break;
                case 12: out.writeUInt16(1).writeUInt32(2); break;
                default: out.writeUInt8(old.valueByte).writeUInt16(1).writeUInt16(2).writeUInt16(3); break;
                }
                out.writeUInt8(old.exponent).writeUInt8(old.optionB3).writeUInt8(old.optionA4);
                if (withOptionC4)
                    out.writeUInt8(old.optionC4);
                out.writeUInt16(old.time).writeUInt16(old.delay);
            });
        },
        version);
    auto in = OrvelloTest::openStreamBody(StreamForm::Binary, body, version);
    Lkel element;
    in->readRecord(element);
    // An unknown number of remaining bytes turns into -1 and fails the check as well.
    EXPECT_EQ(in->bytesRemaining().value_or(-1), 0) << "bytes left over";
    return element;
}

TEST(LkelGatesTest, OptionC4FromFormat57Except62)
{
    struct Case
    {
        quint16 version;
        bool stored;
    };
    // The versions sit on both sides of each change: 56 and 57 around the first appearance of the
    // option, and 61 and 63 around the one later format that lacks it.
    const Case cases[] = {{1, false},  {56, false}, {57, true},  {61, true},
                          {62, false}, {63, true},  {145, true}, {780, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const OldElement old{.type = 0, .reference = 0x0123, .valueByte = 9, .optionC4 = 0xB, .time = 500, .delay = 40};
        const Lkel element = readOldElement(c.version, old, c.stored);
        // Without a stored option the element reports 0, even though the source struct holds 0xB.
        EXPECT_EQ(element.optionC4(), c.stored ? 0xB : 0);
        EXPECT_EQ(element.value16(), 0x0123);
        EXPECT_EQ(element.valueByte(), 9);
        EXPECT_EQ(element.time(), 500);
        EXPECT_EQ(element.delay(), 40);
    }
}

TEST(LkelGatesTest, TypeSixOptionsUnpackedFromTheReferenceWithoutOptionC4)
{
    // The reference 0xABCD is split from its low end: 4 bits give option A4 = 13, the next 3 give
    // B3 = 4, the next 5 give B5 = 23 and the top 4 give C4 = 10. These replace the stored options
    // 1 and 2.
    const OldElement old{.type = 6, .reference = 0xABCD, .optionB3 = 1, .optionA4 = 2, .optionC4 = 3};
    for (const quint16 version : {quint16(56), quint16(62)}) {
        SCOPED_TRACE(version);
        const Lkel element = readOldElement(version, old, false);
        EXPECT_EQ(element.field(Field::OptionA4), 13u);
        EXPECT_EQ(element.field(Field::OptionB3), 4u);
        EXPECT_EQ(element.field(Field::OptionB5), 23u);
        EXPECT_EQ(element.field(Field::OptionC4), 10u);
        // Once unpacked, the reference no longer holds a number of its own and is set to 255.
        EXPECT_EQ(element.value16(), 255);
    }
    for (const quint16 version : {quint16(57), quint16(61), quint16(63)}) {
        SCOPED_TRACE(version);
        // Formats that store option C4 keep the options as written, and the reference stays whole.
        const Lkel element = readOldElement(version, old, true);
        EXPECT_EQ(element.field(Field::OptionA4), 2u);
        EXPECT_EQ(element.field(Field::OptionB3), 1u);
        EXPECT_EQ(element.field(Field::OptionB5), 0u);
        EXPECT_EQ(element.field(Field::OptionC4), 3u);
        EXPECT_EQ(element.value16(), 0xABCD);
    }
    // Another type read without option C4 keeps its reference.
    const Lkel plain = readOldElement(56, OldElement{.type = 0, .reference = 0xABCD}, false);
    EXPECT_EQ(plain.value16(), 0xABCD);
    EXPECT_EQ(plain.field(Field::OptionA4), 0u);
}

TEST(LkelGatesTest, TypeElevenSwapsByteAndDelayBefore146AndAt150)
{
    struct Case
    {
        quint16 version;
        quint16 storedDelay;
        bool swapped;
        quint8 expectedByte;
    };
    // In the swapped versions the stored delay becomes the value byte and the stored byte, 7,
    // becomes the delay. A delay of 300 does not fit a byte and is capped at 255, while 200 and
    // 255 pass unchanged.
    const Case cases[] = {
        {145, 300, true, 255}, {145, 200, true, 200}, {56, 255, true, 255}, {146, 300, false, 7},
        {149, 300, false, 7},  {150, 300, true, 255}, {151, 300, false, 7}, {780, 300, false, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const OldElement old{.type = 11, .valueByte = 7, .time = 1234, .delay = c.storedDelay};
        // Testing for 57 and up is enough because version 62, which also lacks option C4, is not
        // among the cases.
        const Lkel element = readOldElement(c.version, old, c.version >= 57);
        EXPECT_EQ(element.valueByte(), c.expectedByte);
        // The raw code is compared since the swap works on stored codes, not on decoded times.
        EXPECT_EQ(element.delayCode(), c.swapped ? 7 : c.storedDelay);
        EXPECT_EQ(element.timeCode(), 1234);
    }
    // Other types keep both.
    const Lkel other = readOldElement(145, OldElement{.type = 12, .delay = 300}, true);
    EXPECT_EQ(other.delayCode(), 300);
}

TEST(LkelGatesTest, TypesNineAndTenMoveTheirOptionsBefore389And400To403)
{
    struct Case
    {
        quint16 version;
        bool moved;
    };
    // Each pair of neighbours marks an edge: moved up to 388, kept from 389 to 399, moved again
    // from 400 to 403 and kept from 404 on.
    const Case cases[] = {{57, true},  {388, true}, {389, false}, {399, false},
                          {400, true}, {403, true}, {404, false}, {780, false}};
    for (const quint8 type : {quint8(9), quint8(10)}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << " version " << c.version);
            const OldElement old{.type = type, .exponent = 3, .optionB3 = 5, .optionA4 = 0xE, .optionC4 = 3};
            const Lkel element = readOldElement(c.version, old, true);
            // The old option A4 gives its low 3 bits to B3: 0xE is 1110 in binary, which leaves 6.
            // The new A4 is the old B3 plus 8 when the exponent is odd, here 5 + 8 = 13, and the
            // exponent is then cleared.
            EXPECT_EQ(element.field(Field::OptionB3), c.moved ? 6u : 5u);
            EXPECT_EQ(element.field(Field::OptionA4), c.moved ? 13u : 0xEu);
            EXPECT_EQ(element.exponent(), c.moved ? 0 : 3);
            EXPECT_EQ(element.optionC4(), 3);
        }
    }
    // An even exponent adds nothing to option A4.
    const Lkel even = readOldElement(300, OldElement{.type = 9, .exponent = 2, .optionB3 = 5, .optionA4 = 0xE}, true);
    EXPECT_EQ(even.field(Field::OptionA4), 5u);
    EXPECT_EQ(even.field(Field::OptionB3), 6u);
    // Other types keep their options.
    const Lkel other = readOldElement(300, OldElement{.type = 4, .exponent = 3, .optionB3 = 5, .optionA4 = 0xE}, true);
    EXPECT_EQ(other.field(Field::OptionA4), 0xEu);
    EXPECT_EQ(other.exponent(), 3);
}

TEST(CompactTimeTest, EveryBoundary)
{
    struct Case
    {
        qint32 units;
        quint16 code;
        qint32 decoded;
    };
    // Codes fall into four ranges. Below 0x2000 a code is the time itself; from 0x2000 it means
    // 8190 plus 10 per step, from 0x4000 90090 plus 100 per step, and from 0x8000 1728090 plus
    // 1000 per step. Encoding rounds down, so 8199 becomes 0x2000 and reads back as 8190. Times
    // past the last step stay at 0xFFFF, while the negative cases yield their low 16 bits.
    const Case cases[] = {
        {0, 0, 0},
        {1, 1, 1},
        {8191, 8191, 8191},
        {8192, 0x2000, 8190},
        {8199, 0x2000, 8190},
        {8200, 0x2001, 8200},
        {90109, 0x3FFF, 90100},
        {90110, 0x4000, 90090},
        {90190, 0x4001, 90190},
        {1728489, 0x7FFF, 1728390},
        {1728490, 0x8000, 1728090},
        {1729090, 0x8001, 1729090},
        {34496089, 0xFFFF, 34495090},
        {34496090, 0xFFFF, 34495090},
        {std::numeric_limits<qint32>::max(), 0xFFFF, 34495090},
        {-1, 0xFFFF, 34495090},
        {-8192, 0xE000, 1728090 + 0x6000 * 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.units);
        EXPECT_EQ(encodeCompactTime(c.units), c.code);
        EXPECT_EQ(decodeCompactTime(c.code), c.decoded);
    }
    // Every decoded time is kept exactly.
    for (quint32 code = 0; code <= 0xFFFF; ++code) {
        // The loop counter is wider than 16 bits because a quint16 could never exceed 0xFFFF and
        // the loop would not end.
        const qint32 units = decodeCompactTime(quint16(code));
        // An assertion rather than an expectation, so that a broken range stops at its first code
        // instead of reporting thousands.
        ASSERT_EQ(decodeCompactTime(encodeCompactTime(units)), units) << code;
    }
}

TEST(LkelValuesTest, SetValuesSharesOneExponent)
{
    struct Case
    {
        quint8 type;
        int a, b, c;
        quint8 exponent;
        quint32 mantissa1, mantissa2, mantissa3;
        quint32 value1, value2, value3;
    };
    // The exponent is the smallest power of ten that brings the largest scaled value down to 4095
    // or less, and the others are divided by the same power, dropping the remainder. In the first
    // case 5000 needs exponent 1, giving 500, 10 and 0, so the 7 is lost. 4095 still fits with
    // exponent 0, while 4096 becomes 409 and reads back as 4090.
    const Case cases[] = {
        {0, 5000, 100, 7, 1, 500, 10, 0, 5000, 100, 0},
        {5, 5000, 100, 7, 1, 500, 10, 7, 5000, 100, 7},
        {0, 4095, 4095, 4095, 0, 4095, 4095, 4095, 4095, 4095, 4095},
        {0, 4096, 0, 0, 1, 409, 0, 0, 4090, 0, 0},
        {0, 1, 2, 40960, 2, 0, 0, 409, 0, 0, 40900},
        {1, 123456789, 0, 12, 5, 1234, 0, 0, 123400000, 0, 0},
        // The third value of a sequence reference never scales and keeps
        // its low 12 bits.
        {5, 10, 50000, 0x1FFFF, 2, 0, 500, 0xFFF, 0, 50000, 0xFFF},
        // Single-value types: b and c are not stored.
        {6, 70000, 999999, 999999, 2, 700, 0, 0, 70000, 0, 70000},
        {9, 4096, 1, 1, 1, 409, 0, 0, 4090, 0, 4090},
        {10, 12, 1, 1, 0, 12, 0, 0, 12, 0, 12},
        {11, 99999, 1, 1, 2, 999, 0, 0, 99900, 0, 0},
        {12, 2147483647, 1, 1, 6, 2147, 0, 0, 2147000000u, 0, 0},
        {3, 0, 0, 2147483647, 6, 0, 0, 2147, 0, 0, 2147000000u},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << ", " << c.a << ", " << c.b << ", " << c.c);
        Lkel element;
        // The type comes first because setValues uses it to choose which arguments are stored and
        // scaled.
        element.setType(c.type);
        element.setValues(c.a, c.b, c.c);
        EXPECT_EQ(element.exponent(), c.exponent);
        EXPECT_EQ(element.field(Field::Mantissa1), c.mantissa1);
        EXPECT_EQ(element.field(Field::Mantissa2), c.mantissa2);
        EXPECT_EQ(element.field(Field::Mantissa3), c.mantissa3);
        EXPECT_EQ(element.value1(), c.value1);
        EXPECT_EQ(element.value2(), c.value2);
        // Types 6, 9 and 10 repeat the first value as the third, while types 11 and 12 give 0. For
        // type 5 the third is its mantissa, not multiplied by the power of ten.
        EXPECT_EQ(element.value3(), c.value3);
    }
}

TEST(LkelValuesTest, SetValuesLeavesTheValueByteAndOtherMantissas)
{
    Lkel element;
    element.setType(11);
    element.setValueByte(0x5A);
    element.setField(Field::Mantissa2, 0x111);
    element.setField(Field::Mantissa3, 0x222);
    // This exponent must not survive: 12 fits without scaling, so setValues puts it back to 0. If
    // 4 remained, the first value would read as 120000.
    element.setField(Field::Exponent, 4);
    element.setValues(12, 34, 56);
    EXPECT_EQ(element.valueByte(), 0x5A);
    // Type 11 stores a single value, so 34 and 56 are dropped and these two mantissas keep what
    // was set directly.
    EXPECT_EQ(element.field(Field::Mantissa2), 0x111u);
    EXPECT_EQ(element.field(Field::Mantissa3), 0x222u);
    EXPECT_EQ(element.exponent(), 0);
    EXPECT_EQ(element.value1(), 12u);
}

TEST(LkelAccessorTest, ValueByteOfTypesNineAndTenLivesInTheOptions)
{
    Lkel element;
    element.setType(9);
    // Both options are filled beforehand so that the zeros expected below can only come from the
    // accessors hiding them.
    element.setField(Field::OptionB3, 5);
    element.setField(Field::OptionB5, 17);
    element.setValueByte(0xC3);
    EXPECT_EQ(element.valueByte(), 0xC3);
    // The byte is split in two: its high half, 0xC, goes to option A4 and its low half, 3, to
    // option C4. The field that holds the value byte for other types stays 0.
    EXPECT_EQ(element.field(Field::OptionA4), 0xCu);
    EXPECT_EQ(element.optionC4(), 0x3);
    EXPECT_EQ(element.field(Field::ValueByte), 0u);
    // For type 9 the accessor answers 0 although the field underneath holds 0xC; field() shows
    // what is stored whatever the type.
    EXPECT_EQ(element.optionA4(), 0);
    EXPECT_EQ(element.optionB3(), 0);
    EXPECT_EQ(element.optionB5(), 0);

    // Changing the type erases nothing. Type 6 lets option B5 through again but still hides A4 and
    // B3, and its value byte reads as 0.
    element.setType(6);
    EXPECT_EQ(element.optionA4(), 0);
    EXPECT_EQ(element.optionB3(), 0);
    EXPECT_EQ(element.optionB5(), 17);
    EXPECT_EQ(element.valueByte(), 0);

    element.setType(0);
    // For type 0 the value byte has its own field, so this write leaves option A4 at the 0xC set
    // earlier under type 9.
    element.setValueByte(0x42);
    EXPECT_EQ(element.valueByte(), 0x42);
    EXPECT_EQ(element.optionA4(), 0xC);
    EXPECT_EQ(element.optionB3(), 5);
    EXPECT_EQ(element.optionB5(), 17);
}

TEST(LkelAccessorTest, ReferencesThrowOnTheWrongType)
{
    using Getter = quint16 (Lkel::*)() const;
    struct Case
    {
        const char *name;
        Getter getter;
        std::initializer_list<quint8> types;
    };
    // The lists split the 16 types between the getters without overlap, so each type has exactly
    // one getter that answers. A type moved to another getter must move here as well.
    const Case cases[] = {
        {"reference", &Lkel::reference, {2}},
        {"frameReference", &Lkel::frameReference, {3}},
        {"sequenceReference", &Lkel::sequenceReference, {5, 7}},
        {"value16", &Lkel::value16, {0, 1, 4, 6, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Case &c : cases) {
        for (quint8 type = 0; type < 16; ++type) {
            SCOPED_TRACE(testing::Message() << c.name << " type " << int(type));
            Lkel element;
            element.setType(type);
            // Setting the reference works for every type; the check for the right type sits in the
            // getters.
            element.setReference(0x5150);
            const bool allowed = std::find(c.types.begin(), c.types.end(), type) != c.types.end();
            if (allowed)
                EXPECT_EQ((element.*c.getter)(), 0x5150);
            else
                EXPECT_THROW((element.*c.getter)(), std::logic_error);
        }
    }
}

TEST(LkelAccessorTest, TimesAreCompactCodes)
{
    Lkel element;
    // This is the first time stored in steps of 100, and it loses 20 units: code 0x4000 reads back
    // as 90090. The delay, in steps of 10, drops from 8195 to 8190.
    element.setTime(90110);
    element.setDelay(8195);
    EXPECT_EQ(element.timeCode(), 0x4000);
    EXPECT_EQ(element.time(), 90090);
    EXPECT_EQ(element.delay(), 8190);
    Lkel other;
    // Both codes are carried over as they are, so copying adds no further rounding.
    other.copyTiming(element);
    EXPECT_EQ(other.timeCode(), 0x4000);
    EXPECT_EQ(other.delayCode(), 0x2000);
    EXPECT_EQ(other.elementId(), 0);
}

} // namespace
