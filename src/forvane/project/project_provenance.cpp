/*
 * Keeps a map from entry number to record and stores it as a framed count followed by pairs of
 * number and record. A new record goes in after the highest number, and since the map is sorted
 * its last element is the latest addition.
 */
#include "forvane/project/project_provenance.h"

#include "talvik_core/archive/type_registry.h"

#include <limits>

namespace Forvane {

ORVELLO_ATTACH_VALUE(ProvenanceRecord)
ORVELLO_ATTACH_RECORD(ProjectProvenance)

void ProvenanceRecord::read(InStream &in)
{
    version = SoftwareVersion::fromByteArray(in.readByteArray());
    firstText = in.readString();
    number = in.readUInt16();
    secondText = in.readString();
}

void ProvenanceRecord::write(OutStream &out) const
{
    out.writeByteArray(SoftwareVersion::toByteArray(version));
    out.writeString(firstText).writeUInt16(number).writeString(secondText);
}

void ProjectProvenance::read(InStream &in)
{
    in.readFramed(TypeCode::Map, [&] {
        m_entries.clear();
        const quint32 count = in.readCount();
        for (quint32 i = 0; i < count; ++i) {
            const quint32 entry = in.readUInt32();
            ProvenanceRecord record;
            in.readRecord(record);
            // If a number occurs twice in the stream, the later record stays.
            m_entries.insert_or_assign(entry, std::move(record));
        }
    });
}

void ProjectProvenance::write(OutStream &out) const
{
    out.writeFramed(TypeCode::Map, [&] {
        out.writeUInt32(quint32(m_entries.size()));
        for (const auto &[entry, record] : m_entries) {
            out.writeUInt32(entry);
            out.writeRecord(record);
        }
    });
}

bool ProjectProvenance::addRecord(const ProvenanceRecord &record)
{
    const quint32 last = lastEntryNumber();
    // After the highest number the next would wrap to 0 and replace or
    // shadow the oldest entry.
    if (!m_entries.empty() && last == std::numeric_limits<quint32>::max())
        return false;
    // The equal entry goes and its number is not used again: with entries 1 to 3 and a record
    // equal to that of 3, entry 3 is erased and 4 added. An equal record further back stays.
    if (!m_entries.empty() && m_entries.rbegin()->second == record)
        m_entries.erase(last);
    // With no entries last is 0, so the first record gets number 1.
    m_entries.emplace(last + 1, record);
    return true;
}

quint32 ProjectProvenance::lastEntryNumber() const
{
    return m_entries.empty() ? 0 : m_entries.rbegin()->first;
}

} // namespace Forvane
