/*
 * Decides whether a theme change may replace a value, and gives themed objects a default that
 * takes nothing from a theme.
 */
#include "forvane/interface/controls/themed_value.h"

#include "forvane/interface/themes/interface_theme.h"

namespace Forvane {

void ThemedInterfaceObject::applyTheme(const InterfaceTheme &, const InterfaceTheme *)
{
}

bool adoptThemeValue(const InterfaceTheme &theme, const InterfaceTheme *previous, qint32 itemType, const QString &key,
                     const QVariant &current, QVariant &out)
{
    // out is overwritten even when the result is false, so callers must use it only after true.
    out = theme.getItemValue(itemType, key);
    if (!out.isValid())
        return false;
    if (previous) {
        const QVariant before = previous->getItemValue(itemType, key);
        if (!before.isValid() || before != current)
            return false;
    }
    return true;
}

} // namespace Forvane
