#pragma once

#include <optional>

namespace OrvelloTest {

// The processor time, in seconds, that the first thread of this process
// with the given name (as pthread_setname_np sets it) has used so far;
// nothing when no thread has that name.
std::optional<double> threadCpuSeconds(const char *name);

} // namespace OrvelloTest
