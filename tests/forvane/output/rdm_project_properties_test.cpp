/*
 * Checks RdmProjectProperties, a map from keys to optional schedules, through its accessors and
 * its stored form. scheduleAt makes the expected schedule and putSchedule the matching bytes, so
 * the two must be changed together. Hand-built bodies cover the single schedule of older files,
 * entries without a schedule and keys stored more than once.
 */
#include "../project/record_test_support.h"

#include "forvane/output/rdm_project_properties.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using namespace RecordTest;
using OrvelloTest::RawBody;
using Scheduling::RecurrenceRule;

TestSchedule scheduleAt(int hour)
{
    TestSchedule schedule;
    schedule.time = QTime(hour, 15);
    schedule.rule = RecurrenceRule::makeWeekly(0x05);
    return schedule;
}

// The schedule's bytes, framed; the weekly rule stores its interval from
// format 685.
RawBody &putSchedule(RawBody &body, int hour, quint16 version)
{
    body.tag(TypeCode::TestSchedule).put(QTime(hour, 15)).tag(652).put(quint8(2));
    if (version >= 685)
        body.put(quint16(1));
    // The same day mask as in scheduleAt; the read schedule would not compare equal if they
    // differed.
    return body.put(quint8(0x05));
}

TEST(RdmProjectPropertiesTest, RoundTripAndAccessors)
{
    RdmProjectProperties properties;
    expectRoundTrip(properties);
    EXPECT_FALSE(properties.containsKey(RdmProjectProperties::allDevicesKey));

    properties.setSchedule(RdmProjectProperties::allDevicesKey, scheduleAt(6));
    // A key may be present without a schedule, which is a state of its own: containsKey is true
    // while hasSchedule is false.
    properties.addKey(2);
    properties.setSchedule(9, scheduleAt(22));
    expectRoundTrip(properties);

    EXPECT_TRUE(properties.containsKey(2));
    EXPECT_FALSE(properties.hasSchedule(2));
    EXPECT_FALSE(properties.getSchedule(2));
    EXPECT_FALSE(properties.containsKey(3));
    // The same empty answer as for key 2, which is present; containsKey is what tells the two
    // cases apart.
    EXPECT_FALSE(properties.getSchedule(3));
    EXPECT_EQ(properties.getSchedule(9), scheduleAt(22));

    properties.addKey(9);
    EXPECT_EQ(properties.getSchedule(9), scheduleAt(22)) << "adding a present key keeps its schedule";
    properties.setSchedule(2, scheduleAt(1));
    EXPECT_TRUE(properties.hasSchedule(2));
}

TEST(RdmProjectPropertiesTest, EmptyEntryIsTheFrameWithFalse)
{
    RdmProjectProperties properties;
    properties.addKey(5);
    // write is called directly, so the expected bytes begin with the map's tag and not with that
    // of the object.
    const QByteArray body = writeBody(Form::Binary, [&](OutStream &out) { properties.write(out); });
    EXPECT_EQ(body,
              RawBody().tag(TypeCode::Map).put(quint32(1)).put(quint32(5)).tag(TypeCode::Optional).put(false).bytes());
}

TEST(RdmProjectPropertiesTest, OlderFilesHeldOneSchedule)
{
    struct Case
    {
        quint16 version;
        bool withSchedule;
    };
    // These versions hold one optional schedule where 604 has a map. It is filed under
    // allDevicesKey, and that key is added even when no schedule was stored.
    for (const Case &c : {Case{500, true}, Case{603, true}, Case{603, false}}) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.withSchedule);
        RawBody body;
        body.tag(TypeCode::RdmProjectProperties).tag(TypeCode::Optional).put(c.withSchedule);
        if (c.withSchedule)
            putSchedule(body, 6, c.version);
        const auto properties = readObjectBody<RdmProjectProperties>(Form::Binary, body.bytes(), c.version);
        ASSERT_TRUE(properties);
        ASSERT_EQ(properties->getSchedules().size(), 1u);
        EXPECT_TRUE(properties->containsKey(RdmProjectProperties::allDevicesKey));
        EXPECT_EQ(properties->getSchedule(RdmProjectProperties::allDevicesKey),
                  c.withSchedule ? std::optional(scheduleAt(6)) : std::nullopt);
    }
}

TEST(RdmProjectPropertiesTest, KeyStoredTwiceKeepsTheLaterSchedule)
{
    RawBody body;
    // The count is of stored entries, not of distinct keys: five entries are read into three keys.
    body.tag(TypeCode::RdmProjectProperties).tag(TypeCode::Map).put(quint32(5));
    putSchedule(body.put(quint32(1)).tag(TypeCode::Optional).put(true), 6, 604);
    putSchedule(body.put(quint32(1)).tag(TypeCode::Optional).put(true), 7, 604);
    putSchedule(body.put(quint32(2)).tag(TypeCode::Optional).put(true), 8, 604);
    // Comes after the schedule at 8 for the same key. An entry with false only makes sure that the
    // key exists, so it must not clear that schedule.
    body.put(quint32(2)).tag(TypeCode::Optional).put(false);
    body.put(quint32(3)).tag(TypeCode::Optional).put(false);
    const auto properties = readObjectBody<RdmProjectProperties>(Form::Binary, body.bytes(), 604);
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->getSchedules().size(), 3u);
    EXPECT_EQ(properties->getSchedule(1), scheduleAt(7));
    EXPECT_EQ(properties->getSchedule(2), scheduleAt(8)) << "a later empty entry keeps the schedule";
    EXPECT_TRUE(properties->containsKey(3));
    EXPECT_FALSE(properties->hasSchedule(3));
}

} // namespace
