#pragma once

#include "record_kit/record_base.h"
#include "talvik_core/archive/archive_api.h"

#include <QString>

namespace Forvane {

// A colour that groups, pixture groups and triggers name by the tag's object
// id instead of holding a colour of their own.
class ColourTag : public StoredRecord<ColourTag, TypeCode::ColourTag>
{
public:
    // The array of an imported project that holds these records.
    static constexpr quint32 arrayId = 59;
    // Older files name a tag by one byte; these are the tags such a byte can
    // name.
    static constexpr int firstLegacyIndex = 1;
    static constexpr int lastLegacyIndex = 6;
    static constexpr int noIndex = -1;

    ColourTag() = default;
    explicit ColourTag(quint32 colour) : m_colour(colour) {}

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // ARGB, alpha in the top byte.
    quint32 getColour() const { return m_colour; }
    void setColour(quint32 colour) { m_colour = colour; }

    // "#rrggbb" in lower case; alpha is left out.
    QString toHexString() const;

    // One byte from the stream: the tag index 1 to 6, else -1.
    static int readLegacyIndex(InStream &in);
    static int indexFromByte(quint8 byte);

    friend bool operator==(const ColourTag &, const ColourTag &) = default;

private:
    quint32 m_colour = 0;
};

} // namespace Forvane
