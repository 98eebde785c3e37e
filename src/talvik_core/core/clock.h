#pragma once

#include <QtGlobal>

// Milliseconds since the machine booted, suspended time included: a clock
// that the wall clock never sets back. 0 when it cannot be read.
qint64 millisecondsSinceBoot();

// Milliseconds since the first call in this process, on the boot clock.
qint64 elapsedMilliseconds();

// Wall-clock milliseconds since 1 January 1970; 0 when the time cannot be read.
qint64 millisecondsSinceEpoch();
