#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <set>

namespace Archive {

// The record classes that the arrays of one kind of database (named by its
// format's name) hold. The code that owns the classes declares them before
// any load; a load then refuses a record of another class in a declared
// array as damage, before any reader takes it for one of the array's own.
// Arrays without declarations take any class.
void declareArrayClass(const QString &databaseName, uint32_t arrayId, quint32 typeCode);

// The type codes declared for the array; none when it takes any class. A
// load asks once per array and checks each record against the answer.
std::optional<std::set<quint32>> arrayClasses(const QString &databaseName, uint32_t arrayId);

} // namespace Archive
