/*
 * Checks recurring test schedules from three sides: the bytes they are stored as, the payload
 * bytes that count for equality, and the next due date for a given moment. Small builders turn an
 * interval, a payload and a time into a schedule, and two helpers convert between calendar dates
 * and the zero-based fields of DateTime, so that cases read as plain dates. The due-date tests
 * hand nextDate a schedule, the current moment and a reference moment; it answers true with a
 * date, false when there is none, or throws for an impossible input date. The last test takes the
 * same path with rows read from a table.
 */
#include "forvane/dali/dali_test_schedule.h"

#include "orvello_test/record_streams.h"

#include <QDate>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

// Month and day are stored from zero and the year as an offset from 2000, so 16 January 2024
// becomes 24, 0, 15. The casts to quint8 limit the year to 2000 to 2255. The weekday field keeps
// whatever the constructor gave it.
DateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    DateTime value;
    value.year = quint8(year - 2000);
    value.month = quint8(month - 1);
    value.day = quint8(day - 1);
    value.hours = quint8(hour);
    value.minutes = quint8(minute);
    value.seconds = 0;
    return value;
}

// Undoes the offsets of at() and drops the time, so two values on the same day compare equal.
QDate dateOf(const DateTime &value)
{
    return QDate(2000 + value.year, value.month + 1, value.day + 1);
}

DaliTestSchedule daily(quint16 n, quint8 hour, quint8 minute)
{
    DaliTestSchedule schedule;
    schedule.setTime(hour, minute);
    schedule.setDaily(n);
    return schedule;
}

DaliTestSchedule weekly(quint8 n, quint8 mask, quint8 hour = 0, quint8 minute = 0)
{
    DaliTestSchedule schedule;
    schedule.setTime(hour, minute);
    schedule.setWeekly(n, mask);
    return schedule;
}

// setInterval has to follow setMonthly: the makers put interval 1 into payload position 0, so the
// payload would otherwise replace n.
DaliTestSchedule monthly(const DaliTestSchedule::Payload &payload, quint8 n = 1, quint8 hour = 0)
{
    DaliTestSchedule schedule;
    schedule.setTime(hour, 0);
    schedule.setMonthly(payload);
    schedule.setInterval(n);
    return schedule;
}

// Keeps the same order as monthly(), payload first and interval second, for the same reason.
DaliTestSchedule yearly(const DaliTestSchedule::Payload &payload, quint8 n = 1, quint8 hour = 0)
{
    DaliTestSchedule schedule;
    schedule.setTime(hour, 0);
    schedule.setYearly(payload);
    schedule.setInterval(n);
    return schedule;
}

// Every kind and mode with values in every field it stores.
std::vector<DaliTestSchedule> everyForm()
{
    // The values are chosen to expose mistakes: 0x1234 has two different bytes, so a swapped order
    // would show, and 0x80000001 sets both ends of the 32-bit day mask.
    std::vector<DaliTestSchedule> schedules{
        DaliTestSchedule(),
        daily(0x1234, 9, 30),
        weekly(3, 0x55, 23, 59),
        monthly(DaliTestSchedule::makeMonthlyByWeekday(5, 7), 4, 6),
        monthly(DaliTestSchedule::makeMonthlyByDays(0x80000001u), 2),
        yearly(DaliTestSchedule::makeYearlyByDay(29, 0x0802), 4),
        yearly(DaliTestSchedule::makeYearlyByWeekday(6, 3, 0x0FFF), 2),
    };
    // Changing from yearly to monthly with the unknown mode 9 gives a schedule that has a header
    // but no body, which must still survive the round trip.
    DaliTestSchedule otherKind;
    otherKind.setYearly({});
    otherKind.setMonthly({1, 9, 0, 0, 0, 0, 0, 0});
    schedules.push_back(otherKind);
    return schedules;
}

class DaliTestScheduleRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(DaliTestScheduleRoundTrip, EveryKindAndTheSettings)
{
    for (const DaliTestSchedule &schedule : everyForm())
        OrvelloTest::expectRoundTrip(GetParam(), schedule);
    // Only one of the two schedules is set and the two flags differ, so a reader that swapped
    // either pair would not get an equal object back.
    DaliTestSettings settings;
    settings.testFlags = {true, false};
    settings.setTestSchedule(DaliTestSettings::DurationTest, weekly(2, 0x10, 8));
    OrvelloTest::expectRoundTrip(GetParam(), settings);
}

INSTANTIATE_TEST_SUITE_P(Forms, DaliTestScheduleRoundTrip, OrvelloTest::bothStreamForms(),
                         OrvelloTest::streamFormParamName);

// Returns the binary body including the opening type tag, so results can be joined to form the
// body of a record that contains schedules.
QByteArray written(const DaliTestSchedule &schedule)
{
    return OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.write(schedule); });
}

TEST(DaliTestScheduleTest, StoredBodyPerKind)
{
    const RawBody frame = RawBody().tag(TypeCode::DaliTestSchedule);
    struct Case
    {
        DaliTestSchedule schedule;
        QByteArray body;
    };
    // A body starts with hour, minute and kind. Kind 0 (daily) adds a 16-bit interval, and the
    // other kinds an 8-bit one. Weekly then has its day mask. Monthly has a mode, followed by
    // ordinal and weekday or by a 32-bit day mask. Yearly has a 16-bit month mask before its mode,
    // then a day, or an ordinal and a weekday. The default schedule therefore reads 0, 0, 2, 1, 0,
    // 1, 0: at midnight, monthly, interval 1, by weekday, ordinal 1, no weekday.
    const Case cases[] = {
        {DaliTestSchedule(), RawBody(frame)
                                 .put(quint8(0))
                                 .put(quint8(0))
                                 .put(quint8(2))
                                 .put(quint8(1))
                                 .put(quint8(0))
                                 .put(quint8(1))
                                 .put(quint8(0))
                                 .bytes()},
        {daily(7, 9, 30), RawBody(frame).put(quint8(9)).put(quint8(30)).put(quint8(0)).put(quint16(7)).bytes()},
        {weekly(2, 0x41),
         RawBody(frame).put(quint8(0)).put(quint8(0)).put(quint8(1)).put(quint8(2)).put(quint8(0x41)).bytes()},
        {monthly(DaliTestSchedule::makeMonthlyByDays(0x40000001u)), RawBody(frame)
                                                                        .put(quint8(0))
                                                                        .put(quint8(0))
                                                                        .put(quint8(2))
                                                                        .put(quint8(1))
                                                                        .put(quint8(1))
                                                                        .put(quint32(0x40000001u))
                                                                        .bytes()},
        {yearly(DaliTestSchedule::makeYearlyByDay(29, 0x0002)), RawBody(frame)
                                                                    .put(quint8(0))
                                                                    .put(quint8(0))
                                                                    .put(quint8(3))
                                                                    .put(quint8(1))
                                                                    .put(quint16(2))
                                                                    .put(quint8(0))
                                                                    .put(quint8(29))
                                                                    .bytes()},
        {yearly(DaliTestSchedule::makeYearlyByWeekday(6, 7, 0x0400)), RawBody(frame)
                                                                          .put(quint8(0))
                                                                          .put(quint8(0))
                                                                          .put(quint8(3))
                                                                          .put(quint8(1))
                                                                          .put(quint16(0x0400))
                                                                          .put(quint8(1))
                                                                          .put(quint8(6))
                                                                          .put(quint8(7))
                                                                          .bytes()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.schedule.getKind()));
        // RawBody(frame) copies the opening tag; the binary form writes no
        // closing tag.
        EXPECT_EQ(written(c.schedule), c.body);
        // Reading the hand-made bytes back checks the reader on its own; a round trip alone would
        // miss a mistake made the same way in both directions.
        EXPECT_EQ(OrvelloTest::readRecordAt<DaliTestSchedule>(c.body, 780), c.schedule);
    }
    // A kind or mode without a body stores nothing after its header.
    DaliTestSchedule unknownMode = monthly({1, 9, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(written(unknownMode),
              RawBody(frame).put(quint8(0)).put(quint8(0)).put(quint8(2)).put(quint8(1)).put(quint8(9)).bytes());
}

TEST(DaliTestScheduleTest, SettingsStoreFlagsThenBothSchedules)
{
    DaliTestSettings settings;
    settings.testFlags = {false, true};
    const QByteArray body =
        OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.write(settings); });
    // Each schedule inside the settings carries its own type tag, which is why the complete output
    // of written() can be appended twice after the two flags.
    const QByteArray schedule = written(DaliTestSchedule());
    EXPECT_EQ(body, RawBody().tag(TypeCode::DaliTestSettings).put(false).put(true).bytes() + schedule + schedule);

    // Indexes outside 0 and 1 are ignored. Both 2 and -1 would turn into true as a bool, so the
    // range has to be checked on the integer or the second schedule would be overwritten.
    settings.setTestSchedule(2, daily(1, 0, 0));
    settings.setTestSchedule(-1, daily(1, 0, 0));
    EXPECT_EQ(settings.testSchedule(false), DaliTestSchedule());
    EXPECT_EQ(settings.testSchedule(true), DaliTestSchedule());
    // Index 1 is the schedule that testSchedule(true) returns, and setting it leaves the other one
    // at its default.
    settings.setTestSchedule(1, daily(3, 0, 0));
    EXPECT_EQ(settings.testSchedule(true), daily(3, 0, 0));
    EXPECT_EQ(settings.testSchedule(false), DaliTestSchedule());
}

TEST(DaliTestScheduleTest, EqualityLooksOnlyAtTheBytesTheKindUses)
{
    // Mode 1 stores a day mask where mode 0 keeps ordinal and weekday.
    DaliTestSchedule::Payload byDays = DaliTestSchedule::makeMonthlyByDays(0x0F);
    DaliTestSchedule::Payload sameWithNoise = byDays;
    // No monthly mode uses payload position 2, so the 99 must not make the schedules differ.
    sameWithNoise[2] = 99;
    EXPECT_EQ(monthly(byDays), monthly(sameWithNoise));
    EXPECT_NE(monthly(byDays), monthly(DaliTestSchedule::makeMonthlyByDays(0x1F)));
    // Yearly by day ignores payload position 6, which only mode 1 uses.
    DaliTestSchedule::Payload byDay = DaliTestSchedule::makeYearlyByDay(3, 5);
    DaliTestSchedule::Payload withWeekday = byDay;
    withWeekday[6] = 4;
    EXPECT_EQ(yearly(byDay), yearly(withWeekday));
    // Position 4 holds the yearly mode. Once it changes, the modes differ and position 6 counts as
    // the weekday.
    withWeekday[4] = DaliTestSchedule::YearlyByWeekday;
    EXPECT_NE(yearly(byDay), yearly(withWeekday));
    EXPECT_NE(daily(1, 0, 0), daily(1, 0, 1));
    EXPECT_NE(weekly(1, 1), weekly(1, 2));
}

TEST(DaliTestScheduleTest, MakersSetIntervalOneAndTheirFields)
{
    // A week has seven days, so bit 7 of the mask is dropped and 0xFF is kept as 0x7F.
    EXPECT_EQ(DaliTestSchedule::makeWeekly(0xFF), (DaliTestSchedule::Payload{1, 0x7F, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(DaliTestSchedule::makeMonthlyByWeekday(2, 3), (DaliTestSchedule::Payload{1, 0, 0, 0, 2, 3, 0, 0}));
    // The day mask fills positions 4 to 7 with the lowest byte first, so 0x04030201 is kept as 1,
    // 2, 3, 4.
    EXPECT_EQ(DaliTestSchedule::makeMonthlyByDays(0x04030201u), (DaliTestSchedule::Payload{1, 1, 0, 0, 1, 2, 3, 4}));
    // Only twelve month bits are kept: 0xF123 becomes 0x0123 and is stored low byte first as 0x23,
    // 0x01 in positions 2 and 3.
    EXPECT_EQ(DaliTestSchedule::makeYearlyByDay(9, 0xF123), (DaliTestSchedule::Payload{1, 0, 0x23, 0x01, 0, 9, 0, 0}));
    EXPECT_EQ(DaliTestSchedule::makeYearlyByWeekday(6, 7, 0x0800),
              (DaliTestSchedule::Payload{1, 0, 0x00, 0x08, 1, 6, 7, 0}));
    // Changing the kind replaces the interval and the payload but must leave the time of day
    // alone.
    DaliTestSchedule schedule = daily(5, 7, 45);
    schedule.setWeekly(2, 1);
    EXPECT_EQ(schedule.getHour(), 7);
    EXPECT_EQ(schedule.getMinute(), 45);
    EXPECT_EQ(schedule.getKind(), DaliTestSchedule::EveryNWeeks);
}

struct DueCase
{
    const char *name;
    DaliTestSchedule schedule;
    DateTime now;
    DateTime reference;
    QDate due;
};

void expectDue(const DueCase &c)
{
    SCOPED_TRACE(c.name);
    // The time and weekday are filled with recognisable values first, so the checks below can tell
    // whether nextDate touched more than the date.
    DateTime out = at(2099, 12, 31, 5, 6);
    out.weekday = 3;
    // A failed assertion here leaves only this helper, so the remaining cases in the caller's loop
    // still run.
    ASSERT_TRUE(DaliTestSchedule::nextDate(c.schedule, c.now, c.reference, out));
    EXPECT_EQ(dateOf(out), c.due);
    // Only the date bytes are written.
    EXPECT_EQ(out.hours, 5);
    EXPECT_EQ(out.minutes, 6);
    EXPECT_EQ(out.seconds, 0);
    EXPECT_EQ(out.weekday, 3);
}

// Monthly and yearly searches skip periods without a matching day. After 31 January at 01:00 a
// midnight test on day 31 passes over February and lands on 31 March. Ordinal 5 takes the last
// such weekday when there is no fifth: the Fridays of February 2024 are 2, 9, 16 and 23, so it
// gives the 23rd, while March reaches the 29th. Ordinal 6 means the last. With an interval of 2
// and a reference in 2020 the test years are even, so in 2024, once 1 January has passed, the next
// is 2026.
TEST(DaliTestScheduleNextDate, WorkedCases)
{
    const DateTime tuesday = at(2024, 1, 16, 12);
    // No masked day is left in the week after this Friday, so the search moves on to Monday 22
    // January.
    const DateTime friday = at(2024, 1, 19, 12);
    // With an interval of two weeks, weeks are counted from the Monday of the reference's week.
    // Wednesday 10 January belongs to the week of the 8th, so test weeks begin on 8 and 22
    // January, and the Fridays due are the 12th and the 26th.
    const DateTime wednesday = at(2024, 1, 10);
    // Bit 0 of a weekly mask is Monday, so Thursday is bit 3 and Friday bit 4.
    const quint8 monday = 0x01, thursday = 0x08, fridayBit = 0x10;
    // Daily tests count from the reference: with N 7 from 1 January they fall on the 8th, 15th and
    // 22nd. At 10:00 on the 15th a 09:00 test has gone, so the 22nd is next, while a 10:00 test
    // still counts as due that day. The default schedule behaves differently at its exact moment:
    // midnight on 1 May gives 1 June. When now lies before the reference, the first daily test is
    // one interval after the reference, 1 March plus 7 days, not the reference day itself.
    const DueCase cases[] = {
        {"daily, test time already gone", daily(7, 9, 0), at(2024, 1, 15, 10), at(2024, 1, 1), QDate(2024, 1, 22)},
        {"daily, at the test time itself", daily(7, 10, 0), at(2024, 1, 15, 10), at(2024, 1, 1), QDate(2024, 1, 15)},
        {"daily, time left today", daily(7, 11, 0), at(2024, 1, 15, 10), at(2024, 1, 1), QDate(2024, 1, 15)},
        {"daily, between tests", daily(7, 9, 0), at(2024, 1, 17, 10), at(2024, 1, 1), QDate(2024, 1, 22)},
        {"daily, before the reference", daily(7, 9, 0), at(2024, 1, 1), at(2024, 3, 1), QDate(2024, 3, 8)},
        {"weekly, later this week", weekly(1, monday | thursday), tuesday, at(2024, 1, 1), QDate(2024, 1, 18)},
        {"weekly, into next week", weekly(1, monday | thursday), friday, at(2024, 1, 1), QDate(2024, 1, 22)},
        {"weekly, today with time left", weekly(1, monday | thursday, 13), at(2024, 1, 18, 12), at(2024, 1, 1),
         QDate(2024, 1, 18)},
        {"fortnightly, the reference's week", weekly(2, fridayBit), at(2024, 1, 11, 8), wednesday, QDate(2024, 1, 12)},
        {"fortnightly, the week after", weekly(2, fridayBit), at(2024, 1, 15, 8), wednesday, QDate(2024, 1, 26)},
        {"weekly, empty mask: Monday of the next test week", weekly(2, 0), at(2024, 1, 15, 8), wednesday,
         QDate(2024, 1, 22)},
        {"monthly, day 31 only", monthly(DaliTestSchedule::makeMonthlyByDays(1u << 30)), at(2024, 1, 31, 1),
         at(2024, 1, 1), QDate(2024, 3, 31)},
        {"monthly, day 31 only from April", monthly(DaliTestSchedule::makeMonthlyByDays(1u << 30)), at(2024, 4, 2),
         at(2024, 1, 1), QDate(2024, 5, 31)},
        {"monthly, fifth Friday falls back to the fourth", monthly(DaliTestSchedule::makeMonthlyByWeekday(5, 5)),
         at(2024, 2, 1), at(2024, 1, 1), QDate(2024, 2, 23)},
        {"monthly, fifth Friday that exists", monthly(DaliTestSchedule::makeMonthlyByWeekday(5, 5)), at(2024, 3, 1),
         at(2024, 1, 1), QDate(2024, 3, 29)},
        {"monthly, last day without weekday", monthly(DaliTestSchedule::makeMonthlyByWeekday(6, 0)), at(2023, 2, 3),
         at(2023, 1, 1), QDate(2023, 2, 28)},
        {"monthly, third day without weekday", monthly(DaliTestSchedule::makeMonthlyByWeekday(3, 0)),
         at(2023, 2, 3, 12), at(2023, 1, 1), QDate(2023, 3, 3)},
        {"monthly, every third month", monthly(DaliTestSchedule::makeMonthlyByWeekday(1, 0), 3), at(2024, 2, 10),
         at(2024, 1, 20), QDate(2024, 4, 1)},
        {"monthly ordinal 0 with a weekday: the next such day this month",
         monthly(DaliTestSchedule::makeMonthlyByWeekday(0, 1)), at(2024, 1, 16), at(2024, 1, 1), QDate(2024, 1, 22)},
        {"monthly ordinal 0 without weekday: tomorrow", monthly(DaliTestSchedule::makeMonthlyByWeekday(0, 0)),
         at(2024, 1, 16, 1), at(2024, 1, 1), QDate(2024, 1, 17)},
        {"monthly ordinal 0 without weekday on the last day: next test month",
         monthly(DaliTestSchedule::makeMonthlyByWeekday(0, 0)), at(2024, 1, 31, 1), at(2024, 1, 1), QDate(2024, 2, 1)},
        {"yearly, 29 February", yearly(DaliTestSchedule::makeYearlyByDay(29, 0x0002)), at(2024, 3, 1), at(2020, 1, 1),
         QDate(2028, 2, 29)},
        {"yearly, later this month", yearly(DaliTestSchedule::makeYearlyByDay(20, 0x0001)), at(2024, 1, 10),
         at(2020, 1, 1), QDate(2024, 1, 20)},
        {"yearly every second year", yearly(DaliTestSchedule::makeYearlyByDay(1, 0x0001), 2), at(2024, 1, 10),
         at(2020, 6, 1), QDate(2026, 1, 1)},
        {"yearly, weekday byte 0 counts as Sunday", yearly(DaliTestSchedule::makeYearlyByWeekday(0, 0, 0x0001)),
         at(2024, 1, 8), at(2020, 1, 1), QDate(2024, 1, 14)},
        {"yearly, last Sunday of October", yearly(DaliTestSchedule::makeYearlyByWeekday(6, 7, 0x0200)), at(2024, 11, 1),
         at(2020, 1, 1), QDate(2025, 10, 26)},
        {"default, any moment", DaliTestSchedule(), at(2024, 5, 17, 15), at(2020, 1, 1), QDate(2024, 6, 1)},
        {"default, midnight on the first", DaliTestSchedule(), at(2024, 5, 1, 0, 0), at(2020, 1, 1), QDate(2024, 6, 1)},
        {"default, December", DaliTestSchedule(), at(2024, 12, 1, 0, 0), at(2020, 1, 1), QDate(2025, 1, 1)},
    };
    for (const DueCase &c : cases)
        expectDue(c);
}

TEST(DaliTestScheduleNextDate, SchedulesThatNeverFallDueLeaveOutUnchanged)
{
    // The mode sits at position 1 in a monthly payload but at position 4 in a yearly one, so the
    // two unknown modes are planted in different places.
    DaliTestSchedule::Payload unknownMode = DaliTestSchedule::makeMonthlyByWeekday(1, 1);
    unknownMode[1] = 2;
    DaliTestSchedule::Payload yearlyUnknownMode = DaliTestSchedule::makeYearlyByDay(1, 1);
    yearlyUnknownMode[4] = 7;
    // Kind 4 has no setter and no body.
    const DaliTestSchedule kind4 = OrvelloTest::readRecordAt<DaliTestSchedule>(
        RawBody().tag(TypeCode::DaliTestSchedule).put(quint8(0)).put(quint8(0)).put(quint8(4)).bytes(), 780);

    // These are schedules for which a search would never find a day: an interval of 0 does not
    // advance, an empty mask selects nothing, bit 31 would be day 32, and February never has a
    // 31st. nextDate has to recognise them and return false instead of searching on.
    const struct
    {
        const char *name;
        DaliTestSchedule schedule;
    } cases[] = {
        {"daily N 0", daily(0, 0, 0)},
        {"weekly N 0", weekly(0, 0x7F)},
        {"monthly N 0", monthly(DaliTestSchedule::makeMonthlyByWeekday(1, 0), 0)},
        {"yearly N 0", yearly(DaliTestSchedule::makeYearlyByDay(1, 1), 0)},
        {"monthly empty day mask", monthly(DaliTestSchedule::makeMonthlyByDays(0))},
        {"monthly mode 2", monthly(unknownMode)},
        {"monthly ordinal 7", monthly(DaliTestSchedule::makeMonthlyByWeekday(7, 1))},
        {"monthly unknown weekday", monthly(DaliTestSchedule::makeMonthlyByWeekday(2, 8))},
        {"monthly day 32 only", monthly(DaliTestSchedule::makeMonthlyByDays(0x80000000u))},
        {"yearly empty month mask", yearly(DaliTestSchedule::makeYearlyByDay(1, 0))},
        {"yearly mode 7", yearly(yearlyUnknownMode)},
        {"yearly ordinal 9", yearly(DaliTestSchedule::makeYearlyByWeekday(9, 1, 1))},
        {"yearly 31 February", yearly(DaliTestSchedule::makeYearlyByDay(31, 0x0002))},
        {"yearly day 0", yearly(DaliTestSchedule::makeYearlyByDay(0, 0x0FFF))},
        {"kind 4", kind4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DateTime out = at(2030, 6, 7, 8, 9);
        const DateTime before = out;
        EXPECT_FALSE(DaliTestSchedule::nextDate(c.schedule, at(2024, 1, 16, 12), at(2024, 1, 1), out));
        // Comparing the raw bytes also covers the time and weekday fields, which dateOf() would
        // leave out.
        EXPECT_EQ(out.bytes(), before.bytes());
    }
}

TEST(DaliTestScheduleNextDate, DatesBeyondTheStoredRangeAreNoDate)
{
    // Every fourth year from 2250, on a leap day: 2252 is the last one the
    // seven bytes hold before 2254, then 2256 lies beyond.
    DateTime out = at(2030, 1, 1);
    // The year is kept as an offset in one byte, so 2252 is stored as 252 and still fits.
    EXPECT_TRUE(DaliTestSchedule::nextDate(yearly(DaliTestSchedule::makeYearlyByDay(29, 0x0002)), at(2250, 1, 1),
                                           at(2020, 1, 1), out));
    EXPECT_EQ(dateOf(out), QDate(2252, 2, 29));
    out = at(2030, 1, 1);
    // From 2253 the next leap day is in 2256, whose offset 256 would wrap to 0 and read as the
    // year 2000. The result must be false, with the output left as it was.
    EXPECT_FALSE(DaliTestSchedule::nextDate(yearly(DaliTestSchedule::makeYearlyByDay(29, 0x0002)), at(2253, 1, 1),
                                            at(2020, 1, 1), out));
    EXPECT_EQ(dateOf(out), QDate(2030, 1, 1));
}

// An impossible input date throws, unlike a schedule that has no date, which returns false. The
// check covers both the current moment and the reference, and applies to different kinds of
// schedule.
TEST(DaliTestScheduleNextDate, DatesOutsideTheCalendarRaiseARangeError)
{
    DateTime out = at(2030, 1, 1);
    DateTime badMonth = at(2024, 1, 1);
    // Months count from zero, so 12 would be a thirteenth month.
    badMonth.month = 12;
    DateTime badDay = at(2023, 2, 1);
    badDay.day = 28; // 29 February 2023
    // A default-constructed DateTime does not count as a valid date either.
    DateTime unset;
    EXPECT_THROW(DaliTestSchedule::nextDate(DaliTestSchedule(), badMonth, at(2024, 1, 1), out), std::out_of_range);
    EXPECT_THROW(DaliTestSchedule::nextDate(DaliTestSchedule(), at(2024, 1, 1), badDay, out), std::out_of_range);
    EXPECT_THROW(DaliTestSchedule::nextDate(daily(1, 0, 0), unset, at(2024, 1, 1), out), std::out_of_range);
    // The three throwing calls must not have written to the output.
    EXPECT_EQ(dateOf(out), QDate(2030, 1, 1));
}

// Accepts a plain ISO date, which means midnight, or a date followed by one separator character
// and hh:mm. In 2024-01-16T12:30 the hour is read at position 11 and the minute at position 14.
DateTime parseMoment(const QString &text)
{
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    const int hour = text.size() > 10 ? text.mid(11, 2).toInt() : 0;
    const int minute = text.size() > 10 ? text.mid(14, 2).toInt() : 0;
    return at(date.year(), date.month(), date.day(), hour, minute);
}

// Dates that an independent recurrence library computed for the same
// schedules (data/dali_test_dates.py).
TEST(DaliTestScheduleNextDate, AgreesWithAnIndependentRecurrenceTable)
{
    QFile file(QStringLiteral(ORVELLO_TEST_DATA_DIR "/dali_test_dates.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // rows counts the schedules that were checked, while line counts skipped lines as well, so a
    // failure message points to the right place in the table.
    int rows = 0;
    int line = 0;
    while (!file.atEnd()) {
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        ++line;
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = text.split(QLatin1Char('\t'));
        // The columns are kind, interval, hour, minute, three parameters, reference, current
        // moment and expected date. A kind that needs fewer parameters must still fill its
        // columns.
        ASSERT_EQ(f.size(), 10) << "line " << line;
        SCOPED_TRACE(text.toStdString());
        const QString kind = f[0];
        const quint16 n = quint16(f[1].toUInt());
        const quint8 hour = quint8(f[2].toUInt());
        const quint8 minute = quint8(f[3].toUInt());
        // The meaning of the parameters depends on the kind. p1 is a day mask for weekly and
        // monthly_days, an ordinal for monthly_weekday and a month mask for the yearly kinds,
        // where p2 is the day or ordinal and p3 the weekday. The day mask of a month needs all 32
        // bits, so narrowing waits until the calls below.
        const quint32 p1 = f[4].toUInt();
        const quint32 p2 = f[5].toUInt();
        const quint32 p3 = f[6].toUInt();

        DaliTestSchedule schedule;
        if (kind == QLatin1String("daily")) {
            schedule.setDaily(n);
        } else if (kind == QLatin1String("weekly")) {
            schedule.setWeekly(quint8(n), quint8(p1));
        } else if (kind == QLatin1String("monthly_days")) {
            schedule.setMonthly(DaliTestSchedule::makeMonthlyByDays(p1));
        } else if (kind == QLatin1String("monthly_weekday")) {
            schedule.setMonthly(DaliTestSchedule::makeMonthlyByWeekday(quint8(p1), quint8(p2)));
        } else if (kind == QLatin1String("yearly_day")) {
            schedule.setYearly(DaliTestSchedule::makeYearlyByDay(quint8(p2), quint16(p1)));
        } else if (kind == QLatin1String("yearly_weekday")) {
            schedule.setYearly(DaliTestSchedule::makeYearlyByWeekday(quint8(p2), quint8(p3), quint16(p1)));
        } else {
            FAIL() << "unknown kind " << kind.toStdString();
        }
        // Set after the payload, because the makers always leave interval 1 there. For daily and
        // weekly rows it repeats the value already given.
        schedule.setInterval(n);
        schedule.setTime(hour, minute);

        DateTime out = at(2000, 1, 1);
        // The table lists the reference before the current moment, whereas nextDate takes the
        // current moment first.
        ASSERT_TRUE(DaliTestSchedule::nextDate(schedule, parseMoment(f[8]), parseMoment(f[7]), out));
        EXPECT_EQ(dateOf(out), QDate::fromString(f[9], Qt::ISODate));
        ++rows;
    }
    // Without this, a table holding only comments or blank lines would pass.
    EXPECT_GT(rows, 0);
}

} // namespace
