#pragma once

#include "forvane/interface/controls/interface_renderer.h"

#include <QString>
#include <QVariant>

namespace Forvane {

// The shared step of applying a theme: the theme's value of the item type's
// key, into out, when the theme has one and, with a previous theme, when
// that theme's value is valid and equals the current one. So a theme change
// overwrites only values the user has not changed since the last theme.
bool adoptThemeValue(const InterfaceTheme &theme, const InterfaceTheme *previous, qint32 itemType, const QString &key,
                     const QVariant &current, QVariant &out);

// adoptThemeValue for one field, converted to the field's type (a variant
// of that type unchanged, any other through Qt's conversion).
template<class T>
void adoptThemedField(const InterfaceTheme &theme, const InterfaceTheme *previous, qint32 itemType, const char *key,
                      T &field)
{
    QVariant adopted;
    if (adoptThemeValue(theme, previous, itemType, QString::fromLatin1(key), QVariant::fromValue(field), adopted))
        field = adopted.value<T>();
}

} // namespace Forvane
