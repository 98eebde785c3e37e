/*
 * Cuts a padded name field down to its name and looks such a name up in a map built on first use.
 */
#include "talvik_core/core/firmware_names.h"

const std::map<std::string_view, std::uint8_t> &firmwareApplicationTypes()
{
    static const std::map<std::string_view, std::uint8_t> types = {
        {"WUHAPP", 104}, {"YOQAPP", 108}, {"FEQAAPP", 105}, {"FEQAPP", 103}, {"FEQDAPP", 106},
    };
    return types;
}

std::uint8_t firmwareApplicationType(QByteArrayView name)
{
    const auto &types = firmwareApplicationTypes();
    // The view carries its own length, so the name needs no NUL.
    const auto found = types.find(std::string_view(name.data(), std::size_t(name.size())));
    return found == types.end() ? 0 : found->second;
}

QByteArrayView firmwareApplicationName(QByteArrayView field)
{
    const qsizetype end = field.indexOf('\0');
    return end < 0 ? field : field.first(end);
}
