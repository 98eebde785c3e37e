#pragma once

#include <QString>

namespace ShellTest {

// Cuts the largest stored file (".vesk") below the database folder to half
// its size, as a full disk or a copy broken off would leave it: the file's
// path, or nothing when the folder holds none or the cut failed.
QString halveLargestDatabaseFile(const QString &database);

} // namespace ShellTest
