#pragma once

#include <QtGlobal>

#include <compare>
#include <functional>
#include <vector>

namespace Forvane {

class Look;

// The spread of a look's fade time over its elements: each fixture element
// gets a place by its fixture's number and its position in the fixture, and
// the place gives it a share of the fade as time and delay.
namespace LookTiming {

struct Spread
{
    quint16 mode = 0;
    quint16 order = 0;
    quint16 groupCount = 1;
    // 0 counts as 1.
    quint16 groupSize = 1;
};

struct ElementTiming
{
    quint32 time = 0;
    quint32 delay = 0;

    friend bool operator==(const ElementTiming &, const ElementTiming &) = default;
};

// Orders fixture elements: the owning fixture's number, then the element's
// position in that fixture, each as an unsigned 16-bit value.
struct SortKey
{
    quint16 fixtureNumber = 0xFFFF;
    quint16 index = 0xFFFF;

    friend auto operator<=>(const SortKey &, const SortKey &) = default;
};

using SortKeyOf = std::function<SortKey(quint16 elementId)>;

// The key of a fixture element of the database (0: the current default);
// (0xFFFF, 0xFFFF) when the element or its fixture is missing.
SortKey fixtureElementKey(quint16 elementId, quint32 databaseId = 0);

// The number of positions the spread runs over for `count` places.
quint32 positionCount(quint32 count, const Spread &spread);

// A random order of the positions, drawn with MT19937 seeded with `seed`;
// every position may move.
std::vector<quint16> shuffledOrder(quint32 count, quint32 seed, const Spread &spread);

// The time and delay of the element at `place` among `count` places, in
// unsigned 32-bit arithmetic. randomOrder is used by the random order only.
ElementTiming distributeTiming(quint32 fadeTime, quint32 place, quint32 count, const Spread &spread,
                               const std::vector<quint16> &randomOrder);

// Look::applyTiming with the keys from the given function.
void applyTiming(Look &look, const SortKeyOf &keyOf);

} // namespace LookTiming

} // namespace Forvane
