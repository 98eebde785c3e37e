/*
 * Checks how device type codes and brand variants become names, and how announced names are parsed
 * back. Rows of inputs and expected values go to the free functions first; the tests on
 * InstalledTables then ask for names through Forvane's NodeKey and DeviceModelNames, once
 * installDeviceModelTables() has run. Naming and parsing are not inverses: several codes share a
 * name, and some names that can be shown are not parsed.
 */
#include "controller_network/devices/device_model_tables.h"

#include "forvane/output/device_model_names.h"
#include "forvane/output/node_key.h"

#include <QSize>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <variant>

namespace {

// One row per code: the cell of each brand variant 0 to 5 as "short|long",
// or only "short" when the model has no long name.
struct NameRow
{
    int code;
    // The index is the brand variant. An empty cell is an expectation too: the name must come out
    // empty for that brand, not borrowed from the first one.
    std::array<const char *, 6> cells;
};

// A name does not identify a code: rows 6 and 116 have equal cells, as do 8 and 117, and 9 and
// 118.
const NameRow nameRows[] = {
    {0, {"", "", "", "", "", ""}},
    {1, {"KMQ", "PYV", "", "", "", ""}},
    {2, {"KMQ X", "PYV X", "", "", "", ""}},
    {3, {"GWZ", "PGWZ", "", "", "", ""}},
    {4, {"HDY", "Meridel", "", "", "", ""}},
    {5, {"HDY+", "Meridel Pro", "", "", "", ""}},
    {6, {"JNU", "P-VR", "", "", "", ""}},
    {7, {"DVQ|Adeptra Control", "DVQ", "RVLK", "SIM-HOPA", "", ""}},
    {8, {"JNU 5", "P-VR5", "", "", "", ""}},
    {9, {"JNU 8", "P-VR8", "", "", "", ""}},
    {10, {"OVLK-3", "", "", "", "Cantrel|Havrel Cantrel Controller", "Ostiva|Zephra Ostiva Controller"}},
    {100, {"Local", "Local", "", "", "", ""}},
    {101, {"FEQ 80", "FEQ 80", "", "", "", ""}},
    {102, {"FEQ 44", "FEQ 44", "", "", "", ""}},
    {103, {"FEQ 08", "FEQ 08", "", "", "", ""}},
    {104, {"WUH", "WUH", "", "", "", ""}},
    {105, {"FEQ A", "FEQ A", "", "", "", ""}},
    {106, {"FEQ D", "FEQ D", "", "", "", ""}},
    {107, {"WUK", "WUK", "", "", "", ""}},
    {108, {"YOQ", "GWZ-FEQ", "", "", "", ""}},
    {109, {"ZUV 20", "ZUV 20", "", "", "", ""}},
    {110, {"ZUV 10", "ZUV 10", "", "", "", ""}},
    {111, {"DVW5|Adeptra Touch 5", "", "", "", "HVTS 5IN|Cantrel 5\" Touchscreen", "HVTS 5IN|Cantrel 5\" Touchscreen"}},
    {112, {"DVW8|Adeptra Touch 8", "", "", "", "HVTS 8IN|Cantrel 8\" Touchscreen", "HVTS 8IN|Cantrel 8\" Touchscreen"}},
    {113, {"DVWA|Adeptra Touch App", "", "", "", "Cantrel Remote", "Cantrel Remote"}},
    {114, {"FEQ G4", "FEQ G4", "", "", "", ""}},
    {115, {"FEQ D4", "FEQ D4", "", "", "", ""}},
    {116, {"JNU", "P-VR", "", "", "", ""}},
    {117, {"JNU 5", "P-VR5", "", "", "", ""}},
    {118, {"JNU 8", "P-VR8", "", "", "", ""}},
    {119, {"FEQ 84", "FEQ 84", "", "", "", ""}},
};

QString shortName(const char *cell)
{
    return QString::fromUtf8(cell).section(QLatin1Char('|'), 0, 0);
}

QString longName(const char *cell)
{
    const QString text = QString::fromUtf8(cell);
    // section() from field 1 is empty when there is no bar, so a cell without one is returned
    // whole; otherwise code 1 would be expected to have no long name.
    return text.contains(QLatin1Char('|')) ? text.section(QLatin1Char('|'), 1) : text;
}

TEST(DeviceModelTables, NamesOfEveryCodeAndVariant)
{
    for (const NameRow &row : nameRows) {
        for (int variant = 0; variant < 6; ++variant) {
            const char *cell = row.cells[std::size_t(variant)];
            EXPECT_EQ(deviceTypeName(row.code, variant, true), shortName(cell)) << row.code << " " << variant;
            EXPECT_EQ(deviceTypeName(row.code, variant, false), longName(cell)) << row.code << " " << variant;
        }
        // Any variant past the brands reads as the first brand.
        for (int variant : {6, 9, 254, 1000, -1}) {
            // Variant 255 is not in this list because it does not fall back to the first brand: it
            // has generic words of its own, checked in the next test.
            EXPECT_EQ(deviceTypeName(row.code, variant, true), shortName(row.cells[0])) << row.code << " " << variant;
            EXPECT_EQ(deviceTypeName(row.code, variant, false), longName(row.cells[0])) << row.code << " " << variant;
        }
    }
}

// Variant 255 names the kind of device instead of a model: "Controller" for codes 0, 4 and 10,
// "Device" for 100, 104 and 119, nothing for 11 or 120. Code 357 has the low byte 101, which does
// have a name, so its empty result shows that the code is not cut down to a byte.
TEST(DeviceModelTables, NamesOfUnknownBrandsAndCodes)
{
    struct Case
    {
        int code;
        int variant;
        bool shortForm;
        const char *name;
    };
    const Case cases[] = {
        {5, 1, true, "Meridel Pro"},
        {7, 0, false, "Adeptra Control"},
        {7, 0, true, "DVQ"},
        {10, 2, false, ""},
        {120, 0, false, ""},
        {4, 255, false, "Controller"},
        {0, 255, true, "Controller"},
        {10, 255, false, "Controller"},
        {11, 255, false, ""},
        {99, 255, false, ""},
        {100, 255, false, "Device"},
        {104, 255, false, "Device"},
        {119, 255, true, "Device"},
        {120, 255, false, ""},
        {255, 255, false, ""},
        {111, 9, false, "Adeptra Touch 5"},
        {111, 9, true, "DVW5"},
        {11, 0, true, ""},
        {99, 1, true, ""},
        {255, 0, true, ""},
        {357, 0, true, ""},
        {-1, 0, true, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(deviceTypeName(c.code, c.variant, c.shortForm), QString::fromUtf8(c.name))
            << c.code << " " << c.variant << " " << c.shortForm;

    // The long name comes first, then the serial in parentheses. Neither is tested for being
    // empty, so an unknown code with a null serial still leaves the space and the parentheses.
    EXPECT_EQ(deviceTypeNameWith(QStringLiteral("A-123"), 7, 0), "Adeptra Control (A-123)");
    EXPECT_EQ(deviceTypeNameWith(QStringLiteral("9"), 104, 255), "Device (9)");
    EXPECT_EQ(deviceTypeNameWith(QString(), 120, 0), " ()");
}

// A size is named after the types with such a screen, in either orientation. 480 by 272 belongs to
// codes 3 and 116, so their two names are joined by a slash, which stays even when neither has a
// name for the brand, as with variant 4. A size of no known screen gives an empty string.
TEST(DeviceModelTables, ScreenSizeNames)
{
    struct Case
    {
        QSize size;
        int variant;
        const char *name;
    };
    const Case cases[] = {
        {{480, 272}, 0, "GWZ/JNU"},   {{272, 480}, 0, "GWZ/JNU"},
        {{480, 272}, 1, "PGWZ/P-VR"}, {{480, 272}, 255, "Controller/Device"},
        {{480, 272}, 4, "/"},         {{800, 480}, 0, "JNU 5"},
        {{480, 800}, 1, "P-VR5"},     {{1024, 768}, 0, "JNU 8"},
        {{1024, 768}, 255, "Device"}, {{1024, 768}, 9, "JNU 8"},
        {{1920, 1080}, 0, ""},        {{-1, -1}, 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(screenSizeName(c.size, c.variant), QString::fromUtf8(c.name))
            << c.size.width() << "x" << c.size.height() << " " << c.variant;
}

// The answers fall back differently outside the brands: variants 6 and 9 take the display name and
// id of variant 0 but an unknown manufacturer, while 255 keeps only the id. Variants 2 to 5 have
// an empty manufacturer, which is not the same answer as unknown. The id is not the display name
// in lower case for variants 1 and 5.
TEST(DeviceModelTables, Brands)
{
    struct Case
    {
        int variant;
        const char *displayName;
        const char *id;
        const char *manufacturer;
        const char *manufacturerShort;
    };
    const Case cases[] = {
        {0, "Quenta", "quenta", "Quenta Controls", "Quenta"},
        {1, "Tessary", "omv", "OMV", "OMV"},
        {2, "Marrick", "marrick", "", ""},
        {3, "Dellwyn", "dellwyn", "", ""},
        {4, "Havrel", "havrel", "", ""},
        {5, "Zephra", "orlith", "", ""},
        {6, "Quenta", "quenta", "Unknown Manufacturer", "Unknown Manufacturer"},
        {9, "Quenta", "quenta", "Unknown Manufacturer", "Unknown Manufacturer"},
        {255, "Unknown", "quenta", "Unknown Manufacturer", "Unknown Manufacturer"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(variantDisplayName(c.variant), QString::fromUtf8(c.displayName)) << c.variant;
        EXPECT_EQ(variantManufacturerId(c.variant), QString::fromUtf8(c.id)) << c.variant;
        EXPECT_EQ(manufacturerName(c.variant, false), QString::fromUtf8(c.manufacturer)) << c.variant;
        EXPECT_EQ(manufacturerName(c.variant, true), QString::fromUtf8(c.manufacturerShort)) << c.variant;
    }
}

// Case and whitespace are ignored, even no-break and ideographic spaces, so "  feq 8 4 " reads as
// "feq84" and gives 119. Hyphens count and the whole text must match: "Feq-84", "FEQ 8" and "FEQ
// 844" give 0. Names shared by two codes resolve to 116, 117 or 118, not to 6, 8 or 9. "KTB" and
// "MOP" are accepted although no cell of nameRows holds them.
TEST(DeviceModelTables, ParsingAnnouncedModelNames)
{
    struct Case
    {
        QString text;
        int code;
    };
    const Case cases[] = {
        {"  feq 8 4 ", 119}, {"Feq-84", 0},       {"hdy+", 5},          {"HDY +", 5},
        {"HDY", 4},          {"KMQ", 1},          {"pyv", 1},           {"KMQ X", 2},
        {"pyv x", 2},        {"GWZ", 3},          {"PGWZ", 3},          {"Meridel", 4},
        {"Meridel Pro", 5},  {"JNU", 116},        {"P-VR", 116},        {"JNU 5", 117},
        {"P-VR5", 117},      {"JNU 8", 118},      {"p-vr 8", 118},      {"DVQ", 7},
        {"OVLK-3", 10},      {"FEQ 80", 101},     {"FEQ 44", 102},      {"FEQ 08", 103},
        {"WUH", 104},        {"FEQ A", 105},      {"FEQ D", 106},       {"KTB", 106},
        {"WUK", 107},        {"MOP", 107},        {"YOQ", 108},         {"ZUV 20", 109},
        {"ZUV 10", 110},     {"FEQ G4", 114},     {"DVW5", 111},        {"DVW8", 112},
        {"DVWA", 113},       {"FEQ D4", 115},     {"\tfeq\nd4\r", 115}, {"", 0},
        {"   ", 0},          {"Local", 0},        {"GWZ-FEQ", 0},       {"OVLK3", 0},
        {"FEQ 8", 0},        {"FEQ 844", 0},      {"Cantrel", 0},       {"Adeptra Control", 0},
        {"KMQ\u00a0X", 2},   {"feq\u3000a", 105},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseModelName(c.text), c.code) << c.text.toStdString();
}

// Unlike model names, brand texts must match exactly: a lower-case first letter or a trailing
// space is enough to miss. A miss gives 0, which is also the first brand's variant, so the result
// alone does not tell the two apart.
TEST(DeviceModelTables, ParsingBrands)
{
    struct Case
    {
        QString text;
        int variant;
    };
    const Case variants[] = {
        {"Quenta", 0}, {"Tessary", 1}, {"Marrick", 2}, {"Dellwyn", 3}, {"Havrel", 4}, {"Zephra", 5},
        {"zephra", 0}, {"Zephra ", 0}, {"Unknown", 0}, {"", 0},        {"OMV", 0},
    };
    for (const Case &c : variants)
        EXPECT_EQ(parseVariant(c.text), c.variant) << c.text.toStdString();

    // Variant 1 is found here by "OMV" and not by its display name, the reverse of parseVariant().
    // Variants 4 and 5 can be parsed although manufacturerName() gives an empty text for them.
    const Case manufacturers[] = {
        {"Quenta Controls", 0}, {"OMV", 1},    {"Havrel Connectivity", 4},
        {"Zephra", 5},          {"Havrel", 0}, {"omv", 0},
        {"Tessary", 0},         {"", 0},       {"Marrick", 0},
    };
    for (const Case &c : manufacturers)
        EXPECT_EQ(parseManufacturerName(c.text), c.variant) << c.text.toStdString();
}

Forvane::NodeKey makerKey(Forvane::HardwareType type, const QString &serial)
{
    return Forvane::NodeKey(Forvane::NodeKey::TypeVariant(std::in_place_index<0>, type), serial);
}

class InstalledTables : public ::testing::Test
{
protected:
    void SetUp() override { installDeviceModelTables(); }
    // Without this, the tables would stay installed and a later test would start with names it did
    // not ask for.
    void TearDown() override { Forvane::setDeviceModelNames(nullptr); }
};

// A key is built from type and serial alone; the brand variant comes with the call, so one key can
// be named for different brands. The fallbacks are those of the free functions, such as variant 9
// reading as the first brand.
TEST_F(InstalledTables, NodeKeysNameTheirModels)
{
    EXPECT_EQ(makerKey(5, "12").getModelName(1, true), "Meridel Pro");
    EXPECT_EQ(makerKey(7, "12").getModelName(0, false), "Adeptra Control");
    EXPECT_EQ(makerKey(7, "12").getModelName(0, true), "DVQ");
    EXPECT_EQ(makerKey(111, "12").getModelName(9, false), "Adeptra Touch 5");
    EXPECT_EQ(makerKey(104, "12").getModelName(255, false), "Device");
    EXPECT_EQ(makerKey(120, "12").getModelName(0, false), "");
    EXPECT_EQ(makerKey(10, "A7").getDisplayText(5), "Zephra Ostiva Controller (A7)");
    EXPECT_EQ(makerKey(1, "7").getManufacturerName(0, false), "Quenta Controls");
    EXPECT_EQ(makerKey(1, "7").getManufacturerName(1, true), "OMV");
    EXPECT_EQ(makerKey(1, "7").getManufacturerName(255, true), "Unknown Manufacturer");

    // Installing again keeps the same tables.
    const Forvane::DeviceModelNames *installed = Forvane::deviceModelNames();
    installDeviceModelTables();
    EXPECT_EQ(Forvane::deviceModelNames(), installed);
}

TEST_F(InstalledTables, ScreensAndDmxOutputsThroughTheInterface)
{
    const Forvane::DeviceModelNames *names = Forvane::deviceModelNames();
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->deviceTypeScreenSize(3), QSize(480, 272));
    EXPECT_EQ(names->deviceTypeScreenSize(117), QSize(800, 480));
    EXPECT_EQ(names->deviceTypeScreenSize(118), QSize(1024, 768));
    // A type without a screen gives an invalid size, not 0 by 0, for which isValid() would be
    // true.
    EXPECT_FALSE(names->deviceTypeScreenSize(1).isValid());
    EXPECT_EQ(names->dmxOutputCount(109), 20);
    EXPECT_EQ(names->dmxOutputCount(114), 4);
    EXPECT_EQ(names->dmxOutputCount(1), 0);
    EXPECT_EQ(names->deviceTypeName(8, 1, true), "P-VR5");
    EXPECT_EQ(names->manufacturerName(0, true), "Quenta");
}

} // namespace
