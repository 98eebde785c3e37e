#pragma once

#include "record_kit/rgb_data.h"

#include <QtGlobal>

#include <random>
#include <utility>
#include <vector>

namespace Forvane {

struct ColourDistribution;

// The minimal standard generator of the seeded colour records: every draw
// takes exactly one step of the engine, and the numbers are made here rather
// than by the library's distributions, whose recipes differ between
// platforms, so that a seed gives the same colours everywhere.
class SeededRandom
{
public:
    // Seed modulo 2147483647, and 1 when that is 0.
    explicit SeededRandom(quint32 seed) : m_engine(seed) {}

    // A number in [low, high): one step scaled onto the range, drawn again
    // when rounding lands on high. Ranges too wide for a double's difference
    // are drawn at half size and doubled.
    double uniform(double low, double high);
    double uniform() { return uniform(0.0, 1.0); }

    std::minstd_rand &engine() { return m_engine; }

private:
    std::minstd_rand m_engine;
};

// The colours of a distribution: count colours spread around its base colour
// (or a base colour drawn from the seed when the base colour is not
// complete in red, green and blue), each with alpha 255, temperature 128 and
// every level set. The generator is its own, seeded from the distribution.
std::vector<RGBData> generateDistributionColours(const ColourDistribution &distribution);

// A colour pair chosen from a seed: a hue with white, black with a hue, or
// two hues at least 0.3 of a turn apart. Drawn with the Mersenne Twister.
std::pair<RGBData, RGBData> randomColourPair(quint32 seed);

} // namespace Forvane
