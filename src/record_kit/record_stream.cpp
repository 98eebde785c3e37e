/*
 * Reads and writes the vectors, maps and sets that records share, in a framed form with the
 * element count first. Each reader clears its container and hands readContainer a container kind,
 * a smallest element size and a lambda that reads one element and stores it. The writers pass the
 * same kind and element width to the out stream. A change to one side therefore needs the same
 * change in its partner, or stored files stop reading back.
 */
#include "record_kit/record_stream.h"

namespace {

// The smallest stored form of one element, so a damaged count is refused
// before the loop (a string is at least its length word).
constexpr qint64 byteBytes = 1;
constexpr qint64 uint16Bytes = 2;
constexpr qint64 uint32Bytes = 4;
// A uint32 key plus the length word of an empty string, 4 + 4.
constexpr qint64 entryBytes = 8;
// A uint32 key plus one byte, 4 + 1.
constexpr qint64 byteEntryBytes = 5;

template<class F>
void readContainer(InStream &in, quint32 kind, qint64 minElementBytes, F &&readElement)
{
    in.readFramed(kind, [&] {
        // With 100 bytes left and a minimum of 4, no more than 25 elements could fit.
        const quint32 count = in.readCount(minElementBytes);
        for (quint32 i = 0; i < count; ++i)
            readElement();
    });
}

} // namespace

InStream &readIntVector(InStream &in, std::vector<qint32> &values)
{
    values.clear();
    // The cast keeps the bit pattern, so a stored 0xFFFFFFFF becomes -1, and writeIntVector turns
    // it back.
    readContainer(in, TypeCode::Vector, uint32Bytes, [&] { values.push_back(qint32(in.readUInt32())); });
    return in;
}

InStream &readByteVector(InStream &in, std::vector<quint8> &values)
{
    values.clear();
    readContainer(in, TypeCode::Vector, byteBytes, [&] { values.push_back(in.readUInt8()); });
    return in;
}

InStream &readUInt16Vector(InStream &in, std::vector<quint16> &values)
{
    values.clear();
    readContainer(in, TypeCode::Vector, uint16Bytes, [&] { values.push_back(in.readUInt16()); });
    return in;
}

InStream &readIntStringMap(InStream &in, std::map<quint32, QString> &values)
{
    values.clear();
    readContainer(in, TypeCode::Map, entryBytes, [&] {
        // The key needs its own statement: in an assignment the right side is evaluated first, so
        // a combined line would read the text before the key.
        const quint32 key = in.readUInt32();
        values[key] = in.readString();
    });
    return in;
}

InStream &readIntByteMap(InStream &in, std::map<quint32, quint8> &values)
{
    values.clear();
    readContainer(in, TypeCode::Map, byteEntryBytes, [&] {
        const quint32 key = in.readUInt32();
        values[key] = in.readUInt8();
    });
    return in;
}

InStream &readIntSet(InStream &in, std::set<quint32> &values)
{
    values.clear();
    // The count covers stored elements, not distinct ones: 5, 5, 7 is read as three and leaves
    // two.
    readContainer(in, TypeCode::Set, uint32Bytes, [&] { values.insert(in.readUInt32()); });
    return in;
}

InStream &readByteSet(InStream &in, std::set<quint8> &values)
{
    values.clear();
    readContainer(in, TypeCode::Set, byteBytes, [&] { values.insert(in.readUInt8()); });
    return in;
}

InStream &readStringSet(InStream &in, std::set<QString> &values)
{
    values.clear();
    readContainer(in, TypeCode::Set, uint32Bytes, [&] { values.insert(in.readString()); });
    return in;
}

OutStream &writeIntVector(OutStream &out, const std::vector<qint32> &values)
{
    // Stored as uint32, like the reader takes them.
    return out.writeSequence(TypeCode::Vector, values,
                             [](OutStream &stream, qint32 value) { stream.writeUInt32(quint32(value)); });
}

OutStream &writeByteVector(OutStream &out, const std::vector<quint8> &values)
{
    // The lambda fixes the width at the one byte that readByteVector takes.
    return out.writeSequence(TypeCode::Vector, values,
                             [](OutStream &stream, quint8 value) { stream.writeUInt8(value); });
}

OutStream &writeUInt16Vector(OutStream &out, const std::vector<quint16> &values)
{
    return out.writeSequence(TypeCode::Vector, values,
                             [](OutStream &stream, quint16 value) { stream.writeUInt16(value); });
}

OutStream &writeIntStringMap(OutStream &out, const std::map<quint32, QString> &values)
{
    return out.writeMap(TypeCode::Map, values);
}

OutStream &writeIntByteMap(OutStream &out, const std::map<quint32, quint8> &values)
{
    // Two entries give 4 + 2 * 5 = 14 bytes between the tags; an empty map is a count of 0.
    return out.writeFramed(TypeCode::Map, [&] {
        out.writeUInt32(quint32(values.size()));
        for (const auto &[key, value] : values) {
            out.writeUInt32(key);
            out.writeUInt8(value);
        }
    });
}

OutStream &writeIntSet(OutStream &out, const std::set<quint32> &values)
{
    return out.writeSequence(TypeCode::Set, values);
}

OutStream &writeByteSet(OutStream &out, const std::set<quint8> &values)
{
    return out.writeSequence(TypeCode::Set, values, [](OutStream &stream, quint8 value) { stream.writeUInt8(value); });
}

OutStream &writeStringSet(OutStream &out, const std::set<QString> &values)
{
    return out.writeSequence(TypeCode::Set, values);
}
