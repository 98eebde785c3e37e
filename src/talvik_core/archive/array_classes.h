#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>

namespace Archive {

// The record classes that the arrays of one kind of database (named by its
// format's name) hold. The code that owns the classes declares them before
// any load; a load then refuses a record of another class in a declared
// array as damage, before any reader takes it for one of the array's own.
// Arrays without declarations take any class.
void declareArrayClass(const QString &databaseName, uint32_t arrayId, quint32 typeCode);

// True when the array has no declared classes or the code is one of them.
bool isArrayClass(const QString &databaseName, uint32_t arrayId, quint32 typeCode);

} // namespace Archive
