/*
 * Checks a calendar mask that keeps a set of allowed values for each of seven fields, from second
 * to year, and tells whether a moment fits it. The tests fill masks through setters or from a
 * seven-number record, then read them back as text, bit sets or stored bytes. In the text the
 * fields run year, month, day, weekday, hour, minute, second, with ? for an empty set and * for a
 * full one. Setters take calendar numbers, while moments and bit sets count from zero, so days and
 * months shift by one between them.
 */
#include "forvane/triggers/date_time_mask.h"

#include "orvello_test/record_streams.h"
#include "talvik_core/core/date_time.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

// Weekdays count from Sunday: 16 December 2026 is a Wednesday (3).
DateTime at(int year, int month, int day, int weekday, int hour, int minute, int second)
{
    // Fields hold zero-based indexes: 16 December 2026 is stored as year 26, month 11, day 15. The
    // year must be 2000 or later, as 1999 would wrap to 255 in the quint8. The weekday is not
    // worked out from the date, so the caller has to pass the right one.
    DateTime time;
    time.year = quint8(year - 2000);
    time.month = quint8(month - 1);
    time.day = quint8(day - 1);
    time.weekday = quint8(weekday);
    time.hours = quint8(hour);
    time.minutes = quint8(minute);
    time.seconds = quint8(second);
    return time;
}

DateTimeMask weekdayMornings()
{
    // -1 opens years, months and days completely, while the time is a single value per field. The
    // mask therefore fits exactly one second, 08:30:00, on each day from Monday to Friday.
    DateTimeMask mask;
    mask.setDate(-1, -1, -1);
    mask.setWeekdaysMondayToFriday();
    mask.setTime(8, 30, 0);
    return mask;
}

TEST(DateTimeMaskTest, Text)
{
    DateTimeMask mask;
    EXPECT_EQ(mask.toString(), "(? - ? - ? - ? - ? - ? - ?)");
    EXPECT_FALSE(mask.isComplete());
    EXPECT_EQ(weekdayMornings().toString(), "(* - * - * - 1-5 - 8 - 30 - 0)");
    EXPECT_TRUE(weekdayMornings().isComplete());
    DateTimeMask cleared = weekdayMornings();
    cleared.clear();
    EXPECT_EQ(cleared, DateTimeMask());
    EXPECT_FALSE(cleared.isComplete());

    struct Case
    {
        std::vector<int> minutes;
        const char *text;
    };
    // Neighbouring values join into a range from two on, so 5, 6, 7, 9 reads 5-7,9. The range does
    // not wrap: 0 and 59 stay two separate values.
    for (const Case &c : {Case{{5}, "5"}, Case{{5, 6}, "5-6"}, Case{{5, 6, 7, 9}, "5-7,9"}, Case{{0, 59}, "0,59"}}) {
        DateTimeMask minutes;
        for (int minute : c.minutes)
            minutes.setMinute(minute, true, false);
        EXPECT_EQ(minutes.toString(), QStringLiteral("(? - ? - ? - ? - ? - %1 - ?)").arg(c.text));
    }

    DateTimeMask years;
    for (int year : {2020, 2021, 2022, 2025})
        years.setYear(year, true, false);
    // Day 31 is set before day 1, yet the text gives 1,31, because the sets list by value and not
    // by order of calls.
    years.setMonth(12, true, false);
    years.setDay(31, true, false);
    years.setDay(1, true, false);
    EXPECT_EQ(years.toString(), "(2020-2022,2025 - 12 - 1,31 - ? - ? - ? - ?)");
}

TEST(DateTimeMaskTest, SettersForEveryValueAndExclusive)
{
    DateTimeMask mask;
    // 1999, one below the first year, stands for every year, just as 0 does for days and months;
    // -1 works for all three.
    mask.setYear(1999, true, false);
    EXPECT_TRUE(mask.getYears().all());
    // The third argument empties the set before the value goes in, so 2030 alone remains of the
    // full set, at bit 2030 - 2000 = 30.
    mask.setYear(2030, true, true);
    EXPECT_EQ(mask.getYears().count(), 1u);
    EXPECT_TRUE(mask.getYears().test(30));
    mask.setYear(2031, true, false);
    mask.setYear(2030, false, false);
    EXPECT_EQ(mask.toString(), "(2031 - ? - ? - ? - ? - ? - ?)");
    mask.setYear(-1, false, false);
    EXPECT_TRUE(mask.getYears().none());

    // Weekdays need their own constant for "all", since 0 already means Sunday and -1 is rejected.
    mask.setWeekday(DateTimeMask::everyWeekday, true, false);
    mask.setDay(0, true, false);
    mask.setMonth(0, true, false);
    mask.setHour(-1, true, false);
    EXPECT_EQ(mask.toString(), "(? - * - * - * - * - ? - ?)");
    // Switching off with the exclusive flag also leaves nothing behind.
    mask.setDay(-1, false, true);
    EXPECT_TRUE(mask.getDays().none());
}

TEST(DateTimeMaskTest, OutOfRangeSettersThrowAndChangeNothing)
{
    using Setter = std::function<void(DateTimeMask &, bool on)>;
    // Each value lies outside what its setter accepts, and each call passes exclusive as true. A
    // setter that emptied the set before checking the range would throw as expected but still fail
    // the comparison with the earlier copy.
    const std::vector<std::pair<const char *, Setter>> setters = {
        {"second 60", [](DateTimeMask &m, bool on) { m.setSecond(60, on, true); }},
        {"minute -2", [](DateTimeMask &m, bool on) { m.setMinute(-2, on, true); }},
        {"hour 24", [](DateTimeMask &m, bool on) { m.setHour(24, on, true); }},
        {"weekday 8", [](DateTimeMask &m, bool on) { m.setWeekday(8, on, true); }},
        {"weekday -1", [](DateTimeMask &m, bool on) { m.setWeekday(-1, on, true); }},
        {"day 32", [](DateTimeMask &m, bool on) { m.setDay(32, on, true); }},
        {"month 13", [](DateTimeMask &m, bool on) { m.setMonth(13, on, true); }},
        {"year 2100", [](DateTimeMask &m, bool on) { m.setYear(2100, on, true); }},
        {"year 1998", [](DateTimeMask &m, bool on) { m.setYear(1998, on, true); }},
    };
    for (const auto &[name, setter] : setters) {
        for (bool on : {true, false}) {
            SCOPED_TRACE(std::string(name) + (on ? " on" : " off"));
            DateTimeMask mask = weekdayMornings();
            mask.setYear(2026, true, true);
            const DateTimeMask before = mask;
            EXPECT_THROW(setter(mask, on), std::out_of_range);
            EXPECT_EQ(mask, before);
        }
    }
}

TEST(DateTimeMaskTest, DateAndTimeFromRecord)
{
    DateTimeMask mask;
    // second, minute, hour, weekday, day 1-31 (0 any), month 1-12 (0 any),
    // year - 2000
    mask.setDateFrom({5, 6, 7, 3, 0, 12, 26});
    // The date setter reads the last three numbers and the time setter the first three. The
    // weekday 3 in the middle is used by neither, so that field stays empty in the text.
    mask.setTimeFrom({5, 6, 7, 3, 0, 12, 26});
    EXPECT_EQ(mask.toString(), "(2026 - 12 - * - ? - 7 - 6 - 5)");
    // The zeros in the time places must not reach the mask, which keeps 7 - 6 - 5. Day 31 replaces
    // the full day set instead of joining it, and 99 is the last year offset allowed.
    mask.setDateFrom({0, 0, 0, 0, 31, 0, 99});
    EXPECT_EQ(mask.toString(), "(2099 - * - 31 - ? - 7 - 6 - 5)");
    EXPECT_THROW(mask.setDateFrom({0, 0, 0, 0, 1, 1, 100}), std::out_of_range);
}

TEST(DateTimeMaskTest, MondayToFriday)
{
    DateTimeMask mask;
    // Sunday is set first to show that the Monday to Friday call replaces the set: 0x3E is bits 1
    // to 5 without bit 0.
    mask.setWeekday(0, true, false);
    mask.setWeekdaysMondayToFriday();
    EXPECT_EQ(mask.getWeekdays().to_ulong(), 0x3Eu);
    EXPECT_TRUE(mask.isMondayToFriday());
    EXPECT_FALSE(mask.allowsWeekday(0));
    EXPECT_TRUE(mask.allowsWeekday(1));
    // The check wants exactly those five days, so an added Saturday makes it false.
    mask.setWeekday(6, true, false);
    EXPECT_FALSE(mask.isMondayToFriday());
}

TEST(DateTimeMaskTest, Matches)
{
    const DateTimeMask mask = weekdayMornings();
    EXPECT_TRUE(mask.matches(at(2026, 12, 16, 3, 8, 30, 0)));
    EXPECT_TRUE(mask.matches(at(2000, 1, 3, 1, 8, 30, 0)));
    EXPECT_TRUE(mask.matches(at(2099, 12, 31, 4, 8, 30, 0)));
    EXPECT_FALSE(mask.matches(at(2026, 12, 19, 6, 8, 30, 0))); // Saturday
    EXPECT_FALSE(mask.matches(at(2026, 12, 20, 0, 8, 30, 0))); // Sunday
    EXPECT_FALSE(mask.matches(at(2026, 12, 16, 3, 8, 30, 1)));
    EXPECT_FALSE(mask.matches(at(2026, 12, 16, 3, 20, 30, 0)));

    DateTimeMask christmas = mask;
    christmas.setDate(2026, 12, 25);
    // All weekdays are opened because 25 December 2027 is a Saturday; that way the last check
    // below fails on the year alone.
    christmas.setWeekday(DateTimeMask::everyWeekday, true, false);
    EXPECT_TRUE(christmas.matches(at(2026, 12, 25, 5, 8, 30, 0)));
    EXPECT_FALSE(christmas.matches(at(2026, 12, 24, 4, 8, 30, 0)));
    EXPECT_FALSE(christmas.matches(at(2027, 12, 25, 6, 8, 30, 0)));

    // The indexes start with the second and count from zero, so 31 is one past the last day and
    // 100 one past the last year. Minute 0 does not fit this mask either, yet a bad index throws
    // rather than giving false.
    EXPECT_THROW(mask.matches(DateTimeMask::TimeIndexes{60, 0, 0, 0, 0, 0, 0}), std::out_of_range);
    EXPECT_THROW(mask.matches(DateTimeMask::TimeIndexes{0, 0, 0, 0, 31, 0, 0}), std::out_of_range);
    EXPECT_THROW(mask.matches(DateTimeMask::TimeIndexes{0, 0, 0, 0, 0, 0, 100}), std::out_of_range);
}

TEST(DateTimeMaskTest, IsBeforeStart)
{
    const auto indexes = [](const DateTime &time) { return time.bytes(); };
    DateTimeMask summer2027;
    summer2027.setYear(2027, true, true);
    summer2027.setMonth(6, true, true);
    summer2027.setMonth(7, true, false);
    summer2027.setDay(-1, true, false);
    summer2027.setWeekday(DateTimeMask::everyWeekday, true, false);
    summer2027.setTime(-1, -1, -1);

    struct Case
    {
        const char *what;
        DateTimeMask mask;
        DateTime time;
        bool before;
    };
    DateTimeMask everyYear = summer2027;
    everyYear.setYear(-1, true, false);
    DateTimeMask the15th = everyYear;
    the15th.setMonth(0, true, false);
    the15th.setDay(15, true, true);
    // The 16th in the cases below is a Monday (1), which lies before Saturday (6). The expected
    // false shows that a restricted day set decides and the weekday is not consulted.
    the15th.setWeekday(6, true, true);
    DateTimeMask mornings = weekdayMornings();
    DateTimeMask secondTen = mornings;
    secondTen.setSecond(10, true, true);
    DateTimeMask noYears = summer2027;
    // With its years emptied the mask counts as not yet started, even for a moment in 2099.
    noYears.setYear(-1, false, false);

    // The cases go from the year down to the second. A full set settles nothing and leaves the
    // answer to a finer field: Saturday 07:00 is earlier than 8:30, but the weekday has already
    // decided on false. Where day, weekday and time are all full, the answer is true.
    const std::vector<Case> cases = {
        {"year before", summer2027, at(2026, 7, 1, 3, 12, 0, 0), true},
        {"year after", summer2027, at(2028, 1, 1, 6, 0, 0, 0), false},
        {"no year at all", noYears, at(2099, 1, 1, 4, 0, 0, 0), true},
        {"month before", everyYear, at(2026, 3, 1, 0, 0, 0, 0), true},
        {"month after", everyYear, at(2026, 10, 1, 4, 0, 0, 0), false},
        {"in the months, every day and time", everyYear, at(2026, 6, 30, 2, 23, 59, 59), true},
        {"day before, weekday ignored", the15th, at(2026, 3, 4, 3, 0, 0, 0), true},
        {"day after", the15th, at(2026, 3, 16, 1, 0, 0, 0), false},
        {"Sunday before Monday", mornings, at(2026, 12, 20, 0, 12, 0, 0), true},
        {"Saturday after Friday", mornings, at(2026, 12, 19, 6, 7, 0, 0), false},
        {"hour before", mornings, at(2026, 12, 16, 3, 7, 59, 59), true},
        {"hour after", mornings, at(2026, 12, 16, 3, 9, 0, 0), false},
        {"minute before", mornings, at(2026, 12, 16, 3, 8, 29, 59), true},
        {"minute after", mornings, at(2026, 12, 16, 3, 8, 31, 0), false},
        {"second before", secondTen, at(2026, 12, 16, 3, 8, 30, 9), true},
        {"the second itself is not before", secondTen, at(2026, 12, 16, 3, 8, 30, 10), false},
        {"second after", secondTen, at(2026, 12, 16, 3, 8, 30, 11), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.mask.isBeforeStart(indexes(c.time)), c.before);
    }
}

TEST(DateTimeMaskTest, RawByteForm)
{
    DateTimeMask mask;
    mask.setSecond(0, true, false);
    mask.setSecond(59, true, false);
    mask.setMinute(9, true, false);
    mask.setHour(23, true, false);
    mask.setWeekday(DateTimeMask::everyWeekday, true, false);
    mask.setDay(31, true, false);
    mask.setMonth(12, true, false);
    mask.setYear(2099, true, false);

    RawBody raw;
    raw.tag(TypeCode::DateTimeMask);
    const auto bytes = [&raw](std::initializer_list<quint8> values) {
        for (quint8 value : values)
            raw.put(value);
    };
    // Value n sits in byte n / 8 at bit n % 8, lowest bit first: 59 is byte 7, bit 3, hence 0x08.
    // Days and months are stored less one, so day 31 is index 30, byte 3, bit 6, hence 0x40.
    bytes({0x01, 0, 0, 0, 0, 0, 0, 0x08}); // seconds 0 and 59
    bytes({0, 0x02, 0, 0, 0, 0, 0, 0}); // minute 9
    bytes({0, 0, 0x80}); // hour 23
    bytes({0x7F}); // every weekday
    bytes({0, 0, 0, 0x40}); // day 31
    bytes({0, 0x08}); // month 12
    bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x08}); // 2099
    EXPECT_EQ(OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.write(mask); }), raw.bytes());
    EXPECT_EQ(OrvelloTest::readRecordAt<DateTimeMask>(raw.bytes(), OrvelloTest::currentFormatVersion), mask);

    // The spare high bits of each set's last byte mean nothing.
    QByteArray spare = raw.bytes();
    // Two tag bytes come first, then sets of 8, 8, 3, 1, 4, 2 and 13 bytes, so the last year byte
    // is at tag + 38.
    const int tag = 2;
    // 0xF8 keeps bit 3, the real second 59, and adds four bits beyond it. The reader has to drop
    // those, or the mask would no longer equal the one written.
    spare[tag + 7] = char(0xF8); // seconds 60-63
    spare[tag + 19] = char(0xFF); // weekday bit 7
    spare[tag + 23] = char(0xC0); // day bit 31
    spare[tag + 25] = char(0xF8); // month bits 12-15
    spare[tag + 38] = char(0xF8); // year bits 100-103
    EXPECT_EQ(OrvelloTest::readRecordAt<DateTimeMask>(spare, OrvelloTest::currentFormatVersion), mask);
}

// Holds no state; it only lets the same round trip run once per stream form.
class DateTimeMaskRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(DateTimeMaskRoundTrip, EmptyAndSet)
{
    OrvelloTest::expectRoundTrip(GetParam(), DateTimeMask());
    OrvelloTest::expectRoundTrip(GetParam(), weekdayMornings());
}

INSTANTIATE_TEST_SUITE_P(Forms, DateTimeMaskRoundTrip, OrvelloTest::bothStreamForms(),
                         OrvelloTest::streamFormParamName);

} // namespace
