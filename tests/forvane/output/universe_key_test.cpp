/*
 * Checks UniverseKey, a kind with a 32-bit payload: its default, its texts and validity, its
 * order, its data stream form and its use in a QVariant. The text test installs the device model
 * names first, because the text of a remote output is partly built from them.
 */
#include "forvane/output/universe_key.h"

#include "controller_network/devices/device_model_tables.h"
#include "forvane/output/device_model_names.h"

#include <QBuffer>
#include <QDataStream>
#include <QScopeGuard>
#include <QVariant>

#include <gtest/gtest.h>

using Rdm::UniverseKey;

TEST(UniverseKey, DefaultIsNoKind)
{
    UniverseKey key;
    EXPECT_EQ(key.getKind(), 65535);
    EXPECT_EQ(key.getPayload(), 0u);
    EXPECT_FALSE(key.isValid());
    key = UniverseKey(4, 9);
    key.reset();
    EXPECT_EQ(key, UniverseKey());
}

TEST(UniverseKey, TextsValuesAndValidity)
{
    // A remote output names its type's DMX output count from the device
    // model tables themselves.
    installDeviceModelTables();
    // The installed names are shared beyond this test, so they are taken out again on every way of
    // leaving it.
    const auto uninstall = qScopeGuard([] { Forvane::setDeviceModelNames(nullptr); });
    struct Case
    {
        UniverseKey key;
        const char *text;
        quint32 value;
        bool valid;
    };
    // DMX and remote outputs count from 0 but are shown from 1, so value 7 reads "DMX output 8";
    // an Art-Net universe is shown as it is.
    const Case cases[] = {
        {UniverseKey(1, 0), "DMX output 1", 0, true},
        {UniverseKey(1, 7), "DMX output 8", 7, true},
        {UniverseKey(4, 300), "Art-Net universe 300", 300, true},
        {UniverseKey::remoteDeviceOutput(109, 2, 4), "ZUV 20 number 2, output 5", 4, true},
        {UniverseKey::remoteDeviceOutput(110, 255, 255), "ZUV 10 number 255, output 256", 255, true},
        // A value no type code has, though its low byte is 109's.
        {UniverseKey::remoteDeviceOutput(0x016D, 1, 0), "ZUV 0 number 1, output 1", 0, true},
        {UniverseKey(7, 1), "unknown universe", 0, false},
        {UniverseKey(), "unknown universe", 0, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.key.toString(), c.text);
        EXPECT_LE(c.key.toString().size(), 35);
        EXPECT_EQ(c.key.getValue(), c.value) << c.text;
        EXPECT_EQ(c.key.isValid(), c.valid) << c.text;
    }
}

TEST(UniverseKey, OrderByKindThenPayloadUnsigned)
{
    EXPECT_LT(UniverseKey(1, 0xffffffff), UniverseKey(4, 0));
    // As a signed number 0x80000000 would be negative and sort before 1.
    EXPECT_LT(UniverseKey(4, 1), UniverseKey(4, 0x80000000));
    EXPECT_LT(UniverseKey(128, 0), UniverseKey());
    EXPECT_NE(UniverseKey(1, 1), UniverseKey(4, 1));
}

TEST(UniverseKey, DataStreamAndVariants)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << UniverseKey::remoteDeviceOutput(109, 2, 4);
    }
    // Big-endian: kind 0x0080 is 128, then the payload with output 4 in the top byte, number 2 in
    // the next and type 0x006d, which is 109, in the low 16 bits.
    EXPECT_EQ(bytes.toHex(), "00800402006d");
    QDataStream in(bytes);
    UniverseKey read;
    in >> read;
    EXPECT_EQ(read, UniverseKey::remoteDeviceOutput(109, 2, 4));

    // Three of the six bytes. The key still holds the value read above, so this shows that a
    // failed read resets it and leaves no old or half-read content.
    QDataStream shortIn(bytes.left(3));
    shortIn >> read;
    EXPECT_EQ(read, UniverseKey());

    const QMetaType type = QMetaType::fromName("Rdm::UniverseKey");
    ASSERT_TRUE(type.isValid());
    const QVariant variant = QVariant::fromValue(UniverseKey(4, 2));
    EXPECT_EQ(variant.value<UniverseKey>(), UniverseKey(4, 2));
}
