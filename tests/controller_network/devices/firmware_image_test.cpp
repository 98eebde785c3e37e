/*
 * Tests readFirmwareImage and readFirmwareImageFile with images built byte by byte, as raw binary
 * and as S-record text. makeHeader fills the header, makeBinaryImage puts it behind the vectors
 * and appends the CRC, and goodImage fixes one valid image for the tests to cut or damage. The
 * SRecordImage fixture has objcopy turn that image into S3 records and splits the text into lines
 * that a test edits and joins again. Results are judged by the header flag, type, version, check
 * status and error text, often with the check both off and on.
 */
#include "controller_network/devices/firmware_image.h"

#include "talvik_core/core/crc32.h"

#include "orvello_test/run_tool.h"
#include "orvello_test/temp_dir.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace {

using OrvelloTest::TempDir;

constexpr int headerOffset = 256;
constexpr int headerSize = 184;
constexpr int payloadSize = 300;
// 256 + 184 + 300 + 4 = 744 bytes: the header covers bytes 256 to 439, the program 440 to 739 and
// the CRC 740 to 743.
constexpr int imageSize = headerOffset + headerSize + payloadSize + 4;

// Offsets within the header, not the image. They have to match the six putWord calls in
// makeHeader, since EveryMarkerIsChecked flips bytes here and expects the error to name the same
// offset.
constexpr std::array<int, 6> markerOffsets = {0, 8, 144, 152, 168, 176};

// Stores the value with its lowest byte first, whatever the host's byte order: 0x00FFAA55 becomes
// 55 AA FF 00. Nothing is resized, so the array must already hold offset + 4 bytes.
void putWord(QByteArray &bytes, int offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

// A header whose unread fields hold bytes that no reader should care about.
QByteArray makeHeader(const QByteArray &name, std::array<quint8, 4> version)
{
    QByteArray header(headerSize, char(0xEE));
    putWord(header, 0, 0x00FFAA55u);
    putWord(header, 8, 0x55AAFF00u);
    putWord(header, 144, 0x55AAFF00u);
    putWord(header, 152, 0x00FFAA55u);
    putWord(header, 168, 0xA55A0FF0u);
    putWord(header, 176, 0x0FF0A55Au);
    // The name field is bytes 16 to 31. Cutting to 16 first keeps the padding length from going
    // negative, and a name of 16 characters gets no NUL at all. Replacing 16 bytes by 16 leaves
    // the later offsets where they are.
    QByteArray nameField = name.left(16);
    nameField.append(QByteArray(16 - nameField.size(), '\0'));
    header.replace(16, 16, nameField);
    // The version bytes sit at 160 to 163, between the markers at 152 and 168.
    for (int i = 0; i < 4; ++i)
        header[160 + i] = char(version[std::size_t(i)]);
    return header;
}

// Has to be the last step in building an image: the CRC covers the bytes present at the call,
// starts from 0 and is stored low byte first. A later edit leaves the stored value stale, which
// the damage tests rely on.
void appendCrc(QByteArray &image)
{
    const quint32 crc = crc32Update(image.constData(), std::size_t(image.size()), 0);
    QByteArray stored(4, '\0');
    putWord(stored, 0, crc);
    image.append(stored);
}

// The vectors before the header, the header at byte 256, the program, and
// the CRC of all of it in the last four bytes.
QByteArray makeBinaryImage(const QByteArray &header)
{
    QByteArray image;
    // Both fill patterns wrap at 256 and change from byte to byte. The first byte is 3, so the
    // binary does not begin with the letter S as S-record text does.
    for (int i = 0; i < headerOffset; ++i)
        image.append(char(i * 7 + 3));
    image.append(header);
    for (int i = 0; i < payloadSize; ++i)
        image.append(char(i * 13 + 5));
    appendCrc(image);
    return image;
}

// Tests that start from this image expect type 103 and version 2.16.0 from it.
QByteArray goodImage()
{
    return makeBinaryImage(makeHeader("FEQAPP", {2, 16, 0, 0}));
}

// Reads from memory through the QIODevice function, so a loop over hundreds of lengths needs no
// file per step. The buffer must be open for reading; SourcesThatAreNoImage covers devices that
// are not.
FirmwareImageInfo readBytes(const QByteArray &bytes, bool check)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readFirmwareImage(buffer, check);
}

// The full result of a failed header read: type 0, a default version, NotChecked even when a check
// was asked for, and an error text. A reader that leaves a half-read type or version behind fails
// here.
void expectNoHeader(const FirmwareImageInfo &info, const std::string &what)
{
    EXPECT_FALSE(info.headerFound) << what;
    EXPECT_EQ(info.deviceType, 0) << what;
    EXPECT_EQ(info.version, SoftwareVersion()) << what;
    EXPECT_EQ(info.status, FirmwareImageInfo::NotChecked) << what;
    EXPECT_FALSE(info.error.isEmpty()) << what;
}

TEST(FirmwareImage, BinaryHeaderGivesTypeAndVersion)
{
    // versionBytes is the raw header input and version the expected reading. In the fourth byte, 5
    // and 63 come out as 0 while 65 and 130 are kept.
    struct Case
    {
        QByteArray name;
        std::array<quint8, 4> versionBytes;
        int type;
        SoftwareVersion version;
    };
    // An unknown name gives type 0 but still counts as a header with its version read. Names match
    // exactly, so lower case, or a longer name that merely starts with a known one, gives 0 too.
    const Case cases[] = {
        {"FEQAPP", {2, 16, 0, 0}, 103, {2, 16, 0}},
        // A qualifier number without a kind is read as a release.
        {"FEQAPP", {2, 16, 0, 5}, 103, {2, 16, 0, 0}},
        {"FEQAPP", {2, 16, 0, 63}, 103, {2, 16, 0, 0}},
        {"FEQAPP", {2, 16, 1, 65}, 103, {2, 16, 1, 65}},
        {"FEQAPP", {2, 17, 0, 130}, 103, {2, 17, 0, 130}},
        {"WUHAPP", {2, 8, 0, 0}, 104, {2, 8, 0}},
        {"YOQAPP", {2, 16, 0, 0}, 108, {2, 16, 0}},
        {"FEQAAPP", {2, 8, 0, 0}, 105, {2, 8, 0}},
        {"FEQDAPP", {2, 16, 0, 0}, 106, {2, 16, 0}},
        // The name ends at its first NUL; a name filling the field has none.
        {QByteArray("FEQDAPP\0FEQAPP", 14), {1, 0, 0, 0}, 106, {1, 0, 0}},
        {"FEQAPPFEQAPPFEQA", {2, 16, 0, 0}, 0, {2, 16, 0}},
        {"feqapp", {2, 16, 0, 0}, 0, {2, 16, 0}},
        {"", {0, 0, 0, 0}, 0, {}},
    };
    const TempDir dir;
    for (const Case &c : cases) {
        const QString path = dir.writeFile("image.bin", makeBinaryImage(makeHeader(c.name, c.versionBytes)));
        // Type and version have to be the same with and without the check; only the status may
        // differ.
        for (bool check : {false, true}) {
            const FirmwareImageInfo info = readFirmwareImageFile(path, check);
            EXPECT_TRUE(info.headerFound) << c.name.toStdString();
            EXPECT_EQ(info.deviceType, c.type) << c.name.toStdString();
            EXPECT_EQ(info.version, c.version) << c.name.toStdString();
            EXPECT_EQ(info.status, check ? FirmwareImageInfo::CheckPassed : FirmwareImageInfo::NotChecked);
            EXPECT_TRUE(info.error.isEmpty()) << info.error.toStdString();
        }
    }
}

TEST(FirmwareImage, EveryMarkerIsChecked)
{
    const TempDir dir;
    // Six markers of four bytes, one bit flipped at a time, make 24 headers. A reader that skips a
    // marker, or compares only part of one, would still find a header in some of them.
    for (int offset : markerOffsets) {
        for (int byte = 0; byte < 4; ++byte) {
            QByteArray header = makeHeader("FEQAPP", {2, 16, 0, 0});
            header[offset + byte] = char(header[offset + byte] ^ 0x10);
            // A correct CRC: only the marker is wrong.
            const QString path = dir.writeFile("image.bin", makeBinaryImage(header));
            for (bool check : {false, true}) {
                const FirmwareImageInfo info = readFirmwareImageFile(path, check);
                expectNoHeader(info, "marker " + std::to_string(offset) + " byte " + std::to_string(byte));
                // The space after the number ends it, so an error naming byte 80 would not pass
                // for byte 8.
                EXPECT_TRUE(info.error.contains(QStringLiteral("header byte %1 ").arg(offset)))
                    << info.error.toStdString();
            }
        }
    }
    // Markers in the other byte order are no markers.
    QByteArray swapped = makeHeader("FEQAPP", {2, 16, 0, 0});
    // The first marker now reads 00 FF AA 55 instead of 55 AA FF 00; the other five stay valid.
    qToBigEndian(0x00FFAA55u, swapped.data());
    expectNoHeader(readBytes(makeBinaryImage(swapped), true), "big-endian marker");
}

TEST(FirmwareImage, BinaryTruncatedAtSectionBoundaries)
{
    const QByteArray image = goodImage();
    // The literal lengths below assume that the header ends at 440: 439 is one byte short of it,
    // 440 has the header and nothing more, 443 leaves too few bytes after it for a CRC and 444
    // just enough.
    ASSERT_EQ(image.size(), imageSize);
    const TempDir dir;
    // Inside and around the vectors, the header, the program and the CRC.
    for (int length : {0, 1, 2, 3, 255, 256, 257, 439, 440, 441, 443, 444, 445, 600, imageSize - 5, imageSize - 4,
                       imageSize - 1, imageSize}) {
        const QString path = dir.writeFile("cut.bin", image.left(length));
        const std::string what = "length " + std::to_string(length);
        const FirmwareImageInfo unchecked = readFirmwareImageFile(path, false);
        const FirmwareImageInfo checked = readFirmwareImageFile(path, true);
        // An incomplete header outranks the check: the status stays NotChecked instead of becoming
        // CheckFailed. From 440 bytes on, type and version must survive a failed check, and an
        // unchecked read must not complain about the cut at all.
        if (length < headerOffset + headerSize) {
            expectNoHeader(unchecked, what);
            expectNoHeader(checked, what);
            continue;
        }
        EXPECT_TRUE(unchecked.headerFound) << what;
        EXPECT_EQ(unchecked.deviceType, 103) << what;
        EXPECT_EQ(unchecked.status, FirmwareImageInfo::NotChecked) << what;
        EXPECT_TRUE(unchecked.error.isEmpty()) << what;
        EXPECT_EQ(checked.deviceType, 103) << what;
        EXPECT_EQ(checked.version, SoftwareVersion(2, 16, 0)) << what;
        if (length == imageSize) {
            EXPECT_EQ(checked.status, FirmwareImageInfo::CheckPassed) << what;
            EXPECT_TRUE(checked.error.isEmpty()) << what;
        } else {
            EXPECT_EQ(checked.status, FirmwareImageInfo::CheckFailed) << what;
            EXPECT_FALSE(checked.error.isEmpty()) << what;
        }
    }
}

TEST(FirmwareImage, BinaryCutAtEveryLength)
{
    const QByteArray image = goodImage();
    // Runs over all 745 lengths from 0 to 744. Only the full image may pass and only it may leave
    // the error empty; from 440 to 743 the header is found although the check fails.
    for (int length = 0; length <= image.size(); ++length) {
        const FirmwareImageInfo info = readBytes(image.left(length), true);
        const bool complete = length == image.size();
        EXPECT_EQ(info.headerFound, length >= headerOffset + headerSize) << length;
        EXPECT_EQ(info.status == FirmwareImageInfo::CheckPassed, complete) << length;
        EXPECT_EQ(info.error.isEmpty(), complete) << length;
    }
}

TEST(FirmwareImage, BinaryChecksumMismatch)
{
    const QByteArray good = goodImage();
    struct Case
    {
        const char *what;
        int offset;
    };
    // Byte 296 is header byte 40, outside the markers, the name and the version, so only the CRC
    // can notice the change. The last two cases alter the stored CRC at 740 and 743 while the data
    // it covers stays intact.
    const Case cases[] = {
        {"first vector byte", 0},
        {"last vector byte", 255},
        {"an unread header byte", 256 + 40},
        {"the program", 500},
        {"the first CRC byte", imageSize - 4},
        {"the last CRC byte", imageSize - 1},
    };
    const TempDir dir;
    for (const Case &c : cases) {
        QByteArray damaged = good;
        // A CRC detects any single flipped bit, so no case can pass by chance.
        damaged[c.offset] = char(damaged[c.offset] ^ 0x01);
        const QString path = dir.writeFile("damaged.bin", damaged);
        const FirmwareImageInfo checked = readFirmwareImageFile(path, true);
        EXPECT_EQ(checked.status, FirmwareImageInfo::CheckFailed) << c.what;
        EXPECT_EQ(checked.deviceType, 103) << c.what;
        EXPECT_EQ(checked.version, SoftwareVersion(2, 16, 0)) << c.what;
        EXPECT_TRUE(checked.error.contains(QStringLiteral("damaged"))) << checked.error.toStdString();
        // The same damaged file must read without complaint when no check is asked for, since none
        // of the cases touches a byte the header reader uses.
        const FirmwareImageInfo unchecked = readFirmwareImageFile(path, false);
        EXPECT_EQ(unchecked.status, FirmwareImageInfo::NotChecked) << c.what;
        EXPECT_EQ(unchecked.deviceType, 103) << c.what;
        EXPECT_TRUE(unchecked.error.isEmpty()) << c.what;
    }
}

TEST(FirmwareImage, ChecksumOfALargeImage)
{
    // Several read chunks, and a CRC that spans them.
    QByteArray image = makeBinaryImage(makeHeader("YOQAPP", {2, 16, 0, 0}));
    // Drops the CRC that makeBinaryImage appended, so that the longer data can get its own at the
    // end. The image grows to 740 + 300000 + 4 = 300744 bytes.
    image.chop(4);
    for (int i = 0; i < 300000; ++i)
        image.append(char(i % 251));
    appendCrc(image);
    const FirmwareImageInfo info = readBytes(image, true);
    EXPECT_EQ(info.status, FirmwareImageInfo::CheckPassed) << info.error.toStdString();
    EXPECT_EQ(info.deviceType, 108);

    // The stored CRC is not renewed. Byte 150000 lies near the middle, so a check that covered
    // only the start or the end of the data would miss the change.
    image[150000] = char(image[150000] + 1);
    EXPECT_EQ(readBytes(image, true).status, FirmwareImageInfo::CheckFailed);
}

TEST(FirmwareImage, SourcesThatAreNoImage)
{
    const TempDir dir;
    const FirmwareImageInfo missing = readFirmwareImageFile(dir.filePath("none.bin"), true);
    expectNoHeader(missing, "missing file");
    EXPECT_TRUE(missing.error.contains(QStringLiteral("none.bin"))) << missing.error.toStdString();

    // Never opened, so the reader has to report an unreadable device as an error.
    QBuffer closed;
    expectNoHeader(readFirmwareImage(closed, true), "closed device");
    QBuffer writeOnly;
    writeOnly.open(QIODevice::WriteOnly);
    expectNoHeader(readFirmwareImage(writeOnly, false), "write-only device");

    // A lone S and a text starting with S0 look like the beginning of S-records but hold none. The
    // 2000 zeros are long enough for a header at byte 256, so there it is the markers that are
    // missing.
    expectNoHeader(readBytes("S", true), "one byte");
    expectNoHeader(readBytes(QByteArray(2000, '\0'), true), "zeros");
    expectNoHeader(readBytes("S0 but no records\n", true), "text");
}

// --- S-records ---------------------------------------------------------------

QByteArray hexRecord(char type, const QByteArray &bytesAfterCount, int countAdjust = 0)
{
    // The count covers what follows it, checksum included: 4 address and 16 data bytes give 4 + 16
    // + 1 = 21, written as 15. countAdjust falsifies the count before the sum is taken, so the
    // checksum still agrees and only the length is wrong.
    const int count = int(bytesAfterCount.size()) + 1 + countAdjust;
    QByteArray record;
    record.append(char(count));
    record.append(bytesAfterCount);
    quint8 sum = 0;
    // The sum runs over count, address and data. The checksum is its complement, so that all bytes
    // of an intact record add up to 0xFF in the low byte.
    for (char byte : record)
        sum = quint8(sum + quint8(byte));
    record.append(char(0xFF - sum));
    return QByteArray("S") + type + record.toHex().toUpper();
}

// S3 addresses are four bytes with the highest first, the opposite of the words inside the image.
QByteArray s3Record(quint32 address, const QByteArray &data, int countAdjust = 0)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(address, bytes.data());
    return hexRecord('3', bytes + data, countAdjust);
}

// One line without its line end. address and dataSize describe the text as it was split; a test
// that replaces only text leaves them as they were.
struct SRecordLine
{
    QByteArray text;
    std::optional<quint32> address; // for S3 records
    int dataSize = 0;
};

// Drops line ends and empty lines. After joinRecords has written the list out again, the line at
// index i is therefore line i + 1 of the text, which the test of the reported line number needs.
QList<SRecordLine> splitRecords(const QByteArray &srec)
{
    QList<SRecordLine> lines;
    for (QByteArray text : srec.split('\n')) {
        if (text.endsWith('\r'))
            text.chop(1);
        if (text.isEmpty())
            continue;
        SRecordLine line{text, std::nullopt, 0};
        if (text.startsWith("S3")) {
            // The decoded bytes are the count, four address bytes, the data and the checksum. The
            // address starts at index 1 and the data size is the total less 1 + 4 + 1 = 6, so 22
            // bytes hold 16 of data.
            const QByteArray bytes = QByteArray::fromHex(text.mid(2));
            line.address = qFromBigEndian<quint32>(bytes.constData() + 1);
            line.dataSize = int(bytes.size()) - 6;
        }
        lines.append(line);
    }
    return lines;
}

QByteArray joinRecords(const QList<SRecordLine> &lines, const char *end = "\n")
{
    QByteArray text;
    for (const SRecordLine &line : lines)
        text += line.text + end;
    return text;
}

// Gives each test goodImage as S-records, whole in m_srec and line by line in m_lines. Tests edit
// a copy of m_lines, often around lastHeaderLine, and read the joined text back. Needs objcopy on
// the machine.
class SRecordImage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_binary = goodImage();
        const QString binaryPath = m_dir.writeFile("image.bin", m_binary);
        m_srecPath = m_dir.filePath("image.srec");
        // Addresses this low would fit shorter record types, so S3 is forced: splitRecords takes
        // addresses from S3 lines only. Byte 0 moves to 0x8000, which puts the header at 0x8100 to
        // 0x81B7.
        const OrvelloTest::ToolResult made =
            OrvelloTest::runTool("objcopy", {"-I", "binary", "-O", "srec", "--srec-forceS3", "--change-addresses",
                                             "0x8000", binaryPath, m_srecPath});
        ASSERT_EQ(made.exitCode, 0) << made.errors.toStdString();
        m_srec = TempDir::readFile(m_srecPath);
        m_lines = splitRecords(m_srec);
        ASSERT_FALSE(m_lines.isEmpty());
        // Tests count on the S0 record at index 0 and the data from index 1. A fatal failure in
        // SetUp keeps the test body from running on lines that are not there.
        ASSERT_TRUE(m_lines.first().text.startsWith("S0"));
    }

    // The index of the line that holds the header's last byte, 0x81B7.
    int lastHeaderLine() const
    {
        for (int i = 0; i < m_lines.size(); ++i) {
            const SRecordLine &line = m_lines[i];
            // A record covers its address up to, but not including, address + dataSize: one at
            // 0x81B0 with 16 bytes ends before 0x81C0 and so holds 0x81B7.
            if (line.address && *line.address <= 0x81B7u && *line.address + quint32(line.dataSize) > 0x81B7u)
                return i;
        }
        // gtest's fatal FAIL cannot be used in a function that returns a value, so the failure is
        // recorded and -1 returned.
        ADD_FAILURE() << "no record holds the header's end";
        return -1;
    }

    FirmwareImageInfo readText(const QByteArray &text, bool check)
    {
        return readFirmwareImageFile(m_dir.writeFile("edited.srec", text), check);
    }

    // The line with a data digit changed, so its checksum no longer adds up.
    static QByteArray broken(QByteArray text)
    {
        // Characters 0 to 11 are the type, the count and the address, so 12 is the first data
        // digit. The new digit always differs and is still hexadecimal, and changing a byte's high
        // half shifts the sum by 16 to 240, never by a multiple of 256.
        const int digit = 12;
        text[digit] = text[digit] == '0' ? '1' : '0';
        return text;
    }

    TempDir m_dir;
    QByteArray m_binary;
    QString m_srecPath;
    QByteArray m_srec;
    QList<SRecordLine> m_lines;
};

TEST_F(SRecordImage, ObjcopyOutputReadsLikeTheBinary)
{
    const std::optional<quint32> first = m_lines[1].address;
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, 0x8000u);
    for (bool check : {false, true}) {
        const FirmwareImageInfo info = readFirmwareImageFile(m_srecPath, check);
        EXPECT_TRUE(info.headerFound);
        EXPECT_EQ(info.deviceType, 103);
        EXPECT_EQ(info.version, SoftwareVersion(2, 16, 0));
        EXPECT_EQ(info.status, check ? FirmwareImageInfo::CheckPassed : FirmwareImageInfo::NotChecked);
        EXPECT_TRUE(info.error.isEmpty()) << info.error.toStdString();
    }
    // objcopy ends its lines with "\r\n"; plain line feeds read the same.
    ASSERT_TRUE(m_srec.contains("\r\n"));
    const FirmwareImageInfo lineFeeds = readText(joinRecords(m_lines, "\n"), true);
    EXPECT_EQ(lineFeeds.deviceType, 103);
    EXPECT_EQ(lineFeeds.status, FirmwareImageInfo::CheckPassed);
}

TEST_F(SRecordImage, BadChecksumAfterTheHeader)
{
    QList<SRecordLine> lines = m_lines;
    const int last = lastHeaderLine();
    // The damage needs a record after the header to land in.
    ASSERT_LT(last + 1, lines.size());
    lines[last + 1].text = broken(lines[last + 1].text);
    const QByteArray text = joinRecords(lines);

    const FirmwareImageInfo checked = readText(text, true);
    EXPECT_EQ(checked.deviceType, 103);
    EXPECT_EQ(checked.version, SoftwareVersion(2, 16, 0));
    EXPECT_EQ(checked.status, FirmwareImageInfo::CheckFailed);
    // Index last + 1 in the list is line last + 2 when lines are counted from 1.
    EXPECT_TRUE(checked.error.contains(QStringLiteral("line %1 ").arg(last + 2))) << checked.error.toStdString();

    // Without a check the reader stops at the header, before the damage.
    const FirmwareImageInfo unchecked = readText(text, false);
    EXPECT_EQ(unchecked.deviceType, 103);
    EXPECT_EQ(unchecked.status, FirmwareImageInfo::NotChecked);
    EXPECT_TRUE(unchecked.error.isEmpty());
}

TEST_F(SRecordImage, BadChecksumInsideTheHeader)
{
    QList<SRecordLine> lines = m_lines;
    // This record carries header bytes, so neither mode may use the header: record checksums count
    // even when no check is asked for.
    lines[lastHeaderLine()].text = broken(lines[lastHeaderLine()].text);
    for (bool check : {false, true}) {
        const FirmwareImageInfo info = readText(joinRecords(lines), check);
        expectNoHeader(info, check ? "checked" : "unchecked");
        EXPECT_TRUE(info.error.contains(QStringLiteral("checksum"))) << info.error.toStdString();
    }
}

TEST_F(SRecordImage, InconsistentRecords)
{
    const int last = lastHeaderLine();
    const SRecordLine &tail = m_lines[last + 1];
    // Taking off the count and address (5 bytes) and the checksum (1 byte) leaves the data, so the
    // first two cases differ from the true record only in count and checksum.
    const QByteArray tailData = QByteArray::fromHex(tail.text.mid(2)).mid(5).chopped(1);
    struct Case
    {
        const char *what;
        QByteArray record;
    };
    // The G replaces the first address digit. The short address has a matching count of 4 and a
    // matching checksum, so only its missing fourth byte gives it away.
    const Case cases[] = {
        {"count one too high", s3Record(*tail.address, tailData, 1)},
        {"count one too low", s3Record(*tail.address, tailData, -1)},
        {"no hexadecimal digit", QByteArray(tail.text).replace(4, 2, "G0")},
        {"address cut short", hexRecord('3', QByteArray("\x00\x00\x81", 3))},
    };
    for (const Case &c : cases) {
        QList<SRecordLine> lines = m_lines;
        lines[last + 1].text = c.record;
        const FirmwareImageInfo info = readText(joinRecords(lines), true);
        EXPECT_EQ(info.status, FirmwareImageInfo::CheckFailed) << c.what;
        EXPECT_EQ(info.deviceType, 103) << c.what;
        EXPECT_FALSE(info.error.isEmpty()) << c.what;
    }
}

TEST_F(SRecordImage, TruncatedAtEveryLine)
{
    const int last = lastHeaderLine();
    for (int count = 0; count <= m_lines.size(); ++count) {
        const QByteArray text = joinRecords(m_lines.mid(0, count));
        const FirmwareImageInfo info = readBytes(text, true);
        const std::string what = std::to_string(count) + " lines";
        // With count lines the last index is count - 1, so the header is complete from count =
        // last + 1 on.
        if (count <= last) {
            expectNoHeader(info, what);
            continue;
        }
        EXPECT_EQ(info.deviceType, 103) << what;
        // A cut between two records is expected to pass even though program bytes are missing,
        // unlike a cut in the binary form.
        EXPECT_EQ(info.status, FirmwareImageInfo::CheckPassed) << what;
    }
}

TEST_F(SRecordImage, CutAtEveryByte)
{
    // The end of the line that completes the header, without its line end
    // (objcopy ends its lines with "\r\n").
    qsizetype headerEnd = -1;
    // Starting from -1 makes the first search begin at 0. Each pass moves on to the next line
    // feed, ending at that of the header's last line.
    for (int i = 0; i <= lastHeaderLine(); ++i)
        headerEnd = m_srec.indexOf('\n', headerEnd + 1);
    ASSERT_GT(headerEnd, 0);
    if (m_srec[headerEnd - 1] == '\r')
        --headerEnd;
    for (int length = 0; length <= m_srec.size(); ++length) {
        const QByteArray text = m_srec.left(length);
        const FirmwareImageInfo info = readBytes(text, true);
        EXPECT_EQ(info.headerFound, length >= headerEnd) << length;
        // The status is pinned only where the text ends with a whole line or is complete; for a
        // cut inside a line only headerFound is tested.
        if (text.endsWith('\n') || length == m_srec.size()) {
            EXPECT_EQ(info.status, info.headerFound ? FirmwareImageInfo::CheckPassed : FirmwareImageInfo::NotChecked)
                << length;
        }
    }
}

TEST_F(SRecordImage, WindowStartsAtTheFirstDataRecord)
{
    // Records before a header record set a window of their own; the header
    // record drops it, and the window comes from the next data record.
    QList<SRecordLine> lines = m_lines;
    // The header is sought 256 bytes into the window: at 0x1100 for a window from 0x1000, at
    // 0x8100 for one from 0x8000.
    lines.insert(1, SRecordLine{s3Record(0x1000, QByteArray(16, 'x')), 0x1000u, 16});
    lines.insert(2, SRecordLine{hexRecord('0', QByteArray(2, '\0') + "again"), std::nullopt, 0});
    const FirmwareImageInfo info = readText(joinRecords(lines), true);
    EXPECT_EQ(info.deviceType, 103);
    EXPECT_EQ(info.status, FirmwareImageInfo::CheckPassed) << info.error.toStdString();

    // Without the header record the window stays at 0x1100, where no header is.
    lines.removeAt(2);
    expectNoHeader(readText(joinRecords(lines), true), "window from 0x1000");
}

TEST_F(SRecordImage, LinesThatAreNoRecords)
{
    QList<SRecordLine> lines = m_lines;
    // Comments, a line longer than any record, odd and short lines, and
    // other record types are passed over.
    lines.insert(1, SRecordLine{"made by the build", std::nullopt, 0});
    // A one-byte count allows at most 2 + 2 + 2 * 255 = 514 characters in a record; this line has
    // 602.
    lines.insert(2, SRecordLine{"S3" + QByteArray(600, '0'), std::nullopt, 0});
    lines.insert(3, SRecordLine{"S30500008", std::nullopt, 0});
    // The count promises 255 bytes and none follow.
    lines.insert(4, SRecordLine{"S3FF", std::nullopt, 0});
    // A well-formed S1 record with zeros at 0x8100, where this image has its first marker; read as
    // data, it would clash with the header.
    lines.insert(5, SRecordLine{hexRecord('1', QByteArray("\x81\x00", 2) + QByteArray(8, '\0')), std::nullopt, 0});
    // splitRecords removes empty lines, so one is put in here; joinRecords writes it as a bare
    // line end.
    lines.insert(6, SRecordLine{"", std::nullopt, 0});
    const FirmwareImageInfo info = readText(joinRecords(lines), true);
    EXPECT_EQ(info.deviceType, 103);
    EXPECT_EQ(info.status, FirmwareImageInfo::CheckPassed) << info.error.toStdString();
}

TEST_F(SRecordImage, HeaderGivenTwice)
{
    // The header's records repeated: more header bytes than a header has.
    QList<SRecordLine> lines = m_lines;
    const int last = lastHeaderLine();
    // The copy follows the original, so the header is already complete when the repeat arrives.
    // With the check on, the reader goes on and must then give up the header it had.
    lines.insert(last + 1, lines[last]);
    const FirmwareImageInfo checked = readText(joinRecords(lines), true);
    expectNoHeader(checked, "checked");
    // Without a check the reader stops once it has the header.
    EXPECT_EQ(readText(joinRecords(lines), false).deviceType, 103);
}

} // namespace
