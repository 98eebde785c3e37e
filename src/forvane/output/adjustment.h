#pragma once

#include "forvane/output/output_mask.h"
#include "record_kit/numbered_name_header.h"
#include "record_kit/record_base.h"
#include "talvik_core/archive/archive_api.h"

#include <QPointF>
#include <QtGlobal>

#include <array>

class InStream;
class OutStream;

namespace Forvane {

// A numbered, named output area with the geometry of a content target, a
// reference, a second point, four factors and a switch.
class Adjustment : public StoredRecord<Adjustment, TypeCode::Adjustment>,
                   public HdyTargetBase,
                   public NumberedNameHeader
{
public:
    // The array of an imported project that holds these records.
    static constexpr quint32 arrayId = 43;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    quint32 getReferenceId() const { return m_referenceId; }
    void setReferenceId(quint32 id) { m_referenceId = id; }
    const QPointF &getOffset() const { return m_offset; }
    void setOffset(const QPointF &offset) { m_offset = offset; }
    // Factors 1 to 4 at indices 0 to 3.
    const std::array<float, 4> &getFactors() const { return m_factors; }
    void setFactors(const std::array<float, 4> &factors) { m_factors = factors; }
    bool getOption() const { return m_option; }
    void setOption(bool option) { m_option = option; }

    friend bool operator==(const Adjustment &, const Adjustment &) = default;

private:
    void noteOlderMask(InStream &in) const;

    quint32 m_referenceId = Archive::noObjectId;
    QPointF m_offset;
    std::array<float, 4> m_factors{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_option = false; // stored from format version 300
};

} // namespace Forvane
