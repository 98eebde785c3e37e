#pragma once

// Shared by the halves of FileArchive; not for other users.

#include "os/file_descriptor.h"
#include "talvik_core/io/file_archive.h"

#include <QString>
#include <QStringList>

#include <archive.h>

#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;
class ProgressTracker;

namespace FileArchiveDetail {
class GzipLayer;
}

// What the caller set up; kept from one opening to the next.
struct ArchiveSettings
{
    ProgressTracker *progress = nullptr;
    std::uint64_t extractLimit = FileArchive::DefaultExtractLimit;
    std::uint64_t entryLimit = FileArchive::DefaultEntryLimit;
    std::uint64_t ratioLimit = FileArchive::DefaultRatioLimit;
    QStringList reservedNames;
    bool syncOnFinish = true;
};

struct FileArchive::State
{
    QIODevice *device = nullptr;
    std::int64_t start = 0; // the device position that is the archive's offset 0
    std::vector<char> buffer;
    std::uint64_t totalBytes = 0;
    std::uint64_t blockSize = 4096;
    std::uint64_t blockRoundedBytes = 0;
    ArchiveSettings settings;
    // Reading: the packed bytes taken from the device or read function.
    std::uint64_t packedBytes = 0;
    FileArchive::ReadFunction readFunction;
    FileArchive::WriteFunction writeFunction;
    // Reading tar.gz: our own gzip decoding under libarchive's tar reader.
    std::unique_ptr<FileArchiveDetail::GzipLayer> gzip;
    // Writing: an add failed, so the stream no longer holds what was asked.
    bool failed = false;
    // Writing: cancelled through the progress tracker. Nothing more goes
    // out, not even the rest of the entry under way, which libarchive would
    // otherwise fill up to its promised size with zeros.
    bool cancelled = false;
};

namespace FileArchiveDetail {

// libarchive's number for a failure that has no errno (not in its public
// headers).
constexpr int MiscArchiveError = -1;

// The reasons the device, function and gzip layers hand libarchive. They
// come back through libarchive's error text, where failArchive knows them
// for its own and gives them translated.
enum class Reason {
    DeviceNotOpen,
    DeviceRead,
    DeviceWrite,
    DeviceSize,
    SeekOrigin,
    SeekBeforeStart,
    SeekPastEnd,
    SeekFailed,
    ReadFunction,
    WriteFunction,
    GzipStart,
    GzipTruncated,
    GzipDamaged,
};
void setReason(archive *handle, int code, Reason reason);

// Each sets the thread's last error and gives false, so that failures read
// as `return fail(...)`.
bool fail(int code, const QString &text);
// libarchive's own reasons are English and no catalogue holds them: they go
// to the log, and the user reads what kind of failure it was.
bool failArchive(archive *handle);
// code, with the system's text for error (an errno value) behind text.
bool failSystem(int code, int error, const QString &text);

// The entry's name as written; UTF-8 in archives of our own.
QString entryName(archive_entry *entry);

// Whether the entry name, cleaned, is one of the reserved names.
bool isReservedName(const ArchiveSettings &settings, const QString &name);

// Writes the entries of an archive open for reading below targetFolder; with
// onlyEntry, just the first regular file of that name.
bool extractEntries(archive *handle, FileArchive::State &state, const QString &targetFolder, const QString *onlyEntry);

// Adds a file or folder tree under prefix + "/" + name (the path's own name
// when name is empty); with folderOnly, anything but a folder is error 2.
bool addPath(archive *handle, FileArchive::State &state, const QString &path, const QString &prefix,
             const QString &name, bool folderOnly);
bool addData(archive *handle, FileArchive::State &state, const QByteArray &data, const QString &name);
bool addEmptyFile(archive *handle, FileArchive::State &state, const QString &name);

// Whether a whole gzip stream was read and its trailer matched the data:
// libarchive's gzip reader leaves that check out, so a damaged archive would
// unpack damaged files without a word. True when there is no gzip layer.
bool verifyStreamEnd(archive *handle, FileArchive::State &state);

// Decodes a gzip stream (or passes a plain one through) between the raw
// reader and libarchive, checking each member's CRC and length as zlib does.
class GzipLayer
{
public:
    using RawRead = la_ssize_t (*)(archive *handle, void *clientData, const void **block);

    GzipLayer(RawRead raw, void *clientData);
    ~GzipLayer();
    GzipLayer(const GzipLayer &) = delete;
    GzipLayer &operator=(const GzipLayer &) = delete;

    la_ssize_t read(archive *handle, const void **block);
    // Reads what libarchive left unread and gives whether the stream ended
    // properly.
    bool finish(archive *handle);

private:
    enum class Kind { Unknown, Gzip, Plain };

    bool fillInput(archive *handle);
    bool startMember(archive *handle);
    bool checkTrailer(archive *handle);
    la_ssize_t inflateSome(archive *handle, const void **block);

    RawRead m_raw;
    void *m_clientData;
    Kind m_kind = Kind::Unknown;
    struct Stream;
    std::unique_ptr<Stream> m_stream;
    bool m_ended = false;
    std::vector<unsigned char> m_output;
};

using FileDescriptor = Os::FileDescriptor;

// A default progress stage for the length of a scope, when there is a tracker.
class ProgressStage
{
public:
    explicit ProgressStage(ProgressTracker *tracker);
    ~ProgressStage();
    ProgressStage(const ProgressStage &) = delete;
    ProgressStage &operator=(const ProgressStage &) = delete;

    void advance();

private:
    ProgressTracker *m_tracker;
};

} // namespace FileArchiveDetail
