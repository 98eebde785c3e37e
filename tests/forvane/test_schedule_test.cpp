/*
 * Checks a schedule record made of a time of day and a recurrence rule. It covers the default
 * value, the round trip, the exact bytes written and two repairs made on reading: an invalid time,
 * and a rule kind whose meaning changed between file versions. Hand-built bodies put code 653
 * before the time and code 652 before the rule.
 */
#include "forvane/test_schedule.h"

#include "record_kit/stored_types.h"
#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <any>

using namespace Forvane;
using namespace OrvelloTest;
using Scheduling::RecurrenceRule;
using Scheduling::RecurrenceType;

namespace {

TEST(TestScheduleTest, NewScheduleRunsOnceAtMidnight)
{
    registerArchiveTypes();
    // The registry returns a std::any, and this cast throws if the code is registered for another
    // type, which fails the test.
    const auto made = std::any_cast<TestSchedule>(TypeRegistry::createValue(TypeCode::TestSchedule));
    EXPECT_EQ(made, TestSchedule());
    EXPECT_EQ(made.time, QTime(0, 0, 0, 0));
    EXPECT_EQ(made.rule.getType(), RecurrenceType::Once);
    EXPECT_EQ(made.rule.getInterval(), 1);
}

TEST(TestScheduleTest, RoundTripsInBothFormsDefaultAndSet)
{
    expectRoundTrip(TestSchedule());
    TestSchedule yearly;
    yearly.time = QTime(23, 59, 58, 999);
    yearly.rule = RecurrenceRule::makeYearlyByDay(0x0801, 0x41, 0x11, 3);
    expectRoundTrip(yearly);
}

TEST(TestScheduleTest, StoredAsTheTimeThenTheFramedRule)
{
    TestSchedule schedule;
    schedule.time = QTime(6, 30);
    schedule.rule = RecurrenceRule::makeWeekly(0x05);
    const QByteArray body = writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.write(schedule); });
    // After code 652 come the kind in one byte (2 for weekly), the interval in two and the weekly
    // bits in one. The interval is written even when it is 1.
    EXPECT_EQ(body,
              RawBody().tag(653).put(QTime(6, 30)).tag(652).put(quint8(2)).put(quint16(1)).put(quint8(0x05)).bytes());
}

TEST(TestScheduleTest, InvalidStoredTimeBecomesMidnight)
{
    const QByteArray body = RawBody().tag(653).put(QTime()).tag(652).put(quint8(0)).put(quint16(1)).bytes();
    // The null time is replaced while reading, so writing the record again stores a real midnight
    // and the invalid value does not come back.
    const TestSchedule read = readRecordAt<TestSchedule>(body, 780);
    EXPECT_EQ(read.time, QTime(0, 0));
    const QByteArray written = writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.write(read); });
    EXPECT_EQ(written, RawBody().tag(653).put(QTime(0, 0)).tag(652).put(quint8(0)).put(quint16(1)).bytes());
}

TEST(TestScheduleTest, KindFiveOfOlderFilesBecomesKindSix)
{
    const struct
    {
        quint16 version;
        // The kind byte and whatever that kind stores at that version. Kind 5 is a lone byte
        // before 685 and is read as YearlyByDate with interval 1; from 685 it carries an interval
        // and stays Yearly. Kind 1 already has its interval at 684.
        QByteArray rule;
        RecurrenceType type;
        quint16 interval;
    } cases[] = {
        // Before 685 the rule stores no interval.
        {684, RawBody().put(quint8(5)).bytes(), RecurrenceType::YearlyByDate, 1},
        {600, RawBody().put(quint8(5)).bytes(), RecurrenceType::YearlyByDate, 1},
        {685, RawBody().put(quint8(5)).put(quint16(3)).bytes(), RecurrenceType::Yearly, 3},
        {684, RawBody().put(quint8(1)).put(quint16(4)).bytes(), RecurrenceType::Daily, 4},
        {684, RawBody().put(quint8(6)).put(quint16(0x0004)).put(quint8(9)).bytes(), RecurrenceType::YearlyByDate, 1},
    };
    for (const auto &c : cases) {
        const QByteArray body = RawBody().tag(653).put(QTime(12, 0)).tag(652).bytes() + c.rule;
        const TestSchedule read = readRecordAt<TestSchedule>(body, c.version);
        EXPECT_EQ(read.rule.getType(), c.type) << c.version << " " << c.rule.toHex().constData();
        EXPECT_EQ(read.rule.getInterval(), c.interval) << c.version << " " << c.rule.toHex().constData();
        EXPECT_EQ(read.time, QTime(12, 0));
    }
}

} // namespace
