/*
 * Checks the order in which ids come out of the allocator and how they go back in. Fresh ids count
 * up from 0 and are used first; released ids wait in a free list until enough have gathered or the
 * fresh ones run out. Claiming, retiring and rebuilding work on the same two pieces of state, the
 * next fresh id and the free list, which several tests read back.
 */
#include "talvik_core/archive/database_id_allocator.h"

#include <gtest/gtest.h>

namespace {

using Archive::IdAllocator;
using Ids = std::vector<uint32_t>;

TEST(IdAllocator, HandsOutFreshIdsThenReusesFreedOnesInOrder)
{
    IdAllocator allocator(4); // capacity 5
    for (uint32_t expected = 0; expected < 5; ++expected)
        EXPECT_EQ(allocator.allocate(), expected);
    // Fresh ids 0 to 4 are spent and nothing is free, so the result is empty rather than an error.
    EXPECT_EQ(allocator.allocate(), std::nullopt);

    allocator.release(1);
    allocator.release(3);
    EXPECT_EQ(allocator.allocate(), 1u);
    EXPECT_EQ(allocator.allocate(), 3u);
    EXPECT_EQ(allocator.allocate(), std::nullopt);
}

TEST(IdAllocator, ReusesFreedIdsOnlyPastTheThreshold)
{
    struct Case
    {
        uint32_t released;
        uint32_t expected;
    };
    // 150 ids handed out from a capacity of 1000; ids 0.. released in order.
    for (const Case &c : {Case{100, 150}, Case{101, 0}}) {
        // At 100 free ids the fresh id 150 still comes out; one more tips the choice to the free
        // list, whose first entry is 0.
        IdAllocator allocator(999);
        for (int i = 0; i < 150; ++i)
            allocator.allocate();
        for (uint32_t id = 0; id < c.released; ++id)
            allocator.release(id);
        EXPECT_EQ(allocator.allocate(), c.expected) << c.released << " released";
    }
}

TEST(IdAllocator, ClaimSkipsFreshIdsIntoTheFreeList)
{
    IdAllocator allocator(9999);
    EXPECT_TRUE(allocator.claim(7));
    EXPECT_EQ(allocator.freeIds(), (Ids{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(allocator.nextId(), 8u);

    EXPECT_TRUE(allocator.claim(3));
    // 3 lies below the next fresh id and has left the free list, so it counts as in use.
    EXPECT_FALSE(allocator.claim(3));
    EXPECT_EQ(allocator.freeIds(), (Ids{0, 1, 2, 4, 5, 6}));
    EXPECT_FALSE(allocator.claim(7));
    EXPECT_FALSE(allocator.claim(10000));
}

TEST(IdAllocator, ReleasingAnIdTwiceKeepsOneEntry)
{
    IdAllocator allocator(10);
    allocator.allocate();
    allocator.release(0);
    allocator.release(0);
    EXPECT_EQ(allocator.freeIds(), (Ids{0}));
}

TEST(IdAllocator, RetiredIdsLeaveTheFreeList)
{
    IdAllocator allocator(2);
    for (int i = 0; i < 3; ++i)
        allocator.allocate();
    allocator.release(0);
    allocator.release(1);
    EXPECT_TRUE(allocator.retire(0));
    EXPECT_FALSE(allocator.retire(0));
    EXPECT_EQ(allocator.allocate(), 1u);
    EXPECT_EQ(allocator.allocate(), std::nullopt);
}

TEST(IdAllocator, RebuildStartsFromTheGivenState)
{
    IdAllocator allocator(99);
    allocator.claim(50);
    allocator.rebuild(10, {2, 5});
    EXPECT_EQ(allocator.nextId(), 10u);
    EXPECT_EQ(allocator.freeIds(), (Ids{2, 5}));
    EXPECT_EQ(allocator.allocate(), 10u);
    EXPECT_FALSE(allocator.claim(3));
    EXPECT_TRUE(allocator.claim(5));
}

TEST(IdAllocator, NeverHandsOutTheNoneId)
{
    IdAllocator allocator(0xFFFFFFFFu);
    EXPECT_EQ(allocator.highestId(), IdAllocator::kLargestId);
    EXPECT_FALSE(allocator.claim(0xFFFFFFFFu));
}

} // namespace
