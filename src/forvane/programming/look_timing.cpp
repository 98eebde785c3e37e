/*
 * Spreads the fade time of a look over its elements, giving each a time and a delay. Each distinct
 * element id gets a sort key, its rank among the sorted keys becomes its place, and
 * distributeTiming turns the place into a position and the position into timing. The shuffled
 * order and the timing both take their number of positions from positionCount, so they have to be
 * given the same count and spread.
 */
#include "forvane/programming/look_timing.h"

#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_element.h"
#include "forvane/programming/look.h"
#include "talvik_core/archive/archive_api.h"

#include <algorithm>
#include <bit>
#include <random>
#include <unordered_map>
#include <utility>

namespace Forvane {

namespace LookTiming {

// In a namespace of its own: the library is built in unity batches, where
// the files' anonymous namespaces meet.
namespace SpreadParts {

quint32 groupSizeOf(const Spread &spread)
{
    // A group size of 0 would divide by zero; a group of one is the nearest
    // meaning.
    return std::max<quint32>(spread.groupSize, 1);
}

// Uniform in [0, bound) from the low bits of the generator's words, a word
// that falls outside drawn again.
quint32 drawBelow(std::mt19937 &generator, quint32 bound)
{
    // The smallest run of low bits that holds bound - 1, so more than half of the draws are
    // accepted. For bound 5 the mask is 7, and 5, 6 and 7 are drawn again. The bound must be at
    // least 1.
    const quint32 mask = (quint32(1) << std::bit_width(bound - 1)) - 1;
    for (;;) {
        const quint32 drawn = quint32(generator()) & mask;
        if (drawn < bound)
            return drawn;
    }
}

} // namespace SpreadParts

using SpreadParts::drawBelow;
using SpreadParts::groupSizeOf;

SortKey fixtureElementKey(quint16 elementId, quint32 databaseId)
{
    // Whatever is missing here or below, the result is the default key, so all such elements tie
    // and share one place.
    if (!Archive::findArray(FixtureElement::arrayId, databaseId) || !Archive::findArray(Fixture::arrayId, databaseId))
        return {};
    const Archive::ObjectPtr elementHandle = Archive::getCurrentObject(FixtureElement::arrayId, elementId, databaseId);
    const auto *element = elementHandle.as<FixtureElement>();
    if (!element)
        return {};
    const Archive::ObjectPtr fixtureHandle =
        Archive::getCurrentObject(Fixture::arrayId, element->getFixtureId(), databaseId);
    const auto *fixture = fixtureHandle.as<Fixture>();
    if (!fixture)
        return {};
    return SortKey{quint16(fixture->getNumber()), quint16(fixture->indexOfElement(elementId))};
}

// Two or more groups fix the number whatever the count; otherwise it is the count divided by the
// group size, rounded up: 10 elements in groups of 4 take 3 positions.
quint32 positionCount(quint32 count, const Spread &spread)
{
    if (spread.groupCount >= 2)
        return spread.groupCount;
    const quint32 size = groupSizeOf(spread);
    return count / size + (count % size ? 1 : 0);
}

std::vector<quint16> shuffledOrder(quint32 count, quint32 seed, const Spread &spread)
{
    const quint32 n = positionCount(count, spread);
    std::vector<quint16> order(n);
    for (quint32 i = 0; i < n; ++i)
        order[i] = quint16(i);
    if (n < 2)
        return order;
    // The standard fixes the words this generator yields, so the same seed and spread give the
    // same order on every platform.
    std::mt19937 generator(seed);
    // Fisher-Yates over every position, the last included.
    for (quint32 i = 0; i + 1 < n; ++i) {
        const quint32 j = drawBelow(generator, n - i);
        if (j != 0)
            std::swap(order[i], order[i + j]);
    }
    return order;
}

// The place must be below the count, or the subtractions from n - 1 would wrap.
ElementTiming distributeTiming(quint32 fadeTime, quint32 place, quint32 count, const Spread &spread,
                               const std::vector<quint16> &randomOrder)
{
    const quint32 t = fadeTime;
    const ElementTiming whole{t, 0};
    quint32 p = place / groupSizeOf(spread);
    // With group size 2 and 3 groups, place 7 falls in run 3 and so returns to position 0.
    if (spread.groupCount >= 2)
        p %= spread.groupCount;
    quint32 n = positionCount(count, spread);
    if (n == 0)
        return whole;

    switch (spread.order) {
    case Look::Reverse: p = n - 1 - p; break;
    case Look::Mirrored: {
        const quint32 half = (n + 1) / 2;
        if (half == 1)
            return whole;
        if (p > half - 1)
            p = n - 1 - p;
        // The halves now run together: five positions become 0, 1, 2, 1, 0 and are timed as three.
        n = half;
        break;
    }
    case Look::FromCentre: {
        const quint32 half = (n + 1) / 2;
        if (half == 1)
            return whole;
        const quint32 fromEdge = p <= half - 1 ? p : n - 1 - p;
        // Counts from the middle outwards: five positions become 2, 1, 0, 1, 2.
        p = half - 1 - fromEdge;
        n = half;
        break;
    }
    case Look::RandomOrder:
        if (p < randomOrder.size())
            p = randomOrder[p];
        break;
    default: break;
    }

    // A single position has no delay steps, and n - 1 would divide by zero.
    const bool single = n < 2;
    // For t = 1000, n = 5 and p = 2, modes 1 to 6 give time and delay 0 and 500, 200 and 400, 250
    // and 375, 500 and 250, 600 and 400, 600 and 0.
    switch (spread.mode) {
    case 1: return {0, single ? 0 : t * p / (n - 1)};
    case 2: return {t / n, t * p / n};
    case 3: return {t / 4, single ? 0 : (t - t / 4) * p / (n - 1)};
    case 4: return {t / 2, single ? 0 : (t / 2) * p / (n - 1)};
    case 5: return {t * (n - p) / n, t * p / n};
    case 6: return {t * (n - p) / n, 0};
    default: return whole;
    }
}

void applyTiming(Look &look, const SortKeyOf &keyOf)
{
    const quint32 fadeTime = quint32(look.fadeTime());
    Look::Elements &elements = look.elements();
    if (look.spreadMode() == 0) {
        for (Lkel &element : elements) {
            element.setTime(qint32(fadeTime));
            element.setDelay(0);
        }
        return;
    }

    std::vector<std::pair<quint16, SortKey>> ids;
    std::unordered_map<quint16, quint32> places;
    for (const Lkel &element : elements) {
        // An id with several functions counts once and asks for its key once.
        if (places.emplace(element.elementId(), 0).second)
            ids.emplace_back(element.elementId(), keyOf(element.elementId()));
    }
    std::vector<SortKey> sortedKeys;
    sortedKeys.reserve(ids.size());
    for (const auto &[id, key] : ids)
        sortedKeys.push_back(key);
    // Sorted keys A, B, B, C give the places 0, 1, 1 and 3.
    std::sort(sortedKeys.begin(), sortedKeys.end());
    // Equal keys share the place of the first of them.
    for (const auto &[id, key] : ids)
        places[id] = quint32(std::lower_bound(sortedKeys.begin(), sortedKeys.end(), key) - sortedKeys.begin());

    const Spread spread{look.spreadMode(), look.spreadOrder(), look.groupCount(), look.groupSize()};
    const quint32 count = quint32(ids.size());
    std::vector<quint16> randomOrder;
    if (spread.order == Look::RandomOrder) {
        const auto zero = places.find(0);
        // Seeded by the place of element id 0, or 0 without it, so recomputing an unchanged look
        // does not reshuffle it.
        randomOrder = shuffledOrder(count, zero == places.end() ? 0 : zero->second, spread);
    }
    for (Lkel &element : elements) {
        const ElementTiming timing =
            distributeTiming(fadeTime, places[element.elementId()], count, spread, randomOrder);
        element.setTime(qint32(timing.time));
        element.setDelay(qint32(timing.delay));
    }
}

} // namespace LookTiming

void Look::applyTiming()
{
    LookTiming::applyTiming(*this, [](quint16 elementId) { return LookTiming::fixtureElementKey(elementId); });
}

} // namespace Forvane
