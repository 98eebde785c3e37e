#pragma once

#include "record_kit/record_base.h"

#include <QtGlobal>

namespace Forvane {

// The switches and ports of the sibling product's simple network command
// interface; stored and copied.
class SimpleEthernetApiSettings : public StoredRecord<SimpleEthernetApiSettings, TypeCode::SimpleEthernetApiSettings>
{
public:
    static constexpr quint16 defaultPort = 1025;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    bool firstSwitch = false;
    quint16 firstPort = defaultPort;
    bool secondSwitch = false;
    quint32 value = 0;
    quint16 secondPort = defaultPort;

    friend bool operator==(const SimpleEthernetApiSettings &, const SimpleEthernetApiSettings &) = default;
};

} // namespace Forvane
