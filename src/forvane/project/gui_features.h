#pragma once

#include "record_kit/record_base.h"

#include <QtGlobal>

#include <cstddef>
#include <map>

namespace Forvane {

// The state of the numbered user-interface features of an imported project
// (0, 1 or 2 each). Object 2 of array 0. The system keeps and copies the
// states; it gives the features no names.
class GuiFeatures : public StoredRecord<GuiFeatures, TypeCode::GuiFeatures>
{
public:
    static constexpr quint32 arrayId = 0;
    static constexpr quint32 objectId = 2;
    // What the stored one-byte count holds; a read keeps no more.
    static constexpr std::size_t maxFeatures = 0xFF;

    // Features 0 to 51 at their default states.
    GuiFeatures();

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // 0 for a feature the record does not hold.
    qint32 getState(qint32 feature) const;
    // Only features the record holds change; no feature is added.
    void setState(qint32 feature, qint32 state);

    const std::map<qint32, qint32> &features() const { return m_features; }

    friend bool operator==(const GuiFeatures &, const GuiFeatures &) = default;

private:
    std::map<qint32, qint32> m_features;
};

} // namespace Forvane
