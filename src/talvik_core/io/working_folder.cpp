#include "talvik_core/io/working_folder.h"

#include "talvik_core/core/detached_work.h"
#include "talvik_core/core/file_utils.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/progress_relay.h"
#include "talvik_core/core/progress_tracker.h"
#include "talvik_core/core/run_beside.h"
#include "talvik_core/io/file_archive.h"
#include "talvik_core/io/folder_manifest.h"
#include "talvik_core/io/staged_write.h"

#include "os/file_descriptor.h"
#include "os/path_status.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSysInfo>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <csignal>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

QString errnoText(int error)
{
    return FileUtils::systemErrorString(error);
}

QString quotedPath(const QString &path)
{
    return QStringLiteral("\u201C%1\u201D").arg(QDir::toNativeSeparators(path));
}

// Why a lock was not taken, in words: the error the write of its file met
// when there was one (a full disk names the folder whose disk it is), else
// what the lock says.
QString lockFailureText(QLockFile::LockError error, int code, const QString &folder)
{
    if (code != 0)
        return FileUtils::writeErrorString(code, folder);
    if (error == QLockFile::LockFailedError)
        return WorkingFolder::tr("another instance holds it, or left it behind where it cannot be removed");
    if (error == QLockFile::PermissionError)
        return errnoText(EACCES);
    return WorkingFolder::tr("its lock file could not be written");
}

using Os::PathStatus;

// What is at a name itself, a link taken as the link.
PathStatus lookAt(const QString &path)
{
    return PathStatus::of(path, PathStatus::Links::Stay);
}

QString lockPathOf(const QString &folder)
{
    return folder + QLatin1Char('/') + QLatin1String(WorkingFolder::kLockFileName);
}

// An old working folder that the clean-up may delete, with the trial lock
// that keeps other instances out of it until its fate is decided. A folder
// whose lock file cannot even be made has no lock: nobody can hold it.
struct FreeFolder
{
    QString path;
    std::unique_ptr<QLockFile> lock;
};

// Free: no running instance holds the folder. The lock is held from here on,
// or is null when no lock file exists nor can be made.
struct TrialLock
{
    bool free = false;
    std::unique_ptr<QLockFile> lock;
};

void removeOddLock(const QString &folder);

TrialLock tryTrialLock(const QString &folder)
{
    removeOddLock(folder);
    const QString lockPath = lockPathOf(folder);
    auto lock = std::make_unique<QLockFile>(lockPath);
    // Only a lock whose owner no longer runs counts as stale: an instance
    // that has had a document open for a long time still holds it.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return {true, std::move(lock)};
    // No lock file can be made, and the system says there is none: nobody
    // holds the folder. A lock file it could not look at may be held.
    return {lookAt(lockPath).isAbsent(), nullptr};
}

// Deletes everything but the lock file while the lock is held, then lets go
// and removes the emptied folder. An instance that takes the folder over in
// between finds it empty and expands its document afresh; the final rmdir
// then fails on its lock file and leaves the folder to it.
void removeFreeFolder(FreeFolder &folder)
{
    if (!folder.lock) {
        FileUtils::removePath(folder.path);
        return;
    }
    const QDir dir(folder.path);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry != QLatin1String(WorkingFolder::kLockFileName))
            FileUtils::removePath(dir.filePath(entry));
    }
    folder.lock.reset();
    QDir().rmdir(folder.path);
}

// Old working folders removed beside the opening thread, each named by its
// clean path: the clean-up runs inside an open. Each removal holds the
// folder's trial lock until it is done; an open in this process that wants
// one of those folders waits for its removal (waitUntilRemoved), since to it
// the lock would look like another instance's.
DetachedWork &folderRemovals()
{
    static DetachedWork removals;
    return removals;
}

DetachedWork::Piece folderRemoval(FreeFolder folder)
{
    auto owned = std::make_shared<FreeFolder>(std::move(folder));
    return {QDir::cleanPath(owned->path), [owned] { removeFreeFolder(*owned); }};
}

void waitUntilRemoved(const QString &folder)
{
    folderRemovals().waitUntilDone(QDir::cleanPath(folder));
}

// The folder and those of its parents that do not exist yet, deepest first.
QStringList missingFolders(const QString &folder)
{
    QStringList missing;
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!path.isEmpty() && lookAt(path).isAbsent()) {
        missing.append(path);
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    return missing;
}

// A new folder's name lives in the folder above it: the unpack flushes what
// it writes into the working folder, but the working folder's own name, and
// that of any parent made with it, are flushed here, each folder above a new
// one once. 0, or the errno of the failed flush.
int syncParents(const QStringList &madeFolders)
{
    for (const QString &made : madeFolders) {
        const Os::FileDescriptor parent(
            ::open(QFile::encodeName(QFileInfo(made).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!parent.isValid() || ::fsync(parent.get()) != 0)
            return errno;
    }
    return 0;
}

// Anything at a lock file's name that is not a lock file: a folder, a link
// (dangling or not), a device, or a file that holds no lock's lines. QLockFile
// can neither take nor break such a name, so the location would never open
// again; no instance holds it, so it is removed. A file whose lines do not
// read as a lock may be one that a starting instance has only just made:
// its maker holds an advisory lock on it from the start, which is tried
// before the file goes.
QString oddLockKind(const QString &lockPath)
{
    const QByteArray encoded = QFile::encodeName(lockPath);
    const PathStatus status = lookAt(lockPath);
    if (!status.isPresent())
        return QString();
    if (status.isLink())
        return QStringLiteral("a symbolic link");
    if (status.isFolder())
        return QStringLiteral("a folder");
    if (!status.isFile())
        return QStringLiteral("no regular file");
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray firstLine = file.readLine(64).trimmed();
    bool isNumber = false;
    if (firstLine.toLongLong(&isNumber) > 0 && isNumber)
        return QString();
    const Os::FileDescriptor fd(::open(encoded.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.isValid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return QString();
    return firstLine.isEmpty() && file.size() == 0 ? QStringLiteral("an empty file")
                                                   : QStringLiteral("a file that holds no lock");
}

// Removes an odd lock (see oddLockKind) so that the folder's lock can be
// taken; says so in the log.
void removeOddLock(const QString &folder)
{
    const QString lockPath = lockPathOf(folder);
    const QString kind = oddLockKind(lockPath);
    if (kind.isEmpty())
        return;
    const bool removed = lookAt(lockPath).isFolder() ? QDir(lockPath).removeRecursively() : QFile::remove(lockPath);
    if (removed)
        logLine(LogLevel::Notice, "Removed the stale lock %s: it was %s, not a lock file", qUtf8Printable(lockPath),
                qUtf8Printable(kind));
    else
        logLine(LogLevel::Warning, "Cannot remove the stale lock %s (%s)", qUtf8Printable(lockPath),
                qUtf8Printable(kind));
}

QString recordPathOf(const QString &folder)
{
    return folder + QLatin1Char('/') + QLatin1String(WorkingFolder::kRecordFileName);
}

constexpr char kRecordMagic[] = "working-folder 1";
constexpr char kOpenedKey[] = "opened ";
constexpr char kPackedKey[] = "packed ";
constexpr char kPendingKey[] = "pending ";

// What the working folder's record says: that the open which made the
// folder completed (its mere presence), and which save of the contents the
// packed file holds, when the file was written from the folder since. A
// save of the file records, before its file takes the document's name,
// which save of the contents that file holds and the file's identity
// (pending, pendingFile): whoever finds the record later tells by the file
// at the name whether that step happened.
struct FolderRecord
{
    QDateTime opened;
    QByteArray packed;
    QByteArray pending;
    QByteArray pendingFile;
};

QByteArray recordText(const FolderRecord &record)
{
    QByteArray body = QByteArray(kRecordMagic) + '\n' + kOpenedKey +
                      record.opened.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n' + kPackedKey +
                      (record.packed.isEmpty() ? QByteArray("-") : record.packed) + '\n';
    if (!record.pending.isEmpty() && !record.pendingFile.isEmpty())
        body += kPendingKey + record.pending + ' ' + record.pendingFile + '\n';
    return body + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n';
}

// What a read of the record found. No record, when the system said that
// there is none: the open that made the folder never completed, or the
// document was closed. A record that is there but does not parse (cut,
// zeroed, flipped, oversized) is damaged: it says nothing of what the
// folder holds, so the folder is taken to hold work. A record that could
// not be read says nothing either: systemError has the errno.
struct RecordRead
{
    std::optional<FolderRecord> record;
    int systemError = 0;
    bool damaged = false;
};

std::optional<FolderRecord> parseRecord(const QByteArray &text)
{
    const QList<QByteArray> lines = text.split('\n');
    const qsizetype count = lines.size();
    if ((count != 5 && count != 6) || !lines.last().isEmpty() || lines.at(0) != kRecordMagic ||
        !lines.at(1).startsWith(kOpenedKey) || !lines.at(2).startsWith(kPackedKey) ||
        (count == 6 && !lines.at(3).startsWith(kPendingKey)))
        return std::nullopt;
    const QByteArray body = lines.mid(0, count - 2).join('\n') + '\n';
    if (lines.at(count - 2) != QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex())
        return std::nullopt;
    FolderRecord record;
    record.opened =
        QDateTime::fromString(QString::fromLatin1(lines.at(1).mid(int(sizeof kOpenedKey) - 1)), Qt::ISODateWithMs);
    const QByteArray packed = lines.at(2).mid(int(sizeof kPackedKey) - 1);
    if (!record.opened.isValid())
        return std::nullopt;
    if (packed != "-")
        record.packed = packed;
    if (count == 6) {
        const QList<QByteArray> pending = lines.at(3).mid(int(sizeof kPendingKey) - 1).split(' ');
        if (pending.size() != 2 || pending.at(0).isEmpty() || pending.at(1).isEmpty())
            return std::nullopt;
        record.pending = pending.at(0);
        record.pendingFile = pending.at(1);
    }
    return record;
}

RecordRead readRecord(const QString &folder)
{
    QFile file(recordPathOf(folder));
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int code = errno != 0 ? errno : EIO;
        return {std::nullopt, code == ENOENT ? 0 : code};
    }
    // One byte past the bound is enough to tell a record too large.
    constexpr qint64 kMaxRecordBytes = 4096;
    try {
        errno = 0;
        const QByteArray text = file.read(kMaxRecordBytes + 1);
        if (file.error() != QFileDevice::NoError)
            return {std::nullopt, errno != 0 ? errno : EIO};
        std::optional<FolderRecord> record = text.size() > kMaxRecordBytes ? std::nullopt : parseRecord(text);
        return {record, 0, !record};
    } catch (const std::bad_alloc &) {
        return {std::nullopt, ENOMEM};
    }
}

// Whether a name is there, by the system's word: 0 when it is, ENOENT when
// it is not, another errno when the system could not tell.
int presence(const QString &path)
{
    const PathStatus status = lookAt(path);
    return status.isPresent() ? 0 : status.isAbsent() ? ENOENT : status.error();
}

// The identity of the file a descriptor or a name leads to: device, inode,
// size and modification time. A rename keeps all four; another file at the
// name, or the same one written since, has others.
QByteArray identityOf(const PathStatus &status)
{
    if (!status.isFile())
        return QByteArray();
    const std::int64_t seconds = status.modifiedNs() / 1000000000;
    return QByteArray::number(quint64(status.device())) + ':' + QByteArray::number(quint64(status.inode())) + ':' +
           QByteArray::number(qint64(status.size())) + ':' + QByteArray::number(qint64(seconds)) + '.' +
           QByteArray::number(qint64(status.modifiedNs() - seconds * 1000000000));
}

QByteArray fileIdentity(const QString &path)
{
    return identityOf(PathStatus::of(path));
}

QByteArray openFileIdentity(int fd)
{
    return identityOf(PathStatus::ofDescriptor(fd));
}

// Which save of the contents the file at path holds by the record: the
// pending one when the file there is the one its save was writing.
QByteArray heldSave(const FolderRecord &record, const QString &path)
{
    if (!record.pending.isEmpty() && fileIdentity(path) == record.pendingFile)
        return record.pending;
    return record.packed;
}

bool syncFolderOf(const QString &path)
{
    const Os::FileDescriptor fd(
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.isValid() && ::fsync(fd.get()) == 0;
}

// Written and flushed as a database save writes its files: a kill or power
// loss leaves the previous record or this one.
bool writeRecord(const QString &folder, const FolderRecord &record)
{
    const QString path = recordPathOf(folder);
    StagedWrite::removeLeftovers(path);
    StagedWrite::StagedFile file;
    const QByteArray text = recordText(record);
    if (!file.open(path) || file.device().write(text) != text.size() || !file.commit()) {
        logLine(LogLevel::Error, "Cannot record the state of the working folder %s: %s", qUtf8Printable(folder),
                qUtf8Printable(file.errorString()));
        return false;
    }
    return true;
}

// From here on the folder holds nothing of a completed open: whatever
// happens until a new record is written, the next open expands the file.
// The folder's flush is made sure of before the record goes: a record
// removed without it would leave the next open to guess. 0, or the errno.
int removeRecord(const QString &folder)
{
    const QString path = recordPathOf(folder);
    StagedWrite::removeLeftovers(path);
    if (const int there = presence(path); there != 0)
        return there == ENOENT ? 0 : there;
    const Os::FileDescriptor fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isValid()) {
        const int code = errno;
        logLine(LogLevel::Error, "Cannot open the working folder %s: %s", qUtf8Printable(folder),
                qUtf8Printable(errnoText(code)));
        return code != 0 ? code : EIO;
    }
    errno = 0;
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
        const int code = errno;
        logLine(LogLevel::Error, "Cannot remove the record of the working folder %s: %s", qUtf8Printable(folder),
                qUtf8Printable(errnoText(code)));
        return code;
    }
    if (::fsync(fd.get()) != 0) {
        const int code = errno;
        logLine(LogLevel::Error, "Cannot flush the working folder %s: %s", qUtf8Printable(folder),
                qUtf8Printable(errnoText(code)));
        return code != 0 ? code : EIO;
    }
    return 0;
}

// Where an unreadable working folder is set aside: beside the others, under
// the name the open of its file looks for with a mark and the time of its
// own. The clean-up never takes such a folder.
constexpr char kSetAsideMark[] = ".unread-";

bool isSetAside(const QString &name)
{
    return name.contains(QLatin1String(kSetAsideMark));
}

// A set-aside name ends in the time it was set aside and a digest of the
// identity of the file it was set aside from (see fileIdentity): a file at
// the path with another identity was saved since, and holds newer work than
// the folder. Names without the digest come from earlier versions.
QString fileIdentityDigest(const QByteArray &identity)
{
    return QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Md5).toHex());
}

// Whether the folder set aside under that name is older than the file's
// last save.
bool setAsideBeforeASave(const QString &name, const QByteArray &identity)
{
    const qsizetype mark = name.lastIndexOf(QLatin1String(kSetAsideMark));
    if (mark < 0)
        return false;
    const QString rest = name.mid(mark + qsizetype(sizeof kSetAsideMark) - 1);
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return false;
    return rest.mid(dash + 1) != fileIdentityDigest(identity);
}

// Whether the holder of a lock on this host runs: only a process seen alive
// holds a lock.
bool processRuns(qint64 pid)
{
    if (pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Earlier versions compared a left working folder with its file by
// unpacking the file into a temporary folder ("<application>-XXXXXX",
// holding only the packed folder); a kill left it there for good. Such a
// name says nothing of who made it, and another running process may be
// using a folder of that form right now: only one untouched for a day is
// taken for a leftover, as temporary-file cleaners do.
void removeComparisonLeftovers(const QString &packedFolderName)
{
    if (packedFolderName.isEmpty())
        return;
    QString application = QCoreApplication::applicationName();
    if (application.isEmpty())
        application = QStringLiteral("qt_temp");
    const QRegularExpression pattern(
        QStringLiteral("^%1-[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(application)));
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    const QDir temp(QDir::tempPath());
    const QFileInfoList folders =
        temp.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo &folder : folders) {
        if (!pattern.match(folder.fileName()).hasMatch())
            continue;
        if (const PathStatus status = lookAt(folder.absoluteFilePath());
            !status.isFolder() || status.modified() > dayAgo)
            continue;
        const QString path = folder.absoluteFilePath();
        const QStringList inside =
            QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (inside != QStringList{packedFolderName})
            continue;
        if (QDir(path).removeRecursively())
            logLine(LogLevel::Notice, "Removed %s, left by a comparison with a location file that did not finish",
                    qUtf8Printable(path));
    }
}

// Whether the name is a symbolic link that leads to the folder.
bool isLinkTo(const QString &link, const QString &folder)
{
    return lookAt(link).isLink() && !folder.isEmpty() &&
           QFileInfo(link).canonicalFilePath() == QFileInfo(folder).canonicalFilePath();
}

} // namespace

WorkingFolder::WorkingFolder(int keepOnClose, int keepCount) : m_keepCount(keepCount), m_keepOnClose(keepOnClose)
{
}

WorkingFolder::~WorkingFolder()
{
    closeHere();
}

void WorkingFolder::close()
{
    if (m_workingFolder.isEmpty())
        return;
    // The record's flush, the rename or the removal of the folder's tree
    // wait for the disk beside this thread, in that order.
    waitForDisk([this] { closeHere(); });
}

void WorkingFolder::waitForDisk(const std::function<void()> &work)
{
    waitForDiskBeside(work, [this] { whileUnpacking(); });
}

void WorkingFolder::closeHere()
{
    const QString closing = std::exchange(m_workingFolder, QString());
    if (closing.isEmpty())
        return;
    const auto released = qScopeGuard([this] { releaseLock(); });
    // A failed open let go of the lock; another instance may hold the folder
    // by now, and its work is not ours to move or delete.
    if (!isLocked()) {
        TrialLock trial = tryTrialLock(closing);
        if (!trial.free)
            return;
        m_lock = std::move(trial.lock);
    }
    // Work left by an ended instance that nobody has decided on yet (the
    // login was cancelled, or the load failed) stays as it was left, so that
    // the next open asks again.
    if (m_leftWork) {
        releaseLock();
        return;
    }
    // Closed: whatever the folder holds was saved into the file or given up.
    if (m_holdsDocument)
        removeRecord(closing);
    if (!m_renameTarget.isEmpty()) {
        releaseLock();
        // The name the folder had from the save that gave the document its
        // path leads here: the folder itself takes it now.
        if (isLinkTo(m_renameTarget, closing))
            QFile::remove(m_renameTarget);
        // Never onto an existing folder: that one belongs to someone else.
        if (lookAt(m_renameTarget).isAbsent() && !QDir().rename(closing, m_renameTarget))
            logLine(LogLevel::Warning, "Cannot rename the working folder %s to %s", qUtf8Printable(closing),
                    qUtf8Printable(m_renameTarget));
        return;
    }
    if (m_keepOnClose == 0) {
        if (isLinkTo(m_nameLink, closing))
            QFile::remove(m_nameLink);
        FreeFolder folder{closing, std::move(m_lock)};
        removeFreeFolder(folder);
    }
}

void WorkingFolder::setProjectPath(const QString &path)
{
    if (path == m_projectPath)
        return;
    m_projectPath = path;
    const QString base = projectsBase();
    if (!base.isEmpty())
        m_renameTarget = namedFolder(base, path);
}

QString WorkingFolder::namedFolder(const QString &base, const QString &path) const
{
    if (path.isEmpty())
        return base + folderName(path, uuid());
    const QFileInfo info(path);
    QString real = info.canonicalFilePath();
    // A file not written yet: the real path of the folder it goes into.
    if (real.isEmpty()) {
        const QString folder = info.absoluteDir().canonicalPath();
        real = folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
    }
    return base + folderName(real, uuid());
}

std::optional<QDateTime> WorkingFolder::folderTime(const QString &) const
{
    return QDateTime();
}

int WorkingFolder::prepareExisting(const QString &, QString &)
{
    return 0;
}

bool WorkingFolder::confirmBreakLock()
{
    return false;
}

bool WorkingFolder::confirmRecover(const QString &, const QDateTime &, const QDateTime &)
{
    return false;
}

bool WorkingFolder::confirmSetAside(const QString &, const QString &, const QString &, const QString &)
{
    return false;
}

WorkingFolder::OlderCopyChoice WorkingFolder::chooseOlderCopy(const QString &, const QString &, const QDateTime &,
                                                              QString &)
{
    return OlderCopyChoice::Keep;
}

bool WorkingFolder::writeFolderContents(QFileDevice *, const QString &)
{
    return false;
}

void WorkingFolder::reportOlderCopyFailed(const QString &folder, const QString &copyPath, const QString &error)
{
    logLine(LogLevel::Error, "Cannot write %s from %s: %s", qUtf8Printable(copyPath), qUtf8Printable(folder),
            qUtf8Printable(error));
}

void WorkingFolder::reportUnrecoverableWork(const QString &, const QDateTime &, const QStringList &)
{
}

QString WorkingFolder::contentsManifest() const
{
    return QString();
}

bool WorkingFolder::writeHeader(QIODevice *)
{
    return true;
}

int WorkingFolder::readHeader(QIODevice *, QString &)
{
    return 0;
}

void WorkingFolder::whileUnpacking()
{
}

bool WorkingFolder::afterExpand(const QString &)
{
    return true;
}

void WorkingFolder::holdWhilePacking(bool)
{
}

bool WorkingFolder::writeContents(QFileDevice *, quint64 &, ProgressTracker *)
{
    return false;
}

QStringList WorkingFolder::reservedNames()
{
    // A packed file that carried a lock file would otherwise replace the one
    // this instance holds, and another instance would take that for stale.
    return {QLatin1String(kLockFileName), QLatin1String(kRecordFileName)};
}

bool WorkingFolder::isLocked() const
{
    return m_lock && m_lock->isLocked();
}

QString WorkingFolder::folderName(const QString &projectPath, const QUuid &uuid)
{
    const QString uuidText = uuid.toString(QUuid::WithBraces);
    if (projectPath.isEmpty())
        return uuidText;
    QString path = projectPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5).toHex();
    return uuidText + QLatin1Char('-') + QString::fromLatin1(digest);
}

QString WorkingFolder::projectsBase() const
{
    QString base = projectsFolder();
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

void WorkingFolder::releaseLock()
{
    m_lock.reset();
}

WorkingFolder::FolderHolds WorkingFolder::folderHolds(const QString &folder) const
{
    const QString manifestName = contentsManifest();
    if (manifestName.isEmpty())
        return FolderHolds::NoWork;
    const RecordRead record = readRecord(folder);
    if (record.systemError != 0 || record.damaged)
        return FolderHolds::Unknown;
    // No completed open, or a closed document: nothing but the file.
    if (!record.record)
        return FolderHolds::NoWork;
    const QString manifestPath = folder + QLatin1Char('/') + manifestName;
    const PathStatus there = lookAt(manifestPath);
    if (there.isAbsent())
        return FolderHolds::NoWork;
    if (there.couldNotLook())
        return FolderHolds::Unknown;
    int error = 0;
    const std::optional<FolderManifest> manifest = FolderManifest::read(manifestPath, &error);
    if (error != 0 || !manifest)
        return FolderHolds::Unknown;
    // Only the save that the file is recorded to hold is proof: a pending
    // one may never have reached the file.
    return manifest->identity() == record.record->packed ? FolderHolds::NoWork : FolderHolds::Work;
}

void WorkingFolder::cleanUp(const QString &base)
{
    const QFileInfoList folders =
        QDir(base).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);

    // Only folders proven to hold no more than their file go, by age and
    // count. One with work its file lacks, or whose state cannot be read,
    // stays for the open of its file, which asks the user. Each folder's
    // trial lock is held only while it is looked at, and again while it is
    // removed: another instance that opens it meanwhile waits moments, not
    // for the whole clean-up.
    std::vector<QString> undated;
    std::multimap<QDateTime, QString> dated;
    for (const QFileInfo &info : folders) {
        const QString path = info.absoluteFilePath();
        // A folder set aside because it could not be read waits for the
        // open that finds it readable again.
        if (isSetAside(info.fileName()))
            continue;
        const TrialLock trial = tryTrialLock(path);
        if (!trial.free)
            continue;
        if (const FolderHolds holds = folderHolds(path); holds != FolderHolds::NoWork) {
            logLine(LogLevel::Info, "Keeping %s: %s", qUtf8Printable(path),
                    holds == FolderHolds::Work ? "it holds work that its file lacks"
                                               : "what it holds cannot be read now");
            continue;
        }
        const std::optional<QDateTime> time = folderTime(path);
        if (!time) {
            logLine(LogLevel::Info, "Keeping %s: its age cannot be read now", qUtf8Printable(path));
            continue;
        }
        if (time->isNull())
            undated.push_back(path);
        else
            dated.emplace(*time, path);
    }

    // The oldest go first, room kept for keepCount - 1 beside the folder
    // about to be made.
    std::vector<QString> candidates = std::move(undated);
    const std::size_t keep = std::size_t(std::max(m_keepCount - 1, 0));
    std::size_t excess = dated.size() > keep ? dated.size() - keep : 0;
    for (auto oldest = dated.begin(); excess > 0; ++oldest, --excess)
        candidates.push_back(oldest->second);
    std::vector<DetachedWork::Piece> removals;
    for (const QString &path : candidates) {
        // Looked at again under the lock: an instance may have opened and
        // used it since.
        TrialLock trial = tryTrialLock(path);
        if (!trial.free || folderHolds(path) != FolderHolds::NoWork)
            continue;
        logLine(LogLevel::Info, "Removing %s, a copy of its file that is no longer used", qUtf8Printable(path));
        removals.push_back(folderRemoval({path, std::move(trial.lock)}));
    }
    folderRemovals().start(std::move(removals), QStringLiteral("Removing old working folders"));
    // Names that led to folders removed since.
    const QFileInfoList links = QDir(base).entryInfoList(QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &link : links) {
        if (lookAt(link.absoluteFilePath()).isLink() && PathStatus::of(link.absoluteFilePath()).isAbsent())
            QFile::remove(link.absoluteFilePath());
    }
}

bool WorkingFolder::createAndLock(const QString &folder)
{
    // The folder's name and its lock file are flushed, and a lock held for
    // a moment waited for, beside this thread.
    bool locked = false;
    waitForDisk([&] { locked = createAndLockHere(folder); });
    return locked;
}

bool WorkingFolder::createAndLockHere(const QString &folder)
{
    // A folder that is not made names the one that would have held it.
    const QString parent = QFileInfo(folder).absolutePath();
    bool created = false;
    const PathStatus there = PathStatus::of(folder);
    if (there.couldNotLook()) {
        m_lastError = tr("The working folder %1 cannot be read: %2").arg(folder, errnoText(there.error()));
        return false;
    }
    if (!there.isFolder()) {
        const QStringList missing = missingFolders(folder);
        std::error_code error;
        std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
        if (error || !PathStatus::of(folder).isFolder()) {
            const int code = error ? error.value() : EEXIST;
            m_lastError = tr("Unable to create the working folder %1: %2")
                              .arg(quotedPath(folder), FileUtils::writeErrorString(code, parent));
            return false;
        }
        created = true;
        if (const int code = syncParents(missing); code != 0) {
            m_lastError = tr("Unable to create the working folder %1: %2")
                              .arg(quotedPath(folder), FileUtils::writeErrorString(code, parent));
            FileUtils::removePath(folder);
            return false;
        }
    }

    removeOddLock(folder);
    m_lock = std::make_unique<QLockFile>(lockPathOf(folder));
    errno = 0;
    if (m_lock->tryLock(int(m_lockWait.count())))
        return true;
    // A lock held by another instance was waited for: errno tells nothing.
    const int code = m_lock->error() == QLockFile::LockFailedError ? 0 : errno;
    m_lastError = tr("Failed to lock the working folder %1: %2")
                      .arg(quotedPath(folder), lockFailureText(m_lock->error(), code, created ? parent : folder));
    m_lock.reset();
    if (created)
        FileUtils::removePath(folder);
    return false;
}

int WorkingFolder::takeOver(const QString &folder, bool *leftByEndedProcess)
{
    if (leftByEndedProcess)
        *leftByEndedProcess = false;
    const QString lockPath = lockPathOf(folder);
    qint64 pid = 0;
    QString host;
    QString application;
    int code = 0;
    const auto taken = [&] {
        if (leftByEndedProcess)
            *leftByEndedProcess = true;
        return int(Opened);
    };
    // Anything but a holder seen alive is said as what it is: the lock is
    // not taken, and nobody is asked about an instance that may not exist.
    const auto notTaken = [&](int error) -> int {
        if (error == 0)
            error = FileUtils::descriptorShortage();
        m_lastError = tr("The lock of the working folder %1 could not be taken: %2")
                          .arg(folder, lockFailureText(m_lock->error(), error, folder));
        logLine(LogLevel::Warning, "%s", qUtf8Printable(m_lastError));
        m_lock.reset();
        m_lockNotTaken = true;
        return int(OpenFailed);
    };
    // The lock file is written and flushed, and a holder's clean-up waited
    // for, beside this thread; nothing when a live instance holds it.
    const auto takeWithoutAsking = [&]() -> std::optional<int> {
        removeOddLock(folder);
        m_lock = std::make_unique<QLockFile>(lockPath);
        m_lock->setStaleLockTime(0);
        errno = 0;
        if (m_lock->tryLock(0))
            return taken();
        code = errno;
        if (m_lock->error() != QLockFile::LockFailedError)
            return notTaken(code);
        errno = 0;
        if (!m_lock->getLockInfo(&pid, &host, &application)) {
            // Who holds it cannot be read: the lock file says why, or has gone
            // since and may be taken now.
            code = errno;
            if (const int there = presence(lockPath); there != 0 && there != ENOENT)
                return notTaken(there);
            errno = 0;
            const Os::FileDescriptor lockFile(
                ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
            if (!lockFile.isValid() && errno != ENOENT)
                return notTaken(errno);
            // Its maker holds the file from the start, before its lines are
            // written: a holder seen alive.
            const bool heldLive =
                lockFile.isValid() && ::flock(lockFile.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            if (!heldLive) {
                errno = 0;
                if (m_lock->tryLock(0))
                    return taken();
                code = errno;
                if (m_lock->error() != QLockFile::LockFailedError || !m_lock->getLockInfo(&pid, &host, &application))
                    return notTaken(code != 0 ? code : errno);
            } else {
                pid = 0;
                host.clear();
            }
        }
        // A holder on another computer cannot be seen; on this one it is seen
        // alive or not. One not running left a lock that the try above could not
        // remove, for a reason of the system's.
        const bool here = host.isEmpty() || host == QSysInfo::machineHostName();
        if (here && pid != 0 && !processRuns(pid))
            return notTaken(code);
        // Another instance's clean-up holds a folder's lock for the moment it
        // takes to read its state or remove it: a live holder only once the lock
        // outlasts that.
        if (const auto wait = std::min(m_lockWait, kTrialLockWait); here && wait.count() > 0) {
            errno = 0;
            if (m_lock->tryLock(int(wait.count())))
                return taken();
            if (m_lock->error() != QLockFile::LockFailedError)
                return notTaken(errno);
            if (!m_lock->getLockInfo(&pid, &host, &application) && !lookAt(lockPath).isPresent()) {
                errno = 0;
                if (m_lock->tryLock(0))
                    return taken();
                return notTaken(errno);
            }
        }
        logLine(LogLevel::Notice, "%s is locked by process %lld (%s) on %s", qUtf8Printable(folder), pid,
                qUtf8Printable(application), qUtf8Printable(here ? QStringLiteral("this computer") : host));
        return std::nullopt;
    };
    std::optional<int> result;
    waitForDisk([&] { result = takeWithoutAsking(); });
    if (result)
        return *result;
    if (!confirmBreakLock())
        return OpenDeclined;
    waitForDisk([&] { result = breakLock(folder, pid, application); });
    return *result;
}

int WorkingFolder::breakLock(const QString &folder, qint64 pid, const QString &application)
{
    const QString lockPath = lockPathOf(folder);
    // A holder that still runs keeps its own lock on the file, and the file
    // is removed only when nobody holds that: what the break did is said.
    errno = 0;
    const bool removed = m_lock->removeStaleLockFile();
    const int removeError = errno;
    if (!removed && !lookAt(lockPath).isAbsent()) {
        m_lastError =
            removeError == EWOULDBLOCK
                ? tr("The lock couldn't be broken: the instance that holds it still runs (process %1)").arg(pid)
                : tr("The lock couldn't be broken: %1").arg(errnoText(removeError != 0 ? removeError : EIO));
        logLine(LogLevel::Warning, "%s", qUtf8Printable(m_lastError));
        m_lock.reset();
        m_lockNotTaken = true;
        return OpenFailed;
    }
    errno = 0;
    if (m_lock->tryLock(0)) {
        m_brokeLiveLock = true;
        logLine(LogLevel::Warning, "Broke the lock on %s of process %lld (%s)", qUtf8Printable(folder), pid,
                qUtf8Printable(application));
        return Opened;
    }
    const int code = errno;
    m_lastError =
        code != 0 ? tr("The lock couldn't be broken: %1").arg(errnoText(code)) : tr("The lock couldn't be broken.");
    m_lock.reset();
    m_lockNotTaken = true;
    return OpenFailed;
}

bool WorkingFolder::expand(QFile &file, const QString &folder, ProgressTracker *progress)
{
    // A manifest that came with the file would pass for a save made here.
    QStringList reserved = reservedNames();
    if (const QString manifest = contentsManifest(); !manifest.isEmpty())
        reserved.append(manifest);

    // The unpack's own tracker only counts its entries for this thread,
    // which passes them on; the two share the cancel flag.
    std::atomic<std::uint64_t> entries{0};
    ProgressTracker unpackTracker(
        [](std::uint64_t done, std::uint64_t, void *count) {
            static_cast<std::atomic<std::uint64_t> *>(count)->store(done, std::memory_order_relaxed);
        },
        nullptr, &entries);
    if (progress)
        unpackTracker.setCancelFlag(progress->cancelFlag());

    if (progress)
        progress->pushDefaultStage(0);
    bool expanded = false;
    QString error;
    const auto unpack = [&] {
        FileArchive archive;
        archive.setProgressTracker(&unpackTracker);
        archive.setReservedNames(reserved);
        bool done = archive.open(FileArchive::ReadMode, &file, FileArchive::TarGzipFormat) &&
                    archive.extractAll(folder, &unpackTracker);
        done = archive.close() && done;
        // The archive's errors are kept per thread.
        error = done ? QString() : FileArchive::lastErrorString();
        expanded = done;
    };
    std::uint64_t reported = 0;
    runBeside(unpack, [&] {
        whileUnpacking();
        if (progress) {
            const std::uint64_t done = entries.load(std::memory_order_relaxed);
            if (done > reported) {
                progress->advance(done - reported);
                reported = done;
            } else {
                progress->report();
            }
        }
    });
    if (progress)
        progress->popStage();
    if (!expanded && m_lastError.isEmpty())
        m_lastError = error;
    return expanded && afterExpand(folder);
}

bool WorkingFolder::createForProject(const QUuid &uuid, const QString &projectPath)
{
    m_lastError.clear();
    const QString base = projectsBase();
    if (base.isEmpty())
        return false;
    cleanUp(base);
    const QString folder = base + folderName(projectPath, uuid);
    if (!createAndLock(folder))
        return false;
    m_projectPath = projectPath;
    m_workingFolder = folder;
    m_holdsDocument = true;
    writeRecord(folder, {QDateTime::currentDateTimeUtc(), {}, {}, {}});
    return true;
}

std::optional<WorkingFolder::LeftWork> WorkingFolder::examineLeftWork(const QString &path, const QString &folder,
                                                                      ProgressTracker *progress)
{
    // The comparison reads every file of the folder: it runs beside this
    // thread, which lets the windows paint meanwhile. A cancel is seen once
    // it ends; the caller stops there.
    std::optional<LeftWork> work;
    if (progress)
        progress->pushDefaultStage(0);
    runBeside([&] { work = examineLeftWorkHere(path, folder); },
              [&] {
                  whileUnpacking();
                  if (progress)
                      progress->report();
              });
    if (progress)
        progress->popStage();
    return work;
}

std::optional<WorkingFolder::LeftWork> WorkingFolder::examineLeftWorkHere(const QString &path,
                                                                          const QString &folder) const
{
    const QString manifestName = contentsManifest();
    if (manifestName.isEmpty())
        return std::nullopt;
    // A file of the folder that the system would not let be read says
    // nothing of the work: the folder is kept whole.
    const auto unreadable = [&](const QString &name, int code) {
        LeftWork work;
        work.unreadable = code;
        work.problems.append(tr("%1 cannot be read: %2").arg(name, errnoText(code)));
        logLine(LogLevel::Warning, "%s: %s cannot be read (%s); the folder is kept as it is", qUtf8Printable(folder),
                qUtf8Printable(name), qUtf8Printable(errnoText(code)));
        return work;
    };
    try {
        // Without the record the open that made the folder never completed
        // (or the document was closed): whatever the folder holds is no work.
        const RecordRead read = readRecord(folder);
        if (read.systemError != 0)
            return unreadable(QLatin1String(kRecordFileName), read.systemError);
        if (!read.record && !read.damaged)
            return std::nullopt;
        // A damaged record says nothing of which save the file holds: any
        // save the folder has is offered.
        if (read.damaged)
            logLine(LogLevel::Warning, "%s: the record %s is damaged; the folder is taken to hold work",
                    qUtf8Printable(folder), kRecordFileName);
        const std::optional<FolderRecord> record =
            read.damaged ? std::optional<FolderRecord>(FolderRecord{}) : read.record;
        const QString manifestPath = folder + QLatin1Char('/') + manifestName;
        // No save completed since the open.
        if (const int there = presence(manifestPath); there == ENOENT)
            return std::nullopt;
        else if (there != 0)
            return unreadable(manifestName, there);
        LeftWork work;
        int manifestError = 0;
        const std::optional<FolderManifest> manifest = FolderManifest::read(manifestPath, &manifestError);
        if (manifestError != 0)
            return unreadable(manifestName, manifestError);
        if (!manifest) {
            work.problems.append(tr("The record of the last automatic save, %1, cannot be read.").arg(manifestName));
        } else {
            if (manifest->identity() == heldSave(*record, path))
                return std::nullopt;
            work.changedTime = manifest->savedAt().toLocalTime();
            const QFileInfo manifestInfo(manifestPath);
            int listError = 0;
            QString unreadableFile;
            work.problems = manifest->differences(manifestInfo.absolutePath(), {manifestInfo.fileName()}, &listError,
                                                  &unreadableFile);
            if (listError != 0) {
                const QString contents = QFileInfo(manifestName).path();
                LeftWork kept = unreadable(
                    contents == QLatin1String(".") ? unreadableFile : contents + QLatin1Char('/') + unreadableFile,
                    listError);
                kept.changedTime = work.changedTime;
                return kept;
            }
            const QString contents = QFileInfo(manifestName).path();
            if (contents != QLatin1String("."))
                for (QString &problem : work.problems)
                    problem.prepend(contents + QLatin1Char('/'));
        }
        logLine(LogLevel::Notice, "%s holds work saved at %s by an instance that ended without closing %s%s",
                qUtf8Printable(folder), qUtf8Printable(work.changedTime.toString(Qt::ISODateWithMs)),
                qUtf8Printable(path), work.problems.isEmpty() ? "" : "; it is no longer as that save left it:");
        for (const QString &problem : work.problems)
            logLine(LogLevel::Notice, "  %s", qUtf8Printable(problem));
        return work;
    } catch (const std::bad_alloc &) {
        return unreadable(QFileInfo(folder).fileName(), ENOMEM);
    }
}

int WorkingFolder::expandOver(QFile &file, const QString &folder, ProgressTracker *progress)
{
    // The record's removal and its flush, and the tidying of the folder,
    // wait for the disk beside this thread.
    int removed = 0;
    int prepared = 0;
    waitForDisk([&] {
        removed = removeRecord(folder);
        if (removed == 0)
            prepared = prepareExisting(folder, m_lastError);
    });
    if (removed != 0) {
        m_lastError = tr("Unable to prepare the working folder %1: %2").arg(folder, errnoText(removed));
        releaseLock();
        return OpenFailed;
    }
    if (prepared != 0)
        return prepared;
    return expandInto(file, folder, progress);
}

int WorkingFolder::keepOrSetAside(QFile &file, const QString &folder, const QString &named, const QString &cause,
                                  ProgressTracker *progress)
{
    QString target = named + QLatin1String(kSetAsideMark) +
                     QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'hhmmsszzz"));
    if (const QByteArray from = openFileIdentity(file.handle()); !from.isEmpty())
        target += QLatin1Char('-') + fileIdentityDigest(from);
    m_setAsideDeclined = false;
    if (!confirmSetAside(file.fileName(), folder, cause, target)) {
        m_lastError = cause;
        m_leftWorkKept = true;
        m_setAsideDeclined = true;
        logLine(LogLevel::Warning, "%s is left as it is for the next open: %s", qUtf8Printable(folder),
                qUtf8Printable(cause));
        releaseLock();
        return OpenFailed;
    }
    bool setAsideDone = false;
    waitForDisk([&] { setAsideDone = setAside(folder, target); });
    if (!setAsideDone) {
        m_lastError = tr("The working folder %1 could not be set aside: %2").arg(folder, cause);
        m_leftWorkKept = true;
        releaseLock();
        return OpenFailed;
    }
    m_setAsideFolder = target;
    // The name led to the folder set aside.
    if (lookAt(named).isLink())
        QFile::remove(named);
    m_renameTarget.clear();
    m_nameLink.clear();
    if (!createAndLock(named))
        return OpenFailed;
    return expandInto(file, named, progress);
}

bool WorkingFolder::setAside(const QString &folder, const QString &target)
{
    errno = 0;
    if (::rename(QFile::encodeName(folder).constData(), QFile::encodeName(target).constData()) != 0) {
        logLine(LogLevel::Error, "Cannot set the working folder %s aside as %s: %s", qUtf8Printable(folder),
                qUtf8Printable(target), qUtf8Printable(errnoText(errno)));
        return false;
    }
    // The lock went with the folder; a folder set aside is nobody's.
    releaseLock();
    QFile::remove(lockPathOf(target));
    if (!syncFolderOf(target))
        logLine(LogLevel::Warning, "Cannot flush %s after setting %s aside there: %s",
                qUtf8Printable(QFileInfo(target).path()), qUtf8Printable(folder), qUtf8Printable(errnoText(errno)));
    logLine(LogLevel::Warning, "Set the working folder %s aside as %s: it could not be read", qUtf8Printable(folder),
            qUtf8Printable(target));
    return true;
}

QString WorkingFolder::restorableSetAside(const QString &path, const QString &named, ProgressTracker *progress,
                                          bool &stopped)
{
    const QFileInfo name(named);
    QDir base(name.path());
    // The latest first: the names end in the time they were set aside.
    const QStringList found = base.entryList({name.fileName() + QLatin1String(kSetAsideMark) + QLatin1Char('*')},
                                             QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                             QDir::Name | QDir::Reversed);
    for (const QString &entry : found) {
        const QString aside = base.filePath(entry);
        TrialLock trial;
        waitForDisk([&] { trial = tryTrialLock(aside); });
        if (!trial.free || !trial.lock)
            continue;
        const std::optional<LeftWork> work = examineLeftWork(path, aside, progress);
        if (progress && progress->isCancelled()) {
            stopped = true;
            return QString();
        }
        if (!work) {
            logLine(LogLevel::Notice, "Removing %s, set aside: it holds nothing that its file lacks",
                    qUtf8Printable(aside));
            FreeFolder folder{aside, std::move(trial.lock)};
            waitForDisk([&] { removeFreeFolder(folder); });
            continue;
        }
        // Only while it is the newest work: once its file was saved after
        // it was set aside, the folder is an older copy, never recovered
        // over the file.
        if (setAsideBeforeASave(entry, fileIdentity(path))) {
            // One that cannot be read yet is asked about once it reads.
            QString copyPath;
            const OlderCopyChoice choice = work->unreadable == 0
                                               ? chooseOlderCopy(path, aside, work->changedTime, copyPath)
                                               : OlderCopyChoice::Keep;
            bool remove = choice == OlderCopyChoice::Remove;
            if (choice == OlderCopyChoice::OpenAsCopy) {
                // Never over the file itself, whatever the hook gave. The
                // packing and the new file's flush wait for the disk beside
                // this thread.
                bool written = false;
                const bool overItself = copyPath.isEmpty() || QFileInfo(copyPath) == QFileInfo(path);
                if (!overItself)
                    waitForDisk([&] { written = writeCopy(aside, copyPath); });
                const QString error = overItself ? tr("The copy cannot be saved over the location it comes from.")
                                                 : (written ? QString() : m_lastError);
                m_lastError.clear();
                if (error.isEmpty()) {
                    logLine(LogLevel::Notice, "Wrote %s from %s, set aside before the last save of %s",
                            qUtf8Printable(copyPath), qUtf8Printable(aside), qUtf8Printable(path));
                    m_olderCopyOpened = copyPath;
                    // Its work is in the new file now.
                    remove = true;
                } else {
                    reportOlderCopyFailed(aside, copyPath, error);
                }
            }
            if (remove) {
                logLine(LogLevel::Notice, "Removing %s, set aside before the last save of %s, as the user chose",
                        qUtf8Printable(aside), qUtf8Printable(path));
                FreeFolder folder{aside, std::move(trial.lock)};
                waitForDisk([&] { removeFreeFolder(folder); });
            } else {
                logLine(LogLevel::Notice, "%s, set aside, is older than the last save of %s; it is kept",
                        qUtf8Printable(aside), qUtf8Printable(path));
            }
            continue;
        }
        if (work->unreadable == 0 && work->problems.isEmpty()) {
            trial.lock.reset();
            return aside;
        }
        logLine(LogLevel::Notice, "%s, set aside, %s", qUtf8Printable(aside),
                work->unreadable ? "still cannot be read; it is kept" : "is no longer whole; it is kept");
    }
    return QString();
}

std::optional<int> WorkingFolder::setAsideUnreadableWork(const QString &cause, ProgressTracker *progress)
{
    if (!m_leftWork)
        return std::nullopt;
    const QString base = projectsBase();
    const QString named = m_renameTarget.isEmpty() ? namedFolder(base, m_projectPath) : m_renameTarget;
    m_leftWorkKept = false;
    // Until it is set aside the folder stays as it was left: the work is
    // still undecided for the document's destruction.
    QFile file;
    if (const int result = openFile(file, m_projectPath); result != Opened) {
        releaseLock();
        m_leftWorkKept = true;
        return std::nullopt;
    }
    m_lastError.clear();
    std::optional<LeftWork> undecided = std::move(m_leftWork);
    m_leftWork.reset();
    const int result = keepOrSetAside(file, m_workingFolder, named, cause, progress);
    if (m_leftWorkKept) {
        m_leftWork = std::move(undecided);
        return std::nullopt;
    }
    return result;
}

int WorkingFolder::expandInto(QFile &file, const QString &folder, ProgressTracker *progress)
{
    bool expanded = expand(file, folder, progress);
    // The record's flush waits for the disk beside this thread.
    if (expanded)
        waitForDisk([&] { expanded = writeRecord(folder, {QDateTime::currentDateTimeUtc(), {}, {}, {}}); });
    m_projectPath = file.fileName();
    m_workingFolder = folder;
    file.close();
    if (!expanded) {
        if (m_lastError.isEmpty())
            m_lastError = tr("Unable to record the working folder's state in %1").arg(folder);
        releaseLock();
        return OpenFailed;
    }
    m_holdsDocument = true;
    return Opened;
}

int WorkingFolder::openFile(QFile &file, const QString &path)
{
    StagedWrite::removeLeftovers(path);
    if (const PathStatus there = PathStatus::of(path); !there.isPresent()) {
        m_lastError = there.isAbsent() ? tr("File doesn't exist") : errnoText(there.error());
        return OpenFailed;
    }
    file.setFileName(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int code = errno;
        m_lastError = code != 0 ? errnoText(code) : file.errorString();
        return OpenFailed;
    }
    if (readHeader(&file, m_lastError) < 0)
        return OpenFailed;
    return Opened;
}

int WorkingFolder::open(const QString &path, ProgressTracker *progress)
{
    m_lastError.clear();
    m_recoveredWork = false;
    m_leftWork.reset();
    m_holdsDocument = false;
    m_renameTarget.clear();
    m_nameLink.clear();
    m_leftWorkKept = false;
    m_brokeLiveLock = false;
    m_lockNotTaken = false;
    m_setAsideDeclined = false;
    m_setAsideFolder.clear();
    m_olderCopyOpened.clear();
    const QString base = projectsBase();
    if (base.isEmpty())
        return OpenFailed;
    // Want of memory ends this open, nothing else: whatever the folder
    // holds stays as it is.
    try {
        return openFrom(path, base, progress);
    } catch (const std::bad_alloc &) {
        m_lastError = errnoText(ENOMEM);
        m_leftWork.reset();
        m_leftWorkKept = true;
        releaseLock();
        logLine(LogLevel::Error, "Opening %s: %s", qUtf8Printable(path), qUtf8Printable(m_lastError));
        return OpenFailed;
    }
}

int WorkingFolder::checkCancelled(const QString &path)
{
    m_lastError = tr("Opening %1 was cancelled").arg(path);
    logLine(LogLevel::Info, "Opening %s was cancelled while its working folder was checked", qUtf8Printable(path));
    return OpenFailed;
}

int WorkingFolder::openFrom(const QString &path, const QString &base, ProgressTracker *progress)
{
    const QString packedFolder = contentsManifest().section(QLatin1Char('/'), 0, 0);
    waitForDisk([&] { removeComparisonLeftovers(packedFolder); });

    QFile file;
    if (const int result = openFile(file, path); result != Opened)
        return result;

    // Folders named after the path as given, by earlier versions, are found
    // as long as none is named after the real one.
    QString named = namedFolder(base, path);
    if (const QString given = base + folderName(path, uuid());
        given != named && presence(named) == ENOENT && presence(given) == 0)
        named = given;
    // A second round follows only when a folder that was set aside took the
    // name back.
    for (int round = 0; round < 2; ++round) {
        QString folder = named;
        m_renameTarget.clear();
        m_nameLink.clear();
        // A folder that got the name while it was open (its first save) is
        // known by it through a link until it is closed: it opens under its
        // own name and takes this one at the close.
        if (const PathStatus link = lookAt(named); link.couldNotLook()) {
            m_lastError = tr("The working folder %1 cannot be read: %2").arg(named, errnoText(link.error()));
            m_leftWorkKept = true;
            return OpenFailed;
        } else if (link.isLink()) {
            const QFileInfo real(QFileInfo(named).canonicalFilePath());
            const PathStatus target = PathStatus::of(named);
            if (target.couldNotLook()) {
                m_lastError = tr("The working folder %1 cannot be read: %2").arg(named, errnoText(target.error()));
                m_leftWorkKept = true;
                return OpenFailed;
            }
            if (!real.filePath().isEmpty() && target.isFolder() && real.absolutePath() == QDir(base).canonicalPath()) {
                folder = base + real.fileName();
                m_renameTarget = named;
                m_nameLink = named;
            } else {
                logLine(LogLevel::Notice, "Removed %s, a link to a working folder that is gone", qUtf8Printable(named));
                QFile::remove(named);
            }
        }
        // A clean-up of this process may be removing it right now.
        waitForDisk([&] { waitUntilRemoved(folder); });
        const PathStatus there = lookAt(folder);
        if (there.couldNotLook()) {
            m_lastError = tr("The working folder %1 cannot be read: %2").arg(folder, errnoText(there.error()));
            m_leftWorkKept = true;
            return OpenFailed;
        }
        if (there.isAbsent()) {
            bool stopped = false;
            if (round == 0) {
                const QString aside = restorableSetAside(path, named, progress, stopped);
                if (stopped)
                    return checkCancelled(path);
                bool restored = false;
                if (!aside.isEmpty())
                    waitForDisk([&] { restored = QDir().rename(aside, named) && syncFolderOf(named); });
                if (restored) {
                    logLine(LogLevel::Notice, "%s, set aside, reads again and takes its name back",
                            qUtf8Printable(aside));
                    continue;
                }
            }
            if (offerUnnamedFolder(path, base, named, progress, stopped))
                return Opened;
            // Before the clean-up, which would take the folder just checked.
            if (stopped)
                return checkCancelled(path);
            waitForDisk([&] { cleanUp(base); });
            if (!createAndLock(folder))
                return OpenFailed;
            return expandInto(file, folder, progress);
        }
        if (!there.isFolder()) {
            m_lastError = tr("%1 is no folder").arg(folder);
            return OpenFailed;
        }

        if (const int result = takeOver(folder); result != Opened)
            return result;
        // A lock broken from a live instance leaves work under it all the
        // same: it is checked like any other.
        std::optional<LeftWork> work = examineLeftWork(path, folder, progress);
        // The user's Cancel during the check: the folder stays as it was.
        if (progress && progress->isCancelled()) {
            releaseLock();
            return checkCancelled(path);
        }
        if (work && work->unreadable != 0)
            return keepOrSetAside(file, folder, named, work->problems.value(0, errnoText(work->unreadable)), progress);
        if (!work && round == 0) {
            // The folder holds nothing the file lacks: a folder set aside
            // for the name that reads again takes its place.
            bool stopped = false;
            const QString aside = restorableSetAside(path, named, progress, stopped);
            if (stopped) {
                releaseLock();
                return checkCancelled(path);
            }
            if (!aside.isEmpty()) {
                if (isLinkTo(m_nameLink, folder))
                    QFile::remove(m_nameLink);
                FreeFolder replaced{folder, std::move(m_lock)};
                bool restored = false;
                waitForDisk([&] {
                    removeFreeFolder(replaced);
                    restored = presence(named) == ENOENT && QDir().rename(aside, named) && syncFolderOf(named);
                });
                if (restored) {
                    logLine(LogLevel::Notice, "%s, set aside, reads again and takes its name back",
                            qUtf8Printable(aside));
                }
                continue;
            }
        }
        if (work && work->problems.isEmpty()) {
            // The folder stays as it was left until the caller has asked the
            // user (askAboutLeftWork), possibly after a login.
            m_projectPath = path;
            m_workingFolder = folder;
            m_leftWork = std::move(work);
            return Opened;
        }
        if (work)
            reportUnrecoverableWork(path, work->changedTime, work->problems);
        return expandOver(file, folder, progress);
    }
    m_lastError = tr("The working folder %1 could not be prepared").arg(named);
    return OpenFailed;
}

bool WorkingFolder::offerUnnamedFolder(const QString &path, const QString &base, const QString &named,
                                       ProgressTracker *progress, bool &stopped)
{
    // Earlier versions named a new document's folder after the document's
    // path only at its close: one that a crash ended after the first save
    // left its work under the bare UUID.
    const QString unnamed = base + folderName(QString(), uuid());
    waitForDisk([&] { waitUntilRemoved(unnamed); });
    if (uuid().isNull() || unnamed == named || !lookAt(unnamed).isFolder())
        return false;
    TrialLock trial;
    waitForDisk([&] { trial = tryTrialLock(unnamed); });
    if (!trial.free || !trial.lock)
        return false;
    std::optional<LeftWork> work = examineLeftWork(path, unnamed, progress);
    if (progress && progress->isCancelled()) {
        stopped = true;
        return false;
    }
    if (!work)
        return false;
    if (work->unreadable != 0 || !work->problems.isEmpty()) {
        logLine(LogLevel::Notice,
                "The work in %s is not offered for %s, since it cannot be read or is no longer whole; it is kept",
                qUtf8Printable(unnamed), qUtf8Printable(path));
        return false;
    }
    m_lock = std::move(trial.lock);
    m_projectPath = path;
    m_workingFolder = unnamed;
    m_renameTarget = named;
    m_leftWork = std::move(work);
    return true;
}

bool WorkingFolder::askAboutLeftWork()
{
    if (!m_leftWork)
        return false;
    const bool recover =
        confirmRecover(m_projectPath, PathStatus::of(m_projectPath).modified().toLocalTime(), m_leftWork->changedTime);
    logLine(LogLevel::Notice, recover ? "Recovering the work left in %s" : "Discarding the work left in %s",
            qUtf8Printable(m_workingFolder));
    return recover;
}

void WorkingFolder::keepLeftWork()
{
    if (!m_leftWork)
        return;
    m_leftWork.reset();
    m_recoveredWork = true;
    m_holdsDocument = true;
}

int WorkingFolder::discardLeftWork(ProgressTracker *progress)
{
    if (!m_leftWork)
        return Opened;
    m_lastError.clear();
    m_leftWork.reset();
    QFile file;
    if (const int result = openFile(file, m_projectPath); result != Opened) {
        releaseLock();
        return result;
    }
    return expandOver(file, m_workingFolder, progress);
}

bool WorkingFolder::save(const QString &path, ProgressTracker *progress)
{
    // Want of memory ends this save; the file at path stays as it was.
    try {
        return saveTo(path, progress);
    } catch (const std::bad_alloc &) {
        m_lastError = errnoText(ENOMEM);
        logLine(LogLevel::Error, "Saving %s: %s", qUtf8Printable(path), qUtf8Printable(m_lastError));
        return false;
    }
}

bool WorkingFolder::writeCopy(const QString &folder, const QString &copyPath)
{
    m_lastError.clear();
    StagedWrite::removeLeftovers(copyPath);
    StagedWrite::StagedFile file;
    if (!file.open(copyPath)) {
        const int code = file.systemError();
        m_lastError =
            code != 0 ? FileUtils::writeErrorString(code, QFileInfo(copyPath).absolutePath()) : file.errorString();
        return false;
    }
    FileArchive::clearLastError();
    if (!writeHeader(&file.device()) || !writeFolderContents(&file.device(), folder)) {
        file.cancel();
        if (m_lastError.isEmpty())
            m_lastError = FileArchive::lastError() != FileArchive::NoError ? FileArchive::lastErrorString()
                                                                           : tr("The copy could not be packed.");
        return false;
    }
    if (!file.commit()) {
        m_lastError = tr("Failed to save file: %1").arg(file.errorString());
        return false;
    }
    return true;
}

bool WorkingFolder::saveTo(const QString &path, ProgressTracker *progress)
{
    m_lastError.clear();
    // The document's own file: from the moment it takes the name, it holds
    // the contents as their last save left them, and that save is no work
    // to recover any more. The record says so before the rename, naming
    // the file that is about to hold it; and the folder has the name that
    // the next open of the path looks for, so that the work of a kill
    // after this save is found.
    const bool ownFile = m_holdsDocument && (m_projectPath.isEmpty() || path == m_projectPath);
    // The folder's contents stay as they are until the file is in place:
    // what this thread lets through meanwhile may change the document, but
    // no save of it reaches the folder.
    holdWhilePacking(true);
    const auto releaseHold = qScopeGuard([this] { holdWhilePacking(false); });
    // What the file holds, read before anything else may run.
    const QByteArray held = ownFile ? savedContents() : QByteArray();
    // The packing and the rest, which waits for the disk (the record, the
    // name, the file's flush and rename, in that order), run beside this
    // thread, which shows their progress and turns meanwhile.
    ProgressRelay relay(progress);
    bool saved = false;
    runBeside([&] { saved = packAndCommit(path, relay.tracker(), ownFile, held); },
              [&] {
                  relay.pass();
                  whileUnpacking();
              });
    return saved;
}

bool WorkingFolder::packAndCommit(const QString &path, ProgressTracker *progress, bool ownFile, const QByteArray &held)
{
    // A save killed part-way left its staged file beside the document.
    StagedWrite::removeLeftovers(path);
    StagedWrite::StagedFile file;
    if (!file.open(path)) {
        const int code = file.systemError();
        m_lastError =
            code != 0 ? FileUtils::writeErrorString(code, QFileInfo(path).absolutePath()) : file.errorString();
        return false;
    }

    quint64 packedSize = 0;
    // The archive's errors are kept per thread: this one's.
    FileArchive::clearLastError();
    if (!writeHeader(&file.device()) || !writeContents(&file.device(), packedSize, progress)) {
        file.cancel();
        // The packing's own reason, unless the writer gave one or the user
        // cancelled; without it the user would read only that it failed.
        if (m_lastError.isEmpty() && FileArchive::lastError() != FileArchive::NoError &&
            FileArchive::lastError() != FileArchive::CancelledError)
            m_lastError = FileArchive::lastErrorString();
        return false;
    }
    return commitSaved(file, path, ownFile, held);
}

bool WorkingFolder::commitSaved(StagedWrite::StagedFile &file, const QString &path, bool ownFile,
                                const QByteArray &held)
{
    std::optional<FolderRecord> record;
    bool linked = false;
    if (ownFile) {
        const RecordRead read = readRecord(m_workingFolder);
        if (read.systemError != 0)
            logLine(LogLevel::Warning, "Cannot read the record of the working folder %s: %s",
                    qUtf8Printable(m_workingFolder), qUtf8Printable(errnoText(read.systemError)));
        record = read.record;
        const QByteArray staged = file.device().flush() ? openFileIdentity(int(file.device().handle())) : QByteArray();
        if (record && !held.isEmpty() && !staged.isEmpty())
            writeRecord(m_workingFolder, {record->opened, record->packed, held, staged});
        linked = takeNameFor(path);
    }

    if (!file.commit()) {
        m_lastError = tr("Failed to save file: %1").arg(file.errorString());
        if (ownFile) {
            if (record)
                writeRecord(m_workingFolder, {record->opened, record->packed, {}, {}});
            if (linked) {
                QFile::remove(m_nameLink);
                m_nameLink.clear();
            }
        }
        return false;
    }
    if (ownFile)
        writeRecord(m_workingFolder, {record ? record->opened : QDateTime::currentDateTimeUtc(), held, {}, {}});
    return true;
}

QByteArray WorkingFolder::savedContents() const
{
    const QString manifestName = contentsManifest();
    if (manifestName.isEmpty())
        return QByteArray();
    const std::optional<FolderManifest> manifest =
        FolderManifest::read(m_workingFolder + QLatin1Char('/') + manifestName);
    return manifest ? manifest->identity() : QByteArray();
}

bool WorkingFolder::takeNameFor(const QString &path)
{
    const QString base = projectsBase();
    if (base.isEmpty() || m_workingFolder.isEmpty())
        return false;
    const QString target = namedFolder(base, path);
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(m_workingFolder).absoluteFilePath())
        return false;
    if (isLinkTo(target, m_workingFolder)) {
        m_nameLink = target;
        return false;
    }
    // Whatever holds the name now belongs to a file that this save replaces,
    // unless a running instance holds it.
    const PathStatus existing = lookAt(target);
    if (existing.couldNotLook()) {
        logLine(LogLevel::Warning, "Cannot look at %s: the working folder %s takes that name only when it is closed",
                qUtf8Printable(target), qUtf8Printable(m_workingFolder));
        return false;
    }
    if (existing.isPresent() && !existing.isFolder()) {
        QFile::remove(target);
    } else if (existing.isFolder()) {
        TrialLock trial = tryTrialLock(target);
        if (!trial.free) {
            logLine(LogLevel::Warning,
                    "%s is held by another instance: the working folder %s takes that name only when it is closed",
                    qUtf8Printable(target), qUtf8Printable(m_workingFolder));
            return false;
        }
        logLine(LogLevel::Notice, "Removed %s: its file %s is being replaced", qUtf8Printable(target),
                qUtf8Printable(path));
        FreeFolder folder{target, std::move(trial.lock)};
        removeFreeFolder(folder);
    }
    // The folder keeps its own name while it is open (everything that works
    // in it knows it by that name); the name the open looks for leads to it
    // until the folder takes it at the close.
    const QByteArray linkTarget = QFile::encodeName(QFileInfo(m_workingFolder).fileName());
    if (::symlink(linkTarget.constData(), QFile::encodeName(target).constData()) != 0 || !syncFolderOf(target)) {
        const int code = errno;
        logLine(LogLevel::Error, "Cannot give the working folder %s the name %s: %s", qUtf8Printable(m_workingFolder),
                qUtf8Printable(target), qUtf8Printable(errnoText(code)));
        if (lookAt(target).isLink())
            QFile::remove(target);
        return false;
    }
    m_nameLink = target;
    return true;
}
