#pragma once

#include "record_kit/record_base.h"

#include <QString>
#include <QUuid>
#include <QtGlobal>

namespace Forvane {

// One replication of an imported project: the same programming run on
// another set of controllers. Its object id is the replication number under
// which every controller keeps the serial of the device that runs it; id 0
// is the project's default replication.
class ProjectReplication : public StoredRecord<ProjectReplication, TypeCode::ProjectReplication>
{
public:
    static constexpr quint32 arrayId = 42;

    ProjectReplication() = default;
    ProjectReplication(const QString &name, const QUuid &uuid) : m_name(name), m_uuid(uuid) {}

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QString &getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QUuid &getUuid() const { return m_uuid; }
    void setUuid(const QUuid &uuid) { m_uuid = uuid; }

    friend bool operator==(const ProjectReplication &, const ProjectReplication &) = default;

private:
    QString m_name;
    QUuid m_uuid;
};

// The replication's name, or one made up when it has none (*isDefault then
// true): "Default" for replication 0, "Replication" and the number for the
// others. Empty, and *isDefault untouched, for all ones and for an id
// without a replication.
QString getReplicationDisplayName(quint32 replicationId, bool *isDefault = nullptr, quint32 databaseId = 0);

} // namespace Forvane
