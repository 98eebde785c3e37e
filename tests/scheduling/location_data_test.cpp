#include "scheduling/event/location_data.h"

#include "record_kit/stored_types.h"
#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

using OrvelloTest::StreamForm;

using OrvelloTest::roundTripValue;

LocationData sampleLocation()
{
    LocationData location;
    location.latitude = {0, 59, 54, 30};
    location.longitude = {1, 10, 45, 60};
    location.gmtOffset = -210;
    location.ruleName = QStringLiteral("Zürich–Ωmega");
    location.daylightOn = {3, 7, 8, 0, 120};
    location.daylightOff = {11, 0, 1, 2, 1440};
    location.dstEnabled = true;
    return location;
}

} // namespace

TEST(LocationData, CoordinateConversions)
{
    struct Case
    {
        GeoCoord coord;
        float degrees;
        qint32 fixed;
    };
    const Case cases[] = {
        {{0, 51, 30, 0}, 51.5f, 51 * 65536 + 32768},
        {{1, 0, 7, 0}, -7.0f / 60, -7645},
        {{2, 15, 38, 0}, -(15 + 38.0f / 60), -(15 * 65536 + 41506)},
        {{0, 10, 0, 59}, 10 + 59.0f / 3600, 10 * 65536 + 1074},
        {{1, 0, 0, 0}, 0.0f, 0},
    };
    for (const Case &c : cases) {
        EXPECT_FLOAT_EQ(c.coord.toDegrees(), c.degrees) << int(c.coord.degrees);
        EXPECT_EQ(c.coord.toFixed(), c.fixed) << int(c.coord.degrees);
    }
}

TEST(LocationData, TransitionDates)
{
    struct Case
    {
        DaylightSavingRule rule;
        int year;
        QDate expected;
    };
    const Case cases[] = {
        {{3, 7, 8, 0, 120}, 2024, QDate(2024, 3, 10)}, // second Sunday of March
        {{3, 7, 8, 0, 120}, 2026, QDate(2026, 3, 8)}, // the day itself is a Sunday
        {{10, 7, 0, 2, 60}, 2024, QDate(2024, 10, 27)}, // last Sunday of October
        {{10, 0, 0, 2, 60}, 2024, QDate(2024, 10, 27)}, // weekday 0 is Sunday
        {{2, 4, 0, 0, 0}, 2024, QDate(2024, 2, 29)}, // last Thursday of a leap February
        {{4, 1, 25, 0, 0}, 2024, QDate(2024, 4, 29)}, // first Monday on or after the 25th
        {{4, 7, 31, 0, 0}, 2024, QDate()}, // 31 April: no such day
        {{13, 7, 1, 0, 0}, 2024, QDate()},
        {{0, 7, 1, 0, 0}, 2024, QDate()},
        {{3, 8, 1, 0, 0}, 2024, QDate()}, // no eighth weekday
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.rule.getTransitionDate(c.year), c.expected) << int(c.rule.month) << "/" << int(c.rule.day);
}

TEST(LocationData, TimeZoneRuleOfTheSite)
{
    EXPECT_FALSE(LocationData().getTimeZoneRule());

    LocationData oneHour;
    oneHour.latitude = {0, 50, 0, 0};
    oneHour.longitude = {0, 8, 0, 0};
    oneHour.gmtOffset = 60;
    const std::optional<SiteTimeZoneRule> rule = oneHour.getTimeZoneRule();
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->getOffset(), 60);
    EXPECT_FALSE(rule->hasDaylightSaving());
    EXPECT_EQ(rule->toSiteTime(utc(2024, 7, 1, 12, 0)), utc(2024, 7, 1, 13, 0));
    EXPECT_EQ(rule->toUtc(utc(2024, 7, 1, 13, 0)), utc(2024, 7, 1, 12, 0));

    // The editor's switch does not decide; both rules being set does.
    oneHour.daylightOn = {3, 7, 0, 2, 60};
    oneHour.daylightOff = {10, 7, 0, 2, 60};
    EXPECT_TRUE(oneHour.getTimeZoneRule()->hasDaylightSaving());
    oneHour.daylightOff.month = 0;
    EXPECT_FALSE(oneHour.getTimeZoneRule()->hasDaylightSaving());
}

TEST(LocationData, TransitionInstantsInStandardTime)
{
    // Europe: both changes at 01:00 UTC, that is 02:00 standard time.
    const SiteTimeZoneRule europe(60, {3, 7, 0, 2, 60}, {10, 7, 0, 2, 60});
    EXPECT_EQ(europe.daylightStart(2024), utc(2024, 3, 31, 2, 0));
    EXPECT_EQ(europe.daylightEnd(2024), utc(2024, 10, 27, 2, 0));
    // US: both at 02:00 on the wall clock, the end being 01:00 standard time.
    const SiteTimeZoneRule us(-300, {3, 7, 8, 0, 120}, {11, 7, 1, 0, 120});
    EXPECT_EQ(us.daylightStart(2024), utc(2024, 3, 10, 2, 0));
    EXPECT_EQ(us.daylightEnd(2024), utc(2024, 11, 3, 1, 0));
    // Standard-time rules are already in the frame.
    const SiteTimeZoneRule sydney(600, {10, 7, 1, 1, 120}, {4, 7, 1, 1, 120});
    EXPECT_EQ(sydney.daylightEnd(2024), utc(2024, 4, 7, 2, 0));
    // A universal-time end can fall on the evening before its day.
    const SiteTimeZoneRule chile(-240, {9, 7, 2, 2, 240}, {4, 7, 2, 2, 180});
    EXPECT_EQ(chile.daylightEnd(2024), utc(2024, 4, 6, 23, 0));

    // The start instant itself is daylight time, the end instant standard.
    EXPECT_EQ(europe.toSiteTime(utc(2024, 3, 31, 0, 59, 59)), utc(2024, 3, 31, 1, 59, 59));
    EXPECT_EQ(europe.toSiteTime(utc(2024, 3, 31, 1, 0)), utc(2024, 3, 31, 3, 0));
    EXPECT_EQ(europe.toSiteTime(utc(2024, 10, 27, 0, 59, 59)), utc(2024, 10, 27, 2, 59, 59));
    EXPECT_EQ(europe.toSiteTime(utc(2024, 10, 27, 1, 0)), utc(2024, 10, 27, 2, 0));
    // Wall-clock times that do not exist or show twice have one reading each.
    EXPECT_EQ(europe.toUtc(utc(2024, 3, 31, 2, 30)), utc(2024, 3, 31, 0, 30)) << "skipped: daylight offset";
    EXPECT_EQ(europe.toUtc(utc(2024, 10, 27, 2, 30)), utc(2024, 10, 27, 1, 30)) << "repeated: the later";
    // Southern period: daylight time across the new year.
    EXPECT_EQ(sydney.toSiteTime(utc(2024, 1, 1, 0, 0)), utc(2024, 1, 1, 11, 0));
    EXPECT_EQ(sydney.toSiteTime(utc(2024, 7, 1, 0, 0)), utc(2024, 7, 1, 10, 0));

    EXPECT_FALSE(europe.toSiteTime(QDateTime()).isValid());
    EXPECT_FALSE(europe.toUtc(QDateTime()).isValid());
    // A rule that names a day no year has applies no daylight saving.
    const SiteTimeZoneRule damaged(60, {4, 7, 31, 0, 0}, {10, 7, 0, 2, 60});
    EXPECT_EQ(damaged.toSiteTime(utc(2024, 7, 1, 12, 0)), utc(2024, 7, 1, 13, 0));
}

namespace {

// The rules of real regions, as the rule table gives them, against the
// system's time-zone database in years in which the region follows them.
struct RegionCase
{
    const char *zone;
    qint32 offset;
    DaylightSavingRule on;
    DaylightSavingRule off;
};

void PrintTo(const RegionCase &region, std::ostream *os)
{
    *os << region.zone;
}

class SiteTimeZoneAgainstDatabase : public testing::TestWithParam<RegionCase>
{};

} // namespace

TEST_P(SiteTimeZoneAgainstDatabase, EveryQuarterHourAroundEachChange)
{
    const RegionCase &region = GetParam();
    const QTimeZone zone(region.zone);
    ASSERT_TRUE(zone.isValid()) << region.zone;
    const SiteTimeZoneRule rule(region.offset, region.on, region.off);

    for (int year = 2024; year <= 2030; ++year) {
        const QDateTime yearStart = utc(year, 1, 1, 0, 0).addSecs(-region.offset * 60);
        const QTimeZone::OffsetDataList transitions = zone.transitions(yearStart, yearStart.addYears(1).addSecs(-1));
        ASSERT_EQ(transitions.size(), 2) << region.zone << " " << year;
        for (const QTimeZone::OffsetData &transition : transitions) {
            const QDateTime change = transition.atUtc.toUTC();
            for (int step = -16; step <= 16; ++step) {
                const QDateTime instant = change.addSecs(step * 15 * 60);
                const QDateTime expected = instant.addSecs(zone.offsetFromUtc(instant));
                const QDateTime wallClock(expected.date(), expected.time(), Qt::UTC);
                const QDateTime site = rule.toSiteTime(instant);
                ASSERT_EQ(site, wallClock) << region.zone << " at " << instant.toString(Qt::ISODate).toStdString();

                // Back from the wall clock, unless the time shows twice.
                const bool repeated =
                    rule.toSiteTime(instant.addSecs(3600)) == site || rule.toSiteTime(instant.addSecs(-3600)) == site;
                if (!repeated) {
                    ASSERT_EQ(rule.toUtc(site), instant)
                        << region.zone << " at " << site.toString(Qt::ISODate).toStdString();
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Regions, SiteTimeZoneAgainstDatabase,
                         testing::Values(
                             // Europe: last Sunday of March and October at 01:00 UTC.
                             RegionCase{"Europe/Berlin", 60, {3, 7, 0, 2, 60}, {10, 7, 0, 2, 60}},
                             RegionCase{"Europe/London", 0, {3, 7, 0, 2, 60}, {10, 7, 0, 2, 60}},
                             RegionCase{"Europe/Helsinki", 120, {3, 7, 0, 2, 60}, {10, 7, 0, 2, 60}},
                             // United States: second Sunday of March, first of November, 02:00 wall clock.
                             RegionCase{"America/New_York", -300, {3, 7, 8, 0, 120}, {11, 7, 1, 0, 120}},
                             RegionCase{"America/Los_Angeles", -480, {3, 7, 8, 0, 120}, {11, 7, 1, 0, 120}},
                             // Australia: first Sunday of October and April, 02:00 standard time.
                             RegionCase{"Australia/Sydney", 600, {10, 7, 1, 1, 120}, {4, 7, 1, 1, 120}},
                             RegionCase{"Australia/Adelaide", 570, {10, 7, 1, 1, 120}, {4, 7, 1, 1, 120}},
                             // New Zealand: last Sunday of September, first of April, 02:00 standard time.
                             RegionCase{"Pacific/Auckland", 720, {9, 7, 0, 1, 120}, {4, 7, 1, 1, 120}},
                             // Chatham Islands: the same days at 02:45 standard time, 45 minutes off the hour.
                             RegionCase{"Pacific/Chatham", 765, {9, 7, 0, 1, 165}, {4, 7, 1, 1, 165}},
                             // Chile: first Sunday on or after 2 September at 04:00 UTC, and 2 April at 03:00 UTC.
                             RegionCase{"America/Santiago", -240, {9, 7, 2, 2, 240}, {4, 7, 2, 2, 180}},
                             // Cuba: second Sunday of March and first of November at midnight standard time.
                             RegionCase{"America/Havana", -300, {3, 7, 8, 1, 0}, {11, 7, 1, 1, 0}}),
                         [](const testing::TestParamInfo<RegionCase> &info) {
                             std::string name = info.param.zone;
                             for (char &c : name) {
                                 if (c == '/')
                                     c = '_';
                             }
                             return name;
                         });

TEST(LocationData, RecordsSurviveBothStreamForms)
{
    registerArchiveTypes();
    for (StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
        SCOPED_TRACE(OrvelloTest::streamFormName(form));
        const LocationData location = sampleLocation();
        EXPECT_EQ(roundTripValue(form, location), location);
        EXPECT_EQ(roundTripValue(form, LocationData()), LocationData());
        EXPECT_EQ(roundTripValue(form, location.latitude), location.latitude);
        EXPECT_EQ(roundTripValue(form, location.daylightOff), location.daylightOff);
        const LocaleData locale{true, QStringLiteral("MM/dd/yyyy")};
        EXPECT_EQ(roundTripValue(form, locale), locale);
    }
}

TEST(LocationData, StoredLayout)
{
    const QByteArray framed =
        OrvelloTest::writeStreamBody(StreamForm::Binary, [](OutStream &out) { out.write(sampleLocation()); });
    const QByteArray bare = OrvelloTest::writeStreamBody(StreamForm::Binary, [](OutStream &out) {
        out.writeUInt8(0).writeUInt8(59).writeUInt8(54).writeUInt8(30);
        out.writeUInt8(1).writeUInt8(10).writeUInt8(45).writeUInt8(60);
        out.writeInt16(-210).writeString(QStringLiteral("Zürich–Ωmega"));
        out.writeUInt8(3).writeUInt8(7).writeUInt8(8).writeUInt8(0).writeUInt16(120);
        out.writeUInt8(11).writeUInt8(0).writeUInt8(1).writeUInt8(2).writeUInt16(1440);
        out.writeBool(true);
    });
    const QByteArray expected = OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) {
        out.beginRecord(378);
        out.writeRaw(bare.constData(), bare.size());
        out.endRecord(378);
    });
    EXPECT_EQ(framed.toHex().toStdString(), expected.toHex().toStdString());

    // Unframed, as older project files carry it.
    LocationData read;
    read.read(*OrvelloTest::openStreamBody(StreamForm::Binary, bare));
    EXPECT_EQ(read, sampleLocation());
}

TEST(LocationData, RegisteredUnderTheirCodes)
{
    registerArchiveTypes();
    EXPECT_EQ(TypeRegistry::lookupByNumber(GeoCoord::staticTypeCode()), "GeoCoord");
    EXPECT_EQ(TypeRegistry::lookupByNumber(DaylightSavingRule::staticTypeCode()), "DaylightSavingRule");
    EXPECT_EQ(TypeRegistry::lookupByNumber(LocationData::staticTypeCode()), "LocationData");
    EXPECT_EQ(TypeRegistry::lookupByNumber(LocaleData::staticTypeCode()), "LocaleData");
    const LocaleData made = std::any_cast<LocaleData>(TypeRegistry::createValue(LocaleData::staticTypeCode()));
    EXPECT_EQ(made, (LocaleData{false, QStringLiteral("dd/MM/yyyy")}));
    const LocationData unset = std::any_cast<LocationData>(TypeRegistry::createValue(LocationData::staticTypeCode()));
    EXPECT_EQ(unset.latitude.hemisphere, 255);
    EXPECT_EQ(unset.longitude.hemisphere, 255);
}

TEST(LocationData, LocaleFromSystemLocale)
{
    struct Case
    {
        QLocale locale;
        const char *dateFormat;
        bool twelveHour;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "dd/MM/yyyy", false},
        {QLocale(QLocale::English, QLocale::UnitedStates), "MM/dd/yyyy", true},
        {QLocale(QLocale::French, QLocale::France), "dd/MM/yyyy", false},
    };
    const QLocale saved;
    for (const Case &c : cases) {
        QLocale::setDefault(c.locale);
        const LocaleData data = LocaleData::fromSystemLocale();
        EXPECT_EQ(data.dateFormat, QLatin1String(c.dateFormat)) << c.locale.name().toStdString();
        EXPECT_EQ(data.use12HourClock, c.twelveHour) << c.locale.name().toStdString();
    }
    QLocale::setDefault(saved);
}
