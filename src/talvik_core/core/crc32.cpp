/*
 * Computes CRC-32 a byte at a time from 256-entry tables, one table for each bit order. The two
 * inner loops take a register and return it unaltered by any inversion; the exported functions
 * either pass it straight through or invert it on both sides, and the matching forms compare that
 * result with an expected value. The caller carries the register between calls, so the read-only
 * tables are all that calls share.
 */
#include "talvik_core/core/crc32.h"

#include <array>

namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7u;
constexpr uint32_t kReflectedPolynomial = 0xEDB88320u;

using Table = std::array<uint32_t, 256>;

Table makeMsbFirstTable()
{
    Table table{};
    for (uint32_t i = 0; i < 256; ++i) {
        // The byte starts in the top eight bits, where the register shifts out. For i = 1 seven
        // shifts reach 0x80000000, and the eighth drops that bit and leaves the polynomial itself
        // as table[1].
        uint32_t value = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x80000000u) ? (value << 1) ^ kPolynomial : value << 1;
        table[i] = value;
    }
    return table;
}

Table makeReflectedTable()
{
    Table table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1u) ? (value >> 1) ^ kReflectedPolynomial : value >> 1;
        table[i] = value;
    }
    return table;
}

// Function-local statics: initialised once, thread-safely, on first use.
const Table &msbFirstTable()
{
    static const Table table = makeMsbFirstTable();
    return table;
}

const Table &reflectedTable()
{
    static const Table table = makeReflectedTable();
    return table;
}

uint32_t msbFirst(const void *data, std::size_t length, uint32_t crc)
{
    const Table &table = msbFirstTable();
    // Unsigned bytes keep the table index within 0-255; a signed char of 0x80 or above would be
    // negative and widen into the upper bits.
    const auto *bytes = static_cast<const unsigned char *>(data);
    for (std::size_t i = 0; i < length; ++i)
        crc = (crc << 8) ^ table[(crc >> 24) ^ bytes[i]];
    return crc;
}

uint32_t reflected(const void *data, std::size_t length, uint32_t crc)
{
    const Table &table = reflectedTable();
    const auto *bytes = static_cast<const unsigned char *>(data);
    for (std::size_t i = 0; i < length; ++i)
        crc = (crc >> 8) ^ table[(crc ^ bytes[i]) & 0xFFu];
    return crc;
}

} // namespace

uint32_t crc32Update(const void *data, std::size_t length, uint32_t crc)
{
    return msbFirst(data, length, crc);
}

bool crc32Matches(const void *data, std::size_t length, uint32_t expected, uint32_t crc)
{
    return crc32Update(data, length, crc) == expected;
}

uint32_t crc32BzipUpdate(const void *data, std::size_t length, uint32_t crc)
{
    // The inversion on entry undoes the one on exit of the previous call, which is what lets a
    // result be continued. With length 0 the two cancel and crc comes back unchanged.
    return ~msbFirst(data, length, ~crc);
}

bool crc32BzipMatches(const void *data, std::size_t length, uint32_t expected, uint32_t crc)
{
    return crc32BzipUpdate(data, length, crc) == expected;
}

uint32_t crc32ReflectedUpdate(const void *data, std::size_t length, uint32_t crc)
{
    return ~reflected(data, length, ~crc);
}

bool crc32ReflectedMatches(const void *data, std::size_t length, uint32_t expected, uint32_t crc)
{
    return crc32ReflectedUpdate(data, length, crc) == expected;
}
