/*
 * Checks how bitmap fonts are written, read back and converted from an older stored form. A small
 * sample font drives the round trips, while hand-built version 136 bodies go through the reader
 * that cuts one byte strip into a glyph per metrics entry. Version 137 already stores the glyph
 * map, so the version handed to the reader must match the layout of the body.
 */
#include "forvane/programming/bitmap_font.h"

#include "orvello_test/record_streams.h"
#include "record_kit/record_stream.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using OrvelloTest::StreamForm;

BitSet bits(const char *text)
{
    BitSet set;
    for (const char *c = text; *c; ++c)
        set.push_back(*c == '1');
    return set;
}

BitmapFont sampleFont()
{
    BitmapFont font;
    font.setFirstValue(-4);
    font.setFontHeight(2);
    font.setThirdValue(11);
    BitmapFont::Glyph a;
    a.width = 3;
    a.metrics = {1, -2, 3};
    a.onPixels = bits("010011");
    // One value per on pixel, in pixel order: bits 1, 4 and 5 of the six (3 columns of 2) are on
    // and take 7, 9 and 1.
    a.values = {7, 9, 1};
    font.glyphs()[65] = a;
    font.glyphs()[0x263A] = BitmapFont::Glyph();
    return font;
}

TEST(BitmapFontTest, RoundTrips)
{
    OrvelloTest::expectRoundTrip(BitmapFont());
    const BitmapFont font = sampleFont();
    const std::unique_ptr<BitmapFont> copy = OrvelloTest::expectRoundTrip(StreamForm::Binary, font);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getFirstValue(), -4);
    EXPECT_EQ(copy->getFontHeight(), 2);
    EXPECT_EQ(copy->getThirdValue(), 11);
    EXPECT_EQ(copy->glyphs().size(), 2u);
    OrvelloTest::expectRoundTrip(StreamForm::Text, font);
}

TEST(BitmapFontTest, NewerFormReplacesGlyphs)
{
    BitmapFont font = sampleFont();
    // Code 300 is not in the stored body, so equality after the read shows that old glyphs are
    // dropped, not merged with the new ones.
    font.glyphs()[300] = BitmapFont::Glyph();
    const QByteArray body =
        OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.write(sampleFont()); });
    auto in = OrvelloTest::openStreamBody(StreamForm::Binary, body, OrvelloTest::currentFormatVersion);
    in->readRecord(font);
    EXPECT_TRUE(font == sampleFont());
}

QByteArray oldFont(const LegacyBitmapFontMetrics &metrics, const std::vector<quint8> &strip, quint16 version = 136)
{
    return OrvelloTest::writeStreamBody(
        StreamForm::Binary,
        [&](OutStream &out) {
            out.writeFramed(TypeCode::BitmapFont, [&] {
                out.write(metrics);
                writeByteVector(out, strip);
                // The last of these three integers comes back as the font's first value, -7.
                out.writeInt32(100).writeInt32(200).writeInt32(-7);
            });
        },
        version);
}

TEST(BitmapFontTest, ConvertsTheOldStrip)
{
    LegacyBitmapFontMetrics metrics;
    metrics.height = 2;
    metrics.thirdValue = 5;
    // 'A' (entry 33) spans columns 1-3, 'B' column 4 (all off); the last
    // entry asks for columns past the strip's end.
    metrics.entries[33] = {1, 3, {4, 5, 6}};
    metrics.entries[34] = {4, 1, {0, 0, 0}};
    metrics.entries[223] = {5, 2, {0, 0, 0}};
    // Pixels run column by column, one byte each, and zero means off. With height 2, column c
    // starts at byte 2 * c, so columns 1 to 3 are bytes 2 to 7: 0 7 0 0 9 1, giving bits 010011
    // and values 7, 9, 1.
    const std::vector<quint8> strip = {3, 3, 0, 7, 0, 0, 9, 1, 0, 0, 0, 8};

    const BitmapFont font = OrvelloTest::readRecordAt<BitmapFont>(oldFont(metrics, strip), 136);
    EXPECT_EQ(font.getFontHeight(), 2);
    EXPECT_EQ(font.getThirdValue(), 5);
    EXPECT_EQ(font.getFirstValue(), -7);
    // Entry i becomes code 32 + i, and entries left at their defaults still yield a glyph, though
    // an empty one.
    ASSERT_EQ(font.glyphs().size(), 224u);
    EXPECT_EQ(font.glyphs().begin()->first, 32);
    EXPECT_EQ(font.glyphs().rbegin()->first, 255);

    const BitmapFont::Glyph &a = font.glyphs().at('A');
    EXPECT_EQ(a.width, 3);
    EXPECT_EQ(a.metrics, (std::array<qint32, 3>{4, 5, 6}));
    EXPECT_EQ(a.onPixels, bits("010011"));
    EXPECT_EQ(a.values, (std::vector<quint8>{7, 9, 1}));

    const BitmapFont::Glyph &b = font.glyphs().at('B');
    EXPECT_EQ(b.onPixels, bits("00"));
    EXPECT_TRUE(b.values.empty());

    // Columns 5 and 6: bytes 10 and 11 of the strip, then nothing; the
    // glyph's pixels end with the strip.
    const BitmapFont::Glyph &last = font.glyphs().at(255);
    EXPECT_EQ(last.onPixels, bits("01"));
    EXPECT_FALSE(BitVector::test(last.onPixels, 3));
    EXPECT_EQ(last.values, (std::vector<quint8>{8}));
    EXPECT_EQ(font.glyphs().at(32).onPixels.size(), 0u);
}

TEST(BitmapFontTest, OldGlyphsAreBoundByTheBytesLeftInTheStrip)
{
    // Every glyph claims 46,000 columns of 46,000 pixels over a strip of a
    // few kilobytes: each keeps only the pixels the strip holds from its
    // first column on.
    LegacyBitmapFontMetrics metrics;
    metrics.height = 46000;
    for (auto &entry : metrics.entries)
        entry = {0, 46000, {0, 0, 0}};
    // Five columns before the strip make 230,000 off pixels, more than the 4,096 a glyph may keep,
    // so neither marked byte is reached.
    metrics.entries[1] = {-5, 46000, {0, 0, 0}};
    // This start column times the height exceeds 32 bits; the glyph must end up empty and not wrap
    // back into the strip.
    metrics.entries[2] = {0x7FFFFFFF, 0x7FFFFFFF, {0, 0, 0}};
    std::vector<quint8> strip(4096, 0);
    strip[0] = 1;
    strip[4095] = 2;

    const BitmapFont font = OrvelloTest::readRecordAt<BitmapFont>(oldFont(metrics, strip), 136);
    ASSERT_EQ(font.glyphs().size(), 224u);
    std::size_t total = 0;
    for (const auto &[code, glyph] : font.glyphs()) {
        EXPECT_LE(glyph.onPixels.size(), strip.size()) << code;
        total += glyph.onPixels.size();
    }
    EXPECT_LE(total, 224 * strip.size());
    const BitmapFont::Glyph &first = font.glyphs().at(32);
    EXPECT_EQ(first.onPixels.size(), strip.size());
    EXPECT_EQ(first.values, (std::vector<quint8>{1, 2}));
    // The width stays as claimed although only 4,096 pixels remain, so width times height does not
    // give the size of onPixels.
    EXPECT_EQ(first.width, 46000);
    // Starting before the strip, the pixels before it are off.
    EXPECT_TRUE(font.glyphs().at(33).values.empty());
    EXPECT_EQ(font.glyphs().at(34).onPixels.size(), 0u);
}

TEST(BitmapFontTest, VersionGate)
{
    // 137 already reads the glyph map.
    const QByteArray body = OrvelloTest::writeStreamBody(
        StreamForm::Binary, [&](OutStream &out) { out.write(sampleFont()); }, 137);
    EXPECT_TRUE(OrvelloTest::readRecordAt<BitmapFont>(body, 137) == sampleFont());
}

TEST(BitmapFontTest, MetricsRoundTrip)
{
    LegacyBitmapFontMetrics metrics;
    metrics.height = 9;
    metrics.entries[0] = {1, 2, {3, 4, 5}};
    metrics.entries[223] = {-1, 7, {8, 9, 10}};
    OrvelloTest::expectRoundTrip(metrics);
}

} // namespace
