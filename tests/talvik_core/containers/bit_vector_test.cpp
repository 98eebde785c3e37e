/*
 * Checks the helpers around BitSet: visiting runs of set bits, listing set bits in order, bounded
 * single-bit access that grows on request, and conversion to and from bytes. Small builders make
 * the bit sets, and the run visitor's output is collected into pairs for comparison. Many sizes
 * and indexes lie next to multiples of 64, where a bit set goes on into its next block.
 */
#include "talvik_core/containers/bit_vector.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using BitRun = std::pair<std::uint32_t, std::uint32_t>;

BitSet bitsOf(std::size_t size, std::initializer_list<std::uint32_t> indexes)
{
    BitSet bits(size);
    for (std::uint32_t index : indexes)
        bits.set(index);
    return bits;
}

// Both ends of a run are inclusive, so a lone bit 5 gives {5, 5}.
std::vector<BitRun> runsOf(const BitSet &bits)
{
    std::vector<BitRun> runs;
    forEachBitRun(bits, [&](std::uint32_t first, std::uint32_t last) { runs.emplace_back(first, last); });
    return runs;
}

// last is included, hence the + 1 in the length: 60 to 127 sets 68 bits.
BitSet rangeOf(std::size_t size, std::size_t first, std::size_t last)
{
    BitSet bits(size);
    bits.set(first, last - first + 1, true);
    return bits;
}

} // namespace

TEST(BitVector, RunsOfConsecutiveSetBits)
{
    struct Case
    {
        const char *name;
        BitSet bits;
        std::vector<BitRun> runs;
    };
    // Bits 63, 64 and 65 lie in two blocks but must come out as the single run {63, 65}. With 70
    // bits all set, the run has to end at 69 and not at the end of the second block.
    const std::vector<Case> cases = {
        {"no blocks", BitSet(), {}},
        {"all clear", BitSet(300), {}},
        {"only bit 0", bitsOf(10, {0}), {{0, 0}}},
        {"across a block boundary", bitsOf(100, {0, 1, 2, 5, 63, 64, 65}), {{0, 2}, {5, 5}, {63, 65}}},
        {"all set, partial block", BitSet(70).set(), {{0, 69}}},
        {"all set, whole blocks", BitSet(128).set(), {{0, 127}}},
        {"runs at both ends", bitsOf(130, {0, 1, 128, 129}), {{0, 1}, {128, 129}}},
        {"run ends on a block end", rangeOf(256, 60, 127), {{60, 127}}},
        {"run starts on a block start", rangeOf(256, 128, 200), {{128, 200}}},
        {"run over many blocks", rangeOf(1000, 3, 900), {{3, 900}}},
        {"alternating", bitsOf(8, {0, 2, 4, 6}), {{0, 0}, {2, 2}, {4, 4}, {6, 6}}},
        {"last bit of a whole block", bitsOf(64, {63}), {{63, 63}}},
        {"far apart", bitsOf(1u << 20, {7, 500000, 1048575}), {{7, 7}, {500000, 500000}, {1048575, 1048575}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runsOf(c.bits), c.runs);
    }
}

TEST(BitVector, RunVisitNeedsACallbackOnlyWhenThereIsARun)
{
    // Without a run the empty callback is never called; with bit 3 set it is, and an empty
    // std::function throws.
    EXPECT_NO_THROW(forEachBitRun(BitSet(10), BitRunCallback()));
    EXPECT_THROW(forEachBitRun(bitsOf(10, {3}), BitRunCallback()), std::bad_function_call);
}

TEST(BitVector, SetBitsAscending)
{
    const BitSet bits = bitsOf(200, {0, 63, 64, 150, 199});
    std::vector<std::size_t> seen;
    for (std::size_t index : BitVector::setBits(bits))
        seen.push_back(index);
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 63, 64, 150, 199}));

    const BitSet empty(100);
    EXPECT_EQ(BitVector::setBits(empty).begin(), BitVector::setBits(empty).end());
    // The end position can be dereferenced here and gives the largest std::size_t, which is no
    // valid index.
    EXPECT_EQ(*BitVector::setBits(empty).end(), ~std::size_t{0});
}

TEST(BitVector, MakeAndBoundedTests)
{
    EXPECT_EQ(BitVector::make(100), BitSet(100));
    EXPECT_EQ(BitVector::make(100, BitVector::NoBit).count(), 0u);
    EXPECT_EQ(BitVector::make(100, 5), bitsOf(100, {5}));
    // An index equal to the size is one past the last bit: it sets nothing and does not enlarge
    // the set.
    EXPECT_EQ(BitVector::make(100, 100).count(), 0u);
    EXPECT_EQ(BitVector::make(100, 100).size(), 100u);

    BitSet bits = bitsOf(10, {9});
    EXPECT_TRUE(BitVector::test(bits, 9));
    EXPECT_FALSE(BitVector::test(bits, 10));
    EXPECT_FALSE(BitVector::test(bits, BitVector::NoBit));
}

TEST(BitVector, SetFlipAndResetGrowOnlyWhenAsked)
{
    BitSet bits(10);
    // Bit 10 is outside a set of ten bits. Without leave to grow, the call returns false and the
    // size stays.
    EXPECT_FALSE(BitVector::set(bits, 10, false));
    EXPECT_EQ(bits.size(), 10u);
    EXPECT_FALSE(BitVector::flip(bits, 12, false));
    EXPECT_EQ(bits.size(), 10u);
    EXPECT_FALSE(BitVector::reset(bits, 10));

    BitSet grown;
    // Growing makes the size index + 1, so bit 64 in an empty set gives 65 bits, which take two
    // blocks.
    EXPECT_TRUE(BitVector::set(grown, 64, true));
    EXPECT_EQ(grown.size(), 65u);
    EXPECT_EQ(grown.num_blocks(), 2u);
    EXPECT_EQ(grown, bitsOf(65, {64}));

    // The added bits start clear, so flipping 127 sets it; together with 64 that makes two.
    EXPECT_TRUE(BitVector::flip(grown, 127, true));
    EXPECT_EQ(grown.size(), 128u);
    EXPECT_EQ(grown.count(), 2u);
    EXPECT_TRUE(BitVector::flip(grown, 64, false));
    EXPECT_TRUE(BitVector::reset(grown, 127));
    EXPECT_TRUE(grown.none());
}

TEST(BitVector, ByteForm)
{
    const BitSet bits = bitsOf(10, {0, 9});
    ASSERT_EQ(BitVector::byteCount(bits), 2u);
    // The filler shows leftover bits within the two bytes as well as a write beyond them.
    std::uint8_t bytes[3] = {0xAA, 0xAA, 0xAA};
    BitVector::toBytes(bits, bytes);
    EXPECT_EQ(bytes[0], 0x01);
    // Bit 9 is bit 1 of byte 1, hence 0x02: the lowest index goes to the lowest bit.
    EXPECT_EQ(bytes[1], 0x02);
    EXPECT_EQ(bytes[2], 0xAA); // past the byte form: untouched

    // 130 bits take 17 bytes, the last holding only bits 128 and 129.
    const BitSet wide = bitsOf(130, {0, 8, 63, 64, 71, 129});
    std::vector<std::uint8_t> wideBytes(BitVector::byteCount(wide));
    BitVector::toBytes(wide, wideBytes.data());
    BitSet back(130);
    BitVector::fromBytes(back, wideBytes.data());
    EXPECT_EQ(back, wide);

    // Bits of the data beyond the size are not taken in.
    BitSet small(10);
    const std::uint8_t full[2] = {0xFF, 0xFF};
    BitVector::fromBytes(small, full);
    EXPECT_EQ(small.size(), 10u);
    // The data has 16 set bits, of which the set keeps ten. Bits 10 to 15 left in the block would
    // raise the count.
    EXPECT_EQ(small.count(), 10u);
    EXPECT_EQ(runsOf(small), (std::vector<BitRun>{{0, 9}}));
}
