// Save, save-as and archive copies of the open location, with dated backups
// of the file a save replaces.
#include "application_framework/gui/app/talvik_app.h"

#include "application_framework/gui/app/prompt_message_handler.h"
#include "application_framework/gui/app/talvik_app_texts.h"
#include "application_framework/settings/recent_files.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/archive_project.h"
#include "talvik_core/archive/version_stamp.h"
#include "talvik_core/core/file_utils.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"
#include "talvik_core/core/run_beside.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdint>
#include <map>
#include <optional>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr int64_t kReportIntervalMs = 1000;

class StageScope
{
public:
    StageScope(ProgressHandler &progress, const std::vector<std::uint64_t> &weights) : m_progress(progress)
    {
        if (weights.size() == 1)
            m_progress.pushStage(weights.front(), kReportIntervalMs);
        else
            m_progress.pushWeightedStage(weights, kReportIntervalMs);
    }
    ~StageScope() { m_progress.popStage(); }
    StageScope(const StageScope &) = delete;
    StageScope &operator=(const StageScope &) = delete;

private:
    ProgressHandler &m_progress;
};

// A packer that failed without a reason still fails visibly.
void reportError(MessageHandler &handler, const QString &error)
{
    handler.message(error.isEmpty() ? QCoreApplication::translate("TalvikApp", "The file could not be written.")
                                    : error);
}

using TalvikAppTexts::failureSentence;
using TalvikAppTexts::quoted;
using TalvikAppTexts::withoutFullStop;

// Whether the file system that holds the folder (or, for one not made, its
// nearest folder that exists) has no room left for the user: less than a
// location's smallest write.
bool hasNoRoom(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    QString look = QFileInfo(folder).absoluteFilePath();
    struct statvfs space
    {};
    while (::statvfs(QFile::encodeName(look).constData(), &space) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return false;
        const QString parent = QFileInfo(look).absolutePath();
        if (parent == look)
            return false;
        look = parent;
    }
    constexpr std::uint64_t kSmallestWrite = 1 << 20;
    return std::uint64_t(space.f_bavail) * space.f_frsize < kSmallestWrite;
}

// The folder whose disk is full, when a step of the save met a full disk:
// the step said so (its reason holds the system's words for it), or the
// disk of a folder the save wrote into has no room left. Of the folders
// written, in the order given, the first whose disk has no room; else the
// first, for a step that said so.
QString fullDiskFolder(const QStringList &reasons, const QStringList &folders)
{
    const QString joined = reasons.join(QLatin1Char('\n'));
    const bool said = joined.contains(FileUtils::systemErrorString(ENOSPC), Qt::CaseInsensitive) ||
                      joined.contains(FileUtils::systemErrorString(EDQUOT), Qt::CaseInsensitive);
    for (const QString &folder : folders)
        if (hasNoRoom(folder))
            return folder;
    return said && !folders.isEmpty() ? folders.front() : QString();
}

// The one message of a failed save: what failed, where, why and what to do.
// The reasons are those the steps reported, one a line. A step that failed
// without a reason is a hook that has told the user itself: nothing more is
// shown. written: the folders the save wrote into, the failed step's first.
Talvik::Failure saveFailure(const QString &failedText, const QString &path, const QStringList &reasons,
                            const QStringList &written = {})
{
    if (reasons.isEmpty())
        return Talvik::failure(QString());
    QString text = failedText;
    if (!path.isEmpty())
        text += QLatin1Char(' ') + quoted(path);
    QStringList lines;
    for (const QString &reason : reasons)
        lines.append(withoutFullStop(reason));
    // A step that met the shortage may have named only itself ("Unable to
    // open file"); neither the folder nor the disk is at fault then, and
    // another folder would fail alike.
    const int shortage = FileUtils::descriptorShortage();
    if (shortage) {
        const QString cause = FileUtils::systemErrorString(shortage);
        if (!lines.join(QLatin1Char('\n')).contains(cause, Qt::CaseInsensitive))
            lines.append(cause);
    }
    const QString folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    // A full disk is named by the folder it holds, in place of the system's
    // words for it; the working folder's disk may be another than the file's.
    const QString full =
        shortage ? QString() : fullDiskFolder(lines, written.isEmpty() ? QStringList{folder} : written);
    if (!full.isEmpty()) {
        const QString named = FileUtils::diskFullString(full);
        bool said = false;
        for (QString &line : lines) {
            for (const int error : {ENOSPC, EDQUOT}) {
                const QString words = FileUtils::systemErrorString(error);
                if (line.contains(words, Qt::CaseInsensitive)) {
                    line.replace(words, named, Qt::CaseInsensitive);
                    said = true;
                }
            }
            said = said || line.contains(named);
        }
        if (!said)
            lines.append(named);
    }
    text = failureSentence(text, lines.join(QLatin1Char('\n')));
    text += QLatin1Char(' ');
    if (shortage)
        return Talvik::failure(text + QCoreApplication::translate("TalvikApp",
                                                                  "The program has as many files and connections open "
                                                                  "as the system allows; try again when fewer are in "
                                                                  "use."));
    if (!full.isEmpty())
        return Talvik::failure(
            text +
            (full == folder
                 ? QCoreApplication::translate("TalvikApp", "Make room on that disk and save again, or save to another "
                                                            "disk with Save As.")
                 : QCoreApplication::translate("TalvikApp", "Make room on that disk and save again.")));
    text += folder.isEmpty()
                ? QCoreApplication::translate("TalvikApp", "Check that the disk has room and try again.")
                : QCoreApplication::translate("TalvikApp",
                                              "Check that %1 can be written and that the disk has room, or save "
                                              "to another folder with Save As.")
                      .arg(quoted(folder));
    return Talvik::failure(text);
}

// A save puts its file in place by renaming a new one over it, which the
// folder's permission allows whatever the file's own says: a file marked
// read-only would be replaced without a word. It is kept as it is and the
// user told why; no one may write a file without any write bit (root
// included, who may write anything else), and no one else a file that the
// system says is not theirs to write.
std::optional<Talvik::Failure> readOnlyTarget(const QString &failedText, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status
    {};
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(name.constData(), W_OK) == 0)
        return std::nullopt;
    return Talvik::failure(failureSentence(failedText + QLatin1Char(' ') + quoted(path),
                                           QCoreApplication::translate("TalvikApp", "the file is read-only")) +
                           QLatin1Char(' ') +
                           QCoreApplication::translate("TalvikApp",
                                                       "It was left as it is. Make it writable and save again, or save "
                                                       "under another name with Save As."));
}

// The folders a copy into a new file writes into: the file's, then the new
// working folder (or the folder that would have held it).
QStringList copyFolders(const ArchiveProject &copy, const QString &path)
{
    const QString workingFolder = copy.workingFolder();
    return {QFileInfo(path).absolutePath(), workingFolder.isEmpty() ? copy.projectsFolder() : workingFolder};
}

QString archiveReason(const Archive::archive_exception &error)
{
    QString reason = error.reason();
    // Which array was being written means nothing when no file could be.
    if (error.arrayId() != Archive::archive_exception::noId && !FileUtils::descriptorShortage())
        reason = QCoreApplication::translate("TalvikApp", "%1 in array %2")
                     .arg(withoutFullStop(reason))
                     .arg(error.arrayId());
    return reason;
}

} // namespace

QString TalvikApp::backupName(const QString &path, const QDateTime &time)
{
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_bak_") +
                               time.toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")) + QLatin1Char('.') + info.suffix());
}

Talvik::Result<> TalvikApp::saveProject()
{
    if (m_actionsHeld)
        return Talvik::failure(QString());
    if (!hasOpenProject())
        return Talvik::success();
    QString path = m_project->projectPath();
    const bool firstSave = path.isEmpty();
    if (firstSave) {
        path =
            askSaveFile(projectText(TextSaveDialogTitle), projectText(TextFileType), projectFileExtension(), QString());
        if (path.isEmpty())
            return Talvik::failure(QString());
    }
    const QString title = projectText(TextSave);
    if (std::optional<Talvik::Failure> refused = readOnlyTarget(projectText(TextSaveFailed), path))
        return reported(title, std::move(*refused));
    CollectingMessageHandler handler;
    // The folders the save writes into: the working folder, then the file's.
    const QStringList written{m_project->workingFolder(), QFileInfo(path).absolutePath()};
    try {
        if (!writeProjectFiles(0, path, *m_project, handler))
            return reported(title, saveFailure(projectText(TextSaveFailed), path, handler.messages(), written));
        // The flushes wait for the disk beside this thread, which turns.
        Archive::saveDatabase(uint32_t(m_project->getDatabaseId()), 0, [this] { m_project->whileUnpacking(); });

        if (!firstSave) {
            const unsigned keep = backupsToKeep();
            pruneBackups(path, keep);
            if (keep != 0)
                makeBackup();
        }

        ProgressHandler progress = createProgressHandler();
        bool saved = false;
        {
            StageScope stage(progress, {1});
            saved = m_project->save(path, &progress);
        }
        if (!saved && progress.isCancelled()) {
            // The user's choice: the file on disk is the one from before.
            logLine(LogLevel::Info, "Saving %s was cancelled", qUtf8Printable(path));
            return Talvik::failure(QString());
        }
        if (!saved) {
            reportError(handler, m_project->lastError());
            // The pack writes the file; it reads the working folder.
            return reported(title, saveFailure(projectText(TextSaveFailed), path, handler.messages(),
                                               {written.back(), written.front()}));
        }
        m_project->setProjectPath(path);
        setProjectPath(path);
        setProjectVersion(VersionStamp::current().softwareVersion);
        setProjectModified(false);
        emit saveOperationCompleted();
        return Talvik::success();
    } catch (const Archive::archive_exception &error) {
        logLine(LogLevel::Error, "Saving %s: %s", qUtf8Printable(path), error.what());
        return reported(title, saveFailure(projectText(TextSaveFailed), path, {archiveReason(error)}, written));
    }
}

void TalvikApp::pruneBackups(const QString &path, unsigned keep)
{
    if (!m_project)
        return;
    const QFileInfo info(path);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix();
    QDir folder = info.dir();
    const QStringList names =
        folder.entryList({QStringLiteral("*.") + suffix}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    const QRegularExpression backupPattern(QStringLiteral("(.*)_bak(.*)\\.") + QRegularExpression::escape(suffix) +
                                           QLatin1Char('$'));
    static const QRegularExpression datePattern(
        QStringLiteral("_([0-9]{4})-([0-9]{2})-([0-9]{2})_([0-9]{2})-([0-9]{2})-([0-9]{2})"));

    std::map<QDateTime, QString> backups;
    unsigned count = 0;
    for (const QString &name : names) {
        const QRegularExpressionMatch match = backupPattern.match(name);
        if (!match.hasMatch() || match.captured(1) != base)
            continue;
        const QRegularExpressionMatch date = datePattern.match(match.captured(2));
        if (!date.hasMatch())
            continue;
        const QDateTime time(QDate(date.captured(1).toInt(), date.captured(2).toInt(), date.captured(3).toInt()),
                             QTime(date.captured(4).toInt(), date.captured(5).toInt(), date.captured(6).toInt()));
        backups[time] = name;
        ++count;
    }
    for (auto it = backups.begin(); count >= keep && it != backups.end(); ++it) {
        if (!folder.remove(it->second))
            logLine(LogLevel::Warning, "Could not remove the old backup %s", qPrintable(folder.filePath(it->second)));
        --count;
        if (count < keep)
            break;
    }
}

void TalvikApp::makeBackup()
{
    if (!m_project)
        return;
    const QString path = m_project->projectPath();
    const QString backup = backupName(path, QDateTime::currentDateTime());
    // A copy, not a rename: the file stays where it is until the save file
    // replaces it whole, so a failed save leaves it untouched.
    // QFile::copy refuses an existing target; removing a missing one is a no-op.
    // The copy waits for the disk beside this thread, which turns.
    runBeside(
        [&] {
            QFile::remove(backup);
            if (!QFile::copy(path, backup))
                logLine(LogLevel::Warning, "Could not back up %s as %s", qPrintable(path), qPrintable(backup));
        },
        [this] { m_project->whileUnpacking(); });
}

Talvik::Result<> TalvikApp::saveProjectAs()
{
    if (m_actionsHeld)
        return Talvik::failure(QString());
    if (!hasOpenProject())
        return Talvik::success();
    const QString path =
        askSaveFile(projectText(TextSaveDialogTitle), projectText(TextFileType), projectFileExtension(), projectPath());
    if (path.isEmpty())
        return Talvik::failure(QString());
    if (std::optional<Talvik::Failure> refused = readOnlyTarget(projectText(TextSaveFailed), path))
        return reported(projectText(TextSaveAs), std::move(*refused));
    std::unique_ptr<ArchiveProject> newProject = createProject(true);
    CollectingMessageHandler handler;
    ProgressHandler progress = createProgressHandler();
    Talvik::Result<> result = Talvik::success();
    try {
        bool ok = false;
        {
            StageScope stage(progress, {1, 4});
            beforeSaveAs(progress);
            progress.advance();
            ok = copyProjectTo(*newProject, path, false, progress, handler);
            if (ok) {
                aboutToReplaceProject();
                std::swap(m_project, newProject);
                projectReplaced();
            }
            afterSaveAs(ok);
        }
        if (ok) {
            // The location left behind goes before the window shows the new
            // name: what the user does on seeing it is not met by a turn
            // that lets only the Cancel through. Its database is the new
            // location's now: the old object must not take it along.
            newProject->setDatabaseId(-1);
            releaseBeside(std::move(newProject));
            setProjectPath(path);
            setProjectVersion(VersionStamp::current().softwareVersion);
            projectIdentityChanged(m_project->workingFolder(), m_project->getUuid());
            setProjectModified(false);
            emit saveOperationCompleted();
        } else {
            result = saveFailure(projectText(TextSaveFailed), path, handler.messages(), copyFolders(*newProject, path));
        }
    } catch (const Archive::archive_exception &error) {
        logLine(LogLevel::Error, "Saving as %s: %s", qUtf8Printable(path), error.what());
        QStringList reasons = handler.messages();
        reasons.append(archiveReason(error));
        // After the switch the copy is the open location.
        const ArchiveProject &copy = newProject ? *newProject : *m_project;
        result = saveFailure(projectText(TextSaveFailed), path, reasons, copyFolders(copy, path));
    }
    // The unused project object after a failure, which may share the
    // database that stays the open location's.
    if (newProject && newProject.get() != m_project.get() && hasOpenProject() &&
        newProject->getDatabaseId() == m_project->getDatabaseId())
        newProject->setDatabaseId(-1);
    releaseBeside(std::move(newProject));
    return reported(projectText(TextSaveAs), result);
}

Talvik::Result<> TalvikApp::archiveProject()
{
    if (m_actionsHeld)
        return Talvik::failure(QString());
    if (!hasOpenProject())
        return Talvik::success();
    const QString stem = archiveFileStem();
    const QString extension = projectFileExtension();
    QString suggested;
    if (!m_project->projectPath().isEmpty()) {
        suggested = QFileInfo(m_project->projectPath()).completeBaseName();
        if (!suggested.endsWith(QLatin1Char('.') + stem))
            suggested += QLatin1Char('.') + stem;
        suggested += QLatin1Char('.') + extension;
    }
    const QString target =
        askSaveFile(projectText(TextArchiveDialogTitle), QString(), stem + QLatin1Char('.') + extension, suggested);
    if (target.isEmpty())
        return Talvik::failure(QString());
    std::unique_ptr<ArchiveProject> newProject = createProject(false);
    CollectingMessageHandler handler;
    ProgressHandler progress = createProgressHandler();
    Talvik::Result<> result = Talvik::success();
    try {
        StageScope stage(progress, {1, 4});
        beforeArchive(progress);
        progress.advance();
        const bool ok = copyProjectTo(*newProject, target, true, progress, handler);
        afterArchive(ok);
        if (!ok)
            result =
                saveFailure(projectText(TextSaveFailed), target, handler.messages(), copyFolders(*newProject, target));
    } catch (const Archive::archive_exception &error) {
        logLine(LogLevel::Error, "Archiving as %s: %s", qUtf8Printable(target), error.what());
        QStringList reasons = handler.messages();
        reasons.append(archiveReason(error));
        result = saveFailure(projectText(TextSaveFailed), target, reasons, copyFolders(*newProject, target));
    }
    releaseBeside(std::move(newProject));
    return reported(projectText(TextArchive), result);
}

void TalvikApp::releaseBeside(std::unique_ptr<ArchiveProject> project)
{
    if (!project)
        return;
    // The folder's own waits for the disk (its record going, its removal or
    // its new name) run beside this thread, which turns meanwhile; its end
    // then leaves the folder alone.
    project->close();
}

bool TalvikApp::copyProjectTo(ArchiveProject &target, const QString &path, bool archive, ProgressHandler &progress,
                              MessageHandler &handler)
{
    progress.setTitle(projectText(TextSavingData));
    StageScope stage(progress, {4});
    const QUuid uuid = QUuid::createUuid();
    target.setUuid(uuid);
    // The waits for the disk (the new folder's name and record, the
    // database's flushes) run beside this thread, which turns meanwhile.
    const auto turn = [this] { m_project->whileUnpacking(); };
    bool created = false;
    runBeside([&] { created = target.createForProject(uuid, path); }, turn);
    if (!created) {
        reportError(handler, target.lastError());
        return false;
    }
    progress.advance();
    if (archive) {
        const int32_t id = copyDatabaseInto(target.workingFolder(), uuid, handler);
        if (id == -1)
            return false;
        target.setDatabaseId(id);
        target.setModified(false);
    } else {
        target.setDatabaseId(m_project->getDatabaseId());
        target.setModified(false);
        saveDatabaseInto(target.workingFolder(), uuid, uint32_t(m_project->getDatabaseId()), turn);
    }
    progress.advance();
    target.setModified(true);
    const bool ok = writeProjectFilesAndSave(archive ? 2 : 1, path, target, handler);
    if (archive) {
        const uint32_t id = uint32_t(target.getDatabaseId());
        Archive::clearDatabase(id);
        Archive::destroyDatabase(id);
        target.setDatabaseId(-1);
        target.setModified(false);
    }
    if (!ok)
        return false;
    progress.advance();
    if (target.save(path, &progress))
        return true;
    // Cancelled by the user: a failure without a reason shows nothing.
    if (progress.isCancelled()) {
        logLine(LogLevel::Info, "Saving %s was cancelled", qUtf8Printable(path));
        return false;
    }
    reportError(handler, target.lastError());
    return false;
}

bool TalvikApp::writeProjectFilesAndSave(int mode, const QString &path, ArchiveProject &project,
                                         MessageHandler &handler)
{
    const bool ok = writeProjectFiles(mode, path, project, handler);
    if (ok)
        Archive::saveDatabase(uint32_t(project.getDatabaseId()), 0, [&project] { project.whileUnpacking(); });
    return ok;
}
