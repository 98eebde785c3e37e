#pragma once

#include <QtGlobal>

#include <optional>

namespace Os {

// Milliseconds since the machine booted, counting the time it spent
// suspended, and never set back with the wall clock. Empty when the kernel
// cannot give the time.
std::optional<qint64> bootClockMilliseconds();

} // namespace Os
