/*
 * Checks how a TriggerVariable is set, converted, compared and copied, without a network. Small
 * builders return a variable of one kind by value, so that the tables and the comparisons can hold
 * it in one expression. A conversion returns whether it worked, hands its result out through a
 * reference and can give the reason for a failure through a string pointer. Reals and fractions
 * are expected as 16.16 fixed point, where 0x10000 is 1.0.
 */
#include "controller_network/messages/trigger_variable.h"

#include <gtest/gtest.h>

namespace {

// The bound is what the value is a part of: it divides the value when the integer is converted to
// a fraction.
TriggerVariable integer(qint32 value, qint32 bound)
{
    TriggerVariable v;
    v.setInteger(value, bound);
    return v;
}

// Takes the raw fixed point number and not a whole one: 0x18000 is 1.5, and real(1) is 1/65536.
TriggerVariable real(qint32 value)
{
    TriggerVariable v;
    v.setReal(value);
    return v;
}

TriggerVariable text(const char *bytes)
{
    TriggerVariable v;
    v.setText(bytes);
    return v;
}

// The first part of the address is in the highest byte: 0xc0a8010a is 192.168.1.10.
TriggerVariable address(quint32 value)
{
    TriggerVariable v;
    v.setIpAddress(value);
    return v;
}

} // namespace

TEST(TriggerVariable, NewVariableIsNoneWithExtraMinusOne)
{
    const TriggerVariable v;
    EXPECT_EQ(v.kind(), TriggerVariable::None);
    EXPECT_EQ(v.extra(), -1);
    EXPECT_FALSE(v.hasText());
}

TEST(TriggerVariable, RealsAsText)
{
    struct Case
    {
        qint32 value;
        const char *text;
    };
    // Three decimals at most, cut and not rounded: 0x7fffffff is about 32767.99998 and gives
    // "32767.999". Zeros at the end go, but one decimal stays ("2.0"), and a small negative value
    // keeps its sign ("-0.0").
    const Case cases[] = {
        {0x18000, "1.5"}, {-0x18000, "-1.5"},        {0x20000, "2.0"},
        {68813, "1.05"},  {-0x8000, "-0.5"},         {66, "0.001"},
        {0, "0.0"},       {0x4000, "0.25"},          {0x10ccd, "1.05"},
        {-1, "-0.0"},     {0x7fffffff, "32767.999"}, {qint32(0x80000000), "-32768.0"},
    };
    for (const Case &c : cases) {
        QByteArray result;
        ASSERT_TRUE(real(c.value).toText(result));
        EXPECT_EQ(result, c.text) << c.value;
    }
}

TEST(TriggerVariable, Conversions)
{
    struct Case
    {
        const char *name;
        TriggerVariable variable;
        bool integerOk;
        qint32 integerValue;
        bool realOk;
        qint32 realValue;
        bool fractionOk;
        qint32 fractionValue;
        const char *textOrError;
        bool addressOk;
        quint32 addressValue;
    };
    // 3 of 4 is 3 * 65536 / 4 = 49152, and -7 of 14 is -32768, a half. A real loses its decimals
    // towards zero, so -1.5 gives -1 and not -2. An address becomes a real with its bits as they
    // are, while an integer is shifted by 16.
    const Case cases[] = {
        {"integer 3 of 4", integer(3, 4), true, 3, true, 3 << 16, true, 49152, "3", true, 3},
        {"negative integer", integer(-7, 14), true, -7, true, -7 * 65536, true, -32768, "-7", true, quint32(-7)},
        {"real -1.5", real(-0x18000), true, -1, true, -0x18000, true, -0x18000, "-1.5", false, 0},
        {"real 2.75", real(0x2c000), true, 2, true, 0x2c000, true, 0x2c000, "2.75", false, 0},
        {"address", address(0xc0a8010a), true, qint32(0xc0a8010a), true, qint32(0xc0a8010a), false, 0, "192.168.1.10",
         true, 0xc0a8010a},
        {"text", text("hello"), false, 0, false, 0, false, 0, "hello", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        qint32 value = 0;
        EXPECT_EQ(c.variable.toInteger(value), c.integerOk);
        // The result is compared after a success alone, because the same variable still holds the
        // number of the conversion before.
        if (c.integerOk) {
            EXPECT_EQ(value, c.integerValue);
        }
        EXPECT_EQ(c.variable.toReal(value), c.realOk);
        if (c.realOk) {
            EXPECT_EQ(value, c.realValue);
        }
        EXPECT_EQ(c.variable.toFraction(value), c.fractionOk);
        if (c.fractionOk) {
            EXPECT_EQ(value, c.fractionValue);
        }
        QByteArray textValue;
        // Each kind in the table has a text, so textOrError is the expected text in every row.
        EXPECT_TRUE(c.variable.toText(textValue));
        EXPECT_EQ(textValue, c.textOrError);
        quint32 addressValue = 0;
        EXPECT_EQ(c.variable.toIpAddress(addressValue), c.addressOk);
        if (c.addressOk) {
            EXPECT_EQ(addressValue, c.addressValue);
        }
    }
}

TEST(TriggerVariable, FailedConversionsSayWhy)
{
    qint32 value = 0;
    quint32 addressValue = 0;
    QByteArray textValue;
    QString error;

    // A bound of 0 or below counts as no bound, so 3 of 0 is refused before it could be divided.
    EXPECT_FALSE(integer(3, 0).toFraction(value, &error));
    EXPECT_EQ(error, "Can't convert unbound integer to fraction");
    EXPECT_FALSE(integer(3, -2).toFraction(value, &error));
    EXPECT_EQ(error, "Can't convert unbound integer to fraction");

    const TriggerVariable words = text("x");
    EXPECT_FALSE(words.toInteger(value, &error));
    EXPECT_EQ(error, "Can't convert string to integer");
    EXPECT_FALSE(words.toReal(value, &error));
    EXPECT_EQ(error, "Can't convert string to real");
    EXPECT_FALSE(words.toFraction(value, &error));
    EXPECT_EQ(error, "Can't convert string to fraction");
    EXPECT_FALSE(words.toIpAddress(addressValue, &error));
    EXPECT_EQ(error, "Can't convert string to ip address");

    EXPECT_FALSE(address(1).toFraction(value, &error));
    EXPECT_EQ(error, "Can't convert ip address to fraction");
    EXPECT_FALSE(real(1).toIpAddress(addressValue, &error));
    EXPECT_EQ(error, "Can't convert real to ip address");

    const TriggerVariable none;
    EXPECT_FALSE(none.toInteger(value, &error));
    EXPECT_EQ(error, "Can't convert unknown type to integer");
    EXPECT_FALSE(none.toReal(value, &error));
    EXPECT_EQ(error, "Can't convert unknown type to real");
    EXPECT_FALSE(none.toFraction(value, &error));
    EXPECT_EQ(error, "Can't convert unknown type to fraction");
    EXPECT_FALSE(none.toText(textValue, &error));
    EXPECT_EQ(error, "Can't convert unknown type to string");
    // The reason is optional: a failure has to work without a string to put it in.
    EXPECT_FALSE(none.toIpAddress(addressValue));
}

TEST(TriggerVariable, TextSetters)
{
    TriggerVariable v;
    // A length of -1 reads up to the first zero byte, which gives "abc".
    v.setText("abc\0def", -1);
    EXPECT_EQ(v.text(), "abc");
    // With a length the zero byte is part of the text: 3 + 1 + 3 = 7 bytes.
    v.setText("abc\0def", 7);
    EXPECT_EQ(v.text(), QByteArray("abc\0def", 7));
    // Null bytes still make the kind Text, whatever the length says. The conversion then succeeds
    // with an empty text, where a variable of kind None fails.
    v.setText(nullptr, 3);
    EXPECT_EQ(v.kind(), TriggerVariable::Text);
    EXPECT_FALSE(v.hasText());
    QByteArray converted;
    EXPECT_TRUE(v.toText(converted));
    EXPECT_TRUE(converted.isEmpty());
    // Setting another kind releases the text.
    v.setText("keep");
    v.setInteger(1, 2);
    EXPECT_FALSE(v.hasText());
}

TEST(TriggerVariable, Equality)
{
    EXPECT_EQ(TriggerVariable(), TriggerVariable());
    EXPECT_EQ(text("a"), text("a"));
    EXPECT_NE(text("a"), text("b"));
    EXPECT_EQ(integer(1, 5), integer(1, 5));
    // The bound is part of the value: 1 of 5 is not 1 of 6.
    EXPECT_NE(integer(1, 5), integer(1, 6));
    EXPECT_NE(integer(1, 5), integer(2, 5));
    // Both hold the number 1, so the kind alone tells them apart.
    EXPECT_NE(real(1), address(1));
    // Copies own their text.
    TriggerVariable original = text("shared?");
    const TriggerVariable copy = original;
    original.setText("changed");
    EXPECT_EQ(copy.text(), "shared?");
}
