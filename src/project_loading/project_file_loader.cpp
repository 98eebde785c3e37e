/*
 * Unpacks a project file into a working folder, loads the archive found there into a new database
 * and registers that with a store body. loadProject checks the header, empties the working folder,
 * unpacks, renames old database files, loads and repairs, makes the controller folders and
 * registers, and this order matters because later steps use what earlier ones left on disk or in
 * the database. Failures it handles are told through the message handler and give -1, while
 * LoadLeftovers takes back what was made so far. The repairs come from a process-wide pointer that
 * others install.
 */
#include "project_loading/project_file_loader.h"

#include "forvane/output/controller.h"
#include "kiv/operations/project_files.h"
#include "kiv/product_identity.h"
#include "record_kit/legacy_streamed_data.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/archive/load_failure.h"
#include "talvik_core/archive/typed_edit.h"
#include "talvik_core/archive/version_stamp.h"
#include "talvik_core/core/file_utils.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/progress_relay.h"
#include "talvik_core/core/run_beside.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// Returns a reference to the static pointer itself, so that install can exchange it in place and
// installed can read it.
ForvaneProjectRepairs *&installedRepairs()
{
    static ForvaneProjectRepairs *repairs = nullptr;
    return repairs;
}

// Names a folder inside the unpacked project, not a single file: renameOldDatabaseFiles looks for
// the database's files in it.
constexpr char kDatabaseName[] = "archive.vesk";

// Closes the loader's progress stage on every way out.
class StageScope
{
public:
    explicit StageScope(ProgressHandler &progress) : m_progress(progress)
    {
        // Unpacking is quick beside reading the records.
        m_progress.pushWeightedStage({1, 10}, 0);
    }
    ~StageScope() { m_progress.popStage(); }
    StageScope(const StageScope &) = delete;
    StageScope &operator=(const StageScope &) = delete;

private:
    ProgressHandler &m_progress;
};

// Undoes what a load made until it is told the load succeeded: the database
// goes, and so do the working folder and a content folder the load created.
class LoadLeftovers
{
public:
    explicit LoadLeftovers(QString root) : m_root(std::move(root)) {}
    ~LoadLeftovers()
    {
        if (m_succeeded)
            return;
        // The id is set as soon as the database is created, so a load that throws halfway is
        // covered too.
        if (m_databaseId && Archive::hasDatabase(*m_databaseId)) {
            // An exception leaving a destructor would end the process, so it is logged and the
            // folders are still removed.
            try {
                Archive::destroyDatabase(*m_databaseId);
            } catch (const std::exception &error) {
                logString(LogLevel::Error, QStringLiteral("Cannot destroy the database of a failed project load: %1")
                                               .arg(QString::fromUtf8(error.what())));
            }
        }
        // A folder that was not handed over is an empty string and is skipped. This is how a
        // content folder that existed before the load survives a failure.
        for (const QString &folder : {m_contentFolder, m_workingFolder}) {
            if (!folder.isEmpty() && !removeTreeBelowBeside(m_root, folder))
                logString(LogLevel::Warning,
                          QStringLiteral("Cannot remove %1 after a failed project load").arg(folder));
        }
    }
    LoadLeftovers(const LoadLeftovers &) = delete;
    LoadLeftovers &operator=(const LoadLeftovers &) = delete;

    void setDatabase(uint32_t id) { m_databaseId = id; }
    void setWorkingFolder(const QString &folder) { m_workingFolder = folder; }
    void setContentFolder(const QString &folder) { m_contentFolder = folder; }
    void keep() { m_succeeded = true; }

private:
    QString m_root;
    std::optional<uint32_t> m_databaseId;
    QString m_workingFolder;
    QString m_contentFolder;
    bool m_succeeded = false;
};

// Picks the most telling text for the user: first a shortage of descriptors, then the error and
// detail of a failed load, then an archive error's own reason, and what() for the rest.
QString failureReason(const std::exception &error)
{
    // Whatever step met it, a process out of descriptors is the cause.
    if (const int shortage = FileUtils::descriptorShortage())
        return FileUtils::systemErrorString(shortage);
    // A failed load says which file of the project failed and why.
    if (const auto *loadError = dynamic_cast<const Archive::load_exception *>(&error))
        return Archive::archive_exception::errorText(loadError->code()) + QStringLiteral(": ") + loadError->detail();
    if (const auto *archiveError = dynamic_cast<const Archive::archive_exception *>(&error))
        return archiveError->reason();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

ForvaneProjectRepairs::~ForvaneProjectRepairs() = default;

// Returns the pointer installed before, which the caller can install again later; null leaves none
// installed. Nothing is deleted here, so the object stays with its owner and must outlive its time
// as the installed one.
ForvaneProjectRepairs *ForvaneProjectRepairs::install(ForvaneProjectRepairs *repairs)
{
    return std::exchange(installedRepairs(), repairs);
}

ForvaneProjectRepairs *ForvaneProjectRepairs::installed()
{
    return installedRepairs();
}

// One shared loader, created on the first call.
ProjectFileLoader &ProjectFileLoader::standard()
{
    static ProjectFileLoader loader;
    return loader;
}

// Brings the static scenes of older projects under the file name used now. It must run after the
// unpack and before the load, and does nothing when the database folder is missing.
void ProjectFileLoader::renameOldDatabaseFiles(const QString &databaseFolder, int headerVersion)
{
    if (!QFileInfo(databaseFolder).isDir())
        return;
    const QDir folder(databaseFolder);
    const QString target = folder.filePath(QStringLiteral("static_scene.vesk"));
    // QFile::rename never replaces a file, so a project that already holds
    // the current name keeps it.
    auto rename = [&](const QString &oldName) {
        if (folder.exists(oldName) && !QFile::rename(folder.filePath(oldName), target))
            logString(LogLevel::Notice,
                      QStringLiteral("%1 keeps %2 beside the static scenes it holds").arg(databaseFolder, oldName));
    };
    // The order decides which file wins. If a version 2 project holds both old names and not the
    // current one, palette.vesk becomes static_scene.vesk, and scene.vesk then stays where it is
    // with a notice in the log. From version 3 on, scene.vesk is not touched.
    rename(QStringLiteral("palette.vesk"));
    if (headerVersion <= 2)
        rename(QStringLiteral("scene.vesk"));
}

// Returns the id of the new database, or -1 after a message to the user. Every return before
// keep() lets leftovers undo the load.
qint32 ProjectFileLoader::loadProject(ForvaneProjectStore::Data &body, const QString &path, ProgressHandler &progress,
                                      MessageHandler &messages)
{
    QFile file(path);
    const ProjectHeader header = KivOperations::checkProjectFile(file, messages);
    if (header.uuid.isNull()) {
        messages.message(translated(QT_TRANSLATE_NOOP("QObject", "Failed to open %1")).arg(path));
        return -1;
    }

    const QString root = body.root();
    const QString uuidText = header.uuid.toString(QUuid::WithBraces);
    const QString workingFolder = ForvaneProjectStore::projectFolderPath(root, header.uuid);
    LoadLeftovers leftovers(root);
    // exists() follows links and is false for one whose target is gone, so the link itself is
    // tested as well; otherwise it would still stand in the way of mkpath.
    if (QFileInfo::exists(workingFolder) || QFileInfo(workingFolder).isSymLink()) {
        if (!removeTreeBelowBeside(root, workingFolder)) {
            messages.message(
                translated(QT_TRANSLATE_NOOP("QObject", "Failed to clean the working folder %1")).arg(uuidText));
            return -1;
        }
    }
    if (!QDir(workingFolder).mkpath(QStringLiteral("."))) {
        messages.message(
            translated(QT_TRANSLATE_NOOP("QObject", "Failed to create the working folder %1")).arg(uuidText));
        return -1;
    }
    // Handed over only now that the folder has been made by this load; the earlier returns leave
    // it out of the clean-up.
    leftovers.setWorkingFolder(workingFolder);
    const QString absoluteFolder = QFileInfo(workingFolder).absoluteFilePath();

    // Declared after leftovers, so on a failure the stage is closed before the clean-up starts.
    StageScope stage(progress);
    {
        // The archive reads on from where the header check left the file.
        FileArchive archive;
        archive.setExtractLimit(m_extractLimit);
        if (!archive.open(FileArchive::ReadMode, &file, FileArchive::TarGzipFormat)) {
            logString(
                LogLevel::Warning,
                QStringLiteral("Cannot open the packed contents of %1: %2").arg(path, FileArchive::lastErrorString()));
            messages.message(translated(QT_TRANSLATE_NOOP("QObject", "Failed to extract the project contents")));
            return -1;
        }
        // The unpack and its flushes wait for the disk beside this thread,
        // which shows the entries unpacked and turns meanwhile. The archive's
        // errors are kept per thread.
        bool extracted = false;
        // Both are copied inside the worker's function, since asking for them on this thread would
        // give this thread's own last error.
        int error = 0;
        QString errorText;
        {
            // The worker reports to the relay's tracker, and relay.pass() below brings those
            // reports to the progress handler on the waiting thread.
            ProgressRelay relay(&progress);
            const std::function<void()> &turn = ForvaneProjectStore::waitTurn();
            waitForDiskBeside(
                [&] {
                    extracted = archive.extractAll(absoluteFolder, relay.tracker());
                    error = FileArchive::lastError();
                    errorText = FileArchive::lastErrorString();
                },
                [&] {
                    relay.pass();
                    // No turn function may be set, and then waiting only passes progress on.
                    if (turn)
                        turn();
                });
        }
        // An exceeded quota and the archive's own free-space error are shown with the same text as
        // a full disk, because the remedy is the same. Other errors get a general message, with
        // the details in the log.
        if (!extracted) {
            logString(LogLevel::Warning, QStringLiteral("Cannot unpack %1: %2").arg(path, errorText));
            // A full disk says nothing about the file: the user frees room
            // and tries again rather than looking for another copy.
            if (error == ENOSPC || error == EDQUOT || error == FileArchive::FreeSpaceError)
                messages.message(QStringLiteral("%1: %2").arg(
                    translated(QT_TRANSLATE_NOOP("QObject", "Failed to extract the project contents")),
                    FileUtils::systemErrorString(ENOSPC)));
            else
                messages.message(translated(QT_TRANSLATE_NOOP("QObject", "Failed to read the project contents")));
            return -1;
        }
    }
    // The archive reads through this file object, so it is closed only after the block above has
    // ended the archive.
    file.close();
    // Completes the unpack, the part of the stage weighted 1; the database load reports into the
    // part weighted 10 through request.progress.
    progress.advance(1);

    const QString databasePath = absoluteFolder + QLatin1Char('/') + QLatin1String(kDatabaseName);
    renameOldDatabaseFiles(databasePath, header.version);

    // Shared with the load through the request's context and also held here, because fixupProject
    // needs its contents after the load.
    auto legacy = std::make_shared<LegacyStreamedData>();
    Archive::LoadRequest request;
    request.path = databasePath;
    request.formatVersion = kHighestFormatVersion;
    request.openExisting = true;
    request.context = QVariant::fromValue(legacy);
    request.progress = &progress;
    request.skipSlotsPastCapacity = true;
    VersionStamp::writeCurrent(request);

    uint32_t databaseId = 0;
    try {
        // An imported project is never edited, so it never autosaves.
        databaseId = ForvaneProjectStore::createProjectDatabase(Archive::makeFrameworkFormat(INT_MAX, INT_MAX),
                                                                Archive::forvaneArrayDefinitions());
        leftovers.setDatabase(databaseId);
        Archive::loadDatabase(request, databaseId);

        // If a repair throws, the transaction is left without a commit, and leftovers then
        // destroys the whole database.
        Archive::EditTransaction transaction(databaseId);
        ForvaneProjectRepairs *repairs = ForvaneProjectRepairs::installed();
        if (repairs) {
            // Default objects come first, so that the repairs run on a database that already has
            // them.
            repairs->createDefaultObjects(databaseId);
            repairs->fixupProject(databaseId, request.fileVersion, legacy.get(), workingFolder, nullptr);
        } else {
            logString(LogLevel::Warning,
                      QStringLiteral("No default objects or repairs are installed: %1 is loaded as stored").arg(path));
        }
        transaction.commit();
        // Waits for the commit, so no message is shown about repairs that did not last.
        if (repairs)
            repairs->showMessagesAfterCommit();
    } catch (const version_exception &) {
        // The header data now holds what the file recorded of its writer.
        const std::optional<VersionStamp> stamp = VersionStamp::fromHeaderData(request.headerData);
        const QString version = stamp ? SoftwareVersion::toString(stamp->softwareVersion)
                                      : translated(QT_TRANSLATE_NOOP("QObject", "unknown"));
        messages.message(
            translated(QT_TRANSLATE_NOOP(
                           "QObject",
                           "The project %1 was saved in a newer version of %2. You must use version %3 or later to "
                           "open it."))
                .arg(path, ProductIdentity::siblingProductName(), version));
        // A newer writer is reported apart from other failures, because the user can act on the
        // version named in the message; when the header holds no stamp, it says "unknown".
        return -1;
    } catch (const std::exception &error) {
        logString(LogLevel::Warning,
                  QStringLiteral("Cannot load the project %1: %2").arg(path, QString::fromUtf8(error.what())));
        messages.message(translated(QT_TRANSLATE_NOOP("QObject", "Failed to load the project %1: %2"))
                             .arg(path, failureReason(error)));
        return -1;
    }

    const QString projectContent = ForvaneProjectStore::controllerFolderPath(root, header.uuid, -1);
    // Only a content folder that is missing now is marked for removal. One that is already there
    // may hold files from before this load, and a later failure must not delete them.
    if (!QFileInfo::exists(projectContent))
        leftovers.setContentFolder(projectContent);
    try {
        // Gives each controller stored in the project a folder under its object id. mkpath also
        // succeeds for a folder that exists, so content kept from earlier is no obstacle.
        for (auto controllers = Archive::openArray<Forvane::Controller>(databaseId); controllers.advance();) {
            const QString folder = ForvaneProjectStore::controllerFolderPath(root, header.uuid, controllers.objectId());
            if (!QDir(folder).mkpath(QStringLiteral("."))) {
                messages.message(translated(QT_TRANSLATE_NOOP("QObject", "Failed to create the controller folder")));
                return -1;
            }
        }
    } catch (const std::exception &error) {
        messages.message(translated(QT_TRANSLATE_NOOP("QObject", "Failed to load the project %1: %2"))
                             .arg(path, failureReason(error)));
        return -1;
    }

    // Registration comes last among the steps that can fail, so the body does not list a project
    // whose database leftovers is about to destroy.
    if (!body.registerProject(LoadedProject{qint32(databaseId), header.uuid}, path)) {
        logString(LogLevel::Error, QStringLiteral("The new database %1 was registered already").arg(databaseId));
        messages.message(translated(QT_TRANSLATE_NOOP("QObject", "Failed to load the project %1: %2"))
                             .arg(path, translated(QT_TRANSLATE_NOOP("QObject", "it cannot be registered"))));
        return -1;
    }
    // From here on the database and folders belong to the registered project, and the destructor
    // of leftovers does nothing.
    leftovers.keep();
    return qint32(databaseId);
}
