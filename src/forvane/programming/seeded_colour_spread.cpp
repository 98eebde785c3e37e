#include "forvane/programming/seeded_colour_spread.h"

#include "forvane/programming/contour_params.h"
#include "talvik_core/core/colour.h"

#include <cmath>

namespace Forvane {

namespace {

constexpr double spreadHueScale = 65536.0;
constexpr double spreadHalfLevel = 32768.0;
constexpr quint32 spreadFullLevel = 65536;
// A hue past a full turn is taken modulo one more than the turn, as the
// recipe always has.
constexpr quint32 spreadHueModulus = 65537;

RGBData spreadColour(quint32 red, quint32 green, quint32 blue)
{
    const auto channel = [](quint32 level) { return quint8(level > 255 ? 255 : level); };
    return RGBData(channel(red), channel(green), channel(blue), 255, 128, RGBData::AllSet);
}

RGBData colourOfHue(quint32 hue)
{
    quint32 red = 0;
    quint32 green = 0;
    quint32 blue = 0;
    hsvToRgb(hue, spreadFullLevel, spreadFullLevel, red, green, blue);
    return spreadColour(red, green, blue);
}

// The spread of a saturation or value level: the level is drawn toward the
// middle by the spread, then jittered by it; anything at or past full (which
// includes a negative result taken as unsigned) is full.
quint32 spreadLevel(double spread, double u, quint32 level)
{
    const qint64 centred = qint64((1.0 - spread) * (double(level) - spreadHalfLevel)) + qint64(spreadHalfLevel);
    const quint32 jittered = quint32(qint64(spread * (u - 0.5) * spreadHueScale + double(centred)));
    return jittered >= spreadFullLevel ? spreadFullLevel : jittered;
}

// Uniform doubles in [0, 1) from two tempered outputs, the second the high
// half, and integers from 0 to 2 from the two low bits.
double twisterCanonical(std::mt19937 &engine)
{
    const double low = double(engine());
    const double high = double(engine());
    const double value = (low + high * 4294967296.0) * 0x1p-64;
    // Rounding can reach 1: the nearest double below it is what a draw in
    // [0, 1) gives.
    return value < 1.0 ? value : std::nextafter(1.0, 0.0);
}

int drawPairKind(std::mt19937 &engine)
{
    for (;;) {
        const quint32 bits = engine() & 3;
        if (bits != 3)
            return int(bits);
    }
}

} // namespace

double SeededRandom::uniform(double low, double high)
{
    constexpr double largestHalfRange = 8.988465674311579e307;
    if (high / 2 - low / 2 > largestHalfRange)
        return uniform(low / 2, high / 2) * 2;
    for (;;) {
        const double fraction = double(m_engine() - 1) / 2147483646.0;
        const double value = fraction * (high - low) + low;
        if (value < high)
            return value;
    }
}

std::vector<RGBData> generateDistributionColours(const ColourDistribution &distribution)
{
    std::vector<RGBData> colours;
    if (distribution.count == 0)
        return colours;
    SeededRandom random(distribution.seed);

    RGBData base = distribution.baseColour;
    constexpr quint8 colourBits = RGBData::RedSet | RGBData::GreenSet | RGBData::BlueSet;
    if ((base.mask & colourBits) != colourBits) {
        const quint32 hue = quint32(random.uniform() * spreadHueScale);
        const quint32 saturation = quint32(random.uniform() * spreadHalfLevel + spreadHalfLevel);
        quint32 red = 0;
        quint32 green = 0;
        quint32 blue = 0;
        hsvToRgb(hue, saturation, spreadFullLevel, red, green, blue);
        base = spreadColour(red, green, blue);
    }

    quint32 hue = 0;
    quint32 saturation = 0;
    quint32 value = 0;
    rgbToHsv(base.red, base.green, base.blue, hue, saturation, value);
    colours.reserve(distribution.count);
    for (quint32 i = 0; i < distribution.count; ++i) {
        const double hueDraw = random.uniform();
        quint32 newHue = quint32(qint64(distribution.hueSpread * (hueDraw - 0.5) * spreadHueScale + double(hue)));
        if (newHue >= spreadHueModulus)
            newHue %= spreadHueModulus;
        const quint32 newSaturation = spreadLevel(distribution.saturationSpread, random.uniform(), saturation);
        const quint32 newValue = spreadLevel(distribution.valueSpread, random.uniform(), value);
        quint32 red = 0;
        quint32 green = 0;
        quint32 blue = 0;
        hsvToRgb(newHue, newSaturation, newValue, red, green, blue);
        colours.push_back(spreadColour(red, green, blue));
    }
    return colours;
}

std::pair<RGBData, RGBData> randomColourPair(quint32 seed)
{
    std::mt19937 engine(seed);
    const RGBData white(255, 255, 255, 255, 128, RGBData::AllSet);
    const RGBData black(0, 0, 0, 255, 128, RGBData::AllSet);
    switch (drawPairKind(engine)) {
    case 2: return {colourOfHue(quint32(twisterCanonical(engine) * spreadHueScale)), white};
    case 1: return {black, colourOfHue(quint32(twisterCanonical(engine) * spreadHueScale))};
    default: break;
    }
    const double first = twisterCanonical(engine);
    double second = first + 0.3 + 0.4 * twisterCanonical(engine);
    if (second > 1.0)
        second -= 1.0;
    else if (second < 0.0)
        second += 1.0;
    return {colourOfHue(quint32(first * spreadHueScale)), colourOfHue(quint32(second * spreadHueScale))};
}

} // namespace Forvane
