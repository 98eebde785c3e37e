#pragma once

#include <optional>

namespace Os {

// Raises the process's soft limit of open files to its hard limit, as a
// program with many sockets and files open at once does at start. Where the
// system refuses, the limit stays as it was and the refusal is logged.
// Returns the soft limit in force afterwards; nothing where the system has
// no such limit or does not say it.
std::optional<long long> raiseOpenFilesLimit();

// The soft limit of open files in force; nothing where the system has no
// such limit or it is unlimited.
std::optional<long long> openFilesLimit();

} // namespace Os
