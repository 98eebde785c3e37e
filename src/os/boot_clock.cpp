/*
 * Reads CLOCK_BOOTTIME and folds it into whole milliseconds, dropping the remainder: 5 s and
 * 1,999,999 ns give 5001.
 */
#include "os/boot_clock.h"

#include <time.h>

namespace Os {

std::optional<qint64> bootClockMilliseconds()
{
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return std::nullopt;
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace Os
