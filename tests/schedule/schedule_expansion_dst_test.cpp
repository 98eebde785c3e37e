#include "schedule_test_support.h"

#include "schedule/schedule_model.h"
#include "scheduling/event/location_data.h"

#include "orvello_test/time_zone_scope.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

// The schedule of a site in London across both daylight-saving changes of
// 2024 (31 March and 27 October). Every time is the site's wall clock, so
// clock-time events keep their clock time and length across the change,
// while sun times jump by the hour the clocks jump.

namespace {

using namespace ScheduleTest;
using Scheduling::RecurrenceRule;

LocationData london()
{
    LocationData location;
    location.latitude = {0, 51, 30, 0};
    location.longitude = {1, 0, 7, 0};
    location.gmtOffset = 0;
    location.ruleName = QStringLiteral("EU");
    location.daylightOn = {3, 7, 0, DaylightSavingRule::UniversalTime, 60};
    location.daylightOff = {10, 7, 0, DaylightSavingRule::UniversalTime, 60};
    location.dstEnabled = true;
    return location;
}

Scheduling::Event sunriseToSunset(const QDate &first)
{
    Scheduling::Event event;
    Scheduling::Extent extent;
    extent.setStartDate(first);
    extent.setStartAstro({Scheduling::AstroEventKind::Sunrise, 0});
    extent.setEndAstro({Scheduling::AstroEventKind::Sunset, 0});
    extent.setEndDate(first);
    event.setExtent(extent);
    event.setRecurrenceEnd(Scheduling::RecurrenceEnd());
    event.setRecurrenceRule(RecurrenceRule::makeDaily(1));
    return event;
}

struct Occurrence
{
    QDateTime start;
    qint64 seconds;
    friend bool operator==(const Occurrence &, const Occurrence &) = default;
};

void PrintTo(const Occurrence &occurrence, std::ostream *out)
{
    *out << qPrintable(occurrence.start.toString(Qt::ISODate)) << " for " << occurrence.seconds << " s";
}

qint64 minutesOfDay(const QDateTime &time)
{
    return time.time().msecsSinceStartOfDay() / 60000;
}

class ScheduleExpansionDstTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        daily = location.addEvent(timedEvent(at(2024, 3, 25, 20), 3600, RecurrenceRule::makeDaily(1)));
        // Sundays at 01:30, inside the hour that the spring change skips.
        weekly = location.addEvent(timedEvent(at(2024, 3, 3, 1, 30), 1800, RecurrenceRule::makeWeekly(0x40)));
        monthly = location.addEvent(timedEvent(at(2024, 1, 27, 10), 7200, RecurrenceRule::makeMonthlyByDate(27)));
        sun = location.addEvent(sunriseToSunset(QDate(2024, 3, 1)));
        model.setLocation(london());
    }

    std::map<quint32, std::vector<Occurrence>> shown() const
    {
        std::map<quint32, std::vector<Occurrence>> byEvent;
        for (const ScheduleModelItem &item : model.items())
            byEvent[item.getEventId()].push_back({item.instance->getStart(), item.instance->getDuration()});
        return byEvent;
    }

    // The computer's own zone must not take part.
    OrvelloTest::TimeZoneScope zone{"EST5EDT,M3.2.0,M11.1.0"};
    ScheduleLocation location;
    KivTest::KnownDurations durations;
    ScheduleModel model{&durations};
    quint32 daily = 0;
    quint32 weekly = 0;
    quint32 monthly = 0;
    quint32 sun = 0;
};

TEST_F(ScheduleExpansionDstTest, SpringChangeKeepsClockTimesAndMovesSunTimes)
{
    model.setDateRange(QDate(2024, 3, 29), QDate(2024, 4, 1));
    auto byEvent = shown();

    EXPECT_EQ(byEvent[daily], (std::vector<Occurrence>{{at(2024, 3, 29, 20), 3600},
                                                       {at(2024, 3, 30, 20), 3600},
                                                       {at(2024, 3, 31, 20), 3600},
                                                       {at(2024, 4, 1, 20), 3600}}));
    EXPECT_EQ(byEvent[weekly], (std::vector<Occurrence>{{at(2024, 3, 31, 1, 30), 1800}}));
    EXPECT_TRUE(byEvent[monthly].empty());

    const std::vector<Occurrence> &days = byEvent[sun];
    ASSERT_EQ(days.size(), 4u);
    const std::vector<QDate> dates = {QDate(2024, 3, 29), QDate(2024, 3, 30), QDate(2024, 3, 31), QDate(2024, 4, 1)};
    for (std::size_t i = 0; i < days.size(); ++i)
        EXPECT_EQ(days[i].start.date(), dates[i]);

    // London's sun times from NOAA's solar equations (GMT before the change,
    // BST from it): 30 March sunrise 05:41, sunset 18:30; 31 March sunrise
    // 06:39, sunset 19:32. The integer sun computation works in whole
    // minutes and lands within a few of them.
    const Occurrence &saturday = days[1];
    const Occurrence &sunday = days[2];
    EXPECT_NEAR(minutesOfDay(saturday.start), 5 * 60 + 41, 3);
    EXPECT_NEAR(minutesOfDay(sunday.start), 6 * 60 + 39, 3);
    EXPECT_NEAR(minutesOfDay(saturday.start.addSecs(saturday.seconds)), 18 * 60 + 30, 3);
    EXPECT_NEAR(minutesOfDay(sunday.start.addSecs(sunday.seconds)), 19 * 60 + 32, 3);

    // The clocks go forward by an hour, the sun rises two minutes earlier.
    const qint64 sunriseShift = minutesOfDay(sunday.start) - minutesOfDay(saturday.start);
    EXPECT_GE(sunriseShift, 55);
    EXPECT_LE(sunriseShift, 59);
    // Daylight grows by minutes, not by the hour of the change.
    EXPECT_NEAR(double(sunday.seconds - saturday.seconds), 240.0, 180.0);
    EXPECT_NEAR(double(days[3].seconds - sunday.seconds), 240.0, 180.0);
}

TEST_F(ScheduleExpansionDstTest, AutumnChangeKeepsClockTimesAndMovesSunTimes)
{
    model.setDateRange(QDate(2024, 10, 25), QDate(2024, 10, 28));
    auto byEvent = shown();

    EXPECT_EQ(byEvent[daily], (std::vector<Occurrence>{{at(2024, 10, 25, 20), 3600},
                                                       {at(2024, 10, 26, 20), 3600},
                                                       {at(2024, 10, 27, 20), 3600},
                                                       {at(2024, 10, 28, 20), 3600}}));
    EXPECT_EQ(byEvent[weekly], (std::vector<Occurrence>{{at(2024, 10, 27, 1, 30), 1800}}));
    EXPECT_EQ(byEvent[monthly], (std::vector<Occurrence>{{at(2024, 10, 27, 10), 7200}}));

    const std::vector<Occurrence> &days = byEvent[sun];
    ASSERT_EQ(days.size(), 4u);
    // NOAA: 26 October (BST) sunrise 07:43, sunset 17:45; 27 October (GMT)
    // sunrise 06:45, sunset 16:43.
    const Occurrence &saturday = days[1];
    const Occurrence &sunday = days[2];
    ASSERT_EQ(saturday.start.date(), QDate(2024, 10, 26));
    ASSERT_EQ(sunday.start.date(), QDate(2024, 10, 27));
    EXPECT_NEAR(minutesOfDay(saturday.start), 7 * 60 + 43, 3);
    EXPECT_NEAR(minutesOfDay(sunday.start), 6 * 60 + 45, 3);
    EXPECT_NEAR(minutesOfDay(saturday.start.addSecs(saturday.seconds)), 17 * 60 + 45, 3);
    EXPECT_NEAR(minutesOfDay(sunday.start.addSecs(sunday.seconds)), 16 * 60 + 43, 3);

    const qint64 sunriseShift = minutesOfDay(sunday.start) - minutesOfDay(saturday.start);
    EXPECT_GE(sunriseShift, -59);
    EXPECT_LE(sunriseShift, -55);
    EXPECT_NEAR(double(sunday.seconds - saturday.seconds), -240.0, 180.0);
}

TEST_F(ScheduleExpansionDstTest, WithoutASiteSunEventsHaveNoInstances)
{
    ScheduleModel unplaced(&durations);
    unplaced.setDateRange(QDate(2024, 3, 29), QDate(2024, 4, 1));
    std::size_t sunItems = 0;
    for (const ScheduleModelItem &item : unplaced.items())
        sunItems += item.getEventId() == sun ? 1 : 0;
    EXPECT_EQ(sunItems, 0u);
    EXPECT_EQ(unplaced.getItemCount(), 5u);
}

} // namespace
