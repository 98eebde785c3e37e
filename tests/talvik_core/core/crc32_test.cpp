/*
 * Runs three CRC-32 variants through one table of function pointers, so that each must meet the
 * same rules: the published check value, no change for empty input, and continuation across
 * pieces. The most-significant-bit-first variant is also compared with a slow register written out
 * here.
 */
#include "talvik_core/core/crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const char kDigits[] = "123456789";
// Leaves out the terminating zero, which sizeof kDigits would count.
const std::size_t kDigitCount = 9;

struct CheckValue
{
    const char *name;
    uint32_t (*update)(const void *, std::size_t, uint32_t);
    uint32_t expected;
};

const CheckValue kCheckValues[] = {
    {"msb-first", crc32Update, 0x89A1897Fu},
    {"bzip2", crc32BzipUpdate, 0xFC891918u},
    {"reflected", crc32ReflectedUpdate, 0xCBF43926u},
};

TEST(Crc32, StandardCheckValuesOfTheNineDigits)
{
    for (const CheckValue &c : kCheckValues)
        EXPECT_EQ(c.update(kDigits, kDigitCount, 0), c.expected) << c.name;
}

TEST(Crc32, ZeroBytesReturnTheGivenValue)
{
    for (const CheckValue &c : kCheckValues) {
        // A null pointer is allowed when the length is zero.
        EXPECT_EQ(c.update(nullptr, 0, 0x12345678u), 0x12345678u) << c.name;
        EXPECT_EQ(c.update(kDigits, 0, 0), 0u) << c.name;
    }
}

TEST(Crc32, UpdatesContinueAcrossPieces)
{
    for (const CheckValue &c : kCheckValues) {
        // The result for "1234" is the start value for "56789"; any inversion a variant applies
        // must therefore cancel out between calls.
        const uint32_t first = c.update(kDigits, 4, 0);
        EXPECT_EQ(c.update(kDigits + 4, kDigitCount - 4, first), c.expected) << c.name;
    }
}

TEST(Crc32, MatchesComparesWithTheExpectedValue)
{
    EXPECT_TRUE(crc32Matches(kDigits, kDigitCount, 0x89A1897Fu, 0));
    EXPECT_FALSE(crc32Matches(kDigits, kDigitCount, 0x89A1897Eu, 0));
    EXPECT_TRUE(crc32BzipMatches(kDigits, kDigitCount, 0xFC891918u, 0));
    // One byte fewer must not match the value of all nine.
    EXPECT_FALSE(crc32BzipMatches(kDigits, kDigitCount - 1, 0xFC891918u, 0));
    EXPECT_TRUE(crc32ReflectedMatches(kDigits, kDigitCount, 0xCBF43926u, 0));
    EXPECT_FALSE(crc32ReflectedMatches(kDigits, kDigitCount, 0, 0));
}

// A plain bit-at-a-time register as an independent reference for the table.
uint32_t bitwiseMsbFirst(const std::string &bytes, uint32_t crc)
{
    for (unsigned char byte : bytes) {
        // The byte enters at the top of the register, and each bit shifted out there decides
        // whether the polynomial is mixed in.
        crc ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

TEST(Crc32, TableFormAgreesWithTheBitwiseRegister)
{
    std::string bytes;
    // 37 is odd, so any 256 consecutive bytes contain every byte value once.
    for (int i = 0; i < 1000; ++i)
        bytes.push_back(char((i * 37 + 11) & 0xFF));
    for (uint32_t start : {0u, 0xFFFFFFFFu, 0xDEADBEEFu})
        EXPECT_EQ(crc32Update(bytes.data(), bytes.size(), start), bitwiseMsbFirst(bytes, start));
}

} // namespace
