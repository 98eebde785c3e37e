/*
 * Checks how a trigger record of two ids and a map of named variant values is stored, compared and
 * copied, and how a two-part key is stored and ordered. Two helpers write a record to bytes and
 * read it back. The record itself has no tag of its own; just the map inside it is framed.
 */
#include "forvane/triggers/io_m_trigger_data.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <set>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

QByteArray writtenData(const IoMTriggerData &data)
{
    return OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { data.write(out); });
}

IoMTriggerData readData(StreamForm form, const QByteArray &body)
{
    IoMTriggerData data;
    // The target starts with an entry of its own, so a read that added to the map instead of
    // replacing it would fail the comparisons.
    data.values = {{"left over", 1}};
    data.read(*OrvelloTest::openStreamBody(form, body));
    return data;
}

TEST(IoMTriggerDataTest, NewDataIsStoredAsNone)
{
    // Unset ids are stored with all bits set, two bytes for the type and four for the instance.
    // The empty map is still written, with a count of 0.
    const IoMTriggerData data;
    EXPECT_EQ(writtenData(data),
              RawBody().put(quint16(0xFFFF)).put(quint32(0xFFFFFFFF)).tag(TypeCode::Map).put(quint32(0)).bytes());
    EXPECT_EQ(readData(StreamForm::Binary, writtenData(data)), data);
}

TEST(IoMTriggerDataTest, RoundTripInBothForms)
{
    IoMTriggerData data;
    data.typeId = 12;
    data.instanceId = 4000;
    data.values = {{"Level", 0.75}, {"level", 3}, {"Name", QStringLiteral("Door")}, {"On", true}};
    for (StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
        SCOPED_TRACE(OrvelloTest::streamFormName(form));
        const QByteArray body = OrvelloTest::writeStreamBody(form, [&](OutStream &out) { data.write(out); });
        const IoMTriggerData copy = readData(form, body);
        EXPECT_EQ(copy, data);
        // Letter case tells names apart.
        EXPECT_EQ(copy.values.size(), 4u);
    }
}

TEST(IoMTriggerDataTest, NameStoredTwiceKeepsTheLaterValueAndWritesInNameOrder)
{
    const QByteArray stored = OrvelloTest::writeStreamBody(StreamForm::Binary, [](OutStream &out) {
        out.writeUInt16(1).writeUInt32(2);
        out.writeFramed(TypeCode::Map, [&] {
            // The count covers the entries as stored, the repeated name included, so the reader
            // must take in all three to end at the right place.
            out.writeUInt32(3);
            out.writeString("b").writeVariant(1);
            out.writeString("a").writeVariant(2);
            out.writeString("b").writeVariant(3);
        });
    });
    const IoMTriggerData data = readData(StreamForm::Binary, stored);
    EXPECT_EQ(data.values, (NamedValues{{"a", 2}, {"b", 3}}));

    // Writing the record back does not reproduce the bytes read: the count drops to 2 and "a" now
    // precedes "b".
    const QByteArray expected = OrvelloTest::writeStreamBody(StreamForm::Binary, [](OutStream &out) {
        out.writeUInt16(1).writeUInt32(2);
        out.writeFramed(TypeCode::Map, [&] {
            out.writeUInt32(2);
            out.writeString("a").writeVariant(2);
            out.writeString("b").writeVariant(3);
        });
    });
    EXPECT_EQ(writtenData(data), expected);
}

TEST(IoMTriggerDataTest, EqualityFollowsQVariant)
{
    IoMTriggerData a;
    a.values = {{"x", 1}};
    IoMTriggerData b;
    b.values = {{"x", 1.0}};
    // Whether an int equals a double is left to QVariant, so the expected result is asked from it
    // instead of being fixed here.
    EXPECT_EQ(a == b, QVariant(1) == QVariant(1.0));

    b.values = {{"X", 1}};
    EXPECT_NE(a, b);
    b.values = {{"x", 1}, {"y", 1}};
    EXPECT_NE(a, b);
    // Starts again from an equal record so that the instance id is the one difference.
    b = a;
    b.instanceId = 7;
    EXPECT_NE(a, b);
}

TEST(IoMTriggerDataTest, CopyIsANewObject)
{
    auto data = std::make_shared<IoMTriggerData>();
    data->typeId = 3;
    data->values = {{"v", 5}};
    const std::shared_ptr<IoMTriggerData> copy = IoMTriggerData::copyOf(data);
    // Stops the test on a null copy, which is dereferenced below.
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), data.get());
    EXPECT_EQ(*copy, *data);
    EXPECT_FALSE(IoMTriggerData::copyOf(nullptr));
}

TEST(IoMTypeKeyTest, StoredFormAndOrder)
{
    const IoMTypeKey key(17, 0x0102);
    EXPECT_EQ(OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.write(key); }),
              RawBody().tag(TypeCode::IoMTypeKey).put(quint32(17)).put(quint16(0x0102)).bytes());
    OrvelloTest::expectRoundTrip(key);
    OrvelloTest::expectRoundTrip(IoMTypeKey());

    // The unset category (all bits) sorts after every real one.
    const std::set<IoMTypeKey> keys = {IoMTypeKey(), IoMTypeKey(18, 0), IoMTypeKey(16, 9), IoMTypeKey(16, 2)};
    // The set sorts by the first number and then by the second: (16, 9) comes before (18, 0)
    // although 9 is larger than 0.
    const std::vector<IoMTypeKey> order(keys.begin(), keys.end());
    EXPECT_EQ(order, (std::vector<IoMTypeKey>{IoMTypeKey(16, 2), IoMTypeKey(16, 9), IoMTypeKey(18, 0), IoMTypeKey()}));
}

} // namespace
