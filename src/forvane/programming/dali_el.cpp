/*
 * Holds a look element's DALI values as a sparse map, in which a key without an entry answers with
 * its default. Reading picks one of several layouts by format version, then takes the element byte
 * that follows in each of them and stores or derives the flag. Writing uses only the newest
 * layout.
 */
#include "forvane/programming/dali_el.h"

#include "talvik_core/archive/stream.h"

namespace Forvane {

ORVELLO_ATTACH_VALUE(DaliEl)
ORVELLO_ATTACH_VALUE(DaliEl::Entry)

namespace {

// Keys 5 and 6 came with the flag; older files that hold them had it set.
constexpr quint8 firstExtraKey = 5;
constexpr quint8 lastExtraKey = 6;

// A key and a value, one byte each.
constexpr qint64 storedEntryBytes = 2;

} // namespace

void DaliEl::Entry::read(InStream &in)
{
    value = in.readUInt8();
    flag = in.readBool();
}

void DaliEl::Entry::write(OutStream &out) const
{
    out.writeUInt8(value).writeBool(flag);
}

quint8 DaliEl::defaultValue(quint8 key)
{
    if (key <= 3)
        return 255;
    return key == 4 ? 128 : 0;
}

quint8 DaliEl::getValue(quint8 key) const
{
    const auto entry = m_values.find(key);
    return entry == m_values.end() ? defaultValue(key) : entry->second;
}

quint8 DaliEl::getLevel(quint8 key, bool invert) const
{
    // Inversion comes before the cap, since it can itself produce 255: a stored 0 inverts to 255
    // and gives 254. A level without an entry defaults to 255, so it gives 254 plain and 0
    // inverted.
    const quint8 value = invert ? quint8(255 - getValue(key)) : getValue(key);
    return value == 255 ? 254 : value;
}

void DaliEl::mergeFrom(const DaliEl &other)
{
    for (const auto &[key, value] : other.m_values)
        m_values.insert_or_assign(key, value);
}

void DaliEl::readValuesBefore173(InStream &in)
{
    // The oldest layout is a single level byte with no form byte ahead of it.
    if (in.until(119)) {
        setValue(0, in.readUInt8());
        return;
    }
    enum Form : quint8 { LevelForm = 0, ColourForm = 1, LevelAndKey4Form = 2 };
    switch (in.readUInt8()) {
    case LevelForm: setValue(0, in.readUInt8()); break;
    // This form carries keys 1 to 3 and no level, so key 0 gets no entry from it.
    case ColourForm:
        for (quint8 key = 1; key <= 3; ++key)
            setValue(key, in.readUInt8());
        break;
    case LevelAndKey4Form:
        setValue(0, in.readUInt8());
        setValue(4, in.readUInt8());
        break;
    default:
        // Forms that held no values.
        break;
    }
}

void DaliEl::readEntries194(InStream &in)
{
    in.readFramed(TypeCode::Map, [&] {
        const quint32 count = in.readCount(storedEntryBytes);
        for (quint32 i = 0; i < count; ++i) {
            const quint8 key = in.readUInt8();
            Entry entry;
            // The entry is read whole to move past its flag, though only the value is kept.
            in.readRecord(entry);
            setValue(key, entry.value);
        }
    });
}

void DaliEl::read(InStream &in)
{
    if (in.until(172))
        readValuesBefore173(in);
    else if (in.version() == 194)
        readEntries194(in);
    else
        in.readMap(TypeCode::Map, m_values);

    m_elementByte = in.readUInt8();
    if (in.since(195)) {
        m_extraKeysFlag = in.readBool();
    } else {
        // Derived from the entries, so this has to follow the reading of the map.
        m_extraKeysFlag = false;
        for (quint8 key = firstExtraKey; key <= lastExtraKey; ++key)
            m_extraKeysFlag = m_extraKeysFlag || hasValue(key);
    }
}

void DaliEl::write(OutStream &out) const
{
    out.writeMap(TypeCode::Map, m_values);
    out.writeUInt8(m_elementByte).writeBool(m_extraKeysFlag);
}

} // namespace Forvane
