/*
 * Checks the text form of device ids, the order of description keys, and the registration of these
 * types with Qt's meta-type system. Ids and keys are built with their make functions and compared
 * by value, so the expected results do not depend on the parser under test. A device id goes into
 * each description key, and the ordering tests show how its parts rank against the key's own. The
 * tests share no state and can run in any order.
 */
#include "controller_network/messages/rdm_identifiers.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <set>

using Rdm::DescriptionKey;
using Rdm::DeviceId;

TEST(RdmDeviceId, Texts)
{
    // The address is decimal and left out when zero, while the device number is lower case hex
    // padded to eight digits, so 0xabcde becomes 000abcde.
    EXPECT_EQ(DeviceId::make(0x1234, 0, 0xabcde).toString(), "1234:000abcde");
    EXPECT_EQ(DeviceId::make(0x1234, 17, 0xabcde).toString(), "1234:000abcde:17");
    EXPECT_EQ(DeviceId::make(0xffff, 512, 0xffffffff).toString(), "ffff:ffffffff:512");
}

TEST(RdmDeviceId, Parsing)
{
    struct Case
    {
        const char *text;
        std::optional<DeviceId> id;
    };
    // An address takes only as many digits as stay within 512: 513 is read as 51 and the last 3 is
    // left over. Text around an id is skipped, but a hex field that is one digit short gives
    // nullopt.
    const Case cases[] = {
        {"1234:000ABCDE:512", DeviceId::make(0x1234, 512, 0xabcde)},
        {"1234:000abcde:513", DeviceId::make(0x1234, 51, 0xabcde)},
        {"1234:000abcde:100", DeviceId::make(0x1234, 100, 0xabcde)},
        {"1234:000abcde:509", DeviceId::make(0x1234, 509, 0xabcde)},
        {"1234:000abcde:0", DeviceId::make(0x1234, 0, 0xabcde)},
        {"1234:000abcde", DeviceId::make(0x1234, 0, 0xabcde)},
        {"xx1234:000abcde", DeviceId::make(0x1234, 0, 0xabcde)},
        {"Dimmer (1234:000abcde:7) on output 2", DeviceId::make(0x1234, 7, 0xabcde)},
        {"123:000abcde", std::nullopt},
        {"1234:000abcd", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DeviceId::fromString(QString::fromLatin1(c.text)), c.id) << c.text;

    // Both hex fields need leading zeros here. Without the padding the parser would refuse the
    // text, since it wants four and eight digits.
    const DeviceId noAddress = DeviceId::make(0x00ff, 0, 0x10);
    EXPECT_EQ(DeviceId::fromString(noAddress.toString()), noAddress);
}

TEST(RdmDescriptionKey, OrderAndEquality)
{
    const DeviceId device = DeviceId::make(1, 2, 3);
    const DescriptionKey without = DescriptionKey::make(device, 10);
    const DescriptionKey withZero = DescriptionKey::make(device, 10, 0);
    const DescriptionKey withFive = DescriptionKey::make(device, 10, 5);

    // A key without a sub index differs from one with sub index 0 and sorts before it.
    EXPECT_LT(without, withZero);
    EXPECT_LT(withZero, withFive);
    EXPECT_NE(without, withZero);
    EXPECT_EQ(without, DescriptionKey::make(device, 10));
    EXPECT_EQ(withFive, DescriptionKey::make(device, 10, 5));
    EXPECT_EQ(withFive.subIndex(), 5);
    EXPECT_FALSE(without.subIndex());

    // Manufacturer, then DMX address, then device, then parameter.
    const std::set<DescriptionKey> ordered{
        DescriptionKey::make(DeviceId::make(2, 0, 0), 0),    DescriptionKey::make(DeviceId::make(1, 5, 0), 0),
        DescriptionKey::make(DeviceId::make(1, 4, 9), 0),    DescriptionKey::make(DeviceId::make(1, 4, 8), 7),
        DescriptionKey::make(DeviceId::make(1, 4, 8), 6, 1),
    };
    // Address 4 with device 9 comes before address 5 with device 0, so the address outranks the
    // device. Parameter 6 with a sub index comes before parameter 7 without one, so the sub index
    // counts last.
    std::vector<DescriptionKey> expected{
        DescriptionKey::make(DeviceId::make(1, 4, 8), 6, 1), DescriptionKey::make(DeviceId::make(1, 4, 8), 7),
        DescriptionKey::make(DeviceId::make(1, 4, 9), 0),    DescriptionKey::make(DeviceId::make(1, 5, 0), 0),
        DescriptionKey::make(DeviceId::make(2, 0, 0), 0),
    };
    EXPECT_EQ(std::vector<DescriptionKey>(ordered.begin(), ordered.end()), expected);
}

TEST(RdmDescriptionKey, RegisteredWithItsComparisons)
{
    // A lookup by name finds a custom type only once it is registered, and gives an invalid meta
    // type otherwise.
    const QMetaType type = QMetaType::fromName("Rdm::DescriptionKey");
    ASSERT_TRUE(type.isValid());
    EXPECT_TRUE(type.isEqualityComparable());
    EXPECT_TRUE(type.isOrdered());
    const QVariant a = QVariant::fromValue(DescriptionKey::make(DeviceId::make(1, 0, 1), 1));
    const QVariant b = QVariant::fromValue(DescriptionKey::make(DeviceId::make(1, 0, 1), 1, 0));
    // The variant comparison must agree with the key's own operators: no sub index is less than 0.
    EXPECT_EQ(QVariant::compare(a, b), QPartialOrdering::Less);
    EXPECT_TRUE(QMetaType::fromName("Rdm::DeviceId").isValid());
    EXPECT_TRUE(QMetaType::fromName("Rdm::DeviceInfo").isValid());
}
