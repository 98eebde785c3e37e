#pragma once

#include "record_kit/record_base.h"
#include "talvik_core/containers/bit_vector.h"

#include <QtGlobal>

#include <array>
#include <map>
#include <vector>

namespace Forvane {

// The metrics block of the older font form, which kept every glyph of the
// codes 32 to 255 in one pixel strip: per glyph its first column in the
// strip, its width and three further metrics.
struct LegacyBitmapFontMetrics : StoredValue<TypeCode::LegacyBitmapFontMetrics>
{
    static constexpr int firstCode = 32;
    static constexpr int glyphCount = 224;

    struct Entry
    {
        qint32 columnOffset = 0;
        qint32 width = 0;
        std::array<qint32, 3> metrics{};

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    qint32 height = 0;
    qint32 thirdValue = 0;
    std::array<Entry, glyphCount> entries{};

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const LegacyBitmapFontMetrics &, const LegacyBitmapFontMetrics &) = default;
};

// A pre-rendered font: per character code a glyph with its width, three
// further metrics and its pixels, kept as an on-pixel bit per pixel
// (fontHeight bits per column, columns in order) and the 8-bit values of
// the pixels that are on, in pixel order.
class BitmapFont : public StoredValue<TypeCode::BitmapFont>
{
public:
    static constexpr quint16 defaultFallbackCode = 0xFFFD;

    struct Glyph : StoredValue<TypeCode::BitmapFontValue>
    {
        qint32 width = 0;
        std::array<qint32, 3> metrics{};
        BitSet onPixels;
        std::vector<quint8> values;

        void read(InStream &in);
        void write(OutStream &out) const;

        friend bool operator==(const Glyph &, const Glyph &) = default;
    };
    using GlyphMap = std::map<quint16, Glyph>;

    // Glyphs from the older form: the strip holds the columns of every
    // glyph one after the other, height bytes per column; pixels the strip
    // does not reach are off, and a glyph's pixels end with the strip.
    static GlyphMap glyphsFromStrip(const LegacyBitmapFontMetrics &metrics, const std::vector<quint8> &strip);

    qint32 getFirstValue() const { return m_firstValue; }
    void setFirstValue(qint32 value) { m_firstValue = value; }
    qint32 getFontHeight() const { return m_fontHeight; }
    void setFontHeight(qint32 height) { m_fontHeight = height; }
    qint32 getThirdValue() const { return m_thirdValue; }
    void setThirdValue(qint32 value) { m_thirdValue = value; }
    // The code whose glyph stands in for missing ones; not stored.
    quint16 getFallbackCode() const { return m_fallbackCode; }
    void setFallbackCode(quint16 code) { m_fallbackCode = code; }

    const GlyphMap &glyphs() const { return m_glyphs; }
    GlyphMap &glyphs() { return m_glyphs; }

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const BitmapFont &, const BitmapFont &) = default;

private:
    qint32 m_firstValue = 0;
    qint32 m_fontHeight = 0;
    qint32 m_thirdValue = 0;
    quint16 m_fallbackCode = defaultFallbackCode;
    GlyphMap m_glyphs;
};

} // namespace Forvane
