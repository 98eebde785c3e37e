// The stall probe of the window tests: with ORVELLO_STALL_PROBE=N in the
// environment, each stretch of more than N ms in which the GUI thread's
// event dispatcher neither wakes nor goes to sleep (the thread is held:
// a blocking wait, a join, long work) is written to standard error with the
// test it fell in, its length, the GUI thread's processor time in it, and
// with ORVELLO_STALL_PROBE_STACKS=1 also the GUI thread's stack, taken by
// gdb while the stretch lasts. A nested event loop passes through the
// dispatcher (and runs the probe's 1 ms timer) and is no stall. Without the
// variable nothing is installed.
//
// While gdb takes the stack the process stands still: the length written
// for that stretch holds the gdb time too; without stacks it is the
// stretch's own.

#include "orvello_test/hang_report.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

long long steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double cpuMs(clockid_t clock)
{
    timespec now{};
    if (clock_gettime(clock, &now) != 0)
        return 0;
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

class StallProbe : public testing::EmptyTestEventListener
{
public:
    StallProbe(long long limitMs, bool stacks) : m_limitMs(limitMs), m_stacks(stacks) {}

    void OnTestStart(const testing::TestInfo &info) override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_test = std::string(info.test_suite_name()) + "." + info.name();
        }
        if (!m_watch.joinable() && QCoreApplication::instance())
            install();
    }

    void OnTestProgramEnd(const testing::UnitTest &) override
    {
        m_stopping = true;
        delete m_ticker;
        m_ticker = nullptr;
        if (m_watch.joinable())
            m_watch.join();
    }

private:
    void install()
    {
        m_guiTid = long(syscall(SYS_gettid));
        if (pthread_getcpuclockid(pthread_self(), &m_guiClock) != 0)
            m_guiClock = CLOCK_THREAD_CPUTIME_ID;
        QAbstractEventDispatcher *dispatcher =
            QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
        if (!dispatcher)
            return;
        // The processor time first: the watch reads the pair the other way
        // round, and a turn it sees has its time stored.
        const auto turn = [this] {
            m_lastTurnCpu = cpuMs(m_guiClock);
            m_lastTurn = steadyMs();
        };
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, turn);
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, turn);
        // The GLib dispatcher does not say every turn it makes: a 1 ms
        // timer marks those too, in any loop the thread runs.
        m_ticker = new QTimer(QCoreApplication::instance());
        m_ticker->setTimerType(Qt::PreciseTimer);
        m_ticker->setInterval(1);
        QObject::connect(m_ticker, &QTimer::timeout, turn);
        m_ticker->start();
        m_lastTurn = steadyMs();
        m_watch = std::thread([this] { watch(); });
    }

    void watch()
    {
        long long stallFrom = -1;
        double cpuFrom = 0;
        bool stacked = false;
        while (!m_stopping) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const long long last = m_lastTurn;
            const long long now = steadyMs();
            if (now - last > m_limitMs && stallFrom != last) {
                stallFrom = last;
                cpuFrom = m_lastTurnCpu;
                stacked = false;
            }
            if (m_stacks && stallFrom == last && !stacked && !m_stopping) {
                stacked = true;
                std::fprintf(stderr, "stall probe: over %lld ms in %s; the GUI thread's stack:\n", now - last,
                             test().c_str());
                OrvelloTest::writeStacksOf(pid_t(m_guiTid), "bt 40");
            }
            const long long ended = m_lastTurn;
            if (stallFrom >= 0 && stallFrom != ended) {
                std::fprintf(stderr, "stall probe: %lld ms, %.0f ms of them the GUI thread's processor time, in %s\n",
                             ended - stallFrom, m_lastTurnCpu - cpuFrom, test().c_str());
                stallFrom = -1;
            }
        }
    }

    std::string test()
    {
        const std::lock_guard lock(m_mutex);
        return m_test;
    }

    const long long m_limitMs;
    const bool m_stacks;
    std::atomic<long long> m_lastTurn{0};
    std::atomic<double> m_lastTurnCpu{0};
    std::atomic<bool> m_stopping{false};
    long m_guiTid = 0;
    clockid_t m_guiClock = CLOCK_THREAD_CPUTIME_ID;
    QTimer *m_ticker = nullptr;
    std::thread m_watch;
    std::mutex m_mutex;
    std::string m_test;
};

[[maybe_unused]] const bool probeInstalled = [] {
    const char *limit = std::getenv("ORVELLO_STALL_PROBE");
    if (!limit || std::atoll(limit) <= 0)
        return false;
    const char *stacks = std::getenv("ORVELLO_STALL_PROBE_STACKS");
    testing::UnitTest::GetInstance()->listeners().Append(
        new StallProbe(std::atoll(limit), stacks && std::string(stacks) == "1"));
    return true;
}();

} // namespace
