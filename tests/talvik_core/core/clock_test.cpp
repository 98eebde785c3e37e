/*
 * Checks the two counting clocks by the gap between readings on either side of a sleep, and the
 * epoch clock by holding it between two Qt readings.
 */
#include "talvik_core/core/clock.h"

#include "talvik_core/core/core_thread.h"

#include <QDateTime>

#include <gtest/gtest.h>

TEST(Clock, BootClockAdvancesAndNeverGoesBack)
{
    const qint64 first = millisecondsSinceBoot();
    EXPECT_GT(first, 0);
    sleepMilliseconds(20);
    const qint64 second = millisecondsSinceBoot();
    // Only a lower bound is checked, because a busy machine may sleep longer than asked.
    EXPECT_GE(second - first, 20);
}

TEST(Clock, ElapsedCountsFromTheFirstCall)
{
    const qint64 first = elapsedMilliseconds();
    EXPECT_GE(first, 0);
    sleepMilliseconds(15);
    EXPECT_GE(elapsedMilliseconds() - first, 15);
}

TEST(Clock, EpochMillisecondsFollowTheWallClock)
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 now = millisecondsSinceEpoch();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}
