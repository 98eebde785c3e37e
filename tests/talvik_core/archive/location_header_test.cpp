/*
 * Tests reading and writing the location header, whose 22 bytes are a 4-byte magic, a 2-byte
 * version and a 16-byte UUID. A read returns the number of bytes consumed, -2 when more data is
 * needed, or -1 with an error text when the file is refused. The helper readFrom gathers
 * everything a read can affect, so each test can also check what must stay untouched.
 */
#include "talvik_core/archive/location_header.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

const QUuid kUuid("{00112233-4455-6677-8899-aabbccddeeff}");

// The explicit length 6 keeps the two zero version bytes, which a plain C string would lose.
const QByteArray kHeaderBytes = QByteArray("Dreb\x00\x00", 6) + QByteArray::fromHex("00112233445566778899aabbccddeeff");

struct ReadResult
{
    int result;
    QUuid uuid;
    QString error;
    qint64 position;
};

ReadResult readFrom(const QByteArray &bytes, const QUuid &before = QUuid())
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Seeding the UUID with a known value lets the failure tests tell an untouched output from an
    // overwritten one.
    ReadResult read{0, before, QString(), 0};
    read.result = LocationIdentity::read(read.uuid, &buffer, read.error);
    read.position = buffer.pos();
    return read;
}

} // namespace

TEST(LocationIdentity, WritesTheMagicVersionAndUuidBytes)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    buffer.write("xy");
    EXPECT_TRUE(LocationIdentity::write(kUuid, &buffer));
    // The header goes in at the device's current position, after the bytes already written.
    EXPECT_EQ(buffer.data(), QByteArray("xy") + kHeaderBytes);
}

TEST(LocationIdentity, WriteToADeviceThatRefusesFails)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(LocationIdentity::write(kUuid, &buffer));
}

TEST(LocationIdentity, ReadStopsWhereThePackedFolderStarts)
{
    const ReadResult read = readFrom(kHeaderBytes + "\x1f\x8b rest");
    EXPECT_EQ(read.result, 22);
    EXPECT_EQ(read.uuid, kUuid);
    EXPECT_TRUE(read.error.isEmpty());
    // The position must rest exactly on the first packed byte, since the data after the header is
    // read from there.
    EXPECT_EQ(read.position, 22);
}

TEST(LocationIdentity, ShortHeadersAskForMoreDataAndChangeNothing)
{
    const QUuid before = QUuid::createUuid();
    for (int size = 0; size < 22; ++size) {
        SCOPED_TRACE(size);
        const ReadResult read = readFrom(kHeaderBytes.left(size), before);
        // Too little data is not an error, even with zero bytes or a partial magic, so the error
        // text stays empty.
        EXPECT_EQ(read.result, -2);
        EXPECT_EQ(read.uuid, before);
        EXPECT_TRUE(read.error.isEmpty());
    }
}

TEST(LocationIdentity, ForeignAndNewerFilesAreRefused)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString error;
    };
    const Case cases[] = {
        {"magic in the other byte order", QByteArray("berD") + kHeaderBytes.mid(4), "Unrecognised file format"},
        {"framework project", QByteArray("Vesk") + kHeaderBytes.mid(4), "Unrecognised file format"},
        {"version 1", QByteArray("Dreb\x00\x01", 6) + kHeaderBytes.mid(6), "File format is too new"},
        {"version -1", QByteArray("Dreb\xff\xff", 6) + kHeaderBytes.mid(6), "File format is too new"},
        {"version 1 without uuid", QByteArray("Dreb\x00\x01", 6), "File format is too new"},
    };
    const QUuid before = QUuid::createUuid();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult read = readFrom(c.bytes, before);
        EXPECT_EQ(read.result, -1);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.uuid, before);
    }
}
