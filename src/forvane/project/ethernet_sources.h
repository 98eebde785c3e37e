#pragma once

#include "record_kit/record_base.h"

#include <QtGlobal>

#include <array>

namespace Forvane {

// The project's five Ethernet sources: a kind, an IPv4 address and a 16-bit
// number each. Object 5 of array 0 of an imported project.
class EthernetSources : public StoredRecord<EthernetSources, TypeCode::EthernetSources>
{
public:
    static constexpr quint32 arrayId = 0;
    static constexpr quint32 objectId = 5;
    static constexpr int sourceCount = 5;
    // 224.0.0.1, first octet in the top byte.
    static constexpr quint32 defaultAddress = 0xE0000001u;

    struct Source
    {
        // Stored in 8 bits.
        qint32 type = 0;
        quint32 address = defaultAddress;
        quint16 number = 0;

        friend bool operator==(const Source &, const Source &) = default;
    };

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // An index outside 0 to 4 reads as 0 and is not written.
    qint32 getType(int index) const;
    void setType(int index, qint32 type);
    quint32 getAddress(int index) const;
    void setAddress(int index, quint32 address);
    quint16 getNumber(int index) const;
    void setNumber(int index, quint16 number);
    void reset();

    friend bool operator==(const EthernetSources &, const EthernetSources &) = default;

private:
    static bool inRange(int index) { return index >= 0 && index < sourceCount; }

    std::array<Source, sourceCount> m_sources{};
};

} // namespace Forvane
