#include "talvik_core/archive/database_disk.h"

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/database.h"
#include "talvik_core/archive/database_array.h"
#include "talvik_core/archive/database_file.h"
#include "talvik_core/archive/load_failure.h"
#include "talvik_core/archive/stream.h"
#include "talvik_core/core/file_utils.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/progress_tracker.h"
#include "talvik_core/core/run_beside.h"
#include "talvik_core/io/staged_write.h"

#include "os/path_status.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>

#include <sys/stat.h>

#include <atomic>
#include <exception>
#include <stdexcept>
#include <utility>

namespace Archive {

namespace {

// Stream context slot of the load's context value.
constexpr int kLoadContext = 2;
// A header file holds the caller's header data and two UUIDs.
constexpr qint64 kMaxHeaderFileBytes = qint64(16) << 20;

// One stage of the load's progress, closed however the load ends.
class ProgressStage
{
public:
    ProgressStage(ProgressTracker *tracker, std::size_t steps) : m_tracker(tracker)
    {
        if (m_tracker)
            m_tracker->pushStage(steps);
    }
    ~ProgressStage()
    {
        if (m_tracker)
            m_tracker->popStage();
    }
    ProgressStage(const ProgressStage &) = delete;
    ProgressStage &operator=(const ProgressStage &) = delete;

    void setPosition(std::size_t position)
    {
        if (m_tracker)
            m_tracker->setPosition(position);
    }
    void advance()
    {
        if (m_tracker)
            m_tracker->advance(1);
    }

private:
    ProgressTracker *m_tracker;
};

struct HeaderFile
{
    QByteArray headerData;
    QUuid uuid;
    QUuid saveUuid;
};

HeaderFile readHeaderFile(const QString &path)
{
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw file_access_error(errno != 0 ? errno : EIO,
                                QCoreApplication::translate("Stream", "Unable to open file").toStdString());
    DatabaseFiles::checkedFileSize(file, kMaxHeaderFileBytes);
    QDataStream in(&file);
    HeaderFile header;
    in >> header.headerData >> header.uuid;
    if (in.status() != QDataStream::Ok || header.uuid.isNull())
        throw std::runtime_error(QCoreApplication::translate("Stream", "Error reading file header").toStdString());
    // Older header files end after the database UUID.
    if (file.bytesAvailable() >= 16) {
        in >> header.saveUuid;
        if (in.status() != QDataStream::Ok)
            header.saveUuid = QUuid();
    }
    return header;
}

// The temporary file of a replaced file is named "<file>.XXXXXX"; inside the
// database folder (and its chunk folders) every such file belongs to a save
// that never finished.
void removeSaveTemporaries(const QString &folder, const QStringList &extensions, const QString &headerFileName)
{
    QStringList escaped;
    for (const QString &extension : extensions)
        escaped.append(QRegularExpression::escape(extension));
    const QRegularExpression pattern(
        QStringLiteral("^(.*\\.(%1)|%2)\\.[A-Za-z0-9]{6}$")
            .arg(escaped.join(QLatin1Char('|')), QRegularExpression::escape(headerFileName)));
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!pattern.match(it.fileName()).hasMatch())
            continue;
        if (QFile::remove(path))
            logLine(LogLevel::Notice, "Removed %s, left by a save that did not finish", qUtf8Printable(path));
        else
            logLine(LogLevel::Warning, "Cannot remove %s, left by a save that did not finish", qUtf8Printable(path));
    }
}

// Which file of the database failed and why, for people: the file's path
// inside the database folder (or the database's own path) and the reader's
// reason.
QString loadFailureText(const std::exception &error, const QString &databasePath)
{
    QString file = QFileInfo(databasePath).fileName();
    QString reason;
    if (const int shortage = FileUtils::descriptorShortage()) {
        // Not the file's fault: the process has no descriptor left to read it.
        reason = FileUtils::systemErrorString(shortage);
        if (const auto *read = dynamic_cast<const file_read_error *>(&error))
            file = QDir(databasePath).relativeFilePath(read->path());
    } else if (const auto *read = dynamic_cast<const file_read_error *>(&error)) {
        file = QDir(databasePath).relativeFilePath(read->path());
        // A reason of the system's that passes is the cause, not the
        // reader's step it met.
        reason = read->systemError() != 0 ? FileUtils::systemErrorString(read->systemError())
                                          : QString::fromUtf8(read->what());
    } else if (const auto *stream = dynamic_cast<const stream_read_error *>(&error)) {
        reason =
            QCoreApplication::translate("Stream", "%1: %2").arg(QString::fromUtf8(stream->what()), stream->cause());
    } else if (dynamic_cast<const std::bad_alloc *>(&error)) {
        reason = QCoreApplication::translate("Stream", "Not enough memory to read the file");
    } else if (const auto *archiveError = dynamic_cast<const archive_exception *>(&error)) {
        reason = archiveError->cause().isEmpty() ? archive_exception::errorText(archiveError->code())
                                                 : archiveError->cause();
    } else {
        reason = QString::fromUtf8(error.what());
    }
    return QCoreApplication::translate("Stream", "%1: %2").arg(file, reason);
}

// The errno of a load failure that the system gave (a file it would not
// open or read, no memory), or 0 when the files read are at fault: only
// those say that the data is damaged.
int passingErrorOf(const std::exception &error)
{
    if (const int shortage = FileUtils::descriptorShortage())
        return shortage;
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return ENOMEM;
    if (const auto *read = dynamic_cast<const file_read_error *>(&error); read && read->systemError() != 0)
        return read->systemError();
    if (const auto *access = dynamic_cast<const file_access_error *>(&error); access && access->systemError() != 0)
        return access->systemError();
    if (const auto *load = dynamic_cast<const load_exception *>(&error))
        return load->passingError();
    return 0;
}

} // namespace

namespace DatabaseDisk {

void writeOrRaiseSaveError(const std::function<void()> &write, uint32_t databaseId, uint32_t arrayId)
{
    try {
        write();
    } catch (const std::exception &error) {
        logLine(LogLevel::Error, "Writing database %u failed: %s", databaseId, error.what());
        // The writers' own texts ("Unable to open file") would blame the
        // disk when the process has run out of descriptors.
        if (const int shortage = FileUtils::descriptorShortage())
            throw archive_exception(Error::FileSaveError, noObjectId, arrayId, databaseId,
                                    FileUtils::systemErrorString(shortage));
        // The writer's own reason names the file and the system's cause.
        throw archive_exception(Error::FileSaveError, noObjectId, arrayId, databaseId, QString::fromUtf8(error.what()));
    }
}

void writeHeaderFile(const QString &path, const QByteArray &headerData, const QUuid &uuid, const QUuid &saveUuid)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(QCoreApplication::translate("Stream", "Unable to open file").toStdString());
    QDataStream out(&file);
    out << headerData << uuid << saveUuid;
    // Flushed before the commit, which would not see its own flush fail.
    if (out.status() != QDataStream::Ok || !file.flush() || !file.commit())
        throw std::runtime_error(QCoreApplication::translate("Stream", "Error writing to file").toStdString());
}

void writeManifest(Database &database, const QString &folder)
{
    const QString name = database.manifestFileName();
    if (name.isEmpty())
        return;
    // Written last into the staged copy, it is flushed with the files it
    // names and appears with them by one rename: a folder holding it holds
    // that save whole, as it was when the save completed.
    const std::optional<FolderManifest> manifest =
        FolderManifest::ofFolder(folder, {name}, QDateTime::currentDateTimeUtc(), &database.manifestDigests());
    if (!manifest || !manifest->write(folder + QLatin1Char('/') + name))
        throw std::runtime_error(QCoreApplication::translate("Stream", "Error writing to file").toStdString());
}

void writeSingleFile(Database &database, const QString &path, bool binary, uint16_t version, const QUuid &uuid,
                     const QUuid &saveUuid, bool writeAll)
{
    DatabaseFiles::OutputFile file(path, binary, version, database.headerData());
    OutStream &out = file.stream();
    out.beginTag(TypeCode::ArchiveDatabase, true);
    out.writeUuid(uuid).writeUuid(saveUuid);
    for (uint32_t arrayId : database.arrayList()) {
        out.writeUInt32(arrayId);
        DatabaseFiles::writeArray(database.array(arrayId), &out, version, QString(), writeAll, database.hooks());
    }
    out.writeUInt32(kSchemaEnd);
    out.endTag(TypeCode::ArchiveDatabase);
    file.commit();
}

void writeFolder(Database &database, const QString &path, uint16_t version, const QUuid &uuid, const QUuid &saveUuid,
                 bool writeAll)
{
    FolderSave save(database, path, version, uuid, saveUuid, writeAll);
    try {
        save.complete();
    } catch (...) {
        save.giveBackDirtyMarks();
        throw;
    }
}

namespace {

std::atomic<RecordFileFlush> g_recordFileFlush{RecordFileFlush::AtSwitch};

// The header file of a staged folder, written in place like the arrays'
// files: the switch puts it on the disk with them.
void writeStagedHeaderFile(const QString &path, const QByteArray &headerData, const QUuid &uuid, const QUuid &saveUuid)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw std::runtime_error(QCoreApplication::translate("Stream", "Unable to open file").toStdString());
    QDataStream out(&file);
    out << headerData << uuid << saveUuid;
    if (out.status() != QDataStream::Ok || !file.flush() || file.error() != QFileDevice::NoError)
        throw std::runtime_error(
            QStringLiteral("%1 %2: %3")
                .arg(QCoreApplication::translate("Stream", "Error writing to file"), path, file.errorString())
                .toStdString());
}

} // namespace

void setRecordFileFlush(RecordFileFlush flush)
{
    g_recordFileFlush = flush;
}

FolderSave::FolderSave(Database &database, const QString &path, uint16_t version, const QUuid &uuid,
                       const QUuid &saveUuid, bool writeAll)
    : m_database(database), m_path(path)
{
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        throw std::runtime_error(QCoreApplication::translate("Stream", "Unable to create folder").toStdString());
    StagedWrite::removeLeftovers(path);
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isDir())
        throw std::runtime_error(QCoreApplication::translate("Stream", "Unable to create folder").toStdString());
    // The save is written as a whole new folder beside the old one, whose
    // unchanged files it shares as hard links (complete), and takes the
    // folder's name in one step: a crash leaves either the previous save or
    // this one, never arrays of both.
    m_carryOver = existing.exists();
    m_staged = std::make_unique<StagedWrite::StagedFolder>(path);
    // Nothing here waits for the disk: this half runs on the database's
    // thread, a window's, and complete() flushes the whole staged folder
    // on a thread of its own before the switch.
    const bool flushAsWritten = g_recordFileFlush.load() == RecordFileFlush::AsWritten;
    const auto placement =
        flushAsWritten ? DatabaseFiles::Placement::Replace : DatabaseFiles::Placement::InStagedFolder;
    for (uint32_t arrayId : database.arrayList())
        DatabaseFiles::writeArrayFiles(database.array(arrayId), version, m_staged->path(), writeAll, database.hooks(),
                                       placement);
    const QString headerPath = m_staged->path() + QLatin1Char('/') + database.headerFileName();
    if (flushAsWritten)
        writeHeaderFile(headerPath, database.headerData(), uuid, saveUuid);
    else
        writeStagedHeaderFile(headerPath, database.headerData(), uuid, saveUuid);
    // A full copy elsewhere leaves the marks for the next save in place.
    if (writeAll)
        return;
    for (uint32_t arrayId : database.arrayList()) {
        Array &written = database.array(arrayId);
        if (!written.isStored() || written.dirtyMarks().none())
            continue;
        m_written.emplace_back(arrayId, written.dirtyMarks());
        written.clearDirtyMarks();
    }
}

FolderSave::~FolderSave() = default;

void FolderSave::complete()
{
    if (m_carryOver) {
        m_staged->linkContents();
        removeSaveTemporaries(m_staged->path(), {m_database.binaryExtension(), m_database.textExtension()},
                              m_database.headerFileName());
    }
    // Data, then the manifest that names it, then the switch: the manifest
    // of a folder vouches for files already on the disk.
    m_staged->flushWritten();
    writeManifest(m_database, m_staged->path());
    m_staged->switchToTarget();
    // Only now are the changes on disk.
    m_written.clear();
}

void FolderSave::giveBackDirtyMarks()
{
    for (const auto &[arrayId, marks] : m_written) {
        Array &array = m_database.array(arrayId);
        for (std::size_t id = marks.find_first(); id != BitSet::npos; id = marks.find_next(id))
            array.markDirty(uint32_t(id));
    }
    m_written.clear();
}

} // namespace DatabaseDisk

void Database::load(LoadRequest &request)
{
    if (!isSetUp())
        throw archive_exception(Error::DatabaseNotInitialised, noObjectId, noObjectId, m_id);
    finishAutoSave();

    AllLocks locks(*this);

    // A load that fails leaves the database as it was: a half-read database
    // that kept the path could be saved over the very files it failed to read.
    const QString path = m_path;
    const bool singleFile = m_singleFile;
    const bool binary = m_binary;
    const QUuid uuid = m_uuid;
    const QUuid saveUuid = m_saveUuid;
    const QByteArray headerData = m_headerData;
    std::vector<uint32_t> storageFlags;
    for (uint32_t arrayId : m_arrayList)
        storageFlags.push_back(array(arrayId).storageFlags());
    auto restore = [&] {
        m_path = path;
        m_singleFile = singleFile;
        m_binary = binary;
        m_uuid = uuid;
        m_saveUuid = saveUuid;
        m_headerData = headerData;
        for (std::size_t i = 0; i < m_arrayList.size(); ++i) {
            Array &loaded = array(m_arrayList[i]);
            loaded.clear();
            loaded.setStorageFlags(storageFlags[i]);
        }
    };

    m_path = request.path;
    m_headerData = request.headerData;

    if (!request.openExisting) {
        if (QFileInfo::exists(request.path)) {
            restore();
            throw archive_exception(Error::FileOpenError, noObjectId, noObjectId, m_id);
        }
        m_uuid = QUuid::createUuid();
        m_modified = true;
        emit requestAutoSaveTimer();
    } else {
        try {
            loadExisting(request);
        } catch (const version_exception &) {
            restore();
            throw;
        } catch (const load_exception &error) {
            restore();
            logLine(LogLevel::Error, "Loading %s failed: %s", qUtf8Printable(request.path),
                    qUtf8Printable(error.detail()));
            throw;
        } catch (const std::exception &error) {
            restore();
            // The reason stays with the failure: "File open error" alone
            // tells the user nothing about which part of the file is bad.
            const QString detail = loadFailureText(error, request.path);
            logLine(LogLevel::Error, "Loading %s failed: %s", qUtf8Printable(request.path), qUtf8Printable(detail));
            const auto *archiveError = dynamic_cast<const archive_exception *>(&error);
            throw load_exception(m_id, detail, archiveError ? archiveError->arrayId() : noObjectId,
                                 passingErrorOf(error));
        }
    }

    if (request.hooks)
        m_hooks = *request.hooks;
}

void Database::loadExisting(LoadRequest &request)
{
    // A save killed part-way left its staged copy beside the database, or
    // (older saves) its temporary files inside it.
    StagedWrite::removeLeftovers(request.path);
    const Os::PathStatus there = Os::PathStatus::of(request.path);
    if (there.couldNotLook())
        throw file_read_error(
            request.path, QCoreApplication::translate("Stream", "Unable to look at file").toStdString(), there.error());
    if (there.isFolder())
        removeSaveTemporaries(request.path, {m_binaryExtension, m_textExtension}, m_headerFileName);
    if (there.isAbsent())
        throw archive_exception(Error::FileOpenError, noObjectId, noObjectId, m_id);
    request.fileVersion = 0;
    ProgressStage progress(request.progress, m_arrayList.size());
    const auto pastCapacity =
        request.skipSlotsPastCapacity ? DatabaseFiles::PastCapacity::Skip : DatabaseFiles::PastCapacity::Refuse;

    if (!there.isFolder()) {
        const QString suffix = QFileInfo(request.path).suffix();
        if (suffix != m_binaryExtension && suffix != m_textExtension)
            throw archive_exception(Error::FileOpenError, noObjectId, noObjectId, m_id);
        const bool binary = suffix == m_binaryExtension;
        std::unique_ptr<InStream> in =
            DatabaseFiles::openInput(request.path, binary, request.formatVersion, &request.headerData);
        request.fileVersion = in->version();
        // Older single files hold only the database UUID.
        const quint32 elementTag = in->nextTagIs(TypeCode::OldFormatArchiveDatabase)
                                       ? TypeCode::OldFormatArchiveDatabase
                                       : TypeCode::ArchiveDatabase;
        in->beginTag(elementTag);
        m_uuid = in->readUuid();
        m_saveUuid = elementTag == TypeCode::ArchiveDatabase ? in->readUuid() : QUuid();
        in->setContextValue(kLoadContext, request.context);
        m_singleFile = true;
        m_binary = binary;
        for (;;) {
            const quint32 arrayId = in->readUInt32();
            if (arrayId == kSchemaEnd)
                break;
            Array *found = findArray(arrayId);
            if (!found)
                throw archive_exception(Error::UnknownArray, noObjectId, arrayId, m_id);
            DatabaseFiles::loadArray(*found, in.get(), QString(), request.formatVersion, request.context, nullptr,
                                     pastCapacity);
            progress.advance();
        }
        in->endTag(elementTag);
        return;
    }

    const QString headerPath = request.path + QLatin1Char('/') + m_headerFileName;
    // Missing only by the system's word; a header it could not look at is a
    // read that failed.
    if (const Os::PathStatus header = Os::PathStatus::of(headerPath); !header.isFile()) {
        if (header.couldNotLook())
            throw file_read_error(headerPath,
                                  QCoreApplication::translate("Stream", "Unable to look at file").toStdString(),
                                  header.error());
        throw archive_exception(Error::FileOpenError, noObjectId, noObjectId, m_id);
    }
    HeaderFile header;
    try {
        header = readHeaderFile(headerPath);
    } catch (const file_access_error &error) {
        throw file_read_error(headerPath, error.what(), error.systemError());
    } catch (const std::runtime_error &error) {
        throw file_read_error(headerPath, error.what());
    }
    request.headerData = header.headerData;
    m_uuid = header.uuid;
    m_saveUuid = header.saveUuid;
    m_singleFile = false;
    for (std::size_t i = 0; i < m_arrayList.size(); ++i) {
        progress.setPosition(i);
        const uint32_t arrayId = m_arrayList[i];
        try {
            DatabaseFiles::loadArray(array(arrayId), nullptr, request.path, request.formatVersion, request.context,
                                     &request.fileVersion, pastCapacity);
        } catch (const version_exception &) {
            throw;
        } catch (const std::exception &error) {
            // The failure names the array and the file of it that could not
            // be read, and why.
            throw load_exception(m_id, loadFailureText(error, request.path), arrayId, passingErrorOf(error));
        }
    }
}

void Database::completeBeside(DatabaseDisk::FolderSave &rest, const std::function<void()> &turn)
{
    const bool held = std::exchange(m_autoSavesHeld, true);
    const auto releaseHold = qScopeGuard([&] {
        m_autoSavesHeld = held;
        if (!held && std::exchange(m_autoSaveAgain, false) && m_modified)
            startAutoSaveTimer();
    });
    DatabaseDisk::writeOrRaiseSaveError([&] { runBeside([&] { rest.complete(); }, turn); }, m_id, noObjectId);
}

void Database::save(bool writeAll, bool newSaveUuid, const std::function<void()> &turn)
{
    if (!isSetUp())
        throw archive_exception(Error::DatabaseNotInitialised, noObjectId, noObjectId, m_id);
    finishAutoSave();
    bool written = false;
    std::unique_ptr<DatabaseDisk::FolderSave> rest;
    try {
        rest = beginSave(writeAll, newSaveUuid, written);
        if (rest) {
            completeBeside(*rest, turn);
            if (m_hooks.saveNotification)
                m_hooks.saveNotification(m_id, false);
        }
    } catch (const archive_exception &error) {
        if (rest) {
            DatabaseLockGuard state(m_stateLock);
            rest->giveBackDirtyMarks();
            m_modified = true;
        }
        reportSaved(false, error.reason());
        throw;
    }
    if (written)
        reportSaved(false, QString());
}

std::unique_ptr<DatabaseDisk::FolderSave> Database::beginSave(bool writeAll, bool newSaveUuid, bool &written)
{
    written = false;
    DatabaseLockGuard state(m_stateLock);
    if (!m_modified && !writeAll)
        return nullptr;
    written = true;
    if (m_hooks.saveNotification)
        m_hooks.saveNotification(m_id, true);
    if (newSaveUuid)
        m_saveUuid = QUuid::createUuid();
    std::unique_ptr<DatabaseDisk::FolderSave> rest;
    DatabaseDisk::writeOrRaiseSaveError(
        [&] {
            if (m_singleFile)
                DatabaseDisk::writeSingleFile(*this, m_path, m_binary, m_formatVersion, m_uuid, m_saveUuid, writeAll);
            else
                rest = std::make_unique<DatabaseDisk::FolderSave>(*this, m_path, m_formatVersion, m_uuid, m_saveUuid,
                                                                  writeAll);
        },
        m_id, noObjectId);
    if (!rest && m_hooks.saveNotification)
        m_hooks.saveNotification(m_id, false);
    // Still under the state lock: a commit that waited for this save marks
    // the database modified again only after this, never before. What the
    // rest of the save does not complete is marked again (finishAutoSave).
    m_modified = false;
    return rest;
}

void Database::reportSaved(bool automatic, const QString &failure)
{
    if (m_hooks.savedInPlace)
        m_hooks.savedInPlace(m_id, automatic, failure);
}

uint32_t Database::fileTime() const
{
    DatabaseLockGuard state(m_stateLock);
    const QString file = m_singleFile ? m_path : m_path + QLatin1Char('/') + m_headerFileName;
    const QFileInfo info(file);
    if (m_path.isEmpty() || !info.exists())
        return 0;
    return uint32_t(info.lastModified().toSecsSinceEpoch());
}

} // namespace Archive
