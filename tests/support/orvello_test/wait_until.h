#pragma once

#include <functional>

namespace OrvelloTest {

// Runs the calling thread's Qt events until the condition holds or the time
// is up; returns the condition's last value.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 15000);

} // namespace OrvelloTest
