#pragma once

#include "record_kit/record_base.h"

#include <QString>

#include <set>

namespace Forvane {

// The network addresses an imported project connects to directly, each in
// dotted text. Object 13 of array 0.
class DirectConnectAddresses : public StoredRecord<DirectConnectAddresses, TypeCode::DirectConnectAddresses>
{
public:
    static constexpr quint32 arrayId = 0;
    static constexpr quint32 objectId = 13;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // Whether the address was new.
    bool add(const QString &address);
    // Whether the address was there.
    bool remove(const QString &address);
    bool contains(const QString &address) const { return m_addresses.contains(address); }

    const std::set<QString> &addresses() const { return m_addresses; }

    friend bool operator==(const DirectConnectAddresses &, const DirectConnectAddresses &) = default;

private:
    std::set<QString> m_addresses;
};

} // namespace Forvane
