#pragma once

#include "kiv/project_revision.h"
#include "talvik_core/archive/object_base.h"

#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <map>
#include <set>
#include <stdexcept>
#include <vector>

class MessageHandler;
class ProgressTracker;

namespace Kiv {
class MediaMetaDataSource;
} // namespace Kiv

// The imported project revisions of the location (array 1) with what hangs
// on them: the content instances placed from their outputs (array 8), the
// media resources built for those (array 9), the references to their files
// and the loaded project databases of the imported-project store.
//
// The add, update, remove and restore operations run inside the caller's
// edit transaction on the default database. Archive errors pass to the
// caller; a store that cannot load or unload raises std::runtime_error. The
// store is not part of the transaction, so each operation that changes it
// puts it back as it was before raising, to match the location once the
// caller has rolled back. A revision that an update replaces or a removal
// takes out is detached, not unloaded (Kiv::detachProjectDatabase): once
// its edit has committed the caller releases it, and after a rollback it
// reattaches it, under the id the location's records still name.
namespace KivOperations {

// What an import or delete command keeps for one project file between its
// runs. The project id stays the same throughout: a removed project comes
// back under it with its content instances and media resources under
// theirs.
struct ProjectUndoData
{
    // Id in array 1; -1 until added.
    qint32 projectId = -1;
    // While removed: the project record and what went with it.
    Archive::ObjectPtr keptProject;
    std::vector<Archive::ObjectPtr> keptContentInstances;
    std::vector<Archive::ObjectPtr> keptMediaResources;
    // The project's database in the store; -1 when not loaded.
    qint32 databaseId = -1;
    QString path;
    // From the file's header.
    QUuid projectUuid;
    quint32 revision = 0;
    // The file is a new revision of the project of projectId.
    bool replaces = false;
};

// The object ids with their sequence words of the imported project's
// outputs that content can be placed from, by array: controllers (19),
// project replications (42), pixel matrices (8) and compositions (36).
using ProjectTargets = Kiv::Project::ObjectVersions;

struct TargetChanges
{
    std::set<quint32> removed;
    std::set<quint32> changed;

    friend bool operator==(const TargetChanges &, const TargetChanges &) = default;
};
// By array id; only arrays with a removed or changed id have an entry.
using ProjectTargetChanges = std::map<quint32, TargetChanges>;

// The arrays of the snapshot, in the order they are taken.
inline constexpr quint32 projectTargetArrays[] = {19, 42, 8, 36};

// Thrown when the file of a revision cannot be loaded; the loader's reasons
// went to the message handler given.
class ProjectLoadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Adds the project record of a loaded file (database id, path, UUID and
// revision set) and gives its id.
quint32 addProject(const ProjectUndoData &undoData);
// Replaces the revision of the project of undoData.projectId by the file at
// undoData.path: the old database is detached, the file loaded (the new id
// goes into the undo data), and content placed from outputs that the new
// revision lost is removed. On failure the undo data and the store are as
// they were.
void updateProject(ProjectUndoData &undoData, Kiv::MediaMetaDataSource &metaData, ProgressTracker &progress,
                   MessageHandler &messages);
// Takes the project out with its content instances and their media
// resources, keeping them in the undo data, and detaches its database.
void removeProject(ProjectUndoData &undoData);
// Puts a removed project back with what it kept and loads its file again
// (the location's copy when it has one). The undo data keeps what it holds
// until the restore has gone through, so a rolled-back restore can be tried
// again.
void restoreProject(ProjectUndoData &undoData, ProgressTracker &progress, MessageHandler &messages);

// The imported project's display name: the name of its properties, else
// their fallback name; empty when it has none.
QString getProjectName(qint32 databaseId);
ProjectTargets getProjectTargets(qint32 databaseId);
// An id gone from an array, or re-used for another object (the high 8 bits
// of its word differ), is removed; one only modified is changed. Ids new in
// the new snapshot are no concern of the content placed before.
ProjectTargetChanges diffProjectTargets(const ProjectTargets &oldTargets, const ProjectTargets &newTargets);
// Removes from the project what refers to removed or changed outputs of the
// revision loaded in the database: controller addresses of removed
// controllers and replications, content instances of removed pixel
// matrices and of content targets that a changed composition lost, with
// their media resources.
void pruneProjectContents(Kiv::MediaMetaDataSource &metaData, quint32 projectId, qint32 databaseId,
                          const ProjectTargetChanges &changes);

// When a location opens on a project whose file was saved again since it
// was imported: the record's output sets are compared with the loaded
// revision's and, when outputs it knew are gone or changed, the content
// placed from them is brought up to date and the record takes the new sets.
// False when nothing differed, and nothing is edited.
bool updateProjectOutputs(Kiv::MediaMetaDataSource &metaData, quint32 projectId, qint32 databaseId);

// The schedule's preview site becomes the imported project's site; unset for
// -1 or a database without project properties.
void setPreviewLocationFromProject(qint32 databaseId);

} // namespace KivOperations
