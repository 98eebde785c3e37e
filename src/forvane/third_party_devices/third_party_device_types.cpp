#include "forvane/third_party_devices/third_party_device_types.h"

#include <array>
#include <map>
#include <utility>

namespace ThirdPartyDevices {

namespace {

struct CatalogueModelRow
{
    HardwareType type;
    const char16_t *shortName;
    const char16_t *fullName;
    int ports;
};

constexpr std::array<CatalogueModelRow, 5> catalogueModels = {{
    {1, u"A4-S Mk3", u"PixLite A4-S Mk3", 8},
    {2, u"E4-S Mk3", u"PixLite E4-S Mk3", 8},
    {3, u"T8-S Mk3", u"PixLite T8-S Mk3", 32},
    {4, u"E16-S Mk3", u"PixLite E16-S Mk3", 32},
    {5, u"T16X-S Mk3", u"PixLite T16X-S Mk3", 64},
}};

struct CatalogueManufacturerRow
{
    Manufacturer manufacturer;
    const char16_t *shortName;
    const char16_t *fullName;
};

constexpr std::array<CatalogueManufacturerRow, 1> catalogueManufacturers = {{
    {advatek, u"Advatek", u"Advatek Lighting"},
}};

using CatalogueNames = std::pair<const char16_t *, const char16_t *>;

// Built on first use; a function-local static is initialised once even when
// several threads ask at the same time.
const std::map<HardwareType, CatalogueNames> &catalogueModelNames()
{
    static const std::map<HardwareType, CatalogueNames> names = [] {
        std::map<HardwareType, CatalogueNames> built;
        for (const CatalogueModelRow &row : catalogueModels)
            built.emplace(row.type, CatalogueNames{row.shortName, row.fullName});
        return built;
    }();
    return names;
}

const std::map<Manufacturer, CatalogueNames> &catalogueManufacturerNames()
{
    static const std::map<Manufacturer, CatalogueNames> names = [] {
        std::map<Manufacturer, CatalogueNames> built;
        for (const CatalogueManufacturerRow &row : catalogueManufacturers)
            built.emplace(row.manufacturer, CatalogueNames{row.shortName, row.fullName});
        return built;
    }();
    return names;
}

template<class Code>
QString catalogueName(const std::map<Code, CatalogueNames> &names, Code code, bool shortForm)
{
    const auto found = names.find(code);
    if (found == names.end())
        return QStringLiteral("???");
    return QString::fromUtf16(shortForm ? found->second.first : found->second.second);
}

} // namespace

int portCount(HardwareType type)
{
    return isKnownType(type) ? catalogueModels[type - 1u].ports : 0;
}

QString getModelName(HardwareType type, bool shortForm)
{
    return catalogueName(catalogueModelNames(), type, shortForm);
}

QString getManufacturerName(Manufacturer manufacturer, bool shortForm)
{
    return catalogueName(catalogueManufacturerNames(), manufacturer, shortForm);
}

} // namespace ThirdPartyDevices
