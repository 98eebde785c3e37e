#pragma once

#include "record_kit/record_base.h"

#include <QtGlobal>

#include <array>
#include <map>
#include <utility>

namespace Forvane {

// One entry of an integration table: an object id and a typed reference.
// Every field's none is -1, stored as 0xFFFFFFFF.
struct DaliIntegrationEntry : StoredValue<TypeCode::DaliIntegrationSettingsValue>
{
    qint32 objectId = -1;
    qint32 refKind = -1;
    qint32 refId = -1;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const DaliIntegrationEntry &, const DaliIntegrationEntry &) = default;
};

// The DALI integration of an imported project: a flag and, per 32-bit key,
// a table of exactly 16 entries.
class DaliIntegrationSettings : public StoredRecord<DaliIntegrationSettings, TypeCode::DaliIntegrationSettings>
{
public:
    static constexpr std::size_t entryCount = 16;
    using Table = std::array<DaliIntegrationEntry, entryCount>;
    // References of these kinds name ids that the clean-ups below forget.
    static constexpr qint32 objectReferenceKind = 45;
    static constexpr qint32 kind46Reference = 46;

    bool getFlag() const { return m_flag; }
    void setFlag(bool flag) { m_flag = flag; }
    const std::map<quint32, Table> &tables() const { return m_tables; }

    // -1 when the index is above 15 or the key is absent.
    qint32 objectAt(quint32 key, quint8 index) const;
    // Ignored for an index above 15; otherwise creates the key when absent.
    void setObjectAt(quint32 key, quint8 index, qint32 objectId);
    // (-1, -1) when the index is above 15 or the key is absent.
    std::pair<qint32, qint32> referenceAt(quint32 key, quint8 index) const;
    void setReferenceAt(quint32 key, quint8 index, qint32 kind, qint32 id);
    void removeKey(quint32 key) { m_tables.erase(key); }

    // Drops every mention of an object that is going away: as an entry's
    // object, and as a reference of kind 45.
    void forgetObject(qint32 id);
    // Drops the references of kind 46 to the id; objects stay.
    void forgetKind46Reference(qint32 id);

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    friend bool operator==(const DaliIntegrationSettings &, const DaliIntegrationSettings &) = default;

private:
    Table &tableFor(quint32 key);

    bool m_flag = false;
    std::map<quint32, Table> m_tables;
};

} // namespace Forvane
