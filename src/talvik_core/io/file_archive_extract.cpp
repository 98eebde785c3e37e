// Unpacking. Archives come from outside as well (sibling project files), so
// every entry is placed below the target folder by walking its folders one
// by one with *at() calls that never follow a symbolic link: a link planted
// in the target, or swapped in while we work, cannot redirect a write.

#include "talvik_core/io/file_archive_internal.h"

#include "os/data_flush.h"
#include "os/open_files_limit.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/progress_tracker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace FileArchiveDetail {

namespace {

constexpr mode_t FolderMode = 0755;
// Entry modes keep the owner, group and other bits but no set-id or sticky
// bit, and never let every user of the machine change the user's files.
constexpr mode_t ExtractedModeMask = 0775;
// Room on disk is counted in whole blocks, so that a flood of tiny files is
// counted for what it takes.
constexpr std::uint64_t DiskBlockSize = 4096;
// What an unpack leaves free on the target's file system: a twentieth of it,
// between these bounds, so that the system and the user's next save still
// find room.
constexpr std::uint64_t MinFreeSpaceReserve = std::uint64_t(1) << 20;
constexpr std::uint64_t MaxFreeSpaceReserve = std::uint64_t(256) << 20;
// Folders below the target an entry may lie in. Nothing the programs pack
// comes near it; a deeper tree would cost a descriptor and a stack frame per
// level wherever it is walked or removed later, and a path past the system's
// length limit could be made but never opened again by name.
constexpr qsizetype MaxEntryDepth = 64;
// Names in messages are cut to this many characters: a crafted name may be
// megabytes long.
constexpr qsizetype MaxNameInMessage = 160;

QString shownName(const QString &name)
{
    return name.size() <= MaxNameInMessage ? name : name.left(MaxNameInMessage) + QChar(0x2026);
}

std::uint64_t diskBytes(std::uint64_t bytes)
{
    return (bytes + DiskBlockSize - 1) / DiskBlockSize * DiskBlockSize;
}

// The entry's place below the target as folder names without "." and "..";
// nothing when it would lie outside the target.
std::optional<QStringList> pathBelowTarget(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/'))
        return std::nullopt;
    const QString clean = QDir::cleanPath(name);
    if (clean == QLatin1String("."))
        return QStringList();
    if (clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")) || clean.startsWith(u'/'))
        return std::nullopt;
    return clean.split(u'/');
}

bool isSymLinkAt(int folder, const QByteArray &name)
{
    struct stat status
    {};
    return ::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

// The whole sentence is one text, so that a language can place the name
// where it reads naturally.
bool failUnsafe(const QString &text)
{
    return fail(FileArchive::UnsafeEntryError, text);
}

class Unpacker
{
public:
    Unpacker(archive *handle, FileArchive::State &state) : m_handle(handle), m_state(state) {}

    bool run(const QString &targetFolder, const QString *onlyEntry);

private:
    bool openTarget(const QString &targetFolder);
    bool extract(archive_entry *entry, const QString &name);
    std::optional<FileDescriptor> openFolders(const QStringList &path, qsizetype count, const QString &name);
    int parentFolder(const QStringList &path, const QString &name);
    bool noteFolder(int folder);
    void queueFolders();
    bool extractFile(archive_entry *entry, const QStringList &path, const QString &name);
    bool clearPlace(int folder, const QByteArray &leaf, const QString &name);
    bool copyData(int fd, const QString &name);
    bool take(std::uint64_t fileBytes, std::uint64_t bytes, const QString &name);
    // False, with the failure set, once the progress tracker's cancel flag
    // is raised.
    bool checkCancel();
    bool checkClaim(archive_entry *entry, const QString &name);
    bool checkRoom(std::uint64_t fileBytes, const QString &name);
    bool checkRatio();
    bool flush();
    bool failLimit();

    archive *m_handle;
    FileArchive::State &m_state;
    FileDescriptor m_target;
    std::uint64_t m_extracted = 0;
    std::uint64_t m_entries = 0;
    // Free bytes of the target's file system beyond the reserve, at the start,
    // and the whole blocks taken since.
    std::uint64_t m_freeBytes = 0;
    std::uint64_t m_diskBytes = 0;
    // The folder the last file went into: an archive lists a folder's files
    // one after another, and walking down to it again for each would cost a
    // few system calls per file.
    QStringList m_parentPath;
    FileDescriptor m_parent;
    // What the unpack wrote goes to disk as it goes (see flush): the files
    // one by one as they are closed, the folders that got new names in
    // batches, each folder once per batch however many names it got.
    std::optional<Os::FlushQueue> m_flushQueue;
    std::map<std::pair<dev_t, ino_t>, FileDescriptor> m_changedFolders;
    QString m_targetName;
};

bool isRegularFile(archive_entry *entry)
{
    // A hard link comes as a regular entry without data; unpacking it would
    // leave an empty file in place of the one it names.
    return archive_entry_filetype(entry) == AE_IFREG && !archive_entry_hardlink(entry);
}

bool Unpacker::run(const QString &targetFolder, const QString *onlyEntry)
{
    ProgressStage stage(m_state.settings.progress);
    if (!openTarget(targetFolder))
        return false;
    for (;;) {
        archive_entry *entry = nullptr;
        const int result = archive_read_next_header(m_handle, &entry);
        if (result == ARCHIVE_EOF)
            break;
        if (result < ARCHIVE_WARN)
            return failArchive(m_handle);
        stage.advance();
        if (!checkCancel())
            return false;
        if (++m_entries > m_state.settings.entryLimit)
            return fail(
                FileArchive::EntryLimitError,
                QCoreApplication::translate(
                    "FileArchive", "The archive holds more than %1 entries, the most that is taken from one archive")
                    .arg(m_state.settings.entryLimit));
        const QString name = entryName(entry);
        if (!onlyEntry) {
            if (!extract(entry, name))
                return false;
        } else if (isRegularFile(entry) && name == *onlyEntry) {
            return extract(entry, name) && flush();
        }
    }
    if (onlyEntry)
        return fail(FileArchive::EntryNotFoundError,
                    QCoreApplication::translate("FileArchive", "The archive holds no file %1").arg(*onlyEntry));
    return verifyStreamEnd(m_handle, m_state) && flush();
}

// Each file's write-back was started as soon as it was written, and its
// sync handed to the flush queue, whose threads have been paying for them
// while the rest was unpacked; here the unpack waits for the last of them
// and for the folders that name them. Only what the unpack wrote is waited
// for: a sync of the whole file system would wait for every other
// program's unwritten data as well, and fail on its write errors. A failed
// flush of the unpack's own files fails the unpack.
bool Unpacker::flush()
{
    if (!m_flushQueue)
        return true;
    queueFolders();
    const int error = m_flushQueue->finish();
    if (error != 0)
        return failSystem(
            error, error,
            QCoreApplication::translate("FileArchive", "Cannot flush the folder %1 to disk").arg(m_targetName));
    return true;
}

// A folder the unpack made a name in: it is synced with the next batch.
bool Unpacker::noteFolder(int folder)
{
    if (!m_flushQueue)
        return true;
    struct stat status
    {};
    if (::fstat(folder, &status) != 0) {
        const int error = errno;
        return failSystem(error, error, QCoreApplication::translate("FileArchive", "Cannot open the target folder"));
    }
    const std::pair key(status.st_dev, status.st_ino);
    if (m_changedFolders.count(key) != 0)
        return true;
    FileDescriptor handle(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!handle.isValid()) {
        const int error = errno;
        return failSystem(error, error, QCoreApplication::translate("FileArchive", "Cannot open the target folder"));
    }
    m_changedFolders.emplace(key, std::move(handle));
    // A tree of many folders holds no more than a batch of them open; a
    // folder that gets a name after its sync is noted again.
    if (m_changedFolders.size() >= m_flushQueue->capacity() / 2)
        queueFolders();
    return true;
}

void Unpacker::queueFolders()
{
    for (auto &[key, folder] : m_changedFolders)
        m_flushQueue->add(std::move(folder), Os::FlushQueue::Kind::Folder);
    m_changedFolders.clear();
}

bool Unpacker::openTarget(const QString &targetFolder)
{
    m_targetName = targetFolder;
    // The descriptors waiting for their sync come out of the reserve that
    // the network peers never get, beside everything else that lives on it.
    if (m_state.settings.syncOnFinish)
        m_flushQueue.emplace(Os::FlushQueue::capacityForReserve(Os::descriptorReserve(Os::openFilesLimit())));
    const QByteArray encoded = QFile::encodeName(targetFolder);
    const bool made = !QFileInfo(targetFolder).isDir();
    if (!QDir().mkpath(targetFolder))
        return fail(FileArchive::CannotOpenError,
                    QCoreApplication::translate("FileArchive", "Cannot create the folder %1").arg(targetFolder));
    m_target = FileDescriptor(::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!m_target.isValid()) {
        const int error = errno;
        return failSystem(FileArchive::CannotOpenError, error,
                          QCoreApplication::translate("FileArchive", "Cannot open the folder %1").arg(targetFolder));
    }
    // A target made here is named in the folder above it.
    if (made) {
        FileDescriptor above(::openat(m_target.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (above.isValid() && !noteFolder(above.get()))
            return false;
    }
    struct statvfs space
    {};
    if (::fstatvfs(m_target.get(), &space) != 0) {
        const int error = errno;
        return failSystem(
            error, error,
            QCoreApplication::translate("FileArchive", "Cannot read the free space of %1").arg(targetFolder));
    }
    const std::uint64_t total = std::uint64_t(space.f_blocks) * space.f_frsize;
    const std::uint64_t available = std::uint64_t(space.f_bavail) * space.f_frsize;
    const std::uint64_t reserve = std::clamp(total / 20, MinFreeSpaceReserve, MaxFreeSpaceReserve);
    m_freeBytes = available > reserve ? available - reserve : 0;
    return true;
}

bool Unpacker::extract(archive_entry *entry, const QString &name)
{
    const bool folder = archive_entry_filetype(entry) == AE_IFDIR;
    if (isReservedName(m_state.settings, name)) {
        logLine(LogLevel::Warning, "Skipped the entry %s: the name is reserved in the target folder",
                qUtf8Printable(name));
        return true;
    }
    // Links, devices and the like are never made.
    if (!folder && !isRegularFile(entry)) {
        logLine(LogLevel::Warning, "Skipped the entry %s: %s are not unpacked", qUtf8Printable(name),
                archive_entry_hardlink(entry)               ? "hard links"
                : archive_entry_filetype(entry) == AE_IFLNK ? "symbolic links"
                                                            : "devices, pipes and sockets");
        return true;
    }
    const std::optional<QStringList> path = pathBelowTarget(name);
    if (!path)
        return failUnsafe(
            QCoreApplication::translate("FileArchive", "The entry %1 would be written outside the target folder")
                .arg(name));
    if (path->size() > MaxEntryDepth)
        return failUnsafe(
            QCoreApplication::translate("FileArchive", "The entry %1 is %2 levels deep; at most %3 can be unpacked")
                .arg(shownName(name))
                .arg(path->size())
                .arg(MaxEntryDepth));
    if (folder)
        return openFolders(*path, path->size(), name).has_value();
    if (path->isEmpty())
        return failUnsafe(
            QCoreApplication::translate("FileArchive", "The entry %1 would replace the target folder").arg(name));
    return extractFile(entry, *path, name);
}

// Opens the first count folders of path below the target, making those that
// are missing.
std::optional<FileDescriptor> Unpacker::openFolders(const QStringList &path, qsizetype count, const QString &name)
{
    FileDescriptor current(::dup(m_target.get()));
    if (!current.isValid()) {
        const int error = errno;
        failSystem(error, error, QCoreApplication::translate("FileArchive", "Cannot open the target folder"));
        return std::nullopt;
    }
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray part = QFile::encodeName(path.at(i));
        if (::mkdirat(current.get(), part.constData(), FolderMode) == 0) {
            // The new folder's name is written into current.
            if (!noteFolder(current.get()))
                return std::nullopt;
        } else if (errno != EEXIST) {
            const int error = errno;
            failSystem(FileArchive::CannotOpenError, error,
                       QCoreApplication::translate("FileArchive", "Cannot create the folder for %1").arg(name));
            return std::nullopt;
        }
        FileDescriptor next(::openat(current.get(), part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isValid()) {
            const int error = errno;
            if (isSymLinkAt(current.get(), part))
                failUnsafe(
                    QCoreApplication::translate("FileArchive", "The entry %1 would be written through a symbolic link")
                        .arg(name));
            else
                failSystem(FileArchive::CannotOpenError, error,
                           QCoreApplication::translate("FileArchive", "Cannot open the folder for %1").arg(name));
            return std::nullopt;
        }
        current = std::move(next);
    }
    return current;
}

// The open folder a file entry goes into, made when missing; -1 on failure.
// The descriptor held stays the same folder whatever happens to its path
// meanwhile, and nothing the unpack does removes a folder.
int Unpacker::parentFolder(const QStringList &path, const QString &name)
{
    const qsizetype count = path.size() - 1;
    if (m_parent.isValid() && m_parentPath.size() == count &&
        std::equal(m_parentPath.begin(), m_parentPath.end(), path.begin()))
        return m_parent.get();
    m_parent.reset();
    m_parentPath.clear();
    std::optional<FileDescriptor> folder = openFolders(path, count, name);
    if (!folder)
        return -1;
    m_parent = std::move(*folder);
    m_parentPath = QStringList(path.begin(), path.begin() + count);
    return m_parent.get();
}

bool Unpacker::extractFile(archive_entry *entry, const QStringList &path, const QString &name)
{
    if (!checkClaim(entry, name))
        return false;
    const int folder = parentFolder(path, name);
    if (folder < 0)
        return false;
    const QByteArray leaf = QFile::encodeName(path.last());
    if (!clearPlace(folder, leaf, name))
        return false;
    // A new file rather than a truncated old one: an old file may be a hard
    // link to something outside the target.
    FileDescriptor file(::openat(folder, leaf.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.isValid()) {
        const int error = errno;
        return failSystem(FileArchive::CannotOpenError, error,
                          QCoreApplication::translate("FileArchive", "Cannot create %1").arg(name));
    }
    // The mode is set before the data is written: the file's data sync
    // carries only the changes its data needs, and a mode changed after
    // the last write may be left out of it.
    const mode_t mode = mode_t(archive_entry_perm(entry)) & ExtractedModeMask;
    if (::fchmod(file.get(), mode) != 0) {
        const int error = errno;
        return failSystem(error, error, QCoreApplication::translate("FileArchive", "Cannot write %1").arg(name));
    }
    // Noted once the name is made, so that a batch synced meanwhile does
    // not miss it.
    if (!noteFolder(folder) || !copyData(file.get(), name))
        return false;
    // By the time the unpack ends most of the data is on the disk.
    if (m_flushQueue) {
        Os::startWriteBack(file.get());
        m_flushQueue->add(std::move(file), Os::FlushQueue::Kind::File);
        return true;
    }
    if (::close(file.release()) != 0) {
        const int error = errno;
        return failSystem(error, error, QCoreApplication::translate("FileArchive", "Cannot write %1").arg(name));
    }
    return true;
}

bool Unpacker::clearPlace(int folder, const QByteArray &leaf, const QString &name)
{
    struct stat status
    {};
    if (::fstatat(folder, leaf.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return true;
    if (S_ISLNK(status.st_mode))
        return failUnsafe(
            QCoreApplication::translate("FileArchive", "The entry %1 would be written through a symbolic link")
                .arg(name));
    if (S_ISDIR(status.st_mode))
        return fail(FileArchive::CannotOpenError,
                    QCoreApplication::translate("FileArchive", "A folder is in the place of %1").arg(name));
    if (::unlinkat(folder, leaf.constData(), 0) != 0) {
        const int error = errno;
        return failSystem(FileArchive::CannotOpenError, error,
                          QCoreApplication::translate("FileArchive", "Cannot replace %1").arg(name));
    }
    return true;
}

// The blocks are written straight from libarchive's buffers. A gap before a
// block (a sparse entry's hole) is left as a hole; it reads as the zeros it
// stands for and counts towards the limits as if they were written.
bool Unpacker::copyData(int fd, const QString &name)
{
    std::uint64_t fileBytes = 0;
    for (;;) {
        const void *block = nullptr;
        std::size_t size = 0;
        la_int64_t offset = 0;
        const int result = archive_read_data_block(m_handle, &block, &size, &offset);
        if (result == ARCHIVE_EOF) {
            // A hole at the end: the file still takes its full length.
            if (offset > 0 && std::uint64_t(offset) > fileBytes) {
                if (!take(fileBytes, std::uint64_t(offset) - fileBytes, name))
                    return false;
                fileBytes = std::uint64_t(offset);
                if (::ftruncate(fd, off_t(fileBytes)) != 0) {
                    const int error = errno;
                    return failSystem(error, error,
                                      QCoreApplication::translate("FileArchive", "Cannot write %1").arg(name));
                }
            }
            m_diskBytes += diskBytes(fileBytes);
            return true;
        }
        if (result != ARCHIVE_OK)
            return failArchive(m_handle);
        // Blocks come in order; one that goes back would overwrite data.
        if (offset < 0 || std::uint64_t(offset) < fileBytes)
            return fail(FileArchiveDetail::MiscArchiveError,
                        QCoreApplication::translate("FileArchive", "The archive is damaged or cannot be processed"));
        const std::uint64_t end = std::uint64_t(offset) + size;
        if (!take(fileBytes, end - fileBytes, name))
            return false;
        if (std::uint64_t(offset) > fileBytes && ::lseek(fd, off_t(offset), SEEK_SET) < 0) {
            const int error = errno;
            return failSystem(error, error, QCoreApplication::translate("FileArchive", "Cannot write %1").arg(name));
        }
        fileBytes = end;
        if (!writeAll(fd, static_cast<const char *>(block), size)) {
            const int error = errno;
            return failSystem(error, error, QCoreApplication::translate("FileArchive", "Cannot write %1").arg(name));
        }
        // A large file is a long time between two entries.
        if (!checkCancel())
            return false;
    }
}

bool Unpacker::checkCancel()
{
    const ProgressTracker *progress = m_state.settings.progress;
    if (!progress || !progress->isCancelled())
        return true;
    return fail(FileArchive::CancelledError,
                QCoreApplication::translate("FileArchive", "Unpacking into %1 was cancelled").arg(m_targetName));
}

// Counts bytes more of a file that holds fileBytes so far against the
// limits, before they are written.
bool Unpacker::take(std::uint64_t fileBytes, std::uint64_t bytes, const QString &name)
{
    if (bytes > m_state.settings.extractLimit - m_extracted)
        return failLimit();
    if (!checkRoom(fileBytes + bytes, name))
        return false;
    m_extracted += bytes;
    return checkRatio();
}

// What an entry claims is checked before anything of it is written: a header
// may promise gigabytes that a few bytes of data (a sparse entry, or a run of
// zeros in the gzip stream) would then fill in.
bool Unpacker::checkClaim(archive_entry *entry, const QString &name)
{
    if (!archive_entry_size_is_set(entry))
        return true;
    const std::uint64_t size = std::uint64_t(std::max<la_int64_t>(archive_entry_size(entry), 0));
    const std::uint64_t ratio = m_state.settings.ratioLimit;
    if (ratio != 0 && archive_entry_sparse_reset(entry) > 0) {
        std::uint64_t data = 0;
        la_int64_t offset = 0;
        la_int64_t length = 0;
        while (archive_entry_sparse_next(entry, &offset, &length) == ARCHIVE_OK)
            data += std::uint64_t(std::max<la_int64_t>(length, 0));
        if (size > FileArchive::RatioGraceBytes && size / ratio > data)
            return fail(FileArchive::RatioLimitError,
                        QCoreApplication::translate(
                            "FileArchive", "The entry %1 claims %2 bytes from %3 bytes of data, more than the ratio "
                                           "ceiling of %4 to 1 that is taken from an archive")
                            .arg(name)
                            .arg(size)
                            .arg(data)
                            .arg(ratio));
    }
    if (size > m_state.settings.extractLimit - m_extracted)
        return failLimit();
    if (!checkRoom(size, name))
        return false;
    return true;
}

// fileBytes: the file's bytes so far, or all it claims.
bool Unpacker::checkRoom(std::uint64_t fileBytes, const QString &name)
{
    const std::uint64_t needed = diskBytes(fileBytes);
    if (needed <= m_freeBytes && m_diskBytes <= m_freeBytes - needed)
        return true;
    return fail(FileArchive::FreeSpaceError,
                QCoreApplication::translate(
                    "FileArchive",
                    "Unpacking %1 would leave the disk without its reserve of free space: %2 bytes may be "
                    "taken, %3 are needed so far")
                    .arg(name)
                    .arg(m_freeBytes)
                    .arg(m_diskBytes + needed));
}

bool Unpacker::checkRatio()
{
    const std::uint64_t ratio = m_state.settings.ratioLimit;
    if (ratio == 0 || m_extracted <= FileArchive::RatioGraceBytes || m_extracted / ratio <= m_state.packedBytes)
        return true;
    return fail(FileArchive::RatioLimitError,
                QCoreApplication::translate(
                    "FileArchive", "The archive unpacks to more than %1 times its packed size (%2 bytes from %3), the "
                                   "ratio ceiling of an archive")
                    .arg(ratio)
                    .arg(m_extracted)
                    .arg(m_state.packedBytes));
}

bool Unpacker::failLimit()
{
    return fail(FileArchive::SizeLimitError,
                QCoreApplication::translate(
                    "FileArchive", "The archive unpacks to more than %1 bytes, the most that is taken from one archive")
                    .arg(m_state.settings.extractLimit));
}

} // namespace

bool extractEntries(archive *handle, FileArchive::State &state, const QString &targetFolder, const QString *onlyEntry)
{
    Unpacker unpacker(handle, state);
    return unpacker.run(targetFolder, onlyEntry);
}

} // namespace FileArchiveDetail
