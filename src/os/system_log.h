#pragma once

// The system log of the platform: syslog(3), with a copy on standard error so
// that a developer running from a terminal sees the output where macOS's
// console logging would have put it.
namespace Os::SystemLog {

enum class StderrCopy {
    WhenTerminal, // copy when standard error is a terminal (the default)
    Always, // copy always (tests that read standard error)
    Never,
};

// Sends one message. The text is always passed to syslog as the argument of a
// "%s" format, so it is never read as a format itself. The copy on standard
// error ends with a newline (added when the text lacks one) and is written in
// one call so that lines of different threads do not interleave. Without
// copyToTerminal the text goes to the system log alone (and to standard
// error only when the copy is Always).
void write(const char *text, bool copyToTerminal = true);

void setStderrCopy(StderrCopy mode);
StderrCopy stderrCopy();

} // namespace Os::SystemLog
