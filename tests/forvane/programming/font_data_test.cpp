/*
 * Takes FontData through writing and reading, deep cloning, older record forms and the adding of a
 * fallback glyph. sampleFont builds the filled font that most of these tests compare against, so
 * changing its numbers affects several at once. For the older forms, writeOldFields writes the
 * leading fields and the test adds the bitmap font after them, in the order the reader takes them.
 */
#include "forvane/programming/font_data.h"

#include "orvello_test/record_streams.h"
#include "record_kit/record_stream.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using OrvelloTest::StreamForm;

FontData sampleFont()
{
    FontData font;
    font.setNumber(12);
    font.setName("Sans Bold");
    font.setText("DejaVu Sans");
    font.setNumberA(24);
    font.setFlagA(3);
    // Zero differs from the default of 1, so a flag lost on its way through a stream would show.
    font.setFlagB(0);
    font.bitmapFont().setFontHeight(2);
    font.bitmapFont().setFirstValue(5);
    BitmapFont::Glyph glyph;
    glyph.width = 1;
    // Two bits fit a glyph 1 wide in a font 2 high, and the one entry in values goes with the one
    // bit set.
    glyph.onPixels.resize(2);
    glyph.onPixels.set(1);
    glyph.values = {200};
    font.bitmapFont().glyphs()['x'] = glyph;
    return font;
}

TEST(FontDataTest, DefaultsAndRoundTrip)
{
    const FontData fresh;
    EXPECT_EQ(fresh.getNumberA(), 16u);
    EXPECT_EQ(fresh.getFlagA(), 0);
    EXPECT_EQ(fresh.getFlagB(), 1);
    EXPECT_EQ(fresh.getBitmapFont().getFallbackCode(), 0xFFFD);
    EXPECT_EQ(fresh.getBitmapFont().getFontHeight(), 0);
    OrvelloTest::expectRoundTrip(fresh);
    OrvelloTest::expectRoundTrip(sampleFont());
}

TEST(FontDataTest, CloneIsDeep)
{
    const FontData font = sampleFont();
    std::unique_ptr<Archive::ObjectBase> clone = font.clone();
    auto *copy = dynamic_cast<FontData *>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(*copy == font);
    // If the clone shared its glyphs, this push would bring the original's list to 2 values
    // instead of 1.
    copy->bitmapFont().glyphs()['x'].values.push_back(1);
    EXPECT_EQ(font.getBitmapFont().glyphs().at('x').values.size(), 1u);
}

// The fields of a font before the framed header: name, number, text,
// number A, flag A, then flag B from 137.
void writeOldFields(OutStream &out, bool withFlagB)
{
    // The line break in the name comes back as a space: the reader gives "Old Font".
    out.writeString("Old\nFont").writeUInt32(7).writeString("Mono").writeUInt32(9).writeUInt8(1);
    if (withFlagB)
        out.writeUInt8(0);
}

TEST(FontDataTest, OlderForms)
{
    for (StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
        SCOPED_TRACE(OrvelloTest::streamFormName(form));
        // 136: no flag B, the bitmap font in its single-strip form.
        const auto at136 = OrvelloTest::readOldObject<FontData>(form, 136, [](OutStream &out) {
            writeOldFields(out, false);
            out.writeFramed(TypeCode::BitmapFont, [&] {
                LegacyBitmapFontMetrics metrics;
                metrics.height = 1;
                // Entry 1 comes back as '!', which is code 33, an offset of 32 from the index. The
                // single byte 6 written below becomes that glyph's only value.
                metrics.entries[1] = {0, 1, {0, 0, 0}};
                out.write(metrics);
                writeByteVector(out, {6});
                out.writeInt32(0).writeInt32(0).writeInt32(3);
            });
        });
        ASSERT_TRUE(at136);
        EXPECT_EQ(at136->getNumber(), 7);
        EXPECT_EQ(at136->getName(), "Old Font");
        EXPECT_EQ(at136->getText(), "Mono");
        EXPECT_EQ(at136->getNumberA(), 9u);
        EXPECT_EQ(at136->getFlagA(), 1);
        // Nothing was stored for flag B, so it keeps its default of 1.
        EXPECT_EQ(at136->getFlagB(), 1);
        EXPECT_EQ(at136->getBitmapFont().getFirstValue(), 3);
        EXPECT_EQ(at136->getBitmapFont().glyphs().at('!').values, (std::vector<quint8>{6}));

        // 137 to 299: flag B and the glyph map, the header still unframed.
        for (quint16 version : {137, 299}) {
            SCOPED_TRACE(version);
            const auto older = OrvelloTest::readOldObject<FontData>(form, version, [](OutStream &out) {
                writeOldFields(out, true);
                out.write(sampleFont().getBitmapFont());
            });
            ASSERT_TRUE(older);
            // The stored 0 wins over the default of 1, which shows that the flag was read.
            EXPECT_EQ(older->getFlagB(), 0);
            EXPECT_EQ(older->getNumber(), 7);
            EXPECT_TRUE(older->getBitmapFont() == sampleFont().getBitmapFont());
            // Written back in the newest layout.
            OrvelloTest::expectRoundTrip(form, *older);
        }
    }
}

TEST(FontDataTest, EnsureFallbackGlyph)
{
    FontData font;
    font.ensureFallbackGlyph();
    ASSERT_EQ(font.getBitmapFont().glyphs().size(), 1u);
    EXPECT_TRUE(font.getBitmapFont().glyphs().at(0xFFFD) == BitmapFont::Glyph());

    FontData held = sampleFont();
    BitmapFont::Glyph fallback;
    // Width 4 sets this glyph apart from the empty one, so replacing it would break the comparison
    // with the copy taken before the call.
    fallback.width = 4;
    held.bitmapFont().glyphs()[0xFFFD] = fallback;
    const FontData before = held;
    held.ensureFallbackGlyph();
    EXPECT_TRUE(held == before);
}

} // namespace
