/*
 * Pins down the bytes, ordering and QVariant handling of the resource types that name an input, an
 * output or a serial port by two bytes, three of them with a 32-bit value as well. The helpers
 * dataStreamBytes and readDataStream set the same stream version on both sides, so the expected
 * hex strings do not depend on Qt's default. Typed tests run the same checks on the three kinds
 * with a value, while SerialResource has its own.
 */
#include "forvane/programming/io_resources.h"

#include "talvik_core/archive/binary_stream.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QVariant>

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

// Returns the bytes that QDataStream writes for one value, big-endian by default, under the
// archive's stream version.
template<class T>
QByteArray dataStreamBytes(const T &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(BinaryStreamFormat::dataStreamVersion);
    stream << value;
    return bytes;
}

// Reads one value and also checks that the bytes were used up exactly, so an operator that reads
// too little fails here and not in a later field.
template<class T>
T readDataStream(const QByteArray &bytes)
{
    QDataStream stream(bytes);
    stream.setVersion(BinaryStreamFormat::dataStreamVersion);
    T value;
    stream >> value;
    EXPECT_EQ(stream.status(), QDataStream::Ok);
    EXPECT_TRUE(stream.atEnd());
    return value;
}

// Empty because the tests need only the type parameter, which gives each listed kind its own run.
template<class T>
class IoResourceValueTest : public ::testing::Test
{
};

using ThreeMemberKinds = ::testing::Types<DigitalInputResource, DigitalOutputResource, AnalogInputResource>;
TYPED_TEST_SUITE(IoResourceValueTest, ThreeMemberKinds);

TYPED_TEST(IoResourceValueTest, DefaultStreamsValueThenFirstByteHigh)
{
    const TypeParam resource;
    EXPECT_EQ(resource.first(), 255);
    EXPECT_EQ(resource.second(), 0);
    EXPECT_EQ(resource.getValue(), 0u);
    // Four zero bytes of value come first, then 255 as ff and the second byte as 00.
    EXPECT_EQ(dataStreamBytes(resource), QByteArray::fromHex("00000000ff00"));
}

TYPED_TEST(IoResourceValueTest, WordSplitsIntoBytesAndStreamsBack)
{
    // The word's high byte becomes the first byte and its low byte the second. Both exceed 0x7F,
    // so signed handling would show up as a wrong number.
    TypeParam resource(0x81FE, 0xDEADBEEF);
    EXPECT_EQ(resource.first(), 0x81);
    EXPECT_EQ(resource.second(), 0xFE);
    EXPECT_EQ(dataStreamBytes(resource), QByteArray::fromHex("deadbeef81fe"));
    EXPECT_EQ(readDataStream<TypeParam>(dataStreamBytes(resource)), resource);

    resource.setValue(7);
    EXPECT_EQ(resource.getValue(), 7u);
    EXPECT_EQ(resource.first(), 0x81);
}

TYPED_TEST(IoResourceValueTest, OrdersByFirstSecondThenValueUnsigned)
{
    struct Case
    {
        TypeParam lower;
        TypeParam higher;
    };
    // In several cases the field of lower rank points the other way: 0x0107 with value 9 still
    // sorts before 0x0108 with value 0. The pairs around 0x7F and 0x80 would swap if bytes were
    // compared as signed.
    const Case cases[] = {
        {TypeParam(0x0100, 9), TypeParam(0x0200, 0)}, // first byte decides
        {TypeParam(0x7F00, 0), TypeParam(0x8000, 0)}, // first byte unsigned
        {TypeParam(0x0107, 9), TypeParam(0x0108, 0)}, // then the second
        {TypeParam(0x017F, 0), TypeParam(0x0180, 0)}, // second byte unsigned
        {TypeParam(0x0101, 5), TypeParam(0x0101, 6)}, // then the value
        {TypeParam(0x0101, 0x7FFFFFFF), TypeParam(0x0101, 0x80000000)}, // value unsigned
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(c.lower < c.higher);
        // Testing the reverse too catches a comparison that answers true both ways.
        EXPECT_FALSE(c.higher < c.lower);
        EXPECT_FALSE(c.lower == c.higher);
    }
}

TEST(SerialResourceTest, StreamsOneWordAndCompares)
{
    EXPECT_EQ(dataStreamBytes(SerialResource()), QByteArray::fromHex("ff00"));
    const SerialResource port(0x12, 0x9A);
    EXPECT_EQ(dataStreamBytes(port), QByteArray::fromHex("129a"));
    EXPECT_EQ(readDataStream<SerialResource>(QByteArray::fromHex("129a")), port);

    // The first byte decides, although 200 is greater than 0.
    EXPECT_TRUE(SerialResource(1, 200) < SerialResource(2, 0));
    EXPECT_TRUE(SerialResource(1, 127) < SerialResource(1, 128));
    EXPECT_FALSE(SerialResource(1, 2) < SerialResource(1, 2));
    EXPECT_FALSE(SerialResource(1, 2) == SerialResource(1, 3));
    const SerialResource copy = port;
    EXPECT_EQ(copy, port);
}

// Variants of the archive's data-stream version keep the type ids of the
// older stream format, so the built-in kinds read back in either product.
TEST(IoResourceVariantTest, BuiltInVariantsKeepOlderTypeIds)
{
    struct Case
    {
        QVariant value;
        quint32 typeId;
    };
    const Case cases[] = {
        {QVariant(int(-5)), 2},
        {QVariant(2.5), 6},
        {QVariant(QStringLiteral("relay")), 10},
    };
    for (const Case &c : cases) {
        // QDataStream puts a variant's type id first, as a 32-bit number, so reading that much is
        // enough to see which id was written.
        const QByteArray bytes = dataStreamBytes(c.value);
        QDataStream head(bytes);
        quint32 typeId = 0;
        head >> typeId;
        EXPECT_EQ(typeId, c.typeId) << c.value.typeName();
        EXPECT_EQ(readDataStream<QVariant>(bytes), c.value);
    }
}

TEST(IoResourceVariantTest, ResourcesTravelInVariants)
{
    // Must come before the reads: a variant holding a custom type is stored with the type's name,
    // which the reader looks up among the registered types.
    registerIoResourceMetaTypes();
    // Input and output hold the same numbers, so the type alone tells them apart, and the metaType
    // checks would catch one being read as the other.
    const QVariant input = QVariant::fromValue(DigitalInputResource(0x0203, 44));
    const QVariant output = QVariant::fromValue(DigitalOutputResource(0x0203, 44));
    const QVariant analog = QVariant::fromValue(AnalogInputResource(0x0102, 1000));
    const QVariant serial = QVariant::fromValue(SerialResource(4, 1));
    for (const QVariant &value : {input, output, analog, serial}) {
        const QVariant copy = readDataStream<QVariant>(dataStreamBytes(value));
        EXPECT_EQ(copy.metaType(), value.metaType()) << value.typeName();
        EXPECT_EQ(copy, value) << value.typeName();
    }
    EXPECT_NE(input.metaType(), output.metaType());
    // The name is registered without its namespace, and stored variants depend on that spelling.
    EXPECT_EQ(QMetaType::fromName("DigitalInputResource"), input.metaType());
}

} // namespace
