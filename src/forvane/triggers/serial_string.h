#pragma once

#include "record_kit/record_base.h"

#include <QtGlobal>

#include <vector>

namespace Forvane {

// One variable part of a serial pattern: the bytes at position that match any
// value of the type (or are filled from a variable when the pattern is sent).
// Stored framed by its own code inside the pattern.
struct TriggerWildcard : StoredValue<TypeCode::TriggerWildcard>
{
    enum Type : quint8 {
        Character = 0,
        Decimal = 1,
        Hexadecimal = 2,
        String = 3,
        UpperHexadecimal = 4,
    };
    // A width of variable length, and no variable.
    static constexpr quint16 variableWidth = 0xFFFF;
    static constexpr quint16 noVariable = 0xFFFF;
    // Files up to this format version have no range.
    static constexpr quint16 lastVersionWithoutRange = 86;

    // A wildcard read from a file starts from all zeros, so a file without
    // the range leaves it at 0 (none); the same holds for a new one.
    quint8 type = 0;
    quint16 position = 0;
    quint16 width = 0;
    quint32 range = 0;
    quint16 variableIndex = 0;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const TriggerWildcard &, const TriggerWildcard &) = default;
};

// A byte pattern of serial or network text as the triggers send and match
// it: the literal bytes and the variable parts within them, in order of
// position. A wildcard's bytes are placeholders in bytes, so positions always
// index the byte string.
struct SerialString : StoredValue<TypeCode::SerialString>
{
    std::vector<quint8> bytes;
    std::vector<TriggerWildcard> wildcards;

    bool isEmpty() const { return bytes.empty() && wildcards.empty(); }
    void clear();

    // Both lists are replaced.
    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const SerialString &, const SerialString &) = default;
};

} // namespace Forvane
