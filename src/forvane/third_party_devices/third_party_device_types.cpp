/*
 * Answers look-ups in two constant tables, one of device models and one of manufacturers. Names
 * are found by searching a table for the code, while port counts are taken by position once
 * isKnownType has accepted the code. Nothing here changes after compilation, so calls share no
 * mutable state.
 */
#include "forvane/third_party_devices/third_party_device_types.h"

#include <algorithm>
#include <array>

namespace Forvane {

namespace ThirdPartyDevices {

namespace {

struct CatalogueModelRow
{
    HardwareType code;
    const char16_t *shortName;
    const char16_t *fullName;
    int ports;
};

// Row order matters: portCount takes row code - 1, so code 3 reads row 2 and gives 32 ports. Codes
// must run from 1 without gaps, and a new row also needs the limit in isKnownType raised.
constexpr std::array<CatalogueModelRow, 5> catalogueModels = {{
    {1, u"A4-S Mk3", u"PixLite A4-S Mk3", 8},
    {2, u"E4-S Mk3", u"PixLite E4-S Mk3", 8},
    {3, u"T8-S Mk3", u"PixLite T8-S Mk3", 32},
    {4, u"E16-S Mk3", u"PixLite E16-S Mk3", 32},
    {5, u"T16X-S Mk3", u"PixLite T16X-S Mk3", 64},
}};

struct CatalogueManufacturerRow
{
    Manufacturer code;
    const char16_t *shortName;
    const char16_t *fullName;
};

constexpr std::array<CatalogueManufacturerRow, 1> catalogueManufacturers = {{
    {advatek, u"Advatek", u"Advatek Lighting"},
}};

// The tables are constant and a handful of rows long: a walk through them
// needs no lock and nothing built on first use.
template<class Row, std::size_t N, class Code>
QString catalogueName(const std::array<Row, N> &rows, Code code, bool shortForm)
{
    const auto found = std::find_if(rows.begin(), rows.end(), [code](const Row &row) { return row.code == code; });
    if (found == rows.end())
        return QStringLiteral("???");
    return QString::fromUtf16(shortForm ? found->shortName : found->fullName);
}

} // namespace

int portCount(HardwareType type)
{
    return isKnownType(type) ? catalogueModels[type - 1u].ports : 0;
}

QString getModelName(HardwareType type, bool shortForm)
{
    return catalogueName(catalogueModels, type, shortForm);
}

QString getManufacturerName(Manufacturer manufacturer, bool shortForm)
{
    return catalogueName(catalogueManufacturers, manufacturer, shortForm);
}

} // namespace ThirdPartyDevices

} // namespace Forvane
