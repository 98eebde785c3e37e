/*
 * Checks the DALI helper functions for dimming curves, fades, display texts, colour splitting and
 * byte packing. Curve and fade values are compared with formulas worked out here, and some fade
 * values also with exact numbers that the formulas only come near. The other tests use tables of
 * inputs and expected results. The tests share no objects and need no set order.
 */
#include "forvane/dali/dali.h"

#include "orvello_test/system_log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

using namespace Forvane;

namespace {

// IEC 62386-102: arc power level n gives 10^((n - 1) / (253 / 3) - 1) percent
// of full light; solved for n.
int standardArcPowerLevel(int linearLevel)
{
    // 255 counts as 254, which is full light. Level 127 is 50 percent: log10 gives 1.699, plus 1
    // is 2.699, times 84.33 is 227.6, and the leading 1 makes 228.6, rounded to 229. Level 0 would
    // need the logarithm of 0, so the caller checks it separately.
    const double percent = std::min(linearLevel, 254) / 254.0 * 100.0;
    return int(std::lround(1 + (253.0 / 3.0) * (std::log10(percent) + 1)));
}

TEST(DaliTest, LinearLevelsFollowTheLogarithmicCurve)
{
    EXPECT_EQ(convertDimmingCurve(0, LinearCurve), 0);
    for (int level = 1; level <= 255; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(convertDimmingCurve(quint8(level), LinearCurve), standardArcPowerLevel(level));
        EXPECT_EQ(convertDimmingCurve(quint8(level), DaliNativeCurve), level);
    }
    EXPECT_EQ(convertDimmingCurve(1, LinearCurve), 51);
    EXPECT_EQ(convertDimmingCurve(127, LinearCurve), 229);
    EXPECT_EQ(convertDimmingCurve(255, LinearCurve), 254);
}

TEST(DaliTest, UnknownCurveIsReportedAndKeepsTheLevel)
{
    quint8 converted = 0;
    const std::string log = OrvelloTest::capturedSystemLog([&] { converted = convertDimmingCurve(127, 2); });
    EXPECT_EQ(converted, 127);
    EXPECT_NE(log.find("Unhandled DimmingCurve conversion"), std::string::npos) << log;
}

TEST(DaliTest, FadeTablesFollowTheStandard)
{
    for (int code = 1; code <= 15; ++code) {
        SCOPED_TRACE(code);
        const double root = std::sqrt(std::pow(2.0, code));
        // The tolerance leaves room for table values that are not the rounded formula: for code 7
        // it gives 5.657, while the table holds 5.6 and not 5.7.
        EXPECT_NEAR(daliFadeTimeSeconds(code), 0.5 * root, 0.1);
        EXPECT_NEAR(daliFadeRate(code), 506.0 / root, 0.1);
    }
    // The controllers' own values, not the formula rounded.
    EXPECT_FLOAT_EQ(daliFadeTimeSeconds(7), 5.6f);
    EXPECT_FLOAT_EQ(daliFadeTimeSeconds(13), 45.2f);
    EXPECT_FLOAT_EQ(daliFadeRate(14), 3.9f);
    for (int code : {-1, 0, 16}) {
        EXPECT_EQ(daliFadeTimeSeconds(code), 0.0f);
        EXPECT_EQ(daliFadeRate(code), 0.0f);
    }
}

TEST(DaliTest, FadeTimeCodeIsTheFirstThatCoversTheDuration)
{
    // Each number is the longest duration, in hundredths of a second, that still gets the code of
    // its index. It lies one below the next code's fade time: 1129 ends code 8 because code 9
    // takes about 11.3 s. So 1000, or 10 s, gets code 8 and its 8 s.
    constexpr std::array<qint32, 15> thresholds{69,   99,   139,  199,  279,  399,  559, 799,
                                                1129, 1599, 2259, 3199, 4519, 6399, 9049};
    for (std::size_t code = 0; code < thresholds.size(); ++code) {
        SCOPED_TRACE(thresholds[code]);
        EXPECT_EQ(daliFadeTimeCode(thresholds[code]), qint32(code));
        EXPECT_EQ(daliFadeTimeCode(thresholds[code] + 1), qint32(code + 1));
    }
    EXPECT_EQ(daliFadeTimeCode(-5), 0);
    EXPECT_EQ(daliFadeTimeCode(INT_MAX), 15);
    // 0.7 s is the first fade time; shorter durations have none.
    EXPECT_EQ(daliFadeTimeCode(70), 1);
    EXPECT_FLOAT_EQ(daliFadeTimeSeconds(daliFadeTimeCode(1000)), 8.0f);
}

TEST(DaliTest, AddressTexts)
{
    struct Case
    {
        quint16 address;
        quint16 variable;
        const char *expected;
    };
    // Bit 0x40 means an address, 0x80 a group, and both together all ballasts. Addresses and
    // variables are shown one higher: 0x45 holds 5 and reads 6, while group 3 stays 3. Bit 0x100
    // means any and overrides the variable, but not the all ballasts case. With neither 0x40 nor
    // 0x80 the template keeps its %1.
    const Case cases[] = {
        {0x45, noAddressVariable, "Set address 6"},    {0x7F, noAddressVariable, "Set address 64"},
        {0x40, 0, "Set address from variable 1"},      {0x45, 4, "Set address from variable 5"},
        {0x145, noAddressVariable, "Set any address"}, {0x145, 4, "Set any address"},
        {0x83, noAddressVariable, "Set group 3"},      {0x80, noAddressVariable, "Set group 0"},
        {0x83, 9, "Set group from variable 10"},       {0x183, noAddressVariable, "Set any group"},
        {0xFF, noAddressVariable, "Set all ballasts"}, {0x1C0, 2, "Set all ballasts"},
        {0x05, noAddressVariable, "Set %1"},           {0x105, 3, "Set %1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(daliAddressText(QStringLiteral("Set %1"), c.address, c.variable), QString::fromUtf8(c.expected));
    }
}

TEST(DaliTest, CommandTexts)
{
    EXPECT_EQ(daliCommandKindText(0), QStringLiteral("Direct Level"));
    EXPECT_EQ(daliCommandKindText(7), QStringLiteral("Set XY Colour"));
    EXPECT_EQ(daliCommandKindText(10), QStringLiteral("Timing"));
    EXPECT_EQ(daliCommandKindText(11), QStringLiteral("Unknown"));
    EXPECT_EQ(daliCommandKindText(255), QStringLiteral("Unknown"));

    EXPECT_EQ(daliStandardCommandText(0), QStringLiteral("Off"));
    EXPECT_EQ(daliStandardCommandText(8), QStringLiteral("Step up and on"));
    EXPECT_EQ(daliStandardCommandText(9), QStringLiteral("Unknown"));
    EXPECT_EQ(daliLightSensorCommandText(112), QStringLiteral("Set light regulation point"));
    EXPECT_EQ(daliLightSensorCommandText(114), QStringLiteral("Unknown"));
    EXPECT_EQ(daliLightSensorCommandText(118), QStringLiteral("Send luminance values (disable)"));
    EXPECT_EQ(daliMotionCommandText(101), QStringLiteral("Off"));
    EXPECT_EQ(daliMotionCommandText(108), QStringLiteral("Motion Detected"));
    EXPECT_EQ(daliMotionCommandText(0), QStringLiteral("Unknown"));
    EXPECT_EQ(daliMotionSensorCommandText(119), QStringLiteral("Send motion events (enable)"));
    EXPECT_EQ(daliMotionSensorCommandText(121), QStringLiteral("Unknown"));
    EXPECT_EQ(dimmingCurveText(0), QStringLiteral("DALI Native"));
    EXPECT_EQ(dimmingCurveText(1), QStringLiteral("Linear"));
    EXPECT_EQ(dimmingCurveText(-1), QStringLiteral("Unknown"));
    // Cut down to a byte, 256 would become 0 and read DALI Native, so the value must be looked up
    // at full width.
    EXPECT_EQ(dimmingCurveText(256), QStringLiteral("Unknown"));
}

TEST(DaliTest, WhiteAndAmberAreTakenBeforeSubtracting)
{
    struct Case
    {
        std::array<quint8, 3> rgb;
        bool subtract;
        std::array<quint8, 5> expected; // red, green, blue, white, amber
    };
    // White is the smallest of the three colours and amber the smaller of red and green. For 200,
    // 150, 100 that is 100 and 150; taken after subtracting, amber would be 50. Subtracting takes
    // white off each colour, but not amber.
    const Case cases[] = {
        {{200, 150, 100}, true, {100, 50, 0, 100, 150}},
        {{200, 150, 100}, false, {200, 150, 100, 100, 150}},
        {{0, 150, 100}, true, {0, 150, 100, 0, 0}},
        {{10, 20, 30}, true, {0, 10, 20, 10, 10}},
    };
    for (const Case &c : cases) {
        std::array<quint8, 5> result{c.rgb[0], c.rgb[1], c.rgb[2], 9, 9};
        splitWhiteAndAmber(result[0], result[1], result[2], result[3], result[4], c.subtract);
        EXPECT_EQ(result, c.expected);
    }
}

TEST(DaliTest, IndexAndFlagShareAByte)
{
    // The index takes the low six bits and the flag the two above. Index 255 is stored as 16, so
    // with flag 1 the byte is 16 plus 64, or 80.
    EXPECT_EQ(packIndexAndFlag(255, 1), 80);
    EXPECT_EQ(packIndexAndFlag(5, 0), 5);
    EXPECT_EQ(packIndexAndFlag(63, 3), 255);
    EXPECT_EQ(unpackIndexAndFlag(80), std::make_pair(quint8(255), true));
    EXPECT_EQ(unpackIndexAndFlag(5), std::make_pair(quint8(5), false));
    EXPECT_EQ(unpackIndexAndFlag(255), std::make_pair(quint8(63), true));
    for (int index = 0; index < 64; ++index) {
        // A stored 16 reads back as 255, so index 16 is replaced here. Flag 2 comes back as true,
        // since reading keeps only whether the flag was nonzero.
        const quint8 stored = index == 16 ? 255 : quint8(index);
        EXPECT_EQ(unpackIndexAndFlag(packIndexAndFlag(stored, 2)), std::make_pair(stored, true));
    }
}

} // namespace
