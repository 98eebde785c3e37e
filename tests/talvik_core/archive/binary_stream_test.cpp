#include "stream_test_support.h"

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/binary_stream.h"

#include "orvello_test/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using namespace StreamTest;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

TEST(BinaryStreamTest, HeaderIsMagicVersionAndHeaderData)
{
    OrvelloTest::TempDir dir;
    const QString empty = dir.filePath("empty.vesk");
    const QString none = dir.filePath("none.vesk");
    {
        BinaryOutStream out(5);
        out.open(empty, QByteArray(""));
        out.close();
        BinaryOutStream noHeader(5);
        noHeader.open(none);
        noHeader.close();
    }
    EXPECT_EQ(OrvelloTest::TempDir::readFile(empty), hex("5C5CFF335C5C33FF" "0005" "00000000"));
    EXPECT_EQ(OrvelloTest::TempDir::readFile(none), hex("5C5CFF335C5C33FF" "0005" "FFFFFFFF"));

    BinaryInStream in;
    QByteArray header("unchanged");
    in.open(empty, 5, &header);
    EXPECT_EQ(in.version(), 5);
    EXPECT_TRUE(header.isEmpty());
    EXPECT_FALSE(header.isNull());
    in.open(none, 5, &header);
    EXPECT_TRUE(header.isNull());
}

TEST(BinaryStreamTest, BodyIsBigEndianWithTagsOnlyOnGroups)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath("body.vesk");
    {
        BinaryOutStream out(780);
        out.open(path, QByteArray("hd"));
        out.writeInt32(0x01020304).writeString("A").writeBool(true);
        out.write(Archive::ObjectTag(3, 1, 2));
        out.writeFloat(0.5f).writeUInt16(0xBEEF);
        out.writeNull();
        out.close();
    }
    EXPECT_EQ(OrvelloTest::TempDir::readFile(path),
              hex("5C5CFF335C5C33FF" "030C" "000000026864" // magic, 780, header "hd"
                  "01020304" "000000020041" "01"           // int32, "A", true
                  "0037" "00000001" "00000002" "00000003"  // tag 55: array, object, database
                  "3FE0000000000000" "BEEF" "0012"));      // float widened, uint16, NULL

    BinaryInStream in;
    QByteArray header;
    in.open(path, 780, &header);
    EXPECT_EQ(header, "hd");
    EXPECT_EQ(in.readInt32(), 0x01020304);
    EXPECT_EQ(in.readString(), "A");
    EXPECT_TRUE(in.readBool());
    EXPECT_EQ(in.read<Archive::ObjectTag>(), Archive::ObjectTag(3, 1, 2));
    EXPECT_EQ(in.readFloat(), 0.5f);
    EXPECT_EQ(in.readUInt16(), 0xBEEF);
    EXPECT_EQ(in.readObject(), nullptr);
    EXPECT_EQ(in.bytesRemaining(), 0);
}

TEST(BinaryStreamTest, OpeningRefusesNewerVersionsAndForeignFiles)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath("v5.vesk");
    {
        BinaryOutStream out(5);
        out.open(path);
    }
    BinaryInStream in;
    try {
        in.open(path, 4);
        FAIL() << "version 5 opened with support for 4";
    } catch (const version_exception &e) {
        EXPECT_EQ(e.supported(), 4);
        EXPECT_EQ(e.found(), 5);
    }
    EXPECT_NO_THROW(in.open(path, 5));

    const QString foreign = dir.writeFile("foreign.vesk", hex("5C5CFF335C5C33FE" "0005" "FFFFFFFF"));
    EXPECT_EQ(errorOf([&] { in.open(foreign, 780); }), "Error file not in valid format");
    const QString shortHeader = dir.writeFile("short.vesk", hex("5C5CFF335C5C33FF" "0005" "000000"));
    EXPECT_EQ(errorOf([&] { in.open(shortHeader, 780); }), "Error reading file header");
    const QString hugeHeader = dir.writeFile("huge.vesk", hex("5C5CFF335C5C33FF" "0005" "7FFFFFFF" "00"));
    EXPECT_EQ(errorOf([&] { in.open(hugeHeader, 780); }), "Error reading file header");
    EXPECT_EQ(errorOf([&] { in.open(dir.filePath("missing.vesk"), 780); }),
              "Unable to open file, file doesn't exist");

    BinaryOutStream out(1);
    EXPECT_EQ(errorOf([&] { out.open(dir.filePath("no/such/folder/x.vesk")); }), "Unable to open file");
}

TEST(BinaryStreamTest, WholeStreamsOpenFromMemory)
{
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        BinaryOutStream out(300);
        out.openDevice(&buffer, QByteArray("meta"));
        out.writeUInt32(42);
        out.close();
    }
    BinaryInStream in;
    QByteArray header;
    in.openData(data, 780, &header);
    EXPECT_EQ(in.version(), 300);
    EXPECT_EQ(header, "meta");
    EXPECT_EQ(in.readUInt32(), 42u);
}

TEST(BinaryStreamTest, TagsArePeekedWithoutBeingConsumed)
{
    const QByteArray body = writeBody(Form::Binary, [](OutStream &out) {
        out.beginRecord(TestPoint::staticTypeCode());
        out.endRecord(TestPoint::staticTypeCode());
    });
    const auto in = openBody(Form::Binary, body);
    EXPECT_EQ(in->peekTag(), 64001u);
    EXPECT_EQ(in->peekTag(), 64001u);
    EXPECT_NO_THROW(in->beginTag(64001));
    EXPECT_EQ(in->bytesRemaining(), 0);
    EXPECT_EQ(errorOf([&] { in->peekTag(); }), "Error reading from file");

    const auto mismatch = openBody(Form::Binary, body);
    EXPECT_EQ(errorOf([&] { mismatch->beginTag(TypeCode::ObjectTag); }),
              "Tag mismatch when trying to read opening tag ObjectTag");
}

TEST(BinaryStreamTest, BitVectorsCarryCountAndPackedBytes)
{
    const StreamBitVector empty;
    EXPECT_EQ(writeBody(Form::Binary, [&](OutStream &out) { out.writeBitVector(empty); }), hex("0018" "00000000"));

    StreamBitVector nine(9);
    nine.set(0);
    nine.set(8);
    EXPECT_EQ(writeBody(Form::Binary, [&](OutStream &out) { out.writeBitVector(nine); }),
              hex("0018" "00000009" "0101"));

    // Stray bits above the count in the last byte are cleared on reading.
    const auto in = openBody(Form::Binary, hex("0018" "00000009" "01FF"));
    const StreamBitVector read = in->readBitVector();
    EXPECT_EQ(read.size(), 9u);
    EXPECT_EQ(read.count(), 2u);
    EXPECT_TRUE(read.test(8));
}

TEST(BinaryStreamTest, FloatsAreWidenedToDoubles)
{
    const QByteArray body = writeBody(Form::Binary, [](OutStream &out) { out.writeFloat(0.1f); });
    EXPECT_EQ(body.size(), 8);
    EXPECT_EQ(openBody(Form::Binary, body)->readFloat(), 0.1f);
}

// A stored length or count that the rest of the stream cannot hold is
// refused before anything is allocated for it.
TEST(BinaryStreamTest, ImpossibleLengthsAndCountsAreRefused)
{
    const struct
    {
        const char *name;
        QByteArray body;
        std::function<void(InStream &)> read;
    } cases[] = {
        {"string", hex("7FFFFFFE0041"), [](InStream &in) { in.readString(); }},
        {"odd string", hex("000000030041"), [](InStream &in) { in.readString(); }},
        {"byte array", hex("FFFFFFF0AA"), [](InStream &in) { in.readByteArray(); }},
        {"string list", hex("FFFFFFF000000000"), [](InStream &in) { in.readStringList(); }},
        {"bit vector", hex("0018FFFFFFFF00"), [](InStream &in) { in.readBitVector(); }},
        {"vector", hex("0006FFFFFFF000000001"), [](InStream &in) { in.read<std::vector<quint32>>(); }},
        {"map", hex("0008FFFFFFF0"), [](InStream &in) { in.read<std::map<quint32, QString>>(); }},
        {"variant list", hex("0000000900" "7FFFFFFF" "00000002"), [](InStream &in) { in.readVariant(); }},
        {"variant map", hex("0000000800" "7FFFFFFF"), [](InStream &in) { in.readVariant(); }},
        {"variant string list", hex("0000000B00" "7FFFFFFF"), [](InStream &in) { in.readVariant(); }},
        {"raw", hex("0102"), [](InStream &in) {
             char buffer[4];
             in.readRaw(buffer, 4);
         }},
    };
    for (const auto &c : cases) {
        const auto in = openBody(Form::Binary, c.body);
        EXPECT_EQ(errorOf([&] { c.read(*in); }), "Error reading from file") << c.name;
    }
}

TEST(BinaryStreamTest, VariantsKeepTheirTypeAndNesting)
{
    const QVariantMap nested{{"list", QVariantList{1, QStringLiteral("two"), 3.5}},
                             {"strings", QStringList{"a", "b"}},
                             {"when", QDateTime(QDate(2024, 2, 29), QTime(1, 2, 3), Qt::UTC)}};
    const QVariant back = roundTripValue(Form::Binary, QVariant(nested));
    EXPECT_EQ(back.typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(back, QVariant(nested));
    EXPECT_EQ(roundTripValue(Form::Binary, QVariant()), QVariant());
    EXPECT_EQ(roundTripValue(Form::Binary, QVariant(QByteArray("x\0y", 3))), QVariant(QByteArray("x\0y", 3)));
}

TEST(BinaryStreamTest, DevicesAttachedWithoutHeaderUseQtsDefaultEncoding)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BinaryOutStream out(780);
    out.attachDevice(&buffer);
    out.writeDateTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC)).writeString("x");
    out.close();
    buffer.close();

    buffer.open(QIODevice::ReadOnly);
    BinaryInStream in;
    in.attachDevice(&buffer);
    EXPECT_EQ(in.version(), InStream::noVersion);
    EXPECT_EQ(in.readDateTime(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
    EXPECT_EQ(in.readString(), "x");
}

} // namespace
