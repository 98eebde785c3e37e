#pragma once

#include "forvane/programming/dali_el.h"
#include "record_kit/stored_type_table.h"
#include "talvik_core/archive/stream.h"
#include "talvik_core/archive/type_registry.h"

#include <QtGlobal>

// Looks and DALI elements in the layouts of older format versions, for the
// tests of the records that hold them: those records' own fields are what is
// under test there, so the looks hold no elements.
namespace OldLookBodies {

// An element-less look with that fade time code as a file of the version
// stores it, framed by its code. Group count and size are stored from 184
// on; selections from 112 but not 120 to 124; fragments from 62; DALI
// elements from 502.
inline void writeEmptyLook(OutStream &out, quint16 version, quint16 fadeTimeCode, quint16 groupCount = 1,
                           quint16 groupSize = 1)
{
    const auto emptyContainer = [&](quint32 kind) { out.writeFramed(kind, [&] { out.writeUInt32(0); }); };
    out.writeFramed(TypeCode::Look, [&] {
        emptyContainer(TypeCode::Vector);
        out.writeUInt16(fadeTimeCode).writeUInt16(0).writeUInt16(0);
        if (version >= 184)
            out.writeUInt16(groupCount).writeUInt16(groupSize);
        if (version >= 112 && !(version >= 120 && version <= 124))
            emptyContainer(TypeCode::Map);
        emptyContainer(TypeCode::Vector);
        if (version >= 62)
            emptyContainer(TypeCode::Vector);
        if (version >= 502)
            emptyContainer(TypeCode::Map);
    });
}

// A DALI element that sets the level (key 0) and the element byte.
inline Forvane::DaliEl levelElement(quint8 level, quint8 elementByte)
{
    Forvane::DaliEl element;
    element.setValue(0, level);
    element.setElementByte(elementByte);
    return element;
}

// levelElement as a file of the version stores it, framed by its code
// (version 194, with its own entry form, is left out).
inline void writeLevelElement(OutStream &out, quint16 version, quint8 level, quint8 elementByte)
{
    out.writeFramed(TypeCode::DaliEl, [&] {
        if (version <= 119) {
            out.writeUInt8(level);
        } else if (version <= 172) {
            out.writeUInt8(0).writeUInt8(level);
        } else {
            out.writeFramed(TypeCode::Map, [&] { out.writeUInt32(1).writeUInt8(0).writeUInt8(level); });
        }
        out.writeUInt8(elementByte);
        if (version >= 195)
            out.writeBool(false);
    });
}

} // namespace OldLookBodies
