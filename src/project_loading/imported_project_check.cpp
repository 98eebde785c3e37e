/*
 * Checks the projects recorded in a location against their files, loads them, and later writes
 * what was learned back into the records. run goes through the records one by one, finds or
 * locates each file, compares its uuid, loads it into the check's own store body and notes a
 * RecordEdit. applyRecordEdits then works from those notes alone and opens no project file header
 * again. The two halves share only m_edits, so the caller can run the second inside a transaction
 * after the first has finished.
 */
#include "project_loading/imported_project_check.h"

#include "forvane/project_properties.h"
#include "kiv/operations/project_files.h"
#include "kiv/project_revision.h"
#include "kiv/resource_manager.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/typed_edit.h"
#include "talvik_core/core/log.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

// The context must be the one named in the QT_TRANSLATE_NOOP marks, or the lookup misses and the
// source text is shown.
QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

class StageScope
{
public:
    StageScope(ProgressHandler &progress, std::uint64_t steps) : m_progress(progress)
    {
        m_progress.pushStage(steps, 0);
    }
    ~StageScope() { m_progress.popStage(); }
    // A copy would pop the same stage a second time.
    StageScope(const StageScope &) = delete;
    StageScope &operator=(const StageScope &) = delete;

private:
    ProgressHandler &m_progress;
};

// Each call opens the path afresh and the local QFile closes it on return. A null uuid in the
// result means that the file could not be accepted as a project.
ProjectHeader readHeader(const QString &path, MessageHandler &messages)
{
    QFile file(path);
    return KivOperations::checkProjectFile(file, messages);
}

// Reads from the loaded project's database, so it can be called only after loadProject gave an id.
// Without a properties object the name is empty.
QString projectName(qint32 databaseId)
{
    const Archive::ConstObjectPtr<Forvane::ProjectProperties> properties =
        Archive::getConstObject<Forvane::ProjectProperties>(Forvane::ProjectProperties::objectId, quint32(databaseId));
    return properties ? properties->getDisplayName() : QString();
}

} // namespace

ImportedProjectCheck::ImportedProjectCheck(const QString &rootFolder)
    : m_body(std::make_unique<ForvaneProjectStore::Data>(rootFolder))
{
}

ImportedProjectCheck::~ImportedProjectCheck() = default;

std::unique_ptr<ImportedProjectCheck>
ImportedProjectCheck::run(quint32 locationDatabaseId, const QString &locationFilePath, const QString &rootFolder,
                          ProgressHandler &progress, MessageHandler &messages, const ResourceManager *resources)
{
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<ImportedProjectCheck> check(new ImportedProjectCheck(rootFolder));
    const quint32 count = Archive::getArrayObjectCount(Kiv::Project::arrayId, locationDatabaseId);
    // A location without projects gives an empty check, not null, because null means failure to
    // the caller.
    if (count == 0)
        return check;

    StageScope stage(progress, count);
    // Kept for the whole function because resources may point into this object during the loop.
    const Archive::ConstObjectPtr<Kiv::ResourceManager> stored =
        Archive::getConstObject<Kiv::ResourceManager>(Kiv::ResourceManager::objectId, locationDatabaseId);
    if (!resources && stored)
        resources = stored.get();
    // Projects moved together are found together: after the user located
    // one, the next is looked for beside it first.
    QString lastFolder;
    for (auto projects = Archive::openArray<Kiv::Project>(locationDatabaseId); projects.advance();) {
        const Kiv::Project &project = *projects;
        RecordEdit edit;
        edit.projectId = projects.objectId();

        QString path = resources ? resources->findResource(project.getResourceKey()) : QString();
        ProjectHeader header;
        // An unknown resource key, a vanished file or a folder of that name all lead to the search
        // below. A file that is there but unreadable, or that belongs to another project, ends the
        // check instead.
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            header = readHeader(path, messages);
            if (header.uuid.isNull()) {
                messages.message(translated(QT_TRANSLATE_NOOP("QObject", "Failed to load %1")).arg(path));
                return nullptr;
            }
            if (header.uuid != project.getProjectUuid()) {
                messages.message(
                    translated(QT_TRANSLATE_NOOP("QObject", "The project at %1 doesn't match the expected project"))
                        .arg(path));
                return nullptr;
            }
        } else {
            path = KivOperations::locateProject(locationFilePath, project.getPath(), project.getProjectUuid(),
                                                lastFolder, header);
            // No file was chosen, so there is nothing to report here and the open simply stops.
            if (path.isEmpty())
                return nullptr;
            // A file found without asking leaves no header behind; this read
            // is of a file just checked, so it reports nothing new.
            header = readHeader(path, messages);
            if (header.uuid != project.getProjectUuid()) {
                messages.message(translated(QT_TRANSLATE_NOOP("QObject", "Failed to load %1")).arg(path));
                return nullptr;
            }
            edit.locatedPath = path;
            // Set only once the located file has proved to be the expected project, so a wrong
            // choice does not steer the next search.
            lastFolder = QFileInfo(path).absolutePath();
        }

        // A negative id is the loader's failure value; returning null then destroys the check
        // together with the projects already in its body.
        edit.databaseId = check->m_body->loadProject(path, progress, messages);
        if (edit.databaseId < 0)
            return nullptr;
        // Any difference counts, not just a higher number: a record at 4 and a file at 6 store 6,
        // and a file at 3 stores 3. With equal revisions the edit stays without revision and name.
        if (qint32(project.getRevision()) != header.revision) {
            edit.revision = header.revision;
            edit.name = projectName(edit.databaseId);
        }
        // Pushed even when nothing has to change, so recordEdits has an entry with the database id
        // for every project; applyRecordEdits skips the ones without a path or revision.
        check->m_edits.push_back(std::move(edit));
        progress.advance(1);
    }
    return check;
}

void ImportedProjectCheck::applyRecordEdits(quint32 locationDatabaseId, const RevisionChanged &revisionChanged) const
{
    for (const RecordEdit &edit : m_edits) {
        if (!edit.locatedPath && !edit.revision)
            continue;
        const Archive::EditObjectPtr<Kiv::Project> project =
            Archive::editObject<Kiv::Project>(edit.projectId, locationDatabaseId);
        if (!project) {
            logString(
                LogLevel::Warning,
                QStringLiteral("The project record %1 vanished while its project was checked").arg(edit.projectId));
            continue;
        }
        if (edit.locatedPath) {
            const Archive::EditObjectPtr<Kiv::ResourceManager> resources =
                Archive::editObject<Kiv::ResourceManager>(Kiv::ResourceManager::objectId, locationDatabaseId);
            if (resources) {
                // Read before setResourceKey overwrites it, since the old key's reference has to
                // be released below.
                const QUuid oldKey = project->getResourceKey();
                const QUuid key = resources->importFile(*edit.locatedPath);
                // When the import gives the same key, its reference already stands and is left
                // alone.
                if (key != oldKey) {
                    resources->updateReference(oldKey, ::ResourceManager::ProjectFile, false);
                    resources->updateReference(key, ::ResourceManager::ProjectFile, true);
                }
                project->setResourceKey(key);
            } else {
                logString(LogLevel::Warning,
                          QStringLiteral("No resource index to take in the located project %1").arg(*edit.locatedPath));
            }
            // Set even without a resource index, so that the record still names the located file.
            project->setPath(*edit.locatedPath);
        }
        // The record is complete before the callback runs. The callback may be empty, and calling
        // an empty std::function would throw.
        if (edit.revision) {
            project->setRevision(quint32(*edit.revision));
            project->setName(edit.name);
            if (revisionChanged)
                revisionChanged(edit.projectId, edit.databaseId);
        }
    }
}
