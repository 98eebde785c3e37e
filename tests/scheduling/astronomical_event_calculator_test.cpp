/*
 * Checks the calculator's sun times in two ways: against worked clock times for fixed sites, and
 * against a floating-point solar formula written out here as an independent reference. A test
 * gives the calculator a location, or coordinates and a time zone rule, then asks for an event on
 * a date. Answers are readings of the site's clock labelled Qt::UTC, and an event that does not
 * happen is an invalid QDateTime. Because times are cached, some tests change the location or the
 * rule between two queries for the same date.
 */
#include "scheduling/event/astronomical_event_calculator.h"

#include "scheduling_sites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using Scheduling::AstroEventKind;
using Scheduling::AstroTime;
using Scheduling::resolveAstroTime;
using SchedulingTest::europeanSummerTimeOff;
using SchedulingTest::europeanSummerTimeOn;
using SchedulingTest::siteAt;

namespace {

// The UTC label keeps the computer's own zone out of comparisons; it does not promise that the
// value is UTC. A sunrise at 03:43 UTC is expected as utc(2023, 6, 21, 4, 43) at a site whose
// clock is an hour ahead.
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

QDateTime noonOf(const QDate &date)
{
    return QDateTime(date, QTime(12, 0), Qt::UTC);
}

// 51 degrees 30 minutes north, 0 degrees 7 minutes west: the first field of a coordinate is the
// hemisphere, 1 for south or west. With offset 0 and no summer time dates the site's clock reads
// plain UTC.
LocationData londonOnUtc()
{
    return siteAt({0, 51, 30, 0}, {1, 0, 7, 0}, 0);
}

// Same place as londonOnUtc(), so any difference between the two comes from the summer time rule
// alone: one hour in June, none in December.
LocationData londonWithSummerTime()
{
    return siteAt({0, 51, 30, 0}, {1, 0, 7, 0}, 0, europeanSummerTimeOn, europeanSummerTimeOff);
}

// The offset is in minutes, so 60 puts the site's clock one hour ahead of UTC in winter. At 78
// degrees north the date decides which events exist at all.
LocationData svalbard()
{
    return siteAt({0, 78, 13, 0}, {0, 15, 38, 0}, 60, europeanSummerTimeOn, europeanSummerTimeOff);
}

// Leaves out AstroEventKind::None, which never has a time. The loops over this array check that no
// event is reported.
constexpr AstroEventKind allKinds[] = {
    AstroEventKind::NauticalDawn, AstroEventKind::CivilDawn, AstroEventKind::Sunrise,
    AstroEventKind::Sunset,       AstroEventKind::CivilDusk, AstroEventKind::NauticalDusk,
};

} // namespace

TEST(AstronomicalEventCalculator, NewCalculatorHasNoSite)
{
    AstronomicalEventCalculator calculator;
    EXPECT_FALSE(calculator.getSite().isSet());
    EXPECT_FALSE(calculator.getTimeZoneRule());
    // Both solstices are asked, so the missing site is what makes the times invalid, not a season
    // in which the sun stays up or down.
    for (AstroEventKind kind : allKinds) {
        EXPECT_FALSE(calculator.getSunTime(kind, noonOf(QDate(2024, 6, 21))).isValid());
        EXPECT_FALSE(calculator.getSunTime(kind, noonOf(QDate(2024, 12, 21))).isValid());
    }
}

TEST(AstronomicalEventCalculator, DateUsesTheFollowingDaysRow)
{
    // The worked values of the 22 June row answer for 21 June.
    AstronomicalEventCalculator calculator;
    calculator.setLocation(londonOnUtc());
    const QDateTime day = noonOf(QDate(2023, 6, 21));
    EXPECT_EQ(calculator.getSunrise(day), utc(2023, 6, 21, 3, 43));
    EXPECT_EQ(calculator.getSunset(day), utc(2023, 6, 21, 20, 21));
    EXPECT_EQ(calculator.getCivilDawn(day), utc(2023, 6, 21, 2, 55));
    EXPECT_EQ(calculator.getCivilDusk(day), utc(2023, 6, 21, 21, 9));
    EXPECT_EQ(calculator.getNauticalDawn(day), utc(2023, 6, 21, 1, 40));
    EXPECT_EQ(calculator.getNauticalDusk(day), utc(2023, 6, 21, 22, 24));
    // The cache is keyed by the date asked for, 21 June, and not by the date of the row that
    // supplied the values.
    EXPECT_EQ(calculator.getCachedDate(), QDate(2023, 6, 21));
    EXPECT_FALSE(calculator.getSunTime(AstroEventKind::None, day).isValid());
    EXPECT_FALSE(calculator.getSunTime(AstroEventKind(9), day).isValid());

    // Summer time puts the same events an hour later on the site's clock.
    calculator.setLocation(londonWithSummerTime());
    // A new location must drop the cached date, or the queries below would return times converted
    // with the previous rule.
    EXPECT_FALSE(calculator.getCachedDate().isValid());
    EXPECT_EQ(calculator.getSunrise(day), utc(2023, 6, 21, 4, 43));
    EXPECT_EQ(calculator.getNauticalDusk(day), utc(2023, 6, 21, 23, 24));
    // The way back takes the summer hour off again, 04:43 to 03:43. In December, on the next line,
    // the rule adds nothing and 08:00 stays 08:00.
    EXPECT_EQ(calculator.fromSiteTime(utc(2023, 6, 21, 4, 43)), utc(2023, 6, 21, 3, 43));
    EXPECT_EQ(calculator.toSiteTime(utc(2023, 12, 21, 8, 0)), utc(2023, 12, 21, 8, 0));
}

TEST(AstronomicalEventCalculator, PolarNight)
{
    AstronomicalEventCalculator calculator;
    calculator.setLocation(svalbard());
    // The 22 December row, answered for 21 December, on Central European Time.
    const QDateTime day = noonOf(QDate(2023, 12, 21));
    // At noon the sun stands about 90 - 78.2 - 23.4 = -11.6 degrees high. That is below the 6
    // degrees of civil twilight but just above the 12 of nautical twilight, so only the nautical
    // pair exists.
    EXPECT_FALSE(calculator.getSunrise(day).isValid());
    EXPECT_FALSE(calculator.getSunset(day).isValid());
    EXPECT_FALSE(calculator.getCivilDusk(day).isValid());
    EXPECT_EQ(calculator.getNauticalDawn(day), utc(2023, 12, 21, 10, 57));
    EXPECT_EQ(calculator.getNauticalDusk(day), utc(2023, 12, 21, 12, 54));

    // A missing event stays missing with a lower bound too: the resolver must not search on
    // through the winter until the sun sets again.
    EXPECT_FALSE(resolveAstroTime(calculator, {AstroEventKind::Sunset, 0}, day.date()).isValid());
    EXPECT_FALSE(resolveAstroTime(calculator, {AstroEventKind::Sunset, 0}, day.date(), QTime(8, 0)).isValid());
    // Offsets are in seconds: -600 moves the nautical dawn of 10:57 to 10:47.
    EXPECT_EQ(resolveAstroTime(calculator, {AstroEventKind::NauticalDawn, -600}, day.date()),
              utc(2023, 12, 21, 10, 47));

    // Midnight sun: no event at all.
    for (AstroEventKind kind : allKinds)
        EXPECT_FALSE(calculator.getSunTime(kind, noonOf(QDate(2023, 6, 21))).isValid());
}

TEST(AstronomicalEventCalculator, ResolveWithLowerBound)
{
    AstronomicalEventCalculator calculator;
    calculator.setLocation(londonOnUtc());
    const QDate day(2023, 6, 21);
    // Both sunrises are read from the calculator, so the cases below test only the choice of day
    // and the offset, not the sun times themselves.
    const QDateTime sunrise = calculator.getSunrise(noonOf(day));
    const QDateTime nextSunrise = calculator.getSunrise(noonOf(day.addDays(1)));
    ASSERT_EQ(sunrise, utc(2023, 6, 21, 3, 43));
    ASSERT_TRUE(nextSunrise.isValid());

    struct Case
    {
        // A null time means no lower bound, and the event of the given day is taken.
        QTime notBefore;
        // Seconds added after the day has been chosen. With a bound of 12:00 and -900, the 03:43
        // sunrise is too early, so the next day's is taken and then moved 15 minutes back.
        qint64 offset;
        QDateTime expected;
    };
    const Case cases[] = {
        {QTime(), 0, sunrise},
        {QTime(), 1800, sunrise.addSecs(1800)},
        {QTime(3, 42, 59), 0, sunrise},
        {QTime(3, 43), 0, nextSunrise}, // exactly at the bound moves on
        {QTime(12, 0), -900, nextSunrise.addSecs(-900)},
        // The bound is compared before the offset: an hour before sunrise
        // still counts as that day's event.
        {QTime(3, 0), -3600, sunrise.addSecs(-3600)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(resolveAstroTime(calculator, {AstroEventKind::Sunrise, c.offset}, day, c.notBefore), c.expected)
            << c.notBefore.toString().toStdString() << " " << c.offset;
    }
    // Without a kind or a valid date there is nothing to resolve, and the result is invalid
    // instead of falling back to some default time.
    EXPECT_FALSE(resolveAstroTime(calculator, {AstroEventKind::None, 0}, day).isValid());
    EXPECT_FALSE(resolveAstroTime(calculator, {AstroEventKind::Sunrise, 0}, QDate()).isValid());
    // A dusk after an evening start falls on the next day.
    EXPECT_EQ(resolveAstroTime(calculator, {AstroEventKind::NauticalDusk, 0}, day, QTime(23, 0)).date(),
              day.addDays(1));
}

TEST(AstronomicalEventCalculator, SiteInputs)
{
    AstronomicalEventCalculator calculator;
    // 0 degrees south is the equator like 0 degrees north.
    for (quint8 hemisphere : {quint8(0), quint8(1)}) {
        calculator.setCoordinates({hemisphere, 0, 0, 0}, {0, 10, 30, 0});
        // The site holds fixed-point numbers in which 65536 stands for 1: the cosine at the
        // equator is 1, and 10 degrees 30 minutes is 10.5 * 65536 = 688128.
        EXPECT_EQ(calculator.getSite().cosLatitude, 65536);
        EXPECT_EQ(calculator.getSite().tanLatitude, 0);
        EXPECT_EQ(calculator.getSite().longitude, 10 * 65536 + 32768);
    }
    calculator.setCoordinates({1, 33, 52, 0}, {0, 151, 12, 0});
    // The southern hemisphere shows in the sign of the tangent; the cosine is the same on both
    // sides of the equator.
    EXPECT_LT(calculator.getSite().tanLatitude, 0);
    // The cosine of 33.87 degrees is about 0.8303, near 54417 in fixed point. The tolerance of 1
    // leaves room for rounding to an integer.
    EXPECT_NEAR(calculator.getSite().cosLatitude, std::cos(-(33 + 52 / 60.0) * M_PI / 180) * 65536, 1);
    EXPECT_FALSE(calculator.getTimeZoneRule()) << "coordinates leave the rule alone";

    // The earlier check had no rule to lose. Here one of 600 minutes is set first, and it must
    // survive a change of coordinates.
    calculator.setTimeZoneRule(SiteTimeZoneRule(600));
    calculator.setCoordinates({1, 34, 0, 0}, {0, 151, 0, 0});
    ASSERT_TRUE(calculator.getTimeZoneRule());
    EXPECT_EQ(calculator.getTimeZoneRule()->getOffset(), 600);

    // A location without coordinates is no site, not the equator at Greenwich.
    calculator.setLocation(LocationData());
    EXPECT_FALSE(calculator.getSite().isSet());
    EXPECT_FALSE(calculator.getTimeZoneRule());
    // At an equinox the sun sets at the equator, so a default site at 0, 0 would give a valid time
    // and fail here.
    EXPECT_FALSE(calculator.getSunset(noonOf(QDate(2024, 3, 20))).isValid());
}

TEST(AstronomicalEventCalculator, ClearingForgetsCachedTimes)
{
    AstronomicalEventCalculator calculator;
    calculator.setLocation(londonWithSummerTime());
    const QDateTime day = noonOf(QDate(2024, 7, 1));
    // This query fills the cache; without it the checks after clearLocation() could not catch a
    // stale time.
    const QDateTime sunset = calculator.getSunset(day);
    ASSERT_TRUE(sunset.isValid());

    calculator.clearLocation();
    EXPECT_FALSE(calculator.getSite().isSet());
    EXPECT_FALSE(calculator.getSunset(day).isValid()) << "the old site's sunset outlived it";

    // Without a rule the computer's clock stands in; the cached times must be
    // converted again.
    calculator.setLocation(londonWithSummerTime());
    ASSERT_EQ(calculator.getSunset(day), sunset);
    calculator.clearTimeZoneRule();
    // London's clock is an hour ahead on 1 July, so real UTC is the cached sunset less 3600
    // seconds.
    const QDateTime utcSunset = sunset.addSecs(-3600);
    const QDateTime local = utcSunset.toLocalTime();
    // The local date and time are relabelled as UTC to match how the calculator returns clock
    // readings. The expectation is built from the computer's own zone, so the test does not depend
    // on a particular one.
    EXPECT_EQ(calculator.getSunset(day), QDateTime(local.date(), local.time(), Qt::UTC));
    EXPECT_EQ(calculator.fromSiteTime(QDateTime(local.date(), local.time(), Qt::UTC)), utcSunset);
}

TEST(AstronomicalEventCalculator, PolesGiveNoTimesWithoutFailing)
{
    AstronomicalEventCalculator calculator;
    // At 90 degrees the cosine of the latitude is 0 and the tangent has no finite value, so the
    // usual hour angle formula cannot be used.
    for (quint8 hemisphere : {quint8(0), quint8(1)}) {
        calculator.setLocation(siteAt({hemisphere, 90, 0, 0}, {0, 0, 0, 0}, 0));
        for (int month = 1; month <= 12; ++month) {
            for (AstroEventKind kind : allKinds)
                EXPECT_FALSE(calculator.getSunTime(kind, noonOf(QDate(2024, month, 1))).isValid());
        }
    }
}

namespace {

// The sun times of the NOAA solar calculator (after Meeus), in minutes after
// 00:00 UTC of the date, for the sun's centre at the given zenith angle;
// none when the sun does not reach it. Iterated at the time of the event.
struct NoaaEvent
{
    // May fall outside 0 to 1440, because the minutes count from UTC midnight: at 150 degrees west
    // solar noon is near minute 1320, and sunset belongs to the next UTC date.
    double rise;
    double set;
    // From the last pass, which is the one for setting. The caller uses it to skip days on which
    // the sun barely reaches the zenith angle.
    double cosHourAngle;
};

// Solves rising and setting separately, each from a first guess at solar noon. A pass computes the
// sun's position at the current estimate and derives a better time from it, since declination and
// equation of time drift during the day.
std::optional<NoaaEvent> noaaSunEvent(double latitude, double longitude, const QDate &date, double zenith)
{
    const auto rad = [](double degrees) { return degrees * M_PI / 180; };
    const auto deg = [](double radians) { return radians * 180 / M_PI; };
    // Whole Julian days begin at noon, so half a day is taken off to reach 00:00 UTC.
    const double julianMidnight = date.toJulianDay() - 0.5;
    NoaaEvent event{0, 0, 0};
    for (int direction : {1, -1}) {
        // The earth turns one degree in 4 minutes: at 15 degrees east solar noon comes at about
        // minute 660.
        double minutes = 720 - 4 * longitude;
        for (int iteration = 0; iteration < 3; ++iteration) {
            const double jc = (julianMidnight + minutes / 1440 - 2451545) / 36525;
            const double meanLongitude = std::fmod(280.46646 + jc * (36000.76983 + jc * 0.0003032), 360);
            const double meanAnomaly = 357.52911 + jc * (35999.05029 - 0.0001537 * jc);
            const double eccentricity = 0.016708634 - jc * (0.000042037 + 0.0000001267 * jc);
            const double centre = std::sin(rad(meanAnomaly)) * (1.914602 - jc * (0.004817 + 0.000014 * jc)) +
                                  std::sin(rad(2 * meanAnomaly)) * (0.019993 - 0.000101 * jc) +
                                  std::sin(rad(3 * meanAnomaly)) * 0.000289;
            const double omega = 125.04 - 1934.136 * jc;
            const double apparent = meanLongitude + centre - 0.00569 - 0.00478 * std::sin(rad(omega));
            const double meanObliquity =
                23 + (26 + (21.448 - jc * (46.815 + jc * (0.00059 - jc * 0.001813))) / 60) / 60;
            const double obliquity = meanObliquity + 0.00256 * std::cos(rad(omega));
            const double declination = std::asin(std::sin(rad(obliquity)) * std::sin(rad(apparent)));
            const double y = std::pow(std::tan(rad(obliquity / 2)), 2);
            const double l0 = rad(meanLongitude);
            const double m = rad(meanAnomaly);
            const double equationOfTime =
                4 * deg(y * std::sin(2 * l0) - 2 * eccentricity * std::sin(m) +
                        4 * eccentricity * y * std::sin(m) * std::cos(2 * l0) - 0.5 * y * y * std::sin(4 * l0) -
                        1.25 * eccentricity * eccentricity * std::sin(2 * m));
            // Spherical hour angle formula. Beyond 1 or -1 the sun stays below or above the zenith
            // angle all day, and acos() would give NaN.
            const double cosH = std::cos(rad(zenith)) / (std::cos(rad(latitude)) * std::cos(declination)) -
                                std::tan(rad(latitude)) * std::tan(declination);
            if (std::abs(cosH) > 1)
                return std::nullopt;
            event.cosHourAngle = cosH;
            // With an hour angle of 90 degrees at 15 degrees east, rising is 720 - 4 * 105 = 300
            // and setting 720 - 4 * (-75) = 1020, before the equation of time.
            minutes = 720 - 4 * (longitude + direction * deg(std::acos(cosH))) - equationOfTime;
        }
        (direction > 0 ? event.rise : event.set) = minutes;
    }
    return event;
}

} // namespace

TEST(AstronomicalEventCalculator, AgreesWithTheNoaaCalculator)
{
    struct Height
    {
        AstroEventKind rise;
        AstroEventKind set;
        // Degrees from straight overhead. 90.833 is the horizon plus refraction and the sun's
        // radius; 96 and 102 are 6 and 12 degrees below the horizon.
        double zenith;
    };
    const Height heights[] = {
        {AstroEventKind::Sunrise, AstroEventKind::Sunset, 90.833},
        {AstroEventKind::CivilDawn, AstroEventKind::CivilDusk, 96},
        {AstroEventKind::NauticalDawn, AstroEventKind::NauticalDusk, 102},
    };
    // The table has 365 rows for every year, so a leap year runs a day
    // behind from March; its agreement is checked to a lower latitude.
    struct Year
    {
        int year;
        int maxLatitude;
    };
    const Year years[] = {{2023, 55}, {2024, 50}};
    const int longitudes[] = {-150, -75, -3, 0, 15, 120, 179};
    constexpr double toleranceMinutes = 4;
    // Near the edge of polar day or night the hour angle is ill-conditioned:
    // a hundredth of a degree of declination moves the time by minutes.
    constexpr double wellConditioned = 0.9;

    AstronomicalEventCalculator calculator;
    for (const Year &year : years) {
        for (int latitude = -year.maxLatitude; latitude <= year.maxLatitude; latitude += 5) {
            for (int longitude : longitudes) {
                // The sign goes into the hemisphere field, since the degrees are an unsigned byte:
                // -55 becomes {1, 55, 0, 0}.
                const quint8 south = latitude < 0 ? 1 : 0;
                const quint8 west = longitude < 0 ? 1 : 0;
                calculator.setLocation(
                    siteAt({south, quint8(std::abs(latitude)), 0, 0}, {west, quint8(std::abs(longitude)), 0, 0}, 0));
                for (QDate date(year.year, 1, 1); date.year() == year.year; date = date.addDays(3)) {
                    const QDateTime midnight(date, QTime(0, 0), Qt::UTC);
                    for (const Height &height : heights) {
                        const std::optional<NoaaEvent> expected =
                            noaaSunEvent(latitude, longitude, date, height.zenith);
                        // The skip rests on the reference alone, so a time the calculator wrongly
                        // leaves out still fails the assertion below.
                        if (!expected || std::abs(expected->cosHourAngle) > wellConditioned)
                            continue;
                        const QDateTime rise = calculator.getSunTime(height.rise, noonOf(date));
                        const QDateTime set = calculator.getSunTime(height.set, noonOf(date));
                        ASSERT_TRUE(rise.isValid() && set.isValid())
                            << latitude << " " << longitude << " " << date.toString().toStdString();
                        // Measured from UTC midnight of the date asked for, so the right time on
                        // the wrong date is off by 1440 minutes and fails.
                        EXPECT_NEAR(midnight.secsTo(rise) / 60.0, expected->rise, toleranceMinutes)
                            << latitude << " " << longitude << " " << date.toString().toStdString();
                        EXPECT_NEAR(midnight.secsTo(set) / 60.0, expected->set, toleranceMinutes)
                            << latitude << " " << longitude << " " << date.toString().toStdString();
                    }
                }
            }
        }
    }
}
