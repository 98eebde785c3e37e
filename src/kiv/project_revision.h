#pragma once

#include "record_kit/record_base.h"
#include "talvik_core/archive/archive_api.h"

#include <QString>
#include <QUuid>

#include <map>
#include <set>
#include <utility>

namespace Kiv {

// The location's record of one imported revision of a sibling project: where
// its file is, which project and revision it is, the identities of the
// objects the location depends on at import, and the addresses the user
// gave its controllers. The content itself lives in the imported-project
// store as a database of its own.
class Project : public StoredRecord<Project, TypeCode::KivProject>
{
public:
    static constexpr quint32 arrayId = 1;

    // Object id and sequence word (low 24 bits modifications, high 8 bits
    // re-uses of the id).
    using ObjectVersion = std::pair<quint32, quint32>;
    // By array id of the imported project.
    using ObjectVersions = std::map<quint32, std::set<ObjectVersion>>;
    // Controller id and replication id.
    using ControllerKey = std::pair<quint32, quint32>;
    using ControllerAddresses = std::map<ControllerKey, QString>;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QUuid &getResourceKey() const { return m_resourceKey; }
    void setResourceKey(const QUuid &key) { m_resourceKey = key; }
    const QString &getPath() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    // The same for every revision of the project.
    const QUuid &getProjectUuid() const { return m_projectUuid; }
    void setProjectUuid(const QUuid &uuid) { m_projectUuid = uuid; }
    quint32 getRevision() const { return m_revision; }
    void setRevision(quint32 revision) { m_revision = revision; }
    const QString &getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const ObjectVersions &getObjectVersions() const { return m_objectVersions; }
    void setObjectVersions(const ObjectVersions &versions) { m_objectVersions = versions; }
    const ControllerAddresses &getControllerAddresses() const { return m_controllerAddresses; }
    void setControllerAddresses(const ControllerAddresses &addresses) { m_controllerAddresses = addresses; }

    // Empty when the pair has no address.
    QString getControllerAddress(quint32 controllerId, quint32 replicationId) const;
    // An empty address is stored like any other.
    void setControllerAddress(quint32 controllerId, quint32 replicationId, const QString &address);

    friend bool operator==(const Project &, const Project &) = default;

private:
    void readObjectVersions(InStream &in);
    void writeObjectVersions(OutStream &out) const;
    void readControllerAddresses(InStream &in);
    void writeControllerAddresses(OutStream &out) const;

    QUuid m_resourceKey;
    QString m_path;
    QUuid m_projectUuid;
    quint32 m_revision = 0;
    QString m_name;
    ObjectVersions m_objectVersions;
    ControllerAddresses m_controllerAddresses;
};

} // namespace Kiv

// The committed project revision's name; empty for -1 and for an id that
// holds none.
QString getProjectName(qint32 projectId);
