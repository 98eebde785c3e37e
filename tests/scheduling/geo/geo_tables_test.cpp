/*
 * Checks how GeoTables turns tab-separated text into coordinates, offsets in minutes, daylight
 * saving rules and display texts. The number and switch conversions are tested first, then the
 * line parsers for cities, rules and time zones, whose results show the same truncation and minute
 * units. A line parser returns an optional, so the tests assert that it holds a value before
 * reading through it. Two kinds of bad input are kept apart: some unreadable fields become 0,
 * while others make the whole line fail.
 */
#include "scheduling/geo/geo_tables.h"

#include <gtest/gtest.h>

namespace {

struct CoordCase
{
    double degrees;
    // Sign flag (1 for negative), then whole degrees, minutes and seconds. The flag is separate
    // because -0.12574 has 0 degrees, which could not carry a sign.
    GeoCoord expected;
};

TEST(GeoTablesTest, DecimalDegreesBecomeTruncatedDegreesMinutesSeconds)
{
    // Seconds are cut off, not rounded: 0.12574 degrees is 7.5444 minutes, and 0.5444 minutes is
    // 32.66 seconds, so 32 is expected. The negative rows show that truncation works on the
    // magnitude, with the sign held in the flag.
    const CoordCase cases[] = {
        {-33.86785, {1, 33, 52, 4}}, {151.20732, {0, 151, 12, 26}}, {51.50853, {0, 51, 30, 30}},
        {-0.12574, {1, 0, 7, 32}},   {0.0, {0, 0, 0, 0}},           {-180.0, {1, 180, 0, 0}},
        {27.5, {0, 27, 30, 0}},
    };
    for (const CoordCase &c : cases)
        EXPECT_EQ(GeoTables::toGeoCoord(c.degrees), c.expected) << c.degrees;
}

TEST(GeoTablesTest, HoursBecomeMinutesTruncatedTowardZero)
{
    EXPECT_EQ(GeoTables::hoursToMinutes(5.75), 345);
    EXPECT_EQ(GeoTables::hoursToMinutes(-3.5), -210);
    EXPECT_EQ(GeoTables::hoursToMinutes(-12), -720);
    // 0.0166 hours is 0.996 minutes. Rounding would give 1 and flooring the negative value would
    // give -1, so this pair pins truncation toward zero.
    EXPECT_EQ(GeoTables::hoursToMinutes(0.0166), 0);
    EXPECT_EQ(GeoTables::hoursToMinutes(-0.0166), 0);
}

struct SwitchCase
{
    const char *month;
    const char *day;
    const char *time;
    DaylightSavingRule expected; // month, weekday, day, time kind, minutes
};

TEST(GeoTablesTest, SwitchFieldsAreReadIntoARule)
{
    using R = DaylightSavingRule;
    // Weekdays count from Sunday as 0, and day 0 stands for the last such weekday of the month.
    // Time is hours times 60 plus minutes, so 4:30 gives 270 and 24:00 gives 1440. A trailing s or
    // u selects the time kind, and no suffix means wall clock. In the lenient rows each part fails
    // alone: x:15 still yields 15 minutes, a time without a colon yields 0, a third time part is
    // ignored, and day 300 reads as 0.
    const SwitchCase cases[] = {
        {"Mar", "Sun>=8", "2:00", {3, 0, 8, R::WallClockTime, 120}},
        {"Mar", "lastThu", "24:00", {3, 4, 0, R::WallClockTime, 1440}},
        {"Mar", "Fri>=23", "2:00", {3, 5, 23, R::WallClockTime, 120}},
        {"Oct", "Sun>=1", "2:00s", {10, 0, 1, R::StandardTime, 120}},
        {"Oct", "lastSun", "1:00u", {10, 0, 0, R::UniversalTime, 60}},
        {"Sep", "lastSat", "4:30", {9, 6, 0, R::WallClockTime, 270}},
        {"Dec", "Mon>=1", "0:00", {12, 1, 1, R::WallClockTime, 0}},
        // Case-sensitive names, unknown names and unparsable numbers read as 0.
        {"mar", "sun>=8", "2:00", {0, 0, 8, R::WallClockTime, 120}},
        {"March", "Sunday", "2", {0, 0, 0, R::WallClockTime, 0}},
        {"Apr", "Sat>=x", "x:15", {4, 6, 0, R::WallClockTime, 15}},
        {"Apr", "last", "2:00:00", {4, 0, 0, R::WallClockTime, 120}},
        {"Apr", "Tue>=300", "2:00", {4, 2, 0, R::WallClockTime, 120}},
        {"Apr", "Wed>=", "u", {4, 3, 0, R::UniversalTime, 0}},
    };
    for (const SwitchCase &c : cases) {
        EXPECT_EQ(GeoTables::parseSwitch(QString::fromLatin1(c.month), QString::fromLatin1(c.day),
                                         QString::fromLatin1(c.time)),
                  c.expected)
            << c.month << ' ' << c.day << ' ' << c.time;
    }
}

TEST(GeoTablesTest, CityLineFieldsAndMalformedLines)
{
    // The trailing tab matters: it makes the sixth field present but empty, which means no
    // daylight saving rule. Without that tab the line has five fields and is rejected, as the
    // first London row below shows.
    const auto city = GeoTables::parseCityLine(QStringLiteral("Kathmandu\tNepal\t27.70169\t85.3206\t5.75\t"));
    ASSERT_TRUE(city);
    EXPECT_EQ(city->name, QStringLiteral("Kathmandu"));
    EXPECT_EQ(city->country, QStringLiteral("Nepal"));
    EXPECT_EQ(city->latitude, (GeoCoord{0, 27, 42, 6}));
    EXPECT_EQ(city->longitude, (GeoCoord{0, 85, 19, 14}));
    EXPECT_EQ(city->offset, 345);
    EXPECT_TRUE(city->ruleName.isEmpty());

    // Any character may stand for the decimal point; one that is not a point
    // leaves a field that does not parse.
    const auto comma = GeoTables::parseCityLine(QStringLiteral("X\tY\t10,5\t-20\tabc\tEU"));
    ASSERT_TRUE(comma);
    EXPECT_EQ(comma->latitude, (GeoCoord{0, 0, 0, 0}));
    EXPECT_EQ(comma->longitude, (GeoCoord{1, 20, 0, 0}));
    // An offset that is not a number reads as 0 and the city is kept, unlike the latitude N51
    // below, which rejects its line.
    EXPECT_EQ(comma->offset, 0);
    EXPECT_EQ(comma->ruleName, QStringLiteral("EU"));

    const char *const malformed[] = {
        "",
        "London\tUnited Kingdom\t51.5\t-0.1\t0", // no rule field
        "London\tUnited Kingdom\tN51\t-0.1\t0\tEU", // latitude not a number
        "\tUnited Kingdom\t51.5\t-0.1\t0\tEU", // empty name
        "London United Kingdom 51.5 -0.1 0 EU", // spaces, not tabs
    };
    for (const char *line : malformed)
        EXPECT_FALSE(GeoTables::parseCityLine(QString::fromUtf8(line))) << line;
}

TEST(GeoTablesTest, RuleLineAndMalformedLines)
{
    const auto rule = GeoTables::parseRuleLine(QStringLiteral("New Zealand\tSep\tlastSun\t2:00s\tApr\tSun>=1\t2:00s"));
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->first, QStringLiteral("New Zealand"));
    EXPECT_EQ(rule->second.daylightOn, (DaylightSavingRule{9, 0, 0, DaylightSavingRule::StandardTime, 120}));
    EXPECT_EQ(rule->second.daylightOff, (DaylightSavingRule{4, 0, 1, DaylightSavingRule::StandardTime, 120}));

    // Six fields instead of seven: the time of the second switch is absent.
    EXPECT_FALSE(GeoTables::parseRuleLine(QStringLiteral("EU\tMar\tlastSun\t1:00u\tOct\tlastSun")));
    // Mar- rejects the whole line, although parseSwitch on its own reads an unknown month such as
    // March as 0. The line parser is therefore stricter about the shape of a field than the switch
    // parser is about its value.
    EXPECT_FALSE(GeoTables::parseRuleLine(QStringLiteral("EU\tMar-\tlastSun\t1:00u\tOct\tlastSun\t1:00u")));
}

struct DisplayCase
{
    const char *line;
    // In minutes, whereas the line gives hours: -3.5 becomes -210.
    int offset;
    const char *rule;
    const char *text;
};

TEST(GeoTablesTest, OffsetLinesAndTheirDisplayTexts)
{
    // A zero offset shows as UTC without hours. The row for -0.5 guards the minus sign, which is
    // lost if it is taken from the hour part, since that is 0. The row with %1 guards against
    // filling the text through QString::arg in an order that would treat the description's own %1
    // as a placeholder.
    const DisplayCase cases[] = {
        {"5.75\t\tKathmandu", 345, "", "(UTC+05:45) Kathmandu"},
        {"-3.5\tUS\tNewfoundland and Labrador", -210, "US", "(UTC-03:30) Newfoundland and Labrador"},
        {"0\t\tCasablanca, Monrovia", 0, "", "(UTC) Casablanca, Monrovia"},
        {"-12\t\tInternational Date Line West", -720, "", "(UTC-12:00) International Date Line West"},
        {"14\t\tLine Islands", 840, "", "(UTC+14:00) Line Islands"},
        {"-0.5\t\tHalf", -30, "", "(UTC-00:30) Half"},
        {"-4\tParaguay\tAsunción", -240, "Paraguay", "(UTC-04:00) Asunción"},
        {"1\t\t50%1 off", 60, "", "(UTC+01:00) 50%1 off"},
    };
    for (const DisplayCase &c : cases) {
        const auto zone = GeoTables::parseTimeZoneLine(QString::fromUtf8(c.line));
        // Stops the whole test on failure, because the next lines dereference the optional.
        ASSERT_TRUE(zone) << c.line;
        EXPECT_EQ(zone->offset, c.offset) << c.line;
        EXPECT_EQ(zone->ruleName, QString::fromUtf8(c.rule)) << c.line;
        EXPECT_EQ(zone->displayText, QString::fromUtf8(c.text)) << c.line;
    }

    EXPECT_FALSE(GeoTables::parseTimeZoneLine(QStringLiteral("5\tno description")));
    // A leading plus sign is refused, so positive offsets are written bare. Unlike in a city line,
    // an unreadable offset here fails the line instead of becoming 0.
    EXPECT_FALSE(GeoTables::parseTimeZoneLine(QStringLiteral("+5\t\tPlus sign")));
    EXPECT_FALSE(GeoTables::parseTimeZoneLine(QStringLiteral("five\t\tWords")));
}

} // namespace
