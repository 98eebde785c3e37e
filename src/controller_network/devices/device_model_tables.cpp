/*
 * Translates between numeric device codes or brand variants and their names by reading constant
 * tables. Towards a name, the code picks a row and the variant a cell, with out-of-range values
 * brought to a harmless row first; towards a number, a table is searched for the text and a miss
 * gives 0. The unknown brand has to be handled before a variant is brought into range, since that
 * step would turn it into variant 0. The class at the end passes its calls on to the free
 * functions, so both give the same answers.
 */
#include "controller_network/devices/device_model_tables.h"

#include "controller_network/devices/device_types.h"

#include <array>
#include <string_view>
#include <utility>

namespace {

// Sizes each name row and bounds each variant index. A row that lists fewer cells still compiles
// and its remaining cells are empty, so a brand added here without its cells gets empty names.
constexpr int variantCount = 6;

// An empty long name makes deviceTypeName give the short one; with both empty the result is an
// empty string.
struct NameCell
{
    std::u16string_view shortName;
    std::u16string_view longName;
};

using NameRow = std::array<NameCell, variantCount>;

// Codes 0 to 10, one cell per variant; an empty cell has no name.
constexpr std::array<NameRow, 11> controllerNames = {{
    {},
    {{{u"KMQ", {}}, {u"PYV", {}}}},
    {{{u"KMQ X", {}}, {u"PYV X", {}}}},
    {{{u"GWZ", {}}, {u"PGWZ", {}}}},
    {{{u"HDY", {}}, {u"Meridel", {}}}},
    {{{u"HDY+", {}}, {u"Meridel Pro", {}}}},
    {{{u"JNU", {}}, {u"P-VR", {}}}},
    {{{u"DVQ", u"Adeptra Control"}, {u"DVQ", {}}, {u"RVLK", {}}, {u"SIM-HOPA", {}}}},
    {{{u"JNU 5", {}}, {u"P-VR5", {}}}},
    {{{u"JNU 8", {}}, {u"P-VR8", {}}}},
    {{{u"OVLK-3", {}},
      {},
      {},
      {},
      {u"Cantrel", u"Havrel Cantrel Controller"},
      {u"Ostiva", u"Zephra Ostiva Controller"}}},
}};

// Subtracted from a code to get its row: code 111 reads row 11, so the order of the rows is fixed
// by the codes.
constexpr int firstRemoteCode = 100;

// Codes 100 to 119; the Marrick and Dellwyn brands sell no remote devices.
constexpr std::array<NameRow, 20> remoteNames = {{
    {{{u"Local", {}}, {u"Local", {}}}},
    {{{u"FEQ 80", {}}, {u"FEQ 80", {}}}},
    {{{u"FEQ 44", {}}, {u"FEQ 44", {}}}},
    {{{u"FEQ 08", {}}, {u"FEQ 08", {}}}},
    {{{u"WUH", {}}, {u"WUH", {}}}},
    {{{u"FEQ A", {}}, {u"FEQ A", {}}}},
    {{{u"FEQ D", {}}, {u"FEQ D", {}}}},
    {{{u"WUK", {}}, {u"WUK", {}}}},
    {{{u"YOQ", {}}, {u"GWZ-FEQ", {}}}},
    {{{u"ZUV 20", {}}, {u"ZUV 20", {}}}},
    {{{u"ZUV 10", {}}, {u"ZUV 10", {}}}},
    {{{u"DVW5", u"Adeptra Touch 5"},
      {},
      {},
      {},
      {u"HVTS 5IN", u"Cantrel 5\" Touchscreen"},
      {u"HVTS 5IN", u"Cantrel 5\" Touchscreen"}}},
    {{{u"DVW8", u"Adeptra Touch 8"},
      {},
      {},
      {},
      {u"HVTS 8IN", u"Cantrel 8\" Touchscreen"},
      {u"HVTS 8IN", u"Cantrel 8\" Touchscreen"}}},
    {{{u"DVWA", u"Adeptra Touch App"}, {}, {}, {}, {u"Cantrel Remote", {}}, {u"Cantrel Remote", {}}}},
    {{{u"FEQ G4", {}}, {u"FEQ G4", {}}}},
    {{{u"FEQ D4", {}}, {u"FEQ D4", {}}}},
    {{{u"JNU", {}}, {u"P-VR", {}}}},
    {{{u"JNU 5", {}}, {u"P-VR5", {}}}},
    {{{u"JNU 8", {}}, {u"P-VR8", {}}}},
    {{{u"FEQ 84", {}}, {u"FEQ 84", {}}}},
}};

// The display name is also what parseVariant compares, so changing it changes what is recognised.
// The id can't be derived from it: variant 1 shows "Tessary" and has the id "omv".
struct BrandRow
{
    std::u16string_view displayName;
    std::u16string_view id;
    std::u16string_view manufacturerLong;
    std::u16string_view manufacturerShort;
};

constexpr std::array<BrandRow, variantCount> brands = {{
    {u"Quenta", u"quenta", u"Quenta Controls", u"Quenta"},
    {u"Tessary", u"omv", u"OMV", u"OMV"},
    {u"Marrick", u"marrick", {}, {}},
    {u"Dellwyn", u"dellwyn", {}, {}},
    {u"Havrel", u"havrel", {}, {}},
    {u"Zephra", u"orlith", {}, {}},
}};

// Compared after upper-casing and removing every blank, in this order. The
// names that controllers 6, 8 and 9 share with the touch stations give the
// station codes (116 to 118).
constexpr std::array<std::pair<std::u16string_view, int>, 36> announcedModelNames = {{
    {u"KMQ", 1},     {u"PYV", 1},     {u"KMQX", 2},    {u"PYVX", 2},       {u"GWZ", 3},    {u"PGWZ", 3},
    {u"HDY", 4},     {u"MERIDEL", 4}, {u"HDY+", 5},    {u"MERIDELPRO", 5}, {u"JNU", 116},  {u"P-VR", 116},
    {u"JNU5", 117},  {u"P-VR5", 117}, {u"JNU8", 118},  {u"P-VR8", 118},    {u"DVQ", 7},    {u"OVLK-3", 10},
    {u"FEQ84", 119}, {u"FEQ80", 101}, {u"FEQ44", 102}, {u"FEQ08", 103},    {u"WUH", 104},  {u"FEQA", 105},
    {u"FEQD", 106},  {u"KTB", 106},   {u"WUK", 107},   {u"MOP", 107},      {u"YOQ", 108},  {u"ZUV20", 109},
    {u"ZUV10", 110}, {u"FEQG4", 114}, {u"DVW5", 111},  {u"DVW8", 112},     {u"DVWA", 113}, {u"FEQD4", 115},
}};

// Not the reverse of the manufacturer columns above: "Havrel Connectivity" gives 4, while row 4
// has no manufacturer name.
constexpr std::array<std::pair<std::u16string_view, int>, 4> manufacturerNames = {{
    {u"Quenta Controls", 0},
    {u"OMV", 1},
    {u"Havrel Connectivity", 4},
    {u"Zephra", 5},
}};

QString text(std::u16string_view view)
{
    return QString::fromUtf16(view.data(), qsizetype(view.size()));
}

// Borrows the string's characters without copying them, so the view is valid just while that
// string lives unchanged.
std::u16string_view viewOf(const QString &string)
{
    return std::u16string_view(reinterpret_cast<const char16_t *>(string.utf16()), std::size_t(string.size()));
}

int tableVariant(int variant)
{
    return variant >= 0 && variant < variantCount ? variant : 0;
}

// The variant must already be 0 to 5, as it is used as an index unchecked. A code in neither
// range, such as 50, ends at row 0, whose cells are empty, and so has no name.
const NameCell &nameCell(int code, int variant)
{
    if (code >= firstRemoteCode && code < firstRemoteCode + int(remoteNames.size()))
        return remoteNames[std::size_t(code - firstRemoteCode)][std::size_t(variant)];
    if (code >= 0 && code < int(controllerNames.size()))
        return controllerNames[std::size_t(code)][std::size_t(variant)];
    return controllerNames[0][std::size_t(variant)];
}

// Gives the first match. A result of 0 is ambiguous where 0 is also a listed value: for
// manufacturers it means "Quenta Controls" as well as a miss.
template<std::size_t N>
int lookUp(const std::array<std::pair<std::u16string_view, int>, N> &table, std::u16string_view name)
{
    for (const auto &[listed, value] : table) {
        if (listed == name)
            return value;
    }
    return 0;
}

} // namespace

QString deviceTypeName(int code, int variant, bool shortForm)
{
    // Must come before tableVariant, which would read 255 as variant 0. The bounds 10 and 119 are
    // written out here, so a longer table needs them raised too.
    if (variant == unknownBrandVariant) {
        if (code >= 0 && code <= 10)
            return QStringLiteral("Controller");
        if (code >= firstRemoteCode && code <= 119)
            return QStringLiteral("Device");
        return QString();
    }
    // For code 7 the long form is "Adeptra Control" in variant 0, but "RVLK" in variant 2, which
    // has just a short name.
    const NameCell &cell = nameCell(code, tableVariant(variant));
    return text(shortForm || cell.longName.empty() ? cell.shortName : cell.longName);
}

QString deviceTypeNameWith(const QString &text, int code, int variant)
{
    return deviceTypeName(code, variant, false) + QStringLiteral(" (") + text + QLatin1Char(')');
}

QString screenSizeName(QSize size, int variant)
{
    // The smallest panel joins two model names: variant 1 gives "PGWZ/P-VR", and an unknown brand
    // "Controller/Device".
    switch (screenSizeDeviceType(size)) {
    case 116: return deviceTypeName(3, variant, false) + QLatin1Char('/') + deviceTypeName(116, variant, false);
    case 117: return deviceTypeName(117, variant, false);
    case 118: return deviceTypeName(118, variant, false);
    default: return QString();
    }
}

QString variantDisplayName(int variant)
{
    if (variant == unknownBrandVariant)
        return QStringLiteral("Unknown");
    return text(brands[std::size_t(tableVariant(variant))].displayName);
}

QString variantManufacturerId(int variant)
{
    return text(brands[std::size_t(tableVariant(variant))].id);
}

QString manufacturerName(int variant, bool shortForm)
{
    // A variant out of range is not read as 0 here: 6 gives "Unknown Manufacturer", whereas
    // variantDisplayName(6) gives "Quenta".
    if (variant < 0 || variant >= variantCount)
        return QStringLiteral("Unknown Manufacturer");
    const BrandRow &brand = brands[std::size_t(variant)];
    return text(shortForm ? brand.manufacturerShort : brand.manufacturerLong);
}

int parseModelName(const QString &text)
{
    // The table's names must be upper-case and free of blanks, or they could not match: "Meridel
    // Pro" becomes "MERIDELPRO" and gives 5. Hyphens stay, so "P-VR 5" is found as "P-VR5". The
    // local string has to outlive the view made from it.
    QString name = text.toUpper();
    name.removeIf([](QChar c) { return c.isSpace(); });
    return lookUp(announcedModelNames, viewOf(name));
}

int parseVariant(const QString &text)
{
    for (std::size_t variant = 0; variant < brands.size(); ++variant) {
        if (brands[variant].displayName == viewOf(text))
            return int(variant);
    }
    return 0;
}

int parseManufacturerName(const QString &text)
{
    // Expects the manufacturer, not the brand: "Havrel" gives 4 in parseVariant but 0 here.
    return lookUp(manufacturerNames, viewOf(text));
}

QString DeviceModelTables::deviceTypeName(quint8 type, quint8 brandVariant, bool shortForm) const
{
    // Without the leading :: the name would find this member first, and the call would recurse
    // without end.
    return ::deviceTypeName(type, brandVariant, shortForm);
}

QString DeviceModelTables::manufacturerName(quint8 brandVariant, bool shortForm) const
{
    return ::manufacturerName(brandVariant, shortForm);
}

QSize DeviceModelTables::deviceTypeScreenSize(quint8 type) const
{
    return ::deviceTypeScreenSize(type);
}

int DeviceModelTables::dmxOutputCount(quint8 type) const
{
    return dmxOutputCountOfType(type);
}

void installDeviceModelTables()
{
    static const DeviceModelTables tables;
    Forvane::setDeviceModelNames(&tables);
}
