/*
 * Deletes and imports projects and sets controller addresses as undoable commands, and checks
 * project files before they are used. Loading and detaching project databases is not taken back
 * with the archive records, so the delete and import commands note each such step in a
 * ProjectStoreChanges. beforeEdit clears the notes and copies the entries, the run adds notes,
 * onEditFailed puts the databases and entries back, and finish releases the detached ones after a
 * success. The import does much of its work in precheck, where it reads headers, loads new
 * projects and asks the user, so that its first run is left with adding records and updating
 * changed projects.
 */
#include "edit_commands/project_commands.h"

#include "edit_commands/edit_access.h"
#include "edit_commands/edit_hooks.h"
#include "edit_commands/message_handlers.h"
#include "edit_commands/object_created_event.h"
#include "kiv/operations/capacity_checks.h"
#include "kiv/operations/edited_record.h"
#include "kiv/operations/project_files.h"
#include "kiv/operations/project_revisions.h"
#include "kiv/product_identity.h"
#include "kiv/project_database_source.h"
#include "kiv/resource_manager.h"
#include "kiv/usage_tracker.h"
#include "kiv/view_states.h"
#include "project_loading/forvane_project_store.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/project_header.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/progress_tracker.h"
#include "talvik_core/core/prompt.h"
#include "talvik_core/io/file_archive.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <map>
#include <set>
#include <utility>

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// A negative id stands for no project and is answered before the cast, which would turn it into a
// large valid-looking one.
Archive::ConstObjectPtr<Kiv::Project> committedProject(qint32 projectId)
{
    if (projectId < 0)
        return {};
    return Archive::getConstObject<Kiv::Project>(quint32(projectId));
}

// Closes the stage it opened however the steps end.
class StageScope
{
public:
    // The tracker is held by reference, so it has to be declared before the scope and outlive it.
    StageScope(ProgressTracker &progress, std::uint64_t steps) : m_progress(progress) { progress.pushStage(steps); }
    ~StageScope() { m_progress.popStage(); }
    // A copy would close the same stage a second time.
    StageScope(const StageScope &) = delete;
    StageScope &operator=(const StageScope &) = delete;

private:
    ProgressTracker &m_progress;
};

// The loader's messages while a run loads projects. They are not shown: a
// project that cannot be loaded fails the run, which is reported as an edit
// error, and the loader's reasons then go to the log.
class RunMessages : public ConcatenatingMessageHandler
{
public:
    RunMessages() = default;
    RunMessages(const RunMessages &) = delete;
    RunMessages &operator=(const RunMessages &) = delete;
    ~RunMessages() override
    {
        // The number of exceptions in flight is higher than at construction when this object is
        // destroyed by one thrown during its life. Comparing with the stored number instead of 0
        // keeps the answer right if the run itself takes place during another unwinding: 1 against
        // 1 logs nothing. The object must therefore exist before the loads it reports on.
        if (std::uncaught_exceptions() <= m_exceptionsBefore)
            return;
        for (const QString &text : std::as_const(*this))
            logString(LogLevel::Warning, QStringLiteral("Loading a project: %1").arg(text));
    }

private:
    int m_exceptionsBefore = std::uncaught_exceptions();
};

} // namespace

void ProjectStoreChanges::clear()
{
    m_loaded.clear();
    m_detached.clear();
}

// A database that cannot be handled is logged and the rest are still tried. After a failed update
// with a noted exchange, the new revision is unloaded and then the old one attached again. The
// lists end empty, so a second call does nothing.
void ProjectStoreChanges::putBack()
{
    // The loaded ones first: a new revision holds its project's UUID until
    // it goes.
    for (const qint32 databaseId : m_loaded) {
        if (!Kiv::unloadProjectDatabase(databaseId))
            logLine(LogLevel::Error, "Project database %d could not be unloaded after a failed edit", databaseId);
    }
    for (const qint32 databaseId : m_detached) {
        if (!Kiv::reattachProjectDatabase(databaseId))
            logLine(LogLevel::Error, "Project database %d could not be put back after a failed edit", databaseId);
    }
    clear();
}

// For use after a success, when the detached databases are no longer needed for putBack. The
// loaded ones are just forgotten, because they now serve the projects in the location.
void ProjectStoreChanges::release()
{
    for (const qint32 databaseId : m_detached) {
        if (!Kiv::releaseProjectDatabase(databaseId))
            logLine(LogLevel::Error, "Project database %d could not be unloaded", databaseId);
    }
    clear();
}

// An empty result means that the header and the packed contents could be read to the end; any
// other result is the text for the user. It does not promise that the loader accepts what the file
// contains.
QString projectContentsDamage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return translated(QT_TRANSLATE_NOOP("QObject", "Failed to open the project file: %1")).arg(file.errorString());
    ProjectHeader header;
    QString readError;
    if (header.read(&file, readError) < 0)
        return translated(QT_TRANSLATE_NOOP("QObject", "The project header is not valid: %1")).arg(readError);
    // The archive reads on from where the header left the file. Every
    // entry's data is read through to the gzip trailer, as the loader reads
    // it, so a copy cut short anywhere fails here as it would there; nothing
    // is written, so neither the disk's room nor its speed has a say.
    FileArchive archive;
    QStringList names;
    if (archive.open(FileArchive::ReadMode, &file, FileArchive::TarGzipFormat) && archive.listEntries(names))
        return QString();
    // The archive's own reason goes to the log, while the caller gets one general sentence for
    // every kind of unreadable contents.
    logString(LogLevel::Warning,
              QStringLiteral("The packed contents of %1 cannot be read: %2").arg(path, FileArchive::lastErrorString()));
    return translated(QT_TRANSLATE_NOOP("QObject", "Failed to read the project contents"));
}

// True when the file's project is loaded, belongs to a project record, has the same revision
// number and can be read through. Each failure on the way, an unreadable file included, gives
// false, so the caller cannot tell the reasons apart.
bool holdsLoadedRevision(const QString &path)
{
    ProjectHeader header;
    {
        // The inner scope closes the file before projectContentsDamage opens the same path again.
        QFile file(path);
        QString readError;
        if (!file.open(QIODevice::ReadOnly) || header.read(&file, readError) < 0 || header.uuid.isNull())
            return false;
    }
    const qint32 held = Kiv::databaseIdForProject(header.uuid);
    if (held < 0)
        return false;
    const quint32 projectId = Kiv::UsageTracker::getProjectForDatabase(held);
    if (projectId == Archive::noObjectId)
        return false;
    const Archive::ConstObjectPtr<Kiv::Project> project = committedProject(qint32(projectId));
    // The contents are checked last because that reads the whole file, while the comparisons
    // before it need just the header and the records.
    return project && project->getRevision() == quint32(header.revision) && projectContentsDamage(path).isEmpty();
}

// A file that the resource manager has under the project's key comes first. The path in the
// project record is the fallback, both when there is no resource manager record and when the key
// leads to no file.
QString projectFileOf(const Kiv::Project &project)
{
    const auto resources = Archive::ConstObjectPtr<Kiv::ResourceManager>(
        Archive::getCurrentObject(Kiv::ResourceManager::arrayId, Kiv::ResourceManager::objectId));
    const QString stored = resources ? resources->findResource(project.getResourceKey()) : QString();
    return stored.isEmpty() ? project.getPath() : stored;
}

namespace {

// Removes the project and notes the database it detached.
void removeProjectNoted(KivOperations::ProjectUndoData &entry, ProjectStoreChanges &changes)
{
    // Copied before the call, so the note names the database the project had, whatever the removal
    // does to the entry. The note is made after the call, so a removal that throws leaves none; -1
    // means there was no database to detach.
    const qint32 databaseId = entry.databaseId;
    KivOperations::removeProject(entry);
    if (databaseId != -1)
        changes.detached(databaseId);
}

} // namespace

DeleteForvaneProjectsCommand::DeleteForvaneProjectsCommand(qint32 projectId, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Delete Project")), parent)
{
    setAccessArea(EditAccess::ProjectArea);
    addEntry(projectId);
}

// The title follows the number of ids asked for. Projects that turn out to be gone are dropped
// afterwards, so the plural can stand over a single entry.
DeleteForvaneProjectsCommand::DeleteForvaneProjectsCommand(const BitSet &projectIds, QUndoCommand *parent)
    : ArchiveCommand(projectIds.count() < 2 ? translated(QT_TRANSLATE_NOOP("QObject", "Delete Project"))
                                            : translated(QT_TRANSLATE_NOOP("QObject", "Delete Projects")),
                     parent)
{
    setAccessArea(EditAccess::ProjectArea);
    for (const std::size_t bit : BitVector::setBits(projectIds))
        addEntry(qint32(bit));
}

// Collects the project's data while its committed record can still be read. A missing project is
// skipped and the others go on; if all are missing, the empty list makes precheck refuse. The
// database id is -1 for a project whose database is not loaded.
void DeleteForvaneProjectsCommand::addEntry(qint32 projectId)
{
    const Archive::ConstObjectPtr<Kiv::Project> project = committedProject(projectId);
    if (!project) {
        logLine(LogLevel::Warning, "Project %d is not in the location; it is not deleted", projectId);
        return;
    }
    KivOperations::ProjectUndoData entry;
    entry.projectId = projectId;
    entry.databaseId = Kiv::databaseIdForProject(project->getProjectUuid());
    entry.path = project->getPath();
    entry.projectUuid = project->getProjectUuid();
    entry.revision = project->getRevision();
    m_entries.push_back(std::move(entry));
}

bool DeleteForvaneProjectsCommand::precheck()
{
    return !m_entries.empty();
}

void DeleteForvaneProjectsCommand::doArchiveEdit()
{
    for (KivOperations::ProjectUndoData &entry : m_entries)
        removeProjectNoted(entry, m_storeChanges);
}

void DeleteForvaneProjectsCommand::undoArchiveEdit()
{
    ProgressTracker progress = EditCommands::makeProgressTracker();
    progress.setTitle(translated(QT_TRANSLATE_NOOP("QObject", "Importing projects")));
    progress.setDetail(QString());
    // One step for each entry, matched by the advance at the end of the loop.
    StageScope stage(progress, m_entries.size());
    RunMessages messages;
    for (KivOperations::ProjectUndoData &entry : m_entries) {
        if (const auto *project = entry.keptProject.as<Kiv::Project>())
            progress.setDetail(QFileInfo(project->getPath()).fileName());
        KivOperations::restoreProject(entry, progress, messages);
        // Noted as soon as the project is back, not after the loop: if the third of three projects
        // fails, putBack knows the first two databases and unloads them.
        m_storeChanges.loaded(entry.databaseId);
        progress.advance();
    }
}

void DeleteForvaneProjectsCommand::beforeEdit()
{
    m_storeChanges.clear();
    // The runs write into the entries, for instance the id of a database loaded again, so a failed
    // run needs this copy to return to what the archive then holds.
    m_entriesBeforeRun = m_entries;
    // Builds read the project databases that the edit unloads.
    EditCommands::cancelOutputBuilds();
}

void DeleteForvaneProjectsCommand::onEditFailed()
{
    // If the run itself succeeded, its databases and entries match the records and must stay as
    // they are.
    if (lastRunSucceeded())
        return;
    m_storeChanges.putBack();
    m_entries = m_entriesBeforeRun;
}

// Serves both outcomes. After a failure the notes have already been used up by putBack, so there
// is nothing to release, but the outputs still have to be rebuilt because beforeEdit cancelled
// their builds.
void DeleteForvaneProjectsCommand::finish()
{
    if (lastRunSucceeded())
        m_storeChanges.release();
    m_entriesBeforeRun.clear();
    EditCommands::rebuildOutputs();
}

SetControllerAddressCommand::SetControllerAddressCommand(qint32 projectId,
                                                         const Kiv::Project::ControllerKey &controllerKey,
                                                         const QString &address, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Set Controller Address")), parent),
      m_projectId(projectId),
      m_controllerKey(controllerKey),
      m_address(address)
{
    setAccessArea(EditAccess::ProjectArea);
}

bool SetControllerAddressCommand::precheck()
{
    const Archive::ConstObjectPtr<Kiv::Project> project = committedProject(m_projectId);
    if (!project)
        return false;
    if (project->getControllerAddress(m_controllerKey.first, m_controllerKey.second) == m_address)
        return false;
    // An empty address clears the entry and can clash with nothing. Any other must not be in use
    // yet, which keeps one address from being given to two controllers.
    return m_address.isEmpty() || !Kiv::UsageTracker::isControllerAddressUsed(m_address);
}

// Swaps the held address with the stored one and keeps the usage tracker in step. With A stored
// and B held, A leaves the tracker, B is stored and tracked, and A is held for the undo. An empty
// address is neither added to the tracker nor removed from it.
void SetControllerAddressCommand::exchange()
{
    auto &project = KivOperations::editedRecord<Kiv::Project>(Kiv::Project::arrayId, quint32(m_projectId));
    QString old = project.getControllerAddress(m_controllerKey.first, m_controllerKey.second);
    if (!old.isEmpty())
        Kiv::UsageTracker::removeControllerAddress(old);
    if (m_address.isEmpty()) {
        // A cleared address leaves no entry behind, so that setting and
        // clearing gives back the record as it was.
        Kiv::Project::ControllerAddresses addresses = project.getControllerAddresses();
        addresses.erase(m_controllerKey);
        project.setControllerAddresses(addresses);
    } else {
        project.setControllerAddress(m_controllerKey.first, m_controllerKey.second, m_address);
        Kiv::UsageTracker::addControllerAddress(quint32(m_projectId), m_controllerKey, m_address);
    }
    // Comes last because the lines above still need the new address.
    m_address = std::move(old);
}

void SetControllerAddressCommand::doArchiveEdit()
{
    exchange();
}

void SetControllerAddressCommand::undoArchiveEdit()
{
    exchange();
}

namespace {

// These texts have a translation context of their own, unlike those from translated. A count of 0
// or more selects the plural form and fills in its number; -1 is for texts without one.
QString importText(const char *text, int count = -1)
{
    return QCoreApplication::translate("ImportForvaneProjectsCommand", text, nullptr, count);
}

// Whether the location's schedule has no site of its own yet, so that the
// first imported project's site is taken for it.
bool scheduleHasNoSite()
{
    const auto state = Archive::getConstObject<Kiv::ScheduleViewState>(Kiv::ScheduleViewState::objectId);
    // The latitude decides for the whole position. Without a view state record the answer is
    // false, and the import then leaves the site alone.
    return state && !state->getPreviewLocation().latitude.isSet();
}

// Why a file cannot be imported, before anything is loaded; empty when its
// header passes.
QString checkHeader(const QString &path, ProjectHeader &header)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return importText(QT_TRANSLATE_NOOP("ImportForvaneProjectsCommand", "Failed to open the project file: %1"))
            .arg(file.errorString());
    QString readError;
    const int size = header.read(&file, readError);
    file.close();
    // The reader's own text would say more, but the import reports one
    // message for every damaged header.
    if (size < 0 || header.uuid.isNull())
        return importText(QT_TRANSLATE_NOOP("ImportForvaneProjectsCommand", "The project header is not valid"));
    // The creator is tested before the revision, so a file from another program is named as such
    // and not reported as too old.
    if (header.creatorKind != ProjectHeader::kSiblingCreator)
        return importText(QT_TRANSLATE_NOOP("ImportForvaneProjectsCommand", "The project was not created by %1"))
            .arg(ProductIdentity::siblingProductName());
    if (header.revision == 0) {
        return importText(
                   QT_TRANSLATE_NOOP("ImportForvaneProjectsCommand",
                                     "The project is too old to be used with %1, it must be saved in %2 2.5 or later"))
            .arg(ProductIdentity::productName(), ProductIdentity::siblingProductName());
    }
    return QString();
}

Talvik::PromptMessage importMessage(Talvik::PromptSeverity severity, const QString &title, const QString &text)
{
    Talvik::PromptMessage message;
    message.severity = severity;
    message.title = title;
    message.text = text;
    return message;
}

} // namespace

// This form leaves the choice of files to precheck, which starts the selection at startPath and
// asks before an update. Whether the schedule lacks a site is settled here, before the run can
// give it one, because undo and redo must act on that same answer.
ImportForvaneProjectsCommand::ImportForvaneProjectsCommand(Kiv::MediaMetaDataSource &metaData, const QString &startPath,
                                                           QUndoCommand *parent)
    : ArchiveCommand(importText(QT_TRANSLATE_NOOP("ImportForvaneProjectsCommand", "Import Project")), parent),
      m_metaData(metaData),
      m_startPath(startPath),
      m_filesGiven(false),
      m_previewLocation(scheduleHasNoSite())
{
    setAccessArea(EditAccess::ProjectArea);
}

// The list's form takes the site in the same way: a location without one
// gets it from whichever import comes first.
ImportForvaneProjectsCommand::ImportForvaneProjectsCommand(Kiv::MediaMetaDataSource &metaData, const QStringList &files,
                                                           QUndoCommand *parent)
    : ArchiveCommand(importText(QT_TRANSLATE_NOOP("ImportForvaneProjectsCommand", "Import Project")), parent),
      m_metaData(metaData),
      m_files(files),
      m_filesGiven(true),
      m_previewLocation(scheduleHasNoSite())
{
    setAccessArea(EditAccess::ProjectArea);
}

// Unloads nothing: a command dropped after its precheck has unloaded what it
// loaded, and one that ran leaves its projects to the location.
ImportForvaneProjectsCommand::~ImportForvaneProjectsCommand() = default;

// Entries that replace a project are passed over: until the update has run, their database id is
// that of the revision the location still uses. What remains are the databases that precheck
// loaded itself.
void ImportForvaneProjectsCommand::unloadNewProjects()
{
    for (const KivOperations::ProjectUndoData &entry : m_entries) {
        if (entry.databaseId == -1 || entry.replaces)
            continue;
        if (!Kiv::unloadProjectDatabase(entry.databaseId))
            logLine(LogLevel::Error, "Project database %d could not be unloaded", entry.databaseId);
    }
}

// The way out of precheck once there may be entries. The plain returns of false are for the points
// where the entry list is empty and nothing has been loaded.
bool ImportForvaneProjectsCommand::refuse()
{
    unloadNewProjects();
    return false;
}

// Sorts the files into three kinds. Projects not yet present are loaded at once, those present in
// another revision become replacements for the run to load, and those present in the same revision
// are dropped. Failures are collected by path and shown together at the end.
bool ImportForvaneProjectsCommand::precheck()
{
    if (m_files.isEmpty())
        m_files = KivOperations::selectProjectFiles(m_startPath);
    if (m_files.isEmpty())
        return false;

    ProgressTracker progress = EditCommands::makeProgressTracker();
    progress.setTitle(translated(QT_TRANSLATE_NOOP("QObject", "Importing projects")));
    progress.setDetail(QString());
    std::map<QString, QString> errors;
    std::set<QUuid> accepted;
    int newCount = 0;
    bool anyUpdate = false;
    {
        StageScope stage(progress, quint64(m_files.size()));
        for (qsizetype i = 0; i < m_files.size(); ++i) {
            // Advancing at the start of the next round counts files that leave the loop body early
            // as well. Three files give two advances, and the end of the stage closes the third
            // step.
            if (i > 0)
                progress.advance();
            const QString &path = m_files[i];
            ProjectHeader header;
            if (const QString error = checkHeader(path, header); !error.isEmpty()) {
                errors[path] = error;
                continue;
            }
            // Looks at accepted files alone, so one that failed or is up to date does not block
            // another revision of its project. A real clash ends the whole import, and refuse
            // unloads what earlier rounds loaded.
            if (accepted.count(header.uuid) != 0) {
                Talvik::prompter().message(importMessage(
                    Talvik::PromptSeverity::Warning, text(),
                    importText(QT_TRANSLATE_NOOP(
                        "ImportForvaneProjectsCommand",
                        "Multiple revisions of the same project have been selected.\nYou can only import one "
                        "revision of a project."))));
                return refuse();
            }

            KivOperations::ProjectUndoData entry;
            entry.path = path;
            entry.projectUuid = header.uuid;
            entry.revision = quint32(header.revision);
            // Asked after the duplicate test, because a project loaded earlier in this loop has a
            // database by now and would look like one that was there before the import.
            const qint32 held = Kiv::databaseIdForProject(header.uuid);
            if (held == -1) {
                const Talvik::Result<qint32> loaded = ForvaneProjectStore::instance().loadProjectFile(path, progress);
                if (!loaded) {
                    errors[path] = loaded.error();
                    continue;
                }
                entry.databaseId = *loaded;
                ++newCount;
            } else {
                const quint32 projectId = Kiv::UsageTracker::getProjectForDatabase(held);
                const Archive::ConstObjectPtr<Kiv::Project> project = projectId == Archive::noObjectId
                                                                          ? Archive::ConstObjectPtr<Kiv::Project>()
                                                                          : committedProject(qint32(projectId));
                // A loaded database that no project record refers to cannot be updated, so the
                // file is reported as failed.
                if (!project) {
                    errors[path] = importText(QT_TRANSLATE_NOOP("ImportForvaneProjectsCommand",
                                                                "Internal error - couldn't find existing project"));
                    continue;
                }
                // A damaged copy is refused with its cause, as a file that
                // is no project is: never taken for the revision it names,
                // and never loaded by an update, which loads only once the
                // edit runs, where a failure could only be reported as the
                // edit's.
                if (const QString damage = projectContentsDamage(path); !damage.isEmpty()) {
                    errors[path] = damage;
                    continue;
                }
                // Equal revisions mean there is nothing to do, which is no error. The test is for
                // equality and not for order, so an older revision than the present one is taken
                // as an update too.
                if (project->getRevision() == entry.revision)
                    continue;
                entry.projectId = qint32(projectId);
                // Still the old revision's database; the first run reads it from here before the
                // update puts the new one in its place.
                entry.databaseId = held;
                entry.replaces = true;
                anyUpdate = true;
            }
            accepted.insert(header.uuid);
            m_entries.push_back(std::move(entry));
        }
    }

    const int chosen = int(m_files.size());
    // At least one file was chosen, so no entry and no error together mean that each of them was
    // in the location in that revision already.
    if (m_entries.empty() && errors.empty()) {
        Talvik::prompter().message(importMessage(
            Talvik::PromptSeverity::Information, text(),
            chosen < 2
                ? importText(QT_TRANSLATE_NOOP("ImportForvaneProjectsCommand", "The project is up to date."))
                : importText(QT_TRANSLATE_NOOP("ImportForvaneProjectsCommand", "The projects are up to date."))));
        return false;
    }

    if (!errors.empty()) {
        QString details;
        for (const auto &[path, error] : errors)
            details += path + QStringLiteral(":\n") + error + QStringLiteral("\n\n");
        if (m_entries.empty()) {
            Talvik::PromptMessage message =
                importMessage(Talvik::PromptSeverity::Warning, text(),
                              importText(QT_TRANSLATE_N_NOOP("ImportForvaneProjectsCommand",
                                                             "It wasn't possible to import the selected project(s)."),
                                         chosen));
            message.detailedText = details;
            Talvik::prompter().message(message);
            return false;
        }
        Talvik::PromptMessage message = importMessage(
            Talvik::PromptSeverity::Warning, text(),
            importText(QT_TRANSLATE_N_NOOP("ImportForvaneProjectsCommand",
                                           "It wasn't possible to import some of the selected project(s)."),
                       chosen));
        message.informativeText =
            importText(QT_TRANSLATE_NOOP("ImportForvaneProjectsCommand", "Do you want to import the other projects?"));
        message.detailedText = details;
        message.yesButtonText = importText(QT_TRANSLATE_NOOP("ImportForvaneProjectsCommand", "Continue"));
        const Talvik::PromptButton answer = Talvik::prompter().question(
            message, Talvik::PromptButton::Yes | Talvik::PromptButton::Cancel, Talvik::PromptButton::Yes);
        if (answer != Talvik::PromptButton::Yes)
            return refuse();
    }

    // A command that was given its files does not ask here, although an update costs the undo
    // history in that case as well.
    if (anyUpdate && !m_filesGiven) {
        Talvik::PromptMessage message = importMessage(
            Talvik::PromptSeverity::Question, text(),
            (chosen < 2
                 ? importText(QT_TRANSLATE_NOOP("ImportForvaneProjectsCommand",
                                                "The project has changed since it was last imported."))
                 : importText(QT_TRANSLATE_NOOP("ImportForvaneProjectsCommand",
                                                "Some of the projects have changed since they were last imported."))) +
                QLatin1Char('\n') +
                importText(
                    QT_TRANSLATE_NOOP("ImportForvaneProjectsCommand",
                                      "Updating projects cannot be undone and the undo history will be cleared.")));
        message.yesButtonText = importText(QT_TRANSLATE_NOOP("ImportForvaneProjectsCommand", "Continue"));
        // Cancel by default: the answer costs the undo history.
        const Talvik::PromptButton answer = Talvik::prompter().question(
            message, Talvik::PromptButton::Yes | Talvik::PromptButton::Cancel, Talvik::PromptButton::Cancel);
        if (answer != Talvik::PromptButton::Yes)
            return refuse();
    }

    if (m_entries.empty())
        return false;
    // Replacements keep the project record they update and need no room: one new project and two
    // updates ask for a single place.
    if (newCount > 0 && !KivOperations::checkProjectCapacity(newCount))
        return refuse();
    return true;
}

void ImportForvaneProjectsCommand::doArchiveEdit()
{
    ProgressTracker progress = EditCommands::makeProgressTracker();
    progress.setTitle(translated(QT_TRANSLATE_NOOP("QObject", "Importing projects")));
    progress.setDetail(QString());
    StageScope stage(progress, m_entries.size());
    RunMessages messages;
    const bool firstRun = state() == NotRun;
    for (KivOperations::ProjectUndoData &entry : m_entries) {
        progress.setDetail(QFileInfo(entry.path).fileName());
        // A redo restores each project from its entry. It meets no replacements, because afterEdit
        // makes a command with one obsolete after its first run.
        if (!firstRun) {
            KivOperations::restoreProject(entry, progress, messages);
            m_storeChanges.loaded(entry.databaseId);
        } else if (entry.replaces) {
            // The update writes the new database's id into the entry, while the notes below need
            // both: the new one as loaded and this one as detached.
            const qint32 previousDatabaseId = entry.databaseId;
            // Marks where this project's messages begin. If earlier projects left two, mid(2)
            // below returns just the ones from this load.
            const qsizetype known = messages.size();
            try {
                KivOperations::updateProject(entry, m_metaData, progress, messages);
            } catch (const KivOperations::ProjectLoadError &error) {
                // The file changed after the precheck, or is damaged past
                // its packing: the user reads the loader's reasons, as for a
                // new import, rather than an unknown error.
                const QStringList reasons = messages.mid(known);
                m_loadFailures += entry.path + QStringLiteral(":\n") +
                                  (reasons.isEmpty() ? QString::fromUtf8(error.what()) : reasons.join(u'\n')) +
                                  QStringLiteral("\n\n");
                // Ends the run as a failure whose text is already in m_loadFailures, from where
                // onEditFailed shows it.
                throw ArchiveCommand::ReportedFailure(error.what());
            }
            m_storeChanges.loaded(entry.databaseId);
            m_storeChanges.detached(previousDatabaseId);
        } else {
            // Not noted as loaded, since precheck loaded this database. After a failed first run
            // unloadNewProjects takes care of it, and a note here would have it unloaded twice.
            entry.projectId = qint32(KivOperations::addProject(entry));
        }
        progress.advance();
    }
    // The first entry gives the site. This follows the loop because restoring and updating can
    // change the database id it is read from.
    if (m_previewLocation && !m_entries.empty())
        KivOperations::setPreviewLocationFromProject(m_entries.front().databaseId);
}

void ImportForvaneProjectsCommand::undoArchiveEdit()
{
    for (KivOperations::ProjectUndoData &entry : m_entries)
        removeProjectNoted(entry, m_storeChanges);
    // -1 is the id of no database: the schedule had no site before this import, so there is none
    // to take one from.
    if (m_previewLocation)
        KivOperations::setPreviewLocationFromProject(-1);
}

void ImportForvaneProjectsCommand::beforeEdit()
{
    m_storeChanges.clear();
    // The first run fills in project ids and, for updates, new database ids. After a failure the
    // ids from precheck are needed again, because unloadNewProjects works from them.
    m_entriesBeforeRun = m_entries;
    // Builds read the project databases that the edit replaces or unloads.
    EditCommands::cancelOutputBuilds();
}

void ImportForvaneProjectsCommand::afterEdit()
{
    // The state is NotRun just for the first run, so neither the event nor the clearing of the
    // history is repeated by a redo.
    if (state() != NotRun)
        return;
    // Sized by the array's capacity, so that there is a bit for each possible project id. Updated
    // projects are reported along with the new ones.
    BitSet projectIds(Archive::getArrayCapacity(Kiv::Project::arrayId));
    bool replaced = false;
    for (const KivOperations::ProjectUndoData &entry : m_entries) {
        BitVector::set(projectIds, quint32(entry.projectId), true);
        replaced = replaced || entry.replaces;
    }
    if (replaced) {
        // A replaced revision cannot come back: the old database is gone and
        // the content placed from outputs the new one lacks was pruned. The
        // command leaves the stack at once, and the history before it, which
        // may name the old revision, is cleared once the push is over.
        QCoreApplication::postEvent(UndoController::instance(), new ClearUndoStackEvent);
        setObsolete(true);
    }
    postObjectCreated(Kiv::Project::arrayId, std::move(projectIds));
}

// The steps build on each other: the databases changed by the run are put back first, then the
// entries, and then the new projects are unloaded by the ids those entries hold. On a failed redo
// the last step is left out, because the databases that run loaded were noted and have gone with
// putBack.
void ImportForvaneProjectsCommand::onEditFailed()
{
    if (lastRunSucceeded())
        return;
    m_storeChanges.putBack();
    m_entries = m_entriesBeforeRun;
    // The command leaves the stack: nothing would unload what its precheck
    // loaded.
    if (state() == NotRun)
        unloadNewProjects();
    if (!m_loadFailures.isEmpty()) {
        Talvik::PromptMessage message =
            importMessage(Talvik::PromptSeverity::Warning, text(),
                          importText(QT_TRANSLATE_N_NOOP("ImportForvaneProjectsCommand",
                                                         "It wasn't possible to import the selected project(s)."),
                                     int(m_files.size())));
        // Taking the text out leaves the member empty, so a later failure of this command does not
        // show it again.
        message.detailedText = std::exchange(m_loadFailures, QString());
        Talvik::prompter().message(message);
    }
}

void ImportForvaneProjectsCommand::finish()
{
    // What goes here depends on the run: the old revision's database after an update, and the
    // databases of the removed projects after an undo.
    if (lastRunSucceeded())
        m_storeChanges.release();
    m_entriesBeforeRun.clear();
    EditCommands::rebuildOutputs();
}
