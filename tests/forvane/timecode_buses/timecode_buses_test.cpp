/*
 * Checks how a set of timecode bus slots is stored, edited and kept within bounds. A slot holds a
 * used flag and two 16-bit values; the accessors reach only the first twelve, while a stored list
 * may be shorter or longer. Streams are built by hand to pin the layout, and the captured system
 * log tells a reported misuse from a silently ignored one.
 */
#include "../project/record_test_support.h"

#include "forvane/timecode_buses/timecode_buses.h"

#include "orvello_test/system_log_capture.h"

#include <gtest/gtest.h>

using namespace Forvane;
using namespace RecordTest;
using OrvelloTest::readOldObject;

namespace {

using Slot = TimecodeBuses::Slot;

class TimecodeBusesRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(TimecodeBusesRoundTrip, EveryFieldSurvives)
{
    expectRoundTrip(GetParam(), TimecodeBuses());
    TimecodeBuses buses;
    buses.markUsed(0);
    buses.setValueA(0, 65535);
    buses.setValueB(11, 1);
    buses.markUsed(11);
    expectRoundTrip(GetParam(), buses);
    expectRoundTrip(GetParam(), Slot(true, 3, 4));
}

INSTANTIATE_TEST_SUITE_P(Forms, TimecodeBusesRoundTrip, OrvelloTest::bothStreamForms(), formName);

// Writes the real count in front of the slots, so that a test can store a list that does not have
// the twelve entries of a new TimecodeBuses.
void writeSlots(OutStream &out, const std::vector<Slot> &entries)
{
    out.beginRecord(6).writeUInt32(quint32(entries.size()));
    for (const Slot &entry : entries)
        out.writeRecord(entry);
    out.endRecord(6);
}

TEST(TimecodeBusesTest, NewRecordWritesTwelveFreeSlots)
{
    OrvelloTest::RawBody expected;
    expected.tag(TypeCode::TimecodeBuses).tag(6).put(quint32(12));
    for (int i = 0; i < 12; ++i)
        expected.tag(117).put(false).put(quint16(0)).put(quint16(0));
    EXPECT_EQ(writeObjectBody(Form::Binary, TimecodeBuses()).toHex(), expected.bytes().toHex());
}

TEST(TimecodeBusesTest, ShortStreamsAreFilledToTwelveAndLongOnesKept)
{
    const std::vector<Slot> three{{true, 1, 2}, {false, 3, 4}, {true, 5, 6}};
    const auto short_ =
        readOldObject<TimecodeBuses>(Form::Binary, 780, [&](OutStream &out) { writeSlots(out, three); });
    ASSERT_TRUE(short_);
    ASSERT_EQ(short_->settings().size(), 12u);
    EXPECT_EQ(short_->settings()[2], Slot(true, 5, 6));
    for (std::size_t i = 3; i < 12; ++i)
        EXPECT_EQ(short_->settings()[i], Slot()) << i;

    std::vector<Slot> fourteen(14);
    fourteen[13] = Slot(true, 13, 14);
    const auto long_ =
        readOldObject<TimecodeBuses>(Form::Text, 780, [&](OutStream &out) { writeSlots(out, fourteen); });
    ASSERT_TRUE(long_);
    EXPECT_EQ(long_->settings(), fourteen);
    // The slots beyond the twelfth are not reached, but saved again.
    EXPECT_TRUE(long_->isUsed(13));
    // Slot 13 was stored with 13 as its first value, so the 0 shows that the getter stops at the
    // twelfth slot and does not read the kept entry.
    EXPECT_EQ(long_->getValueA(13), 0);
    const auto again = expectRoundTrip(Form::Binary, *long_);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->settings().size(), 14u);
}

TEST(TimecodeBusesTest, ReleaseKeepsTheValuesAndResetSetsFive)
{
    TimecodeBuses buses;
    buses.markUsed(4);
    buses.setValueA(4, 7);
    buses.setValueB(4, 9);
    std::string log = OrvelloTest::capturedSystemLog([&] { buses.release(4); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(buses.settings()[4], Slot(false, 7, 9));
    // Releasing a slot that is already free is reported in the log and leaves its flag and values
    // as they were.
    log = OrvelloTest::capturedSystemLog([&] { buses.release(4); });
    EXPECT_NE(log.find("Logic error: 'settings[index].isUsed' is FALSE"), std::string::npos) << log;
    EXPECT_EQ(buses.settings()[4], Slot(false, 7, 9));

    buses.markUsed(5);
    log = OrvelloTest::capturedSystemLog([&] { buses.markUsed(5); });
    EXPECT_NE(log.find("Logic error: 'settings[index].isUsed' is TRUE"), std::string::npos) << log;

    // A reset frees the slots but sets both values to 5, whereas the slots of a new record start
    // with 0 and 0.
    buses.reset();
    for (const Slot &slot : buses.settings())
        EXPECT_EQ(slot, Slot(false, 5, 5));
}

TEST(TimecodeBusesTest, IndicesOutsideTheTwelveBusesCountAsUsed)
{
    TimecodeBuses buses;
    const std::string log = OrvelloTest::capturedSystemLog([&] {
        buses.setValueB(12, 3);
        buses.setValueA(-1, 3);
        // Although isUsed(12) is true, this must not log the error that marking a used slot gives,
        // so the range has to be checked before the used flag.
        buses.markUsed(12);
        buses.release(-1);
    });
    EXPECT_EQ(log, "");
    EXPECT_TRUE(buses.isUsed(12));
    EXPECT_TRUE(buses.isUsed(-1));
    EXPECT_EQ(buses.getValueA(12), 0);
    EXPECT_EQ(buses.getValueB(12), 0);
    EXPECT_TRUE(buses == TimecodeBuses());
}

} // namespace
