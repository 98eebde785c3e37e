#pragma once

#include <QUuid>
#include <QtGlobal>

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
};

// The caller keeps the source alive while it is set; null unsets it.
// Returns the source set before.
ProjectDatabaseSource *setProjectDatabaseSource(ProjectDatabaseSource *source);
// -1 while no source is set.
qint32 databaseIdForProject(const QUuid &projectUuid);

} // namespace Kiv
