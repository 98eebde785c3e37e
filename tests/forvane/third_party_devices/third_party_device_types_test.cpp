#include "forvane/third_party_devices/third_party_device_types.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using namespace ThirdPartyDevices;

struct CatalogueCase
{
    HardwareType type;
    const char *shortName;
    const char *fullName;
    // Zero also marks a row as unknown: the loop derives the expected isKnownType and manufacturer
    // from it, so a known model needs a nonzero count here.
    int ports;
};

TEST(ThirdPartyDeviceTypesTest, CatalogueOfModels)
{
    const CatalogueCase cases[] = {
        {1, "A4-S Mk3", "PixLite A4-S Mk3", 8},
        {2, "E4-S Mk3", "PixLite E4-S Mk3", 8},
        {3, "T8-S Mk3", "PixLite T8-S Mk3", 32},
        {4, "E16-S Mk3", "PixLite E16-S Mk3", 32},
        {5, "T16X-S Mk3", "PixLite T16X-S Mk3", 64},
        {0, "???", "???", 0},
        {6, "???", "???", 0},
        {unsetHardwareType, "???", "???", 0},
    };
    for (const CatalogueCase &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(getModelName(c.type, true), QString::fromLatin1(c.shortName));
        EXPECT_EQ(getModelName(c.type, false), QString::fromLatin1(c.fullName));
        EXPECT_EQ(portCount(c.type), c.ports);
        EXPECT_EQ(isKnownType(c.type), c.ports != 0);
        const QString manufacturer = getManufacturerName(manufacturerOf(c.type), false);
        EXPECT_EQ(manufacturer, c.ports != 0 ? QStringLiteral("Advatek Lighting") : QStringLiteral("???"));
    }
}

TEST(ThirdPartyDeviceTypesTest, ManufacturerNames)
{
    EXPECT_EQ(getManufacturerName(advatek, true), "Advatek");
    EXPECT_EQ(getManufacturerName(advatek, false), "Advatek Lighting");
    EXPECT_EQ(getManufacturerName(1, false), "???");
    EXPECT_EQ(getManufacturerName(noManufacturer, true), "???");
}

} // namespace
