#pragma once

#include "record_kit/record_base.h"

#include <QMetaType>
#include <QPointF>
#include <QtGlobal>

namespace Forvane {

// Where something stands: a space of the project and a position in it.
// Stations, spaces, fixture instances and scenes hold one, framed by its
// code; the body is the same in every format version.
struct SpaceLocation : StoredValue<TypeCode::SpaceLocation>
{
    // The object id of the space; -1 none, stored as a uint32.
    qint32 spaceId = -1;
    QPointF position;

    SpaceLocation() = default;
    SpaceLocation(qint32 space, const QPointF &at) : spaceId(space), position(at) {}

    bool hasSpace() const { return spaceId != -1; }

    void read(InStream &in);
    void write(OutStream &out) const;

    // The position compares exactly: a stored location reads back bit for
    // bit, and QPointF's own comparison would let two nearby points pass.
    friend bool operator==(const SpaceLocation &a, const SpaceLocation &b)
    {
        return a.spaceId == b.spaceId && a.position.x() == b.position.x() && a.position.y() == b.position.y();
    }
};

} // namespace Forvane

Q_DECLARE_METATYPE(Forvane::SpaceLocation)
