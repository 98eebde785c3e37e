#pragma once

#include <sys/types.h>

namespace OrvelloTest {

// Writes what gdb's command (a "bt" or "thread apply all bt") prints of the
// process or thread target to the standard error, and returns once gdb has
// ended. The target stands still meanwhile.
void writeStacksOf(pid_t target, const char *command);

// A test that hangs is killed by CTest at its program's time limit, which
// says only that it hung. Shortly before that limit this writes the stack of
// every thread of the process to the standard error (through gdb), so that
// the run's output names the wait it hung in. The limit is read from
// ORVELLO_TEST_TIMEOUT (seconds), which the build sets for every test; a
// program run without it starts nothing.
void startHangReport();

} // namespace OrvelloTest
