#include "talvik_core/core/core_thread.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include <gtest/gtest.h>

#include <pthread.h>

namespace {

struct Work
{
    std::atomic<int> runs{0};
    std::atomic<bool> release{false};
    CoreThread::Handle ranOn = 0;
    char name[16] = {};
    int policy = -1;
};

void countRun(void *data)
{
    auto *work = static_cast<Work *>(data);
    work->ranOn = currentThreadId();
    pthread_getname_np(pthread_self(), work->name, sizeof work->name);
    sched_param parameters{};
    pthread_getschedparam(pthread_self(), &work->policy, &parameters);
    while (!work->release)
        yieldThread();
    ++work->runs;
}

void throwError(void *data)
{
    ++static_cast<Work *>(data)->runs;
    throw std::runtime_error("worker failed");
}

} // namespace

TEST(CoreThread, RunsWaitsAndNamesTheThread)
{
    Work work;
    CoreThread thread;
    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(thread.handle(), 0u);

    thread.start(&countRun, &work, "orvello-worker-long-name", 2);
    EXPECT_TRUE(thread.isRunning());
    EXPECT_NE(thread.handle(), 0u);
    EXPECT_NE(thread.handle(), currentThreadId());
    work.release = true;
    thread.wait();

    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(thread.handle(), 0u);
    EXPECT_EQ(work.runs, 1);
    EXPECT_NE(work.ranOn, currentThreadId());
    EXPECT_STREQ(work.name, "orvello-worker-");
    thread.wait(); // nothing left to wait for
}

TEST(CoreThread, HighestPriorityStartsEvenWhenRealTimeIsRefused)
{
    Work work;
    work.release = true;
    CoreThread thread;
    thread.start(&countRun, &work, "realtime", 6);
    thread.wait();
    EXPECT_EQ(work.runs, 1);
    // Round-robin when the process may have it, the inherited policy otherwise.
    EXPECT_TRUE(work.policy == SCHED_RR || work.policy == SCHED_OTHER) << work.policy;
}

TEST(CoreThread, ExceptionEndsOnlyTheThread)
{
    Work work;
    CoreThread thread;
    thread.start(&throwError, &work, "thrower", 0);
    thread.wait();
    EXPECT_EQ(work.runs, 1);
    EXPECT_FALSE(thread.isRunning());
}

TEST(CoreThread, ManyThreadsShareOneConditionAndEachWaitsForItsOwn)
{
    constexpr int kThreads = 8;
    Work work[kThreads];
    CoreThread threads[kThreads];
    for (int i = 0; i < kThreads; ++i)
        threads[i].start(&countRun, &work[i], "many", i % 4);
    for (int i = kThreads - 1; i >= 0; --i) {
        work[i].release = true;
        threads[i].wait();
        EXPECT_EQ(work[i].runs, 1);
        if (i > 0) {
            EXPECT_TRUE(threads[i - 1].isRunning());
        }
    }
}

TEST(CoreThread, DestructionWaitsForTheThread)
{
    Work work;
    {
        CoreThread thread;
        work.release = true;
        thread.start(&countRun, &work, "scoped", 1);
    }
    EXPECT_EQ(work.runs, 1);
}

TEST(CoreThread, SleepLastsAtLeastTheTimeAsked)
{
    const auto start = std::chrono::steady_clock::now();
    sleepMilliseconds(30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    sleepMilliseconds(0);
}

namespace {

std::atomic<bool> processExiting{false};

void finishWhenTheProcessExits(void *)
{
    while (!processExiting)
        yieldThread();
}

} // namespace

// Nobody has to wait for a thread, so one may finish while exit() already
// runs the destructors of static objects. Under ThreadSanitizer a finishing
// thread that touches a destroyed lock or condition makes the child exit 66.
TEST(CoreThreadDeathTest, ThreadFinishingDuringExitTouchesNothingDestroyed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static CoreThread *thread = new CoreThread; // never waited for, never destroyed
            thread->start(&finishWhenTheProcessExits, nullptr, "at-exit", 2);
            // Runs before the statics made by start() are destroyed; the
            // pause lets the thread finish while exit() goes on.
            std::atexit([] {
                processExiting = true;
                sleepMilliseconds(50);
            });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
