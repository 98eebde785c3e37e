#pragma once

#include <functional>
#include <string>

namespace OrvelloTest {

// What the action sent to the system log (the faults the engine reports and
// carries on from), read from the log's copy on standard error.
std::string capturedSystemLog(const std::function<void()> &action);

} // namespace OrvelloTest
