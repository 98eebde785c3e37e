/*
 * Checks the random number generator, the colour list rebuilt from it, and the payload apply that
 * decides when to rebuild. A rebuild takes the first colour as its base and draws hue steps and
 * temperatures for the rest from a seed, so equal inputs must give equal lists. The tests go from
 * the generator's raw values over its ranges to whole lists, and a failure in an early one usually
 * explains those after it.
 */
#include "forvane/programming/colour_effect_params.h"
#include "forvane/programming/random_colour_list.h"

#include "talvik_core/core/colour.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

using namespace Forvane;

namespace {

TEST(MinimalStandardGeneratorTest, CheckValues)
{
    // The standard's check values of both engines.
    MinimalStandardGenerator generator(1);
    quint32 value = 0;
    for (int i = 0; i < 10000; ++i)
        value = generator.next();
    EXPECT_EQ(value, 399268537u);
    // A default-constructed engine starts from seed 1, like the generator above. Discarding 9999
    // values makes the next one the 10000th.
    std::minstd_rand standard;
    standard.discard(9999);
    EXPECT_EQ(standard(), 399268537u);
    std::mt19937 twister;
    twister.discard(9999);
    EXPECT_EQ(twister(), 4123659995u);

    // Seeds reduce modulo 2^31 - 1, 0 becoming 1.
    EXPECT_EQ(MinimalStandardGenerator(0).state(), 1u);
    // 2147483647 is the modulus itself and reduces to 0, which becomes 1. One more reduces to 1
    // directly. A state of 0 would stay 0 under multiplication.
    EXPECT_EQ(MinimalStandardGenerator(2147483647u).state(), 1u);
    EXPECT_EQ(MinimalStandardGenerator(2147483648u).state(), 1u);
    EXPECT_EQ(MinimalStandardGenerator(5).state(), 5u);
}

TEST(MinimalStandardGeneratorTest, UniformRanges)
{
    MinimalStandardGenerator generator(3);
    EXPECT_EQ(generator.uniform(9, 9), 9);
    EXPECT_EQ(generator.state(), 3u); // an empty range draws nothing
    MinimalStandardGenerator full(3);
    // This range has 2147483646 values, as many as the generator can return, so a draw is only
    // shifted. From state 3 it is 3 * 48271 = 144813, less 1 for the lowest output, plus 10,
    // giving 144822.
    EXPECT_EQ(full.uniform(10, qint64(10) + 2147483645), 10 + qint64(3u * 48271u) - 1);
    MinimalStandardGenerator small(3);
    for (int i = 0; i < 1000; ++i) {
        const qint64 value = small.uniform(-2, 2);
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 2);
    }
}

// Hue steps and temperature levels of a rebuild from temperature 128, from
// an independent transcription of the draw rules.
struct Expected
{
    // Both arrays describe entries 1 to 5, since entry 0 is the base. Hue steps are relative to
    // the entry before; temperatures are the final values.
    quint16 seed;
    std::array<quint32, 5> hueSteps;
    std::array<quint8, 5> temperatures;
};

// The rows for seeds 0 and 1 are equal because the generator turns 0 into 1.
constexpr Expected expectedLists[] = {
    {7, {4105, 38229, 16108, 17932, 48578}, {128, 25, 78, 139, 82}},
    {0, {4097, 8972, 38581, 55226, 59604}, {128, 149, 47, 20, 12}},
    {1, {4097, 8972, 38581, 55226, 59604}, {128, 149, 47, 20, 12}},
    {65535, {31225, 38592, 40968, 46821, 60118}, {249, 147, 56, 246, 241}},
};

TEST(RandomColourListTest, RebuildForFixedSeeds)
{
    const RGBData base(200, 40, 10, 77, 128, RGBData::AllSet);
    quint32 hue = 0;
    quint32 saturation = 0;
    quint32 value = 0;
    // Saturation and value are taken once from the base and used for each entry; only the hue
    // moves.
    rgbToHsv(base.red, base.green, base.blue, hue, saturation, value);
    for (const Expected &expected : expectedLists) {
        SCOPED_TRACE(expected.seed);
        // The second entry starts with alpha 9 and an empty mask, which shows what a rebuild keeps
        // and what it sets.
        ColourList list = {base, RGBData(1, 1, 1, 9, 1, 0)};
        rebuildRandomColours(list, 6, expected.seed);
        ASSERT_EQ(list.size(), 6u);
        EXPECT_EQ(list[0], base);
        quint32 h = hue;
        for (std::size_t i = 1; i < 6; ++i) {
            // Steps add up and wrap at 65536. For seed 7 the first four sum to 76374, which lands
            // 10838 past the base hue.
            h = (h + expected.hueSteps[i - 1]) % 65536;
            quint32 red = 0;
            quint32 green = 0;
            quint32 blue = 0;
            hsvToRgb(h, saturation, value, red, green, blue);
            EXPECT_EQ(list[i].red, red);
            EXPECT_EQ(list[i].green, green);
            EXPECT_EQ(list[i].blue, blue);
            EXPECT_EQ(list[i].temperature, expected.temperatures[i - 1]);
        }
        // Alpha is left as the entry had it; added entries start default.
        EXPECT_EQ(list[1].alpha, 9);
        EXPECT_EQ(list[1].mask, RGBData::RedSet | RGBData::GreenSet | RGBData::BlueSet | RGBData::TemperatureSet);
        EXPECT_EQ(list[2].alpha, 255);
        EXPECT_EQ(list[2].mask, RGBData::AllSet);
    }
}

TEST(RandomColourListTest, CountsAndBlackBase)
{
    // With value 0 a hue has no effect, so the entries stay black while their temperatures still
    // vary.
    ColourList list = {RGBData(0, 0, 0, 255, 10, RGBData::AllSet), RGBData(), RGBData()};
    rebuildRandomColours(list, 1, 3);
    EXPECT_EQ(list.size(), 1u);
    rebuildRandomColours(list, 4, 3);
    for (std::size_t i = 1; i < list.size(); ++i) {
        EXPECT_EQ(list[i].red, 0);
        EXPECT_EQ(list[i].green, 0);
        EXPECT_EQ(list[i].blue, 0);
    }
    EXPECT_NE(list[1].temperature, list[2].temperature);
    rebuildRandomColours(list, 0, 3);
    EXPECT_TRUE(list.empty());
    // An empty list has no base colour to start from, so asking for five entries leaves it empty.
    rebuildRandomColours(list, 5, 3);
    EXPECT_TRUE(list.empty());
}

TEST(RandomColourListTest, ApplyRebuildsOnlyWhenAnInputChanges)
{
    PresetPayload random(ColourEffects::random());
    random.colourList("colours") = {RGBData(200, 40, 10, 255, 128, RGBData::AllSet)};
    random.setNumber("count", 4);
    random.setNumber("seed", 9);
    PresetPayload tmpl = random;
    // The 0xFFFF numbers and the zero mask leave count, seed and first colour as they were, so
    // only the length of 1 against a count of 4 causes the rebuild.
    tmpl.setNumber("count", 0xFFFF);
    tmpl.setNumber("seed", 0xFFFF);
    tmpl.colourList("colours").front().mask = 0;
    random.apply(tmpl); // the length differs from the count
    ASSERT_EQ(random.colourList("colours").size(), 4u);
    const ColourList built = random.colourList("colours");

    random.colourList("colours")[2].red = 1; // not an input: stays
    tmpl.setNumber("valueA", 5);
    random.apply(tmpl);
    EXPECT_EQ(random.number("valueA"), 5u);
    EXPECT_EQ(random.colourList("colours")[2].red, 1);

    // Only red is marked as set, but that changes the base colour, which is an input.
    tmpl.colourList("colours").front() = RGBData(10, 0, 0, 0, 0, RGBData::RedSet);
    random.apply(tmpl);
    const ColourList rebuilt = random.colourList("colours");
    EXPECT_EQ(rebuilt.front().red, 10);
    EXPECT_NE(rebuilt[2], built[2]);
    ColourList again = rebuilt;
    // Rebuilding a finished list with the same count and seed must give the same list.
    rebuildRandomColours(again, 4, 9);
    EXPECT_EQ(again, rebuilt);

    // A template with an empty list leaves the colours; an empty list takes
    // the template's.
    PresetPayload emptyTemplate = tmpl;
    emptyTemplate.colourList("colours").clear();
    random.apply(emptyTemplate);
    EXPECT_EQ(random.colourList("colours"), rebuilt);
    PresetPayload empty(ColourEffects::random());
    // A count of 1 matches the length of the list taken over, so no rebuild alters it.
    empty.setNumber("count", 1);
    empty.apply(tmpl);
    EXPECT_EQ(empty.colourList("colours"), tmpl.colourList("colours"));
}

} // namespace
