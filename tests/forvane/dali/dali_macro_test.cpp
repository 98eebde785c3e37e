/*
 * Checks a DALI command record made of a header (address variable, address, option code, extra
 * byte), a kind, and a payload whose meaning depends on the kind. The tests pin the bytes written
 * now, read bodies from both sides of the versions where the layout changed, and convert the
 * packed words of the oldest files. The colour setters select the kind along with the values,
 * whereas setKind leaves the payload bytes in place. Equality therefore looks at the header and
 * only at the payload the kind uses, and the comparisons of expected macros rely on that.
 */
#include "forvane/dali/dali_macro.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

DaliMacro withHeader()
{
    DaliMacro macro;
    // 300 does not fit in one byte, so the round trip needs the 16-bit form of the address
    // variable.
    macro.setAddressVariable(300);
    macro.setAddress(0x83);
    macro.setOptionCode(4);
    macro.setExtraByte(9);
    return macro;
}

// One command of every kind with every payload value set.
std::vector<DaliMacro> everyKind()
{
    std::vector<DaliMacro> macros;
    // The kinds in this range go through setValue, with 100 plus the kind so that no two of these
    // macros hold the same value.
    for (quint8 kind = DaliMacro::DirectLevel; kind <= DaliMacro::StopEmergencyTest; ++kind) {
        DaliMacro macro = withHeader();
        macro.setKind(kind);
        macro.setValue(quint8(100 + kind));
        macros.push_back(macro);
    }
    DaliMacro xy = withHeader();
    xy.setXyColour(0x1234, 0xFEDC, 200, 1, 2, 3);
    macros.push_back(xy);
    // Format 5 is neither the byte nor the word format. Its value is not stored, so only the level
    // and the format have to come back.
    for (quint8 format : {0, 1, 5}) {
        DaliMacro temperature = withHeader();
        temperature.setColourTemperature(90, 0x01020304, format);
        macros.push_back(temperature);
    }
    DaliMacro rgbwa = withHeader();
    rgbwa.setRgbwa(1, 2, 3, 4, 5, 6);
    macros.push_back(rgbwa);
    DaliMacro timing = withHeader();
    timing.setKind(DaliMacro::Timing);
    macros.push_back(timing);
    return macros;
}

class DaliMacroRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(DaliMacroRoundTrip, DefaultAndEveryKind)
{
    OrvelloTest::expectRoundTrip(GetParam(), DaliMacro());
    for (const DaliMacro &macro : everyKind()) {
        SCOPED_TRACE(int(macro.getKind()));
        OrvelloTest::expectRoundTrip(GetParam(), macro);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, DaliMacroRoundTrip, OrvelloTest::bothStreamForms(), OrvelloTest::streamFormParamName);

QByteArray written(const DaliMacro &macro)
{
    return OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.write(macro); });
}

TEST(DaliMacroTest, WrittenLayouts)
{
    // The order is variable word, kind, option code, address, extra byte. A default macro has no
    // payload after them.
    EXPECT_EQ(written(DaliMacro()), RawBody()
                                        .tag(TypeCode::DaliMacro)
                                        .put(quint16(0xFFFF))
                                        .put(quint8(255))
                                        .put(quint8(255))
                                        .put(quint8(255))
                                        .put(quint8(0))
                                        .bytes());

    DaliMacro temperature;
    // The 77 does not appear in the bytes, because format 5 writes the level 90 and the format but
    // no temperature.
    temperature.setColourTemperature(90, 77, 5);
    EXPECT_EQ(written(temperature), RawBody()
                                        .tag(TypeCode::DaliMacro)
                                        .put(qint16(-1))
                                        .put(quint8(8))
                                        .put(quint8(255))
                                        .put(quint8(255))
                                        .put(quint8(0))
                                        .put(quint8(90))
                                        .put(quint8(5))
                                        .bytes());

    DaliMacro xy;
    xy.setXyColour(0x1234, 0x5678, 1, 2, 3, 4);
    // Skips the 2-byte type tag and the 6 header bytes (2 for the variable, one each for kind,
    // option code, address and extra byte) so that only the payload is compared.
    EXPECT_EQ(written(xy).mid(2 + 6), RawBody()
                                          .put(quint16(0x1234))
                                          .put(quint16(0x5678))
                                          .put(quint8(1))
                                          .put(quint8(2))
                                          .put(quint8(3))
                                          .put(quint8(4))
                                          .bytes());
}

// The header of the current layout without the address variable: kind,
// option code, address.
RawBody header(quint8 kind)
{
    // The address variable is left out because its width changes at 778, and the extra byte
    // because it is absent before 534; each case adds what its version stores.
    return RawBody().put(kind).put(quint8(2)).put(quint8(0x45));
}

// Single-byte fields as the stream writes them.
QByteArray octets(std::initializer_list<quint8> values)
{
    RawBody body;
    for (quint8 value : values)
        body.put(value);
    return body.bytes();
}

TEST(DaliMacroTest, ReadsOlderLayouts)
{
    DaliMacro level;
    // A stored variable byte of 255 is expected to read as noAddressVariable, while 254 stays 254.
    level.setAddressVariable(DaliMacro::noAddressVariable);
    level.setKind(DaliMacro::DirectLevel);
    level.setOptionCode(2);
    level.setAddress(0x45);
    level.setValue(77);

    DaliMacro xyNarrow = level;
    // A stored XY byte b is widened to b * 255 + 127, so byte 2 becomes 637 and byte 0 becomes
    // 127.
    xyNarrow.setXyColour(2 * 255 + 127, 0 * 255 + 127, 50, 0, 0, 0);
    DaliMacro xyWide = xyNarrow;
    xyWide.setXyColour(0x1234, 0x5678, 50, 0, 0, 0);
    DaliMacro xyRgb = xyNarrow;
    xyRgb.setXyColour(2 * 255 + 127, 127, 50, 7, 8, 9);
    DaliMacro temperatureByte = level;
    temperatureByte.setColourTemperature(60, 33, DaliMacro::ByteTemperature);
    DaliMacro temperatureWord = level;
    temperatureWord.setColourTemperature(60, 0x11223344, DaliMacro::WordTemperature);
    DaliMacro extraByte = level;
    extraByte.setExtraByte(6);
    DaliMacro variable = extraByte;
    variable.setAddressVariable(0x0102);
    DaliMacro variableByte = extraByte;
    variableByte.setAddressVariable(254);

    struct Case
    {
        const char *name;
        quint16 version;
        QByteArray fields;
        DaliMacro expected;
    };
    const QByteArray narrowVariable = RawBody().put(quint8(255)).bytes();
    // Where the layout changed, one case uses the last version of the old form and another the
    // first of the new one. For example, at 533 the 77 follows the header directly, while from 534
    // the extra byte 6 stands before it.
    const Case cases[] = {
        {"no extra byte up to 533", 533, narrowVariable + header(0).put(quint8(77)).bytes(), level},
        {"extra byte from 534", 534, narrowVariable + header(0).put(quint8(6)).put(quint8(77)).bytes(), extraByte},
        {"variable byte up to 777", 777,
         RawBody().put(quint8(254)).bytes() + header(0).put(quint8(6)).put(quint8(77)).bytes(), variableByte},
        {"variable word from 778", 778,
         RawBody().put(quint16(0x0102)).bytes() + header(0).put(quint8(6)).put(quint8(77)).bytes(), variable},
        {"XY bytes before 260", 259, narrowVariable + header(7).put(quint8(2)).put(quint8(0)).put(quint8(50)).bytes(),
         xyNarrow},
        {"XY bytes and RGB from 260", 260, narrowVariable + header(7).bytes() + octets({2, 0, 50, 7, 8, 9}), xyRgb},
        {"XY bytes up to 654", 654, narrowVariable + header(7).bytes() + octets({6, 2, 0, 50, 7, 8, 9}),
         [&] {
             // In the 654 body the leading 6 is the extra byte; the 260 body, otherwise the same,
             // does not have it yet.
             DaliMacro m = xyRgb;
             m.setExtraByte(6);
             return m;
         }()},
        {"XY words from 655", 655,
         narrowVariable + header(7)
                              .put(quint8(0))
                              .put(quint16(0x1234))
                              .put(quint16(0x5678))
                              .put(quint8(50))
                              .put(quint8(0))
                              .put(quint8(0))
                              .put(quint8(0))
                              .bytes(),
         xyWide},
        {"temperature byte before 682", 681,
         narrowVariable + header(8).put(quint8(0)).put(quint8(60)).put(quint8(33)).bytes(), temperatureByte},
        {"temperature format from 682", 682,
         narrowVariable + header(8).put(quint8(0)).put(quint8(60)).put(quint8(1)).put(quint32(0x11223344)).bytes(),
         temperatureWord},
        {"RGBWA", 700, narrowVariable + header(9).bytes() + octets({0, 1, 2, 3, 4, 5, 6}),
         [&] {
             DaliMacro m = level;
             m.setRgbwa(1, 2, 3, 4, 5, 6);
             return m;
         }()},
        {"timing has no payload", 700, narrowVariable + header(10).put(quint8(0)).bytes(),
         [&] {
             // The copy still holds the 77 from level, which the comparison passes over because
             // Timing uses no payload.
             DaliMacro m = level;
             m.setKind(DaliMacro::Timing);
             return m;
         }()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray body = RawBody().tag(TypeCode::DaliMacro).bytes() + c.fields;
        EXPECT_TRUE(OrvelloTest::readRecordAt<DaliMacro>(body, c.version) == c.expected);
    }
}

// A header word: variable byte, kind, option code (with its set bit), address.
quint32 headerWord(quint8 variable, quint8 kind, int optionCode, quint8 address)
{
    // The variable takes bits 0-7, the kind 8-10, the set bit 11, the option code 12-15 and the
    // address 16-23, so the kind must stay below 8 and the option code below 16. With 255, 7, 3
    // and 0x45 the word is 0x453FFF.
    quint32 word = variable | (quint32(kind) << 8) | (quint32(address) << 16);
    // An option code of -1 leaves the set bit clear, which is expected to read back as 255.
    if (optionCode >= 0)
        word |= 0x800 | (quint32(optionCode) << 12);
    return word;
}

TEST(DaliMacroTest, LegacyWords)
{
    // Bits of the XY payload: sub-code 0-3, level 4-11, y 12-19, x 20-27.
    const quint64 xyPayload = 0 | (50u << 4) | (0u << 12) | (2u << 20);
    const quint64 temperaturePayload = 1 | (60u << 4) | (33u << 12);
    // The last setRgbwa argument, 6, sits at bits 4-11 and the first at bits 44-51. The casts to
    // 64 bits are needed because a 32-bit value cannot be shifted by 36 or 44.
    const quint64 rgbwaPayload = 2 | (quint64(6) << 4) | (quint64(5) << 12) | (quint64(4) << 20) | (quint64(3) << 28) |
                                 (quint64(2) << 36) | (quint64(1) << 44);

    DaliMacro header;
    header.setAddressVariable(255);
    header.setAddress(0x45);
    header.setOptionCode(3);

    const auto expectKind = [&](quint8 kind) {
        DaliMacro m = header;
        m.setKind(kind);
        return m;
    };
    DaliMacro level = expectKind(DaliMacro::DirectLevel);
    level.setValue(99);
    DaliMacro xy = header;
    xy.setXyColour(637, 127, 50, 0, 0, 0);
    DaliMacro xyWithRed = header;
    // The two-word form is expected to leave the low byte of x as red: 637 - 512 = 125. The single
    // 64-bit word expects red 0 from the same payload.
    xyWithRed.setXyColour(637, 127, 50, quint8(637), 0, 0);
    DaliMacro temperature = header;
    temperature.setColourTemperature(60, 33, DaliMacro::ByteTemperature);
    DaliMacro rgbwa = header;
    rgbwa.setRgbwa(1, 2, 3, 4, 5, 6);
    DaliMacro undefined = expectKind(DaliMacro::SetXyColour);
    undefined.setXyColour(0, 0, 0, 0, 0, 0);

    const quint32 levelHeader = headerWord(255, 0, 3, 0x45);
    const quint32 xyHeader = headerWord(255, 7, 3, 0x45);

    // The 32-bit word has the value in its top byte, above the address.
    EXPECT_TRUE(DaliMacro::fromLegacyWord32(levelHeader | (99u << 24)) == level);
    DaliMacro noOption = DaliMacro::fromLegacyWord32(headerWord(4, 0, -1, 0x45) | (99u << 24));
    EXPECT_EQ(noOption.getOptionCode(), 255);
    EXPECT_EQ(noOption.getAddressVariable(), 4);

    // The 64-bit word holds the header in its low half and the payload in its high half, which
    // leaves room for 32 payload bits.
    EXPECT_TRUE(DaliMacro::fromLegacyWord64(levelHeader | (quint64(99) << 32)) == level);
    EXPECT_TRUE(DaliMacro::fromLegacyWord64(xyHeader | (xyPayload << 32)) == xy);
    EXPECT_TRUE(DaliMacro::fromLegacyWord64(xyHeader | (temperaturePayload << 32)) == temperature);
    // RGBWA needs 52 payload bits and cannot fit here, so sub-code 2 counts as undefined in this
    // form although the two-word form reads it.
    EXPECT_TRUE(DaliMacro::fromLegacyWord64(xyHeader | (quint64(2 | (50u << 4)) << 32)) == undefined);

    struct Case
    {
        const char *name;
        quint32 header;
        quint64 payload;
        DaliMacro expected;
    };
    // The 0xABCD above the level byte and the bits behind an undefined sub-code must not affect
    // the result.
    const Case cases[] = {
        {"level", levelHeader, 99 | (quint64(0xABCD) << 8), level},
        {"XY keeps the low byte of x as red", xyHeader, xyPayload, xyWithRed},
        {"temperature", xyHeader, temperaturePayload, temperature},
        {"RGBWA", xyHeader, rgbwaPayload, rgbwa},
        {"undefined sub-code", xyHeader, 3 | (quint64(0xFFFFFF) << 4), undefined},
        {"undefined sub-code 15", xyHeader, 15, undefined},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(DaliMacro::fromLegacyWords(c.header, c.payload) == c.expected);
        // Files up to 254 store the two words.
        const QByteArray body = RawBody().tag(TypeCode::DaliMacro).put(c.header).put(c.payload).bytes();
        EXPECT_TRUE(OrvelloTest::readRecordAt<DaliMacro>(body, 254) == c.expected);
    }
    EXPECT_EQ(DaliMacro::fromLegacyWords(xyHeader, 3).getKind(), DaliMacro::SetXyColour);
    EXPECT_EQ(DaliMacro::fromLegacyWords(xyHeader, 3).level(), 0);
}

TEST(DaliMacroTest, EqualityAndCopyLookOnlyAtWhatTheKindUses)
{
    // A scene command whose unused payload still holds an XY colour.
    DaliMacro scene;
    scene.setXyColour(0x1111, 0x2222, 3, 4, 5, 6);
    // The XY bytes stay in the payload after this call, and setValue then replaces just the low
    // byte of x.
    scene.setKind(DaliMacro::RecallScene);
    scene.setValue(4);
    DaliMacro plainScene;
    plainScene.setKind(DaliMacro::RecallScene);
    plainScene.setValue(4);
    EXPECT_TRUE(scene == plainScene);
    plainScene.setValue(5);
    EXPECT_FALSE(scene == plainScene);
    plainScene.setValue(4);
    plainScene.setExtraByte(1);
    EXPECT_FALSE(scene == plainScene);

    DaliMacro byteTemperature;
    byteTemperature.setColourTemperature(10, 0x01020304, DaliMacro::WordTemperature);
    // Whatever the word 0x01020304 leaves behind must not count once the format is the byte one.
    byteTemperature.setColourTemperature(10, 4, DaliMacro::ByteTemperature);
    DaliMacro plainByteTemperature;
    plainByteTemperature.setColourTemperature(10, 4, DaliMacro::ByteTemperature);
    EXPECT_TRUE(byteTemperature == plainByteTemperature);
    EXPECT_FALSE(byteTemperature == [] {
        DaliMacro m;
        m.setColourTemperature(10, 4, DaliMacro::WordTemperature);
        return m;
    }());

    // Another format carries no value of its own but compares the word.
    DaliMacro otherFormat;
    otherFormat.setColourTemperature(10, 0, 5);
    DaliMacro otherFormatWithWord;
    // The word is stored even under the default kind, and setColourTemperature with format 5 does
    // not overwrite it. The 7 therefore remains and makes the two macros differ.
    otherFormatWithWord.setTemperatureWord(7);
    otherFormatWithWord.setColourTemperature(10, 0, 5);
    EXPECT_FALSE(otherFormat == otherFormatWithWord);

    DaliMacro timing = scene;
    timing.setKind(DaliMacro::Timing);
    DaliMacro plainTiming;
    plainTiming.setKind(DaliMacro::Timing);
    EXPECT_TRUE(timing == plainTiming);

    // copyFrom takes the header and the bytes the kind uses, nothing more.
    DaliMacro target;
    target.setXyColour(0x1234, 0x5678, 1, 2, 3, 4);
    DaliMacro level = withHeader();
    level.setKind(DaliMacro::DirectLevel);
    level.setValue(9);
    target.copyFrom(level);
    EXPECT_TRUE(target == level);
    target.setKind(DaliMacro::SetXyColour);
    // The copied value 9 shares storage with the low byte of x, so 0x1234 becomes 0x1209, while y
    // keeps its old bytes.
    EXPECT_EQ(target.getX(), 0x1209);
    EXPECT_EQ(target.getY(), 0x5678);

    DaliMacro word;
    word.setColourTemperature(10, 0xAABBCCDD, DaliMacro::WordTemperature);
    DaliMacro copy;
    copy.copyFrom(word);
    EXPECT_TRUE(copy == word);
    EXPECT_EQ(copy.getTemperatureWord(), 0xAABBCCDDu);
}

TEST(DaliMacroTest, PayloadAccessorsFollowTheKind)
{
    DaliMacro macro;
    EXPECT_EQ(macro.getValue(), 255);
    EXPECT_EQ(macro.level(), 0);
    // The default kind uses neither level, red nor x, so these setters must change nothing.
    macro.setLevel(5);
    macro.setRed(5);
    macro.setX(5);
    EXPECT_EQ(macro.getValue(), 255);
    EXPECT_EQ(macro.getRed(), 0);

    macro.setXyColour(10, 20, 30, 40, 50, 60);
    EXPECT_EQ(macro.level(), 30);
    EXPECT_EQ(std::vector<int>({macro.getRed(), macro.getGreen(), macro.getBlue(), macro.getWhite()}),
              std::vector<int>({40, 50, 60, 0}));
    macro.setLevel(31);
    macro.setBlue(61);
    macro.setWhite(1);
    macro.setX(11);
    macro.setY(21);
    EXPECT_EQ(std::vector<int>({macro.getX(), macro.getY(), macro.level(), macro.getBlue()}),
              std::vector<int>({11, 21, 31, 61}));

    // The expected white is the smallest input, 100, and red, green and blue are the inputs less
    // that amount: 200, 150 and 100 give 100, 50 and 0. The level 254 is passed through.
    macro.setRgbwaFromRgb(200, 150, 100, 254, true);
    EXPECT_EQ(std::vector<int>({macro.getRed(), macro.getGreen(), macro.getBlue(), macro.getWhite(), macro.getAmber(),
                                macro.level()}),
              std::vector<int>({100, 50, 0, 100, 150, 254}));
    macro.setAmber(7);
    EXPECT_EQ(macro.getAmber(), 7);
    // An RGBWA macro has no x, so this call must leave its colour bytes alone.
    macro.setX(99);
    EXPECT_EQ(macro.getRed(), 100);

    // Only the low byte of the temperature is kept in this format: 300 - 256 = 44.
    macro.setColourTemperature(12, 300, DaliMacro::ByteTemperature);
    EXPECT_EQ(macro.getTemperatureByte(), 300 % 256);
    EXPECT_EQ(macro.level(), 12);
    // Setting a temperature value also switches the format to match. 70000 is above 65535, so it
    // shows that the word holds more than 16 bits.
    macro.setTemperatureWord(70000);
    EXPECT_EQ(macro.getTemperatureFormat(), DaliMacro::WordTemperature);
    EXPECT_EQ(macro.getTemperatureWord(), 70000u);
    macro.setTemperatureByte(3);
    EXPECT_EQ(macro.getTemperatureFormat(), DaliMacro::ByteTemperature);
}

} // namespace
