#pragma once

#include <QString>
#include <QUuid>
#include <QtGlobal>

class MessageHandler;
class ProgressTracker;

namespace Kiv {

// The imported-project store opens every loaded imported project revision
// as a database of its own. It sits above the project model, so it answers
// through this interface once it has registered itself; until then no
// revision counts as loaded.
class ProjectDatabaseSource
{
public:
    virtual ~ProjectDatabaseSource();
    // The id of the database that holds the project's loaded revision, -1
    // when it is not loaded.
    virtual qint32 databaseIdForProject(const QUuid &projectUuid) const = 0;
    // Loads a project file as a database of its own; -1 after a message when
    // it cannot. A source that only answers look-ups loads nothing.
    virtual qint32 loadProject(const QString &path, ProgressTracker &progress, MessageHandler &messages);
    // True when the id is not loaded or its database and working folder
    // went.
    virtual bool unloadProject(qint32 databaseId);

    // An edit of the location that replaces or removes a project revision
    // cannot unload it before the edit has committed: a rollback would leave
    // the location naming a database that is gone, and loading the file
    // again gives another id. So the edit detaches it: the revision leaves
    // the look-ups (its UUID is free for a new revision) but stays loaded as
    // it was, until it is released after the commit or reattached after a
    // rollback. True for an id that is not loaded; false, with nothing
    // changed, when it cannot be detached.
    virtual bool detachProject(qint32 databaseId);
    // Puts a detached revision back under its id; true for an id that is
    // not detached.
    virtual bool reattachProject(qint32 databaseId);
    // Unloads a detached revision for good; true for an id that is not
    // detached.
    virtual bool releaseProject(qint32 databaseId);
};

// The caller keeps the source alive while it is set; null unsets it.
// Returns the source set before.
ProjectDatabaseSource *setProjectDatabaseSource(ProjectDatabaseSource *source);
// -1 while no source is set.
qint32 databaseIdForProject(const QUuid &projectUuid);
// Through the source set; without one nothing loads (-1 after a message) and
// nothing is loaded, so every unload succeeds.
qint32 loadProjectDatabase(const QString &path, ProgressTracker &progress, MessageHandler &messages);
bool unloadProjectDatabase(qint32 databaseId);
// Through the source set, as its detachProject, reattachProject and
// releaseProject; without one there is nothing to detach.
bool detachProjectDatabase(qint32 databaseId);
bool reattachProjectDatabase(qint32 databaseId);
bool releaseProjectDatabase(qint32 databaseId);

} // namespace Kiv
