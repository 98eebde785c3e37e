/*
 * Tests the project header, which begins with a magic, a version and a UUID like the location
 * header but grows by some fields with each version from 0 to 4. Reading accepts all five versions
 * and fills in what an older one lacks, while writing produces version 4. The result is the header
 * size on success, -2 when more data is needed and -1 when the file is refused.
 */
#include "talvik_core/archive/project_header.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

const QUuid kUuid("{00112233-4455-6677-8899-aabbccddeeff}");
const QByteArray kUuidBytes = QByteArray::fromHex("00112233445566778899aabbccddeeff");

QByteArray headerBytes(char version)
{
    // The version takes two bytes, high byte first. The fifth byte of the literal is the high one
    // and stays zero, so this helper can build just small version numbers.
    return QByteArray("Vesk\x00", 5) + version + kUuidBytes;
}

int readFrom(const QByteArray &bytes, ProjectHeader &header, QString &error, qint64 *position = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const int result = header.read(&buffer, error);
    if (position)
        *position = buffer.pos();
    return result;
}

} // namespace

TEST(ProjectHeader, NewHeaderIsEmpty)
{
    // The short-header and refusal tests rely on these defaults to see that a failed read stored
    // nothing.
    const ProjectHeader header;
    EXPECT_EQ(header.version, 0);
    EXPECT_TRUE(header.uuid.isNull());
    EXPECT_EQ(header.flags, 0);
    EXPECT_EQ(header.revision, 0);
    EXPECT_EQ(header.creatorKind, 0);
    EXPECT_EQ(header.secondaryCreator, 0);
}

TEST(ProjectHeader, WritesVersionFourWhateverItRead)
{
    ProjectHeader header;
    // Deliberately not 4: the version held in the object must have no effect on the bytes written.
    header.version = 2;
    header.uuid = kUuid;
    header.flags = 0xfe;
    header.revision = 0x01020304;
    header.creatorKind = 1;
    header.secondaryCreator = 0x80;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(header.write(&buffer));
    // The revision is stored high byte first. The values with the top bit set, 0xfe and 0x80, show
    // that the single-byte fields are unsigned.
    EXPECT_EQ(buffer.data(), headerBytes(4) + QByteArray("\xfe\x01\x02\x03\x04\x01\x80", 7));

    ProjectHeader read;
    QString error;
    buffer.close();
    // 22 bytes of magic, version and UUID, then 1 for flags, 4 for revision, 1 for creatorKind and
    // 1 for secondaryCreator make 29.
    EXPECT_EQ(readFrom(buffer.data(), read, error), 29);
    EXPECT_EQ(read.version, 4);
    EXPECT_EQ(read.flags, 0xfe);
    EXPECT_EQ(read.revision, 0x01020304);
    EXPECT_EQ(read.secondaryCreator, 0x80);

    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_FALSE(header.write(&readOnly));
}

TEST(ProjectHeader, ReadsEveryVersionWithTheFieldsItHas)
{
    struct Case
    {
        char version;
        QByteArray fields;
        int size;
        uint8_t flags;
        int32_t revision;
        uint8_t creatorKind;
        uint8_t secondaryCreator;
    };
    // Each version adds to the one before: flags in 1, revision in 2, creatorKind in 3,
    // secondaryCreator in 4, so sizes run 22, 23, 27, 28, 29. Bytes 00 00 01 2c are revision 300,
    // and four ff bytes are -1. Version 3 has no secondaryCreator byte, so it is derived: 1 for
    // kind 2, 0 for kind 1. Version 4 stores it, and kind 2 with 0 must then stay 0.
    const Case cases[] = {
        {0, "", 22, 0, 0, 0, 0},
        {1, "\x07", 23, 7, 0, 0, 0},
        {2, QByteArray("\x07\x00\x00\x01\x2c", 5), 27, 7, 300, 0, 0},
        {3, QByteArray("\x07\x00\x00\x01\x2c\x01", 6), 28, 7, 300, 1, 0},
        {3, QByteArray("\x07\x00\x00\x01\x2c\x02", 6), 28, 7, 300, 2, 1},
        {4, QByteArray("\x07\x00\x00\x01\x2c\x02\x00", 7), 29, 7, 300, 2, 0},
        {4, QByteArray("\x07\xff\xff\xff\xff\x01\x01", 7), 29, 7, -1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << int(c.version) << " kind " << int(c.creatorKind));
        // Fields the version lacks read as 0 even over a used header.
        ProjectHeader header;
        header.flags = header.creatorKind = header.secondaryCreator = 9;
        header.revision = 9;
        QString error;
        qint64 position = 0;
        // The trailing "packed" bytes stand for the data behind the header; the position check
        // shows that none of them is consumed.
        EXPECT_EQ(readFrom(headerBytes(c.version) + c.fields + "packed", header, error, &position), c.size);
        EXPECT_EQ(position, c.size);
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(header.version, c.version);
        EXPECT_EQ(header.uuid, kUuid);
        EXPECT_EQ(header.flags, c.flags);
        EXPECT_EQ(header.revision, c.revision);
        EXPECT_EQ(header.creatorKind, c.creatorKind);
        EXPECT_EQ(header.secondaryCreator, c.secondaryCreator);
    }
}

TEST(ProjectHeader, ShortHeadersAskForMoreDataAndChangeNothing)
{
    const QByteArray full = headerBytes(4) + QByteArray("\x07\x00\x00\x01\x2c\x01\x00", 7);
    // Sizes 0 to 28 cut the header inside and between all its fields. From 22 on the UUID is
    // already complete, yet it must stay null: nothing is stored until the whole header has been
    // read.
    for (int size = 0; size < full.size(); ++size) {
        SCOPED_TRACE(size);
        ProjectHeader header;
        QString error;
        EXPECT_EQ(readFrom(full.left(size), header, error), -2);
        EXPECT_TRUE(error.isEmpty());
        EXPECT_TRUE(header.uuid.isNull());
        EXPECT_EQ(header.version, 0);
    }
}

TEST(ProjectHeader, ForeignAndNewerFilesAreRefused)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString error;
    };
    const Case cases[] = {
        {"location file", QByteArray("Dreb\x00\x00", 6) + kUuidBytes, "Unrecognised file format"},
        {"zip", QByteArray("PK\x03\x04\x00\x00", 6) + kUuidBytes, "Unrecognised file format"},
        {"version 5", headerBytes(5) + QByteArray(7, '\0'), "File format is too new"},
        {"version 0x7fff", QByteArray("Vesk\x7f\xff", 6) + kUuidBytes, "File format is too new"},
        {"version 0xffff", QByteArray("Vesk\xff\xff", 6) + kUuidBytes, "File format is too new"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProjectHeader header;
        QString error;
        EXPECT_EQ(readFrom(c.bytes, header, error), -1);
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(header.uuid.isNull());
    }
}
