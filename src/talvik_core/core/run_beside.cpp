/*
 * Hands a blocking job to a helper thread while the calling thread polls a flag under a mutex and
 * runs a callback between polls. An exception from the job is carried back and rethrown after the
 * join. A process-wide mode decides whether waitForDiskBeside takes that route or does the job in
 * place.
 */
#include "talvik_core/core/run_beside.h"

#include "talvik_core/core/log.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

void runBeside(const std::function<void()> &work, const std::function<void()> &turn)
{
    // A caller beside the application's thread already waits for nobody's
    // window, and its turns would run the window's work on the wrong thread.
    if (const QCoreApplication *application = QCoreApplication::instance();
        application && QThread::currentThread() != application->thread()) {
        work();
        return;
    }
    std::mutex mutex;
    std::condition_variable finishedChanged;
    bool finished = false;
    std::exception_ptr thrown;
    const auto run = [&] {
        std::exception_ptr caught;
        try {
            work();
        } catch (...) {
            caught = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        thrown = caught;
        finished = true;
        finishedChanged.notify_all();
    };
    {
        // Declared after the mutex, condition and flag it uses, so it is joined before they are
        // destroyed, even when turn throws.
        std::jthread worker;
        try {
            worker = std::jthread(run);
        } catch (const std::system_error &failure) {
            logLine(LogLevel::Warning, "Working on the calling thread: %s", failure.what());
            // No lock is held yet, so run can take the mutex itself; finished is then already true
            // and the loop below ends without a turn.
            run();
        }
        std::unique_lock lock(mutex);
        while (!finishedChanged.wait_for(lock, std::chrono::milliseconds(20), [&] { return finished; })) {
            // Holding the mutex during turn would keep the worker from reporting its end.
            lock.unlock();
            if (turn)
                turn();
            lock.lock();
        }
    }
    if (thrown)
        std::rethrow_exception(thrown);
}

namespace {

std::atomic<DiskWaits> g_diskWaits{DiskWaits::Beside};

} // namespace

void setDiskWaits(DiskWaits where)
{
    g_diskWaits.store(where, std::memory_order_relaxed);
}

DiskWaits diskWaits()
{
    return g_diskWaits.load(std::memory_order_relaxed);
}

void waitForDiskBeside(const std::function<void()> &work, const std::function<void()> &turn)
{
    if (diskWaits() == DiskWaits::Here) {
        work();
        return;
    }
    runBeside(work, turn);
}
