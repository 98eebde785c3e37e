/*
 * Checks the zsync control files that makeZsyncFile writes against those of the zsyncmake tool,
 * and checks the arithmetic of the format by itself. For a comparison, an input goes into the
 * fixture's temporary folder, both makers write a control file beside it, parse splits each into
 * header and records, and expectSameAsZsyncmake walks the two block by block. The other tests hold
 * results against digests and lengths worked out here. The comparisons need a zsyncmake that can
 * be run.
 */
#include "media_sync/zsync/zsync_maker.h"

#include "orvello_test/run_tool.h"
#include "orvello_test/temp_dir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A control file taken apart: header lines by key (in order) and the
// records after the empty line.
struct ControlFile
{
    QList<std::pair<QByteArray, QByteArray>> header;
    QByteArray records;

    // The first match wins if a key is repeated. A missing key looks the same as a key with an
    // empty value.
    QByteArray value(const QByteArray &key) const
    {
        for (const auto &[k, v] : header)
            if (k == key)
                return v;
        return {};
    }
    Zsync::HashLengths hashLengths() const
    {
        // The order is sequence matches, weak bytes, strong bytes, so "1,2,3" becomes {1, 2, 3}. A
        // missing part is read as an empty array, which toInt turns into 0.
        const QList<QByteArray> parts = value("Hash-Lengths").split(',');
        return {parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt()};
    }
};

ControlFile parse(const QByteArray &bytes)
{
    ControlFile file;
    // The records are binary and can hold two line feeds of their own, so it must be the first
    // pair that ends the header.
    const qsizetype end = bytes.indexOf("\n\n");
    EXPECT_GE(end, 0) << "no end of header";
    for (const QByteArray &line : bytes.left(end).split('\n')) {
        // Only the first ": " splits a line, which keeps later colons, such as those in a time or
        // a URL, in the value.
        const qsizetype colon = line.indexOf(": ");
        file.header.append({line.left(colon), line.mid(colon + 2)});
    }
    file.records = bytes.mid(end + 2);
    return file;
}

// Bytes that differ from block to block, cheap to make in quantity.
QByteArray patterned(qint64 size, quint32 seed = 1)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = seed;
    for (qint64 i = 0; i < size; ++i) {
        // The arithmetic wraps modulo 2^32. The top byte is taken because the lowest byte of such
        // a generator repeats at least every 256 steps, which would make all 2048-byte blocks
        // equal and hide records written in the wrong order.
        x = x * 1664525u + 1013904223u;
        bytes[i] = char(x >> 24);
    }
    return bytes;
}

class ZsyncMakerTest : public ::testing::Test
{
protected:
    QString write(const QString &name, const QByteArray &bytes) const { return dir.writeFile(name, bytes); }

    // The name and URL given here must stay the same as those theirs passes with -f and -u,
    // because the headers are compared value by value.
    ControlFile ours(const QString &input)
    {
        EXPECT_TRUE(makeZsyncFile(input, "media/" + QFileInfo(input).fileName(), {"media/file.bin"}));
        return parse(OrvelloTest::TempDir::readFile(input + ".zsync"));
    }

    ControlFile theirs(const QString &input, const QStringList &extra = {})
    {
        // A name of its own keeps the reference from overwriting the file that ours writes at
        // input + ".zsync".
        const QString out = input + ".reference.zsync";
        const OrvelloTest::ToolResult result = OrvelloTest::runTool(
            "zsyncmake", QStringList{"-f", "media/" + QFileInfo(input).fileName(), "-u", "media/file.bin", "-o", out} +
                             extra + QStringList{input});
        EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
        return parse(OrvelloTest::TempDir::readFile(out));
    }

    // GoogleTest builds a new fixture for each test, so tests do not share this object.
    OrvelloTest::TempDir dir;
};

// Both makers agree on everything but the number of sequence matches, which
// zsyncmake raises to 2 for files of more than one block, and so on the
// checksum bytes each keeps: the bytes both keep must be equal.
void expectSameAsZsyncmake(const ControlFile &ours, const ControlFile &theirs, qint64 size)
{
    // A failed ASSERT leaves only this helper, and the calling test goes on. The loop below
    // indexes both headers with the same i and so relies on equal sizes.
    ASSERT_EQ(ours.header.size(), theirs.header.size());
    for (qsizetype i = 0; i < ours.header.size(); ++i) {
        EXPECT_EQ(ours.header[i].first, theirs.header[i].first);
        if (ours.header[i].first != "Hash-Lengths") {
            EXPECT_EQ(ours.header[i].second, theirs.header[i].second) << ours.header[i].first.toStdString();
        }
    }
    const Zsync::HashLengths a = ours.hashLengths();
    const Zsync::HashLengths b = theirs.hashLengths();
    const int blockSize = ours.value("Blocksize").toInt();
    if (size <= blockSize) {
        EXPECT_EQ(a, b);
    }
    // Rounds up, as a partial last block has a record too: 2049 bytes in blocks of 2048 give 2,
    // and 0 bytes give 0, which skips the loop.
    const qint64 blocks = (size + blockSize - 1) / blockSize;
    ASSERT_EQ(ours.records.size(), blocks * (a.weak + a.strong));
    ASSERT_EQ(theirs.records.size(), blocks * (b.weak + b.strong));
    // With weak lengths of 3 and 2, two bytes are compared, starting at offset 1 in the longer
    // checksum and 0 in the shorter.
    const int weak = std::min(a.weak, b.weak);
    const int strong = std::min(a.strong, b.strong);
    for (qint64 block = 0; block < blocks; ++block) {
        const char *x = ours.records.constData() + block * (a.weak + a.strong);
        const char *y = theirs.records.constData() + block * (b.weak + b.strong);
        // The weak bytes are the tail of the rolling checksum, the strong
        // ones the head of the digest.
        ASSERT_EQ(QByteArray(x + a.weak - weak, weak), QByteArray(y + b.weak - weak, weak)) << "block " << block;
        ASSERT_EQ(QByteArray(x + a.weak, strong), QByteArray(y + b.weak, strong)) << "block " << block;
    }
}

TEST_F(ZsyncMakerTest, MatchesZsyncmakeAcrossBlockAndSizeBoundaries)
{
    // With blocks of 2048 these sizes give no block, a padded one, exactly one, two with a single
    // byte in the second, and 489.
    for (const qint64 size : {0, 1, 2048, 2049, 1'000'000}) {
        SCOPED_TRACE(size);
        const QString input = write(QStringLiteral("file%1.bin").arg(size), patterned(size));
        expectSameAsZsyncmake(ours(input), theirs(input), size);
    }
}

TEST_F(ZsyncMakerTest, LargeFilesSwitchToFourKilobyteBlocksAtOneHundredMillionBytes)
{
    // The two sizes lie on either side of the switch: 48829 blocks of 2048 bytes, then 24415
    // blocks of 4096.
    for (const qint64 size : {99'999'999LL, 100'000'000LL}) {
        SCOPED_TRACE(size);
        const QString input = write(QStringLiteral("large%1.bin").arg(size), patterned(size, quint32(size)));
        const ControlFile ourFile = ours(input);
        EXPECT_EQ(ourFile.value("Blocksize"), size < 100'000'000 ? "2048" : "4096");
        expectSameAsZsyncmake(ourFile, theirs(input), size);
        // Frees about 100 MB of disk before the next round writes its own input.
        QFile::remove(input);
    }
}

TEST_F(ZsyncMakerTest, AnEmptyFileHasNoRecords)
{
    const ControlFile file = ours(write("empty.bin", {}));
    EXPECT_EQ(file.value("Length"), "0");
    // The lengths keep their minimum even though no record uses them.
    EXPECT_EQ(file.hashLengths(), (Zsync::HashLengths{1, 2, 3}));
    EXPECT_EQ(file.value("SHA-1"), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_TRUE(file.records.isEmpty());
}

TEST_F(ZsyncMakerTest, AGzipFileIsHashedAsAnyOther)
{
    // The first two bytes are the gzip signature, but what follows is no gzip stream. Length,
    // SHA-1 and the three blocks (4096 bytes and 904 more) must come from the bytes as they are
    // stored.
    QByteArray bytes = patterned(5000);
    bytes[0] = char(0x1F);
    bytes[1] = char(0x8B);
    const ControlFile file = ours(write("clip.gz", bytes));
    EXPECT_EQ(file.value("Length"), "5000");
    EXPECT_EQ(file.value("SHA-1"), QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    EXPECT_EQ(file.records.size(), 3 * (file.hashLengths().weak + file.hashLengths().strong));
}

TEST_F(ZsyncMakerTest, TheLastBlockIsPaddedForItsChecksumsOnly)
{
    const QByteArray bytes = patterned(2049);
    const ControlFile file = ours(write("odd.bin", bytes));
    EXPECT_EQ(file.value("SHA-1"), QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    const Zsync::HashLengths lengths = file.hashLengths();
    ASSERT_EQ(file.records.size(), 2 * (lengths.weak + lengths.strong));
    // One real byte falls in the second block, and 2047 zeros fill it up for MD4, while the SHA-1
    // above covers just the 2049 real bytes. With lengths 2 and 5 the second record starts at 7
    // and its digest at 9.
    QByteArray last = bytes.mid(2048);
    last.append(QByteArray(2047, '\0'));
    const QByteArray digest = QCryptographicHash::hash(last, QCryptographicHash::Md4);
    EXPECT_EQ(file.records.mid(lengths.weak + lengths.strong + lengths.weak, lengths.strong),
              digest.left(lengths.strong));
}

TEST(ZsyncFormat, HashLengthsGrowWithTheFile)
{
    struct Case
    {
        quint64 length;
        int blockSize;
        int weak;
        int strong;
    };
    // The lengths never go below 2 and 3 here, and the largest possible length reaches 4 and 16,
    // the full sizes of the rolling checksum and of an MD4 digest.
    const Case cases[] = {{0, 2048, 2, 3},        {1, 2048, 2, 3},         {2, 2048, 2, 3},
                          {1000, 2048, 2, 4},     {2049, 2048, 2, 5},      {1000000, 2048, 3, 7},
                          {10000000, 2048, 4, 7}, {100000000, 4096, 4, 8}, {1000000000, 4096, 4, 9},
                          {~0ULL, 4096, 4, 16}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(Zsync::hashLengths(c.length, c.blockSize), (Zsync::HashLengths{1, c.weak, c.strong}));
    }
}

TEST(ZsyncFormat, RollingChecksumWeighsTheFirstByteMost)
{
    // The sums are kept modulo 65536, high byte first. The plain sum is 2048 * 255 = 0x7F800,
    // which leaves F8 00; the weighted sum is 255 * (2048 * 2049 / 2) = 0x1FE3FC00, which leaves
    // FC 00.
    const QByteArray ones(2048, char(0xFF));
    const std::array<quint8, 4> sum = Zsync::weakChecksum(ones.constData(), 2048);
    EXPECT_EQ(sum, (std::array<quint8, 4>{0xF8, 0x00, 0xFC, 0x00}));
    const char two[] = {1, 2};
    EXPECT_EQ(Zsync::weakChecksum(two, 2), (std::array<quint8, 4>{0, 3, 0, 4})); // b = 2*1 + 1*2
}

TEST(ZsyncFormat, ModificationTimeIsEnglishInAnyLocale)
{
    // A default-constructed QLocale is the current default. It is put back at the end because the
    // default belongs to the whole process and later tests would inherit French.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(Zsync::modificationTime(1'797'436'800), "Wed, 16 Dec 2026 16:00:00 +0000");
    EXPECT_EQ(Zsync::modificationTime(0), "Thu, 01 Jan 1970 00:00:00 +0000");
    QLocale::setDefault(previous);
}

TEST_F(ZsyncMakerTest, ReplacesAnOlderControlFileAndFailsCleanly)
{
    const QString input = write("a.bin", patterned(100));
    write("a.bin.zsync", "stale");
    EXPECT_TRUE(makeZsyncFile(input, "a.bin", {}));
    EXPECT_TRUE(OrvelloTest::TempDir::readFile(input + ".zsync").startsWith("zsync: 0.6.2\nFilename: a.bin\n"));

    // A missing input must be reported as such and must not leave a control file behind.
    EXPECT_EQ(makeZsyncControlFile(qPrintable(dir.filePath("missing.bin")), "x", nullptr, 0),
              ZsyncResult::InputUnreadable);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.bin.zsync")));

    // A folder where the control file should go: nothing can replace it.
    const QString blocked = write("b.bin", patterned(100));
    ASSERT_TRUE(QDir(dir.path()).mkdir("b.bin.zsync"));
    EXPECT_FALSE(makeZsyncFile(blocked, "b.bin", {}));
    EXPECT_TRUE(QFileInfo(blocked + ".zsync").isDir());
}

} // namespace
