#include "talvik_core/core/colour.h"

#include <algorithm>
#include <cmath>

namespace {

template<typename T>
struct Sector
{
    int index;
    T fraction;
};

// The six-sector choice shared by every RGB-to-HSV form. The comparisons are
// kept exactly in this order: ties between equal whitenesses (pure red, pure
// yellow...) must land in the same sector in every form, or stored hues would
// differ between the integer and the float paths.
template<typename T, typename Ratio>
Sector<T> chooseSector(T wr, T wg, T wb, T one, Ratio ratio)
{
    if (wr < wg) {
        if (wr < wb) {
            if (wg < wb)
                return {0, one - ratio(wg)};
            return {5, ratio(wb)};
        }
        return {4, one - ratio(wr)};
    }
    if (wg >= wb)
        return {3, ratio(wg)};
    if (wr < wb)
        return {1, ratio(wr)};
    return {2, one - ratio(wb)};
}

// The sector table of the fully saturated colour: `ramp` rises from 0 to
// `full` across the sector.
template<typename T>
void saturatedColour(int sector, T ramp, T full, T &red, T &green, T &blue)
{
    switch (sector) {
    case 0:
        red = full;
        green = ramp;
        blue = 0;
        break;
    case 1:
        red = full - ramp;
        green = full;
        blue = 0;
        break;
    case 2:
        red = 0;
        green = full;
        blue = ramp;
        break;
    case 3:
        red = 0;
        green = full - ramp;
        blue = full;
        break;
    case 4:
        red = ramp;
        green = 0;
        blue = full;
        break;
    default:
        red = full;
        green = 0;
        blue = full - ramp;
        break;
    }
}

} // namespace

void rgbToHsv(uint32_t red, uint32_t green, uint32_t blue, uint32_t &hue, uint32_t &saturation, uint32_t &value)
{
    const int64_t r = std::min<uint32_t>(red, 255);
    const int64_t g = std::min<uint32_t>(green, 255);
    const int64_t b = std::min<uint32_t>(blue, 255);
    const int64_t m = std::max({r, g, b});
    const int64_t v = (m * 65536 + 127) / 255;
    value = uint32_t(v);
    if (m == 0) {
        hue = saturation = value = 0;
        return;
    }
    const auto whiteness = [v](int64_t c) { return 255 - (c * 65536 + v / 2) / v; };
    const int64_t wr = whiteness(r), wg = whiteness(g), wb = whiteness(b);
    const int64_t s8 = std::max({wr, wg, wb});
    saturation = uint32_t((s8 * 65536 + 127) / 255);
    if (s8 == 0) {
        hue = 0;
        return;
    }
    const auto sector = chooseSector<int64_t>(wr, wg, wb, 65536, [s8](int64_t x) { return (x * 65536 + s8 / 2) / s8; });
    hue = uint32_t((sector.fraction + sector.index * 65536 + 3) / 6);
}

void hsvToRgb(uint32_t hue, uint32_t saturation, uint32_t value, uint32_t &red, uint32_t &green, uint32_t &blue)
{
    const int64_t x = int64_t(hue & 0xFFFF) * 6;
    const int sector = int(x / 65536);
    const int64_t ramp = ((x % 65536) * 255 + 64770) / 65536;
    int64_t r, g, b;
    saturatedColour<int64_t>(sector, ramp, 255, r, g, b);
    const auto shade = [saturation, value](int64_t c) {
        return uint32_t(((255 - ((255 - c) * saturation + 32768) / 65536) * value + 32768) / 65536);
    };
    red = shade(r);
    green = shade(g);
    blue = shade(b);
}

namespace {

// The shared core of the wider integer forms: channels already on the scale
// of `full`. The two forms differ only in how the hue is cut to the scale:
// the 20-bit one rounds to the nearest step, the 16-bit one truncates.
void scaledRgbToHsv(int64_t r, int64_t g, int64_t b, int64_t full, int64_t hueRounding, uint32_t &hue,
                    uint32_t &saturation, uint32_t &value)
{
    const int64_t v = std::max({r, g, b});
    if (v == 0) {
        hue = saturation = value = 0;
        return;
    }
    value = uint32_t(v);
    const auto whiteness = [v, full](int64_t c) { return full - c * full / v; };
    const int64_t wr = whiteness(r), wg = whiteness(g), wb = whiteness(b);
    const int64_t s = std::max({wr, wg, wb});
    saturation = uint32_t(s);
    if (s == 0) {
        hue = 0;
        return;
    }
    const auto sector = chooseSector<int64_t>(wr, wg, wb, full, [s, full](int64_t x) { return x * full / s; });
    hue = uint32_t((sector.fraction + sector.index * full + hueRounding) / 6);
}

} // namespace

void rgbToHsv20(uint32_t red, uint32_t green, uint32_t blue, uint32_t &hue, uint32_t &saturation, uint32_t &value)
{
    constexpr int64_t full = 1048576;
    const auto scaled = [](uint32_t c) { return int64_t(std::min<uint32_t>(c, 255)) * full / 255; };
    scaledRgbToHsv(scaled(red), scaled(green), scaled(blue), full, 3, hue, saturation, value);
}

void rgbToHsv16(uint32_t red, uint32_t green, uint32_t blue, uint32_t &hue, uint32_t &saturation, uint32_t &value)
{
    constexpr int64_t full = 65536;
    const auto clamped = [](uint32_t c) { return int64_t(std::min<uint32_t>(c, full)); };
    scaledRgbToHsv(clamped(red), clamped(green), clamped(blue), full, 0, hue, saturation, value);
}

void hsvToRgb16(uint32_t hue, uint32_t saturation, uint32_t value, uint32_t &red, uint32_t &green, uint32_t &blue)
{
    constexpr int64_t full = 65536;
    const int64_t x = int64_t(hue & 0xFFFF) * 6;
    int64_t r, g, b;
    saturatedColour<int64_t>(int(x / full), x % full, full, r, g, b);
    const auto shade = [saturation, value](int64_t c) {
        return uint32_t((full - (full - c) * saturation / full) * value / full);
    };
    red = shade(r);
    green = shade(g);
    blue = shade(b);
}

void rgbToHsvF(float red, float green, float blue, float &hue, float &saturation, float &value)
{
    const float r = std::min(red, 1.0f);
    const float g = std::min(green, 1.0f);
    const float b = std::min(blue, 1.0f);
    const float v = std::max({r, g, b});
    value = v;
    if (v == 0.0f) {
        hue = saturation = 0.0f;
        return;
    }
    const float wr = 1.0f - r / v, wg = 1.0f - g / v, wb = 1.0f - b / v;
    const float s = std::max({wr, wg, wb});
    saturation = s;
    if (s == 0.0f) {
        hue = 0.0f;
        return;
    }
    const auto sector = chooseSector<float>(wr, wg, wb, 1.0f, [s](float x) { return x / s; });
    hue = (sector.fraction + float(sector.index)) / 6.0f;
}

namespace {

void fullValueColourF(float hue, float saturation, float &red, float &green, float &blue)
{
    const float x = (hue - std::floor(hue)) * 6.0f;
    const float sectorF = std::floor(x);
    // A hue a hair below a whole turn can round up to exactly 6 here: that is
    // red again, not the start of a seventh sector.
    if (sectorF >= 6.0f)
        saturatedColour<float>(0, 0.0f, 1.0f, red, green, blue);
    else
        saturatedColour<float>(int(sectorF), x - sectorF, 1.0f, red, green, blue);
    red = 1.0f - (1.0f - red) * saturation;
    green = 1.0f - (1.0f - green) * saturation;
    blue = 1.0f - (1.0f - blue) * saturation;
}

} // namespace

void hsvToRgbF(float hue, float saturation, float value, float &red, float &green, float &blue)
{
    fullValueColourF(hue, saturation, red, green, blue);
    red *= value;
    green *= value;
    blue *= value;
}

void hueSaturationToRgbF(float hue, float saturation, float &red, float &green, float &blue)
{
    fullValueColourF(hue, saturation, red, green, blue);
}
