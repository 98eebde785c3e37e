#pragma once

#include "record_kit/numbered_name_header.h"
#include "record_kit/record_base.h"

#include <QString>
#include <QtGlobal>

class InStream;
class OutStream;

namespace Forvane {

// A KiNET power supply. KiNET universes address it by its object id, and its
// number stands for it in their hardware keys.
class KinetPowerSupply : public StoredRecord<KinetPowerSupply, TypeCode::KinetPowerSupply>, public NumberedNameHeader
{
public:
    static constexpr quint32 arrayId = 21;
    // 10.0.0.0
    static constexpr quint32 defaultNetworkAddress = 0x0A000000u;

    // Carried for the files' sake; nothing here reads them.
    struct Details
    {
        QString detailText;
        quint32 detailNumber = 0;
        quint8 detailByte = 0;
        bool detailFlag = false;
        friend bool operator==(const Details &, const Details &) = default;
    };

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const Details &getDetails() const { return m_details; }
    void setDetails(const Details &details) { m_details = details; }
    quint32 getNetworkAddress() const { return m_networkAddress; }
    void setNetworkAddress(quint32 address) { m_networkAddress = address; }
    const QString &getDescription() const { return m_description; }
    // Stored as one line.
    void setDescription(const QString &text);

    friend bool operator==(const KinetPowerSupply &, const KinetPowerSupply &) = default;

private:
    Details m_details;
    quint32 m_networkAddress = defaultNetworkAddress;
    QString m_description;
};

} // namespace Forvane
