/*
 * Writes values through BinaryOutStream, reads them back through BinaryInStream, and compares the
 * bytes with literal hex or with QDataStream's output. A whole stream begins with eight magic
 * bytes, a two-byte version and length-prefixed header data; writeBody(), openBody() and
 * attachDevice() work on bare values without that prefix. Plain values carry no tag, so reads must
 * follow the order and types of the writes. Failures are mostly checked by the message that
 * errorOf() returns. Files, memory, buffers, Qt devices and a pipe take turns as target or source,
 * and the bytes must not depend on which is used.
 */
#include "stream_test_support.h"

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/binary_stream.h"

#include "orvello_test/temp_dir.h"

#include <QColor>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace StreamTest;

// Adjacent literals are joined before the conversion, so callers can break the digits at field
// boundaries.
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
        // An empty but non-null header is stored as length 0, whereas a header left out is stored
        // as length FFFFFFFF. The reader has to give the two back as different values.
        out.open(empty, QByteArray(""));
        out.close();
        BinaryOutStream noHeader(5);
        noHeader.open(none);
        noHeader.close();
    }
    EXPECT_EQ(OrvelloTest::TempDir::readFile(empty), hex("5C5CFF335C5C33FF"
                                                         "0005"
                                                         "00000000"));
    EXPECT_EQ(OrvelloTest::TempDir::readFile(none), hex("5C5CFF335C5C33FF"
                                                        "0005"
                                                        "FFFFFFFF"));

    BinaryInStream in;
    // Filled beforehand so that a stream which leaves the argument alone fails the check; the
    // second open must likewise turn the empty array into a null one.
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
        // The constructor takes the database first but the bytes put it last: (3, 1, 2) is stored
        // as 1, 2, 3 after the tag.
        out.write(Archive::ObjectTag(3, 1, 2));
        // The float takes eight bytes: 0.5 is stored as the double 3FE0000000000000.
        out.writeFloat(0.5f).writeUInt16(0xBEEF);
        out.writeNull();
        out.close();
    }
    EXPECT_EQ(OrvelloTest::TempDir::readFile(path),
              hex("5C5CFF335C5C33FF"
                  "030C"
                  "000000026864" // magic, 780, header "hd"
                  "01020304"
                  "000000020041"
                  "01" // int32, "A", true
                  "0037"
                  "00000001"
                  "00000002"
                  "00000003" // tag 55: array, object, database
                  "3FE0000000000000"
                  "BEEF"
                  "0012")); // float widened, uint16, NULL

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
    // Nothing may be left over; a read that took too few bytes would show here even if its value
    // looked right.
    EXPECT_EQ(in.bytesRemaining(), 0);
}

TEST(BinaryStreamTest, OpeningRefusesNewerVersionsAndForeignFiles)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath("v5.vesk");
    {
        // The stream is dropped without close(), and its header must still be in the file for the
        // opens below.
        BinaryOutStream out(5);
        out.open(path);
    }
    BinaryInStream in;
    // Caught by hand because the exception's two version numbers are checked, not just its type.
    try {
        in.open(path, 4);
        FAIL() << "version 5 opened with support for 4";
    } catch (const version_exception &e) {
        EXPECT_EQ(e.supported(), 4);
        EXPECT_EQ(e.found(), 5);
    }
    // The supported version is an inclusive limit, and the refused open must leave the stream
    // usable for another.
    EXPECT_NO_THROW(in.open(path, 5));

    // Only the last magic byte differs, FE in place of FF, so a comparison of a shorter prefix
    // would accept the file.
    const QString foreign = dir.writeFile("foreign.vesk", hex("5C5CFF335C5C33FE"
                                                              "0005"
                                                              "FFFFFFFF"));
    EXPECT_EQ(errorOf([&] { in.open(foreign, 780); }), "Error file not in valid format");
    // The header length has three of its four bytes.
    const QString shortHeader = dir.writeFile("short.vesk", hex("5C5CFF335C5C33FF"
                                                                "0005"
                                                                "000000"));
    EXPECT_EQ(errorOf([&] { in.open(shortHeader, 780); }), "Error reading file header");
    // The header claims 2147483647 bytes where one follows, so the length must be checked against
    // the file and not simply believed.
    const QString hugeHeader = dir.writeFile("huge.vesk", hex("5C5CFF335C5C33FF"
                                                              "0005"
                                                              "7FFFFFFF"
                                                              "00"));
    EXPECT_EQ(errorOf([&] { in.open(hugeHeader, 780); }), "Error reading file header");
    EXPECT_EQ(errorOf([&] { in.open(dir.filePath("missing.vesk"), 780); }), "Unable to open file, file doesn't exist");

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
    // Version 300 is older than the supported 780 and is accepted; version() reports what the
    // stream holds, not the limit passed in.
    in.openData(data, 780, &header);
    EXPECT_EQ(in.version(), 300);
    EXPECT_EQ(header, "meta");
    EXPECT_EQ(in.readUInt32(), 42u);
}

// Short texts read share blocks of memory; each must still behave as a
// text of its own: outlive the stream and the texts beside it, end with its
// terminator, and change without changing its neighbours.
TEST(BinaryStreamTest, ShortTextsReadStayIndependent)
{
    QStringList written;
    // These fill indexes 0 to 2999. The special texts follow at fixed places that the checks below
    // rely on: 3000 long, 3001 null, 3002 empty, 3003 with a non-ASCII letter.
    for (int i = 0; i < 3000; ++i)
        written.append(QStringLiteral("name %1").arg(i));
    written.append(QString(200, QLatin1Char('l')));
    written.append(QString());
    written.append(QStringLiteral(""));
    written.append(QStringLiteral("après"));
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        BinaryOutStream out(780);
        out.openDevice(&buffer, QByteArray());
        for (const QString &text : written)
            out.writeString(text);
        out.close();
    }
    QStringList read;
    {
        // The stream is gone before the texts are compared, so they must not depend on its memory.
        BinaryInStream in;
        in.openData(data, 780);
        for (qsizetype i = 0; i < written.size(); ++i)
            read.append(in.readString());
    }
    ASSERT_EQ(read, written);
    // QString's == treats null and empty as equal, so the list comparison above cannot tell these
    // two apart.
    EXPECT_TRUE(read[3001].isNull());
    EXPECT_FALSE(read[3002].isNull());

    // Only a few survive the rest; they keep their text and terminator.
    QString first = read[0];
    QString middle = read[1500];
    const QString last = read[2999];
    // Drops the list's references, which leaves these three as the remaining holders of whatever
    // memory the texts shared.
    read.clear();
    EXPECT_EQ(first, QStringLiteral("name 0"));
    // Read up to its terminator, as a C caller of utf16() would.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(middle.utf16())), QStringLiteral("name 1500"));
    EXPECT_EQ(last.utf16()[last.size()], u'\0');

    // A copy shares; a change detaches from the copy and leaves the text
    // that followed in the block as it was.
    const QString copy = middle;
    // The append makes the text much longer than what was read, and the write to its first
    // character follows; neither may reach the copy taken just before.
    middle.append(QStringLiteral(" and more text than the block had room for after it"));
    middle[0] = QLatin1Char('N');
    EXPECT_EQ(copy, QStringLiteral("name 1500"));
    EXPECT_EQ(middle, QStringLiteral("Name 1500 and more text than the block had room for after it"));
    first.append(QLatin1Char('!'));
    first.prepend(QLatin1Char('<'));
    EXPECT_EQ(first, QStringLiteral("<name 0!"));
    // Checked last, after both neighbours have been changed.
    EXPECT_EQ(last, QStringLiteral("name 2999"));
}

TEST(BinaryStreamTest, TagsArePeekedWithoutBeingConsumed)
{
    // A record without fields is just its opening tag in this form; the end adds no bytes, as the
    // zero remainder after beginTag() confirms.
    const QByteArray body = writeBody(Form::Binary, [](OutStream &out) {
        out.beginRecord(TestPoint::staticTypeCode());
        out.endRecord(TestPoint::staticTypeCode());
    });
    const auto in = openBody(Form::Binary, body);
    EXPECT_EQ(in->peekTag(), 64001u);
    EXPECT_EQ(in->peekTag(), 64001u);
    EXPECT_NO_THROW(in->beginTag(64001));
    EXPECT_EQ(in->bytesRemaining(), 0);
    // With the tag consumed there is nothing left to peek at, which is an error and not a zero
    // tag.
    EXPECT_EQ(errorOf([&] { in->peekTag(); }), "Error reading from file");

    // Opened afresh because the first stream has already consumed the tag.
    const auto mismatch = openBody(Form::Binary, body);
    EXPECT_EQ(errorOf([&] { mismatch->beginTag(TypeCode::ObjectTag); }),
              "Tag mismatch when trying to read opening tag ObjectTag");
}

TEST(BinaryStreamTest, BitVectorsCarryCountAndPackedBytes)
{
    const StreamBitVector empty;
    EXPECT_EQ(writeBody(Form::Binary, [&](OutStream &out) { out.writeBitVector(empty); }), hex("0018"
                                                                                               "00000000"));

    // Nine bits need two bytes. Bits 0 and 8 are each the lowest bit of their byte, which gives 01
    // 01.
    StreamBitVector nine(9);
    nine.set(0);
    nine.set(8);
    EXPECT_EQ(writeBody(Form::Binary, [&](OutStream &out) { out.writeBitVector(nine); }), hex("0018"
                                                                                              "00000009"
                                                                                              "0101"));

    // Stray bits above the count in the last byte are cleared on reading.
    const auto in = openBody(Form::Binary, hex("0018"
                                               "00000009"
                                               "01FF"));
    // FF in the second byte sets bits 8 to 15, but only bit 8 is below the count of 9; with bit 0
    // from the first byte that makes two set bits.
    const StreamBitVector read = in->readBitVector();
    EXPECT_EQ(read.size(), 9u);
    EXPECT_EQ(read.count(), 2u);
    EXPECT_TRUE(read.test(8));
}

TEST(BinaryStreamTest, FloatsAreWidenedToDoubles)
{
    const QByteArray body = writeBody(Form::Binary, [](OutStream &out) { out.writeFloat(0.1f); });
    EXPECT_EQ(body.size(), 8);
    // Exact equality holds because widening a float to a double loses nothing, so narrowing it
    // again restores the same value.
    EXPECT_EQ(openBody(Form::Binary, body)->readFloat(), 0.1f);
}

// A stored length or count that the rest of the stream cannot hold is
// refused before anything is allocated for it.
TEST(BinaryStreamTest, ImpossibleLengthsAndCountsAreRefused)
{
    // Each body is followed by the read that must refuse it. String lengths count bytes, so 4 with
    // a single two-byte character present is one character too many. Counts such as FFFFFFF0 stay
    // below FFFFFFFF, which marks a null value and would not be refused as too long.
    const struct
    {
        const char *name;
        QByteArray body;
        std::function<void(InStream &)> read;
    } cases[] = {
        {"string", hex("7FFFFFFE0041"), [](InStream &in) { in.readString(); }},
        {"string one character past the end", hex("000000040041"), [](InStream &in) { in.readString(); }},
        {"byte array one byte past the end", hex("00000003AABB"), [](InStream &in) { in.readByteArray(); }},
        {"odd string", hex("000000030041"), [](InStream &in) { in.readString(); }},
        {"byte array", hex("FFFFFFF0AA"), [](InStream &in) { in.readByteArray(); }},
        {"string list", hex("FFFFFFF000000000"), [](InStream &in) { in.readStringList(); }},
        {"bit vector", hex("0018FFFFFFFF00"), [](InStream &in) { in.readBitVector(); }},
        {"vector", hex("0006FFFFFFF000000001"), [](InStream &in) { in.read<std::vector<quint32>>(); }},
        {"map", hex("0008FFFFFFF0"), [](InStream &in) { in.read<std::map<quint32, QString>>(); }},
        {"variant list",
         hex("0000000900"
             "7FFFFFFF"
             "00000002"),
         [](InStream &in) { in.readVariant(); }},
        {"variant map",
         hex("0000000800"
             "7FFFFFFF"),
         [](InStream &in) { in.readVariant(); }},
        {"variant string list",
         hex("0000000B00"
             "7FFFFFFF"),
         [](InStream &in) { in.readVariant(); }},
        {"raw", hex("0102"),
         [](InStream &in) {
             char buffer[4];
             in.readRaw(buffer, 4);
         }},
    };
    for (const auto &c : cases) {
        // Each case gets its own stream, since a failed read ends the one it happened on.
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
    // The type is compared as well as the value, so a map that came back as another kind of
    // container would fail.
    EXPECT_EQ(back.typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(back, QVariant(nested));
    EXPECT_EQ(roundTripValue(Form::Binary, QVariant()), QVariant());
    // The explicit length 3 keeps the zero byte and the y after it; without it the literal would
    // end at the x.
    EXPECT_EQ(roundTripValue(Form::Binary, QVariant(QByteArray("x\0y", 3))), QVariant(QByteArray("x\0y", 3)));
}

TEST(BinaryStreamTest, DevicesAttachedWithoutHeaderUseQtsDefaultEncoding)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BinaryOutStream out(780);
    // Attaching writes no magic, version or header, so the reader below has no version to report
    // and returns noVersion.
    out.attachDevice(&buffer);
    out.writeDateTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC)).writeString("x");
    out.close();
    buffer.close();

    // Reopening puts the buffer back at position 0, where the written values start.
    buffer.open(QIODevice::ReadOnly);
    BinaryInStream in;
    in.attachDevice(&buffer);
    EXPECT_EQ(in.version(), InStream::noVersion);
    EXPECT_EQ(in.readDateTime(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
    EXPECT_EQ(in.readString(), "x");
}

// The stream encodes values itself; the bytes must stay those of a Qt data
// stream of the files' version, both ways.
class QtEncodingTest : public ::testing::Test
{
protected:
    // Checks both directions against Qt separately: the stream's bytes must equal QDataStream's,
    // and the reader is then given Qt's bytes, not its own. A mistake made alike in writer and
    // reader therefore cannot cancel out.
    template<class T>
    void expectQtEncoding(const char *name, const T &value)
    {
        QByteArray qt;
        {
            QDataStream stream(&qt, QIODevice::WriteOnly);
            // Fixes the encoding to that of the files; QDataStream's default version depends on
            // the Qt in use and could change the expected bytes.
            stream.setVersion(BinaryStreamFormat::dataStreamVersion);
            stream << value;
        }
        EXPECT_EQ(writeBody(Form::Binary, [&](OutStream &out) { out.write(value); }).toHex(), qt.toHex()) << name;
        const auto in = openBody(Form::Binary, qt);
        const T back = in->read<T>();
        EXPECT_EQ(back, value) << name;
        // Null and empty compare equal for these two types, so the difference needs a check of its
        // own.
        if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QByteArray>) {
            EXPECT_EQ(back.isNull(), value.isNull()) << name;
        }
        EXPECT_EQ(in->bytesRemaining(), 0) << name;
    }
};

TEST_F(QtEncodingTest, EveryValueIsStoredAsQtsDataStreamStoresIt)
{
    expectQtEncoding("int64", qint64(-2));
    expectQtEncoding("int32", qint32(-3));
    expectQtEncoding("int16", qint16(-4));
    expectQtEncoding("int8", qint8(-5));
    expectQtEncoding("uint64", std::numeric_limits<quint64>::max());
    expectQtEncoding("uint32", quint32(0xDEADBEEF));
    expectQtEncoding("uint16", quint16(0xBEEF));
    expectQtEncoding("uint8", quint8(200));
    expectQtEncoding("float", 0.1f);
    expectQtEncoding("double", -1.5e300);
    // -0.0 == 0.0 is true, so a lost sign would show only in the byte comparison.
    expectQtEncoding("negative zero", -0.0);
    expectQtEncoding("true", true);
    expectQtEncoding("false", false);
    expectQtEncoding("null string", QString());
    expectQtEncoding("empty string", QStringLiteral(""));
    // The last character lies outside the basic plane and takes two UTF-16 units, so it covers
    // surrogate pairs.
    expectQtEncoding("string", QStringLiteral("h\u00e9llo \u263a \U0001F600"));
    expectQtEncoding("null bytes", QByteArray());
    expectQtEncoding("empty bytes", QByteArray(""));
    expectQtEncoding("bytes", QByteArray("x\0y", 3));
    expectQtEncoding("point", QPoint(-1, 2));
    expectQtEncoding("point f", QPointF(0.5, -1.25));
    expectQtEncoding("rect", QRect(1, 2, 3, 4));
    expectQtEncoding("rect f", QRectF(0.5, 1, 2, 3.5));
    expectQtEncoding("size", QSize(5, -6));
    expectQtEncoding("size f", QSizeF(7.5, 8));
    expectQtEncoding("uuid", QUuid::fromString(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}")));
    expectQtEncoding("null uuid", QUuid());
    expectQtEncoding("date", QDate(2024, 2, 29));
    expectQtEncoding("null date", QDate());
    expectQtEncoding("time", QTime(23, 59, 59, 999));
    expectQtEncoding("null time", QTime());
    expectQtEncoding("utc date-time", QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
    // The offset is in seconds: 5400 is one and a half hours east of UTC, which whole hours could
    // not express.
    expectQtEncoding("offset date-time", QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, 5400));
    expectQtEncoding("zone date-time",
                     QDateTime(QDate(2021, 7, 1), QTime(12, 0), QTimeZone(QByteArrayLiteral("Europe/Oslo"))));
    expectQtEncoding("null date-time", QDateTime());
    // The list holds a null and an empty string; the byte comparison is what tells them apart,
    // since the null check covers single values only.
    expectQtEncoding("string list", QStringList{"a", QString(), ""});
    expectQtEncoding("variant", QVariant(QVariantMap{{"k", QVariantList{1, "two", 3.5}}, {"d", QDate(2000, 1, 1)}}));
    expectQtEncoding("null variant", QVariant());
}

// Values longer than the blocks in which a stream hands its bytes to a
// device are split across blocks.
TEST_F(QtEncodingTest, LongValuesAreStoredWhole)
{
    // Left uninitialised because the loop sets each unit. 0x20 + i % 0xD000 reaches at most
    // 0xD01F, below the surrogates that start at 0xD800, so no unit is half of a pair.
    QString text(300'000, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(0x20 + i % 0xD000));
    expectQtEncoding("long string", text);
    // The cast keeps the low eight bits of i * 7, so index 37 gives 259 - 256 = 3. Neighbouring
    // bytes differ, which makes a shifted block visible.
    QByteArray bytes(700'000, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    expectQtEncoding("long bytes", bytes);
}

// The values of a body that spans several write blocks.
void writeLongBody(OutStream &out)
{
    // The records vary in size, so block boundaries fall at differing places inside them: i = 7
    // takes 4 + 6 + 1 = 11 bytes, i = 19999 takes 4 + 14 + 1 = 19.
    for (quint32 i = 0; i < 20'000; ++i)
        out.writeUInt32(i).writeString(QString::number(i)).writeBool(i % 3 == 0);
    out.writeString(QString(200'000, QChar(u'\u00e9')));
    out.writeRaw(QByteArray(600'000, '\x5A').constData(), 600'000);
    out.writeDateTime(QDateTime(QDate(2022, 3, 4), QTime(5, 6, 7), Qt::UTC));
    out.writeUInt16(0xBEEF);
}

// Must repeat the order, types and counts of writeLongBody() exactly, as nothing in the body says
// what comes next.
void readLongBody(InStream &in)
{
    for (quint32 i = 0; i < 20'000; ++i) {
        // ASSERT leaves this function at the first mismatch; once out of step, thousands of later
        // reads would fail too. The caller carries on regardless.
        ASSERT_EQ(in.readUInt32(), i);
        ASSERT_EQ(in.readString(), QString::number(i));
        ASSERT_EQ(in.readBool(), i % 3 == 0);
    }
    EXPECT_EQ(in.readString(), QString(200'000, QChar(u'\u00e9')));
    QByteArray raw(600'000, '\0');
    // The count comes from the caller, so it has to match the 600,000 bytes written.
    in.readRaw(raw.data(), raw.size());
    EXPECT_EQ(raw, QByteArray(600'000, '\x5A'));
    EXPECT_EQ(in.readDateTime(), QDateTime(QDate(2022, 3, 4), QTime(5, 6, 7), Qt::UTC));
    EXPECT_EQ(in.readUInt16(), 0xBEEF);
}

// A file, a device and a buffer receive the same bytes, and the file reads
// back alike from its path, an open device and memory.
TEST(BinaryStreamTest, EveryTargetAndSourceCarriesTheSameBytes)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath("long.vesk");
    {
        BinaryOutStream out(780);
        out.open(path, QByteArray("hd"));
        writeLongBody(out);
        out.close();
    }
    QByteArray viaDevice;
    {
        QBuffer buffer(&viaDevice);
        buffer.open(QIODevice::WriteOnly);
        BinaryOutStream out(780);
        out.openDevice(&buffer, QByteArray("hd"));
        writeLongBody(out);
        out.close();
    }
    const QByteArray file = OrvelloTest::TempDir::readFile(path);
    // Compared as a bool so that a failure does not print more than a megabyte of bytes.
    EXPECT_TRUE(viaDevice == file);
    const QByteArray body = writeBody(Form::Binary, writeLongBody);
    EXPECT_TRUE(file.endsWith(body));
    // The 16 bytes in front of the body are 8 of magic, 2 of version, 4 of header length and 2 for
    // "hd".
    EXPECT_EQ(file.size(), body.size() + 16);

    BinaryInStream in;
    // No place for the header is passed, yet the stream must still step over "hd" so that reading
    // starts at the body.
    in.open(path, 780);
    readLongBody(in);
    EXPECT_EQ(in.bytesRemaining(), 0);

    QFile device(path);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    in.openDevice(&device, 780);
    readLongBody(in);
    EXPECT_EQ(in.bytesRemaining(), 0);

    in.openData(file, 780);
    readLongBody(in);
    EXPECT_EQ(in.bytesRemaining(), 0);
}

// A buffer is written in place: a body is appended to what the buffer held,
// and the buffer ends exactly at the body's end whether the stream is closed
// or dropped.
TEST(BinaryStreamTest, BuffersKeepTheirContentAndEndAtTheBody)
{
    QByteArray closed("ab");
    // The spare capacity must not show up in the result: the buffer ends at four bytes, not at
    // 1000.
    closed.reserve(1000);
    {
        BinaryOutStream out(780);
        out.openBuffer(&closed);
        out.writeUInt16(0x0102);
        out.close();
    }
    EXPECT_EQ(closed, hex("6162"
                          "0102"));

    QByteArray dropped("c");
    {
        // There is no close() here. The destructor has to finish the buffer, which the long body
        // has made grow far beyond its first byte.
        BinaryOutStream out(780);
        out.openBuffer(&dropped);
        writeLongBody(out);
    }
    EXPECT_TRUE(dropped == "c" + writeBody(Form::Binary, writeLongBody));
}

// A pipe: a device that cannot tell its size and cannot go back.
class Pipe
{
public:
    // If pipe() fails, the reader stays closed and m_writeFd stays -1, so isOpen() is false. Tests
    // assert isOpen() before using the pipe.
    Pipe()
    {
        int fds[2] = {-1, -1};
        if (::pipe(fds) != 0)
            return;
        // AutoCloseHandle gives the read end to the QFile, which closes it; the write end stays a
        // plain descriptor that closeWriter() has to close.
        m_reader.open(fds[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
        m_writeFd = fds[1];
    }
    ~Pipe() { closeWriter(); }
    // A copy would close the same write descriptor a second time.
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;

    bool isOpen() const { return m_reader.isOpen() && m_writeFd >= 0; }
    // Less than a pipe holds, so the writer never waits for the reader.
    void writeAndClose(const QByteArray &bytes)
    {
        ASSERT_LT(bytes.size(), 4096);
        ASSERT_EQ(::write(m_writeFd, bytes.constData(), std::size_t(bytes.size())), bytes.size());
        // With the write end closed, a read past the last byte finds the end of the data;
        // otherwise it would block waiting for more.
        closeWriter();
    }
    QFile &reader() { return m_reader; }

private:
    void closeWriter()
    {
        if (m_writeFd >= 0)
            ::close(m_writeFd);
        // Reset so that the destructor's call does nothing after writeAndClose() has already
        // closed the descriptor.
        m_writeFd = -1;
    }

    QFile m_reader;
    int m_writeFd = -1;
};

// A sequential device is read as the values are, and only as far as they
// go: what follows the stream there stays for the device's owner.
TEST(BinaryStreamTest, SequentialDevicesAreReadOnlyAsFarAsTheValues)
{
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        BinaryOutStream out(780);
        out.openDevice(&buffer, QByteArray("hd"));
        TestPoint point;
        point.x = -7;
        point.label = "p";
        out.write(point);
        out.writeVariant(QVariantList{1, "two"});
        out.writeDateTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
        out.writeByteArray(QByteArray(1000, 'b')).writeString("end");
        out.close();
    }
    Pipe pipe;
    ASSERT_TRUE(pipe.isOpen());
    // Makes sure the test really covers a device that cannot seek; a seekable one would let the
    // stream go back after a peek.
    ASSERT_TRUE(pipe.reader().isSequential());
    pipe.writeAndClose(data + "TAIL");

    BinaryInStream in;
    QByteArray header;
    in.openDevice(&pipe.reader(), 780, &header);
    EXPECT_EQ(header, "hd");
    // The amount left is unknown on such a device and is reported as no value, not as 0, which
    // would mean the end.
    EXPECT_EQ(in.bytesRemaining(), std::nullopt);
    // The pipe cannot take bytes back, so the stream has to keep the peeked tag for the second
    // peek and for the record read after it.
    EXPECT_EQ(in.peekTag(), TestPoint::staticTypeCode());
    EXPECT_EQ(in.peekTag(), TestPoint::staticTypeCode());
    const TestPoint point = in.read<TestPoint>();
    EXPECT_EQ(point.x, -7);
    EXPECT_EQ(point.label, "p");
    EXPECT_EQ(in.readVariant(), QVariant(QVariantList{1, "two"}));
    EXPECT_EQ(in.readDateTime(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
    EXPECT_EQ(in.readByteArray(), QByteArray(1000, 'b'));
    EXPECT_EQ(in.readString(), "end");
    // Read from the device itself: had the stream fetched ahead, part of TAIL would be missing. It
    // also empties the pipe, so the next read must fail.
    EXPECT_EQ(pipe.reader().readAll(), "TAIL");
    EXPECT_EQ(errorOf([&] { in.readUInt8(); }), "Error reading from file");
}

// A read that finds too few bytes ends the stream, as what follows would be
// read out of step; a peek that finds too few leaves them to be read.
TEST(BinaryStreamTest, AShortReadEndsTheStreamAndAShortPeekDoesNot)
{
    // A tag takes two bytes and only one is there; the failed peek must leave it for the one-byte
    // read that follows.
    const auto peeked = openBody(Form::Binary, hex("07"));
    EXPECT_EQ(errorOf([&] { peeked->peekTag(); }), "Error reading from file");
    EXPECT_EQ(peeked->readUInt8(), 7);

    const auto cut = openBody(Form::Binary, hex("000102"));
    EXPECT_EQ(errorOf([&] { cut->readUInt32(); }), "Error reading from file");
    // Three bytes were present and one would do, but the failed four-byte read has already ended
    // the stream.
    EXPECT_EQ(errorOf([&] { cut->readUInt8(); }), "Error reading from file");
    EXPECT_EQ(errorOf([&] { cut->peekTag(); }), "Error reading from file");

    Pipe pipe;
    ASSERT_TRUE(pipe.isOpen());
    pipe.writeAndClose(hex("0001"
                           "02"));
    BinaryInStream in;
    in.attachDevice(&pipe.reader());
    // The peek takes two of the three bytes out of the pipe. The four-byte read must count them
    // along with the third, find one missing and end the stream as it does in memory.
    EXPECT_EQ(in.peekTag(), 1u);
    EXPECT_EQ(errorOf([&] { in.readUInt32(); }), "Error reading from file");
    EXPECT_EQ(errorOf([&] { in.readUInt8(); }), "Error reading from file");
}

// Bytes that a device refuses are a failed write, reported when the stream
// closes.
TEST(BinaryStreamTest, ABlockTheDeviceRefusesFailsTheClose)
{
    // Linux's /dev/full opens for writing but answers writes with "no space left", so it stands
    // for a full disk.
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly))
        GTEST_SKIP() << "this system has no writable /dev/full";
    BinaryOutStream out(780);
    out.openDevice(&full);
    // The body is far longer than one block, so the device refuses data well before the end. These
    // calls must still return normally and leave the error to close().
    writeLongBody(out);
    EXPECT_EQ(errorOf([&] { out.close(); }), "Error writing to file");
}

// A stored variant may name any Qt type; only the value types of the records
// are built. A pixmap or bitmap would need a GUI application on the loading
// thread (Qt aborts without one), and an image decodes to whatever size the
// file claims.
TEST(BinaryStreamTest, VariantsOfOtherTypesAreRefusedBeforeQtBuildsThem)
{
    // Each body starts with a four-byte type id and a one-byte null flag. The two nested cases put
    // the refused type inside a container that is itself accepted, after a valid integer or a key,
    // so the check has to run for inner values too.
    const struct
    {
        const char *name;
        QByteArray body;
    } cases[] = {
        {"bitmap", hex("0000004900"
                       "00")},
        {"pixmap", hex("0000004100"
                       "00")},
        {"image", hex("0000004600"
                      "00000000")},
        {"brush", hex("0000004200"
                      "00")},
        {"font", hex("0000004000"
                     "00")},
        {"size policy", hex("0000007900"
                            "00000000")},
        {"named user type", hex("0000040000"
                                "00000008"
                                "524742446174610000")},
        {"unknown id", hex("0000FFFF00")},
        {"bitmap inside a list", hex("0000000900"
                                     "00000002"
                                     "0000000200"
                                     "00000001"
                                     "0000004900"
                                     "00")},
        {"image inside a map", hex("0000000800"
                                   "00000001"
                                   "00000002"
                                   "006B"
                                   "0000004600"
                                   "00000000")},
    };
    for (const auto &c : cases) {
        const auto in = openBody(Form::Binary, c.body);
        EXPECT_EQ(errorOf([&] { in->readVariant(); }), "Error reading from file") << c.name;

        // A stream on a sequential device takes the same check.
        Pipe pipe;
        // The assertion also guards the write below, which needs a valid descriptor.
        ASSERT_TRUE(pipe.isOpen());
        pipe.writeAndClose(c.body);
        BinaryInStream fromDevice;
        // Attached rather than opened, because these bodies have no magic, version or header.
        fromDevice.attachDevice(&pipe.reader());
        EXPECT_EQ(errorOf([&] { fromDevice.readVariant(); }), "Error reading from file") << c.name << " from a device";
    }
}

TEST(BinaryStreamTest, TheRecordsOwnVariantTypesStillLoad)
{
    // The list also nests a colour and a hash inside a variant list, so accepted types must pass
    // the check at inner levels as well as at the top.
    const QVariant values[] = {
        QVariant(),
        QVariant(42),
        QVariant(2.5),
        QVariant(true),
        QVariant(QStringLiteral("DejaVu Sans")),
        QVariant(QColor(0x34, 0x34, 0x34)),
        QVariant(QDate(2024, 2, 29)),
        QVariant(QTime(1, 2, 3)),
        QVariant(QUrl(QStringLiteral("qrc:/default_clock_face.svg"))),
        QVariant(QUuid::createUuid()),
        QVariant(QRectF(1, 2, 3, 4)),
        QVariant(QPoint(5, 6)),
        QVariant(QVariantList{QColor(Qt::red), QVariantHash{{"k", 1u}}}),
        QVariant::fromValue(QByteArrayList{"a", "b"}),
    };
    for (const QVariant &value : values) {
        const QVariant back = roundTripValue(Form::Binary, value);
        // QVariant compares numbers across numeric types, so an int that came back as a double
        // could still equal the original; the type is therefore checked first.
        EXPECT_EQ(back.typeId(), value.typeId()) << value.typeName();
        EXPECT_EQ(back, value) << value.typeName();
    }
}

} // namespace
