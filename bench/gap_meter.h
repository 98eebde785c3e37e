#pragma once

// The gaps between turns of the GUI thread's event loop: a 1 ms timer that
// notes the longest time between two of its calls, and the most processor
// time the thread spent in one such gap. On a loaded machine the first also
// holds the time the thread waited for a core; the second is the thread's
// own work alone.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace OrvelloBench {

inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Gaps
{
    double longestMs = 0;
    double busiestMs = 0;
    // The thread's own processor time in the longest gap: the rest of that
    // gap it waited (for the disk, a lock or a core).
    double longestCpuMs = 0;

    // Keeps the worst of both, over the iterations of a benchmark.
    void widen(const Gaps &other)
    {
        if (other.longestMs > longestMs)
            longestCpuMs = other.longestCpuMs;
        longestMs = std::max(longestMs, other.longestMs);
        busiestMs = std::max(busiestMs, other.busiestMs);
    }
};

class GapMeter
{
public:
    GapMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { note(); });
    }
    void start()
    {
        m_longest = 0;
        m_busiest = 0;
        m_longestCpu = 0;
        m_since.start();
        m_cpuSince = threadCpuMs();
        m_timer.start();
    }
    // The gaps since start() or the last take(); the meter runs on.
    Gaps take()
    {
        note();
        const Gaps gaps{m_longest, m_busiest, m_longestCpu};
        m_longest = 0;
        m_busiest = 0;
        m_longestCpu = 0;
        return gaps;
    }
    Gaps stop()
    {
        const Gaps gaps = take();
        m_timer.stop();
        return gaps;
    }

private:
    void note()
    {
        const double cpu = threadCpuMs();
        const double gap = double(m_since.nsecsElapsed()) / 1e6;
        if (gap > m_longest) {
            m_longest = gap;
            m_longestCpu = cpu - m_cpuSince;
        }
        m_busiest = std::max(m_busiest, cpu - m_cpuSince);
        m_since.restart();
        m_cpuSince = cpu;
    }

    QTimer m_timer;
    QElapsedTimer m_since;
    double m_cpuSince = 0;
    double m_longest = 0;
    double m_busiest = 0;
    double m_longestCpu = 0;
};

} // namespace OrvelloBench
