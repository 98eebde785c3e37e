#include "forvane/programming/look_timing.h"

#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_element.h"
#include "forvane/programming/look.h"

#include "../fixtures/fixture_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace Forvane;

namespace {

using LookTiming::SortKey;
using LookTiming::Spread;

struct Timing
{
    int time;
    int delay;

    friend bool operator==(const Timing &, const Timing &) = default;
};

std::ostream &operator<<(std::ostream &out, const Timing &timing)
{
    return out << "(" << timing.time << ", " << timing.delay << ")";
}

// The timing of each element id, checking that every element of one id got
// the same.
std::map<quint16, Timing> timingById(const Look &look)
{
    std::map<quint16, Timing> timings;
    for (const Lkel &element : look.elements()) {
        const Timing timing{element.time(), element.delay()};
        const auto [entry, added] = timings.emplace(element.elementId(), timing);
        EXPECT_TRUE(added || entry->second == timing) << "element " << element.elementId();
    }
    return timings;
}

Look lookOver(std::initializer_list<quint16> elementIds, int fadeTime, quint16 mode, quint16 order)
{
    Look look;
    for (const quint16 id : elementIds) {
        // Two functions per element: both get the element's timing.
        for (quint8 function = 0; function < 2; ++function) {
            Lkel element;
            element.setElementId(id);
            element.setFunctionId(function);
            element.setTime(9);
            element.setDelay(9);
            look.addElement(element);
        }
    }
    look.setFadeTime(fadeTime);
    look.setSpreadMode(mode);
    look.setSpreadOrder(order);
    return look;
}

// Four fixtures, numbered 1 to 4 but stored in another order, one element
// each; element 0 belongs to the last, so the random order is drawn with
// seed 3.
class FourFixtures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const struct
        {
            quint32 fixtureId;
            qint32 number;
            quint32 elementId;
        } fixtures[] = {{10, 3, 7}, {11, 1, 5}, {12, 4, 0}, {13, 2, 6}};
        for (const auto &f : fixtures) {
            Fixture fixture;
            fixture.setNumber(f.number);
            // The element after another one of the fixture: index 1.
            fixture.setElementIds({900 + f.fixtureId, f.elementId}, {f.elementId});
            m_database.commit(Fixture::arrayId, fixture, f.fixtureId);
            FixtureElement element;
            element.setOwner(f.fixtureId, 1);
            m_database.commit(FixtureElement::arrayId, element, f.elementId);
        }
    }

    // In fixture order, numbers 1 to 4.
    static constexpr quint16 byNumber[] = {5, 6, 7, 0};

    FixtureTest::FixtureDatabase m_database;
};

TEST_F(FourFixtures, KeysComeFromTheDefaultDatabase)
{
    EXPECT_EQ(LookTiming::fixtureElementKey(5), (SortKey{1, 1}));
    EXPECT_EQ(LookTiming::fixtureElementKey(0), (SortKey{4, 1}));
    EXPECT_EQ(LookTiming::fixtureElementKey(1), (SortKey{0xFFFF, 0xFFFF}));
    EXPECT_EQ(LookTiming::fixtureElementKey(0xFFFF), (SortKey{0xFFFF, 0xFFFF}));
}

TEST_F(FourFixtures, EveryModeAndOrder)
{
    struct Case
    {
        quint16 mode;
        quint16 order;
        // In fixture order.
        std::vector<Timing> expected;
    };
    const Case cases[] = {
        {1, 0, {{0, 0}, {0, 333}, {0, 666}, {0, 1000}}},
        {1, 1, {{0, 1000}, {0, 666}, {0, 333}, {0, 0}}},
        {1, 2, {{0, 0}, {0, 1000}, {0, 1000}, {0, 0}}},
        {1, 3, {{0, 1000}, {0, 0}, {0, 0}, {0, 1000}}},
        {1, 4, {{0, 666}, {0, 333}, {0, 1000}, {0, 0}}},
        {2, 0, {{250, 0}, {250, 250}, {250, 500}, {250, 750}}},
        {2, 1, {{250, 750}, {250, 500}, {250, 250}, {250, 0}}},
        {2, 2, {{500, 0}, {500, 500}, {500, 500}, {500, 0}}},
        {2, 3, {{500, 500}, {500, 0}, {500, 0}, {500, 500}}},
        {2, 4, {{250, 500}, {250, 250}, {250, 750}, {250, 0}}},
        {3, 0, {{250, 0}, {250, 250}, {250, 500}, {250, 750}}},
        {3, 1, {{250, 750}, {250, 500}, {250, 250}, {250, 0}}},
        {3, 2, {{250, 0}, {250, 750}, {250, 750}, {250, 0}}},
        {3, 3, {{250, 750}, {250, 0}, {250, 0}, {250, 750}}},
        {3, 4, {{250, 500}, {250, 250}, {250, 750}, {250, 0}}},
        {4, 0, {{500, 0}, {500, 166}, {500, 333}, {500, 500}}},
        {4, 1, {{500, 500}, {500, 333}, {500, 166}, {500, 0}}},
        {4, 2, {{500, 0}, {500, 500}, {500, 500}, {500, 0}}},
        {4, 3, {{500, 500}, {500, 0}, {500, 0}, {500, 500}}},
        {4, 4, {{500, 333}, {500, 166}, {500, 500}, {500, 0}}},
        {5, 0, {{1000, 0}, {750, 250}, {500, 500}, {250, 750}}},
        {5, 1, {{250, 750}, {500, 500}, {750, 250}, {1000, 0}}},
        {5, 2, {{1000, 0}, {500, 500}, {500, 500}, {1000, 0}}},
        {5, 3, {{500, 500}, {1000, 0}, {1000, 0}, {500, 500}}},
        {5, 4, {{500, 500}, {750, 250}, {250, 750}, {1000, 0}}},
        {6, 0, {{1000, 0}, {750, 0}, {500, 0}, {250, 0}}},
        {6, 1, {{250, 0}, {500, 0}, {750, 0}, {1000, 0}}},
        {6, 2, {{1000, 0}, {500, 0}, {500, 0}, {1000, 0}}},
        {6, 3, {{500, 0}, {1000, 0}, {1000, 0}, {500, 0}}},
        {6, 4, {{500, 0}, {750, 0}, {250, 0}, {1000, 0}}},
        // No spread, and modes without a meaning: the whole fade at once.
        {0, 0, {{1000, 0}, {1000, 0}, {1000, 0}, {1000, 0}}},
        {0, 4, {{1000, 0}, {1000, 0}, {1000, 0}, {1000, 0}}},
        {7, 0, {{1000, 0}, {1000, 0}, {1000, 0}, {1000, 0}}},
        {0xFFFF, 1, {{1000, 0}, {1000, 0}, {1000, 0}, {1000, 0}}},
        // An order without a meaning keeps the forward one.
        {2, 5, {{250, 0}, {250, 250}, {250, 500}, {250, 750}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " order " << c.order);
        Look look = lookOver({0, 5, 6, 7}, 1000, c.mode, c.order);
        look.applyTiming();
        const std::map<quint16, Timing> timings = timingById(look);
        std::vector<Timing> actual;
        for (const quint16 id : byNumber)
            actual.push_back(timings.at(id));
        EXPECT_EQ(actual, c.expected);
    }
}

TEST_F(FourFixtures, TimesAreStoredAsCompactCodes)
{
    Look look = lookOver({0, 5, 6, 7}, 100000, 2, 0);
    look.applyTiming();
    const std::map<quint16, Timing> timings = timingById(look);
    // The fade itself is kept as 99990 units; a quarter of it, 24997, is
    // stored as 24990, and half of it, 49995, as 49990.
    EXPECT_EQ(look.fadeTime(), 99990);
    EXPECT_EQ(timings.at(5), (Timing{24990, 0}));
    EXPECT_EQ(timings.at(7), (Timing{24990, 49990}));
    EXPECT_EQ(look.elements().front().timeCode(), encodeCompactTime(24997));
    // A fade of 90110 units is kept as 90090.
    look.setFadeTime(90110);
    look.setSpreadMode(1);
    look.applyTiming();
    EXPECT_EQ(timingById(look).at(0), (Timing{0, 90090}));
}

// Keys given by hand: (fixture number, index).
LookTiming::SortKeyOf keysOf(std::map<quint16, SortKey> keys)
{
    return [keys](quint16 elementId) {
        const auto entry = keys.find(elementId);
        return entry == keys.end() ? SortKey{} : entry->second;
    };
}

std::vector<Timing> spreadOver(Look look, const std::map<quint16, SortKey> &keys, std::vector<quint16> ids)
{
    LookTiming::applyTiming(look, keysOf(keys));
    const std::map<quint16, Timing> timings = timingById(look);
    std::vector<Timing> result;
    for (const quint16 id : ids)
        result.push_back(timings.at(id));
    return result;
}

TEST(LookTimingTest, GroupsOfPositions)
{
    const std::map<quint16, SortKey> keys = {{1, {1, 0}}, {2, {2, 0}}, {3, {3, 0}}, {4, {4, 0}}};
    Look look = lookOver({1, 2, 3, 4}, 1000, 2, 0);

    // Two groups: positions 0, 1, 0, 1.
    look.setGroupCount(2);
    EXPECT_EQ(spreadOver(look, keys, {1, 2, 3, 4}), (std::vector<Timing>{{500, 0}, {500, 500}, {500, 0}, {500, 500}}));

    // Groups of two elements: positions 0, 0, 1, 1.
    look.setGroupCount(1);
    look.setGroupSize(2);
    EXPECT_EQ(spreadOver(look, keys, {1, 2, 3, 4}), (std::vector<Timing>{{500, 0}, {500, 0}, {500, 500}, {500, 500}}));
    // Three elements alone are three positions, in groups of two they are
    // two.
    EXPECT_EQ(spreadOver(lookOver({1, 2, 3}, 1000, 2, 0), keys, {1, 2, 3}),
              (std::vector<Timing>{{333, 0}, {333, 333}, {333, 666}}));
    Look threeInPairs = lookOver({1, 2, 3}, 1000, 2, 0);
    threeInPairs.setGroupSize(2);
    EXPECT_EQ(spreadOver(threeInPairs, keys, {1, 2, 3}), (std::vector<Timing>{{500, 0}, {500, 0}, {500, 500}}));

    // A group size of 0 spreads like a size of 1.
    look.setGroupSize(0);
    Look sizeOne = look;
    sizeOne.setGroupSize(1);
    EXPECT_EQ(spreadOver(look, keys, {1, 2, 3, 4}), spreadOver(sizeOne, keys, {1, 2, 3, 4}));
    look.setSpreadOrder(Look::RandomOrder);
    sizeOne.setSpreadOrder(Look::RandomOrder);
    EXPECT_EQ(spreadOver(look, keys, {1, 2, 3, 4}), spreadOver(sizeOne, keys, {1, 2, 3, 4}));
}

TEST(LookTimingTest, PlacesFollowFixtureNumberThenIndex)
{
    // Two elements of fixture 1 (indexes 2 and 0), one of fixture 2, and two
    // elements the database does not know: they share the last place.
    const std::map<quint16, SortKey> keys = {{10, {1, 2}}, {11, {2, 0}}, {12, {1, 0}}};
    const Look look = lookOver({10, 11, 12, 13, 14}, 1000, 1, 0);
    EXPECT_EQ(spreadOver(look, keys, {12, 10, 11, 13, 14}),
              (std::vector<Timing>{{0, 0}, {0, 250}, {0, 500}, {0, 750}, {0, 750}}));
    // Fixture numbers and indexes compare as unsigned 16-bit values.
    const std::map<quint16, SortKey> wide = {{10, {0xFFFE, 0}}, {11, {1, 0xFFFF}}};
    EXPECT_EQ(spreadOver(lookOver({10, 11}, 1000, 1, 0), wide, {11, 10}), (std::vector<Timing>{{0, 0}, {0, 1000}}));
}

TEST(LookTimingTest, FewElementsTakeTheWholeFade)
{
    const std::map<quint16, SortKey> keys = {{1, {1, 0}}, {2, {2, 0}}};
    for (const quint16 order : {quint16(Look::Mirrored), quint16(Look::FromCentre)}) {
        for (quint16 mode = 1; mode <= 6; ++mode) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " order " << order);
            EXPECT_EQ(spreadOver(lookOver({1, 2}, 1000, mode, order), keys, {1, 2}),
                      (std::vector<Timing>{{1000, 0}, {1000, 0}}));
        }
    }
    // One position: no delay in the modes that divide by the positions
    // before the last.
    const struct
    {
        quint16 mode;
        Timing expected;
    } single[] = {{1, {0, 0}}, {2, {1000, 0}}, {3, {250, 0}}, {4, {500, 0}}, {5, {1000, 0}}, {6, {1000, 0}}};
    for (const auto &c : single) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(spreadOver(lookOver({1}, 1000, c.mode, 0), keys, {1}), std::vector<Timing>{c.expected});
    }
    // An empty look has nothing to spread.
    Look empty;
    empty.setSpreadMode(2);
    LookTiming::applyTiming(empty, keysOf(keys));
    EXPECT_TRUE(empty.elements().empty());
}

TEST(LookTimingTest, ShuffledOrderForFixedSeeds)
{
    // Drawn with MT19937 as initialised from a 32-bit seed, taking the low
    // bits of each output and drawing again when the result is too large.
    // The last position moves too (two positions with seed 1, four with
    // seed 3, ten with seed 7).
    struct Case
    {
        quint32 count;
        quint32 seed;
        std::vector<quint16> order;
    };
    const Case cases[] = {
        {0, 0, {}},
        {1, 9, {0}},
        {2, 0, {0, 1}},
        {2, 1, {1, 0}},
        {2, 3, {0, 1}},
        {4, 0, {0, 2, 1, 3}},
        {4, 1, {1, 0, 2, 3}},
        {4, 2, {0, 2, 1, 3}},
        {4, 3, {2, 1, 3, 0}},
        {10, 7, {4, 7, 5, 6, 8, 3, 0, 1, 9, 2}},
        {10, 5489, {6, 0, 3, 5, 7, 8, 4, 1, 2, 9}},
        {17, 1, {5, 12, 14, 11, 13, 16, 3, 7, 8, 10, 2, 0, 6, 15, 4, 9, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " positions, seed " << c.seed);
        EXPECT_EQ(LookTiming::shuffledOrder(c.count, c.seed, Spread{}), c.order);
    }
    // The positions are the groups: four groups of any number of elements,
    // or the elements taken in pairs.
    EXPECT_EQ(LookTiming::shuffledOrder(100, 3, Spread{.groupCount = 4}), (std::vector<quint16>{2, 1, 3, 0}));
    EXPECT_EQ(LookTiming::shuffledOrder(7, 3, Spread{.groupSize = 2}), (std::vector<quint16>{2, 1, 3, 0}));
    EXPECT_EQ(LookTiming::shuffledOrder(4, 3, Spread{.groupSize = 0}), (std::vector<quint16>{2, 1, 3, 0}));
}

TEST(LookTimingTest, RandomOrderIsSeededByThePlaceOfElementZero)
{
    // Element 0 in place 1 gives seed 1: positions 1, 0, 2, 3.
    const std::map<quint16, SortKey> keys = {{0, {2, 0}}, {4, {1, 0}}, {5, {3, 0}}, {6, {4, 0}}};
    EXPECT_EQ(spreadOver(lookOver({0, 4, 5, 6}, 1000, 2, Look::RandomOrder), keys, {4, 0, 5, 6}),
              (std::vector<Timing>{{250, 250}, {250, 0}, {250, 500}, {250, 750}}));
    // Without element 0 the seed is 0: positions 0, 2, 1, 3.
    const std::map<quint16, SortKey> noZero = {{4, {1, 0}}, {5, {2, 0}}, {6, {3, 0}}, {7, {4, 0}}};
    EXPECT_EQ(spreadOver(lookOver({4, 5, 6, 7}, 1000, 2, Look::RandomOrder), noZero, {4, 5, 6, 7}),
              (std::vector<Timing>{{250, 0}, {250, 500}, {250, 250}, {250, 750}}));
}

} // namespace
