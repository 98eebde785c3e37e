#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>

#include <boost/dynamic_bitset.hpp>

// Row sets, id sets and used-slot maps: bit i lives in block i / 64 at bit
// i mod 64. The bits beyond the size in the last block stay zero.
using BitSet = boost::dynamic_bitset<std::uint64_t>;

namespace BitVector {

// Bit indexes are 32-bit; all ones means "no bit" where an index is optional.
constexpr std::uint32_t NoBit = 0xFFFFFFFFu;

// `size` clear bits, with the bit at `index` set when it lies inside.
BitSet make(std::size_t size, std::uint32_t index = NoBit);

// False for an index at or past the size.
bool test(const BitSet &bits, std::uint32_t index);

// Sets the bit and returns true. An index at or past the size returns false
// without change unless `grow` is set, which first grows the set to index + 1
// bits (the new bits clear).
bool set(BitSet &bits, std::uint32_t index, bool grow);

// Clears the bit when it lies inside; returns whether it did.
bool reset(BitSet &bits, std::uint32_t index);

// Inverts the bit; grows and refuses exactly like set().
bool flip(BitSet &bits, std::uint32_t index, bool grow);

// The byte form: bit i is bit (i mod 8) of byte i / 8, (size + 7) / 8 bytes,
// the bits of the last byte beyond the size 0.
std::size_t byteCount(const BitSet &bits);
// Clears the first byteCount() bytes of the buffer and writes the byte form.
void toBytes(const BitSet &bits, std::uint8_t *bytes);
// Sets every bit of the existing size from byteCount() bytes of data; the
// size does not change and bits of the data beyond it are ignored.
void fromBytes(BitSet &bits, const std::uint8_t *bytes);

// The indexes of the set bits, ascending, as an input range.
class SetBitRange
{
public:
    class iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::size_t;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::size_t *;
        using reference = std::size_t;

        iterator() = default;
        iterator(const BitSet *bits, std::size_t position) : m_bits(bits), m_position(position) {}

        std::size_t operator*() const { return m_position; }
        iterator &operator++()
        {
            m_position = m_bits->find_next(m_position);
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator &other) const { return m_position == other.m_position; }
        bool operator!=(const iterator &other) const { return m_position != other.m_position; }

    private:
        const BitSet *m_bits = nullptr;
        std::size_t m_position = BitSet::npos;
    };

    explicit SetBitRange(const BitSet &bits) : m_bits(&bits) {}
    iterator begin() const { return iterator(m_bits, m_bits->find_first()); }
    iterator end() const { return iterator(m_bits, BitSet::npos); }

private:
    const BitSet *m_bits;
};

// The range ends at the position "none" (all 64 bits set, BitSet::npos).
inline SetBitRange setBits(const BitSet &bits)
{
    return SetBitRange(bits);
}

} // namespace BitVector

using BitRunCallback = std::function<void(std::uint32_t first, std::uint32_t last)>;

// Calls the callback once per maximal run of consecutive set bits, ascending,
// with the run's first and last index (both inclusive). Works a 64-bit block
// at a time, so the cost follows the blocks and the runs, not the set bits.
// An empty callback throws std::bad_function_call when there is a run to report.
void forEachBitRun(const BitSet &bits, const BitRunCallback &callback);
