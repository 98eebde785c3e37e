/*
 * Changes single bits with bounds checks, converts bit sets to and from bytes, and finds runs of
 * set bits. The conversions and the run search work on a copy of the set's 64-bit blocks. Bytes
 * are cut out by shifting, so their order does not depend on the machine's. forEachBitRun
 * alternates findSet and findClear, each starting where the other stopped.
 */
#include "talvik_core/containers/bit_vector.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace BitVector {

namespace {

constexpr std::size_t BlockBits = 64;

std::vector<std::uint64_t> blocksOf(const BitSet &bits)
{
    std::vector<std::uint64_t> blocks(bits.num_blocks());
    boost::to_block_range(bits, blocks.begin());
    return blocks;
}

// The first set bit at or after `from`, or npos. Bits past the size are zero
// in the last block, so they are never found.
std::size_t findSet(const std::vector<std::uint64_t> &blocks, std::size_t from)
{
    std::size_t block = from / BlockBits;
    if (block >= blocks.size())
        return BitSet::npos;
    // The shift drops the bits below the start, so the count is relative to it: from 70 with bit
    // 75 set, block 1 is shifted by 6, the count is 5 and the result 75.
    const std::uint64_t rest = blocks[block] >> (from % BlockBits);
    if (rest)
        return from + static_cast<std::size_t>(std::countr_zero(rest));
    for (++block; block < blocks.size(); ++block) {
        if (blocks[block])
            return block * BlockBits + static_cast<std::size_t>(std::countr_zero(blocks[block]));
    }
    return BitSet::npos;
}

// The first clear bit at or after `from` (a set bit), or the size when the
// run reaches the end.
std::size_t findClear(const std::vector<std::uint64_t> &blocks, std::size_t size, std::size_t from)
{
    std::size_t block = from / BlockBits;
    // There is no bounds check here, so the start must lie inside the set. Inverted, clear bits
    // become ones; the shift fills with zeros from the top, so zero means the run fills the rest
    // of this block.
    const std::uint64_t rest = ~blocks[block] >> (from % BlockBits);
    if (rest)
        return std::min(size, from + static_cast<std::size_t>(std::countr_zero(rest)));
    for (++block; block < blocks.size(); ++block) {
        if (~blocks[block])
            return std::min(size, block * BlockBits + static_cast<std::size_t>(std::countr_one(blocks[block])));
    }
    return size;
}

} // namespace

BitSet make(std::size_t size, std::uint32_t index)
{
    BitSet bits(size);
    // NoBit needs its own test, since in a set of more than 0xFFFFFFFF bits it would pass as an
    // ordinary index.
    if (index != NoBit && index < size)
        bits.set(index);
    return bits;
}

bool test(const BitSet &bits, std::uint32_t index)
{
    return index < bits.size() && bits.test(index);
}

bool set(BitSet &bits, std::uint32_t index, bool grow)
{
    if (index >= bits.size()) {
        if (!grow)
            return false;
        // Widened before adding, because index 0xFFFFFFFF plus one would wrap to 0 in 32 bits.
        bits.resize(static_cast<std::size_t>(index) + 1);
    }
    bits.set(index);
    return true;
}

bool reset(BitSet &bits, std::uint32_t index)
{
    if (index >= bits.size())
        return false;
    bits.reset(index);
    return true;
}

bool flip(BitSet &bits, std::uint32_t index, bool grow)
{
    if (index >= bits.size()) {
        if (!grow)
            return false;
        bits.resize(static_cast<std::size_t>(index) + 1);
    }
    bits.flip(index);
    return true;
}

std::size_t byteCount(const BitSet &bits)
{
    return (bits.size() + 7) / 8;
}

void toBytes(const BitSet &bits, std::uint8_t *bytes)
{
    const std::size_t count = byteCount(bits);
    if (count == 0)
        return;
    std::memset(bytes, 0, count);
    const std::vector<std::uint64_t> blocks = blocksOf(bits);
    // Byte 9, for example, is block 1 shifted right by 8.
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(blocks[i / 8] >> ((i % 8) * 8));
}

void fromBytes(BitSet &bits, const std::uint8_t *bytes)
{
    const std::size_t count = byteCount(bits);
    if (count == 0)
        return;
    std::vector<std::uint64_t> blocks(bits.num_blocks(), 0);
    for (std::size_t i = 0; i < count; ++i)
        blocks[i / 8] |= static_cast<std::uint64_t>(bytes[i]) << ((i % 8) * 8);
    // The library relies on the bits past the size being zero.
    const std::size_t usedInLast = bits.size() % BlockBits;
    // With 70 bits, 6 are used in the last block and the mask is 0x3F. A full last block must be
    // skipped: its remainder of 0 would give an empty mask and wipe it.
    if (usedInLast != 0)
        blocks.back() &= (std::uint64_t{1} << usedInLast) - 1;
    boost::from_block_range(blocks.begin(), blocks.end(), bits);
}

} // namespace BitVector

void forEachBitRun(const BitSet &bits, const BitRunCallback &callback)
{
    if (bits.none())
        return;
    const std::vector<std::uint64_t> blocks = BitVector::blocksOf(bits);
    const std::size_t size = bits.size();
    for (std::size_t first = BitVector::findSet(blocks, 0); first != BitSet::npos;) {
        const std::size_t end = BitVector::findClear(blocks, size, first);
        // The end is one past the run, hence the minus one: bits 3, 4, 5 and 9 report (3, 5) and
        // (9, 9).
        callback(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(end - 1));
        // The end may equal the size and so lie past the last block; findSet then returns npos,
        // which stops the loop.
        first = BitVector::findSet(blocks, end);
    }
}
