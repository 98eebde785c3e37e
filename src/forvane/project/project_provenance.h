#pragma once

#include "record_kit/record_base.h"
#include "talvik_core/core/software_version.h"

#include <QString>
#include <QtGlobal>

#include <map>

namespace Forvane {

// One software version that saved the project, with what it noted.
struct ProvenanceRecord : StoredValue<TypeCode::ProvenanceRecord>
{
    SoftwareVersion version;
    QString firstText;
    quint16 number = 0;
    QString secondText;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const ProvenanceRecord &, const ProvenanceRecord &) = default;
};

// The history of the software that saved a project, by ascending entry
// number. Object 15 of the project's misc array.
class ProjectProvenance : public StoredRecord<ProjectProvenance, TypeCode::ProjectProvenance>
{
public:
    static constexpr quint32 arrayId = 0;
    static constexpr quint32 objectId = 15;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const std::map<quint32, ProvenanceRecord> &getEntries() const { return m_entries; }
    // Under the number after the highest; saving twice with the same
    // software keeps one entry, moved to the end. Refused (false, nothing
    // changed) once the highest number is the last a stored number holds.
    bool addRecord(const ProvenanceRecord &record);
    // 0 when there are no entries.
    quint32 lastEntryNumber() const;

    friend bool operator==(const ProjectProvenance &, const ProjectProvenance &) = default;

private:
    std::map<quint32, ProvenanceRecord> m_entries;
};

} // namespace Forvane
