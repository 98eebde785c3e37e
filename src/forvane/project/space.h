#pragma once

#include "forvane/space_location.h"
#include "record_kit/record_base.h"
#include "talvik_core/archive/numbered_name.h"

#include <QPointF>
#include <QtGlobal>

#include <vector>

namespace Forvane {

// A named area of the project: an outline, a place in a parent space and
// how it follows its parent.
class Space : public StoredRecord<Space, TypeCode::Space>
{
public:
    static constexpr quint32 arrayId = 45;

    enum Type : quint8 { Dependent = 0, Independent = 1, IndependentExceptOff = 2 };

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    NumberedName header;
    quint32 word = 0;
    SpaceLocation location;
    std::vector<QPointF> outline;
    quint8 spaceType = Dependent;
    quint32 reference = 0xFFFFFFFFu;

    // Points compare exactly, as stored.
    friend bool operator==(const Space &a, const Space &b);
};

} // namespace Forvane
