#pragma once

#include "record_kit/record_base.h"

#include <QtGlobal>

#include <map>

namespace Forvane {

// The DALI values a look element sets: 8-bit values by key, where a key
// without an entry has a default, with an extra byte and a flag. Its stored
// form changed several times; the reader takes every older form.
class DaliEl : public StoredValue<TypeCode::DaliEl>
{
public:
    using ValueMap = std::map<quint8, quint8>;

    // The form of an entry in streams of format 194: the value and a flag
    // that nothing kept.
    struct Entry : StoredValue<TypeCode::DaliElValue>
    {
        quint8 value = 0;
        bool flag = false;

        void read(InStream &in);
        void write(OutStream &out) const;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    // Level (0), the three colour keys (1-3) and key 4; other keys default to 0.
    static quint8 defaultValue(quint8 key);

    void setValue(quint8 key, quint8 value) { m_values.insert_or_assign(key, value); }
    quint8 getValue(quint8 key) const;
    bool hasValue(quint8 key) const { return m_values.contains(key); }
    // The value as a level, 255 minus it when inverted; 255 is never a level
    // (it means "no change" to a DALI device) and becomes 254.
    quint8 getLevel(quint8 key, bool invert) const;
    // The other's entries win on keys both hold.
    void mergeFrom(const DaliEl &other);
    bool isLevelOnly() const { return m_values.size() == 1 && m_values.begin()->first == 0; }

    const ValueMap &getValues() const { return m_values; }
    quint8 getElementByte() const { return m_elementByte; }
    void setElementByte(quint8 value) { m_elementByte = value; }
    bool getExtraKeysFlag() const { return m_extraKeysFlag; }
    void setExtraKeysFlag(bool flag) { m_extraKeysFlag = flag; }

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const DaliEl &, const DaliEl &) = default;

private:
    void readValuesBefore173(InStream &in);
    void readEntries194(InStream &in);

    ValueMap m_values;
    quint8 m_elementByte = 0;
    bool m_extraKeysFlag = false;
};

} // namespace Forvane
