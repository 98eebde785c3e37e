#pragma once

#include "talvik_core/archive/stream.h"

#include <QString>
#include <QtGlobal>

#include <map>
#include <set>
#include <vector>

// The container forms that the imported model's records share: a tag of the
// container kind, a uint32 count, the elements, the closing tag. Each reader
// empties the container first; a count larger than the rest of the stream
// could hold is refused before anything is allocated for it.

// Kind 6: each element a uint32, held as a signed 32-bit value, order and
// duplicates as stored.
InStream &readIntVector(InStream &in, std::vector<qint32> &values);
// Kind 6 with one uint8 or one uint16 per element.
InStream &readByteVector(InStream &in, std::vector<quint8> &values);
InStream &readUInt16Vector(InStream &in, std::vector<quint16> &values);
// Kind 8: uint32 key then string per entry; a key stored twice keeps the
// later text.
InStream &readIntStringMap(InStream &in, std::map<quint32, QString> &values);
// Kind 8: uint32 key then uint8 per entry; a key stored twice keeps the
// later byte.
InStream &readIntByteMap(InStream &in, std::map<quint32, quint8> &values);
// Kind 9: repeated values collapse into one.
InStream &readIntSet(InStream &in, std::set<quint32> &values);
InStream &readByteSet(InStream &in, std::set<quint8> &values);
InStream &readStringSet(InStream &in, std::set<QString> &values);

// A field that older formats stored and the record no longer keeps.
template<StreamReadable T>
void skipValue(InStream &in)
{
    [[maybe_unused]] const T dropped = in.read<T>();
}

// The same forms for the writers (the sets and the map in ascending order).
OutStream &writeIntVector(OutStream &out, const std::vector<qint32> &values);
OutStream &writeByteVector(OutStream &out, const std::vector<quint8> &values);
OutStream &writeUInt16Vector(OutStream &out, const std::vector<quint16> &values);
OutStream &writeIntStringMap(OutStream &out, const std::map<quint32, QString> &values);
OutStream &writeIntByteMap(OutStream &out, const std::map<quint32, quint8> &values);
OutStream &writeIntSet(OutStream &out, const std::set<quint32> &values);
OutStream &writeByteSet(OutStream &out, const std::set<quint8> &values);
OutStream &writeStringSet(OutStream &out, const std::set<QString> &values);
