#pragma once

#include "forvane/third_party_devices/third_party_device_types.h"
#include "record_kit/stored_types.h"

#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <compare>
#include <variant>

class InStream;
class OutStream;

namespace Forvane {

// The maker's device type code: 1 to 10 the controllers, 101 to 119 the
// remote and touch devices, 255 unset.
using HardwareType = quint8;
inline constexpr HardwareType unsetHardwareType = 255;

// The identity of one physical device on the show network: what it is and
// its serial number. The node table, the password store and the views key
// devices by it.
//
// Stored framed by its code (380) where a record keeps one; from format
// version 761 the type carries the index of its alternative.
class NodeKey
{
public:
    // The maker's own device type, or an outside manufacturer's. Should the
    // variant ever be left empty (valueless), it counts as an unset type
    // where that makes sense and is refused where the type's value is needed
    // (std::bad_variant_access).
    using TypeVariant = std::variant<HardwareType, ThirdPartyDevices::HardwareType>;

    static constexpr quint32 staticTypeCode() { return TypeCode::NodeKey; }
    // The first format version whose keys store the variant's index.
    static constexpr quint16 variantIndexVersion = 761;

    NodeKey() = default;
    NodeKey(TypeVariant type, QString serial) : m_type(type), m_serial(std::move(serial)) {}

    const TypeVariant &getType() const { return m_type; }
    void setType(TypeVariant type) { m_type = type; }
    const QString &getSerial() const { return m_serial; }
    void setSerial(const QString &serial) { m_serial = serial; }

    // std::runtime_error "Unhandled NodeKey::TypeVariant variant index" for a
    // stored index other than 0 or 1.
    void read(InStream &in);
    void write(OutStream &out) const;

    // Unset type and empty serial.
    bool isNull() const;
    bool hasType() const;
    // A maker controller type (1 to 10) or a catalogued outside model (1 to 5).
    bool isKnownType() const;
    bool isTypeGroupOne() const;
    bool isTypeGroupTwo() const;

    // The model name: the maker's tables for a maker type (flag passed on),
    // the outside catalogue for an outside type (flag: short form).
    QString getModelName(quint8 brandVariant, bool flag) const;
    // The full model name followed by " (", the serial and ")".
    QString getDisplayText(quint8 brandVariant) const;
    QString getManufacturerName(quint8 brandVariant, bool shortForm) const;

    // Type first (an empty variant first, then maker before outside types,
    // then the value), then the serial as case-sensitive UTF-16 text.
    friend std::strong_ordering operator<=>(const NodeKey &a, const NodeKey &b);
    friend bool operator==(const NodeKey &a, const NodeKey &b) { return (a <=> b) == 0; }

private:
    TypeVariant m_type{HardwareType(unsetHardwareType)};
    QString m_serial;
};

} // namespace Forvane

Q_DECLARE_METATYPE(Forvane::NodeKey)
Q_DECLARE_METATYPE(Forvane::NodeKey::TypeVariant)
