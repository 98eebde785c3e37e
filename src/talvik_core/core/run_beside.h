#pragma once

#include <functional>

// Runs work on a thread of its own while this thread calls turn (when given)
// every 20 ms until it ends; joined however this ends, and what it throws is
// thrown here. A system without a thread to spare gets the work on this one,
// and so does a caller that is not the application's thread (it is beside
// the window already, and its turns would be on the wrong thread).
void runBeside(const std::function<void()> &work, const std::function<void()> &turn);

// Where an open's and a close's waits for the disk (the working folder's
// flushes, lock and removals, the imported projects' unpacks and the
// removal of their trees) run. Beside (the program's way): through
// runBeside, or a thread of their own for the removals. Here: on the
// calling thread, as they did before; the benchmarks measure that beside
// the program's way.
enum class DiskWaits { Beside, Here };
void setDiskWaits(DiskWaits where);
DiskWaits diskWaits();
// runBeside, or work on this thread when the disk waits go Here.
void waitForDiskBeside(const std::function<void()> &work, const std::function<void()> &turn);
