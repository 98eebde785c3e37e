#pragma once

#include "forvane/programming/gradient.h"
#include "record_kit/record_base.h"
#include "record_kit/rgb_data.h"

#include <QtGlobal>

#include <cstddef>
#include <map>

namespace Forvane {

// The editable colour gradient of the presets: points at 16-bit positions,
// each with an id that stays with the point while it moves, and the colour
// at any position by linear interpolation between them.
class ColourGradient : public StoredValue<TypeCode::ColourGradient>
{
public:
    static constexpr quint16 lastPosition = 0xFFFF;
    // Stored, copied and compared; this value does not interpret it.
    static constexpr quint16 newPointSetting = 0x8000;
    // The brightness level of a full colour in getColourAt's normalised form.
    static constexpr quint32 fullLevel = 65536;
    // What the stored 16-bit count holds.
    static constexpr std::size_t maxPoints = 0xFFFF;

    struct Point
    {
        quint32 id = 0;
        RGBData colour;
        quint16 pointSetting = newPointSetting;

        friend bool operator==(const Point &, const Point &) = default;
    };
    using PointMap = std::map<quint16, Point>;

    ColourGradient() = default;

    // Positions 0 to 1 scaled to 0 to 65535 (truncated), ids from 0 in
    // ascending position.
    static ColourGradient fromStops(const Gradient::StopMap &stops);

    // A point already at the position keeps its id and takes the colour only
    // when the colour is complete. A new point with an incomplete colour takes
    // its neighbour's: the next point's, else the last one's, else white.
    // A new point past maxPoints throws std::runtime_error "Too many colour
    // gradient points".
    quint32 addPoint(quint16 position, const RGBData &colour);
    // Remove, move and recolour of an id the gradient does not hold report
    // the fault and change nothing.
    void removePoint(quint32 id);
    void setPointColour(quint32 id, const RGBData &colour);
    // Steps past occupied positions in the direction of the move; where it
    // meets the far end occupied it searches back toward the point instead.
    // Returns the point's position afterwards.
    quint16 movePoint(quint32 id, qint16 delta);

    // std::runtime_error "Invalid colour gradient point lookup" for an id
    // the gradient does not hold.
    const Point &getPoint(quint32 id) const;
    quint16 getPosition(quint32 id) const;

    // The colour at a position: a stored colour as stored, between two points
    // levels 1-3 and 5 interpolated with a full fourth level. normalise scales
    // each colour to full brightness first and hands the brightness (0 to
    // 65536) out through level.
    RGBData getColourAt(quint16 position, bool normalise, quint32 *level = nullptr) const;

    void clear();
    bool hasPoints() const { return !m_points.empty(); }
    const PointMap &getPoints() const { return m_points; }
    const std::map<quint32, quint16> &getIdToPosition() const { return m_idToPosition; }

    // The points as stops at positions 0 to 1, kept until the points change.
    const Gradient::StopMap &getStops() const;

    // Ids are stored as 16 bits: larger ids come back truncated.
    void read(InStream &in);
    void write(OutStream &out) const;

    // The stop cache takes no part.
    friend bool operator==(const ColourGradient &a, const ColourGradient &b)
    {
        return a.m_points == b.m_points && a.m_idToPosition == b.m_idToPosition;
    }

private:
    // The position of a held id; reports the fault when there is none.
    PointMap::iterator findHeldPoint(quint32 id);
    void insertPoint(quint16 position, const Point &point);

    PointMap m_points;
    std::map<quint32, quint16> m_idToPosition;
    mutable Gradient::StopMap m_stopCache;
};

} // namespace Forvane
