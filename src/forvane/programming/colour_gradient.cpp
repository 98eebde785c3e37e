/*
 * Keeps an editable gradient in two maps that must agree, one from position to point and one from
 * id to position, and computes colours between the points. Edits by id go through the id map to
 * the point; colour lookups search the position map directly. A third map caches the points as
 * stops, is filled on demand and is emptied by whatever changes a point. Reading goes through the
 * same insertion step as adding, which is where repeated positions and ids are resolved.
 */
#include "forvane/programming/colour_gradient.h"

#include "talvik_core/archive/stream.h"
#include "talvik_core/core/debug.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace Forvane {

ORVELLO_ATTACH_VALUE(ColourGradient)

namespace {

constexpr RGBData white(255, 255, 255, 255, 128, RGBData::AllSet);

[[noreturn]] void throwInvalidLookup()
{
    throw std::runtime_error("Invalid colour gradient point lookup");
}

// Brightness of the brightest of the three colour levels on the 0 to 65536
// scale; 0 for black, which is never scaled.
quint32 brightnessLevel(const RGBData &colour)
{
    // Adding 128, about half the divisor, rounds to nearest: 255 gives 65536 and 128 gives 32897.
    // The largest product, 255 * 65536, fits well within 32 bits.
    const quint32 brightest = std::max({colour.red, colour.green, colour.blue});
    return (brightest * ColourGradient::fullLevel + 128) / 255;
}

// Works on its own copy and touches red, green and blue only; the fourth level and the temperature
// pass through. The cap keeps a quotient above 255 from wrapping in the 8-bit cast.
template<class Scale>
RGBData scaleLevels(RGBData colour, Scale scale)
{
    for (quint8 *level : {&colour.red, &colour.green, &colour.blue})
        *level = quint8(std::min<quint32>(scale(*level), 255));
    return colour;
}

// A stored colour shown on its own is scaled with rounding...
RGBData normaliseStored(const RGBData &colour, quint32 level)
{
    // Level 0 means black, and the division below would divide by zero.
    if (level == 0)
        return colour;
    return scaleLevels(colour,
                       [level](quint32 l) { return (l * ColourGradient::fullLevel + (level + 1) / 2) / level; });
}

// ...the two ends of an interpolation without.
RGBData normaliseEnd(const RGBData &colour, quint32 level)
{
    if (level == 0)
        return colour;
    // Truncation can land one lower than the rounded form: a brightest level of 128 has brightness
    // 32897 and comes out as 254 here, but as 255 in normaliseStored.
    return scaleLevels(colour, [level](quint32 l) { return l * ColourGradient::fullLevel / level; });
}

quint8 interpolateLevel(quint8 a, quint8 b, float u)
{
    // The cast truncates toward zero, so the result leans toward a from either side: at u = 0.25,
    // 10 to 20 gives 12 and 20 to 10 gives 18.
    const int value = int(a) + int(float(int(b) - int(a)) * u);
    return quint8(std::clamp(value, 0, 255));
}

} // namespace

ColourGradient ColourGradient::fromStops(const Gradient::StopMap &stops)
{
    ColourGradient gradient;
    for (const auto &[position, colour] : stops) {
        // A stop outside 0 to 1 (a damaged or foreign value) lands on the
        // nearer end instead of wrapping.
        const double scaled = std::clamp(position * lastPosition, 0.0, double(lastPosition));
        // The product is truncated: 0.5 becomes 32767. Two stops that fall on the same position
        // become one point, which keeps the first id and takes the later colour if that is
        // complete. As stops arrive in ascending order, an incomplete colour is filled from the
        // point before it.
        gradient.addPoint(quint16(scaled), colour);
    }
    return gradient;
}

void ColourGradient::insertPoint(quint16 position, const Point &point)
{
    // A damaged file may repeat a position or an id; each id keeps pointing
    // at the one point that carries it.
    if (const auto existing = m_points.find(position); existing != m_points.end())
        m_idToPosition.erase(existing->second.id);
    // Example: id 1 sits at 10 and id 2 at 20, and id 2 is inserted at 10. The step above drops id
    // 1, this one drops the point at 20, and both maps end with the single pair of 10 and id 2.
    // Skipping either step would leave an id or a point without its counterpart.
    if (const auto idEntry = m_idToPosition.find(point.id); idEntry != m_idToPosition.end())
        m_points.erase(idEntry->second);
    m_points.insert_or_assign(position, point);
    m_idToPosition.insert_or_assign(point.id, position);
    m_stopCache.clear();
}

quint32 ColourGradient::addPoint(quint16 position, const RGBData &colour)
{
    if (const auto existing = m_points.find(position); existing != m_points.end()) {
        if (colour.isComplete()) {
            existing->second.colour = colour;
            m_stopCache.clear();
        }
        return existing->second.id;
    }

    // The stored count is 16 bits: one more point would be written as none.
    if (m_points.size() >= maxPoints)
        throw std::runtime_error("Too many colour gradient points");
    // One above the highest id in use, not the number of points: ids 0, 1 and 5 are followed by 6.
    // An id freed below the highest is therefore not handed out again while that one exists.
    const quint32 id = m_idToPosition.empty() ? 0 : m_idToPosition.rbegin()->first + 1;
    RGBData pointColour = colour;
    if (!colour.isComplete()) {
        // The position is known to be free here, so upper_bound gives the nearest point to the
        // right; if there is none, the last point is the nearest to the left.
        const auto next = m_points.upper_bound(position);
        if (next != m_points.end())
            pointColour = next->second.colour;
        else if (!m_points.empty())
            pointColour = m_points.rbegin()->second.colour;
        else
            pointColour = white;
    }
    insertPoint(position, Point{id, pointColour, newPointSetting});
    return id;
}

// Goes from id to position to point and yields end() when either step fails, so callers must
// compare with end() before using the iterator.
ColourGradient::PointMap::iterator ColourGradient::findHeldPoint(quint32 id)
{
    const auto iPosition = m_idToPosition.find(id);
    if (TALVIK_LOGIC_ERROR_UNLESS(iPosition != m_idToPosition.end()))
        return m_points.end();
    const auto iPoint = m_points.find(iPosition->second);
    if (TALVIK_LOGIC_ERROR_UNLESS(iPoint != m_points.end()))
        return m_points.end();
    return iPoint;
}

void ColourGradient::removePoint(quint32 id)
{
    const auto point = findHeldPoint(id);
    if (point == m_points.end())
        return;
    m_points.erase(point);
    m_idToPosition.erase(id);
    m_stopCache.clear();
}

void ColourGradient::setPointColour(quint32 id, const RGBData &colour)
{
    const auto point = findHeldPoint(id);
    if (point == m_points.end())
        return;
    point->second.colour = colour;
    m_stopCache.clear();
}

// For an id that is not held the result is 0, which is also a valid position, so the return value
// alone does not show the failure.
quint16 ColourGradient::movePoint(quint32 id, qint16 delta)
{
    const auto point = findHeldPoint(id);
    if (point == m_points.end())
        return 0;
    const int from = point->first;
    const int to = std::clamp(from + delta, 0, int(lastPosition));
    // No move, or already at the end it would move past.
    if (to == from)
        return quint16(from);

    // Example: with points at 100, 102 and 103, moving 100 by 2 tries 102 and 103 and settles on
    // 104. With points at 65533 and 65535, moving 65533 by 2 finds the end taken, turns round and
    // settles on 65534. Reaching the starting position means there was no free place, and nothing
    // changes.
    int step = to > from ? 1 : -1;
    int position = to;
    bool reversed = false;
    // Each direction ends at the point itself or at an end, so the search
    // visits every position at most twice.
    for (;;) {
        if (position == from)
            return quint16(from);
        if (!m_points.contains(quint16(position)))
            break;
        if (position == 0 || position == lastPosition) {
            if (reversed)
                return quint16(from);
            reversed = true;
            step = -step;
            position = to;
        }
        position += step;
    }

    // A map key cannot be changed in place, so the point is copied before the erase destroys it
    // and inserted again under the new position.
    const Point moved = point->second;
    m_points.erase(point);
    m_points.emplace(quint16(position), moved);
    m_idToPosition.insert_or_assign(id, quint16(position));
    m_stopCache.clear();
    return quint16(position);
}

// getPosition already throws for an unknown id; the test here covers an id whose position has no
// point. The reference lasts only until that point is moved, replaced or removed.
const ColourGradient::Point &ColourGradient::getPoint(quint32 id) const
{
    const auto point = m_points.find(getPosition(id));
    if (point == m_points.end())
        throwInvalidLookup();
    return point->second;
}

quint16 ColourGradient::getPosition(quint32 id) const
{
    const auto position = m_idToPosition.find(id);
    if (position == m_idToPosition.end())
        throwInvalidLookup();
    return position->second;
}

RGBData ColourGradient::getColourAt(quint16 position, bool normalise, quint32 *level) const
{
    // Without points the result is a default colour and level is not written. Nor is it written
    // when normalise is false.
    if (m_points.empty())
        return RGBData();

    const auto after = m_points.lower_bound(position);
    // Picks the one point that decides the colour alone: the last point for a position beyond it,
    // the first for one before it, or an exact hit. The result end() means the position lies
    // strictly between two points.
    const auto single = [&]() -> PointMap::const_iterator {
        if (after == m_points.end())
            return std::prev(after);
        if (after->first == position || after == m_points.begin())
            return after;
        return m_points.end();
    }();
    if (single != m_points.end()) {
        const RGBData &colour = single->second.colour;
        if (!normalise)
            return colour;
        const quint32 brightness = brightnessLevel(colour);
        if (level)
            *level = brightness;
        return normaliseStored(colour, brightness);
    }

    const auto before = std::prev(after);
    // The position lies strictly between two different keys here, so the divisor is not zero and u
    // is between 0 and 1: for points at 100 and 200, position 150 gives 0.5.
    const float u = float(position - before->first) / float(after->first - before->first);
    RGBData a = before->second.colour;
    RGBData b = after->second.colour;
    if (normalise) {
        const quint32 levelA = brightnessLevel(a);
        const quint32 levelB = brightnessLevel(b);
        a = normaliseEnd(a, levelA);
        b = normaliseEnd(b, levelB);
        // Brightness is interpolated apart from the colour: levels 65536 and 0 give 32768 halfway.
        // The difference is taken in signed 64 bits because the second level may be the lower one.
        if (level)
            *level = quint32(qint64(levelA) + qint64(float(qint64(levelB) - qint64(levelA)) * u));
    }
    return RGBData(interpolateLevel(a.red, b.red, u), interpolateLevel(a.green, b.green, u),
                   interpolateLevel(a.blue, b.blue, u), 255, interpolateLevel(a.temperature, b.temperature, u),
                   RGBData::AllSet);
}

void ColourGradient::clear()
{
    m_points.clear();
    m_idToPosition.clear();
    m_stopCache.clear();
}

const Gradient::StopMap &ColourGradient::getStops() const
{
    // An empty cache means not built yet. The returned reference shows the current points only
    // until the next change, and since a const method fills the cache, threads sharing a gradient
    // need their own locking.
    if (m_stopCache.empty()) {
        for (const auto &[position, point] : m_points)
            m_stopCache.emplace(position / double(lastPosition), point.colour);
    }
    return m_stopCache;
}

void ColourGradient::read(InStream &in)
{
    clear();
    const quint16 count = in.readUInt16();
    for (quint16 i = 0; i < count; ++i) {
        const quint16 position = in.readUInt16();
        Point point;
        point.id = in.readUInt16();
        readChannelColour(in, point.colour);
        point.pointSetting = in.readUInt16();
        // insertPoint keeps the id from the file, where addPoint would assign a new one. For a
        // repeated position or id the later entry wins.
        insertPoint(position, point);
    }
}

void ColourGradient::write(OutStream &out) const
{
    // addPoint keeps to the count a reader can take; a count that wrapped
    // would lose every point and misread what follows.
    if (m_points.size() > maxPoints)
        throw std::runtime_error("Too many colour gradient points");
    out.writeUInt16(quint16(m_points.size()));
    for (const auto &[position, point] : m_points) {
        out.writeUInt16(position).writeUInt16(quint16(point.id));
        writeChannelColour(out, point.colour);
        out.writeUInt16(point.pointSetting);
    }
}

} // namespace Forvane
