#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>

// Writes the zsync 0.6.2 control file that a controller reads to fetch only
// the blocks of a published file it does not hold yet: the file's size,
// whole-file SHA-1 and per-block checksums, beside the file as
// "<path>.zsync". The maker keeps no state between runs, so runs on several
// threads at once are fine; the control file is written under a temporary
// name and replaces an older one only when complete.

// What makeZsyncControlFile returns.
namespace ZsyncResult {
constexpr int Done = 0;
constexpr int InputUnreadable = -1; // cannot be opened or read; nothing written
constexpr int OutOfMemory = 1;
constexpr int OutputFailed = 2; // the control file or the scratch file cannot be written
} // namespace ZsyncResult

// inputPath and fileName as UTF-8; each URL as given.
int makeZsyncControlFile(const char *inputPath, const char *fileName, const char *const *urls, int urlCount);
// True when the control file was written.
bool makeZsyncFile(const QString &inputPath, const QString &fileName, const QList<QByteArray> &urls);

// The pieces of the format, for the maker and its tests.
namespace Zsync {

constexpr int smallBlockSize = 2048;
constexpr int largeBlockSize = 4096;
// Files of at least this many bytes use the large blocks.
constexpr qint64 largeFileSize = 100'000'000;

struct HashLengths
{
    int sequenceMatches = 1;
    int weak = 2; // bytes of the 4-byte rolling checksum kept per block
    int strong = 3; // bytes of the MD4 digest kept per block
    friend bool operator==(const HashLengths &, const HashLengths &) = default;
};

// How many checksum bytes a file of this length needs so that a client
// rarely takes a wrong block.
HashLengths hashLengths(quint64 length, int blockSize);

// The rolling checksum of one block: a then b, each a big-endian 16-bit
// number; the first byte weighs the block size, the last 1.
std::array<quint8, 4> weakChecksum(const char *block, int size);

// "Wed, 16 Dec 2026 15:40:00 +0000": the time in UTC with English day and
// month names whatever the locale, as clients parse it.
QByteArray modificationTime(qint64 secondsSinceEpoch);

} // namespace Zsync
