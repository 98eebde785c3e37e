#pragma once

#include "record_kit/record_base.h"

#include <QtGlobal>

#include <compare>

namespace Forvane {

// Which of the maker's remote devices a record means: its model type and its
// address among the devices of that type. Remote-device records store it
// framed by its code; triggers store the two bytes alone.
struct RDKey : StoredValue<TypeCode::RDKey>
{
    // The model type of a device whose key is not known yet.
    static constexpr quint8 noType = 255;

    quint8 type = noType;
    quint8 address = 0;

    constexpr RDKey() = default;
    constexpr RDKey(quint8 modelType, quint8 deviceAddress) : type(modelType), address(deviceAddress) {}

    // The framed body. Some files wrap the type in a record of its own,
    // whose second byte is the type; the writer writes the two bytes, but
    // for the one key whose bytes a binary reader takes for the wrapper's
    // tag.
    void read(InStream &in);
    void write(OutStream &out) const;
    // The two bytes without any frame, as triggers keep them.
    void readBytes(InStream &in);
    void writeBytes(OutStream &out) const;

    friend constexpr bool operator==(const RDKey &, const RDKey &) = default;
    friend constexpr std::strong_ordering operator<=>(const RDKey &, const RDKey &) = default;
};

} // namespace Forvane
