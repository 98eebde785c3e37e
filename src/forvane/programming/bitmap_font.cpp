/*
 * Reads and writes a bitmap font as a map from character code to glyph, and converts the older
 * layout, one shared byte strip with a metrics table, into that map. BitmapFont::read() picks the
 * layout by format version, while BitmapFont::write() emits only the glyph map. A glyph built from
 * the strip holds one bit per pixel plus the bytes of the pixels that are on, so the n-th byte
 * belongs to the n-th set bit.
 */
#include "forvane/programming/bitmap_font.h"

#include "record_kit/record_stream.h"
#include "talvik_core/archive/stream.h"

#include <algorithm>

namespace Forvane {

ORVELLO_ATTACH_VALUE(LegacyBitmapFontMetrics)
ORVELLO_ATTACH_VALUE(BitmapFont)
ORVELLO_ATTACH_VALUE(BitmapFont::Glyph)

void LegacyBitmapFontMetrics::read(InStream &in)
{
    height = in.readInt32();
    thirdValue = in.readInt32();
    // No count is stored; the number of entries is fixed by the type.
    for (Entry &entry : entries) {
        entry.columnOffset = in.readInt32();
        entry.width = in.readInt32();
        for (qint32 &metric : entry.metrics)
            metric = in.readInt32();
    }
}

void LegacyBitmapFontMetrics::write(OutStream &out) const
{
    out.writeInt32(height).writeInt32(thirdValue);
    for (const Entry &entry : entries) {
        out.writeInt32(entry.columnOffset).writeInt32(entry.width);
        for (qint32 metric : entry.metrics)
            out.writeInt32(metric);
    }
}

void BitmapFont::Glyph::read(InStream &in)
{
    width = in.readInt32();
    for (qint32 &metric : metrics)
        metric = in.readInt32();
    readByteVector(in, values);
    onPixels = in.readBitVector();
}

void BitmapFont::Glyph::write(OutStream &out) const
{
    out.writeInt32(width);
    for (qint32 metric : metrics)
        out.writeInt32(metric);
    writeByteVector(out, values);
    out.writeBitVector(onPixels);
}

// Pixels run column by column, height bytes to each. With height 8, columnOffset 3 and width 2, a
// glyph takes bytes 24 to 39; if the strip has only 30 bytes, it gets 6 pixels.
BitmapFont::GlyphMap BitmapFont::glyphsFromStrip(const LegacyBitmapFontMetrics &metrics,
                                                 const std::vector<quint8> &strip)
{
    GlyphMap glyphs;
    const qint64 height = std::max<qint64>(metrics.height, 0);
    const qint64 stripSize = qint64(strip.size());
    for (int d = 0; d < LegacyBitmapFontMetrics::glyphCount; ++d) {
        const LegacyBitmapFontMetrics::Entry &entry = metrics.entries[d];
        Glyph glyph;
        glyph.width = entry.width;
        glyph.metrics = entry.metrics;
        // Computed in 64 bits, as the product of two 32-bit values can overflow 32.
        const qint64 start = height * qint64(entry.columnOffset);
        // The stored height and width alone could ask for gigabytes from a
        // body of a few bytes; past the strip every pixel is off anyway, so
        // a glyph ends where the strip does.
        const qint64 bytesLeft = std::max<qint64>(stripSize - std::max<qint64>(start, 0), 0);
        const qint64 pixels = std::min(height * std::max<qint64>(entry.width, 0), bytesLeft);
        glyph.onPixels.resize(size_t(pixels));
        for (qint64 i = 0; i < pixels; ++i) {
            const qint64 at = start + i;
            // A negative column offset starts before the strip; pixels there count as off.
            const quint8 byte = at >= 0 && at < stripSize ? strip[size_t(at)] : 0;
            if (byte != 0) {
                glyph.onPixels.set(size_t(i));
                glyph.values.push_back(byte);
            }
        }
        glyphs.insert_or_assign(quint16(LegacyBitmapFontMetrics::firstCode + d), std::move(glyph));
    }
    return glyphs;
}

void BitmapFont::read(InStream &in)
{
    if (in.until(136)) {
        LegacyBitmapFontMetrics metrics;
        in.readRecord(metrics);
        std::vector<quint8> strip;
        readByteVector(in, strip);
        // These two stored values are not kept, but must be read past to reach the next one.
        skipValue<qint32>(in);
        skipValue<qint32>(in);
        m_firstValue = in.readInt32();
        m_fontHeight = metrics.height;
        m_thirdValue = metrics.thirdValue;
        m_glyphs = glyphsFromStrip(metrics, strip);
        return;
    }
    in.readMap(TypeCode::Map, m_glyphs);
    m_thirdValue = in.readInt32();
    m_fontHeight = in.readInt32();
    m_firstValue = in.readInt32();
}

// The order must match the second half of read(), where the glyphs come first.
void BitmapFont::write(OutStream &out) const
{
    out.writeMap(TypeCode::Map, m_glyphs);
    out.writeInt32(m_thirdValue).writeInt32(m_fontHeight).writeInt32(m_firstValue);
}

} // namespace Forvane
