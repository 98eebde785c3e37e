/*
 * Checks the sunrise, sunset and twilight calculation from the ground up: the solar table and the
 * fixed-point arc cosine it rests on, then whole days at known sites. Coordinates become a
 * SunSite, and computeSunTimes turns that and a date into six times in seconds from midnight UTC.
 * Table values, cosines and tangents are integers with 16 fraction bits, so 65536 stands for 1.0.
 * The tables are held both to recorded values and to a series computed here in double precision,
 * so an error in one shows apart from an error in the calculation.
 */
#include "scheduling/event/location_data.h"
#include "scheduling/event/sun_tables.h"
#include "scheduling/event/sun_times.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QStringList>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

using namespace Scheduling;

namespace {

constexpr qint32 none = noSunTime;

// Seconds from midnight, the unit of SunTimes: hm(3, 43) is 223 minutes, or 13380.
qint32 hm(int hours, int minutes)
{
    return (hours * 60 + minutes) * 60;
}

SunSite siteAt(GeoCoord latitude, GeoCoord longitude)
{
    return SunSite::fromCoordinates(latitude, longitude);
}

// The first value is the hemisphere, 0 for north or east and 1 for south or west, then come
// degrees, minutes and seconds. London's longitude is thus 0°07' W.
const GeoCoord london[2] = {{0, 51, 30, 0}, {1, 0, 7, 0}};
const GeoCoord svalbard[2] = {{0, 78, 13, 0}, {0, 15, 38, 0}};

// The values of the solar table by their defining series, in double
// precision; the table must follow them to the last place or two.
struct SeriesRow
{
    // In minutes of time.
    double equationOfTime;
    // In radians.
    double declination;
};

// Days count from 1 in a year of 365 days, so 1 March is day 60.
SeriesRow seriesOfDay(int dayOfYear)
{
    const double g = 2 * M_PI * (dayOfYear - 1) / 365.0;
    // The bracket is an angle in radians. The factor 229.18 is 1440 / 2π and turns it into minutes
    // of the day.
    const double eot = 229.18 * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) -
                                 0.014615 * std::cos(2 * g) - 0.040849 * std::sin(2 * g));
    const double decl = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) - 0.006758 * std::cos(2 * g) +
                        0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
    return {eot, decl};
}

} // namespace

TEST(SunTimes, WorkedSites)
{
    const SunTimes londonMidsummer = computeSunTimes(siteAt(london[0], london[1]), QDate(2023, 6, 22));
    // The pairs are sunrise and sunset, civil dawn and dusk, nautical dawn and dusk. They are in
    // UTC, an hour behind London's summer clock.
    EXPECT_EQ(londonMidsummer, (SunTimes{hm(3, 43), hm(20, 21), hm(2, 55), hm(21, 9), hm(1, 40), hm(22, 24)}));

    const SunSite arctic = siteAt(svalbard[0], svalbard[1]);
    EXPECT_EQ(computeSunTimes(arctic, QDate(2023, 6, 22)), SunTimes{}) << "midnight sun";
    // Each event is judged by itself: the sun stays too low for the first two pairs but not for
    // the third. The middle of 9:57 and 11:54 is about 10:55, because 15°38' E has its noon some
    // 62 minutes before Greenwich.
    EXPECT_EQ(computeSunTimes(arctic, QDate(2023, 12, 22)), (SunTimes{none, none, none, none, hm(9, 57), hm(11, 54)}))
        << "polar night with nautical twilight only";
}

TEST(SunTimes, NothingWithoutDateOrSite)
{
    const SunSite site = siteAt(london[0], london[1]);
    EXPECT_EQ(computeSunTimes(site, QDate()), SunTimes{});
    EXPECT_EQ(computeSunTimes(SunSite{}, QDate(2023, 3, 20)), SunTimes{});
    EXPECT_FALSE(siteAt(GeoCoord{}, london[1]).isSet()) << "a coordinate with hemisphere 255 is no location";
    EXPECT_FALSE(siteAt(london[0], GeoCoord{}).isSet());
    EXPECT_EQ(computeSunTimes(siteAt(GeoCoord{}, GeoCoord{}), QDate(2023, 3, 20)), SunTimes{});
}

TEST(SunTimes, PolesAndDamagedCoordinatesGiveNoTimesWithoutFailing)
{
    // Both poles, a second of arc short of each, and degrees that no latitude can have.
    const GeoCoord cases[] = {
        {0, 90, 0, 0}, {1, 90, 0, 0}, {0, 89, 59, 59}, {1, 89, 59, 59}, {0, 255, 255, 255}, {0, 180, 0, 0},
    };
    for (const GeoCoord &latitude : cases) {
        const SunSite site = siteAt(latitude, GeoCoord{0, 10, 0, 0});
        for (int month = 1; month <= 12; ++month) {
            const SunTimes times = computeSunTimes(site, QDate(2023, month, 15));
            // The hour angle is undefined at the pole; elsewhere any result
            // must at least be a time within a few days of the date.
            for (qint32 value : {times.sunrise, times.sunset, times.civilDawn, times.civilDusk}) {
                if (value != none) {
                    EXPECT_GT(value, -2 * 86400);
                    EXPECT_LT(value, 3 * 86400);
                }
            }
        }
    }
    // Each pole at its own midsummer, when the sun stays up all day.
    EXPECT_EQ(computeSunTimes(siteAt({0, 90, 0, 0}, {0, 0, 0, 0}), QDate(2023, 6, 21)), SunTimes{});
    EXPECT_EQ(computeSunTimes(siteAt({1, 90, 0, 0}, {0, 0, 0, 0}), QDate(2023, 12, 21)), SunTimes{});
}

namespace {

// A raw site whose cosine of the hour angle for sunrise is exactly the
// given value: the tangent input is searched for it.
std::optional<SunSite> siteWithSunriseCosine(const QDate &date, qint64 wanted)
{
    // The table counts months and days from 0, so 15 June is month 5, slot 14.
    const qint64 cd = getSunTableCosDeclination(date.month() - 1, date.day() - 1);
    const qint64 td = getSunTableTanDeclination(date.month() - 1, date.day() - 1);
    // A fixed cosine of about 0.61. It need not match the tangent tried below, since SunSite holds
    // the two as separate numbers and the search sets them directly.
    const qint32 cosLatitude = 40000;
    // The product of two values with 16 fraction bits has 32. Times 65536 it has 48, and the shift
    // by 32 leaves 16 again, with half a unit added first so that it rounds.
    const qint64 b = ((cd * cosLatitude) * 65536 + (qint64(1) << 31)) >> 32;
    // Integer division drops the fraction towards zero. This part does not depend on the tangent,
    // so it stays outside the loop.
    const qint64 quotient = qint64(-952) * 65536 / b;
    // In mid-June the declination tangent is about 0.43, so one step of tanLatitude changes c by 0
    // or 1 and no whole value is skipped. The ends give c of about 86000 either way, enough to
    // reach 65537 and -65537.
    for (qint32 tanLatitude = -200000; tanLatitude <= 200000; ++tanLatitude) {
        const qint64 c = (td * tanLatitude + 32768) >> 16;
        if (quotient - c == wanted)
            return SunSite{cosLatitude, tanLatitude, 0};
    }
    // No tangent in the range gives the wanted cosine; the callers assert on this.
    return std::nullopt;
}

} // namespace

TEST(SunTimes, HourAngleCosineAtTheBoundsStillGivesTimes)
{
    const QDate date(2023, 6, 15);
    for (qint64 bound : {qint64(65536), qint64(-65536)}) {
        const std::optional<SunSite> atBound = siteWithSunriseCosine(date, bound);
        ASSERT_TRUE(atBound) << bound;
        const SunTimes times = computeSunTimes(*atBound, date);
        EXPECT_NE(times.sunrise, none) << bound;
        EXPECT_NE(times.sunset, none) << bound;
        // A cosine of 1 is an hour angle of 0, so both times fall on solar noon. A cosine of -1 is
        // 180°, twelve hours to each side of noon.
        if (bound > 0) {
            EXPECT_EQ(times.sunrise, times.sunset) << "the sun just touches the horizon at noon";
        } else {
            EXPECT_EQ(times.sunset - times.sunrise, 86400) << "the sun just touches the horizon at midnight";
        }

        // One unit further there is no sunrise. fixedAcosDegrees clamps its input and would still
        // return an angle, so the calculation has to test the range before it asks for one.
        const std::optional<SunSite> beyond = siteWithSunriseCosine(date, bound > 0 ? bound + 1 : bound - 1);
        ASSERT_TRUE(beyond);
        EXPECT_EQ(computeSunTimes(*beyond, date).sunrise, none) << bound;
    }
}

// The values known from the controllers' own tables must be there to the
// last unit: a single unit of a declination cosine moves a sunset by a minute
// (below).
TEST(SunTimes, TablesHoldTheControllersReferenceValues)
{
    QFile file(QStringLiteral(ORVELLO_TEST_DATA_DIR "/sun_table_reference.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    int solarRows = 0;
    int acosEntries = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // A solar row holds month, day, equation of time, cosine and tangent of the declination;
        // an acos row holds an index and its sample.
        const QStringList fields = line.split(u'\t');
        SCOPED_TRACE(line.toStdString());
        std::vector<qint32> values;
        for (qsizetype i = 1; i < fields.size(); ++i) {
            bool ok = false;
            values.push_back(fields[i].toInt(&ok));
            ASSERT_TRUE(ok) << "field " << i;
        }
        if (fields[0] == u"solar") {
            ASSERT_EQ(values.size(), 5u);
            // The file counts months and days from 1, the table from 0.
            const int month = values[0] - 1;
            const int slot = values[1] - 1;
            EXPECT_EQ(getSunTableEquationOfTime(month, slot), values[2]);
            EXPECT_EQ(getSunTableCosDeclination(month, slot), values[3]);
            EXPECT_EQ(getSunTableTanDeclination(month, slot), values[4]);
            ++solarRows;
        } else if (fields[0] == u"acos") {
            ASSERT_EQ(values.size(), 2u);
            ASSERT_GE(values[0], 0);
            ASSERT_LT(values[0], SunTables::acosEntries);
            EXPECT_EQ(SunTables::acosDegrees[values[0]], values[1]);
            ++acosEntries;
        } else {
            ADD_FAILURE() << "unknown table";
        }
    }
    // Without these counts an empty or shortened data file would pass, as the loop would have
    // compared nothing.
    EXPECT_EQ(solarRows, 7);
    EXPECT_EQ(acosEntries, 4);
    // The arc cosine reads the samples themselves at the ends and the middle.
    EXPECT_EQ(fixedAcosDegrees(-65536), SunTables::acosDegrees[0]);
    // Samples 0 to 1022 span -1 to 1, which puts 0 at sample 511.
    EXPECT_EQ(fixedAcosDegrees(0), SunTables::acosDegrees[511]);
    EXPECT_EQ(fixedAcosDegrees(65536), SunTables::acosDegrees[1022]);
}

// With the 1 January cosine one unit short, the sunset of this slot (the one
// the calculator uses for 31 December) came a minute late all round 35°15' N.
TEST(SunTimes, NewYearSlotSunsetAt35North)
{
    const SunSite site = siteAt({0, 35, 15, 0}, {0, 0, 0, 0});
    // These are 0.8166 and 0.7067 in units of 1/65536. They are asserted first, so that a wrong
    // time below points to the table or the calculation and not to the coordinates.
    ASSERT_EQ(site.cosLatitude, 53519);
    ASSERT_EQ(site.tanLatitude, 46316);
    const SunTimes times = computeSunTimes(site, QDate(2027, 1, 1));
    EXPECT_EQ(times.sunrise, hm(7, 8));
    EXPECT_EQ(times.sunset, hm(16, 57));
    EXPECT_EQ(times.civilDawn, hm(6, 40));
    EXPECT_EQ(times.civilDusk, hm(17, 26));
    EXPECT_EQ(times.nauticalDawn, hm(6, 8));
    EXPECT_EQ(times.nauticalDusk, hm(17, 57));
}

TEST(SunTimes, SolarTableFollowsItsSeries)
{
    // Days before each month in a common year. March has 59, so its slot 0 is day 59 + 0 + 1 = 60.
    constexpr std::array<int, 12> daysBefore = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    for (int month = 0; month < 12; ++month) {
        // Runs past the 31 slots of a month to see that the lookups return 0 there and do not read
        // the next month's row.
        for (int slot = 0; slot < 36; ++slot) {
            SCOPED_TRACE(testing::Message() << "month " << month << " slot " << slot);
            if (slot >= 31) {
                EXPECT_EQ(getSunTableEquationOfTime(month, slot), 0);
                EXPECT_EQ(getSunTableCosDeclination(month, slot), 0);
                EXPECT_EQ(getSunTableTanDeclination(month, slot), 0);
                // The series has a value for these days too, so they must not reach the
                // comparison.
                continue;
            }
            const SeriesRow series = seriesOfDay(daysBefore[month] + slot + 1);
            EXPECT_NEAR(getSunTableEquationOfTime(month, slot), series.equationOfTime * 65536, 2);
            EXPECT_NEAR(getSunTableCosDeclination(month, slot), std::cos(series.declination) * 65536, 2);
            EXPECT_NEAR(getSunTableTanDeclination(month, slot), std::tan(series.declination) * 65536, 2);
        }
    }
    // Slots past a month's end continue into the next month.
    EXPECT_EQ(getSunTableTanDeclination(1, 28), getSunTableTanDeclination(2, 0));
    // Slot 30 of April is day 90 + 30 + 1 = 121, the same as 1 May. In the same way the slot of 29
    // February holds the values of 1 March.
    EXPECT_EQ(getSunTableTanDeclination(3, 30), getSunTableTanDeclination(4, 0));
    // Months outside 0 to 11 also give 0.
    EXPECT_EQ(getSunTableEquationOfTime(12, 0), 0);
    EXPECT_EQ(getSunTableEquationOfTime(-1, 0), 0);
}

TEST(SunTimes, FixedArcCosine)
{
    // 180° is 11796480 and 90° is 5898240 in this scale; the expected numbers are one unit less.
    EXPECT_NEAR(fixedAcosDegrees(-65536), 11796479, 3);
    EXPECT_NEAR(fixedAcosDegrees(0), 5898239, 3);
    EXPECT_EQ(fixedAcosDegrees(65536), 0);
    // Between the samples the interpolation stays within a small fraction of
    // a degree of the true value, except near the ends, where the arc cosine
    // turns vertical.
    for (qint32 x = -65536; x <= 65536; x += 97) {
        const double exact = std::acos(x / 65536.0) * 180 / M_PI * 65536;
        // One degree is allowed beyond 60000, a cosine of about 0.92, and a hundredth of a degree
        // elsewhere.
        const double tolerance = std::abs(x) > 60000 ? 1.0 * 65536 : 0.01 * 65536;
        EXPECT_NEAR(fixedAcosDegrees(x), exact, tolerance) << x;
    }
    EXPECT_EQ(fixedAcosDegrees(70000), 0) << "clamped";
    EXPECT_EQ(fixedAcosDegrees(-70000), fixedAcosDegrees(-65536)) << "clamped";
}
