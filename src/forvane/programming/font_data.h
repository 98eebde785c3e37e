#pragma once

#include "forvane/programming/bitmap_font.h"
#include "record_kit/numbered_name_header.h"
#include "record_kit/record_base.h"

#include <QString>
#include <QtGlobal>

namespace Forvane {

// A font that text presets can use, with its pre-rendered bitmap glyphs.
// The text, number and flags are kept and copied as stored.
class FontData : public StoredRecord<FontData, TypeCode::FontData>, public NumberedNameHeader
{
public:
    static constexpr quint32 arrayId = 11;

    FontData() = default;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QString &getText() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    quint32 getNumberA() const { return m_numberA; }
    void setNumberA(quint32 value) { m_numberA = value; }
    quint8 getFlagA() const { return m_flagA; }
    void setFlagA(quint8 value) { m_flagA = value; }
    quint8 getFlagB() const { return m_flagB; }
    void setFlagB(quint8 value) { m_flagB = value; }

    const BitmapFont &getBitmapFont() const { return m_bitmapFont; }
    BitmapFont &bitmapFont() { return m_bitmapFont; }

    // Gives the font an empty glyph under its fallback code when it has
    // none there, so that a missing character always has something to show.
    void ensureFallbackGlyph();

    friend bool operator==(const FontData &, const FontData &) = default;

private:
    QString m_text;
    quint32 m_numberA = 16;
    quint8 m_flagA = 0;
    quint8 m_flagB = 1;
    BitmapFont m_bitmapFont;
};

} // namespace Forvane
