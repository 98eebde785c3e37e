/*
 * Checks sunrise, sunset and twilight times worked out in fixed point from a day table and an arc
 * cosine table. SunTimeCache holds the site; computeSunTimes turns it and a zero-based month and
 * day into seconds from midnight UTC, and the cache offers these as local dates and times. The
 * site has to be set before events exist, and the time zone belongs to the process, so the fixture
 * sets and restores both.
 */
#include "talvik_core/core/sun_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <numbers>
#include <optional>
#include <string>

namespace {

// The value 1.0 in the tables' fixed-point form, with 16 fraction bits.
constexpr double kFixed = 65536.0;

// Takes calendar numbers and stores them as DateTime does: years from 2000, month and day from
// zero. 16 June 2024 becomes 24, 5, 15. Years outside 2000 to 2255 would wrap in the byte.
DateTime localDate(int year, int month, int dayOfMonth, int hours = 12, int minutes = 0)
{
    DateTime value;
    value.year = std::uint8_t(year - 2000);
    value.month = std::uint8_t(month - 1);
    value.day = std::uint8_t(dayOfMonth - 1);
    value.hours = std::uint8_t(hours);
    value.minutes = std::uint8_t(minutes);
    value.seconds = 0;
    return value;
}

// The events are local times: each test chooses its zone, and the site and
// the cache are process-wide, so every test starts from a forgotten site.
class SunTimeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Copied into a string at once, since the pointer from getenv may not survive the setenv
        // below.
        if (const char *tz = std::getenv("TZ"))
            m_savedTz = tz;
        useZone("UTC0");
        SunTimeCache::forgetLocation();
    }

    void TearDown() override
    {
        SunTimeCache::forgetLocation();
        // An unset TZ is kept apart from an empty one, as the two can mean different zones.
        if (m_savedTz)
            setenv("TZ", m_savedTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    static void useZone(const char *tz)
    {
        // The 1 overwrites an existing value; tzset makes the C library read it.
        setenv("TZ", tz, 1);
        tzset();
    }

private:
    std::optional<std::string> m_savedTz;
};

// Takes calendar numbers and undoes the stored offsets. The ASSERT leaves only this helper, so the
// calling test goes on after an invalid value.
void expectTime(const DateTime &value, int year, int month, int day, int hours, int minutes)
{
    ASSERT_TRUE(value.isValid());
    EXPECT_EQ(value.year + 2000, year);
    EXPECT_EQ(value.month + 1, month);
    EXPECT_EQ(value.day + 1, day);
    EXPECT_EQ(value.hours, hours);
    EXPECT_EQ(value.minutes, minutes);
    EXPECT_EQ(value.seconds, 0);
}

} // namespace

TEST(SunTimeTables, DayTableSampleRows)
{
    struct Row
    {
        int month, day;
        double equationOfTime, declinationCosine, declinationTangent;
    };
    // Months and days count from zero, so {5, 15} is 16 June. The equation of time is in minutes.
    const Row rows[] = {
        {0, 0, -2.9042, 0.92010, -0.42567},
        {5, 15, -0.2406, 0.91823, 0.43130},
        {11, 30, -2.4534, 0.91960, -0.42715},
    };
    for (const Row &r : rows) {
        const SunDayRow &row = sunDayRow(r.month, r.day);
        EXPECT_NEAR(row.equationOfTime / kFixed, r.equationOfTime, 1e-4) << r.month << "/" << r.day;
        EXPECT_NEAR(row.declinationCosine / kFixed, r.declinationCosine, 2e-5) << r.month << "/" << r.day;
        EXPECT_NEAR(row.declinationTangent / kFixed, r.declinationTangent, 2e-5) << r.month << "/" << r.day;
    }
}

TEST(SunTimeTables, DayTableStaysPhysical)
{
    for (int month = 0; month < 12; ++month) {
        // Each month has 31 rows, so even days missing from the calendar, such as 30 February,
        // must hold sensible values.
        for (int day = 0; day < 31; ++day) {
            const SunDayRow &row = sunDayRow(month, day);
            const double c = row.declinationCosine / kFixed, t = row.declinationTangent / kFixed;
            SCOPED_TRACE(testing::Message() << month << "/" << day);
            EXPECT_LE(std::abs(row.equationOfTime / kFixed), 17.0);
            // The tangent is turned back into degrees; the sun's declination stays within the tilt
            // of the Earth's axis, about 23.44 degrees.
            EXPECT_LE(std::abs(std::atan(t)) * 180 / std::numbers::pi, 23.5);
            // The cosine and the tangent describe the same declination.
            EXPECT_NEAR(c * c * (1 + t * t), 1.0, 1e-4);
        }
    }
}

TEST(SunTimeTables, InverseCosineTable)
{
    // Index i stands for the cosine i / 511 - 1: 0 is -1 (180 degrees), 511 is 0 (90 degrees) and
    // 1022 is 1 (0 degrees).
    EXPECT_EQ(sunAcosTable[0], 180 * 65536);
    EXPECT_EQ(sunAcosTable[511], 90 * 65536);
    EXPECT_EQ(sunAcosTable[1022], 0);
    for (int i = 0; i < sunAcosTableSize; ++i) {
        // The clamp keeps rounding from pushing the argument past 1, where acos gives NaN.
        const double expected = std::acos(std::clamp(-1.0 + i / 511.0, -1.0, 1.0)) * 180 / std::numbers::pi;
        ASSERT_NEAR(sunAcosTable[size_t(i)] / kFixed, expected, 1.0 / kFixed) << i;
    }
}

TEST(SunTimeTables, FixedPointArcCosine)
{
    EXPECT_EQ(acosDegreesFixed(65536), 0); // the last entry, without reading past it
    EXPECT_EQ(acosDegreesFixed(-65536), 180 * 65536);
    EXPECT_EQ(acosDegreesFixed(0), 90 * 65536);
    // Arguments beyond plus or minus 1.0 are held at the ends of the range, giving 0 or 180
    // degrees.
    EXPECT_EQ(acosDegreesFixed(200000), 0);
    EXPECT_EQ(acosDegreesFixed(-200000), 180 * 65536);
    // Table entries lie about 128 apart in x (65536 / 511), so steps of 997 mostly fall between
    // them and test the interpolation.
    for (int x = -65536; x <= 65536; x += 997) {
        const double expected = std::acos(x / kFixed) * 180 / std::numbers::pi;
        // Linear steps of 1/511 lose most near the ends of the range.
        const double tolerance = std::abs(x) > 64000 ? 0.5 : 0.02;
        ASSERT_NEAR(acosDegreesFixed(x) / kFixed, expected, tolerance) << x;
    }
}

TEST_F(SunTimeTest, BeforeAnySiteTheRawValuesAreMinusOne)
{
    // With no site known, -1 marks the raw values, and no event may be computed from them.
    const SunTimeCache::Site site = SunTimeCache::site();
    EXPECT_EQ(site.latitudeCosine, -1);
    EXPECT_EQ(site.latitudeTangent, -1);
    EXPECT_EQ(site.longitude, -1);
    const SunTimes times = computeSunTimes(5, 15);
    EXPECT_EQ(times.sunrise, noSunEvent);
    EXPECT_EQ(times.nauticalDusk, noSunEvent);
    EXPECT_FALSE(SunTimeCache::sunrise(localDate(2024, 6, 16)).hasDate());
}

TEST_F(SunTimeTest, SitesAndDays)
{
    struct Case
    {
        const char *name;
        SiteCoordinate latitude, longitude;
        int month, day;
        SunTimeCache::Site site;
        SunTimes times;
    };
    // A coordinate is hemisphere, degrees, minutes, seconds, with 1 for south or west. For
    // Helsinki the cosine is 32602 / 65536 = 0.4975 and the longitude 1634030 / 65536 = 24.933
    // degrees. Sunrise at 3240 s is 00:54 UTC; a civil dawn of -3300 s is 23:05 on the day before.
    // Sydney's southern latitude makes its tangent negative. Empty braces leave the times at the
    // defaults of SunTimes.
    const Case cases[] = {
        {"Helsinki, 16 June",
         {0, 60, 10, 0},
         {0, 24, 56, 0},
         5,
         15,
         {32602, 114278, 1634030},
         {3240, 71220, -3300, 77760, noSunEvent, noSunEvent}},
        {"Greenwich, 1 January",
         {0, 51, 28, 37},
         {0, 0, 0, 5},
         0,
         0,
         {40817, 82322, 91},
         {29100, 57600, 26700, 60000, 24180, 62580}},
        {"Tokyo, 16 June",
         {0, 35, 41, 0},
         {0, 139, 41, 0},
         5,
         15,
         {53231, 47063, 9154286},
         {-16500, 35880, -18300, 37680, -20580, 39960}},
        {"Sydney, 16 June",
         {1, 33, 52, 0},
         {0, 151, 12, 0},
         5,
         15,
         {54416, -43983, 9909043},
         {-10920, 24780, -12600, 26400, -14460, 28320}},
        {"80 N, 16 June", {0, 80, 0, 0}, {0, 0, 0, 0}, 5, 15, {11380, 371673, 0}, {}},
        {"80 N, 21 December", {0, 80, 0, 0}, {0, 0, 0, 0}, 11, 20, {11380, 371673, 0}, {}},
        {"80 N, 21 March",
         {0, 80, 0, 0},
         {0, 0, 0, 0},
         2,
         20,
         {11380, 371673, 0},
         {21000, 66360, 13320, 74040, noSunEvent, noSunEvent}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // localDate wants calendar numbers, while computeSunTimes below takes the zero-based ones
        // as they are.
        SunTimeCache::setLocation(c.latitude, c.longitude, localDate(2024, c.month + 1, c.day + 1));
        const SunTimeCache::Site site = SunTimeCache::site();
        EXPECT_EQ(site.latitudeCosine, c.site.latitudeCosine);
        EXPECT_EQ(site.latitudeTangent, c.site.latitudeTangent);
        EXPECT_EQ(site.longitude, c.site.longitude);
        const SunTimes t = computeSunTimes(c.month, c.day);
        EXPECT_EQ(t.sunrise, c.times.sunrise);
        EXPECT_EQ(t.sunset, c.times.sunset);
        EXPECT_EQ(t.civilDawn, c.times.civilDawn);
        EXPECT_EQ(t.civilDusk, c.times.civilDusk);
        EXPECT_EQ(t.nauticalDawn, c.times.nauticalDawn);
        EXPECT_EQ(t.nauticalDusk, c.times.nauticalDusk);
    }
}

TEST_F(SunTimeTest, PolarDayLeavesTheCachedEventsUnset)
{
    const DateTime midsummer = localDate(2024, 6, 16);
    SunTimeCache::setLocation({0, 80, 0, 0}, {0, 15, 0, 0}, midsummer);
    EXPECT_FALSE(SunTimeCache::sunrise(midsummer).hasDate());
    EXPECT_FALSE(SunTimeCache::sunset(midsummer).hasDate());
    EXPECT_FALSE(SunTimeCache::civilDawn(midsummer).hasDate());
    EXPECT_FALSE(SunTimeCache::nauticalDusk(midsummer).hasDate());
    // The equinox still has its sunrise.
    EXPECT_TRUE(SunTimeCache::sunrise(localDate(2024, 3, 21)).isValid());
}

TEST_F(SunTimeTest, PolesHaveNoEventsAndNoDivisionByZero)
{
    for (std::uint8_t hemisphere : {0, 1}) {
        SunTimeCache::setLocation({hemisphere, 90, 0, 0}, {0, 0, 0, 0}, localDate(2024, 3, 21));
        // The cosine must be exactly 0 at a pole, where the tangent has no finite value; a tiny
        // remainder could slip past a test for zero.
        EXPECT_EQ(SunTimeCache::site().latitudeCosine, 0);
        // Day index 20 is the 21st, so the equinox and solstice months are tried close to those
        // events.
        for (int month = 0; month < 12; ++month) {
            const SunTimes t = computeSunTimes(month, 20);
            EXPECT_EQ(t.sunrise, noSunEvent) << month;
            EXPECT_EQ(t.civilDusk, noSunEvent) << month;
            EXPECT_EQ(t.nauticalDawn, noSunEvent) << month;
        }
    }
}

TEST_F(SunTimeTest, DaysOutsideTheTableHaveNoEvents)
{
    SunTimeCache::setLocation({0, 60, 0, 0}, {0, 25, 0, 0}, localDate(2024, 6, 16));
    // Indices are zero-based: month 12 and day 31 are each one past the end, and -1 is one before
    // the start.
    EXPECT_EQ(computeSunTimes(12, 0).sunrise, noSunEvent);
    EXPECT_EQ(computeSunTimes(0, 31).sunset, noSunEvent);
    EXPECT_EQ(computeSunTimes(-1, 0).civilDawn, noSunEvent);
}

TEST_F(SunTimeTest, CachedEventsAreLocalTimes)
{
    const DateTime date = localDate(2024, 6, 16);
    // The zone is still UTC0 here, so local times equal the raw UTC seconds: sunset at 71220 s is
    // 19:47.
    SunTimeCache::setLocation({0, 60, 10, 0}, {0, 24, 56, 0}, date);
    expectTime(SunTimeCache::sunrise(date), 2024, 6, 16, 0, 54);
    expectTime(SunTimeCache::sunset(date), 2024, 6, 16, 19, 47);
    // Civil dawn lies before midnight UTC: it is kept on the day before.
    expectTime(SunTimeCache::civilDawn(date), 2024, 6, 15, 23, 5);
    expectTime(SunTimeCache::civilDusk(date), 2024, 6, 16, 21, 36);
    EXPECT_FALSE(SunTimeCache::nauticalDawn(date).hasDate());

    // POSIX zones count west as positive, so EET-2 is two hours ahead of UTC, and three in summer.
    // Sunrise moves from 00:54 to 03:54, and civil dawn from 23:05 on the 15th to 02:05 on the
    // 16th.
    useZone("EET-2EEST,M3.5.0/3,M10.5.0/4");
    // useZone changes only the environment; the events are worked out afresh here for the new
    // zone.
    SunTimeCache::refresh(date);
    expectTime(SunTimeCache::sunrise(date), 2024, 6, 16, 3, 54);
    expectTime(SunTimeCache::civilDawn(date), 2024, 6, 16, 2, 5);
}

TEST_F(SunTimeTest, TheDayDoesNotDependOnTheTimeOfTheAskedDate)
{
    // Tokyo, nine hours ahead of UTC: local midnight lies on the UTC day
    // before, yet the events belong to the asked day.
    useZone("JST-9");
    // In UTC, hours 0 and 8 fall on 15 June and hours 12 and 23 on 16 June. The answers must
    // agree: sunrise at -16500 s is 19:25 UTC on the 15th, or 04:25 in Tokyo on the 16th.
    for (int hour : {0, 8, 12, 23}) {
        SCOPED_TRACE(hour);
        const DateTime date = localDate(2024, 6, 16, hour);
        SunTimeCache::setLocation({0, 35, 41, 0}, {0, 139, 41, 0}, date);
        expectTime(SunTimeCache::sunrise(date), 2024, 6, 16, 4, 25);
        expectTime(SunTimeCache::sunset(date), 2024, 6, 16, 18, 58);
    }
    // New York, hours behind: a late evening asks for its own day too.
    useZone("EST5EDT,M3.2.0,M11.1.0");
    // 23:30 in New York in summer is 03:30 UTC on the 17th, yet the events of the 16th are wanted.
    const DateTime evening = localDate(2024, 6, 16, 23, 30);
    SunTimeCache::setLocation({0, 40, 43, 0}, {1, 74, 0, 0}, evening);
    const DateTime rise = SunTimeCache::sunrise(evening);
    EXPECT_EQ(rise.day + 1, 16);
    EXPECT_EQ(rise.hours, 5);
}

TEST_F(SunTimeTest, RequestsForAnotherDayOrYearRecompute)
{
    const DateTime june = localDate(2024, 6, 16);
    SunTimeCache::setLocation({0, 51, 28, 37}, {0, 0, 0, 5}, june);
    const DateTime juneSunrise = SunTimeCache::sunrise(june);
    // Hours and minutes are compared with themselves, so this checks only validity, the date and
    // the zero seconds.
    expectTime(juneSunrise, 2024, 6, 16, juneSunrise.hours, juneSunrise.minutes);

    const DateTime january = localDate(2025, 1, 1);
    // No setLocation for the new day: the request itself brings the cache to January. 29100 s is
    // 08:05.
    expectTime(SunTimeCache::sunrise(january), 2025, 1, 1, 8, 5);
    expectTime(SunTimeCache::sunset(january), 2025, 1, 1, 16, 0);

    // Same day and month, another year: the answer carries the asked year.
    const DateTime nextJune = localDate(2025, 6, 16);
    const DateTime nextSunrise = SunTimeCache::sunrise(nextJune);
    expectTime(nextSunrise, 2025, 6, 16, juneSunrise.hours, juneSunrise.minutes);

    // The site outlives clear, unlike forgetLocation, so the next request can compute again.
    SunTimeCache::clear();
    EXPECT_TRUE(SunTimeCache::sunset(january).isValid()); // recomputed on demand
}

TEST_F(SunTimeTest, ADateWithoutDayLeavesTheCache)
{
    const DateTime date = localDate(2024, 6, 16);
    SunTimeCache::setLocation({0, 60, 10, 0}, {0, 24, 56, 0}, date);
    // A default DateTime has no date to compute for. It must neither lose the site nor disturb the
    // answer for 16 June.
    SunTimeCache::recompute(DateTime());
    expectTime(SunTimeCache::sunrise(date), 2024, 6, 16, 0, 54);
}
