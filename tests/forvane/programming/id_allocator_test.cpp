/*
 * Checks how an IdAllocator hands out, takes back and stores numbers below a fixed capacity.
 * Number 0 is taken from the start and doubles as the answer for "none left". The search runs
 * upward from a hint, the last number handed out, and wraps to the start after the highest number;
 * most expectations follow from where that hint stands. The stream tests then check that bits,
 * hint, count and capacity are restored together or not at all.
 */
#include "forvane/programming/id_allocator.h"

#include "record_kit/stored_types.h"
#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <vector>

using namespace Forvane;

namespace {

using OrvelloTest::StreamForm;

// Collects the results of repeated allocate calls, each of which moves the hint. A full allocator
// would add zeros to the list, so callers ask for no more than is free.
std::vector<quint32> allocateSome(IdAllocator &allocator, int count)
{
    std::vector<quint32> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(allocator.allocate());
    return ids;
}

TEST(IdAllocatorTest, NewAllocatorHandsOutFromOneUpward)
{
    IdAllocator allocator;
    EXPECT_EQ(allocator.getCapacity(), 100000u);
    // Number 0 is counted as used, so a new allocator starts at 1 rather than 0.
    EXPECT_EQ(allocator.getUsedCount(), 1u);
    EXPECT_EQ(allocator.peek(), 1u);
    EXPECT_EQ(allocateSome(allocator, 3), (std::vector<quint32>{1, 2, 3}));
    EXPECT_EQ(allocator.getUsedCount(), 4u);
    // The hint is the last number given, 3, not the next one to try.
    EXPECT_EQ(allocator.getSearchHint(), 3u);
}

TEST(IdAllocatorTest, ZeroAndNumbersBeyondTheCapacityAreNeverFree)
{
    IdAllocator allocator;
    EXPECT_FALSE(allocator.isFree(0));
    EXPECT_TRUE(allocator.isFree(99999));
    EXPECT_FALSE(allocator.isFree(100000));
    EXPECT_FALSE(allocator.isFree(0xFFFFFFFFu));

    allocator.release(0);
    EXPECT_FALSE(allocator.isFree(0));
    EXPECT_EQ(allocator.getUsedCount(), 1u);
}

TEST(IdAllocatorTest, ReleasedNumbersComeBackOnlyAfterTheSearchWraps)
{
    // Capacity 10 covers the numbers 0 to 9. Five allocations bring the count to 6 with number 0
    // included, and the release takes it back to 5.
    IdAllocator allocator(10);
    allocateSome(allocator, 5);
    allocator.release(2);
    EXPECT_TRUE(allocator.isFree(2));
    EXPECT_EQ(allocator.getUsedCount(), 5u);

    EXPECT_EQ(allocateSome(allocator, 4), (std::vector<quint32>{6, 7, 8, 9}));
    // Taking the last number sends the search back to the start.
    EXPECT_EQ(allocator.getSearchHint(), 0u);
    // The search now starts from 0: numbers 0 and 1 are taken, so the released 2 is the first free
    // one.
    EXPECT_EQ(allocator.peek(), 2u);
    EXPECT_EQ(allocator.allocate(), 2u);
}

TEST(IdAllocatorTest, TakingTheLastNumberOfTheFullRangeRestartsAtOne)
{
    IdAllocator allocator;
    // Passing true moves the hint to 99998, so one allocation reaches the end of the range without
    // handing out everything below it.
    allocator.markUsed(99998, true);
    EXPECT_EQ(allocator.allocate(), 99999u);
    EXPECT_EQ(allocator.getSearchHint(), 0u);
    EXPECT_EQ(allocator.allocate(), 1u);
}

TEST(IdAllocatorTest, FullAllocatorGivesZeroAndChangesNothing)
{
    // Capacity 6 leaves five numbers to give, 1 to 5, because 0 is never handed out.
    IdAllocator allocator(6);
    allocateSome(allocator, 5);
    const IdAllocator full = allocator;
    EXPECT_EQ(allocator.peek(), 0u);
    EXPECT_EQ(allocator.allocate(), 0u);
    EXPECT_TRUE(allocator == full);
}

TEST(IdAllocatorTest, MarkingAndReleasingCountAsTold)
{
    IdAllocator allocator;
    // With false the number is taken but the hint stays at 0, so the search still begins at 1.
    allocator.markUsed(7, false);
    EXPECT_EQ(allocator.getSearchHint(), 0u);
    EXPECT_EQ(allocator.peek(), 1u);
    // Marking a taken number is not checked: it counts again.
    allocator.markUsed(7, true);
    // The count is 1 for number 0 plus 2 for the two calls on number 7. The second call also moved
    // the hint to 7, hence the 8 below.
    EXPECT_EQ(allocator.getUsedCount(), 3u);
    EXPECT_EQ(allocator.peek(), 8u);

    // Number 9 is already free, so its release leaves the count alone.
    allocator.release(9);
    EXPECT_EQ(allocator.getUsedCount(), 3u);
    allocator.release(7);
    EXPECT_EQ(allocator.getUsedCount(), 2u);
    EXPECT_TRUE(allocator.isFree(7));
}

TEST(IdAllocatorTest, NumbersBeyondTheRangeAreIgnored)
{
    // Playlist numbers come from files, and a damaged one may carry any value.
    IdAllocator allocator;
    const IdAllocator fresh = allocator;
    allocator.markUsed(100000, true);
    allocator.markUsed(0xFFFFFFFEu, false);
    allocator.release(123456);
    EXPECT_TRUE(allocator == fresh);
}

TEST(IdAllocatorTest, ResetFreesEverythingButKeepsTheHint)
{
    IdAllocator allocator;
    allocateSome(allocator, 4);
    allocator.reset();
    EXPECT_EQ(allocator.getUsedCount(), 1u);
    // After reset the search goes on from 4, so the next number is 5 although 1 is free again.
    EXPECT_EQ(allocator.getSearchHint(), 4u);
    EXPECT_TRUE(allocator.isFree(1));
    EXPECT_FALSE(allocator.isFree(0));
    EXPECT_EQ(allocator.allocate(), 5u);
}

TEST(IdAllocatorTest, RegistryMakesAnAllocatorOfTheFullRange)
{
    registerArchiveTypes();
    const std::any made = TypeRegistry::createValue(TypeCode::FreeUserNumbers);
    // The pointer form of any_cast gives null on another type instead of throwing, so the
    // assertion below can report it.
    const IdAllocator *allocator = std::any_cast<IdAllocator>(&made);
    ASSERT_NE(allocator, nullptr);
    EXPECT_TRUE(*allocator == IdAllocator(100000));
}

TEST(IdAllocatorTest, StreamFormRoundTripsInBothForms)
{
    // 300 bits do not fill a whole number of bytes, and the release and the mark leave a gap at 3
    // and a lone taken number at 200.
    IdAllocator allocator(300);
    allocateSome(allocator, 70);
    allocator.release(3);
    allocator.markUsed(200, true);
    for (StreamForm form : {StreamForm::Binary, StreamForm::Text})
        OrvelloTest::expectRoundTrip(form, allocator);
}

TEST(IdAllocatorTest, StoredFieldsReplaceTheConstructedOnes)
{
    IdAllocator stored(130);
    allocateSome(stored, 65);
    const QByteArray body =
        OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.writeRecord(stored); });
    // Built with the default capacity of 100000, which the read must replace with 130. The stored
    // hint of 65 makes 66 the next number.
    IdAllocator read;
    OrvelloTest::openStreamBody(StreamForm::Binary, body)->readRecord(read);
    EXPECT_TRUE(read == stored);
    EXPECT_EQ(read.getCapacity(), 130u);
    EXPECT_EQ(read.allocate(), 66u);
}

TEST(IdAllocatorTest, StoredBitCountOtherThanTheCapacityIsRefused)
{
    IdAllocator stored(64);
    const QByteArray body = OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) {
        out.writeFramed(TypeCode::FreeUserNumbers, [&] {
            out.writeBitVector(stored.getFreeIds());
            // The hint of 0 and the count of 1 are those of a new allocator; the capacity of
            // 100000 is what disagrees with the 64 bits written before it.
            out.write(quint32(0)).write(quint32(1)).write(quint32(100000));
        });
    });
    IdAllocator read;
    try {
        OrvelloTest::openStreamBody(StreamForm::Binary, body)->readRecord(read);
        ADD_FAILURE() << "the read succeeded";
    } catch (const stream_read_error &error) {
        EXPECT_STREQ(error.what(), "Error reading from file");
        EXPECT_EQ(error.cause(), "a number table of 64 bits for a capacity of 100000") << error.cause().toStdString();
    }
    // A refused read leaves its target as it was, with no field partly taken over.
    EXPECT_TRUE(read == IdAllocator());
}

} // namespace
