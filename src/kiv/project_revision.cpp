/*
 * Streams the location's record of an imported project revision and looks up its controller
 * addresses and its name. Writing and reading mirror each other: five plain fields, then the
 * object versions, then the addresses, each container in a frame of its own with its count first.
 * Reading replaces the old contents of both containers.
 */
#include "kiv/project_revision.h"

ORVELLO_ATTACH_RECORD(Kiv::Project)

namespace Kiv {

void Project::write(OutStream &out) const
{
    // This order is the stored format. read takes the fields in the same order, so a change here
    // needs the same change there.
    out.write(m_path).write(m_resourceKey).write(m_projectUuid).write(m_revision).write(m_name);
    writeObjectVersions(out);
    writeControllerAddresses(out);
}

void Project::read(InStream &in)
{
    in.read(m_path).read(m_resourceKey).read(m_projectUuid).read(m_revision).read(m_name);
    readObjectVersions(in);
    readControllerAddresses(in);
}

// The pairs travel as two bare numbers each, not as framed pairs, so the
// containers are written out here rather than through the generic forms.
void Project::writeObjectVersions(OutStream &out) const
{
    // Array 7 holding the single version (3, 1) goes out as the count 1, the id 7 and a Set
    // sequence with the numbers 3 and 1.
    out.writeFramed(TypeCode::Map, [&] {
        out.writeUInt32(quint32(m_objectVersions.size()));
        for (const auto &[arrayId, versions] : m_objectVersions) {
            out.writeUInt32(arrayId);
            out.writeSequence(TypeCode::Set, versions, [](OutStream &stream, const ObjectVersion &version) {
                stream.writeUInt32(version.first).writeUInt32(version.second);
            });
        }
    });
}

void Project::readObjectVersions(InStream &in)
{
    in.readFramed(TypeCode::Map, [&] {
        m_objectVersions.clear();
        const quint32 arrayCount = in.readCount(4);
        for (quint32 i = 0; i < arrayCount; ++i) {
            const quint32 arrayId = in.readUInt32();
            std::set<ObjectVersion> versions;
            in.readSequence(TypeCode::Set, versions, [](InStream &stream) {
                // The id is read in a statement of its own because C++ leaves the evaluation order
                // of constructor arguments open; two reads in one argument list could swap the
                // pair.
                const quint32 objectId = stream.readUInt32();
                return ObjectVersion(objectId, stream.readUInt32());
            });
            m_objectVersions[arrayId] = std::move(versions);
        }
    });
}

void Project::writeControllerAddresses(OutStream &out) const
{
    out.writeFramed(TypeCode::Map, [&] {
        out.writeUInt32(quint32(m_controllerAddresses.size()));
        for (const auto &[key, address] : m_controllerAddresses)
            out.writeUInt32(key.first).writeUInt32(key.second).writeString(address);
    });
}

void Project::readControllerAddresses(InStream &in)
{
    in.readFramed(TypeCode::Map, [&] {
        m_controllerAddresses.clear();
        const quint32 count = in.readCount(8);
        for (quint32 i = 0; i < count; ++i) {
            const quint32 controllerId = in.readUInt32();
            const quint32 replicationId = in.readUInt32();
            // Both halves of the key are read before the text, as they were written. If a key
            // repeats, the last address wins.
            m_controllerAddresses.insert_or_assign(ControllerKey(controllerId, replicationId), in.readString());
        }
    });
}

QString Project::getControllerAddress(quint32 controllerId, quint32 replicationId) const
{
    const auto it = m_controllerAddresses.find(ControllerKey(controllerId, replicationId));
    return it == m_controllerAddresses.end() ? QString() : it->second;
}

void Project::setControllerAddress(quint32 controllerId, quint32 replicationId, const QString &address)
{
    m_controllerAddresses.insert_or_assign(ControllerKey(controllerId, replicationId), address);
}

} // namespace Kiv

QString getProjectName(qint32 projectId)
{
    // Caught before the cast, which would turn -1 into 0xFFFFFFFF and look that up as an object
    // id.
    if (projectId == -1)
        return QString();
    const Archive::ConstObjectPtr<Kiv::Project> project = Archive::getConstObject<Kiv::Project>(quint32(projectId));
    return project ? project->getName() : QString();
}
