#pragma once

#include <functional>

// Runs work on a thread of its own while this thread calls turn (when given)
// every 20 ms until it ends; joined however this ends, and what it throws is
// thrown here. A system without a thread to spare gets the work on this one.
void runBeside(const std::function<void()> &work, const std::function<void()> &turn);
