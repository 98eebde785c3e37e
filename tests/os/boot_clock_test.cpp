/*
 * Takes two readings of the boot clock around a 25 ms sleep, so the second must be at least 25
 * higher.
 */
#include "os/boot_clock.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

TEST(BootClock, CountsSinceBootAndAdvances)
{
    const std::optional<qint64> first = Os::bootClockMilliseconds();
    ASSERT_TRUE(first.has_value());
    EXPECT_GT(*first, 0);
    QThread::msleep(25);
    const std::optional<qint64> second = Os::bootClockMilliseconds();
    ASSERT_TRUE(second.has_value());
    EXPECT_GE(*second - *first, 25);
}
