/*
 * Fixes the behaviour of a seven-byte calendar value that stores year, month and day as offsets
 * from 2000, January and the first, with 255, or 7 for the weekday, meaning unset. Conversions to
 * and from seconds pass through local time, so tests that depend on the zone hold a ZoneScope
 * while they run. makeDateTime builds inputs from ordinary calendar numbers and expectFields
 * undoes the offsets, which lets the cases read as plain dates. Other tests cover arithmetic,
 * ordering and the text forms.
 */
#include "talvik_core/core/date_time.h"
#include "orvello_test/time_zone_scope.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

using ZoneScope = OrvelloTest::TimeZoneScope;

constexpr const char *utc = "UTC0";
// POSIX zone rules count west as positive, so CET-1 is one hour ahead of UTC. Summer time runs
// from the last Sunday of March, at the default 02:00, to the last Sunday of October at 03:00.
constexpr const char *centralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// Expects a year from 2000 to 2254, since 2255 would give 255, the unset mark. Qt numbers Monday 1
// to Sunday 7; the remainder by 7 keeps Monday to Saturday and turns Sunday into 0.
DateTime makeDateTime(int year, int month, int day, int hours, int minutes, int seconds)
{
    DateTime value;
    value.year = static_cast<std::uint8_t>(year - 2000);
    value.month = static_cast<std::uint8_t>(month - 1);
    value.day = static_cast<std::uint8_t>(day - 1);
    value.hours = static_cast<std::uint8_t>(hours);
    value.minutes = static_cast<std::uint8_t>(minutes);
    value.seconds = static_cast<std::uint8_t>(seconds);
    value.weekday = static_cast<std::uint8_t>(QDate(year, month, day).dayOfWeek() % 7);
    return value;
}

// Adds the offsets back in int, so an unset year shows up as 2255 and an unset month as 256 in a
// failure.
void expectFields(const DateTime &value, int year, int month, int day, int hours, int minutes, int seconds, int weekday)
{
    EXPECT_EQ(value.year + 2000, year);
    EXPECT_EQ(value.month + 1, month);
    EXPECT_EQ(value.day + 1, day);
    EXPECT_EQ(value.hours, hours);
    EXPECT_EQ(value.minutes, minutes);
    EXPECT_EQ(value.seconds, seconds);
    EXPECT_EQ(value.weekday, weekday);
}

TEST(DateTimeTest, NewValueHasEveryFieldUnset)
{
    const DateTime value;
    // The fourth byte is the weekday, whose unset mark is 7, just past Saturday's 6.
    const std::array<std::uint8_t, 7> unset = {255, 255, 255, 7, 255, 255, 255};
    EXPECT_EQ(value.bytes(), unset);
    EXPECT_FALSE(value.isValid());
    EXPECT_FALSE(value.hasDate());
    EXPECT_FALSE(value.hasTime());
    EXPECT_FALSE(value.toQDateTime().isValid());
    EXPECT_EQ(value.toSeconds(), -1);
    EXPECT_TRUE(formatDate(value).isEmpty());
    EXPECT_TRUE(formatTimeOfDay(value, true).isEmpty());
}

TEST(DateTimeTest, BytesKeepTheStreamOrder)
{
    const DateTime value = makeDateTime(2024, 2, 29, 13, 45, 7);
    // The order is seconds, minutes, hours, weekday, day, month, year. 29 February 2024 was a
    // Thursday, hence 4, followed by 28, 1 and 24 as zero-based day, month and year offset.
    const std::array<std::uint8_t, 7> expected = {7, 45, 13, 4, 28, 1, 24};
    EXPECT_EQ(value.bytes(), expected);
    const DateTime copy = DateTime::fromBytes(value.bytes());
    EXPECT_EQ(copy.bytes(), expected);
}

TEST(DateTimeTest, RangeBoundsOfTimePoints)
{
    ZoneScope zone(utc);
    // These are 2000-01-01 00:00:00 and 2254-01-01 23:59:59 in UTC.
    EXPECT_EQ(DateTime::earliestTimePoint().time_since_epoch(), 946684800s);
    EXPECT_EQ(DateTime::latestTimePoint().time_since_epoch(), 8962271999s);
    // Equal addresses show that the function returns a reference to one lasting object.
    EXPECT_EQ(&DateTime::earliestTimePoint(), &DateTime::earliestTimePoint());

    EXPECT_FALSE(DateTime::fromTimePoint(DateTime::earliestTimePoint() - 1s).hasDate());
    // A millisecond early is already out of range, so rounding to the nearest whole second must
    // not let it in.
    EXPECT_FALSE(DateTime::fromTimePoint(DateTime::earliestTimePoint() - 1ms).hasDate());
    EXPECT_FALSE(DateTime::fromTimePoint(DateTime::latestTimePoint() + 1s).hasDate());

    expectFields(DateTime::fromTimePoint(DateTime::earliestTimePoint()), 2000, 1, 1, 0, 0, 0, 6);
    expectFields(DateTime::fromTimePoint(DateTime::latestTimePoint()), 2254, 1, 1, 23, 59, 59,
                 QDate(2254, 1, 1).dayOfWeek() % 7);

    // Without the range check the next second is still representable.
    expectFields(DateTime::fromSeconds(DateTime::latestSeconds + 1), 2254, 1, 2, 0, 0, 0,
                 QDate(2254, 1, 2).dayOfWeek() % 7);
}

TEST(DateTimeTest, TimePointIsReadAsLocalTime)
{
    ZoneScope zone(centralEurope);
    // The first moment of 2000 in UTC is already 01:00 in this zone, and the fields hold the local
    // reading.
    expectFields(DateTime::fromTimePoint(DateTime::earliestTimePoint()), 2000, 1, 1, 1, 0, 0, 6);
    // 2024-07-01 10:00:00 UTC is noon in summer time.
    expectFields(DateTime::fromSeconds(1719828000), 2024, 7, 1, 12, 0, 0, 1);
}

TEST(DateTimeTest, YearsOutsideTheByteAreUnsetNotWrapped)
{
    ZoneScope zone(utc);
    // 2256-01-01 00:00:00 UTC would wrap to year 2000 in one byte.
    const DateTime tooLate =
        DateTime::fromSeconds(QDateTime(QDate(2256, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
    EXPECT_EQ(tooLate.year, DateTime::unsetField);
    EXPECT_FALSE(tooLate.hasDate());

    // One second before 2000 is 23:59:59 on 31 December 1999. The year is unset, yet the hours are
    // still filled in.
    const DateTime tooEarly = DateTime::fromSeconds(DateTime::earliestSeconds - 1);
    EXPECT_EQ(tooEarly.year, DateTime::unsetField);
    EXPECT_EQ(tooEarly.hours, 23);
}

TEST(DateTimeTest, SecondsRoundTripThroughLocalTime)
{
    for (const char *tz : {utc, centralEurope, "EST5EDT,M3.2.0,M11.1.0"}) {
        // Built inside the loop, so each zone is given up before the next one is set.
        ZoneScope zone(tz);
        // Moments on both sides of the daylight-saving changes, avoiding the
        // repeated autumn hour, whose local reading is ambiguous.
        for (std::int64_t seconds :
             {DateTime::earliestSeconds + 86400, std::int64_t(951782400) /* 2000-02-29 */,
              std::int64_t(1711846800) /* 2024-03-31 01:00 UTC */, std::int64_t(1729994400) /* 2024-10-27 02:00 UTC */,
              std::int64_t(4102444799), DateTime::latestSeconds - 86400}) {
            // The first moment is a day inside the range because five hours west of UTC the
            // earliest second still falls in 1999, a year the byte cannot hold. The October moment
            // reads 03:00 in central Europe, just past the repeated hour.
            const DateTime value = DateTime::fromSeconds(seconds);
            ASSERT_TRUE(value.isValid()) << tz << " " << seconds;
            EXPECT_EQ(value.toSeconds(), seconds) << tz << " " << seconds;
            const QDateTime qt = value.toQDateTime();
            EXPECT_EQ(qt.date(), QDate(value.year + 2000, value.month + 1, value.day + 1));
            EXPECT_EQ(qt.time(), QTime(value.hours, value.minutes, value.seconds));
            EXPECT_EQ(qt.timeSpec(), Qt::LocalTime);
        }
    }
}

TEST(DateTimeTest, ToSecondsIgnoresWeekdayAndTakesUnsetTimeAsMidnight)
{
    ZoneScope zone(utc);
    DateTime value = makeDateTime(2024, 3, 1, 0, 0, 0);
    const std::int64_t midnight = value.toSeconds();
    EXPECT_EQ(midnight, 1709251200);

    // The weekday counts for isValid() and toQDateTime(), but toSeconds() works without it.
    value.weekday = DateTime::unsetWeekday;
    EXPECT_EQ(value.toSeconds(), midnight);
    EXPECT_FALSE(value.isValid());
    EXPECT_FALSE(value.toQDateTime().isValid());

    value.hours = value.minutes = value.seconds = DateTime::unsetField;
    EXPECT_TRUE(value.hasDate());
    EXPECT_FALSE(value.hasTime());
    EXPECT_EQ(value.toSeconds(), midnight);

    // Without a complete date there is no moment to count to, and -1 says so.
    value.month = DateTime::unsetField;
    EXPECT_EQ(value.toSeconds(), -1);
}

TEST(DateTimeTest, AddMinutesAcrossMonthsYearsAndDaylightSaving)
{
    ZoneScope zone(centralEurope);
    struct Case
    {
        DateTime start;
        int minutes;
        int year, month, day, hours, mins;
    };
    // The minutes are real elapsed time. 2100 is no leap year, so a day after 28 February is 1
    // March; 40 days from 31 January 2024 pass 29 February and end on 11 March. In the last row
    // 01:30 is summer time: 60 minutes lead to the first 02:30 and 120 to the second, so the clock
    // shows only one hour more.
    const Case cases[] = {
        {makeDateTime(2023, 12, 31, 23, 30, 0), 45, 2024, 1, 1, 0, 15},
        {makeDateTime(2024, 3, 1, 0, 10, 0), -20, 2024, 2, 29, 23, 50},
        {makeDateTime(2023, 3, 1, 0, 10, 0), -20, 2023, 2, 28, 23, 50},
        {makeDateTime(2100, 2, 28, 12, 0, 0), 24 * 60, 2100, 3, 1, 12, 0},
        {makeDateTime(2024, 1, 31, 8, 0, 0), 40 * 24 * 60, 2024, 3, 11, 8, 0},
        // 02:00 does not exist on the spring change: one hour on from 01:30 is 03:30.
        {makeDateTime(2024, 3, 31, 1, 30, 0), 60, 2024, 3, 31, 3, 30},
        {makeDateTime(2024, 10, 27, 1, 30, 0), 120, 2024, 10, 27, 2, 30},
    };
    for (const Case &c : cases) {
        DateTime value = c.start;
        value.addMinutes(c.minutes);
        SCOPED_TRACE(formatDate(c.start).toStdString() + " " + formatTimeOfDay(c.start, false).toStdString() + " + " +
                     std::to_string(c.minutes));
        expectFields(value, c.year, c.month, c.day, c.hours, c.mins, 0, QDate(c.year, c.month, c.day).dayOfWeek() % 7);
    }

    // With no date to count from, the whole value is reset, including the hours set beforehand.
    DateTime noDate;
    noDate.hours = 5;
    noDate.addMinutes(10);
    EXPECT_EQ(noDate.bytes(), DateTime().bytes());
}

TEST(DateTimeTest, SecondsToIsSignedAndSaturates)
{
    ZoneScope zone(utc);
    const DateTime a = makeDateTime(2024, 5, 1, 10, 0, 0);
    const DateTime b = makeDateTime(2024, 5, 2, 10, 1, 30);
    EXPECT_EQ(a.secondsTo(b), 86400 + 90);
    EXPECT_EQ(b.secondsTo(a), -(86400 + 90));

    const DateTime first = makeDateTime(2000, 1, 1, 0, 0, 0);
    const DateTime last = makeDateTime(2254, 1, 1, 23, 59, 59);
    // The true distance, 8015587199 seconds, does not fit 32 bits, which reach only about 68
    // years. It must stop at the limit in either direction and not wrap.
    EXPECT_EQ(first.secondsTo(last), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(last.secondsTo(first), std::numeric_limits<std::int32_t>::min());
}

TEST(DateTimeTest, ComparisonsIgnoreTheWeekdayAndOrderUnsetFieldsLast)
{
    const DateTime base = makeDateTime(2024, 6, 15, 10, 20, 30);
    DateTime otherWeekday = base;
    // 15 June 2024 is a Saturday, 6, so 2 is a real difference.
    otherWeekday.weekday = 2;
    EXPECT_TRUE(base == otherWeekday);
    EXPECT_FALSE(base < otherWeekday);

    DateTime unsetMinute = base;
    unsetMinute.minutes = DateTime::unsetField;
    DateTime lateInHour = base;
    lateInHour.minutes = 59;
    lateInHour.seconds = 59;
    // An unset minute is 255 and so ranks after 59, whatever the seconds are.
    EXPECT_TRUE(lateInHour < unsetMinute);
    EXPECT_TRUE(unsetMinute > base);
    EXPECT_TRUE(base != unsetMinute);

    // Fields weigh from the year down to the seconds.
    const DateTime ordered[] = {
        makeDateTime(2023, 12, 31, 23, 59, 59), makeDateTime(2024, 1, 1, 0, 0, 0),
        makeDateTime(2024, 1, 1, 0, 0, 1),      makeDateTime(2024, 1, 1, 0, 1, 0),
        makeDateTime(2024, 1, 1, 1, 0, 0),      makeDateTime(2024, 1, 2, 0, 0, 0),
        makeDateTime(2024, 2, 1, 0, 0, 0),      DateTime(),
    };
    // In the first pair every lower field of the earlier date is the larger one, so comparing in
    // the wrong order would fail. The last entry is wholly unset and comes after all real dates.
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
        EXPECT_LT(ordered[i], ordered[i + 1]) << i;
        EXPECT_LE(ordered[i], ordered[i + 1]) << i;
        EXPECT_GT(ordered[i + 1], ordered[i]) << i;
        EXPECT_GE(ordered[i], ordered[i]) << i;
    }

    EXPECT_TRUE(base.isSameDate(makeDateTime(2024, 6, 15, 0, 0, 0)));
    EXPECT_FALSE(base.isSameDate(makeDateTime(2024, 6, 16, 10, 20, 30)));
}

TEST(DateTimeTest, TimeOfDayText)
{
    const DateTime value = makeDateTime(2024, 1, 5, 7, 5, 9);
    EXPECT_EQ(formatTimeOfDay(value, true), "07:05:09");
    EXPECT_EQ(formatTimeOfDay(value, false), "07:05");
    EXPECT_EQ(formatTimeOfDay(makeDateTime(2024, 1, 5, 23, 59, 0), true), "23:59:00");

    DateTime noSeconds = value;
    noSeconds.seconds = DateTime::unsetField;
    EXPECT_TRUE(formatTimeOfDay(noSeconds, false).isEmpty()) << "all three time fields are needed";
}

TEST(DateTimeTest, DateTextUsesEnglishMonthAbbreviations)
{
    EXPECT_EQ(formatDate(makeDateTime(2024, 3, 5, 0, 0, 0)), "05 Mar 2024");
    EXPECT_EQ(formatDate(makeDateTime(2000, 1, 1, 0, 0, 0)), "01 Jan 2000");
    EXPECT_EQ(formatDate(makeDateTime(2254, 12, 31, 0, 0, 0)), "31 Dec 2254");

    // The time and weekday stay unset, as the text needs only the date. The zero-based month 8 is
    // September and day 19 is the 20th.
    DateTime dateOnly;
    dateOnly.year = 30;
    dateOnly.month = 8;
    dateOnly.day = 19;
    EXPECT_EQ(formatDate(dateOnly), "20 Sep 2030");
    dateOnly.day = DateTime::unsetField;
    EXPECT_TRUE(formatDate(dateOnly).isEmpty());

    // Whatever language the user runs the application in.
    const std::string previous = std::setlocale(LC_TIME, nullptr);
    // The earlier locale name was copied into a string because a later setlocale() call may
    // overwrite the buffer it came from.
    for (const char *name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ja_JP.UTF-8"}) {
        // A null result means that the locale is not installed, so its turn is skipped.
        if (!std::setlocale(LC_TIME, name))
            continue;
        EXPECT_EQ(formatDate(makeDateTime(2024, 5, 5, 0, 0, 0)), "05 May 2024") << name;
    }
    // The locale belongs to the whole process, so later tests would otherwise inherit it.
    std::setlocale(LC_TIME, previous.c_str());
}

TEST(DateTimeTest, LocalUtcOffset)
{
    {
        ZoneScope zone(centralEurope);
        // The offset is local time minus UTC: positive to the east, unlike the sign in the zone
        // rule.
        EXPECT_EQ(localUtcOffsetAt(1704067200), 3600); // January
        EXPECT_EQ(localUtcOffsetAt(1719828000), 7200); // July
    }
    {
        ZoneScope zone("EST5EDT,M3.2.0,M11.1.0");
        EXPECT_EQ(localUtcOffsetAt(1704067200), -5 * 3600);
    }
    ZoneScope zone(utc);
    EXPECT_EQ(localUtcOffsetAt(1719828000), 0);
}

TEST(DateTimeTest, DaylightSavingRuleText)
{
    // Day and month names are taken from the system locale, so the expected text holds on any
    // machine; only the words around them are fixed English.
    const QLocale locale = QLocale::system();
    const QString sunday = locale.dayName(7, QLocale::LongFormat);
    const QString march = locale.monthName(3, QLocale::LongFormat);
    const QString october = locale.monthName(10, QLocale::LongFormat);

    // The fields are month, weekday, earliest day, kind of time and minutes after midnight. Day 0
    // means the last such weekday of the month, and both 0 and 7 mean Sunday. Kind 2 adds UTC and
    // 1 adds Local Standard Time, while 0 and 3 add nothing. 120 minutes become 02:00, and 1440 is
    // written 24:00, not wrapped to 00:00.
    EXPECT_EQ(describeDstRule({3, 0, 8, 2, 120}), QString("First %1 on or after %2 8 at 02:00 UTC").arg(sunday, march));
    EXPECT_EQ(describeDstRule({10, 0, 0, 1, 60}),
              QString("Last %1 of %2 at 01:00 Local Standard Time").arg(sunday, october));
    EXPECT_EQ(describeDstRule({10, 7, 0, 0, 1439}), QString("Last %1 of %2 at 23:59").arg(sunday, october));
    EXPECT_EQ(describeDstRule({3, 5, 25, 3, 1440}),
              QString("First %1 on or after %2 25 at 24:00").arg(locale.dayName(5, QLocale::LongFormat), march));
    // Month 0 means that there is no rule, and the text is empty.
    EXPECT_TRUE(describeDstRule({0, 0, 8, 2, 120}).isEmpty());
}

} // namespace
