#pragma once

#include <QString>
#include <QtGlobal>

namespace Forvane {

// The catalogue of the outside manufacturers' devices that a project can
// address beside the maker's own: their model and manufacturer names and
// their pixel ports. The look-ups may be called from any thread.
namespace ThirdPartyDevices {

// An outside device's model code; 1 to 5 are the catalogue's models.
using HardwareType = quint16;
inline constexpr HardwareType unsetHardwareType = 65535;

using Manufacturer = quint8;
inline constexpr Manufacturer advatek = 0;
inline constexpr Manufacturer noManufacturer = 255;

// Whether the code is a model of the catalogue.
constexpr bool isKnownType(HardwareType type)
{
    return quint16(type - 1u) < 5u;
}

// Advatek for the catalogue's models, noManufacturer for any other code.
constexpr Manufacturer manufacturerOf(HardwareType type)
{
    return isKnownType(type) ? advatek : noManufacturer;
}

// The model's pixel ports; 0 for a code outside the catalogue.
int portCount(HardwareType type);

// The short ("T8-S Mk3") or full ("PixLite T8-S Mk3") model name; "???" for
// a code outside the catalogue.
QString getModelName(HardwareType type, bool shortForm);

// The short ("Advatek") or full ("Advatek Lighting") name; "???" for a code
// outside the catalogue.
QString getManufacturerName(Manufacturer manufacturer, bool shortForm);

} // namespace ThirdPartyDevices

} // namespace Forvane
