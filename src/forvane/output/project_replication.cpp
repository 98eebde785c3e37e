/*
 * Stores replications as a name and a UUID, and finds the text to show for one by looking up its
 * id in the archive.
 */
#include "forvane/output/project_replication.h"

#include "talvik_core/archive/archive_api.h"

#include <QCoreApplication>

namespace Forvane {

ORVELLO_ATTACH_RECORD(ProjectReplication)

void ProjectReplication::read(InStream &in)
{
    m_name = in.readString();
    m_uuid = in.readUuid();
}

void ProjectReplication::write(OutStream &out) const
{
    out.writeString(m_name).writeUuid(m_uuid);
}

QString getReplicationDisplayName(quint32 replicationId, bool *isDefault, quint32 databaseId)
{
    // Both early returns come before isDefault is written, so a caller that reads the flag must
    // initialise it.
    if (replicationId == Archive::noObjectId)
        return QString();
    const Archive::ObjectPtr object = Archive::getObject(ProjectReplication::arrayId, replicationId, databaseId);
    const auto *replication = object.as<ProjectReplication>();
    if (!replication)
        return QString();
    const bool madeUp = replication->getName().isEmpty();
    if (isDefault)
        *isDefault = madeUp;
    if (!madeUp)
        return replication->getName();
    // Reached only without a stored name: id 0 gives "Default" and id 3 gives "Replication 3",
    // with only the word translated.
    if (replicationId == 0)
        return QCoreApplication::translate("QObject", "Default");
    return QCoreApplication::translate("QObject", "Replication") + QLatin1Char(' ') + QString::number(replicationId);
}

} // namespace Forvane
