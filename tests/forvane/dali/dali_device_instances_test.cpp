/*
 * Checks how a DALI device instance, and the line that maps device keys to instances, are stored,
 * read back, edited and ordered. Round trips run in both stream forms, while hand-built byte
 * bodies pin the binary layout and the version from which the line's flag is stored. Ids passed to
 * the line's methods are 16-bit words whose high byte is the map key. Choosing the line's setting
 * empties its instances, so the helpers do that before they add any.
 */
#include "forvane/dali/dali_device_instances.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

// Each field except instanceByte3, whose 4 is also the default, differs from a new instance, so
// losing one of them in a round trip shows up.
DaliDeviceInstance fullInstance()
{
    DaliDeviceInstance instance;
    instance.instanceByte1 = 1;
    instance.instanceFlag = false;
    instance.instanceByte2 = 2;
    instance.instanceInt = -3;
    instance.instanceByte3 = 4;
    instance.instanceBits = 0xFF123456;
    return instance;
}

DaliDeviceInstanceMap fullLine()
{
    DaliDeviceInstanceMap line;
    line.setLineSetting(6);
    line.setLineFlag(true);
    // Ids carry the key in their high byte: 0x0500 is key 5 and 0xFF00 is key 255, the largest a
    // byte can hold.
    line.setInstanceInt(0x0500, 5);
    line.setInstanceBits(0xFF00, 0xABCDEF);
    line.setInstanceFlag(0x0700, false);
    return line;
}

class DaliDeviceInstancesRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(DaliDeviceInstancesRoundTrip, DefaultAndEveryField)
{
    OrvelloTest::expectRoundTrip(GetParam(), DaliDeviceInstance());
    OrvelloTest::expectRoundTrip(GetParam(), fullInstance());
    OrvelloTest::expectRoundTrip(GetParam(), DaliDeviceInstanceMap());
    OrvelloTest::expectRoundTrip(GetParam(), fullLine());
}

INSTANTIATE_TEST_SUITE_P(Forms, DaliDeviceInstancesRoundTrip, OrvelloTest::bothStreamForms(),
                         OrvelloTest::streamFormParamName);

TEST(DaliDeviceInstancesTest, DefaultInstanceAndItsStoredForm)
{
    const DaliDeviceInstance instance;
    EXPECT_EQ(instance.instanceByte1, 255);
    EXPECT_TRUE(instance.instanceFlag);
    EXPECT_EQ(instance.instanceByte2, 255);
    EXPECT_EQ(instance.instanceInt, 0);
    EXPECT_EQ(instance.instanceByte3, 4);
    EXPECT_EQ(instance.instanceBits, 0u);
    const QByteArray body =
        OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.write(instance); });
    EXPECT_EQ(body, RawBody()
                        .tag(TypeCode::DaliDeviceInstance)
                        .put(quint8(255))
                        .put(true)
                        .put(quint8(255))
                        .put(qint32(0))
                        .put(quint8(4))
                        .put(quint32(0))
                        .bytes());
}

TEST(DaliDeviceInstancesTest, InstanceAccessors)
{
    DaliDeviceInstance instance = fullInstance();
    // Only the high byte of the word is kept, 0x12 of 0x1234. Reading it as a word puts it back in
    // the high byte with 0x80 below, giving 0x1280.
    instance.setByte2FromWord(0x1234);
    EXPECT_EQ(instance.instanceByte2, 0x12);
    EXPECT_EQ(instance.getByte2AsWord(), 0x1280);
    // The bits come back without their top byte, so 0xFF123456 gives 0x123456.
    EXPECT_EQ(instance.getByte1AndBits(), std::make_pair(quint8(1), quint32(0x123456)));
}

QByteArray storedLine(quint16 version, quint8 flag)
{
    RawBody body;
    // The count 3 is the number of entries that follow, not of distinct keys, since key 2 is
    // written twice.
    body.tag(TypeCode::DaliDeviceInstanceMap).put(quint8(3)).tag(TypeCode::Map).put(quint32(3));
    const auto instance = [&](quint8 key, qint32 value) {
        body.put(key).tag(TypeCode::DaliDeviceInstance);
        body.put(quint8(1)).put(false).put(quint8(2)).put(value).put(quint8(4)).put(quint32(5));
    };
    instance(2, 10);
    instance(9, 20);
    // A key stored twice keeps the instance read last.
    instance(2, 30);
    if (version >= 689)
        body.put(flag);
    return body.bytes();
}

TEST(DaliDeviceInstancesTest, LineFlagIsStoredFrom689)
{
    struct Case
    {
        quint16 version;
        quint8 storedFlag;
        bool expectedFlag;
    };
    // At 688 no flag byte is written, so the 1 is unused and the flag reads false. The values 3
    // and 2 show that the lowest bit decides, not whether the byte is non-zero.
    for (const Case &c : {Case{688, 1, false}, Case{689, 1, true}, Case{689, 3, true}, Case{780, 2, false}}) {
        SCOPED_TRACE(c.version);
        const auto line =
            OrvelloTest::readRecordAt<DaliDeviceInstanceMap>(storedLine(c.version, c.storedFlag), c.version);
        EXPECT_EQ(line.getLineFlag(), c.expectedFlag);
        EXPECT_EQ(line.getLineSetting(), 3);
        ASSERT_EQ(line.getInstances().size(), 2u);
        // The low byte of an id has no effect on the lookup: 0x09FF and 0x0900 both find key 9.
        EXPECT_EQ(line.getInstance(0x0200).instanceInt, 30);
        EXPECT_EQ(line.getInstance(0x09FF).instanceInt, 20);
        EXPECT_FALSE(line.getInstance(0x0900).instanceFlag);
    }
}

TEST(DaliDeviceInstancesTest, SettersCreateADefaultInstanceFirst)
{
    DaliDeviceInstanceMap line;
    EXPECT_EQ(line.getInstance(0x0400), DaliDeviceInstance());
    EXPECT_TRUE(line.getInstances().empty());

    line.setInstanceByte3(0x04AA, 9);
    DaliDeviceInstance expected;
    expected.instanceByte3 = 9;
    EXPECT_EQ(line.getInstance(0x0400), expected);
    line.setInstanceByte2(0x0400, 0x7F00);
    line.setInstanceByte1(0x0400, 8);
    EXPECT_EQ(line.getInstance(0x0400).getByte2AsWord(), 0x7F80);
    EXPECT_EQ(line.getInstance(0x0400).instanceByte1, 8);

    // A new setting empties the line, also the same setting again.
    line.setLineSetting(0);
    EXPECT_TRUE(line.getInstances().empty());
}

TEST(DaliDeviceInstancesTest, LinesOrderBySettingFlagSizeThenInstancesInKeyOrder)
{
    const auto line = [](quint8 setting, bool flag, std::initializer_list<std::pair<quint16, qint32>> ints) {
        DaliDeviceInstanceMap map;
        map.setLineSetting(setting);
        map.setLineFlag(flag);
        for (const auto &[id, value] : ints)
            map.setInstanceInt(id, value);
        return map;
    };
    struct Case
    {
        const char *name;
        DaliDeviceInstanceMap a;
        DaliDeviceInstanceMap b;
        std::strong_ordering expected;
    };
    // In the setting, flag and size cases the later criteria point the other way. For size, one
    // entry against two is less although key 5 is above key 0.
    const Case cases[] = {
        {"equal", line(1, false, {{0x0000, 1}}), line(1, false, {{0x0000, 1}}), std::strong_ordering::equal},
        {"setting first", line(1, true, {{0x0000, 9}}), line(2, false, {}), std::strong_ordering::less},
        {"then flag", line(1, true, {}), line(1, false, {{0x0000, 1}}), std::strong_ordering::greater},
        {"then size", line(1, false, {{0x0500, 1}}), line(1, false, {{0x0000, 0}, {0x0100, 0}}),
         std::strong_ordering::less},
        {"signed ints", line(1, false, {{0x0000, -1}}), line(1, false, {{0x0000, 1}}), std::strong_ordering::less},
        // Sparse lines compare without a key that one of them lacks failing.
        {"sparse keys", line(1, false, {{0x0300, 1}, {0x0700, 1}}), line(1, false, {{0x0300, 1}, {0x0500, 1}}),
         std::strong_ordering::greater},
        {"sparse instances", line(1, false, {{0x0300, 1}, {0x0700, 1}}), line(1, false, {{0x0300, 1}, {0x0700, 2}}),
         std::strong_ordering::less},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE((c.a <=> c.b) == c.expected);
        // Swapping the sides must reverse the result. Comparing 0 with an ordering, in that order,
        // yields the reversed ordering, so less becomes greater and equal stays equal.
        EXPECT_TRUE((c.b <=> c.a) == (0 <=> (c.expected <=> 0)));
        EXPECT_EQ(c.a == c.b, c.expected == 0);
    }

    DaliDeviceInstance unsignedBits;
    // As a signed number this value would be negative and sort before the default 0, so the
    // comparison has to be unsigned.
    unsignedBits.instanceBits = 0x80000000;
    EXPECT_TRUE(DaliDeviceInstance() < unsignedBits);
}

} // namespace
