#pragma once

#include <cstdint>

// Conversions between red, green, blue and hue, saturation, value.
//
// Every form measures each channel against the largest one (its "whiteness"
// is how far it falls short), takes the largest whiteness as the saturation
// and finds the hue in one of six sectors from the order of the whitenesses.
// Hue is a fraction of a full turn on the scale of the form: 0 red, 1/6
// yellow, 2/6 green, 3/6 cyan, 4/6 blue, 5/6 magenta.
//
// The integer forms are exact, integer-only recipes: colour records and the
// seeded colour spreads depend on them giving the same numbers everywhere.

// 8-bit channels (0-255, larger values clamped) to hue, saturation and value
// on a 16-bit scale where 65536 is a full turn, full saturation, full value.
void rgbToHsv(uint32_t red, uint32_t green, uint32_t blue, uint32_t &hue, uint32_t &saturation, uint32_t &value);

// Hue (only its low 16 bits count, so 65536 is red again), saturation and
// value on the 16-bit scale to 8-bit channels. Saturation or value above
// 65536 are not clamped: the channels then leave 0-255 and wrap as unsigned
// numbers, which callers that spread colours clamp themselves.
void hsvToRgb(uint32_t hue, uint32_t saturation, uint32_t value, uint32_t &red, uint32_t &green, uint32_t &blue);

// 8-bit channels to hue, saturation and value on a 20-bit scale (1048576).
void rgbToHsv20(uint32_t red, uint32_t green, uint32_t blue, uint32_t &hue, uint32_t &saturation, uint32_t &value);

// 16-bit scale (65536 = full) in and out.
void rgbToHsv16(uint32_t red, uint32_t green, uint32_t blue, uint32_t &hue, uint32_t &saturation, uint32_t &value);
void hsvToRgb16(uint32_t hue, uint32_t saturation, uint32_t value, uint32_t &red, uint32_t &green, uint32_t &blue);

// Floating point, 1.0 = full.
void rgbToHsvF(float red, float green, float blue, float &hue, float &saturation, float &value);
void hsvToRgbF(float hue, float saturation, float value, float &red, float &green, float &blue);
// The colour at full value, as hsvToRgbF with value 1.
void hueSaturationToRgbF(float hue, float saturation, float &red, float &green, float &blue);

// The colour widgets speak of the float pair by the plain names.
inline void rgbToHsv(float red, float green, float blue, float &hue, float &saturation, float &value)
{
    rgbToHsvF(red, green, blue, hue, saturation, value);
}
inline void hsvToRgb(float hue, float saturation, float value, float &red, float &green, float &blue)
{
    hsvToRgbF(hue, saturation, value, red, green, blue);
}

inline float minF(float a, float b)
{
    return b < a ? b : a;
}
inline float minF(float a, float b, float c)
{
    return minF(minF(a, b), c);
}
