/*
 * Keeps tables of object ids and typed references, 16 entries under a 32-bit key, and moves them
 * to and from the project stream. Lookups search the map and leave it unchanged, while setters go
 * through tableFor, which makes a missing table. The forget methods sweep the tables and put -1
 * back in matching entries, but keep the keys. read and write must agree on field order and
 * framing, since the stream is sequential.
 */
#include "forvane/dali/dali_integration_settings.h"

#include "talvik_core/archive/stream.h"

namespace Forvane {

ORVELLO_ATTACH_VALUE(DaliIntegrationEntry)
ORVELLO_ATTACH_RECORD(DaliIntegrationSettings)

void DaliIntegrationEntry::read(InStream &in)
{
    objectId = qint32(in.readUInt32());
    refKind = qint32(in.readUInt32());
    refId = qint32(in.readUInt32());
}

void DaliIntegrationEntry::write(OutStream &out) const
{
    out.writeUInt32(quint32(objectId)).writeUInt32(quint32(refKind)).writeUInt32(quint32(refId));
}

DaliIntegrationSettings::Table &DaliIntegrationSettings::tableFor(quint32 key)
{
    // A new key's entries are all -1, the entries' defaults.
    return m_tables[key];
}

qint32 DaliIntegrationSettings::objectAt(quint32 key, quint8 index) const
{
    const auto it = m_tables.find(key);
    // A quint8 reaches 255 but the array has 16 places. find, unlike operator[], leaves an absent
    // key absent.
    if (index >= entryCount || it == m_tables.end())
        return -1;
    return it->second[index].objectId;
}

void DaliIntegrationSettings::setObjectAt(quint32 key, quint8 index, qint32 objectId)
{
    if (index < entryCount)
        tableFor(key)[index].objectId = objectId;
}

std::pair<qint32, qint32> DaliIntegrationSettings::referenceAt(quint32 key, quint8 index) const
{
    const auto it = m_tables.find(key);
    if (index >= entryCount || it == m_tables.end())
        return {-1, -1};
    return {it->second[index].refKind, it->second[index].refId};
}

void DaliIntegrationSettings::setReferenceAt(quint32 key, quint8 index, qint32 kind, qint32 id)
{
    // Checked before tableFor, so a refused index such as 16 doesn't leave a new table of -1
    // entries behind.
    if (index >= entryCount)
        return;
    DaliIntegrationEntry &entry = tableFor(key)[index];
    entry.refKind = kind;
    entry.refId = id;
}

void DaliIntegrationSettings::forgetObject(qint32 id)
{
    for (auto &[key, table] : m_tables) {
        for (DaliIntegrationEntry &entry : table) {
            if (entry.objectId == id)
                entry.objectId = -1;
            // Kind and id are cleared together, so no half reference remains. A reference of kind
            // 46 with the same number is left alone.
            if (entry.refKind == objectReferenceKind && entry.refId == id)
                entry.refKind = entry.refId = -1;
        }
    }
}

void DaliIntegrationSettings::forgetKind46Reference(qint32 id)
{
    for (auto &[key, table] : m_tables) {
        for (DaliIntegrationEntry &entry : table) {
            if (entry.refKind == kind46Reference && entry.refId == id)
                entry.refKind = entry.refId = -1;
        }
    }
}

void DaliIntegrationSettings::read(InStream &in)
{
    in.read(m_flag);
    in.readFramed(TypeCode::Map, [&] {
        m_tables.clear();
        const quint32 keys = in.readCount();
        for (quint32 k = 0; k < keys; ++k) {
            // A key that occurs twice gets the same table back, and its later entries overwrite
            // the earlier ones place by place. Under a new key, places the file doesn't fill stay
            // -1.
            Table &table = tableFor(in.readUInt32());
            in.readFramed(TypeCode::Array, [&] {
                const quint32 count = in.readCount();
                // A table has 16 places; what a file holds beyond them is
                // read and dropped.
                for (quint32 i = 0; i < count; ++i) {
                    DaliIntegrationEntry entry;
                    // Read even when i is 16 or more, because the next entry starts where this one
                    // ends.
                    in.read(entry);
                    if (i < entryCount)
                        table[i] = entry;
                }
            });
        }
    });
}

void DaliIntegrationSettings::write(OutStream &out) const
{
    out.write(m_flag);
    out.writeFramed(TypeCode::Map, [&] {
        out.writeUInt32(quint32(m_tables.size()));
        for (const auto &[key, table] : m_tables) {
            out.writeUInt32(key);
            out.writeSequence(TypeCode::Array, table);
        }
    });
}

} // namespace Forvane
