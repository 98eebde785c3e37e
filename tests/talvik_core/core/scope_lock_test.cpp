/*
 * Checks the locking helpers and the connection holder. The mutexes record which thread holds
 * them, lockBoth takes two without deadlock, ScopeLockable counts nested scopes and reports the
 * last release, and ScopedConnection ends a Qt connection with its own life. Threads are joined
 * before results are read.
 */
#include "talvik_core/core/scope_lock.h"

#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <QObject>
#include <gtest/gtest.h>

TEST(OwnerRecordingMutex, RecordsTheHolderAlsoWhenLeftByAnException)
{
    OwnerRecordingMutex mutex;
    // A default pthread_t stands for no owner.
    EXPECT_EQ(mutex.owner(), pthread_t{});
    try {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(mutex.isHeldByCurrentThread());
        // Asked from another thread while this one still holds the mutex, so a plain locked flag
        // would not pass.
        std::thread([&] { EXPECT_FALSE(mutex.isHeldByCurrentThread()); }).join();
        // Unwinding destroys the lock_guard before the handler runs, so the owner must be cleared
        // by then.
        throw std::runtime_error("leave");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(mutex.owner(), pthread_t{});
    EXPECT_TRUE(mutex.tryLock());
    EXPECT_TRUE(mutex.isHeldByCurrentThread());
    mutex.unlock();
}

TEST(OwnerRecordingMutex, RecursiveKeepsTheOwnerUntilTheLastUnlock)
{
    OwnerRecordingRecursiveMutex mutex;
    mutex.lock();
    mutex.lock();
    // One of two locks is given back, so the thread still owns the mutex.
    mutex.unlock();
    EXPECT_TRUE(mutex.isHeldByCurrentThread());
    mutex.unlock();
    EXPECT_EQ(mutex.owner(), pthread_t{});
}

TEST(LockBoth, OppositeOrdersOnManyThreadsNeverDeadlock)
{
    OwnerRecordingMutex a;
    OwnerRecordingMutex b;
    // A plain long: the increments are kept apart only by the two mutexes. Four threads of 20000
    // rounds must give exactly 80000; a lost update would show.
    long counter = 0;
    constexpr int rounds = 20000;
    auto work = [&](OwnerRecordingMutex &first, OwnerRecordingMutex &second) {
        for (int i = 0; i < rounds; ++i) {
            lockBoth(first, second);
            EXPECT_TRUE(first.isHeldByCurrentThread());
            EXPECT_TRUE(second.isHeldByCurrentThread());
            ++counter;
            second.unlock();
            first.unlock();
        }
    };
    std::vector<std::thread> threads;
    threads.emplace_back(work, std::ref(a), std::ref(b));
    // The arguments are swapped, so two threads ask for b and a while the others ask for a and b.
    // Taking them one after the other in argument order could deadlock.
    threads.emplace_back(work, std::ref(b), std::ref(a));
    threads.emplace_back(work, std::ref(a), std::ref(b));
    threads.emplace_back(work, std::ref(b), std::ref(a));
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(counter, 4L * rounds);
    EXPECT_EQ(a.owner(), pthread_t{});
    EXPECT_EQ(b.owner(), pthread_t{});
}

namespace {

// Counts calls of the release hook, which the base leaves without effect.
class CountingScope : public ScopeLockable
{
public:
    int releases = 0;

protected:
    void released() override { ++releases; }
};

} // namespace

TEST(ScopeLockable, UnlockCountsDownAndReportsTheLastRelease)
{
    CountingScope scope;
    // Unlocking at zero neither goes negative nor reports a release.
    scope.unlock();
    EXPECT_EQ(scope.lockCount(), 0);
    EXPECT_EQ(scope.releases, 0);

    // Sets the depth directly: from 2, the first unlock gives 1 silently and the second gives 0
    // and reports once.
    scope.setLockCount(2);
    scope.unlock();
    EXPECT_EQ(scope.lockCount(), 1);
    EXPECT_EQ(scope.releases, 0);
    scope.unlock();
    EXPECT_EQ(scope.lockCount(), 0);
    EXPECT_EQ(scope.releases, 1);
    scope.unlock();
    EXPECT_EQ(scope.releases, 1);

    ScopeLockable plain; // the base does nothing around its scopes
    plain.lock();
    plain.unlock();
    EXPECT_EQ(plain.lockCount(), 0);
}

namespace {

// A signal source with a counter. The lambda keeps this, so the object must stay where it is while
// connected.
struct Emitter
{
    QObject object;
    int calls = 0;

    QMetaObject::Connection connect()
    {
        return QObject::connect(&object, &QObject::objectNameChanged, [this] { ++calls; });
    }
    // The signal comes only when the name really changes, so each call makes it one character
    // longer.
    void emitOnce() { object.setObjectName(object.objectName() + QLatin1Char('x')); }
};

} // namespace

TEST(ScopedConnection, DisconnectsWhatItHeldBeforeTakingANewOne)
{
    Emitter first;
    Emitter second;
    {
        ScopedConnection holder(first.connect());
        first.emitOnce();
        EXPECT_EQ(first.calls, 1);

        holder = second.connect(); // the live connection goes
        first.emitOnce();
        second.emitOnce();
        EXPECT_EQ(first.calls, 1);
        EXPECT_EQ(second.calls, 1);

        // Ends the connection behind the holder's back, leaving it with a dead handle.
        QObject::disconnect(holder.connection());
        const QMetaObject::Connection replacement = first.connect();
        holder = replacement; // the old one is already gone: only replaced
        first.emitOnce();
        EXPECT_EQ(first.calls, 2);
    }
    first.emitOnce(); // ended with the holder
    EXPECT_EQ(first.calls, 2);
}

TEST(ScopedConnection, MovingHandsTheConnectionOver)
{
    Emitter emitter;
    ScopedConnection source(emitter.connect());
    ScopedConnection target(std::move(source));
    EXPECT_FALSE(source.isConnected());
    EXPECT_TRUE(target.isConnected());

    // The alias names the same object, making the next line a self-move, which must not drop the
    // connection.
    ScopedConnection &alias = target;
    target = std::move(alias); // moving into itself changes nothing
    EXPECT_TRUE(target.isConnected());
    emitter.emitOnce();
    EXPECT_EQ(emitter.calls, 1);

    {
        ScopedConnection other;
        // After this the connection belongs to other and ends at the closing brace, so the last
        // emission is not counted.
        other = std::move(target);
        EXPECT_FALSE(target.isConnected());
    }
    emitter.emitOnce();
    EXPECT_EQ(emitter.calls, 1);
}
