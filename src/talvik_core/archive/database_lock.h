#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace Archive {

// A recursive lock that knows which thread holds it. The database compares
// the owner of its transponder lock with the calling thread to refuse edits
// from inside a change notification, so the owner must be readable from any
// thread without taking the lock.
class DatabaseLock
{
public:
    DatabaseLock() = default;
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;

    void lock()
    {
        if (!m_mutex.try_lock()) {
            m_waiting.fetch_add(1, std::memory_order_release);
            m_mutex.lock();
            m_waiting.fetch_sub(1, std::memory_order_relaxed);
        }
        if (m_depth++ == 0)
            m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }

    void unlock()
    {
        if (--m_depth == 0)
            m_owner.store(std::thread::id(), std::memory_order_relaxed);
        m_mutex.unlock();
    }

    // Only the owner itself can get a true answer, so a relaxed read is
    // enough: another thread never sees its own id stored here by mistake.
    bool isHeldByCurrentThread() const { return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

    // Threads that found the lock taken and wait for it (or are about to).
    // Lets a caller that holds the lock see that another thread has reached
    // it, e.g. that a commit now waits for the delivery in progress, without
    // guessing with a sleep.
    int waitingThreads() const { return m_waiting.load(std::memory_order_acquire); }

private:
    std::recursive_mutex m_mutex;
    std::atomic<int> m_waiting{0};
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0;
};

using DatabaseLockGuard = std::lock_guard<DatabaseLock>;
using DatabaseUniqueLock = std::unique_lock<DatabaseLock>;

} // namespace Archive
