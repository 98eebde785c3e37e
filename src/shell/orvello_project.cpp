#include "shell/orvello_project.h"

#include "shell/gui/orvello_gui.h"

#include "kiv/resource_manager.h"
#include "kiv/user.h"
#include "project_loading/forvane_project_store.h"
#include "shell/product_identity.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/database.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/location_header.h"
#include "talvik_core/core/file_utils.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"
#include "talvik_core/core/run_beside.h"
#include "talvik_core/io/file_archive.h"

#include "os/path_status.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <system_error>

namespace {

QString databaseFolder(const QString &workingFolder)
{
    return workingFolder + QLatin1Char('/') + QLatin1String(Archive::kLocationDatabaseName);
}

// A database of an earlier open that could not be removed is moved aside
// under this name, so that it never keeps the location from opening; each
// later open tries to remove it again.
constexpr char setAsidePrefix[] = ".old-database-";

void removeSetAside(const QString &folder)
{
    const QStringList names =
        QDir(folder).entryList({QLatin1String(setAsidePrefix) + u'*'}, QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString path = folder + u'/' + name;
        if (!FileUtils::removePath(path))
            logLine(LogLevel::Warning, "Could not remove the old database set aside at %s", qPrintable(path));
    }
}

} // namespace

OrvelloProject::OrvelloProject(bool keepWorkingFolder)
    : ArchiveProject(keepWorkingFolder ? 1 : 0, kCachedWorkingFolders)
{
}

QString OrvelloProject::cacheRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/locations/");
}

QUuid OrvelloProject::uuid() const
{
    return getUuid();
}

QString OrvelloProject::projectsFolder() const
{
    return cacheRoot();
}

std::optional<QDateTime> OrvelloProject::folderTime(const QString &folder) const
{
    // The database's header is written by every save of it: its time is the
    // folder's last use. A header the system could not look at leaves the
    // folder without an age, and the clean-up keeps it.
    const Os::PathStatus header =
        Os::PathStatus::of(databaseFolder(folder) + QLatin1Char('/') + QLatin1String(Archive::kLocationHeaderFileName));
    if (header.couldNotLook())
        return std::nullopt;
    return header.isPresent() ? header.modified().toLocalTime() : QDateTime();
}

int OrvelloProject::prepareExisting(const QString &folder, QString &error)
{
    // Only the database is expanded again from the file; the imported
    // projects and the content cache of the folder stay for reuse. The old
    // database is moved aside at once and removed beside the opening thread:
    // one with large files takes a good part of a second to delete. The
    // removal goes by descriptors, so that a tree too deep to name by its
    // path (an unpack may make one) goes as well.
    if (m_asideRemoval.joinable())
        m_asideRemoval.join();
    const QString database = databaseFolder(folder);
    const Os::PathStatus there = Os::PathStatus::of(database, Os::PathStatus::Links::Stay);
    if (there.couldNotLook()) {
        logLine(LogLevel::Error, "Cannot look at the old database %s: %s", qPrintable(database),
                qPrintable(FileUtils::systemErrorString(there.error())));
        error = QCoreApplication::translate("OrvelloProject", "Failed to remove old cached data");
        return 1;
    }
    if (there.isPresent()) {
        const QString aside = FileUtils::makeUniqueFolder(QLatin1String(setAsidePrefix), folder);
        const bool movedAside = !aside.isEmpty() && QDir().rmdir(aside) && QDir().rename(database, aside);
        if (!movedAside && !FileUtils::removePath(database)) {
            logLine(LogLevel::Error, "Could not remove or set aside the old database %s", qPrintable(database));
            error = QCoreApplication::translate("OrvelloProject", "Failed to remove old cached data");
            return 1;
        }
    }
    try {
        m_asideRemoval = std::thread([folder] { removeSetAside(folder); });
    } catch (const std::system_error &failure) {
        logLine(LogLevel::Warning, "Removing the old database on the opening thread: %s", failure.what());
        removeSetAside(folder);
    }
    return 0;
}

int OrvelloProject::accessLevel() const
{
    if (m_session.accessLevel == Kiv::noUsersLevel)
        return Kiv::noUsersLevel;
    if (m_session.userId < 0 || m_session.accessLevel < 0 || getDatabaseId() < 0)
        return Kiv::noRightsLevel;
    try {
        const auto user = Archive::getConstObject<Kiv::User>(quint32(m_session.userId), quint32(getDatabaseId()));
        return user ? int(user->getAccessLevel()) : Kiv::noRightsLevel;
    } catch (const Archive::archive_exception &error) {
        logLine(LogLevel::Error, "The account of user %d cannot be read: %s", m_session.userId, error.what());
        return Kiv::noRightsLevel;
    }
}

OrvelloProject::~OrvelloProject()
{
    if (m_asideRemoval.joinable())
        m_asideRemoval.join();
}

void OrvelloProject::close()
{
    // The removals of an earlier open's database and of the imported
    // projects' trees the close gave up end beside this thread too, before
    // the folder that holds them takes its name or goes: once closed, the
    // folder is as the next open or another instance expects it.
    waitForDisk([this] {
        if (m_asideRemoval.joinable())
            m_asideRemoval.join();
        waitForTreeRemovals();
    });
    ArchiveProject::close();
}

bool OrvelloProject::confirmBreakLock()
{
    Talvik::PromptMessage message;
    message.severity = Talvik::PromptSeverity::Question;
    message.title = QCoreApplication::translate("OrvelloProject", "Location is locked");
    message.text =
        QCoreApplication::translate("OrvelloProject", "This location is open in another instance of %1. Do you want to "
                                                      "break the lock?")
            .arg(ProductIdentity::productFullName());
    message.informativeText = QCoreApplication::translate(
        "OrvelloProject", "Only break the lock if you are sure that the location is not in use. Otherwise, "
                          "this could lead to corruption of the location if another application is "
                          "editing it.");
    message.yesButtonText = QCoreApplication::translate("OrvelloProject", "Break Lock");
    return Talvik::prompter().question(message, Talvik::PromptButton::Yes | Talvik::PromptButton::Cancel,
                                       Talvik::PromptButton::Cancel) == Talvik::PromptButton::Yes;
}

namespace {

// Down to the second, since the two times of the recovery question may fall
// in one minute, but without the time zone: both are local times.
QString timeText(const QDateTime &time)
{
    const QLocale locale;
    const QDateTime local = time.toLocalTime();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(local.time(), timeFormat.trimmed());
}

} // namespace

bool OrvelloProject::confirmRecover(const QString &path, const QDateTime &savedTime, const QDateTime &changedTime)
{
    Talvik::PromptMessage message;
    message.severity = Talvik::PromptSeverity::Question;
    message.title = QCoreApplication::translate("OrvelloProject", "Recover Changes");
    message.text = QCoreApplication::translate("OrvelloProject",
                                               "The location \"%1\" was not closed normally and has changes made "
                                               "after it was last saved. Do you want to recover them?")
                       .arg(QFileInfo(path).fileName());
    message.informativeText =
        QCoreApplication::translate("OrvelloProject", "Last saved: %1\nChanges saved automatically: %2")
            .arg(timeText(savedTime), timeText(changedTime)) +
        QStringLiteral("\n\n") +
        QCoreApplication::translate("OrvelloProject",
                                    "Recover opens the location with these changes; save it to keep them. Discard "
                                    "opens the location as it was last saved, and the changes are lost.");
    message.yesButtonText = QCoreApplication::translate("OrvelloProject", "Recover");
    message.discardButtonText = QCoreApplication::translate("OrvelloProject", "Discard");
    // Nothing is lost by the default: closing without saving still drops
    // the recovered changes.
    return Talvik::prompter().question(message, Talvik::PromptButton::Yes | Talvik::PromptButton::Discard,
                                       Talvik::PromptButton::Yes) == Talvik::PromptButton::Yes;
}

bool OrvelloProject::confirmSetAside(const QString &path, const QString &folder, const QString &cause,
                                     const QString &setAsideFolder)
{
    Talvik::PromptMessage message;
    message.severity = Talvik::PromptSeverity::Question;
    message.title = QCoreApplication::translate("OrvelloProject", "Open location");
    message.text =
        QCoreApplication::translate("OrvelloProject", "The working copy of the location \"%1\" can't be read now: %2. "
                                                      "Any changes saved in it automatically are not lost.")
            .arg(QFileInfo(path).fileName(), cause);
    message.informativeText =
        QCoreApplication::translate("OrvelloProject",
                                    "Open as Saved opens the location as it was last saved and keeps the working "
                                    "copy whole in %1; once it can be read again, a later open of the location "
                                    "offers its changes. Cancel leaves everything as it is, in %2, for the next open.")
            .arg(setAsideFolder, folder);
    message.yesButtonText = QCoreApplication::translate("OrvelloProject", "Open as Saved");
    return Talvik::prompter().question(message, Talvik::PromptButton::Yes | Talvik::PromptButton::Cancel,
                                       Talvik::PromptButton::Cancel) == Talvik::PromptButton::Yes;
}

WorkingFolder::OlderCopyChoice OrvelloProject::chooseOlderCopy(const QString &path, const QString &folder,
                                                               const QDateTime &changedTime, QString &copyPath)
{
    Talvik::PromptMessage message;
    message.severity = Talvik::PromptSeverity::Question;
    message.title = QCoreApplication::translate("OrvelloProject", "Older Working Copy");
    message.text = QCoreApplication::translate("OrvelloProject",
                                               "A working copy of the location \"%1\" that was set aside when it "
                                               "could not be read holds changes saved automatically at %2, before "
                                               "the location was saved again. The location opens as it was last "
                                               "saved.")
                       .arg(QFileInfo(path).fileName(), timeText(changedTime));
    message.informativeText =
        QCoreApplication::translate("OrvelloProject", "Remove deletes that copy. Cancel keeps it in %1.").arg(folder) +
        QLatin1Char(' ') +
        QCoreApplication::translate("OrvelloProject",
                                    "Open as Copy saves it as a new location file and opens that; the "
                                    "location itself stays as it is.");
    message.yesButtonText = QCoreApplication::translate("OrvelloProject", "Remove");
    message.openButtonText = QCoreApplication::translate("OrvelloProject", "Open as Copy...");
    // Nothing is lost by the default.
    for (;;) {
        const Talvik::PromptButton answer = Talvik::prompter().question(
            message, Talvik::PromptButton::Yes | Talvik::PromptButton::Open | Talvik::PromptButton::Cancel,
            Talvik::PromptButton::Cancel);
        if (answer == Talvik::PromptButton::Yes)
            return OlderCopyChoice::Remove;
        if (answer != Talvik::PromptButton::Open)
            return OlderCopyChoice::Keep;
        Talvik::SaveFileChoice choice;
        choice.caption = QCoreApplication::translate("OrvelloProject", "Save the Older Copy as");
        choice.settingsKey = QStringLiteral("File/LastProject");
        const QString suffix = ProductIdentity::locationSuffix();
        choice.suggestedName = QFileInfo(path).completeBaseName() +
                               QCoreApplication::translate("OrvelloProject", " (older copy)") + QLatin1Char('.') +
                               suffix;
        choice.filters = {QCoreApplication::translate("OrvelloProject", "Locations (*.%1)").arg(suffix)};
        choice.suffix = suffix;
        copyPath = Talvik::prompter().chooseSaveFile(choice);
        if (!copyPath.isEmpty() && !copyPath.endsWith(QLatin1Char('.') + suffix))
            copyPath += QLatin1Char('.') + suffix;
        if (copyPath.isEmpty())
            continue; // Back to the question: the save choice was cancelled.
        if (QFileInfo(copyPath) == QFileInfo(path)) {
            Talvik::showError(message.title, QCoreApplication::translate(
                                                 "OrvelloProject", "The copy cannot be saved over the location \"%1\" "
                                                                   "it comes from.")
                                                 .arg(QFileInfo(path).fileName()));
            copyPath.clear();
            continue;
        }
        return OlderCopyChoice::OpenAsCopy;
    }
}

bool OrvelloProject::writeFolderContents(QFileDevice *device, const QString &folder)
{
    FileArchive archive;
    archive.setReservedNames({contentsManifest()});
    if (!archive.open(FileArchive::WriteMode, device, FileArchive::TarGzipFormat))
        return false;
    if (!archive.addPath(databaseFolder(folder))) {
        archive.close();
        return false;
    }
    return archive.close();
}

void OrvelloProject::reportOlderCopyFailed(const QString &folder, const QString &copyPath, const QString &error)
{
    WorkingFolder::reportOlderCopyFailed(folder, copyPath, error);
    Talvik::showError(QCoreApplication::translate("OrvelloProject", "Older Working Copy"),
                      QCoreApplication::translate("OrvelloProject",
                                                  "The older working copy in %1 could not be saved as %2. It is "
                                                  "kept where it is.")
                          .arg(folder, copyPath),
                      error);
}

void OrvelloProject::reportUnrecoverableWork(const QString &path, const QDateTime &changedTime,
                                             const QStringList &problems)
{
    Talvik::PromptMessage message;
    message.severity = Talvik::PromptSeverity::Warning;
    message.title = QCoreApplication::translate("OrvelloProject", "Recover Changes");
    message.text = QCoreApplication::translate("OrvelloProject",
                                               "The location \"%1\" was not closed normally, but the changes saved "
                                               "automatically can't be recovered: its working copy is no longer as "
                                               "the automatic save left it.")
                       .arg(QFileInfo(path).fileName());
    QString details;
    if (changedTime.isValid())
        details = QCoreApplication::translate("OrvelloProject", "Changes saved automatically: %1")
                      .arg(timeText(changedTime)) +
                  QStringLiteral("\n\n");
    details += problems.join(QLatin1Char('\n'));
    message.informativeText = details + QStringLiteral("\n\n") +
                              QCoreApplication::translate("OrvelloProject", "The location opens as it was last saved.");
    Talvik::prompter().message(message);
}

QString OrvelloProject::contentsManifest() const
{
    return QLatin1String(Archive::kLocationDatabaseName) + QLatin1Char('/') +
           QLatin1String(Archive::kLocationManifestFileName);
}

bool OrvelloProject::writeHeader(QIODevice *device)
{
    return LocationIdentity::write(getUuid(), device);
}

int OrvelloProject::readHeader(QIODevice *device, QString &error)
{
    // The reader's own answer goes back, so that a file that is no location
    // fails here with its message rather than late in the unpacking.
    QUuid read;
    const int result = LocationIdentity::read(read, device, error);
    setUuid(result > 0 ? read : QUuid());
    if (result == -2 && error.isEmpty())
        error = QCoreApplication::translate("OrvelloProject", "Unrecognised file format");
    return result;
}

namespace {

// The packing stage closes however packing ends, so that a failed save never
// leaves the windows' progress overlay up.
class PackingStage
{
public:
    explicit PackingStage(ProgressTracker *progress) : m_progress(progress)
    {
        if (!m_progress)
            return;
        m_progress->setTitle(QCoreApplication::translate("OrvelloProject", "Saving location"));
        m_progress->setDetail(QString());
        m_progress->pushStage(1);
        m_progress->setDetail(QCoreApplication::translate("OrvelloProject", "Saving archive..."));
    }
    ~PackingStage()
    {
        if (m_progress)
            m_progress->popStage();
    }
    PackingStage(const PackingStage &) = delete;
    PackingStage &operator=(const PackingStage &) = delete;

    bool isCancelled() const { return m_progress && m_progress->isCancelled(); }

private:
    ProgressTracker *m_progress;
};

} // namespace

bool OrvelloProject::writeContents(QFileDevice *device, quint64 &packedSize, ProgressTracker *progress)
{
    FileArchive archive;
    archive.setProgressTracker(progress);
    // What the database's last save left in the folder is the folder's own
    // affair: a file unpacked with it would pass for a save of its own.
    archive.setReservedNames({contentsManifest()});
    if (!archive.open(FileArchive::WriteMode, device, FileArchive::TarGzipFormat))
        return false;
    PackingStage stage(progress);
    if (!archive.addPath(databaseFolder(workingFolder()))) {
        archive.close();
        return false;
    }
    if (progress)
        progress->setPosition(1);
    // A cancelled save must not commit a location file cut short.
    if (stage.isCancelled()) {
        archive.close();
        logLine(LogLevel::Info, "Saving the location was cancelled");
        return false;
    }
    packedSize = archive.blockRoundedBytes();
    return archive.close();
}

void OrvelloProject::holdWhilePacking(bool held)
{
    // What the saving thread lets through may change the database; its
    // autosave waits, so that the packer never meets a save in the folder.
    if (getDatabaseId() < 0)
        return;
    if (const std::shared_ptr<Archive::Database> database = Archive::getDatabase(uint32_t(getDatabaseId())))
        database->holdAutoSaves(held);
}

void OrvelloProject::whileUnpacking()
{
    // The unpack runs beside the GUI thread, and no database exists yet to
    // be locked while it does; the opener calls this too where it holds no
    // lock. Each call is a point of the open's own, possibly its last before
    // the Cancel would be too late.
    letProgressInputThrough(true);
}

void OrvelloProject::copyCachedFolders(ArchiveProject &source)
{
    const QString targetFolder = workingFolder();
    const QString sourceFolder = source.workingFolder();
    // A large cache is long disk work: it runs beside this thread, which
    // turns with the source location's input held meanwhile.
    runBeside(
        [&] {
            for (const char *name : {ForvaneProjectStore::projectsFolderName, ForvaneProjectStore::contentFolderName}) {
                const QString target = targetFolder + QLatin1Char('/') + QLatin1String(name);
                const QString from = sourceFolder + QLatin1Char('/') + QLatin1String(name);
                if (QFileInfo::exists(target) && !FileUtils::removePath(target))
                    logLine(LogLevel::Error, "Save as: could not remove %s", qPrintable(target));
                if (QFileInfo::exists(from) && !FileUtils::copyPath(from, target))
                    logLine(LogLevel::Error, "Save as: could not copy %s to %s", qPrintable(from), qPrintable(target));
            }
        },
        [&source] { source.whileUnpacking(); });
}

bool OrvelloProject::saveDatabase(MessageHandler &handler)
{
    const uint32_t databaseId = uint32_t(getDatabaseId());
    try {
        // Only a location that moved to another working folder (save as)
        // needs its resource index re-rooted; an edit otherwise would only
        // wake every listener.
        const auto *current =
            Archive::getObject(Kiv::ResourceManager::arrayId, Kiv::ResourceManager::objectId, databaseId)
                .as<Kiv::ResourceManager>();
        if (current && !current->getFolder().isEmpty() && current->getFolder() != workingFolder()) {
            Archive::EditTransaction transaction(databaseId);
            if (auto *resources =
                    Archive::editObject(Kiv::ResourceManager::arrayId, Kiv::ResourceManager::objectId, databaseId)
                        .as<Kiv::ResourceManager>())
                resources->setFolder(workingFolder());
            transaction.commit();
        }
        // Its flushes wait for the disk beside this thread, which turns.
        Archive::saveDatabase(databaseId, Archive::kSaveWithNewSaveUuid, [this] { whileUnpacking(); });
        return true;
    } catch (const Archive::archive_exception &error) {
        logLine(LogLevel::Error, "Saving the location database: %s", error.what());
        handler.message(error.reason());
        return false;
    }
}
