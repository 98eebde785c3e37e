#pragma once

#include "talvik_core/archive/archive_api.h"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

// What the texts that name imported records share: a committed look-up that
// treats a missing database or array like a missing record, and the
// "<number>: " prefix with the made-up name.
namespace Kiv::ImportedTexts {

// The committed T under the id; empty for -1, for an id without a record, for
// a record of another class, and when the database or its array is absent
// (a project not loaded, or closed meanwhile).
template<class T>
Archive::ConstObjectPtr<T> find(quint32 arrayId, qint32 objectId, quint32 databaseId = 0)
{
    if (objectId == -1 || !Archive::findArray(arrayId, databaseId))
        return {};
    return Archive::ConstObjectPtr<T>(Archive::getObject(arrayId, quint32(objectId), databaseId));
}

inline QString translated(const char *text, const char *disambiguation = nullptr, int count = -1)
{
    return QCoreApplication::translate("QObject", text, disambiguation, count);
}

inline QString withNumberPrefix(quint32 number, const QString &text)
{
    return QString::number(number) + QStringLiteral(": ") + text;
}

// The name, else the made-up one; *isDefault (when given) tells which.
inline QString nameOrDefault(const QString &name, quint32 number, const QString &madeUp, bool withNumber,
                             bool *isDefault)
{
    if (isDefault)
        *isDefault = name.isEmpty();
    const QString text = name.isEmpty() ? madeUp : name;
    return withNumber ? withNumberPrefix(number, text) : text;
}

} // namespace Kiv::ImportedTexts
