#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include <QMetaObject>

#include <pthread.h>

// Mutexes that record the thread holding them. The owner is written right
// after locking and cleared right before unlocking, so another thread (or the
// holder itself, re-entering from a notification it delivers) can ask who
// holds the lock. Both kinds meet the standard Lockable requirements, so
// std::lock_guard and std::unique_lock release them also on an exception.
template<typename Mutex>
class BasicOwnerRecordingMutex
{
public:
    BasicOwnerRecordingMutex() = default;
    BasicOwnerRecordingMutex(const BasicOwnerRecordingMutex &) = delete;
    BasicOwnerRecordingMutex &operator=(const BasicOwnerRecordingMutex &) = delete;

    void lock()
    {
        m_mutex.lock();
        recordOwner();
    }

    bool try_lock()
    {
        if (!m_mutex.try_lock())
            return false;
        recordOwner();
        return true;
    }

    void unlock()
    {
        if (--m_depth == 0)
            m_owner.store(pthread_t{}, std::memory_order_release);
        m_mutex.unlock();
    }

    bool tryLock() { return try_lock(); }

    // The holding thread (pthread_self of it), or 0 when free.
    pthread_t owner() const { return m_owner.load(std::memory_order_acquire); }
    bool isHeldByCurrentThread() const { return pthread_equal(owner(), pthread_self()) != 0; }

private:
    void recordOwner()
    {
        ++m_depth;
        m_owner.store(pthread_self(), std::memory_order_release);
    }

    Mutex m_mutex;
    std::atomic<pthread_t> m_owner{pthread_t{}};
    int m_depth = 0; // touched by the holder only
};

// A plain (non-recursive) mutex with its owner.
using OwnerRecordingMutex = BasicOwnerRecordingMutex<std::mutex>;
// A recursive mutex with its owner; the owner stays recorded until the last
// nested unlock.
using OwnerRecordingRecursiveMutex = BasicOwnerRecordingMutex<std::recursive_mutex>;

// Takes both mutexes without ever waiting on one while holding the other, so
// two threads that take the same pair in opposite orders cannot deadlock.
// Returns with both held; release each with unlock().
void lockBoth(OwnerRecordingMutex &first, OwnerRecordingMutex &second);

// A nesting scope: lock() is the notification when a scope opens, released()
// when the last one closes. The base class does nothing in either; a
// framework that brackets its edit scopes with it decides itself when the
// count goes from 0 to 1 (setLockCount) and calls lock().
class ScopeLockable
{
public:
    ScopeLockable() = default;
    ScopeLockable(const ScopeLockable &) = delete;
    ScopeLockable &operator=(const ScopeLockable &) = delete;
    virtual ~ScopeLockable();

    virtual void lock();
    // Decrements a positive count and calls released() when it reaches 0; a
    // count of 0 stays 0 and nothing is called.
    void unlock();

    std::int32_t lockCount() const { return m_count; }
    void setLockCount(std::int32_t count) { m_count = count; }

protected:
    virtual void released();

private:
    std::int32_t m_count = 0;
};

// Holds one Qt connection and disconnects it when a new one takes its place
// or when the holder ends.
class ScopedConnection
{
public:
    ScopedConnection() = default;
    ScopedConnection(const QMetaObject::Connection &connection); // NOLINT: implicit on purpose
    ScopedConnection(QMetaObject::Connection &&connection) noexcept; // NOLINT
    ScopedConnection(ScopedConnection &&other) noexcept;
    ScopedConnection(const ScopedConnection &) = delete;
    ~ScopedConnection();

    ScopedConnection &operator=(const QMetaObject::Connection &connection);
    ScopedConnection &operator=(QMetaObject::Connection &&connection);
    ScopedConnection &operator=(ScopedConnection &&other);
    ScopedConnection &operator=(const ScopedConnection &) = delete;

    const QMetaObject::Connection &connection() const { return m_connection; }
    bool isConnected() const { return static_cast<bool>(m_connection); }
    void disconnect();

private:
    QMetaObject::Connection m_connection;
};
