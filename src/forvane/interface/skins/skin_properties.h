#pragma once

#include "forvane/interface/skins/skin_property.h"

#include <QString>

#include <map>
#include <memory>

namespace Forvane {

// The skin properties of one item type: every setting a skin of that item
// type has, with its default. The six tables (button 1, slider 2, colour
// picker 3, keypad 4, label 6, clock 7) are built at program start from
// fixed rows and never change afterwards, so they are read without locks.
// Item type 0 (no control) and 5 (the page switcher, which the theme gives
// plain values instead of skins) have none.
class SkinProperties
{
public:
    using PropertyMap = std::map<QString, std::unique_ptr<SkinProperty>>;
    using Registry = std::map<int, const SkinProperties *>;

    // Registers the table under the item type; a second table for one item
    // type is a programming fault that ends the program.
    explicit SkinProperties(int itemType);
    SkinProperties(const SkinProperties &) = delete;
    SkinProperties &operator=(const SkinProperties &) = delete;

    // A key the table holds already keeps its first property.
    void add(std::unique_ptr<SkinProperty> property);

    int getItemType() const { return m_itemType; }
    // In key order (case-sensitive, by UTF-16 code unit).
    const PropertyMap &getProperties() const { return m_properties; }

    // The process-wide tables by item type; not owned.
    static const Registry &getPropertiesByItemType();
    // The table of the item type, or null.
    static const SkinProperties *find(int itemType);

private:
    static Registry &registry();

    PropertyMap m_properties;
    int m_itemType = 0;
};

} // namespace Forvane
