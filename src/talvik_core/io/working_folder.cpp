#include "talvik_core/io/working_folder.h"

#include "talvik_core/core/file_utils.h"
#include "talvik_core/core/log.h"
#include "talvik_core/io/file_archive.h"
#include "talvik_core/io/staged_write.h"

#include "os/file_descriptor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

QString errnoText(int error)
{
    return FileUtils::systemErrorString(error);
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

TrialLock tryTrialLock(const QString &folder)
{
    const QString lockPath = lockPathOf(folder);
    auto lock = std::make_unique<QLockFile>(lockPath);
    // Only a lock whose owner no longer runs counts as stale: an instance
    // that has had a document open for a long time still holds it.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return {true, std::move(lock)};
    return {!QFileInfo::exists(lockPath), nullptr};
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

// The folder and those of its parents that do not exist yet, deepest first.
QStringList missingFolders(const QString &folder)
{
    QStringList missing;
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!path.isEmpty() && !QFileInfo::exists(path)) {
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

// The regular files below root (or root itself, when it is one), each by its
// path relative to root.
std::map<QString, QString> filesBelow(const QString &root)
{
    std::map<QString, QString> files;
    const QFileInfo info(root);
    if (info.isFile() && !info.isSymLink()) {
        files.emplace(QString(), root);
        return files;
    }
    if (!info.isDir())
        return files;
    const QDir base(root);
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.emplace(base.relativeFilePath(path), path);
    }
    return files;
}

bool sameBytes(const QString &first, const QString &second)
{
    QFile a(first);
    QFile b(second);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    constexpr qint64 kChunk = 1 << 16;
    while (!a.atEnd()) {
        const QByteArray chunk = a.read(kChunk);
        if (chunk.isEmpty() || chunk != b.read(kChunk))
            return false;
    }
    return true;
}

// Whether what the working folder holds under the names of the packed body's
// entries differs from the body (read from the file's position on): a file
// added, removed or changed. A body that cannot be unpacked counts as
// different, since the folder then holds the only readable copy.
bool differsFromBody(QFile &file, const QString &folder)
{
    const QTemporaryDir unpacked;
    FileArchive archive;
    archive.setReservedNames(WorkingFolder::reservedNames());
    // A copy to compare and throw away needs no flush.
    archive.setSyncOnFinish(false);
    const bool read = unpacked.isValid() && archive.open(FileArchive::ReadMode, &file, FileArchive::TarGzipFormat) &&
                      archive.extractAll(unpacked.path());
    if (!archive.close() || !read) {
        logLine(LogLevel::Warning, "Cannot unpack %s to compare it with its working folder: %s",
                qUtf8Printable(file.fileName()), qUtf8Printable(FileArchive::lastErrorString()));
        return true;
    }
    const QStringList names =
        QDir(unpacked.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const std::map<QString, QString> packed = filesBelow(unpacked.filePath(name));
        const std::map<QString, QString> kept = filesBelow(folder + QLatin1Char('/') + name);
        if (packed.size() != kept.size())
            return true;
        for (const auto &[relative, path] : packed) {
            const auto found = kept.find(relative);
            if (found == kept.end() || !sameBytes(path, found->second))
                return true;
        }
    }
    return false;
}

} // namespace

WorkingFolder::WorkingFolder(int keepOnClose, int keepCount) : m_keepCount(keepCount), m_keepOnClose(keepOnClose)
{
}

WorkingFolder::~WorkingFolder()
{
    if (m_workingFolder.isEmpty())
        return;
    // A failed open let go of the lock; another instance may hold the folder
    // by now, and its work is not ours to move or delete.
    if (!isLocked()) {
        TrialLock trial = tryTrialLock(m_workingFolder);
        if (!trial.free)
            return;
        m_lock = std::move(trial.lock);
    }
    if (!m_renameTarget.isEmpty()) {
        releaseLock();
        // Never onto an existing folder: that one belongs to someone else.
        if (!QFileInfo::exists(m_renameTarget))
            QDir().rename(m_workingFolder, m_renameTarget);
        return;
    }
    if (m_keepOnClose == 0) {
        FreeFolder folder{m_workingFolder, std::move(m_lock)};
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
        m_renameTarget = base + folderName(path, uuid());
}

QDateTime WorkingFolder::folderTime(const QString &) const
{
    return {};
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

bool WorkingFolder::writeHeader(QIODevice *)
{
    return true;
}

int WorkingFolder::readHeader(QIODevice *, QString &)
{
    return 0;
}

bool WorkingFolder::afterExpand(const QString &)
{
    return true;
}

bool WorkingFolder::writeContents(QFileDevice *, quint64 &, ProgressTracker *)
{
    return false;
}

QStringList WorkingFolder::reservedNames()
{
    // A packed file that carried a lock file would otherwise replace the one
    // this instance holds, and another instance would take that for stale.
    return {QLatin1String(kLockFileName)};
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

void WorkingFolder::cleanUp(const QString &base)
{
    const QFileInfoList folders =
        QDir(base).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);

    std::vector<FreeFolder> undated;
    std::multimap<QDateTime, FreeFolder> dated;
    for (const QFileInfo &info : folders) {
        const QString path = info.absoluteFilePath();
        TrialLock trial = tryTrialLock(path);
        if (!trial.free)
            continue;
        const QDateTime time = folderTime(path);
        FreeFolder folder{path, std::move(trial.lock)};
        if (time.isNull())
            undated.push_back(std::move(folder));
        else
            dated.emplace(time, std::move(folder));
    }

    while (!dated.empty() && dated.size() >= std::size_t(std::max(m_keepCount, 0))) {
        removeFreeFolder(dated.begin()->second);
        dated.erase(dated.begin());
    }
    for (FreeFolder &folder : undated)
        removeFreeFolder(folder);
    // The trial locks of the folders kept are released as `dated` goes.
}

bool WorkingFolder::createAndLock(const QString &folder)
{
    bool created = false;
    if (!QFileInfo(folder).isDir()) {
        const QStringList missing = missingFolders(folder);
        std::error_code error;
        std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
        if (error || !QFileInfo(folder).isDir()) {
            const int code = error ? error.value() : EEXIST;
            m_lastError = tr("Unable to create working folder - error %1 (%2)").arg(code).arg(errnoText(code));
            return false;
        }
        created = true;
        if (const int code = syncParents(missing); code != 0) {
            m_lastError = tr("Unable to create working folder - error %1 (%2)").arg(code).arg(errnoText(code));
            FileUtils::removePath(folder);
            return false;
        }
    }

    m_lock = std::make_unique<QLockFile>(lockPathOf(folder));
    if (m_lock->tryLock(int(m_lockWait.count())))
        return true;

    m_lastError = tr("Failed to lock the working folder - error %1").arg(int(m_lock->error()));
    m_lock.reset();
    if (created)
        FileUtils::removePath(folder);
    return false;
}

int WorkingFolder::takeOver(const QString &folder, bool *leftByEndedProcess)
{
    // Closing a document removes its lock file: one that is there yet taken
    // at once names an instance that ended with the document open.
    const bool lockFileLeft = QFileInfo::exists(lockPathOf(folder));
    if (leftByEndedProcess)
        *leftByEndedProcess = false;
    m_lock = std::make_unique<QLockFile>(lockPathOf(folder));
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        if (leftByEndedProcess)
            *leftByEndedProcess = lockFileLeft;
        return Opened;
    }
    if (!confirmBreakLock())
        return OpenDeclined;
    m_lock->removeStaleLockFile();
    if (m_lock->tryLock(0))
        return Opened;
    m_lastError = tr("The lock couldn't be broken.");
    return OpenFailed;
}

bool WorkingFolder::expand(QFile &file, const QString &folder, ProgressTracker *progress)
{
    FileArchive archive;
    archive.setProgressTracker(progress);
    archive.setReservedNames(reservedNames());
    bool expanded =
        archive.open(FileArchive::ReadMode, &file, FileArchive::TarGzipFormat) && archive.extractAll(folder, progress);
    if (!expanded && m_lastError.isEmpty())
        m_lastError = FileArchive::lastErrorString();
    expanded = archive.close() && expanded;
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
    return true;
}

bool WorkingFolder::recoverLeftWork(QFile &file, const QString &path, const QString &folder)
{
    const QDateTime changed = folderTime(folder);
    const QDateTime saved = QFileInfo(path).lastModified();
    if (!changed.isValid() || !saved.isValid() || changed <= saved)
        return false;
    // Opening the document wrote the folder too: only contents that differ
    // from the file's are work of the ended instance.
    const qint64 bodyStart = file.pos();
    const bool differs = differsFromBody(file, folder);
    if (!file.seek(bodyStart)) {
        logLine(LogLevel::Error, "Cannot return to the packed data of %s: %s", qUtf8Printable(path),
                qUtf8Printable(file.errorString()));
        return false;
    }
    if (!differs)
        return false;
    logLine(LogLevel::Notice, "%s holds work written at %s by an instance that ended without closing %s, saved at %s",
            qUtf8Printable(folder), qUtf8Printable(changed.toString(Qt::ISODateWithMs)), qUtf8Printable(path),
            qUtf8Printable(saved.toString(Qt::ISODateWithMs)));
    const bool recover = confirmRecover(path, saved, changed);
    logLine(LogLevel::Notice, recover ? "Recovering the work left in %s" : "Discarding the work left in %s",
            qUtf8Printable(folder));
    return recover;
}

int WorkingFolder::open(const QString &path, ProgressTracker *progress)
{
    m_lastError.clear();
    m_recoveredWork = false;
    const QString base = projectsBase();
    if (base.isEmpty())
        return OpenFailed;

    StagedWrite::removeLeftovers(path);
    if (!QFileInfo::exists(path)) {
        m_lastError = tr("File doesn't exist");
        return OpenFailed;
    }
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int code = errno;
        m_lastError = tr("Error %1 (%2)").arg(code).arg(code != 0 ? errnoText(code) : file.errorString());
        return OpenFailed;
    }

    if (readHeader(&file, m_lastError) < 0)
        return OpenFailed;

    const QString folder = base + folderName(path, uuid());
    if (QFileInfo(folder).isDir()) {
        bool leftByEndedProcess = false;
        if (const int result = takeOver(folder, &leftByEndedProcess); result != Opened)
            return result;
        if (leftByEndedProcess && recoverLeftWork(file, path, folder)) {
            // The folder is opened as it was left; a save packs it.
            m_projectPath = path;
            m_workingFolder = folder;
            m_recoveredWork = true;
            return Opened;
        }
        if (const int result = prepareExisting(folder, m_lastError); result != 0)
            return result;
    } else {
        cleanUp(base);
        if (!createAndLock(folder))
            return OpenFailed;
    }

    const bool expanded = expand(file, folder, progress);
    m_projectPath = path;
    m_workingFolder = folder;
    file.close();
    if (!expanded) {
        releaseLock();
        return OpenFailed;
    }
    return Opened;
}

bool WorkingFolder::save(const QString &path, ProgressTracker *progress)
{
    m_lastError.clear();
    // A save killed part-way left its staged file beside the document.
    StagedWrite::removeLeftovers(path);
    StagedWrite::StagedFile file;
    if (!file.open(path)) {
        const int code = file.systemError();
        m_lastError = code != 0 ? tr("Error %1 (%2)").arg(code).arg(errnoText(code)) : file.errorString();
        return false;
    }

    quint64 packedSize = 0;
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

    if (!file.commit()) {
        m_lastError = tr("Failed to save file: %1").arg(file.errorString());
        return false;
    }
    return true;
}
