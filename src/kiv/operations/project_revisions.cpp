/*
 * Adds, updates, removes and restores the projects of a location, keeping the project record, its
 * resource file, its usages and the content instances that show it in step. Each project also has
 * a loaded database in a store outside the location's transaction, so updating and restoring undo
 * their own store changes when an edit throws, while removing leaves the store to the end. A
 * project record remembers the id and sequence of its targets; comparing these with a newly loaded
 * revision tells which targets are gone, and the pruning drops what pointed at them. Removing
 * hands the records to the undo data, from which restoring takes them back.
 */
#include "kiv/operations/project_revisions.h"

#include "kiv/operations/content_instance_operations.h"
#include "kiv/operations/edited_record.h"

#include "forvane/output/composition.h"
#include "forvane/output/controller.h"
#include "forvane/output/project_replication.h"
#include "forvane/pixel_matrix.h"
#include "forvane/project_properties.h"
#include "kiv/content_instance.h"
#include "kiv/media_resource.h"
#include "kiv/project_database_source.h"
#include "kiv/resource_manager.h"
#include "kiv/usage_tracker.h"
#include "kiv/view_states.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_iterator.h"
#include "talvik_core/core/log.h"

#include <stdexcept>

namespace KivOperations {

namespace {

// The diff files its results under these array ids and the pruning looks them up by record type,
// so compilation stops if the list and the types drift apart.
static_assert(projectTargetArrays[0] == Forvane::Controller::arrayId);
static_assert(projectTargetArrays[1] == Forvane::ProjectReplication::arrayId);
static_assert(projectTargetArrays[2] == Forvane::PixelMatrix::arrayId);
static_assert(projectTargetArrays[3] == Forvane::Composition::arrayId);

// A sequence word's high 8 bits count the re-uses of its object id.
constexpr quint32 reuseBits = 0xFF000000u;

Kiv::ResourceManager &editResources()
{
    return editedRecord<Kiv::ResourceManager>();
}

// The file a project's revision was loaded from: the location's copy when
// the resource index knows one, else the path it was imported from.
QString projectFileOf(const Kiv::Project &project)
{
    const auto resources = Archive::ConstObjectPtr<Kiv::ResourceManager>(
        Archive::getCurrentObject(Kiv::ResourceManager::arrayId, Kiv::ResourceManager::objectId));
    // A missing resource manager record is treated like an unknown key: the import path is used.
    const QString stored = resources ? resources->findResource(project.getResourceKey()) : QString();
    return stored.isEmpty() ? project.getPath() : stored;
}

// The store is no part of the location's transaction: a revision detached
// on the way to a failure takes its place again, under its own id, so that
// the store holds what the rolled-back records name.
void reattachAfterFailure(qint32 databaseId)
{
    // Only logged, because this runs while another exception is on its way to the caller, and
    // throwing here would replace it.
    if (!Kiv::reattachProjectDatabase(databaseId))
        logLine(LogLevel::Error, "Project database %d could not be put back after a failed edit", databaseId);
}

// Drops the database that the failed edit had loaded itself. A failure is only logged, for the
// same reason as in reattachAfterFailure.
void unloadAfterFailure(qint32 databaseId)
{
    if (!Kiv::unloadProjectDatabase(databaseId))
        logLine(LogLevel::Error, "Project database %d could not be unloaded after a failed edit", databaseId);
}

// Tells whether the content an instance shows is lost in the new revision. databaseId must name
// the new revision, since a composition that was merely changed is opened there to see whether it
// still has the instance's target.
bool referencesRemovedTarget(const Kiv::PanoramaContentInstance &instance, qint32 databaseId,
                             const ProjectTargetChanges &changes)
{
    const quint8 target = instance.getContentTarget();
    // Tested before the range check below, so a pixel matrix instance is judged by its matrix id
    // whatever number this target has.
    if (target == Kiv::PanoramaContentInstance::pixelMatrixTarget) {
        const auto found = changes.find(Forvane::PixelMatrix::arrayId);
        return found != changes.end() && found->second.removed.count(instance.getPixelMatrixId()) != 0;
    }
    // Targets 0 to 7 are looked up in a composition; a higher number refers to nothing that the
    // diff follows, so the instance stays.
    if (target > 7)
        return false;
    const auto found = changes.find(Forvane::Composition::arrayId);
    if (found == changes.end())
        return false;
    const quint32 compositionId = instance.getCompositionId();
    if (found->second.removed.count(compositionId) != 0)
        return true;
    // A composition in neither set is the same as before, and so is its target; the new database
    // need not be asked.
    if (found->second.changed.count(compositionId) == 0)
        return false;
    const auto composition = Archive::getConstObject<Forvane::Composition>(compositionId, quint32(databaseId));
    return !composition || !composition->findContentTarget(target);
}

// An entry may exist for changed ids alone, so finding one is not enough.
bool hasRemoved(const ProjectTargetChanges &changes, quint32 arrayId)
{
    const auto found = changes.find(arrayId);
    return found != changes.end() && !found->second.removed.empty();
}

// Drops the addresses whose controller or replication is gone. With controller 3 removed, the keys
// (3,1), (3,2) and (4,1) leave only (4,1).
void pruneControllerAddresses(quint32 projectId, const ProjectTargetChanges &changes)
{
    // An array without an entry in the changes has lost nothing and gives an empty set, which lets
    // the loop below test both halves of the key alike.
    const auto removedIn = [&changes](quint32 arrayId) {
        const auto found = changes.find(arrayId);
        return found == changes.end() ? std::set<quint32>() : found->second.removed;
    };
    const std::set<quint32> controllers = removedIn(Forvane::Controller::arrayId);
    const std::set<quint32> replications = removedIn(Forvane::ProjectReplication::arrayId);

    const auto project =
        Archive::ConstObjectPtr<Kiv::Project>(Archive::getCurrentObject(Kiv::Project::arrayId, projectId));
    if (!project)
        throw Archive::archive_exception(Archive::Error::FindError, projectId, Kiv::Project::arrayId);
    Kiv::Project::ControllerAddresses kept;
    for (const auto &[key, address] : project->getControllerAddresses()) {
        if (controllers.count(key.first) == 0 && replications.count(key.second) == 0)
            kept.emplace(key, address);
    }
    // The kept map is a subset of the old one, so equal sizes mean equal contents, and the record
    // is not edited for nothing.
    if (kept.size() != project->getControllerAddresses().size())
        editedRecord<Kiv::Project>(Kiv::Project::arrayId, projectId).setControllerAddresses(kept);
}

} // namespace

// The project's database must be loaded already under undoData.databaseId: the name and the target
// versions are read from it, and with -1 both would be empty. The undo data is const here, so the
// caller has to keep the returned id for later updates and removal.
quint32 addProject(const ProjectUndoData &undoData)
{
    const Archive::ObjectPtr handle = Archive::ObjectPtr::make<Kiv::Project>();
    auto *project = handle.as<Kiv::Project>();
    Kiv::ResourceManager &resources = editResources();
    const QUuid key = resources.importFile(undoData.path);
    // A null key is not counted as a reference; the record still gets the path, which
    // projectFileOf falls back on.
    if (!key.isNull())
        resources.updateReference(key, ::ResourceManager::ProjectFile, true);

    project->setPath(undoData.path);
    project->setResourceKey(key);
    project->setProjectUuid(undoData.projectUuid);
    project->setRevision(undoData.revision);
    project->setName(getProjectName(undoData.databaseId));
    project->setObjectVersions(getProjectTargets(undoData.databaseId));

    quint32 projectId = Archive::noObjectId;
    Archive::addObject(Kiv::Project::arrayId, projectId, handle);
    // Registered on the stored record, once it has been added under its id.
    Kiv::UsageTracker::addProject(editedRecord<Kiv::Project>(Kiv::Project::arrayId, projectId));
    return projectId;
}

// Swaps the loaded database first and edits the records after it. On entry undoData holds the path
// and revision to change to and the id of the database now loaded; on success that id is replaced
// by the new one. On failure the old database is attached again and the exception goes on, so the
// caller can roll back the records.
void updateProject(ProjectUndoData &undoData, Kiv::MediaMetaDataSource &metaData, ProgressTracker &progress,
                   MessageHandler &messages)
{
    const quint32 projectId = quint32(undoData.projectId);
    // Fails before the store is touched when the record is not there.
    currentRecordHandle<Kiv::Project>(Kiv::Project::arrayId, projectId);

    const qint32 previousDatabaseId = undoData.databaseId;
    // Nothing has been edited or loaded at this point, so a plain throw is enough.
    if (!Kiv::detachProjectDatabase(previousDatabaseId))
        throw std::runtime_error("Failed to close old project");
    const qint32 databaseId = Kiv::loadProjectDatabase(undoData.path, progress, messages);
    // No new database exists to unload, so putting the old one back is the whole cleanup.
    if (databaseId == -1) {
        reattachAfterFailure(previousDatabaseId);
        throw ProjectLoadError("Failed to open new project");
    }

    try {
        Kiv::Project &project = editedRecord<Kiv::Project>(Kiv::Project::arrayId, projectId);
        // Has to come before the first change, while the record still holds what was registered
        // for it; the matching addProject follows when all new values are in place.
        Kiv::UsageTracker::removeProject(project);

        // A file saved again in place is a new revision too: the resource
        // index must hold its new content, or a restore would load the old.
        Kiv::ResourceManager &resources = editResources();
        if (project.getPath() != undoData.path || !resources.matchesFile(project.getResourceKey(), undoData.path)) {
            // The old key loses its reference before setResourceKey overwrites it; afterwards it
            // could no longer be told which file to release.
            resources.updateReference(project.getResourceKey(), ::ResourceManager::ProjectFile, false);
            project.setPath(undoData.path);
            const QUuid key = resources.importFile(undoData.path);
            project.setResourceKey(key);
            resources.updateReference(key, ::ResourceManager::ProjectFile, true);
        }

        project.setRevision(undoData.revision);
        project.setName(getProjectName(databaseId));
        const ProjectTargets targets = getProjectTargets(databaseId);
        // Compared while the record still holds the old versions. Setting the new ones first would
        // make both sides equal, and instances of vanished targets would stay behind.
        const ProjectTargetChanges changes = diffProjectTargets(project.getObjectVersions(), targets);
        if (!changes.empty())
            pruneProjectContents(metaData, projectId, databaseId, changes);
        project.setObjectVersions(targets);
        Kiv::UsageTracker::addProject(project);
    } catch (...) {
        // First the new database goes, then the old one returns under the id that the rolled-back
        // record expects.
        unloadAfterFailure(databaseId);
        reattachAfterFailure(previousDatabaseId);
        throw;
    }
    // Set only after everything has succeeded, so after a failure the undo data still names the
    // reattached old database.
    undoData.databaseId = databaseId;
}

// Removes from the outside in: content instances, their media resources, the file reference and
// usages, then the project itself. The removed records are collected in locals and reach the undo
// data only at the end, so an exception leaves the undo data as it was.
void removeProject(ProjectUndoData &undoData)
{
    const quint32 projectId = quint32(undoData.projectId);
    const Archive::ObjectPtr kept = currentRecordHandle<Kiv::Project>(Kiv::Project::arrayId, projectId);
    // Refers into the record held by kept, which therefore has to outlive the removal below.
    const Kiv::Project &project = *kept.as<Kiv::Project>();

    // Instances are collected first and removed after the walk, so that the array does not change
    // under the iterator. The ids are kept apart because the resources below name their instance
    // by id only.
    std::vector<Archive::ObjectPtr> instances;
    std::set<quint32> instanceIds;
    for (Archive::ArrayIterator<Kiv::PanoramaContentInstance> it(
             Archive::getCurrentArray(Kiv::PanoramaContentInstance::arrayId));
         it.advance();) {
        if (it->getProjectId() == undoData.projectId) {
            instances.push_back(it.handle().current());
            instanceIds.insert(it.objectId());
        }
    }
    for (const Archive::ObjectPtr &instance : instances)
        Archive::removeObject(Kiv::PanoramaContentInstance::arrayId, instance);

    std::vector<Archive::ObjectPtr> resources;
    // Without instances no resource can match, so neither the usage index is edited nor the
    // resource array walked.
    if (!instanceIds.empty()) {
        Kiv::MediaResourceUsage &usage = editedRecord<Kiv::MediaResourceUsage>();
        for (Archive::ArrayIterator<Kiv::MediaResource> it(Archive::getCurrentArray(Kiv::MediaResource::arrayId));
             it.advance();) {
            if (instanceIds.count(it->getKey().contentInstanceId) == 0)
                continue;
            // Taken from the index right away, as the walk does not run over it; the resource
            // records themselves wait until the walk has ended.
            usage.removeUser(it->getKey());
            resources.push_back(it.handle().current());
        }
        for (const Archive::ObjectPtr &resource : resources)
            Archive::removeObject(Kiv::MediaResource::arrayId, resource);
    }

    if (!project.getResourceKey().isNull())
        editResources().updateReference(project.getResourceKey(), ::ResourceManager::ProjectFile, false);
    Kiv::UsageTracker::removeProject(project);
    Archive::removeObject(Kiv::Project::arrayId, kept);

    // Last, once every record edit has gone through: the store is no part
    // of the transaction, and a failure before this leaves it untouched.
    if (!Kiv::detachProjectDatabase(undoData.databaseId))
        logLine(LogLevel::Error, "Project database %d could not be detached; project %u is removed",
                undoData.databaseId, projectId);
    undoData.keptProject = kept;
    undoData.keptContentInstances = std::move(instances);
    undoData.keptMediaResources = std::move(resources);
    // The database is out of the store now; restoreProject loads the file again and fills in the
    // new id.
    undoData.databaseId = -1;
}

// Reverses removeProject: the project record, its database, the file reference and usages, then
// the instances and their media resources. The caller must roll back after an exception, because
// the record is restored before the load can fail.
void restoreProject(ProjectUndoData &undoData, ProgressTracker &progress, MessageHandler &messages)
{
    const auto *project = undoData.keptProject.as<Kiv::Project>();
    // Nothing is kept before a removal or after a completed restore, so a second restore in a row
    // ends here.
    if (!project)
        throw Archive::archive_exception(Archive::Error::FindError, quint32(undoData.projectId), Kiv::Project::arrayId);
    Archive::restoreObject(Kiv::Project::arrayId, undoData.keptProject, Archive::noObjectId);

    // Loading from the location's own copy brings back the removed revision even when the imported
    // file has since changed or gone.
    const qint32 databaseId = Kiv::loadProjectDatabase(projectFileOf(*project), progress, messages);
    if (databaseId == -1)
        throw ProjectLoadError("Failed to open project");

    try {
        if (!project->getResourceKey().isNull())
            editResources().updateReference(project->getResourceKey(), ::ResourceManager::ProjectFile, true);
        Kiv::UsageTracker::addProject(*project);

        for (const Archive::ObjectPtr &instance : undoData.keptContentInstances)
            Archive::restoreObject(Kiv::PanoramaContentInstance::arrayId, instance, Archive::noObjectId);
        if (!undoData.keptMediaResources.empty()) {
            Kiv::MediaResourceUsage &usage = editedRecord<Kiv::MediaResourceUsage>();
            for (const Archive::ObjectPtr &handle : undoData.keptMediaResources) {
                Archive::restoreObject(Kiv::MediaResource::arrayId, handle, Archive::noObjectId);
                // The index entry is rebuilt from the restored record, which supplies the key,
                // object id and clip id that removeUser was not asked to keep.
                const auto *resource = handle.as<Kiv::MediaResource>();
                usage.addUser(resource->getKey(), resource->getObjectId(), resource->getMediaClipId());
            }
        }
    } catch (...) {
        // Only the database loaded above needs undoing here; the old one was detached by the
        // removal.
        unloadAfterFailure(databaseId);
        throw;
    }

    // The kept records are released only now, after the last step that can throw, so a failed
    // restore leaves them for another try.
    undoData.databaseId = databaseId;
    undoData.keptProject.reset();
    undoData.keptContentInstances.clear();
    undoData.keptMediaResources.clear();
}

// Empty when no database is given or when the database has no properties record.
QString getProjectName(qint32 databaseId)
{
    if (databaseId == -1)
        return {};
    const auto properties =
        Archive::getConstObject<Forvane::ProjectProperties>(Forvane::ProjectProperties::objectId, quint32(databaseId));
    return properties ? properties->getDisplayName() : QString();
}

// Takes a snapshot of object ids with their sequence words, one set per followed array. A loaded
// database gets an entry for each array, even an empty one, while -1 gives an empty map; the diff
// treats a missing and an empty set alike.
ProjectTargets getProjectTargets(qint32 databaseId)
{
    ProjectTargets targets;
    if (databaseId == -1)
        return targets;
    for (const quint32 arrayId : projectTargetArrays) {
        std::set<Kiv::Project::ObjectVersion> &versions = targets[arrayId];
        for (Archive::ArrayHandle array = Archive::getArray(arrayId, quint32(databaseId)); array.next();)
            versions.emplace(array.current()->getObjectId(), array.current().getSequence());
    }
    return targets;
}

// Walks the old and new versions of each array side by side and reports old targets that were
// removed or changed. Targets that exist only in the new revision are left out, as nothing in the
// location can refer to them yet.
ProjectTargetChanges diffProjectTargets(const ProjectTargets &oldTargets, const ProjectTargets &newTargets)
{
    ProjectTargetChanges changes;
    for (const quint32 arrayId : projectTargetArrays) {
        const auto oldEntry = oldTargets.find(arrayId);
        if (oldEntry == oldTargets.end() || oldEntry->second.empty())
            continue;
        const auto newEntry = newTargets.find(arrayId);
        // An array missing from the new snapshot is compared with this empty set, so all its old
        // ids count as removed.
        static const std::set<Kiv::Project::ObjectVersion> none;
        const std::set<Kiv::Project::ObjectVersion> &newVersions =
            newEntry == newTargets.end() ? none : newEntry->second;

        TargetChanges found;
        // Both sets are ordered by id, and hold each id once.
        auto next = newVersions.begin();
        for (const auto &[objectId, sequence] : oldEntry->second) {
            // Skips ids that are only in the new set. With old ids 1, 2, 4 and new ids 2, 3, 4, id
            // 1 is found missing, 2 matches, and 3 is passed over to reach 4.
            while (next != newVersions.end() && next->first < objectId)
                ++next;
            // An id that is still there may belong to another object. From 0x01000005, a new word
            // 0x02000001 differs in the high 8 bits and counts as removed, while 0x01000006
            // differs only below them and counts as changed.
            if (next == newVersions.end() || next->first != objectId)
                found.removed.insert(objectId);
            else if ((next->second & reuseBits) != (sequence & reuseBits))
                found.removed.insert(objectId);
            else if (next->second != sequence)
                found.changed.insert(objectId);
        }
        // Arrays without a difference get no entry, so callers can take an empty result as nothing
        // to prune.
        if (!found.removed.empty() || !found.changed.empty())
            changes.emplace(arrayId, std::move(found));
    }
    return changes;
}

// Removes the controller addresses and content instances whose targets are gone. databaseId is the
// new revision, which must be loaded because changed compositions are looked up in it.
void pruneProjectContents(Kiv::MediaMetaDataSource &metaData, quint32 projectId, qint32 databaseId,
                          const ProjectTargetChanges &changes)
{
    if (hasRemoved(changes, Forvane::Controller::arrayId) || hasRemoved(changes, Forvane::ProjectReplication::arrayId))
        pruneControllerAddresses(projectId, changes);

    const auto compositions = changes.find(Forvane::Composition::arrayId);
    // For compositions an entry with changed ids alone is reason enough to go on, since a
    // composition that stays can still lose a single target. A pixel matrix matters only when it
    // is removed.
    if (!hasRemoved(changes, Forvane::PixelMatrix::arrayId) && compositions == changes.end())
        return;

    std::vector<Archive::ObjectPtr> vanished;
    for (Archive::ArrayIterator<Kiv::PanoramaContentInstance> it(
             Archive::getCurrentArray(Kiv::PanoramaContentInstance::arrayId));
         it.advance();) {
        if (it->getProjectId() == qint32(projectId) && referencesRemovedTarget(*it, databaseId, changes))
            vanished.push_back(it.handle().current());
    }
    for (const Archive::ObjectPtr &instance : vanished) {
        // The instance's media resources are taken away while its record is still in the archive,
        // and the record follows.
        updateContentInstanceResources(metaData, *instance.as<Kiv::PanoramaContentInstance>(),
                                       ContentResourceUpdate::Remove);
        Archive::removeObject(Kiv::PanoramaContentInstance::arrayId, instance);
    }
}

// Brings the record in line with a database that is already loaded, without swapping the store as
// updateProject does. Returns false, with nothing edited, when no known target was removed or
// changed; new targets alone do not count.
bool updateProjectOutputs(Kiv::MediaMetaDataSource &metaData, quint32 projectId, qint32 databaseId)
{
    const auto project =
        Archive::ConstObjectPtr<Kiv::Project>(Archive::getCurrentObject(Kiv::Project::arrayId, projectId));
    if (!project)
        throw Archive::archive_exception(Archive::Error::FindError, projectId, Kiv::Project::arrayId);
    ProjectTargets targets = getProjectTargets(databaseId);
    const ProjectTargetChanges changes = diffProjectTargets(project->getObjectVersions(), targets);
    if (changes.empty())
        return false;
    pruneProjectContents(metaData, projectId, databaseId, changes);
    editedRecord<Kiv::Project>(Kiv::Project::arrayId, projectId).setObjectVersions(std::move(targets));
    return true;
}

// Without a database or its properties record a default location is written, so the preview does
// not keep the place of an earlier project.
void setPreviewLocationFromProject(qint32 databaseId)
{
    LocationData location;
    if (databaseId != -1) {
        const auto properties = Archive::getConstObject<Forvane::ProjectProperties>(
            Forvane::ProjectProperties::objectId, quint32(databaseId));
        if (properties)
            location = properties->getSiteLocation();
    }
    editedRecord<Kiv::ScheduleViewState>().setPreviewLocation(location);
}

} // namespace KivOperations
