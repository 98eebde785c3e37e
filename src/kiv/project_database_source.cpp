#include "kiv/project_database_source.h"

#include <atomic>

namespace Kiv {

namespace {

std::atomic<ProjectDatabaseSource *> &projectDatabaseSourceSlot()
{
    static std::atomic<ProjectDatabaseSource *> source{nullptr};
    return source;
}

} // namespace

ProjectDatabaseSource::~ProjectDatabaseSource() = default;

ProjectDatabaseSource *setProjectDatabaseSource(ProjectDatabaseSource *source)
{
    return projectDatabaseSourceSlot().exchange(source);
}

qint32 databaseIdForProject(const QUuid &projectUuid)
{
    const ProjectDatabaseSource *source = projectDatabaseSourceSlot().load();
    return source ? source->databaseIdForProject(projectUuid) : -1;
}

} // namespace Kiv
