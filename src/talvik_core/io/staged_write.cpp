/*
 * Replaces a file or a whole folder so that its name leads to either the old contents or the new
 * ones. New contents are built beside the target under a random sibling name, flushed to disk,
 * renamed into place, and then the parent folder is flushed. The staged item stays under a flock
 * while its writer lives, and removeLeftovers reads that lock to tell work in progress from the
 * remains of a crash. For a folder the order is: construct, write the new files, linkContents for
 * the unchanged ones, then switchToTarget. StagedFile reports failure by false and a kept error
 * text, StagedFolder by exceptions.
 */
#include "talvik_core/io/staged_write.h"

#include "os/data_flush.h"
#include "os/file_descriptor.h"
#include "os/path_status.h"
#include "talvik_core/core/file_utils.h"
#include "talvik_core/core/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace StagedWrite {

namespace {

// isStagedName spells both infixes out again in its pattern, so a change here has to be made there
// too, or removeLeftovers would pass over the new names.
const QLatin1String kSavingInfix(".saving-");
const QLatin1String kRetiredInfix(".retired-");

QString systemText(int error)
{
    return FileUtils::systemErrorString(error);
}

[[noreturn]] void throwSystem(const QString &what, int error)
{
    throw std::runtime_error(
        QCoreApplication::translate("StagedWrite", "%1: %2").arg(what, systemText(error)).toStdString());
}

using Descriptor = Os::FileDescriptor;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// A rename or a new name is only sure to survive a power loss once the folder that holds it is
// flushed; a read-only descriptor is enough for that.
bool syncFolder(const QString &folder)
{
    const Descriptor fd(::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.isValid() && ::fsync(fd.get()) == 0;
}

// The staged name may have been removed by a sweeper between its making and
// the lock (a sweeper takes the lock of anything unlocked): the lock only
// counts when the name still leads to the locked file.
bool lockedUnderName(int fd, const QByteArray &name)
{
    // LOCK_NB makes a lock held elsewhere a plain failure instead of a wait, and the callers then
    // try another name. The lock belongs to the open descriptor and lasts until that is closed.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    struct stat opened
    {};
    struct stat named
    {};
    // Device and inode together identify a file. lstat looks at the name itself, so a symbolic
    // link put in its place does not pass for the locked file.
    return ::fstat(fd, &opened) == 0 && ::lstat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// Stands in for a hard link in linkTree. O_EXCL refuses a name that exists already, so a file the
// save wrote anew is not overwritten by the old one.
bool copyFileAt(int fromFolder, int toFolder, const char *name)
{
    const Descriptor from(::openat(fromFolder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status
    {};
    if (!from.isValid() || ::fstat(from.get(), &status) != 0)
        return false;
    const Descriptor to(
        ::openat(toFolder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, status.st_mode & 0777));
    if (!to.isValid())
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(from.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        // A count of zero is the end of the file. The copy is flushed here, since success means
        // that it is on disk.
        if (count == 0)
            return ::fsync(to.get()) == 0;
        // A write may take less than it was given: with 65536 bytes read and 40000 written, the
        // next round starts at buffer + 40000 with 25536 left.
        for (ssize_t done = 0; done < count;) {
            const ssize_t written = ::write(to.get(), buffer + done, std::size_t(count - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            done += written;
        }
    }
}

// Merges one folder level into the other and calls itself for subfolders. Names are resolved
// against the open descriptors, and the path in where serves only messages. Each level keeps its
// own listing and folder descriptors open until it returns, so depth costs descriptors.
void linkTree(int fromFolder, int toFolder, const QString &where)
{
    // closedir closes the descriptor that the listing was made from, while fromFolder is still the
    // caller's and is needed by the calls below: hence a duplicate. The two share one read
    // position, which is why the listing is rewound first.
    const int listFd = ::dup(fromFolder);
    DIR *listing = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!listing) {
        if (listFd >= 0)
            ::close(listFd);
        throwSystem(QCoreApplication::translate("StagedWrite", "Cannot list %1").arg(where), errno);
    }
    std::unique_ptr<DIR, int (*)(DIR *)> owned(listing, ::closedir);
    ::rewinddir(listing);
    while (const dirent *entry = ::readdir(listing)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat status
        {};
        // Not following links sends a symbolic link to the last branch, where it is logged and
        // left out, rather than carrying over what it points to.
        if (::fstatat(fromFolder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            throwSystem(
                QCoreApplication::translate("StagedWrite", "Cannot read %1/%2").arg(where, QFile::decodeName(name)),
                errno);
        if (S_ISDIR(status.st_mode)) {
            struct stat made
            {};
            // A folder that the save has made already is kept and filled up: if the staged data
            // folder holds only new.db and the target's holds old.db, the staged one ends with
            // both.
            const bool present = ::fstatat(toFolder, name, &made, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(made.st_mode);
            if (!present && ::mkdirat(toFolder, name, status.st_mode & 0777) != 0)
                throwSystem(QCoreApplication::translate("StagedWrite", "Cannot make a folder for %1/%2")
                                .arg(where, QFile::decodeName(name)),
                            errno);
            const Descriptor from(::openat(fromFolder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            const Descriptor to(::openat(toFolder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!from.isValid() || !to.isValid())
                throwSystem(
                    QCoreApplication::translate("StagedWrite", "Cannot open %1/%2").arg(where, QFile::decodeName(name)),
                    errno);
            linkTree(from.get(), to.get(), where + QLatin1Char('/') + QFile::decodeName(name));
        } else if (S_ISREG(status.st_mode)) {
            // What the staged folder holds already was written anew for it.
            if (::linkat(fromFolder, name, toFolder, name, 0) == 0 || errno == EEXIST)
                continue;
            // File systems without hard links get copies.
            if (!copyFileAt(fromFolder, toFolder, name) && errno != EEXIST)
                throwSystem(QCoreApplication::translate("StagedWrite", "Cannot carry %1/%2 over")
                                .arg(where, QFile::decodeName(name)),
                            errno);
        } else {
            logLine(LogLevel::Warning, "Not carried into the next save: %s/%s is no file or folder",
                    qUtf8Printable(where), name);
        }
    }
}

// The files the staged tree holds of its own (hard links to the target's
// files are on disk already) and its folders, deepest last.
void listTree(const QString &folder, QStringList &files, QStringList &folders)
{
    // The folder goes in before its children, so a parent stands ahead of all that is below it;
    // syncTree relies on this when it walks the list backwards.
    folders.append(folder);
    const QFileInfoList children =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &child : children) {
        if (child.isDir()) {
            listTree(child.filePath(), files, folders);
            continue;
        }
        struct stat status
        {};
        // A file linked from the target has at least two names and is passed over; one written or
        // copied for this save has a single name and is listed.
        if (::lstat(encoded(child.filePath()).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_nlink == 1)
            files.append(child.filePath());
    }
}

// Flushes what the save wrote and nothing else, as one batch: the write-back
// of every new file is started first so that the disk takes them together,
// then each is waited for, then the folders that name them are flushed,
// deepest first; a folder's fsync commits the journal that holds the new
// files' sizes and names and flushes the disk's cache.
bool syncFiles(const QStringList &files, QString *failed)
{
    // In batches, so that a large tree cannot run out of descriptors.
    constexpr qsizetype batchSize = 256;
    // With 600 files the batches are 0 to 255, 256 to 511 and 512 to 599; min keeps the last one
    // inside the list.
    for (qsizetype first = 0; first < files.size(); first += batchSize) {
        // Declared inside the loop so that the descriptors of one batch are closed before the next
        // batch opens its own.
        std::vector<Descriptor> opened;
        const qsizetype end = std::min(files.size(), first + batchSize);
        for (qsizetype i = first; i < end; ++i) {
            Descriptor fd(::open(encoded(files.at(i)).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
            if (!fd.isValid()) {
                *failed = files.at(i);
                return false;
            }
            Os::startWriteBack(fd.get());
            opened.push_back(std::move(fd));
        }
        for (std::size_t i = 0; i < opened.size(); ++i) {
            if (!Os::waitForData(opened[i].get())) {
                *failed = files.at(first + qsizetype(i));
                return false;
            }
        }
    }
    return true;
}

bool syncTree(const QString &folder, QString *failed)
{
    QStringList files;
    QStringList folders;
    listTree(folder, files, folders);
    if (!syncFiles(files, failed))
        return false;
    // Backwards through the list: for a, a/b, a/b/c the order is a/b/c, a/b, a, so a folder is
    // flushed after those below it.
    for (auto it = folders.crbegin(); it != folders.crend(); ++it) {
        if (!syncFolder(*it)) {
            *failed = *it;
            return false;
        }
    }
    return true;
}

QString randomSuffix()
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    // The array has 63 bytes with its closing zero; less one, bounded gives 0 to 61, always a
    // letter or digit. Six of them are what isStagedName expects.
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return suffix;
}

// Absolute and without a trailing slash, so that the staged name lands
// beside the target, never inside it.
QString cleanTarget(const QString &target)
{
    // For "/a/b/" this gives "/a/b", and the staged name becomes "/a/b.saving-" plus the suffix;
    // with the slash kept, it would be a hidden entry inside the folder.
    return QDir::cleanPath(QFileInfo(target).absoluteFilePath());
}

QString parentOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

// Without a successful commit the staged file is removed and the target stays as it was. After the
// rename in commit m_staged is empty and this does nothing.
StagedFile::~StagedFile()
{
    cancel();
}

// May be called again on the same object: a write still under way is dropped first, and the error
// state starts afresh.
bool StagedFile::open(const QString &target)
{
    cancel();
    m_error.clear();
    m_systemError = 0;
    m_target = cleanTarget(target);
    for (int attempt = 0; attempt < 5; ++attempt) {
        // mkostemp replaces the six X in place, so name afterwards holds the real path. Being in
        // the target's folder keeps the later rename within one directory.
        QByteArray name = encoded(m_target + kSavingInfix + QLatin1String("XXXXXX"));
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return failSystem(QCoreApplication::translate("StagedWrite", "Cannot create a file beside %1").arg(target),
                              errno);
        if (!lockedUnderName(fd, name)) {
            ::close(fd);
            continue;
        }
        // A file replaced keeps its permissions; a new one gets those of a
        // document.
        struct stat previous
        {};
        // mkostemp makes the file readable by its owner alone, so the mode has to be set in either
        // case.
        const mode_t mode = ::stat(encoded(m_target).constData(), &previous) == 0 ? (previous.st_mode & 07777) : 0644;
        ::fchmod(fd, mode);
        if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            ::unlink(name.constData());
            m_error = m_file.errorString();
            return false;
        }
        // Set only once the file is locked and open: a non-empty m_staged is what commit and
        // cancel take as a write under way.
        m_staged = QFile::decodeName(name);
        return true;
    }
    m_error = QCoreApplication::translate("StagedWrite", "Cannot create a file beside %1").arg(target);
    return false;
}

// The order matters: Qt's buffer to the system, data to disk, rename, then the folder. Renaming
// before the fsync could leave the target name on an empty or partial file after a power loss.
bool StagedFile::commit()
{
    if (m_staged.isEmpty()) {
        m_error = QCoreApplication::translate("StagedWrite", "Nothing is being written");
        return false;
    }
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError) {
        // Taken before cancel, because closing the file resets its error text.
        m_error = m_file.errorString();
        cancel();
        return false;
    }
    if (::fsync(m_file.handle()) != 0) {
        failSystem(QCoreApplication::translate("StagedWrite", "Cannot write %1").arg(m_target), errno);
        cancel();
        return false;
    }
    if (::rename(encoded(m_staged).constData(), encoded(m_target).constData()) != 0) {
        failSystem(QCoreApplication::translate("StagedWrite", "Cannot replace %1").arg(m_target), errno);
        cancel();
        return false;
    }
    // The staged name no longer exists; clearing it keeps a later cancel from unlinking anything.
    m_staged.clear();
    // The lock goes with the descriptor, after the rename.
    m_file.close();
    // The target already holds the new contents here. A false from this point means only that the
    // rename may not outlast a power loss, not that the old file is still there.
    if (!syncFolder(parentOf(m_target)))
        return failSystem(QCoreApplication::translate("StagedWrite", "Cannot flush the folder of %1").arg(m_target),
                          errno);
    return true;
}

// Always returns false, so that callers can return its result directly. Errors that come from Qt
// rather than a system call set m_error alone and leave m_systemError at 0.
bool StagedFile::failSystem(const QString &what, int error)
{
    m_systemError = error;
    m_error = QCoreApplication::translate("StagedWrite", "%1: %2").arg(what, systemText(error));
    return false;
}

void StagedFile::cancel()
{
    // m_error is left alone, so commit can record its reason first and then call this.
    if (m_staged.isEmpty())
        return;
    ::unlink(encoded(m_staged).constData());
    m_staged.clear();
    m_file.close();
}

StagedFolder::StagedFolder(const QString &target) : m_target(cleanTarget(target))
{
    for (int attempt = 0; attempt < 5 && m_fd < 0; ++attempt) {
        QByteArray name = encoded(m_target + kSavingInfix + QLatin1String("XXXXXX"));
        // A failure to make the folder throws at once; only a lost lock leads to another of the
        // five attempts.
        if (!::mkdtemp(name.data()))
            throwSystem(QCoreApplication::translate("StagedWrite", "Cannot make a folder beside %1").arg(target),
                        errno);
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0 && lockedUnderName(fd, name)) {
            m_fd = fd;
            m_staged = QFile::decodeName(name);
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    if (m_fd < 0)
        throw std::runtime_error(
            QCoreApplication::translate("StagedWrite", "Cannot make a folder beside %1").arg(target).toStdString());
    ::fchmod(m_fd, 0755);
}

// Removes the staged folder only if the switch did not happen. If switchToTarget threw after
// switching, m_staged names the previous contents, which are left for removeLeftovers. The lock is
// released last, after any removal.
StagedFolder::~StagedFolder()
{
    if (!m_switched && !m_staged.isEmpty())
        FileUtils::removePath(m_staged);
    if (m_fd >= 0)
        ::close(m_fd);
}

// The target must exist, and the save's new files must be written before this call, since linkTree
// leaves names that are present alone. A linked file is the same file as the target's: changing it
// in place would change the previous save too.
void StagedFolder::linkContents()
{
    const Descriptor from(::open(encoded(m_target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!from.isValid())
        throwSystem(QCoreApplication::translate("StagedWrite", "Cannot open %1").arg(m_target), errno);
    linkTree(from.get(), m_fd, m_target);
}

// Flushes file data but no folders. switchToTarget lists and flushes the tree again, so files
// written after this call are still covered.
void StagedFolder::flushWritten()
{
    QStringList files;
    QStringList folders;
    listTree(m_staged, files, folders);
    QString failed;
    if (!syncFiles(files, &failed)) {
        // Saved at once, because building the message may change errno.
        const int error = errno;
        throwSystem(QCoreApplication::translate("StagedWrite", "Cannot flush %1").arg(failed), error);
    }
}

void StagedFolder::switchToTarget()
{
    QString failed;
    // All contents and folders reach the disk before the target name can lead to them.
    if (!syncTree(m_staged, &failed)) {
        const int error = errno;
        throwSystem(QCoreApplication::translate("StagedWrite", "Cannot flush %1").arg(failed), error);
    }
    const QByteArray staged = encoded(m_staged);
    const QByteArray target = encoded(m_target);
    struct stat status
    {};
    if (::lstat(target.constData(), &status) != 0) {
        if (::rename(staged.constData(), target.constData()) != 0)
            throwSystem(QCoreApplication::translate("StagedWrite", "Cannot move %1 into place").arg(m_target), errno);
        // There were no previous contents, so m_staged is emptied and nothing is removed at the
        // end.
        m_switched = true;
        m_staged.clear();
    } else if (::renameat2(AT_FDCWD, staged.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0) {
        // The staged name now holds the previous contents.
        m_switched = true;
    } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
        // Two renames: a crash between them leaves the previous contents
        // under the retired name, where removeLeftovers finds them.
        const QString retired = m_target + kRetiredInfix + randomSuffix();
        if (::rename(target.constData(), encoded(retired).constData()) != 0)
            throwSystem(QCoreApplication::translate("StagedWrite", "Cannot move %1 aside").arg(m_target), errno);
        if (::rename(staged.constData(), target.constData()) != 0) {
            // Saved before the previous contents are moved back, as that rename may set errno
            // itself.
            const int error = errno;
            ::rename(encoded(retired).constData(), target.constData());
            throwSystem(QCoreApplication::translate("StagedWrite", "Cannot move %1 into place").arg(m_target), error);
        }
        m_switched = true;
        // From here m_staged names the previous contents, as it does after an exchange, so the
        // removal below serves both ways.
        m_staged = retired;
    } else {
        throwSystem(QCoreApplication::translate("StagedWrite", "Cannot switch %1 to its new contents").arg(m_target),
                    errno);
    }
    // The switch is made durable before the previous contents are deleted; the other way round, a
    // power loss could keep the deletion and lose the switch.
    if (!syncFolder(parentOf(m_target)))
        throwSystem(QCoreApplication::translate("StagedWrite", "Cannot flush the folder of %1").arg(m_target), errno);
    if (!m_staged.isEmpty())
        FileUtils::removePath(m_staged);
    m_staged.clear();
}

bool isStagedName(const QString &name)
{
    // "db.saving-a1B2c3" matches; "db.saving-old" does not, having three characters after the dash
    // instead of six.
    static const QRegularExpression pattern(QStringLiteral("\\.(saving|retired)-[A-Za-z0-9]{6}$"));
    return pattern.match(name).hasMatch();
}

// Clears or restores what earlier saves of this target left beside it. An unlocked staged item is
// unfinished and goes; a retired one holds previous contents and is moved back when the target is
// missing.
void removeLeftovers(const QString &target)
{
    const QFileInfo targetInfo(cleanTarget(target));
    const QDir folder = targetInfo.absoluteDir();
    const QString name = targetInfo.fileName();
    const QStringList candidates =
        folder.entryList({name + kSavingInfix + QLatin1Char('*'), name + kRetiredInfix + QLatin1Char('*')},
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // A target the system could not look at may well be there: nothing is
    // restored over it, or removed that might be all that is left of it.
    const Os::PathStatus there = Os::PathStatus::of(targetInfo.absoluteFilePath(), Os::PathStatus::Links::Stay);
    if (there.couldNotLook() && !candidates.isEmpty()) {
        logLine(LogLevel::Warning, "Leaving what a save left beside %s: it cannot be looked at (%s)",
                qUtf8Printable(target), qUtf8Printable(FileUtils::systemErrorString(there.error())));
        return;
    }
    bool targetExists = there.isPresent();
    for (const QString &candidate : candidates) {
        // The wildcards also catch names that merely begin alike, such as a user's
        // "db.saving-old"; those are not touched.
        if (!isStagedName(candidate))
            continue;
        const QString path = folder.filePath(candidate);
        const bool retired = candidate.contains(kRetiredInfix);
        if (retired && !targetExists) {
            if (::rename(encoded(path).constData(), encoded(targetInfo.absoluteFilePath()).constData()) == 0) {
                logLine(LogLevel::Warning, "Restored %s from %s, left by a save that did not finish",
                        qUtf8Printable(target), qUtf8Printable(candidate));
                // Any further retired candidate now finds a target in place and is removed instead
                // of restored.
                targetExists = true;
                continue;
            }
        }
        if (!retired) {
            // O_NONBLOCK keeps the open from waiting on something like a pipe under that name. The
            // system drops a flock when its process ends, so a lock that can be taken has no
            // living writer behind it.
            const Descriptor fd(::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
            // Held: its writer is still at work.
            if (fd.isValid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
                continue;
        }
        if (FileUtils::removePath(path))
            logLine(LogLevel::Notice, "Removed %s, left by a save that did not finish", qUtf8Printable(path));
        else
            logLine(LogLevel::Warning, "Cannot remove %s, left by a save that did not finish", qUtf8Printable(path));
    }
}

} // namespace StagedWrite
