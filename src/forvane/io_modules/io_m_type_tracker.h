#pragma once

#include "forvane/triggers/io_m_trigger_data.h"
#include "record_kit/record_base.h"
#include "talvik_core/containers/bit_vector.h"

#include <QString>
#include <QtGlobal>

#include <map>
#include <optional>

namespace Forvane {

// Which module defines each project-wide trigger type key, and which ids of
// each category are still free. One per project.
class IoMTypeTracker : public StoredRecord<IoMTypeTracker, TypeCode::IoMTypeTracker>
{
public:
    // The singleton array and the tracker's slot in it.
    static constexpr quint32 arrayId = 0;
    static constexpr quint32 objectId = 14;
    static constexpr qint32 noModule = -1;
    static constexpr quint16 noTypeId = 0xFFFF;

    using Pools = std::map<qint32, BitSet>;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const std::map<IoMTypeKey, qint32> &moduleByType() const { return m_moduleByType; }
    // Bit i set: id i of the category is free.
    const Pools &freeIds() const { return m_freeIds; }

    // Pools of the given sizes, every id free, for the categories 16, 17 and
    // 18; a category that already has a pool keeps it.
    void initialisePools(quint32 eventIds, quint32 conditionIds, quint32 actionIds);
    // The lowest free id of the category, now used by the module; noTypeId
    // when the category has no pool or the pool is used up.
    quint16 allocateTypeId(quint32 category, qint32 moduleId);
    // The committed module's keys become free again.
    void releaseModuleTypes(qint32 moduleId, quint32 databaseId = 0);
    // The module's keys as the calling thread sees them become its own.
    void claimModuleTypes(qint32 moduleId, quint32 databaseId = 0);
    // noModule for an unknown key.
    qint32 moduleForType(const IoMTypeKey &key) const;
    // The name the project model's texts use.
    qint32 getModuleId(const IoMTypeKey &key) const { return moduleForType(key); }

    friend bool operator==(const IoMTypeTracker &, const IoMTypeTracker &) = default;

private:
    // The pool of the key's category (made empty when absent), when the
    // key's id lies inside it; reported and null otherwise.
    BitSet *poolOfKey(const IoMTypeKey &key);

    std::map<IoMTypeKey, qint32> m_moduleByType;
    Pools m_freeIds;
};

// Whether a trigger event of the kind carries a value. Kind 33 (an I/O
// module's event) asks the module that the project's tracker names for the
// key; false when either is missing or the key names no template.
bool triggerEventCarriesValue(quint32 eventKind, const std::optional<IoMTypeKey> &key, quint32 databaseId = 0);

// How the trigger lists name the template of a key: the configuration
// name, ": " and the template name, through the module that the project's
// tracker names; empty when the tracker, the module or the template is
// missing.
QString ioModuleTriggerTemplateName(const IoMTypeKey &key, quint32 databaseId = 0);

} // namespace Forvane
