#pragma once

#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_iterator.h"
#include "talvik_core/archive/object_base.h"

#include <QRegularExpression>
#include <QString>

#include <functional>
#include <limits>

namespace Talvik {

namespace UniqueNameDetail {

// A name's trailing " (n)", the part a copy's number replaces.
inline const QRegularExpression &suffixExpression()
{
    static const QRegularExpression expression(QStringLiteral("\\s+\\((\\d+)\\)$"));
    return expression;
}

// The base with a bracketed number, and nothing in front of the base: a
// name that merely ends in the base ("MyShow (9)" for "Show") is another
// family of names and must not push the number up.
inline QRegularExpression numberedExpression(const QString &base)
{
    return QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(base) + QStringLiteral(" \\((\\d+)\\)$"));
}

} // namespace UniqueNameDetail

// The name for a copy of a record of type T named `name`: the name itself
// while no record of T's array (as the calling thread's edit sees it) has
// it, else its base, without any " (n)" it ends in, followed by " (m)",
// where m is one more than the highest number of "base (n)" in use and at
// least 2. An empty name stays empty; records with empty names are not
// looked at.
//
//     makeUniqueObjectName<Kiv::Playlist>(name, &Kiv::Playlist::getUserName)
template<class T, class NameGetter>
QString makeUniqueObjectName(const QString &name, NameGetter nameGetter, uint32_t databaseId = 0)
{
    if (name.isEmpty())
        return name;
    QString base = name;
    const QRegularExpressionMatch suffix = UniqueNameDetail::suffixExpression().match(name);
    if (suffix.hasMatch())
        base = name.left(suffix.capturedStart());
    const QRegularExpression numbered = UniqueNameDetail::numberedExpression(base);

    bool taken = false;
    quint32 highest = 1;
    for (Archive::ArrayIterator<T> it(Archive::getCurrentArray(Archive::RecordArrayId<T>::value, databaseId));
         it.advance();) {
        const QString other = std::invoke(nameGetter, *it);
        if (other.isEmpty())
            continue;
        if (other == name)
            taken = true;
        const QRegularExpressionMatch match = numbered.match(other);
        if (!match.hasMatch())
            continue;
        bool fits = false;
        const quint32 number = match.capturedView(1).toUInt(&fits);
        if (fits && number > highest)
            highest = number;
    }
    if (!taken)
        return name;
    // A family that reached the top of the counter starts again from its
    // top: the number cannot grow any further.
    const quint32 next = highest == std::numeric_limits<quint32>::max() ? highest : highest + 1;
    return base + QStringLiteral(" (%1)").arg(next);
}

} // namespace Talvik
