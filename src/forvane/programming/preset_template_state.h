#pragma once

#include "record_kit/record_base.h"

#include <QUuid>
#include <QtGlobal>

#include <map>

namespace Forvane {

// The numbers the project gives its preset templates, by template UUID.
// Object 18 of array 0.
class PresetTemplateState : public StoredRecord<PresetTemplateState, TypeCode::PresetTemplateState>
{
public:
    static constexpr quint32 arrayId = 0;
    static constexpr quint32 objectId = 18;

    using IndexMap = std::map<QUuid, quint16>;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // One past the largest number given, 0 when none is.
    int nextIndex() const;

    const IndexMap &indices() const { return m_indices; }
    void setIndex(const QUuid &uuid, quint16 index) { m_indices.insert_or_assign(uuid, index); }

    friend bool operator==(const PresetTemplateState &, const PresetTemplateState &) = default;

private:
    IndexMap m_indices;
};

} // namespace Forvane
