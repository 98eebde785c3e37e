/*
 * Pins down how a fixture or group key packs its parts into one 64-bit number, and how that number
 * sorts, is stored and is compared. The kind is the lowest byte and the numbers above it are kept
 * with their high byte first, so the expected values look swapped in hexadecimal. Ordering and
 * storage then work on the whole number.
 */
#include "forvane/fix_or_group_key.h"

#include "record_kit/stored_types.h"
#include "orvello_test/record_streams.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <any>
#include <set>

using namespace Forvane;
using namespace OrvelloTest;

namespace {

TEST(FixOrGroupKeyTest, BytesCountFromTheLeastSignificantWithTheNumberBigEndian)
{
    // Byte 0 is the kind 3, byte 1 is 0x12 and byte 2 is 0x34, which reads as 0x341203.
    const FixOrGroupKey group = FixOrGroupKey::make(FixOrGroupKey::Group, 0x1234);
    EXPECT_EQ(group.value, 0x341203u);
    EXPECT_EQ(group.kind(), FixOrGroupKey::Group);
    EXPECT_EQ(group.number(), 0x1234);
    EXPECT_EQ(group.byte(1), 0x12);
    EXPECT_EQ(group.byte(2), 0x34);

    FixOrGroupKey element = FixOrGroupKey::make(FixOrGroupKey::FixtureElement, 7);
    // The second number takes bytes 3 and 4, above the first number.
    element.setSecondNumber(0xABCD);
    EXPECT_EQ(element.value, 0xCDAB070002u);
    EXPECT_EQ(element.secondNumber(), 0xABCD);

    FixOrGroupKey pixture(0x0011223344556611u);
    // Bytes 3, 4 and 5 are 0x44, 0x33 and 0x22, with the first one highest. Setting the index must
    // leave byte 6 alone.
    EXPECT_EQ(pixture.index24(), 0x443322u);
    pixture.setIndex24(0xFEDCBA);
    EXPECT_EQ(pixture.value, 0x0011BADCFE556611u);
    pixture.setByte(7, 0xFF);
    EXPECT_EQ(pixture.byte(7), 0xFF);
    EXPECT_EQ(pixture.value, 0xFF11BADCFE556611u);

    // A DALI fixture's colour kind in byte 3 leaves the number alone.
    FixOrGroupKey dali = FixOrGroupKey::make(FixOrGroupKey::DaliFixture, 0xFFFF);
    dali.setByte(3, 4);
    EXPECT_EQ(dali.number(), 0xFFFF);
    EXPECT_EQ(dali.value, 0x04FFFF07u);
    EXPECT_TRUE(FixOrGroupKey().isNull());
}

TEST(FixOrGroupKeyTest, OrdersAsAnUnsignedNumber)
{
    // The kind byte is the lowest, so a higher number of a lower kind sorts
    // after a lower number of a higher kind; the top bit never makes a key
    // negative.
    const FixOrGroupKey fixture9 = FixOrGroupKey::make(FixOrGroupKey::Fixture, 9);
    const FixOrGroupKey group1 = FixOrGroupKey::make(FixOrGroupKey::Group, 1);
    const FixOrGroupKey high(0x8000000000000001u);
    EXPECT_LT(group1, fixture9);
    EXPECT_LT(fixture9, high);
    EXPECT_LT(FixOrGroupKey(0x7FFFFFFFFFFFFFFFu), high);
    const std::set<FixOrGroupKey> rows{high, fixture9, group1, FixOrGroupKey(0)};
    EXPECT_EQ(rows.begin()->value, 0u);
    EXPECT_EQ(rows.rbegin()->value, high.value);
    EXPECT_NE(FixOrGroupKey(0x100), FixOrGroupKey(0x10000));
}

TEST(FixOrGroupKeyTest, StoredAsOneUInt64InItsFrame)
{
    const FixOrGroupKey key(0x0102030405060708u);
    const QByteArray body = writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.write(key); });
    EXPECT_EQ(body, RawBody().tag(127).put(quint64(0x0102030405060708u)).bytes());
    EXPECT_EQ(readRecordAt<FixOrGroupKey>(body, 100), key);

    // The null key and the key with all bits set cover both ends of the range.
    for (const FixOrGroupKey &value : {FixOrGroupKey(), key, FixOrGroupKey(0xFFFFFFFFFFFFFFFFu)})
        expectRoundTrip(value);
}

TEST(FixOrGroupKeyTest, RegistryMakesTheNullKeyAndVariantsCompare)
{
    registerArchiveTypes();
    EXPECT_EQ(std::any_cast<FixOrGroupKey>(TypeRegistry::createValue(TypeCode::FixOrGroupKey)), FixOrGroupKey());
    const QVariant a = QVariant::fromValue(FixOrGroupKey(5));
    EXPECT_EQ(a, QVariant::fromValue(FixOrGroupKey(5)));
    EXPECT_NE(a, QVariant::fromValue(FixOrGroupKey(6)));
}

} // namespace
