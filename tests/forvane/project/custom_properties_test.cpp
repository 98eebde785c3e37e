/*
 * Exercises named text values kept per array and per object: a name is added to an array first,
 * then objects of that array get a value under it. The tests cover the stored form, including the
 * narrower value count of older formats, and the editing calls that rename, copy, take and put
 * back values. The last test fills the record to its limits, since the number of arrays, names and
 * values has to fit the width of its stored count.
 */
#include "record_test_support.h"

#include "forvane/project/custom_properties.h"

#include "orvello_test/log_capture.h"

#include <gtest/gtest.h>

using namespace Forvane;
using namespace RecordTest;
using OrvelloTest::readOldObject;

namespace {

BitSet ids(std::initializer_list<std::uint32_t> list)
{
    // The set is created with 64 bits, so keep the ids passed in below 64.
    BitSet bits(64);
    for (std::uint32_t id : list)
        bits.set(id);
    return bits;
}

class CustomPropertiesRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(CustomPropertiesRoundTrip, EveryLevelSurvives)
{
    expectRoundTrip(GetParam(), CustomProperties());
    CustomProperties properties;
    properties.addProperty(2, "Rack");
    properties.addProperty(2, "Circuit");
    properties.addProperty(23, "Floor");
    properties.addProperty(14, "Empty name list");
    // Removing the only name leaves array 14 without any, so the round trip also covers an array
    // whose last name has gone.
    properties.removeProperty(14, "Empty name list");
    properties.setValue(2, 7, "Rack", "A1");
    properties.setValue(2, 0xFFFFFFFEu, "Rack", "last");
    properties.setValue(23, 1, "Floor", QString::fromUtf8("Erdgeschoß"));
    expectRoundTrip(GetParam(), properties);
}

INSTANTIATE_TEST_SUITE_P(Forms, CustomPropertiesRoundTrip, OrvelloTest::bothStreamForms(), formName);

TEST(CustomPropertiesTest, NewRecordIsOneZeroByte)
{
    const QByteArray expected = OrvelloTest::RawBody().tag(TypeCode::CustomProperties).put(quint8(0)).bytes();
    EXPECT_EQ(writeObjectBody(Form::Binary, CustomProperties()).toHex(), expected.toHex());
    // The comparison is between vectors, so the order 2, 23, 14 counts as well as the contents.
    EXPECT_EQ(CustomProperties::supportedArrays(), (std::vector<quint32>{2, 23, 14}));
}

TEST(CustomPropertiesTest, ValueCountInOneByteUpToFormat22)
{
    for (quint16 version : {22, 23}) {
        SCOPED_TRACE(version);
        const auto read = readOldObject<CustomProperties>(Form::Binary, version, [&](OutStream &out) {
            out.writeUInt8(1).writeUInt32(2).writeUInt8(1).writeString("Rack");
            // The count of 3 takes one byte in format 22 and two in format 23. A reader using the
            // wrong width would take the first object number from the wrong position and misread
            // all that follows.
            if (version <= 22)
                out.writeUInt8(3);
            else
                out.writeUInt16(3);
            // A repeated object keeps the later value.
            out.writeUInt32(5).writeString("x").writeUInt32(6).writeString("y").writeUInt32(5).writeString("z");
        });
        ASSERT_TRUE(read);
        EXPECT_EQ(read->value(2, 5, "Rack"), "z");
        EXPECT_EQ(read->value(2, 6, "Rack"), "y");
    }
}

TEST(CustomPropertiesTest, ValuesNeedANameAndAnEmptyValueRemovesTheEntry)
{
    CustomProperties properties;
    EXPECT_FALSE(properties.setValue(2, 7, "Rack", "A1"));
    // The refused call must not leave an empty entry for array 2 behind.
    EXPECT_TRUE(properties.properties().empty());

    EXPECT_TRUE(properties.addProperty(2, "Rack"));
    EXPECT_FALSE(properties.addProperty(2, "Rack"));
    EXPECT_TRUE(properties.setValue(2, 7, "Rack", "A1"));
    EXPECT_EQ(properties.values(2, 7), (std::map<QString, QString>{{"Rack", "A1"}}));
    // The null string removes the value of object 7 only; the name Rack stays with the array, as
    // the last check shows.
    properties.setValue(2, 7, "Rack", QString());
    EXPECT_TRUE(properties.values(2, 7).empty());
    EXPECT_EQ(properties.propertyNames(2), QStringList{"Rack"});
}

TEST(CustomPropertiesTest, CommonValueCountsAMissingValueAsEmpty)
{
    CustomProperties properties;
    properties.addProperty(2, "Rack");
    properties.setValue(2, 7, "Rack", "A1");
    // Object 7 has A1 and object 8 has nothing, so the two differ and there is no common value.
    // Once both hold B2, that text is returned.
    EXPECT_EQ(properties.commonValue(2, "Rack", ids({7, 8})), "");
    properties.setValues(2, "Rack", ids({7, 8}), "B2");
    EXPECT_EQ(properties.commonValue(2, "Rack", ids({7, 8})), "B2");
    EXPECT_EQ(properties.commonValue(2, "Rack", ids({})), "");
    EXPECT_EQ(properties.commonValue(2, "Other", ids({7})), "");
}

TEST(CustomPropertiesTest, RenameMovesTheValuesOntoTheNewName)
{
    CustomProperties properties;
    properties.addProperty(2, "A");
    properties.addProperty(2, "B");
    properties.setValue(2, 1, "A", "a1");
    properties.setValue(2, 2, "B", "b2");
    // Renaming a name to itself must leave its values alone; clearing the target before the move
    // would lose a1 here.
    properties.renameProperty(2, "A", "A");
    EXPECT_EQ(properties.value(2, 1, "A"), "a1");

    // The values of A replace those of B as a whole and are not merged: object 2 had b2 under B
    // but nothing under A, so it ends up empty.
    properties.renameProperty(2, "A", "B");
    EXPECT_EQ(properties.propertyNames(2), QStringList{"B"});
    EXPECT_EQ(properties.value(2, 1, "B"), "a1");
    EXPECT_EQ(properties.value(2, 2, "B"), "");
}

TEST(CustomPropertiesTest, TakeAddAndCopyValues)
{
    CustomProperties properties;
    properties.addProperty(2, "A");
    properties.addProperty(2, "B");
    properties.setValue(2, 1, "A", "a1");
    properties.setValue(2, 1, "B", "b1");
    properties.setValue(2, 2, "B", "b2");

    // Copying from object 1 to object 2 fills gaps only: A arrives as a1, while B keeps its own b2
    // instead of taking b1.
    properties.copyValues(2, 1, 2);
    EXPECT_EQ(properties.values(2, 2), (std::map<QString, QString>{{"A", "a1"}, {"B", "b2"}}));

    // Taking values and adding them back must restore an equal record, which works because the
    // names stay in the array while the values are out.
    const CustomProperties before = properties;
    const auto taken = properties.takeValues(2, 1);
    EXPECT_TRUE(properties.values(2, 1).empty());
    properties.addValues(2, 1, taken);
    EXPECT_TRUE(properties == before);

    // An existing value stays; a new name is made for a value; an array
    // without an entry takes nothing.
    properties.addValues(2, 1, {{"A", "other"}, {"C", "c1"}, {"D", ""}});
    EXPECT_EQ(properties.value(2, 1, "A"), "a1");
    EXPECT_EQ(properties.value(2, 1, "C"), "c1");
    // The three names are A, B and the new C. D came with an empty value and so made no name.
    EXPECT_EQ(properties.propertyCount(2), 3);
    properties.addValues(23, 1, {{"A", "x"}});
    EXPECT_EQ(properties.propertyCount(23), 0);
}

TEST(CustomPropertiesTest, CountsStayWithinTheirStoredWidths)
{
    CustomProperties properties;
    // Arrays 0 to 254 make 255 entries, the most that a one-byte count can hold, so array 255 is
    // refused.
    for (quint32 array = 0; array < 255; ++array)
        ASSERT_TRUE(properties.addProperty(array, "p"));
    EXPECT_FALSE(properties.addProperty(255, "p"));
    EXPECT_EQ(properties.properties().size(), 255u);

    // Array 0 already has the name p, so the 254 names "1" to "254" bring it to 255.
    for (int name = 1; name < 255; ++name)
        ASSERT_TRUE(properties.addProperty(0, QString::number(name)));
    EXPECT_FALSE(properties.addProperty(0, "one too many"));
    EXPECT_EQ(properties.propertyCount(0), 255);
    // Values put back in bulk cannot be refused to a caller: a dropped one is
    // logged.
    OrvelloTest::LogCapture log;
    properties.addValues(0, 1, {{"new", "v"}});
    EXPECT_TRUE(log.contains("custom property 'new' of array 0 was not added"));
    EXPECT_EQ(properties.propertyCount(0), 255);

    // Objects 0 to 65534 make 65535 values, the largest two-byte count, and one more object is
    // refused.
    for (quint32 object = 0; object < 65535; ++object)
        ASSERT_TRUE(properties.setValue(1, object, "p", "v"));
    EXPECT_FALSE(properties.setValue(1, 65535, "p", "v"));
    properties.addProperty(1, "q");
    properties.setValue(1, 0, "q", "v");
    log.clear();
    // The limit applies to each name separately: p is full and its value is dropped with a log
    // entry, while q holds one value and still takes the copy.
    properties.copyValues(1, 0, 65535);
    EXPECT_TRUE(log.contains("custom property 'p' of array 1 was not added"));
    EXPECT_EQ(properties.value(1, 65535, "q"), "v");
    EXPECT_EQ(properties.value(1, 65535, "p"), "");
    // Changing a value that is there is still allowed.
    EXPECT_TRUE(properties.setValue(1, 0, "p", "w"));

    // Reading the full record back shows that the largest counts survive storage without wrapping
    // to zero.
    const auto read = readObjectBody<CustomProperties>(Form::Binary, writeObjectBody(Form::Binary, properties));
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read == properties);
}

} // namespace
