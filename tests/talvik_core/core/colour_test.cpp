/*
 * Pins down the conversions between RGB and HSV in their 8-bit, 16-bit, 20-bit and float forms.
 * Exact tables fix the corner cases, sweeps over the colour cube bound the loss of a round trip,
 * and the float form serves as the yardstick for the integer ones. In the integer forms a whole
 * turn of hue, full saturation and full value are a power of two, 65536 or 1048576, not one less.
 * toHsv and toRgb wrap the 8-bit pair, whose results come back through reference parameters, so
 * that calls can be nested.
 */
#include "talvik_core/core/colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

struct Hsv
{
    uint32_t hue, saturation, value;
};
struct Rgb
{
    uint32_t red, green, blue;
};

// Channels run from 0 to 255 here, while all three results run from 0 to 65536.
Hsv toHsv(Rgb c)
{
    Hsv h{};
    rgbToHsv(c.red, c.green, c.blue, h.hue, h.saturation, h.value);
    return h;
}

Rgb toRgb(Hsv h)
{
    Rgb c{};
    hsvToRgb(h.hue, h.saturation, h.value, c.red, c.green, c.blue);
    return c;
}

} // namespace

TEST(Colour, RgbToHsvOfPrimariesGreysAndTies)
{
    struct Case
    {
        Rgb rgb;
        Hsv hsv;
    };
    // Value is the largest channel scaled and rounded: 7 * 65536 / 255 is 1799.03, hence 1799, and
    // 128 gives 32896.5, hence 32897. Greys and black take hue 0, which pure red never does. The
    // hue 5440 of the last row is 127/255 of a sixth of a turn, a little under the exact twelfth,
    // 5461, because of the coarse 1/255 steps.
    const Case cases[] = {
        {{255, 0, 0}, {65536, 65536, 65536}}, // sector 5 at its end, not 0
        {{300, 0, 0}, {65536, 65536, 65536}}, // clamped
        {{0, 255, 0}, {21845, 65536, 65536}},
        {{0, 0, 255}, {43691, 65536, 65536}}, // two thirds of a turn, rounded
        {{255, 255, 0}, {10923, 65536, 65536}},
        {{255, 255, 255}, {0, 0, 65536}},
        {{7, 7, 7}, {0, 0, 1799}},
        {{0, 0, 0}, {0, 0, 0}},
        {{255, 0, 255}, {54613, 65536, 65536}},
        {{128, 64, 0}, {5440, 65536, 32897}},
    };
    for (const Case &c : cases) {
        const Hsv got = toHsv(c.rgb);
        SCOPED_TRACE(testing::Message() << c.rgb.red << "," << c.rgb.green << "," << c.rgb.blue);
        EXPECT_EQ(got.hue, c.hsv.hue);
        EXPECT_EQ(got.saturation, c.hsv.saturation);
        EXPECT_EQ(got.value, c.hsv.value);
    }
}

TEST(Colour, HsvToRgbReadsOnlyTheLowSixteenBitsOfHue)
{
    struct Case
    {
        Hsv hsv;
        Rgb rgb;
    };
    // 65536 has sixteen zero low bits, so it selects the same red as hue 0; this is what lets red,
    // which converts to hue 65536, come back. With saturation 0 or value 0 the hue has no effect.
    const Case cases[] = {
        {{0, 65536, 65536}, {255, 0, 0}},     {{65536, 65536, 65536}, {255, 0, 0}},
        {{21845, 65536, 65536}, {0, 255, 0}}, {{43691, 65536, 65536}, {0, 0, 255}},
        {{12345, 0, 65536}, {255, 255, 255}}, {{12345, 65536, 0}, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        const Rgb got = toRgb(c.hsv);
        SCOPED_TRACE(testing::Message() << "hue " << c.hsv.hue);
        EXPECT_EQ(got.red, c.rgb.red);
        EXPECT_EQ(got.green, c.rgb.green);
        EXPECT_EQ(got.blue, c.rgb.blue);
    }
}

TEST(Colour, EightBitRoundTripKeepsEveryChannelWithinOne)
{
    // A step of 3 lands on both 0 and 255, since 255 is 85 * 3.
    for (uint32_t r = 0; r < 256; r += 3) {
        for (uint32_t g = 0; g < 256; g += 3) {
            for (uint32_t b = 0; b < 256; b += 3) {
                const Rgb back = toRgb(toHsv({r, g, b}));
                // The casts to int come before the subtraction, as an unsigned difference would
                // wrap when the channel comes back smaller. ASSERT stops at the first bad colour
                // instead of reporting thousands.
                ASSERT_LE(std::abs(int(back.red) - int(r)), 1) << r << "," << g << "," << b;
                ASSERT_LE(std::abs(int(back.green) - int(g)), 1) << r << "," << g << "," << b;
                ASSERT_LE(std::abs(int(back.blue) - int(b)), 1) << r << "," << g << "," << b;
            }
        }
    }
    // Primaries, secondaries and greys come back exactly.
    const Rgb exact[] = {{255, 0, 0},   {0, 255, 0},     {0, 0, 255}, {255, 255, 0},   {0, 255, 255},
                         {255, 0, 255}, {255, 255, 255}, {7, 7, 7},   {128, 128, 128}, {0, 0, 0}};
    for (const Rgb &c : exact) {
        const Rgb back = toRgb(toHsv(c));
        EXPECT_EQ(back.red, c.red) << c.red << "," << c.green << "," << c.blue;
        EXPECT_EQ(back.green, c.green) << c.red << "," << c.green << "," << c.blue;
        EXPECT_EQ(back.blue, c.blue) << c.red << "," << c.green << "," << c.blue;
    }
}

TEST(Colour, IntegerFormsAgreeWithTheFloatForm)
{
    const Rgb colours[] = {{255, 0, 0},  {0, 255, 0},  {0, 0, 255},    {200, 100, 50},
                           {10, 20, 30}, {90, 90, 90}, {250, 10, 128}, {33, 200, 199}};
    for (const Rgb &c : colours) {
        SCOPED_TRACE(testing::Message() << c.red << "," << c.green << "," << c.blue);
        float hf, sf, vf;
        rgbToHsvF(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, hf, sf, vf);
        // The 8-bit form measures whiteness in 1/255 steps, so it is as coarse.
        const Hsv h8 = toHsv(c);
        // Hues are compared without allowing for wrap, so a form that gave red as 0 instead of a
        // whole turn would miss by 1.
        EXPECT_NEAR(h8.hue / 65536.0, hf, 3.0 / 255);
        EXPECT_NEAR(h8.saturation / 65536.0, sf, 1.0 / 255);
        EXPECT_NEAR(h8.value / 65536.0, vf, 1e-4);
        uint32_t h20, s20, v20;
        rgbToHsv20(c.red, c.green, c.blue, h20, s20, v20);
        // On this scale 1048576 stands for 1.0, so the tolerance is about ten units.
        EXPECT_NEAR(h20 / 1048576.0, hf, 1e-5);
        EXPECT_NEAR(s20 / 1048576.0, sf, 1e-5);
        EXPECT_NEAR(v20 / 1048576.0, vf, 1e-5);
        uint32_t h16, s16, v16;
        // The 16-bit form takes channels with 65536 as full scale: 200 becomes 200 * 65536 / 255 =
        // 51400, the fraction being dropped.
        rgbToHsv16(c.red * 65536 / 255, c.green * 65536 / 255, c.blue * 65536 / 255, h16, s16, v16);
        EXPECT_NEAR(h16 / 65536.0, hf, 1e-4);
        EXPECT_NEAR(s16 / 65536.0, sf, 1e-4);
        EXPECT_NEAR(v16 / 65536.0, vf, 1e-4);
    }
    uint32_t h, s, v;
    rgbToHsv20(255, 0, 0, h, s, v);
    EXPECT_EQ(h, 1048576u);
    rgbToHsv16(70000, 0, 0, h, s, v); // clamped to full
    EXPECT_EQ(v, 65536u);
    EXPECT_EQ(h, 65536u);
}

TEST(Colour, SixteenBitRoundTripStaysWithinAFewUnits)
{
    // The three odd steps make the low bits of the channels differ from sample to sample.
    for (uint32_t r = 0; r <= 65536; r += 4099) {
        for (uint32_t g = 0; g <= 65536; g += 3001) {
            for (uint32_t b = 0; b <= 65536; b += 5003) {
                uint32_t h, s, v, r2, g2, b2;
                rgbToHsv16(r, g, b, h, s, v);
                hsvToRgb16(h, s, v, r2, g2, b2);
                ASSERT_LE(std::abs(int(r2) - int(r)), 16) << r << "," << g << "," << b;
                ASSERT_LE(std::abs(int(g2) - int(g)), 16) << r << "," << g << "," << b;
                ASSERT_LE(std::abs(int(b2) - int(b)), 16) << r << "," << g << "," << b;
            }
        }
    }
}

TEST(Colour, FloatRoundTripAndHueWrap)
{
    // 0.125 is exact in binary, so the sums carry no rounding error and each loop really reaches
    // 1.0.
    for (float r = 0; r <= 1.0f; r += 0.125f) {
        for (float g = 0; g <= 1.0f; g += 0.125f) {
            for (float b = 0; b <= 1.0f; b += 0.125f) {
                float h, s, v, r2, g2, b2;
                rgbToHsvF(r, g, b, h, s, v);
                hsvToRgbF(h, s, v, r2, g2, b2);
                ASSERT_NEAR(r2, r, 1e-5f) << r << "," << g << "," << b;
                ASSERT_NEAR(g2, g, 1e-5f) << r << "," << g << "," << b;
                ASSERT_NEAR(b2, b, 1e-5f) << r << "," << g << "," << b;
            }
        }
    }
    float h, s, v;
    rgbToHsvF(1, 0, 0, h, s, v);
    EXPECT_EQ(h, 1.0f);
    // A channel above 1 is clamped, so 2 yields the value of 1.
    rgbToHsvF(2, 0, 0, h, s, v);
    EXPECT_EQ(v, 1.0f);

    float a[3], b[3], c[3];
    // Hue 1.25 must wrap to 0.25. The form without a value argument gives the colour at full
    // value, so scaling it by 0.75 must match as well.
    hsvToRgbF(1.25f, 0.5f, 0.75f, a[0], a[1], a[2]);
    hsvToRgbF(0.25f, 0.5f, 0.75f, b[0], b[1], b[2]);
    hueSaturationToRgbF(0.25f, 0.5f, c[0], c[1], c[2]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(a[i], b[i]);
        EXPECT_FLOAT_EQ(c[i] * 0.75f, b[i]);
    }
    // Just below a whole turn is red, not magenta.
    hsvToRgbF(std::nextafter(1.0f, 0.0f), 1, 1, a[0], a[1], a[2]);
    // In the last sixth of the turn blue falls from full to nothing, so at its very end red is
    // full and blue almost gone.
    EXPECT_FLOAT_EQ(a[0], 1.0f);
    EXPECT_LT(a[2], 1e-5f);
    // The smallest stands in the middle, so returning the first or last argument would fail.
    EXPECT_EQ(minF(3, 1, 2), 1.0f);
}
