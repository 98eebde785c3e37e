#include "record_kit/record_stream.h"

namespace {

// The smallest stored form of one element, so a damaged count is refused
// before the loop (a string is at least its length word).
constexpr qint64 uint32Bytes = 4;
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
        const quint32 key = in.readUInt32();
        values[key] = in.readString();
    });
    return in;
}

InStream &readIntSet(InStream &in, std::set<quint32> &values)
{
    values.clear();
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
    // Stored as uint32, like the reader takes them.
    return out.writeSequence(TypeCode::Vector, values,
                             [](OutStream &stream, qint32 value) { stream.writeUInt32(quint32(value)); });
}

OutStream &writeIntStringMap(OutStream &out, const std::map<quint32, QString> &values)
{
    return out.writeMap(TypeCode::Map, values);
}

OutStream &writeIntSet(OutStream &out, const std::set<quint32> &values)
{
    return out.writeSequence(TypeCode::Set, values);
}

OutStream &writeStringSet(OutStream &out, const std::set<QString> &values)
{
    return out.writeSequence(TypeCode::Set, values);
}
