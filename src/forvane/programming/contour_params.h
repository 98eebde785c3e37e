#pragma once

#include "forvane/programming/gradient.h"
#include "record_kit/record_base.h"
#include "record_kit/rgb_data.h"

#include <QtGlobal>

#include <array>
#include <span>

namespace Forvane {

// The contour of a 2-D effect: one of nine kinds, each with its own fields,
// which share one storage as they always have: changing the kind reads the
// bytes the previous kind left as the new kind's fields. A merged selection
// marks each field on which it disagrees with the field's mixed marker, and
// disagreeing kinds with kind 9.
class ContourParameters : public StoredValue<TypeCode::ContourParameters>
{
public:
    static constexpr quint16 kindCount = 9;
    static constexpr quint16 mixedKind = 9;

    // One field of a kind's row: where it lies in the storage, its width
    // and sign, and the marker that a merge leaves where a selection differs.
    struct Field
    {
        quint8 offset;
        quint8 bytes;
        bool isSigned;
        quint32 mixed;
    };

    // The fields of a kind in stored order; none for kinds above 8.
    static std::span<const Field> fields(quint16 kind);

    quint16 kind() const { return m_kind; }
    void setKind(quint16 kind) { m_kind = kind; }
    // Field i of the current kind's row, the signed field sign-extended.
    qint64 field(std::size_t index) const;
    void setField(std::size_t index, qint64 value);
    // The raw value of a field of any row, for tests of the shared storage.
    quint32 rawField(const Field &field) const;

    void read(InStream &in);
    void write(OutStream &out) const;

    // Equal kinds with equal fields of that kind.
    friend bool operator==(const ContourParameters &a, const ContourParameters &b);
    void merge(const ContourParameters &other);
    // Takes the other's kind and the fields it does not mark as mixed.
    void applySet(const ContourParameters &other);

private:
    void setRawField(const Field &field, quint32 value);

    quint16 m_kind = 0;
    // The widest row's twelve bytes; the last two hold the trailing field
    // that the constructor clears and nothing else uses.
    std::array<quint8, 12> m_storage{};
};

// A seeded random spread of colours and where they sit along a gradient.
// The base colour counts when red, green and blue are all set; otherwise
// it is drawn from the seed.
struct ColourDistribution
{
    quint32 seed = 0;
    RGBData baseColour;
    // In turns of the hue circle and fractions of full saturation and value.
    double hueSpread = 0.5;
    double saturationSpread = 0.25;
    double valueSpread = 0.0;
    quint32 count = 0;
    // 0 spaces the stops evenly, 1 places each at random.
    double positionSpread = 0.0;

    ColourDistribution() = default;
    ColourDistribution(quint32 distributionSeed, quint32 colourCount) : seed(distributionSeed), count(colourCount) {}
    // Hues from the whole circle at the base saturation.
    static ColourDistribution fullHueCircle(quint32 seed, quint32 count);

    // The colours as gradient stops at evenly spaced positions, each
    // jittered by the position spread; a colour whose position is taken
    // already is dropped.
    static Gradient::StopMap toStops(const ColourDistribution &distribution);

    friend bool operator==(const ColourDistribution &, const ColourDistribution &) = default;
};

} // namespace Forvane
