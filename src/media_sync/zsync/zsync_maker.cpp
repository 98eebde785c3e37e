/*
 * Writes the control file in two passes. The first reads the input block by block, feeds its bytes
 * to a whole-file SHA-1 and puts one full record per block into a scratch file. Once the total
 * length is known, hashLengths decides how many bytes of each checksum to keep, and the second
 * pass copies the records, cut to those lengths, behind a text header. The control file is opened
 * only after the input has been read to its end, so a read error leaves an older control file as
 * it was.
 */
#include "media_sync/zsync/zsync_maker.h"

#include "talvik_core/core/log.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTimeZone>

#include <cmath>
#include <new>
#include <vector>

namespace Zsync {

// blockSize must be positive. For 1,000,000 bytes in blocks of 2048, blocksPlusOne is 488 + 1 =
// 489, weak comes to ceil(22.3 / 8) = 3 and strong to ceil(48.9 / 8) = 7.
HashLengths hashLengths(quint64 length, int blockSize)
{
    HashLengths lengths;
    const quint64 blocksPlusOne = length / quint64(blockSize) + 1;
    const double blocksLog = std::log2(double(blocksPlusOne));
    // A lower bound that grows with the block count: 489 gives floor(8.9 + 27.9) = 36, and the
    // integer division leaves 4 bytes. An empty file gets 27 / 8 = 3.
    const int strongMinimum = int(std::floor(blocksLog + 27.9)) / 8;
    if (length == 0) {
        // log2(0) is minus infinity: both formulas bottom out.
        lengths.weak = 2;
        // Returning here also keeps an infinite value from being converted to int, which C++
        // leaves undefined.
        lengths.strong = strongMinimum;
        return lengths;
    }
    const double lengthLog = std::log2(double(length));
    const double weak = std::ceil(((lengthLog + std::log2(double(blockSize))) - 8.6) / lengths.sequenceMatches / 8);
    // The result is 2, 3 or 4, so it fits the 4 checksum bytes a record holds.
    lengths.weak = weak >= 4 ? 4 : weak < 3 ? 2 : int(weak);
    const double strong = std::ceil((lengthLog + blocksLog + 20) / lengths.sequenceMatches / 8);
    // A digest has 16 bytes, whatever a huge length asks for.
    lengths.strong = std::min(std::max(int(strong), strongMinimum), 16);
    return lengths;
}

// The bytes 1, 2, 3 give a = 6 and b = 3*1 + 2*2 + 1*3 = 10, returned as 0, 6, 0, 10.
std::array<quint8, 4> weakChecksum(const char *block, int size)
{
    quint32 a = 0;
    quint32 b = 0;
    for (int i = 0; i < size; ++i) {
        // Without the cast a byte from 0x80 up would count as negative where char is signed.
        const quint32 x = quint8(block[i]);
        a += x;
        b += quint32(size - i) * x;
    }
    // Unsigned sums wrap without disturbing their low 16 bits, so one mask after the loop is
    // enough.
    a &= 0xFFFF;
    b &= 0xFFFF;
    return {quint8(a >> 8), quint8(a), quint8(b >> 8), quint8(b)};
}

// Returns an empty array for a year outside 0 to 9999, which would not fit four digits; the maker
// then leaves out the MTime line.
QByteArray modificationTime(qint64 secondsSinceEpoch)
{
    static const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime time = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, QTimeZone::utc());
    const QDate date = time.date();
    if (!date.isValid() || date.year() < 0 || date.year() > 9999)
        return {};
    const QTime clock = time.time();
    // dayOfWeek and month count from 1, with Monday as day 1, hence the minus one for both tables.
    return QByteArray(days[date.dayOfWeek() - 1]) + ", " + QByteArray::number(date.day()).rightJustified(2, '0') + ' ' +
           months[date.month() - 1] + ' ' + QByteArray::number(date.year()).rightJustified(4, '0') + ' ' +
           QByteArray::number(clock.hour()).rightJustified(2, '0') + ':' +
           QByteArray::number(clock.minute()).rightJustified(2, '0') + ':' +
           QByteArray::number(clock.second()).rightJustified(2, '0') + " +0000";
}

} // namespace Zsync

namespace {

constexpr int recordSize = 20; // 4 bytes rolling checksum, 16 bytes MD4

// what is the verb that follows "cannot" in the log line, such as "open" or "read".
void reportFileError(const char *what, const QFileDevice &file)
{
    logLine(LogLevel::Error, "zsync: cannot %s %s: %s", what, qUtf8Printable(file.fileName()),
            qUtf8Printable(file.errorString()));
}

} // namespace

int makeZsyncControlFile(const char *inputPath, const char *fileName, const char *const *urls, int urlCount)
{
    const QString path = QString::fromUtf8(inputPath);
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly)) {
        reportFileError("open", input);
        return ZsyncResult::InputUnreadable;
    }
    const QFileInfo info(path);
    // Chosen once from the size at opening, as all blocks must share one size; the Length line
    // uses the bytes actually read.
    const int blockSize = input.size() >= Zsync::largeFileSize ? Zsync::largeBlockSize : Zsync::smallBlockSize;

    // The hash lengths depend on the total length, known only at the end:
    // the full records wait in a scratch file.
    QTemporaryFile records;
    if (!records.open()) {
        reportFileError("create", records);
        return ZsyncResult::OutputFailed;
    }

    std::vector<char> block;
    try {
        block.resize(size_t(blockSize));
    } catch (const std::bad_alloc &) {
        logLine(LogLevel::Error, "zsync: out of memory for %s", inputPath);
        return ZsyncResult::OutOfMemory;
    }

    QCryptographicHash sha1(QCryptographicHash::Sha1);
    QCryptographicHash md4(QCryptographicHash::Md4);
    quint64 length = 0;
    for (;;) {
        qint64 n = 0;
        // Fill a whole block unless the file ends (a pipe or a slow file
        // system may hand out less per read).
        while (n < blockSize) {
            const qint64 got = input.read(block.data() + n, blockSize - n);
            if (got < 0) {
                reportFileError("read", input);
                return ZsyncResult::InputUnreadable;
            }
            if (got == 0)
                break;
            n += got;
        }
        // A file whose length is an exact multiple of the block size ends here, as does an empty
        // one, which gets no record.
        if (n == 0)
            break;
        // SHA-1 must see the block before the padding, while the block checksums cover the padded
        // block. A file of 5000 bytes gives 2048, 2048 and 904 bytes to SHA-1, but its third
        // record covers 904 bytes and 1144 zeros.
        sha1.addData(QByteArrayView(block.data(), n));
        if (n < blockSize)
            std::fill(block.begin() + n, block.end(), char(0));
        const std::array<quint8, 4> weak = Zsync::weakChecksum(block.data(), blockSize);
        // Each digest covers one block only, so the previous block's data must go first.
        md4.reset();
        md4.addData(QByteArrayView(block.data(), blockSize));
        QByteArray record(reinterpret_cast<const char *>(weak.data()), 4);
        record += md4.result();
        if (records.write(record) != recordSize) {
            reportFileError("write", records);
            return ZsyncResult::OutputFailed;
        }
        length += quint64(n);
        if (n < blockSize)
            break;
    }
    input.close();

    const Zsync::HashLengths lengths = Zsync::hashLengths(length, blockSize);

    QSaveFile control(path + QStringLiteral(".zsync"));
    if (!control.open(QIODevice::WriteOnly)) {
        reportFileError("create", control);
        return ZsyncResult::OutputFailed;
    }
    QByteArray header = "zsync: 0.6.2\n";
    header += "Filename: " + QByteArray(fileName) + '\n';
    const QDateTime modified = info.lastModified();
    if (modified.isValid()) {
        const QByteArray mtime = Zsync::modificationTime(modified.toSecsSinceEpoch());
        if (!mtime.isEmpty())
            header += "MTime: " + mtime + '\n';
    }
    header += "Blocksize: " + QByteArray::number(blockSize) + '\n';
    header += "Length: " + QByteArray::number(length) + '\n';
    header += "Hash-Lengths: " + QByteArray::number(lengths.sequenceMatches) + ',' + QByteArray::number(lengths.weak) +
              ',' + QByteArray::number(lengths.strong) + '\n';
    for (int i = 0; i < urlCount; ++i)
        header += "URL: " + QByteArray(urls[i]) + '\n';
    // The empty line ends the text header; the binary records follow directly.
    header += "SHA-1: " + sha1.result().toHex() + "\n\n";
    control.write(header);

    if (!records.seek(0)) {
        reportFileError("rewind", records);
        return ZsyncResult::OutputFailed;
    }
    QByteArray shortened;
    shortened.reserve(lengths.weak + lengths.strong);
    for (;;) {
        const QByteArray record = records.read(recordSize);
        if (record.isEmpty())
            break;
        if (record.size() != recordSize) {
            reportFileError("read", records);
            return ZsyncResult::OutputFailed;
        }
        shortened.clear();
        // Keeps the last weak bytes and the first strong bytes: with lengths 3 and 7, record bytes
        // 1 to 3 and 4 to 10. The low byte of a is thus dropped before any of b.
        shortened.append(record.constData() + 4 - lengths.weak, lengths.weak);
        shortened.append(record.constData() + 4, lengths.strong);
        control.write(shortened);
    }
    // QSaveFile remembers a failed write and then refuses to commit, so the writes above need no
    // check of their own. A return before this point discards the temporary file.
    if (!control.commit()) {
        reportFileError("write", control);
        return ZsyncResult::OutputFailed;
    }
    return ZsyncResult::Done;
}

bool makeZsyncFile(const QString &inputPath, const QString &fileName, const QList<QByteArray> &urls)
{
    // Holds borrowed pointers: the arrays in urls must stay unchanged until the call below
    // returns.
    std::vector<const char *> urlTexts;
    urlTexts.reserve(size_t(urls.size()));
    for (const QByteArray &url : urls)
        urlTexts.push_back(url.constData());
    return makeZsyncControlFile(inputPath.toUtf8().constData(), fileName.toUtf8().constData(), urlTexts.data(),
                                int(urlTexts.size())) == ZsyncResult::Done;
}
