/*
 * Tables of inputs and expected results pin down two groups of duration functions that work in
 * different units. The clock and natural formatters take milliseconds, while make, split, format
 * and parse work in hundredths of a second, so a number from one group means ten times more or
 * less in the other. The last test joins the two directions by feeding formatted text back to the
 * parser.
 */
#include "talvik_core/core/duration_text.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

constexpr int kHour = 3600000;
constexpr int kMinute = 60000;

} // namespace

TEST(DurationText, ClockTexts)
{
    struct Case
    {
        int milliseconds;
        // In frame mode this is the frame rate and not a count of decimals: the last 500 ms of
        // 90500 at rate 25 are 12.5 frames, written as 13.
        unsigned precision;
        bool frameMode;
        bool compact;
        const char *text;
    };
    // A precision of 4 gives no fraction at all, unlike 3. INT_MIN has no positive counterpart in
    // an int, so its sign cannot be handled by negating the int.
    const Case cases[] = {
        {5000, 0, false, false, "00:00:05"},
        {5000, 0, false, true, "5"},
        {65000, 0, false, true, "1:05"},
        {kHour + 2 * kMinute + 5250, 2, false, true, "1:02:05.25"},
        {90000, 2, false, true, "1:30.00"},
        {5000, 2, false, true, "5.00"},
        {90000, 2, false, false, "00:01:30.00"},
        {90500, 25, true, false, "00:01:30.13"},
        {1480, 25, true, false, "00:00:01.12"},
        {1999, 25, true, false, "00:00:01.25"}, // rounding reaches the rate
        {1234, 1, false, true, "1.2"},
        {1234, 3, false, true, "1.234"},
        {1234, 4, false, true, "1"},
        {12 * kHour, 0, false, false, "12:00:00"},
        {kHour, 0, false, true, "1:00:00"},
        {0, 0, false, true, "0"},
        {-65000, 0, false, true, "-1:05"},
        {INT_MIN, 0, false, true, "-596:31:23"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(formatClockDuration(c.milliseconds, c.precision, c.frameMode, c.compact), QString(c.text))
            << c.milliseconds << " " << c.precision << " " << c.frameMode << " " << c.compact;
    }
}

TEST(DurationText, NaturalTexts)
{
    struct Case
    {
        int milliseconds;
        int precision;
        const char *text;
    };
    // Rounding comes before the split into units, so 59999 becomes 60 seconds and reads 1m.
    // Trailing zeros go, and a value that rounds to zero gives an empty text without a sign.
    const Case cases[] = {
        {0, 0, ""},
        {499, 0, ""},
        {61000, 0, "1m 1s"},
        {kHour, 0, "1h"},
        {1234, 2, "1.23s"},
        {1050, 2, "1.05s"},
        {1204, 2, "1.2s"},
        {1250, 1, "1.3s"},
        {1500, 0, "2s"},
        {86400000 + 2 * kHour + 3 * kMinute + 4500, 1, "1d 2h 3m 4.5s"},
        {59999, 0, "1m"},
        {40, 2, "0.04s"},
        {-61000, 0, "-1m 1s"},
        {-100, 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatNaturalDuration(c.milliseconds, c.precision), QString(c.text)) << c.milliseconds;
}

TEST(DurationText, MakeAndSplitHundredths)
{
    const int value = makeDuration(1, 2, 3, 4);
    EXPECT_EQ(value, 360000 + 12000 + 300 + 40);

    // Starting at -1 exposes any field that the split leaves unwritten.
    int hours = -1, minutes = -1, seconds = -1, tenths = -1;
    EXPECT_EQ(splitDuration(value + 9, hours, minutes, seconds, tenths), 4);
    EXPECT_EQ(hours, 1);
    EXPECT_EQ(minutes, 2);
    EXPECT_EQ(seconds, 3);
    EXPECT_EQ(tenths, 4);

    // Truncation is toward zero: -25 hundredths are -2 tenths, where rounding down would give -3.
    EXPECT_EQ(splitDuration(-25, hours, minutes, seconds, tenths), -2);
    EXPECT_EQ(hours + minutes + seconds, 0);
}

TEST(DurationText, FormatHundredths)
{
    struct Case
    {
        int hundredths;
        const char *text;
    };
    const Case cases[] = {
        {0, "0s"},
        {150, "1.5s"},
        {105, "1.05s"},
        {50, "0.5s"},
        {360000 + 50, "1h"},
        {360000 + 30 * 6000, "1h 30m"},
        {6000 + 2050, "1m 20.5s"},
        {30 * 360000, "30h"},
        {-150, "0s"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatDuration(c.hundredths), QString(c.text)) << c.hundredths;
}

TEST(DurationText, ParseHundredths)
{
    struct Case
    {
        const char *text;
        int hundredths;
    };
    // A last number without a unit counts as seconds, even after hours. Results stop at 24 hours,
    // 8640000, yet a number too large to read gives 0, as do units out of order.
    const Case cases[] = {
        {"1h 30m 20", 360000 + 30 * 6000 + 2000},
        {"90", 9000},
        {"1h", 360000},
        {"1h 30m", 360000 + 30 * 6000},
        {"1.5s", 150},
        {"1.05s", 105},
        {"1.5", 150},
        {".5s", 50},
        {"2m3.25s", 12325},
        {"30h 0", 8640000},
        {"99999999999h", 0},
        {"", 0},
        {"1h 30", 360000 + 3000},
        {"soon", 0},
        {"1.2.3s", 0},
        {"30m 1h", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseDuration(QString(c.text)), c.hundredths) << c.text;
}

TEST(DurationText, ParseReadsBackEveryFormattedText)
{
    // The step of 97 shares no factor with 100, so the loop meets each possible hundredths
    // remainder.
    for (int value = 0; value <= 8640000; value += 97) {
        // After hours or minutes, a fraction of a second without whole
        // seconds is not written, so only the rest can come back.
        const bool dropsFraction = value >= 6000 && value / 100 % 60 == 0;
        // For example 6014 is written as 1m and reads back as 6000.
        const int written = dropsFraction ? value - value % 100 : value;
        const QString text = formatDuration(value);
        EXPECT_EQ(parseDuration(text), written) << text.toStdString();
    }
}
