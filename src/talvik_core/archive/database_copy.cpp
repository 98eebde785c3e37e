// Copies of a database elsewhere: a complete copy in either form and stream
// kind, the same copy made the database's home, a packed copy, and the
// export of a single array. They leave the database's own files alone.

#include "talvik_core/archive/database_copy.h"

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/database.h"
#include "talvik_core/archive/database_disk.h"
#include "talvik_core/archive/database_file.h"
#include "talvik_core/core/log.h"
#include "talvik_core/io/file_archive.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Archive {

namespace {

bool resolveMode(int mode, bool current)
{
    return mode == 0 ? current : mode == 1;
}

// Switches arrays' storage flags for the length of a write and puts every
// array's word back afterwards, also when the write fails part-way.
class StorageFlagsOverride
{
public:
    explicit StorageFlagsOverride(std::vector<Array *> arrays) : m_arrays(std::move(arrays))
    {
        for (Array *array : m_arrays)
            m_flags.push_back(array->storageFlags());
    }
    ~StorageFlagsOverride()
    {
        for (std::size_t i = 0; i < m_arrays.size(); ++i)
            m_arrays[i]->setStorageFlags(m_flags[i]);
    }
    StorageFlagsOverride(const StorageFlagsOverride &) = delete;
    StorageFlagsOverride &operator=(const StorageFlagsOverride &) = delete;

private:
    std::vector<Array *> m_arrays;
    std::vector<uint32_t> m_flags;
};

std::vector<Array *> arraysOf(const Database &database)
{
    std::vector<Array *> arrays;
    for (uint32_t arrayId : database.arrayList())
        arrays.push_back(&database.array(arrayId));
    return arrays;
}

bool holdsVisibleEntries(const QString &folder)
{
    return !QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

} // namespace

bool packDatabaseCopy(QIODevice &device, const QString &copyPath)
{
    FileArchive archive;
    if (!archive.open(FileArchive::WriteMode, &device, FileArchive::TarGzipFormat, FileArchive::DefaultCompression))
        return false;
    const QFileInfo copy(copyPath);
    QFileInfoList entries;
    if (copy.isDir())
        entries = QDir(copyPath).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::Name);
    else
        entries.append(copy);
    for (const QFileInfo &entry : entries) {
        if (!archive.addPath(entry.filePath(), entry.fileName())) {
            logLine(LogLevel::Error, "Cannot pack %s: %s", qUtf8Printable(entry.filePath()),
                    qUtf8Printable(FileArchive::lastErrorString()));
            archive.close();
            return false;
        }
    }
    if (!archive.close()) {
        logLine(LogLevel::Error, "Cannot finish the packed database: %s",
                qUtf8Printable(FileArchive::lastErrorString()));
        return false;
    }
    return true;
}

QUuid Database::writeTo(const QString &path, uint16_t version, int binaryMode, int singleFileMode,
                        const std::optional<QUuid> &uuid, const std::function<void()> &turn)
{
    return writeCopy(path, version, binaryMode, singleFileMode, uuid, turn, {});
}

QUuid Database::writeCopy(const QString &path, uint16_t version, int binaryMode, int singleFileMode,
                          const std::optional<QUuid> &uuid, const std::function<void()> &turn,
                          const std::function<void()> &recordsWritten)
{
    finishAutoSave();
    DatabaseUniqueLock state(m_stateLock);
    const bool singleFile = resolveMode(singleFileMode, m_singleFile);
    const bool binary = resolveMode(binaryMode, m_binary);
    const QUuid written = uuid.value_or(m_uuid);
    const QString extension = binary ? m_binaryExtension : m_textExtension;

    if (singleFile && QFileInfo(path).suffix() != extension)
        throw archive_exception(Error::FileSaveError, noObjectId, noObjectId, m_id);
    if (!singleFile && QFileInfo(path).isDir() && holdsVisibleEntries(path))
        throw archive_exception(Error::FileSaveError, noObjectId, noObjectId, m_id);

    std::unique_ptr<DatabaseDisk::FolderSave> rest;
    DatabaseDisk::writeOrRaiseSaveError(
        [&] {
            StorageFlagsOverride flags(arraysOf(*this));
            for (uint32_t arrayId : m_arrayList)
                array(arrayId).setBinary(binary);
            // Every array and chunk is written, and the dirty marks stay for
            // the next save in place.
            if (singleFile)
                DatabaseDisk::writeSingleFile(*this, path, binary, version, written, QUuid(), true);
            else
                rest = std::make_unique<DatabaseDisk::FolderSave>(*this, path, version, written, QUuid(), true);
        },
        m_id, noObjectId);
    if (recordsWritten)
        recordsWritten();
    if (!rest)
        return written;
    // The rest reads no record.
    state.unlock();
    completeBeside(*rest, turn);
    return written;
}

void Database::saveAs(const QString &path, uint16_t version, int binaryMode, int singleFileMode,
                      const std::optional<QUuid> &uuid, const std::function<void()> &turn)
{
    finishAutoSave();
    {
        DatabaseLockGuard state(m_stateLock);
        if (m_hooks.saveNotification)
            m_hooks.saveNotification(m_id, true);
    }
    // The copy holds what was committed when its records were written; a
    // commit after that marks the database modified again.
    bool wasModified = false;
    QUuid written;
    try {
        written = writeCopy(path, version, binaryMode, singleFileMode, uuid, turn,
                            [&] { wasModified = m_modified.exchange(false); });
    } catch (...) {
        DatabaseLockGuard state(m_stateLock);
        if (wasModified)
            m_modified = true;
        throw;
    }

    DatabaseLockGuard state(m_stateLock);
    m_uuid = written;
    // A new generation; it reaches the disk with the next save.
    m_saveUuid = QUuid::createUuid();
    m_path = path;
    if (binaryMode != 0)
        m_binary = binaryMode == 1;
    if (singleFileMode != 0)
        m_singleFile = singleFileMode == 1;
    m_formatVersion = version;

    if (m_hooks.saveNotification)
        m_hooks.saveNotification(m_id, false);
}

bool Database::savePacked(const QString &path, uint16_t version, int binaryMode, int singleFileMode)
{
    finishAutoSave();
    DatabaseLockGuard state(m_stateLock);
    const bool singleFile = resolveMode(singleFileMode, m_singleFile);
    const bool binary = resolveMode(binaryMode, m_binary);
    const QString extension = binary ? m_binaryExtension : m_textExtension;

    // The copy lives in a folder of its own until the packed file is done,
    // and goes with everything in it however the save ends.
    QTemporaryDir temporary;
    if (!temporary.isValid()) {
        logLine(LogLevel::Error, "Cannot make a temporary folder for %s: %s", qUtf8Printable(path),
                qUtf8Printable(temporary.errorString()));
        return false;
    }
    const QString copyPath = singleFile
                                 ? temporary.filePath(QFileInfo(path).completeBaseName() + QLatin1Char('.') + extension)
                                 : temporary.filePath(QStringLiteral("database"));
    writeTo(copyPath, version, binaryMode, singleFileMode, m_uuid);

    // The previous packed file is replaced only by a complete one.
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly)) {
        logLine(LogLevel::Error, "Cannot write %s: %s", qUtf8Printable(path), qUtf8Printable(target.errorString()));
        return false;
    }
    if (!packDatabaseCopy(target, copyPath)) {
        target.cancelWriting();
        return false;
    }
    if (!target.commit()) {
        logLine(LogLevel::Error, "Cannot write %s: %s", qUtf8Printable(path), qUtf8Printable(target.errorString()));
        return false;
    }
    return true;
}

bool Database::saveArrayToFolder(uint32_t arrayId, const QString &folder)
{
    DatabaseLockGuard state(m_stateLock);
    Array &exported = array(arrayId);
    DatabaseDisk::writeOrRaiseSaveError(
        [&] {
            StorageFlagsOverride flags({&exported});
            // One file, also for an array that is otherwise kept in chunks or
            // not stored at all.
            exported.setChunkSize(0);
            DatabaseFiles::writeArray(exported, nullptr, m_formatVersion, folder, true, m_hooks);
        },
        m_id, arrayId);
    return true;
}

} // namespace Archive
