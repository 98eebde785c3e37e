/*
 * Pushes written file data to disk, either directly on one descriptor or through a queue served by
 * worker threads. add() puts a job in m_jobs and wakes a worker, which syncs and closes the
 * descriptor outside the lock and then signals m_room, where both add() and finish() wait. The one
 * mutex guards the jobs, the busy count, the first error and the stop flag.
 */
#include "os/data_flush.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace Os {

void startWriteBack(int fd)
{
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool waitForData(int fd)
{
    if (::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) ==
        0)
        return true;
    // These three mean that the ranged call does not work for this descriptor, so a data sync is
    // tried; others, such as EIO, are real failures and keep their errno.
    if (errno != EINVAL && errno != ENOSYS && errno != ESPIPE)
        return false;
    return ::fdatasync(fd) == 0;
}

FlushQueue::FlushQueue(std::size_t capacity) : m_capacity(std::clamp<std::size_t>(capacity, Threads, MaxWaiting))
{
}

// A reserve of 400 gives 100; 8 gives 2, raised to Threads (4); 4096 gives 1024, cut to MaxWaiting
// (256).
std::size_t FlushQueue::capacityForReserve(std::optional<long long> reserve)
{
    if (!reserve)
        return MaxWaiting;
    return std::clamp<std::size_t>(std::size_t(std::max(0LL, *reserve / 4)), Threads, MaxWaiting);
}

FlushQueue::~FlushQueue()
{
    {
        const std::lock_guard lock(m_mutex);
        // Left unfinished (the work failed): what waits is closed unsynced.
        m_jobs.clear();
        m_stopping = true;
    }
    m_work.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

void FlushQueue::add(FileDescriptor fd, Kind kind)
{
    std::unique_lock lock(m_mutex);
    // Started on first use: an unpack that writes nothing costs no threads.
    if (m_threads.empty()) {
        m_threads.reserve(Threads);
        for (unsigned i = 0; i < Threads; ++i)
            m_threads.emplace_back([this] { work(); });
    }
    // Jobs being synced still hold an open descriptor, so they count against the capacity along
    // with the waiting ones.
    m_room.wait(lock, [this] { return m_jobs.size() + m_busy < m_capacity; });
    m_jobs.push_back({std::move(fd), kind});
    lock.unlock();
    m_work.notify_one();
}

int FlushQueue::finish()
{
    std::unique_lock lock(m_mutex);
    m_room.wait(lock, [this] { return m_jobs.empty() && m_busy == 0; });
    return m_error;
}

void FlushQueue::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        // Woken with no job means stopping; a worker leaves only once the queue is empty, which is
        // why the destructor clears it first.
        if (m_jobs.empty())
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        ++m_busy;
        lock.unlock();
        // Taken out of its owner so that the result of close() can be seen; FileDescriptor drops
        // it.
        const int fd = job.fd.release();
        int result = job.kind == Kind::File ? ::fdatasync(fd) : ::fsync(fd);
        int error = result == 0 ? 0 : errno;
        // A write-back error may also surface only at the close.
        if (::close(fd) != 0 && error == 0 && errno != EINTR)
            error = errno;
        lock.lock();
        --m_busy;
        if (error != 0 && m_error == 0)
            m_error = error;
        // Wakes all, because add() and finish() wait on the same condition with different
        // predicates.
        m_room.notify_all();
    }
}

} // namespace Os
