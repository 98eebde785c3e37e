#pragma once

// What one step does to the process's resident memory, measured in a forked
// child that runs the step once: the peak it adds (the child's peak resident
// set less what it held at the fork) and what it still holds when the step
// has returned. The parent's memory, and whatever earlier iterations left,
// count for neither. A step that starts threads ends them before it returns.

#include <cstdio>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace OrvelloBench {

struct StepMemory
{
    double peakMiB = -1;
    double keptMiB = -1;
};

inline long residentPages()
{
    long size = 0;
    long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &size, &pages) != 2)
            pages = 0;
        std::fclose(statm);
    }
    return pages;
}

inline StepMemory measureStep(const std::function<void()> &step)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return {};
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        const double page = double(::sysconf(_SC_PAGESIZE));
        const long before = residentPages();
        step();
        struct rusage usage
        {};
        ::getrusage(RUSAGE_SELF, &usage);
        StepMemory measured;
        measured.peakMiB = (double(usage.ru_maxrss) * 1024.0 - double(before) * page) / (1 << 20);
        measured.keptMiB = double(residentPages() - before) * page / (1 << 20);
        [[maybe_unused]] const auto written = ::write(pipeEnds[1], &measured, sizeof measured);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    StepMemory measured;
    if (::read(pipeEnds[0], &measured, sizeof measured) != sizeof measured)
        measured = {};
    ::close(pipeEnds[0]);
    ::waitpid(child, nullptr, 0);
    return measured;
}

} // namespace OrvelloBench
