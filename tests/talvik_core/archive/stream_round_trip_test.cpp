/*
 * Writes values through the archive streams, reads them back and expects nothing to have changed,
 * in the binary and in the text form. Single values go through roundTripValue() in memory, while
 * calls with a name of their own are written to a body and read from it in the same order. Where
 * == would hide a difference, such as a sign, a null string or a time zone, the tests compare that
 * property separately. The last test sends a nested record through real files, including the file
 * header and the version.
 */
#include "stream_test_support.h"

#include "orvello_test/temp_dir.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace StreamTest;

// The fixture lets its helper see the form of the current run, so a test only names the value.
class StreamRoundTripTest : public ::testing::TestWithParam<Form>
{
protected:
    // Needs a type whose == tells all that matters; tests for other values call roundTripValue()
    // themselves and compare further.
    template<class T>
    void expectRoundTrip(const T &value)
    {
        EXPECT_EQ(roundTripValue(GetParam(), value), value);
    }
};

TEST_P(StreamRoundTripTest, Integers)
{
    // The limits of each width show a value that passes through a narrower type or one of the
    // other signedness on its way.
    for (qint64 v : {std::numeric_limits<qint64>::min(), qint64(-1), qint64(0), std::numeric_limits<qint64>::max()})
        expectRoundTrip(v);
    for (qint32 v : {std::numeric_limits<qint32>::min(), -5, 0, std::numeric_limits<qint32>::max()})
        expectRoundTrip(v);
    for (qint16 v : {std::numeric_limits<qint16>::min(), qint16(-5), std::numeric_limits<qint16>::max()})
        expectRoundTrip(v);
    for (qint8 v : {std::numeric_limits<qint8>::min(), qint8(-5), std::numeric_limits<qint8>::max()})
        expectRoundTrip(v);
    for (quint64 v : {quint64(0), std::numeric_limits<quint64>::max()})
        expectRoundTrip(v);
    for (quint32 v : {0u, 4294967295u})
        expectRoundTrip(v);
    for (quint16 v : {quint16(0), quint16(65535)})
        expectRoundTrip(v);
    // 200 and 255 do not fit a signed byte: handled as one, they would come back as -56 and -1.
    for (quint8 v : {quint8(0), quint8(200), quint8(255)})
        expectRoundTrip(v);
    expectRoundTrip(true);
    expectRoundTrip(false);
    // On some platforms std::int64_t and qint64 are distinct types of the same width, long and
    // long long, so both have to find a matching write and read.
    expectRoundTrip(std::numeric_limits<std::int64_t>::min());
    expectRoundTrip(std::numeric_limits<std::uint64_t>::max());

    const QByteArray body = writeBody(GetParam(), [](OutStream &out) {
        // These named calls are tested directly, next to the generic write used above.
        out.writeLong(std::numeric_limits<qint64>::min()).writeULong(std::numeric_limits<quint64>::max());
    });
    const auto in = openBody(GetParam(), body);
    EXPECT_EQ(in->readLong(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(in->readULong(), std::numeric_limits<quint64>::max());
}

TEST_P(StreamRoundTripTest, RealsKeepEveryBit)
{
    // The list includes values that a short decimal text would spoil: 1.0 / 3.0 needs up to 17
    // significant digits, and denorm_min() is the smallest positive double.
    for (double v : {0.0, -0.0, 0.1, 0.1234567891, 1.0 / 3.0, -2.5e-300, 1.7976931348623157e308,
                     std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
        const double back = roundTripValue(GetParam(), v);
        EXPECT_EQ(back, v);
        // 0.0 == -0.0 holds, so only the sign bit shows whether a negative zero survived.
        EXPECT_EQ(std::signbit(back), std::signbit(v));
    }
    for (float v : {0.1f, 1.0f / 3.0f, 3.4028235e38f, std::numeric_limits<float>::denorm_min()})
        EXPECT_EQ(roundTripValue(GetParam(), v), v);
    // NaN is unequal even to itself, so the test asks isnan() instead of comparing.
    EXPECT_TRUE(std::isnan(roundTripValue(GetParam(), std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(roundTripValue(GetParam(), std::numeric_limits<float>::quiet_NaN())));
}

TEST_P(StreamRoundTripTest, TextsAndBytes)
{
    // The texts include ones that already look like escapes, outer blanks, a carriage return, and
    // an emoji that takes two QChars. An escape in the source text has to be escaped again, or it
    // would come back as the character it names.
    for (const QString &text : {QString(), QString(""), QStringLiteral("plain"),
                                QStringLiteral("a<b & 'c' \"d\" &amp; &lt"), QStringLiteral("  lead and trail  "),
                                QStringLiteral("two\nlines\r\n\ttab"), QStringLiteral(u"日本語 ü ∑ 😀")}) {
        const QString back = roundTripValue(GetParam(), text);
        EXPECT_EQ(back, text);
        // Qt treats a null and an empty string as equal, so the difference is checked on its own.
        EXPECT_EQ(back.isNull(), text.isNull()) << text.toStdString();
    }
    // The explicit lengths matter for the array with a zero byte: without one, the constructor
    // would stop at that zero and give an empty array.
    for (const QByteArray &bytes : {QByteArray(), QByteArray(""), QByteArray("word"), QByteArray("two words"),
                                    QByteArray("<tag>&amp;", 10), QByteArray("\0\x01\xFF\n", 4)}) {
        const QByteArray back = roundTripValue(GetParam(), bytes);
        EXPECT_EQ(back, bytes);
        EXPECT_EQ(back.isNull(), bytes.isNull());
    }
    expectRoundTrip(QStringList());
    // The empty string in the middle must keep its place, or the list would come back one shorter.
    expectRoundTrip(QStringList{"a", "", "c<d"});
    expectRoundTrip(QUuid());
    expectRoundTrip(QUuid::fromString(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}")));
}

TEST_P(StreamRoundTripTest, Geometry)
{
    expectRoundTrip(QPoint(-3, 7));
    expectRoundTrip(QPointF(0.1, -1e-9));
    expectRoundTrip(QRect(10, 20, 30, 40));
    expectRoundTrip(QRect());
    // The width of this rectangle is 2147483647 + 2147483648 + 1 = 4294967296, more than an int
    // holds, yet both corners have to come back.
    expectRoundTrip(QRect(QPoint(std::numeric_limits<int>::min(), 0), QPoint(std::numeric_limits<int>::max(), 5)));
    // The negative height must stay as it is, with no normalizing on the way; the same goes for
    // the -1 in the size below.
    expectRoundTrip(QRectF(0.1, 0.2, 1.0 / 3.0, -4.5));
    expectRoundTrip(QSize(640, -1));
    expectRoundTrip(QSizeF(0.3, 1e10));
}

TEST_P(StreamRoundTripTest, DatesAndTimes)
{
    // Covers the invalid date, a leap day, a year before our era and a year of five digits, which
    // a fixed four-digit year would cut.
    for (const QDate &date : {QDate(), QDate(2024, 2, 29), QDate(1, 1, 1), QDate(-44, 3, 15), QDate(12345, 6, 7)})
        expectRoundTrip(date);
    // QTime() is invalid while QTime(0, 0) is midnight; the two must not turn into each other.
    for (const QTime &time : {QTime(), QTime(0, 0), QTime(23, 59, 59, 999), QTime(12, 30, 5, 7)})
        expectRoundTrip(time);

    const QDate day(2023, 7, 14);
    const QTime noon(12, 0, 0, 250);
    // One value for each way a QDateTime can relate to UTC. The offset is 18000 + 1800 + 15 =
    // 19815 seconds, so a form that keeps only hours and minutes would lose 15.
    const QDateTime values[] = {
        QDateTime(),
        QDateTime(day, noon, Qt::LocalTime),
        QDateTime(day, noon, Qt::UTC),
        QDateTime(day, noon, Qt::OffsetFromUTC, 5 * 3600 + 30 * 60 + 15),
        QDateTime(day, noon, QTimeZone("Europe/Paris")),
    };
    for (const QDateTime &value : values) {
        const QDateTime back = roundTripValue(GetParam(), value);
        // Equality of QDateTime means the same instant, so a value moved to another zone would
        // still pass; the checks below compare the kind, the clock time and the offset.
        EXPECT_EQ(back, value);
        EXPECT_EQ(back.timeSpec(), value.timeSpec());
        EXPECT_EQ(back.date(), value.date());
        EXPECT_EQ(back.time(), value.time());
        EXPECT_EQ(back.offsetFromUtc(), value.offsetFromUtc());
        // The offset does not identify a zone, as many zones share the one Paris has in July, so
        // the id is compared too.
        if (value.timeSpec() == Qt::TimeZone) {
            EXPECT_EQ(back.timeZone().id(), value.timeZone().id());
        }
    }

    DateTime packed;
    packed.seconds = 5;
    packed.hours = 23;
    packed.year = 254;
    const DateTime back = roundTripValue(GetParam(), packed);
    // Comparing the bytes covers the whole packed value, including the fields not set above.
    EXPECT_EQ(back.bytes(), packed.bytes());
    EXPECT_EQ(roundTripValue(GetParam(), DateTime()).bytes(), DateTime().bytes());
}

TEST_P(StreamRoundTripTest, VariantsAndBits)
{
    for (const QVariant &value : {QVariant(), QVariant(42), QVariant(QStringLiteral("text")), QVariant(2.5),
                                  QVariant(QVariantList{1, "x"}), QVariant(QDate(2020, 5, 6))})
        expectRoundTrip(value);

    // The sizes sit at the edges of the storage: none, one bit, one past a byte, a full 64-bit
    // word, one past it, and many words.
    for (std::size_t size : {0u, 1u, 9u, 64u, 65u, 1000u}) {
        StreamBitVector bits(size);
        for (std::size_t i = 0; i < size; i += 3)
            bits.set(i);
        expectRoundTrip(bits);
    }
    // The lowest and the highest bit are set, so losing either half of the 64 bits would show.
    expectRoundTrip(std::bitset<64>(0x8000000000000001ULL));

    const QByteArray raw("\x00\x10\xFFraw", 6);
    const QByteArray body = writeBody(GetParam(), [&](OutStream &out) { out.writeRaw(raw.constData(), raw.size()); });
    // The caller passes the length to readRaw(), so the buffer must have its full size before the
    // read.
    QByteArray back(raw.size(), '\0');
    openBody(GetParam(), body)->readRaw(back.data(), back.size());
    EXPECT_EQ(back, raw);
}

TEST_P(StreamRoundTripTest, ContainersAndArchiveTypes)
{
    expectRoundTrip(std::vector<qint32>{3, -1, 4});
    expectRoundTrip(std::list<QString>{"a", "b"});
    expectRoundTrip(QList<double>{0.5, 1e-7});
    expectRoundTrip(std::set<quint16>{9, 2, 5});
    expectRoundTrip(std::map<quint32, QString>{{2, "two"}, {1, "one"}});
    expectRoundTrip(QMap<QString, qint64>{{"k", -9}});
    expectRoundTrip(std::array<quint8, 3>{1, 2, 3});
    expectRoundTrip(std::pair<qint32, QString>{7, "seven"});
    expectRoundTrip(std::optional<QRect>());
    expectRoundTrip(std::optional<QRect>(QRect(1, 2, 3, 4)));
    // The empty inner vector checks that a count of 0 does not shift the ones after it.
    expectRoundTrip(std::vector<std::vector<quint8>>{{}, {1}, {2, 3}});
    expectRoundTrip(Archive::ObjectTag(1, 2, 3));
    expectRoundTrip(NumberedName(-1, "name"));
    expectRoundTrip(CodeValuePair{200, 0xFFFFFFFF});

    TestPoint point;
    point.x = -4;
    point.label = "p";
    // Differs from the default 7, so a read that skipped the field would not go unnoticed.
    point.extra = 9;
    expectRoundTrip(point);
}

TEST_P(StreamRoundTripTest, RecordsThroughFiles)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath("records");
    TestShape shape;
    shape.header = NumberedName(3, "Shape");
    shape.points.resize(2);
    shape.points[1].label = "second";
    // The slot has the base type, so the file must say which class to create for it.
    auto child = std::make_unique<TestPoint>();
    child->x = 11;
    shape.child = std::move(child);
    shape.names = {{1, "one"}};
    shape.weight = 0.75;
    // The visible text and the byte 1 make 13 bytes; the length 14 takes in the closing zero of
    // the literal, so the header holds two bytes that are not printable.
    const QByteArray header("header data \x01", 14);

    if (GetParam() == Form::Binary) {
        BinaryOutStream out(currentVersion);
        out.open(path, header);
        out.writeObject(&shape);
        // Closing comes before the file is opened again, because written data may still sit in a
        // buffer until then.
        out.close();
    } else {
        TextOutStream out(currentVersion);
        out.open(path, header);
        out.writeObject(&shape);
        out.close();
    }

    QByteArray readHeader;
    std::unique_ptr<InStream> in;
    // Opening is done on the concrete class; after that the stream moves into the base pointer and
    // both forms share the checks.
    if (GetParam() == Form::Binary) {
        auto binary = std::make_unique<BinaryInStream>();
        binary->open(path, currentVersion, &readHeader);
        in = std::move(binary);
    } else {
        auto text = std::make_unique<TextInStream>();
        text->open(path, currentVersion, &readHeader);
        in = std::move(text);
    }
    EXPECT_EQ(readHeader, header);
    EXPECT_EQ(in->version(), currentVersion);
    std::unique_ptr<TestShape> back;
    in->readObject(back);
    // Stops the test here if nothing was created, since the lines below follow the pointer.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->header, shape.header);
    EXPECT_EQ(back->points, shape.points);
    // The cast succeeds only if the child came back as a TestPoint and not merely as some object.
    ASSERT_NE(dynamic_cast<TestPoint *>(back->child.get()), nullptr);
    EXPECT_EQ(dynamic_cast<TestPoint *>(back->child.get())->x, 11);
    EXPECT_EQ(back->names, shape.names);
    EXPECT_EQ(back->weight, shape.weight);
}

INSTANTIATE_TEST_SUITE_P(Forms, StreamRoundTripTest, ::testing::Values(Form::Binary, Form::Text),
                         [](const auto &info) { return std::string(formName(info.param)); });

} // namespace
