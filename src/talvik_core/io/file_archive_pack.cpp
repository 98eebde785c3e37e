// Packing: files and folder trees, data from memory and empty markers.

#include "talvik_core/io/file_archive_internal.h"

#include "talvik_core/core/log.h"
#include "talvik_core/core/progress_tracker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace FileArchiveDetail {

namespace {

// The unit of copyFileData's loop: progress moves one step and cancelling is looked at once per
// block read. With full reads, a file of 20000 bytes goes in blocks of 8192, 8192 and 3616 bytes,
// so it reports three steps.
constexpr std::size_t FileBlockSize = 8192;
// Packed files and folders carry these fixed permissions, not those on disk: a 0755 script goes in
// as 0644.
constexpr mode_t FileEntryMode = 0644;
constexpr mode_t FolderEntryMode = 0755;

struct EntryDeleter
{
    void operator()(archive_entry *entry) const { archive_entry_free(entry); }
};
using Entry = std::unique_ptr<archive_entry, EntryDeleter>;

// closedir also closes the descriptor underneath, so nothing else may own that descriptor while a
// FolderStream holds it.
struct FolderDeleter
{
    void operator()(DIR *folder) const { ::closedir(folder); }
};
using FolderStream = std::unique_ptr<DIR, FolderDeleter>;

// A folder is identified by device and inode, so that a symbolic link back to
// one of its ancestors is recognised however it is spelt.
using FolderIdentity = std::pair<dev_t, ino_t>;

// Slashes at the end of the prefix collapse into one: "backup//" and "a.txt" give "backup/a.txt".
// An empty prefix adds no slash, which keeps the name relative.
QString composeName(const QString &prefix, const QString &name)
{
    if (prefix.isEmpty())
        return name;
    QString joined = prefix;
    while (joined.endsWith(u'/'))
        joined.chop(1);
    return joined + u'/' + name;
}

// The size goes out in the header ahead of the data, so the caller must know it exactly before it
// writes a byte.
Entry makeEntry(const QString &name, mode_t type, mode_t permissions, std::int64_t size)
{
    Entry entry(archive_entry_new());
    // The bytes go into the header as they are (see entryName).
    archive_entry_copy_pathname(entry.get(), name.toUtf8().constData());
    archive_entry_set_filetype(entry.get(), type);
    archive_entry_set_perm(entry.get(), permissions);
    archive_entry_set_size(entry.get(), size);
    return entry;
}

bool writeHeader(archive *handle, archive_entry *entry)
{
    // A warning means the header lost something of the entry (its name, say);
    // such an archive is not the one that was asked for.
    if (archive_write_header(handle, entry) != ARCHIVE_OK)
        return failArchive(handle);
    return true;
}

// What libarchive still owes for the entry, such as tar padding, goes out here, so a write error
// may first show at this point.
bool finishEntry(archive *handle)
{
    if (archive_write_finish_entry(handle) != ARCHIVE_OK)
        return failArchive(handle);
    return true;
}

// Called only once an entry is finished, so one that failed is not counted. The second total
// rounds each file up to whole blocks: with a block size of 4096, 5000 bytes count as 8192, 4096
// as 4096 and none as 0. The block size must not be zero.
void countFileData(FileArchive::State &state, std::uint64_t bytes)
{
    state.totalBytes += bytes;
    state.blockRoundedBytes += (bytes + state.blockSize - 1) / state.blockSize * state.blockSize;
}

// Reads like read(2), without giving up on a signal.
ssize_t readSome(int fd, char *buffer, std::size_t size)
{
    for (;;) {
        const ssize_t count = ::read(fd, buffer, size);
        // errno means something only after a failure, so the count is tested first. The result may
        // be shorter than size, and 0 is the end of the file.
        if (count >= 0 || errno != EINTR)
            return count;
    }
}

// Walks one path depth first. addPath picks addFile or addFolder by what stat finds; addFolder
// writes the folder's own entry, then addChildren hands each child back to addPath, so a folder
// precedes its contents. The first failure returns false through all levels and ends the walk.
class Packer
{
public:
    Packer(archive *handle, FileArchive::State &state) : m_handle(handle), m_state(state) {}

    bool addPath(const QString &path, const QString &entryName, bool folderOnly);

private:
    bool addFile(const QString &path, const QString &entryName);
    bool copyFileData(int fd, std::int64_t size, const QString &path);
    bool addFolder(const QString &path, const QString &entryName);
    bool addChildren(DIR *folder, const QString &path, const QString &entryName);

    archive *m_handle;
    FileArchive::State &m_state;
    // The folders from the top of the walk down to the current one, not all those visited. A
    // folder reached twice through sibling links is therefore packed twice, while a link to an
    // ancestor is caught.
    std::vector<FolderIdentity> m_openFolders;
};

bool Packer::addPath(const QString &path, const QString &entryName, bool folderOnly)
{
    // A skipped name counts as success, so its siblings still go in. For a folder this leaves out
    // the whole tree below it, as its children are never listed.
    if (isReservedName(m_state.settings, entryName)) {
        logLine(LogLevel::Warning, "Not packing %s: the name is reserved", qUtf8Printable(entryName));
        return true;
    }
    // Links are followed, as for any other reader of the folder; a link whose
    // target is gone is neither a file nor a folder.
    struct stat status
    {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return fail(FileArchive::UnsupportedPathError,
                    QCoreApplication::translate("FileArchive", "%1 does not exist").arg(path));
    if (S_ISDIR(status.st_mode))
        return addFolder(path, entryName);
    if (S_ISREG(status.st_mode) && !folderOnly)
        return addFile(path, entryName);
    // A socket or FIFO inside a tree also ends here, and fails the whole pack instead of being
    // passed over.
    return fail(FileArchive::UnsupportedPathError,
                folderOnly ? QCoreApplication::translate("FileArchive", "%1 is not a folder").arg(path)
                           : QCoreApplication::translate("FileArchive", "%1 is neither a file nor a folder").arg(path));
}

bool Packer::addFile(const QString &path, const QString &entryName)
{
    // Opened before the header goes out, so that a file that cannot be read
    // leaves no entry of zeros behind. O_NONBLOCK keeps a FIFO swapped in
    // since the check from blocking the save.
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.isValid()) {
        // Saved first, since building the message may change errno.
        const int error = errno;
        if (error == ENOENT)
            return fail(FileArchive::UnsupportedPathError,
                        QCoreApplication::translate("FileArchive", "%1 does not exist").arg(path));
        return failSystem(FileArchive::CannotOpenError, error,
                          QCoreApplication::translate("FileArchive", "Cannot open %1").arg(path));
    }
    struct stat status
    {};
    // Asked of the open descriptor, not of the path: type and size then belong to the very file
    // that is read, even if the path was replaced after addPath looked.
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return fail(FileArchive::UnsupportedPathError,
                    QCoreApplication::translate("FileArchive", "%1 is not a file").arg(path));

    ProgressStage stage(m_state.settings.progress);
    const Entry entry = makeEntry(entryName, AE_IFREG, FileEntryMode, status.st_size);
    if (!writeHeader(m_handle, entry.get()))
        return false;
    if (!copyFileData(fd.get(), status.st_size, path))
        return false;
    if (!finishEntry(m_handle))
        return false;
    countFileData(m_state, std::uint64_t(status.st_size));
    return true;
}

// The header has promised size bytes. libarchive would silently pad a file
// that shrank since with zeros, and cut one that grew: both are a torn copy.
bool Packer::copyFileData(int fd, std::int64_t size, const QString &path)
{
    char block[FileBlockSize];
    std::int64_t copied = 0;
    for (;;) {
        const ssize_t count = readSome(fd, block, sizeof block);
        if (count < 0) {
            const int error = errno;
            return failSystem(error, error, QCoreApplication::translate("FileArchive", "Cannot read %1").arg(path));
        }
        // A file promised at 10000 bytes but cut to 9000 ends here with copied at 9000, which the
        // comparison after the loop reports as changed.
        if (count == 0)
            break;
        if (copied + count > size)
            break;
        const la_ssize_t written = archive_write_data(m_handle, block, std::size_t(count));
        if (written < 0)
            return failArchive(m_handle);
        // copied stays behind by this block and so below size, which makes a short write fail
        // after the loop too.
        if (written != count)
            break;
        copied += count;
        if (ProgressTracker *progress = m_state.settings.progress) {
            progress->advance(1);
            // Looked at after the report, which may have let the user's
            // Cancel through: a cancelled pack stops within a block.
            if (progress->isCancelled()) {
                m_state.cancelled = true;
                return fail(FileArchive::CancelledError,
                            QCoreApplication::translate("FileArchive", "Packing %1 was cancelled").arg(path));
            }
        }
    }
    if (copied != size || readSome(fd, block, 1) != 0)
        return fail(FileArchive::FileChangedError,
                    QCoreApplication::translate("FileArchive", "%1 changed while it was packed").arg(path));
    return true;
}

bool Packer::addFolder(const QString &path, const QString &entryName)
{
    // Opened before the header goes out: a folder that cannot be listed must
    // fail the archive, not go in as an empty one.
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat status
    {};
    if (!fd.isValid() || ::fstat(fd.get(), &status) != 0) {
        const int error = errno;
        return failSystem(FileArchive::CannotOpenError, error,
                          QCoreApplication::translate("FileArchive", "Cannot open the folder %1").arg(path));
    }
    const FolderIdentity identity{status.st_dev, status.st_ino};
    // With a/b/link pointing to a, the list holds a and b when link is opened, and its identity
    // equals a's. Checked before the header goes out, so the loop leaves no entry.
    if (std::find(m_openFolders.begin(), m_openFolders.end(), identity) != m_openFolders.end())
        return fail(ELOOP,
                    QCoreApplication::translate("FileArchive", "%1 leads back into a folder that holds it").arg(path));

    FolderStream folder(::fdopendir(fd.get()));
    if (!folder) {
        const int error = errno;
        return failSystem(FileArchive::CannotOpenError, error,
                          QCoreApplication::translate("FileArchive", "Cannot open the folder %1").arg(path));
    }
    // The stream owns the descriptor only once fdopendir has succeeded. Released earlier, it would
    // leak on failure; not released, it would be closed twice.
    fd.release();

    const Entry entry = makeEntry(entryName, AE_IFDIR, FolderEntryMode, 0);
    if (!writeHeader(m_handle, entry.get()) || !finishEntry(m_handle))
        return false;

    // Pushed and popped around the children alone, on failure as well, so the list always matches
    // the current depth.
    m_openFolders.push_back(identity);
    const bool added = addChildren(folder.get(), path, entryName);
    m_openFolders.pop_back();
    return added;
}

bool Packer::addChildren(DIR *folder, const QString &path, const QString &entryName)
{
    for (;;) {
        // readdir gives null both at the end and on an error, and only errno tells them apart. It
        // is cleared every turn because packing the previous child may have left a value in it.
        errno = 0;
        const dirent *child = ::readdir(folder);
        if (!child) {
            const int error = errno;
            if (error != 0)
                return failSystem(FileArchive::CannotOpenError, error,
                                  QCoreApplication::translate("FileArchive", "Cannot list the folder %1").arg(path));
            return true;
        }
        const char *name = child->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const QString childName = QFile::decodeName(name);
        // The disk path and the entry name grow side by side: "/data/docs" packed as "backup/docs"
        // gives "/data/docs/a.txt" and "backup/docs/a.txt". Children may be files or folders,
        // whatever was asked of the top path.
        if (!addPath(path + u'/' + childName, composeName(entryName, childName), false))
            return false;
    }
}

} // namespace

bool addPath(archive *handle, FileArchive::State &state, const QString &path, const QString &prefix,
             const QString &name, bool folderOnly)
{
    // Cleaned first because the file name of a path ending in a slash is empty: "/data/docs/"
    // becomes "/data/docs", whose own name is "docs".
    const QString cleanPath = QDir::cleanPath(path);
    const QString ownName = name.isEmpty() ? QFileInfo(cleanPath).fileName() : name;
    Packer packer(handle, state);
    return packer.addPath(cleanPath, composeName(prefix, ownName), folderOnly);
}

bool addData(archive *handle, FileArchive::State &state, const QByteArray &data, const QString &name)
{
    if (isReservedName(state.settings, name)) {
        logLine(LogLevel::Warning, "Not packing %s: the name is reserved", qUtf8Printable(name));
        return true;
    }
    const Entry entry = makeEntry(name, AE_IFREG, FileEntryMode, data.size());
    // Data from memory has no file times, so the moment of packing stands in for them.
    const std::time_t now = std::time(nullptr);
    archive_entry_set_mtime(entry.get(), now, 0);
    archive_entry_set_ctime(entry.get(), now, 0);
    if (!writeHeader(handle, entry.get()))
        return false;
    const la_ssize_t written = archive_write_data(handle, data.constData(), std::size_t(data.size()));
    if (written < 0)
        return failArchive(handle);
    // A short write fails before the entry is finished or counted, as the header has already
    // promised the full size.
    if (written != data.size())
        return fail(MiscArchiveError, QCoreApplication::translate("FileArchive", "Only %1 of %2 bytes of %3 were taken")
                                          .arg(written)
                                          .arg(data.size())
                                          .arg(name));
    if (!finishEntry(handle))
        return false;
    countFileData(state, std::uint64_t(data.size()));
    return true;
}

// No data call and no counting are needed: zero bytes would add nothing to either total.
bool addEmptyFile(archive *handle, FileArchive::State &state, const QString &name)
{
    if (isReservedName(state.settings, name)) {
        logLine(LogLevel::Warning, "Not packing %s: the name is reserved", qUtf8Printable(name));
        return true;
    }
    const Entry entry = makeEntry(name, AE_IFREG, FileEntryMode, 0);
    return writeHeader(handle, entry.get()) && finishEntry(handle);
}

} // namespace FileArchiveDetail
