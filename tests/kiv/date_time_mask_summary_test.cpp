/*
 * Checks the readable text for a date and time mask, and the log lines for sun times. A mask with
 * one minute and one second gets a short form for certain sets of hours, weekdays and dates; other
 * masks give the general text from toString. The helpers build masks bit by bit, starting from
 * everyDate and narrowing it. The sun time tests register a sink that collects log lines in the
 * fixture, then compare them with what SunTimeCache returns for the same moment.
 */
#include "kiv/date_time_mask_summary.h"

#include "forvane/triggers/date_time_mask.h"
#include "talvik_core/core/date_time.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/sun_time.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using Forvane::DateTimeMask;

namespace {

// The indexes are zero-based bit numbers. std::bitset::set throws std::out_of_range for an index
// of N or above, so a mistyped one fails the test and is not lost.
template<std::size_t N>
std::bitset<N> bits(std::initializer_list<int> indexes)
{
    std::bitset<N> set;
    for (int index : indexes)
        set.set(std::size_t(index));
    return set;
}

// Every date and every weekday; the time of day is left to the case.
DateTimeMask everyDate()
{
    DateTimeMask mask;
    mask.setYears(DateTimeMask::Years().set());
    mask.setMonths(DateTimeMask::Months().set());
    mask.setDays(DateTimeMask::Days().set());
    mask.setWeekdays(DateTimeMask::Weekdays().set());
    return mask;
}

// Takes the mask by value and replaces the three time sets with one bit each, so the caller's mask
// stays as it was.
DateTimeMask at(DateTimeMask mask, int hour, int minute, int second)
{
    mask.setHours(bits<24>({hour}));
    mask.setMinutes(bits<60>({minute}));
    mask.setSeconds(bits<60>({second}));
    return mask;
}

// Bit 0 is Sunday and bit 6 is Saturday.
DateTimeMask withWeekdays(DateTimeMask mask, std::initializer_list<int> weekdays)
{
    mask.setWeekdays(bits<7>(weekdays));
    return mask;
}

// The date texts follow the default locale: pin it for every test.
class DateTimeMaskSummaryTest : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void TearDown() override { QLocale::setDefault(m_saved); }

private:
    // Constructed with the fixture, before SetUp runs, so it holds the default locale from before
    // the test.
    QLocale m_saved;
};

TEST_F(DateTimeMaskSummaryTest, ShortFormsOnEveryDate)
{
    // All 24 hours with a single minute and second give the hourly form: minute bit 15 and second
    // bit 0 read as 15m 00s.
    DateTimeMask hourlyOnSaturday = withWeekdays(everyDate(), {6});
    hourlyOnSaturday.setHours(DateTimeMask::Hours().set());
    hourlyOnSaturday.setMinutes(bits<60>({15}));
    hourlyOnSaturday.setSeconds(bits<60>({0}));

    // Weekday bits 1 to 5 together read as weekdays, a single bit as the name of that day, and all
    // seven as every day.
    const std::vector<std::pair<DateTimeMask, QString>> cases = {
        {at(everyDate(), 7, 30, 0), "07:30:00 every day"},
        {at(withWeekdays(everyDate(), {1, 2, 3, 4, 5}), 7, 30, 0), "07:30:00 on weekdays"},
        {at(withWeekdays(everyDate(), {0}), 7, 30, 0), "07:30:00 on Sunday"},
        {at(withWeekdays(everyDate(), {3}), 23, 59, 59), "23:59:59 on Wednesday"},
        {at(everyDate(), 0, 5, 9), "00:05:09 every day"},
        {hourlyOnSaturday, "Hourly at 15m 00s on Saturday"},
    };
    for (const auto &[mask, expected] : cases)
        EXPECT_EQ(Kiv::dateTimeMaskSummary(mask), expected) << mask.toString().toStdString();
}

TEST_F(DateTimeMaskSummaryTest, SingleDateUsesTheLocaleShortDateAndIgnoresWeekdays)
{
    DateTimeMask mask = at(DateTimeMask(), 12, 0, 0);
    // Years count from 2000, months and days from 0: bits 24, 11 and 24 are 25 December 2024.
    mask.setYears(bits<100>({24}));
    mask.setMonths(bits<12>({11}));
    mask.setDays(bits<31>({24}));
    const QString date = QLocale().toString(QDate(2024, 12, 25), QLocale::ShortFormat);
    EXPECT_EQ(Kiv::dateTimeMaskSummary(mask), "12:00:00 on " + date);
    // Pins the text itself, as both sides of the check above would follow a wrong locale together.
    EXPECT_EQ(date, "25/12/2024");

    // With one exact date the weekday bits add nothing, so Monday and Wednesday leave the text
    // unchanged.
    mask.setWeekdays(bits<7>({1, 3}));
    EXPECT_EQ(Kiv::dateTimeMaskSummary(mask), "12:00:00 on " + date);

    // The same mask must follow a default locale that changes between two calls.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Kiv::dateTimeMaskSummary(mask),
              "12:00:00 on " + QLocale().toString(QDate(2024, 12, 25), QLocale::ShortFormat));
}

TEST_F(DateTimeMaskSummaryTest, OtherMasksFallBackToTheGeneralText)
{
    // One change to a mask with a short form is enough to lose it, such as a second minute, a
    // second hour or an empty set of seconds.
    DateTimeMask twoMinutes = at(everyDate(), 7, 30, 0);
    twoMinutes.setMinutes(bits<60>({30, 31}));
    DateTimeMask elevenMonths = at(everyDate(), 7, 30, 0);
    // Bit 4 is May. Eleven months no longer count as every date.
    elevenMonths.setMonths(DateTimeMask::Months().set().reset(4));
    DateTimeMask twoHours = at(everyDate(), 7, 30, 0);
    twoHours.setHours(bits<24>({7, 8}));
    DateTimeMask noSecond = at(everyDate(), 7, 30, 0);
    noSecond.setSeconds({});
    DateTimeMask twoDays = at(DateTimeMask(), 12, 0, 0);
    twoDays.setYears(bits<100>({24}));
    twoDays.setMonths(bits<12>({11}));
    DateTimeMask mondayToSaturday = at(everyDate(), 7, 30, 0);
    // Six days are neither a single day, Monday to Friday nor the full week.
    mondayToSaturday.setWeekdays(bits<7>({1, 2, 3, 4, 5, 6}));
    twoDays.setDays(bits<31>({24, 25}));

    for (const DateTimeMask &mask : {twoMinutes, at(withWeekdays(everyDate(), {1, 3}), 7, 30, 0), elevenMonths,
                                     twoHours, noSecond, twoDays, mondayToSaturday, DateTimeMask()}) {
        EXPECT_EQ(Kiv::dateTimeMaskSummary(mask), mask.toString()) << mask.toString().toStdString();
    }
}

// The result is one-based: hour 23 gives 24, and hours 0 and 9 give 1. A mask without hours gives
// no value, which keeps it apart from midnight.
TEST(DateTimeMaskFirstHour, LowestAllowedHourPlusOne)
{
    DateTimeMask mask;
    EXPECT_FALSE(mask.firstHour().has_value());
    mask.setHours(bits<24>({23}));
    EXPECT_EQ(mask.firstHour(), 24);
    mask.setHours(bits<24>({0, 9}));
    EXPECT_EQ(mask.firstHour(), 1);
}

struct LoggedLine
{
    unsigned level;
    std::string text;
};

// `user` is the vector registered in SetUp. The text is copied into a string because the tests
// read the lines after this call has returned.
void collectLine(unsigned level, std::int64_t, const char *text, void *user)
{
    static_cast<std::vector<LoggedLine> *>(user)->push_back({level, text});
}

// The location in SunTimeCache outlives a test, so it is forgotten both before and after each one.
class SunTimeLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SunTimeCache::forgetLocation();
        addLogSink(&collectLine, &m_lines);
    }
    void TearDown() override
    {
        // The sink points at m_lines, so it has to go before the fixture is destroyed, named by
        // the same function and pointer that were added.
        removeLogSink(&collectLine, &m_lines);
        SunTimeCache::forgetLocation();
    }

    // DateTime keeps the year from 2000 and the month and day from 0, in bytes: 21 March 2024
    // becomes 24, 2 and 20.
    static DateTime noon(int year, int month, int day)
    {
        DateTime value;
        value.year = std::uint8_t(year - 2000);
        value.month = std::uint8_t(month - 1);
        value.day = std::uint8_t(day - 1);
        value.hours = 12;
        value.minutes = 0;
        value.seconds = 0;
        return value;
    }

    std::vector<LoggedLine> m_lines;
};

TEST_F(SunTimeLogTest, SixLinesAtTheTimeCategoryLevels)
{
    const DateTime equinox = noon(2024, 3, 21);
    SunTimeCache::setLocation({0, 51, 30, 0}, {1, 0, 7, 0}, equinox);
    Kiv::logSunTimes(equinox);

    const std::vector<std::pair<unsigned, std::string>> expected = {
        {147, "Next sunrise: "},    {147, "Next sunset: "},        {148, "Next civil dawn: "},
        {148, "Next civil dusk: "}, {148, "Next nautical dawn: "}, {148, "Next nautical dusk: "},
    };
    // In the order of `expected`. The times come from the cache itself, so labels, levels and
    // order are checked here, not the sun calculation.
    const DateTime times[] = {SunTimeCache::sunrise(equinox),      SunTimeCache::sunset(equinox),
                              SunTimeCache::civilDawn(equinox),    SunTimeCache::civilDusk(equinox),
                              SunTimeCache::nauticalDawn(equinox), SunTimeCache::nauticalDusk(equinox)};
    ASSERT_EQ(m_lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(m_lines[i].level, expected[i].first) << i;
        const std::string time = formatTimeOfDay(times[i], false).toStdString();
        // An event that does not happen has an empty time; without this check, empty text on both
        // sides would pass.
        EXPECT_EQ(time.size(), 5u) << i;
        EXPECT_EQ(m_lines[i].text, expected[i].second + time + "\n");
    }
}

TEST_F(SunTimeLogTest, EventsThatDoNotHappenGiveEmptyTimes)
{
    // At 80 degrees in mid June the sun crosses neither the horizon nor the twilight limits. The
    // six lines are still written, with nothing after the label.
    const DateTime midsummer = noon(2024, 6, 16);
    SunTimeCache::setLocation({0, 80, 0, 0}, {0, 15, 0, 0}, midsummer);
    Kiv::logSunTimes(midsummer);

    ASSERT_EQ(m_lines.size(), 6u);
    EXPECT_EQ(m_lines[0].text, "Next sunrise: \n");
    EXPECT_EQ(m_lines[5].text, "Next nautical dusk: \n");
}

} // namespace

// dateTimeMaskText has to agree with toString and with the summary, here for a mask with hours 7
// and 19 and for an empty one.
TEST_F(DateTimeMaskSummaryTest, OtherMasksGiveTheGeneralText)
{
    DateTimeMask twoHours = everyDate();
    twoHours.setHours(bits<24>({7, 19}));
    twoHours.setMinutes(bits<60>({0}));
    twoHours.setSeconds(bits<60>({0}));
    for (const DateTimeMask &mask : {twoHours, DateTimeMask()}) {
        EXPECT_EQ(Forvane::dateTimeMaskText(mask), mask.toString());
        EXPECT_EQ(Kiv::dateTimeMaskSummary(mask), Forvane::dateTimeMaskText(mask));
    }
}
