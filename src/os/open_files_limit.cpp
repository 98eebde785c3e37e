/*
 * Reads and raises the RLIMIT_NOFILE soft limit, and works out how many of those descriptors to
 * hold back. An empty optional passes through descriptorReserve() unchanged, so the result of
 * either limit function can be handed to it directly.
 */
#include "os/open_files_limit.h"

#include <QtGlobal>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#endif

#include <QDebug>

namespace Os {

std::optional<long long> openFilesLimit()
{
#ifdef Q_OS_UNIX
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return static_cast<long long>(limit.rlim_cur);
#else
    return std::nullopt;
#endif
}

// A limit of 4096 gives 1024 (a quarter), 1024 gives 256, and 300 gives 150, since half is then
// less than 256 but more than the quarter of 75. A negative limit counts as 0.
std::optional<long long> descriptorReserve(std::optional<long long> openFiles)
{
    if (!openFiles)
        return std::nullopt;
    const long long limit = std::max(0LL, *openFiles);
    return std::max(limit / 4, std::min(256LL, limit / 2));
}

std::optional<long long> raiseOpenFilesLimit()
{
#ifdef Q_OS_UNIX
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        qWarning("Could not read the open-files limit: %s", std::strerror(errno));
        return std::nullopt;
    }
    if (limit.rlim_cur != limit.rlim_max) {
        const rlim_t before = limit.rlim_cur;
        limit.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            qWarning("Could not raise the open-files limit from %llu: %s", static_cast<unsigned long long>(before),
                     std::strerror(errno));
        }
    }
    // Read again rather than taken from the struct, so that after a refused raise the old limit is
    // returned.
    return openFilesLimit();
#else
    return std::nullopt;
#endif
}

} // namespace Os
