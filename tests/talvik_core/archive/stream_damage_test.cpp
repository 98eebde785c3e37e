#include "stream_test_support.h"

#include <gtest/gtest.h>

#include <set>

// Damaged input must end in a stream error, never in a crash, a hang or a
// huge allocation: every reader path is cut short at every byte, and in the
// binary form every byte is also overwritten with values that make lengths
// and counts absurd.

namespace {

using namespace StreamTest;

void writeEverything(OutStream &out)
{
    StreamBitVector bits(70);
    bits.set(3);
    bits.set(69);
    TestShape shape;
    shape.header = NumberedName(1, "shape");
    shape.points.resize(1);
    shape.child = std::make_unique<TestPoint>();
    shape.names = {{1, "n"}};
    shape.weight = 2.0;
    DateTime packed;
    packed.hours = 5;

    out.writeInt64(-1).writeInt32(-2).writeInt16(-3).writeInt8(-4);
    out.writeUInt64(1).writeUInt32(2).writeUInt16(3).writeUInt8(4);
    out.writeFloat(0.5f).writeDouble(0.25).writeBool(true).writeString("text");
    out.writePoint(QPoint(1, 2)).writePointF(QPointF(0.5, 1.5)).writeByteArray("bytes here");
    out.writeUuid(QUuid::fromString(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}")));
    out.writeDateTime(QDateTime(QDate(2020, 1, 1), QTime(1, 2, 3), Qt::UTC)).writeDate(QDate(2021, 2, 3));
    out.writeTime(QTime(4, 5, 6)).writeRect(QRect(1, 2, 3, 4)).writeRectF(QRectF(1, 2, 3, 4));
    out.writeSize(QSize(5, 6)).writeSizeF(QSizeF(7, 8));
    out.writeVariant(QVariantList{1, QStringLiteral("two"), QVariantMap{{"k", 3}}});
    out.writeStringList({"a", "b"});
    out.writeBitVector(bits).writePackedDateTime(packed).writeLong(9).writeULong(10);
    out.write(std::bitset<64>(5)).write(std::array<quint16, 2>{1, 2}).write(std::pair<qint8, QString>(1, "p"));
    out.write(QList<QString>{"q"}).write(std::set<quint8>{1, 2});
    out.writeObject(&shape).writeNull();
    out.write(Archive::ObjectTag(1, 2, 3));
}

void readEverything(InStream &in)
{
    in.readInt64(), in.readInt32(), in.readInt16(), in.readInt8();
    in.readUInt64(), in.readUInt32(), in.readUInt16(), in.readUInt8();
    in.readFloat(), in.readDouble(), in.readBool(), in.readString();
    in.readPoint(), in.readPointF(), in.readByteArray(), in.readUuid();
    in.readDateTime(), in.readDate(), in.readTime(), in.readRect(), in.readRectF();
    in.readSize(), in.readSizeF(), in.readVariant(), in.readStringList();
    in.readBitVector(), in.readPackedDateTime(), in.readLong(), in.readULong();
    in.read<std::bitset<64>>(), in.read<std::array<quint16, 2>>(), in.read<std::pair<qint8, QString>>();
    in.read<QList<QString>>(), in.read<std::set<quint8>>();
    in.readObject(), in.readObject();
    in.read<Archive::ObjectTag>();
}

const std::set<std::string> streamErrors = {
    "Error reading from file",
    "Array length mismatch",
};

bool isStreamError(const std::string &text)
{
    return streamErrors.count(text) != 0 || text.rfind("Tag mismatch when trying to read opening tag ", 0) == 0 ||
           text.rfind("Bad registry lookup, ", 0) == 0 || text.rfind("Trying to make an abstract object", 0) == 0 ||
           text.rfind("Unexpected type ", 0) == 0;
}

// Reads everything; returns the error text, or an empty text when the read
// went through.
std::string readDamaged(Form form, const QByteArray &body)
{
    try {
        readEverything(*openBody(form, body));
    } catch (const std::runtime_error &e) {
        return e.what();
    }
    return {};
}

class StreamDamageTest : public ::testing::TestWithParam<Form>
{};

TEST_P(StreamDamageTest, IntactInputReadsThrough)
{
    EXPECT_EQ(readDamaged(GetParam(), writeBody(GetParam(), writeEverything)), "");
}

TEST_P(StreamDamageTest, EveryTruncationIsAStreamError)
{
    const QByteArray body = writeBody(GetParam(), writeEverything);
    // The text form is complete once its last closing tag is.
    const qsizetype complete = GetParam() == Form::Binary ? body.size() : body.lastIndexOf('>') + 1;
    for (qsizetype length = 0; length < complete; ++length) {
        const std::string error = readDamaged(GetParam(), body.left(length));
        EXPECT_TRUE(isStreamError(error)) << "cut at " << length << ": " << error;
    }
}

TEST_P(StreamDamageTest, OverwrittenBytesGiveStreamErrorsOrValues)
{
    const QByteArray body = writeBody(GetParam(), writeEverything);
    const char replacements[] = {'\xFF', '\x7F', '\x00', '<', '>', '9'};
    for (qsizetype i = 0; i < body.size(); ++i) {
        for (char replacement : replacements) {
            QByteArray damaged = body;
            damaged[i] = replacement;
            const std::string error = readDamaged(GetParam(), damaged);
            EXPECT_TRUE(error.empty() || isStreamError(error))
                << "byte " << i << " = " << int(replacement) << ": " << error;
        }
    }
}

// Records nested far deeper than any real file are refused before they
// exhaust the stack.
TEST(StreamDamageNestingTest, EndlesslyNestedRecordsAreRefused)
{
    // A shape: tag, header (number, null name), empty point vector, then the
    // child slot, which holds the next shape.
    const QByteArray level = QByteArray::fromHex("FA02"
                                                 "00000000"
                                                 "FFFFFFFF"
                                                 "0006"
                                                 "00000000");
    const QByteArray body = level.repeated(200000);
    try {
        openBody(Form::Binary, body)->readObject();
        FAIL() << "nested records read through";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Error reading from file");
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, StreamDamageTest, ::testing::Values(Form::Binary, Form::Text),
                         [](const auto &info) { return std::string(formName(info.param)); });

} // namespace
