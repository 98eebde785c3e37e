/*
 * Pins down the text form of the archive streams to the character: the layout of a file, the
 * spelling of each kind of value, and the errors for bad headers, tags and values. Writing tests
 * compare the output with literal text, and reading tests start from literal text, so a change
 * that alters both sides alike still fails here. The older spellings have a test of their own,
 * because the reader accepts more than the writer produces. Failed reads are checked for the
 * general message and for the detailed cause.
 */
#include "stream_test_support.h"

#include "talvik_core/archive/archive_exception.h"

#include "orvello_test/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using namespace StreamTest;

// Gives the body alone, with no declaration, header or version line, but indented by one level as
// it would stand in a file.
QByteArray textOf(const std::function<void(OutStream &)> &write)
{
    return writeBody(Form::Text, write);
}

TEST(TextStreamTest, FileLayoutHasDeclarationHeaderVersionAndIndentedBody)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath("layout.veskt");
    {
        // A fixed version, not the current one, keeps the expected text below the same when the
        // format moves on.
        TextOutStream out(780);
        out.open(path, QByteArray("a b"));
        // Each beginRecord() needs an endRecord() with the same code; what is written between them
        // is indented by four more spaces.
        out.beginRecord(TypeCode::Vector);
        out.writeUInt32(1);
        out.writeInt8(-5);
        out.endRecord(TypeCode::Vector);
        // Closed inside the block, so the file is complete, with its last closing tag, before it
        // is read below.
        out.close();
    }
    // The header \"a b\" appears as a%20b, so a space in it cannot disturb the quoted attribute;
    // open() turns it back below.
    EXPECT_EQ(OrvelloTest::TempDir::readFile(path), "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\" ?>\n"
                                                    "\n"
                                                    "<StreamData version=\"a%20b\">\n"
                                                    "<ArchiveStream version=\"780\">\n"
                                                    "    <vector>\n"
                                                    "        <uint32>1</uint32>\n"
                                                    "        <int8>-5</int8>\n"
                                                    "    </vector>\n"
                                                    "</ArchiveStream>\n");

    TextInStream in;
    QByteArray header;
    in.open(path, 780, &header);
    EXPECT_EQ(header, "a b");
    EXPECT_EQ(in.version(), 780);
    in.beginRecord(TypeCode::Vector);
    EXPECT_EQ(in.readUInt32(), 1u);
    EXPECT_EQ(in.readInt8(), -5);
    in.endRecord(TypeCode::Vector);
}

TEST(TextStreamTest, ValueSpellings)
{
    // The escapes have no closing semicolon: a<b becomes a&ltb. The reader has to know this
    // spelling, as a standard XML parser would not take it.
    EXPECT_EQ(textOf([](OutStream &out) { out.writeString("a<b & 'c'"); }),
              "    <string>a&ltb &amp &aposc&apos</string>\n");
    EXPECT_EQ(textOf([](OutStream &out) { out.writeUInt8(200); }), "    <uint8>200</uint8>\n");
    // The four numbers are x, y, width and height, not the two corners.
    EXPECT_EQ(textOf([](OutStream &out) { out.writeRect(QRect(10, 20, 30, 40)); }), "    <QRect>10,20,30,40</QRect>\n");
    EXPECT_EQ(textOf([](OutStream &out) { out.writePoint(QPoint(1, -2)); }), "    <QPoint>1,-2</QPoint>\n");
    EXPECT_EQ(textOf([](OutStream &out) { out.writeDouble(0.1234567891); }), "    <double>0.1234567891</double>\n");
    // The shortest text that gives the same float again: 0.1, not the longer digits it would have
    // as a double.
    EXPECT_EQ(textOf([](OutStream &out) { out.writeFloat(0.1f); }), "    <float>0.1</float>\n");
    EXPECT_EQ(textOf([](OutStream &out) { out.writeBool(true); }), "    <bool>1</bool>\n");
    EXPECT_EQ(textOf([](OutStream &out) { out.writeUuid(QUuid("{01234567-89ab-cdef-0123-456789abcdef}")); }),
              "    <QUuid>{01234567-89ab-cdef-0123-456789abcdef}</QUuid>\n");
    // The element opens as QDate and closes as QDateTime. The older dates further down have the
    // same pair of tags, so it is part of the format.
    EXPECT_EQ(textOf([](OutStream &out) { out.writeDate(QDate(2024, 2, 29)); }),
              "    <QDate form=\"iso\">2024-02-29</QDateTime>\n");
    EXPECT_EQ(textOf([](OutStream &out) { out.writeByteArray("word"); }), "    <QByteArray>word</QByteArray>\n");
    // Bytes with a space go out as base64, because a plain byte array ends at its first space when
    // it is read, as the test of older spellings shows.
    EXPECT_EQ(textOf([](OutStream &out) { out.writeByteArray("two words"); }),
              "    <QByteArray form=\"base64\">dHdvIHdvcmRz</QByteArray>\n");
    EXPECT_EQ(textOf([](OutStream &out) { out.writeNull(); }), "    <NULL></NULL>\n");
    // The count comes before the strings, so the reader knows how many elements to take.
    EXPECT_EQ(textOf([](OutStream &out) { out.writeStringList({"x"}); }), "    <QStringList form=\"list\">\n"
                                                                          "        <uint32>1</uint32>\n"
                                                                          "        <string>x</string>\n"
                                                                          "    </QStringList>\n");
    // Nine bits need two bytes. Bit 0 is the lowest bit of the first byte and bit 8 the lowest of
    // the second, so the bytes are 01 01, in base64 AQE=.
    StreamBitVector bits(9);
    bits.set(0);
    bits.set(8);
    EXPECT_EQ(textOf([&](OutStream &out) { out.writeBitVector(bits); }), "    <bitvector>\n"
                                                                         "        <uint32>9</uint32>\n"
                                                                         "        <raw>AQE=</raw>\n"
                                                                         "    </bitvector>\n");
}

TEST(TextStreamTest, StringsReplaceTheirDestination)
{
    const auto in = openBody(Form::Text, "<string>a&ltb &amp &aposc&apos</string>");
    // Starts with a text, so a read that appended would show it in front of the result.
    QString text = "previous content";
    in->read(text);
    EXPECT_EQ(text, "a<b & 'c'");
}

// Files written before the exact forms keep reading as they were written.
TEST(TextStreamTest, OlderSpellingsStillRead)
{
    // The list holds rounded numbers, dates and times in Qt's plain text form and values with no
    // \"form\" attribute, which is how the reader tells these spellings from the exact ones.
    const auto in = openBody(Form::Text, "<double>0.123457</double>\n"
                                         "<float>1e+06</float>\n"
                                         "<QDate>Thu Feb 29 2024</QDateTime>\n"
                                         "<QTime>13:45:01</QTime>\n"
                                         "<QDateTime>Thu Feb 29 13:45:01 2024</QDateTime>\n"
                                         "<QByteArray>first second</QByteArray>\n"
                                         "<QVariant></QVariant>\n"
                                         "<QStringList></QStringList>\n"
                                         "<uint8>300</uint8>\n"
                                         "<QRect>10,20,30,40</QRect>\n");
    EXPECT_EQ(in->readDouble(), 0.123457);
    EXPECT_EQ(in->readFloat(), 1e6f);
    EXPECT_EQ(in->readDate(), QDate(2024, 2, 29));
    EXPECT_EQ(in->readTime(), QTime(13, 45, 1));
    EXPECT_EQ(in->readDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 1)));
    // A plain byte array stops at the first space, so the second word is dropped and the next
    // value still reads correctly.
    EXPECT_EQ(in->readByteArray(), "first");
    // An empty element stands for an invalid variant, and in the next line for an empty list with
    // no count inside.
    EXPECT_FALSE(in->readVariant().isValid());
    EXPECT_TRUE(in->readStringList().isEmpty());
    // 300 - 256 = 44: the value wraps and is not refused.
    EXPECT_EQ(in->readUInt8(), 44); // the low eight bits
    const QRect rect = in->readRect();
    // QRect counts its last column and row as inside, so right is 10 + 30 - 1 = 39 and bottom is
    // 20 + 40 - 1 = 59.
    EXPECT_EQ(rect.right(), 39);
    EXPECT_EQ(rect.bottom(), 59);
}

TEST(TextStreamTest, HeaderChecks)
{
    // Built from the format's own constant, so the cases below differ from a good file only where
    // they mean to.
    const QByteArray declaration = TextStreamFormat::declaration;
    const struct
    {
        const char *name;
        QByteArray file;
        const char *error;
    } cases[] = {
        {"one character off",
         QByteArray(declaration).replace("1.0", "1.1") + "\n\n<StreamData version=\"\">\n"
                                                         "<ArchiveStream version=\"5\">\n",
         "Error file not in valid format"},
        {"empty", QByteArray(), "Error file not in valid format"},
        {"no quotes", declaration + "\n\n<StreamData version=\"\">\n<ArchiveStream version=5>\n",
         "Error file version information not present"},
        {"no version line", declaration + "\n\n<StreamData version=\"\">\n",
         "Error file version information not present"},
    };
    // A new stream for each file, so no case depends on what a failed open left behind.
    for (const auto &c : cases) {
        TextInStream in;
        EXPECT_EQ(errorOf([&] { in.openData(c.file, 780); }), c.error) << c.name;
    }

    TextInStream in;
    try {
        in.openData(declaration + "\n\n<StreamData version=\"\">\n<ArchiveStream version=\"781\">\n", 780);
        // Reached only if the open did not throw; FAIL() leaves the test without an exception, so
        // the catch below does not hide it.
        FAIL() << "a newer version opened";
    } catch (const version_exception &e) {
        // The exception carries both numbers: the version in the file and the highest one the
        // caller accepts.
        EXPECT_EQ(e.found(), 781);
        EXPECT_EQ(e.supported(), 780);
    }
    // A version that does not parse counts as 0.
    in.openData(declaration + "\n\n<StreamData version=\"\">\n<Anything version=\"x1\">\n", 780);
    // The stream opens again after the refused file. The element name before the version is not
    // checked, and 0 is below 780, so the file passes.
    EXPECT_EQ(in.version(), 0);

    // A missing file has a message of its own, apart from the ones for bad contents.
    EXPECT_EQ(errorOf([&] { in.open("/nonexistent/file.veskt", 780); }), "Unable to open file, file doesn't exist");
}

TEST(TextStreamTest, TagsAndPeeking)
{
    const auto in = openBody(Form::Text, "    <ObjectTag>\n        <uint32>1</uint32>\n");
    EXPECT_EQ(in->peekTag(), TypeCode::ObjectTag);
    // The refused tag stays unread, since the same element opens with the right code in the next
    // line.
    EXPECT_EQ(errorOf([&] { in->beginTag(TypeCode::Vector); }), "Tag mismatch when trying to read opening tag vector");
    in->beginTag(TypeCode::ObjectTag);
    EXPECT_EQ(in->peekTag(), TypeCode::UInt32);
    EXPECT_EQ(in->readUInt32(), 1u);
    // Only a line break is left after the value, so there is no tag to look at.
    EXPECT_EQ(errorOf([&] { in->peekTag(); }), "Error reading from file");

    const auto closing = openBody(Form::Text, "<uint32>1</int32>");
    // A wrong closing tag gives the same message as a wrong opening one, with the name of the
    // element that was being read.
    EXPECT_EQ(errorOf([&] { closing->readUInt32(); }), "Tag mismatch when trying to read opening tag uint32");
    const auto unknown = openBody(Form::Text, "<Unheard></Unheard>");
    // The name is well formed but stands for no type, so the error comes from the lookup and not
    // from the reading of the tag.
    EXPECT_EQ(errorOf([&] { unknown->peekTag(); }), "Bad registry lookup, string Unheard");
}

// Every failed read gives the stream's one text and, as its cause, what was
// wrong with the data: for the message that names the file and the reason.
TEST(TextStreamTest, MalformedValuesAreStreamErrorsWithTheirCause)
{
    const auto readInt32 = [](InStream &in) { in.readInt32(); };
    const auto readVector = [](InStream &in) {
        std::vector<quint32> values;
        in.read(values);
    };
    // Causes differ from case to case while the message stays the same. A count of 2 with one
    // element passes the check on the count and fails at the missing second element. The count of
    // 4000000000 is refused at once, because just 10 characters are left: the line break and the
    // closing tag.
    const struct
    {
        const char *body;
        std::function<void(InStream &)> read;
        QString cause;
    } cases[] = {
        {"<int32>12x</int32>", readInt32, "the text \"12x\" where a whole number was expected"},
        {"<double>one</double>", [](InStream &in) { in.readDouble(); }, "the text \"one\" where a number was expected"},
        {"<QRect>1,2,3</QRect>", [](InStream &in) { in.readRect(); },
         "the text \"1,2,3\" where 4 numbers were expected"},
        {"<QByteArray form=\"base64\">!!!</QByteArray>", [](InStream &in) { in.readByteArray(); },
         "the text \"!!!\" where base64 bytes was expected"},
        {"<raw>AQ==</raw>",
         [](InStream &in) {
             // AQ== decodes to a single byte, fewer than the three asked for.
             char buffer[3];
             in.readRaw(buffer, 3);
         },
         "1 raw bytes where 3 were expected"},
        {"<QDate form=\"iso\">2024-13-01</QDateTime>", [](InStream &in) { in.readDate(); },
         "the text \"2024-13-01\" where a date was expected"},
        {"<QDateTime form=\"iso\" spec=\"moon\">2024-01-01T10:00:00.000</QDateTime>",
         [](InStream &in) { in.readDateTime(); }, "a date and time of the unknown kind \"moon\""},
        // Cut short: inside a value, inside a tag, before a tag.
        {"<int32>5", readInt32, StreamFailure::endsEarly()},
        {"<int32>5</int3", readInt32, StreamFailure::endsEarly()},
        {"", readInt32, StreamFailure::endsEarly()},
        {"<vector>\n<uint32>2</uint32>\n<uint32>7</uint32>\n", readVector, StreamFailure::endsEarly()},
        // A count that the text left could never hold.
        {"<vector>\n<uint32>4000000000</uint32>\n</vector>", readVector, StreamFailure::countTooLarge(4000000000u, 10)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        // Opening must succeed even for an empty body, as it is outside the try block; the failure
        // belongs to the read.
        const auto in = openBody(Form::Text, c.body);
        try {
            c.read(*in);
            // Records the failure and goes on, so one bad case does not hide the ones after it.
            ADD_FAILURE() << "the read succeeded";
        } catch (const stream_read_error &error) {
            EXPECT_STREQ(error.what(), "Error reading from file");
            EXPECT_EQ(error.cause(), c.cause) << error.cause().toStdString();
        }
    }
}

} // namespace
