/*
 * Rebuilds a colour list from its first entry and a seed, so that the same input gives the same
 * colours. Each entry continues from the hue and temperature of the one before, which makes the
 * order of draws part of the result.
 */
#include "forvane/programming/random_colour_list.h"

#include "talvik_core/core/colour.h"
#include "talvik_core/core/debug.h"

namespace Forvane {

namespace {

constexpr qint64 hueStepMin = 4096;
constexpr qint64 hueStepMax = 61440;
constexpr quint32 temperatureSteps = 255;

} // namespace

MinimalStandardGenerator::MinimalStandardGenerator(quint64 seed) : m_state(quint32(seed % modulus))
{
    if (m_state == 0)
        m_state = 1;
}

quint32 MinimalStandardGenerator::next()
{
    // The product needs 64 bits; the remainder fits 32 again and never becomes 0.
    m_state = quint32((quint64(m_state) * 48271u) % modulus);
    return m_state;
}

qint64 MinimalStandardGenerator::uniform(qint64 lo, qint64 hi)
{
    const quint64 range = quint64(hi - lo);
    if (range == 0)
        return lo;
    constexpr quint64 drawRange = modulus - 2; // draws are 1 to 2147483646
    // The colour lists draw far smaller ranges; a wider one could not be
    // drawn in one step.
    TALVIK_ASSERT(hi >= lo && range <= drawRange);
    if (range == drawRange)
        return lo + qint64(next()) - 1;
    // Splits the draws into equal buckets and redraws the leftover top. A range of 255 gives
    // buckets of 8388607, and the largest draw lands in bucket 256 and is rejected.
    const quint64 bucket = (drawRange + 1) / (range + 1);
    quint64 value = 0;
    do {
        value = (quint64(next()) - 1) / bucket;
    } while (value > range);
    return lo + qint64(value);
}

void rebuildRandomColours(ColourList &list, quint16 count, quint16 seed)
{
    if (list.empty())
        return;
    const RGBData base = list.front();
    quint32 hue = 0;
    quint32 saturation = 0;
    quint32 value = 0;
    rgbToHsv(base.red, base.green, base.blue, hue, saturation, value);
    quint32 temperature = base.temperature;

    // Separate generators keep a redraw in one sequence from shifting the other.
    MinimalStandardGenerator hueGenerator(seed);
    MinimalStandardGenerator temperatureGenerator(seed);
    list.resize(count, defaultColour);
    for (std::size_t i = 1; i < list.size(); ++i) {
        hue = (hue + quint32(hueGenerator.uniform(hueStepMin, hueStepMax))) % 65536u;
        quint32 red = 0;
        quint32 green = 0;
        quint32 blue = 0;
        hsvToRgb(hue, saturation, value, red, green, blue);
        RGBData &entry = list[i];
        entry.red = quint8(red);
        entry.green = quint8(green);
        entry.blue = quint8(blue);
        // Wraps within 0 to 254: 250 plus a draw of 10 gives 5.
        temperature = (temperature + quint32(temperatureGenerator.uniform(0, temperatureSteps))) % 255u;
        entry.temperature = quint8(temperature);
        entry.mask |= RGBData::RedSet | RGBData::GreenSet | RGBData::BlueSet | RGBData::TemperatureSet;
    }
}

} // namespace Forvane
