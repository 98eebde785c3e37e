#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class ProgressTracker;
struct archive;
struct archive_entry;

// Packs folders and files into one archive stream and unpacks such streams
// into folders, through libarchive. The stream lives on a Qt device (from the
// device's position at opening on, so that a file may carry a header in front
// of the archive) or goes through caller-supplied read and write functions.
//
// Nothing is thrown: every operation answers with a boolean and leaves the
// reason in the thread's last error (shared by all archives of the thread).
//
// Writing: once an add has failed the stream is incomplete, and close()
// answers false even when the rest went well, so that a caller that only
// checks close() still never takes a partial archive for a good one.
//
// Reading: entries are only ever written below the target folder. Names that
// climb out of it, and paths that would pass through a symbolic link, stop the
// extraction; links and devices in the archive are not made; set-id, sticky
// and world-writable bits of entries are dropped; the bytes unpacked by one
// call are capped (setExtractLimit). A tar.gz read to its end must also pass
// its gzip checksum, so a damaged file is not taken for a good one.
//
// An unpack is bounded by what a sane archive can be: its total bytes (the
// extract limit, and the target file system's free space less a reserve), an
// entry count and, past the first few megabytes, a ceiling on the ratio of
// unpacked to packed bytes. A size an entry claims is checked before anything
// of it is written. Entries skipped for safety are logged by name. A finished
// unpack is on disk: the files are written first and flushed together at the
// end, and a failed flush fails the unpack.
class FileArchive
{
public:
    enum Mode : int {
        ReadMode = 0,
        WriteMode = 1,
    };

    enum Format : int {
        TarGzipFormat = 0, // gzip-compressed GNU tar: what the system writes
        TarFormat = 1,
        ZipFormat = 2,
        SevenZipFormat = 3, // names beyond ASCII need a UTF-8 locale
    };

    enum Compression : int {
        DefaultCompression = 0,
        StoredGzipCompression = 1, // gzip at level 0; tar.gz only
    };

    // Any value not listed here is the error number of the failed libarchive
    // or system call. Our own codes sit above the errno range.
    enum Error : int {
        NoError = 0,
        WrongStateError = 1, // open when opening; closed or the other mode when used
        UnsupportedPathError = 2, // neither a file nor a folder (or gone)
        UnsupportedFormatError = 3, // mode, format or compression outside the tables
        CannotOpenError = 13, // a file, folder, archive or target cannot be opened or made
        UnsafeEntryError = 1001, // an entry would land outside the target or go through a link
        SizeLimitError = 1002, // the unpacked data would pass the extract limit
        EntryNotFoundError = 1003,
        FileChangedError = 1004, // a file changed size while it was packed
        EntryLimitError = 1005, // more entries than the entry limit
        RatioLimitError = 1006, // unpacks to more than the ratio ceiling times its packed bytes
        FreeSpaceError = 1007, // would leave less than the reserve free on the target's file system
        CancelledError = 1008, // the progress tracker's cancel flag was raised while packing or unpacking
    };

    // Hands out the next block of the stream through *block and gives its
    // size; 0 at the end, -1 on failure. The block must stay valid until the
    // next call.
    using ReadFunction = std::function<std::int64_t(const void **block)>;
    // Takes a block and gives the bytes taken, or -1 on failure.
    using WriteFunction = std::function<std::int64_t(const void *block, std::size_t size)>;

    // Far beyond any location or imported project, yet it stops a crafted
    // archive from filling the disk.
    static constexpr std::uint64_t DefaultExtractLimit = std::uint64_t(64) << 30;
    // A location holds a few thousand files; an imported project tree
    // fewer still.
    static constexpr std::uint64_t DefaultEntryLimit = 100000;
    // Database files and media pack to a tenth at best; gzip cannot go past
    // about 1000:1. The ceiling applies once the grace bytes are unpacked, so
    // that a small file of zeros is still taken.
    static constexpr std::uint64_t DefaultRatioLimit = 200;
    static constexpr std::uint64_t RatioGraceBytes = std::uint64_t(64) << 20;

    FileArchive();
    ~FileArchive();
    FileArchive(const FileArchive &) = delete;
    FileArchive &operator=(const FileArchive &) = delete;

    // Mode 0 reads (compression is ignored), mode 1 writes. Writing with a
    // compression the format does not support is a programming error.
    bool open(int mode, QIODevice *device, int format, int compression = DefaultCompression);
    bool open(ReadFunction read, int format);
    // Here an unsupported compression is refused with error 3.
    bool open(WriteFunction write, int format, int compression = DefaultCompression);

    // True when nothing was open. Writing: true only when every add succeeded
    // and the archive was finished, released and (on a file device) flushed.
    bool close();
    bool isOpen() const { return m_archive != nullptr; }

    // Not owned; each add and extraction runs in a stage of its own.
    void setProgressTracker(ProgressTracker *tracker);

    void setExtractLimit(std::uint64_t bytes);
    std::uint64_t extractLimit() const;
    void setEntryLimit(std::uint64_t entries);
    // Unpacked bytes per packed byte; 0 for no ceiling.
    void setRatioLimit(std::uint64_t ratio);
    // Names (paths from the archive's root) that the unpack never writes and
    // the packer never adds: they belong to whoever owns the target. Each
    // entry met is logged and skipped.
    void setReservedNames(const QStringList &names);
    // Whether an unpack flushes its files to disk before it reports success
    // (the default). Off for a copy that is thrown away after reading, and
    // for measuring what the flush costs.
    void setSyncOnFinish(bool sync);

    // Reading.
    bool listEntries(QStringList &names);
    bool extractAll(const QString &targetFolder);
    bool extractAll(const QString &targetFolder, ProgressTracker *progress);
    // The first regular-file entry of exactly that name, to targetFolder/name.
    bool extractEntry(const QString &entryName, const QString &targetFolder);

    // Writing. A file or folder tree at the archive's root under its own file
    // name, or under nameInArchive.
    bool addPath(const QString &path);
    bool addPath(const QString &path, const QString &nameInArchive);
    // The folder tree under prefix + "/" + the folder's name.
    bool addDirectory(const QString &folder, const QString &prefix);
    bool addData(const QByteArray &data, const QString &name);
    bool addEmptyFile(const QString &name);

    // File data added since opening; the second rounds each file up to whole
    // 4096-byte blocks, an estimate of the room the files take on disk.
    std::uint64_t totalBytes() const;
    std::uint64_t blockRoundedBytes() const;

    static int lastError();
    static QString lastErrorString();
    static void clearLastError();

    static bool formatSupportsCompressionMode(int format, int compression);

    // One job on a whole archive file or stream. A file or archive that
    // cannot be opened gives error 13.
    static std::optional<QStringList> listArchiveEntries(const QString &archivePath, int format = TarGzipFormat);
    static bool extractArchiveEntry(const QString &archivePath, const QString &entryName, const QString &targetFolder,
                                    int format = TarGzipFormat);
    static bool extractArchive(const QString &archivePath, const QString &targetFolder, int format = TarGzipFormat);
    static bool extractArchive(QIODevice *device, const QString &targetFolder, int format = TarGzipFormat);
    static bool extractArchive(ReadFunction read, const QString &targetFolder, int format = TarGzipFormat);

    // Defined in file_archive_internal.h, shared by the packing and
    // unpacking halves.
    struct State;

private:
    void resetState();
    bool openReader(int format);
    bool openWriter(int format, int compression);
    bool requireMode(int mode) const;
    bool noteAddResult(bool succeeded);
    bool release(bool report);

    std::unique_ptr<State> m_state;
    archive *m_archive = nullptr;
    int m_mode = -1;
};
