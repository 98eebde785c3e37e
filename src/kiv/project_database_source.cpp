/*
 * Forwards project look-ups, loads and unloads to the source held in one process-wide atomic
 * pointer. Each free function reads the pointer once and works on that value, answering a fixed
 * default when it is null. The base class gives similar defaults, so a source has to override only
 * the look-up. The atomic covers the pointer and not the object behind it, so a replaced source
 * must outlive calls already running on it.
 */
#include "kiv/project_database_source.h"

#include "talvik_core/core/log.h"

#include <QCoreApplication>

#include <atomic>

namespace Kiv {

namespace {

std::atomic<ProjectDatabaseSource *> &projectDatabaseSourceSlot()
{
    // A function-local static exists from its first use, so a source can be set even while other
    // translation units initialise.
    static std::atomic<ProjectDatabaseSource *> source{nullptr};
    return source;
}

} // namespace

ProjectDatabaseSource::~ProjectDatabaseSource() = default;

qint32 ProjectDatabaseSource::loadProject(const QString &path, ProgressTracker &, MessageHandler &messages)
{
    messages.message(QCoreApplication::translate("Kiv", "The project %1 cannot be opened here.").arg(path));
    return -1;
}

bool ProjectDatabaseSource::unloadProject(qint32)
{
    return true;
}

// A source that only answers look-ups loads nothing it could detach.
bool ProjectDatabaseSource::detachProject(qint32)
{
    return true;
}

bool ProjectDatabaseSource::reattachProject(qint32)
{
    return true;
}

bool ProjectDatabaseSource::releaseProject(qint32)
{
    return true;
}

ProjectDatabaseSource *setProjectDatabaseSource(ProjectDatabaseSource *source)
{
    // Swapping in one atomic step hands back exactly the source that was replaced, so the caller
    // can restore it later.
    return projectDatabaseSourceSlot().exchange(source);
}

qint32 databaseIdForProject(const QUuid &projectUuid)
{
    const ProjectDatabaseSource *source = projectDatabaseSourceSlot().load();
    return source ? source->databaseIdForProject(projectUuid) : -1;
}

qint32 loadProjectDatabase(const QString &path, ProgressTracker &progress, MessageHandler &messages)
{
    ProjectDatabaseSource *source = projectDatabaseSourceSlot().load();
    if (!source) {
        messages.message(
            QCoreApplication::translate("Kiv", "The project %1 cannot be opened: there is no project store.")
                .arg(path));
        return -1;
    }
    return source->loadProject(path, progress, messages);
}

bool unloadProjectDatabase(qint32 databaseId)
{
    ProjectDatabaseSource *source = projectDatabaseSourceSlot().load();
    // Without a source the left side is already true, so the null pointer is not dereferenced.
    return !source || source->unloadProject(databaseId);
}

bool detachProjectDatabase(qint32 databaseId)
{
    ProjectDatabaseSource *source = projectDatabaseSourceSlot().load();
    return !source || source->detachProject(databaseId);
}

bool reattachProjectDatabase(qint32 databaseId)
{
    ProjectDatabaseSource *source = projectDatabaseSourceSlot().load();
    return !source || source->reattachProject(databaseId);
}

bool releaseProjectDatabase(qint32 databaseId)
{
    ProjectDatabaseSource *source = projectDatabaseSourceSlot().load();
    return !source || source->releaseProject(databaseId);
}

} // namespace Kiv
