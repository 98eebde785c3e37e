/*
 * Reads and writes vectors, sets and maps of numbers and strings as framed containers: the
 * container's type code, an element count, then the elements in order. Readers and writers come in
 * pairs, and both sides go through a shared template that owns the frame and the count, while a
 * lambda handles a single element. A reader empties its target first and fills it inside the
 * frame.
 */
#include "forvane/util/record_stream.h"

namespace {

// The smallest stored form of one element, so a damaged count is refused
// before the loop (a string is at least its length word).
constexpr qint64 uint32Bytes = 4;
// Four bytes of key plus four of string length, so an empty string still fits.
constexpr qint64 entryBytes = 8;

template<class F>
void readContainer(InStream &in, quint32 kind, qint64 minElementBytes, F &&readElement)
{
    in.readFramed(kind, [&] {
        const quint32 count = in.readCount(minElementBytes);
        for (quint32 i = 0; i < count; ++i)
            readElement();
    });
}

template<class Container, class F>
OutStream &writeContainer(OutStream &out, quint32 kind, const Container &values, F &&writeElement)
{
    return out.writeFramed(kind, [&] {
        out.writeUInt32(quint32(values.size()));
        for (const auto &value : values)
            writeElement(value);
    });
}

} // namespace

InStream &readIntVector(InStream &in, std::vector<qint32> &values)
{
    values.clear();
    readContainer(in, TypeCode::Vector, uint32Bytes, [&] { values.push_back(qint32(in.readUInt32())); });
    return in;
}

InStream &readIntStringMap(InStream &in, std::map<quint32, QString> &values)
{
    values.clear();
    readContainer(in, TypeCode::Map, entryBytes, [&] {
        // Read in a statement of its own because an assignment evaluates its right side first,
        // which would take the string before the key.
        const quint32 key = in.readUInt32();
        values[key] = in.readString();
    });
    return in;
}

InStream &readIntSet(InStream &in, std::set<quint32> &values)
{
    values.clear();
    // A value stored twice collapses into one, so the set can end up smaller than the count.
    readContainer(in, TypeCode::Set, uint32Bytes, [&] { values.insert(in.readUInt32()); });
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
    return writeContainer(out, TypeCode::Vector, values, [&](qint32 value) { out.writeUInt32(quint32(value)); });
}

OutStream &writeIntStringMap(OutStream &out, const std::map<quint32, QString> &values)
{
    return writeContainer(out, TypeCode::Map, values, [&](const auto &entry) {
        out.writeUInt32(entry.first);
        out.writeString(entry.second);
    });
}

OutStream &writeIntSet(OutStream &out, const std::set<quint32> &values)
{
    return writeContainer(out, TypeCode::Set, values, [&](quint32 value) { out.writeUInt32(value); });
}

OutStream &writeStringSet(OutStream &out, const std::set<QString> &values)
{
    return writeContainer(out, TypeCode::Set, values, [&](const QString &value) { out.writeString(value); });
}
