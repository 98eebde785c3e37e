#pragma once

// The start-up, timed when asked: with ORVELLO_STARTUP_TIMING set in the
// environment, the program writes one line to its standard error once its
// first window has been drawn, giving the milliseconds from main() to the
// end of each stage and the number of shared libraries the process has
// loaded ("startup: application 41 services 63 first-paint 152 libraries
// 201"). scripts/startup-time reads it and times the whole start from
// outside. Without the variable nothing is measured or written.
namespace StartupTiming {

// At the top of main(); the stages count from here.
void begin();
// A stage of the start has ended.
void stageDone(const char *name);
// The first window has been drawn: writes the line (once).
void firstPaintDone();

} // namespace StartupTiming
