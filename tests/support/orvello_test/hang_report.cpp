/*
 * Runs gdb as a child process to print stacks, on demand or from a detached watchdog thread that
 * sleeps until shortly before the test's time limit. The watchdog points gdb at its own process,
 * and a test that finishes earlier simply ends with the thread still asleep.
 */
#include "orvello_test/hang_report.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace OrvelloTest {

void writeStacksOf(pid_t target, const char *command)
{
    // Built before the fork: in a program with several threads the child should do little more
    // than exec.
    const std::string id = std::to_string(target);
    const char *const argv[] = {"gdb", "-nx",   "-batch", "-p", id.c_str(), "-ex", "set pagination off",
                                "-ex", command, nullptr};
    std::fflush(stderr);
    // Where Yama restricts tracing to ancestors, the process lets its own
    // child look at it.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const pid_t child = fork();
    if (child == 0) {
        // gdb prints to standard output, which is sent to standard error here.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(argv[0], const_cast<char *const *>(argv));
        // Reached only when gdb could not be started; _exit skips the parent's exit handlers.
        _exit(127);
    }
    if (child < 0) {
        std::perror("fork for the stacks");
        return;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            std::perror("waiting for gdb");
            return;
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "*** gdb did not write the stacks (status %d).\n", status);
    std::fflush(stderr);
}

void startHangReport()
{
    bool ok = false;
    const int limit = qEnvironmentVariableIntValue("ORVELLO_TEST_TIMEOUT", &ok);
    if (!ok || limit <= 0)
        return;
    // gdb needs some seconds to attach to a program with many threads and
    // to read its symbols.
    const int margin = std::min(40, limit / 4);
    // A limit of 120 s has a margin of 30 and waits 90; a limit of 600 s has 40 and waits 560.
    std::thread([wait = std::chrono::seconds(limit - margin)] {
        std::this_thread::sleep_for(wait);
        std::fprintf(stderr, "\n*** The test is near its time limit; the stacks of its threads follow.\n");
        writeStacksOf(getpid(), "thread apply all bt");
    }).detach();
}

} // namespace OrvelloTest
