#pragma once

// Short makers for the field tables of the preset payloads, so that a table
// reads as one line a field. Each maker gives the plain field of its kind with
// the value a merge writes where the selection differs; a field that needs
// more (since, older, rules) is still written out in full.

#include "forvane/programming/preset_parameter_types.h"

#include <QtGlobal>

#include <string_view>

namespace Forvane::FieldMakers {

using K = FieldKind;

// The "mixed" values: one past any value an editor offers, or the largest
// value of the stored width.
inline constexpr quint32 mixed8 = 0xFF;
inline constexpr quint32 mixed16 = 0xFFFF;
inline constexpr quint32 mixed32 = 0xFFFFFFFFu;
inline constexpr quint32 mixedSigned = 0x7FFFFFFF;
inline constexpr quint32 mixedFlag = 2;
inline constexpr quint32 mixedMode = 3;
inline constexpr quint32 mixedChoice = 7;

constexpr PayloadField colourField(std::string_view name, qint8 oldEntry)
{
    return {.name = name, .kind = K::Colour, .oldEntry = oldEntry};
}
constexpr PayloadField timingField(quint32 defaultValue = 0)
{
    return {.name = "timing", .kind = K::Timing, .defaultValue = defaultValue};
}
constexpr PayloadField value16(std::string_view name, quint32 defaultValue = 0)
{
    return {.name = name, .kind = K::UInt16, .defaultValue = defaultValue, .mixed = mixed16};
}
constexpr PayloadField number32(std::string_view name)
{
    return {.name = name, .kind = K::UInt32, .mixed = mixed32};
}
constexpr PayloadField signed32(std::string_view name)
{
    return {.name = name, .kind = K::Int32, .mixed = mixedSigned};
}
constexpr PayloadField byte8(std::string_view name)
{
    return {.name = name, .kind = K::UInt8, .mixed = mixed8};
}
constexpr PayloadField flag(std::string_view name)
{
    return {.name = name, .kind = K::UInt8, .mixed = mixedFlag};
}
constexpr PayloadField mode(std::string_view name)
{
    return {.name = name, .kind = K::UInt8, .mixed = mixedMode};
}
constexpr PayloadField choice(std::string_view name)
{
    return {.name = name, .kind = K::UInt16, .mixed = mixedChoice};
}

} // namespace Forvane::FieldMakers
