/*
 * Loads, saves and compares the areas of a project. Reading and writing walk the fields in one
 * shared order, so a field added to one must go at the same place in the other. Comparison is
 * spelled out because the outline points need their own test.
 */
#include "forvane/project/space.h"

#include "record_kit/legacy_streamed_data.h"
#include "talvik_core/archive/type_registry.h"

#include <algorithm>

namespace Forvane {

ORVELLO_ATTACH_RECORD(Space)

void Space::read(InStream &in)
{
    in.readFramed(TypeCode::UserObjectId, [&] { header.read(in); });
    in.read(word);
    in.readRecord(location);
    in.readSequence(TypeCode::Vector, outline, [](InStream &stream) { return stream.readPointF(); });
    in.read(spaceType);
    in.read(reference);
    // Up to this format the type stored for space 0 carried no meaning;
    // that space reads as dependent.
    if (in.until(551) && contextObjectId(in) == 0)
        spaceType = Dependent;
}

void Space::write(OutStream &out) const
{
    out.writeFramed(TypeCode::UserObjectId, [&] { header.write(out); });
    out.writeUInt32(word);
    out.writeRecord(location);
    out.writeSequence(TypeCode::Vector, outline,
                      [](OutStream &stream, const QPointF &point) { stream.writePointF(point); });
    out.writeUInt8(spaceType).writeUInt32(reference);
}

bool operator==(const Space &a, const Space &b)
{
    // QPointF's own == tolerates tiny differences, so the coordinates are compared directly.
    // Passing both end iterators to std::equal makes outlines of different length unequal instead
    // of running past the shorter one.
    const auto samePoint = [](const QPointF &p, const QPointF &q) { return p.x() == q.x() && p.y() == q.y(); };
    return a.header == b.header && a.word == b.word && a.location == b.location &&
           std::equal(a.outline.begin(), a.outline.end(), b.outline.begin(), b.outline.end(), samePoint) &&
           a.spaceType == b.spaceType && a.reference == b.reference;
}

} // namespace Forvane
