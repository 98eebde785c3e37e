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

// The descriptors of a limit that are never given to peers on the network
// (Net::peerDescriptorShares keeps them back, and what its caps leave):
// saves, opens, imports and the libraries live on them. A quarter of the
// limit, at least 256 or half of a limit below 512; nothing when unlimited.
std::optional<long long> descriptorReserve(std::optional<long long> openFiles);

} // namespace Os
