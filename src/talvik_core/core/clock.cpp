/*
 * Reads the boot clock and the wall clock in milliseconds, giving 0 for a failed read.
 */
#include "talvik_core/core/clock.h"

#include "os/boot_clock.h"

#include <sys/time.h>

qint64 millisecondsSinceBoot()
{
    return Os::bootClockMilliseconds().value_or(0);
}

qint64 elapsedMilliseconds()
{
    // Initialised once, even when several threads call first together.
    static const qint64 start = millisecondsSinceBoot();
    return millisecondsSinceBoot() - start;
}

qint64 millisecondsSinceEpoch()
{
    timeval now{};
    if (gettimeofday(&now, nullptr) != 0)
        return 0;
    return qint64(now.tv_sec) * 1000 + now.tv_usec / 1000;
}
