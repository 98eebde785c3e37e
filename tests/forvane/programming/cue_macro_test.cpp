/*
 * Checks CueMacro, which carries a kind and either a plain 32-bit value or, for the DALI kind, a
 * command object of its own. Helpers build both sorts, and readAt puts the type tag before
 * hand-written fields and reads them as a chosen format version. Three stored layouts are covered,
 * with changes after versions 119 and 176, along with the untagged inline form. The remaining
 * tests follow the command through changes of kind and through copies.
 */
#include "forvane/programming/cue_macro.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;

DaliMacro recallScene()
{
    DaliMacro command;
    command.setAddress(0x21);
    command.setOptionCode(3);
    command.setKind(DaliMacro::RecallScene);
    command.setValue(7);
    return command;
}

// setKind must come first, because it creates the command. With another kind daliCommand returns
// null, and the assignment would write through it.
CueMacro daliMacro(const DaliMacro &command)
{
    CueMacro macro;
    macro.setKind(CueMacro::daliKind);
    *macro.daliCommand() = command;
    return macro;
}

CueMacro valueMacro(quint32 kind, quint32 value)
{
    CueMacro macro;
    macro.setKind(kind);
    macro.setValue(value);
    return macro;
}

CueMacro readAt(quint16 version, const QByteArray &fields)
{
    return OrvelloTest::readRecordAt<CueMacro>(RawBody().tag(TypeCode::CueMacro).bytes() + fields, version);
}

TEST(CueMacroTest, RoundTrips)
{
    OrvelloTest::expectRoundTrip(CueMacro());
    OrvelloTest::expectRoundTrip(valueMacro(2, 0xDEADBEEF));
    OrvelloTest::expectRoundTrip(daliMacro(recallScene()));
}

TEST(CueMacroTest, WrittenLayout)
{
    const auto written = [](const CueMacro &macro) {
        return OrvelloTest::writeStreamBody(OrvelloTest::StreamForm::Binary, [&](OutStream &out) { out.write(macro); });
    };
    EXPECT_EQ(written(valueMacro(2, 0x01020304)),
              RawBody().tag(TypeCode::CueMacro).put(quint16(2)).put(quint32(0x01020304)).bytes());
    // The command's bytes come from its own writer, so this check fixes where the command stands
    // in the macro, directly after the kind, and not how it is laid out itself.
    const QByteArray command = OrvelloTest::writeStreamBody(OrvelloTest::StreamForm::Binary,
                                                            [&](OutStream &out) { out.write(recallScene()); });
    EXPECT_EQ(written(daliMacro(recallScene())), RawBody().tag(TypeCode::CueMacro).put(quint16(5)).bytes() + command);
}

TEST(CueMacroTest, ReadsEveryForm)
{
    // A level command: variable byte 255, kind 0, option code 3, address 0x45, level 99.
    const quint32 word32 = 255u | (0u << 8) | 0x800u | (3u << 12) | (0x45u << 16) | (99u << 24);
    // The two halves are easy to tell apart, so a plain value that picked up the upper one would
    // not equal 0x11223344.
    const quint64 word64 = 0xAABBCCDD00000000ull | 0x11223344u;
    const QByteArray command = OrvelloTest::writeStreamBody(OrvelloTest::StreamForm::Binary,
                                                            [&](OutStream &out) { out.write(recallScene()); });
    struct Case
    {
        const char *name;
        quint16 version;
        QByteArray fields;
        CueMacro expected;
    };
    // The pairs stand on either side of the format changes. Up to 119 both sorts use 32 bits. From
    // 120 to 176 both use 64 bits, of which a plain value keeps only the low half. After 176 a
    // value is back to 32 bits and a command is a record of its own.
    const Case cases[] = {
        {"DALI word up to 119", 119, RawBody().put(quint16(5)).put(word32).bytes(),
         daliMacro(DaliMacro::fromLegacyWord32(word32))},
        {"value up to 119", 100, RawBody().put(quint16(3)).put(quint32(0x12345678)).bytes(), valueMacro(3, 0x12345678)},
        {"DALI word from 120", 120, RawBody().put(quint16(5)).put(word64).bytes(),
         daliMacro(DaliMacro::fromLegacyWord64(word64))},
        {"low half of the word up to 176", 176, RawBody().put(quint16(3)).put(word64).bytes(),
         valueMacro(3, 0x11223344)},
        {"DALI record after 176", OrvelloTest::currentFormatVersion, RawBody().put(quint16(5)).bytes() + command,
         daliMacro(recallScene())},
        {"value after 176", 177, RawBody().put(quint16(4)).put(quint32(9)).bytes(), valueMacro(4, 9)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CueMacro macro = readAt(c.version, c.fields);
        EXPECT_TRUE(macro == c.expected);
        // The pointer must be set for the DALI kind and null for the others, since callers use it
        // to tell the two apart.
        EXPECT_EQ(macro.daliCommand() != nullptr, c.expected.getKind() == CueMacro::daliKind);
    }
}

// Inline macros follow each other without tags. The second can only be read correctly if the first
// took exactly its six bytes, two for the kind and four for the word.
TEST(CueMacroTest, InlineForm)
{
    const quint32 word32 = 255u | (1u << 8) | (0x45u << 16) | (12u << 24);
    const QByteArray bytes = RawBody().put(quint16(5)).put(word32).put(quint16(6)).put(quint32(77)).bytes();
    auto in = OrvelloTest::openStreamBody(OrvelloTest::StreamForm::Binary, bytes, 90);
    EXPECT_TRUE(CueMacro::readInline(*in) == daliMacro(DaliMacro::fromLegacyWord32(word32)));
    EXPECT_TRUE(CueMacro::readInline(*in) == valueMacro(6, 77));
    // An unknown remaining length is turned into -1, so it fails the check instead of passing as
    // 0.
    EXPECT_EQ(in->bytesRemaining().value_or(-1), 0);
}

TEST(CueMacroTest, KindChanges)
{
    CueMacro macro = daliMacro(recallScene());
    // Setting the DALI kind again replaces the command with a new default one, whereas setting a
    // plain kind again, as below, keeps the value 44.
    macro.setKind(CueMacro::daliKind);
    ASSERT_NE(macro.daliCommand(), nullptr);
    EXPECT_TRUE(*macro.daliCommand() == DaliMacro());

    CueMacro value = valueMacro(2, 44);
    value.setKind(2);
    EXPECT_EQ(value.getValue(), 44u);
    value.setKind(CueMacro::daliKind);
    EXPECT_NE(value.daliCommand(), nullptr);
    // Leaving the DALI kind drops the command, so a pointer taken earlier must not be used after
    // this call.
    value.setKind(3);
    EXPECT_EQ(value.daliCommand(), nullptr);

    CueMacro cleared = daliMacro(recallScene());
    cleared.clear();
    EXPECT_EQ(cleared.getKind(), 0u);
    EXPECT_EQ(cleared.daliCommand(), nullptr);
}

// Each macro has its own command. If copies shared one, the 99 written through the copy would also
// appear in the source, which must still hold 7.
TEST(CueMacroTest, CopyOwnsItsCommand)
{
    const CueMacro source = daliMacro(recallScene());
    CueMacro copy = source;
    copy.daliCommand()->setValue(99);
    EXPECT_EQ(source.daliCommand()->getValue(), 7);
    EXPECT_FALSE(copy == source);
    CueMacro assigned;
    assigned = source;
    EXPECT_TRUE(assigned == source);
}

} // namespace
