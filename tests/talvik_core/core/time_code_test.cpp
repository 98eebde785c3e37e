/*
 * Checks the conversion of milliseconds into hours, minutes, seconds and frames, its text form,
 * and the rates and names of the frame formats. A last test covers the comparison of seven-byte
 * values.
 */
#include "talvik_core/core/time_code.h"

#include <gtest/gtest.h>

#include <array>

TEST(TimeCode, TextsAtTheCommonFrameRates)
{
    struct Case
    {
        int32_t ms;
        uint32_t format;
        const char *text;
    };
    // Frames are the milliseconds left over times the rate / 1000, rounded up: 500 ms at 24 gives
    // 12, and 789 ms at 25 gives 19.725, so 20. A full count carries upward, as 59999 ms at 30
    // does into the next minute. Negative input gives zero.
    const Case cases[] = {
        {0, TimecodeFilm24, "00:00:00.00"},
        {0, TimecodeEbu25, "00:00:00.00"},
        {0, TimecodeSmpte30, "00:00:00.00"},
        {40, TimecodeEbu25, "00:00:00.01"},
        {41, TimecodeEbu25, "00:00:00.02"}, // frames round up
        {999, TimecodeEbu25, "00:00:01.00"}, // 24.975 frames round up and carry
        {1001, TimecodeFilm24, "00:00:01.01"},
        {1500, TimecodeFilm24, "00:00:01.12"},
        {1500, TimecodeNtsc30, "00:00:01.15"},
        {59999, TimecodeSmpte30, "00:01:00.00"},
        {3599999, TimecodeEbu25, "01:00:00.00"},
        {3600000, TimecodeEbu25, "01:00:00.00"},
        {45296789, TimecodeEbu25, "12:34:56.20"},
        {921600000, TimecodeEbu25, "00:00:00.00"}, // hours wrap at 256
        {1033, 9, "00:00:01.01"}, // unknown formats count 30 frames
        {-500, TimecodeEbu25, "00:00:00.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatTimecodeFromMs(c.ms, c.format), QString::fromLatin1(c.text))
            << c.ms << " ms, format " << c.format;
}

TEST(TimeCode, FieldsOfAConversion)
{
    // 3723 s is 1:02:03, and the remaining 40 ms is exactly one frame at 25.
    const Timecode t = timecodeFromMs(3723040, TimecodeEbu25);
    EXPECT_EQ(t.hours, 1);
    EXPECT_EQ(t.minutes, 2);
    EXPECT_EQ(t.seconds, 3);
    EXPECT_EQ(t.frames, 1);
}

TEST(TimeCode, TextIgnoresTheFrameFlagBits)
{
    // The top two bits of the frame byte are flags; masking them leaves 17.
    Timecode t{1, 2, 3, uint8_t(0xC0 | 17)};
    EXPECT_EQ(formatTimecode(t), u"01:02:03.17"_qs);
    clearTimecode(t);
    EXPECT_EQ(t, Timecode{});
    EXPECT_EQ(formatTimecode(t), u"00:00:00.00"_qs);
}

TEST(TimeCode, RatesAndNames)
{
    // Indexed by format number. Format 4 has the name Unknown but still a rate of 30, while 5 and
    // 6 have rate 0.
    const uint32_t rates[] = {24, 25, 30, 30, 30, 0, 0};
    const char *names[] = {"Film24", "EBU25", "NTSC30", "SMPTE30", "Unknown", "Unknown", "Unknown"};
    for (uint32_t format = 0; format < 7; ++format) {
        EXPECT_EQ(timecodeFrameRate(format), rates[format]) << format;
        EXPECT_EQ(timecodeFormatName(format), QString::fromLatin1(names[format])) << format;
    }
    // Equal addresses show that a reference to one shared string is returned.
    EXPECT_EQ(&timecodeFormatName(9), &timecodeFormatName(4));
}

TEST(TimeCode, SevenByteValues)
{
    std::array<uint8_t, 7> a = {1, 2, 3, 4, 5, 6, 7};
    std::array<uint8_t, 7> b = a;
    EXPECT_TRUE(sameSevenByteValue(a, b));
    for (size_t i = 0; i < 7; ++i) {
        // Starting again from a leaves exactly one byte different, so a comparison that skipped a
        // position would be caught.
        b = a;
        b[i] ^= 0x80;
        EXPECT_FALSE(sameSevenByteValue(a, b)) << "byte " << i;
    }
}
