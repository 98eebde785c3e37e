/*
 * Checks two project records, the four audio buses and the five Ethernet sources, both as bytes
 * and as slots. Round trips write a record and read it back in both stream forms, while other
 * tests compare the binary form with bytes put together by hand, so a changed layout fails even
 * when writer and reader still agree. The rest covers misuse: indices out of range, buses taken or
 * released twice, and a count byte that does not fit.
 */
#include "../project/record_test_support.h"

#include "forvane/audio_buses/audio_buses.h"
#include "forvane/project/ethernet_sources.h"

#include "orvello_test/system_log_capture.h"

#include <gtest/gtest.h>

using namespace Forvane;
using namespace RecordTest;
using OrvelloTest::bothStreamForms;
using OrvelloTest::readOldObject;

namespace {

class BusSourceRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(BusSourceRoundTrip, EveryFieldSurvives)
{
    expectRoundTrip(GetParam(), AudioBuses());
    AudioBuses buses;
    buses.markUsed(0);
    buses.setValue(0, 200);
    buses.setValue(3, 7);
    buses.markUsed(3);
    expectRoundTrip(GetParam(), buses);

    expectRoundTrip(GetParam(), EthernetSources());
    EthernetSources sources;
    for (int i = 0; i < EthernetSources::sourceCount; ++i) {
        // Types run from 1 to 5, addresses upwards and numbers down from 65535, so swapped entries
        // or a number cut below 16 bits would show.
        sources.setType(i, i + 1);
        sources.setAddress(i, 0xC0A80100u + quint32(i));
        sources.setNumber(i, quint16(65535 - i));
    }
    expectRoundTrip(GetParam(), sources);
}

INSTANTIATE_TEST_SUITE_P(Forms, BusSourceRoundTrip, bothStreamForms(), formName);

TEST(AudioBusesTest, NewRecordWritesTheCountThenFourFreeSlots)
{
    // After the tag and the count, each slot is a used flag followed by a one-byte value.
    const QByteArray expected = OrvelloTest::RawBody()
                                    .tag(TypeCode::AudioBuses)
                                    .put(quint8(4))
                                    .put(false)
                                    .put(quint8(0))
                                    .put(false)
                                    .put(quint8(0))
                                    .put(false)
                                    .put(quint8(0))
                                    .put(false)
                                    .put(quint8(0))
                                    .bytes();
    EXPECT_EQ(writeObjectBody(Form::Binary, AudioBuses()).toHex(), expected.toHex());
}

TEST(AudioBusesTest, ReleaseClearsTheSlotAndReportsAFreeBus)
{
    AudioBuses buses;
    buses.markUsed(1);
    buses.setValue(1, 7);
    std::string log = OrvelloTest::capturedSystemLog([&] { buses.release(1); });
    EXPECT_EQ(log, "");
    EXPECT_FALSE(buses.isUsed(1));
    EXPECT_EQ(buses.getValue(1), 0);

    // Releasing a free bus, like taking a used one below, is logged but leaves the flag as it was.
    log = OrvelloTest::capturedSystemLog([&] { buses.release(1); });
    EXPECT_NE(log.find("Logic error: 'settings[index].isUsed' is FALSE"), std::string::npos) << log;
    EXPECT_FALSE(buses.isUsed(1));

    buses.markUsed(2);
    log = OrvelloTest::capturedSystemLog([&] { buses.markUsed(2); });
    EXPECT_NE(log.find("Logic error: 'settings[index].isUsed' is TRUE"), std::string::npos) << log;
    EXPECT_TRUE(buses.isUsed(2));

    buses.reset();
    EXPECT_TRUE(buses == AudioBuses());
}

TEST(AudioBusesTest, IndicesOutsideTheFourBusesAreIgnored)
{
    AudioBuses buses;
    const std::string log = OrvelloTest::capturedSystemLog([&] {
        // -1 and 4 lie just outside 0 to 3. Unlike a double release, a bad index is not logged:
        // writes do nothing, and reads give 0 and false.
        for (int index : {-1, 4}) {
            buses.setValue(index, 9);
            buses.markUsed(index);
            buses.release(index);
            EXPECT_EQ(buses.getValue(index), 0);
            EXPECT_FALSE(buses.isUsed(index));
        }
    });
    EXPECT_EQ(log, "");
    EXPECT_TRUE(buses == AudioBuses());
}

TEST(EthernetSourcesTest, DefaultsAndTheTypeKeptInOneByte)
{
    EthernetSources sources;
    for (int i = 0; i < EthernetSources::sourceCount; ++i) {
        EXPECT_EQ(sources.getType(i), 0);
        EXPECT_EQ(sources.getAddress(i), 0xE0000001u);
        EXPECT_EQ(sources.getNumber(i), 0);
    }
    OrvelloTest::RawBody expected;
    // After the tag and the count of 5, each entry takes 1 + 4 + 2 = 7 bytes.
    expected.tag(TypeCode::EthernetSources).put(quint8(5));
    for (int i = 0; i < EthernetSources::sourceCount; ++i)
        expected.put(quint8(0)).put(quint32(0xE0000001u)).put(quint16(0));
    EXPECT_EQ(writeObjectBody(Form::Binary, sources).toHex(), expected.bytes().toHex());

    // The setter accepts 300, but the stream keeps only the low byte: 300 - 256 = 44.
    sources.setType(2, 300);
    const auto read = readObjectBody<EthernetSources>(Form::Binary, writeObjectBody(Form::Binary, sources));
    EXPECT_EQ(read->getType(2), 44);

    // Both indices are outside 0 to 4. Reading there gives a plain 0, not the default address
    // 0xE0000001.
    sources.setNumber(5, 3);
    sources.setAddress(-1, 3);
    EXPECT_EQ(sources.getNumber(5), 0);
    EXPECT_EQ(sources.getAddress(-1), 0u);
    sources.reset();
    EXPECT_TRUE(sources == EthernetSources());
}

TEST(EthernetSourcesTest, TheLeadingCountIsNotTrusted)
{
    // Whatever the count byte says, five entries follow.
    const auto read = readOldObject<EthernetSources>(Form::Binary, 100, [](OutStream &out) {
        // A reader that followed the 9 would look for four entries that were never written. Entry
        // 4 holds 4, 4 and 40, so reading it correctly also shows that the entries before it were
        // taken at their full width.
        out.writeUInt8(9);
        for (int i = 0; i < 5; ++i)
            out.writeUInt8(quint8(i)).writeUInt32(quint32(i)).writeUInt16(quint16(i * 10));
    });
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getType(4), 4);
    EXPECT_EQ(read->getAddress(4), 4u);
    EXPECT_EQ(read->getNumber(4), 40);
}

} // namespace
