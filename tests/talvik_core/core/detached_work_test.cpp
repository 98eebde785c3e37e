#include "talvik_core/core/detached_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

// The pieces run in their order on a thread that is not the caller's, and
// a wait for one key returns once that piece has ended, while a later piece
// is still held: a caller waits for the work it is about to use, not for
// the rest.
TEST(DetachedWork, AWaitForAKeyEndsWithItsPieceAndTheRestGoesOnBeside)
{
    DetachedWork work;
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<bool> elsewhere = true;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    const auto piece = [&](int n) {
        return [&, n] {
            elsewhere = elsewhere && std::this_thread::get_id() != caller;
            const std::lock_guard lock(mutex);
            order.push_back(n);
        };
    };
    work.start({{QStringLiteral("first"), piece(1)},
                {QStringLiteral("held"),
                 [&, released] {
                     released.wait();
                     piece(2)();
                 }},
                {QStringLiteral("last"), piece(3)}},
               QStringLiteral("Test pieces"));

    work.waitUntilDone(QStringLiteral("first"));
    {
        const std::lock_guard lock(mutex);
        EXPECT_EQ(order, std::vector<int>{1});
    }
    // A key that names nothing running is no wait.
    work.waitUntilDone(QStringLiteral("nothing"));

    release.set_value();
    work.waitForAll();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(elsewhere);
}
