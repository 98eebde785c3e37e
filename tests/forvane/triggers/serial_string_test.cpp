/*
 * Checks that a serial string, which is a list of bytes plus a list of wildcards, survives storing
 * and has one exact binary layout. pattern() supplies a filled sample for the round trip in both
 * stream forms and for the test that reads into an object already in use. The layout and version
 * tests compare against bodies put together by hand with RawBody, so a mistake made alike in
 * writing and reading still shows.
 */
#include "forvane/triggers/serial_string.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

SerialString pattern()
{
    SerialString serial;
    // The three zero bytes at index 2 to 4 are the place of the first wildcard, which has position
    // 2 and width 3.
    serial.bytes = {'G', 'O', 0, 0, 0, '\r'};
    serial.wildcards = {
        TriggerWildcard{{}, TriggerWildcard::Decimal, 2, 3, 500, 4},
        TriggerWildcard{{}, TriggerWildcard::String, 5, TriggerWildcard::variableWidth, 0, TriggerWildcard::noVariable},
    };
    return serial;
}

class SerialStringRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(SerialStringRoundTrip, EmptyAndWithWildcards)
{
    // The empty string covers the case where both lists have a count of 0.
    OrvelloTest::expectRoundTrip(GetParam(), SerialString());
    OrvelloTest::expectRoundTrip(GetParam(), pattern());
}

INSTANTIATE_TEST_SUITE_P(Forms, SerialStringRoundTrip, OrvelloTest::bothStreamForms(),
                         OrvelloTest::streamFormParamName);

TEST(SerialStringTest, WrittenLayout)
{
    const auto written = [](const SerialString &serial) {
        return OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.write(serial); });
    };
    // An empty string still writes both lists, each as a tag and a zero count.
    EXPECT_EQ(written(SerialString()), RawBody()
                                           .tag(TypeCode::SerialString)
                                           .tag(TypeCode::Vector)
                                           .put(quint32(0))
                                           .tag(TypeCode::Vector)
                                           .put(quint32(0))
                                           .bytes());

    SerialString one;
    one.bytes = {'A', 0};
    // The four bytes of 0x01020304 all differ, so a wrong byte order in the range would show.
    one.wildcards = {TriggerWildcard{{}, TriggerWildcard::Hexadecimal, 1, 2, 0x01020304, 7}};
    EXPECT_EQ(written(one), RawBody()
                                .tag(TypeCode::SerialString)
                                .tag(TypeCode::Vector)
                                .put(quint32(2))
                                .put(quint8('A'))
                                .put(quint8(0))
                                .tag(TypeCode::Vector)
                                .put(quint32(1))
                                .tag(TypeCode::TriggerWildcard)
                                .put(quint8(2))
                                .put(quint16(1))
                                .put(quint16(2))
                                .put(quint32(0x01020304))
                                .put(quint16(7))
                                .bytes());
}

// Before format 87 a wildcard had no range: two bytes fewer, range 0.
TEST(SerialStringTest, WildcardRangeByVersion)
{
    // Builds one byte and one wildcard; the flag decides only whether the range stands between
    // width and variable.
    const auto body = [](bool withRange) {
        RawBody raw;
        raw.tag(TypeCode::SerialString).tag(TypeCode::Vector).put(quint32(1)).put(quint8('x'));
        raw.tag(TypeCode::Vector).put(quint32(1)).tag(TypeCode::TriggerWildcard);
        raw.put(quint8(1)).put(quint16(0)).put(quint16(1));
        if (withRange)
            raw.put(quint32(99));
        raw.put(quint16(3));
        return raw.bytes();
    };
    const QByteArray old = body(false);
    const QByteArray current = body(true);
    // The range is a quint32, so it accounts for the whole difference of 4 bytes.
    EXPECT_EQ(current.size() - old.size(), 4);

    // 86 is the last version without a range. The final 3 must land in the variable and must not
    // be taken for part of a range.
    const auto oldSerial = OrvelloTest::readRecordAt<SerialString>(old, 86);
    ASSERT_EQ(oldSerial.wildcards.size(), 1u);
    EXPECT_EQ(oldSerial.wildcards[0], (TriggerWildcard{{}, 1, 0, 1, 0, 3}));

    const auto newSerial = OrvelloTest::readRecordAt<SerialString>(current, 87);
    ASSERT_EQ(newSerial.wildcards.size(), 1u);
    EXPECT_EQ(newSerial.wildcards[0], (TriggerWildcard{{}, 1, 0, 1, 99, 3}));
}

TEST(SerialStringTest, ReadingReplacesBothLists)
{
    // Starts from a filled object: a reader that appended would leave the six old bytes and two
    // old wildcards in place.
    SerialString serial = pattern();
    const QByteArray empty =
        OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.write(SerialString()); });
    OrvelloTest::openStreamBody(StreamForm::Binary, empty)->read(serial);
    EXPECT_TRUE(serial.isEmpty());
}

} // namespace
