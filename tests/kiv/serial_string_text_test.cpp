/*
 * Checks the conversion between typed text and a SerialString, which holds bytes plus wildcards
 * that cover some of them. textToSerialString parses text in one of four notations and returns a
 * list of error messages, parseWildcard reads a single bracketed token, and serialStringToText
 * writes the text back. Tables drive each direction by itself, then round trips join the two and
 * compare the results for equality. The last tests pin the exact error texts and what the output
 * holds after a failed parse.
 */
#include "kiv/serial_string_text.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

using Forvane::SerialString;
using Forvane::TriggerWildcard;

namespace {

// Short names for the two special values keep the table rows readable: no variable number given,
// and a string with no fixed width.
constexpr quint16 none = TriggerWildcard::noVariable;
constexpr quint16 variable = TriggerWildcard::variableWidth;

// Builds an expected wildcard. Position is an index into the bytes and width is the number of
// bytes covered. The defaults are what a plain token such as <d> parses to: range 0 and no
// variable.
TriggerWildcard wildcard(quint8 type, quint16 position, quint16 width, quint32 range = 0, quint16 variableIndex = none)
{
    TriggerWildcard w;
    w.type = type;
    w.position = position;
    w.width = width;
    w.range = range;
    w.variableIndex = variableIndex;
    return w;
}

// One parse and its expected result. The text is UTF-8, and bytes includes a zero placeholder for
// each byte that a fixed-width wildcard covers, or a single zero for a string of variable width.
struct ParseCase
{
    const char *text;
    int notation;
    bool extended;
    std::vector<quint8> bytes;
    std::vector<TriggerWildcard> wildcards;
};

// Hexadecimal digits pair up, and a token ends a pending pair, so "A<c>" gives 0x0A and then the
// placeholder. Decimal splits at the dots: in "65..300.<2d>" the empty part becomes 0, 300 is held
// to 255, and the two placeholders start at position 3. In text, an unknown escape such as \q
// yields the letter alone, and a lone backslash at the end stays a backslash.
TEST(SerialStringTextTest, ParsesEachNotation)
{
    // The extended flag decides how much of a token is kept. In "<3,2x:5>" the width is 2 and the
    // range 5 either way, but the variable number 3 is stored, as index 2, only when extended;
    // otherwise it is dropped. Likewise <X> keeps its own type when extended and becomes plain
    // Hexadecimal when not. Widths are capped by type: <20d> covers 10 bytes and <9C> covers 4. A
    // width of 0 is legal and adds no placeholder, so in "A<0d>B" the B directly follows the A.
    const ParseCase cases[] = {
        {"AB<d>CD", SerialHexadecimal, false, {0xAB, 0x00, 0xCD}, {wildcard(TriggerWildcard::Decimal, 1, 1)}},
        {"A<c>", SerialHexadecimal, false, {0x0A, 0x00}, {wildcard(TriggerWildcard::Character, 1, 1)}},
        // The space is a digit of value 0, so the pairs shift.
        {"41 42", SerialHexadecimal, false, {0x41, 0x04, 0x02}, {}},
        {"0d0a", SerialHexadecimal, false, {0x0D, 0x0A}, {}},
        {"65..300.<2d>", SerialDecimal, false, {65, 0, 255, 0, 0}, {wildcard(TriggerWildcard::Decimal, 3, 2)}},
        {"", SerialDecimal, false, {}, {}},
        {"<s><d>",
         SerialLatin1Text,
         true,
         {0, 0},
         {wildcard(TriggerWildcard::String, 0, variable), wildcard(TriggerWildcard::Decimal, 1, 1)}},
        // Nothing marks where the string ends, so the second token is dropped.
        {"<s><d>", SerialLatin1Text, false, {0}, {wildcard(TriggerWildcard::String, 0, variable)}},
        {"<s>A<d>",
         SerialLatin1Text,
         false,
         {0, 'A', 0},
         {wildcard(TriggerWildcard::String, 0, variable), wildcard(TriggerWildcard::Decimal, 2, 1)}},
        {"<3,2x:5>", SerialLatin1Text, true, {0, 0}, {wildcard(TriggerWildcard::Hexadecimal, 0, 2, 5, 2)}},
        {"<3,2x:5>", SerialLatin1Text, false, {0, 0}, {wildcard(TriggerWildcard::Hexadecimal, 0, 2, 5)}},
        {"<X>", SerialLatin1Text, true, {0}, {wildcard(TriggerWildcard::UpperHexadecimal, 0, 1)}},
        {"<X>", SerialLatin1Text, false, {0}, {wildcard(TriggerWildcard::Hexadecimal, 0, 1)}},
        {"<20d>", SerialLatin1Text, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {wildcard(TriggerWildcard::Decimal, 0, 10)}},
        {"<9C>", SerialLatin1Text, false, {0, 0, 0, 0}, {wildcard(TriggerWildcard::Character, 0, 4)}},
        {"A<0d>B", SerialLatin1Text, false, {'A', 'B'}, {wildcard(TriggerWildcard::Decimal, 1, 0)}},
        {"<3s>", SerialLatin1Text, false, {0, 0, 0}, {wildcard(TriggerWildcard::String, 0, 3)}},
        {"\\<x\\>", SerialLatin1Text, false, {'<', 'x', '>'}, {}},
        {"a\\n\\t\\r\\\\\\q\\", SerialLatin1Text, false, {'a', 10, 9, 13, '\\', 'q', '\\'}, {}},
        {"\xC3\xA9<d>", SerialUtf8Text, false, {0xC3, 0xA9, 0}, {wildcard(TriggerWildcard::Decimal, 2, 1)}},
        {"\xC3\xA9", SerialLatin1Text, false, {0xE9}, {}},
        // Above Latin-1 there is no byte for the character.
        {"\xE2\x82\xAC!", SerialLatin1Text, false, {0, '!'}, {}},
        // A character beyond the 16-bit range is one UTF-8 sequence.
        {"\xF0\x9F\x8E\xB5", SerialUtf8Text, false, {0xF0, 0x9F, 0x8E, 0xB5}, {}},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " notation " << c.notation << " extended " << c.extended);
        SerialString serial;
        // Leftover contents show that a parse replaces the output and does not append to it, even
        // for empty text.
        serial.bytes = {1, 2, 3};
        serial.wildcards = {wildcard(0, 0, 1)};
        // An empty list of messages means success.
        EXPECT_TRUE(textToSerialString(QString::fromUtf8(c.text), c.notation, serial, c.extended).isEmpty());
        EXPECT_EQ(serial.bytes, c.bytes);
        EXPECT_EQ(serial.wildcards, c.wildcards);
    }
}

// One SerialString and the text expected for it. The flag spaced separates the elements for
// reading, and escape puts a backslash before the characters that would otherwise read as syntax.
struct WriteCase
{
    std::vector<quint8> bytes;
    std::vector<TriggerWildcard> wildcards;
    int notation;
    bool spaced;
    bool escape;
    const char *text;
};

// Default parts of a token are left out: a decimal of width 1 is written <d>, but a string of
// width 1 needs <1s>, because <s> means variable width. Variable indexes count from 0 and are
// written from 1, so index 0 gives "<1,s>". Tab, newline and carriage return come out as escapes
// even with escape off. A wildcard of width 0 just past the last byte is still written, as in
// "AB<0d>".
TEST(SerialStringTextTest, WritesEachNotation)
{
    const std::vector<TriggerWildcard> decimalAt1 = {wildcard(TriggerWildcard::Decimal, 1, 1)};
    const WriteCase cases[] = {
        {{0xAB, 0, 0xCD}, decimalAt1, SerialHexadecimal, true, false, "AB <d> CD"},
        {{0xAB, 0, 0xCD}, decimalAt1, SerialHexadecimal, false, false, "AB<d>CD"},
        {{0xAB, 0, 0xCD}, decimalAt1, SerialDecimal, true, false, "171.<d>.205"},
        {{'<', 'x', '>', '\\'}, {}, SerialLatin1Text, false, true, "\\<x\\>\\\\"},
        {{'<', 'x', '>'}, {}, SerialLatin1Text, false, false, "<x>"},
        {{'a', 9, 10, 13}, {}, SerialLatin1Text, true, false, "a \\t \\n \\r"},
        {{0, 0}, {wildcard(TriggerWildcard::Hexadecimal, 0, 2, 5, 2)}, SerialLatin1Text, false, false, "<3,2x:5>"},
        {{0}, {wildcard(TriggerWildcard::String, 0, variable)}, SerialLatin1Text, false, false, "<s>"},
        {{0}, {wildcard(TriggerWildcard::String, 0, variable, 0, 0)}, SerialLatin1Text, false, false, "<1,s>"},
        {{0}, {wildcard(TriggerWildcard::String, 0, 1)}, SerialLatin1Text, false, false, "<1s>"},
        {{0}, {wildcard(TriggerWildcard::UpperHexadecimal, 0, 1)}, SerialLatin1Text, false, false, "<X>"},
        // Bytes from 0x80 are Latin-1 characters in notation 0.
        {{0xE9, 0xFF}, {}, SerialLatin1Text, false, false, "\xC3\xA9\xC3\xBF"},
        {{0xC3, 0xA9}, {}, SerialUtf8Text, false, false, "\xC3\xA9"},
        {{'A', 'B'}, {wildcard(TriggerWildcard::Decimal, 2, 0)}, SerialLatin1Text, false, false, "AB<0d>"},
        {{'A', 'B'}, {wildcard(TriggerWildcard::Decimal, 2, 0)}, SerialHexadecimal, true, false, "41 42 <0d>"},
        // A wildcard beyond the bytes, or one that another already covers,
        // has nowhere to stand.
        {{'A'}, {wildcard(TriggerWildcard::Decimal, 3, 1)}, SerialLatin1Text, false, false, "A"},
        {{0, 0, 'A'},
         {wildcard(TriggerWildcard::Decimal, 0, 2), wildcard(TriggerWildcard::Decimal, 1, 1)},
         SerialLatin1Text,
         false,
         false,
         "<2d>A"},
        {{}, {}, SerialHexadecimal, true, false, ""},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.text);
        SerialString serial;
        serial.bytes = c.bytes;
        serial.wildcards = c.wildcards;
        EXPECT_EQ(serialStringToText(serial, c.notation, c.spaced, c.escape), QString::fromUtf8(c.text));
    }
}

TEST(SerialStringTextTest, TextBytesTextRoundTrips)
{
    // Spaced text is for reading only: a space is a byte of its own in the
    // text notations and a digit in hexadecimal.
    struct RoundTrip
    {
        const char *text;
        int notation;
        bool spaced;
    };
    // The rows are already in the form the writer produces, with upper-case hexadecimal digits and
    // no needless widths, since the output must match the input exactly. A row with <1d> would
    // come back as <d> and fail.
    const RoundTrip cases[] = {
        {"Go \\<1\\> <d>\\r", SerialLatin1Text, false},
        {"caf\xC3\xA9 \xC3\xBF<2,3x:100><0d>", SerialLatin1Text, false},
        {"\xE2\x82\xAC \xF0\x9F\x8E\xB5<s>\\n", SerialUtf8Text, false},
        {"A<s>B<1,X><0d>", SerialUtf8Text, false},
        {"474F<4c>0D<0d>", SerialHexadecimal, false},
        {"80FF<2d:9>0D", SerialHexadecimal, false},
        {"71.0.255.<1,d>.<s>.13.<0d>", SerialDecimal, false},
    };
    for (const RoundTrip &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        SerialString serial;
        // The extended form is needed here because some rows carry variable numbers or the X type,
        // which the plain form would lose.
        ASSERT_TRUE(textToSerialString(text, c.notation, serial, true).isEmpty());
        EXPECT_EQ(serialStringToText(serial, c.notation, c.spaced, true), text);
        SerialString again;
        ASSERT_TRUE(textToSerialString(serialStringToText(serial, c.notation, c.spaced, true), c.notation, again, true)
                        .isEmpty());
        // Comparing the objects covers the bytes and the wildcard fields themselves, not just the
        // text made from them.
        EXPECT_EQ(again, serial);
    }
}

TEST(SerialStringTextTest, BytesRoundTripThroughEveryNotation)
{
    SerialString serial;
    // The list mixes bytes that are syntax in text, control characters, values from 0x80 up and
    // zeros. The zeros at 7 and 8 belong to the two-byte wildcard, while the one at 10 is an
    // ordinary byte and must not come back as a wildcard. The second wildcard has width 0 and
    // stands at 11, directly after the last byte.
    serial.bytes = {'G', 0x80, 0xE9, '<', '\\', 9, 13, 0, 0, 0xFF, 0};
    serial.wildcards = {wildcard(TriggerWildcard::Decimal, 7, 2, 0, 1), wildcard(TriggerWildcard::Decimal, 11, 0)};
    for (int notation : {SerialLatin1Text, SerialHexadecimal, SerialDecimal}) {
        SCOPED_TRACE(notation);
        SerialString back;
        // Escaping is on so that the bytes '<' and '\\' are read back as characters and do not
        // start a token or an escape.
        ASSERT_TRUE(
            textToSerialString(serialStringToText(serial, notation, false, true), notation, back, true).isEmpty());
        EXPECT_EQ(back, serial);
    }
    // UTF-8 text holds only bytes that decode.
    SerialString utf8;
    utf8.bytes = {'G', 0xC3, 0xA9, '>', 0, 0x0A};
    // Positions count bytes, not characters: 'G' takes one, the accented letter two and '>' one,
    // which puts the string at 4.
    utf8.wildcards = {wildcard(TriggerWildcard::String, 4, variable)};
    SerialString back;
    ASSERT_TRUE(textToSerialString(serialStringToText(utf8, SerialUtf8Text, false, true), SerialUtf8Text, back, true)
                    .isEmpty());
    EXPECT_EQ(back, utf8);
}

TEST(SerialStringTextTest, ParseWildcardErrors)
{
    struct ErrorCase
    {
        const char *token;
        bool extended;
        const char *error;
    };
    // Variable numbers start at 1, as they are stored one lower, so 0 is refused. A range must be
    // at least 1 and fit in 32 bits, so 4294967296 is just too large. Two letters that are both
    // valid types give the "extra wildcard types" message, while "ab", where neither is one, gives
    // the "wildcard character" message.
    const ErrorCase cases[] = {
        {"<0,d>", true, "\"0\" from \"<0,d>\" is an invalid variable index"},
        {"<d:0>", false, "\"0\" is an invalid range value"},
        {"<d:4294967296>", false, "\"4294967296\" is an invalid range value"},
        {"<q>", false, "\"q\" from \"<q>\" not a valid wildcard type [cCdDxXsS]"},
        {"<1>", false, "\"1\" from \"<1>\" not a valid wildcard type [cCdDxXsS]"},
        {"<dd>", false, "\"<dd>\" contains extra wildcard types"},
        {"<ab>", false, "\"ab\" from \"<ab>\" not a valid wildcard character"},
        {"<d:x>", false, "\"<d:x>\" is an incorrectly formatted wildcard"},
        {"<>", false, "\"<>\" is an incorrectly formatted wildcard"},
        {"<s", false, "\"<s\" is an incorrectly formatted wildcard"},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.token);
        TriggerWildcard w;
        const auto error = parseWildcard(QString::fromUtf8(c.token), w, c.extended);
        // The optional holds the message of a failure and is empty on success, so it must be
        // checked before it is dereferenced.
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(*error, QString::fromUtf8(c.error));
    }
    // Without the extended form a variable number is not read, so 0 is no error.
    TriggerWildcard w;
    EXPECT_FALSE(parseWildcard(QStringLiteral("<0,d>"), w, false).has_value());
    EXPECT_EQ(w.variableIndex, none);
    // The largest range that is accepted, one below the value refused in the table.
    EXPECT_FALSE(parseWildcard(QStringLiteral("<d:4294967295>"), w, false).has_value());
    EXPECT_EQ(w.range, 4294967295u);
}

TEST(SerialStringTextTest, ErrorsKeepWhatWasRead)
{
    SerialString serial;
    // A bad token adds a message but no byte, and reading goes on after it. That is why the <d>
    // lands at position 2, right after 'A' and 'B', and why 'C' is still read.
    QStringList errors = textToSerialString(QStringLiteral("A<q>B<d>C<dd>"), SerialLatin1Text, serial, false);
    EXPECT_EQ(errors, QStringList({QStringLiteral("\"q\" from \"<q>\" not a valid wildcard type [cCdDxXsS]"),
                                   QStringLiteral("\"<dd>\" contains extra wildcard types")}));
    EXPECT_EQ(serial.bytes, std::vector<quint8>({'A', 'B', 0, 'C'}));
    EXPECT_EQ(serial.wildcards, std::vector<TriggerWildcard>({wildcard(TriggerWildcard::Decimal, 2, 1)}));

    // An unterminated token ends the text.
    errors = textToSerialString(QStringLiteral("AB<d CD"), SerialLatin1Text, serial, false);
    EXPECT_EQ(errors, QStringList({QStringLiteral("\"<d CD\" is an unterminated wildcard")}));
    EXPECT_EQ(serial.bytes, std::vector<quint8>({'A', 'B'}));

    // Characters that are not hexadecimal digits are reported and skipped without breaking up a
    // pair: 4 and 1 still form 0x41 across the comma, and 2 and 3 form 0x23 across the '>'.
    errors = textToSerialString(QStringLiteral("4,1x2>3<d"), SerialHexadecimal, serial, false);
    EXPECT_EQ(errors, QStringList({QStringLiteral("\",\" is not a valid hex character"),
                                   QStringLiteral("\"x\" is not a valid hex character"),
                                   QStringLiteral("\">\" is not a valid hex character"),
                                   QStringLiteral("\"<d\" is an unterminated wildcard")}));
    // The pending digit 3 is emitted before the token is looked at.
    EXPECT_EQ(serial.bytes, std::vector<quint8>({0x41, 0x23}));
    EXPECT_TRUE(serial.wildcards.empty());

    // In decimal a part is its own token; no ">" is searched for.
    errors = textToSerialString(QStringLiteral("1.<d.2"), SerialDecimal, serial, false);
    EXPECT_EQ(errors, QStringList({QStringLiteral("\"<d\" is an incorrectly formatted wildcard")}));
    EXPECT_EQ(serial.bytes, std::vector<quint8>({1, 2}));

    // A dropped token after a variable-length one is not checked at all.
    EXPECT_TRUE(textToSerialString(QStringLiteral("<s><q>"), SerialLatin1Text, serial, false).isEmpty());

    // The byte is put in beforehand to show that an unknown notation empties the output as well as
    // returning an error.
    serial.bytes = {1};
    errors = textToSerialString(QStringLiteral("41"), 4, serial, false);
    EXPECT_EQ(errors, QStringList({QStringLiteral("Invalid serial format")}));
    EXPECT_TRUE(serial.isEmpty());
    EXPECT_EQ(serialStringToText(serial, 4, false, false), QString());
}

} // namespace
