/*
 * Sends messages to syslog and, depending on a process-wide mode, copies them to standard error.
 * The mode is an atomic that any thread may change; relaxed order is enough because no other data
 * is published through it.
 */
#include "os/system_log.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include <syslog.h>
#include <unistd.h>

namespace Os::SystemLog {

namespace {

std::atomic<StderrCopy> g_stderrCopy{StderrCopy::WhenTerminal};

bool shouldCopyToStderr()
{
    switch (g_stderrCopy.load(std::memory_order_relaxed)) {
    case StderrCopy::Always: return true;
    case StderrCopy::Never: return false;
    case StderrCopy::WhenTerminal: break;
    }
    // Asked for each message, so a standard error redirected while running is noticed.
    return ::isatty(STDERR_FILENO) == 1;
}

// Continues after a partial write: if 60 of 100 bytes go out, the next call starts at byte 60 with
// 40 left. An interrupted call is repeated.
void writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return; // nowhere left to report a failing standard error
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

} // namespace

void write(const char *text, bool copyToTerminal)
{
    if (!text)
        return;
    ::syslog(LOG_USER | LOG_NOTICE, "%s", text);
    // A test that reads standard error (Always) sees every message.
    const bool always = g_stderrCopy.load(std::memory_order_relaxed) == StderrCopy::Always;
    // With copyToTerminal false only Always gets past this test; Never stops the copy in either
    // case.
    if ((!copyToTerminal && !always) || !shouldCopyToStderr())
        return;
    // Text and newline are joined first so that they can go out in a single write.
    std::string line(text);
    if (line.empty() || line.back() != '\n')
        line.push_back('\n');
    writeAll(STDERR_FILENO, line.data(), line.size());
}

void setStderrCopy(StderrCopy mode)
{
    g_stderrCopy.store(mode, std::memory_order_relaxed);
}

StderrCopy stderrCopy()
{
    return g_stderrCopy.load(std::memory_order_relaxed);
}

} // namespace Os::SystemLog
