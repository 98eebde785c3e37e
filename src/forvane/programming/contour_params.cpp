/*
 * Stores contour parameters as a kind and a small block of bytes, and makes gradient stops from a
 * seeded colour distribution. A row of field descriptions, chosen by the kind, gives each field's
 * offset, width, sign and mixed marker; reading, writing, comparing and merging all walk that row.
 * A kind without a row has no fields, so those loops do nothing for it.
 */
#include "forvane/programming/contour_params.h"

#include "forvane/programming/seeded_colour_spread.h"
#include "talvik_core/archive/stream.h"

#include <algorithm>
#include <cstring>

namespace Forvane {

ORVELLO_ATTACH_VALUE(ContourParameters)

namespace {

using ContourField = ContourParameters::Field;

// The columns are offset, bytes, sign and mixed marker. Row order is also the order in the file,
// so swapping entries changes the format. The markers differ by field: in the third it is 0, so
// applySet skips a 0 there.
constexpr ContourField contourMainRow[] = {
    {0, 2, false, 65535},
    {2, 2, true, 32767},
    {4, 4, false, 0},
    {8, 2, false, 3},
};
constexpr ContourField contourFourWordRow[] = {
    {0, 2, false, 65535},
    {2, 2, false, 65535},
    {4, 2, false, 65535},
    {6, 2, false, 65535},
};
constexpr ContourField contourSingleRow[] = {
    {0, 4, false, 131072},
};

// Files of this format and older could store a third field of kinds 4 and 5
// past its range.
constexpr quint16 lastUnclampedContourFormat = 83;
constexpr quint32 contourClampFrom = 9;
constexpr quint32 contourClampedValue = 8;

} // namespace

// The returned span views a static table, or is empty for the mixed kind and for unknown ones.
std::span<const ContourParameters::Field> ContourParameters::fields(quint16 kind)
{
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 6:
    case 8: return contourMainRow;
    case 4:
    case 5: return contourFourWordRow;
    case 7: return contourSingleRow;
    default: return {};
    }
}

// Copies the bytes with memcpy, which needs no alignment. The result is zero-extended even for a
// signed field: a stored -1 comes back as 65535.
quint32 ContourParameters::rawField(const Field &field) const
{
    if (field.bytes == 2) {
        quint16 value = 0;
        std::memcpy(&value, m_storage.data() + field.offset, sizeof value);
        return value;
    }
    quint32 value = 0;
    std::memcpy(&value, m_storage.data() + field.offset, sizeof value);
    return value;
}

void ContourParameters::setRawField(const Field &field, quint32 value)
{
    if (field.bytes == 2) {
        const quint16 word = quint16(value);
        std::memcpy(m_storage.data() + field.offset, &word, sizeof word);
    } else {
        std::memcpy(m_storage.data() + field.offset, &value, sizeof value);
    }
}

qint64 ContourParameters::field(std::size_t index) const
{
    const auto row = fields(m_kind);
    if (index >= row.size())
        return 0;
    const quint32 raw = rawField(row[index]);
    // Casting through 16 bits restores the sign: raw 65535 becomes -1 in a signed field and stays
    // 65535 in an unsigned one.
    return row[index].isSigned ? qint64(qint16(raw)) : qint64(raw);
}

void ContourParameters::setField(std::size_t index, qint64 value)
{
    const auto row = fields(m_kind);
    // An index past the row is ignored. The value is cut to the field's width, so -1 is stored as
    // 65535 in a two-byte field.
    if (index < row.size())
        setRawField(row[index], quint32(value));
}

void ContourParameters::read(InStream &in)
{
    // The kind has to be read first, as it decides which fields follow.
    in.read(m_kind);
    for (const Field &field : fields(m_kind)) {
        if (field.bytes == 4)
            setRawField(field, in.read<quint32>());
        else if (field.isSigned)
            setRawField(field, quint16(in.read<qint16>()));
        else
            setRawField(field, in.read<quint16>());
    }
    if ((m_kind == 4 || m_kind == 5) && in.until(lastUnclampedContourFormat)) {
        const Field &third = contourFourWordRow[2];
        // In such files 12 becomes 8, while 8 and below stay as read.
        if (rawField(third) >= contourClampFrom)
            setRawField(third, contourClampedValue);
    }
}

void ContourParameters::write(OutStream &out) const
{
    out.write(m_kind);
    for (const Field &field : fields(m_kind)) {
        const quint32 raw = rawField(field);
        if (field.bytes == 4)
            out.write(raw);
        else if (field.isSigned)
            out.write(qint16(raw));
        else
            out.write(quint16(raw));
    }
}

bool operator==(const ContourParameters &a, const ContourParameters &b)
{
    // Only bytes described by the row are compared, so leftovers from an earlier kind do not
    // matter.
    if (a.m_kind != b.m_kind)
        return false;
    // Kinds without fields, the mixed kind among them, equal themselves.
    for (const ContourField &field : ContourParameters::fields(a.m_kind)) {
        if (a.rawField(field) != b.rawField(field))
            return false;
    }
    return true;
}

// Once marked, a field stays marked however many others are merged in: 10, 10 and 12 in the first
// field give 65535, and so does merging that with 10 again.
void ContourParameters::merge(const ContourParameters &other)
{
    if (m_kind != other.m_kind) {
        m_kind = mixedKind;
        return;
    }
    for (const Field &field : fields(m_kind)) {
        if (rawField(field) != other.rawField(field))
            setRawField(field, field.mixed);
    }
}

void ContourParameters::applySet(const ContourParameters &other)
{
    if (other.m_kind == mixedKind)
        return;
    m_kind = other.m_kind;
    // A field holding its marker is skipped, so the bytes already stored at its offset remain.
    for (const Field &field : fields(m_kind)) {
        const quint32 value = other.rawField(field);
        // The marker compared in the field's own width.
        if (value != (field.bytes == 2 ? quint32(quint16(field.mixed)) : field.mixed))
            setRawField(field, value);
    }
}

ColourDistribution ColourDistribution::fullHueCircle(quint32 seed, quint32 count)
{
    ColourDistribution distribution(seed, count);
    distribution.hueSpread = 1.0;
    distribution.saturationSpread = 0.0;
    return distribution;
}

Gradient::StopMap ColourDistribution::toStops(const ColourDistribution &distribution)
{
    Gradient::StopMap stops;
    if (distribution.count == 0)
        return stops;
    SeededRandom random(distribution.seed);
    const std::vector<RGBData> colours = generateDistributionColours(distribution);
    // A single colour has i = 0 only, so its step has no effect; the special case avoids dividing
    // by zero.
    const double step = distribution.count == 1 ? 1.0 : 1.0 / double(distribution.count - 1);
    const double spread = distribution.positionSpread;
    for (quint32 i = 0; i < distribution.count; ++i) {
        // With spread 0 the stops are even: five colours land on 0, 0.25, 0.5, 0.75 and 1. With
        // spread 1 the base is 0.5 throughout and the random value alone sets the position.
        const double base = (1.0 - spread) * (double(i) * step - 0.5) + 0.5;
        const double u = random.uniform();
        const double position = std::max(std::min(spread * (u - 0.5) + base, 1.0), 0.0);
        // emplace keeps the first colour at a position, so stops that meet, for instance by
        // clamping to 0 or 1, leave fewer entries than count.
        stops.emplace(position, colours[i]);
    }
    return stops;
}

} // namespace Forvane
